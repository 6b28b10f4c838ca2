#include "asm/windows.hpp"

#include "platform/cp437.hpp"
#include "runtime/rule_windows.hpp"
#include "toolkit/message_window.hpp"

#include <array>

namespace sxasm {

namespace {

using platform::Cp;
using toolkit::ErrorWindow;
using toolkit::PressEnterToContinue;

// The prompt of the windows that do not use the common one.
constexpr std::string_view EnterContinues = "[Enter] = Continuar";
constexpr std::string_view PressEnter = "PULSE  <ENTER>";
// Shared by LongAddress and LongOperand; the first adds a line above it.
constexpr std::string_view TooLong = "!Longitud exagerada!";

// The count windows of SVC and of the shifts differ in the range they name.
constexpr ErrorWindow countWindow(std::string_view range) {
    return {{17, 11, 68, 18},
            {{{22, 13, range},
              {22, 14, "\"n\"=Valor entero hexadecimal."},
              {22, 15, "y no es tomado como valor de registro"}}},
            {25, 17, PressEnterToContinue}};
}

struct Entry {
    // Read only by inOrder, since showWindow goes by position.
    Window id;
    // Holds the frame, the text lines as column, row and text, and then the prompt. In the table
    // the prompt sits one row above the bottom of its frame, such as row 14 in a frame ending at
    // 15, so adding a text line may mean moving both.
    ErrorWindow window;
};

// In the order of Window.
constexpr std::array<Entry, 15> Windows = {{
    {Window::InvalidLine,
     {{15, 10, 55, 15},
      {{{20, 12, Cp<"Linea a Ensamblar Inválida">}}},
      {20, 14, PressEnterToContinue}}},
    {Window::LongAddress,
     {{20, 10, 50, 16},
      {{{26, 12, Cp<"Dirección Inválida">}, {25, 13, TooLong}}},
      {28, 15, PressEnter}}},
    {Window::LongOperand, {{20, 10, 50, 16}, {{{25, 13, TooLong}}}, {28, 15, PressEnter}}},
    {Window::UnknownMnemonic,
     {{25, 10, 65, 16}, {{{35, 12, "Nemonico Desconocido"}}}, {35, 15, EnterContinues}}},
    {Window::CountRange, countWindow("El valor de \"n\" tiene que ser entre [0..F]")},
    {Window::ShiftCountRange, countWindow("El valor de \"n\" tiene que ser entre [1..F]")},
    {Window::Format1Operand,
     {{15, 11, 65, 16},
      {{{22, 13, "Error en la entrada para el Formato 1"}}},
      {25, 15, PressEnterToContinue}}},
    {Window::Format2TooLong,
     {{15, 11, 70, 16},
      {{{25, 13, "Longitud para Codigo Objeto Imposible"}}},
      {25, 15, PressEnterToContinue}}},
    {Window::Format2NoAddress,
     {{8, 10, 71, 16},
      {{{16, 12, runtime::ObjectCodeNotComputable},
        {10, 13, "Long. de Direccion = 0 y no forma parte del Formato 2"}}},
      {25, 15, EnterContinues}}},
    {Window::CountNotRegister,
     {{15, 11, 70, 20},
      {{{20, 13, "En este formato 2 no se recibe un registro"},
        {20, 14, "Solo el valor de \"n\"=[0..F] Hexadecimal."},
        {20, 15, "Algunos valores son similares a los regs."},
        {20, 16, Cp<"Pero se hace un exacto análisis para">},
        {20, 17, "!Diferenciarlos!."}}},
      {25, 19, PressEnterToContinue}}},
    {Window::RegisterThenCount,
     {{15, 11, 70, 17},
      {{{20, 13, "En este formato 2 se recibe primero un registro"},
        {20, 14, "seguido de un valor."}}},
      {25, 16, PressEnterToContinue}}},
    {Window::TwoRegistersOnly,
     {{15, 11, 70, 17},
      {{{20, 13, "En este Formato 2 solo se reciben 2 registros"}}},
      {25, 16, PressEnterToContinue}}},
    {Window::OneRegisterOnly,
     {{15, 11, 70, 17},
      {{{25, 13, "En este Formato 2 y con este nemonico"}, {25, 14, "solo se recibe un registro"}}},
      {25, 16, PressEnterToContinue}}},
    {Window::ImmediateOrIndirectJump,
     {{15, 11, 70, 17},
      {{{25, 13, Cp<"No es Válido usar direccionamiento">},
        {25, 14, Cp<"Inmediato ó Indirecto Con ese Nemonico">}}},
      {25, 16, PressEnterToContinue}}},
    {Window::EmptyAddress,
     {{15, 11, 70, 17},
      {{{25, 13, Cp<"Para el Formato 3 ó 4 se requiere">},
        {25, 14, Cp<"una Dirección Válida y no vacia.">}}},
      {25, 16, PressEnterToContinue}}},
}};

constexpr bool inOrder() {
    for (std::size_t k = 0; k < Windows.size(); ++k) {
        // Swapping the first two entries would put id 1 at k = 0 and stop the build. If an entry
        // is removed while the size stays 14, the last element is zero-filled, and its id 0
        // differs from 13.
        if (static_cast<std::size_t>(Windows[k].id) != k) {
            return false;
        }
    }
    return true;
}
// The check covers the entries that exist. A value added at the end of Window also needs a new
// entry and a larger array size, or showWindow would index past the table.
static_assert(inOrder(), "one entry per window, in the order of Window");

} // namespace

void showWindow(Window window) {
    toolkit::showErrorWindow(Windows[static_cast<std::size_t>(window)].window);
}

} // namespace sxasm

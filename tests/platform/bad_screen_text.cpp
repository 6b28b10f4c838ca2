// Compiled on its own by the suite (never linked): with one of the SX_BAD_ macros defined it
// holds a screen text that must not compile; without, only good texts.
#include "platform/cp437.hpp"

using platform::operator""_cp;

constexpr auto good = "Dirección ╔═╗ ñ"_cp;
static_assert(good.size() == 15);

#if defined(SX_BAD_characterNotInCodePage437)
constexpr auto bad = "precio: 5 €"_cp;
#elif defined(SX_BAD_malformedUtf8InScreenText)
constexpr auto bad = "corte: \xC3"_cp;
#endif

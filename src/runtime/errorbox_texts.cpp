// The texts of the error report box: a title and up to three explanation lines for each
// standard code, the lines of the codes with their own layout, and the line of an unlisted
// code.
#include "runtime/errorbox.hpp"

#include "platform/cp437.hpp"

#include <array>
#include <string_view>

namespace runtime {

namespace {

using platform::Cp;

// The first column right of the window's left edge, which showError puts at column 11. Standard
// titles and explanations all start here; their indentation is made of blanks in the text itself.
constexpr int TextColumn = 12;
// Two rows below the window's top edge at row 10.
constexpr int TitleRow = 12;
// Row 13 stays empty between the title and the explanation of a standard code.
constexpr int FirstExplanationRow = 14;

// One standard code with its whole text. The layout is fixed: errorLines puts the title on row 12
// and the explanation on rows 14 to 16, starting at column 12, so an entry carries no positions of
// its own. A code that needs other places belongs in SpecialTable.
struct StandardEntry {
    int code;
    // Places the title about the middle of the window, and nothing computes it, so a changed title
    // needs a new count. For code 2, 17 blanks put the opening quote at column 29; the 23
    // characters of the title and the closing quote then end at column 53, and the middle, 41, is
    // that of the window from column 11 to 71.
    int blanks; // before the opening quote of the title
    // Stored without its double quotes, which errorLines adds. The blank at each end belongs to
    // the text and keeps the words apart from the quotes.
    std::string_view title;
    // An entry that gives fewer than three texts leaves the rest as empty views. The position in
    // the array decides the row, so the order here is the order on the screen.
    std::array<std::string_view, 3> lines; // rows 14, 15, 16; empty: no line
};

// Lines shared by more than one code.
constexpr std::string_view HardwareFault =
    Cp<"  El Sistema Operativo Ha Encontrado Un Error De Hardware">;
// Shared by codes 8 and 162, whose titles differ. Both entries name the two elements one by one,
// so a third line added here would not show until the entries name it too.
constexpr std::string_view NotEnoughMemory[] = {
    Cp<"    No Hay Memoria Libre Suficiente Para Realizar La">,
    Cp<"    Operación Solicitada, Libere Memoria ó Reduzca Datos.">,
};
// Shared by codes 156 and 158; a change of wording shows under both titles.
constexpr std::string_view PlaceNotFound[] = {
    Cp<"    No Se Pudo Localizar En El Disco La Posición Pedida;">,
    Cp<"    La Superficie Del Disco Puede Estar Dañada.">,
};
// The beginning of a sentence that codes 205 and 206 finish on row 15, one with a result too large
// and the other with one too small. Whatever replaces it has to read on into both endings.
constexpr std::string_view FloatResult = Cp<" El Resultado De Una Operación De Coma Flotante Es">;

// The size has to match the number of entries. One entry too many does not compile, but one too
// few leaves a zeroed entry at the end: its code 0 would then match errorLines(0), which would
// return a title of two bare quotes in place of the unlisted line. Each code stands here once,
// since the search stops at its first match.
constexpr std::array<StandardEntry, 46> StandardTable = {{
    {1,
     14,
     Cp<" Número Inválido De Función ">,
     {Cp<"    Se Ha Llamado A Una Función Del Sistema Operativo Que">,
      Cp<"    No Existe ó No Esta Disponible En Esta Versión.">}},
    {2,
     17,
     Cp<" Archivo No Encontrado ">,
     {Cp<"    El Archivo No Existe, El Nombre Es Incorrecto ó Su">,
      Cp<"    Trayectoria Esta Equivocada.">}},
    {3,
     13,
     Cp<" Encaminamiento No Encontrado ">,
     {Cp<"    La Trayectoria Indicada No Existe ó Alguno De Sus">,
      Cp<"    Directorios Esta Mal Escrito.">}},
    {4,
     13,
     Cp<" Demasiados Archivos Abiertos ">,
     {Cp<"  Se Ha Alcanzado El Número Máximo De Archivos Abiertos">,
      Cp<"  Al Mismo Tiempo; Cierre Algunos Archivos ó Aumente">,
      Cp<"  El Valor De FILES En El Archivo CONFIG.SYS.">}},
    {5,
     14,
     Cp<" Acceso Al Archivo Denegado ">,
     {Cp<"    El Archivo Es De Solo Lectura, Es Un Directorio ó">,
      Cp<"    Esta Siendo Usado Por Otro Programa.">}},
    {6,
     11,
     Cp<" Manipulador De Archivos Invalidos ">,
     {Cp<"    Se Ha Usado Un Manipulador De Archivo Que No Es">,
      Cp<"    Válido ó Que Pertenece A Un Archivo Ya Cerrado.">}},
    {8, 17, Cp<" Memoria Insuficiente ">, {NotEnoughMemory[0], NotEnoughMemory[1]}},
    {12,
     9,
     Cp<" Código De Acceso Inválido Al Archivo ">,
     {Cp<"     El Archivo Se Abrió Con Un Modo De Acceso Inválido.">}},
    {15,
     10,
     Cp<" Número de Unidad De Disco Inválido ">,
     {Cp<"    La Unidad De Disco Indicada No Existe ó No Esta">,
      Cp<"    Disponible En El Sistema.">}},
    {16,
     7,
     Cp<" No Se Puede Borrar El Directorio Actual ">,
     {Cp<"    El Directorio En Que Se Esta Trabajando No Se Puede">,
      Cp<"    Borrar; Cambie Antes A Otro Directorio.">}},
    {17,
     9,
     Cp<" No Se Puede Renombrar Entre Unidades ">,
     {Cp<"    Al Renombrar Un Archivo, El Nombre Nuevo Debe Estar">,
      Cp<"    En La Misma Unidad De Disco Que El Original.">}},
    {18,
     9,
     Cp<" No  Hay Mas  Archivos o  Directorios ">,
     {Cp<"    La Búsqueda Ha Terminado: No Quedan Más Archivos ó">,
      Cp<"    Directorios Que Coincidan Con El Nombre Buscado.">}},
    {100,
     13,
     Cp<" Error De Lectura En El Disco ">,
     {Cp<"    No Se Pudo Leer Del Disco; El Archivo Puede Estar">,
      Cp<"    Dañado ó Se Intentó Leer Más Allá De Su Final.">}},
    {101,
     12,
     Cp<" Error De Escritura En El Disco ">,
     {Cp<"    No Se Pudo Escribir En El Disco; Posiblemente El">,
      Cp<"    Disco Esta Lleno ó Dañado.">}},
    {102,
     17,
     Cp<" Archivo No Asignado ">,
     {Cp<"    No Se Ha Asociado Un Nombre Al Archivo Antes De">,
      Cp<"    Intentar Abrirlo ó Usarlo.">}},
    {103,
     18,
     Cp<" Archivo No Abierto ">,
     {Cp<"    Se Intentó Usar Un Archivo Que No Ha Sido Abierto">,
      Cp<"    ó Que Ya Fue Cerrado.">}},
    {104,
     12,
     Cp<" Archivo No Abierto Para Entrada ">,
     {Cp<"     El Archivo De Texto No Se Ha Abierto Para Entrada.">}},
    {105,
     12,
     Cp<" Archivo No Abierto Para Salida ">,
     {Cp<"     El Archivo De Texto No Se Ha Abierto Para Salida.">}},
    {106,
     14,
     Cp<" Formato Numérico Inválido ">,
     {Cp<"    El Valor Leído De Un Archivo De Texto No Tiene Un">,
      Cp<"    Formato Numérico Correcto.">}},
    {150,
     11,
     Cp<" Disco Protegido Contra Escritura ">,
     {Cp<"    El Disco Tiene Activada La Protección Contra">,
      Cp<"    Escritura; Retírela ó Use Otro Disco.">}},
    {151,
     18,
     Cp<" Unidad Desconocida ">,
     {Cp<"    El Sistema Operativo No Reconoce La Unidad Indicada">,
      Cp<"    ó Su Controlador No Responde.">}},
    {152,
     13,
     Cp<" Unidad De Disco No Preparada ">,
     {Cp<"    La Unidad No Tiene Disco ó Su Puerta Esta Abierta;">,
      Cp<"    Inserte Un Disco Y Cierre La Unidad.">}},
    {154,
     12,
     Cp<" Comprobación Redundante Cíclica ">,
     {Cp<"    Los Datos Leídos No Coinciden Con Su Código De">,
      Cp<"    Comprobación; El Disco Puede Estar Dañado.">}},
    {156, 13, Cp<" Error De Busqueda En El Disco ">, {PlaceNotFound[0], PlaceNotFound[1]}},
    {157,
     15,
     Cp<" Tipo Del Medio Desconocido ">,
     {Cp<"    El Disco Insertado No Tiene Un Formato Que El">,
      Cp<"    Sistema Reconozca ó No Ha Sido Formateado.">}},
    {158, 17, Cp<" Sector No Encontrado ">, {PlaceNotFound[0], PlaceNotFound[1]}},
    {159,
     17,
     Cp<" Impresora Sin Papel ">,
     {Cp<"    La Impresora Se Ha Quedado Sin Papel; Coloque Papel">,
      Cp<"    Y Vuelva A Intentarlo.">}},
    {160,
     10,
     Cp<" Error De Escritura En El Dispositivo ">,
     {HardwareFault, Cp<"  Que Imposibilitan La Escritura En El Dispositivo.">,
      Cp<"  (Ejemplo: Impresora Apagada.)">}},
    {161,
     11,
     Cp<" Error De Lectura En El Dispositivo ">,
     {HardwareFault, Cp<"  Que Imposibilitan La Lectura Del Dispositivo.">,
      Cp<"  (Ejemplo: Unidad Sin Disco ó Puerta Abierta.)">}},
    {162, 17, Cp<" Insuficiente Memoria ">, {NotEnoughMemory[0], NotEnoughMemory[1]}},
    {200,
     17,
     Cp<" División Entre Cero ">,
     {Cp<" Durante Una Operación De División Se Ha Intentado Dividir">,
      Cp<" Entre Cero, Y Esa Operación No Esta Definida.">}},
    {201,
     18,
     Cp<" Error En El Rango ">,
     {Cp<"  Un Valor Ha Quedado Fuera Del Rango Permitido: Un">,
      Cp<"  Indice De Arreglo Fuera De Sus Límites ó Una Asigna-">,
      Cp<"  ción A Una Variable Fuera De Su Rango.">}},
    {202,
     8,
     Cp<" Desbordamiento De La Memoria De La Pila ">,
     {Cp<" La Memoria Asignada A La Pila Es Insuficiente: Hay Dema-">,
      Cp<" siadas Llamadas Anidadas A Procedimientos ó Variables">,
      Cp<" Locales Demasiado Grandes.">}},
    {203,
     8,
     Cp<" Desbordamiento De La Memoria Del Montón ">,
     {Cp<" La Memoria Asignada Al Montón Es Insuficiente Para Varia-">,
      Cp<" bles Dinámicas, Se Esta Asignando Memoria A Un Bloque De-">,
      Cp<" masiado Grande, ó Hay Demasiadas Estructuras Dinámicas.">}},
    {204,
     12,
     Cp<" Operación De Apuntador Inválida ">,
     {Cp<"    Se Ha Liberado Un Apuntador Nulo ó Uno Que No Apunta">,
      Cp<"    A Un Bloque Asignado En El Montón.">}},
    {205,
     5,
     Cp<" Desbordamiento En Operación De Coma Flotante ">,
     {FloatResult, Cp<" Demasiado Grande Para Representarse En El Tipo De">, Cp<" Dato Usado.">}},
    {206,
     1,
     Cp<" Desbordamiento Inferior En Operación De Coma Flotante ">,
     {FloatResult, Cp<" Demasiado Pequeño Para Representarse En El Tipo De">, Cp<" Dato Usado.">}},
    {207,
     9,
     Cp<" Operación De Punto Flotante Inválida ">,
     {Cp<"  El Coprocesador Matemático Recibió Una Operación">,
      Cp<"  Inválida: Raíz De Un Número Negativo, Logaritmo De">,
      Cp<"  Cero ó Un Valor No Numérico.">}},
    {208,
     10,
     Cp<" Gestor De Solapamiento No Instalado ">,
     {Cp<"  Se Llamó A Una Rutina De Solapamiento Sin Haber">,
      Cp<"  Iniciado Antes El Gestor De Solapamiento Del">, Cp<"  Programa.">}},
    {209,
     6,
     Cp<" Error De Lectura En Archivo De Solapamiento ">,
     {Cp<"    No Se Pudo Leer El Archivo De Solapamiento Del">,
      Cp<"    Programa; Puede Faltar ó Estar Dañado.">}},
    {210,
     16,
     Cp<" Objeto No Inicializado ">,
     {Cp<"  Se Llamó A Un Método Virtual De Un Objeto Cuyo">,
      Cp<"  Constructor No Ha Sido Ejecutado Antes De Usarlo.">,
      Cp<"  (Ejemplo: Falta La Llamada A Init.)">}},
    {211,
     13,
     Cp<" Llamada A Un Método Abstracto ">,
     {Cp<"  Se Ejecutó Un Método Abstracto: Un Tipo Derivado">,
      Cp<"  Debe Redefinir Ese Método Antes De Que Se Pueda">, Cp<"  Llamar.">}},
    {212,
     13,
     Cp<" Error En El Registro De Flujo ">,
     {Cp<"    Se Intentó Leer ó Escribir En Un Flujo Un Tipo De">,
      Cp<"    Objeto Que No Ha Sido Registrado.">}},
    {213,
     9,
     Cp<" Indice De La Colección Fuera De Rango ">,
     {Cp<"    El Indice Usado Para Acceder A La Colección Esta">,
      Cp<"    Fuera De Los Límites De Sus Elementos.">}},
    {214,
     12,
     Cp<" Desbordamiento En La Colección ">,
     {Cp<"  Se Intentó Agregar Un Elemento A Una Colección Que">,
      Cp<"  Ya Alcanzó Su Tamaño Máximo.">, Cp<"  (Ejemplo: Demasiados Elementos En La Lista.)">}},
    {501,
     10,
     Cp<" Error De Escritura En El Dispositivo ">,
     {HardwareFault, Cp<"  Que Imposibilitan La Escritura En El Dispositivo.">,
      Cp<"  (Ejemplo: Disco Lleno ó Espacio Insuficiente.)">}},
}};

// One text at its own place, so a code takes as many entries as it has lines: 506 has four, on
// rows 12 to 15, and 502 a single one on row 14. Column and row are screen positions, as in
// ErrorLine, and are handed on unchanged. The length of SpecialTable must follow its entries,
// because a zeroed one left at the end would match code 0 with an empty text.
struct SpecialLine {
    int code;
    int column;
    int row;
    std::string_view text;
};

// Codes with lines of their own; a text that the box shows between double quotes has them
// in the text here.
constexpr std::array<SpecialLine, 19> SpecialTable = {{
    {215, 17, 12, Cp<"\" Desbordamiento de Operaciones Aritmeticas \"     ">},
    {215, 13, 14, Cp<"Utilize la Directiva {$Q-} Para eliminar este problema">},
    {500, 17, 12, Cp<"\"Función Desactivada en MS-DOS Version 7.10 ó más\"">},
    {500, 17, 14, Cp<" Posiblemente este en ambiente \"Windows 95 ó 98\"">},
    {502, 15, 14, Cp<"\"No se puede DESENCRIPTAR un archivo sobre si mismo\"">},
    {503, 17, 14, Cp<"\"No se puede ENCRIPTAR un archivo sobre si mismo\"">},
    {504, 17, 14, Cp<"\"No se puede COPIAR un archivo sobre si mismo\"">},
    {505, 21, 12, Cp<"\"El  archivo es una ETIQUETA de VOLUMEN\"">},
    {505, 25, 15, Cp<"Acceso Denegado a ese Archivo">},
    {506, 21, 12, Cp<"  \"    UNIDAD NO PREPARADA, ">},
    {506, 21, 13, Cp<"       SECTOR NO ENCONTRADO, ">},
    {506, 21, 14, Cp<"    ENCAMINAMIENTO NO ENCONTRADO ">},
    {506, 21, 15, Cp<"    ó ARCHIVO(S) NO ENCONTRADO(S) \" ">},
    {507, 17, 13, Cp<"\"No se puede RENOMBRAR usando el mismo nombre">},
    {507, 17, 14, Cp<" actual para su RENOMBRAMIENTO\"">},
    {508, 25, 12, Cp<"  \"No se Puede Comprimir\"">},
    {508, 25, 15, Cp<"El Archivo no contiene datos">},
    {509, 15, 14, Cp<"\"No se puede COMPRIMIR un archivo sobre si mismo\"">},
    {510, 15, 14, Cp<"\"No se puede DESCOMPRIMIR un archivo sobre si mismo\"">},
}};

// Its code is never compared: errorLines reads only the place and the text, and comes here when
// both tables have given nothing. The 0 therefore does not make code 0 a listed one; it gets this
// line just as 7 or 511 does.
constexpr SpecialLine UnlistedLine = {0, 30, 14, Cp<"\"Error Desconocido\"">};

} // namespace

// Looks for the code in StandardTable first, then gathers its lines from SpecialTable, and falls
// back to UnlistedLine, so the result holds at least one line for any value of code. The texts are
// copied into strings that belong to the caller. For code 12 it returns two lines: the title at
// column 12, row 12, behind nine blanks, and one explanation at column 12, row 14.
std::vector<ErrorLine> errorLines(int code) {
    // Codes 15 and -1 are the same error.
    const int key = code == -1 ? 15 : code;
    // Filled in the order in which showError writes the lines.
    std::vector<ErrorLine> out;
    for (const auto& entry : StandardTable) {
        if (entry.code != key) {
            continue;
        }
        // The count must not be negative: converted to size_t it would become a huge length, and
        // the string constructor would throw. The blanks are part of the text, so they are written
        // in the window's colours along with the title.
        std::string title(static_cast<std::size_t>(entry.blanks), ' ');
        title += '"';
        title += entry.title;
        title += '"';
        out.push_back({TextColumn, TitleRow, title});
        // Starts again at row 14 for the entry found, whatever the length of its title.
        int row = FirstExplanationRow;
        for (const auto line : entry.lines) {
            // An empty view means that the entry has no text for this row; skipping it keeps empty
            // strings out of the result. Code 2 so yields three lines in all: its title and rows
            // 14 and 15.
            if (!line.empty()) {
                out.push_back({TextColumn, row, std::string(line)});
            }
            // Counted for an empty line too, so that each text keeps the row of its index: with
            // the middle text empty, the third would still go to row 16 and leave row 15 blank.
            ++row;
        }
        // Ends the search at the first match. A standard code therefore never picks up lines from
        // SpecialTable, even if it were entered there as well.
        return out;
    }
    // Runs through the whole table without stopping at a match, because a code may have several
    // lines. They come out in table order: 505 gives row 12 and then row 15.
    for (const auto& line : SpecialTable) {
        if (line.code == key) {
            out.push_back({line.column, line.row, std::string(line.text)});
        }
    }
    // Nothing gathered is the sign of an unlisted code. The test has to follow the loop, since
    // only a full pass shows that no entry matches.
    if (out.empty()) {
        out.push_back({UnlistedLine.column, UnlistedLine.row, std::string(UnlistedLine.text)});
    }
    return out;
}

} // namespace runtime

// TeskalFunciones.cpp - the registration table: every built-in name to its handler.
//
// One row per built-in: its Spanish name, its English name (or aliases) and
// the one handler both reach. The index order of the names is the table of
// TeskalTablas.cpp; this file only binds them.
#include "script/TeskalFunciones.h"

#include "script/TeskalClientes.h"
#include "script/TeskalNombres.h"

#include <array>
#include <cassert>
#include <cstring>

namespace TeskalFunciones {

namespace {

// Binds built-in names to handlers through a list of rows and a table built from it. Each row
// holds a handler and up to three names. Construir looks every name up in TeskalNombres::Funciones
// and stores the handler at the index found there, so the finished table is addressed by built-in
// number and no text is compared at call time. Indexes that no row claims get NoDisponible, apart
// from three that stay null. Manejador builds the table on its first call and from then on only
// reads it.
struct TRegistro {
  // Comes first because the rows are brace-initialised by position: handler, then names. Swapping
  // the two members would break every row.
  TManejador F;
  const char *Nombres[3];
};

// Row order does not matter for distinct names, since each is placed by looking it up. Should the
// same name appear in two rows, the later row wins because its store overwrites the earlier one.
// To add a built-in, declare the handler in the header, add its row here and make sure each
// spelling exists in TeskalNombres::Funciones.
const TRegistro Registro[] = {
    // control forms, variables and functions
    {Funcion, {"FUNCTION", "FUNCION"}},
    {Si, {"SI", "IF"}},
    {Haz, {"HAZ", "DO"}},
    {Repite, {"REPITE", "REPEAT"}},
    {Mientras, {"MIENTRAS", "WHILE"}},
    {Cond, {"COND"}},
    {Captura, {"CAPTURA", "CATCH"}},
    {Propaga, {"PROPAGA", "THROW"}},
    {Sale, {"SALE", "EXIT"}},
    {CapturaEventos, {"CAPTURA-EVENTOS", "CATCH-EVENTS"}},
    {Sea, {"SEA", "LET"}},
    {Tipo, {"TIPO", "TYPE"}},
    {SubTipo, {"SUBTIPO", "SUBTYPE"}},
    {Aplica, {"APLICA", "APPLY"}},
    {Este, {"ESTE", "THIS"}},
    {Con, {"CON", "WITH"}},
    {Apl, {"APL"}},
    {Plugin, {"PLUGIN"}},
    {ParamCmd, {"PARAMCMD", "CMDPARAM"}},
    {CuentaCmd, {"CUENTACMD", "CMDCOUNT"}},
    // arithmetic and comparison
    {Producto, {"*"}},
    {Division, {"/"}},
    {Suma, {"+"}},
    {Resta, {"-"}},
    {Igual, {"="}},
    {Complemento, {"~"}},
    {Y, {"&"}},
    {O, {"|"}},
    {MasUno, {"1+"}},
    {MenosUno, {"1-"}},
    {Distinto, {"/="}},
    {Menor, {"<"}},
    {Mayor, {">"}},
    {MenorIgual, {"<="}},
    {MayorIgual, {">="}},
    // logic
    {IgualReal, {"IGUAL", "EQUAL"}},
    {Todo, {"TODO", "EVERY", "AND"}},
    {Algun, {"ALGUN", "EITHER", "OR"}},
    {Ningun, {"NINGUN", "NEITHER"}},
    {No, {"NO", "NOT"}},
    // mathematics
    {RCuad, {"RCUAD", "SQRT"}},
    {Cuad, {"CUAD", "SQR"}},
    {Sen, {"SEN", "SIN"}},
    {Cos, {"COS"}},
    {Tan, {"TAN"}},
    {Cot, {"COT"}},
    {Sec, {"SEC"}},
    {Csc, {"CSC"}},
    {ASen, {"ASEN", "ASIN"}},
    {ACos, {"ACOS"}},
    {ATan, {"ATAN"}},
    {ACot, {"ACOT"}},
    {ASec, {"ASEC"}},
    {ACsc, {"ACSC"}},
    {Exp, {"EXP"}},
    {Ln, {"LN"}},
    {Log, {"LOG"}},
    {Lg, {"LG"}},
    {Signo, {"SIGNO", "SIGN"}},
    {Techo, {"TECHO", "CEIL"}},
    {Piso, {"PISO", "FLOOR"}},
    {Redon, {"REDON", "ROUND"}},
    {Min, {"MIN"}},
    {Max, {"MAX"}},
    {Pot, {"POT", "POW"}},
    {Mod, {"MOD"}},
    {Mcd, {"MCD", "GCD"}},
    {Abs, {"ABS"}},
    {Radian, {"RADIAN"}},
    {Grado, {"GRADO", "DEGREE"}},
    {VectorFn, {"VECTOR"}},
    {AngVec, {"ANGVEC"}},
    {ModVec, {"MODVEC"}},
    // strings and dictionary
    {LonCad, {"LONCAD", "STRLEN"}},
    {ConCad, {"CONCAD", "STRCAT"}},
    {PosCad, {"POSCAD", "STRPOS"}},
    {CopiCad, {"COPICAD", "STRCOPY"}},
    {CasoCad, {"CASOCAD", "STRCASE"}},
    {RecoCad, {"RECOCAD", "STRTRIM"}},
    {RecoCadI, {"RECOCADI", "STRTRIML"}},
    {RecoCadD, {"RECOCADD", "STRTRIMR"}},
    {ReemCad, {"REEMCAD", "STRREPLA"}},
    {EncoCad, {"ENCOCAD", "STRQUO"}},
    {Car, {"CAR", "CHR"}},
    {Ansi, {"ANSI"}},
    {Dic, {"DIC"}},
    {LeeVal, {"LEEVAL", "GETVAL"}},
    {PonVal, {"PONVAL", "SETVAL"}},
    {CargaDeFich, {"CARGADEFICH", "LOADFROMFILE"}},
    {GuardaEnFich, {"GUARDAENFICH", "SAVETOFILE"}},
    // number formats
    {ConvDC, {"CONVDC", "CONVDS"}},
    {ConvCD, {"CONVCD", "CONVSD"}},
    {ConvEC, {"CONVEC", "CONVIS"}},
    {ConvCE, {"CONVCE", "CONVSI"}},
    {Formato, {"FORMATO", "FORMAT"}},
    // units of measure
    {ConvMD, {"CONVMD"}},
    {ConvDM, {"CONVDM"}},
    {ConvMC, {"CONVMC"}},
    {ConvCM, {"CONVCM"}},
    {ConvMG, {"CONVMG"}},
    {ConvGM, {"CONVGM"}},
    // arrays
    {Arreglo, {"ARREGLO", "ARRAY"}},
    {Lee, {"LEE", "GET"}},
    {Pon, {"PON", "SET"}},
    {Cuenta, {"CUENTA", "COUNT"}},
    {CuentaDim, {"CUENTADIM", "DIMCOUNT"}},
    {Redim, {"REDIM"}},
    // output and text files
    {Imprime, {"IMPRIME", "PRINT"}},
    {ImprimeLinea, {"IMPRIMELINEA", "PRINTLINE"}},
    {Escribe, {"ESCRIBE", "WRITE"}},
    {EscribeLinea, {"ESCRIBELINEA", "WRITELINE"}},
    {EscribeCar, {"ESCRIBECAR", "WRITECHAR"}},
    {TextoFuera, {"TEXTOFUERA", "OFFTEXT"}},
    {Incrusta, {"INCRUSTA", "INCRUST"}},
    {AbreFich, {"ABREFICH", "OPENFILE"}},
    {CierraFich, {"CIERRAFICH", "CLOSEFILE"}},
    {LeeCar, {"LEECAR", "READCHAR"}},
    {LeeLinea, {"LEELINEA", "READLINE"}},
    // dialogs
    {Msj, {"MSJ", "MSG"}},
    {Entra, {"ENTRA", "INPUT"}},
    {DlgArchivo, {"DLGARCHIVO", "FILEDLG"}},
    {DlgCarpeta, {"DLGCARPETA", "FOLDERDLG"}},
    // jobs (TeskalTrabajos.cpp)
    {Crea, {"CREA", "CREATE"}},
    {Abre, {"ABRE", "OPEN"}},
    {Carga, {"CARGA", "LOAD"}},
    {Guarda, {"GUARDA", "SAVE"}},
    {Renombra, {"RENOMBRA", "RENAME"}},
    {Reinicia, {"REINICIA", "RESET"}},
    {Cierra, {"CIERRA", "CLOSE"}},
    {CargaHex, {"CARGAHEX", "LOADHEX"}},
    {GuardaHex, {"GUARDAHEX", "SAVEHEX"}},
    // calculations
    {Optimiza, {"OPTIMIZA", "OPTIMIZE"}},
    {Ubica, {"UBICA", "PLACE"}},
    {Rellena, {"RELLENA", "REFILL"}},
    // items and collections
    {Pieza, {"PIEZA", "PART"}},
    {Material, {"MATERIAL"}},
    {Cinta, {"CINTA", "STRIP"}},
    {Grupo, {"GRUPO", "GROUP"}},
    {Patron, {"PATRON", "PATTERN"}},
    {CreaItem, {"CREAITEM", "NEWITEM"}},
    {Inserta, {"INSERTA", "INSERT"}},
    {Elimina, {"ELIMINA", "DELETE"}},
    {Copia, {"COPIA", "COPY"}},
    {Limpia, {"LIMPIA", "CLEAR"}},
    {Purga, {"PURGA", "PURGE"}},
    {Ordena, {"ORDENA", "SORT"}},
    // loops, filters, windows and progress
    {PorCada, {"PORCADA", "FOREACH"}},
    {FiltraSol, {"FILTRASOL", "FILTERSOL"}},
    {MuestraVen, {"MUESTRAVEN", "SHOWWIN"}},
    {OcultaVen, {"OCULTAVEN", "HIDEWIN"}},
    {CierraVen, {"CIERRAVEN", "CLOSEWIN"}},
    {Progreso, {"PROGRESO", "PROGRESS"}},
    // reports
    {CierraRep, {"CIERRAREP", "CLOSEREP"}},
    {MuestraRep, {"MUESTRAREP", "SHOWREP"}},
    {ImprimeRep, {"IMPRIMEREP", "PRINTREP"}},
    {ExportaRep, {"EXPORTAREP", "EXPORTREP"}},
    {AbreRep, {"ABREREP", "OPENREP"}},
    // geometry constructors and transforms (TeskalGeometria.cpp)
    {Contorno, {"CONTORNO", "CONTOUR"}},
    {ConStd, {"CONSTD", "STDCON"}},
    {Forma, {"FORMA", "SHAPE"}},
    {UbiDravo, {"UBIDRAVO", "CUTPLACY"}},
    {UbiVix, {"UBIVIX", "VIXPLACY"}},
    {Linea, {"LINEA", "LINE"}},
    {Arco, {"ARCO", "ARC"}},
    {RefCon, {"REFCON", "CONREF"}},
    {MatRect, {"MATRECT", "RECTMAT"}},
    {MatPolar, {"MATPOLAR", "POLARMAT"}},
    {Polo, {"POLO", "POLE"}},
    {PoloMat, {"POLOMAT", "MATPOLE"}},
    {Rota, {"ROTA", "ROTATE"}},
    {Escala, {"ESCALA", "SCALE"}},
    {Refleja, {"REFLEJA", "MIRROR"}},
    {Traslada, {"TRASLADA", "MOVE"}},
    {Rectifica, {"RECTIFICA", "RECTIFY"}},
    {UneCables, {"UNECABLES", "JOINCABLES"}},
    {ExportaDXF, {"EXPORTADXF", "EXPORTDXF"}},
    {ImportaDXF, {"IMPORTADXF", "IMPORTDXF"}},
    // spreadsheets (TeskalLibros.cpp)
    {ExportaXls, {"EXPORTAXLS", "EXPORTXLS"}},
    {ImportaXls, {"IMPORTAXLS", "IMPORTXLS"}},
    {XlVisible, {"XLVISIBLE"}},
    {XlCreaLibro, {"XLCREALIBRO", "XLADDBOOK"}},
    {XlAbreLibro, {"XLABRELIBRO", "XLOPENBOOK"}},
    {XlGuardaLibro, {"XLGUARDALIBRO", "XLSAVEBOOK"}},
    {XlCierraLibro, {"XLCIERRALIBRO", "XLCLOSEBOOK"}},
    {XlLibroAct, {"XLLIBROACT", "XLACTBOOK"}},
    {XlHojaAct, {"XLHOJAACT", "XLACTSHEET"}},
    {XlLeeHoja, {"XLLEEHOJA", "XLGETSHEET"}},
    {XlAdiHoja, {"XLADIHOJA", "XLADDSHEET"}},
    {XlEliHoja, {"XLELIHOJA", "XLDELSHEET"}},
    {XlLeeCelda, {"XLLEECELDA", "XLGETCELL"}},
    {XlPonCelda, {"XLPONCELDA", "XLSETCELL"}},
    // label formats (TeskalClientes.cpp)
    {Align, {"ALIGN"}},
    {Font, {"FONT"}},
    {Smart, {"SMART"}},
};

// Index to handler; built-ins whose subsystem is not part of the engine yet
// answer NoDisponible.
std::array<TManejador, TeskalNombres::NumFunciones> Construir() {
  // The empty braces set every slot to null. The last loop depends on this, because it takes null
  // to mean that no row claimed the index.
  std::array<TManejador, TeskalNombres::NumFunciones> Tabla{};
  for (const TRegistro &R : Registro)
    for (const char *Nombre : R.Nombres) {
      // Skips the unused slots of a row with fewer than three names; strcmp must not be given a
      // null pointer.
      if (!Nombre)
        continue;
      // Tracked per name and not per row, so a misspelt alias is caught even when the other names
      // of its row are found.
      bool Encontrado = false;
      // A linear search for each name is acceptable because the table is built once. strcmp is
      // case-sensitive, so a row must spell the name exactly as the name table does.
      for (int I = 0; I < TeskalNombres::NumFunciones; ++I)
        if (std::strcmp(TeskalNombres::Funciones[I], Nombre) == 0) {
          // The row for Si passes here twice, once for SI and once for IF, leaving the same
          // pointer at two indexes. The search does not stop at a match, so a spelling listed
          // twice in the name table would have both of its indexes bound.
          Tabla[static_cast<size_t>(I)] = R.F;
          Encontrado = true;
        }
      // Active only in builds without NDEBUG. With asserts disabled an unknown name is simply not
      // bound, and the cast to void below keeps the flag from being reported as unused.
      assert(Encontrado && "registered built-in name missing from the name table");
      (void)Encontrado;
    }
  // Has to follow the loop over the rows: only then does a null slot mean that the built-in has no
  // handler of its own.
  for (int I = 0; I < TeskalNombres::NumFunciones; ++I) {
    // These positions are fixed numbers tied to the order of the name table. If names are inserted
    // or moved near its start, the three indexes must be changed with them, or the wrong built-ins
    // would be left without a handler.
    bool DelCompilador = I == 0 || I == 3 || I == 4; // DEFUN, INCLUYE, INCLUDE
    // A slot filled by a row is left alone, and the three exempt indexes keep their null so that
    // Manejador can report that they have no handler.
    if (!Tabla[static_cast<size_t>(I)] && !DelCompilador)
      Tabla[static_cast<size_t>(I)] = NoDisponible;
  }
  return Tabla;
}

} // namespace

// Callers must test the result before calling through it: null comes back for an index out of
// range, such as -1, and also for 0, 3 and 4. Other valid indexes give a callable function, which
// may be NoDisponible.
TManejador Manejador(int I) {
  // A local static is initialised once, on the first call, and the language makes concurrent first
  // calls wait for it. Being const afterwards, the table can be read from several threads without
  // a lock.
  static const std::array<TManejador, TeskalNombres::NumFunciones> Tabla = Construir();
  // The range test comes before the cast, since a negative index converted to size_t would become
  // a huge offset.
  return I >= 0 && I < TeskalNombres::NumFunciones ? Tabla[static_cast<size_t>(I)] : nullptr;
}

} // namespace TeskalFunciones

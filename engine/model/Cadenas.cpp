// Cadenas.cpp - the string tables and the interface language.
#include "model/Cadenas.h"

#include "model/LecturaSegura.h"
#include "model/Recursos.h"
#include "model/Rtl.h"
#include "model/Servicios.h"
#include "model/Texto.h"
#include "model/Variant.h"
#include "model/Registro.h"

#include <exception>
#include <map>
#include <sstream>
#include <vector>

// Keeps the display names in Cadenas as plain copies of the translatable texts, and replaces them
// when another language is loaded. CargarIdioma turns a locale into a file abbreviation, gathers
// the "Name=Text" lines of two modules in one map, hands that map to Recursos::Aplicar and refills
// everything through InicializarCadenas. InicializarCadenas runs CargarCadenas, which ends with
// the registered reloads, and then rebuilds the Boolean word lists. The remaining functions keep
// the language choice in the settings store and do not touch the tables.
TCadenas Cadenas;
// Joined to the module name without adding a separator, so a value must end in one: "lang/" gives
// "lang/vix7.ENU".
std::string CarpetaIdiomas;

namespace {

// Translatable entries of the tables, by table and index.
const TCadenaRecurso RSUnidades[] = {
    {"RSUnidades0", "Decimal"},
    {"RSUnidades1", "Fraccionaria"},
    {"RSUnidades2", "Pies y pulgadas decimales"},
    {"RSUnidades3", "Pies y pulgadas fraccionarias"},
};
const TCadenaRecurso RSParametrosRef[] = {
    {"RSParametrosRef0", "#ID"},
    {"RSParametrosRef1", "#LAR"},
    {"RSParametrosRef2", "#ANC"},
    {"RSParametrosRef3", "#DIM"},
    {"RSParametrosRef4", "#COD"},
    {"RSParametrosRef5", "#DES"},
    {"RSParametrosRef6", "#MAT"},
    {"RSParametrosRef7", "#REP"},
    {"RSParametrosRef8", "#ACO"},
    {"RSParametrosRef9", "#MIZ"},
    {"RSParametrosRef10", "#MDE"},
    {"RSParametrosRef11", "#MIN"},
    {"RSParametrosRef12", "#MSU"},
    {"RSParametrosRef13", "#GRP"},
};
const TCadenaRecurso RSDescParametrosRef[] = {
    {"RSDescParametrosRef0", "ID de elemento"},
    {"RSDescParametrosRef1", "Largo"},
    {"RSDescParametrosRef2", "Ancho"},
    {"RSDescParametrosRef3", "Largo X Ancho (sólo Largo en Barras)"},
    {"RSDescParametrosRef4", "Código"},
    {"RSDescParametrosRef5", "Descripción"},
    {"RSDescParametrosRef6", "Referencia de material"},
    {"RSDescParametrosRef7", "Repetición de patrón"},
    {"RSDescParametrosRef8", "Ancho de dravo en el patrón"},
    {"RSDescParametrosRef9", "Margen izquierdo del patrón"},
    {"RSDescParametrosRef10", "Margen derecho del patrón"},
    {"RSDescParametrosRef11", "Margen inferior del patrón"},
    {"RSDescParametrosRef12", "Margen superior del patrón"},
    {"RSDescParametrosRef13", "Referencia de grupo"},
};
// Pairs by index with RSDescParametrosEti. Some names also occur in RSParametrosRef at another
// index ("#LAR" is 3 here and 1 there), so an index belongs to one table only.
const TCadenaRecurso RSParametrosEti[] = {
    {"RSParametrosEti0", "#DIR"},
    {"RSParametrosEti1", "#DCO"},
    {"RSParametrosEti2", "#DCC"},
    {"RSParametrosEti3", "#LAR"},
    {"RSParametrosEti4", "#ANC"},
    {"RSParametrosEti5", "#DIM"},
    {"RSParametrosEti6", "#ORX"},
    {"RSParametrosEti7", "#ORY"},
    {"RSParametrosEti8", "#PZA"},
    {"RSParametrosEti9", "#ROT"},
    {"RSParametrosEti10", "#LPX"},
    {"RSParametrosEti11", "#LPY"},
    {"RSParametrosEti12", "#RPX"},
    {"RSParametrosEti13", "#RPY"},
    {"RSParametrosEti14", "#SOX"},
    {"RSParametrosEti15", "#SOY"},
    {"RSParametrosEti16", "#UBI"},
    {"RSParametrosEti17", "#RFP"},
    {"RSParametrosEti18", "#CIZ"},
    {"RSParametrosEti19", "#CDE"},
    {"RSParametrosEti20", "#CIN"},
    {"RSParametrosEti21", "#CSU"},
    {"RSParametrosEti22", "#BAR"},
};
const TCadenaRecurso RSDescParametrosEti[] = {
    {"RSDescParametrosEti0", "Dirección de dravo: 1(vertical), -1(horizontal), 0(final)"},
    {"RSDescParametrosEti1", "Distancia de dravo"},
    {"RSDescParametrosEti2", "Distancia complementaria de dravo"},
    {"RSDescParametrosEti3", "Largo de semiproducto"},
    {"RSDescParametrosEti4", "Ancho de semiproducto"},
    {"RSDescParametrosEti5", "Dimensiones de semiproducto"},
    {"RSDescParametrosEti6", "Origen X de semiproducto"},
    {"RSDescParametrosEti7", "Origen Y de semiproducto"},
    {"RSDescParametrosEti8", "verdadero si dravo de pieza"},
    {"RSDescParametrosEti9", "* si pieza rotada 90 grados"},
    {"RSDescParametrosEti10", "Longitud de pieza en X"},
    {"RSDescParametrosEti11", "Longitud de pieza en Y"},
    {"RSDescParametrosEti12", "Repetición de pieza en X"},
    {"RSDescParametrosEti13", "Repetición de pieza en Y"},
    {"RSDescParametrosEti14", "Longitud de sobrante interior en X"},
    {"RSDescParametrosEti15", "Longitud de sobrante interior en Y"},
    {"RSDescParametrosEti16", "verdadero si dravo de ubicación"},
    {"RSDescParametrosEti17", "Referencia(s) de la(s) pieza(s)"},
    {"RSDescParametrosEti18", "Referencia de cinta en canto izquierdo"},
    {"RSDescParametrosEti19", "Referencia de cinta en canto derecho"},
    {"RSDescParametrosEti20", "Referencia de cinta en canto inferior"},
    {"RSDescParametrosEti21", "Referencia de cinta en canto superior"},
    {"RSDescParametrosEti22", "Tipo de dravo: 1(barras), 0(planchas)"},
};
const TCadenaRecurso RSCriteriosOpt[] = {
    {"RSCriteriosOpt0", "Consumo"},
    {"RSCriteriosOpt1", "Costo"},
};
const TCadenaRecurso RSTiposDravo[] = {
    {"RSTiposDravo0", "planchas"},
    {"RSTiposDravo1", "barras"},
};
// Direction -1 reads entry 0 (Horizontal), 0 reads entry 1 (Final) and 1 reads entry 2 (Vertical),
// the same values that the text for "#DIR" lists.
const TCadenaRecurso RSDirsDravo[] = {
    {"RSDirsDravo0", "Horizontal"},
    {"RSDirsDravo1", "Final"},
    {"RSDirsDravo2", "Vertical"},
};
const TCadenaRecurso RSCombisGrupo[] = {
    {"RSCombisGrupo0", "inter"},
    {"RSCombisGrupo1", "union"},
    {"RSCombisGrupo2", "ident"},
    {"RSCombisGrupo3", ""},
};
const TCadenaRecurso RSTiposStd[] = {
    {"RSTiposStd0", "Ninguno"},
    {"RSTiposStd1", "Círculo"},
    {"RSTiposStd2", "Rectángulo"},
    {"RSTiposStd3", "Rectángulo redondeado"},
    {"RSTiposStd4", "Elongado"},
    {"RSTiposStd5", "Elongado curvo"},
    {"RSTiposStd6", "No calculado"},
};
const TCadenaRecurso RSTiposTopol[] = {
    {"RSTiposTopol0", "Exterior"},
    {"RSTiposTopol1", "Interior"},
    {"RSTiposTopol2", "Cable"},
};
const TCadenaRecurso RSTiposRefCon[] = {
    {"RSTiposRefCon0", "Simple"},
    {"RSTiposRefCon1", "Matriz rect"},
    {"RSTiposRefCon2", "Matriz polar"},
};
const TCadenaRecurso RSTiposSeg[] = {
    {"RSTiposSeg0", "Línea"},
    {"RSTiposSeg1", "Arco"},
};
const TCadenaRecurso RSTiposPolo[] = {
    {"RSTiposPolo0", "Simple"},
    {"RSTiposPolo1", "Matriz"},
};
const TCadenaRecurso RSFasesCal[] = {
    {"RSFasesCal0", "Ubicaciones"},
    {"RSFasesCal1", "Solución Teórica"},
    {"RSFasesCal2", "Redondeo"},
    {"RSFasesCal3", "Completamiento"},
    {"RSFasesCal4", "Finalización"},
};
const TCadenaRecurso RSProcesosCal[] = {
    {"RSProcesosCal0", "Anidando formas"},
    {"RSProcesosCal1", "Combinando formas"},
    {"RSProcesosCal2", "Calculando ubicaciones"},
    {"RSProcesosCal3", "Cumplimentando pedido, nivel 1"},
    {"RSProcesosCal4", "Cumplimentando pedido, nivel 2"},
    {"RSProcesosCal5", "Cumplimentando pedido, nivel 3"},
    {"RSProcesosCal6", "Cumplimentando pedido, relleno"},
    {"RSProcesosCal7", "Optimizando, nivel 1"},
    {"RSProcesosCal8", "Optimizando, nivel 2"},
    {"RSProcesosCal9", "Optimizando, nivel 3"},
    {"RSProcesosCal10", "Redondeando por defecto"},
    {"RSProcesosCal11", "Redondeando por exceso"},
    {"RSProcesosCal12", "Analizando sobrante"},
    {"RSProcesosCal13", "Completando solución entera"},
    {"RSProcesosCal14", "Ajustando dravos y sobrantes"},
    {"RSProcesosCal15", "Ordenando patrones"},
    {"RSProcesosCal16", "Comprobando faltante de piezas"},
};
const TCadenaRecurso RSSi{"RSSi", "si"};
const TCadenaRecurso RSNo{"RSNo", "no"};
const TCadenaRecurso RSReinicie{"RSReinicie", "Reinicie la aplicación para hacer efectivo el cambio de idioma"};

// N is deduced from both arguments, so a table whose entry count differs from its array in
// TCadenas does not compile. The texts are copied, so a translation applied later shows only after
// another CargarCadenas.
template <size_t N> void Copiar(std::array<std::string, N> &Destino, const TCadenaRecurso (&Origen)[N]) {
  for (size_t I = 0; I < N; ++I)
    Destino[I] = Origen[I].Texto();
}

// The list is built on first use, so a unit may register from a static initialiser whatever the
// order in which units are initialised.
std::vector<TRecargaCadenas> &Recargas() {
  static std::vector<TRecargaCadenas> R;
  return R;
}

} // namespace

// F must not be null, as it is called unchecked. Registering does not run it: it waits for the
// next CargarCadenas. A function registered twice runs twice.
void RegistrarRecargaCadenas(TRecargaCadenas F) { Recargas().push_back(F); }

void CargarCadenas() {
  Copiar(Cadenas.Unidades, RSUnidades);
  Copiar(Cadenas.ParametrosRef, RSParametrosRef);
  Copiar(Cadenas.DescParametrosRef, RSDescParametrosRef);
  Copiar(Cadenas.ParametrosEti, RSParametrosEti);
  Copiar(Cadenas.DescParametrosEti, RSDescParametrosEti);
  Copiar(Cadenas.CriteriosOpt, RSCriteriosOpt);
  Copiar(Cadenas.TiposDravo, RSTiposDravo);
  Copiar(Cadenas.DirsDravo, RSDirsDravo);
  Copiar(Cadenas.CombisGrupo, RSCombisGrupo);
  Copiar(Cadenas.TiposStd, RSTiposStd);
  Copiar(Cadenas.TiposTopol, RSTiposTopol);
  Copiar(Cadenas.TiposRefCon, RSTiposRefCon);
  Copiar(Cadenas.TiposSeg, RSTiposSeg);
  Copiar(Cadenas.TiposPolo, RSTiposPolo);
  Copiar(Cadenas.FasesCal, RSFasesCal);
  Copiar(Cadenas.ProcesosCal, RSProcesosCal);
  // The index is the number of decimals here and the power of two in Fracciones: index 3 gives
  // "0.001" and "1/8".
  const char *Decimales[9] = {"1", "0.1", "0.01", "0.001", "0.0001", "0.00001", "0.000001", "0.0000001", "0.00000001"};
  const char *Fracciones[9] = {"1", "1/2", "1/4", "1/8", "1/16", "1/32", "1/64", "1/128", "1/256"};
  for (size_t I = 0; I < 9; ++I) {
    // The first index follows the order of Unidades: rows 0 and 2 are the decimal units, rows 1
    // and 3 the fractional ones.
    Cadenas.Precisiones[0][I] = Cadenas.Precisiones[2][I] = Decimales[I];
    Cadenas.Precisiones[1][I] = Cadenas.Precisiones[3][I] = Fracciones[I];
  }
  // These symbols are literals, so a language change leaves them as they are. The leading space is
  // part of the symbol; the foot and inch marks have none and sit right against the number.
  Cadenas.SimbolosUM = {" mm", " cm", " dm", " m", "'", "\"", " ft", " in", ""};
  Cadenas.SimbolosUC = {" m", " ft", ""};
  // Runs last, in order of registration, so a reload can already read the new Cadenas. A reload
  // must not register another one, since growing the vector would invalidate this loop.
  for (TRecargaCadenas F : Recargas())
    F();
}

void InicializarCadenas() {
  CargarCadenas();
  TPalabrasBool &P = PalabrasBool();
  // Only the first word of each list follows the language; the others stay the same in every
  // language.
  P.Verdaderas = {RSSi.Texto(), "true", "S", "Y", "1"};
  P.Falsas = {RSNo.Texto(), "false", "N", "0", ""};
}

// --- Interface language -------------------------------------------------------------------------

namespace {

// Nombre must be in capitals because GetLCIDInst compares it with upper-cased text. Abreviatura is
// the translation file's extension, and its first two letters are the fallback extension.
struct TIdiomaConocido {
  const char *Nombre;
  uint32_t LCID;
  const char *Abreviatura;
};
constexpr TIdiomaConocido Idiomas[] = {{"ENGLISH", 1033, "ENU"},
                                       {"FRENCH", 1036, "FRA"},
                                       {"GERMAN", 1031, "DEU"},
                                       {"ITALIAN", 1040, "ITA"},
                                       {"RUSSIAN", 1049, "RUS"}};

// Reads a translation file: one "Name=Text" a line; "\n", "\r", "\t" and
// "\\" stand for themselves escaped, in the name too, where "\=" is an
// equals sign (a program's texts are names); lines starting with ';' are
// comments.
bool LeerTraduccion(const std::string &Archivo, std::map<std::string, std::string> &Textos) {
  std::string Datos;
  try {
    // A module holds a few thousand texts; a bigger file is no module.
    Datos = LeerArchivoSeguro(Archivo, "%s", 16u << 20);
  } catch (const std::exception &) {
    // Textos has not been touched yet, so the caller can go on to another file name with the same
    // map.
    return false;
  }
  std::istringstream F(Datos);
  // Any other escaped character stands for itself, which is how "\=" gives "=" and "\\" gives one
  // backslash.
  auto Escape = [](char D) { return D == 'n' ? '\n' : D == 'r' ? '\r' : D == 't' ? '\t' : D; };
  std::string Linea;
  while (std::getline(F, Linea)) {
    // getline cuts at the line feed only, so a file with CR LF line ends would otherwise leave a
    // carriage return at the end of each text. An escaped "\r" is still two characters here and is
    // kept.
    if (!Linea.empty() && Linea.back() == '\r')
      Linea.pop_back();
    // The test sees the raw line, so a name that begins with a semicolon can be written "\;".
    if (Linea.empty() || Linea[0] == ';')
      continue;
    std::string Nombre, Valor;
    size_t I = 0;
    bool Igual = false;
    // The name ends at the first unescaped equals sign; later ones belong to the value. The line
    // a\=b=c=d gives the name "a=b" and the value "c=d". Spaces around the sign are kept. A lone
    // backslash at the end of the line is taken literally.
    for (; I < Linea.size(); ++I) {
      char C = Linea[I];
      if (C == '\\' && I + 1 < Linea.size()) {
        Nombre += Escape(Linea[++I]);
      } else if (C == '=') {
        Igual = true;
        ++I;
        break;
      } else {
        Nombre += C;
      }
    }
    // A line without a separator is skipped, whereas "Name=" is stored with an empty text.
    if (!Igual)
      continue;
    for (; I < Linea.size(); ++I) {
      char C = Linea[I];
      if (C == '\\' && I + 1 < Linea.size())
        Valor += Escape(Linea[++I]);
      else
        Valor += C;
    }
    // Name and value are tested separately, after unescaping. Plain ASCII is valid UTF-8 and
    // passes unchanged.
    auto Utf8 = [](const std::string &T) { return Texto::EsUtf8Valido(T) ? T : Texto::Cp1252AUtf8(T); };
    // Assignment lets a later line replace an earlier one of the same name, including one that
    // another module left in the map.
    Textos[Utf8(Nombre)] = Utf8(Valor);
  }
  // True means that the file was read, even if it held no usable line.
  return true;
}

} // namespace

std::string AbreviaturaIdioma(uint32_t LCID) {
  for (const auto &I : Idiomas)
    if (I.LCID == LCID)
      return I.Abreviatura;
  return {};
}

// The stored name is trimmed and upper-cased first, so " English " gives 1033. A missing value and
// an unknown name both give 0, for which CargarIdioma does nothing.
uint32_t GetLCIDInst(const std::string &Key) {
  std::string Nombre;
  if (!TRegistro::Global().LeerTexto(Key, "Language", Nombre))
    return 0;
  Nombre = Texto::Mayusculas(Texto::Recortar(Nombre));
  for (const auto &I : Idiomas)
    if (Nombre == I.Nombre)
      return I.LCID;
  return 0;
}

// LCID keeps its value when nothing is stored, so the caller must set a default before the call.
void GetLCIDUser(const std::string &Key, uint32_t &LCID) {
  int64_t V;
  if (TRegistro::Global().LeerEntero(Key, "LanguageID", V))
    LCID = static_cast<uint32_t>(V);
}

// The locale is stored without checking it against Idiomas; an unknown one is only noticed on
// loading, when it has no abbreviation.
void SetLCIDUser(const std::string &Key, uint32_t LCID) {
  TRegistro::Global().EscribirEntero(Key, "LanguageID", LCID);
}

// Only the setting changes here. The tables stay as they are, so the message appears in the
// language still in use.
void CambiarIdioma(const std::string &Key, uint32_t LCID) {
  SetLCIDUser(Key, LCID);
  Host().MsgInfo(RSReinicie.Texto());
}

bool LeerModuloIdioma(uint32_t LCID, const std::string &Module, std::map<std::string, std::string> &Textos) {
  const std::string Abrev = AbreviaturaIdioma(LCID);
  if (Abrev.empty())
    return false;
  // For 1036 and "dravo" this tries "dravo.FRA" and then "dravo.FR". The second is opened only if
  // the first does not read, so the two are never merged.
  const std::string Base = CarpetaIdiomas + Module + ".";
  // The three-letter abbreviation first, then the two-letter one.
  return LeerTraduccion(Base + Abrev, Textos) || LeerTraduccion(Base + Abrev.substr(0, 2), Textos);
}

void CargarIdioma(uint32_t LCID, const std::string &Module) {
  if (LCID == 0)
    return;
  // An unknown locale leaves here, before anything is applied, so the current texts stay in place.
  std::string Abrev = AbreviaturaIdioma(LCID);
  if (Abrev.empty())
    return;
  // Both modules share one map and "vix7" is read second, so its text wins where both define a
  // name. The results are ignored: a module without a readable file adds nothing and does not stop
  // the other.
  std::map<std::string, std::string> Textos;
  for (const std::string &M : {Module, std::string("vix7")})
    LeerModuloIdioma(LCID, M, Textos);
  // Must come before InicializarCadenas, which copies the texts as they stand at that moment; in
  // the reverse order the tables would keep the previous language.
  Recursos::Aplicar(Textos);
  InicializarCadenas();
}

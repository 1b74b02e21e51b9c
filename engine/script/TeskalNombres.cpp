// TeskalNombres.cpp - look-ups in the language's name tables.
#include "script/TeskalNombres.h"

#include "model/Recursos.h"
#include "model/Rtl.h"
#include "model/Texto.h"
#include "model/VixExcepciones.h"

#include <unordered_map>

// Turns names of the language into numbers and numbers back into names. Names go through hash maps
// built from the Spanish and English tables together, so a look-up accepts either language
// whatever FIdioma says. Numbers index the tables directly, and there FIdioma picks the column.
// Look-ups expect upper case: the TTeskal methods convert the name first, while IndiceFuncion and
// the two accessor look-ups take it as given.
TIdiomaTeskal TTeskal::FIdioma = ipEsp;

static const TCadenaRecurso RSCalculado{"RSCalculado", "Calculado"};

namespace TeskalNombres {

namespace {

using TMapa = std::unordered_map<std::string, int32_t>;

// Built once, on first use; later entries of a name never replace the first.
struct TIndices {
  TMapa Funciones, Getters, Setters, Codigos, Props, Opciones, Objetos;

  TIndices() {
    // One row for each language, getter prefix first: a property LARGO / LENGTH is entered as
    // LEE_LARGO, PON_LARGO, GET_LENGTH and SET_LENGTH, all with the same number.
    const char *Prefijos[2][2] = {{"LEE", "PON"}, {"GET", "SET"}};
    for (int Idioma = 0; Idioma < 2; ++Idioma)
      for (int P = 0; P < NumPropiedades; ++P) {
        std::string Nombre = Texto::Mayusculas(Idioma == 0 ? Propiedades[P].Esp : Propiedades[P].Ing);
        Getters.emplace(std::string(Prefijos[Idioma][0]) + "_" + Nombre, P);
        // A read-only property gets no setter entry, so PropiedadSetter answers -1 for it.
        if (!Propiedades[P].SoloLectura)
          Setters.emplace(std::string(Prefijos[Idioma][1]) + "_" + Nombre, P);
      }
    for (int F = 0; F < NumFunciones; ++F)
      Funciones.emplace(Funciones_(F), F);
    // Options count from 1. They go into two maps: Codigos, shared with the constants, and
    // Opciones, where CodigoConfig finds options alone.
    for (int O = 1; O <= NumOpciones; ++O) {
      Codigos.emplace(Texto::Mayusculas(Opciones_[O].Esp), O);
      Codigos.emplace(Texto::Mayusculas(Opciones_[O].Ing), O);
      Opciones.emplace(Texto::Mayusculas(Opciones_[O].Esp), O);
      Opciones.emplace(Texto::Mayusculas(Opciones_[O].Ing), O);
    }
    // Constants come after the options, and emplace keeps the first entry, so an option wins over
    // a constant of the same name.
    for (const TConstante &C : Constantes)
      Codigos.emplace(Texto::Mayusculas(C.Nombre), C.Valor);
    for (int P = 0; P < NumPropiedades; ++P) {
      Props.emplace(Texto::Mayusculas(Propiedades[P].Esp), P);
      Props.emplace(Texto::Mayusculas(Propiedades[P].Ing), P);
    }
    for (int O = 0; O < NumObjetos; ++O) {
      Objetos.emplace(Texto::Mayusculas(Objetos_[O].Esp), O);
      Objetos.emplace(Texto::Mayusculas(Objetos_[O].Ing), O);
    }
  }

  // The maps Funciones, Opciones and Objetos hide the tables of the same names inside this struct;
  // these members reach the tables by their qualified names.
  static const char *Funciones_(int F) { return TeskalNombres::Funciones[F]; }
  static constexpr const TNombreBilingue *Opciones_ = TeskalNombres::Opciones;
  static constexpr const TNombreBilingue *Objetos_ = TeskalNombres::Objetos;
};

const TIndices &Indices() {
  // A local static is built on the first call, and the language makes other threads wait until it
  // is complete.
  static const TIndices I;
  return I;
}

int32_t Buscar(const TMapa &M, const std::string &Clave) {
  auto It = M.find(Clave);
  return It == M.end() ? -1 : It->second;
}

} // namespace

int IndiceFuncion(const std::string &Nombre) { return Buscar(Indices().Funciones, Nombre); }
int PropiedadGetter(const std::string &Nombre) { return Buscar(Indices().Getters, Nombre); }
int PropiedadSetter(const std::string &Nombre) { return Buscar(Indices().Setters, Nombre); }

bool BuscarCodigo(const std::string &Nombre, int32_t &Valor) {
  auto &M = Indices().Codigos;
  auto It = M.find(Texto::Mayusculas(Nombre));
  // An unknown name leaves Valor untouched.
  if (It == M.end())
    return false;
  Valor = It->second;
  return true;
}

} // namespace TeskalNombres

using namespace TeskalNombres;

bool TTeskal::EsFuncion(const std::string &Name) {
  std::string N = Texto::Mayusculas(Name);
  return IndiceFuncion(N) >= 0 || PropiedadGetter(N) >= 0 || PropiedadSetter(N) >= 0;
}

bool TTeskal::EsConstante(const std::string &Name) {
  std::string N = Texto::Mayusculas(Name);
  // These names count as constants whether or not the tables hold them.
  if (N == "PI" || N == "NIL" || N == "T" || N == "F" || N == "NADA" || N == "V")
    return true;
  int32_t Valor;
  return BuscarCodigo(N, Valor);
}

int32_t TTeskal::CodigoProp(const std::string &Name) {
  int32_t P = Buscar(Indices().Props, Texto::Mayusculas(Name));
  if (P < 0)
    throw EPropInvalida(Rtl::Fmt(RSPropNoDefinida.Texto(), Name));
  return P;
}

std::string TTeskal::NombreProp(int32_t Code) {
  // Must come before the table look-up: 150 lies within the range of properties, so its table name
  // would be shown otherwise.
  if (Code == 150)
    return RSCalculado.Texto();
  if (Code < 0 || Code >= NumPropiedades)
    return Rtl::IntToStr(Code);
  return FIdioma == ipEsp ? Propiedades[Code].Esp : Propiedades[Code].Ing;
}

int32_t TTeskal::CodigoConfig(const std::string &Name) {
  // An unknown option gives -1, where CodigoProp and CodigoObj throw.
  return Buscar(Indices().Opciones, Texto::Mayusculas(Name));
}

std::string TTeskal::NombreConfig(int32_t Code) {
  // Entry 0 is not an option, so 0 is shown as the plain number "0".
  if (Code < 1 || Code > NumOpciones)
    return Rtl::IntToStr(Code);
  return FIdioma == ipEsp ? Opciones[Code].Esp : Opciones[Code].Ing;
}

int32_t TTeskal::CodigoObj(const std::string &Name) {
  int32_t O = Buscar(Indices().Objetos, Texto::Mayusculas(Name));
  if (O < 0)
    throw EPropInvalida(Rtl::Fmt(RSObjNoDefinido.Texto(), Name));
  return O;
}

std::string TTeskal::NombreObj(int32_t Index) {
  if (Index < 0 || Index >= NumObjetos)
    return Rtl::IntToStr(Index);
  return FIdioma == ipEsp ? Objetos[Index].Esp : Objetos[Index].Ing;
}

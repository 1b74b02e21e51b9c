// TeskalCompilador.cpp - Teskal source to byte code in one left-to-right pass.
//
// No syntax tree is built: nodes are emitted as tokens arrive, and the length
// of each call is patched when its closing parenthesis is read. Every compile
// error is an exception caught by TTeskal::Compila, which reports the position
// and wraps the message; the limits of the 16-bit fields are checked in
// ComprobarLimite.
#include "script/Teskal.h"

#include "script/TeskalCodigo.h"
#include "script/TeskalLexico.h"
#include "script/TeskalMensajes.h"
#include "script/TeskalNombres.h"

#include "model/LecturaSegura.h"
#include "model/Rtl.h"
#include "model/Texto.h"

#include <filesystem>
#include <fstream>
#include <cstring>
#include <numbers>
#include <sstream>
#include <unordered_map>

using namespace TeskalCodigo;

namespace {

[[noreturn]] void Error(const TCadenaRecurso &Mensaje) { throw ETeskal(Mensaje.Texto()); }
[[noreturn]] void Error(const TCadenaRecurso &Mensaje, const std::string &Dato) {
  throw ETeskal(Rtl::Fmt(Mensaje.Texto(), Dato));
}

void ComprobarLimite(size_t Valor, size_t Maximo, const char *Que) {
  if (Valor > Maximo)
    throw ETeskal(Rtl::Fmt(RSTeskalLimite.Texto(), static_cast<int64_t>(Maximo), Que));
}

bool EsDigito(char C) { return C >= '0' && C <= '9'; }

bool LeerDecimal(const std::string &S, int64_t &N) {
  size_t I = (S[0] == '+' || S[0] == '-') ? 1 : 0;
  if (I >= S.size())
    return false;
  __int128 R = 0;
  for (size_t K = I; K < S.size(); ++K) {
    if (!EsDigito(S[K]))
      return false;
    R = R * 10 + (S[K] - '0');
    if (R > static_cast<__int128>(INT64_MAX) + 1)
      return false;
  }
  if (S[0] == '-')
    R = -R;
  if (R > INT64_MAX || R < INT64_MIN)
    return false;
  N = static_cast<int64_t>(R);
  return true;
}

bool LeerHexadecimal(const std::string &Digitos, uint64_t &N) {
  if (Digitos.empty() || Digitos.size() > 16)
    return false;
  N = 0;
  for (char C : Digitos) {
    int D = EsDigito(C) ? C - '0' : (C >= 'A' && C <= 'F') ? C - 'A' + 10 : -1;
    if (D < 0)
      return false;
    N = N * 16 + static_cast<uint64_t>(D);
  }
  return true;
}

// Whole file as text: UTF-8 when valid, else Windows-1252; always ending in a
// line break, so that a last comment line never swallows the text after it.
std::u32string LeerFuente(const std::string &Ruta) {
  std::string S = LeerArchivoSeguro(Ruta, RSTeskalLeerArchivo.Texto(), TTeskal::MaxBytesCadena);
  if (S.rfind("\xEF\xBB\xBF", 0) == 0)
    S.erase(0, 3);
  if (!Texto::EsUtf8Valido(S))
    S = Texto::Cp1252AUtf8(S);
  if (!S.empty() && S.back() != '\n' && S.back() != '\r')
    S += "\r\n";
  return Texto::Decodificar(S);
}

// The name under which a file counts as included.
std::string RutaCompleta(const std::string &Ruta) {
  std::error_code EC;
  std::string Completa = std::filesystem::weakly_canonical(Ruta, EC).string();
  return EC ? std::filesystem::absolute(Ruta).string() : Completa;
}

} // namespace

// One compilation: the state that lives only during one call of Compila.
class TCompiladorTeskal {
public:
  TCompiladorTeskal(TTeskal &Interprete, const std::string &Fuente)
      : T(Interprete), L(Texto::Decodificar(Fuente)) {
    for (size_t I = 0; I < T.FGlobales.size(); ++I)
      Globales.emplace(T.FGlobales[I], static_cast<int32_t>(I));
    if (!T.FArchivoFuente.empty())
      Incluidos.push_back(RutaCompleta(T.FArchivoFuente));
  }

  std::string Compilar();
  // Character offset of the stop, less the text inserted by INCLUDE.
  int32_t PosicionError() const {
    return L.Pos >= DesplInclude ? static_cast<int32_t>(L.Pos - DesplInclude) : 0;
  }

private:
  void Cabeza();
  void Cierre();
  void Argumento();
  void Atomo(const std::string &Nombre);
  bool Numero(const std::string &Nombre);
  void Defun(const std::string &Cabeza);
  void Include(const std::string &Cabeza);
  void Texto();
  std::pair<uint8_t, int32_t> ResolverCabeza(const std::string &Nombre);
  void AbrirLlamada(uint8_t Tipo, int32_t Indice);
  void ComprobarNivel(const std::string &Cabeza);
  void EmitirValor(uint8_t Tipo, const std::string &Carga);
  void EmitirCadena(const std::u32string &Literal);

  TTeskal &T;
  TLexicoTeskal L;
  size_t DesplInclude = 0;             // characters inserted by INCLUDE so far
  int Profundidad = 0;                 // open parentheses
  std::vector<size_t> Posiciones;      // where each open call's length waits
  std::vector<std::string> Parametros; // of the DEFUN being compiled
  std::vector<std::string> Incluidos;  // full paths, compared ignoring case
  std::unordered_map<std::string, int32_t> Globales;
  std::string Salida;
};

// program := { comment | text | form }
std::string TCompiladorTeskal::Compilar() {
  while (true) {
    L.SaltarBlancos();
    if (L.Fin())
      break;
    char32_t C = L.Actual();
    if (C == '(') {
      L.Avanzar();
      ++Profundidad;
      Cabeza();
    } else if (C == ')') {
      L.Avanzar();
      Cierre();
    } else if (C == ';') {
      L.SaltarComentario();
    } else if (Profundidad > 0) {
      Argumento();
    } else {
      Texto();
    }
  }
  if (Profundidad > 0)
    Error(RSTeskalSeEsperaba, ")");
  return Salida;
}

// form := "(" head argument* ")"   (the head, just after the parenthesis)
void TCompiladorTeskal::Cabeza() {
  L.SaltarBlancos();
  std::string Nombre = L.LeerNombre();
  if (Nombre.empty())
    Error(RSTeskalSeEsperabaSimbolo);
  if (Nombre == "INCLUDE" || Nombre == "INCLUYE") {
    T.ComprobarDerecho(TeskalNombres::IndiceFuncion(Nombre));
    return Include(Nombre);
  }
  if (Nombre == "FUNCTION" || Nombre == "FUNCION") {
    AbrirLlamada(llBuiltin, biFunction);
    L.SaltarBlancos();
    std::string Referida = L.LeerNombre();
    if (Referida.empty())
      Error(RSTeskalSeEsperabaSimbolo);
    auto [Tipo, Indice] = ResolverCabeza(Referida);
    Salida += static_cast<char>(Tipo);
    Agrega16(Salida, static_cast<uint32_t>(Indice));
    return;
  }
  if (TeskalNombres::IndiceFuncion(Nombre) == biDefun)
    return Defun(Nombre);
  auto [Tipo, Indice] = ResolverCabeza(Nombre);
  AbrirLlamada(Tipo, Indice);
}

// ")" : closes the innermost call and patches its length
void TCompiladorTeskal::Cierre() {
  if (Profundidad == 0)
    Error(RSTeskalNoEsperado, ")");
  --Profundidad;
  Salida += static_cast<char>(tagFin);
  size_t Pos = Posiciones.back();
  Posiciones.pop_back();
  size_t Largo = Salida.size() - Pos;
  ComprobarLimite(Largo, MaxLargoNodo, "bytes de código en una llamada");
  Pon16(Salida, Pos - 2, static_cast<uint32_t>(Largo));
  if (Profundidad == 0)
    Parametros.clear();
}

// argument := form | string | atom
void TCompiladorTeskal::Argumento() {
  if (L.Actual() == '"')
    return EmitirCadena(L.LeerLiteral());
  Atomo(L.LeerNombre());
}

// atom := constant | number | parameter | local | global
void TCompiladorTeskal::Atomo(const std::string &Nombre) {
  if (Nombre == "PI") {
    double Pi = std::numbers::pi;
    uint64_t Bits;
    std::memcpy(&Bits, &Pi, 8);
    std::string Carga;
    Agrega64(Carga, Bits);
    return EmitirValor(vDouble, Carga);
  }
  if (Nombre == "T" || Nombre == "V" || Nombre == "F") {
    std::string Carga;
    Agrega16(Carga, Nombre == "F" ? 0 : 0xFFFF);
    return EmitirValor(vBool, Carga);
  }
  if (Nombre == "NIL" || Nombre == "NADA")
    return EmitirValor(vNada, "");
  int32_t Constante;
  if (TeskalNombres::BuscarCodigo(Nombre, Constante)) {
    std::string Carga;
    Agrega32(Carga, static_cast<uint32_t>(Constante));
    return EmitirValor(vEntero, Carga);
  }
  if (Numero(Nombre))
    return;
  std::string Carga;
  int32_t Parametro = T.TryParamCode(Nombre);
  if (Parametro >= 0) {
    Agrega16(Carga, static_cast<uint32_t>(Parametro));
    return EmitirValor(vParametro, Carga);
  }
  for (size_t I = 0; I < Parametros.size(); ++I)
    if (Parametros[I] == Nombre) {
      Agrega16(Carga, static_cast<uint32_t>(I));
      return EmitirValor(vLocal, Carga);
    }
  auto It = Globales.find(Nombre);
  int32_t Indice;
  if (It != Globales.end()) {
    Indice = It->second;
  } else {
    ComprobarLimite(T.FGlobales.size() + 1, MaxIndice, "variables globales");
    Indice = static_cast<int32_t>(T.FGlobales.size());
    T.FGlobales.push_back(Nombre);
    Globales.emplace(Nombre, Indice);
  }
  Agrega16(Carga, static_cast<uint32_t>(Indice));
  EmitirValor(vGlobal, Carga);
}

// number := ("+" | "-" | digit) ...  as int32, int64 or double; "0X" hex
// Returns false when the token is no number-like token (or is bad hex).
bool TCompiladorTeskal::Numero(const std::string &Nombre) {
  char C0 = Nombre[0];
  if (C0 != '+' && C0 != '-' && !EsDigito(C0))
    return false;
  std::string Carga;
  if (Nombre.rfind("0X", 0) == 0) {
    uint64_t N;
    if (!LeerHexadecimal(Nombre.substr(2), N))
      return false;
    // As the old parser: eight digits are a 32-bit pattern, more a 64-bit one.
    if (N <= 0xFFFFFFFFull) {
      Agrega32(Carga, static_cast<uint32_t>(N));
      EmitirValor(vEntero, Carga);
    } else {
      Agrega64(Carga, N);
      EmitirValor(vInt64, Carga);
    }
    return true;
  }
  int64_t N;
  if (LeerDecimal(Nombre, N)) {
    if (N >= INT32_MIN && N <= INT32_MAX) {
      Agrega32(Carga, static_cast<uint32_t>(static_cast<int32_t>(N)));
      EmitirValor(vEntero, Carga);
    } else {
      Agrega64(Carga, static_cast<uint64_t>(N));
      EmitirValor(vInt64, Carga);
    }
    return true;
  }
  double D;
  if (!Rtl::TryStrToFloat(Nombre, D))
    Error(RSTeskalNoEsperado, Nombre);
  uint64_t Bits;
  std::memcpy(&Bits, &D, 8);
  Agrega64(Carga, Bits);
  EmitirValor(vDouble, Carga);
  return true;
}

// defun := "(" "DEFUN" name "(" value* ["&" ref*] ["/" local*] ")" body* ")"
void TCompiladorTeskal::Defun(const std::string &Cabeza) {
  ComprobarNivel(Cabeza);
  AbrirLlamada(llBuiltin, biDefun);
  L.SaltarBlancos();
  std::string Nombre = L.LeerNombre();
  if (Nombre.empty())
    Error(RSTeskalSeEsperabaSimbolo);
  if (TeskalNombres::IndiceFuncion(Nombre) >= 0 || TeskalNombres::PropiedadGetter(Nombre) >= 0 ||
      TeskalNombres::PropiedadSetter(Nombre) >= 0)
    Error(RSTeskalDuplicado, Nombre);
  ComprobarLimite(Texto::Utf8ACp1252(Nombre).size(), MaxIndice, "caracteres en un nombre de función");
  ComprobarLimite(T.FFunciones.size() + 1, MaxIndice, "funciones de usuario");
  TTeskalDefun D;
  D.Offset = static_cast<uint32_t>(Salida.size());
  // Registered before the body is read, so that the function may call itself.
  size_t Indice = T.FFunciones.size();
  T.FFunciones.emplace_back(Nombre, D);
  L.SaltarBlancos();
  if (L.Actual() != '(')
    Error(RSTeskalSeEsperaba, "(");
  L.Avanzar();
  Parametros.clear();
  enum { Valores, Referencias, Locales } Modo = Valores;
  while (true) {
    L.SaltarBlancos();
    if (L.Fin())
      Error(RSTeskalSeEsperaba, ")");
    if (L.Actual() == ')') {
      L.Avanzar();
      break;
    }
    std::string P = L.LeerNombre();
    if (P.empty())
      Error(RSTeskalSeEsperabaSimbolo);
    if (P == "&") {
      if (Modo != Valores)
        Error(RSTeskalNoEsperado, "&");
      Modo = Referencias;
      continue;
    }
    if (P == "/") {
      if (Modo == Locales)
        Error(RSTeskalNoEsperado, "/");
      Modo = Locales;
      continue;
    }
    ComprobarLimite(Parametros.size() + 1, MaxIndice, "parámetros y variables locales");
    Parametros.push_back(P);
    if (Modo == Valores)
      ++D.NumValor;
    else if (Modo == Referencias)
      ++D.NumRef;
  }
  D.Marco = static_cast<int32_t>(Parametros.size());
  T.FFunciones[Indice].second = D;
}

// include := "(" ("INCLUDE" | "INCLUYE") string* ")"   (emits nothing)
void TCompiladorTeskal::Include(const std::string &Cabeza) {
  ComprobarNivel(Cabeza);
  std::u32string Unido;
  while (true) {
    L.SaltarBlancos();
    if (L.Fin() || (L.Actual() != ')' && L.Actual() != '"'))
      Error(RSTeskalSeEsperaba, RSTeskalCadena.Texto());
    if (L.Actual() == ')') {
      L.Avanzar();
      break;
    }
    std::string Nombre = Texto::Codificar(L.LeerLiteral());
    std::string Ruta = TTeskal::BuscarArchivo(Nombre, ".tesk");
    if (Ruta.empty())
      Error(RSTeskalArchivoNoEncontrado, Nombre);
    std::string Completa = RutaCompleta(Ruta);
    bool Repetido = false;
    for (const auto &I : Incluidos)
      Repetido = Repetido || Texto::MismoTexto(I, Completa);
    if (Repetido)
      continue;
    Incluidos.push_back(Completa);
    Unido += LeerFuente(Ruta);
  }
  --Profundidad;
  if (Profundidad == 0)
    Parametros.clear();
  L.Insertar(Unido);
  DesplInclude += Unido.size();
}

// text := characters at depth 0 up to "(", ")", ";" or the end, trimmed
void TCompiladorTeskal::Texto() {
  std::string Bytes = Texto::Utf8ACp1252(Texto::Codificar(L.LeerTexto()));
  if (Bytes.empty())
    return;
  ComprobarLimite(Bytes.size(), MaxLargoNodo, "caracteres en un texto");
  Salida += static_cast<char>(tagTexto);
  Agrega16(Salida, static_cast<uint32_t>(Bytes.size()));
  Salida += Bytes;
}

// head := built-in | getter | setter | user function, in this order
std::pair<uint8_t, int32_t> TCompiladorTeskal::ResolverCabeza(const std::string &Nombre) {
  int32_t I = TeskalNombres::IndiceFuncion(Nombre);
  if (I >= 0) {
    T.ComprobarDerecho(I);
    return {llBuiltin, I};
  }
  I = TeskalNombres::PropiedadGetter(Nombre);
  if (I >= 0)
    return {llGetter, I};
  I = TeskalNombres::PropiedadSetter(Nombre);
  if (I >= 0)
    return {llSetter, I};
  for (size_t K = 0; K < T.FFunciones.size(); ++K)
    if (T.FFunciones[K].first == Nombre)
      return {llUsuario, static_cast<int32_t>(K)};
  Error(RSTeskalNoDefinida, Nombre);
}

void TCompiladorTeskal::AbrirLlamada(uint8_t Tipo, int32_t Indice) {
  Salida += static_cast<char>(tagLlamada);
  Salida.append(2, '\0');
  Posiciones.push_back(Salida.size());
  Salida += static_cast<char>(Tipo);
  Agrega16(Salida, static_cast<uint32_t>(Indice));
}

// DEFUN and INCLUDE only as top-level forms of an interpreter's first compilation.
void TCompiladorTeskal::ComprobarNivel(const std::string &Cabeza) {
  if (Profundidad != 1 || T.FCompilado)
    Error(RSTeskalNoPermitida, Cabeza);
}

void TCompiladorTeskal::EmitirValor(uint8_t Tipo, const std::string &Carga) {
  Salida += static_cast<char>(tagValor);
  Agrega16(Salida, static_cast<uint32_t>(1 + Carga.size()));
  Salida += static_cast<char>(Tipo);
  Salida += Carga;
}

void TCompiladorTeskal::EmitirCadena(const std::u32string &Literal) {
  std::string Bytes = Texto::Utf8ACp1252(Texto::Codificar(Literal));
  ComprobarLimite(Bytes.size(), MaxLargoCadena, "caracteres en una cadena");
  std::string Carga;
  Agrega16(Carga, static_cast<uint32_t>(Bytes.size()));
  EmitirValor(vCadena, Carga + Bytes);
}

// --- TTeskal::Compila ---------------------------------------------------------------

std::string TTeskal::Compila(const std::string &Source, bool Flag) {
  // Stored text is paid for before it is compiled: a label's format is
  // compiled again for every node it labels.
  TEnPresupuesto Presupuesto(*this);
  CargarPasos(static_cast<int64_t>(Source.size()) / BytesFuentePorPaso);
  std::string Codigo;
  size_t PrimeraNueva = FFunciones.size();
  {
    TCompiladorTeskal C(*this, Source);
    try {
      Codigo = C.Compilar();
    } catch (const std::exception &E) {
      AvisarCompilado(C.PosicionError());
      throw ETeskal(Rtl::Fmt(RSTeskalErrorCompilacion.Texto(), E.what()));
    }
  }
  FCompilado = true;
  auto Compartido = std::make_shared<const std::string>(Codigo);
  for (size_t I = PrimeraNueva; I < FFunciones.size(); ++I)
    FFunciones[I].second.Codigo = Compartido;
  if (FPila.size() < FGlobales.size())
    FPila.resize(FGlobales.size());
  FTope = static_cast<int32_t>(FGlobales.size());
  FBase = 0;
  AvisarCompilado(-1);
  if (Flag)
    return Codigo;

  std::string Programa(Magia, LargoMagia);
  Agrega16(Programa, VersionFormato);
  Agrega16(Programa, static_cast<uint32_t>(FGlobales.size()));
  Agrega16(Programa, static_cast<uint32_t>(FFunciones.size()));
  for (const auto &[Nombre, D] : FFunciones) {
    std::string Bytes = Texto::Utf8ACp1252(Nombre);
    Agrega16(Programa, static_cast<uint32_t>(Bytes.size()));
    Programa += Bytes;
    Agrega16(Programa, static_cast<uint32_t>(D.NumValor));
    Agrega16(Programa, static_cast<uint32_t>(D.NumRef));
    Agrega16(Programa, static_cast<uint32_t>(D.Marco));
    Agrega32(Programa, D.Offset);
  }
  return Programa + Codigo;
}

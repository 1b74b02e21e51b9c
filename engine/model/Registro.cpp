// Registro.cpp - the file behind the engine's settings store.
#include "model/Registro.h"

#include "model/Rtl.h"
#include "model/GuardadoSeguro.h"
#include "model/LecturaSegura.h"
#include "model/Recursos.h"
#include "model/Texto.h"
#include "model/VixExcepciones.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

// Keeps named text values, grouped under keys, in one plain file of [section] and name=value
// lines. Each public read or write takes the lock and loads the whole file into nested maps;
// writes then change one entry and save everything again. Keys and names are brought to one form
// before lookup, and values are escaped so that each fits on a line. The integer methods are a
// thin layer over the text ones and leave the locking to them, because the mutex cannot be taken
// twice by one thread.
static const TCadenaRecurso RSRegistroNoEscribe{"RSRegistroNoEscribe", "No se puede escribir el archivo %s"};
static const TCadenaRecurso RSRegistroNoLee{"RSRegistroNoLee", "No se puede leer el archivo %s"};

// Far beyond the settings of any user; a bigger file is no store of ours.
constexpr uint64_t MaxBytesRegistro = 16u << 20;

namespace {

std::string CarpetaConfiguracion() {
  // A variable that is set but empty counts as unset. The result ends in a slash because Global
  // appends the file name directly.
  if (const char *X = std::getenv("XDG_CONFIG_HOME"); X && *X)
    return std::string(X) + "/Dravo 7/";
  if (const char *H = std::getenv("HOME"); H && *H)
    return std::string(H) + "/.config/Dravo 7/";
  return "./";
}

// Line breaks would split a value over several lines of the file. The backslash is escaped as
// well, so that a literal backslash followed by n does not come back as a line break.
std::string Escapar(const std::string &S) {
  std::string R;
  for (char C : S) {
    if (C == '\\')
      R += "\\\\";
    else if (C == '\n')
      R += "\\n";
    else if (C == '\r')
      R += "\\r";
    else
      R += C;
  }
  return R;
}

std::string Desescapar(const std::string &S) {
  std::string R;
  for (size_t I = 0; I < S.size(); ++I) {
    if (S[I] == '\\' && I + 1 < S.size()) {
      char D = S[++I];
      // A character with no special meaning after the backslash stands for itself, which also
      // turns a doubled backslash into one. A lone backslash at the end is kept.
      R += D == 'n' ? '\n' : D == 'r' ? '\r' : D;
    } else {
      R += S[I];
    }
  }
  return R;
}

} // namespace

TRegistro &TRegistro::Global() {
  static TRegistro R(CarpetaConfiguracion() + "registro.ini");
  return R;
}

void TRegistro::SetArchivo(const std::string &A) {
  std::lock_guard<std::mutex> L(Cerrojo);
  Archivo = A;
}

std::string TRegistro::Normalizar(const std::string &Clave) {
  // Both slash styles and outer separators lead to the same key: "/Software/Dravo/" becomes
  // "SOFTWARE\DRAVO".
  std::string K = Texto::Reemplazar(Clave, "/", "\\");
  while (!K.empty() && K.front() == '\\')
    K.erase(0, 1);
  while (!K.empty() && K.back() == '\\')
    K.pop_back();
  // Registry keys ignore letter case.
  return Texto::Mayusculas(K);
}

bool TRegistro::Cargar(TContenido &C, bool ParaEscribir) const {
  std::error_code Ec;
  if (!std::filesystem::exists(Archivo, Ec))
    return false;
  std::string Datos;
  try {
    Datos = LeerArchivoSeguro(Archivo, RSRegistroNoLee.Texto(), MaxBytesRegistro);
  } catch (const EVix &) {
    // A reader finds no values; a writer must not replace the file with its
    // one value, so it reports the reason.
    if (ParaEscribir)
      throw;
    return false;
  }
  std::istringstream F(Datos);
  std::string Linea, Seccion;
  while (std::getline(F, Linea)) {
    // Accepts files with Windows line endings, whose carriage return would otherwise end up in the
    // values.
    if (!Linea.empty() && Linea.back() == '\r')
      Linea.pop_back();
    if (Linea.size() >= 2 && Linea.front() == '[' && Linea.back() == ']') {
      Seccion = Linea.substr(1, Linea.size() - 2);
      continue;
    }
    // Only the first equals sign separates, so "A=b=c" gives A the value "b=c". Lines without one
    // are skipped and will be gone after the next write.
    size_t P = Linea.find('=');
    if (P == std::string::npos)
      continue;
    // If a name is repeated within a section, the last line wins.
    C[Seccion][Texto::Mayusculas(Linea.substr(0, P))] = Desescapar(Linea.substr(P + 1));
  }
  return true;
}

void TRegistro::Guardar(const TContenido &C) const {
  std::error_code Ec;
  std::filesystem::path Ruta(Archivo);
  if (Ruta.has_parent_path())
    std::filesystem::create_directories(Ruta.parent_path(), Ec);
  std::string Datos;
  for (const auto &[Seccion, Valores] : C) {
    Datos += '[' + Seccion + "]\n";
    for (const auto &[Nombre, Valor] : Valores)
      Datos += Nombre + '=' + Escapar(Valor) + '\n';
  }
  GuardarArchivoSeguro(Archivo, Datos, RSRegistroNoEscribe.Texto());
}

bool TRegistro::LeerTexto(const std::string &Clave, const std::string &Nombre, std::string &Valor) {
  std::lock_guard<std::mutex> L(Cerrojo);
  TContenido C;
  if (!Cargar(C))
    return false;
  auto S = C.find(Normalizar(Clave));
  if (S == C.end())
    return false;
  auto V = S->second.find(Texto::Mayusculas(Nombre));
  if (V == S->second.end())
    return false;
  // Valor is assigned only when the entry exists, so a caller can preset a default.
  Valor = V->second;
  return true;
}

bool TRegistro::LeerEntero(const std::string &Clave, const std::string &Nombre, int64_t &Valor) {
  std::string T;
  return LeerTexto(Clave, Nombre, T) && Rtl::TryStrToInt64(T, Valor);
}

void TRegistro::EscribirTexto(const std::string &Clave, const std::string &Nombre, const std::string &Valor) {
  // One lock covers loading, changing and saving; otherwise two threads could load the same state
  // and the later save would drop the other's value.
  std::lock_guard<std::mutex> L(Cerrojo);
  TContenido C;
  Cargar(C, true);
  C[Normalizar(Clave)][Texto::Mayusculas(Nombre)] = Valor;
  Guardar(C);
}

void TRegistro::EscribirEntero(const std::string &Clave, const std::string &Nombre, int64_t Valor) {
  EscribirTexto(Clave, Nombre, Rtl::IntToStr(Valor));
}

void TRegistro::BorrarValor(const std::string &Clave, const std::string &Nombre) {
  std::lock_guard<std::mutex> L(Cerrojo);
  TContenido C;
  if (!Cargar(C, true))
    return;
  auto S = C.find(Normalizar(Clave));
  if (S == C.end())
    return;
  // A missing name is no error, and a section left without values stays in the file.
  S->second.erase(Texto::Mayusculas(Nombre));
  Guardar(C);
}

// TeskalArchivo.cpp - the script's open text files and the file search.
#include "script/TeskalArchivo.h"

#include "script/TeskalMensajes.h"

#include "model/LecturaSegura.h"
#include "model/Rtl.h"
#include "model/Texto.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

// The file is opened in binary, so line ends reach LeerLinea byte for byte. A mode other than 'R'
// or 'W' appends. When the open fails the constructor raises with F still null, so there is no
// handle to release.
TTeskal::TArchivo::TArchivo(const std::string &Ruta, char Modo) : FRuta(Ruta), FModo(Modo) {
  ComprobarArchivoRegular(Ruta, (Modo == 'R' ? RSTeskalLeerArchivo : RSTeskalEscribirArchivo).Texto());
  F = std::fopen(Ruta.c_str(), Modo == 'R' ? "rb" : Modo == 'W' ? "wb" : "ab");
  if (!F)
    throw EVix(Rtl::Fmt((Modo == 'R' ? RSTeskalLeerArchivo : RSTeskalEscribirArchivo).Texto(), Ruta));
}

TTeskal::TArchivo::~TArchivo() {
  SoltarAncla();
  if (F)
    std::fclose(F);
}

void TTeskal::TArchivo::ComprobarLectura() const {
  if (FModo != 'R')
    throw EVix(Rtl::Fmt(RSTeskalLeerArchivo.Texto(), FRuta));
}

void TTeskal::TArchivo::ComprobarEscritura() const {
  if (FModo == 'R')
    throw EVix(Rtl::Fmt(RSTeskalEscribirArchivo.Texto(), FRuta));
}

// A byte comes back as 0 to 255, so -1 can't be mistaken for data.
int TTeskal::TArchivo::LeerByte() {
  ComprobarLectura();
  int C = std::fgetc(F);
  return C == EOF ? -1 : C;
}

bool TTeskal::TArchivo::LeerLinea(std::string &Linea) {
  ComprobarLectura();
  Linea.clear();
  int C;
  // Tells an empty line from the end of the file: "a" LF LF gives "a", then an empty line with
  // true, then false.
  bool Algo = false;
  while ((C = std::fgetc(F)) != EOF) {
    Algo = true;
    if (C == '\n')
      break;
    if (C == '\r') {
      // A CR alone also ends a line, so the byte after it is looked at and, unless it is the LF of
      // the pair, put back for the next read: "a" CR "b" gives "a" and then "b".
      int D = std::fgetc(F);
      if (D != '\n' && D != EOF)
        std::ungetc(D, F);
      break;
    }
    Linea += static_cast<char>(C);
  }
  // Each line is judged alone: one that isn't valid UTF-8 is read as Windows-1252, so a lone byte
  // E9 becomes the two bytes C3 A9.
  if (!Texto::EsUtf8Valido(Linea))
    Linea = Texto::Cp1252AUtf8(Linea);
  return Algo;
}

void TTeskal::TArchivo::Escribir(const std::string &Bytes) {
  ComprobarEscritura();
  // An empty text writes 0 of 0 bytes and passes.
  if (std::fwrite(Bytes.data(), 1, Bytes.size(), F) != Bytes.size())
    throw EVix(Rtl::Fmt(RSTeskalEscribirArchivo.Texto(), FRuta));
}

Variant TTeskal::AbrirArchivo(const std::string &Nombre, char Modo) {
  std::string Ruta;
  if (Modo == 'R') {
    Ruta = BuscarArchivo(Nombre, ".TXT");
    if (Ruta.empty())
      Ruta = BuscarArchivo(Nombre, ".txt"); // file systems that tell the case apart
    if (Ruta.empty())
      throw ETeskal(Rtl::Fmt(RSTeskalArchivoNoEncontrado.Texto(), Nombre));
  } else {
    fs::path P(Nombre);
    // Only a bare name goes to the jobs folder; a name with a folder of its own is left as given.
    if (!P.has_parent_path() && !FCarpetaTrabajos.empty())
      P = fs::path(FCarpetaTrabajos) / P;
    if (!P.has_extension())
      P += ".txt";
    Ruta = P.string();
    // Mode "ab" would create a missing file, so appending to one is refused before the open.
    if (Modo == 'A' && !fs::exists(P))
      throw ETeskal(Rtl::Fmt(RSTeskalArchivoNoEncontrado.Texto(), Nombre));
  }
  // The list holds pointers, so the file's address in the returned value stays good when the list
  // grows.
  FArchivos.push_back(std::make_unique<TArchivo>(Ruta, Modo));
  return Variant::Archivo(FArchivos.back().get());
}

void TTeskal::CerrarArchivo(const Variant &V) {
  TArchivo *A = &Archivo(V);
  for (auto It = FArchivos.begin(); It != FArchivos.end(); ++It)
    if (It->get() == A) {
      // Erasing destroys the file object, which closes the handle. It and A are invalid from here
      // on, hence the immediate return.
      FArchivos.erase(It);
      return;
    }
}

TTeskal::TArchivo &TTeskal::Archivo(const Variant &V) {
  // A null pointer and an object of another class both come out of the cast as null and end in the
  // same type error.
  auto *A = dynamic_cast<TArchivo *>(V.GetArchivo());
  if (!A)
    throw EVariantTypeCastError();
  return *A;
}

namespace {

// Until the program names its folders: the program's folder, the user's data
// folder, the documents folder and the jobs folder, in this order.
std::vector<std::string> CarpetasPorDefecto() {
  std::vector<std::string> C;
  std::error_code EC;
  fs::path Programa = fs::read_symlink("/proc/self/exe", EC);
  if (!EC)
    C.push_back(Programa.parent_path().string());
  const char *Datos = std::getenv("XDG_DATA_HOME");
  const char *Casa = std::getenv("HOME");
  // An XDG_DATA_HOME that is set but empty counts as not set, and HOME decides.
  if (Datos && *Datos)
    C.push_back((fs::path(Datos) / "Dravo").string());
  else if (Casa && *Casa)
    C.push_back((fs::path(Casa) / ".local/share/Dravo").string());
  if (Casa && *Casa)
    C.push_back((fs::path(Casa) / "Documents").string());
  if (!TTeskal::FCarpetaTrabajos.empty())
    C.push_back(TTeskal::FCarpetaTrabajos);
  return C;
}

} // namespace

std::string TTeskal::BuscarArchivo(const std::string &Nombre, const std::string &ExtDefecto) {
  if (Nombre.empty())
    return {};
  fs::path P(Nombre);
  if (!ExtDefecto.empty() && !P.has_extension())
    P += ExtDefecto;
  std::error_code EC;
  // The name as given is tried first, so a relative one found from the current directory wins over
  // the search folders.
  if (fs::is_regular_file(P, EC))
    return P.string();
  // Folders named by the program replace the default ones; they aren't added to them.
  std::vector<std::string> Carpetas = FCarpetasBusqueda.empty() ? CarpetasPorDefecto() : FCarpetasBusqueda;
  // Joining an absolute path to a folder yields the absolute path again, which has just failed.
  if (P.is_absolute())
    return {};
  for (const std::string &C : Carpetas) {
    fs::path Q = fs::path(C) / P;
    // With the error code, a folder that can't be read counts as one without the file, and the
    // search goes on.
    if (fs::is_regular_file(Q, EC))
      return Q.string();
  }
  return {};
}

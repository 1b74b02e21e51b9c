// AplDravo.cpp - the application object's events, properties and plug-in loading.
#include "model/AplDravo.h"

#include "model/Cadenas.h"
#include "model/Rtl.h"
#include "model/Servicios.h"
#include "model/Texto.h"
#include "model/VixTypes.h"
#include "model/Vixorio.h"
#include "script/Teskal.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

TAplDravo *AplDravo = nullptr;

static const TCadenaRecurso RSIndiceLista{"RSIndiceLista", "Índice de lista fuera de límites (%d)"};

void TCerrarBiblioteca::operator()(void *Handle) const {
  if (Handle)
    dlclose(Handle);
}

TAplDravo::TAplDravo() {
  AplDravo = this;
  // Scripts reach the application through APL and call its script plug-ins.
  TTeskal::FAplicacion = this;
}

TAplDravo::~TAplDravo() {
  Descargar(false);
  if (AplDravo == this)
    AplDravo = nullptr;
  if (TTeskal::FAplicacion == this)
    TTeskal::FAplicacion = nullptr;
}

// --- Jobs -------------------------------------------------------------------------------------

TVix *TAplDravo::CrearVix() { return AbrirVix(""); }

TVix *TAplDravo::AbrirVix(const std::string &FileName) {
  if (!CrearVixo)
    RaiseAccionInvalida(ClassName());
  TVix *Vix = nullptr;
  CrearVixo(Vix, FileName);
  return Vix;
}

IDravo *TAplDravo::GetIItem(int32_t I) {
  Host().ProcesarMensajes();
  if (!LeerVixo)
    RaiseAccionInvalida(ClassName());
  TVix *Vix = nullptr;
  LeerVixo(I - 1, Vix);
  return Vix;
}

int32_t TAplDravo::GetContador() {
  Host().ProcesarMensajes();
  int32_t N = 0;
  if (ContarVixos)
    ContarVixos(N);
  return N;
}

TVix *TAplDravo::GetVixActual() {
  Host().ProcesarMensajes();
  if (!VixoActual)
    RaiseAccionInvalida(ClassName());
  TVix *Vix = nullptr;
  VixoActual(Vix);
  return Vix;
}

void TAplDravo::SetVixActual(TVix *Vix) {
  if (ActivarVixo)
    ActivarVixo(Vix);
}

// --- Services -----------------------------------------------------------------------------------

IVentanaDravo *TAplDravo::GetTeskalWin() {
  IVentanaDravo *Form = nullptr;
  if (ConsolaTeskal)
    ConsolaTeskal(Form);
  return Form;
}

std::string TAplDravo::NombreCampoUser(int32_t Codigo) {
  std::string Nombre;
  if (NombreCampo)
    NombreCampo(Codigo, Nombre);
  if (Nombre.empty())
    Nombre = TTeskal::NombreProp(Codigo & 0xFF);
  return Nombre;
}

void TAplDravo::Progreso(char Estado, int32_t CountPos, const std::string &Msg, bool Cancelar) {
  if (MostrarProgreso)
    MostrarProgreso(Estado, CountPos, Msg, Cancelar);
}

void TAplDravo::ProgresoMotorUbi(int32_t Estado, int32_t Total, int32_t Actual, const std::string &Texto,
                                 bool & /*Cancelado*/) {
  // A cancel in the main thread is the program's exception out of Progreso,
  // never this flag: the flag would only be read after the next step.
  switch (Estado) {
  case 0: Progreso('I', Total, Texto, false); break;
  case 1: Progreso('P', Actual, "", false); break;
  case 2: Progreso('F', 0, "", false); break;
  default: break;
  }
}

void TAplDravo::ImprimirRep(TVix *Vix, bool ShowSetup) {
  if (ImprimirReporte)
    ImprimirReporte(Vix, ShowSetup);
}

void TAplDravo::ExportarRep(TVix *Vix, const std::string &FileName) {
  if (ExportarReporte)
    ExportarReporte(Vix, FileName);
}

void TAplDravo::MostrarRep(TVix *Vix, int32_t Grafico) {
  if (MostrarReporte)
    MostrarReporte(Vix, Grafico);
}

std::string TAplDravo::TeskalFolder() {
  std::string S;
  if (LeerTeskalFolder)
    LeerTeskalFolder(S);
  return S;
}

std::string TAplDravo::VixFolder() {
  std::string S;
  if (LeerVixFolder)
    LeerVixFolder(S);
  return S;
}

// --- Spreadsheets ------------------------------------------------------------------------------------

void TAplDravo::ImportarExcel(TVix *Vix, uint8_t Hoja, const std::string &Libro, const Variant &HojaXls,
                              bool AutoEnlazarColumnas, const std::string &Columnas, bool ShowImportWin) {
  if (XlsImportar)
    XlsImportar(Vix, Hoja, Libro, HojaXls, AutoEnlazarColumnas, Columnas, ShowImportWin);
}

void TAplDravo::ExportarExcel(TVix *Vix, uint32_t Hojas, const std::string &Libro, bool Show) {
  if (XlsExportar)
    XlsExportar(Vix, Hojas, Libro, Show);
}

void TAplDravo::ShowExcel() {
  if (XlsShow)
    XlsShow(true);
}

void TAplDravo::HideExcel() {
  if (XlsShow)
    XlsShow(false);
}

Variant TAplDravo::OpenXls(const std::string &FileName) {
  Variant Book;
  if (XlsOpen)
    XlsOpen(FileName, Book);
  return Book;
}

void TAplDravo::SaveXls(const Variant &Book, const std::string &FileName) {
  if (XlsSave)
    XlsSave(Book, FileName);
}

void TAplDravo::CloseXls(const Variant &Book, bool Save) {
  if (XlsClose)
    XlsClose(Book, Save);
}

Variant TAplDravo::GetXlsSheet(const Variant &Book, const Variant &NameIndex) {
  Variant Sheet;
  if (XlsGetSheet)
    XlsGetSheet(Book, NameIndex, Sheet);
  return Sheet;
}

Variant TAplDravo::AddXlsSheet(const Variant &Book, const Variant &Name) {
  Variant Sheet;
  if (XlsAddSheet)
    XlsAddSheet(Book, Name, Sheet);
  return Sheet;
}

Variant TAplDravo::AddXlsBook() {
  Variant Book;
  if (XlsAddBook)
    XlsAddBook(Book);
  return Book;
}

Variant TAplDravo::DelXlsSheet(const Variant &Sheet) {
  // The handler finds the sheet in ASheet; book and name stay unassigned.
  Variant Copia = Sheet;
  if (XlsDelSheet)
    XlsDelSheet(Variant(), Variant(), Copia);
  return Copia;
}

Variant TAplDravo::GetXlsCell(const Variant &Sheet, const Variant &Col, const Variant &Row) {
  Variant Value;
  if (XlsGetCell)
    XlsGetCell(Sheet, Col, Row, Value);
  return Value;
}

void TAplDravo::SetXlsCell(const Variant &Sheet, const Variant &Col, const Variant &Row, const Variant &Value) {
  if (!XlsSetCell)
    return;
  Variant Copia = Value;
  XlsSetCell(Sheet, Col, Row, Copia);
}

void TAplDravo::ActiveXlsBook(Variant &Book) {
  if (XlsActiveBook)
    XlsActiveBook(Book);
}

void TAplDravo::ActiveXlsSheet(Variant &Sheet) {
  if (XlsActiveSheet)
    XlsActiveSheet(Sheet);
}

// --- Numbered properties ------------------------------------------------------------------------------

namespace {

// One script property of the application object; Leer none: array form only.
struct TPropAplicacion {
  uint8_t Numero;
  Variant (*Leer)(TAplDravo &);
  void (*Escribir)(TAplDravo &, const Variant &);
};

TVix *VarAsVix(const Variant &Value) {
  IDravo *Obj = VarAsIDravo(Value);
  if (!Obj)
    return nullptr;
  auto *Vix = dynamic_cast<TVix *>(Obj);
  if (!Vix)
    RaiseCastError();
  return Vix;
}

// In the order TAplDravo::Props lists them.
const TPropAplicacion PropsAplicacion[] = {
    {152, [](TAplDravo &A) { return Variant::Ventana(A.Ventana); }, nullptr},         // Ven: the main window
    {154, [](TAplDravo &A) { return Variant::Ventana(A.GetTeskalWin()); }, nullptr},  // VenTesk: the console
    {155, [](TAplDravo &) { return Variant(ExePath); }, nullptr},                     // RutaExe: program folder
    {75, [](TAplDravo &A) { return Variant(A.GetContador()); }, nullptr},             // Contador: open jobs
    {77, nullptr, nullptr},                                                           // Item: job i, array form
    {81, [](TAplDravo &A) { return Variant::Objeto(A.GetVixActual()); },              // Actual: the active job
     [](TAplDravo &A, const Variant &V) { A.SetVixActual(VarAsVix(V)); }},
};

// The entry of a code, none for anything else (a code with object paths too).
const TPropAplicacion *BuscarProp(int32_t Code) {
  if (Code & ~0xFF)
    return nullptr;
  for (const TPropAplicacion &P : PropsAplicacion)
    if (P.Numero == NumeroProp(Code))
      return &P;
  return nullptr;
}

constexpr uint8_t PropItem = 77;

} // namespace

Variant TAplDravo::GetProp(int32_t Code) {
  const TPropAplicacion *P = BuscarProp(Code);
  if (!P || !P->Leer)
    RaiseInvalidProp(Code, ClassName());
  return P->Leer(*this);
}

void TAplDravo::SetProp(int32_t Code, const Variant &Value) {
  const TPropAplicacion *P = BuscarProp(Code);
  if (!P || !P->Escribir)
    RaiseInvalidProp(Code, ClassName());
  P->Escribir(*this, Value);
}

Variant TAplDravo::GetAProp(int32_t Code, int32_t Index) {
  if (Code != PropItem)
    RaiseInvalidAProp(Code, ClassName());
  return Variant::Objeto(GetIItem(Index));
}

void TAplDravo::SetAProp(int32_t Code, int32_t, const Variant &) { RaiseInvalidAProp(Code, ClassName()); }
Variant TAplDravo::GetMProp(int32_t Code, int32_t, int32_t) { RaiseInvalidAProp(Code, ClassName()); }
void TAplDravo::SetMProp(int32_t Code, int32_t, int32_t, const Variant &) { RaiseInvalidAProp(Code, ClassName()); }

void TAplDravo::Props(AByte &Codes) {
  for (const TPropAplicacion &P : PropsAplicacion)
    Codes.push_back(P.Numero);
}

// --- Plug-ins -----------------------------------------------------------------------------------------

namespace {

namespace fs = std::filesystem;

// An export of the library itself. dlsym also searches the libraries it
// depends on, and an Execute found in one of those (the engine's, say) would be
// called with arguments it does not take.
template <typename F> F Exportada(void *Handle, const char *Nombre) {
  void *Simbolo = dlsym(Handle, Nombre);
  if (!Simbolo)
    return nullptr;
  link_map *Mapa = nullptr;
  Dl_info Info{};
  if (dlinfo(Handle, RTLD_DI_LINKMAP, &Mapa) != 0 || !Mapa || !dladdr(Simbolo, &Info) || !Info.dli_fname ||
      std::strcmp(Info.dli_fname, Mapa->l_name) != 0)
    return nullptr;
  return reinterpret_cast<F>(Simbolo);
}

bool Afirma(void *Handle, const char *Nombre) {
  auto Es = Exportada<TIsPlugIn>(Handle, Nombre);
  return Es && Es();
}

// The text a plug-in writes into a buffer of the host.
std::string TextoPlugIn(void *Handle, const char *Nombre) {
  auto Llenar = Exportada<TPlugInTexto>(Handle, Nombre);
  if (!Llenar)
    return {};
  // Zeroed, so that a plug-in that writes nothing gives an empty text, and
  // larger than the 256 bytes the plug-in is told about, so that one that
  // copies a longer text whole only writes into the slack, which is ignored.
  std::array<unsigned char, 4 * TamanoTextoPlugIn> Buffer{};
  Llenar(Buffer.data());
  std::string S(reinterpret_cast<const char *>(Buffer.data() + 1), Buffer[0]);
  // A text cut at the end of the buffer may end inside a UTF-8 sequence.
  if (S.size() == TamanoTextoPlugIn - 1 && !Texto::EsUtf8Valido(S))
    for (size_t Quitar = 1; Quitar <= 3; ++Quitar)
      if (Texto::EsUtf8Valido(std::string_view(S).substr(0, S.size() - Quitar))) {
        S.resize(S.size() - Quitar);
        break;
      }
  return Texto::EsUtf8Valido(S) ? S : Texto::Cp1252AUtf8(S);
}

// The library's name without its extension: the name of its translation files.
std::string Modulo(const std::string &FileName) { return fs::path(FileName).stem().string(); }

// Loading a library runs its start-up code: only a regular file (no link)
// that the user or the system owns and that no one else may change is loaded.
bool EsBibliotecaConfiable(const fs::path &P) {
  struct stat Info;
  if (::lstat(P.c_str(), &Info) != 0 || !S_ISREG(Info.st_mode))
    return false;
  if (Info.st_uid != ::geteuid() && Info.st_uid != 0)
    return false;
  return (Info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The libraries of the folder that may be loaded, by file name.
std::vector<std::string> Bibliotecas(const std::string &Carpeta) {
  std::vector<std::string> Nombres;
  std::error_code Ec;
  for (fs::directory_iterator It(Carpeta, Ec), Fin; !Ec && It != Fin; It.increment(Ec)) {
    const fs::path &P = It->path();
    if (P.extension() == ".so" && EsBibliotecaConfiable(P))
      Nombres.push_back(P.filename().string());
  }
  std::sort(Nombres.begin(), Nombres.end());
  return Nombres;
}

} // namespace

std::string TAplDravo::GetCarpetaPlugIns() const {
  if (!CarpetaPlugIns.empty())
    return CarpetaPlugIns;
  return ExePath + "plugins/";
}

void TAplDravo::LoadPlugIns(uint32_t Locale) {
  ClosePlugIns();
  fs::path Carpeta(GetCarpetaPlugIns());
  for (const std::string &FileName : Bibliotecas(Carpeta.string())) {
    // Symbols resolved at once: a library that lacks one fails here, not on its first call.
    TBiblioteca Handle(dlopen((Carpeta / FileName).c_str(), RTLD_NOW | RTLD_LOCAL));
    if (!Handle)
      continue;
    if (Afirma(Handle.get(), "IsDravoPlugIn"))
      Registrar(FileName, std::move(Handle), Locale);
    else if (Afirma(Handle.get(), "IsTeskalPlugIn"))
      RegistrarTeskal(FileName, std::move(Handle), Locale);
    // Any other library is closed as Handle goes out of scope.
  }
}

void TAplDravo::Registrar(const std::string &FileName, TBiblioteca Handle, uint32_t Locale) {
  if (Locale != 0)
    CargarIdioma(Locale, Modulo(FileName));
  auto P = std::make_unique<TPlugIn>();
  P->FileName = FileName;
  P->Name = TextoPlugIn(Handle.get(), "PlugInName");
  P->Hint = TextoPlugIn(Handle.get(), "PlugInHint");
  P->Execute = Exportada<TPlugInExecute>(Handle.get(), "Execute");
  P->Handle = std::move(Handle);
  PlugIns.push_back(std::move(P));
  const TPlugIn &Nuevo = *PlugIns.back();
  if (AlAgregarPlugIn)
    AlAgregarPlugIn(ContadorPlugIns() - 1, Nuevo.Name, Nuevo.Hint);
}

void TAplDravo::RegistrarTeskal(const std::string &FileName, TBiblioteca Handle, uint32_t Locale) {
  if (Locale != 0)
    CargarIdioma(Locale, Modulo(FileName));
  auto P = std::make_unique<TTeskalPlugIn>();
  P->FileName = FileName;
  P->Execute = Exportada<TTeskalPlugInExecute>(Handle.get(), "Execute");
  P->Handle = std::move(Handle);
  TeskalPlugIns.push_back(std::move(P));
}

void TAplDravo::ClosePlugIns() {
  if (Ejecutando > 0)
    RaiseAccionInvalida(ClassName());
  Descargar(true);
}

void TAplDravo::Descargar(bool Avisar) {
  // The program removes its actions from the last one, so the indexes of
  // those left stay what they were announced with.
  if (Avisar && AlQuitarPlugIn)
    for (int32_t I = ContadorPlugIns() - 1; I >= 0; --I)
      AlQuitarPlugIn(I, PlugIns[static_cast<size_t>(I)]->Name, PlugIns[static_cast<size_t>(I)]->Hint);
  PlugIns.clear();
  TeskalPlugIns.clear();
}

int32_t TAplDravo::IndicePlugIn(const Variant &Value) const {
  if (Value.EsTexto()) {
    for (size_t I = 0; I < PlugIns.size(); ++I)
      if (Texto::MismoTexto(PlugIns[I]->FileName, Value.RawString()))
        return static_cast<int32_t>(I);
    throw EIndiceLista(Rtl::Fmt(RSIndiceLista.Texto(), -1));
  }
  int32_t I = Value.ComoInt();
  if (I < 0 || I >= ContadorPlugIns())
    throw EIndiceLista(Rtl::Fmt(RSIndiceLista.Texto(), I));
  return I;
}

const TPlugIn &TAplDravo::GetPlugIn(int32_t I) const { return *PlugIns[static_cast<size_t>(IndicePlugIn(I))]; }

void TAplDravo::PlugIn(const Variant &Value) {
  TPlugInExecute Execute = PlugIns[static_cast<size_t>(IndicePlugIn(Value))]->Execute;
  if (!Execute)
    return;
  ++Ejecutando;
  struct TFin {
    int32_t &N;
    ~TFin() { --N; }
  } Fin{Ejecutando};
  Execute(this);
}

TTeskalPlugIn *TAplDravo::BuscarTeskalPlugIn(const std::string &Nombre) const {
  std::string Archivo = Nombre;
  fs::path P(Archivo);
  if (!P.has_extension())
    Archivo += ".so";
  else if (Texto::MismoTexto(P.extension().string(), ".dll"))
    Archivo = P.replace_extension(".so").string();
  for (const auto &T : TeskalPlugIns)
    if (Texto::MismoTexto(T->FileName, Archivo))
      return T.get();
  return nullptr;
}

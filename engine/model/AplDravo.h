// AplDravo.h - TAplDravo, the application object, and the plug-in libraries it loads.
//
// The engine never calls the program by name. What only the program can do
// (job windows, the scripting console, user field names, progress display,
// reports, the jobs and scripts folders, spreadsheets) is reached through the
// events of one application object, which the program creates once and binds.
// The engine, the scripting language and the plug-ins call its methods, which
// fire the events. Scripts see it as an object with a few numbered properties.
//
// Plug-ins are shared libraries in the plug-in folder. A menu plug-in exports
//   bool IsDravoPlugIn(void);
//   void PlugInName(unsigned char *Buffer);   // a length byte, then up to 255 bytes
//   void PlugInHint(unsigned char *Buffer);   // the same form
//   void Execute(TAplDravo *Aplicacion);
// and a script plug-in exports
//   bool IsTeskalPlugIn(void);
//   void Execute(int32_t Codigo, const Variant *Argumento, Variant *Resultado);
// all with C linkage. The texts are UTF-8 (a text that is not is read as
// Windows-1252). A plug-in's translatable texts are translated for the
// interface language as it is loaded.
#pragma once

#include "model/Variant.h"
#include "model/VixExcepciones.h"
#include "model/VixProps.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TVix;
class TAplDravo;

// --- Exports of the plug-ins ---------------------------------------------------------------

extern "C" {
using TIsPlugIn = bool (*)();
using TPlugInTexto = void (*)(unsigned char *Buffer);
using TPlugInExecute = void (*)(TAplDravo *Aplicacion);
using TTeskalPlugInExecute = void (*)(int32_t Codigo, const Variant *Argumento, Variant *Resultado);
}

// The size of the text buffer as plug-ins know it: a length byte and 255 bytes.
constexpr size_t TamanoTextoPlugIn = 256;

// Closes a library handle (dlclose).
struct TCerrarBiblioteca {
  void operator()(void *Handle) const;
};
using TBiblioteca = std::unique_ptr<void, TCerrarBiblioteca>;

// One loaded menu plug-in.
struct TPlugIn {
  std::string FileName; // the library's file name, without folder
  TBiblioteca Handle;
  std::string Name;     // menu caption
  std::string Hint;     // menu hint
  TPlugInExecute Execute = nullptr; // none when the library has no Execute
};

// One loaded script plug-in.
struct TTeskalPlugIn {
  std::string FileName;
  TBiblioteca Handle;
  TTeskalPlugInExecute Execute = nullptr;
};

// A plug-in name or index that is not in the list.
class EIndiceLista : public EVix {
public:
  using EVix::EVix;
};

// --- Events ----------------------------------------------------------------------------------
//
// "var" parameters of the events are references that the handler fills.

using TEventoCrearVix = std::function<void(TVix *&Vix, const std::string &Archivo)>;
using TEventoLeerVix = std::function<void(int32_t Ind, TVix *&Vix)>;
using TEventoVixActual = std::function<void(TVix *&Vix)>;
using TEventoVentana = std::function<void(IVentanaDravo *&Form)>;
using TEventoNombreCampo = std::function<void(int32_t Codigo, std::string &Nombre)>;
using TEventoProgreso = std::function<void(char Estado, int32_t CountPos, const std::string &Msg, bool Cancelar)>;
using TEventoImprimirRep = std::function<void(TVix *Vix, bool ShowSetup)>;
using TEventoExportarRep = std::function<void(TVix *Vix, const std::string &Filename)>;
using TEventoMostrarRep = std::function<void(TVix *Vix, int32_t Grafico)>;
using TEventoLeeCadena = std::function<void(std::string &AStr)>;
using TEventoImportarExcel =
    std::function<void(TVix *Vix, uint8_t Hoja, const std::string &Libro, const Variant &HojaXls,
                       bool AutoEnlazarColumnas, const std::string &Columnas, bool ShowImportWin)>;
using TEventoExportarExcel =
    std::function<void(TVix *Vix, uint32_t Hojas, const std::string &Libro, bool ShowExcel)>;
using TEventoPonBool = std::function<void(bool ABool)>;
using TEventoAbrirXls = std::function<void(const std::string &AFileName, Variant &ABook)>;
using TEventoGuardarXls = std::function<void(const Variant &ABook, const std::string &AFileName)>;
using TEventoCerrarXls = std::function<void(const Variant &ABook, bool ASave)>;
using TEventoHojaXls = std::function<void(const Variant &Book, const Variant &ANameIndex, Variant &ASheet)>;
using TEventoLeeVariant = std::function<void(Variant &AValue)>;
using TEventoCeldaXls =
    std::function<void(const Variant &Sheet, const Variant &ACol, const Variant &ARow, Variant &AValue)>;
// What a windowing system answers by itself: the number of job windows and
// activating one.
using TEventoContarVix = std::function<void(int32_t &Contador)>;
using TEventoActivarVix = std::function<void(TVix *Vix)>;
// A menu plug-in gained or lost its menu action.
using TEventoPlugIn = std::function<void(int32_t Indice, const std::string &Name, const std::string &Hint)>;

// --- The application object ---------------------------------------------------------------------

class TAplDravo : public IDravo, public IContenedor {
public:
  // Becomes the global AplDravo.
  TAplDravo();
  // Unloads every plug-in without telling the program (its menus go with it).
  ~TAplDravo() override;
  TAplDravo(const TAplDravo &) = delete;
  TAplDravo &operator=(const TAplDravo &) = delete;
  const char *ClassName() const override { return "TAplDravo"; }

  static std::string ExtArchivo() { return ".vix"; }
  static std::string ExtPlantilla() { return ".pla"; }

  // --- Jobs ---------------------------------------------------------------------------------------
  // A new job window (empty Archivo) or one opened from a job or template file;
  // the job the program made, none when it made none. EAccionInvalida without CrearVixo.
  TVix *CrearVix();
  TVix *AbrirVix(const std::string &FileName);
  // Job I of the open job windows, counted from 1, none when the program gives
  // none. Lets pending messages run first. EAccionInvalida without LeerVixo.
  IDravo *GetIItem(int32_t I) override;
  // The number of open job windows (0 without ContarVixos). Lets pending messages run first.
  int32_t GetContador() override;
  // The job of the active window or none. Lets pending messages run first.
  // EAccionInvalida without VixoActual.
  TVix *GetVixActual();
  // Activates the job's window (nothing without ActivarVixo).
  void SetVixActual(TVix *Vix);

  // --- Services ---------------------------------------------------------------------------------
  // The scripting console window, none without ConsolaTeskal.
  IVentanaDravo *GetTeskalWin();
  // The program's name for a property code; without one, the scripting
  // language's name of the property number.
  std::string NombreCampoUser(int32_t Codigo);
  // 'I' start (CountPos steps, Msg caption), 'P' position, 'F' end; passed on unchanged.
  void Progreso(char Estado, int32_t CountPos, const std::string &Msg, bool Cancelar);
  // The nesting engine's progress (its epInicio, epEnCurso, epFinal as 0, 1, 2)
  // as a Progreso; Cancelado is never changed: the program stops the work by raising.
  void ProgresoMotorUbi(int32_t Estado, int32_t Total, int32_t Actual, const std::string &Texto, bool &Cancelado);
  void ImprimirRep(TVix *Vix, bool ShowSetup);
  void ExportarRep(TVix *Vix, const std::string &FileName);
  void MostrarRep(TVix *Vix, int32_t Grafico);
  // Empty texts without their handlers.
  std::string TeskalFolder();
  std::string VixFolder();

  // --- Spreadsheets: books and sheets are Variants only the program reads ------------------------
  void ImportarExcel(TVix *Vix, uint8_t Hoja, const std::string &Libro, const Variant &HojaXls,
                     bool AutoEnlazarColumnas, const std::string &Columnas, bool ShowImportWin);
  void ExportarExcel(TVix *Vix, uint32_t Hojas, const std::string &Libro, bool Show);
  void ShowExcel();
  void HideExcel();
  Variant OpenXls(const std::string &FileName);
  void SaveXls(const Variant &Book, const std::string &FileName);
  void CloseXls(const Variant &Book, bool Save);
  Variant GetXlsSheet(const Variant &Book, const Variant &NameIndex);
  Variant AddXlsSheet(const Variant &Book, const Variant &Name);
  Variant AddXlsBook();
  Variant DelXlsSheet(const Variant &Sheet);
  Variant GetXlsCell(const Variant &Sheet, const Variant &Col, const Variant &Row);
  void SetXlsCell(const Variant &Sheet, const Variant &Col, const Variant &Row, const Variant &Value);
  void ActiveXlsBook(Variant &Book);
  void ActiveXlsSheet(Variant &Sheet);

  // --- Numbered properties: 152 Ven, 154 VenTesk, 155 RutaExe, 75 Contador, 77 Item, 81 Actual ---
  // Any other code, the array form's write and the matrix forms raise EPropInvalida.
  Variant GetProp(int32_t Code) override;
  void SetProp(int32_t Code, const Variant &Value) override;
  Variant GetAProp(int32_t Code, int32_t Index) override;
  void SetAProp(int32_t Code, int32_t Index, const Variant &Value) override;
  Variant GetMProp(int32_t Code, int32_t Row, int32_t Column) override;
  void SetMProp(int32_t Code, int32_t Row, int32_t Column, const Variant &Value) override;
  static void Props(AByte &Codes);

  // --- Plug-ins ------------------------------------------------------------------------------------
  // The folder searched for plug-ins; empty means ExePath + "plugins/".
  std::string GetCarpetaPlugIns() const;
  void SetCarpetaPlugIns(const std::string &Carpeta) { CarpetaPlugIns = Carpeta; }
  // Unloads the plug-ins loaded before, then loads every "*.so" of the plug-in
  // folder in file-name order. A menu plug-in gets its translation for Locale
  // (0: the built-in language) and is announced through AlAgregarPlugIn with
  // its index, counted from 0; a script plug-in is kept for the scripting
  // language; any other library is unloaded at once. A library that does not
  // load is skipped. Refused (EAccionInvalida) while a plug-in runs.
  void LoadPlugIns(uint32_t Locale);
  // Tells the program through AlQuitarPlugIn, last plug-in first, then unloads
  // every library. Refused (EAccionInvalida) while a plug-in runs: its code
  // would be unloaded under it.
  void ClosePlugIns();
  // Runs a menu plug-in's Execute with this object: a text is a file name
  // (letter case ignored), anything else an index from 0. An unknown name or an
  // index outside the list raises EIndiceLista and runs nothing. A plug-in
  // without Execute does nothing; what Execute raises reaches the caller.
  void PlugIn(const Variant &Value);
  // The program's menu action for the plug-in announced with Indice.
  void PlugInClick(int32_t Indice) { PlugIn(Variant(Indice)); }
  int32_t ContadorPlugIns() const { return static_cast<int32_t>(PlugIns.size()); }
  // Menu plug-in I (from 0); EIndiceLista outside the list.
  const TPlugIn &GetPlugIn(int32_t I) const;
  int32_t ContadorTeskalPlugIns() const { return static_cast<int32_t>(TeskalPlugIns.size()); }
  // Script plug-in I (from 0), none outside the list.
  TTeskalPlugIn *GetTeskalPlugIn(int32_t I) const {
    return I >= 0 && I < ContadorTeskalPlugIns() ? TeskalPlugIns[static_cast<size_t>(I)].get() : nullptr;
  }
  // The script plug-in of a file name as scripts write it (".so" added when it
  // has no extension, ".dll" read as ".so"; letter case ignored), none when absent.
  TTeskalPlugIn *BuscarTeskalPlugIn(const std::string &Nombre) const;

  // The program's main window, as scripts see it (property 152) and as
  // plug-ins find the owner of their own windows.
  IVentanaDravo *Ventana = nullptr;

  // --- Events --------------------------------------------------------------------------------------
  TEventoCrearVix CrearVixo;
  TEventoVixActual VixoActual;
  TEventoLeerVix LeerVixo;
  TEventoVentana ConsolaTeskal;
  TEventoNombreCampo NombreCampo;
  TEventoProgreso MostrarProgreso;
  TEventoImprimirRep ImprimirReporte;
  TEventoExportarRep ExportarReporte;
  TEventoMostrarRep MostrarReporte;
  TEventoLeeCadena LeerTeskalFolder;
  TEventoLeeCadena LeerVixFolder;
  TEventoImportarExcel XlsImportar;
  TEventoExportarExcel XlsExportar;
  TEventoPonBool XlsShow;
  TEventoAbrirXls XlsOpen;
  TEventoGuardarXls XlsSave;
  TEventoCerrarXls XlsClose;
  TEventoHojaXls XlsGetSheet;
  TEventoHojaXls XlsAddSheet;
  TEventoLeeVariant XlsAddBook;
  TEventoHojaXls XlsDelSheet;
  TEventoCeldaXls XlsGetCell;
  TEventoCeldaXls XlsSetCell;
  TEventoLeeVariant XlsActiveBook;
  TEventoLeeVariant XlsActiveSheet;
  TEventoContarVix ContarVixos;
  TEventoActivarVix ActivarVixo;
  TEventoPlugIn AlAgregarPlugIn;
  TEventoPlugIn AlQuitarPlugIn;

private:
  void Descargar(bool Avisar);
  void Registrar(const std::string &FileName, TBiblioteca Handle, uint32_t Locale);
  void RegistrarTeskal(const std::string &FileName, TBiblioteca Handle, uint32_t Locale);
  int32_t IndicePlugIn(const Variant &Value) const;

  std::vector<std::unique_ptr<TPlugIn>> PlugIns;
  std::vector<std::unique_ptr<TTeskalPlugIn>> TeskalPlugIns;
  std::string CarpetaPlugIns;
  int32_t Ejecutando = 0; // nesting depth of running plug-ins
};

// The last application object created; none once it is destroyed.
extern TAplDravo *AplDravo;

// MainForm.h - TMainForm, the multi-document frame of the program.
//
// The frame owns the actions, menus, tool bars, recent-file lists and the
// status bar; each job window owns one job. Every job command acts on
// VentanaActual, the job window activated last.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class QMdiArea;
class TAplDravo;
class TVix;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class TAboutBox;
class TDLGNuevo;
class TDlgRepeticion;
class TDlgMultiplicar;
class TDlgHistorico;
class TDlgConvertirUnidades;
class TDLGFiltro;
class TFrmOtrosDatos;
class TDlgConsumo;
class TConsolaTeskal;
class TDlgEtiqueta;
class TEditorForma;
class TEditorUbi;
class TDlgOpciones;
class QDialog;
class TMDIChild;
class TMiStatusBar;

class TMainForm : public QMainWindow {
  Q_OBJECT
public:
  explicit TMainForm(QWidget *Padre = nullptr);
  ~TMainForm() override;

  // --- Dialogs the file commands ask; tests answer them -----------------------------
  // Files to open, in the dialog's order; none when cancelled.
  std::function<QStringList()> ElegirArchivosAbrir;
  // The name to save under, proposed first; empty when cancelled.
  std::function<QString(const QString &Propuesto)> ElegirArchivoGuardar;
  // The template of a new job; false when cancelled.
  std::function<bool(QString &Plantilla)> ElegirPlantilla;
  // Powers the computer off; unset (the library's default), nothing ever does.
  std::function<void()> ApagarSistema;
  // The script file to run from the Tools menu; empty when cancelled.
  std::function<QString()> ElegirProgramaEjecutar;
  // The picture file of the pattern or placement view; empty when cancelled.
  std::function<QString(const QString &Propuesto)> ElegirImagenGuardar;
  // Report files to open into the reports sheet; none when cancelled.
  std::function<QStringList()> ElegirReportesAbrir;
  // DXF drawings to import; none when cancelled.
  std::function<QStringList()> ElegirDXFAbrir;
  // The DXF file to export the patterns to, proposed first; empty when cancelled.
  std::function<QString(const QString &Propuesto)> ElegirDXFGuardar;
  // The file to export the shown report to, proposed first; empty when cancelled.
  std::function<QString(const QString &Propuesto)> ElegirReporteExportar;
  // The export dialog's file filters: PDF alone for a graphic report.
  static QString FiltrosExportarReporte(bool Grafico);
  // Shows a dialog modally: true on OK. Tests fill the dialog and answer.
  std::function<bool(QDialog &)> MostrarModal;
  // Called once the frame has really closed: the event loop ends there.
  std::function<void()> AlTerminar;

  // --- Job windows -------------------------------------------------------------------
  TMDIChild *VentanaActual() const { return Actual; }
  bool HayVentanaActiva() const;
  // The job windows in the frame's child order (creation order).
  const std::vector<TMDIChild *> &Ventanas() const { return Hijas; }
  TMDIChild *NuevaVentana();
  // A new job window with the job or template Nombre (empty: a new empty job).
  // On failure the new window stays open, empty, and the reason is shown.
  TMDIChild *AbrirDocumento(const QString &Nombre);
  // Closes a window that holds nothing of the user's, without the save question.
  void CerrarSinPreguntar(TMDIChild *Ventana);
  bool GuardarDocumento(TMDIChild *Ventana);
  bool GuardarDocumentoComo(TMDIChild *Ventana);
  // Save, discard or cancel for a modified job: true when the window may close.
  bool PreguntarGuardar(TMDIChild *Ventana);
  void Activada(TMDIChild *Ventana);
  void Cerrada(TMDIChild *Ventana);

  // --- Start-up and shut-down --------------------------------------------------------
  QStringList Argumentos; // the program's arguments, without the program's name
  bool InicioEjecutado = false;
  void EjecutarInicio();
  // Runs a script file at once in the main thread (".teskc" compiled).
  void EjecutarPrograma(const QString &Archivo, bool Compilado);
  void RestaurarVentana();
  void GuardarVentana();
  // Closes job windows in order until none is left or one refuses.
  bool CerrarTodo();
  // The exit command: layout to the settings, every job window closed, then
  // the frame. False when a job window refused to close.
  bool Salir();
  // Exit, then power off: only once every job window has really closed.
  bool SalirYApagar();
  // The idle handler: the start-up file once, then the status bar's chores.
  void AlOcio();

  // --- Commands and status ----------------------------------------------------------
  QAction *Accion(const QString &Nombre) const;
  // View switch I in the job windows' order (TChildWin::TVista).
  bool VistaMarcada(int I) const;
  QToolBar *Barra(int I) const { return Barras[I]; }
  TMiStatusBar *GetStatusBar() const { return PSB; }
  void ActualizarAcciones();
  void ActualizarBarraEstado();
  // The title's modified mark: the current job's.
  void ActualizarTitulo();
  void PedirEstado();
  void AgregarRecienteVixorio(const QString &Archivo);
  void QuitarRecienteVixorio(const QString &Archivo);
  void AgregarRecienteReporte(const QString &Archivo);
  // The application object's progress event: 'I' start, 'P' position, 'F' end.
  void MostrarProgreso(char Estado, int CuentaPos, const QString &Msg, bool Cancelar);
  TAboutBox *AboutBox() const { return About; }
  // The application object: the engine, scripts and plug-ins reach the
  // program through its events, which this frame answers.
  TAplDravo &Aplicacion() const { return *Apl; }
  // Loads the plug-ins of the plug-in folder into the Tools menu.
  void CargarPlugIns();

protected:
  void closeEvent(QCloseEvent *E) override;
  bool event(QEvent *E) override;
  // Keys over the views of the active job window, before any short cut.
  bool eventFilter(QObject *Objeto, QEvent *E) override;

private:
  // File commands.
  void AFNuevo();
  void AFAbrir();
  void AFGuardar();
  void AFGuardarComo();
  void AFCerrar();
  void AFCerrarTodo();
  void AFSalir();
  void ASOptimizar();
  void HelpAbout();
  void HelpReadme();
  void Calculadora();
  void AHConsolaTeskal();
  void AHRunTeskal();
  // The current node's label in the label dialog, extended to its subtree when asked.
  void EditarEtiqueta();
  void EditarForma();
  TEditorForma *EditorForma = nullptr;
  void EditarUbi();
  TEditorUbi *EditorUbi = nullptr;
  void AbrirReciente(const QString &Archivo, int Lista);

  void CrearAcciones();
  void CrearAccionesHojas();
  void CrearAccionesDXF();
  // The filling commands (ComandosRelleno.cpp).
  void CrearAccionesRelleno();
  void CrearMenus();
  void CrearBarras();
  void ColocarBarras();
  void ReconstruirRecientes();
  void EnlazarAplicacion();
  // The report and preview zoom commands and the report services
  // (MainFormReportes.cpp).
  void CrearAccionesReporte();
  void EnlazarReportes(TAplDravo &A);
  TMDIChild *VentanaDe(TVix *Vix) const;
public:
  // Exports the report shown in a job window by the file's extension.
  bool ExportarQuickRep(TMDIChild *Ventana, const QString &Archivo);
private:
  QAction *NuevaAccion(const char *Nombre, const QString &Titulo, const QKeySequence &Atajo = {});
  QAction *AccionVista(const char *Nombre, const QString &Titulo);
  void Vincular(QAction *A, void (TMainForm::*Metodo)());

  std::unique_ptr<TAplDravo> Apl;
  std::map<int, QAction *> AccionesPlugIns;
  QAction *SeparadorPlugIns = nullptr;
  QMdiArea *Mdi;
  TMiStatusBar *PSB;
  TAboutBox *About;
  TDLGNuevo *DlgNuevo;

public:
  // The job commands' small dialogs, made once: what was typed stays.
  TDlgRepeticion *DlgRepeticion = nullptr;
  TDlgMultiplicar *DlgMultiplicar = nullptr;
  TDlgHistorico *DlgHistorico = nullptr;
  TDlgConvertirUnidades *DlgConvertir = nullptr;
  TDLGFiltro *DlgFiltro = nullptr;
  TFrmOtrosDatos *FrmOtrosDatos = nullptr;
  TDlgConsumo *DlgConsumo = nullptr;
  // The colour dialog (0x00BBGGRR in and out); tests answer it.
  std::function<bool(uint32_t &)> ElegirColor;
  // The scripting console, made hidden at start-up.
  TConsolaTeskal *Consola = nullptr;
  // The shape editor, made on its first use and kept for every edit.
  TEditorForma *GetEditorForma();
  // The placement editor, likewise.
  TEditorUbi *GetEditorUbi();
  TDlgOpciones *DlgOpciones = nullptr;
  TDlgEtiqueta *DlgEtiqueta = nullptr;
  // The options dialog for the active job (the options command).
  void OpcionesTrabajo();
  // The same from a graphic editor: the job keeps its kind of cut meanwhile.
  void OpcionesDesdeEditor();
  // A docked editor's main menu takes the place of the frame's "Edición",
  // "Ver" and "Herramientas" menus, and the tool bars hide, until SepararMenu.
  void FusionarMenu(const std::vector<QAction *> &Menu);
  void SepararMenu();
  const std::vector<QAction *> &GetMenuFusionado() const { return MenuFusionado; }

private:
  std::vector<TMDIChild *> Hijas;
  TMDIChild *Actual = nullptr;
  bool Saliendo = false;
  QTimer Ocio;

  std::map<QString, QAction *> Acciones;
  // Actions left to their own test, the list rule does not touch them.
  std::set<QAction *> Propias;
  std::map<QAction *, std::function<bool()>> Pruebas;

  std::array<QToolBar *, 6> Barras{};
  std::array<QAction *, 6> AccionesBarras{};
  // Whether each bar has been on show in this run: only then is its place known.
  std::array<bool, 6> BarrasColocadas{};
  // The sixteen sheet and inspector views, then the inspectors' panel, its side and the thumbnails.
  std::array<QAction *, 19> AccionesVistas{};
  QMenu *PMRecentVix = nullptr, *PMRecentTeskal = nullptr, *PMRecentRep = nullptr, *MPHerr = nullptr;
  QMenu *MenuEdicion = nullptr, *MenuVer = nullptr;
  std::vector<QAction *> MenuFusionado;
};

// The source that runs a script file by the language's include form. The name
// goes into a string literal, which has no escapes: a name holding a quote
// or a line break is refused (EVix) rather than spliced into the program.
std::string FuenteInclusion(const std::string &Archivo);

// MainForm.cpp - the frame: actions and their enabling rule, file commands,
// recent files, layout, start-up file and exit.
#include "shell/MainForm.h"
#include "shell/Ventanas.h"
#include "shell/IconosAcciones.h"

#include "console/ConsolaTeskal.h"

#include "options/DlgOpciones.h"
#include "editors/EditorForma.h"
#include "editors/EditorUbi.h"
#include "grid/Inspector.h"
#include "shell/AboutWin.h"
#include "shell/ChildWin.h"
#include "shell/DLGNuevo.h"
#include "shell/DlgEtiqueta.h"
#include "shell/DLGFiltro.h"
#include "shell/DlgRepeticion.h"
#include "shell/FrmCalc.h"
#include "shell/Globales.h"
#include "shell/Guardia.h"
#include "shell/MDIChild.h"
#include "shell/MiStatusBar.h"
#include "shell/ServiciosQt.h"
#include "reports/ComandosExcel.h"

#include "model/AplDravo.h"
#include "model/Dravo.h"
#include "model/Patron.h"
#include "model/UbiDravo.h"
#include "model/Reporte.h"
#include "model/UbiVix.h"
#include "model/LecturaSegura.h"
#include "model/Recursos.h"
#include "model/Rtl.h"
#include "geometry/Forma.h"
#include "model/Pieza.h"
#include "model/Dravo.h"
#include "model/Etiqueta.h"
#include "model/Servicios.h"
#include "model/VixExcepciones.h"
#include "model/VixTypes.h"
#include "model/Vixorio.h"
#include "nesting/Geometria.h"
#include "optimiser/MotorVix.h"
#include "script/Teskal.h"

#include <tuple>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QColorDialog>
#include <QLineEdit>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QShortcut>
#include <QStatusTipEvent>
#include <QStandardPaths>
#include <QToolBar>
#include <QUrl>

#include <climits>

#include <algorithm>
#include <iterator>

// Both questions live as long as the process, so the actions made by Solucion in
// CrearAccionesHojas can hold plain pointers to them.
const TCadenaRecurso RSPreguntaLimpiar{"RSPreguntaLimpiar",
                                       "Esta acción eliminará todos los patrones de dravo. ¿OK para continuar?"};
const TCadenaRecurso RSPreguntaPurgar{"RSPreguntaPurgar",
                                      "Esta acción eliminará todos los patrones no filtrados. ¿OK para continuar?"};

namespace {

// Pairs of caption and pattern, separated by bars. The macro only marks the text for translation:
// the file dialogs pass it through tr and then FiltroQt when they are built.
const char *const FiltroVixorios = QT_TRANSLATE_NOOP(
    "TMainForm", "Vixorio de Dravo (*.vix)|*.vix|Plantilla de Vixorio (*.pla)|*.pla|Cualquier archivo (*.*)|*.*");
// Kept with its dot. AbrirDocumento drops the dot before comparing, because QFileInfo::suffix
// returns the extension without one.
const char *ExtPlantilla = ".pla";

// Short conversions between the two string types, in UTF-8 both ways, so accented file names
// survive the trip to the engine and back.
QString Q(const std::string &S) { return QString::fromStdString(S); }
std::string S(const QString &T) { return T.toStdString(); }

// The values double as indexes: ReconstruirRecientes lists its menus in this same order, so a new
// kind has to be added in both places and in Lista.
enum TListaReciente { lrVixorios, lrTeskal, lrReportes };

// Returns the stored list itself, not a copy, so changes made through it are what the settings
// keep. An index other than the first two gives the reports.
TListaArchivos &Lista(int L) {
  TGlobales &G = Globales();
  return L == lrVixorios ? G.RecientesVix : L == lrTeskal ? G.RecientesTeskal : G.RecientesRep;
}

std::string LeerBytes(const std::string &Archivo) { return LeerArchivoSeguro(Archivo, RSArchivoNoEncontrado.Texto()); }

} // namespace

// Wraps a program's path in a script expression that loads it: /a/b.tesk becomes (include
// "/a/b.tesk"). EjecutarPrograma runs that text instead of the file's contents.
std::string FuenteInclusion(const std::string &Archivo) {
  // A quote would end the string literal early and let the rest of the name be read as script, and
  // a line break would split it. Such names are refused with an exception before anything runs.
  if (Archivo.find_first_of("\"\r\n") != std::string::npos)
    throw EVix(S(QObject::tr("El nombre del programa no puede contener comillas ni saltos de línea: %1")
                     .arg(Q(Archivo))));
  return "(include \"" + Archivo + "\")";
}

// --- Construction ------------------------------------------------------------------------

TMainForm::TMainForm(QWidget *Padre) : QMainWindow(Padre) {
  setWindowTitle(QApplication::applicationDisplayName());
  setMinimumSize(200, 150);
  Mdi = new QMdiArea(this);
  Mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  Mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(Mdi);
  // Qt also sends this signal with a null window when no job window is active any more. That case
  // is ignored, so Actual keeps its job until another is activated or Cerrada clears it.
  connect(Mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *W) {
    if (auto *H = W ? qobject_cast<TMDIChild *>(W->widget()) : nullptr)
      Activada(H);
  });
  PSB = new TMiStatusBar(this);
  setStatusBar(PSB);
  About = new TAboutBox(this);
  DlgNuevo = new TDLGNuevo(this);
  DlgRepeticion = new TDlgRepeticion(this);
  DlgMultiplicar = new TDlgMultiplicar(this);
  DlgHistorico = new TDlgHistorico(this);
  DlgConvertir = new TDlgConvertirUnidades(this);
  DlgFiltro = new TDLGFiltro(this);
  FrmOtrosDatos = new TFrmOtrosDatos(this);
  DlgConsumo = new TDlgConsumo(this);
  // The colour is packed with red in the low byte: 0x0000FF is pure red and 0xFF0000 pure blue. An
  // invalid colour means the dialog was cancelled, and the caller's value stays as it was.
  ElegirColor = [this](uint32_t &Color) {
    QColor C = QColorDialog::getColor(QColor(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF), this);
    if (!C.isValid())
      return false;
    Color = static_cast<uint32_t>(C.red() | (C.green() << 8) | (C.blue() << 16));
    return true;
  };
  // Activada and Cerrada use the console without testing it, so it has to exist before the first
  // job window does.
  Consola = new TConsolaTeskal(this);
  DlgOpciones = new TDlgOpciones(this);
  DlgEtiqueta = new TDlgEtiqueta(this);
  DlgEtiqueta->ElegirFuente = [this](TFuente &F) {
    bool Ok = false;
    QFont Q(QString::fromStdString(F.Nombre), std::max(1, F.Tamano));
    Q.setBold(F.Estilo.test(fsBold));
    Q.setItalic(F.Estilo.test(fsItalic));
    const QFont R = QFontDialog::getFont(&Ok, Q, this);
    if (!Ok)
      return false;
    F.Nombre = R.family().toStdString();
    // QFont reports -1 points for a font sized in pixels; the lower limit stores 1 instead.
    F.Tamano = std::max(1, R.pointSize());
    F.Estilo.set(fsBold, R.bold());
    F.Estilo.set(fsItalic, R.italic());
    F.Estilo.set(fsUnderline, R.underline());
    F.Estilo.set(fsStrikeOut, R.strikeOut());
    return true;
  };
  // The console edits a label's script as a modal editor of its kind.
  DlgEtiqueta->EditarScript = [this](TFormatoSalida Tipo, QString &Texto) {
    Consola->Preparar(Texto, TConsolaTeskal::TipoEdicionEtiqueta(Tipo), nullptr, true, QString());
    if (!MostrarModal(*Consola))
      return false;
    Texto = Consola->GetTexto();
    return true;
  };
  DlgEtiqueta->ConsolaVisible = [this] { return Consola && Consola->isVisible(); };
  // The options dialog's job-wide labels go through the same dialog.
  DlgOpciones->ConfigurarEtiqueta = [this](TVix &V, TFormatoSalida Tipo) {
    TEtiqueta E(&V, Tipo);
    DlgEtiqueta->Preparar(&E);
    MostrarModal(*DlgEtiqueta);
  };
  // The common way to run a modal dialog, handed to dialogs and job windows as a function. The
  // dialog is placed on the screen first, and only an accepted dialog gives true, so callers treat
  // a closed window like a cancel.
  MostrarModal = [this](QDialog &D) {
    ColocarEnPantalla(&D, this);
    return D.exec() == QDialog::Accepted;
  };
  // Like the other Elegir functions, this is a replaceable member, so the command that calls it
  // does not depend on a real file dialog. An empty name means cancelled.
  ElegirImagenGuardar = [this](const QString &Propuesto) {
    return QFileDialog::getSaveFileName(this, tr("Imagen de bits"), Propuesto + ".bmp",
                                        tr("Archivo BMP (*.bmp);;Archivo JPEG (*.jpg)"));
  };
  ElegirReportesAbrir = [this] {
    return QFileDialog::getOpenFileNames(this, tr("Abrir"), QString::fromStdString(MyAppDataPath),
                                         tr("Reporte de Dravo (*.rpz);;Cualquier archivo (*)"));
  };
  // The order matters from here on. Menus and bars look actions up by name, the recent lists need
  // their menus, and RestaurarVentana needs the actions and the bars that it checks and places.
  CrearAcciones();
  CrearMenus();
  CrearBarras();
  ReconstruirRecientes();
  EnlazarAplicacion();
  RestaurarVentana();
  // The engine holds the working value while the program runs; GuardarVentana reads it back into
  // the settings.
  MotorUbi::Procesadores = Globales().Entorno.GetProcesadores();
  // The idle pass runs ten times a second. It refreshes the enabling of commands and the status
  // bar, and it also starts the start-up file.
  connect(&Ocio, &QTimer::timeout, this, [this] { Proteger([this] { AlOcio(); }); });
  Ocio.start(100);
  // Installed on the application because the keys it catches go to widgets inside the job windows,
  // not to this frame.
  qApp->installEventFilter(this);
}

// Takes down the static hooks that captured this frame, then ends a running edit. Members and
// child widgets are released by C++ and Qt only after this body, so the job windows can still be
// asked here.
TMainForm::~TMainForm() {
  // Scripts and plug-ins must not reach a frame that is going away.
  if (TTeskal::FAplicacion == Apl.get())
    TTeskal::FAplicacion = nullptr;
  TMotorCalc::ProveedorVistas = nullptr;
  TFrmCalc::Terminar = nullptr;
  // An edit in progress ends while its job window and this frame still stand.
  for (TEditorGra *Ed : std::initializer_list<TEditorGra *>{EditorForma, EditorUbi})
    if (Ed && Ed->Editando()) {
      // The normal detach handler would separate menus and update actions of a frame that is being
      // destroyed. It is dropped, and the loop below detaches the editor from its job window by
      // hand before closing it.
      Ed->AlDesacoplar = nullptr;
      for (TMDIChild *H : Hijas)
        if (H->Cuerpo()->EditorAcoplado() == Ed)
          H->Cuerpo()->DesacoplarEditor(Ed);
      Ed->Cerrar();
    }
}

// Gives scripts and plug-ins their view of the program. The application object knows no windows:
// its questions arrive here as functions and are answered through reference parameters, with null
// where there is no such job. It must run before CargarPlugIns.
void TMainForm::EnlazarAplicacion() {
  Apl = std::make_unique<TAplDravo>();
  TAplDravo &A = *Apl;
  A.CrearVixo = [this](TVix *&Vix, const std::string &Archivo) {
    AbrirDocumento(Q(Archivo));
    Vix = Actual ? &Actual->Vix() : nullptr;
  };
  // The index is the position in Hijas, counted from 0 in order of creation. Closing a window
  // moves the later ones down by one.
  A.LeerVixo = [this](int32_t Ind, TVix *&Vix) {
    Vix = Ind >= 0 && Ind < static_cast<int32_t>(Hijas.size()) ? &Hijas[Ind]->Vix() : nullptr;
  };
  A.VixoActual = [this](TVix *&Vix) { Vix = Actual ? &Actual->Vix() : nullptr; };
  A.ConsolaTeskal = [this](IVentanaDravo *&Form) { Form = Consola; };
  A.ContarVixos = [this](int32_t &N) { N = static_cast<int32_t>(Hijas.size()); };
  // Activada is called as well as the area, since the area may send no activation signal, for
  // instance when that window is already its active one. A job without a window here is ignored.
  A.ActivarVixo = [this](TVix *Vix) {
    for (TMDIChild *H : Hijas)
      if (&H->Vix() == Vix) {
        if (auto *Marco = qobject_cast<QMdiSubWindow *>(H->parentWidget()))
          Mdi->setActiveSubWindow(Marco);
        Activada(H);
      }
  };
  A.NombreCampo = [](int32_t Codigo, std::string &Nombre) {
    TFieldConfig *M = Globales().Mascaras.Buscar(static_cast<uint32_t>(Codigo));
    Nombre = M ? M->GetTitulo() : std::string();
  };
  A.MostrarProgreso = [this](char Estado, int32_t CuentaPos, const std::string &Msg, bool Cancelar) {
    MostrarProgreso(Estado, CuentaPos, Q(Msg), Cancelar);
  };
  // Callers append a file name directly, so a slash is added if missing: /datos becomes /datos/.
  // An empty folder stays empty, because a lone slash would point at the root.
  A.LeerVixFolder = [](std::string &Carpeta) {
    Carpeta = Globales().Entorno.GetCarpetaVixorios();
    if (!Carpeta.empty() && Carpeta.back() != '/')
      Carpeta += '/';
  };
  A.LeerTeskalFolder = [](std::string &Carpeta) { Carpeta = Globales().Entorno.GetCarpetaTeskal(); };
  EnlazarReportes(A);
  // Each plug-in gets a menu entry under its index, which is also what the click passes back. The
  // separator appears with the first entry and goes with the last.
  A.AlAgregarPlugIn = [this](int32_t Indice, const std::string &Nombre, const std::string &Hint) {
    if (!SeparadorPlugIns)
      SeparadorPlugIns = MPHerr->addSeparator();
    QAction *Item = MPHerr->addAction(Q(Nombre));
    Item->setStatusTip(Q(Hint));
    connect(Item, &QAction::triggered, this, [this, Indice] { Proteger([&] { Apl->PlugInClick(Indice); }); });
    AccionesPlugIns[Indice] = Item;
  };
  A.AlQuitarPlugIn = [this](int32_t Indice, const std::string &, const std::string &) {
    auto I = AccionesPlugIns.find(Indice);
    if (I == AccionesPlugIns.end())
      return;
    // Deleting an action also takes it out of the menu. The map entry follows at once, so no
    // dangling pointer stays behind.
    delete I->second;
    AccionesPlugIns.erase(I);
    if (AccionesPlugIns.empty()) {
      delete SeparadorPlugIns;
      SeparadorPlugIns = nullptr;
    }
  };
  TTeskal::FAplicacion = Apl.get();
  EnlazarExcel(*this);
  // Calculations show their progress in their job window's progress window.
  TMotorCalc::ProveedorVistas = [this](TVix *Vix, const std::type_info &Tipo) -> IVistaCalculo * {
    // The engine's type picks the kind of progress window: TMotorVix gets the optimiser's, other
    // engines the nesting one. A job that has no window here gets null.
    for (TMDIChild *H : Hijas)
      if (&H->Vix() == Vix)
        return H->VentanaCalculo(Tipo == typeid(TMotorVix));
    return nullptr;
  };
  // A calculation can end the program when it finishes. Both branches go through Salir, so unsaved
  // jobs are still asked about.
  TFrmCalc::Terminar = [this](bool Apagar) {
    if (Apagar)
      SalirYApagar();
    else
      Salir();
  };
  TTeskal::FCarpetaTrabajos = Globales().Entorno.GetCarpetaVixorios();
}

void TMainForm::CargarPlugIns() { Apl->LoadPlugIns(Globales().IdiomaInterfaz); }

// Connects a plain command method through the guard, so an exception in it ends in a message box
// instead of reaching Qt's event loop.
void TMainForm::Vincular(QAction *A, void (TMainForm::*Metodo)()) {
  connect(A, &QAction::triggered, this, Protegido(this, Metodo));
}

// Creates an action and registers it in Acciones. The name is its identity throughout: menus,
// bars, icons and the enabling rule find it by that text. An action without an entry in Pruebas is
// enabled by the general rule of ActualizarAcciones alone.
QAction *TMainForm::NuevaAccion(const char *Nombre, const QString &Titulo, const QKeySequence &Atajo) {
  auto *A = new QAction(Titulo, this);
  A->setObjectName(Nombre);
  if (!Atajo.isEmpty())
    A->setShortcut(Atajo);
  Acciones[Nombre] = A;
  return A;
}

// A checkable command. Its check mark is the setting itself: RestaurarVentana sets it from the
// store and GuardarVentana reads it back.
QAction *TMainForm::AccionVista(const char *Nombre, const QString &Titulo) {
  QAction *A = NuevaAccion(Nombre, Titulo);
  A->setCheckable(true);
  return A;
}

// Job windows ask this through their VistaMarcada function. An index out of range, or a view whose
// action does not exist yet, counts as unchecked.
bool TMainForm::VistaMarcada(int I) const {
  return I >= 0 && I < static_cast<int>(AccionesVistas.size()) && AccionesVistas[I] && AccionesVistas[I]->isChecked();
}

// Gives null for an unknown name. Most callers use the result directly, so a name must be
// registered before it is asked for.
QAction *TMainForm::Accion(const QString &Nombre) const {
  auto I = Acciones.find(Nombre);
  return I == Acciones.end() ? nullptr : I->second;
}

void TMainForm::CrearAcciones() {
  // File commands.
  Vincular(NuevaAccion("AFNuevo", tr("&Nuevo..."), QKeySequence("Ctrl+N")), &TMainForm::AFNuevo);
  Vincular(NuevaAccion("AFAbrir", tr("&Abrir..."), QKeySequence("Ctrl+O")), &TMainForm::AFAbrir);
  Vincular(NuevaAccion("AFGuardar", tr("&Guardar"), QKeySequence("Ctrl+S")), &TMainForm::AFGuardar);
  Vincular(NuevaAccion("AFGuardarComo", tr("G&uardar como...")), &TMainForm::AFGuardarComo);
  Vincular(NuevaAccion("AFCerrar", tr("&Cerrar")), &TMainForm::AFCerrar);
  Vincular(NuevaAccion("AFCerrarTodo", tr("Cerrar &todo")), &TMainForm::AFCerrarTodo);
  Vincular(NuevaAccion("AFSalir", tr("&Salir"), QKeySequence("Alt+X")), &TMainForm::AFSalir);
  CrearAccionesDXF();
  QAction *AFImportarExcel = NuevaAccion("AFImportarExcel", tr("Hoja de Excel..."));
  connect(AFImportarExcel, &QAction::triggered, this, [this] { Proteger([this] { ImportarExcelVentana(*this); }); });
  // An entry in Pruebas decides whether its command is enabled. It runs at each idle pass, so it
  // should stay cheap and free of lasting effects.
  Pruebas[AFImportarExcel] = [this] { return PuedeImportarExcel(*this); };
  QAction *AFExportarExcel = NuevaAccion("AFExportarExcel", tr("Libro de Excel..."));
  connect(AFExportarExcel, &QAction::triggered, this, [this] { Proteger([this] { ExportarExcelVentana(*this); }); });
  Pruebas[AFExportarExcel] = [this] { return Actual != nullptr; };
  QAction *AFExportarImg = NuevaAccion("AFExportarImg", tr("Imagen de bits..."));
  connect(AFExportarImg, &QAction::triggered, this, [this] {
    Proteger([&] {
      if (!Actual)
        return;
      // The job's name is proposed without a folder or extension; ElegirImagenGuardar adds the
      // extension.
      QString Archivo = ElegirImagenGuardar(QString::fromStdString(Actual->Vix().GetNombre()));
      if (!Archivo.isEmpty())
        Actual->Cuerpo()->ExportarImagen(Archivo.toStdString());
    });
  });
  Pruebas[AFExportarImg] = [this] {
    if (!Actual)
      return false;
    TChildWin *C = Actual->Cuerpo();
    // An ID above 0 means that the list has a current item. The sheet in front decides which list
    // counts, because the picture exported is the one on show.
    return (C->HojaActual() == TChildWin::tbPatrones && Actual->Vix().GetPatrones()->GetIDActual() > 0) ||
           (C->HojaActual() == TChildWin::tbUbicaciones && Actual->Vix().GetUbisVix()->GetIDActual() > 0);
  };

  // Edit commands.
  QAction *AEForma = NuevaAccion("AEForma", tr("Forma..."));
  connect(AEForma, &QAction::triggered, this, [this] { Proteger([&] { EditarForma(); }); });
  // Shapes belong to pieces, so the command needs the pieces sheet in front, a current piece and a
  // job that is not made of bars. It stays off while the shape editor is busy, as there is one
  // such editor for the whole program.
  Pruebas[AEForma] = [this] {
    if (!Actual || Actual->Vix().GetEsBarras() || Actual->Cuerpo()->HojaActual() != TChildWin::tbPiezas)
      return false;
    return !(EditorForma && EditorForma->Editando()) && Actual->Vix().GetPiezas()->GetActual() != nullptr;
  };
  QAction *AEUbi = NuevaAccion("AEUbi", tr("Ubicación..."));
  connect(AEUbi, &QAction::triggered, this, [this] { Proteger([&] { EditarUbi(); }); });
  // Either editor being busy blocks this one. On the patterns sheet the current node must be a
  // leftover or already hold a placement; on the placements sheet a current placement is enough.
  Pruebas[AEUbi] = [this] {
    if (!Actual || Actual->Vix().GetEsBarras() || (EditorUbi && EditorUbi->Editando()) ||
        (EditorForma && EditorForma->Editando()))
      return false;
    TChildWin *C = Actual->Cuerpo();
    if (C->HojaActual() == TChildWin::tbPatrones && C->HayPatronActual()) {
      const TDravo *N = C->NodoActual();
      return N && (N->GetEsSobrante() || N->GetEsUbi());
    }
    return C->HojaActual() == TChildWin::tbUbicaciones && Actual->Vix().GetUbisVix()->GetActual() != nullptr;
  };
  // The nesting engine on the current placement of the placements sheet.
  const auto UbiActual = [this]() -> TUbiVix * {
    // The sheet is part of the condition: a placement that is current but not on show gives null,
    // and the command stays off.
    if (!Actual || Actual->Cuerpo()->HojaActual() != TChildWin::tbUbicaciones)
      return nullptr;
    return Actual->Vix().GetUbisVix()->GetActual();
  };
  QAction *Ubicar = NuevaAccion("AMCalcular", tr("Calcular ubicación..."));
  connect(Ubicar, &QAction::triggered, this, [this, UbiActual] {
    Proteger([&] {
      if (TUbiVix *U = UbiActual())
        U->Calcular(false);
    });
  });
  // A placement implies a current job, so the second half may use Actual without testing it. The
  // order of the two halves must stay.
  Pruebas[Ubicar] = [this, UbiActual] { return UbiActual() && !Actual->Vix().Tiene(eOptimizando | eCalculando); };

  // Pattern (cut-tree) commands.
  // The cut-tree commands act on the current node of the active job window.
  const struct {
    const char *Nombre;
    QString Titulo;
    TChildWin::TComandoDravo Comando;
  } Dravos[] = {
      {"AALimpiar", tr("&Limpiar dravo"), TChildWin::cdLimpiar},
      {"AADravoVer", tr("Dravo &vertical"), TChildWin::cdDravoVer},
      {"AADravoHor", tr("Dravo &horizontal"), TChildWin::cdDravoHor},
      {"AAPiezas", tr("&Pieza"), TChildWin::cdPiezas},
      {"AAUnir", tr("&Unir dravos"), TChildWin::cdUnir},
      {"AAIntercambiar", tr("&Intercambiar dravos"), TChildWin::cdIntercambiar},
      {"AAAmpliar", tr("&Ampliar el dravo"), TChildWin::cdAmpliar},
      {"AAReducir", tr("&Reducir el dravo"), TChildWin::cdReducir},
      {"AARotar", tr("&Rotar el dravo"), TChildWin::cdRotar},
      {"AAAjustarDravos", tr("Ajustar dravos"), TChildWin::cdAjustarDravos},
      {"AAAjustarSobrante", tr("Ajustar sobrante"), TChildWin::cdAjustarSobrante},
      {"AAEncajar", tr("Encajar ubicaciones"), TChildWin::cdEncajar},
      {"AADeseleccionar", tr("&Quitar selección"), TChildWin::cdDeseleccionar},
  };
  // The table is local to this method, so the handlers copy the command value instead of referring
  // to the entry, which is gone by the time of the first click.
  for (const auto &D : Dravos) {
    QAction *A = NuevaAccion(D.Nombre, D.Titulo);
    TChildWin::TComandoDravo C = D.Comando;
    connect(A, &QAction::triggered, this, [this, C] {
      Proteger([&] {
        if (Actual)
          Actual->Cuerpo()->EjecutarComando(C);
      });
    });
    Pruebas[A] = [this, C] { return Actual && Actual->Cuerpo()->PuedeComando(C); };
  }
  QAction *Atras = NuevaAccion("AAStepBack", tr("&Paso atrás"), QKeySequence("Ctrl+Z"));
  connect(Atras, &QAction::triggered, this, [this] {
    Proteger([&] {
      // The test is repeated here because the enabled state may be up to one idle pass old, and
      // the short cut can arrive in between.
      if (Actual && Actual->Cuerpo()->PuedeDeshacerALaVista())
        Actual->Cuerpo()->PasoAtras();
    });
  });
  Pruebas[Atras] = [this] { return Actual && Actual->Cuerpo()->PuedeDeshacerALaVista(); };
  QAction *AAEtiqueta = NuevaAccion("AAEtiqueta", tr("&Etiqueta..."));
  connect(AAEtiqueta, &QAction::triggered, this, [this] { Proteger([&] { EditarEtiqueta(); }); });
  // Borrows the rule of the clear command: a label can be edited wherever the node could be
  // cleared.
  Pruebas[AAEtiqueta] = [this] { return Actual && Actual->Cuerpo()->PuedeComando(TChildWin::cdLimpiar); };
  NuevaAccion("AARellenar", tr("Rellenar"));

  // Solution commands.
  Vincular(NuevaAccion("ASOptimizar", tr("&Calcular patrones..."), QKeySequence("F4")), &TMainForm::ASOptimizar);
  NuevaAccion("ASRellenar", tr("Rellenar patrones"));
  // Synchronous: the engine's stages report on the status bar, every one
  // of them cancellable by a key.
  QAction *Puzles = NuevaAccion("ASCalcularPuzles", tr("Calcular puzles"));
  connect(Puzles, &QAction::triggered, this, [this] {
    Proteger([&] {
      if (!Actual)
        return;
      TAplDravo &A = *Apl;
      // Puts the former progress function back when the block is left, also when the calculation
      // throws. Without it the wrapper below would stay installed and be wrapped again at the next
      // run.
      struct TRestaurar {
        TAplDravo &A;
        TEventoProgreso Antes;
        ~TRestaurar() { A.MostrarProgreso = Antes; }
      } Restaurar{A, A.MostrarProgreso};
      // The wrapper turns on cancelling for the 'I' call, which opens a progress, and passes other
      // calls through unchanged. It holds its own copy of the former function, because the member
      // it replaces is overwritten by this very assignment.
      A.MostrarProgreso = [Antes = Restaurar.Antes](char E, int32_t N, const std::string &M, bool C) {
        Antes(E, N, M, C || E == 'I');
      };
      Actual->Vix().CalcularPuzles();
    });
  });
  // Needs at least one shape in the job and no calculation in progress.
  Pruebas[Puzles] = [this] {
    return Actual && !Actual->Vix().Tiene(eOptimizando | eCalculando) && Actual->Vix().GetFormas()->Contador() > 0;
  };

  // View commands. The sheet and inspector views are settings the job
  // windows read; they are kept and stored here already.
  const char *Vistas[16] = {"AVPiezas",   "AVMateriales", "AVCintas",   "AVGrupos",  "AVSolucion",  "AVPatrones",
                            "AVReportes", "AVUbis",       "AVInsPieza", "AVInsMaterial", "AVInsCinta", "AVInsGrupo",
                            "AVInsVixo",  "AVInsPatron",  "AVInsDravos", "AVInsUbis"};
  // The position is the contract: 0 to 7 are the sheets, 8 to 15 the inspectors. RestaurarVentana
  // and GuardarVentana store the views by this index, so inserting one in the middle would shift
  // the meaning of stored settings.
  const QString TitulosVistas[16] = {tr("Piezas"),   tr("Materiales"), tr("Cintas"),  tr("Grupos"),
                                     tr("Solución"), tr("Patrones"),   tr("Reportes"), tr("Ubicaciones"),
                                     tr("Pieza"),    tr("Material"),   tr("Cinta"),   tr("Grupo"),
                                     tr("Vixorio"),  tr("Patrón"),     tr("Dravos"),  tr("Ubicaciones")};
  for (int I = 0; I < 16; ++I)
    AccionesVistas[I] = AccionVista(Vistas[I], TitulosVistas[I]);
  // The last three places, 16 to 18, are switches with settings of their own and lie outside the
  // loops over the 16 stored views.
  AccionesVistas[16] = AccionVista("AVInspectores", tr("Mostrar"));
  AccionesVistas[17] = AccionVista("AVInspDer", tr("Anclar a la derecha"));
  AccionesVistas[18] = AccionVista("AVMiniaturas", tr("Miniaturas"));
  // Every job window follows the view switches at once.
  for (int I = 0; I < 19; ++I)
    connect(AccionesVistas[I], &QAction::toggled, this, [this, I] {
      // The index tells what has to be laid out again: below 8 the sheets, 18 the thumbnails, the
      // rest the inspectors.
      for (TMDIChild *H : Hijas) {
        if (I < 8)
          H->Cuerpo()->AplicarHojas();
        else if (I == 18)
          H->Cuerpo()->AplicarMiniaturas();
        else
          H->Cuerpo()->AplicarInspectores();
      }
    });
  QAction *AVStatusBar = AccionVista("AVStatusBar", tr("Barra de &estado"));
  connect(AVStatusBar, &QAction::toggled, this, [this](bool On) { PSB->setVisible(On); });
  QAction *AVToolBars = AccionVista("AVToolBars", tr("Todas"));
  // The general switch hides the bars without touching their own check marks, so switching it on
  // again brings back the same selection.
  connect(AVToolBars, &QAction::toggled, this, [this](bool On) {
    for (int I = 0; I < 6; ++I)
      if (Barras[I])
        Barras[I]->setVisible(On && AccionesBarras[I]->isChecked());
  });
  const char *NombresBarras[6] = {"AVTBEstandar", "AVTBUbi", "AVTBSolucion", "AVTBAjuste", "AVTBPatron", "AVTBReporte"};
  const QString TitulosBarras[6] = {tr("Estándar"), tr("Ubicación"), tr("Solución"),
                                    tr("Ajuste"),   tr("Patrón"),    tr("Reporte")};
  for (int I = 0; I < 6; ++I) {
    AccionesBarras[I] = AccionVista(NombresBarras[I], TitulosBarras[I]);
    AccionesBarras[I]->setData(I); // the Tag: the tool bar's index
    // A bar shows only if both its own switch and the general one are on. The null test covers
    // toggles that arrive before CrearBarras has made the bars.
    connect(AccionesBarras[I], &QAction::toggled, this, [this, I](bool On) {
      if (Barras[I])
        Barras[I]->setVisible(On && Accion("AVToolBars")->isChecked());
    });
  }
  // The pattern view's fit and zoom.
  QAction *AVEncajar = NuevaAccion("AVEncajarPatron", tr("&Encajar"), QKeySequence("Ctrl+A"));
  connect(AVEncajar, &QAction::triggered, this, [this] {
    if (Actual)
      Actual->Cuerpo()->Encajar();
  });
  Pruebas[AVEncajar] = [this] { return Actual && Actual->Cuerpo()->HayPatronActual(); };
  // The two factors are inverse, 2/3 and 3/2, so zooming in and then out returns to the same
  // scale.
  for (auto [Nombre, Titulo, Atajo, Factor] :
       {std::tuple{"AVZoomInPatron", tr("&Ampliar"), "Ctrl+I", 2.0 / 3.0},
        std::tuple{"AVZoomOutPatron", tr("&Reducir"), "Ctrl+U", 1.5}}) {
    QAction *A = NuevaAccion(Nombre, Titulo, QKeySequence(Atajo));
    // Copied to a plain variable because a lambda in C++17 cannot capture a structured binding.
    double F = Factor;
    connect(A, &QAction::triggered, this, [this, F] {
      if (Actual && Actual->Cuerpo()->PuedeZoom(F))
        Actual->Cuerpo()->Zoom(F);
    });
    Pruebas[A] = [this, F] { return Actual && Actual->Cuerpo()->PuedeZoom(F); };
  }
  // Report commands and the preview's zoom.
  CrearAccionesReporte();
  // Report definitions of the active job's reports sheet.
  QAction *ARAbrir = NuevaAccion("ARAbrir", tr("Abrir..."));
  connect(ARAbrir, &QAction::triggered, this, [this] {
    Proteger([&] {
      if (!Actual)
        return;
      std::vector<std::string> Archivos;
      for (const QString &A : ElegirReportesAbrir())
        Archivos.push_back(A.toStdString());
      if (!Archivos.empty())
        Actual->Cuerpo()->AbrirReportes(Archivos);
      PedirEstado();
    });
  });
  // True for a report on show, a current report, or a current definition in the job's list. Both
  // closing commands share this test.
  auto HayReporte = [this] {
    return Actual && (Actual->Cuerpo()->GetReporteMostrado() || Actual->Cuerpo()->ReporteActual() ||
                      Actual->Vix().GetReportes()->GetIDActual() > 0);
  };
  QAction *ARCerrar = NuevaAccion("ARCerrar", tr("&Cerrar"));
  connect(ARCerrar, &QAction::triggered, this, [this] {
    Proteger([&] {
      if (!Actual)
        return;
      // A graphic report closes alone; the table's preview goes with its definition.
      if (Actual->Cuerpo()->GetEsReporteGrafico()) {
        Actual->Cuerpo()->CerrarVistaPreliminar();
        PedirEstado();
        return;
      }
      // The ID is tested because the command is also enabled by a report that is merely on show,
      // and then the list may have no current definition to remove.
      TReportes *R = Actual->Vix().GetReportes();
      if (R->GetIDActual() > 0)
        R->Eliminar(R->GetIDActual());
      PedirEstado();
    });
  });
  Pruebas[ARCerrar] = HayReporte;
  QAction *ARCerrarTodos = NuevaAccion("ARCerrarTodos", tr("Cerrar &todo"));
  connect(ARCerrarTodos, &QAction::triggered, this, [this] {
    Proteger([&] {
      if (Actual)
        Actual->Cuerpo()->CerrarReportes();
      PedirEstado();
    });
  });
  Pruebas[ARCerrarTodos] = HayReporte;

  // Tools.
  // The options of the active job; on OK every job window takes the program's settings.
  connect(NuevaAccion("AHOpciones", tr("&Opciones..."), QKeySequence("F2")), &QAction::triggered, this,
          [this] { Proteger([this] { OpcionesTrabajo(); }); });
  Vincular(NuevaAccion("AHConsolaTeskal", tr("Consola de &Teskal..."), QKeySequence("F3")),
           &TMainForm::AHConsolaTeskal);
  Vincular(NuevaAccion("AHRunTeskal", tr("&Ejecutar programa... "), QKeySequence("F5")), &TMainForm::AHRunTeskal);
  Vincular(NuevaAccion("AHCalculadoraWindows", tr("&Calculadora del sistema"), QKeySequence("F6")),
           &TMainForm::Calculadora);

  // Window and help.
  connect(NuevaAccion("AWCascade", tr("&Cascada")), &QAction::triggered, Mdi, &QMdiArea::cascadeSubWindows);
  // QMdiArea has a single way of tiling, so the horizontal and vertical commands both call it.
  connect(NuevaAccion("AWTileHorizontal", tr("Mosaico &horizontal")), &QAction::triggered, Mdi,
          &QMdiArea::tileSubWindows);
  connect(NuevaAccion("AWTileVertical", tr("Mosaico &vertical")), &QAction::triggered, Mdi,
          &QMdiArea::tileSubWindows);
  connect(NuevaAccion("AWMinimizeAll", tr("&Minimizar todo")), &QAction::triggered, this, [this] {
    for (QMdiSubWindow *W : Mdi->subWindowList())
      W->showMinimized();
  });
  Vincular(NuevaAccion("HelpAbout1", tr("&Acerca de Dravo")), &TMainForm::HelpAbout);
  QAction *Ayuda = NuevaAccion("AHtmlHelp", tr("&Ayuda de Dravo"));
  Ayuda->setShortcut(QKeySequence("F1"));
  Ayuda->setShortcutContext(Qt::ApplicationShortcut); // F1 in any window of the program
  connect(Ayuda, &QAction::triggered, this, [] { Proteger(AbrirAyuda); });
  Vincular(NuevaAccion("HelpReadme", tr("&Léeme")), &TMainForm::HelpReadme);

  // The actions the list rule leaves to their own tests.
  for (const char *N : {"AFCerrar", "AFCerrarTodo", "AFSalir", "AFAbrir", "AFNuevo", "AWCascade",
                        "AWTileHorizontal", "AWTileVertical", "AWMinimizeAll", "AHConsolaTeskal", "AHRunTeskal",
                        "AHCalculadoraWindows", "AVTBEstandar", "AVTBReporte", "AVTBSolucion", "AVTBPatron",
                        "AVTBAjuste", "AVTBUbi", "AVToolBars", "HelpAbout1", "AHtmlHelp", "HelpReadme"})
    Propias.insert(Accion(N));
  // These commands depend on open windows and not on the current job, so they stay available when
  // the active window is minimised.
  auto HayHijas = [this] { return !Hijas.empty(); };
  // Uses Actual without a test. The action is not in Propias, so ActualizarAcciones has already
  // found an active job window before it asks. Adding it to Propias would break that.
  Pruebas[Accion("AFGuardar")] = [this] { return !Actual->Vix().Tiene(eGuardado); };
  Pruebas[Accion("AFCerrar")] = [this] { return Mdi->activeSubWindow() != nullptr || Actual != nullptr; };
  for (const char *N : {"AFCerrarTodo", "AWCascade", "AWTileHorizontal", "AWTileVertical", "AWMinimizeAll"})
    Pruebas[Accion(N)] = HayHijas;
  Pruebas[Accion("HelpAbout1")] = [this] { return !About->isVisible(); };
  Pruebas[Accion("AHRunTeskal")] = [this] { return Consola->Disponible(); };
  // The switch of a single bar is pointless while the general one is off, so it is greyed then.
  for (QAction *A : AccionesBarras)
    Pruebas[A] = [this] { return Accion("AVToolBars")->isChecked(); };

  // These must also run inside CrearAcciones, before the menus and bars look up the actions they
  // create.
  CrearAccionesHojas();
  CrearAccionesRelleno();
}

// Row, navigation, solution, view and tool commands of the active job window.
void TMainForm::CrearAccionesHojas() {
  // Looks at Actual when it is called, not now, so the handlers follow whichever job window is
  // current at the click.
  auto Cuerpo = [this]() -> TChildWin * { return Actual ? Actual->Cuerpo() : nullptr; };
  // Builds a command from a pair of TChildWin methods: one that acts and one that says whether it
  // may. The handlers copy Cuerpo and the method pointers, since these locals end with this
  // method. After the action the status bar is asked to repaint.
  auto Orden = [&](const char *Nombre, const QString &Titulo, const char *Atajo, void (TChildWin::*Metodo)(),
                   bool (TChildWin::*Prueba)() const) {
    // A null short cut becomes an empty sequence, which NuevaAccion leaves unset.
    QAction *A = NuevaAccion(Nombre, Titulo, Atajo ? QKeySequence(Atajo) : QKeySequence());
    connect(A, &QAction::triggered, this, [this, Cuerpo, Metodo] {
      Proteger([&] {
        if (TChildWin *C = Cuerpo())
          (C->*Metodo)();
        PedirEstado();
      });
    });
    Pruebas[A] = [Cuerpo, Prueba] { return Cuerpo() && (Cuerpo()->*Prueba)(); };
  };
  Orden("AEInsertar", tr("Insertar"), "Ins", &TChildWin::Insertar, &TChildWin::HayActual);
  Orden("AEAdicionar", tr("Adicionar"), "Ctrl+Ins", &TChildWin::Adicionar, &TChildWin::PuedeAdicionar);
  Orden("AECortar", tr("Cortar"), "Ctrl+X", &TChildWin::Cortar, &TChildWin::FilasCompletas);
  Orden("AECopiar", tr("Copiar"), "Ctrl+C", &TChildWin::Copiar, &TChildWin::EnRejillaOPatron);
  Orden("AEPegar", tr("Pegar"), "Ctrl+V", &TChildWin::Pegar, &TChildWin::PuedePegar);
  QAction *Eliminar = NuevaAccion("AEEliminar", tr("Eliminar"), QKeySequence("Ctrl+Del"));
  connect(Eliminar, &QAction::triggered, this, [this, Cuerpo] {
    Proteger([&] {
      // The method takes an argument, so this command cannot go through Orden and is connected by
      // hand.
      if (TChildWin *C = Cuerpo())
        C->Eliminar(true);
    });
  });
  Pruebas[Eliminar] = [Cuerpo] { return Cuerpo() && Cuerpo()->HaySeleccion(); };
  Orden("AEOrdenAsc", tr("Ascendente"), "Alt+Home", &TChildWin::OrdenarAsc, &TChildWin::HayElementos);
  Orden("AEOrdenDes", tr("Descendente"), "Alt+End", &TChildWin::OrdenarDes, &TChildWin::HayElementos);
  Orden("AESubir", tr("Subir"), "Alt+PgUp", &TChildWin::Subir, &TChildWin::PuedeSubir);
  Orden("AEBajar", tr("Bajar"), "Alt+PgDown", &TChildWin::Bajar, &TChildWin::PuedeBajar);
  Orden("AEPrimero", tr("Primero"), nullptr, &TChildWin::Primero, &TChildWin::HayAnterior);
  Orden("AEAnterior", tr("Anterior"), nullptr, &TChildWin::Anterior, &TChildWin::HayAnterior);
  Orden("AESiguiente", tr("Siguiente"), nullptr, &TChildWin::Siguiente, &TChildWin::HaySiguiente);
  Orden("AEUltimo", tr("Último"), nullptr, &TChildWin::Ultimo, &TChildWin::HaySiguiente);

  QAction *Mult = NuevaAccion("AEMultiplicar", tr("Multiplicar..."));
  connect(Mult, &QAction::triggered, this, [this, Cuerpo] {
    Proteger([&] {
      // The window is tested before the dialog opens, and the text is read only if the dialog was
      // accepted.
      if (Cuerpo() && MostrarModal(*DlgMultiplicar))
        Cuerpo()->Multiplicar(DlgMultiplicar->Edit1->text().toStdString());
    });
  });
  Pruebas[Mult] = [Cuerpo] { return Cuerpo() && Cuerpo()->PuedeMultiplicar(); };
  QAction *Rep = NuevaAccion("AARepeticion", tr("&Repetición..."));
  connect(Rep, &QAction::triggered, this, [this, Cuerpo] {
    Proteger([&] {
      if (Cuerpo() && MostrarModal(*DlgRepeticion))
        Cuerpo()->Repetir(DlgRepeticion->ckbAuto->isChecked(), DlgRepeticion->Edit1->text().toStdString());
    });
  });
  Pruebas[Rep] = [Cuerpo] { return Cuerpo() && Cuerpo()->PuedeRepetir(); };

  // Rounding of the repetitions: one action per kind and a cycle through them.
  const char *Redondeos[5] = {"ASRedExa", "ASRedDef", "ASRedExc", "ASRedTeo", "ASRedTri"};
  const QString TitulosRed[5] = {tr("E&xacto"), tr("Por &Defecto"), tr("Por E&xceso"), tr("&Teórico"), tr("T&rivial")};
  auto HayPatrones = [this] { return Actual && Actual->Vix().GetPatrones()->Contador() > 0; };
  // The current pattern is set after the rounding, from a filter count that is read with the new
  // rounding in force. Callers have to test Actual first.
  auto Redondear = [this](int Tipo) {
    TVix &V = Actual->Vix();
    V.SetRedondeo(static_cast<TRedondeo>(Tipo));
    V.GetPatrones()->SetIDActual(V.GetContadorFiltro());
  };
  for (int I = 0; I < 5; ++I) {
    QAction *A = NuevaAccion(Redondeos[I], TitulosRed[I]);
    A->setCheckable(true);
    // The triggered signal comes from the user and not from setChecked, so the test below can set
    // the marks without starting a new rounding.
    connect(A, &QAction::triggered, this, [this, Redondear, I] {
      Proteger([&] {
        if (Actual)
          Redondear(I);
        // A click has already flipped this action's own mark. Updating at once sets the five marks
        // from the job's real rounding, instead of leaving two checked until the next idle pass.
        ActualizarAcciones();
      });
    });
    // Besides giving the enabled state, this test keeps the mark in step with the job. The five
    // kinds thus behave like radio buttons, and without patterns none is marked.
    Pruebas[A] = [this, A, I, HayPatrones] {
      bool Si = HayPatrones();
      A->setChecked(Si && Actual->Vix().GetRedondeo() == I);
      return Si;
    };
  }
  QAction *Ciclo = NuevaAccion("ASCicloRed", tr("&Redondeo"));
  connect(Ciclo, &QAction::triggered, this, [this, Redondear] {
    Proteger([&] {
      // The remainder wraps the cycle: after kind 4 comes (4 + 1) % 5 = 0.
      if (Actual)
        Redondear((static_cast<int>(Actual->Vix().GetRedondeo()) + 1) % 5);
      ActualizarAcciones();
    });
  });
  Pruebas[Ciclo] = HayPatrones;

  // Builds a command on the whole solution, enabled while the job has patterns. With a question
  // the command first asks; a null question means that it acts at once.
  auto Solucion = [&](const char *Nombre, const QString &Titulo, const TCadenaRecurso *Pregunta,
                      std::function<void(TVix &)> Hacer) {
    QAction *A = NuevaAccion(Nombre, Titulo);
    connect(A, &QAction::triggered, this, [this, Pregunta, Hacer] {
      Proteger([&] {
        if (!Actual)
          return;
        // The preset answer is no, and whatever is not a clear yes stops here, so closing the
        // question leaves the patterns alone.
        if (Pregunta && Host().MsgConfirmar(Pregunta->Texto(), mrNo, false) != mrYes)
          return;
        Hacer(Actual->Vix());
      });
    });
    Pruebas[A] = HayPatrones;
  };
  Solucion("ASLimpiarSolucion", tr("&Limpiar"), &RSPreguntaLimpiar, [](TVix &V) { V.GetPatrones()->Limpiar(); });
  Solucion("ASPurgarSolucion", tr("&Purgar"), &RSPreguntaPurgar, [](TVix &V) { V.GetPatrones()->Purgar(); });
  Solucion("ASAjustarSobrante", tr("Ajustar &sobrante"), nullptr, [](TVix &V) { V.AjustarSobrante(0); });
  Solucion("ASAjustarPatrones", tr("&Ajustar dravos"), nullptr, [](TVix &V) { V.AjustarPatrones(); });
  Solucion("ASActualizarResultados", tr("Actualizar &resultados"), nullptr, [](TVix &V) { V.ActualizarTotales(); });

  // The next visible sheet, wrapping round.
  QAction *Cambiar = NuevaAccion("AVCambiarVista", tr("Alternar hoja activa"), QKeySequence("Ctrl+H"));
  // The search starts one sheet after the current one and wraps at the end. Its last step is the
  // current sheet itself, so with a single visible sheet the command changes nothing, and the loop
  // ends in any case.
  connect(Cambiar, &QAction::triggered, this, [Cuerpo] {
    TChildWin *C = Cuerpo();
    if (!C)
      return;
    for (int Paso = 1; Paso <= TChildWin::NumHojas; ++Paso) {
      int H = (C->HojaActual() + Paso) % TChildWin::NumHojas;
      if (C->pcVistas->isTabVisible(H)) {
        C->MostrarHoja(H);
        return;
      }
    }
  });
  // Label kinds of the pattern view.
  const char *Etiquetas[3] = {"AVEtiDravo", "AVEtiPieza", "AVEtiSob"};
  const QString TitulosEti[3] = {tr("&Dravo"), tr("&Pieza"), tr("&Sobrante")};
  for (int I = 0; I < 3; ++I) {
    QAction *A = NuevaAccion(Etiquetas[I], TitulosEti[I]);
    A->setCheckable(true);
    connect(A, &QAction::triggered, this, [Cuerpo, I](bool Marcada) {
      if (TChildWin *C = Cuerpo())
        C->MarcarEtiquetas(I, Marcada);
    });
    // As with the rounding, the test also sets the mark from the window's state. Cuerpo can be
    // used without a test because having patterns implies a current job.
    Pruebas[A] = [A, I, Cuerpo, HayPatrones] {
      bool Si = HayPatrones();
      A->setChecked(Si && Cuerpo()->EtiquetaMarcada(I));
      return Si;
    };
  }
  // The pattern filter, modeless, one job window at a time.
  QAction *Filtrar = NuevaAccion("ASFiltrar", tr("&Filtro de patrones"), QKeySequence("F12"));
  connect(Filtrar, &QAction::triggered, this, [this, Cuerpo] {
    if (TChildWin *C = Cuerpo())
      DlgFiltro->Mostrar(C);
  });
  // Off while the dialog is on show: it serves one job window, and a second call would take it
  // away from the first.
  Pruebas[Filtrar] = [this, Cuerpo] { return Cuerpo() && Cuerpo()->HayPatrones() && !DlgFiltro->isVisible(); };
  QAction *Consumo = NuevaAccion("AHConsumoIdeal", tr("&Consumo ideal..."));
  connect(Consumo, &QAction::triggered, this, [this] {
    if (!Actual)
      return;
    DlgConsumo->Preparar(Actual->Vix());
    MostrarModal(*DlgConsumo);
  });
  // Tools: the calculation history (even while calculating) and the unit conversion.
  QAction *Historico = NuevaAccion("AHHistorico", tr("Histórico del cálculo..."));
  connect(Historico, &QAction::triggered, this, [this] {
    Proteger([&] {
      if (!Actual)
        return;
      // The dialog is loaded before it is shown. Its OK work runs after the modal loop has ended,
      // so an exception in it reaches the guard here.
      DlgHistorico->Mostrar(Actual->Vix());
      if (MostrarModal(*DlgHistorico))
        DlgHistorico->OKBtnClick();
    });
  });
  QAction *Convertir = NuevaAccion("AHConvertirUnidades", tr("&Convertir unidades..."));
  connect(Convertir, &QAction::triggered, this, [this] {
    Proteger([&] {
      if (!Actual)
        return;
      // The dialog starts from the job's present units; the job itself is changed only after OK.
      DlgConvertir->Preparar(*Actual->Vix().GetUnidades());
      if (MostrarModal(*DlgConvertir))
        DlgConvertir->Aplicar(Actual->Vix());
    });
  });
}

void TMainForm::CrearMenus() {
  // Fills a menu from action names, where an entry starting with a dash is a separator. The names
  // must be registered already, because the lookup result is added without a test.
  auto Agregar = [this](QMenu *M, std::initializer_list<const char *> Nombres) {
    for (const char *N : Nombres) {
      if (*N == '-')
        M->addSeparator();
      else
        M->addAction(Accion(N));
    }
  };
  QMenu *Archivo = menuBar()->addMenu(tr("&Archivo"));
  Agregar(Archivo, {"AFNuevo", "AFAbrir"});
  // Kept in a member because ReconstruirRecientes empties and refills this submenu each time its
  // list changes. The other two recent menus work the same way.
  PMRecentVix = Archivo->addMenu(tr("Abrir &reciente"));
  Agregar(Archivo, {"AFGuardar", "AFGuardarComo", "AFCerrar", "AFCerrarTodo", "-"});
  QMenu *Importar = Archivo->addMenu(tr("&Importar"));
  Agregar(Importar, {"AFImportarDXF", "AFImportarExcel"});
  QMenu *Exportar = Archivo->addMenu(tr("&Exportar"));
  Agregar(Exportar, {"AFExportarDXF", "AFExportarExcel", "AFExportarImg"});
  Archivo->addSeparator();
  Archivo->addAction(Accion("AFSalir"));

  QMenu *Edicion = MenuEdicion = menuBar()->addMenu(tr("&Edición"));
  Agregar(Edicion, {"AEInsertar", "AEAdicionar", "AEEliminar", "-", "AECortar", "AECopiar", "AEPegar", "-"});
  QMenu *Orden = Edicion->addMenu(tr("&Ordenar"));
  Agregar(Orden, {"AEOrdenAsc", "AEOrdenDes"});
  Agregar(Edicion, {"AESubir", "AEBajar", "-", "AEPrimero", "AEAnterior", "AESiguiente", "AEUltimo", "-",
                    "AEMultiplicar", "AEForma", "AEUbi"});

  QMenu *Ver = MenuVer = menuBar()->addMenu(tr("&Ver"));
  Agregar(Ver, {"AVPiezas", "AVMateriales", "AVCintas", "AVGrupos", "AVSolucion", "AVPatrones", "AVReportes",
                "AVUbis", "-"});
  QMenu *Insp = Ver->addMenu(tr("&Inspectores"));
  Agregar(Insp, {"AVInspectores", "AVInspDer", "-", "AVInsPieza", "AVInsMaterial", "AVInsCinta", "AVInsGrupo",
                 "AVInsVixo", "AVInsPatron", "AVInsDravos", "AVInsUbis"});
  QMenu *MBarras = Ver->addMenu(tr("&Barras de herramientas"));
  Agregar(MBarras, {"AVToolBars", "-", "AVTBEstandar", "AVTBUbi", "AVTBSolucion", "AVTBAjuste", "AVTBPatron",
                    "AVTBReporte"});
  Agregar(Ver, {"AVStatusBar", "AVMiniaturas", "AVCambiarVista", "-", "AVEncajarPatron", "AVZoomInPatron",
                "AVZoomOutPatron"});
  QMenu *Etiquetas = Ver->addMenu(tr("E&tiquetas"));
  Agregar(Etiquetas, {"AVEtiDravo", "AVEtiPieza", "AVEtiSob"});
  QMenu *Zoom = Ver->addMenu(tr("&Zoom"));
  Agregar(Zoom, {"AVCicloZoom", "-", "AVZoom100", "AVZoomAncho", "AVZoomTodo"});

  QMenu *Ajuste = menuBar()->addMenu(tr("A&juste"));
  Agregar(Ajuste, {"AALimpiar", "AADravoVer", "AADravoHor", "AAPiezas", "-", "AAUnir", "AAIntercambiar",
                   "AAAmpliar", "AAReducir", "AARotar", "-", "AAAjustarDravos", "AAAjustarSobrante", "AAEncajar",
                   "AARellenar", "-", "AARepeticion", "AAEtiqueta", "AADeseleccionar", "-", "AAStepBack"});

  QMenu *Solucion = menuBar()->addMenu(tr("&Solución"));
  Agregar(Solucion, {"ASOptimizar", "ASFiltrar", "-"});
  QMenu *Redondeo = Solucion->addMenu(tr("&Redondeo"));
  Agregar(Redondeo, {"ASRedExa", "ASRedDef", "ASRedExc", "ASRedTeo", "ASRedTri"});
  Agregar(Solucion, {"ASLimpiarSolucion", "ASPurgarSolucion", "-", "ASAjustarSobrante", "ASAjustarPatrones",
                     "ASActualizarResultados", "-", "ASRellenar", "ASCalcularPuzles", "AMCalcular"});

  QMenu *Reporte = menuBar()->addMenu(tr("&Reporte"));
  Agregar(Reporte, {"ARAbrir", "AREditar", "ARCerrar", "ARCerrarTodos", "-", "ARVistaPreliminar", "ARPatrones",
                    "ARDetalle", "ARUbis", "-", "ARPagina", "ARImprimir", "ARExportar"});
  PMRecentRep = Reporte->addMenu(tr("Reportes recientes"));

  // Kept because plug-ins add their entries at the end of this menu, after the fixed ones.
  MPHerr = menuBar()->addMenu(tr("&Herramientas"));
  Agregar(MPHerr, {"AHOpciones", "AHConvertirUnidades", "AHConsumoIdeal", "AHHistorico", "-", "AHConsolaTeskal",
                   "AHRunTeskal"});
  PMRecentTeskal = MPHerr->addMenu(tr("Programas recientes"));
  Agregar(MPHerr, {"-", "AHCalculadoraWindows"});

  QMenu *Ventana = menuBar()->addMenu(tr("Ve&ntana"));
  Agregar(Ventana, {"AWCascade", "AWTileHorizontal", "AWTileVertical", "AWMinimizeAll"});
  // The open job windows, the active one checked, rebuilt each time the menu opens.
  connect(Ventana, &QMenu::aboutToShow, this, [this, Ventana] {
    // The call returns a copy of the list, so items can be deleted while it is walked. The
    // property tells the entries added here from the four fixed commands, which must stay.
    for (QAction *A : Ventana->actions())
      if (A->property("VentanaTrabajo").toBool())
        delete A;
    // Numbers the windows from 1. The first nine get their digit as a mnemonic, "&1 " to "&9 ";
    // later ones show the bare name. The separator is added with the first job window, so an empty
    // list leaves none behind.
    int N = 0;
    for (QMdiSubWindow *Marco : Mdi->subWindowList()) {
      auto *Hija = qobject_cast<TMDIChild *>(Marco->widget());
      if (!Hija)
        continue;
      if (N == 0)
        Ventana->addSeparator()->setProperty("VentanaTrabajo", true);
      QString Titulo = (++N < 10 ? "&" + QString::number(N) + " " : QString()) + Hija->NombreCompleto();
      QAction *A = Ventana->addAction(Titulo, this, [this, Marco] { Mdi->setActiveSubWindow(Marco); });
      A->setProperty("VentanaTrabajo", true);
      A->setCheckable(true);
      A->setChecked(Hija == Actual);
    }
  });

  QMenu *Ayuda = menuBar()->addMenu(tr("Ay&uda"));
  Agregar(Ayuda, {"AHtmlHelp", "HelpReadme", "-", "HelpAbout1"});
}

void TMainForm::CrearBarras() {
  const QString Titulos[6] = {tr("Estándar"), tr("Ubicación"), tr("Solución"), tr("Ajuste"), tr("Patrón"), tr("Reporte")};
  const char *Nombres[6] = {"tbrEstandard", "tbrUbi", "tbrSolucion", "tbrAjuste", "tbrPatron", "tbrReporte"};
  // The position is the bar's index in Barras, in AccionesBarras and in the stored layout, so the
  // order of these rows has to match the names and titles above.
  const std::initializer_list<const char *> Contenido[6] = {
      {"AFNuevo", "AFAbrir", "AFGuardar", "-", "AECortar", "AECopiar", "AEPegar", "-", "AHOpciones", "AHtmlHelp"},
      {"AEForma", "AEUbi", "ASCalcularPuzles", "AMCalcular"},
      {"ASOptimizar", "ASFiltrar", "ASCicloRed", "ASAjustarPatrones", "ASActualizarResultados"},
      {"AALimpiar", "AADravoVer", "AADravoHor", "AAUnir", "AARotar", "AAStepBack"},
      {"AEPrimero", "AEAnterior", "AESiguiente", "AEUltimo", "AVEncajarPatron", "AVZoomInPatron", "AVZoomOutPatron"},
      {"ARVistaPreliminar", "ARImprimir", "ARExportar", "AVCicloZoom"}};
  for (int I = 0; I < 6; ++I) {
    Barras[I] = new QToolBar(Titulos[I], this);
    Barras[I]->setObjectName(Nombres[I]);
    Barras[I]->toggleViewAction()->setVisible(false); // the view actions stand for it
    // The bars live in one host above the job windows, where their places are kept.
    Barras[I]->setAllowedAreas(Qt::TopToolBarArea);
    Barras[I]->setFloatable(false);
    Barras[I]->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Remembers that the bar has been on show and so has a real position. GuardarVentana relies on
    // it to decide which stored places may be overwritten.
    connect(Barras[I], &QToolBar::visibilityChanged, this, [this, I](bool Visible) {
      if (Visible)
        BarrasColocadas[I] = true;
    });
    for (const char *N : Contenido[I]) {
      if (*N == '-') {
        Barras[I]->addSeparator();
      } else {
        // The buttons show icons only, so the action needs one before it reaches the bar.
        PonerIcono(Accion(N));
        Barras[I]->addAction(Accion(N));
      }
    }
  }
}

// --- Layout ---------------------------------------------------------------------------------

void TMainForm::ColocarBarras() {
  // Default flow: each bar right of the one before, a new row when the
  // frame's width is used up. Places are kept relative to the host's corner,
  // where the first bar of the first row stands at 0, 0, and the first bar of
  // every row at left 0: so only a layout stored all at zero (none stored
  // yet) takes the default flow; any other layout puts every bar at its
  // stored place. Qt's tool bar area keeps rows, so the places become an
  // order and row breaks.
  const TEntorno &E = Globales().Entorno;
  // The bar's index travels with its place, because the sort below changes the order.
  struct TLugar {
    int I, X, Y;
  };
  // One coordinate other than zero is enough to count the layout as stored.
  bool Guardado = false;
  for (int I = 0; I < 6; ++I)
    Guardado = Guardado || E.GetBarra(I).Izquierda != 0 || E.GetBarra(I).Arriba != 0;
  std::vector<TLugar> Lugares;
  // The default places are worked out even if a stored layout is used, because AltoFila is needed
  // for telling rows apart.
  int X = 0, Y = 0, AltoFila = 0;
  for (int I = 0; I < 6; ++I) {
    QSize T = Barras[I]->sizeHint();
    if (I > 0) {
      X += Barras[I - 1]->sizeHint().width();
      // In a frame 800 wide with bars of 300, the first two stand at 0 and 300. The third would
      // end at 900, so it goes to left 0 of the next row.
      if (X + T.width() > width()) {
        X = 0;
        Y += AltoFila;
      }
    }
    AltoFila = std::max(AltoFila, T.height());
    TBarraEntorno B = E.GetBarra(I);
    if (Guardado)
      Lugares.push_back({I, B.Izquierda, B.Arriba});
    else
      Lugares.push_back({I, X, Y});
  }
  // Sorts by top, then by left. The sort is stable, so bars with the same place keep their index
  // order.
  std::stable_sort(Lugares.begin(), Lugares.end(),
                   [](const TLugar &A, const TLugar &B) { return A.Y != B.Y ? A.Y < B.Y : A.X < B.X; });
  // Bars of one row share their top; half a bar's height tells rows apart.
  int FilaY = Lugares.front().Y;
  for (const TLugar &L : Lugares) {
    removeToolBar(Barras[L.I]);
    // With bars 30 high the limit is 15: tops at 0 and 4 share a row, a top at 30 opens a new one.
    // The limit of at least 1 avoids a break between bars of equal top.
    if (L.Y - FilaY >= std::max(1, AltoFila / 2)) {
      addToolBarBreak();
      FilaY = L.Y;
    }
    addToolBar(Qt::TopToolBarArea, Barras[L.I]);
  }
}

// Puts the stored settings on the frame, at start-up and again after the options dialog has
// changed them. The geometry comes first, because ColocarBarras breaks its rows by the frame's
// width.
void TMainForm::RestaurarVentana() {
  const TEntorno &E = Globales().Entorno;
  setGeometry(E.GetIzquierda(), E.GetArriba(), E.GetAncho(), E.GetAlto());
  // A place stored on a larger screen would put the frame partly out of reach.
  if (QScreen *Pantalla = screen(); Pantalla && !Pantalla->availableGeometry().contains(geometry()))
    ColocarEnPantalla(this, nullptr);
  Accion("AVStatusBar")->setChecked(E.GetBarraEstado());
  // Set directly as well, since a check mark that already has the right value sends no signal. The
  // bars below need the same.
  PSB->setVisible(E.GetBarraEstado());
  ColocarBarras();
  for (int I = 0; I < 6; ++I)
    AccionesBarras[I]->setChecked(E.GetBarra(I).Visible);
  Accion("AVToolBars")->setChecked(E.GetBarrasHerramientas());
  // Comes after ColocarBarras because removing a tool bar from the window hides it, and adding it
  // again does not show it.
  for (int I = 0; I < 6; ++I)
    Barras[I]->setVisible(E.GetBarrasHerramientas() && E.GetBarra(I).Visible);
  // The store holds the hidden views and the action shows the visible ones, hence the negation
  // here and in GuardarVentana.
  for (int I = 0; I < 16; ++I)
    AccionesVistas[I]->setChecked(!E.GetVistaOculta(I));
  Accion("AVInspDer")->setChecked(E.GetInspectoresDerecha());
  Accion("AVInspectores")->setChecked(E.GetInspectores());
  Accion("AVMiniaturas")->setChecked(!E.GetSinMiniaturas());
}

// Copies the state of the frame, bars and views into the settings record in memory. Writing that
// record to the store is a separate step, done by FinalizarGlobales.
void TMainForm::GuardarVentana() {
  TEntorno &E = Globales().Entorno;
  uint8_t Estado = isMinimized() ? evMinimizado : isMaximized() ? evMaximizado : evNormal;
  E.SetEstadoPrincipal(Estado);
  // A minimised or maximised frame has no useful geometry of its own, so the last normal one stays
  // stored.
  if (Estado == evNormal) {
    QRect G = geometry();
    E.SetIzquierda(G.left());
    E.SetArriba(G.top());
    E.SetAncho(G.width());
    E.SetAlto(G.height());
  }
  E.SetIdioma(TTeskal::FIdioma);
  // New job windows take over the size and state of the current one. It is measured on the MDI
  // frame around the job, which is what NuevaVentana resizes.
  if (Actual) {
    QWidget *Marco = Actual->parentWidget() ? Actual->parentWidget() : Actual;
    uint8_t EH = Marco->isMinimized() ? evMinimizado : Marco->isMaximized() ? evMaximizado : evNormal;
    E.SetEstadoHija(EH);
    if (EH == evNormal) {
      E.SetAnchoHija(Marco->width());
      E.SetAltoHija(Marco->height());
    }
  }
  // Places relative to the host's corner: the top left of the bars on show.
  QPoint Esquina(0, INT_MAX);
  // Finds the top of the highest bar that has a place. Bars at 24 and 54 are stored as 0 and 30,
  // independent of the menu's height. If no bar was shown the value stays at INT_MAX, but then the
  // loop below does not use it either.
  for (int I = 0; I < 6; ++I)
    if (BarrasColocadas[I])
      Esquina.setY(std::min(Esquina.y(), Barras[I]->y()));
  for (int I = 0; I < 6; ++I) {
    TBarraEntorno B = E.GetBarra(I);
    B.Visible = AccionesBarras[I]->isChecked();
    // A bar not shown in this run has no place yet: it keeps the stored one.
    if (BarrasColocadas[I]) {
      QPoint P = Barras[I]->pos() - Esquina;
      B.Izquierda = P.x();
      B.Arriba = P.y();
    }
    E.SetBarra(I, B);
  }
  E.SetBarrasHerramientas(Accion("AVToolBars")->isChecked());
  E.SetBarraEstado(Accion("AVStatusBar")->isChecked());
  E.SetInspectores(Accion("AVInspectores")->isChecked());
  for (int I = 0; I < 16; ++I)
    E.SetVistaOculta(I, !AccionesVistas[I]->isChecked());
  E.SetInspectoresDerecha(Accion("AVInspDer")->isChecked());
  E.SetSinMiniaturas(!Accion("AVMiniaturas")->isChecked());
  // Taken from the engine, which holds the value in use, and stored as at least one.
  E.SetProcesadores(std::max<int32_t>(1, MotorUbi::Procesadores.load()));
}

// --- Job windows --------------------------------------------------------------------------

bool TMainForm::HayVentanaActiva() const {
  // Stricter than having a current job: a minimised job window keeps Actual set but does not
  // count, so job commands are off until it is restored.
  return Actual && !(Actual->parentWidget() && Actual->parentWidget()->isMinimized());
}

// Creates an empty job in its own MDI window and makes it current. The number in its caption is
// the count of open windows plus one, so with two open the next is number 3.
TMDIChild *TMainForm::NuevaVentana() {
  QString Titulo = Q(RSNuevo.Texto()) + QString::number(Hijas.size() + 1);
  auto *Hija = new TMDIChild(this, Titulo);
  Hijas.push_back(Hija);
  // The area's frame becomes the parent of the job window. Closing and resizing therefore go
  // through parentWidget elsewhere in this class.
  QMdiSubWindow *Marco = Mdi->addSubWindow(Hija);
  Marco->setAttribute(Qt::WA_DeleteOnClose);
  const TEntorno &E = Globales().Entorno;
  // Sizes of zero mean that none is stored, and the area's own size stays.
  if (E.GetAnchoHija() > 0 && E.GetAltoHija() > 0)
    Marco->resize(E.GetAnchoHija(), E.GetAltoHija());
  if (E.GetEstadoHija() == evMaximizado)
    Marco->showMaximized();
  else
    Marco->show();
  Mdi->setActiveSubWindow(Marco);
  Activada(Hija); // creating it activates it, also when the frame is not the active window
  return Hija;
}

// The one way to open a job: commands, recent files, scripts and the start-up file use it. An
// empty name gives a new job, and a failure is reported here and gives null, so callers need no
// error handling of their own.
TMDIChild *TMainForm::AbrirDocumento(const QString &Nombre) {
  TMDIChild *Hija = NuevaVentana();
  if (Nombre.isEmpty())
    return Hija;
  try {
    TCursorEspera Espera;
    // A template starts a new job with its contents instead of being opened as a file. The
    // comparison ignores case, so .PLA counts too.
    if (QFileInfo(Nombre).suffix().compare(QString(ExtPlantilla).mid(1), Qt::CaseInsensitive) == 0)
      Hija->Vix().Nuevo(S(Nombre));
    else
      Hija->Vix().Abrir(S(Nombre));
  } catch (const std::exception &Error) {
    // The window made for the file goes with it: an empty "Nuevo" window left
    // behind each refused file would only look like a job.
    CerrarSinPreguntar(Hija);
    Host().MsgError(S(tr("No se pudo abrir %1:\n%2").arg(Nombre, Q(Error.what()))));
    return nullptr;
  }
  Hija->Refrescar();
  Hija->setFocus();
  return Hija;
}

// Marking the job as saved first makes PreguntarGuardar agree without a question when the frame is
// closed.
void TMainForm::CerrarSinPreguntar(TMDIChild *Ventana) {
  Ventana->Vix().Incluir(eGuardado); // nothing of it is the user's work
  if (QWidget *Marco = Ventana->parentWidget())
    Marco->close();
  // Cerrada has cleared Actual if the closed window was the current one. Should the area already
  // have another window active without saying so, it becomes current here; otherwise commands
  // would stay off with jobs still open.
  if (Actual == nullptr && !Hijas.empty())
    if (QMdiSubWindow *Otra = Mdi->activeSubWindow())
      Activada(qobject_cast<TMDIChild *>(Otra->widget()));
}

// True only when the job was really written. A job without a file name goes to the save-as path,
// where a cancel gives false.
bool TMainForm::GuardarDocumento(TMDIChild *Ventana) {
  if (Ventana->Vix().GetArchivo().empty())
    return GuardarDocumentoComo(Ventana);
  std::string Archivo = Ventana->Vix().GetArchivo();
  try {
    TCursorEspera Espera;
    Ventana->Vix().Guardar(Archivo);
  } catch (const std::exception &Error) {
    Host().MsgError(S(tr("No se pudo guardar %1:\n%2").arg(Q(Archivo), Q(Error.what()))));
    return false;
  }
  Ventana->Refrescar();
  return true;
}

// The replaceable function comes before the dialog. Both give an empty name for a cancel, which
// returns false just as a failed save does, so a pending close stops in either case.
bool TMainForm::GuardarDocumentoComo(TMDIChild *Ventana) {
  TVix &V = Ventana->Vix();
  QString Propuesto = V.GetArchivo().empty() ? Q(Globales().Entorno.GetCarpetaVixorios() + V.GetNombre())
                                             : Q(V.GetArchivo());
  QString Archivo;
  if (ElegirArchivoGuardar) {
    Archivo = ElegirArchivoGuardar(Propuesto);
  } else {
    QFileDialog D(this, tr("Guardar como"), Propuesto, FiltroQt(S(tr(FiltroVixorios))));
    D.setAcceptMode(QFileDialog::AcceptSave);
    // Completes a name typed without an extension: caja becomes caja.vix.
    D.setDefaultSuffix("vix");
    D.selectFile(Propuesto);
    if (D.exec() == QDialog::Accepted && !D.selectedFiles().isEmpty())
      Archivo = D.selectedFiles().first();
  }
  if (Archivo.isEmpty())
    return false;
  try {
    TCursorEspera Espera;
    V.Guardar(S(Archivo));
  } catch (const std::exception &Error) {
    Host().MsgError(S(tr("No se pudo guardar %1:\n%2").arg(Archivo, Q(Error.what()))));
    return false;
  }
  Ventana->Refrescar();
  return true;
}

// Tells whether the window may close: true for a saved job, a successful save or a refusal to
// save. TMDIChild::closeEvent keeps the window when this gives false.
bool TMainForm::PreguntarGuardar(TMDIChild *Ventana) {
  TVix &V = Ventana->Vix();
  if (V.Tiene(eGuardado))
    return true;
  bool Plantilla = QFileInfo(Q(V.GetArchivo())).suffix().compare("pla", Qt::CaseInsensitive) == 0;
  QString Nombre = Q(V.GetNombre());
  QString Pregunta = Plantilla ? tr("La plantilla %1\nha sido modificada ¿Desea guardarla?").arg(Nombre)
                               : tr("El vixorio %1\nha sido modificado ¿Desea guardarlo?").arg(Nombre);
  switch (Host().MsgConfirmar(S(Pregunta), mrYes, true)) {
  case mrYes:
    // The saved mark is tested as well as the result, so a job that still counts as changed after
    // saving keeps its window.
    return GuardarDocumento(Ventana) && V.Tiene(eGuardado);
  case mrNo:
    return true;
  // Any answer other than yes or no counts as a cancel.
  default:
    return false;
  }
}

// The common entry for a change of the current job, reached from the area's signal, from focus and
// from code. Repeated calls for the same window return at once, so callers need not coordinate.
// The console follows so that its scripts work on the same job.
void TMainForm::Activada(TMDIChild *Ventana) {
  if (Actual == Ventana)
    return;
  Actual = Ventana;
  Consola->SetVixActivo(Ventana ? &Ventana->Vix() : nullptr);
  ActualizarTitulo();
  PedirEstado();
}

// Called from the window's close event, once the close is certain and while the window still
// exists. From here on neither the list nor Actual or the console may refer to it.
void TMainForm::Cerrada(TMDIChild *Ventana) {
  Hijas.erase(std::remove(Hijas.begin(), Hijas.end(), Ventana), Hijas.end());
  if (Actual == Ventana) {
    Actual = nullptr;
    Consola->SetVixActivo(nullptr);
  }
  PedirEstado();
}

// --- File commands ------------------------------------------------------------------------

void TMainForm::AFNuevo() {
  QString Plantilla;
  // With the replaceable function set, it delivers the template's path itself; otherwise the
  // dialog runs and its choice is read afterwards.
  bool Ok = ElegirPlantilla ? ElegirPlantilla(Plantilla) : DlgNuevo->Ejecutar(MostrarModal);
  if (!ElegirPlantilla)
    Plantilla = DlgNuevo->Plantilla;
  if (!Ok)
    return;
  // A missing template would silently give an empty job of the wrong kind.
  if (!QFileInfo::exists(Plantilla)) {
    Host().MsgError(Rtl::Fmt(RSArchivoNoEncontrado.Texto(), S(Plantilla)));
    return;
  }
  AbrirDocumento(Plantilla);
}

// The chosen files open one by one. One that fails reports its error and does not stop the rest.
void TMainForm::AFAbrir() {
  QStringList Archivos;
  if (ElegirArchivosAbrir) {
    Archivos = ElegirArchivosAbrir();
  } else {
    QFileDialog D(this, tr("Abrir"), Q(Globales().Entorno.GetCarpetaVixorios()), FiltroQt(S(tr(FiltroVixorios))));
    D.setFileMode(QFileDialog::ExistingFiles);
    D.setDefaultSuffix("vix");
    if (D.exec() == QDialog::Accepted)
      Archivos = D.selectedFiles();
  }
  for (const QString &A : Archivos)
    AbrirDocumento(A);
}

void TMainForm::AFGuardar() {
  if (Actual)
    GuardarDocumento(Actual);
}

void TMainForm::AFGuardarComo() {
  if (Actual)
    GuardarDocumentoComo(Actual);
}

// Closes the MDI frame, which in turn asks the job window's closeEvent. Closing the inner widget
// alone would leave an empty frame.
void TMainForm::AFCerrar() {
  if (!Actual)
    return;
  if (QWidget *Marco = Actual->parentWidget())
    Marco->close();
  else
    Actual->close();
}

void TMainForm::AFCerrarTodo() { CerrarTodo(); }

// Closes the job windows from the first on and stops at the first that refuses, leaving the later
// ones open. True means that none is left.
bool TMainForm::CerrarTodo() {
  while (!Hijas.empty()) {
    TMDIChild *Primera = Hijas.front();
    QWidget *Marco = Primera->parentWidget() ? Primera->parentWidget() : Primera;
    Marco->close();
    // Let a released window disappear before looking again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The window is still in the list, so its close was refused. Returning here also keeps the
    // loop from asking the same question for ever. The pointer is only compared, as the window may
    // be gone.
    if (!Hijas.empty() && Hijas.front() == Primera)
      return false;
  }
  return true;
}

void TMainForm::AFSalir() { Salir(); }

void TMainForm::ASOptimizar() {
  if (Actual)
    Actual->Vix().Optimizar(false);
}

// The layout is taken before the windows close, because the current job window's size is part of
// it. If a job refuses to close, the program goes on as before. Otherwise the flag lets closeEvent
// accept, and the timer stops so that no idle pass runs in between.
bool TMainForm::Salir() {
  GuardarVentana();
  if (!CerrarTodo())
    return false;
  Saliendo = true;
  Ocio.stop();
  close();
  return true;
}

// Leaves the program by the normal way first; without its consent nothing is switched off.
bool TMainForm::SalirYApagar() {
  if (!Salir())
    return false;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Power off only when no job is left open in any state: a refused or
  // pending close keeps the computer running.
  if (Hijas.empty() && Mdi->subWindowList().isEmpty() && ApagarSistema)
    ApagarSistema();
  return true;
}

// Runs in two rounds. The first comes from the user and is turned down in favour of Salir, which
// closes the jobs, sets Saliendo and calls close again. That second round is accepted and reports
// the end through AlTerminar.
void TMainForm::closeEvent(QCloseEvent *E) {
  if (Saliendo) {
    E->accept();
    if (AlTerminar)
      AlTerminar();
    return;
  }
  // The window manager's close runs the exit command instead.
  E->ignore();
  // While an operation pumps events from the main thread, a close is simply dropped, since the
  // jobs may be in use.
  if (!TMiStatusBar::OperacionEnCurso())
    Proteger([this] { Salir(); });
}

bool TMainForm::event(QEvent *E) {
  // Hints go to the status bar's own panel, never over a progress.
  if (E->type() == QEvent::StatusTip) {
    PSB->MostrarHint(static_cast<QStatusTipEvent *>(E)->tip());
    return true;
  }
  return QMainWindow::event(E);
}

bool TMainForm::eventFilter(QObject *Objeto, QEvent *E) {
  // End, Home and the arrows over the pattern view, the placement view or the
  // report preview of the active job window walk its nodes or items; the
  // override keeps a short cut with the same key from taking them first.
  if (E->type() != QEvent::KeyPress && E->type() != QEvent::ShortcutOverride)
    return QMainWindow::eventFilter(Objeto, E);
  auto *K = static_cast<QKeyEvent *>(E);
  QWidget *Foco = QApplication::focusWidget();
  // A key press that a widget does not take goes on to its parents and passes this filter again;
  // comparing with the focus widget handles it once. The keypad mark is allowed because the
  // keypad's arrows carry it, while Ctrl, Shift or Alt leave the key alone.
  if (Objeto != Foco || !HayVentanaActiva() || (K->modifiers() & ~Qt::KeypadModifier))
    return QMainWindow::eventFilter(Objeto, E);
  TChildWin *C = Actual->Cuerpo();
  if (E->type() == QEvent::ShortcutOverride) {
    if (!C->EsTeclaVista(Foco, K->key()))
      return QMainWindow::eventFilter(Objeto, E);
    // An accepted override tells Qt to deliver the key as a normal press to the widget, and that
    // press is handled below.
    E->accept();
    return true;
  }
  bool Hecho = false;
  // If the handler throws, Hecho stays false and the key takes its usual way.
  Proteger([&] { Hecho = C->TeclaVista(Foco, K->key()); });
  if (Hecho)
    PedirEstado();
  return Hecho || QMainWindow::eventFilter(Objeto, E);
}

void TMainForm::HelpAbout() { MostrarModal(*About); }

void TMainForm::HelpReadme() { AbrirDocumentoAyuda(Q(ExePath) + "Readme.txt"); }

// Takes the first of these programs found on the search path. It is started detached, so it stays
// open when this program ends.
void TMainForm::Calculadora() {
  for (const char *P : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "xcalc"}) {
    QString Ruta = QStandardPaths::findExecutable(P);
    if (!Ruta.isEmpty()) {
      QProcess::startDetached(Ruta, {});
      return;
    }
  }
  Host().MsgError(S(tr("No se encontró una calculadora en el sistema")));
}

// --- Scripting console ------------------------------------------------------------------

void TMainForm::AHConsolaTeskal() {
  // A console that is already open keeps its text: it is prepared only when hidden, and otherwise
  // just brought to the front.
  if (!Consola->isVisible()) {
    Consola->Preparar(QString(), 0, nullptr, false, QString());
    Consola->show();
  }
  Consola->raise();
  Consola->activateWindow();
}

void TMainForm::AHRunTeskal() {
  QString Archivo;
  if (ElegirProgramaEjecutar) {
    Archivo = ElegirProgramaEjecutar();
  } else {
    QFileDialog D(this, tr("Ejecutar programa"), Q(Globales().Entorno.GetCarpetaTeskal()),
                  FiltroQt(RSConsolaFiltroEjecutar.Texto()));
    D.setFileMode(QFileDialog::ExistingFile);
    D.setDefaultSuffix("teskc");
    if (D.exec() == QDialog::Accepted && !D.selectedFiles().isEmpty())
      Archivo = D.selectedFiles().first();
  }
  if (Archivo.isEmpty())
    return;
  // The program joins the recent list before it runs, so one that fails can be corrected and
  // started again from the menu.
  AddRecentFile(S(Archivo), Lista(lrTeskal));
  ReconstruirRecientes();
  Consola->EjecutarArchivo(Archivo);
}

// --- Recent files ---------------------------------------------------------------------------

void TMainForm::ReconstruirRecientes() {
  // In the order of TListaReciente, since the loop index serves both for the menu and for Lista.
  QMenu *Menus[3] = {PMRecentVix, PMRecentTeskal, PMRecentRep};
  for (int L = 0; L < 3; ++L) {
    // The entries belong to the menu, so clearing it also deletes their actions and connections.
    Menus[L]->clear();
    for (const std::string &A : Lista(L)) {
      QString Archivo = Q(A);
      QAction *Item = Menus[L]->addAction(QFileInfo(Archivo).fileName());
      Item->setStatusTip(Archivo);
      Item->setToolTip(Archivo);
      // The handler copies the path, because opening a file can change or rebuild the list that it
      // came from.
      connect(Item, &QAction::triggered, this, [this, Archivo, L] { Proteger([&] { AbrirReciente(Archivo, L); }); });
    }
    Menus[L]->setEnabled(!Lista(L).empty());
  }
}

// Failures are thrown, not shown: the menu entry runs this through the guard, which displays the
// message. A file that no longer exists also leaves the list, so the dead entry is reported once.
void TMainForm::AbrirReciente(const QString &Archivo, int L) {
  if (!QFileInfo::exists(Archivo)) {
    DelRecentFile(S(Archivo), Lista(L));
    ReconstruirRecientes();
    throw EVix(Rtl::Fmt(RSArchivoNoEncontrado.Texto(), S(Archivo)));
  }
  if (L == lrVixorios) {
    // The list is not touched here. The job window takes a loaded job out of it and puts it back
    // on closing, so the list holds jobs that are not open.
    AbrirDocumento(Archivo);
  } else if (L == lrTeskal) {
    AddRecentFile(S(Archivo), Lista(L));
    ReconstruirRecientes();
    Consola->EjecutarArchivo(Archivo);
  } else {
    // A report belongs to a job: it opens into the current job window's reports sheet.
    if (!Actual)
      throw EVix(tr("Abra un vixorio para abrir en él el reporte %1").arg(Archivo).toStdString());
    Actual->Cuerpo()->AbrirReportes({S(Archivo)});
    TReportes *Reportes = Actual->Vix().GetReportes();
    // Makes the last report of the job's list the current one.
    Reportes->SetIDActual(Reportes->Contador());
    PedirEstado();
  }
}

// This method and the two after it change one list and rebuild the menus straight away, so the
// menu and the stored list do not drift apart.
void TMainForm::AgregarRecienteVixorio(const QString &Archivo) {
  AddRecentFile(S(Archivo), Globales().RecientesVix);
  ReconstruirRecientes();
}

void TMainForm::QuitarRecienteVixorio(const QString &Archivo) {
  DelRecentFile(S(Archivo), Globales().RecientesVix);
  ReconstruirRecientes();
}

void TMainForm::AgregarRecienteReporte(const QString &Archivo) {
  AddRecentFile(S(Archivo), Globales().RecientesRep);
  ReconstruirRecientes();
}

// --- Enabling, idle and status --------------------------------------------------------------

TEditorForma *TMainForm::GetEditorForma() {
  // Made at the first use and then shared by the job windows, which is why EditarForma sets its
  // hooks anew at each call.
  if (!EditorForma) {
    EditorForma = new TEditorForma(this);
    EditorForma->setWindowFlag(Qt::Tool);
    EditorForma->AlOpciones = [this] { OpcionesDesdeEditor(); };
    EditorForma->hide();
  }
  return EditorForma;
}

// Opens the current piece's shape in the editor and ties the editor to the job window. Each side
// gets functions that reach the other, so that inspector and drawing show the same selection. The
// order is shape, hooks, then Editar.
void TMainForm::EditarForma() {
  if (!Actual)
    return;
  TVix &V = Actual->Vix();
  TPieza *P = V.GetPiezas()->GetActual();
  if (!P)
    return;
  // A piece without a shape gets an empty one, even if nothing is drawn.
  if (!P->GetForma()) {
    TLoteCambios Lote(&V);
    P->SetForma(std::make_unique<TForma>(&V));
  }
  TEditorForma *E = GetEditorForma();
  TChildWin *C = Actual->Cuerpo();
  // The editor's menu is merged once the editor sits in the job window, and separated again when
  // it leaves.
  E->AlAcoplar = [this, C](TEditorGra *Ed) {
    C->AcoplarEditor(Ed);
    FusionarMenu(Ed->MenuPrincipal());
  };
  // Undoes the whole coupling when the edit ends. The window's functions capture the editor and
  // the editor's capture the window; since either may be used without the other later, a leftover
  // one would act on the wrong job or on a window that is gone. A hook added below needs its reset
  // here.
  E->AlDesacoplar = [this, C, E](TEditorGra *Ed) {
    C->DesacoplarEditor(Ed);
    SepararMenu();
    C->AntesEscribirForma = nullptr;
    C->CerrarEditor = nullptr;
    C->FormaEditada = nullptr;
    C->PuntosEditados = nullptr;
    C->RefsEditadas = nullptr;
    C->HayPuntosSeleccionados = nullptr;
    E->AlCargarContornos = nullptr;
    E->AlCambiarPuntos = nullptr;
    ActualizarAcciones();
  };
  E->AlOpciones = [this] { OpcionesDesdeEditor(); };
  E->AlInspeccionarForma = [C](TForma *F) { C->InspeccionarForma(F); };
  E->AlInspeccionarContornos = [C](const std::vector<TContorno *> &L) { C->InspeccionarContornos(L); };
  // The contour inspector shows and edits the editor's selected references
  // or points together.
  C->FormaEditada = [E] { return E->Editando() ? E->GetFormaViva() : nullptr; };
  C->PuntosEditados = [E] { return E->PuntosSeleccionados(); };
  C->RefsEditadas = [E] { return E->RefsSeleccionadas(); };
  C->HayPuntosSeleccionados = [E] { return E->HayPuntosSeleccionados(); };
  E->AlCargarContornos = [C](TForma *F) { C->CargarInspector(C->InsCon, F->GetContornos()); };
  E->AlCambiarPuntos = [C] { C->InsCon->Actualizar(0); };
  // Runs before the inspector writes to the shape. A drawing step in progress is cancelled first,
  // and then the state is put on the undo stack, so the step back returns to a finished shape.
  C->AntesEscribirForma = [E] {
    if (E->GetEstado() != TEditorGra::esInactivo)
      E->Cancelar();
    if (E->GetFormaEditada())
      E->ApilarDeshacer(E->GetFormaEditada());
  };
  // The job window's destructor uses this to end the edit while the job still exists.
  C->CerrarEditor = [E] { E->Cerrar(); };
  // Comes after the hooks, because starting the edit may already call them.
  E->Editar(P->GetForma());
  ActualizarAcciones();
}

void TMainForm::EditarEtiqueta() {
  if (!Actual)
    return;
  TDravo *N = Actual->Cuerpo()->NodoActual();
  if (!N)
    return;
  // The dialog edits a label of its own; OK writes it to the node.
  TEtiqueta E(N);
  DlgEtiqueta->Preparar(&E);
  if (!MostrarModal(*DlgEtiqueta))
    return;
  // The further step is taken only after OK and if the dialog asks for it; a cancel has returned
  // before.
  if (DlgEtiqueta->Propagar())
    N->PropagarEtiqueta();
}

TEditorUbi *TMainForm::GetEditorUbi() {
  // Follows the same pattern as GetEditorForma: one editor for the program, created when first
  // needed and hidden until an edit starts.
  if (!EditorUbi) {
    EditorUbi = new TEditorUbi(this);
    EditorUbi->setWindowFlag(Qt::Tool);
    EditorUbi->AlOpciones = [this] { OpcionesDesdeEditor(); };
    EditorUbi->hide();
  }
  return EditorUbi;
}

// The counterpart of EditarForma for placements, which have two sources: the current node of a
// pattern or the current item of the placements sheet. After that choice the path is the same for
// both.
void TMainForm::EditarUbi() {
  if (!Actual)
    return;
  TVix &V = Actual->Vix();
  TChildWin *C = Actual->Cuerpo();
  TUbi *U = nullptr;
  if (C->HojaActual() == TChildWin::tbPatrones) {
    TDravo *N = C->NodoActual();
    if (!N || !(N->GetEsSobrante() || N->GetEsUbi()))
      return;
    // The pattern's undo step comes first, so that the window can give the node back.
    C->ApilarDeshacer(N->GetPatron(), 3);
    // A leftover node has no placement yet and gets an empty one. It comes after the undo step
    // above, so that stepping back also removes it.
    if (!N->GetUbi()) {
      TLoteCambios Lote(&V);
      N->SetUbi(std::make_unique<TUbiDravo>(&V));
    }
    U = N->GetUbi();
  } else
    U = V.GetUbisVix()->GetActual();
  // Covers the placements sheet without a current item; the pattern branch has made sure of one.
  if (!U)
    return;
  TEditorUbi *E = GetEditorUbi();
  E->AlAcoplar = [this, C](TEditorGra *Ed) {
    C->AcoplarEditor(Ed);
    FusionarMenu(Ed->MenuPrincipal());
  };
  // As in EditarForma, this clears what the code below sets, on both sides. Cancelable is among it
  // because it refers to this frame's status bar.
  E->AlDesacoplar = [this, C, E](TEditorGra *Ed) {
    C->DesacoplarEditor(Ed);
    SepararMenu();
    C->CerrarEditor = nullptr;
    C->AntesEscribirForma = nullptr;
    C->PolosEditados = nullptr;
    C->UbiEditada = nullptr;
    E->FormasSeleccionadas = nullptr;
    E->FormasMostradas = nullptr;
    E->AlInspeccionarUbi = nullptr;
    E->AlInspeccionarPolos = nullptr;
    E->AlInspeccionarTodas = nullptr;
    E->AlPintarVista = nullptr;
    E->Cancelable = nullptr;
    ActualizarAcciones();
  };
  E->AlOpciones = [this] { OpcionesDesdeEditor(); };
  E->FormasSeleccionadas = [C] { return C->FormasInspeccionadas(); };
  // The row length of dropped shapes counts every shape the inspector lists.
  E->FormasMostradas = [C] { return C->FormasListadas(); };
  E->AlInspeccionarUbi = [C](TUbi *Ubi) { C->InspeccionarUbi(Ubi); };
  E->AlInspeccionarPolos = [C](const std::vector<TPolo *> &L) { C->InspeccionarFormasPolos(L); };
  E->AlInspeccionarTodas = [C] { C->InspeccionarTodasFormas(); };
  E->AlPintarVista = [C] { C->VistaEditorCambiada(); };
  // A slow nesting step of the editor shows its progress on the status bar,
  // and a key cancels it.
  E->Cancelable = [this](const std::function<void()> &Paso) {
    // Cancelling by key is possible while this object lives, that is, for the duration of the
    // step, and it ends even if the step throws.
    TCancelableMientras Cancelable(*Apl, *PSB);
    Paso();
  };
  C->PolosEditados = [E] { return E->PolosSeleccionados(); };
  C->UbiEditada = [E] { return E->GetUbi(); };
  // The same order as for shapes: first drop the unfinished step, then save the state for undo,
  // then let the inspector write.
  C->AntesEscribirForma = [E] {
    if (E->GetEstado() != TEditorGra::esInactivo)
      E->Cancelar();
    if (E->GetUbi())
      E->ApilarDeshacer(E->GetUbi());
  };
  C->CerrarEditor = [E] { E->Cerrar(); };
  E->Editar(U);
  ActualizarAcciones();
}

// The enabling rule, first match wins. Actions in Propias follow their own test. The rest need an
// active job window; then history and ideal consumption are on, an optimising job turns the others
// off, and what remains follows its test or is on. Tests of actions outside Propias may therefore
// rely on a current job.
void TMainForm::ActualizarAcciones() {
  for (auto &[Nombre, A] : Acciones) {
    auto Prueba = Pruebas.find(A);
    // Comes first, because these commands must work without a job, such as opening a file or
    // leaving the program.
    if (Propias.count(A)) {
      A->setEnabled(Prueba == Pruebas.end() || Prueba->second());
      continue;
    }
    if (!HayVentanaActiva()) {
      A->setEnabled(false);
      continue;
    }
    // Placed before the optimising test so that both stay available while the patterns are being
    // calculated.
    if (A == Accion("AHHistorico") || A == Accion("AHConsumoIdeal")) {
      A->setEnabled(true);
      continue;
    }
    if (Actual->Vix().Tiene(eOptimizando)) {
      A->setEnabled(false);
      continue;
    }
    A->setEnabled(Prueba == Pruebas.end() || Prueba->second());
  }
  // A docked editor's commands come first: the frame's commands with the
  // same keys wait until it ends.
  QWidget *Acoplado = Actual ? Actual->Cuerpo()->EditorAcoplado() : nullptr;
  // A last pass over the result: two enabled actions with the same keys would make the short cut
  // ambiguous, and Qt would run neither. The next pass after the editor has left enables them
  // again.
  if (Acoplado && (Acoplado == EditorForma || Acoplado == EditorUbi))
    for (QAction *Propia : Acoplado->actions())
      for (auto &[Nombre, A] : Acciones)
        if (!Propia->shortcut().isEmpty() && A->shortcut() == Propia->shortcut())
          A->setEnabled(false);
}

// The idle pass. Titles and enabling are refreshed every time; after that at most one further job
// is done per pass: the start-up file, ending a progress or repainting the status bar.
void TMainForm::AlOcio() {
  ActualizarTitulo();
  ActualizarAcciones();
  // The start-up file waits until the frame is visible, so its windows and messages have something
  // to appear on.
  if (isVisible() && !InicioEjecutado) {
    // Exactly once per process, also when the start-up file fails.
    InicioEjecutado = true;
    Proteger([this] { EjecutarInicio(); });
    return;
  }
  // A progress still on show while nothing pumps events has lost its operation, for instance
  // through an exception. It is ended here, and the status text follows at the next pass.
  if (PSB->EnProgreso() && !TMiStatusBar::Bombeando()) {
    PSB->TerminarProgreso();
    return;
  }
  if (PSB->RepintarPendiente)
    ActualizarBarraEstado();
}

// Sets a flag only. Many requests in a row thus cost one repaint, done by the next idle pass that
// has nothing more urgent.
void TMainForm::PedirEstado() { PSB->RepintarPendiente = true; }

void TMainForm::ActualizarTitulo() {
  // A maximized job window puts its caption, with its "[*]", into this
  // window's title; the mark there is this window's own, which the area
  // updates only on some of its changes: it follows the current job here.
  setWindowModified(Actual && !Actual->Vix().Tiene(eGuardado));
}

void TMainForm::ActualizarBarraEstado() {
  // Cleared before the work, so a request made while the panels are filled is not lost.
  PSB->RepintarPendiente = false;
  if (!Actual) {
    PSB->SetPanel(0, QString());
    PSB->SetPanel(1, QString());
    PSB->SetAnchoPanel1(80);
    return;
  }
  PSB->SetPanel(0, Q(Actual->Vix().GetArchivo()));
  QString Texto = " " + Actual->TextoEstado() + " ";
  PSB->SetPanel(1, Texto);
  // The panel is fitted to its text with 10 pixels to spare; without a job it goes back to 80.
  PSB->SetAnchoPanel1(PSB->fontMetrics().horizontalAdvance(Texto) + 10);
}

// The meaning of CuentaPos depends on the state: with 'I' it is the maximum, with 'P' the position
// reached, and with 'F' it is not used. Unknown states are ignored.
void TMainForm::MostrarProgreso(char Estado, int CuentaPos, const QString &Msg, bool Cancelar) {
  switch (Estado) {
  case 'I':
    PSB->IniciarProgreso(Msg, Cancelar);
    PSB->FijarMaximo(CuentaPos);
    break;
  case 'P':
    // Position 0 stands for one step forward, for callers that do not count for themselves.
    if (CuentaPos == 0)
      PSB->AvanzarUno();
    else
      PSB->AvanzarProgreso(CuentaPos);
    break;
  case 'F':
    PSB->TerminarProgreso();
    break;
  default:
    break;
  }
}

// --- Start-up file ------------------------------------------------------------------------

void TMainForm::OpcionesTrabajo() {
  if (!Actual || !DlgOpciones->Ejecutar(Actual->Vix(), MostrarModal))
    return;
  TCursorEspera Espera;
  // Done only after a change of the settings, because restoring moves the frame and its bars back
  // to their stored places.
  if (DlgOpciones->EntornoCambiado())
    RestaurarVentana();
  for (TMDIChild *H : Hijas)
    if (TChildWin *C = H->Cuerpo())
      C->AplicarEntorno();
}

// The first argument wins over default.tesk in the user's data folder. Without either the program
// starts empty. AlOcio calls this once, through the guard.
void TMainForm::EjecutarInicio() {
  QString Nombre = Argumentos.isEmpty() ? QString() : Argumentos.first();
  if (Nombre.isEmpty()) {
    Nombre = Q(MyAppDataPath) + "default.tesk";
    // The folder is tested too: without it the name would be relative and could pick up a file
    // from the working directory.
    if (MyAppDataPath.empty() || !QFileInfo::exists(Nombre))
      Nombre.clear();
  }
  if (Nombre.isEmpty())
    return;
  // Upper case makes the comparison independent of how the extension is written. Whatever is not a
  // script is opened as a job.
  QString Ext = QFileInfo(Nombre).suffix().toUpper();
  if (Ext == "TESK" || Ext == "TESKC")
    EjecutarPrograma(Nombre, Ext == "TESKC");
  else
    AbrirDocumento(Nombre);
}

// A compiled program is handed over as its bytes. A source is handed over as an include
// expression, so the interpreter reads the file itself. The interpreter lives for this one run,
// and an error goes up to the guard.
void TMainForm::EjecutarPrograma(const QString &Archivo, bool Compilado) {
  std::string Codigo = Compilado ? LeerBytes(S(Archivo)) : FuenteInclusion(S(Archivo));
  TCursorEspera Espera;
  TTeskal Interprete(nullptr);
  Interprete.Run(Codigo, Compilado);
}

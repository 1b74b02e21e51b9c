// ConsolaTeskal.cpp - the console: runs, output, files, help lists and commands.
#include "console/ConsolaTeskal.h"

#include "console/AboutTeskal.h"
#include "console/AyudaTeskal.h"
#include "console/BuscarTeskal.h"
#include "console/DLGParametros.h"
#include "console/TeskalEdit.h"
#include "shell/Globales.h"
#include "shell/Guardia.h"
#include "shell/MainForm.h"
#include "shell/ServiciosQt.h"

#include "model/Cadenas.h"
#include "model/GuardadoSeguro.h"
#include "model/LecturaSegura.h"
#include "model/Recursos.h"
#include "model/Rtl.h"
#include "model/Servicios.h"
#include "model/Texto.h"
#include "model/VixExcepciones.h"
#include "model/VixTypes.h"
#include "model/VixUtils.h"
#include "script/TeskalAS.h"
#include "script/TeskalClientes.h"
#include "script/TeskalNombres.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTextBlock>
#include <QVBoxLayout>

#include <iterator>

// Edits, opens, saves and runs Teskal text, as a free window or as a modal box, whichever Preparar
// sets up. CargarTexto puts a text in reTeskal, Cambio marks it unsaved, and PreguntarGuardar
// stands before the steps that would drop it. AERun starts a run through Ejecutar, which keeps it
// in FHilo; output, compile positions and the end come back through static callbacks to AlSalida,
// AlCompilar and AlTerminar. Commands live in the map Acciones, and ActualizarAcciones matches
// them to the current state. The help combos keep whole items as data, from which InsertarDeCombo
// takes the text to insert.
const TCadenaRecurso RSConsolaFiltro{"RSConsolaFiltro",
                                     "Programa Teskal (*.tesk)|*.tesk|Programa Teskal compilado (*.teskc)|*.teskc|"
                                     "Formato de Etiqueta (*.fmt)|*.fmt|Archivo de Texto (*.txt)|*.txt|"
                                     "Cualquier archivo (*.*)|*.*"};
const TCadenaRecurso RSConsolaFiltroEjecutar{"RSConsolaFiltroEjecutar",
                                             "Programa Teskal (*.tesk, *.teskc)|*.tesk;*.teskc|Archivo de Texto "
                                             "(*.txt)|*.txt|Cualquier archivo (*.*)|*.*"};
const TCadenaRecurso RSConsolaNoEscribe{"RSConsolaNoEscribe", "No se puede escribir el archivo %s"};
const TCadenaRecurso RSConsolaModificado{"RSConsolaModificado",
                                         "El programa %s\r\nha sido modificado ¿Desea Guardarlo?"};
const TCadenaRecurso RSConsolaModificadoSinNombre{"RSConsolaModificadoSinNombre",
                                                  "El programa sin nombre\r\nha sido modificado ¿Desea Guardarlo?"};

namespace {

TConsolaTeskal *Unica = nullptr;

// Both convert through UTF-8, so they are for text. A compiled program that is run or saved stays
// in its std::string and does not pass through them.
QString Q(const std::string &S) { return QString::fromStdString(S); }
std::string S(const QString &T) { return T.toStdString(); }

std::string LeerBytes(const QString &Archivo) {
  return LeerArchivoSeguro(S(Archivo), RSArchivoNoEncontrado.Texto());
}

void EscribirBytes(const QString &Archivo, const std::string &Bytes) {
  GuardarArchivoSeguro(S(Archivo), Bytes, RSConsolaNoEscribe.Texto());
}

// Text files that are not UTF-8 come from the old program, in Windows-1252.
QString LeerTexto(const QString &Archivo) {
  std::string B = LeerBytes(Archivo);
  // Plain ASCII reads the same either way. A Windows-1252 "ñ" is the byte F1, which followed by an
  // ASCII letter is not valid UTF-8, so such a text is converted.
  return Q(Texto::EsUtf8Valido(B) ? B : Texto::Cp1252AUtf8(B));
}

// Guardar encodes a label format with this list and AFTryOpen decodes it with the same one; the
// two must agree or a saved file would not read back as it was.
AString NombresEti() { return AString(Cadenas.ParametrosEti.begin(), Cadenas.ParametrosEti.end()); }

// Indexed by Tipo, which Preparar keeps within 0 to 9. TituloTexto translates the entry when it
// shows it.
const char *const TitulosTipo[10] = {"Programa",
                                     "Código de Inicialización",
                                     "Código de Selección",
                                     "Código de Finalización",
                                     "Campo Calculado",
                                     "Etiqueta de Resumen",
                                     "Formato Etiqueta de Dravo",
                                     "Formato Etiqueta de Pieza",
                                     "Formato Etiqueta de Sobrante",
                                     "Formato Etiqueta General"};

bool EsEtiqueta(uint8_t Tipo) { return Tipo >= 6 && Tipo <= 9; }

// Items of the help combos are "description\text to insert"; a heading has no description.
void AgregarItem(QComboBox *C, const QString &Item) {
  // The first backslash ends the caption. "\Campos" gives B = 0 and an empty Desc, so "Campos" is
  // shown in bold as a heading; an item without a backslash is all caption. The whole Item is
  // stored as user data, because the insert and hint code needs the part that the caption leaves
  // out.
  int B = Item.indexOf('\\');
  QString Desc = B < 0 ? Item : Item.left(B);
  QString Resto = B < 0 ? QString() : Item.mid(B + 1);
  C->addItem(Desc.isEmpty() ? Resto : Desc, Item);
  if (Desc.isEmpty()) {
    QFont F = C->font();
    F.setBold(true);
    C->setItemData(C->count() - 1, F, Qt::FontRole);
  }
}

} // namespace

TConsolaTeskal *ConsolaTeskal() { return Unica; }

TConsolaTeskal::TConsolaTeskal(QWidget *Padre) : QDialog(Padre) {
  setWindowTitle(tr("Consola de Teskal"));
  setObjectName("ConsolaTeskal");
  Unica = this;
  // The parameters box and the about box are both opened through this member, so replacing it
  // changes how they are answered.
  MostrarModal = [](QDialog &D) { return D.exec() == QDialog::Accepted; };
  DLGParametros = new TDLGParametros(this);
  AboutTeskal = new TAboutTeskal(this);

  reTeskal = new TTeskalEdit;
  reTeskal->setObjectName("reTeskal");
  stTitulo = new QLabel;
  stTitulo->setObjectName("stTitulo");
  stLinea = new QLabel;
  stLinea->setObjectName("stLinea");
  auto Combo = [](const char *Nombre) {
    auto *C = new QComboBox;
    C->setObjectName(Nombre);
    C->setMaxVisibleItems(50);
    return C;
  };
  cbFunciones = Combo("cbFunciones");
  cbProps = Combo("cbProps");
  cbCodigos = Combo("cbCodigos");
  cbCampos = Combo("cbCampos");
  cbObj = Combo("cbObj");
  cbIdioma = Combo("cbIdioma");
  cbIdioma->addItems({"ESP", "ING"});
  AgregarItem(cbCampos, "\\" + tr("Campos"));

  auto *Ayuda = new QWidget;
  auto *LA = new QGridLayout(Ayuda);
  LA->setContentsMargins(0, 0, 0, 0);
  QComboBox *Orden[6] = {cbFunciones, cbCodigos, cbObj, cbProps, cbCampos, cbIdioma};
  for (int I = 0; I < 6; ++I)
    LA->addWidget(Orden[I], 0, I);
  auto *Cabeza = new QHBoxLayout;
  Cabeza->addWidget(stTitulo, 1);
  Cabeza->addWidget(stLinea);

  pnSalida = new QWidget;
  pnSalida->setObjectName("pnSalida");
  pnTituloSalida = new QLabel(tr("Salida"));
  pnTituloSalida->setObjectName("pnTituloSalida");
  meSalida = new QPlainTextEdit;
  meSalida->setObjectName("meSalida");
  meSalida->setReadOnly(true);
  // Without this each appended output would also be kept in the undo history of a box that nobody
  // edits.
  meSalida->setUndoRedoEnabled(false);
  meSalida->setLineWrapMode(QPlainTextEdit::NoWrap);
  meSalida->setStyleSheet("QPlainTextEdit { background: black; color: white; }");
  meSalida->setFont(reTeskal->font());
  auto *LS = new QVBoxLayout(pnSalida);
  LS->setContentsMargins(0, 0, 0, 0);
  LS->addWidget(pnTituloSalida);
  LS->addWidget(meSalida);

  auto *Editor = new QWidget;
  auto *LE = new QVBoxLayout(Editor);
  LE->setContentsMargins(0, 0, 0, 0);
  LE->addLayout(Cabeza);
  LE->addWidget(reTeskal, 1);
  FDivisor = new QSplitter(Qt::Vertical);
  FDivisor->addWidget(Editor);
  FDivisor->addWidget(pnSalida);
  FDivisor->setStretchFactor(0, 3);
  FDivisor->setStretchFactor(1, 1);

  // Commands, their menus and the editor's pop-up.
  NuevaAccion("AFNuevo", tr("&Nuevo"), QKeySequence("Ctrl+N"), &TConsolaTeskal::AFNuevo);
  // Does the work of NuevaAccion for commands that are not a plain void method, such as those that
  // return bool or act on the editor. F is captured by value, since the action outlives this
  // constructor.
  auto Conectar = [this](const char *Nombre, const QString &Titulo, const QKeySequence &Atajo,
                         std::function<void()> F) {
    auto *A = new QAction(Titulo, this);
    A->setObjectName(Nombre);
    A->setShortcut(Atajo);
    A->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(A);
    connect(A, &QAction::triggered, this, [this, F] {
      Proteger(F);
      ActualizarAcciones();
    });
    Acciones[Nombre] = A;
    return A;
  };
  Conectar("AFTryOpen", tr("&Abrir..."), QKeySequence("Ctrl+O"), [this] { AFTryOpen(); });
  Conectar("AFGuardar", tr("&Guardar"), QKeySequence("Ctrl+S"), [this] { AFGuardar(); });
  Conectar("AFGuardarComo", tr("Guardar &como..."), {}, [this] { AFGuardarComo(); });
  NuevaAccion("AERun", tr("&Ejecutar"), QKeySequence("Ctrl+E"), &TConsolaTeskal::AERun);
  Conectar("AEDeshacer", tr("&Deshacer"), QKeySequence("Ctrl+Z"), [this] { reTeskal->Deshacer(); });
  Conectar("AERehacer", tr("&Rehacer"), QKeySequence("Ctrl+Y"), [this] { reTeskal->Rehacer(); });
  Conectar("AECortar", tr("Cor&tar"), QKeySequence("Ctrl+X"), [this] { reTeskal->cut(); });
  Conectar("AECopiar", tr("&Copiar"), QKeySequence("Ctrl+C"), [this] { reTeskal->copy(); });
  Conectar("AEPegar", tr("&Pegar"), QKeySequence("Ctrl+V"), [this] { reTeskal->paste(); });
  Conectar("AESeleccionarTodo", tr("Seleccionar &todo"), QKeySequence("Ctrl+A"), [this] { reTeskal->selectAll(); });
  Conectar("AEParentesis", tr("Concordar &paréntesis"), QKeySequence("Ctrl+B"),
           [this] { reTeskal->ConcordarParentesis(); });
  NuevaAccion("AEParametros", tr("Pa&rámetros..."), QKeySequence("Ctrl+P"), &TConsolaTeskal::AEParametros);
  NuevaAccion("AEAcerca", tr("&Acerca de Teskal..."), {}, &TConsolaTeskal::AEAcerca);
  NuevaAccion("AEAceptar", tr("&Aceptar"), QKeySequence("Ctrl+Return"), &TConsolaTeskal::AEAceptar);
  Conectar("AECancelar", tr("&Cerrar"), QKeySequence("Esc"), [this] { reject(); });
  // The editor's cut, copy, paste and select-all keys are its own.
  for (const char *N : {"AECortar", "AECopiar", "AEPegar", "AESeleccionarTodo", "AEDeshacer", "AERehacer"})
    Acciones[N]->setShortcutContext(Qt::WidgetShortcut);

  // The box keeps the editor's pointer, so reTeskal has to exist by now.
  Buscar = new TBuscarTeskal(reTeskal, this);
  Conectar("AEBuscar", tr("&Buscar..."), QKeySequence("Ctrl+F"), [this] { Buscar->Mostrar(false); });
  Conectar("AEReemplazar", tr("R&eemplazar..."), QKeySequence("Ctrl+R"), [this] { Buscar->Mostrar(true); });

  auto *Barra = new QMenuBar;
  QMenu *MA = Barra->addMenu(tr("&Archivo"));
  for (const char *N : {"AFNuevo", "AFTryOpen", "AFGuardar", "AFGuardarComo"})
    MA->addAction(Acciones[N]);
  MA->addSeparator();
  MA->addAction(Acciones["AEAceptar"]);
  MA->addAction(Acciones["AECancelar"]);
  QMenu *ME = Barra->addMenu(tr("&Edición"));
  pmEdit = new QMenu(this);
  // One list fills both the Edit menu and the pop-up, so the two stay alike; "-" stands for a
  // separator.
  for (const char *N : {"AEDeshacer", "AERehacer", "-", "AECortar", "AECopiar", "AEPegar", "AESeleccionarTodo", "-",
                        "AEBuscar", "AEReemplazar", "-", "AEParentesis", "AEParametros"}) {
    if (QString(N) == "-") {
      ME->addSeparator();
      pmEdit->addSeparator();
    } else {
      ME->addAction(Acciones[N]);
      pmEdit->addAction(Acciones[N]);
    }
  }
  QMenu *MP = Barra->addMenu(tr("&Programa"));
  MP->addAction(Acciones["AERun"]);
  Barra->addMenu(tr("A&yuda"))->addAction(Acciones["AEAcerca"]);
  reTeskal->PopupMenu = pmEdit;

  auto *L = new QVBoxLayout(this);
  L->setMenuBar(Barra);
  L->addWidget(Ayuda);
  L->addWidget(FDivisor, 1);

  // The editor's handlers are attached after the commands have been made, because Cambio and the
  // selection handler call ActualizarAcciones, which dereferences entries of Acciones.
  reTeskal->WordFormat = [this](TTeskalEdit &, const std::string &Palabra, QColor &Color) {
    ColorPalabra(Palabra, Color);
  };
  reTeskal->OnChange = [this] { Cambio(); };
  reTeskal->OnSelectionChange = [this] {
    LineaActual();
    ActualizarAcciones();
  };
  reTeskal->OnFocusTab = [this] { focusNextChild(); };

  for (QComboBox *C : {cbFunciones, cbCodigos, cbCampos, cbProps})
    connect(C, &QComboBox::activated, this, [this, C](int) { Proteger([&] { InsertarDeCombo(C); }); });
  for (QComboBox *C : {cbFunciones, cbCodigos, cbCampos, cbProps, cbObj}) {
    // The highlighted line's text is the hint, so a long template can be read whole.
    connect(C, &QComboBox::highlighted, C, [C](int I) {
      QString Item = C->itemData(I).toString();
      C->setToolTip(Item.mid(Item.lastIndexOf('\\') + 1));
    });
    // eventFilter swaps heading and last choice in these five lists. cbIdioma is left out, so it
    // goes on showing the language in use.
    C->installEventFilter(this);
    connect(C, &QComboBox::activated, this, [C](int I) { C->setProperty("Ultimo", I); });
  }
  // FObjetoElegido is set before the focus moves, because eventFilter reads it when cbProps gains
  // the focus and puts cbObj back on that object. The properties are filled before the list drops
  // down.
  connect(cbObj, &QComboBox::activated, this, [this](int I) {
    Proteger([&] {
      FObjetoElegido = I;
      LlenarPropiedades(I);
      cbProps->setFocus();
      cbProps->showPopup();
    });
  });
  connect(cbIdioma, &QComboBox::activated, this, [this](int I) {
    Proteger([&] {
      TTeskal::FIdioma = I == 1 ? ipIng : ipEsp;
      AplicarIdioma(TTeskal::FIdioma);
    });
  });

  // Every console output of the language comes here, also of labels and reports.
  TTeskal::FConsoleCallBack = [this](const std::string &T) { AlSalida(T); };
  // The callbacks are static, so they also report engines that this console did not start;
  // AlCompilar and AlTerminar compare the sender with FHilo before they act.
  TTeskal::FCompiledCallBack = [this](TTeskal &M, int32_t P) { AlCompilar(M, P); };
  TTeskalAS::FRunFinishedCallBack = [this](TTeskalAS &H) { AlTerminar(H); };

  AplicarIdioma(TTeskal::FIdioma);
  const TEntorno &E = Globales().Entorno;
  // closeEvent stores these four values. A width or height of 100 or less, as when nothing useful
  // was stored, gives the default size instead.
  if (E.GetConsolaAncho() > 100 && E.GetConsolaAlto() > 100)
    setGeometry(E.GetConsolaIzquierda(), E.GetConsolaArriba(), E.GetConsolaAncho(), E.GetConsolaAlto());
  else
    resize(760, 560);
  // Starts as a free, empty program console. It comes last because Preparar uses the actions, the
  // combos and the output panel made above.
  Preparar(QString(), 0, nullptr, false, QString());
}

TConsolaTeskal::~TConsolaTeskal() {
  // A run still going must not call back into a console that is gone.
  if (FHilo)
    FHilo->Terminate();
  // The lambdas hold this, and the static members would outlive it.
  TTeskal::FConsoleCallBack = nullptr;
  TTeskal::FCompiledCallBack = nullptr;
  TTeskalAS::FRunFinishedCallBack = nullptr;
  // A console made later has taken over Unica; destroying an earlier one must not clear the
  // pointer to it.
  if (Unica == this)
    Unica = nullptr;
}

QAction *TConsolaTeskal::NuevaAccion(const char *Nombre, const QString &Titulo, const QKeySequence &Atajo,
                                     void (TConsolaTeskal::*Metodo)()) {
  auto *A = new QAction(Titulo, this);
  A->setObjectName(Nombre);
  A->setShortcut(Atajo);
  A->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(A);
  // The title, enabled state and text of the commands depend on what a command has just changed,
  // so they are refreshed after each one.
  connect(A, &QAction::triggered, this, [this, Metodo] {
    Proteger([&] { (this->*Metodo)(); });
    ActualizarAcciones();
  });
  Acciones[Nombre] = A;
  return A;
}

QAction *TConsolaTeskal::Accion(const QString &Nombre) const {
  // Looks up with find, since operator[] would add an empty entry for an unknown name; such a name
  // gives nullptr.
  auto I = Acciones.find(Nombre);
  return I == Acciones.end() ? nullptr : I->second;
}

void TConsolaTeskal::ActualizarAcciones() {
  // While a run goes on the command stays enabled whatever Disponible says, because the same
  // action then stops it.
  Acciones["AERun"]->setEnabled(FCorriendo || Disponible());
  Acciones["AERun"]->setText(FCorriendo ? tr("&Parar") : tr("&Ejecutar"));
  Acciones["AFGuardar"]->setEnabled(!Guardado);
  Acciones["AEDeshacer"]->setEnabled(reTeskal->PuedeDeshacer());
  Acciones["AERehacer"]->setEnabled(reTeskal->PuedeRehacer());
  Acciones["AEParentesis"]->setEnabled(reTeskal->HayParentesis());
}

// --- Preparing ---------------------------------------------------------------------------

uint8_t TConsolaTeskal::TipoEdicionEtiqueta(TFormatoSalida Formato) {
  // The result serves as the T of Preparar, and AEParametros turns it back with Formatos[Tipo -
  // 6], so both orders must match: fsEtiPieza gives 7, and Formatos[1] is fsEtiPieza. A format not
  // named here counts as the general label, 9.
  switch (Formato) {
  case fsEtiDravo:
    return 6;
  case fsEtiPieza:
    return 7;
  case fsEtiSobrante:
    return 8;
  default:
    return 9;
  }
}

void TConsolaTeskal::Preparar(const QString &Texto, uint8_t T, const QStringList *Columnas, bool Modal,
                              const QString &Nombre) {
  FModal = Modal;
  bool Visible = isVisible();
  // The free console floats above other windows. The modal one loses its close button, leaving the
  // accept and cancel commands to end it.
  setWindowFlag(Qt::WindowStaysOnTopHint, !Modal);
  setWindowFlag(Qt::WindowCloseButtonHint, !Modal);
  if (Visible)
    show(); // changing the flags hides a window
  Acciones["AECancelar"]->setText(Modal ? tr("&Cancelar") : tr("&Cerrar"));
  Acciones["AEAceptar"]->setEnabled(Modal);
  Acciones["AEAceptar"]->setVisible(Modal);
  // Values above 9 become 9, which keeps TitulosTipo and Formatos within their bounds.
  Tipo = T > 9 ? 9 : T;
  // 0 is a program, 1 to 5 are report scripts and 6 to 9 label formats. It is set before
  // CargarTexto, since ColorPalabra reads it to colour the words.
  ClaseColor = Tipo == 0 ? ccTeskal : Tipo <= 5 ? ccReporte : ccEtiqueta;
  cbCampos->setVisible(Tipo == 2 || Tipo == 4);
  Acciones["AEParametros"]->setVisible(EsEtiqueta(Tipo));
  Acciones["AEParametros"]->setEnabled(EsEtiqueta(Tipo));
  Acciones["AERun"]->setVisible(Tipo == 0);
  pnSalida->setVisible(Tipo == 0);
  // Item 0 is the heading made in the constructor; only the columns of the previous call go.
  while (cbCampos->count() > 1)
    cbCampos->removeItem(1);
  // Column 1 named Peso becomes "01 Peso\[Peso]": the list shows "01 Peso" and inserts "[Peso]". A
  // null Columnas leaves just the heading.
  if (Columnas)
    for (int I = 0; I < Columnas->size(); ++I)
      AgregarItem(cbCampos, QString::asprintf("%.2d ", I + 1) + (*Columnas)[I] + "\\[" + (*Columnas)[I] + "]");
  cbCampos->setCurrentIndex(cbCampos->count() > 1 ? 1 : 0);
  // Replaces the choice remembered from the previous columns, which eventFilter would otherwise
  // bring back on the next focus.
  cbCampos->setProperty("Ultimo", cbCampos->currentIndex());
  stLinea->clear();
  CargarTexto(Texto, Nombre);
}

QString TConsolaTeskal::GetTexto() const { return reTeskal->Texto(); }

// --- Runs ------------------------------------------------------------------------------------

void TConsolaTeskal::Ejecutar(const std::string &Texto, bool Coded) {
  // A refused start leaves the output, FHilo and FCorriendo untouched; AERun relies on this when
  // it reads FCorriendo afterwards.
  if (!Disponible())
    return;
  meSalida->clear();
  FHilo = TTeskalAS::Create(Texto, VixActivo, Coded);
  pnTituloSalida->setText(tr("Ejecutando..."));
  FCorriendo = true;
  ActualizarAcciones();
}

void TConsolaTeskal::Detener() {
  if (!FHilo)
    return;
  // Only a request to stop. FHilo and FCorriendo keep their values until AlTerminar reports the
  // end, so no new state is assumed here.
  FHilo->Terminate();
  pnTituloSalida->setText(tr("Terminando..."));
}

void TConsolaTeskal::EjecutarArchivo(const QString &Archivo) {
  // The program comes from a file, so its compile positions do not belong to the text in the
  // editor and must not move the caret.
  FMoverCaret = false;
  if (QFileInfo(Archivo).suffix().toUpper() == "TESKC")
    Ejecutar(LeerBytes(Archivo), true);
  else
    Ejecutar(FuenteInclusion(S(Archivo)), false);
}

void TConsolaTeskal::AlSalida(const std::string &Texto) {
  if (Texto.empty())
    return;
  constexpr int Limite = 1048576, Recorte = 65536;
  // characterCount includes the final paragraph separator, hence the 1 taken off. At 1048576
  // characters or more the oldest 65536 are removed before the new text is added, so a long run
  // drops its first output and keeps its latest.
  if (meSalida->document()->characterCount() - 1 >= Limite) {
    QTextCursor C(meSalida->document());
    C.setPosition(Recorte, QTextCursor::KeepAnchor);
    C.removeSelectedText();
  }
  QString T = Q(Texto);
  // One very long output is cut as well: 70000 characters become the first 65536 and "...".
  if (T.size() > Recorte)
    T = T.left(Recorte) + "...";
  meSalida->appendPlainText(T);
}

void TConsolaTeskal::AlCompilar(TTeskal &Motor, int32_t Posicion) {
  // The position only makes sense for the run that AERun started from this editor; a negative one,
  // or one from another engine, is ignored.
  if (Posicion < 0 || !FMoverCaret || !FCorriendo || !FHilo || &Motor != &FHilo->GetInterprete())
    return;
  // The engine counts bytes of the UTF-8 source; the editor counts characters.
  QString T = reTeskal->Texto();
  // Decoding the first Posicion bytes and counting the result gives the character index. In "año",
  // position 3 covers "a" and the two bytes of "ñ", so P = 2. The min keeps a position past the
  // end at the end of the text.
  QByteArray B = T.toUtf8();
  int P = static_cast<int>(QString::fromUtf8(B.left(std::min<qsizetype>(Posicion, B.size()))).size());
  // Steps back over blanks so that the caret ends right behind the last word read. It stops at 1,
  // so T[P - 1] stays inside the text.
  while (P > 1 && TTeskalEdit::EsBlanco(T[P - 1]))
    --P;
  QTextCursor C = reTeskal->textCursor();
  C.setPosition(P);
  reTeskal->setTextCursor(C);
}

void TConsolaTeskal::AlTerminar(TTeskalAS &Hilo) {
  // The end of a run that is not the console's own must not reset its state.
  if (&Hilo != FHilo)
    return;
  // The pointer is dropped here, so Detener and the destructor do not call a run that has
  // finished.
  FHilo = nullptr;
  pnTituloSalida->setText(tr("Salida"));
  FCorriendo = false;
  FMoverCaret = false;
  ActualizarAcciones();
}

void TConsolaTeskal::AERun() {
  if (Tipo != 0)
    return; // report scripts and label formats are not programs of their own
  if (!FCorriendo) {
    Ejecutar(S(reTeskal->Texto()), false);
    // Takes the value of FCorriendo rather than true, so a start that Ejecutar refused does not
    // turn on caret tracking.
    FMoverCaret = FCorriendo;
  } else {
    Detener();
  }
}

// --- Text and files ----------------------------------------------------------------------

void TConsolaTeskal::Cambio() {
  Guardado = false;
  ActualizarAcciones();
}

void TConsolaTeskal::LineaActual() {
  // blockNumber counts from 0, the label from 1: the first line shows as "L      1".
  stLinea->setText(QString::asprintf("L %6d", reTeskal->textCursor().blockNumber() + 1));
}

QString TConsolaTeskal::TituloTexto() const {
  return FArchivo.isEmpty() ? tr(TitulosTipo[Tipo]) : QFileInfo(FArchivo).fileName();
}

QString TConsolaTeskal::ExtensionPorDefecto() const { return EsEtiqueta(Tipo) ? ".FMT" : ".TESK"; }

int TConsolaTeskal::TipoArchivo(const QString &Archivo) const {
  QString Ext = QFileInfo(Archivo).suffix().toUpper();
  // A name without an extension counts as the default type, so an unnamed program gives 1 and an
  // unnamed label format 3. The results follow the order of the filters in RSConsolaFiltro, and
  // the file dialogs use them less one as an index; a change to one needs the other.
  Ext = Ext.isEmpty() ? ExtensionPorDefecto() : "." + Ext;
  if (Ext == ".TESK")
    return 1;
  if (Ext == ".TESKC")
    return 2;
  if (Ext == ".FMT")
    return 3;
  if (Ext == ".TXT")
    return 4;
  return 5;
}

void TConsolaTeskal::CargarTexto(const QString &Texto, const QString &Archivo) {
  FArchivo = Archivo;
  // "%" means that the editor's text stays and only the name and the saved state change; Guardar
  // calls it this way after writing.
  if (Texto != "%") {
    stTitulo->setText(tr("Cargando..."));
    stTitulo->repaint();
    reTeskal->CargarTexto(Texto);
  }
  stTitulo->setText(TituloTexto());
  stTitulo->setToolTip(FArchivo);
  stLinea->clear();
  LineaActual();
  // Set after the load, so a change notice raised by the new text cannot leave it marked as
  // unsaved.
  Guardado = true;
  ActualizarAcciones();
}

bool TConsolaTeskal::PreguntarGuardar() {
  // True lets the caller go on. A script or label format without a file is not asked about, since
  // it is no program of its own; an unnamed program is.
  if (Guardado || (FArchivo.isEmpty() && Tipo != 0))
    return true;
  // A text never saved has no name to show: the question says so.
  std::string Pregunta = FArchivo.isEmpty()
                             ? RSConsolaModificadoSinNombre.Texto()
                             : Rtl::Fmt(RSConsolaModificado.Texto(), S(QFileInfo(FArchivo).fileName()));
  int R = Host().MsgConfirmar(Pregunta, mrYes, true);
  // Cancel stops the caller's step, No goes on and gives up the changes, and the remaining answer
  // saves. For a text without a name the result is that of AFGuardarComo, so cancelling the file
  // dialog also stops the step.
  if (R == mrCancel)
    return false;
  if (R == mrNo)
    return true;
  if (FArchivo.isEmpty())
    return AFGuardarComo();
  Guardar(FArchivo);
  return true;
}

void TConsolaTeskal::Guardar(const QString &Archivo) {
  QString Ext = QFileInfo(Archivo).suffix().toUpper();
  std::string Texto = S(reTeskal->Texto());
  if (Ext == "TESKC") {
    stTitulo->setText(tr("Compilando programa Teskal..."));
    stTitulo->repaint();
    std::string Programa;
    // The program is compiled in full before the file is written, so a script with an error leaves
    // an existing file as it is. The title is put back before the exception goes on to the caller.
    try {
      TTeskal Compilador(nullptr);
      Programa = Compilador.Compila(Texto, false);
    } catch (...) {
      stTitulo->setText(TituloTexto());
      throw;
    }
    stTitulo->setText(TituloTexto());
    EscribirBytes(Archivo, Programa);
  } else if (Ext == "FMT") {
    EscribirBytes(Archivo, VixCodeParams(Texto, NombresEti()));
  } else {
    EscribirBytes(Archivo, Texto);
  }
  // Reached only when writing did not throw, so a failed save keeps the old name and the unsaved
  // mark.
  CargarTexto("%", Archivo);
}

void TConsolaTeskal::AFNuevo() {
  if (!PreguntarGuardar())
    return;
  CargarTexto(QString(), QString());
  // Undo must not bring the previous text back under the new, nameless state.
  reTeskal->LimpiarDeshacer();
}

bool TConsolaTeskal::AFTryOpen() {
  if (!PreguntarGuardar())
    return false;
  QString Carpeta = EsEtiqueta(Tipo) ? Q(MyAppDataPath) : Q(Globales().Entorno.GetCarpetaTeskal());
  QString Ext = QFileInfo(FArchivo).suffix();
  // The default comes as ".TESK" and the dialogs want "tesk".
  if (Ext.isEmpty())
    Ext = ExtensionPorDefecto().mid(1).toLower();
  QString Elegido;
  // When this function is set it chooses the file instead of the dialog; an empty answer counts as
  // cancelled in both ways.
  if (ElegirArchivoAbrir) {
    Elegido = ElegirArchivoAbrir(Carpeta, FArchivo, Ext, TipoArchivo(FArchivo));
  } else {
    QFileDialog D(this, tr("Abrir"), FArchivo.isEmpty() ? Carpeta : FArchivo, FiltroQt(RSConsolaFiltro.Texto()));
    D.setFileMode(QFileDialog::ExistingFile);
    D.setDefaultSuffix(Ext);
    QStringList Filtros = D.nameFilters();
    int I = TipoArchivo(FArchivo) - 1;
    if (I >= 0 && I < Filtros.size())
      D.selectNameFilter(Filtros[I]);
    if (D.exec() == QDialog::Accepted && !D.selectedFiles().isEmpty())
      Elegido = D.selectedFiles().first();
  }
  if (Elegido.isEmpty())
    return false;
  // Reading and decoding come before CargarTexto, so if either throws, the editor keeps its text
  // and its name.
  QString Texto = LeerTexto(Elegido);
  if (QFileInfo(Elegido).suffix().toUpper() == "FMT")
    Texto = Q(VixDecodeParams(S(Texto), NombresEti()));
  CargarTexto(Texto, Elegido);
  reTeskal->LimpiarDeshacer();
  return true;
}

bool TConsolaTeskal::AFGuardar() {
  if (FArchivo.isEmpty())
    return AFGuardarComo();
  Guardar(FArchivo);
  return true;
}

bool TConsolaTeskal::AFGuardarComo() {
  QString Carpeta = Q(Globales().Entorno.GetCarpetaTeskal());
  QFileInfo F(FArchivo);
  // Just the last extension is dropped, so "lote.v2.teskc" proposes "lote.v2" and the default
  // suffix can be added to it.
  QString Propuesto = FArchivo.isEmpty() ? QString() : F.path() + "/" + F.completeBaseName();
  QString Ext = ExtensionPorDefecto().mid(1).toLower();
  QString Elegido;
  if (ElegirArchivoGuardar) {
    Elegido = ElegirArchivoGuardar(Carpeta, Propuesto, Ext, TipoArchivo(FArchivo));
  } else {
    QFileDialog D(this, tr("Guardar como"), Propuesto.isEmpty() ? Carpeta : Propuesto,
                  FiltroQt(RSConsolaFiltro.Texto()));
    D.setAcceptMode(QFileDialog::AcceptSave);
    D.setDefaultSuffix(Ext);
    QStringList Filtros = D.nameFilters();
    int I = TipoArchivo(FArchivo) - 1;
    if (I >= 0 && I < Filtros.size())
      D.selectNameFilter(Filtros[I]);
    if (D.exec() == QDialog::Accepted && !D.selectedFiles().isEmpty())
      Elegido = D.selectedFiles().first();
  }
  if (Elegido.isEmpty())
    return false;
  Guardar(Elegido);
  return true;
}

// --- Other commands ---------------------------------------------------------------------------

void TConsolaTeskal::InsertarTexto(const QString &Texto) {
  // After a choice in a help list the user can type on in the editor; a hidden or disabled editor
  // is not given the focus.
  if (reTeskal->isEnabled() && reTeskal->isVisible())
    reTeskal->setFocus();
  reTeskal->InsertarTexto(Texto);
}

void TConsolaTeskal::InsertarDeCombo(QComboBox *Combo) {
  // Read before InsertarTexto, because moving the focus to the editor makes eventFilter put the
  // combo back on its heading. The last backslash counts here, as a property item has two.
  QString Item = Combo->currentData().toString();
  int B = Item.lastIndexOf('\\');
  if (B < 0 || B == 0)
    return; // a heading inserts nothing
  InsertarTexto(Item.mid(B + 1));
}

void TConsolaTeskal::AEParametros() {
  if (!EsEtiqueta(Tipo))
    return;
  // In the order of types 6 to 9; the test above keeps the index within 0 to 3.
  const TFormatoSalida Formatos[4] = {fsEtiDravo, fsEtiPieza, fsEtiSobrante, fsEtiGeneral};
  DLGParametros->CargarParametros(Formatos[Tipo - 6], reTeskal->Texto());
  if (MostrarModal(*DLGParametros))
    InsertarTexto(DLGParametros->Resultado);
}

void TConsolaTeskal::AEAcerca() { MostrarModal(*AboutTeskal); }

void TConsolaTeskal::AEAceptar() {
  // The free console is left through close, so accepting applies to the modal one alone, and
  // cancelling the save question keeps it open.
  if (!FModal || !PreguntarGuardar())
    return;
  accept();
}

void TConsolaTeskal::reject() {
  // QDialog::closeEvent calls reject on a visible dialog. The first pass goes through close and
  // closeEvent; on the second FCerrando is true and QDialog::reject ends it, where otherwise the
  // two would call each other without end.
  if (!FModal && !FCerrando) {
    close(); // the free console asks to save first
    return;
  }
  QDialog::reject();
}

void TConsolaTeskal::closeEvent(QCloseEvent *E) {
  if (!FModal) {
    // Starts as false, so the console closes only if PreguntarGuardar ran to its end and returned
    // true; a save that fails keeps it open.
    bool Cerrar = false;
    Proteger([&] { Cerrar = PreguntarGuardar(); });
    if (!Cerrar) {
      E->ignore();
      return;
    }
    // Just the free console stores its place, after the save question has been answered, for the
    // constructor to use next time.
    TEntorno &En = Globales().Entorno;
    QRect G = geometry();
    En.SetConsolaIzquierda(G.x());
    En.SetConsolaArriba(G.y());
    En.SetConsolaAncho(G.width());
    En.SetConsolaAlto(G.height());
  }
  FCerrando = true;
  QDialog::closeEvent(E);
  FCerrando = false;
}

// A help list shows its heading while it has no focus and its last choice
// when it gets the focus back; the properties list also brings back the
// object they belong to.
bool TConsolaTeskal::eventFilter(QObject *Objeto, QEvent *E) {
  auto *C = qobject_cast<QComboBox *>(Objeto);
  if (C && (E->type() == QEvent::FocusIn || E->type() == QEvent::FocusOut)) {
    auto *F = static_cast<QFocusEvent *>(E);
    // Opening a combo's own drop-down list also moves the focus. Acting on that would reset the
    // list to its heading while the user is choosing.
    if (F->reason() != Qt::PopupFocusReason) {
      bool Entra = E->type() == QEvent::FocusIn;
      // Read before the property is overwritten below. It is not set until a first choice or loss
      // of focus, and until then the current index serves.
      int Ultimo = C->property("Ultimo").isValid() ? C->property("Ultimo").toInt() : C->currentIndex();
      if (!Entra)
        C->setProperty("Ultimo", C->currentIndex());
      // A remembered index may lie past the end after the list was filled again; the heading is
      // shown then.
      C->setCurrentIndex(Entra && Ultimo < C->count() ? Ultimo : 0);
      if (C == cbProps)
        cbObj->setCurrentIndex(Entra && FObjetoElegido < cbObj->count() ? FObjetoElegido : 0);
    }
  }
  return QDialog::eventFilter(Objeto, E);
}

// --- Colours and help lists --------------------------------------------------------------------

void TConsolaTeskal::ColorPalabra(const std::string &Palabra, QColor &Color) const {
  if (Palabra.empty())
    return;
  // The first character decides before any name is looked up. Where no case applies, Color keeps
  // the value it came with, as for parentheses. A word with '[' has its own colour in report
  // scripts alone; elsewhere it goes on to the name tests.
  char C = Palabra[0];
  if (C == ';')
    Color = QColor(0, 128, 0); // comments
  else if (C == '"')
    Color = QColor(128, 0, 0); // strings
  else if (C == '#')
    Color = ClaseColor == ccEtiqueta && TTeskalEtiqueta::EsParam(Palabra) ? QColor(255, 0, 255) : QColor(128, 0, 128);
  else if (C == '(' || C == ')')
    return;
  else if (ClaseColor == ccReporte && C == '[')
    Color = QColor(0, 128, 128); // report columns
  else if (TTeskal::EsFuncion(Palabra))
    Color = QColor(0, 0, 255);
  else if (TTeskal::EsConstante(Palabra))
    Color = QColor(0, 128, 128);
}

QString TConsolaTeskal::MarcaAcceso(int32_t Codigo) {
  bool Esp = TTeskal::FIdioma == ipEsp;
  // The range test comes first, because Codigo indexes the table; a code outside it counts as
  // writable.
  bool Lectura = Codigo >= 0 && Codigo < TeskalNombres::NumPropiedades && TeskalNombres::Propiedades[Codigo].SoloLectura;
  QString M = Lectura ? (Esp ? "L" : "R") : (Esp ? "L/E" : "R/W");
  // The suffix is added to the access mark: code 102 in Spanish gives "L/IJ" if it is read-only
  // and "L/E/IJ" if not.
  if ((Codigo >= 63 && Codigo <= 74) || Codigo == 78 || Codigo == 79)
    M += "/Cole";
  else if (Codigo == 77 || Codigo == 94 || Codigo == 96 || Codigo == 104 || Codigo == 105 || Codigo == 130 ||
           Codigo == 131)
    M += "/I";
  else if (Codigo == 102 || Codigo == 103)
    M += "/IJ";
  return M;
}

void TConsolaTeskal::AplicarIdioma(TIdiomaTeskal Idioma) {
  bool Esp = Idioma == ipEsp;
  // Setting the index in code does not emit activated, so this does not call AplicarIdioma again.
  cbIdioma->setCurrentIndex(Esp ? 0 : 1);
  // The descriptions are made once; a language only rewrites the templates and names.
  if (cbFunciones->count() != AyudaTeskal::NumFunciones)
    AyudaTeskal::CrearItems(cbFunciones, AyudaTeskal::Funciones, AyudaTeskal::NumFunciones);
  if (cbCodigos->count() != AyudaTeskal::NumCodigos)
    AyudaTeskal::CrearItems(cbCodigos, AyudaTeskal::Codigos, AyudaTeskal::NumCodigos);
  // Rewriting the items in place keeps their number and order, so the indexes remembered for these
  // two lists still point to the same entries.
  LlenarAyuda(Esp ? AyudaFuncionesEsp() : AyudaFuncionesIng(), cbFunciones);
  LlenarAyuda(Esp ? AyudaCodigosEsp() : AyudaCodigosIng(), cbCodigos);
  // The object list is built anew, but FObjetoElegido survives because it is a position and the
  // order of the codes below is fixed.
  cbObj->clear();
  AgregarItem(cbObj, "\\" + tr("Objetos"));
  // Positions in the list are not codes: position 1 is code 35 and position 2 is code 0. The
  // closing backslash gives each item an empty text to insert.
  for (int Codigo : {35, 0, 8, 1, 2, 3, 4, 5, 6, 7, 9, 34, 10, 11, 12, 13, 14, 32, 30})
    AgregarItem(cbObj, Q(TTeskal::NombreObj(Codigo)) + "\\");
  LlenarPropiedades(FObjetoElegido);
}

void TConsolaTeskal::LlenarPropiedades(int Objeto) {
  cbProps->clear();
  AgregarItem(cbProps, "\\" + tr("Propiedades"));
  // Objeto is a position in cbObj, where 0 is the heading; with no object chosen the list holds
  // its own heading alone. Above 0 its value makes no difference to what is filled in.
  if (Objeto <= 0)
    return;
  // Every property the language knows, with its access mark.
  for (int P = 0; P < TeskalNombres::NumPropiedades; ++P) {
    QString N = Q(TTeskal::NombreProp(P));
    // With two backslashes the name before the first is the caption and the one after the last is
    // inserted, so the mark between them is stored but never reaches the script.
    AgregarItem(cbProps, N + "\\" + MarcaAcceso(P) + " \\" + N);
  }
}

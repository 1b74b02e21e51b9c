// EditorGra.cpp - the base graphic editor: view, rubber band, states,
// mouse, selection, undo and the clipboard frame.
#include "editors/EditorGra.h"

#include "editors/DibScreen.h"
#include "shell/CajaPintura.h"
#include "shell/CmdCombo.h"
#include "shell/LienzoQt.h"

#include "geometry/Punto.h"
#include "model/Diseno.h"
#include "model/Objeto.h"
#include "model/Recursos.h"
#include "model/Servicios.h"
#include "model/Vixorio.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QGridLayout>
#include <QPainter>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

const TCadenaRecurso RSPrimerPunto{"RSEdPrimerPunto", "Primer punto"};
const TCadenaRecurso RSSegundoPunto{"RSEdSegundoPunto", "Segundo punto"};
const TCadenaRecurso RSArrastre{"RSEdArrastre", "Arrastre el cursor"};
const TCadenaRecurso RSNadaQueDescomponer{"RSEdNadaDescomponer", "No hay objetos para descomponer"};

// Relies on the view states having consecutive codes from esZoom1 to esEncuadreDer; a state added
// between them counts as a view, so SetEstado would save the interrupted command and Cancelar
// would return to it.
bool EsVista(uint8_t E) { return E >= TEditorGra::esZoom1 && E <= TEditorGra::esEncuadreDer; }

// The view code below takes X1 as the left edge and Y2 as the top one, so a rectangle whose
// corners may come in another order is rebuilt here first.
TRRect Normalizado(const TRRect &R) { return TRRect::Create(R.X1, R.Y1, R.X2, R.Y2); }

QString Q(const TCadenaRecurso &R) { return QString::fromStdString(R.Texto()); }

} // namespace

// The order of construction matters: the canvas and bars must exist before their handlers are
// connected, and the actions must be registered before the menus, which look them up by name
// through Accion.
TEditorGra::TEditorGra(QWidget *Padre) : QWidget(Padre) {
  auto *Capa = new QVBoxLayout(this);
  Capa->setContentsMargins(0, 0, 0, 0);
  Capa->setSpacing(0);
  auto *Barras = FilaBarras = new QHBoxLayout;
  tbrZoom = new QToolBar(this);
  tbrZoom->setObjectName("tbrZoom");
  tbrEditar = new QToolBar(this);
  tbrEditar->setObjectName("tbrEditar");
  Barras->addWidget(tbrEditar);
  Barras->addWidget(tbrZoom);
  Barras->addStretch();
  Capa->addLayout(Barras);

  pbLienzo = new TCajaPintura(this);
  pbLienzo->setObjectName("pbLienzo");
  QPalette Pal = pbLienzo->palette();
  Pal.setColor(QPalette::Base, Qt::black);
  pbLienzo->setPalette(Pal);
  pbLienzo->setMinimumSize(100, 80);
  pbLienzo->setFocusPolicy(Qt::ClickFocus);
  pbLienzo->setContextMenuPolicy(Qt::CustomContextMenu);
  sbH = new QScrollBar(Qt::Horizontal, this);
  sbH->setObjectName("sbH");
  sbV = new QScrollBar(Qt::Vertical, this);
  sbV->setObjectName("sbV");
  auto *Lienzo = new QGridLayout;
  Lienzo->setContentsMargins(0, 0, 0, 0);
  Lienzo->setSpacing(0);
  Lienzo->addWidget(pbLienzo, 0, 0);
  Lienzo->addWidget(sbV, 0, 1);
  Lienzo->addWidget(sbH, 1, 0);
  Capa->addLayout(Lienzo, 1);
  for (QScrollBar *B : {sbH, sbV}) {
    const bool Horizontal = B == sbH;
    // This fires on changes made by the program too, so AjustarBarras raises AjustandoBarras while
    // it sets the bars, and Desplazar returns at once when it sees that flag.
    connect(B, &QScrollBar::valueChanged, this, [this, Horizontal](int V) { Desplazar(Horizontal, V); });
    // While a bar is dragged the cursor, the rubber band and the grid are
    // not drawn; they come back where the view ends up.
    connect(B, &QScrollBar::sliderPressed, this, [this] {
      Desplazando = true;
      OcultarRejilla();
      pbLienzo->update();
    });
    connect(B, &QScrollBar::sliderReleased, this, [this] {
      // The flag has to drop before AjustarBarras is called, because that method returns without
      // doing anything while Desplazando is set.
      Desplazando = false;
      AjustarBarras();
      MostrarRejilla();
      pbLienzo->update();
    });
  }

  FilaEstado = new QHBoxLayout;
  stCoord = new QLabel(this);
  stCoord->setObjectName("stCoord");
  stCoord->setMinimumWidth(160);
  cbInput = new TCommandCombo(this);
  cbInput->setObjectName("cbInput");
  FilaEstado->addWidget(stCoord);
  FilaEstado->addWidget(cbInput, 1);
  Capa->addLayout(FilaEstado);

  pbLienzo->AlPintar = [this](QPainter &P) { PintarLienzo(P); };
  pbLienzo->AlCambiarTamano = [this] { Redimensionar(); };
  pbLienzo->AlPulsar = [this](QMouseEvent *E) { Pulsar(E); };
  pbLienzo->AlMover = [this](QMouseEvent *E) { MoverRaton(E); };
  pbLienzo->AlSoltar = [this](QMouseEvent *E) { Soltar(E); };
  pbLienzo->AlRueda = [this](QWheelEvent *E) { Rueda(E); };
  // Forgetting the press means that a release after the pointer has left the canvas is not taken
  // as a click. A drag already under way goes on, since MoverRaton and Soltar test Arrastrando
  // first.
  pbLienzo->AlSalir = [this] { BotonPulsado = false; };
  connect(pbLienzo, &QWidget::customContextMenuRequested, this, [this](const QPoint &P) {
    if (Arrastrando || !Editando())
      return;
    // A null menu means that the present state has none to show.
    if (QMenu *M = AsignarMenuContextual())
      M->popup(pbLienzo->mapToGlobal(P));
  });

  // Editing, selection and view actions shared by both editors.
  NuevaAccion("AECancelar", tr("Cancelar"), QKeySequence(Qt::Key_Escape), [this] { Cancelar(); });
  NuevaAccion("AEUndo", tr("Deshacer"), QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { Deshacer(); }, tbrEditar);
  NuevaAccion("AERedo", tr("Rehacer"), QKeySequence(Qt::CTRL | Qt::Key_Y), [this] { Rehacer(); }, tbrEditar);
  NuevaAccion("AECut", tr("Cortar"), QKeySequence(Qt::CTRL | Qt::Key_X), [this] { Cortar(); }, tbrEditar);
  NuevaAccion("AECopy", tr("Copiar"), QKeySequence(Qt::CTRL | Qt::Key_C), [this] { Copiar(); }, tbrEditar);
  NuevaAccion("AEPaste", tr("Pegar"), QKeySequence(Qt::CTRL | Qt::Key_V), [this] { PegarPortapapeles(); }, tbrEditar);
  NuevaAccion("AEMover", tr("Mover"), QKeySequence(Qt::CTRL | Qt::Key_M), [this] { SetEstado(esMover); }, tbrEditar);
  NuevaAccion("AECopiar", tr("Copia múltiple"), QKeySequence(Qt::CTRL | Qt::Key_K), [this] { SetEstado(esCopiar); });
  NuevaAccion("AERotar", tr("Rotar"), QKeySequence(Qt::CTRL | Qt::Key_G), [this] { SetEstado(esRotar); }, tbrEditar);
  NuevaAccion("AEReflejar", tr("Reflejar"), QKeySequence(Qt::CTRL | Qt::Key_S), [this] { SetEstado(esReflejar); }, tbrEditar);
  NuevaAccion("AEMatrizRect", tr("Matriz rectangular"), {}, [this] { SetEstado(esMatrizRect); });
  NuevaAccion("AEDescomponer", tr("Descomponer"), {}, [this] { DescomponerSeleccion(); });
  NuevaAccion("AEEliminar", tr("Eliminar"), QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { EliminarSeleccion(); }, tbrEditar);
  NuevaAccion("ASRect", tr("Rectángulo"), QKeySequence(Qt::CTRL | Qt::Key_R), [this] { SetEstado(esSelRect1); });
  // Once the first corner of a rectangle is given, switching to a line keeps that point as the
  // line's start, because both modes store it in PrimerPuntoSel. From the other states the line
  // asks for its first point.
  NuevaAccion("ASLinea", tr("Línea"), QKeySequence(Qt::CTRL | Qt::Key_L),
              [this] { SetEstado(Estado == esSelRect2 ? esSelLinea2 : esSelLinea1); });
  NuevaAccion("ASTodo", tr("Todo"), QKeySequence(Qt::CTRL | Qt::Key_0), [this] {
    SeleccionarTodo(false);
    SetEstado(esInactivo);
  });
  NuevaAccion("ASInverso", tr("Invertir"), QKeySequence(Qt::CTRL | Qt::Key_Minus), [this] {
    SeleccionarTodo(true);
    SetEstado(esInactivo);
  });
  NuevaAccion("AVZoom", tr("Ventana"), QKeySequence(Qt::CTRL | Qt::Key_W), [this] { SetEstado(esZoom1); }, tbrZoom);
  NuevaAccion("AVZoomPrev", tr("Previo"), QKeySequence(Qt::CTRL | Qt::Key_P), [this] { ZoomPrevio(); }, tbrZoom);
  // The factor multiplies the extent of the world shown, not the scale: 2/3 shows less, so things
  // look 1.5 times larger, and the 1.5 of AVZoomOut undoes it exactly (2/3 x 1.5 = 1).
  // AccionHabilitada tests the same two factors, so change them together.
  NuevaAccion("AVZoomIn", tr("Ampliar"), QKeySequence(Qt::CTRL | Qt::Key_I), [this] { Zoom(2.0 / 3.0); }, tbrZoom);
  NuevaAccion("AVZoomOut", tr("Reducir"), QKeySequence(Qt::CTRL | Qt::Key_U), [this] { Zoom(1.5); }, tbrZoom);
  NuevaAccion("AVZoomAll", tr("Todo"), QKeySequence(Qt::CTRL | Qt::Key_A), [this] { ZoomTodo(); }, tbrZoom);
  NuevaAccion("AVZoomToFit", tr("Encajar"), QKeySequence(Qt::CTRL | Qt::Key_E), [this] { Encajar(); }, tbrZoom);
  NuevaAccion("AVEncuadre", tr("Encuadre"), {}, [this] { SetEstado(esEncuadre); }, tbrZoom);
  NuevaAccion("AMCerrar", tr("Cerrar"), {}, [this] { Cerrar(); }, tbrEditar);
  // The pointer one pixel at a time, for exact picks; the canvas follows at once
  // where the platform sends no move of its own.
  for (auto [Nombre, Tecla, DX, DY] :
       {std::tuple{"AUCursorUp", Qt::Key_Up, 0, -1}, std::tuple{"AUCursorDown", Qt::Key_Down, 0, 1},
        std::tuple{"AUCursorLeft", Qt::Key_Left, -1, 0}, std::tuple{"AUCursorRight", Qt::Key_Right, 1, 0}})
    NuevaAccion(Nombre, {}, QKeySequence(Qt::CTRL | Tecla), [this, DX = DX, DY = DY] {
      const QPoint G = QCursor::pos() + QPoint(DX, DY);
      QCursor::setPos(G);
      const QPoint L = pbLienzo->mapFromGlobal(G);
      // If moving the pointer already delivered a mouse move, PuntoCanvas equals L and the second
      // call is skipped. A pointer that has left the canvas is not followed.
      if (pbLienzo->rect().contains(L) && (L.x() != PuntoCanvas.X || L.y() != PuntoCanvas.Y))
        MoverCursor(L.x(), L.y());
    });

  NuevaAccion("AMOpciones", tr("Opciones..."), QKeySequence(Qt::Key_F2), [this] {
    if (AlOpciones)
      AlOpciones();
  });
  // The handler changes only the design's flag. The check mark is put right afterwards, when the
  // wrapper in NuevaAccion calls ActualizarAcciones and AccionHabilitada copies the flag to the
  // action.
  NuevaAccion("AFCen", tr("CEN"), QKeySequence(Qt::CTRL | Qt::Key_7), [this] {
    VixEditado->GetDiseno()->CentroBase = !VixEditado->GetDiseno()->CentroBase;
  })->setCheckable(true);

  // A name starting with '-' makes a separator. The casts to void give both branches of the
  // conditional the same type, since addSeparator returns a pointer. Accion gives null for an
  // unregistered name, so a name listed here must match one used above exactly.
  const auto Menu = [this](const QString &Titulo, std::initializer_list<const char *> Nombres) {
    auto *M = new QMenu(Titulo, this);
    for (const char *N : Nombres)
      *N == '-' ? (void)M->addSeparator() : (void)M->addAction(Accion(N));
    return M;
  };
  MenuEditar = Menu(tr("&Editar"), {"AECancelar", "AEUndo", "AERedo", "-", "AECut", "AECopy", "AEPaste", "-", "AEMover",
                                     "AECopiar", "AERotar", "AEReflejar", "AEMatrizRect", "AEDescomponer", "AEEliminar"});
  MenuSeleccionar = Menu(tr("&Seleccionar"), {"ASRect", "ASLinea", "ASTodo", "ASInverso"});
  MenuVista = Menu(tr("&Vista"), {"AVZoom", "AVZoomPrev", "AVZoomIn", "AVZoomOut", "AVZoomAll", "AVZoomToFit",
                                   "AVEncuadre"});
  MenuHerramientas = Menu(tr("&Herramientas"), {"AMOpciones"});
  MenuOpciones = MenuHerramientas->addMenu(tr("&Formato"));
  MenuOpciones->addAction(Accion("AFCen"));
  MenuHerramientas->addSeparator();

  PMZoom = new QMenu(this);
  for (const char *N : {"AECancelar", "AVZoomAll", "AVZoomToFit", "AVZoom", "AVZoomPrev", "AVZoomIn", "AVZoomOut",
                        "AVEncuadre"})
    PMZoom->addAction(Accion(N));
  PMSeleccionar = new QMenu(this);
  for (const char *N : {"AECancelar", "ASRect", "ASLinea", "ASTodo", "ASInverso"})
    PMSeleccionar->addAction(Accion(N));
}

TEditorGra::~TEditorGra() = default;

// Wraps the handler so that nothing runs without an edit or after the edited object has gone, and
// so that a std::exception ends as a message instead of escaping into Qt's event loop. The
// returned action lets the caller set more on it, as AFCen does.
QAction *TEditorGra::NuevaAccion(const QString &Nombre, const QString &Titulo, const QKeySequence &Atajo,
                                 std::function<void()> Ejecutar, QToolBar *Barra) {
  auto *A = new QAction(Titulo, this);
  A->setObjectName(Nombre);
  A->setShortcut(Atajo);
  // The shortcut works only while the editor or one of its children has the focus, so two editors
  // in a window can use the same keys. It also needs the addAction call below, which ties the
  // action to this widget.
  A->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(A);
  connect(A, &QAction::triggered, this, [this, F = std::move(Ejecutar)] {
    if (!Editando() || Abandonado())
      return;
    try {
      F();
    } catch (const std::exception &E) {
      Host().MsgError(E.what());
    }
    // Reached after a failed handler too, as the command may have changed the state or the
    // selection before it threw.
    ActualizarAcciones();
  });
  if (Barra)
    Barra->addAction(A);
  Acciones[Nombre] = A;
  return A;
}

// The last entry is a plain action that closes the editor; the others open menus.
std::vector<QAction *> TEditorGra::MenuPrincipal() const {
  return {MenuEditar->menuAction(), MenuSeleccionar->menuAction(), MenuVista->menuAction(),
          MenuHerramientas->menuAction(), Accion("AMCerrar")};
}

QAction *TEditorGra::Accion(const QString &Nombre) const {
  auto It = Acciones.find(Nombre);
  return It == Acciones.end() ? nullptr : It->second;
}

// Names not tested here are enabled, so a new action with a precondition needs its own branch.
// ActualizarAcciones calls this only during an edit.
bool TEditorGra::AccionHabilitada(const QString &N) {
  if (N == "AECancelar")
    return HaySeleccion() || Estado != esInactivo;
  if (N == "AEUndo")
    return PuedeDeshacer();
  if (N == "AERedo")
    return PuedeRehacer();
  if (N == "AECut" || N == "AECopy" || N == "AEMover" || N == "AECopiar" || N == "AERotar" || N == "AEReflejar" ||
      N == "AEMatrizRect" || N == "AEDescomponer")
    return HaySeleccion();
  if (N == "AEPaste")
    return PuedePegar();
  if (N == "AEEliminar")
    return PuedeEliminar();
  // The selection commands can replace one another in mid-step, but they do not interrupt another
  // command. The range test needs the rectangle and line states to have consecutive codes.
  if (N == "ASRect" || N == "ASLinea" || N == "ASTodo" || N == "ASInverso")
    return (Estado == esInactivo || (Estado >= esSelRect1 && Estado <= esSelLinea2)) && HayObjetos();
  if (N == "AVZoomPrev")
    return !VistasPrevias.empty();
  if (N == "AVZoomIn")
    return PuedeZoom(2.0 / 3.0);
  if (N == "AVZoomOut")
    return PuedeZoom(1.5);
  if (N == "AVZoomToFit")
    return HayObjetos();
  if (N == "AMOpciones")
    return static_cast<bool>(AlOpciones);
  if (N.startsWith("AUCursor"))
    return isVisible();
  // This branch has a side effect: it brings the check mark into line with the design, which may
  // have been changed elsewhere.
  if (N == "AFCen") {
    if (QAction *A = Accion(N); A && VixEditado)
      A->setChecked(VixEditado->GetDiseno()->CentroBase);
    return true;
  }
  return true;
}

void TEditorGra::ActualizarAcciones() {
  // While a calculation runs on the job nothing may change it.
  const bool Calculando = VixEditado && VixEditado->Tiene(eCalculando);
  for (auto &[Nombre, A] : Acciones)
    A->setEnabled(Editando() && !Calculando && AccionHabilitada(Nombre));
}

// --- Edit lifecycle ------------------------------------------------------------------------------

void TEditorGra::Editar(std::unique_ptr<TDibScreen> ADib, TVix *AVix) {
  // Until the first paint clears it, this makes Redimensionar fit the whole drawing again, since
  // the sizes received during layout are not yet ones the user has worked with.
  VistaInicial = true;
  VixEditado = AVix;
  Dib = std::move(ADib);
  Dib->CopiarConfig(*AVix->GetDibujo());
  InvalidarRectSeleccion();
  Seleccion.clear();
  PilaDeshacer.clear();
  PilaRehacer.clear();
  VistasPrevias.clear();
  VixPegado = std::make_unique<TVix>();
  // Assigned directly, because SetEstado would run the step hooks before the canvas and the view
  // are set up.
  Estado = EstadoPrevio = esInactivo;
  ConfigurarLienzo();
  Dib->SetRealView(GetRectTodo());
  if (AlAcoplar)
    AlAcoplar(this);
  show();
  SetMensaje({});
  ActualizarAcciones();
}

// Seleccion holds plain pointers, so clearing it only forgets them, while the undo and redo stacks
// own their copies and free them here. Dib is null afterwards, so nothing may draw or convert
// points until the next Editar.
void TEditorGra::Terminar() {
  VixEditado = nullptr;
  Dib.reset();
  Seleccion.clear();
  PilaDeshacer.clear();
  PilaRehacer.clear();
  VixPegado.reset();
}

// Not a plain query: when the edited object no longer exists it closes the editor and returns
// true. A caller must then return at once, because Terminar has released Dib and cleared
// VixEditado.
bool TEditorGra::Abandonado() {
  if (!Editando() || ObjetoVivo())
    return false;
  Cerrar();
  return true;
}

void TEditorGra::Cerrar() {
  if (!Editando())
    return;
  // Cancelling and deselecting touch the edited object and need VixEditado, so they come before
  // Terminar and only while the object lives. Otherwise the pointers in Seleccion are dropped
  // without being followed.
  if (ObjetoVivo()) {
    Cancelar();
    QuitarSeleccion();
  } else
    Seleccion.clear(); // what it named is gone with the object
  Terminar();
  if (AlDesacoplar)
    AlDesacoplar(this);
  ActualizarAcciones();
  pbLienzo->update();
}

void TEditorGra::ConfigurarLienzo() {
  if (!Dib)
    return;
  const int32_t W = std::max(1, pbLienzo->width()), H = std::max(1, pbLienzo->height());
  // Right and bottom are inclusive, hence the minus one: a canvas 800 pixels wide is clipped to
  // 0..799. With the margin below, its view runs from 10 to 789, leaving 790..799 free. The lower
  // limit of 11 keeps the view at least one pixel in extent on a tiny canvas, so the scale does
  // not collapse.
  Dib->SetCanvasClip(TRect{0, 0, W - 1, H - 1});
  // A margin of 10 pixels on every side.
  Dib->SetCanvasView(TRect{10, 10, std::max(11, W - 11), std::max(11, H - 11)});
}

void TEditorGra::Redimensionar() {
  if (!Editando())
    return;
  const TRRect Antes = Dib->GetRealView();
  // The scale must be read before ConfigurarLienzo replaces the canvas rectangle it was worked out
  // for.
  const double EX = Dib->GetEscalaX(), EY = Dib->GetEscalaY();
  ConfigurarLienzo();
  Dib->LimpiarGoma();
  // A scale of zero or less could not be divided by below, so the whole drawing is fitted instead.
  if (VistaInicial || EX <= 0 || EY <= 0) {
    SetVista(GetRectTodo(), false);
    return;
  }
  // The scale and the top-left point stay: a larger window shows more.
  const TRect &V = Dib->GetCanvasView();
  // Pixels divided by pixels per unit give the world extent: at 2 pixels per unit a canvas view
  // 600 pixels wide shows 300 units, and widened to 800 it shows 400.
  const double L = (V.Right - V.Left) / EX, A = (V.Bottom - V.Top) / EY;
  // World Y grows upwards, so the top edge is the larger of the two and the new height is taken
  // downwards from it.
  const double Arriba = std::max(Antes.Y1, Antes.Y2);
  SetVista(TRRect{Antes.X1, Arriba - A, Antes.X1 + L, Arriba}, false);
}

// --- States --------------------------------------------------------------------------------------

bool TEditorGra::PideBase(uint8_t C) {
  // These are the commands whose first step asks for a base point. AlCambiarEstado can answer that
  // step by itself with the centre of the selection.
  return C == esMover || C == esCopiar || C == esRotar || C == esEscalar || C == esReflejar || C == esMatrizRect ||
         C == esMatrizPol || C == esBaseUbi;
}

void TEditorGra::SetEstado(uint8_t Codigo) {
  if (Codigo == Estado || !Editando())
    return;
  // The code is passed by reference, so an override can redirect the step before the messages are
  // chosen and Estado is assigned.
  MostrarPaso(Codigo);
  switch (Codigo) {
  case esInactivo:
    SetMensaje({});
    break;
  case esSelRect1:
  case esSelLinea1:
    SetMensaje(Q(RSPrimerPunto));
    break;
  case esSelRect2:
  case esSelLinea2:
  case esZoom2:
    SetMensaje(Q(RSSegundoPunto));
    break;
  case esZoom1:
  case esEncuadre:
  case esEncuadreDer:
    // A view interrupts a command and gives it back where it was.
    if (!EsVista(Estado))
      EstadoPrevio = Estado;
    if (Codigo == esZoom1)
      SetMensaje(Q(RSPrimerPunto));
    else {
      OcultarRejilla();
      if (Codigo == esEncuadre)
        SetMensaje(Q(RSArrastre));
    }
    break;
  default:
    break;
  }
  // Assigned after the switch, which still needs the old state, and before AlCambiarEstado, which
  // may accept a point and so enter SetEstado again.
  Estado = Codigo;
  AlCambiarEstado();
  pbLienzo->update();
  ActualizarAcciones();
}

void TEditorGra::AlCambiarEstado() {
  // With the centre option on, the base point is not asked for: the cursor is placed at the centre
  // of the selection and accepted as if clicked. A selection from (0,0) to (10,4) gives the base
  // (5,2).
  if (PideBase(Estado) && VixEditado && VixEditado->GetDiseno()->CentroBase && HaySeleccion()) {
    const TRRect R = GetRectSeleccion();
    PuntoReal = R.Centro();
    Aceptar();
  }
}

// Takes the point from PuntoReal and PuntoCanvas, so whoever calls it must have placed the cursor
// first, as Soltar and MoverRaton do through MoverCursor.
void TEditorGra::Aceptar() {
  if (!Editando())
    return;
  switch (Estado) {
  case esSelRect1:
  case esSelLinea1:
    PrimerPuntoSel = PuntoReal;
    // Relies on each second-point state having the code right after its first-point state.
    SetEstado(Estado + 1);
    break;
  case esSelRect2:
    // The press that led here chose a mode from its modifier keys; it is replaced so that the
    // command decides how the two points select.
    Dib->SetModoSeleccion(TDibScreen::msRectangulo);
    Seleccionar(Dib->CanvasPoint(PrimerPuntoSel), Dib->CanvasPoint(PuntoReal));
    break;
  case esSelLinea2:
    Dib->SetModoSeleccion(TDibScreen::msLinea);
    Seleccionar(Dib->CanvasPoint(PrimerPuntoSel), Dib->CanvasPoint(PuntoReal));
    break;
  case esZoom1:
    EsquinaZoom = PuntoCanvas;
    SetEstado(esZoom2);
    break;
  case esZoom2: {
    // Kept before the view changes, because SetVista may already leave the zoom state. If
    // ZoomVentana refuses the window, for instance one without area, going back to this value is
    // what ends the zoom.
    const uint8_t Volver = EstadoPrevio;
    ZoomVentana(EsquinaZoom, PuntoCanvas);
    SetEstado(Volver);
    break;
  }
  default:
    AceptarPunto();
    break;
  }
  pbLienzo->update();
  ActualizarAcciones();
}

// Undoes one level at a time: a view gives way to the command it interrupted, a command gives way
// to the idle state, and only the idle state loses its selection. Pressing Esc during a move thus
// keeps the selection, and a second Esc clears it.
void TEditorGra::Cancelar() {
  if (!Editando())
    return;
  if (Estado == esInactivo)
    QuitarSeleccion();
  else if (EsVista(Estado)) {
    SetEstado(EstadoPrevio);
    MostrarRejilla();
  } else {
    // Called while Estado still names the step being abandoned, so an override can tell what it
    // has to drop.
    CancelarComando();
    SetEstado(esInactivo);
  }
  pbLienzo->update();
  ActualizarAcciones();
}

QMenu *TEditorGra::AsignarMenuContextual() {
  if (EsVista(Estado))
    return PMZoom;
  if (Estado >= esSelRect1 && Estado <= esSelLinea2)
    return PMSeleccionar;
  return nullptr;
}

// --- Cursor --------------------------------------------------------------------------------------

void TEditorGra::MoverCursor(int32_t X, int32_t Y) {
  if (!Editando())
    return;
  PuntoCanvas = TPoint{X, Y};
  PuntoReal = Dib->RealPoint(PuntoCanvas);
  // Comes before the coordinates are shown, so that a point moved by an override, by snapping for
  // example, is the one displayed and later accepted.
  AjustarCursor();
  MostrarCoordenadas();
  pbLienzo->update();
}

void TEditorGra::MostrarCoordenadas() {
  if (!VixEditado)
    return;
  stCoord->setText(QString::fromStdString(VixEditado->FormatMedida(PuntoReal.X) + ", " +
                                          VixEditado->FormatMedida(PuntoReal.Y)));
}

// --- View ----------------------------------------------------------------------------------------

void TEditorGra::SetVista(const TRRect &R, bool Apilar) {
  if (!Editando())
    return;
  // Largo is the X extent and Ancho the Y extent. A rectangle lacking either gives no usable
  // scale, so the request is ignored and the old view stays.
  TRRect N = Normalizado(R);
  if (N.Largo() <= 0 || N.Ancho() <= 0)
    return;
  // The old view is saved before it is replaced. Fitting and zoom windows ask for this; panning,
  // scroll bars, the wheel and stepwise zoom do not, so Previo skips over those small changes.
  if (Apilar)
    VistasPrevias.push_back(Dib->GetRealView());
  Dib->SetRealView(N);
  // The cursor keeps its world point, so its pixel has to be worked out again for the new view.
  PuntoCanvas = Dib->CanvasPoint(PuntoReal);
  AjustarBarras();
  if (EsVista(Estado))
    SetEstado(EstadoPrevio);
  pbLienzo->update();
  ActualizarAcciones();
}

void TEditorGra::AjustarBarras() {
  // Dragging keeps the range it started with; it is set again at the end.
  if (!Dib || Desplazando)
    return;
  const double EX = Dib->GetEscalaX(), EY = Dib->GetEscalaY();
  if (EX <= 0 || EY <= 0)
    return;
  const TRRect V = Normalizado(Dib->GetRealView());
  // The view is joined to the extent of the objects so that the bars can represent a view lying
  // partly or wholly outside them.
  const TRRect R = Normalizado(GetRectObjetos()) | V;
  // Pixels from the world origin; Y runs downwards on the canvas.
  const auto Pixel = [](double W) {
    // The limit keeps the conversion to int defined at extreme zooms, and still leaves room for
    // the subtraction below: -1e9 less a page of 1e9 is -2e9, which fits in 32 bits.
    return int(std::clamp(std::round(W), -1e9, 1e9));
  };
  const int PaginaX = std::max(1, Pixel(V.Largo() * EX)), PaginaY = std::max(1, Pixel(V.Ancho() * EY));
  // Setting a range or a value emits valueChanged; without this flag Desplazar would move the view
  // again from rounded pixels.
  AjustandoBarras = true;
  // The maximum is the position at which the last page ends at the right edge. With objects from 0
  // to 1000, a view from 200 to 600 and 2 pixels per unit, the page is 800, the range 0..1200 and
  // the value 400.
  sbH->setRange(Pixel(R.X1 * EX), std::max(Pixel(R.X1 * EX), Pixel(R.X2 * EX) - PaginaX));
  sbH->setPageStep(PaginaX);
  sbH->setSingleStep(std::max(1, PaginaX / 20));
  sbH->setValue(Pixel(V.X1 * EX));
  // Signs are turned because a vertical bar grows downwards and world Y upwards. At 2 pixels per
  // unit, objects reaching up to 500 start the range at -1000, and a view whose top is at 300 sits
  // at -600.
  sbV->setRange(Pixel(-R.Y2 * EY), std::max(Pixel(-R.Y2 * EY), Pixel(-R.Y1 * EY) - PaginaY));
  sbV->setPageStep(PaginaY);
  sbV->setSingleStep(std::max(1, PaginaY / 20));
  sbV->setValue(Pixel(-V.Y2 * EY));
  AjustandoBarras = false;
}

void TEditorGra::Desplazar(bool Horizontal, int Posicion) {
  if (AjustandoBarras || !Editando())
    return;
  // The view's edge follows the bar; the scale stays.
  const TRRect V = Normalizado(Dib->GetRealView());
  // The inverse of the positions set in AjustarBarras, less the present edge: at 2 pixels per unit
  // a horizontal 400 puts the left edge at 200 and a vertical -600 puts the top at 300.
  const TRPoint D = Horizontal ? TRPoint{Posicion / Dib->GetEscalaX() - V.X1, 0}
                               : TRPoint{0, -Posicion / Dib->GetEscalaY() - V.Y2};
  if (D == TRPoint{0, 0})
    return;
  SetVista(V + D, false);
}

void TEditorGra::ZoomTodo() { SetVista(GetRectTodo(), true); }

void TEditorGra::Encajar() { SetVista(HaySeleccion() ? GetRectSeleccion() : GetRectObjetos(), true); }

bool TEditorGra::PuedeZoom(double F) const {
  if (!Dib)
    return false;
  const TRRect V = Normalizado(Dib->GetRealView());
  // The cast is needed only because GetRectTodo is not declared const.
  const TRRect T = Normalizado(const_cast<TEditorGra *>(this)->GetRectTodo());
  const double S = std::max(V.Largo(), V.Ancho()) * F, E = std::max(T.Largo(), T.Ancho());
  return S <= 10 * E && S >= E / 1000;
}

void TEditorGra::Zoom(double F) {
  if (!Dib || !PuedeZoom(F))
    return;
  const TRRect V = Normalizado(Dib->GetRealView());
  const double Cx = (V.X1 + V.X2) / 2, Cy = (V.Y1 + V.Y2) / 2;
  // Half extents, measured from the centre: a view 300 wide with factor 2/3 gives L = 100 and so a
  // new width of 200.
  const double L = V.Largo() * F / 2, A = V.Ancho() * F / 2;
  SetVista(TRRect{Cx - L, Cy - A, Cx + L, Cy + A}, false);
}

void TEditorGra::ZoomEn(const QPoint &P, double F) {
  if (!Dib || !PuedeZoom(F))
    return;
  // The world point under the mouse stays under the mouse.
  const TRPoint W = Dib->RealPoint(TPoint{P.x(), P.y()});
  const TRRect V = Normalizado(Dib->GetRealView());
  // Each edge keeps its share of the distance to W. With X from 0 to 100, W at 25 and factor 0.5,
  // the new view runs from 12.5 to 62.5, and W is still a quarter of the way across.
  SetVista(TRRect{W.X - (W.X - V.X1) * F, W.Y - (W.Y - V.Y1) * F, W.X + (V.X2 - W.X) * F,
                  W.Y + (V.Y2 - W.Y) * F},
           false);
}

void TEditorGra::ZoomPrevio() {
  if (VistasPrevias.empty())
    return;
  TRRect R = VistasPrevias.back();
  // Removed for good and not stacked again by the call below, so repeated use walks further back
  // and there is no way forward.
  VistasPrevias.pop_back();
  SetVista(R, false);
}

void TEditorGra::ZoomVentana(const TPoint &C1, const TPoint &C2) {
  if (!Dib)
    return;
  const TRRect N = TRRect::Create(Dib->RealPoint(C1), Dib->RealPoint(C2));
  const TRRect V = Normalizado(Dib->GetRealView());
  const double AV = V.Largo() * V.Ancho();
  // PuedeZoom wants a linear factor, and the window may have other proportions than the view, so
  // the square root of the ratio of areas is used: 100 x 50 within 400 x 200 gives the root of
  // 1/16, that is 0.25. Two corners on one line have no area and are refused.
  if (AV <= 0 || N.Area() <= 0 || !PuedeZoom(std::sqrt(N.Area() / AV)))
    return;
  SetVista(N, true);
}

// --- Mouse ---------------------------------------------------------------------------------------

void TEditorGra::Pulsar(QMouseEvent *E) {
  if (!Editando() || Abandonado())
    return;
  pbLienzo->setFocus();
  BotonPulsado = true;
  PuntoPulsado = TPoint{E->pos().x(), E->pos().y()};
  const auto M = E->modifiers();
  // Control wins when Alt is held as well. The mode and the Shift toggle stay on Dib after the
  // press, ready for the selection made when the button is released.
  Dib->SetModoSeleccion(M & Qt::ControlModifier ? TDibScreen::msLinea
                        : M & Qt::AltModifier   ? TDibScreen::msRectangulo
                                                : TDibScreen::msClic);
  Dib->Alternar = M & Qt::ShiftModifier;
}

void TEditorGra::MoverRaton(QMouseEvent *E) {
  if (!Editando() || Abandonado())
    return;
  const QPoint P = E->pos();
  if (Arrastrando) {
    if (Estado == esEncuadre || Estado == esEncuadreDer) {
      // A pan: the view follows the mouse.
      const TRPoint A = Dib->RealPoint(PuntoPulsado), B = Dib->RealPoint(TPoint{P.x(), P.y()});
      const TRRect V = Dib->GetRealView();
      SetVista(V - (B - A), false);
      PuntoPulsado = TPoint{P.x(), P.y()};
      return;
    }
    MoverCursor(P.x(), P.y());
    return;
  }
  // Asks for both a press noted by Pulsar and a button still held, so that moving over the canvas
  // with a button pressed elsewhere starts nothing.
  if (BotonPulsado && (E->buttons() & (Qt::LeftButton | Qt::RightButton))) {
    if (Estado == esEncuadre && (E->buttons() & Qt::LeftButton)) {
      Arrastrando = true;
      BotonArrastre = Qt::LeftButton;
    } else if (E->buttons() & Qt::LeftButton) {
      // Both distances must exceed 20 pixels, so a long but flat movement, say 50 across and 5
      // down, starts no window and still counts as a click when released.
      if (std::abs(P.x() - PuntoPulsado.X) > 20 && std::abs(P.y() - PuntoPulsado.Y) > 20) {
        // A long drag is a zoom window whose second corner is the release.
        MoverCursor(PuntoPulsado.X, PuntoPulsado.Y);
        // The cursor was taken back to the press point just above because Aceptar reads the first
        // corner from PuntoCanvas. Aceptar then moves on to esZoom2, and the release supplies the
        // other corner.
        SetEstado(esZoom1);
        Aceptar();
        Arrastrando = true;
        BotonArrastre = Qt::LeftButton;
      }
    } else if (std::abs(P.x() - PuntoPulsado.X) > 10 || std::abs(P.y() - PuntoPulsado.Y) > 10) {
      SetEstado(esEncuadreDer);
      Arrastrando = true;
      BotonArrastre = Qt::RightButton;
    }
  }
  MoverCursor(P.x(), P.y());
}

void TEditorGra::Soltar(QMouseEvent *E) {
  if (!Editando() || Abandonado())
    return;
  // The drag and press flags are copied and cleared first, so that an error in the step cannot
  // leave the editor believing that a button is still down.
  const bool EraArrastre = Arrastrando;
  Arrastrando = false;
  const bool Pulsado = BotonPulsado;
  BotonPulsado = false;
  if (EraArrastre) {
    if (Estado == esEncuadreDer) {
      MoverCursor(E->pos().x(), E->pos().y());
      Cancelar();
    } else if (Estado != esEncuadre) {
      MoverCursor(E->pos().x(), E->pos().y());
      Aceptar();
    }
    return;
  }
  // A click acts on release and at the release position, and only if the press was seen here and
  // the pointer did not leave the canvas in between.
  if (Pulsado && E->button() == Qt::LeftButton) {
    MoverCursor(E->pos().x(), E->pos().y());
    try {
      Clic();
    } catch (const std::exception &X) {
      Host().MsgError(X.what());
    }
    ActualizarAcciones();
  }
}

// A click in the idle state does nothing here; what it selects or grabs is for a derived editor to
// add by overriding this.
void TEditorGra::Clic() {
  if (Estado != esInactivo)
    Aceptar();
}

void TEditorGra::Rueda(QWheelEvent *E) {
  if (!Editando() || Abandonado())
    return;
  // The literal value, not 1 / 1.1.
  const double F = E->angleDelta().y() > 0 ? 0.90909 : 1.1;
  // A purely horizontal turn has a zero Y and must not be taken for a reduction. Ignored events
  // pass on to the parent widget.
  if (E->angleDelta().y() != 0 && PuedeZoom(F)) {
    ZoomEn(E->position().toPoint(), F);
    E->accept();
  } else
    E->ignore();
}

// --- Painting ------------------------------------------------------------------------------------

void TEditorGra::PintarLienzo(QPainter &P) {
  if (!Editando() || Abandonado())
    return;
  // From the first paint on the user has seen a view, so later resizes keep its scale instead of
  // fitting the whole drawing again.
  VistaInicial = false;
  TLienzoQt L(P);
  // The canvas is a local object that lives only for this paint, so Dib is detached from it at the
  // end and does not keep a dangling pointer.
  Dib->SetCanvas(&L);
  ConfigurarLienzo();
  // The picture has to be finished before the band and the cross-hair go on top, because
  // exclusive-or depends on the pixels already there.
  Pintar(P);
  // The rubber band of the step, into the mask and onto the picture by exclusive-or.
  Dib->LimpiarGoma();
  if (Estado != esInactivo && Estado != esEncuadre && Estado != esEncuadreDer && !Desplazando) {
    Dib->ComenzarGoma();
    TPluma Pluma = Dib->GetPluma();
    switch (Estado) {
    case esSelRect2:
    case esSelLinea2: {
      Pluma.Estilo = epPuntos;
      Pluma.Ancho = 1;
      Dib->SetPluma(Pluma);
      const TPoint A = Dib->CanvasPoint(PrimerPuntoSel), B = Dib->CanvasPoint(PuntoReal);
      // The rectangle may be drawn in any direction, so its corners are sorted; a line needs no
      // such order.
      if (Estado == esSelRect2)
        Dib->Rectangulo(std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X), std::max(A.Y, B.Y));
      else
        Dib->Linea(A.X, A.Y, B.X, B.Y);
      break;
    }
    case esZoom2:
      Pluma.Ancho = 2;
      Dib->SetPluma(Pluma);
      EsquinaZoom2 = PuntoCanvas;
      Dib->Rectangulo(std::min(EsquinaZoom.X, PuntoCanvas.X), std::min(EsquinaZoom.Y, PuntoCanvas.Y),
                      std::max(EsquinaZoom.X, PuntoCanvas.X), std::max(EsquinaZoom.Y, PuntoCanvas.Y));
      break;
    default:
      Pluma.Ancho = 1;
      Pluma.Estilo = epSolido;
      Dib->SetPluma(Pluma);
      DibujarGomaPaso();
      break;
    }
    Dib->TerminarGoma();
  }
  const TRect &G = Dib->GetRectGoma();
  P.save();
  // Pintar may have left a clip on the painter. It is lifted so that the band and the indicators
  // are not cut, and restore brings it back.
  P.setClipping(false);
  // The edges are inclusive, so a band one pixel wide has equal Left and Right and still passes;
  // only inverted edges mean that there is nothing to copy.
  if (G.Right >= G.Left && G.Bottom >= G.Top) {
    const QRect R(QPoint(G.Left, G.Top), QPoint(G.Right, G.Bottom));
    P.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // Black pixels of the mask leave the picture as it is, since exclusive-or with zero changes
    // nothing; only what the step drew shows.
    P.drawImage(R.topLeft(), Dib->GetMascara().convertToFormat(QImage::Format_RGB32), R);
  }
  PintarIndicadores(P);
  P.restore();
  Dib->SetCanvas(nullptr);
}

void TEditorGra::PintarIndicadores(QPainter &P) {
  // The cross-hair, 20 pixels to each side, by exclusive-or.
  if (Estado == esSelRect2 || Estado == esSelLinea2 || Estado == esZoom2 || Estado == esEncuadre ||
      Estado == esEncuadreDer || Desplazando)
    return;
  P.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  P.setPen(QPen(Qt::white, 1));
  // "Extender" runs the cross-hair over the whole canvas.
  if (VixEditado && (VixEditado->GetDiseno()->EstiloCursor & (1u << cExtender))) {
    // EstiloCursor is a set of bits and cExtender the position of one of them, hence the shift in
    // the test.
    P.drawLine(0, PuntoCanvas.Y, pbLienzo->width() - 1, PuntoCanvas.Y);
    P.drawLine(PuntoCanvas.X, 0, PuntoCanvas.X, pbLienzo->height() - 1);
    return;
  }
  P.drawLine(PuntoCanvas.X - 20, PuntoCanvas.Y, PuntoCanvas.X + 20, PuntoCanvas.Y);
  // The lines cross on one pixel, which is inverted twice and so keeps its own colour: the exact
  // spot under the cursor stays readable.
  P.drawLine(PuntoCanvas.X, PuntoCanvas.Y - 20, PuntoCanvas.X, PuntoCanvas.Y + 20);
}

void TEditorGra::Invalidar(const TRRect &R) {
  if (!Dib) {
    pbLienzo->update();
    return;
  }
  const TRect C = Dib->CanvasRect(R);
  // World Y and canvas Y run in opposite directions, so the corners are sorted first. The 5 extra
  // pixels cover what is drawn beyond the geometric bounds, such as the thickness of a line.
  pbLienzo->update(QRect(QPoint(std::min(C.Left, C.Right) - 5, std::min(C.Top, C.Bottom) - 5),
                         QPoint(std::max(C.Left, C.Right) + 5, std::max(C.Top, C.Bottom) + 5)));
}

void TEditorGra::InvalidarTodo() { pbLienzo->update(); }

// --- Selection -----------------------------------------------------------------------------------

TRRect TEditorGra::GetRectSeleccion() {
  // The union is kept until InvalidarRectSeleccion is called, so code that moves or reshapes
  // selected objects has to call it. An empty selection is never marked valid and gives EMPTYRECT.
  if (!RectSeleccionValido) {
    RectSeleccion = EMPTYRECT;
    for (TPunto *P : Seleccion)
      RectSeleccion = RectSeleccion | P->GetRect();
    RectSeleccionValido = !Seleccion.empty();
  }
  return RectSeleccion;
}

// Expects the point's own flag to be changed already and brings the list into line with it. A
// point told twice is not added twice, and new ones go to the end, so the list keeps the order of
// selection.
void TEditorGra::AlSeleccionarPunto(TPunto *Punto) {
  auto It = std::find(Seleccion.begin(), Seleccion.end(), Punto);
  if (Punto->GetSeleccionado()) {
    if (It == Seleccion.end())
      Seleccion.push_back(Punto);
  } else if (It != Seleccion.end())
    Seleccion.erase(It);
  InvalidarRectSeleccion();
  // Only noted here, so that selecting many points leads to one call of AlCambiarSeleccion at the
  // end of the operation, not one per point.
  SeleccionCambiada = true;
}

void TEditorGra::QuitarSeleccion() {
  if (Seleccion.empty() || !VixEditado)
    return;
  // Groups the deselections into one batch, which closes when the function returns, after
  // AlCambiarSeleccion has been told.
  TLoteCambios Lote(VixEditado);
  // Each clear leaves the list through AlSeleccionarPunto.
  while (!Seleccion.empty()) {
    // The front is taken anew on each pass instead of iterating, because clearing a point erases
    // it from this same vector and would invalidate an iterator.
    TPunto *P = Seleccion.front();
    P->SetSeleccionado(false);
    if (!Seleccion.empty() && Seleccion.front() == P)
      Seleccion.erase(Seleccion.begin()); // nobody told us: keep the loop finite
  }
  if (SeleccionCambiada)
    AlCambiarSeleccion();
  pbLienzo->update();
}

// Selection works by drawing: Dib is put into selection mode with the two points, and the objects
// are then drawn so that it can find those that are hit. Whatever DibujarSeleccionables leaves out
// cannot be selected.
void TEditorGra::Seleccionar(const TPoint &P1, const TPoint &P2) {
  const auto Modo = Dib->GetModoSeleccion();
  {
    TLoteCambios Lote(VixEditado);
    Dib->ComenzarSeleccion(P1, P2);
    try {
      DibujarSeleccionables();
    } catch (...) {
      // Selection mode has to end on the failing path too, or the next ordinary drawing would
      // still be treated as a selection.
      Dib->FinalizarSeleccion();
      throw;
    }
    Dib->FinalizarSeleccion();
    if (SeleccionCambiada)
      AlCambiarSeleccion();
  }
  if (Modo == TDibScreen::msLinea) {
    // Consecutive clicks select along a polyline until Esc.
    SetEstado(esSelLinea1);
    // Accepts the point just clicked as the start of the next line, which moves on to esSelLinea2;
    // each further click therefore adds a segment from the end of the last one.
    Aceptar();
  } else
    SetEstado(esInactivo);
  pbLienzo->update();
}

void TEditorGra::EliminarSeleccion() {
  {
    // The inner block closes the batch before the state changes, so the step hooks and the repaint
    // see the finished deletion.
    TLoteCambios Lote(VixEditado);
    Eliminar();
  }
  SetEstado(esInactivo);
  pbLienzo->update();
}

void TEditorGra::DescomponerSeleccion() {
  // Declared outside the block so that the message, which may wait for the user, is shown after
  // the batch has closed.
  bool Hecho;
  {
    TLoteCambios Lote(VixEditado);
    Hecho = Descomponer();
  }
  if (!Hecho)
    Host().MsgInfo(RSNadaQueDescomponer.Texto());
  SetEstado(esInactivo);
  pbLienzo->update();
}

// --- Undo ----------------------------------------------------------------------------------------

void TEditorGra::ApilarDeshacer(TObjeto *Obj) { PilaDeshacer.push_back(Obj->Copia()); }

// The stack holds a copy and not the object itself, so later edits do not alter what was saved.
void TEditorGra::ApilarRehacer(TObjeto *Obj) { PilaRehacer.push_back(Obj->Copia()); }

// Undo is offered only between commands. Deshacer itself does not test the state, so code that
// calls it directly should ask here first.
bool TEditorGra::PuedeDeshacer() const { return Estado == esInactivo && !PilaDeshacer.empty(); }

// Ownership passes to the caller and the entry leaves the stack. An empty stack gives null, which
// the two callers rule out beforehand.
std::unique_ptr<TObjeto> TEditorGra::TomarCopia(bool DeRehacer) {
  auto &Pila = DeRehacer ? PilaRehacer : PilaDeshacer;
  if (Pila.empty())
    return nullptr;
  std::unique_ptr<TObjeto> C = std::move(Pila.back());
  Pila.pop_back();
  return C;
}

// Nothing here saves the present state for redo. An override of Restaurar has to do so before it
// replaces the object, with the flag telling it which stack the copy came from.
void TEditorGra::Deshacer() {
  if (PilaDeshacer.empty())
    return;
  {
    TLoteCambios Lote(VixEditado);
    Restaurar(TomarCopia(false), false);
  }
  pbLienzo->update();
}

void TEditorGra::Rehacer() {
  if (PilaRehacer.empty())
    return;
  {
    TLoteCambios Lote(VixEditado);
    Restaurar(TomarCopia(true), true);
  }
  pbLienzo->update();
}

// --- Clipboard -----------------------------------------------------------------------------------

void TEditorGra::Cortar() {
  // Copying comes first because the deletion removes what is to be copied; if it throws, nothing
  // is deleted.
  Copiar();
  EliminarSeleccion();
}

bool TEditorGra::PuedePegar() const {
  if (Estado != esInactivo)
    return false;
  const QString T = QApplication::clipboard()->text();
  // A prefix takes 7 characters, like %FORMA% in the shape editor, and at least one more must
  // follow. Only the prefix is looked at here, so text with a good prefix and damaged data still
  // enables the command.
  return T.size() > 7 && EsPortapapeles(T.left(7).toStdString());
}

void TEditorGra::PegarPortapapeles() {
  const std::string T = QApplication::clipboard()->text().toStdString();
  // Tested again because another program may have changed the clipboard since the action was
  // enabled.
  if (T.size() <= 7 || !EsPortapapeles(T.substr(0, 7)))
    return;
  // A damaged text fails here, before the state changes.
  VixPegado->ReadFromHexStr(T.substr(7));
  // Nothing is inserted yet: the data waits in VixPegado until the step has its point and
  // InsertarPegado is called with the displacement.
  SetEstado(esPegar);
}

void TEditorGra::InsertarPegado(const TRPoint &Delta) {
  {
    TLoteCambios Lote(VixEditado);
    // The old selection goes before Pegar runs, so that whatever Pegar selects is not mixed with
    // it. Both changes share one batch, which closes before the editor returns to the idle state.
    QuitarSeleccion();
    Pegar(Delta);
  }
  SetEstado(esInactivo);
  pbLienzo->update();
}

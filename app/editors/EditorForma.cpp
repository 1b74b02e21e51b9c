// EditorForma.cpp - the shape editor: steps of the drawing and edit
// commands, grips, snapping, typed input and the "%FORMA%" clipboard.
#include "editors/EditorForma.h"

#include "editors/DibForma.h"
#include "shell/CajaPintura.h"
#include "shell/CmdCombo.h"

#include "geometry/Contorno.h"
#include "geometry/Forma.h"
#include "geometry/RefCon.h"
#include "geometry/Segmento.h"
#include "model/Diseno.h"
#include "model/Pieza.h"
#include "model/Recursos.h"
#include "model/Rtl.h"
#include "model/Servicios.h"
#include "model/Texto.h"
#include "model/Unidades.h"
#include "model/VixExcepciones.h"
#include "model/VixGeometria.h"
#include "model/VixTypes.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"
#include "script/Teskal.h"
#include "script/TeskalClientes.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QBoxLayout>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_set>

namespace {

// Prompts and messages, each a resource key with its Spanish text. MostrarPaso keeps a pointer to
// one of them and turns it into a label through Q, while EntradaIncorrecta throws the first as an
// exception's message.
const TCadenaRecurso RSEntradaIncorrecta{"RSEdEntradaIncorrecta", "Entrada incorrecta"};
const TCadenaRecurso RSPuntoInicial{"RSEdPuntoInicial", "Punto inicial"};
const TCadenaRecurso RSPunto{"RSEdPunto", "Punto"};
const TCadenaRecurso RSCentro{"RSEdCentro", "Centro"};
const TCadenaRecurso RSAnguloIncluido{"RSEdAnguloIncluido", "Angulo incluido"};
const TCadenaRecurso RSRadio{"RSEdRadio", "Radio"};
const TCadenaRecurso RSDireccionTangente{"RSEdDireccionTangente", "Dirección tangente"};
const TCadenaRecurso RSPrimerPuntoF{"RSEdPrimerPuntoF", "Primer punto"};
const TCadenaRecurso RSSegundoPuntoF{"RSEdSegundoPuntoF", "Segundo punto"};
const TCadenaRecurso RSTercerPunto{"RSEdTercerPunto", "Tercer punto"};
const TCadenaRecurso RSPulseComenzar{"RSEdPulseComenzar", "Pulse para comenzar"};
const TCadenaRecurso RSPulseTerminar{"RSEdPulseTerminar", "Pulse para terminar"};
const TCadenaRecurso RSPrimerCentro{"RSEdPrimerCentro", "Primer centro"};
const TCadenaRecurso RSRadioInterior{"RSEdRadioInterior", "RadioInterior AngInicial"};
const TCadenaRecurso RSRadioExterior{"RSEdRadioExterior", "RadioExterior AngIncluido"};
const TCadenaRecurso RSSegundoCentro{"RSEdSegundoCentro", "Segundo centro"};
const TCadenaRecurso RSCodigoCurva{"RSEdCodigoCurva", "Código Teskal para <x,y>=ƒ(@)[...]"};
const TCadenaRecurso RSIntervaloCurva{"RSEdIntervaloCurva", "Intervalo de interpolación <ini fin paso>[0 360 5]"};
const TCadenaRecurso RSIncluyeCurva{"RSEdIncluyeCurva", "(incluye \"%s\")"};
const TCadenaRecurso RSPuntoBase{"RSEdPuntoBase", "Punto base"};
const TCadenaRecurso RSPuntoDesplazamiento{"RSEdPuntoDesplazamiento", "Punto de desplazamiento"};
const TCadenaRecurso RSAnguloRotacion{"RSEdAnguloRotacion", "Angulo de rotación"};
const TCadenaRecurso RSLongitudReferencia{"RSEdLongitudReferencia", "Longitud de referencia"};
const TCadenaRecurso RSLongitudEscala{"RSEdLongitudEscala", "Longitud de escala"};
const TCadenaRecurso RSEje1{"RSEdEje1", "Primer punto del eje de simetría"};
const TCadenaRecurso RSEje2{"RSEdEje2", "Segundo punto del eje de simetría"};
const TCadenaRecurso RSPuntoInsercion{"RSEdPuntoInsercion", "Punto de inserción"};
const TCadenaRecurso RSIncrementoXY{"RSEdIncrementoXY", "IncrementoX IncrementoY"};
const TCadenaRecurso RSCantidadXY{"RSEdCantidadXY", "CantidadX  CantidadY"};
const TCadenaRecurso RSAngulo{"RSEdAngulo", "Angulo"};
const TCadenaRecurso RSRadioAngInicial{"RSEdRadioAngInicial", "Radio AngInicial"};
const TCadenaRecurso RSAnguloIncremental{"RSEdAnguloIncremental", "Angulo incremental"};
const TCadenaRecurso RSRotarObjetos{"RSEdRotarObjetos", "¿Rotar objetos? [Sí, No]<S>"};
const TCadenaRecurso RSCantidadObjetos{"RSEdCantidadObjetos", "Cantidad de objetos"};
const TCadenaRecurso RSRejillaDensa{"RSEdRejillaDensa", "Rejilla muy densa"};
const TCadenaRecurso RSHintEntrada{"RSEdHintEntrada",
                                   "Formato de Coordenada: x,y (ABS)  *x,y (REL) r<a (POL) *r<a (POL REL). Puede "
                                   "utilizar expresiones Teskal para los valores x y r a"};

constexpr double Pi = std::numbers::pi;

// Copia hands back its result as a TObjeto, so ownership is released and taken up again under the
// wanted type. The cast is not checked at run time: the copy must really be a T or something
// derived from it. The callers add a copied contour's references themselves.
template <class T> std::unique_ptr<T> CopiaDe(const T &Fuente) {
  std::unique_ptr<TObjeto> C = Fuente.Copia();
  return std::unique_ptr<T>(static_cast<T *>(C.release()));
}

QString Q(const TCadenaRecurso &R) { return QString::fromStdString(R.Texto()); }

// The one way that typed input is refused. Being an EVix it passes through ProcesarEntrada
// unchanged and ends in the message box of the input box's handler.
[[noreturn]] void EntradaIncorrecta() { throw EVix(RSEntradaIncorrecta.Texto()); }

bool Igual(const TRPoint &A, const TRPoint &B) { return A == B; }

TRPoint Medio(const TRPoint &A, const TRPoint &B) { return (A + B) / 2; }

// The sign tells the sense of the turn from A to B: positive when it is counter-clockwise. For
// (1,0) and (0,1) it gives 1, with the two exchanged -1.
double Cruz(const TRPoint &A, const TRPoint &B) { return A.X * B.Y - A.Y * B.X; }

// The included angle of the arc that leaves A along the tangent T and ends at
// B: twice the signed angle between the tangent and the chord.
double AnguloTangente(const TRPoint &A, const TRPoint &B, const TRPoint &T) {
  const TRPoint C = B - A;
  // Without a tangent or a chord there is no angle to speak of. Zero is what AgregarArco draws as
  // a straight line.
  if (T.GetModulo() < 1e-12 || C.GetModulo() < 1e-12)
    return 0;
  // With the tangent (1,0) and the chord (1,1) atan2 gives 45 degrees, so the arc turns through
  // 90. A chord at right angles to the tangent gives a half circle, and one to the right of the
  // tangent a negative angle.
  return 2 * std::atan2(Cruz(T, C), T * C);
}

// First steps: entering one ends a contour in progress.
bool EsPrimerPaso(uint8_t E) {
  // These are the values of the es... constants written as numbers, so renumbering the states
  // means changing this list too. Three places depend on it: MostrarPaso ends the contour in
  // progress on these codes, AjustarCursor leaves out the orthogonal constraint, and
  // OrigenRelativo measures from the origin.
  switch (E) {
  case 1: case 14: case 16: case 18: case 21: case 24: case 26: case 29: case 32:
  case 37: case 39: case 41: case 43: case 46: case 48: case 52: case 57: case 67:
    return true;
  default:
    return false;
  }
}

// The point of a contour seen through a reference.
TRPoint VistoPor(const TRefCon *Ref, const TRPoint &P) { return (P < Ref->GetAnguloObj(0)) + Ref->GetPunto(0); }

// Copies of the segments of Origen, from Primero round to the one before
// it, appended to Destino with their points moved by F (a turn and a shift,
// so arcs keep their included angle), then solved.
void CopiarSegmentos(TVix *V, TSegmentos *Origen, int32_t Primero, TSegmentos *Destino,
                     const std::function<TRPoint(const TRPoint &)> &F) {
  const int32_t N = Origen->Contador();
  for (int32_t I = 0; I < N; ++I) {
    // Items count from 1, hence the step down before the remainder and up after it. With N = 4 and
    // Primero = 3 the loop visits 3, 4, 1 and 2.
    TSegmento *S = Origen->GetItem((Primero - 1 + I) % N + 1);
    if (auto *A = dynamic_cast<TArco *>(S))
      Destino->Agregar(std::make_unique<TArco>(V, F(S->GetVec()), A->GetAngInc()));
    else
      Destino->Agregar(std::make_unique<TLinea>(V, F(S->GetVec())));
  }
  // Solved in a second pass, when the whole ring is in place: a segment stores its own start, and
  // it ends where the next one begins.
  for (int32_t I = 1; I <= Destino->Contador(); ++I)
    Destino->GetItem(I)->Resolver();
}

} // namespace

// --- Construction -----------------------------------------------------------------------------------

TEditorForma::TEditorForma(QWidget *Padre) : TEditorGra(Padre) {
  setObjectName("EditorForma");
  setWindowTitle(tr("Editor de Forma"));
  cbInput->setToolTip(Q(RSHintEntrada));
  // Errors of typed input stop here as a message, so that no exception travels up into Qt's event
  // handling. The actions are refreshed after a failure too, because part of the input may already
  // have taken effect.
  cbInput->OnCommand = [this](TCommandCombo *, const QString &Texto) {
    try {
      ProcesarEntrada(Texto.toStdString());
    } catch (const std::exception &E) {
      Host().MsgError(E.what());
    }
    ActualizarAcciones();
  };

  tbrDibujar = new QToolBar(this);
  tbrDibujar->setObjectName("tbrDibujar");
  FilaBarras->insertWidget(0, tbrDibujar);

  // A row of the command table: the action's name, its title, the state that starts the command
  // and whether it gets a button on the drawing bar.
  struct TComando {
    const char *Nombre;
    QString Titulo;
    uint8_t Estado;
    bool EnBarra;
  };
  const TComando Dibujo[] = {
      {"ADContor", tr("Contorno"), esContorno, true},      {"ADLinea", tr("Línea"), esLinea, true},
      {"ADArcoPunto", tr("Punto"), esArcoPunto, false},    {"ADArcoCen", tr("Centro, Angulo"), esArcoCentro, false},
      {"ADArcoRad", tr("Radio, Punto"), esArcoRadio, false}, {"ADArcoTan", tr("Tangente, Punto"), esArcoTan, false},
      {"ADArco2Puntos", tr("2 puntos"), esArco2Puntos, true}, {"ADMano", tr("Mano alzada"), esManoComienzo, false},
      {"ADCurva", tr("Interpolar curva"), esCurvaCodigo, false},
      {"ADCenRad", tr("Centro, Radio"), esCirculoCentro, true}, {"AD2Puntos", tr("2 puntos"), esCirculo2P1, false},
      {"AD3Puntos", tr("3 puntos"), esCirculo3P1, false},
      {"AD2PuntosTan", tr("2 Puntos, Tangente"), esCirculoTan1, false},
      {"ADElonCurv", tr("Elongado curvo"), esElonCurvo1, false},   {"ADRect", tr("Rectángulo"), esRect1, true},
      {"ADElon", tr("Elongado"), esElon1, false},           {"ADRectRed", tr("Rectángulo redondeado"), esRectRed1, false},
      {"AEEscalar", tr("Escalar"), esEscalar, false},       {"AEEstirar", tr("Estirar"), esEstirar, false},
      {"AECambiarSCU", tr("Cambiar SCU"), esSCU, false},
  };
  // The state is copied into the lambda as E. The table is local to the constructor and no longer
  // exists when an action is triggered.
  for (const TComando &C : Dibujo)
    NuevaAccion(C.Nombre, C.Titulo, {}, [this, E = C.Estado] { SetEstado(E); }, C.EnBarra ? tbrDibujar : nullptr);
  NuevaAccion("AEMatrizPol", tr("Matriz polar"), {}, [this] { SetEstado(esMatrizPol); });
  NuevaAccion("ADCerrar", tr("Cerrar"), {}, [this] { CerrarContorno(false); }, tbrDibujar);
  NuevaAccion("ADCable", tr("Dejar cable"), {}, [this] { CerrarContorno(true); });
  NuevaAccion("ADCerrarSim", tr("Cerrar con simetría"), {}, [this] { CerrarConSimetria(); });
  // The undo copy comes first, while the shape is still as it was. The selection is dropped before
  // the geometry changes, so that it cannot be left naming something the operation takes away.
  NuevaAccion("AERectificar", tr("Rectificar"), {}, [this] {
    ApilarDeshacer(FormaEditada);
    TLoteCambios Lote(VixEditado);
    QuitarSeleccion();
    FormaEditada->Rectificar();
  });
  NuevaAccion("AEUnirCables", tr("Unir cables"), {}, [this] {
    ApilarDeshacer(FormaEditada);
    TLoteCambios Lote(VixEditado);
    QuitarSeleccion();
    FormaEditada->UnirCables();
  });
  // Flips one bit of the job's cursor style and then runs the current point through the snapping
  // again, so that the rubber band follows the new setting without waiting for a mouse move. The
  // actions below hold it by copy, since it is local to the constructor.
  auto Estilo = [this](TEstiloCursor E) {
    TDiseno *D = VixEditado->GetDiseno();
    D->EstiloCursor ^= static_cast<TEstilosCursor>(1u << E);
    IrAPunto(PuntoReal, true);
  };
  QAction *Forzar = NuevaAccion("AFForz", tr("FZR"), QKeySequence(Qt::CTRL | Qt::Key_2), [Estilo] { Estilo(cForzar); });
  QAction *Orto = NuevaAccion("AFOrto", tr("ORT"), QKeySequence(Qt::CTRL | Qt::Key_4), [Estilo] { Estilo(cOrto); });
  Forzar->setCheckable(true);
  Orto->setCheckable(true);
  // The cross-hair is state, so the next paint draws it at its new length.
  NuevaAccion("AFExtd", tr("EXT"), QKeySequence(Qt::CTRL | Qt::Key_3), [this] {
    VixEditado->GetDiseno()->EstiloCursor ^= static_cast<TEstilosCursor>(1u << cExtender);
    Lienzo()->update();
  })->setCheckable(true);
  // Goes round the three coordinate styles, 0, 1, 2 and back to 0. AccionHabilitada writes the
  // matching ABS, REL or POL on the button.
  NuevaAccion("AFCoord", tr("ABS"), QKeySequence(Qt::CTRL | Qt::Key_5), [this] {
    TDiseno *D = VixEditado->GetDiseno();
    D->EstiloCoord = static_cast<TEstiloCoord>((D->EstiloCoord + 1) % 3);
    IrAPunto(PuntoReal, true);
  });
  // The option is flipped between hiding and showing because MostrarRejilla reads it: with the bit
  // now off it returns at once and the grid stays hidden, with the bit on it shows the grid or, if
  // the lines would be too dense, takes the bit away again.
  QAction *Rejilla = NuevaAccion("AFReji", tr("REJ"), QKeySequence(Qt::CTRL | Qt::Key_1), [this] {
    OcultarRejilla();
    VixEditado->GetDiseno()->EstiloCursor ^= static_cast<TEstilosCursor>(1u << cRejilla);
    MostrarRejilla();
    InvalidarTodo();
  });
  QAction *SCU = NuevaAccion("AFSCU", tr("SCU"), QKeySequence(Qt::CTRL | Qt::Key_6), [this] {
    TDiseno *D = VixEditado->GetDiseno();
    D->SCU = !D->SCU;
    // The icon shown: everything, the origin too, comes into view.
    if (D->SCU)
      ZoomTodo();
    InvalidarTodo();
  });
  NuevaAccion("AERomper", tr("Romper"), {}, [this] { Romper(); });
  Rejilla->setCheckable(true);
  SCU->setCheckable(true);
  // The drawing aids' toggles on the status row.
  tbFormato = new QToolBar(this);
  tbFormato->setObjectName("tbFormato");
  for (const char *N : {"AFReji", "AFForz", "AFOrto", "AFCoord", "AFSCU"})
    tbFormato->addAction(Accion(N));
  FilaEstado->insertWidget(1, tbFormato);

  // In the three lists of menu entries a name that starts with a hyphen stands for a separator.
  // The other names are looked up with Accion, so the actions must have been created before this
  // point.
  PMDibujo = new QMenu(this);
  for (const char *N : {"ADContor", "ADCenRad", "AD2Puntos", "AD3Puntos", "ADRect", "ADElon", "ADRectRed", "-",
                        "AEPaste", "ASRect", "ASTodo", "AVZoomAll"})
    *N == '-' ? (void)PMDibujo->addSeparator() : (void)PMDibujo->addAction(Accion(N));
  PMEdicion = new QMenu(this);
  for (const char *N : {"AECancelar", "AEMover", "AECopiar", "AERotar", "AEEscalar", "AEReflejar", "AEEstirar",
                        "AERomper", "-",
                        "AECut", "AECopy", "AEEliminar"})
    *N == '-' ? (void)PMEdicion->addSeparator() : (void)PMEdicion->addAction(Accion(N));
  PMContorno = new QMenu(this);
  for (const char *N : {"ADLinea", "ADArcoPunto", "ADArcoCen", "ADArcoRad", "ADArcoTan", "ADArco2Puntos", "ADMano",
                        "ADCurva", "-", "ADCerrar", "ADCable", "AEUndo", "AECancelar"})
    *N == '-' ? (void)PMContorno->addSeparator() : (void)PMContorno->addAction(Accion(N));
}

// Editing has to end here and not in the base class, whose destructor could no longer reach this
// class's Terminar. Otherwise the job would keep calling an AlSeleccionar handler that holds a
// pointer to a destroyed editor.
TEditorForma::~TEditorForma() {
  if (Editando())
    Terminar();
}

// The cast holds because Editar passes a TDibForma to the base class as the drawing device.
TDibForma *TEditorForma::DibForma() const { return static_cast<TDibForma *>(GetDib()); }

// Besides saying whether an action can be used, this brings the toggles into line with the job: it
// sets their check marks, writes the coordinate style on its button and shows or hides the grid.
// Names that are not handled here go to the base class.
bool TEditorForma::AccionHabilitada(const QString &N) {
  const bool Contorno = DibujandoContorno();
  if (N == "ADLinea" || N == "ADArcoPunto" || N == "ADArcoCen" || N == "ADArcoRad" || N == "ADArcoTan" ||
      N == "ADArco2Puntos" || N == "ADMano" || N == "ADCurva")
    return Contorno && Estado != esContorno;
  if (N == "ADCerrar" || N == "ADCable" || N == "ADCerrarSim")
    return Contorno && SegmentosDibujados() > 0;
  if (N == "AEEscalar" || N == "AEMatrizPol")
    return HaySeleccion();
  // The order of the tests matters: PinzaActiva is -1 without an active grip and must be checked
  // before it indexes Pinzas. The centre grip is left out because it belongs to no segment.
  if (N == "AEEstirar" || N == "AERomper")
    return HaySeleccion() && PinzaActiva >= 0 && Pinzas[PinzaActiva].Tipo != tpCentro;
  if (N == "AERectificar" || N == "AEUnirCables")
    return Estado == esInactivo && HayObjetos();
  if (N == "AECambiarSCU")
    return Estado == esInactivo;
  if (N == "AFForz" || N == "AFOrto" || N == "AFExtd") {
    const TEstiloCursor E = N == "AFForz" ? cForzar : N == "AFOrto" ? cOrto : cExtender;
    if (QAction *A = Accion(N); A && VixEditado)
      A->setChecked(VixEditado->GetDiseno()->EstiloCursor & (1u << E));
    return true;
  }
  if (N == "AFReji" || N == "AFSCU") {
    if (QAction *A = Accion(N); A && VixEditado) {
      const TDiseno *D = VixEditado->GetDiseno();
      A->setChecked(N == "AFSCU" ? D->SCU : (D->EstiloCursor & (1u << cRejilla)) != 0);
      // The grid follows its option.
      if (N == "AFReji" && A->isChecked() != RejillaVisible)
        A->isChecked() ? MostrarRejilla() : OcultarRejilla();
    }
    return true;
  }
  if (N == "AFCoord") {
    static const char *Textos[] = {"ABS", "REL", "POL"};
    if (QAction *A = Accion(N); A && VixEditado)
      A->setText(Textos[VixEditado->GetDiseno()->EstiloCoord % 3]);
    return true;
  }
  return TEditorGra::AccionHabilitada(N);
}

// --- Edit lifecycle ------------------------------------------------------------------------------

void TEditorForma::Editar(TForma *AForma) {
  // The previous edit has to be closed before the new handler is installed below. Otherwise
  // SeleccionPrevia could take up this editor's own handler as the one to restore.
  if (Editando())
    Cerrar();
  FormaEditada = AForma;
  // The anchor outlives the shape. ObjetoVivo reads its pointer to learn whether the shape still
  // exists, without touching the shape itself.
  AnclaForma = static_cast<IDravo *>(AForma)->Ancla(static_cast<IDravo *>(AForma));
  TVix *V = AForma->GetVix();
  Pinzas.clear();
  PinzaActiva = PinzaBajoCursor = -1;
  RefPinzas = nullptr;
  RejillaVisible = false;
  SegmentosSeleccionados.clear();
  // Selection changes of the shape's contour copies reach the editor, and
  // whoever listened before still hears them.
  SeleccionPrevia = V->AlSeleccionar;
  // The earlier handler is captured by value, so the chain does not depend on the member, which
  // Terminar clears. An object is passed to AlSeleccionarPunto when it is a reference or a segment
  // whose contour belongs to the edited shape; the earlier handler gets the object in either case.
  V->AlSeleccionar = [this, Previa = SeleccionPrevia](TObjeto *Obj) {
    auto *Punto = dynamic_cast<TConItem *>(Obj);
    if (Punto && FormaEditada && Punto->GetContorno() && Punto->GetContorno()->GetForma() == FormaEditada &&
        (dynamic_cast<TRefCon *>(Punto) || dynamic_cast<TSegmento *>(Punto)))
      AlSeleccionarPunto(Punto);
    if (Previa)
      Previa(Obj);
  };
  TEditorGra::Editar(std::make_unique<TDibForma>(V), V);
  if (AlInspeccionarForma)
    AlInspeccionarForma(AForma);
}

bool TEditorForma::ObjetoVivo() const { return FormaEditada && AnclaForma && AnclaForma->Ptr.load() != nullptr; }

void TEditorForma::Terminar() {
  // Null if the shape was destroyed during the edit, and then the check for empty contours further
  // down is skipped. It has to be settled here, because the anchor that answers the question is
  // given up at the end.
  TForma *F = ObjetoVivo() ? FormaEditada : nullptr;
  ContornoEnCurso.reset();
  Figura.reset();
  Pinzas.clear();
  PinzaActiva = PinzaBajoCursor = -1;
  RefPinzas = nullptr;
  SegmentosSeleccionados.clear();
  // Gives the job back the handler it had before Editar. This needs VixEditado, so it is done
  // before the base class ends its part of the edit.
  if (VixEditado)
    VixEditado->AlSeleccionar = SeleccionPrevia;
  SeleccionPrevia = nullptr;
  TEditorGra::Terminar();
  if (AlInspeccionarContornos)
    AlInspeccionarContornos({});
  // A shape left without contours leaves its piece.
  if (F && F->GetContornos()->Contador() == 0)
    if (TPieza *P = F->GetPieza())
      P->SetForma(nullptr);
  FormaEditada = nullptr;
  AnclaForma.reset();
}

// The area for showing everything: the job's limits, widened by the shape where it reaches beyond
// them and by the origin while its icon is on. Without a job a fixed rectangle from -10 to 1000
// stands in, so the caller still gets an area with a size.
TRRect TEditorForma::GetRectTodo() {
  TRRect R = VixEditado ? VixEditado->GetDiseno()->Limites : TRRect{-10, -10, 1000, 1000};
  R = TRRect::Create(R.X1, R.Y1, R.X2, R.Y2);
  if (FormaEditada && FormaEditada->GetContornos()->Contador() > 0)
    R = R | FormaEditada->GetRect();
  if (VixEditado && VixEditado->GetDiseno()->SCU)
    R = R | TRPoint{0, 0};
  return R;
}

// A shape without contours has no extents to offer, so the whole drawing area is returned instead.
TRRect TEditorForma::GetRectObjetos() {
  if (!FormaEditada || FormaEditada->GetContornos()->Contador() == 0)
    return GetRectTodo();
  return FormaEditada->GetRect();
}

bool TEditorForma::HayObjetos() { return FormaEditada && FormaEditada->GetContornos()->Contador() > 0; }

void TEditorForma::SetMensaje(const QString &Texto) { cbInput->SetEtiqueta(Texto); }

// The base class has the first say. After that a contour in progress takes precedence over a
// selection, and the drawing menu is what remains.
QMenu *TEditorForma::AsignarMenuContextual() {
  if (QMenu *M = TEditorGra::AsignarMenuContextual())
    return M;
  if (DibujandoContorno())
    return PMContorno;
  return HaySeleccion() ? PMEdicion : PMDibujo;
}

// --- The contour in progress ------------------------------------------------------------------------

bool TEditorForma::DibujandoContorno() const {
  // The range test relies on the states from esLinea to esManoFin being consecutive. A state for
  // another kind of segment must be put inside that range or named here, or its contour will not
  // count as being drawn.
  return ContornoEnCurso && ((Estado >= esLinea && Estado <= esManoFin) || Estado == esCurvaCodigo ||
                             Estado == esCurvaIntervalo || Estado == esContorno);
}

// With three segments in the list two are drawn and the third only marks where the next one
// starts. Right after the first point the list is empty, and the lower bound keeps the result at
// 0.
int32_t TEditorForma::SegmentosDibujados() const {
  // The trailing segment is not drawn yet.
  return ContornoEnCurso ? std::max(0, ContornoEnCurso->GetSegmentos()->Contador() - 1) : 0;
}

// Any contour still open is ended first. No segment is created yet: the start is held in
// UltimoPunto until AgregarArco receives a second point.
void TEditorForma::ComenzarContorno(const TRPoint &P) {
  TerminarContorno(true);
  ContornoEnCurso = std::make_unique<TContorno>(VixEditado);
  UltimoPunto = P;
}

void TEditorForma::AgregarSegmento(std::unique_ptr<TSegmento> Seg) {
  // Seg starts at the current end; where it ends is the next point given.
  TSegmentos *S = ContornoEnCurso->GetSegmentos();
  // The last item is the placeholder that starts at the current end. The new segment starts at the
  // same point and takes its place.
  if (S->Contador() > 0)
    S->Eliminar(S->Contador());
  S->Agregar(std::move(Seg));
}

void TEditorForma::AgregarArco(double Ang) {
  // The end point of the new segment: PuntoFinal.
  TSegmentos *S = ContornoEnCurso->GetSegmentos();
  // From (0,0) to (10,0) the list becomes a line at (0,0) and a trailing one at (10,0). Going on
  // to (10,10) replaces the trailing line with a drawn one and adds a new one at (10,10). Going
  // back to (0,0) replaces it again but adds nothing, since the last segment now ends at the first
  // vertex. Callers must check ContornoEnCurso afterwards, because closing the contour empties it.
  const TRPoint Inicio = UltimoPunto, Fin = PuntoFinal;
  if (Igual(Fin, Inicio))
    return; // a segment of no length
  if (std::fabs(Ang) < 1e-9)
    AgregarSegmento(std::make_unique<TLinea>(VixEditado, Inicio));
  else
    AgregarSegmento(std::make_unique<TArco>(VixEditado, Inicio, Ang));
  const TRPoint Primero = S->GetItem(1)->GetVec();
  if (!Igual(Fin, Primero)) {
    S->Agregar(std::make_unique<TLinea>(VixEditado, Fin));
    for (int32_t I = 1; I <= S->Contador(); ++I)
      S->GetItem(I)->Resolver();
    UltimoPunto = Fin;
    return;
  }
  // Back at the first point: the contour is complete.
  for (int32_t I = 1; I <= S->Contador(); ++I)
    S->GetItem(I)->Resolver();
  // Taken out of the member before the state changes. If it were still there,
  // SetEstado(esInactivo) would lead MostrarPaso to end the contour as an unfinished one.
  std::unique_ptr<TContorno> C = std::move(ContornoEnCurso);
  if (DibForma()->RefOculta)
    ReemplazarRoto(std::move(C));
  else
    AgregarContorno(std::move(C), TRPoint{0, 0});
  CrearPinzas();
  SetEstado(esInactivo);
}

void TEditorForma::TerminarContorno(bool Agregar) {
  if (!ContornoEnCurso)
    return;
  // Moved out first, so that the calls below find no contour in progress. Unless it is handed on
  // to AgregarContorno it is destroyed on return: that is the case when Agregar is false, when no
  // segment was drawn or while a grip is active.
  std::unique_ptr<TContorno> C = std::move(ContornoEnCurso);
  // A contour broken open and left unfinished: the original comes back.
  if (DibForma()->RefOculta) {
    DibForma()->RefOculta = nullptr;
    PinzaActiva = -1;
    CrearPinzas();
    InvalidarTodo();
    return;
  }
  // Its trailing segment closes it with a straight line to the first vertex.
  if (Agregar && C->GetSegmentos()->Contador() >= 2 && PinzaActiva < 0)
    AgregarContorno(std::move(C), TRPoint{0, 0});
  InvalidarTodo();
}

void TEditorForma::CerrarContorno(bool Cable) {
  if (!ContornoEnCurso || SegmentosDibujados() == 0)
    return;
  // The steps that wait for something other than an end point are changed before the first vertex
  // is given. From esArcoAngulo it goes to esArcoRadioPunto, which keeps the radius already fixed
  // and works out the angle from the end point. The other steps listed, and a cable, close with a
  // straight line.
  if (Cable) {
    SetEstado(esLinea);
    ContornoEnCurso->SetTipoTopol(ttCable);
  } else if (Estado == esArcoAngulo)
    SetEstado(esArcoRadioPunto);
  else if ((Estado >= esArcoCentro && Estado <= esArco2Puntos) || Estado == esManoComienzo || Estado == esManoFin)
    SetEstado(esLinea);
  // The current kind of segment is extended to the first vertex.
  IrAPunto(ContornoEnCurso->GetSeg(1)->GetVec(), false);
  // The point was set without snapping, so it equals the first vertex exactly. AgregarArco
  // recognises a complete contour by that equality and would otherwise add one more vertex close
  // to the first.
  Aceptar();
}

void TEditorForma::CerrarConSimetria() {
  if (!ContornoEnCurso || SegmentosDibujados() == 0)
    return;
  TSegmentos *S = ContornoEnCurso->GetSegmentos();
  const TRPoint Primero = S->GetItem(1)->GetVec();
  // The axis runs from the first vertex to the current end, so both of them stay in place when
  // mirrored.
  const TRPoint Eje = UltimoPunto - Primero;
  if (Eje.GetModulo() < 1e-9)
    return; // no axis: the end is on the first vertex
  const double A = Eje.GetAngulo();
  // The mirror line has to pass through the origin, so the first vertex is moved there and back
  // again.
  auto Espejo = [&](const TRPoint &P) { return ((P - Primero) > A) + Primero; };
  // What was drawn, last first: each segment's start mirrored becomes the next end.
  struct TTramo {
    TRPoint Inicio;
    double Angulo;
  };
  // The starts and angles are noted down before anything is added, because AgregarArco changes the
  // list they come from. Zero stands for a straight segment.
  std::vector<TTramo> Tramos;
  for (int32_t I = 1; I < S->Contador(); ++I) {
    TSegmento *Seg = S->GetItem(I);
    auto *Arco = dynamic_cast<TArco *>(Seg);
    Tramos.push_back({Seg->GetVec(), Arco ? Arco->GetAngInc() : 0.0});
  }
  SetEstado(esLinea);
  // For (0,0), (5,5), (10,0) the axis is horizontal. The starts are mirrored in reverse order,
  // giving (5,-5) and then (0,0), which closes the contour. An arc keeps the sign of its angle,
  // since mirroring and reversing each turn it round once. The loop also ends as soon as the
  // contour is complete.
  for (auto It = Tramos.rbegin(); It != Tramos.rend() && ContornoEnCurso; ++It) {
    PuntoFinal = Espejo(It->Inicio);
    AgregarArco(It->Angulo);
  }
}

void TEditorForma::DeshacerSegmento() {
  // In the second step of a two-step arc, undo takes back just the first step. No segment has been
  // added for it yet, so the list is left alone.
  switch (Estado) {
  case esArcoAngulo:
    SetEstado(esArcoCentro);
    return;
  case esArcoRadioPunto:
    SetEstado(esArcoRadio);
    return;
  case esArcoTanPunto:
    SetEstado(esArcoTan);
    return;
  case esArco3Punto:
    SetEstado(esArco2Puntos);
    return;
  default:
    break;
  }
  // With segments at A and B and a trailing one at C, the trailing one goes, and the segment at B
  // is replaced by a plain line at B because it may have been an arc. With A and a trailing B both
  // go and UltimoPunto returns to A, which is how ComenzarContorno leaves things.
  TSegmentos *S = ContornoEnCurso->GetSegmentos();
  // The last drawn segment becomes the trailing one.
  S->Eliminar(S->Contador());
  if (S->Contador() == 1) {
    UltimoPunto = S->GetItem(1)->GetVec();
    S->Eliminar(1);
  } else if (S->Contador() > 1) {
    UltimoPunto = S->GetItem(S->Contador())->GetVec();
    auto Linea = std::make_unique<TLinea>(VixEditado, UltimoPunto);
    S->Eliminar(S->Contador());
    S->Agregar(std::move(Linea));
  }
  if (Estado == esCurvaCodigo)
    SetEstado(esLinea);
  else if (Estado == esCurvaIntervalo)
    SetEstado(esCurvaCodigo);
  InvalidarTodo();
}

// While a contour is being drawn undo works on its segments, and the shape's own undo copies are
// left to the base class.
void TEditorForma::Deshacer() {
  if (Estado != esInactivo && PuedeDeshacer() && ContornoEnCurso)
    DeshacerSegmento();
  else
    TEditorGra::Deshacer();
}

// A contour offers its own undo from the first drawn segment on, which means two items in the
// list, or in the second step of an arc even with none. DeshacerSegmento depends on this, since it
// deletes the last item without looking at the count.
bool TEditorForma::PuedeDeshacer() const {
  if (ContornoEnCurso && ((ContornoEnCurso->GetSegmentos()->Contador() > 1 &&
                           ((Estado >= esLinea && Estado <= esManoFin) || Estado == esCurvaCodigo ||
                            Estado == esCurvaIntervalo)) ||
                          Estado == esArcoAngulo || Estado == esArcoRadioPunto || Estado == esArcoTanPunto ||
                          Estado == esArco3Punto))
    return true;
  return TEditorGra::PuedeDeshacer();
}

// P becomes the place of the contour's single reference. Contours drawn by hand hold their points
// in the shape's coordinates and come with (0,0), whereas the ready-made figures are built around
// their own origin and come with the place to put them.
void TEditorForma::AgregarContorno(std::unique_ptr<TContorno> C, const TRPoint &P) {
  TLoteCambios Lote(VixEditado);
  ApilarDeshacer(FormaEditada);
  C->GetRefs()->Agregar(std::make_unique<TRefCon>(VixEditado, P.X, P.Y));
  FormaEditada->GetContornos()->Agregar(std::move(C));
  InvalidarTodo();
}

void TEditorForma::AgregarFigura(const TRPoint &P) {
  if (!Figura)
    return;
  AgregarContorno(std::move(Figura), P);
  SetEstado(esInactivo);
}

// --- Steps ---------------------------------------------------------------------------------------

void TEditorForma::MostrarPaso(uint8_t &Codigo) {
  // Starting another command ends the contour being drawn.
  if (ContornoEnCurso && (EsPrimerPaso(Codigo) || Codigo == esInactivo))
    TerminarContorno(true);
  // A grip stays active for the command it started.
  if (Codigo == esInactivo)
    PinzaActiva = -1;
  // A preview belongs to the step that computed it, so it is dropped on every change of state.
  // Code that still needs the figure must take it out first, as AgregarFigura does.
  Figura.reset();
  // The two steps excepted here accept a matrix directly. For any other step one left over from an
  // earlier command would be drawn or applied by mistake.
  if (Codigo != esMatrizAngulo && Codigo != esPolarCantidad)
    Matriz.reset();
  // Stays null for states without a prompt here, and then the label is left as it is.
  const TCadenaRecurso *Texto = nullptr;
  switch (Codigo) {
  case esContorno: Texto = &RSPuntoInicial; break;
  case esLinea: case esArcoRadioPunto: case esArcoPunto: case esArcoTanPunto: case esArco3Punto:
  case esEstirar: case esSCU:
    Texto = &RSPunto; break;
  case esArcoCentro: case esCirculoCentro: case esElonCurvo1: Texto = &RSCentro; break;
  case esCirculoTan1: Texto = &RSPrimerPuntoF; break;
  case esCirculoTan2: Texto = &RSDireccionTangente; break;
  case esCirculoTan3: Texto = &RSSegundoPuntoF; break;
  case esElonCurvo2: Texto = &RSRadioInterior; break;
  case esElonCurvo3: Texto = &RSRadioExterior; break;
  case esArcoAngulo: Texto = &RSAnguloIncluido; break;
  case esArcoRadio: case esCirculoRadio: case esElon2: case esRectRed2: Texto = &RSRadio; break;
  case esArcoTan: Texto = &RSDireccionTangente; break;
  case esArco2Puntos: case esCirculo2P1: case esCirculo3P1: case esRect1: case esRectRed1: Texto = &RSPrimerPuntoF; break;
  case esCirculo2P2: case esCirculo3P2: case esRect2: case esRectRed3: Texto = &RSSegundoPuntoF; break;
  case esCirculo3P3: Texto = &RSTercerPunto; break;
  case esManoComienzo: Texto = &RSPulseComenzar; break;
  case esManoFin: Texto = &RSPulseTerminar; break;
  case esElon1: Texto = &RSPrimerCentro; break;
  case esElon3: Texto = &RSSegundoCentro; break;
  case esCurvaCodigo: CodigoCurva.clear(); Texto = &RSCodigoCurva; break;
  case esCurvaIntervalo: IntervaloCurva.clear(); Texto = &RSIntervaloCurva; break;
  case esMover: case esCopiar: case esRotar: case esEscalar: case esReflejar: case esMatrizRect: case esMatrizPol:
    Texto = &RSPuntoBase; break;
  case esMatrizIncremento: Texto = &RSIncrementoXY; break;
  case esMatrizCantidad: Texto = &RSCantidadXY; break;
  case esMatrizAngulo: Texto = &RSAngulo; break;
  case esPolarRadio: Texto = &RSRadioAngInicial; break;
  case esPolarAngulo: Texto = &RSAnguloIncremental; break;
  case esPolarRotar: Texto = &RSRotarObjetos; break;
  case esPolarCantidad: Texto = &RSCantidadObjetos; break;
  case esMover2: case esCopiar2: Texto = &RSPuntoDesplazamiento; break;
  case esRotar2: Texto = &RSAnguloRotacion; break;
  case esEscalar2: Texto = &RSLongitudReferencia; break;
  case esEscalar3: Texto = &RSLongitudEscala; break;
  case esReflejar2: Texto = &RSEje2; break;
  // The centre of the pasted shape becomes the base point. Preview and insertion both shift by P -
  // PuntoBase, so the shape hangs by its centre from the cursor.
  case esPegar:
    if (GetVixPegado()->GetPiezas()->Contador() > 0 && GetVixPegado()->GetPiezas()->GetItem(1)->GetForma())
      PuntoBase = GetVixPegado()->GetPiezas()->GetItem(1)->GetForma()->GetRect().Centro();
    Texto = &RSPuntoInsercion;
    break;
  default: break;
  }
  // Mirroring shares the case of the commands that ask for a base point, but what it needs there
  // is the first point of the axis, so its prompt is replaced afterwards.
  if (Codigo == esReflejar)
    Texto = &RSEje1;
  // Stretching has no step of its own for the base point. With the grip's place stored here,
  // relative coordinates and the orthogonal constraint are measured from it.
  if (Codigo == esEstirar && PinzaActiva >= 0)
    PuntoBase = Pinzas[PinzaActiva].Punto;
  if (Texto)
    SetMensaje(Q(*Texto));
}

// A command started with an active grip passes over its first step: the grip's place is accepted
// at once, and that moves on to the next state. The base class is not called for the state that
// was passed over.
void TEditorForma::AlCambiarEstado() {
  if (PideBase(Estado) && PinzaActiva >= 0) {
    // The active grip is the base point.
    PuntoReal = Pinzas[PinzaActiva].Punto;
    Aceptar();
    return;
  }
  TEditorGra::AlCambiarEstado();
}

// Works out what the current step means with the cursor at P and leaves the result in members such
// as Angulo, Radio, Centro, Figura and Matriz. The rubber band draws from them and AceptarPunto
// applies them. It runs on every cursor move, so it must not change the shape. False means that
// the step cannot be completed at P.
bool TEditorForma::CalcularPaso(const TRPoint &P) {
  TVix *V = VixEditado;
  const TDiseno *D = V->GetDiseno();
  switch (Estado) {
  case esArcoAngulo:
    // On the centre itself there is no direction, and the projection below would divide by zero.
    if (Igual(P, Centro))
      return false;
    Angulo = AngHasta(UltimoPunto - Centro, P - Centro, D->DirArco);
    // The end is the cursor projected onto the circle. With the centre at (0,0), a radius of 10
    // and the cursor at (0,3) it is (0,10).
    PuntoFinal = Centro + ((P - Centro) / (P - Centro).GetModulo()) * Radio;
    return true;
  case esArcoRadio:
  case esCirculoRadio:
  case esElon2:
  case esRectRed2: {
    // A circle and an elongated figure measure the radius from their centre, the other two steps
    // from the last point given.
    const TRPoint Desde = Estado == esCirculoRadio || Estado == esElon2 ? Centro : UltimoPunto;
    Radio = edist(Desde, P);
    if (Estado == esCirculoRadio && Radio > 0)
      Figura = TContorno::Circulo(V, Radio);
    return Radio > 0;
  }
  case esArcoRadioPunto: {
    TRPoint C;
    double A = 0;
    // Fails where no arc of this radius joins the two points, for example when they lie further
    // apart than twice the radius.
    if (!TryRadioToCenAng(UltimoPunto, P, Radio, D->DirArco, D->CentroInterior, C, A))
      return false;
    Angulo = A;
    PuntoFinal = P;
    return true;
  }
  case esArcoPunto: {
    // The first segment of a contour has no predecessor to be tangent to and leaves along the X
    // axis. Otherwise the last drawn segment gives the direction, which is the last but one in the
    // list because of the trailing one.
    TRPoint T{1, 0};
    TSegmentos *S = ContornoEnCurso->GetSegmentos();
    if (S->Contador() > 1)
      T = S->GetItem(S->Contador() - 1)->GetTanFin();
    Angulo = AnguloTangente(UltimoPunto, P, T);
    PuntoFinal = P;
    return !Igual(P, UltimoPunto);
  }
  case esArcoTanPunto:
    Angulo = AnguloTangente(UltimoPunto, P, Tangente);
    PuntoFinal = P;
    return !Igual(P, UltimoPunto);
  case esArco3Punto: {
    // The centre and radius are needed for the call but not kept: a segment is defined by its
    // start, the next start and the included angle.
    TRPoint C;
    double R = 0, AI = 0, AInc = 0;
    if (!Try3PuntosToCentro(UltimoPunto, SegundoPunto, P, C, R, AI, AInc))
      return false;
    Angulo = AInc;
    PuntoFinal = P;
    return true;
  }
  case esCirculo2P2:
    Centro = Medio(UltimoPunto, P);
    Radio = edist(UltimoPunto, P) / 2;
    Figura = Radio > 0 ? TContorno::Circulo(V, Radio) : nullptr;
    return Radio > 0;
  case esCirculo3P3: {
    double AI = 0, AInc = 0;
    // Three points on a line have no circle. The radius and figure of the previous cursor position
    // are cleared, so that no old preview remains.
    if (!Try3PuntosToCentro(UltimoPunto, SegundoPunto, P, Centro, Radio, AI, AInc)) {
      Radio = 0;
      Figura.reset();
      return false;
    }
    Figura = TContorno::Circulo(V, Radio);
    return true;
  }
  case esRect2: {
    const double L = std::fabs(P.X - UltimoPunto.X), A = std::fabs(P.Y - UltimoPunto.Y);
    Centro = Medio(UltimoPunto, P);
    Figura = L > 0 && A > 0 ? TContorno::Rectangulo(V, L, A) : nullptr;
    return Figura != nullptr;
  }
  case esCirculoTan3: {
    // The centre lies on the normal at the first point: |C - P| = |C - first|.
    const TRPoint T = SegundoPunto - UltimoPunto, W = P - UltimoPunto;
    // With the first point at (0,0), a tangent towards (1,0) and P at (0,10), N is (0,1), W * W is
    // 100 and NW is 10. Dist is then 100 / 20 = 5: the centre is (0,5) and the radius 5. A P below
    // the tangent makes Dist negative and puts the centre on that side.
    const TRPoint N = TRPoint{-T.Y, T.X} / T.GetModulo();
    const double NW = N * W;
    // P lies on the tangent itself, where no circle can touch the line at the first point and also
    // pass through P.
    if (std::fabs(NW) < 1e-12) {
      Figura.reset();
      Radio = 0;
      return false;
    }
    const double Dist = (W * W) / (2 * NW);
    Centro = UltimoPunto + N * Dist;
    Radio = std::fabs(Dist);
    Figura = TContorno::Circulo(V, Radio);
    return true;
  }
  case esElonCurvo2:
    Radio = edist(Centro, P);
    AnguloInicial = (P - Centro).GetAngulo();
    return Radio > 0;
  case esElonCurvo3:
    Radio2 = edist(Centro, P);
    Figura.reset();
    // The outer radius has to exceed the inner one, or the band between them would have no width.
    if (Radio2 <= Radio)
      return false;
    Angulo = AngHasta(UltimoPunto - Centro, P - Centro, D->DirArco);
    if (std::fabs(Angulo) < 1e-9)
      return false;
    Figura = TContorno::ElongadoCurvo(V, Radio2, Radio, AnguloInicial, Angulo);
    return true;
  case esElon3: {
    // Elongado takes the overall length and width, and each end reaches one radius past its
    // centre. Centres 20 apart with a radius of 5 give 30 by 10.
    const double L = edist(Centro, P);
    Figura = L > 0 ? TContorno::Elongado(V, L + 2 * Radio, 2 * Radio, (P - Centro).GetAngulo()) : nullptr;
    return Figura != nullptr;
  }
  case esRectRed3: {
    const double L = std::fabs(P.X - UltimoPunto.X), A = std::fabs(P.Y - UltimoPunto.Y);
    Centro = Medio(UltimoPunto, P);
    // The rounding needs room for two corners on each side. At 20 by 10 with a radius of 5 the
    // test 10 < 10 fails, and the figure becomes a plain rectangle.
    if (L <= 0 || A <= 0)
      Figura.reset();
    else if (2 * Radio < L && 2 * Radio < A)
      Figura = TContorno::RectanguloRed(V, L, A, Radio);
    else
      Figura = TContorno::Rectangulo(V, L, A);
    return Figura != nullptr;
  }
  case esRotar2:
    // The contours are turned about the origin and then shifted, so the shift must bring the base
    // point back. With the base at (10,0) and 90 degrees the turn takes it to (0,10), and Centro =
    // (10,-10) returns it to (10,0). Scaling and mirroring below find their shift in the same way.
    Angulo = (P - PuntoBase).GetAngulo();
    Centro = PuntoBase - (PuntoBase < Angulo);
    return std::fabs(Angulo) >= 1e-9;
  case esEscalar2:
    Radio = edist(PuntoBase, P);
    return Radio > 0;
  case esEscalar3:
    // The factor is the new length over the reference length of the previous step: 30 against 20
    // gives 1.5. Without a reference it becomes 0, which the step does not accept.
    Escala = Radio > 0 ? edist(PuntoBase, P) / Radio : 0;
    Centro = PuntoBase - PuntoBase * Escala;
    return Escala != 0;
  case esReflejar2:
    AnguloInicial = (P - PuntoBase).GetAngulo();
    Centro = PuntoBase - (PuntoBase > AnguloInicial);
    return !Igual(P, PuntoBase);
  case esMatrizIncremento:
    Incremento = P - PuntoBase;
    return !(Incremento == TRPoint{0, 0});
  case esMatrizCantidad: {
    // The selection's extents grown to the cursor give the counts.
    const TRRect R = GetRectSeleccion() | P;
    // Counts how many whole steps fit into the extent, and adds one for the original. An extent of
    // 35 with a step of 10 gives 3 + 1 = 4. A step of zero gives a single column or row in place
    // of a division by zero.
    auto Cuenta = [](double Largo, double Paso) {
      return std::fabs(Paso) < 1e-9 ? 1 : static_cast<int32_t>(std::fabs(std::trunc(Largo / Paso))) + 1;
    };
    CantidadX = Cuenta(R.Largo(), Incremento.X);
    CantidadY = Cuenta(R.Ancho(), Incremento.Y);
    // The sign of each step follows the side of the base point on which the cursor is, so the
    // matrix grows towards it. The size of the step is unchanged, and so the counts are the same
    // when this runs again on the next move.
    TRPoint Inc = Incremento;
    if (P.X - PuntoBase.X != 0)
      Inc.X = std::copysign(Inc.X, P.X - PuntoBase.X);
    if (P.Y - PuntoBase.Y != 0)
      Inc.Y = std::copysign(Inc.Y, P.Y - PuntoBase.Y);
    Incremento = Inc;
    try {
      Matriz = std::make_unique<TMatrizRect>(V, 0, 0, Inc.X, Inc.Y, 0, CantidadX, CantidadY);
    } catch (const std::exception &) {
      Matriz.reset(); // past the copy limit: no preview
    }
    return Matriz && Matriz->GetContador() > 0;
  }
  case esMatrizAngulo:
    // On the turning point itself there is no direction, and the matrix keeps the angle it has.
    if (Matriz && !Igual(P, SegundoPunto))
      Matriz->SetAngulo((P - SegundoPunto).GetAngulo());
    return Matriz != nullptr;
  case esPolarRadio:
    Radio = edist(PuntoBase, P);
    AnguloInicial = (P - PuntoBase).GetAngulo();
    UltimoPunto = P;
    return Radio > 0;
  case esPolarAngulo: {
    const TRPoint A = UltimoPunto - PuntoBase, B = P - PuntoBase;
    // The cross product supplies the sense of the turn. From (10,0) to (0,-10) it is -100, so the
    // 90 degrees between them become -90 and the copies run clockwise.
    Angulo = A.AnguloCon(B);
    if (Cruz(A, B) < 0)
      Angulo = -Angulo;
    return std::fabs(Angulo) >= 1e-9;
  }
  case esPolarCantidad: {
    if (std::fabs(Angulo) < 1e-9)
      return false;
    // The sweep is measured in the direction of the increment. Sweeping 100 degrees in steps of 30
    // makes three whole steps, and with the copy at the start that gives four.
    const double Barrido = AngHasta(UltimoPunto - PuntoBase, P - PuntoBase, Angulo > 0 ? 1 : -1);
    CantidadX = static_cast<int32_t>(std::fabs(std::trunc(Barrido / Angulo))) + 1;
    try {
      Matriz = std::make_unique<TMatrizPolar>(V, 0, 0, Radio, AnguloInicial, Angulo, CantidadX, RotarObjetos);
    } catch (const std::exception &) {
      Matriz.reset();
    }
    return Matriz != nullptr;
  }
  default:
    return true;
  }
}

void TEditorForma::AceptarPunto() {
  // A copy, because the branches below can move PuntoReal by changing the state or calling
  // IrAPunto.
  const TRPoint P = PuntoReal;
  switch (Estado) {
  case esContorno:
    ComenzarContorno(P);
    SetEstado(esLinea);
    break;
  case esLinea:
  case esManoComienzo:
    if (Igual(P, UltimoPunto))
      break;
    PuntoFinal = P;
    AgregarArco(0);
    // Freehand drawing starts here: in esManoFin AjustarCursor adds a segment for every move, and
    // the next point accepted merely goes back to straight lines.
    if (ContornoEnCurso && Estado == esManoComienzo)
      SetEstado(esManoFin);
    break;
  case esManoFin:
    SetEstado(esLinea);
    break;
  case esArcoCentro:
    if (Igual(P, UltimoPunto))
      break;
    Centro = P;
    Radio = edist(UltimoPunto, P);
    // Together with Radio this fixes the circle and where the arc starts on it. ValoresPaso needs
    // the angle to find the end of the arc when the included angle is typed.
    AnguloInicial = (UltimoPunto - Centro).GetAngulo();
    SetEstado(esArcoAngulo);
    CalcularPaso(P);
    break;
  case esArcoAngulo:
    // Angulo and PuntoFinal are used as they stand and not computed again from P. With a typed
    // angle the cursor can be anywhere, and computing again would overwrite the typed value.
    AgregarArco(Angulo);
    // If the arc ended on the first vertex the contour is complete and the editor already idle.
    // The command is started again only while the contour is still open, here and after the other
    // kinds of arc.
    if (ContornoEnCurso)
      SetEstado(esArcoCentro);
    break;
  case esArcoRadio:
    if (Radio > 0)
      SetEstado(esArcoRadioPunto);
    break;
  case esArcoRadioPunto:
  case esArcoTanPunto:
  case esArco3Punto:
  case esArcoPunto:
    if (!CalcularPaso(P))
      break;
    AgregarArco(Angulo);
    if (ContornoEnCurso)
      SetEstado(Estado == esArcoRadioPunto ? esArcoRadio
                : Estado == esArcoTanPunto ? esArcoTan
                : Estado == esArco3Punto   ? esArco2Puntos
                                           : esArcoPunto);
    break;
  case esArcoTan:
    if (Igual(P, UltimoPunto))
      break;
    Tangente = P - UltimoPunto;
    SetEstado(esArcoTanPunto);
    break;
  case esArco2Puntos:
    if (Igual(P, UltimoPunto))
      break;
    SegundoPunto = P;
    SetEstado(esArco3Punto);
    break;
  case esCirculoCentro:
  case esElon1:
    Centro = P;
    Radio = 0;
    // The steps of a command have consecutive codes, so the next state is one more. The same holds
    // wherever Estado + 1 is used below.
    SetEstado(Estado + 1);
    break;
  case esCirculo2P1:
  case esCirculo3P1:
  case esRect1:
  case esRectRed1:
    UltimoPunto = P;
    Radio = 0;
    SetEstado(Estado + 1);
    break;
  case esCirculo3P2:
  case esCirculoTan2:
    if (Igual(P, UltimoPunto))
      break;
    SegundoPunto = P;
    SetEstado(Estado + 1);
    break;
  case esCirculoTan1:
    UltimoPunto = P;
    SetEstado(esCirculoTan2);
    break;
  case esCirculoTan3:
    if (CalcularPaso(P))
      AgregarFigura(Centro);
    break;
  case esElonCurvo1:
    Centro = P;
    Radio = 0;
    SetEstado(esElonCurvo2);
    break;
  case esElonCurvo2:
    if (Radio > 0) {
      // The start of the band on the inner radius. It is rebuilt from the radius and the angle
      // because both can be typed without giving a point, and the next step measures its sweep
      // from here.
      UltimoPunto = Centro + (TRPoint{Radio, 0} < AnguloInicial);
      SetEstado(esElonCurvo3);
    }
    break;
  case esElonCurvo3:
    if (Figura)
      AgregarFigura(Centro);
    break;
  case esElon2:
  case esRectRed2:
    if (Radio > 0)
      SetEstado(Estado + 1);
    break;
  case esCirculoRadio:
    // The figure is built again if the state has dropped it, as long as there is a radius to build
    // it with.
    if (Radio > 0 && (Figura || (Figura = TContorno::Circulo(VixEditado, Radio))))
      AgregarFigura(Centro);
    break;
  case esCirculo2P2:
  case esCirculo3P3:
  case esRect2:
  case esRectRed3:
    if (CalcularPaso(P))
      AgregarFigura(Centro);
    break;
  case esElon3:
    if (CalcularPaso(P))
      AgregarFigura(Medio(Centro, P));
    break;
  case esCurvaCodigo:
    // Accepting without any code asks for a script file, and the code becomes a line that includes
    // it. PedirArchivoCurva replaces the dialog where it is set. If no file is chosen the code
    // stays empty and so does the step.
    if (CodigoCurva.empty()) {
      const QString Archivo =
          PedirArchivoCurva ? PedirArchivoCurva()
                            : QFileDialog::getOpenFileName(this, QString(), QString::fromStdString(MyAppDataPath),
                                                           tr("Programas Teskal (*.tesk)"));
      if (!Archivo.isEmpty())
        CodigoCurva = Rtl::Fmt(RSIncluyeCurva.Texto(), Archivo.toStdString());
    }
    if (!CodigoCurva.empty())
      SetEstado(esCurvaIntervalo);
    break;
  case esCurvaIntervalo:
    IniciarCurva();
    break;
  case esMover:
  case esCopiar:
  case esRotar:
  case esEscalar:
  case esReflejar:
    PuntoBase = P;
    // Cleared so that the second step cannot accept an angle or a length left by an earlier
    // command: rotation and scaling test these values for zero.
    Angulo = Radio = 0;
    Centro = P;
    SetEstado(Estado + 1);
    break;
  case esMover2:
    TrasladarSeleccion(P - PuntoBase, false);
    SetEstado(esInactivo);
    break;
  case esCopiar2:
    // Copying goes on until it is cancelled. The selected copies have moved to P, so P is the base
    // for the next distance.
    TrasladarSeleccion(P - PuntoBase, true);
    PuntoBase = P;
    break;
  case esRotar2:
    if (std::fabs(Angulo) >= 1e-9) {
      TransformarSeleccion(tRotacion, Centro, Angulo);
      SetEstado(esInactivo);
    }
    break;
  case esEscalar2:
    if (Radio > 0)
      SetEstado(esEscalar3);
    break;
  case esEscalar3:
    if (Escala != 0) {
      TransformarSeleccion(tEscala, Centro, Escala);
      SetEstado(esInactivo);
    }
    break;
  case esReflejar2:
    if (!Igual(P, PuntoBase)) {
      TransformarSeleccion(tSimetria, Centro, AnguloInicial);
      SetEstado(esInactivo);
    }
    break;
  case esMatrizRect:
  case esMatrizPol:
    PuntoBase = P;
    // The centre of the selection is the matrix's reference point and the centre of its turn.
    // DibujarMatriz and AplicarMatriz both place each selected copy relative to it.
    SegundoPunto = GetRectSeleccion().Centro();
    SetEstado(Estado + 1);
    break;
  case esMatrizIncremento:
    if (!(Incremento == TRPoint{0, 0}))
      SetEstado(esMatrizCantidad);
    break;
  case esMatrizCantidad:
    if (Matriz && Matriz->GetContador() > 0) {
      // The matrix is held aside while the state changes and put back afterwards. The point is
      // then placed on SegundoPunto, where CalcularPaso leaves the angle alone, so accepting
      // straight away applies the matrix without a turn.
      std::unique_ptr<TMatriz> Conservada = std::move(Matriz);
      SetEstado(esMatrizAngulo);
      Matriz = std::move(Conservada);
      IrAPunto(SegundoPunto, false);
    }
    break;
  case esMatrizAngulo:
  case esPolarCantidad:
    if (Matriz) {
      AplicarMatriz();
      SetEstado(esInactivo);
    }
    break;
  case esPolarRadio:
    if (Radio > 0)
      SetEstado(esPolarAngulo);
    break;
  case esPolarAngulo:
    if (std::fabs(Angulo) >= 1e-9) {
      // Turning the objects is the default. It holds when the question is accepted without typing
      // an answer.
      RotarObjetos = true;
      SetEstado(esPolarRotar);
    }
    break;
  case esPolarRotar:
    SetEstado(esPolarCantidad);
    break;
  case esPegar:
    InsertarPegado(P - PuntoBase);
    break;
  case esEstirar:
    Estirar(P);
    SetEstado(esInactivo);
    break;
  case esSCU: {
    // Moving the whole shape by -P makes P the new origin. The view moves by the same amount, and
    // the earlier views are thrown away because they are in the old coordinates. The cursor, which
    // was on P, is now at (0,0).
    ApilarDeshacer(FormaEditada);
    {
      TLoteCambios Lote(VixEditado);
      FormaEditada->Trasladar(-P);
    }
    // The drawing stays where it is on the screen.
    VistasPrevias.clear();
    SetVista(GetDib()->GetRealView() - P, false);
    InvalidarRectSeleccion();
    PuntoReal = TRPoint{0, 0};
    CrearPinzas();
    SetEstado(esInactivo);
    break;
  }
  default:
    break;
  }
  InvalidarTodo();
}

void TEditorForma::IniciarCurva() {
  if (IntervaloCurva.empty())
    IntervaloCurva = "0 360 5";
  // Runs of spaces leave empty parts, which are dropped. A missing or unreadable value counts as
  // 0.
  std::vector<std::string> Partes;
  for (const std::string &S : Texto::Dividir(Texto::Recortar(IntervaloCurva), ' '))
    if (!S.empty())
      Partes.push_back(S);
  auto Valor = [&](size_t I) { return I < Partes.size() ? StrToFloatOrZero(Partes[I]) : 0.0; };
  TTeskalCurva Curva(FormaEditada, Valor(0), Valor(1), Valor(2));
  // Typed or chosen by the user and never stored in a job: the user's rights,
  // so that a script file can be included. The work stays bounded, since the
  // curve is computed in the program's own thread.
  Curva.SetDerechos(DerechosCompletos);
  std::vector<TRPoint> Puntos;
  // The points are computed in full, starting from the current end, before the first segment is
  // added. They are then joined by straight lines.
  Curva.Interpola(CodigoCurva, UltimoPunto, Puntos);
  SetEstado(esLinea);
  for (const TRPoint &P : Puntos) {
    if (!ContornoEnCurso)
      break; // a point completed the contour: the rest are dropped
    if (Igual(P, UltimoPunto))
      continue;
    PuntoFinal = P;
    AgregarArco(0);
  }
}

// --- Rubber band and painting ----------------------------------------------------------------------

void TEditorForma::ArcoDePaso(ARPoint &Puntos) const {
  // The arc from the current end through Angulo to PuntoFinal, as a polyline.
  Puntos.clear();
  TRPoint C;
  double R = 0;
  // Where no arc can be found for these ends and this angle, the chord is drawn instead.
  if (!AngToCenRad(UltimoPunto, PuntoFinal, Angulo, C, R)) {
    Puntos = {UltimoPunto, PuntoFinal};
    return;
  }
  // The tolerance is 0.2 percent of the radius but not below 0.001. For a radius of 100 it is 0.2.
  PoligonalArco(R, (UltimoPunto - C).GetAngulo(), Angulo, std::max(1e-3, R * 0.002), C, UltimoPunto, PuntoFinal,
                Puntos, false);
}

// Draws the selected references as they would be after the command, while the contours stay
// untouched. M applies about the origin, and Offset is the same shift that TransformarSeleccion
// will use.
void TEditorForma::DibujarSeleccionMovida(const TRPoint &Offset, const TTrMat &M) {
  for (TPunto *P : GetSeleccion())
    if (auto *Ref = dynamic_cast<TRefCon *>(P))
      Ref->Dibujar(*GetDib(), Offset, M);
}

// Draws the preview of the current step. Most of it relies on what CalcularPaso left for the same
// cursor position. The arcs that end at the cursor are worked out here once more and left out if
// they fail.
void TEditorForma::DibujarGomaPaso() {
  TDibScreen &D = *GetDib();
  const TRPoint P = PuntoReal;
  auto LineaA = [&](const TRPoint &A, const TRPoint &B) { D.Linea(A.X, A.Y, B.X, B.Y); };
  auto Poli = [&](const ARPoint &Pts) {
    for (size_t I = 1; I < Pts.size(); ++I)
      LineaA(Pts[I - 1], Pts[I]);
  };
  switch (Estado) {
  case esLinea: case esArcoCentro: case esArcoRadio: case esArcoTan: case esArco2Puntos: case esManoComienzo:
    LineaA(UltimoPunto, P);
    break;
  case esArcoAngulo:
    LineaA(Centro, P);
    [[fallthrough]];
  case esArcoRadioPunto: case esArcoPunto: case esArcoTanPunto: case esArco3Punto:
    if (Estado == esArcoAngulo || CalcularPaso(P)) {
      ARPoint A;
      ArcoDePaso(A);
      Poli(A);
    }
    break;
  case esCirculoRadio: case esElon2:
    LineaA(Centro, P);
    if (Estado == esElon2 && Radio > 0)
      D.Circulo(Centro.X, Centro.Y, Radio);
    break;
  case esCirculo3P2: case esRectRed2: case esCirculoTan2:
    LineaA(UltimoPunto, P);
    break;
  case esElonCurvo2: case esElonCurvo3:
    LineaA(Centro, P);
    break;
  case esElon3:
    LineaA(Centro, P);
    break;
  case esMover2: case esCopiar2:
    LineaA(PuntoBase, P);
    DibujarSeleccionMovida(P - PuntoBase, TTrMat{});
    break;
  case esRotar2:
    LineaA(PuntoBase, P);
    DibujarSeleccionMovida(Centro, TTrMat::Create(tRotacion, Angulo));
    break;
  case esEscalar2:
    LineaA(PuntoBase, P);
    break;
  case esEscalar3:
    LineaA(PuntoBase, P);
    if (Escala != 0)
      DibujarSeleccionMovida(Centro, TTrMat::Create(tEscala, Escala));
    break;
  case esReflejar2:
    LineaA(PuntoBase, P);
    if (!Igual(P, PuntoBase))
      DibujarSeleccionMovida(Centro, TTrMat::Create(tSimetria, AnguloInicial));
    break;
  case esMatrizIncremento: {
    const TRRect R = TRRect::Create(PuntoBase, P);
    D.Rectangulo(R.X1, R.Y1, R.X2, R.Y2);
    break;
  }
  case esMatrizCantidad: {
    const TRRect R = GetRectSeleccion() | P;
    D.Rectangulo(R.X1, R.Y1, R.X2, R.Y2);
    DibujarMatriz();
    break;
  }
  case esMatrizAngulo:
    LineaA(SegundoPunto, P);
    DibujarMatriz();
    break;
  case esPolarRadio:
    LineaA(PuntoBase, P);
    if (Radio > 0)
      D.Circulo(PuntoBase.X, PuntoBase.Y, Radio);
    break;
  case esPolarAngulo:
    LineaA(PuntoBase, UltimoPunto);
    LineaA(PuntoBase, P);
    break;
  case esPolarCantidad:
    LineaA(PuntoBase, UltimoPunto);
    LineaA(PuntoBase, P);
    DibujarMatriz();
    break;
  case esPegar:
    if (GetVixPegado()->GetPiezas()->Contador() > 0)
      if (TForma *F = GetVixPegado()->GetPiezas()->GetItem(1)->GetForma())
        F->DibujarDise(D, P - PuntoBase, TTrMat{});
    break;
  case esEstirar:
    if (PinzaActiva >= 0) {
      // The neighbours of the grip are taken through its reference, so the preview appears on the
      // copy that is being edited and not where the contour itself is defined. A vertex is
      // previewed with two straight lines, even where a neighbouring segment is an arc.
      const TPinza &G = Pinzas[PinzaActiva];
      const TRPoint Previo = VistoPor(G.Ref, G.Segmento->GetPrevio()->GetVec());
      const TRPoint Sgte = VistoPor(G.Ref, G.Segmento->GetFin());
      if (G.Tipo == tpVertice) {
        LineaA(Previo, P);
        LineaA(P, Sgte);
      } else {
        const TRPoint Inicio = VistoPor(G.Ref, G.Segmento->GetVec());
        TRPoint C;
        double R = 0, AI = 0;
        // Estirar takes its new arc from this value. It starts at zero, so that if the cursor is
        // in line with both ends, and no arc exists, the segment is left as it is.
        Angulo = 0;
        if (Try3PuntosToCentro(Inicio, P, Sgte, C, R, AI, Angulo)) {
          ARPoint A;
          PoligonalArco(R, AI, Angulo, std::max(1e-3, R * 0.002), C, Inicio, Sgte, A, false);
          Poli(A);
        }
      }
    }
    break;
  default:
    break;
  }
  // Drawn for any step that has built a figure, on top of the lines above.
  if (Figura)
    D.Contorno(Figura.get(), Centro, TTrMat{});
}

void TEditorForma::Pintar(QPainter &P) {
  TDibForma &D = *DibForma();
  D.Forma(FormaEditada, TRPoint{0, 0}, TTrMat{});
  // The segments drawn so far of the contour in progress, less the trailing one.
  if (ContornoEnCurso) {
    TPluma Pluma = D.GetPluma();
    Pluma.Color = 0x00FFFF; // yellow
    Pluma.Estilo = epSolido;
    D.SetPluma(Pluma);
    TSegmentos *S = ContornoEnCurso->GetSegmentos();
    for (int32_t I = 1; I < S->Contador(); ++I)
      S->GetItem(I)->Dibujar(D, TRPoint{0, 0}, TTrMat{});
  }
  (void)P;
}

void TEditorForma::MostrarRejilla() {
  if (!Editando() || !(VixEditado->GetDiseno()->EstiloCursor & (1u << cRejilla)) || Desplazando ||
      Estado == esEncuadre || Estado == esEncuadreDer)
    return;
  const TRPoint Paso = VixEditado->GetDiseno()->GetPasoRejilla();
  // Before the first paint the canvas has not its size yet: the scale says nothing.
  if (!VistaInicial && std::min(Paso.X * GetDib()->GetEscalaX(), Paso.Y * GetDib()->GetEscalaY()) < 2.0) {
    // Lines closer than two pixels would only grey the canvas.
    VixEditado->GetDiseno()->EstiloCursor &= static_cast<TEstilosCursor>(~(1u << cRejilla));
    // The option was taken away as well as the grid. If it stayed on, AccionHabilitada would find
    // the option and the grid in disagreement and call this again, with the message each time.
    RejillaVisible = false;
    Host().MsgInfo(RSRejillaDensa.Texto());
    return;
  }
  RejillaVisible = true;
  InvalidarTodo();
}

void TEditorForma::OcultarRejilla() {
  if (RejillaVisible)
    InvalidarTodo();
  RejillaVisible = false;
}

void TEditorForma::PintarRejilla(QPainter &P) {
  const TRPoint Paso = VixEditado->GetDiseno()->GetPasoRejilla();
  const double EX = GetDib()->GetEscalaX(), EY = GetDib()->GetEscalaY();
  // A view zoomed out since the grid was shown draws no grey wash.
  if (std::min(Paso.X * EX, Paso.Y * EY) < 2.0)
    return;
  const TRect C = GetDib()->GetCanvasClip();
  // Which corner has the smaller coordinates depends on the direction of the axes, so the loops
  // below take the minimum and maximum of the two points.
  const TRPoint A = GetDib()->RealPoint(TPoint{C.Left, C.Bottom}), B = GetDib()->RealPoint(TPoint{C.Right, C.Top});
  // RGB(38, 45, 56) exclusive-or the black panel: the lines show in that colour.
  P.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  P.setPen(QPen(QColor(38, 45, 56), 1));
  // The first line is the first multiple of the step inside the view: from 12 with a step of 5 it
  // is ceil(2.4) * 5 = 15. The grid therefore passes through the origin and does not slide when
  // the view moves.
  for (double X = std::ceil(std::min(A.X, B.X) / Paso.X) * Paso.X; X <= std::max(A.X, B.X); X += Paso.X) {
    const int32_t I = GetDib()->XCanvas(X);
    P.drawLine(I, C.Top, I, C.Bottom);
  }
  for (double Y = std::ceil(std::min(A.Y, B.Y) / Paso.Y) * Paso.Y; Y <= std::max(A.Y, B.Y); Y += Paso.Y) {
    const int32_t J = GetDib()->YCanvas(Y);
    P.drawLine(C.Left, J, C.Right, J);
  }
}

bool TEditorForma::PosicionIconoSCU(QPoint &Esquina) const {
  if (!Editando() || !VixEditado->GetDiseno()->SCU)
    return false;
  const TPoint O = GetDib()->CanvasPoint(TRPoint{0, 0});
  // Its left edge 3 pixels left of the origin, its bottom 4 pixels below.
  Esquina = QPoint(O.X - 3, O.Y + 4);
  return true;
}

namespace {

// The coordinate-origin icon: the two axes with their arrows and letters,
// white on black, for drawing by exclusive-or.
const QImage &ImgSCU() {
  // Built on first use and kept. Under exclusive-or the black background leaves the canvas
  // unchanged and the white lines invert it.
  static const QImage Imagen = [] {
    QImage I(26, 26, QImage::Format_RGB32);
    I.fill(Qt::black);
    QPainter P(&I);
    P.setPen(QPen(Qt::white, 1));
    P.drawLine(3, 21, 24, 21); // X
    P.drawLine(3, 21, 3, 0);   // Y
    P.drawLine(24, 21, 20, 19);
    P.drawLine(24, 21, 20, 23);
    P.drawLine(3, 0, 1, 4);
    P.drawLine(3, 0, 5, 4);
    P.drawLine(14, 13, 18, 18); // "X"
    P.drawLine(18, 13, 14, 18);
    P.drawLine(7, 2, 9, 5); // "Y"
    P.drawLine(11, 2, 9, 5);
    P.drawLine(9, 5, 9, 8);
    return I;
  }();
  return Imagen;
}

} // namespace

void TEditorForma::PintarIndicadores(QPainter &P) {
  if (RejillaVisible)
    PintarRejilla(P);
  if (QPoint E; PosicionIconoSCU(E)) {
    P.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // E is the lower left corner, while drawImage wants the upper left. The image is 26 pixels
    // high, so its top goes 25 above E, which is 21 above the origin. Row 21 and column 3, where
    // the axes cross in the image, then fall exactly on the origin.
    P.drawImage(QPoint(E.x(), E.y() - ImgSCU().height() + 1), ImgSCU());
  }
  TEditorGra::PintarIndicadores(P);
  // Grips: 7 by 7 pixel boxes in cyan, the active one filled red, the one
  // under the cursor marked in magenta.
  P.setCompositionMode(QPainter::CompositionMode_SourceOver);
  for (size_t I = 0; I < Pinzas.size(); ++I) {
    const TPoint C = GetDib()->CanvasPoint(Pinzas[I].Punto);
    // The box reaches 3 pixels to each side of the point. AjustarCursor catches the cursor within
    // the same 3 pixels, so what is drawn is what can be clicked.
    const QRect R(C.X - 3, C.Y - 3, 7, 7);
    if (static_cast<int32_t>(I) == PinzaActiva)
      P.fillRect(R, Qt::red);
    P.setPen(static_cast<int32_t>(I) == PinzaBajoCursor ? Qt::magenta : Qt::cyan);
    P.setBrush(Qt::NoBrush);
    if (Pinzas[I].Tipo == tpCentro)
      P.drawEllipse(R);
    else
      P.drawRect(R);
  }
}

// --- Cursor --------------------------------------------------------------------------------------

void TEditorForma::AjustarCursor() {
  if (!VixEditado)
    return;
  // A grip under the cursor takes it.
  PinzaBajoCursor = -1;
  // If several grips overlap, the first in the list takes the cursor. Its exact place replaces the
  // point, and the rounding below is then skipped.
  for (size_t I = 0; I < Pinzas.size(); ++I) {
    const TPoint C = GetDib()->CanvasPoint(Pinzas[I].Punto);
    if (std::abs(C.X - PuntoCanvas.X) <= 3 && std::abs(C.Y - PuntoCanvas.Y) <= 3) {
      PinzaBajoCursor = static_cast<int32_t>(I);
      PuntoReal = Pinzas[I].Punto;
      break;
    }
  }
  if (PinzaBajoCursor < 0 && Estado != esInactivo && !(Estado >= esSelRect1 && Estado <= esEncuadreDer)) {
    const TDiseno *D = VixEditado->GetDiseno();
    // The job's internal resolution.
    const double F = VixEditado->GetUnidades()->GetFactorUM();
    if (F > 0)
      PuntoReal = TRPoint{std::round(PuntoReal.X * F) / F, std::round(PuntoReal.Y * F) / F};
    // Orthogonal drawing needs a point to start from, so the first steps do not have it.
    const bool Orto = (D->EstiloCursor & (1u << cOrto)) && !EsPrimerPaso(Estado) && Estado != esSCU &&
                      Estado != esContorno;
    const bool Forzar = D->EstiloCursor & (1u << cForzar);
    if (Orto || Forzar) {
      const TRPoint O = OrigenRelativo();
      TRPoint V = PuntoReal - O;
      // The larger component wins: (8,3) becomes (8,0).
      if (Orto)
        V = std::fabs(V.X) > std::fabs(V.Y) ? TRPoint{V.X, 0} : TRPoint{0, V.Y};
      if (D->EstiloCoord == ecRelPolar) {
        // The angle is rounded in degrees, since that is the unit of its step. Without snapping
        // this branch is reached only through the orthogonal constraint, and then the length is
        // rounded to whole units.
        double L = V.GetModulo(), A = grado(V.GetAngulo());
        if (Forzar) {
          L = std::round(L / D->GetPasoRadio()) * D->GetPasoRadio();
          A = std::round(A / D->GetPasoAng()) * D->GetPasoAng();
        } else
          L = std::round(L);
        V = TRPoint{L * std::cos(radian(A)), L * std::sin(radian(A))};
        PuntoReal = O + V;
      } else if (D->EstiloCoord == ecRelRect || Orto) {
        // The steps are counted from the relative origin. The orthogonal constraint comes here in
        // absolute style as well, because rounding the absolute coordinates could take the point
        // off the axis through that origin.
        if (Forzar)
          V = TRPoint{std::round(V.X / D->GetPasoOrto()) * D->GetPasoOrto(),
                      std::round(V.Y / D->GetPasoOrto()) * D->GetPasoOrto()};
        PuntoReal = O + V;
      } else
        PuntoReal = TRPoint{std::round(PuntoReal.X / D->GetPasoOrto()) * D->GetPasoOrto(),
                            std::round(PuntoReal.Y / D->GetPasoOrto()) * D->GetPasoOrto()};
    }
  }
  // Freehand: every move appends a segment.
  if (Estado == esManoFin && ContornoEnCurso && !Igual(PuntoReal, UltimoPunto)) {
    PuntoFinal = PuntoReal;
    AgregarArco(0);
  }
  // Last, so that the step is worked out with the point after all corrections and not with the raw
  // cursor position.
  CalcularPaso(PuntoReal);
}

// Ajustar is false for points that must stay exact, such as typed coordinates or an existing
// vertex. The step is computed in both cases, so what follows can accept the point at once.
void TEditorForma::IrAPunto(const TRPoint &P, bool Ajustar) {
  if (!Editando())
    return;
  PuntoReal = P;
  PuntoCanvas = GetDib()->CanvasPoint(P);
  if (Ajustar)
    AjustarCursor();
  else
    CalcularPaso(PuntoReal);
  MostrarCoordenadas();
  InvalidarTodo();
}

// The point from which relative coordinates are shown and typed, and from which the orthogonal
// constraint works. Each step measures from what it was last given: a centre, a base point or the
// end of the last segment.
TRPoint TEditorForma::OrigenRelativo() const {
  if (Estado == esInactivo || EsPrimerPaso(Estado))
    return TRPoint{0, 0};
  switch (Estado) {
  case esArcoAngulo: case esCirculoRadio: case esElon2: case esElon3: case esElonCurvo2: case esElonCurvo3:
    return Centro;
  case esMover2: case esCopiar2: case esRotar2: case esEscalar2: case esEscalar3: case esReflejar2:
  case esMatrizIncremento: case esMatrizCantidad: case esPolarRadio: case esPolarAngulo: case esPolarRotar:
  case esPolarCantidad: case esEstirar:
    return PuntoBase;
  case esMatrizAngulo:
    return SegundoPunto;
  default:
    return UltimoPunto;
  }
}

void TEditorForma::MostrarCoordenadas() {
  if (!VixEditado)
    return;
  const TDiseno *D = VixEditado->GetDiseno();
  const TRPoint O = OrigenRelativo();
  const TRPoint V = PuntoReal - O;
  std::string T;
  switch (D->EstiloCoord) {
  case ecRelRect:
    T = VixEditado->FormatMedida(V.X) + ", " + VixEditado->FormatMedida(V.Y);
    break;
  case ecRelPolar: {
    double A = grado(V.GetAngulo());
    // Brings the angle into the range from 0 to 360, so -90 is shown as 270.
    if (A < 0)
      A += 360;
    T = VixEditado->FormatMedida(V.GetModulo()) + "<" + VixEditado->FormatNum(A) + "°";
    break;
  }
  default:
    T = VixEditado->FormatMedida(PuntoReal.X) + ", " + VixEditado->FormatMedida(PuntoReal.Y);
    break;
  }
  // The asterisk is the same mark that ProcesarEntrada accepts for relative input. It is left out
  // when the relative origin is the true one, where both readings agree.
  if (D->EstiloCoord != ecAbs && !(O == TRPoint{0, 0}))
    T = "*" + T;
  stCoord->setText(QString::fromStdString(T));
}

// --- Typed input ---------------------------------------------------------------------------------

void TEditorForma::ProcesarEntrada(const std::string &Linea) {
  if (!Editando() || Abandonado())
    return;
  std::string T = Texto::Mayusculas(Texto::Recortar(Linea));
  // An empty line is the same as a click at the current point.
  if (T.empty()) {
    Aceptar();
    return;
  }
  // A curve's code and interval are taken whole: running their groups now
  // would evaluate the curve without its parameter.
  if (Estado == esCurvaCodigo || Estado == esCurvaIntervalo) {
    (Estado == esCurvaCodigo ? CodigoCurva : IntervaloCurva) = T;
    Aceptar();
    return;
  }
  try {
    // Each parenthesised group at depth 0 runs as a program of its own.
    for (size_t I = 0, Inicio = 0; I < T.size(); ++I) {
      if (T[I] == '(') {
        // Finds the parenthesis that closes this group by counting the levels, so that nested
        // groups are left to the program that runs the whole.
        int Nivel = 0;
        size_t J = I;
        for (; J < T.size(); ++J) {
          if (T[J] == '(')
            ++Nivel;
          else if (T[J] == ')' && --Nivel == 0)
            break;
        }
        if (J >= T.size())
          break; // not closed: left as it is
        const std::string Grupo = T.substr(I, J - I + 1);
        TTeskal Programa(VixEditado);
        const std::string Valor = Programa.Run(Grupo, false).ComoTexto();
        // The value takes the group's place in the text: in "10,(...)" a group worth 5 leaves
        // "10,5". The scan then continues behind the inserted value, so that parentheses in a
        // result are not run again.
        T.replace(I, Grupo.size(), Valor);
        I += Valor.size();
        if (I > 0)
          --I;
        (void)Inicio;
      }
    }
    bool Relativo = false;
    if (!T.empty() && T[0] == '*') {
      Relativo = true;
      T.erase(0, 1);
    }
    auto Numero = [](const std::string &S) {
      double D;
      if (!TryStringToFloat(Texto::Recortar(S), D))
        EntradaIncorrecta();
      return D;
    };
    const size_t Menor = T.find('<'), Coma = T.find(',');
    if (Menor != std::string::npos || Coma != std::string::npos) {
      TRPoint P;
      // The angle sign is looked for first, so a text with both signs is read as polar. "10<90"
      // gives (0,10). A second sign and whatever follows it are cut off, in either form.
      if (Menor != std::string::npos) {
        std::string Resto = T.substr(Menor + 1);
        if (size_t Otro = Resto.find('<'); Otro != std::string::npos)
          Resto.erase(Otro);
        const double R = Numero(T.substr(0, Menor)), A = radian(Numero(Resto));
        P = TRPoint{R * std::cos(A), R * std::sin(A)};
      } else {
        std::string Resto = T.substr(Coma + 1);
        if (size_t Otra = Resto.find(','); Otra != std::string::npos)
          Resto.erase(Otra);
        P = TRPoint{Numero(T.substr(0, Coma)), Numero(Resto)};
      }
      if (Relativo)
        P = P + OrigenRelativo();
      // Not snapped: typed coordinates are taken to the digit.
      IrAPunto(P, false);
    } else {
      std::vector<std::string> Valores;
      for (const std::string &S : Texto::Dividir(T, ' '))
        if (!S.empty())
          Valores.push_back(S);
      ValoresPaso(Valores, T);
    }
  } catch (const EVix &) {
    // An EVix keeps its own message. Anything else, such as a failure outside this program's own
    // exceptions, is reported as wrong input.
    throw;
  } catch (const std::exception &) {
    EntradaIncorrecta();
  }
  // With no command under way a coordinate just moves the current point and there is nothing to
  // accept.
  if (Estado != esInactivo)
    Aceptar();
}

// Puts typed values into the same members that CalcularPaso would have filled from the cursor, and
// the caller then accepts the step. A state that takes no plain values ends in the default branch,
// which refuses the input.
void TEditorForma::ValoresPaso(const std::vector<std::string> &Valores, const std::string &Texto) {
  auto Valor = [&](size_t I) {
    double D;
    if (I >= Valores.size() || !TryStringToFloat(Valores[I], D))
      EntradaIncorrecta();
    return D;
  };
  switch (Estado) {
  case esArcoRadio:
  case esElon2:
  case esRectRed2:
    Radio = std::fabs(Valor(0));
    break;
  case esArcoTan: {
    // The step wants a direction but works with points, so the typed angle becomes a point one
    // unit away from the relative origin. For 90 degrees that is the point straight above it.
    const double A = radian(Valor(0));
    IrAPunto(OrigenRelativo() + TRPoint{std::cos(A), std::sin(A)}, false);
    break;
  }
  case esArcoAngulo:
    Angulo = radian(Valor(0));
    // With the centre at (0,0), a radius of 10 and the start at 0 degrees, typing 90 ends the arc
    // at (0,10).
    PuntoFinal = Centro + (TRPoint{Radio, 0} < (AnguloInicial + Angulo));
    break;
  case esCirculoRadio:
    Radio = std::fabs(Valor(0));
    Figura = Radio > 0 ? TContorno::Circulo(VixEditado, Radio) : nullptr;
    break;
  case esCirculoTan2: {
    const double A = radian(Valor(0));
    IrAPunto(OrigenRelativo() + TRPoint{std::cos(A), std::sin(A)}, false);
    break;
  }
  case esElonCurvo2:
    if (Valores.size() != 2)
      EntradaIncorrecta();
    Radio = std::fabs(Valor(0));
    AnguloInicial = radian(Valor(1));
    break;
  case esElonCurvo3:
    if (Valores.size() != 2)
      EntradaIncorrecta();
    Radio2 = std::fabs(Valor(0));
    Angulo = radian(Valor(1));
    Figura = Radio2 > Radio && std::fabs(Angulo) >= 1e-9
                 ? TContorno::ElongadoCurvo(VixEditado, Radio2, Radio, AnguloInicial, Angulo)
                 : nullptr;
    break;
  case esCurvaCodigo:
    CodigoCurva = Texto;
    break;
  case esCurvaIntervalo:
    IntervaloCurva = Texto;
    break;
  case esRotar2:
    Angulo = radian(Valor(0));
    Centro = PuntoBase - (PuntoBase < Angulo);
    break;
  case esEscalar2:
    Radio = std::fabs(Valor(0));
    Escala = 1;
    break;
  case esMatrizIncremento:
    if (Valores.size() != 2)
      EntradaIncorrecta();
    Incremento = TRPoint{Valor(0), Valor(1)};
    break;
  case esMatrizCantidad: {
    if (Valores.size() != 2)
      EntradaIncorrecta();
    const double X = Valor(0), Y = Valor(1);
    // Whole numbers only, and bounded before the conversion, because turning a double that does
    // not fit into an int32_t is undefined.
    if (X != std::trunc(X) || Y != std::trunc(Y) || std::fabs(X) > 1e6 || std::fabs(Y) > 1e6)
      EntradaIncorrecta();
    CantidadX = static_cast<int32_t>(X);
    CantidadY = static_cast<int32_t>(Y);
    // Unlike in CalcularPaso a failure here is not swallowed: too many copies reach the user as an
    // error.
    Matriz = std::make_unique<TMatrizRect>(VixEditado, 0, 0, Incremento.X, Incremento.Y, 0, CantidadX, CantidadY);
    break;
  }
  case esMatrizAngulo:
    if (Matriz)
      Matriz->SetAngulo(radian(Valor(0)));
    break;
  case esPolarRadio:
    if (Valores.size() != 2)
      EntradaIncorrecta();
    Radio = Valor(0);
    AnguloInicial = radian(Valor(1));
    UltimoPunto = PuntoBase + (TRPoint{Radio, 0} < AnguloInicial);
    break;
  case esPolarAngulo:
    Angulo = radian(Valor(0));
    break;
  case esPolarRotar:
    // With no value left in the text the answer counts as "S", the default shown in the prompt.
    RotarObjetos = Variant(Valores.empty() ? std::string("S") : Valores[0]).ComoBool();
    break;
  case esPolarCantidad: {
    const double N = Valor(0);
    if (N != std::trunc(N) || std::fabs(N) > 1e6)
      EntradaIncorrecta();
    CantidadX = static_cast<int32_t>(std::fabs(N));
    if (CantidadX > 0)
      Matriz = std::make_unique<TMatrizPolar>(VixEditado, 0, 0, Radio, AnguloInicial, Angulo, CantidadX, RotarObjetos);
    break;
  }
  case esEscalar3:
    if (Radio <= 0)
      EntradaIncorrecta();
    // What is typed is a length and not a factor. With a reference of 20, typing 30 scales by 1.5.
    Escala = std::fabs(Valor(0)) / Radio;
    Centro = PuntoBase - PuntoBase * Escala;
    break;
  default:
    EntradaIncorrecta();
  }
}

// --- Selection -----------------------------------------------------------------------------------

void TEditorForma::AlSeleccionarPunto(TPunto *Punto) {
  // Segments are kept in a list of their own and do not reach the base class, whose selection is
  // made up of references. The search keeps a segment from being listed twice.
  if (auto *Seg = dynamic_cast<TSegmento *>(Punto)) {
    auto It = std::find(SegmentosSeleccionados.begin(), SegmentosSeleccionados.end(), Seg);
    if (Seg->GetSeleccionado()) {
      if (It == SegmentosSeleccionados.end())
        SegmentosSeleccionados.push_back(Seg);
    } else if (It != SegmentosSeleccionados.end())
      SegmentosSeleccionados.erase(It);
    if (AlCambiarPuntos)
      AlCambiarPuntos();
    return;
  }
  auto *Ref = dynamic_cast<TRefCon *>(Punto);
  if (!Ref)
    return;
  TEditorGra::AlSeleccionarPunto(Ref);
  if (Ref->GetSeleccionado())
    return;
  // The grips were made for this reference and show its position, so they go when it is no longer
  // selected.
  if (Ref == RefPinzas) {
    Pinzas.clear();
    PinzaActiva = PinzaBajoCursor = -1;
    RefPinzas = nullptr;
  }
  // Points are marked through a selected copy of their contour: with the
  // contour's last copy unselected, its points are too.
  TContorno *C = Ref->GetContorno();
  if (!C)
    return;
  for (int32_t I = 1; I <= C->GetRefs()->Contador(); ++I)
    if (C->GetRef(I)->GetSeleccionado())
      return;
  // The segments are gathered before any is changed, because unselecting one comes back into this
  // method and alters the list they were taken from.
  std::vector<TSegmento *> Suyos;
  for (TSegmento *S : PuntosSeleccionados())
    if (S->GetContorno() == C)
      Suyos.push_back(S);
  for (TSegmento *S : Suyos)
    S->SetSeleccionado(false);
}

void TEditorForma::QuitarSeleccion() {
  const std::vector<TSegmento *> Puntos = PuntosSeleccionados();
  if (!Puntos.empty() && VixEditado) {
    TLoteCambios Lote(VixEditado);
    for (TSegmento *S : Puntos)
      S->SetSeleccionado(false);
  }
  // Removes what is left over: entries for segments that no longer exist were not among the points
  // unselected above.
  SegmentosSeleccionados.clear();
  TEditorGra::QuitarSeleccion();
}

std::vector<TSegmento *> TEditorForma::PuntosSeleccionados() const {
  std::vector<TSegmento *> Puntos;
  if (SegmentosSeleccionados.empty() || !ObjetoVivo())
    return Puntos;
  // The list may name segments that an undo or a deletion took away: only
  // the shape's own segments are read.
  std::unordered_set<const TSegmento *> Vivos;
  for (int32_t I = 1; I <= FormaEditada->GetContornos()->Contador(); ++I) {
    TContorno *C = FormaEditada->GetCon(I);
    for (int32_t J = 1; J <= C->GetSegmentos()->Contador(); ++J)
      Vivos.insert(C->GetSeg(J));
  }
  // The address is looked up before the segment is read. The order must stay, because an entry may
  // point to a segment that has been destroyed.
  for (TSegmento *S : SegmentosSeleccionados)
    if (Vivos.count(S) && S->GetSeleccionado())
      Puntos.push_back(S);
  return Puntos;
}

std::vector<TRefCon *> TEditorForma::RefsSeleccionadas() const {
  std::vector<TRefCon *> Refs;
  if (!ObjetoVivo())
    return Refs;
  for (TPunto *P : GetSeleccion())
    if (auto *R = dynamic_cast<TRefCon *>(P))
      Refs.push_back(R);
  return Refs;
}

void TEditorForma::AlCambiarSeleccion() {
  TEditorGra::AlCambiarSeleccion();
  CrearPinzas();
  if (AlInspeccionarContornos) {
    // A contour with several selected copies is listed once. The cast relies on AlSeleccionarPunto
    // passing nothing but references on to the base class.
    std::vector<TContorno *> Contornos;
    for (TPunto *P : GetSeleccion())
      if (TContorno *C = static_cast<TRefCon *>(P)->GetContorno();
          C && std::find(Contornos.begin(), Contornos.end(), C) == Contornos.end())
        Contornos.push_back(C);
    // With nothing selected the inspector offers every contour, the current one shown.
    if (Contornos.empty() && FormaEditada && AlCargarContornos)
      AlCargarContornos(FormaEditada);
    else
      AlInspeccionarContornos(Contornos);
  }
}

void TEditorForma::SeleccionarTodo(bool Invertir) {
  TLoteCambios Lote(VixEditado);
  for (int32_t I = 1; I <= FormaEditada->GetContornos()->Contador(); ++I) {
    TContorno *C = FormaEditada->GetCon(I);
    for (int32_t J = 1; J <= C->GetRefs()->Contador(); ++J) {
      TRefCon *R = C->GetRef(J);
      R->SetSeleccionado(Invertir ? !R->GetSeleccionado() : true);
    }
  }
  AlCambiarSeleccion();
}

void TEditorForma::DibujarSeleccionables() {
  TBrocha B = GetDib()->GetBrocha();
  B.Estilo = ebNinguno;
  GetDib()->SetBrocha(B);
  FormaEditada->DibujarDise(*GetDib(), TRPoint{0, 0}, TTrMat{});
}

void TEditorForma::Clic() {
  if (Estado != esInactivo) {
    Aceptar();
    return;
  }
  // The order decides what a click means: a command in progress comes first, then a selection mode
  // other than the plain click, then a grip, and last the objects under the cursor.
  const auto Modo = GetDib()->GetModoSeleccion();
  if (Modo == TDibScreen::msRectangulo || Modo == TDibScreen::msLinea) {
    SetEstado(Modo == TDibScreen::msRectangulo ? esSelRect1 : esSelLinea1);
    Aceptar();
    return;
  }
  if (PinzaBajoCursor >= 0) {
    // A click on the active grip releases it. Otherwise the centre grip starts a move, and the
    // grips on vertices and arcs start a stretch.
    PinzaActiva = PinzaActiva == PinzaBajoCursor ? -1 : PinzaBajoCursor;
    if (PinzaActiva >= 0)
      SetEstado(Pinzas[PinzaActiva].Tipo == tpCentro ? static_cast<uint8_t>(esMover) : static_cast<uint8_t>(esEstirar));
    InvalidarTodo();
    return;
  }
  // The click is widened to a square reaching A pixels to each side. The lower bound of 1 keeps it
  // from shrinking to a single point.
  const int32_t A = std::max(1, VixEditado->GetDiseno()->AperturaSel);
  Seleccionar(TPoint{PuntoCanvas.X - A, PuntoCanvas.Y - A}, TPoint{PuntoCanvas.X + A, PuntoCanvas.Y + A});
  if (!GetDib()->UltimoMarcado) {
    // Nothing there: a rectangle selection starts at the click.
    SetEstado(esSelRect1);
    Aceptar();
  }
}

// Builds the list anew, which ends every reference into it. The active grip is remembered by its
// index and survives as long as something is selected and the index still fits.
void TEditorForma::CrearPinzas() {
  Pinzas.clear();
  PinzaBajoCursor = -1;
  if (PinzaActiva >= 0 && !HaySeleccion())
    PinzaActiva = -1;
  RefPinzas = nullptr;
  if (!VixEditado || !VixEditado->GetDiseno()->Pinzas || !HaySeleccion())
    return;
  // Only the copy selected last gets grips.
  RefPinzas = static_cast<TRefCon *>(GetSeleccion().back());
  TContorno *C = RefPinzas->GetContorno();
  if (!C)
    return;
  for (int32_t I = 1; I <= C->GetSegmentos()->Contador(); ++I) {
    TSegmento *S = C->GetSeg(I);
    Pinzas.push_back({tpVertice, S, RefPinzas, VistoPor(RefPinzas, S->GetVec())});
    if (auto *A = dynamic_cast<TArco *>(S))
      Pinzas.push_back({tpArco, S, RefPinzas, VistoPor(RefPinzas, A->GetPuntoMedio())});
  }
  // The centre grip comes last and has no segment. Code that follows Segmento must check the type
  // first. A square has five grips: its four vertices and this one.
  Pinzas.push_back({tpCentro, nullptr, RefPinzas, GetRectSeleccion().Centro()});
  if (PinzaActiva >= static_cast<int32_t>(Pinzas.size()))
    PinzaActiva = -1;
}

// --- Edits ---------------------------------------------------------------------------------------

void TEditorForma::TrasladarSeleccion(const TRPoint &Delta, bool Copiando) {
  // A move of no length returns before the undo copy, so it leaves no empty step behind.
  if (Delta == TRPoint{0, 0})
    return;
  ApilarDeshacer(FormaEditada);
  {
    TLoteCambios Lote(VixEditado);
    for (TPunto *P : GetSeleccion()) {
      // When copying, the new reference stays at the old place and the selected one moves on. The
      // selection thus follows the cursor and can be copied again from there.
      auto *Ref = static_cast<TRefCon *>(P);
      if (Copiando)
        Ref->GetContorno()->GetRefs()->Agregar(CopiaDe(*Ref)); // copies are not selected
      Ref->Trasladar(Delta);
    }
  }
  InvalidarRectSeleccion();
  CrearPinzas();
  InvalidarTodo();
}

void TEditorForma::TransformarSeleccion(TTransformacion Tipo, const TRPoint &Desplazamiento, double Valor) {
  ApilarDeshacer(FormaEditada);
  TLoteCambios Lote(VixEditado);
  std::vector<TContorno *> Hechos;
  // The new contours are finished before any selected copy is deleted, because deleting a
  // contour's last reference takes the contour away too.
  std::vector<std::unique_ptr<TContorno>> Nuevos;
  for (TPunto *P : GetSeleccion()) {
    TContorno *C = static_cast<TRefCon *>(P)->GetContorno();
    // The first selected copy of a contour brings the others with it, so the contour must not be
    // handled a second time.
    if (std::find(Hechos.begin(), Hechos.end(), C) != Hechos.end())
      continue;
    Hechos.push_back(C);
    // A contour with the selected copies only, transformed as a whole about
    // the origin and shifted, so that the net effect is about the base point.
    std::unique_ptr<TContorno> N = TContorno::Create(*C);
    for (int32_t I = 1; I <= N->GetRefs()->Contador(); ++I)
      N->GetRef(I)->SetSeleccionado(false);
    switch (Tipo) {
    case tRotacion: N->Rotar(Valor); break;
    case tEscala: N->Escalar(Valor); break;
    case tSimetria: N->Reflejar(Valor); break;
    default: break;
    }
    N->Trasladar(Desplazamiento);
    Nuevos.push_back(std::move(N));
  }
  // Rotation and scaling replace the selected copies.
  if (Tipo != tSimetria)
    EliminarRefsSeleccionadas();
  for (auto &N : Nuevos)
    FormaEditada->GetContornos()->Agregar(std::move(N));
  InvalidarRectSeleccion();
  CrearPinzas();
  InvalidarTodo();
}

void TEditorForma::DibujarMatriz() {
  if (!Matriz)
    return;
  // Every selected copy drawn at every copy of the matrix.
  for (TPunto *P : GetSeleccion()) {
    auto *Ref = static_cast<TRefCon *>(P);
    TContorno *C = Ref->GetContorno();
    if (!C)
      continue;
    // The matrix turns about the centre of the selection, and the delta is this copy's distance
    // from it. The copy's own position is subtracted from each place because Dibujar adds it
    // again.
    Matriz->SetVec(SegundoPunto);
    Matriz->SetDelta(Ref->GetVec() - SegundoPunto);
    for (int32_t I = 1; I <= Matriz->GetContador(); ++I)
      Ref->Dibujar(*GetDib(), Matriz->GetPunto(I) - Ref->GetVec(), TTrMat{});
  }
}

void TEditorForma::AplicarMatriz() {
  if (!Matriz)
    return;
  ApilarDeshacer(FormaEditada);
  TLoteCambios Lote(VixEditado);
  Matriz->SetVec(SegundoPunto);
  for (TPunto *P : GetSeleccion()) {
    auto *Ref = static_cast<TRefCon *>(P);
    TContorno *C = Ref->GetContorno();
    if (!C)
      continue;
    Matriz->SetDelta(Ref->GetVec() - SegundoPunto);
    if (Ref->GetTipo() == rcSimple) {
      // A plain copy gets the matrix as a further reference of its contour.
      std::unique_ptr<TObjeto> Copia = Matriz->Copia();
      C->GetRefs()->Agregar(std::unique_ptr<TItem>(static_cast<TItem *>(Copia.release())));
    } else {
      // A matrix is expanded: a copy of it at every copy of the new one.
      for (int32_t I = 1; I <= Matriz->GetContador(); ++I) {
        std::unique_ptr<TRefCon> R = CopiaDe(*Ref);
        R->SetSeleccionado(false);
        R->SetVec(Matriz->GetPunto(I));
        const double A = Matriz->GetAnguloObj(I);
        if (std::fabs(A) < 1e-9)
          C->GetRefs()->Agregar(std::move(R));
        else {
          // The copies share their contour's geometry, so a turned one needs a contour of its own
          // with the turn worked into its points.
          std::unique_ptr<TContorno> Girado = CopiaDe(*C);
          Girado->Rotar(A);
          Girado->GetRefs()->Agregar(std::move(R));
          FormaEditada->GetContornos()->Agregar(std::move(Girado));
        }
      }
    }
  }
  Matriz.reset();
  InvalidarRectSeleccion();
  CrearPinzas();
  InvalidarTodo();
}

void TEditorForma::Estirar(const TRPoint &P) {
  if (PinzaActiva < 0)
    return;
  // A copy of the grip, because the list is rebuilt before the method ends.
  const TPinza G = Pinzas[PinzaActiva];
  ApilarDeshacer(FormaEditada);
  {
    TLoteCambios Lote(VixEditado);
    if (G.Tipo == tpVertice)
      // Into the contour's own coordinates: every copy of it changes.
      G.Segmento->SetVec((P - G.Ref->GetPunto(0)) < -G.Ref->GetAnguloObj(0));
    else if (auto *A = dynamic_cast<TArco *>(G.Segmento); A && std::fabs(Angulo) >= 1e-9)
      A->SetAngInc(Angulo);
  }
  PinzaActiva = -1;
  InvalidarRectSeleccion();
  CrearPinzas();
  InvalidarTodo();
}

void TEditorForma::Romper() {
  if (PinzaActiva < 0 || Pinzas[PinzaActiva].Tipo == tpCentro)
    return;
  // Copied before the state changes, since going idle releases the active grip.
  const TPinza G = Pinzas[PinzaActiva];
  TContorno *Original = G.Segmento->GetContorno();
  if (!Original)
    return;
  SetEstado(esInactivo);
  TerminarContorno(false);
  // The segments from the one after the grip's round to the grip's own, in
  // world coordinates: the grip's segment is the trailing one, so drawing
  // goes on from its vertex.
  ContornoEnCurso = std::make_unique<TContorno>(VixEditado);
  // A cable is open and has no inside. Once broken it is redrawn as an ordinary outline and
  // becomes a cable again only if it is ended as one.
  ContornoEnCurso->SetTipoTopol(Original->GetTipoTopol() == ttCable ? ttExterior : Original->GetTipoTopol());
  // For a contour of four segments and a grip on the second, 2 % 4 + 1 = 3 gives the order 3, 4,
  // 1, 2. A grip on the fourth starts at 1.
  CopiarSegmentos(VixEditado, Original->GetSegmentos(), G.Segmento->GetID() % Original->GetSegmentos()->Contador() + 1,
                  ContornoEnCurso->GetSegmentos(), [Ref = G.Ref](const TRPoint &P) { return VistoPor(Ref, P); });
  UltimoPunto = VistoPor(G.Ref, G.Segmento->GetVec());
  // Marks the contour in progress as the replacement of an existing one. AgregarArco then hands it
  // to ReemplazarRoto when it closes, and TerminarContorno drops it if it is left open.
  DibForma()->RefOculta = G.Ref;
  SetEstado(esLinea);
  IrAPunto(UltimoPunto, false);
  InvalidarTodo();
}

void TEditorForma::ReemplazarRoto(std::unique_ptr<TContorno> C) {
  TRefCon *Ref = DibForma()->RefOculta;
  DibForma()->RefOculta = nullptr;
  TContorno *Original = Ref->GetContorno();
  TLoteCambios Lote(VixEditado);
  // Saved while the original still has its segments. The contour object itself is kept and
  // refilled, so its references remain valid.
  ApilarDeshacer(FormaEditada);
  // Back into the contour's own coordinates: every copy of it changes.
  TSegmentos *Destino = Original->GetSegmentos();
  while (Destino->Contador() > 0)
    Destino->Eliminar(Destino->Contador());
  CopiarSegmentos(VixEditado, C->GetSegmentos(), 1, Destino,
                  [Ref](const TRPoint &P) { return (P - Ref->GetPunto(0)) < -Ref->GetAnguloObj(0); });
  Original->SetTipoTopol(C->GetTipoTopol());
  PinzaActiva = -1;
  InvalidarRectSeleccion();
  InvalidarTodo();
}

void TEditorForma::EliminarRefsSeleccionadas() {
  // A contour left without references goes with its last one.
  std::vector<TPunto *> Sel = GetSeleccion();
  // Unselected before anything is destroyed, so that the selection does not hold pointers to
  // deleted references. That empties the selection, which is why the loop runs over a copy.
  QuitarSeleccion();
  for (TPunto *P : Sel) {
    auto *Ref = static_cast<TRefCon *>(P);
    // Read before the reference is deleted, since it cannot be asked afterwards.
    TContorno *C = Ref->GetContorno();
    Ref->Eliminar();
    if (C && C->GetRefs()->Contador() == 0)
      C->Eliminar();
  }
}

bool TEditorForma::PuedeEliminar() {
  if (PinzaActiva >= 0) {
    const TPinza &G = Pinzas[PinzaActiva];
    // The type is tested first because the centre grip has no segment. A vertex can go while more
    // than two segments exist, so at least two are left.
    return G.Tipo != tpCentro && G.Segmento->GetContorno() && G.Segmento->GetContorno()->GetSegmentos()->Contador() > 2;
  }
  return HaySeleccion();
}

void TEditorForma::Eliminar() {
  ApilarDeshacer(FormaEditada);
  TLoteCambios Lote(VixEditado);
  if (PinzaActiva >= 0) {
    TSegmento *S = Pinzas[PinzaActiva].Segmento;
    Figura.reset();
    if (S && S->GetContorno())
      S->GetContorno()->GetSegmentos()->Eliminar(S->GetID());
    PinzaActiva = -1;
    CrearPinzas();
    return;
  }
  EliminarRefsSeleccionadas();
  Pinzas.clear();
  InvalidarTodo();
}

bool TEditorForma::Descomponer() {
  bool Hecho = false;
  std::vector<TPunto *> Sel = GetSeleccion();
  std::vector<TRefCon *> Matrices;
  for (TPunto *P : Sel)
    if (auto *M = dynamic_cast<TMatriz *>(P))
      Matrices.push_back(M);
  // With no matrix selected nothing is changed, and no undo copy is made.
  if (Matrices.empty())
    return false;
  ApilarDeshacer(FormaEditada);
  QuitarSeleccion();
  for (TRefCon *M : Matrices) {
    TContorno *C = M->GetContorno();
    for (int32_t I = 1; I <= M->GetContador(); ++I) {
      const TRPoint P = M->GetPunto(I);
      const double A = M->GetAnguloObj(I);
      if (std::fabs(A) < 1e-9)
        C->GetRefs()->Agregar(std::make_unique<TRefCon>(VixEditado, P.X, P.Y));
      else {
        // A turned copy gets a turned copy of the contour.
        std::unique_ptr<TContorno> Girado = CopiaDe(*C);
        Girado->Rotar(A);
        Girado->GetRefs()->Agregar(std::make_unique<TRefCon>(VixEditado, P.X, P.Y));
        FormaEditada->GetContornos()->Agregar(std::move(Girado));
      }
    }
    // The matrix is removed after its copies were added. The contour survives if at least one copy
    // was not turned; if all of them were, they have contours of their own and the empty one goes.
    M->Eliminar();
    if (C->GetRefs()->Contador() == 0)
      C->Eliminar();
    Hecho = true;
  }
  InvalidarTodo();
  return Hecho;
}

void TEditorForma::Cancelar() {
  TEditorGra::Cancelar();
  InvalidarTodo();
}

void TEditorForma::CancelarComando() {
  // Comes before RefOculta is cleared, because it is what tells an unfinished break from a new
  // contour.
  TerminarContorno(true);
  Figura.reset();
  PinzaActiva = -1;
  DibForma()->RefOculta = nullptr;
  CrearPinzas();
}

// --- Undo and clipboard ----------------------------------------------------------------------------

void TEditorForma::Restaurar(std::unique_ptr<TObjeto> Copia, bool Rehacer) {
  if (!Copia)
    return;
  // The present state goes onto the opposite stack before it is replaced, so that every undo can
  // be redone and the other way round.
  if (Rehacer)
    ApilarDeshacer(FormaEditada);
  else
    ApilarRehacer(FormaEditada);
  // The selection and the grips point into the contours about to be deleted, so they are given up
  // first.
  QuitarSeleccion();
  Pinzas.clear();
  PinzaActiva = PinzaBajoCursor = -1;
  RefPinzas = nullptr;
  // The same shape object stays: the job window and the inspectors point to it.
  const auto &Fuente = static_cast<const TForma &>(*Copia);
  TLoteCambios Lote(VixEditado);
  TContornos *Cs = FormaEditada->GetContornos();
  while (Cs->Contador() > 0)
    Cs->Eliminar(Cs->Contador());
  for (int32_t I = 1; I <= Fuente.GetContornos()->Contador(); ++I) {
    TContorno *C = Fuente.GetCon(I);
    // The copy of a contour is filled with its references one by one, each keeping its own type,
    // so that matrices come back as matrices.
    std::unique_ptr<TContorno> N = CopiaDe(*C);
    for (int32_t J = 1; J <= C->GetRefs()->Contador(); ++J)
      N->GetRefs()->Agregar(CopiaDe(*C->GetRef(J)));
    Cs->Agregar(std::move(N));
  }
  InvalidarRectSeleccion();
  InvalidarTodo();
}

bool TEditorForma::EsPortapapeles(const std::string &P) const { return P == Prefijo; }

void TEditorForma::Copiar() {
  TVix *Pegado = GetVixPegado();
  Pegado->Cerrar();
  auto F = std::make_unique<TForma>(VixEditado);
  TContorno *Anterior = nullptr, *Copia = nullptr;
  // Runs of selected copies of one contour share one contour copy.
  for (TPunto *P : GetSeleccion()) {
    auto *Ref = static_cast<TRefCon *>(P);
    TContorno *C = Ref->GetContorno();
    // Only neighbours in the selection are compared. Copies of contours in the order A, A, B make
    // two contours, in the order A, B, A three.
    if (C != Anterior || !Copia)
      Copia = static_cast<TContorno *>(F->GetContornos()->Agregar(CopiaDe(*C)));
    auto R = CopiaDe(*Ref);
    Copia->GetRefs()->Agregar(std::move(R));
    Anterior = C;
  }
  // The shape is built under the edited job and then handed over to the clipboard's job, before a
  // piece there takes ownership of it.
  F->SetVix(Pegado);
  TPieza *Pieza = Pegado->GetPiezas()->Agregar();
  Pieza->SetForma(std::move(F));
  QApplication::clipboard()->setText(QString::fromStdString(std::string(Prefijo) + Pegado->WriteToHexStr()));
}

void TEditorForma::Pegar(const TRPoint &Delta) {
  TVix *Pegado = GetVixPegado();
  if (Pegado->GetPiezas()->Contador() == 0 || !Pegado->GetPiezas()->GetItem(1)->GetForma())
    return;
  ApilarDeshacer(FormaEditada);
  TForma *Fuente = Pegado->GetPiezas()->GetItem(1)->GetForma();
  for (int32_t I = 1; I <= Fuente->GetContornos()->Contador(); ++I) {
    TContorno *C = Fuente->GetCon(I);
    std::unique_ptr<TContorno> N = CopiaDe(*C);
    // The copy still belongs to the clipboard's job. It is transferred before it joins the shape,
    // and its references are treated in the same way.
    N->SetVix(VixEditado);
    auto *Nuevo = static_cast<TContorno *>(FormaEditada->GetContornos()->Agregar(std::move(N)));
    for (int32_t J = 1; J <= C->GetRefs()->Contador(); ++J) {
      std::unique_ptr<TRefCon> R = CopiaDe(*C->GetRef(J));
      R->SetVix(VixEditado);
      auto *Ref = static_cast<TRefCon *>(Nuevo->GetRefs()->Agregar(std::move(R)));
      Ref->Trasladar(Delta);
      // What was pasted ends up selected, ready to be moved on. The call after the loop then
      // builds the grips and informs the inspector once for everything.
      Ref->SetSeleccionado(true);
    }
  }
  AlCambiarSeleccion();
}

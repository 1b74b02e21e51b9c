// EditorUbi.cpp - the placement editor.
#include "editors/EditorUbi.h"
#include "editors/DibUbi.h"
#include "editors/DibScreen.h"
#include "shell/CajaPintura.h"
#include "shell/CmdCombo.h"

#include "geometry/Forma.h"
#include "geometry/Polo.h"
#include "geometry/Ubi.h"
#include "model/Diseno.h"
#include "model/Pieza.h"
#include "model/Servicios.h"
#include "model/Dravo.h"
#include "model/UbiDravo.h"
#include "model/UbiVix.h"
#include "model/Ubicacion.h"
#include "model/VixExcepciones.h"
#include "model/Vixorio.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QToolBar>

#include <algorithm>
#include <cmath>

namespace {

QString Q(const char *S) { return QString::fromUtf8(S); }

// A copy of the pole by its own class.
std::unique_ptr<TPolo> CopiaPolo(const TPolo &P) {
  // Copying a matrix pole through the TPolo constructor would slice off what TPoloMatriz adds, so
  // the derived type is tested first and anything else is copied as a plain TPolo.
  if (auto *M = dynamic_cast<const TPoloMatriz *>(&P))
    return std::make_unique<TPoloMatriz>(*M);
  return std::make_unique<TPolo>(P);
}

constexpr const char *TextoSinUbicacion = "No se encontró la ubicación EXACTA o DENTRO.\r\n¿Ubicar de todos modos?";

} // namespace

TEditorUbi::TEditorUbi(QWidget *Padre) : TEditorGra(Padre) {
  setObjectName("EditorUbi");
  setWindowTitle(tr("Editor de Ubicación"));
  setAcceptDrops(true);
  Lienzo()->setAcceptDrops(false); // drops reach the editor itself
  cbInput->OnCommand = [this](TCommandCombo *, const QString &Texto) {
    // A typed point "x,y" is accepted like a click there.
    const QStringList Partes = Texto.split(',');
    // Both flags start false, so text that does not split into exactly two parts, such as "1,2,3",
    // ends in the same error as a bad number. A valid point typed while the editor is idle is
    // ignored without a message.
    bool Ok1 = false, Ok2 = false;
    if (Partes.size() == 2) {
      const double X = Partes[0].trimmed().toDouble(&Ok1), Y = Partes[1].trimmed().toDouble(&Ok2);
      if (Ok1 && Ok2 && Estado != esInactivo) {
        PuntoReal = TRPoint{X, Y};
        // Accepting a point can run a whole command, and its failure is shown here instead of
        // escaping into Qt's event handling.
        try {
          Aceptar();
        } catch (const std::exception &E) {
          Host().MsgError(E.what());
        }
      }
    }
    if (!(Ok1 && Ok2))
      Host().MsgError(("\"" + Texto.toStdString() + "\" no es un punto válido").c_str());
    ActualizarAcciones();
  };
  // Bit is captured by value because the returned closure outlives the loop that passes it.
  const auto Alternar = [this](int Bit) { return [this, Bit] { Estilo(Bit); }; };
  // The numbers 0 to 4 are the bits Estilo understands, and the order must match the Nombres table
  // in AccionHabilitada, which reads the same settings back into the check marks.
  for (auto [Nombre, Titulo, Tecla, Bit] :
       {std::tuple{"AFExacta", "EXACTA", Qt::Key_1, 0}, std::tuple{"AFDentro", "DENTRO", Qt::Key_2, 1},
        std::tuple{"AFPuzle", "PUZLE", Qt::Key_3, 2}, std::tuple{"AFRepe", "REPE", Qt::Key_4, 3},
        std::tuple{"AFRelle", "RELLE", Qt::Key_5, 4}})
    NuevaAccion(Nombre, Q(Titulo), QKeySequence(Qt::CTRL | Tecla), Alternar(Bit), tbrEditar)->setCheckable(true);
  // With a selection the command first asks for an area and the work is done in AceptarPunto under
  // esBaseUbi. Without one the whole placement is calculated at once, after saving an undo step.
  NuevaAccion("AMCalcular", tr("Calcular ubicación..."), QKeySequence(Qt::Key_F4), [this] {
    if (HaySeleccion()) {
      SetEstado(esBaseUbi);
      return;
    }
    SetEstado(esInactivo);
    ApilarDeshacer(Ubi);
    Ubi->Calcular(false);
  });
  NuevaAccion("AESoltarForma", tr("Soltar formas"), {}, [this] {
    SoltarFormas(ORIGEN, FormasSeleccionadas ? FormasSeleccionadas() : std::vector<TForma *>{},
                 FormasMostradas ? FormasMostradas() : 0);
  });
  NuevaAccion("AERecortar", tr("Recortar"), {}, [this] { RecortarPolos(); });
  NuevaAccion("AECrearPuzle", tr("Crear puzle"), {}, [this] { CrearPuzle(); });
  NuevaAccion("ASPuzles", tr("Puzles"), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_B), [this] { SeleccionarPuzles(); });
  NuevaAccion("ASForma", tr("Forma actual"), QKeySequence(Qt::CTRL | Qt::Key_F), [this] { SeleccionarFormas(); });
  NuevaAccion("ASPolo", tr("Polo actual"), QKeySequence(Qt::CTRL | Qt::Key_B), [this] { SeleccionarPoloActual(); });
  for (auto [Nombre, Ayuda] :
       {std::pair{"AFExacta", "Garantiza la sangría y el no solapamiento de las figuras al mover o copiar"},
        std::pair{"AFDentro", "Garantiza las figuras dentro del área de ubicación al mover o copiar"},
        std::pair{"AFPuzle", "Habilita el cálculo del puzle"}, std::pair{"AFRepe", "Habilita el cálculo de la repetición"},
        std::pair{"AFRelle", "Habilita el cálculo del relleno"},
        std::pair{"AESoltarForma", "Crea polos de ubicación para las formas seleccionadas en el inspector"},
        std::pair{"AERecortar", "Elimina los polos fuera del área de ubicación"},
        std::pair{"ASForma", "Selecciona la forma actual del inspector"},
        std::pair{"ASPolo", "Selecciona el polo actual"},
        std::pair{"ASPuzles", "Selecciona los puzles contenidos en el patrón de ubicación"},
        std::pair{"AECrearPuzle", "Asigna un nuevo ID de puzle a los polos seleccionados"}})
    Accion(Nombre)->setStatusTip(Q(Ayuda));

  PMUbi = new QMenu(this);
  // A "-" stands for a separator. A name that Accion does not know is skipped here, whereas the
  // menus filled further down expect their actions to exist already.
  for (const char *N : {"AECancelar", "-", "AECopy", "AECut", "AEPaste", "-", "AVZoom", "AVEncuadre", "-", "AEMover",
                        "AECopiar", "AERotar", "AEReflejar", "AEMatrizRect", "AEEliminar", "-", "AESoltarForma",
                        "AERecortar", "AEDescomponer", "AECrearPuzle", "-", "AMOpciones", "AMCalcular"})
    if (*N == '-')
      PMUbi->addSeparator();
    else if (QAction *A = Accion(N))
      PMUbi->addAction(A);
  // The main menu: what this editor adds to the base's menus.
  MenuEditar->addSeparator();
  for (const char *N : {"AESoltarForma", "AERecortar", "AECrearPuzle"})
    MenuEditar->addAction(Accion(N));
  for (QMenu *M : {MenuSeleccionar, PMSeleccionar}) {
    M->addSeparator();
    for (const char *N : {"ASForma", "ASPolo", "ASPuzles"})
      M->addAction(Accion(N));
  }
  for (const char *N : {"AFExacta", "AFDentro", "AFPuzle", "AFRepe", "AFRelle"})
    MenuOpciones->addAction(Accion(N));
  MenuHerramientas->addAction(Accion("AMCalcular"));
}


TEditorUbi::~TEditorUbi() {
  // The edit is closed in this destructor because virtual calls made later, from the base
  // destructor, no longer reach this class's overrides.
  if (Editando())
    Cerrar();
}

// --- Edit lifecycle ----------------------------------------------------------------------------------

void TEditorUbi::Editar(TUbi *AUbi) {
  // The previous edit has to end while Ubi and SeleccionPrevia still belong to it, as Terminar
  // uses both.
  if (Editando())
    Cerrar();
  Ubi = AUbi;
  // Ubi is a raw pointer and cannot tell when its placement is destroyed. The anchor is kept
  // beside it so that ObjetoVivo can find out.
  AnclaUbi = static_cast<IDravo *>(AUbi)->Ancla(static_cast<IDravo *>(AUbi));
  TVix *V = AUbi->GetVix();
  SeleccionPrevia = V->AlSeleccionar;
  // The job has a single selection handler, so this one is chained in front of the earlier one,
  // which it holds by value and calls afterwards. Poles of other placements are passed on without
  // touching this editor.
  V->AlSeleccionar = [this, Previa = SeleccionPrevia](TObjeto *Obj) {
    if (auto *P = dynamic_cast<TPolo *>(Obj); P && Ubi && P->GetUbi() == Ubi)
      AlSeleccionarPunto(P);
    if (Previa)
      Previa(Obj);
  };
  TEditorGra::Editar(std::make_unique<TDibUbi>(V), V);
  EstadoInterrumpido = 0;
  Desplazamiento = ORIGEN;
  if (AlInspeccionarUbi)
    AlInspeccionarUbi(AUbi);
}

// A null Ptr in the anchor means the placement has gone, even though Ubi itself still holds its
// old address.
bool TEditorUbi::ObjetoVivo() const { return Ubi && AnclaUbi && AnclaUbi->Ptr.load() != nullptr; }

void TEditorUbi::Terminar() {
  // The earlier handler goes back first, while VixEditado is still known here. Left in place, the
  // lambda would keep calling into this editor after the edit.
  if (VixEditado)
    VixEditado->AlSeleccionar = SeleccionPrevia;
  SeleccionPrevia = nullptr;
  // A placement destroyed during the edit gives a null U. The dynamic_cast below then also yields
  // null, and the dead object is not touched.
  TUbi *U = ObjetoVivo() ? Ubi : nullptr;
  TEditorGra::Terminar();
  // A node's placement left without poles leaves its node.
  if (auto *UD = dynamic_cast<TUbiDravo *>(U); UD && UD->GetPolos()->Contador() == 0 && UD->GetDravo())
    UD->GetDravo()->SetUbi(nullptr);
  Ubi = nullptr;
  AnclaUbi.reset();
}

// Besides answering whether an action is enabled, this refreshes the check marks of the five AF
// actions from the job, so that Estilo needs only to change the job and call ActualizarAcciones.
bool TEditorUbi::AccionHabilitada(const QString &N) {
  // Between edits the job window's callbacks may name a window that is gone.
  if (!Editando())
    return TEditorGra::AccionHabilitada(N);
  const bool Calculando = VixEditado && VixEditado->Tiene(eOptimizando | eCalculando);
  if (N.startsWith("AF") && VixEditado) {
    static const QString Nombres[] = {"AFExacta", "AFDentro", "AFPuzle", "AFRepe", "AFRelle"};
    // The first two names read the bits of EstiloManual and the other three read the phases,
    // shifted down by two. AFRepe, for example, has B = 3 and tests phase bit 1 << 1 = 2.
    for (int B = 0; B < 5; ++B)
      if (N == Nombres[B])
        if (QAction *A = Accion(N))
          A->setChecked(B < 2 ? (VixEditado->GetDiseno()->EstiloManual & (1 << B)) != 0
                              : (VixEditado->GetUbicacion()->GetFases() & (1 << (B - 2))) != 0);
    return true;
  }
  if (N == "AMCalcular")
    return !Calculando && Ubi;
  if (N == "AESoltarForma")
    return Estado == esInactivo && FormasSeleccionadas && !FormasSeleccionadas().empty();
  if (N == "AERecortar")
    return Estado == esInactivo && HayObjetos();
  if (N == "AECrearPuzle")
    return HaySeleccion() && !Calculando;
  if (N == "ASPolo")
    return TEditorGra::AccionHabilitada("ASRect") && Ubi && Ubi->GetPolos()->GetActual();
  if (N == "ASForma" || N == "ASPuzles")
    return TEditorGra::AccionHabilitada("ASRect");
  return TEditorGra::AccionHabilitada(N);
}

void TEditorUbi::Estilo(int Bit) {
  if (!VixEditado)
    return;
  // This is the same split as in AccionHabilitada, and XOR flips just the one bit. Bit 4 (RELLE)
  // toggles phase value 1 << 2 = 4 and leaves the other phases alone.
  if (Bit < 2)
    VixEditado->GetDiseno()->EstiloManual ^= static_cast<TEstilosManual>(1 << Bit);
  else
    VixEditado->GetUbicacion()->SetFases(VixEditado->GetUbicacion()->GetFases() ^ (1 << (Bit - 2)));
  ActualizarAcciones();
}

// --- What the base asks --------------------------------------------------------------------------------

TRRect TEditorUbi::GetRectTodo() { return Ubi ? Ubi->GetRectExt() : TRRect{0, 0, 1000, 1000}; }
TRRect TEditorUbi::GetRectObjetos() { return Ubi ? Ubi->GetRect() : GetRectTodo(); }
bool TEditorUbi::HayObjetos() { return Ubi && Ubi->GetPolos()->Contador() > 0; }
void TEditorUbi::SetMensaje(const QString &Texto) { cbInput->SetEtiqueta(Texto); }

void TEditorUbi::MostrarPaso(uint8_t &Codigo) {
  // Codigo is the step about to be entered, while Estado still holds the one being left. Codigo is
  // a reference, so changing it here changes the step that is really entered.
  switch (Codigo) {
  case esMover: case esCopiar: case esRotar: case esReflejar:
    if (Estado == esMover2 || Estado == esCopiar2 || Estado == esRotar2 || Estado == esReflejar2) {
      // Pressed in a second step: the new command starts at its second
      // step about the point already given; a turn keeps the move pending.
      ++Codigo;
      if (Codigo == esRotar2 || Codigo == esReflejar2) {
        // The distance already covered is kept apart, since PuntoBase must stay the point where
        // the poles were picked up. With a base at (10, 10) and the mouse at (60, 30) it is (50,
        // 20).
        Desplazamiento = PuntoReal - PuntoBase;
        // Just a move or copy is remembered as pending. Going from a turn to a mirror leaves
        // EstadoInterrumpido as it was, so an earlier pending move is not lost.
        if (Estado == esMover2 || Estado == esCopiar2)
          EstadoInterrumpido = Estado;
      }
    } else
      SetMensaje(tr("Punto base"));
    break;
  case esMatrizRect: case esBaseUbi: SetMensaje(tr("Area de ubicación")); break;
  // The base point is the centre of the clipboard's placement, so the pasted poles hang centred on
  // the cursor. AceptarPunto later uses the same point to work out the displacement.
  case esPegar:
    if (TVix *P = GetVixPegado(); P->GetUbisVix()->Contador() > 0)
      PuntoBase = P->GetUbisVix()->GetItem(1)->GetRect().Centro();
    SetMensaje(tr("Punto de inserción"));
    break;
  // The test on EstadoInterrumpido covers Transformar, which finishes a pending move through
  // MoverOCopiar. That passes through esInactivo too, and deselecting there would leave nothing to
  // turn.
  case esInactivo:
    // Finishing or cancelling a move or copy leaves nothing selected.
    if ((Estado == esMover2 || Estado == esCopiar2) && EstadoInterrumpido != esMover2 &&
        EstadoInterrumpido != esCopiar2)
      QuitarSeleccion();
    break;
  default: break;
  }
}

void TEditorUbi::AlCambiarEstado() {
  if (Estado == esMatrizRect || Estado == esBaseUbi)
    return;
  Lienzo()->setCursor(Estado == esEncuadre || Estado == esEncuadreDer ? Qt::SizeAllCursor : Qt::PointingHandCursor);
  TEditorGra::AlCambiarEstado();
}

// The result is a list of its own, so callers may select, deselect or add poles while walking it.
std::vector<TPolo *> TEditorUbi::PolosSeleccionados() const {
  std::vector<TPolo *> L;
  for (TPunto *P : GetSeleccion())
    if (auto *Polo = dynamic_cast<TPolo *>(P))
      L.push_back(Polo);
  return L;
}

// Drawing the preview also stores values that the accepted step relies on: for the area steps,
// PuntoBase is worked out here and read again in AceptarPunto.
void TEditorUbi::DibujarGomaPaso() {
  TDibScreen &D = *GetDib();
  switch (Estado) {
  case esMover2: case esCopiar2:
    for (TPolo *P : PolosSeleccionados())
      D.Polo(P, PuntoReal - PuntoBase, TTrMat{});
    break;
  case esPegar:
    if (TVix *V = GetVixPegado(); V->GetUbisVix()->Contador() > 0)
      V->GetUbisVix()->GetItem(1)->Dibujar(D, PuntoReal - PuntoBase, TTrMat{});
    break;
  case esRotar2: case esReflejar2: {
    // The selection turns (or mirrors) about the point reached as the mouse goes round it.
    const TRPoint C = CentroGiro();
    const TRPoint V = PuntoReal - C;
    Angulo = AnguloManual(std::atan2(V.Y, V.X));
    D.Linea(C.X, C.Y, PuntoReal.X, PuntoReal.Y);
    const TTrMat M = Giro();
    // The matrix turns about the origin, so the offset brings the base point back onto C. With
    // base and C at (10, 0) and a half turn, the base goes to (-10, 0), the offset is (20, 0), and
    // it lands on (10, 0) again.
    const TRPoint Offset = C - PuntoBase * M;
    for (TPolo *P : PolosSeleccionados())
      D.Polo(P, Offset, M);
    SetMensaje(tr("Angulo") + " " + QString::number(Angulo));
    break;
  }
  case esMatrizRect: case esBaseUbi: {
    const TRRect S = GetRectSeleccion();
    TRPoint P = PuntoReal;
    // With DENTRO active the drawn corner is held inside the placement area. std::clamp needs the
    // area's lower bounds not to exceed its upper ones.
    if (VixEditado->GetDiseno()->EstiloManual & (1 << umDentro)) {
      const TRRect A = Ubi->GetRectArea();
      P = TRPoint{std::clamp(P.X, A.X1, A.X2), std::clamp(P.Y, A.Y1, A.Y2)};
    }
    // The opposite corner is the far side of the selection, so that the rectangle takes in the
    // selected poles when the mouse is outside them. For a selection from X = 100 to 300, a mouse
    // at 50 gives the corner 300 (span 50 to 300), and a mouse at 400 gives 100 (span 100 to 400).
    PuntoBase = TRPoint{P.X < S.X1 ? S.X2 : S.X1, P.Y < S.Y1 ? S.Y2 : S.Y1};
    TPluma Pl = D.GetPluma();
    Pl.Estilo = epPuntos;
    D.SetPluma(Pl);
    D.Linea(P.X, P.Y, PuntoBase.X, P.Y);
    D.Linea(PuntoBase.X, P.Y, PuntoBase.X, PuntoBase.Y);
    D.Linea(PuntoBase.X, PuntoBase.Y, P.X, PuntoBase.Y);
    D.Linea(P.X, PuntoBase.Y, P.X, P.Y);
    break;
  }
  default: break;
  }
}

void TEditorUbi::AceptarPunto() {
  switch (Estado) {
  case esPegar: InsertarPegado(PuntoReal - PuntoBase); break;
  // A first step stores the point and moves on by adding one, which requires each second step to
  // be numbered right after its first. MostrarPaso depends on the same order.
  case esMover: case esCopiar:
    PuntoBase = PuntoReal;
    SetEstado(Estado + 1);
    SetMensaje(tr("Punto"));
    break;
  case esRotar: case esReflejar:
    PuntoBase = PuntoReal;
    Angulo = 0;
    SetEstado(Estado + 1);
    SetMensaje(tr("Angulo") + " 0");
    break;
  case esRotar2: case esReflejar2: Transformar(); break;
  case esMatrizRect:
    // On failure or cancellation the command still ends in the idle state, and the exception goes
    // on to the caller. Otherwise the editor would stay in the area step.
    try {
      ApilarDeshacer(Ubi);
      Largo([&] { Ubi->RepetirPolosSel(PuntoReal); });
    } catch (...) {
      SetEstado(esInactivo);
      throw;
    }
    SetEstado(esInactivo);
    break;
  case esBaseUbi: {
    // PuntoBase is the corner set by the last preview in DibujarGomaPaso, not a point the user
    // clicked.
    const TRRect R = TRRect::Create(PuntoBase.X, PuntoBase.Y, PuntoReal.X, PuntoReal.Y);
    try {
      ApilarDeshacer(Ubi);
      Ubi->CalcularSeleccion(R);
    } catch (...) {
      SetEstado(esInactivo);
      throw;
    }
    SetEstado(esInactivo);
    break;
  }
  case esMover2: case esCopiar2: MoverOCopiar(); break;
  default: break;
  }
  InvalidarRectSeleccion();
  InvalidarTodo();
}

int32_t TEditorUbi::AnguloManual(double Radianes) const {
  int32_t G = static_cast<int32_t>(std::lround(Radianes * 180 / M_PI));
  // The double remainder brings negative angles into 0 to 359: straight down is -90 from atan2 and
  // becomes 270.
  G = ((G % 360) + 360) % 360;
  // The angle drops to the multiple of the step below it, so with a step of 45, 100 becomes 90 and
  // 359 becomes 315. A step of zero leaves whole degrees free.
  if (const int32_t Paso = VixEditado->GetUbicacion()->GetRotManual(); Paso > 0)
    G = G / Paso * Paso;
  return G;
}

TTrMat TEditorUbi::Giro() const {
  // The choice depends on Estado, so callers must be in the turn or mirror step when they ask.
  // Transformar restores Estado before calling this for that reason.
  return TTrMat::Create(Estado == esReflejar2 ? tSimetria : tRotacion, Angulo * M_PI / 180);
}

// The selected poles turned (or mirrored) about the point reached. A turn
// that interrupted a move or copy first finishes it there, then the move
// goes on from that point.
void TEditorUbi::Transformar() {
  {
    // The angle is taken before anything else because finishing a pending move overwrites
    // PuntoReal, which still holds the direction the user pointed to.
    const TRPoint V = PuntoReal - CentroGiro();
    Angulo = AnguloManual(std::atan2(V.Y, V.X));
  }
  const uint8_t Paso = Estado;
  const uint8_t Interrumpido = EstadoInterrumpido;
  if (Interrumpido) {
    // This is a reference into the job's own settings, so both the normal path and the catch must
    // put the old value back. While it is 0, MoverOCopiar neither searches for an allowed place
    // nor asks for confirmation.
    TEstilosManual &Estilos = VixEditado->GetDiseno()->EstiloManual;
    const TEstilosManual Antes = Estilos;
    // The pending move lands exactly where the turn was asked for.
    Estilos = 0;
    try {
      // MoverOCopiar takes its mode from Estado and its distance from PuntoReal - PuntoBase, so
      // both are set up as if the user had clicked at the turning point.
      Estado = Interrumpido;
      PuntoReal = CentroGiro();
      MoverOCopiar();
    } catch (...) {
      Estilos = Antes;
      Estado = Paso;
      throw;
    }
    Estilos = Antes;
    Estado = Paso;
    // The move is now done, so the base becomes the point reached and the pending displacement
    // drops to zero. The mouse pointer is brought to the same place, so the resumed move starts
    // with no jump.
    PuntoBase = PuntoReal;
    Desplazamiento = ORIGEN;
    const TPoint C = GetDib()->CanvasPoint(PuntoReal);
    PuntoCanvas = C;
    if (Lienzo()->isVisible())
      QCursor::setPos(Lienzo()->mapToGlobal(QPoint(C.X, C.Y)));
  }
  // The centre is asked for again because the finished move has just changed PuntoBase and
  // Desplazamiento.
  const TRPoint C = CentroGiro();
  const TTrMat M = Giro();
  const double A = Angulo * M_PI / 180;
  if (!Interrumpido) // the finished move already took the undo step of both
    ApilarDeshacer(Ubi);
  {
    TLoteCambios Lote(VixEditado);
    // This is the same offset as in DibujarGomaPaso, so the poles land where the preview showed
    // them.
    const TRPoint Offset = C - PuntoBase * M;
    for (TPolo *P : PolosSeleccionados()) {
      if (Paso == esRotar2)
        P->Rotar(A);
      else
        P->Reflejar(A);
      P->Trasladar(Offset);
    }
  }
  InvalidarRectSeleccion();
  // An interrupted copy resumes as a move too: the copy has been made and is what is selected, so
  // it is now simply dragged on. Estado is set directly, without going through SetEstado.
  if (Interrumpido) {
    EstadoInterrumpido = 0;
    Desplazamiento = ORIGEN;
    Estado = esMover2;
    SetMensaje(tr("Punto"));
  } else
    SetEstado(esInactivo);
}

void TEditorUbi::CancelarComando() {
  EstadoInterrumpido = 0;
  Desplazamiento = ORIGEN;
}

// Callers pass lambdas that capture locals by reference and read the results straight afterwards,
// so Cancelable must run the step before it returns. Without a Cancelable the step runs directly.
void TEditorUbi::Largo(const std::function<void()> &Paso) {
  if (Cancelable)
    Cancelable(Paso);
  else
    Paso();
}

void TEditorUbi::TrasladarSeleccion(const TRPoint &D) {
  for (TPolo *P : PolosSeleccionados())
    P->Trasladar(D);
  InvalidarRectSeleccion();
}

void TEditorUbi::MoverOCopiar() {
  const bool Copia = Estado == esCopiar2;
  ApilarDeshacer(Ubi);
  TLoteCambios Lote(VixEditado);
  std::vector<TPolo *> Originales;
  if (Copia) {
    // The copies are what moves; the originals stay where they are.
    Originales = PolosSeleccionados();
    for (TPolo *P : Originales) {
      // The selection passes from each original to its copy, because TrasladarSeleccion and
      // AjustarPolosSel work on whatever is selected. The copy gets puzzle ID 0, so it does not
      // join the original's puzzle.
      P->SetSeleccionado(false);
      std::unique_ptr<TPolo> N = CopiaPolo(*P);
      N->SetIDPuzle(0);
      auto *Nuevo = static_cast<TPolo *>(Ubi->GetPolos()->Agregar(std::move(N)));
      Nuevo->SetSeleccionado(true);
    }
  }
  const TRPoint D = PuntoReal - PuntoBase;
  TrasladarSeleccion(D);
  // The step taken back; the command stays where it was.
  const auto Devolver = [&] {
    // At this point the copies are the selected poles, so deleting the selection removes them and
    // the originals are selected again. A plain move is undone by the opposite displacement.
    if (Copia) {
      EliminarSeleccion();
      for (TPolo *P : Originales)
        P->SetSeleccionado(true);
    } else
      TrasladarSeleccion(ORIGEN - D);
  };
  TRPoint Extra = ORIGEN;
  const TEstilosManual Estilos = VixEditado->GetDiseno()->EstiloManual;
  if (Estilos & ((1 << umExacta) | (1 << umDentro))) {
    bool Ubicada = false;
    try {
      Largo([&] { Ubicada = Ubi->AjustarPolosSel(Extra); });
    } catch (...) {
      Devolver();
      throw;
    }
    // If a place was found, the poles shift by the extra distance as well. If not, the user
    // decides, and any answer but yes takes the step back and leaves the command waiting for
    // another point.
    if (Ubicada)
      TrasladarSeleccion(Extra);
    else if (Host().MsgConfirmar(TextoSinUbicacion, mrNo, false) != mrYes) {
      Devolver();
      return;
    }
  }
  if (Copia) {
    SetEstado(esCopiar2);
    // Suppose the base is (0, 0), the click (100, 0) and Extra (5, 0). The copy sits at +105 and
    // the base becomes (105, 0), so a click at (200, 0) moves the next copy by 95, to +200 from
    // the original.
    PuntoBase = PuntoReal + Extra; // the next copy goes relative to this one
  } else
    SetEstado(esInactivo);
}

// --- Selection -------------------------------------------------------------------------------------------

void TEditorUbi::AlSeleccionarPunto(TPunto *Punto) {
  if (!dynamic_cast<TPolo *>(Punto))
    return;
  TEditorGra::AlSeleccionarPunto(Punto);
  // Nothing selected any more: the job's shapes wait to be dropped again.
  if (!HaySeleccion() && AlInspeccionarTodas)
    AlInspeccionarTodas();
}

void TEditorUbi::AlCambiarSeleccion() {
  const std::vector<TPolo *> Sel = PolosSeleccionados();
  if (AlInspeccionarPolos && !Sel.empty())
    AlInspeccionarPolos(Sel);
  // A single selected pole also becomes the current one, which is what SeleccionarPoloActual later
  // selects. With several selected the current pole stays as it was.
  if (Sel.size() == 1 && Ubi)
    Ubi->GetPolos()->SetIDActual(Sel.front()->GetID());
  TEditorGra::AlCambiarSeleccion();
}

QMenu *TEditorUbi::AsignarMenuContextual() {
  if (QMenu *M = TEditorGra::AsignarMenuContextual())
    return M;
  return PMUbi;
}

void TEditorUbi::Clic() {
  if (Estado != esInactivo) {
    Aceptar();
    return;
  }
  const auto Modo = GetDib()->GetModoSeleccion();
  if (Modo == TDibScreen::msClic) {
    // The click is widened to a small box, with an aperture of at least 1. An aperture of 3 at
    // (100, 50) searches from (97, 47) to (103, 53).
    const int32_t A = std::max(1, VixEditado->GetDiseno()->AperturaSel);
    Seleccionar(TPoint{PuntoCanvas.X - A, PuntoCanvas.Y - A}, TPoint{PuntoCanvas.X + A, PuntoCanvas.Y + A});
    if (GetDib()->UltimoMarcado)
      return;
  }
  // Nothing there: a rectangle (or line) selection starts at the click.
  SetEstado(Modo == TDibScreen::msLinea ? esSelLinea1 : esSelRect1);
  Aceptar();
}

void TEditorUbi::SeleccionarTodo(bool Invertir) {
  TLoteCambios Lote(VixEditado);
  // Poles are numbered from 1, so the loop runs up to and including Contador.
  for (int32_t I = 1; I <= Ubi->GetPolos()->Contador(); ++I) {
    TPolo *P = Ubi->GetPolo(I);
    P->SetSeleccionado(Invertir ? !P->GetSeleccionado() : true);
  }
  AlCambiarSeleccion();
}

void TEditorUbi::SeleccionarPuzles() {
  TLoteCambios Lote(VixEditado);
  // Poles already selected stay so: this adds to the selection, as the two commands below do.
  for (int32_t I = 1; I <= Ubi->GetPolos()->Contador(); ++I)
    if (Ubi->GetPolo(I)->GetIDPuzle() > 0)
      Ubi->GetPolo(I)->SetSeleccionado(true);
  AlCambiarSeleccion();
  InvalidarTodo();
}

void TEditorUbi::SeleccionarFormas() {
  // Without the callback the list is empty and no pole matches. Shapes are compared by address, so
  // an equal shape held in another object does not count.
  const std::vector<TForma *> Formas = FormasSeleccionadas ? FormasSeleccionadas() : std::vector<TForma *>{};
  TLoteCambios Lote(VixEditado);
  for (int32_t I = 1; I <= Ubi->GetPolos()->Contador(); ++I)
    if (std::find(Formas.begin(), Formas.end(), Ubi->GetPolo(I)->GetForma()) != Formas.end())
      Ubi->GetPolo(I)->SetSeleccionado(true);
  AlCambiarSeleccion();
  InvalidarTodo();
}

void TEditorUbi::SeleccionarPoloActual() {
  TPolo *P = Ubi ? static_cast<TPolo *>(Ubi->GetPolos()->GetActual()) : nullptr;
  if (!P)
    return;
  TLoteCambios Lote(VixEditado);
  P->SetSeleccionado(true);
  AlCambiarSeleccion();
  InvalidarTodo();
}

void TEditorUbi::DibujarSeleccionables() { GetDib()->Ubicacion(Ubi); }

void TEditorUbi::Pintar(QPainter &) {
  GetDib()->CopyMode();
  GetDib()->Ubicacion(Ubi);
  if (AlPintarVista)
    AlPintarVista();
}

// --- Commands ----------------------------------------------------------------------------------------------

void TEditorUbi::SoltarFormas(const TRPoint &P, const std::vector<TForma *> &Formas, int32_t Mostradas) {
  if (!Ubi || Formas.empty())
    return;
  ApilarDeshacer(Ubi);
  TLoteCambios Lote(VixEditado);
  // This is the number of shapes per row, the rounded square root of Mostradas: 10 gives 3, and 0
  // is raised to 1 so the loop below always advances. Seven shapes with C = 3 are laid in rows of
  // 3, 3 and 1.
  const int32_t C = std::max<int32_t>(1, static_cast<int32_t>(std::lround(std::sqrt(std::max(Mostradas, 1)))));
  std::vector<TPolo *> Nuevos;
  TRRect R = EMPTYRECT;
  double Y = P.Y; // the lower edge of the row being laid
  for (size_t Inicio = 0; Inicio < Formas.size(); Inicio += static_cast<size_t>(C)) {
    const size_t Fin = std::min(Formas.size(), Inicio + static_cast<size_t>(C));
    // The tallest shape sets the height of the row, and the shapes in it are all centred on one
    // horizontal line.
    double MedioAlto = 0;
    for (size_t I = Inicio; I < Fin; ++I)
      MedioAlto = std::max(MedioAlto, Formas[I]->GetRect().Ancho() / 2 + Formas[I]->GetSangria());
    double X = P.X;
    for (size_t I = Inicio; I < Fin; ++I) {
      TForma *F = Formas[I];
      // Each shape keeps its margin on both sides. A shape 40 long with a margin of 5 is centred
      // 25 further on and X advances 50, which leaves 10 between two such neighbours.
      const double MedioLargo = F->GetRect().Largo() / 2 + F->GetSangria();
      auto *Nuevo = static_cast<TPolo *>(
          Ubi->GetPolos()->Agregar(std::make_unique<TPolo>(F, X + MedioLargo, Y + MedioAlto, false, 0)));
      X += 2 * MedioLargo;
      R = R | Nuevo->GetRect();
      Nuevos.push_back(Nuevo);
    }
    Y += 2 * MedioAlto;
  }
  // The block's lower-left corner lands on P.
  const TRPoint D = P - TRPoint{R.X1, R.Y1};
  for (TPolo *N : Nuevos)
    N->Trasladar(D);
  // EXACTA and DENTRO hold for dropped shapes as for moved ones: the block
  // goes to the nearest allowed place, or stays where it fell when none is.
  if (VixEditado->GetDiseno()->EstiloManual & ((1 << umExacta) | (1 << umDentro))) {
    // AjustarPolosSel works on the selection, so the new poles must be the only ones selected.
    // This is also what lets the catch below delete them and nothing else.
    QuitarSeleccion();
    for (TPolo *N : Nuevos)
      N->SetSeleccionado(true);
    TRPoint Extra;
    bool Ubicada = false;
    try {
      Largo([&] { Ubicada = Ubi->AjustarPolosSel(Extra); });
    } catch (...) {
      // Cancelled: the shapes were not dropped.
      EliminarSeleccion();
      throw;
    }
    if (Ubicada)
      for (TPolo *N : Nuevos)
        N->Trasladar(Extra);
    QuitarSeleccion();
  }
  SetEstado(esInactivo);
  InvalidarTodo();
}

void TEditorUbi::RecortarPolos() {
  if (!HayObjetos())
    return;
  ApilarDeshacer(Ubi);
  // The selection is dropped before poles are deleted, so it does not keep pointers to removed
  // ones.
  QuitarSeleccion();
  TLoteCambios Lote(VixEditado);
  const TRRect A = Ubi->GetRectArea();
  // The tolerance keeps poles that touch the border: with an edge at 1000, a pole reaching
  // 1000.0000005 stays and one reaching 1000.1 goes.
  constexpr double Tol = 1e-6;
  // Counting down means that a deletion does not shift the poles still to be tested.
  for (int32_t I = Ubi->GetPolos()->Contador(); I >= 1; --I) {
    const TRRect R = Ubi->GetPolo(I)->GetRect();
    if (R.X1 < A.X1 - Tol || R.Y1 < A.Y1 - Tol || R.X2 > A.X2 + Tol || R.Y2 > A.Y2 + Tol)
      Ubi->GetPolos()->Eliminar(I);
  }
  InvalidarTodo();
}

void TEditorUbi::CrearPuzle() {
  if (!HaySeleccion() || VixEditado->Tiene(eOptimizando | eCalculando))
    return;
  ApilarDeshacer(Ubi);
  Ubi->CrearPuzleSel();
}

bool TEditorUbi::Descomponer() {
  ApilarDeshacer(Ubi);
  bool Hecho = false;
  TLoteCambios Lote(VixEditado);
  // The loop walks a list taken beforehand, so the single poles added below are not visited.
  for (TPolo *P : PolosSeleccionados()) {
    if (P->GetTipo() != tpMatriz)
      continue;
    P->SetSeleccionado(false);
    // The points inside a matrix count from 0, unlike the poles of a placement, which count from
    // 1.
    for (int32_t K = 0; K < P->GetContador(); ++K) {
      const TRPoint Q = P->GetPunto(K);
      auto *N = static_cast<TPolo *>(Ubi->GetPolos()->Agregar(
          std::make_unique<TPolo>(P->GetForma(), Q.X, Q.Y, P->GetReflexion(), P->GetRotacion())));
      // The first pole inherits the puzzle ID and the rest get 0, so the ID is not repeated over
      // all the pieces of the matrix.
      N->SetIDPuzle(K == 0 ? P->GetIDPuzle() : 0);
    }
    // The matrix goes last because its points, shape and rotation are read until the loop ends.
    // Its ID is asked for at this moment, after the additions.
    Ubi->GetPolos()->Eliminar(P->GetID());
    Hecho = true;
  }
  InvalidarRectSeleccion();
  InvalidarTodo();
  return Hecho;
}

void TEditorUbi::Eliminar() {
  ApilarDeshacer(Ubi);
  // The list must be taken before QuitarSeleccion, which would leave nothing to delete.
  const std::vector<TPolo *> Sel = PolosSeleccionados();
  QuitarSeleccion();
  TLoteCambios Lote(VixEditado);
  for (TPolo *P : Sel)
    Ubi->GetPolos()->Eliminar(P->GetID());
  InvalidarTodo();
}

void TEditorUbi::Restaurar(std::unique_ptr<TObjeto> Copia, bool Rehacer) {
  if (!Copia)
    return;
  // The present state goes on the opposite stack before it is replaced, so an undo can be redone
  // and a redo undone.
  if (Rehacer)
    ApilarDeshacer(Ubi);
  else
    ApilarRehacer(Ubi);
  QuitarSeleccion();
  // The same placement object stays: the job and its views point to it.
  const auto &Fuente = static_cast<const TUbi &>(*Copia);
  TLoteCambios Lote(VixEditado);
  TPolos *Ps = Ubi->GetPolos();
  while (Ps->Contador() > 0)
    Ps->Eliminar(Ps->Contador());
  for (int32_t I = 1; I <= Fuente.GetPolos()->Contador(); ++I) {
    // The poles are cloned because Copia is owned by this call and is destroyed when it returns.
    std::unique_ptr<TPolo> N = CopiaPolo(*Fuente.GetPolo(I));
    N->SetSeleccionado(false);
    Ps->Agregar(std::move(N));
  }
  InvalidarRectSeleccion();
  InvalidarTodo();
}

// --- Clipboard ----------------------------------------------------------------------------------------------

bool TEditorUbi::EsPortapapeles(const std::string &P) const { return P == Prefijo; }

void TEditorUbi::Copiar() {
  TVix *Pegado = GetVixPegado();
  // The scratch job is emptied first, so the new placement becomes item 1, the one that Pegar and
  // the preview read.
  Pegado->Cerrar();
  // Adding a pole to the scratch job brings a copy of its piece and shape.
  auto *U = static_cast<TUbi *>(Pegado->GetUbisVix()->Agregar());
  // The file drops the pieces' change stamps, by which a paste into the
  // same job finds the shapes again: they travel in the placement's text.
  std::string Series;
  for (TPolo *P : PolosSeleccionados()) {
    std::unique_ptr<TPolo> N = CopiaPolo(*P);
    N->SetSeleccionado(false);
    N->SetVix(Pegado);
    U->GetPolos()->Agregar(std::move(N));
    const TPieza *Pieza = P->GetForma() ? P->GetForma()->GetPieza() : nullptr;
    // There is one entry per pole, in the order the poles are added, with 0 where there is no
    // piece, as in "12;0;7;". Pegar relies on that order to pair them up again.
    Series += std::to_string(Pieza ? Pieza->GetSerie() : 0) + ";";
  }
  U->SetOtrosDatos(Series);
  QApplication::clipboard()->setText(QString::fromStdString(std::string(Prefijo) + Pegado->WriteToHexStr()));
}

void TEditorUbi::Pegar(const TRPoint &Delta) {
  TVix *Pegado = GetVixPegado();
  if (Pegado->GetUbisVix()->Contador() == 0)
    return;
  ApilarDeshacer(Ubi);
  TLoteCambios Lote(VixEditado);
  TUbi *Fuente = Pegado->GetUbisVix()->GetItem(1);
  std::string Series = Fuente->GetOtrosDatos();
  for (int32_t I = 1; I <= Fuente->GetPolos()->Contador(); ++I) {
    // Each turn takes one entry off the front: "12;0;7;" gives 12 and leaves "0;7;". When the text
    // runs out, the remaining pieces keep the stamp they have.
    const size_t Fin = Series.find(';');
    if (Fin != std::string::npos) {
      TPieza *Pieza = Fuente->GetPolo(I)->GetForma() ? Fuente->GetPolo(I)->GetForma()->GetPieza() : nullptr;
      try {
        // std::stoi throws on text that is not a number or is out of range, which the catch below
        // absorbs.
        if (Pieza)
          Pieza->SetSerie(std::stoi(Series.substr(0, Fin)));
      } catch (const std::exception &) {
        // A damaged stamp only costs the match: the piece comes along.
      }
      Series.erase(0, Fin + 1);
    }
    // The stamp has to be on the piece before this point, because SetVix moves the copy to the
    // edited job.
    std::unique_ptr<TPolo> N = CopiaPolo(*Fuente->GetPolo(I));
    N->SetVix(VixEditado);
    auto *Nuevo = static_cast<TPolo *>(Ubi->GetPolos()->Agregar(std::move(N)));
    Nuevo->Trasladar(Delta);
    Nuevo->SetSeleccionado(true);
  }
  // The scratch job is closed after the loop because Fuente belongs to it.
  Pegado->Cerrar();
  SetEstado(esInactivo);
  AlCambiarSeleccion();
}

// --- Dropping shapes from the job window ------------------------------------------------------------------

void TEditorUbi::dragEnterEvent(QDragEnterEvent *E) {
  // A shape dragged from the job window's shapes inspector, only while idle.
  if (Editando() && Estado == esInactivo && E->mimeData()->hasFormat(TipoArrastreForma))
    E->acceptProposedAction();
  else
    E->ignore();
}

void TEditorUbi::dropEvent(QDropEvent *E) {
  // The conditions are tested again because the edit or its step may have changed since the drag
  // entered.
  if (!Editando() || Estado != esInactivo || !E->mimeData()->hasFormat(TipoArrastreForma)) {
    E->ignore();
    return;
  }
  // The drop position is relative to the editor, while MoverCursor works in canvas coordinates. It
  // must run before SoltarFormas, which places the shapes at PuntoReal.
  const QPoint C = Lienzo()->mapFrom(this, E->position().toPoint());
  MoverCursor(C.x(), C.y());
  E->acceptProposedAction();
  try {
    SoltarFormas(PuntoReal, FormasSeleccionadas ? FormasSeleccionadas() : std::vector<TForma *>{},
                 FormasMostradas ? FormasMostradas() : 0);
  } catch (const std::exception &Ex) {
    Host().MsgError(Ex.what());
  }
  ActualizarAcciones();
}

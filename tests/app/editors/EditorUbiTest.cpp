// EditorUbiTest.cpp - the placement editor driven as a user drives it:
// shapes dropped on the canvas, poles clicked, moved and copied, trimmed,
// grouped into puzzles, undone and redone.
#include "editors/EditorUbi.h"
#include "editors/DibScreen.h"
#include "shell/CajaPintura.h"
#include "shell/CmdCombo.h"
#include "../shell/CarpetasPrueba.h"
#include "shell/ServiciosQt.h"

#include "geometry/Contorno.h"
#include "geometry/Forma.h"
#include "geometry/Polo.h"
#include "geometry/RefCon.h"
#include "geometry/Segmento.h"
#include "model/AplDravo.h"
#include "model/Diseno.h"
#include "model/Inicio.h"
#include "model/Pieza.h"
#include "model/UbiVix.h"
#include "model/Ubicacion.h"
#include "model/VixUtilsFiguras.h"
#include "model/Vixorio.h"
#include "nesting/Figura.h"
#include "nesting/Hodografo.h"
#include "nesting/BaseHods.h"

#include <QAction>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A job of rectangular shapes of 20 by 10 on a placement of 100 by 100.
struct TBanco {
  TVix V;
  std::vector<TForma *> Formas;
  TEditorUbi Ed;
  TUbiVix *U = nullptr;
  explicit TBanco(int32_t NFormas = 2, TEstilosManual Estilos = 1 << umExacta, double Largo = 100) {
    V.GetUbicacion()->SetLargoArea(Largo);
    V.GetUbicacion()->SetAnchoArea(100);
    V.GetDiseno()->EstiloManual = Estilos;
    for (int32_t I = 0; I < NFormas; ++I) {
      TPieza *P = V.GetPiezas()->Agregar();
      P->SetForma(std::make_unique<TForma>(&V));
      TForma *F = P->GetForma();
      auto C = std::make_unique<TContorno>(&V);
      for (TRPoint Q : {TRPoint{0, 0}, TRPoint{20, 0}, TRPoint{20, 10}, TRPoint{0, 10}})
        C->GetSegmentos()->Agregar(std::make_unique<TLinea>(&V, Q));
      auto *K = static_cast<TContorno *>(F->GetContornos()->Agregar(std::move(C)));
      K->GetRefs()->Agregar(std::make_unique<TRefCon>(&V, 0.0, 0.0));
      Formas.push_back(F);
    }
    U = static_cast<TUbiVix *>(V.GetUbisVix()->Agregar());
    Ed.FormasSeleccionadas = [this] { return Formas; };
    Ed.FormasMostradas = [this] { return static_cast<int32_t>(Formas.size()); };
    Ed.resize(640, 480);
    Ed.show();
    Ed.Editar(U);
    QVERIFY(QTest::qWaitForWindowExposed(&Ed));
  }
  TPolo *Polo(int32_t I) const { return U->GetPolo(I); }
  TPolo *Poner(double X, double Y, int32_t Forma = 0) {
    return static_cast<TPolo *>(U->GetPolos()->Agregar(std::make_unique<TPolo>(Formas[Forma], X, Y, false, 0)));
  }
  void Ordenar(const char *Accion) {
    QAction *A = Ed.Accion(Accion);
    QVERIFY2(A, Accion);
    Ed.ActualizarAcciones();
    QVERIFY2(A->isEnabled(), Accion);
    A->trigger();
  }
  QPoint Canvas(const TRPoint &P) const {
    const TPoint C = Ed.GetDib()->CanvasPoint(P);
    return QPoint(C.X, C.Y);
  }
  void Pulsar(const TRPoint &P) {
    QTest::mouseMove(Ed.Lienzo(), Canvas(P));
    QTest::mouseClick(Ed.Lienzo(), Qt::LeftButton, {}, Canvas(P));
  }
  // Points typed on the command line and entered.
  void Teclear(std::initializer_list<const char *> Lineas) {
    for (const char *L : Lineas) {
      Ed.Entrada()->lineEdit()->setText(QString::fromUtf8(L));
      QTest::keyClick(Ed.Entrada()->lineEdit(), Qt::Key_Return);
    }
  }
  // A shape dragged from the job window and dropped at a world point.
  void Soltar(const TRPoint &P) {
    QMimeData Datos;
    Datos.setData(TEditorUbi::TipoArrastreForma, "1");
    const QPointF En = Ed.Lienzo()->mapTo(&Ed, Canvas(P));
    QDragEnterEvent Entra(En.toPoint(), Qt::CopyAction, &Datos, Qt::LeftButton, {});
    QApplication::sendEvent(&Ed, &Entra);
    QVERIFY(Entra.isAccepted());
    QDropEvent Suelta(En, Qt::CopyAction, &Datos, Qt::LeftButton, {});
    QApplication::sendEvent(&Ed, &Suelta);
  }
};

// Overlap as the nesting engine sees it: the translation that separates the
// two poles' figures lies strictly inside their hodograph. Probed by the
// nearest free place of the moved pole against the other: none is needed
// when the pole already stands where the engine lets it stand.
bool SolapanSegunMotor(TPolo *Fijo, TPolo *Movil) {
  std::vector<TForma *> Formas;
  MotorUbi::AUbicacion Fijas, Moviles;
  CrearPolosCalc(Formas, std::vector<TPolo *>{Fijo}, Fijas);
  CrearPolosCalc(Formas, std::vector<TPolo *>{Movil}, Moviles);
  MotorUbi::AFigura Figs;
  CrearFigsCalc(Formas, Figs, 1);
  MotorUbi::THodografo H;
  MotorUbi::CalcularHod(Figs, Fijas, Moviles, H, nullptr);
  MotorUbi::EliminarHods(Figs);
  // Strictly inside an outer contour of the forbidden region.
  bool Dentro = false;
  for (const MotorUbi::TContorno &C : H.Contornos) {
    bool Cruza = false;
    bool EnBorde = false;
    for (size_t I = 0; I + 1 < C.Puntos.size(); ++I) {
      const auto A = C.Puntos[I], B = C.Puntos[I + 1];
      const int64_t Cr = int64_t(A.X) * B.Y - int64_t(A.Y) * B.X; // cross of A and B about the origin
      if (Cr == 0 && std::min(A.X, B.X) <= 0 && 0 <= std::max(A.X, B.X) && std::min(A.Y, B.Y) <= 0 &&
          0 <= std::max(A.Y, B.Y))
        EnBorde = true;
      if ((A.Y > 0) != (B.Y > 0) && (double(A.X) + double(-A.Y) * (B.X - A.X) / double(B.Y - A.Y)) > 0)
        Cruza = !Cruza;
    }
    if (!EnBorde && Cruza)
      Dentro = !Dentro;
  }
  return Dentro;
}

// Beyond the engine's unit: a snap rounds the way to whole internal units.
bool Solapan(const TRRect &A, const TRRect &B) {
  constexpr double T = 0.01;
  return A.X1 < B.X2 - T && B.X1 < A.X2 - T && A.Y1 < B.Y2 - T && B.Y1 < A.Y2 - T;
}

} // namespace

class EditorUbiTest : public QObject {
  Q_OBJECT
  QTemporaryDir Carpeta;
  std::unique_ptr<TServiciosQt> Servicios;
  std::vector<std::string> Mensajes;
  int Respuesta = mrNo;

private slots:
  void initTestCase() {
    Servicios = ServiciosEnCarpeta(Carpeta, false);
    Servicios->Responder = [this](char, const std::string &M, int, bool) {
      Mensajes.push_back(M);
      return Respuesta;
    };
  }
  void init() {
    Mensajes.clear();
    Respuesta = mrNo;
  }
  void droppedShapeLandsAtTheNearestFreePosition();
  void droppedShapesFillRowsFromTheDropPoint();
  void clickInsideAShapeSelectsItsPole();
  void movedPoleSnapsAgainstAnotherWithoutOverlap();
  void moveWithNoFreePlaceAsksAndNoTakesItBack();
  void slowStepsShowTheirProgressAndACancelLeavesThePlacement();
  void multipleCopyPlacesOneCopyPerClick();
  void trimmingRemovesThePolesOutsideTheArea_data();
  void trimmingRemovesThePolesOutsideTheArea();
  void puzzleOfTheSelectionAndItsSelection();
  void undoAndRedoOfAMove();
  void copiedPolesPasteAtTheInsertionPoint();
  void theTurnedOutlineFollowsTheMouse_data();
  void theTurnedOutlineFollowsTheMouse();
  void rotatingWhileMovingTurnsAtThePointReachedAndMovesOn();
  void currentShapeAndCurrentPoleAreSelected();
  void clickOnADiscInARingsHoleSelectsTheDisc();
  void theAreaIsFramedInTheCutColour();
};

// A ring of 60 x 60 with a 40 x 40 hole, and a 20 x 20 disc in the hole, both
// centred at (50, 50): a click on the disc selects the disc, one in the hole
// beside it selects nothing, one on the ring's band selects the ring.
void EditorUbiTest::clickOnADiscInARingsHoleSelectsTheDisc() {
  TBanco B(0);
  auto Forma = [&](std::vector<std::vector<TRPoint>> Contornos) {
    TPieza *P = B.V.GetPiezas()->Agregar();
    P->SetForma(std::make_unique<TForma>(&B.V));
    for (size_t I = 0; I < Contornos.size(); ++I) {
      auto C = std::make_unique<TContorno>(&B.V);
      C->SetTipoTopol(I == 0 ? ttExterior : ttInterior);
      for (const TRPoint &Q : Contornos[I])
        C->GetSegmentos()->Agregar(std::make_unique<TLinea>(&B.V, Q));
      auto *K = static_cast<TContorno *>(P->GetForma()->GetContornos()->Agregar(std::move(C)));
      K->GetRefs()->Agregar(std::make_unique<TRefCon>(&B.V, 0.0, 0.0));
    }
    return P->GetForma();
  };
  TForma *Anillo = Forma({{{0, 0}, {60, 0}, {60, 60}, {0, 60}}, {{10, 10}, {50, 10}, {50, 50}, {10, 50}}});
  TForma *Disco = Forma({{{0, 0}, {20, 0}, {20, 20}, {0, 20}}});
  TPolo *PA = static_cast<TPolo *>(B.U->GetPolos()->Agregar(std::make_unique<TPolo>(Anillo, 50, 50, false, 0)));
  TPolo *PD = static_cast<TPolo *>(B.U->GetPolos()->Agregar(std::make_unique<TPolo>(Disco, 50, 50, false, 0)));
  B.Ed.ZoomTodo();
  struct {
    TRPoint Punto;
    TPolo *Seleccionado;
  } Casos[] = {{{52, 47}, PD}, {{33, 50}, nullptr}, {{50, 24}, PA}};
  for (const auto &C : Casos) {
    B.Ed.QuitarSeleccion();
    B.Pulsar(C.Punto);
    if (!C.Seleccionado) {
      QVERIFY(B.Ed.GetSeleccion().empty());
      QTest::keyClick(B.Ed.Lienzo(), Qt::Key_Escape); // the click began a window selection
      continue;
    }
    QCOMPARE(B.Ed.GetSeleccion().size(), size_t(1));
    QCOMPARE(B.Ed.GetSeleccion().front(), static_cast<TPunto *>(C.Seleccionado));
  }
}

// The placement's area (100 x 100) is framed 2 pixels wide in the cut colour,
// solid also when the last pole drawn is a selected one (dotted).
void EditorUbiTest::theAreaIsFramedInTheCutColour() {
  TBanco B(2);
  B.Poner(30, 30);
  B.Poner(70, 70, 1)->SetSeleccionado(true);
  B.Ed.ZoomTodo();
  const QImage I = B.Ed.Lienzo()->grab().toImage();
  const TColor Corte = B.Ed.GetDib()->GetColor(clDravo);
  const QColor Color(Corte & 0xFF, (Corte >> 8) & 0xFF, (Corte >> 16) & 0xFF);
  auto Es = [&](const QPoint &P) { return I.rect().contains(P) && I.pixelColor(P) == Color; };
  // Along the middle of each side, the frame's two pixels are found.
  for (const TRPoint &Q : {TRPoint{50, 0}, TRPoint{50, 100}, TRPoint{0, 50}, TRPoint{100, 50}}) {
    const QPoint C = B.Canvas(Q) * I.devicePixelRatio();
    int N = 0;
    for (int D = -3; D <= 3; ++D)
      N += Q.X == 50 ? Es(C + QPoint(0, D)) : Es(C + QPoint(D, 0));
    QVERIFY2(N >= 2, qPrintable(QString("%1 %2: %3").arg(Q.X).arg(Q.Y).arg(N)));
  }
}

void EditorUbiTest::droppedShapeLandsAtTheNearestFreePosition() {
  TBanco B(1);
  TPolo *Fijo = B.Poner(50, 50);
  B.Soltar({42, 47}); // the block's corner: the new pole would cover most of the fixed one
  QCOMPARE(B.U->GetPolos()->Contador(), 2);
  TPolo *Nuevo = B.Polo(2);
  QVERIFY(!SolapanSegunMotor(Fijo, Nuevo));
  QVERIFY(!Solapan(Fijo->GetRect(), Nuevo->GetRect()));
  // Nearest: it moved no farther than the overlap it had.
  QVERIFY(std::abs(Nuevo->GetRect().X1 - 42) <= 10.001 && std::abs(Nuevo->GetRect().Y1 - 47) <= 10.001);
  QVERIFY(!Nuevo->GetSeleccionado());
  // One undo step for the drop.
  B.Ordenar("AEUndo");
  QCOMPARE(B.U->GetPolos()->Contador(), 1);
}

void EditorUbiTest::droppedShapesFillRowsFromTheDropPoint() {
  // Five shapes shown and selected: rows of round(sqrt(5)) = 2.
  TBanco B(5, 0);
  B.Soltar({10, 20});
  QCOMPARE(B.U->GetPolos()->Contador(), 5);
  const TRRect R = B.U->GetRect();
  // The block's lower-left corner on the drop point.
  const TRPoint P = B.Ed.GetPuntoReal();
  QVERIFY(std::abs(P.X - 10) < 1 && std::abs(P.Y - 20) < 1);
  QVERIFY(std::abs(R.X1 - P.X) < 1e-4 && std::abs(R.Y1 - P.Y) < 1e-4);
  // Rows of two, three rows, each shape its kerf away from its neighbours.
  const double K = B.Formas[0]->GetSangria();
  QVERIFY(std::abs(R.Largo() - 2 * (20 + 2 * K)) < 1e-4);
  QVERIFY(std::abs(R.Ancho() - (3 * (10 + 2 * K) - 2 * K)) < 1e-4);
  for (int32_t I = 1; I <= 5; ++I)
    for (int32_t J = I + 1; J <= 5; ++J)
      QVERIFY(!Solapan(B.Polo(I)->GetRect(), B.Polo(J)->GetRect()));
}

void EditorUbiTest::clickInsideAShapeSelectsItsPole() {
  TBanco B;
  TPolo *P = B.Poner(30, 30);
  B.Poner(70, 70);
  B.Ed.ZoomTodo();
  B.Pulsar({32, 31}); // inside, away from the outline
  QCOMPARE(B.Ed.GetSeleccion().size(), size_t(1));
  QCOMPARE(B.Ed.GetSeleccion().front(), static_cast<TPunto *>(P));
}

void EditorUbiTest::movedPoleSnapsAgainstAnotherWithoutOverlap() {
  TBanco B;
  TPolo *Fijo = B.Poner(30, 50);
  TPolo *Movil = B.Poner(70, 50);
  B.Ed.ZoomTodo();
  B.Pulsar({70, 50});
  B.Ordenar("AEMover");
  B.Teclear({"70,50"});
  QCOMPARE(B.Ed.GetEstado(), uint8_t(TEditorUbi::esMover2));
  B.Teclear({"42,52"}); // 8 into the fixed pole
  QCOMPARE(B.Ed.GetEstado(), uint8_t(TEditorGra::esInactivo));
  QVERIFY(Mensajes.empty());
  QVERIFY(!SolapanSegunMotor(Fijo, Movil));
  // Snapped against it: touching, not pushed anywhere far.
  const TRRect A = Fijo->GetRect(), M = Movil->GetRect();
  QVERIFY(std::abs(M.X1 - A.X2) < 0.01 || std::abs(M.Y1 - A.Y2) < 0.01 || std::abs(M.Y2 - A.Y1) < 0.01);
  QVERIFY(std::abs(Movil->GetVec().X - 42) <= 12.01 && std::abs(Movil->GetVec().Y - 52) <= 12.01);
  // Finishing a move leaves nothing selected.
  QVERIFY(!B.Ed.HaySeleccion());
}

void EditorUbiTest::moveWithNoFreePlaceAsksAndNoTakesItBack() {
  TBanco B(1, 1 << umDentro, 15); // narrower than the shape
  TPolo *P = B.Poner(10, 50);
  P->SetSeleccionado(true);
  B.Ed.ZoomTodo();
  B.Ordenar("AEMover");
  B.Teclear({"10,50", "10,60"});
  QCOMPARE(Mensajes.size(), size_t(1));
  QVERIFY(Mensajes[0].find("No se encontró la ubicación EXACTA o DENTRO.") == 0);
  QCOMPARE(P->GetVec().Y, 50.0);
  QCOMPARE(B.Ed.GetEstado(), uint8_t(TEditorUbi::esMover2));
  // Yes places it where it was asked for.
  Respuesta = mrYes;
  B.Teclear({"10,60"});
  QVERIFY(std::abs(P->GetVec().Y - 60) < 0.01);
  QCOMPARE(B.Ed.GetEstado(), uint8_t(TEditorGra::esInactivo));
}

void EditorUbiTest::slowStepsShowTheirProgressAndACancelLeavesThePlacement() {
  TBanco B;
  TPolo *Fijo = B.Poner(30, 50);
  TPolo *Movil = B.Poner(70, 50);
  B.Ed.ZoomTodo();
  // The program's display: the steps go through the editor's hook, and a
  // key pressed meanwhile is the display's exception out of a step.
  TAplDravo Apl;
  std::vector<char> Vistos;
  bool Cancelar = false;
  int Pasos = 0;
  B.Ed.Cancelable = [&](const std::function<void()> &Paso) {
    ++Pasos;
    Apl.MostrarProgreso = [&](char E, int32_t, const std::string &, bool) {
      Vistos.push_back(E);
      if (E == 'P' && Cancelar)
        throw EVix("Cancelado usuario");
    };
    Paso();
    Apl.MostrarProgreso = nullptr;
  };
  const TRRect Antes[] = {Fijo->GetRect(), Movil->GetRect()};
  const auto SinCambios = [&] {
    QCOMPARE(B.U->GetPolos()->Contador(), 2);
    for (int32_t I = 1; I <= 2; ++I) {
      const TRRect R = B.Polo(I)->GetRect();
      QVERIFY(std::abs(R.X1 - Antes[I - 1].X1) < 1e-9 && std::abs(R.Y1 - Antes[I - 1].Y1) < 1e-9);
    }
  };
  // A move into the fixed pole, cancelled while the regions are computed.
  Cancelar = true;
  B.Pulsar({70, 50});
  B.Ordenar("AEMover");
  B.Teclear({"70,50", "42,52"});
  QCOMPARE(Pasos, 1);
  QVERIFY(!Vistos.empty() && Vistos.front() == 'I');
  QCOMPARE(Mensajes.size(), size_t(1));
  QCOMPARE(Mensajes[0], std::string("Cancelado usuario"));
  SinCambios();
  // A repetition cancelled the same way.
  Mensajes.clear();
  B.Ed.Cancelar();
  Movil->SetSeleccionado(true);
  B.Ordenar("AEMatrizRect");
  B.Teclear({"90,90"});
  QCOMPARE(Pasos, 2);
  QCOMPARE(Mensajes.size(), size_t(1));
  SinCambios();
  QCOMPARE(B.Polo(2)->GetTipo(), tpSimple);
  // Not cancelled, the move is followed to its end and snaps.
  Mensajes.clear();
  Cancelar = false;
  Vistos.clear();
  B.Ed.Cancelar();
  Movil->SetSeleccionado(true);
  B.Ordenar("AEMover");
  B.Teclear({"70,50", "42,52"});
  QVERIFY(Mensajes.empty());
  QVERIFY(!Vistos.empty() && Vistos.front() == 'I' && Vistos.back() == 'F');
  QVERIFY(!SolapanSegunMotor(Fijo, Movil));
}

void EditorUbiTest::multipleCopyPlacesOneCopyPerClick() {
  TBanco B(1, 0);
  TPolo *P = B.Poner(20, 20);
  P->SetIDPuzle(3);
  P->SetSeleccionado(true);
  B.Ed.ZoomTodo();
  B.Ordenar("AECopiar");
  B.Teclear({"20,20", "20,40", "20,60"});
  QCOMPARE(B.Ed.GetEstado(), uint8_t(TEditorUbi::esCopiar2));
  QCOMPARE(B.U->GetPolos()->Contador(), 3);
  // Each copy is placed relative to the previous one; the original stays.
  QVERIFY(std::abs(B.Polo(1)->GetVec().Y - 20) < 0.01);
  QVERIFY(std::abs(B.Polo(2)->GetVec().Y - 40) < 0.01);
  QVERIFY(std::abs(B.Polo(3)->GetVec().Y - 60) < 0.01);
  QCOMPARE(B.Polo(2)->GetIDPuzle(), 0);
  QTest::keyClick(B.Ed.Lienzo(), Qt::Key_Escape);
  QCOMPARE(B.Ed.GetEstado(), uint8_t(TEditorGra::esInactivo));
  QVERIFY(!B.Ed.HaySeleccion());
}

void EditorUbiTest::trimmingRemovesThePolesOutsideTheArea_data() {
  QTest::addColumn<QList<QPointF>>("Puntos");
  QTest::addColumn<int>("Quedan");
  QTest::newRow("all inside") << QList<QPointF>{{20, 20}, {50, 50}} << 2;
  QTest::newRow("one across the edge") << QList<QPointF>{{20, 20}, {95, 50}} << 1;
  QTest::newRow("all outside") << QList<QPointF>{{-30, 20}, {150, 50}} << 0;
  QTest::newRow("touching the edge") << QList<QPointF>{{10, 5}, {90, 95}} << 2;
}

void EditorUbiTest::trimmingRemovesThePolesOutsideTheArea() {
  QFETCH(QList<QPointF>, Puntos);
  QFETCH(int, Quedan);
  TBanco B(1, 0);
  for (const QPointF &P : Puntos)
    B.Poner(P.x(), P.y());
  B.Ordenar("AERecortar");
  QCOMPARE(B.U->GetPolos()->Contador(), Quedan);
  B.Ordenar("AEUndo");
  QCOMPARE(B.U->GetPolos()->Contador(), int(Puntos.size()));
}

void EditorUbiTest::puzzleOfTheSelectionAndItsSelection() {
  TBanco B(2, 0);
  B.Poner(20, 20)->SetIDPuzle(4);
  TPolo *A = B.Poner(50, 20);
  TPolo *C = B.Poner(50, 50, 1);
  B.Poner(80, 80);
  A->SetSeleccionado(true);
  C->SetSeleccionado(true);
  B.Ordenar("AECrearPuzle");
  QCOMPARE(A->GetIDPuzle(), 5);
  QCOMPARE(C->GetIDPuzle(), 5);
  B.Ed.QuitarSeleccion();
  B.Ordenar("ASPuzles");
  QCOMPARE(B.Ed.GetSeleccion().size(), size_t(3));
  QVERIFY(!B.Polo(4)->GetSeleccionado());
  B.Ed.QuitarSeleccion();
  B.Ordenar("AEUndo");
  QCOMPARE(B.Polo(2)->GetIDPuzle(), 0);
}

void EditorUbiTest::undoAndRedoOfAMove() {
  TBanco B(1, 0);
  TPolo *P = B.Poner(20, 20);
  P->SetSeleccionado(true);
  B.Ed.ZoomTodo();
  B.Ordenar("AEMover");
  B.Teclear({"20,20", "60,30"});
  QVERIFY(std::abs(B.Polo(1)->GetVec().X - 60) < 0.01);
  B.Ordenar("AEUndo");
  QCOMPARE(B.U->GetPolos()->Contador(), 1);
  QVERIFY(std::abs(B.Polo(1)->GetVec().X - 20) < 0.01);
  B.Ordenar("AERedo");
  QVERIFY(std::abs(B.Polo(1)->GetVec().X - 60) < 0.01 && std::abs(B.Polo(1)->GetVec().Y - 30) < 0.01);
  B.Ed.ActualizarAcciones();
  QVERIFY(!B.Ed.Accion("AERedo")->isEnabled());
}

void EditorUbiTest::copiedPolesPasteAtTheInsertionPoint() {
  TBanco B(2, 0);
  B.Poner(20, 20)->SetSeleccionado(true);
  B.Poner(50, 20, 1)->SetSeleccionado(true);
  B.Ed.ZoomTodo();
  B.Ordenar("AECopy");
  B.Ed.QuitarSeleccion();
  B.Ordenar("AEPaste");
  B.Teclear({"35,70"}); // the centre of the pasted block
  QCOMPARE(B.U->GetPolos()->Contador(), 4);
  // Within one job the pasted poles keep their shapes.
  QCOMPARE(B.Polo(3)->GetForma(), B.Formas[0]);
  QCOMPARE(B.Polo(4)->GetForma(), B.Formas[1]);
  QVERIFY(std::abs(B.Polo(3)->GetVec().Y - 70) < 0.01);
  QCOMPARE(B.V.GetPiezas()->Contador(), 2);
}

void EditorUbiTest::theTurnedOutlineFollowsTheMouse_data() {
  QTest::addColumn<QString>("Accion");
  QTest::addColumn<QPointF>("Raton");
  QTest::addColumn<bool>("Alto");
  QTest::addColumn<int>("Angulo");
  // The shape is 20 wide and 10 high about (50, 50); the mouse sets the
  // angle, cut down to the manual step of 45 degrees.
  QTest::newRow("rotate 103") << "AERotar" << QPointF(49.3, 53) << true << 90;
  QTest::newRow("rotate 6") << "AERotar" << QPointF(53, 50.3) << false << 0;
  QTest::newRow("reflect about 50") << "AEReflejar" << QPointF(52, 52.4) << true << 45;
  QTest::newRow("reflect about 6") << "AEReflejar" << QPointF(53, 50.3) << false << 0;
}

void EditorUbiTest::theTurnedOutlineFollowsTheMouse() {
  QFETCH(QString, Accion);
  QFETCH(QPointF, Raton);
  QFETCH(bool, Alto);
  QFETCH(int, Angulo);
  TBanco B(1, 0);
  B.V.GetUbicacion()->SetRotManual(45);
  B.Poner(50, 50)->SetSeleccionado(true);
  B.Ed.ZoomTodo();
  B.Ordenar(Accion.toUtf8().constData());
  B.Teclear({"50,50"});
  QTest::mouseMove(B.Ed.Lienzo(), B.Canvas({Raton.x(), Raton.y()}));
  B.Ed.Lienzo()->repaint();
  // The rubber band is the selection's outline as the step would leave it.
  const TRect G = B.Ed.GetDib()->GetRectGoma();
  const double E = B.Ed.GetDib()->GetEscalaX();
  QVERIFY(G.Right > G.Left && G.Bottom > G.Top);
  const int W = G.Right - G.Left, H = G.Bottom - G.Top;
  QCOMPARE(H > W, Alto);
  // The long side: the shape's 20 units and its pen.
  QVERIFY(std::abs(std::max(W, H) - 20 * E) < 3 * E);
  QVERIFY(B.Ed.Entrada()->Etiqueta().startsWith(QString("Angulo %1").arg(Angulo)));
}

void EditorUbiTest::rotatingWhileMovingTurnsAtThePointReachedAndMovesOn() {
  TBanco B(1, 0);
  B.V.GetUbicacion()->SetRotManual(0);
  TPolo *P = B.Poner(20, 20);
  P->SetSeleccionado(true);
  B.Ed.ZoomTodo();
  B.Ordenar("AEMover");
  B.Teclear({"20,20"});
  QTest::mouseMove(B.Ed.Lienzo(), B.Canvas({40, 20})); // the move reached (40, 20)
  B.Ordenar("AERotar");
  QCOMPARE(B.Ed.GetEstado(), uint8_t(TEditorUbi::esRotar2));
  B.Teclear({"40,30"}); // a quarter turn about the point reached
  // Where the mouse was, to the pixel.
  const double Pixel = 1 / B.Ed.GetDib()->GetEscalaX();
  QVERIFY(std::abs(P->GetVec().X - 40) <= Pixel && std::abs(P->GetVec().Y - 20) <= Pixel);
  QCOMPARE(P->GetRotacion(), 90);
  // The move goes on from there, the pole still selected.
  QCOMPARE(B.Ed.GetEstado(), uint8_t(TEditorUbi::esMover2));
  QVERIFY(P->GetSeleccionado());
  B.Teclear({"60,50"});
  QVERIFY(std::abs(P->GetVec().X - 60) < 0.01 && std::abs(P->GetVec().Y - 50) < 0.01);
  QCOMPARE(P->GetRotacion(), 90);
  QCOMPARE(B.Ed.GetEstado(), uint8_t(TEditorGra::esInactivo));
  QVERIFY(!B.Ed.HaySeleccion());
  // Two undo steps: the last move, then the move with its turn.
  B.Ordenar("AEUndo");
  QVERIFY(std::abs(B.Polo(1)->GetVec().X - 40) <= Pixel && B.Polo(1)->GetRotacion() == 90);
  B.Ordenar("AEUndo");
  QVERIFY(std::abs(B.Polo(1)->GetVec().X - 20) < 0.01 && B.Polo(1)->GetRotacion() == 0);
  B.Ed.ActualizarAcciones();
  QVERIFY(!B.Ed.Accion("AEUndo")->isEnabled());
}

void EditorUbiTest::currentShapeAndCurrentPoleAreSelected() {
  TBanco B(2, 0);
  B.Poner(20, 20);
  TPolo *A = B.Poner(50, 20, 1);
  TPolo *C = B.Poner(50, 50, 1);
  std::vector<std::vector<TPolo *>> Inspeccionados;
  B.Ed.AlInspeccionarPolos = [&](const std::vector<TPolo *> &L) { Inspeccionados.push_back(L); };
  // "Forma actual": every pole of the shapes selected in the inspector.
  B.Ed.FormasSeleccionadas = [&B] { return std::vector<TForma *>{B.Formas[1]}; };
  B.Ordenar("ASForma");
  QCOMPARE(B.Ed.GetSeleccion().size(), size_t(2));
  QVERIFY(A->GetSeleccionado() && C->GetSeleccionado() && !B.Polo(1)->GetSeleccionado());
  QVERIFY(!Inspeccionados.empty());
  QCOMPARE(Inspeccionados.back().size(), size_t(2));
  B.Ed.QuitarSeleccion();
  // "Polo actual": the pole collection's current one; a single selected
  // pole becomes the current one.
  B.U->GetPolos()->SetIDActual(1);
  B.Ordenar("ASPolo");
  QCOMPARE(B.Ed.GetSeleccion().size(), size_t(1));
  QVERIFY(B.Polo(1)->GetSeleccionado());
  B.Ed.QuitarSeleccion();
  B.Ed.ZoomTodo();
  B.Pulsar({50, 50});
  QCOMPARE(B.U->GetPolos()->GetIDActual(), 3);
  B.Ed.QuitarSeleccion();
  B.U->GetPolos()->SetIDActual(0);
  B.Ed.ActualizarAcciones();
  QVERIFY(!B.Ed.Accion("ASPolo")->isEnabled());
}

QTEST_MAIN(EditorUbiTest)
#include "EditorUbiTest.moc"

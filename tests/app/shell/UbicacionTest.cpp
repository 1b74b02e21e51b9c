// UbicacionTest.cpp - the placement command of the main window: it runs the
// nesting engine on the current placement with its progress window, draws
// the result, and a cancel from the window leaves the placement as it was.
#include "shell/Arranque.h"
#include "shell/CajaPintura.h"
#include "shell/ChildWin.h"
#include "shell/FrmCalc.h"
#include "shell/MDIChild.h"
#include "shell/MainForm.h"

#include "geometry/Contorno.h"
#include "geometry/Forma.h"
#include "geometry/Polo.h"
#include "geometry/RefCon.h"
#include "geometry/Segmento.h"
#include "model/Inicio.h"
#include "model/Pieza.h"
#include "model/UbiVix.h"
#include "model/Ubicacion.h"
#include "model/Vixorio.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

class UbicacionTest : public QObject {
  Q_OBJECT
  QTemporaryDir Carpeta;
private slots:
  void initTestCase() {
    qputenv("XDG_CONFIG_HOME", Carpeta.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", Carpeta.filePath("data").toUtf8());
    IniciarMotor();
  }
  void placementCommandRunsWithItsWindowAndDrawsTheResult();
  void cancelFromTheWindowLeavesThePlacementAsItWas();
  void progressWindowShowsTheEngineReports();
};

namespace {

// A piece whose shape is a W x H rectangle, Copias copies for the puzzle.
void Rectangulo(TVix &V, double W, double H, int32_t Copias) {
  TPieza *P = V.GetPiezas()->Agregar();
  P->SetForma(std::make_unique<TForma>(&V));
  TForma *F = P->GetForma();
  F->SetMulPuzle(Copias);
  auto C = std::make_unique<TContorno>(&V);
  for (TRPoint Q : {TRPoint{0, 0}, TRPoint{W, 0}, TRPoint{W, H}, TRPoint{0, H}})
    C->GetSegmentos()->Agregar(std::make_unique<TLinea>(&V, Q));
  auto *K = static_cast<TContorno *>(F->GetContornos()->Agregar(std::move(C)));
  K->GetRefs()->Agregar(std::make_unique<TRefCon>(&V, 0.0, 0.0));
}

// A job window on its placements sheet, with one current placement.
TMDIChild *Preparar(TMainForm &P, double Largo, double Ancho, int32_t Fases, int32_t Repeticion) {
  TMDIChild *H = P.AbrirDocumento(QString());
  TVix &V = H->Vix();
  V.GetUbicacion()->SetLargoArea(Largo);
  V.GetUbicacion()->SetAnchoArea(Ancho);
  V.GetUbicacion()->SetFases(Fases);
  V.GetUbicacion()->SetRepeticion(Repeticion);
  Rectangulo(V, 40, 20, 3);
  Rectangulo(V, 30, 30, 2);
  V.GetUbisVix()->Agregar();
  V.GetUbisVix()->SetActual(V.GetUbisVix()->GetItem(1));
  H->Cuerpo()->MostrarHoja(TChildWin::tbUbicaciones);
  P.ActualizarAcciones();
  return H;
}

QImage Vista(TMDIChild *H) {
  QCoreApplication::processEvents();
  return H->Cuerpo()->pbUbi->grab().toImage();
}

} // namespace

void UbicacionTest::placementCommandRunsWithItsWindowAndDrawsTheResult() {
  TArranque Programa({});
  Programa.Servicios().Responder = [](char, const std::string &, int Defecto, bool) { return Defecto; };
  TMainForm &P = Programa.Principal();
  TMDIChild *H = Preparar(P, 200, 100, fsPuzle, rpIncre);
  TVix &V = H->Vix();
  QAction *A = P.Accion("AMCalcular");
  QVERIFY(A);
  QVERIFY(A->isEnabled());
  const QImage Antes = Vista(H);
  A->trigger();
  auto *F = dynamic_cast<TFrmCalcUbi *>(H->GetVentanaCalculo());
  QVERIFY(F);
  QVERIFY(F->isVisible());
  P.ActualizarAcciones();
  QVERIFY(!A->isEnabled()); // one calculation at a time
  QTRY_VERIFY_WITH_TIMEOUT(!V.Tiene(eOptimizando | eCalculando), 60000);
  TUbiVix *U = V.GetUbisVix()->GetItem(1);
  QCOMPARE(U->GetTotalFormas(), 5);
  QVERIFY(Vista(H) != Antes);
  P.ActualizarAcciones();
  QVERIFY(A->isEnabled());
}

void UbicacionTest::cancelFromTheWindowLeavesThePlacementAsItWas() {
  TArranque Programa({});
  Programa.Servicios().Responder = [](char, const std::string &, int Defecto, bool) { return Defecto; };
  TMainForm &P = Programa.Principal();
  // Greedy copies of the puzzle over a large area: far more work than the
  // cancel needs to arrive.
  TMDIChild *H = Preparar(P, 30000, 20000, fsPuzle | fsRepeticion, rpVoraz | crUnionMin);
  TVix &V = H->Vix();
  TUbiVix *U = V.GetUbisVix()->GetItem(1);
  U->GetPolos()->Agregar(std::make_unique<TPolo>(V.GetPieza(1)->GetForma(), 20.0, 10.0, false, 0));
  const TRRect Antes = U->GetPolo(1)->GetRect();
  P.Accion("AMCalcular")->trigger();
  auto *F = dynamic_cast<TFrmCalcUbi *>(H->GetVentanaCalculo());
  QVERIFY(F);
  QTRY_VERIFY_WITH_TIMEOUT(V.Tiene(eCalculando), 10000);
  QTest::mouseClick(F->btCancelar, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!V.Tiene(eOptimizando | eCalculando), 60000);
  QCOMPARE(U->GetPolos()->Contador(), 1);
  QCOMPARE(U->GetPolo(1)->GetRect().X1, Antes.X1);
  QCOMPARE(U->GetPolo(1)->GetRect().Y1, Antes.Y1);
}

void UbicacionTest::progressWindowShowsTheEngineReports() {
  TVix V;
  TFrmCalcUbi F(&V, nullptr);
  F.InitForm(nullptr);
  F.SynProgresoUbicacion(0, 0, 0, 0, "Armando el puzle...");
  QCOMPARE(F.pbProgreso->minimum(), 1);
  QCOMPARE(F.pbProgreso->maximum(), 1); // a stage of no steps still shows a bar
  QCOMPARE(F.lbEstado->text(), QString("Armando el puzle..."));
  F.SynProgresoUbicacion(0, 10, 0, 0, "Repitiendo...");
  F.SynProgresoUbicacion(1, 10, 4, 12, "Repitiendo...");
  QCOMPARE(F.pbProgreso->value(), 4);
  QCOMPARE(F.stCantUbi->text(), QString("12"));
  F.SynProgresoUbicacion(2, 10, 4, 12, "hecho");
  QCOMPARE(F.lbEstado->text(), QString("hecho"));
  F.CalculoConcluido();
  QVERIFY(F.stCantUbi->text().isEmpty());
}

QTEST_MAIN(UbicacionTest)
#include "UbicacionTest.moc"

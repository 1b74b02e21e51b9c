// FrmCalcTest.cpp - the progress windows of a calculation and what they do at its end.
#include "shell/Arranque.h"
#include "shell/FrmCalc.h"
#include "shell/MDIChild.h"
#include "shell/MainForm.h"

#include "model/Calculo.h"
#include "model/Inicio.h"
#include "model/Material.h"
#include "model/Pieza.h"
#include "model/Vixorio.h"
#include "optimiser/MotorVix.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QProgressBar>
#include <QScrollBar>
#include <QTreeWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

class FrmCalcTest : public QObject {
  Q_OBJECT
  QTemporaryDir Carpeta;
private slots:
  void initTestCase() {
    qputenv("XDG_CONFIG_HOME", Carpeta.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", Carpeta.filePath("data").toUtf8());
    IniciarMotor();
  }
  void elapsedTimeCountsTicks();
  void powerOffChoiceSavesAndLocksExit();
  void powerOffWaitsForTheLastCalculation();
  void optimisingShowsTheWindowUntilItEnds();
  void theoreticalPhaseKeepsTheBarMoving();
  void phaseLineShowsEveryColumnWhole();
};

void FrmCalcTest::elapsedTimeCountsTicks() {
  TVix V;
  TFrmCalc F(&V, nullptr);
  F.InitForm(nullptr);
  for (int I = 0; I < 3661; ++I)
    F.Timer1Timer();
  QCOMPARE(F.TextoTiempo(), QString("01:01:01"));
  F.SetTaskBarHint(QString(200, 'x'));
  QCOMPARE(F.TaskBarHint().size(), 127);
  F.CalculoConcluido();
}

void FrmCalcTest::powerOffChoiceSavesAndLocksExit() {
  TVix V;
  TFrmCalc F(&V, nullptr);
  F.InitForm(nullptr);
  F.ckbApagar->setChecked(true);
  QVERIFY(F.ckbGuardar->isChecked());
  QVERIFY(!F.ckbSalir->isEnabled());
  QCOMPARE(TFrmCalc::ContadorApagar, 1);
  F.ckbApagar->setChecked(false);
  QVERIFY(F.ckbSalir->isEnabled());
  QVERIFY(F.ckbGuardar->isChecked());
  QCOMPARE(TFrmCalc::ContadorApagar, 0);
}

void FrmCalcTest::powerOffWaitsForTheLastCalculation() {
  TServiciosQt Servicios; // the end is queued on Qt's event loop
  QTemporaryDir D;
  TVix A, B;
  A.Guardar(D.filePath("a.vix").toStdString());
  B.Guardar(D.filePath("b.vix").toStdString());
  TFrmCalc FA(&A, nullptr), FB(&B, nullptr);
  int Finales = 0;
  bool ConApagado = false;
  TFrmCalc::Terminar = [&](bool Apagar) {
    ++Finales;
    ConApagado = Apagar;
  };
  FA.InitForm(nullptr);
  FB.InitForm(nullptr);
  FA.ckbApagar->setChecked(true);
  FB.ckbApagar->setChecked(true);
  FA.CalculoConcluido();
  QCoreApplication::processEvents();
  QCOMPARE(Finales, 0); // the other calculation still runs
  FB.CalculoConcluido();
  QCOMPARE(Finales, 0); // not while the engine is still alive: queued
  QCoreApplication::processEvents();
  QCOMPARE(Finales, 1);
  QVERIFY(ConApagado);
  QCOMPARE(FB.windowTitle(), QString("Terminado"));
  QCOMPARE(FB.btCancelar->text(), QString("&Cerrar"));
  TFrmCalc::Terminar = nullptr;
}

void FrmCalcTest::optimisingShowsTheWindowUntilItEnds() {
  TArranque Programa({});
  Programa.Servicios().Responder = [](char, const std::string &, int Defecto, bool) { return Defecto; };
  TMainForm &P = Programa.Principal();
  int Apagados = 0;
  P.ApagarSistema = [&] { ++Apagados; };
  TMDIChild *H = P.AbrirDocumento(QString());
  TVix &V = H->Vix();
  TMaterial *M = V.GetMateriales()->Agregar();
  M->SetLargo(1000);
  M->SetAncho(500);
  for (int I = 0; I < 2; ++I) {
    TPieza *Pz = V.GetPiezas()->Agregar();
    Pz->SetLargo(400 - 100 * I);
    Pz->SetAncho(200);
    Pz->SetCantidad(3);
  }
  V.Guardar(Carpeta.filePath("optimizar.vix").toStdString());
  P.ActualizarAcciones();
  QVERIFY(P.Accion("ASOptimizar")->isEnabled());
  P.Accion("ASOptimizar")->trigger();
  TFrmCalc *F = H->GetVentanaCalculo();
  QVERIFY(F);
  QVERIFY(dynamic_cast<TFrmCalcVix *>(F));
  QVERIFY(F->isVisible());
  // The user asks to power off when it ends: the job is saved, every job
  // window closes, and only then the computer is asked to power off.
  F->ckbApagar->setChecked(true);
  QTRY_VERIFY_WITH_TIMEOUT(!P.isVisible(), 60000);
  QCOMPARE(Apagados, 1);
  QVERIFY(P.Ventanas().empty());
}

void FrmCalcTest::theoreticalPhaseKeepsTheBarMoving() {
  TVix V;
  TMotorVix M(&V);
  TFrmCalcVix F(&V, nullptr);
  auto Fase = [&](TFaseCalculo Nueva) {
    M.Fase = Nueva;
    F.SynFaseIniciada();
  };
  // Pricing runs of a few items each: too short for steps of their own.
  auto Precios = [&] {
    F.SynProgresoCalculo(0, 12, 0);
    F.SynProgresoCalculo(2, 0, 0);
  };
  F.InitForm(&M);
  Fase(fcTeorica);
  Precios();
  // No time limit: the bar shows that work goes on (Qt animates 0..0).
  QCOMPARE(F.pbProgreso->minimum(), 0);
  QCOMPARE(F.pbProgreso->maximum(), 0);
  F.SynFaseConcluida();
  // "hecho" beside a full bar.
  QVERIFY(F.pbProgreso->maximum() > 0);
  QCOMPARE(F.pbProgreso->value(), F.pbProgreso->maximum());
  QCOMPARE(F.pbProgreso->text(), QString("100%"));

  // With a time limit it fills as the limit nears, whatever the pricing runs do.
  V.GetCalculo()->SetOpciones(V.GetCalculo()->GetOpciones() | ConOpcion(ocLimitarTiempoTeo));
  V.GetCalculo()->SetTiempoTeoMins(2);
  F.InitForm(&M);
  Fase(fcTeorica);
  for (int S = 0; S < 60; ++S) {
    F.Timer1Timer();
    Precios();
  }
  QCOMPARE(F.pbProgreso->maximum(), 120);
  QCOMPARE(F.pbProgreso->value(), 60);
  F.SynFaseConcluida();
  // Later phases show their own runs, and an ended run leaves the bar empty.
  Fase(fcRedondeo);
  F.SynProgresoCalculo(0, 1000, 0);
  F.SynProgresoCalculo(1, 1000, 500);
  QCOMPARE(F.pbProgreso->value(), 500);
  F.SynProgresoCalculo(2, 0, 0);
  QVERIFY(F.pbProgreso->maximum() > 0);
  QCOMPARE(F.pbProgreso->value(), 0);
  // The calculation's end reads 100 %, not the empty bar of its last run.
  F.CalculoConcluido();
  QCOMPARE(F.pbProgreso->value(), F.pbProgreso->maximum());
  QCOMPARE(F.pbProgreso->text(), QString("100%"));
  // One that was stopped does not.
  F.InitForm(&M);
  M.Terminate();
  F.CalculoConcluido();
  QCOMPARE(F.pbProgreso->value(), 0);
}

void FrmCalcTest::phaseLineShowsEveryColumnWhole() {
  TVix V;
  TMotorVix M(&V);
  TFrmCalcVix F(&V, nullptr);
  F.InitForm(&M);
  F.show();
  QVERIFY(QTest::qWaitForWindowExposed(&F));
  QTreeWidget *L = F.lwFases;
  QTreeWidgetItem *Fila = L->topLevelItem(0);
  QString Proceso = QString::fromStdString(NombreProceso(pcCumplimentandoPedidoRelleno));
  for (int P = pcAnidandoFormas; P <= pcComprobandoFaltante; ++P) {
    QString T = QString::fromStdString(NombreProceso(static_cast<TProcesoCalculo>(P)));
    if (L->fontMetrics().horizontalAdvance(T) > L->fontMetrics().horizontalAdvance(Proceso))
      Proceso = T;
  }
  Fila->setText(0, QString::fromStdString(NombreFase(fcCompletamiento)));
  Fila->setText(1, QString::number(34.00846467123456, 'g', 15));
  Fila->setText(2, "99.87%");
  Fila->setText(3, "12345");
  Fila->setText(4, Proceso);
  QCoreApplication::processEvents();
  QVERIFY(!L->horizontalScrollBar()->isVisible());
  QHeaderView *H = L->header();
  QCOMPARE(H->offset(), 0);
  QVERIFY(H->sectionViewportPosition(4) + H->sectionSize(4) <= L->viewport()->width());
  for (int C = 0; C < 5; ++C)
    QVERIFY2(L->fontMetrics().horizontalAdvance(Fila->text(C)) < H->sectionSize(C), qPrintable(Fila->text(C)));
  // The row itself in view under its header.
  QVERIFY(L->visualItemRect(Fila).bottom() < L->viewport()->height());
}

QTEST_MAIN(FrmCalcTest)
#include "FrmCalcTest.moc"

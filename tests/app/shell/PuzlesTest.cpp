// PuzlesTest.cpp - the main window's "Calcular puzles": the job's shapes
// packed into blocks on a new placement, with the status bar's progress, and
// a key press during that progress stops it with nothing added.
#include "shell/Arranque.h"
#include "shell/MDIChild.h"
#include "shell/MainForm.h"
#include "shell/MiStatusBar.h"

#include "../../engine/optimiser/TrabajosPrueba.h"
#include "geometry/Polo.h"
#include "geometry/Ubi.h"
#include "model/AplDravo.h"
#include "model/Inicio.h"
#include "model/UbiVix.h"
#include "model/Ubicacion.h"

#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

class PuzlesTest : public QObject {
  Q_OBJECT
  QTemporaryDir Carpeta;
private slots:
  void initTestCase() {
    qputenv("XDG_CONFIG_HOME", Carpeta.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", Carpeta.filePath("data").toUtf8());
    IniciarMotor();
  }
  void commandNestsTheDiscInTheRingOnANewPlacement();
  void aKeyDuringTheProgressStopsWithNothingAdded();
};

namespace {

TMDIChild *Preparar(TMainForm &P) {
  TMDIChild *H = P.AbrirDocumento(QString());
  TVix &V = H->Vix();
  V.GetUbicacion()->SetLargoPuzle(100);
  V.GetUbicacion()->SetAnchoPuzle(100);
  return H;
}

} // namespace

void PuzlesTest::commandNestsTheDiscInTheRingOnANewPlacement() {
  TArranque Programa({});
  TMainForm &P = Programa.Principal();
  TMDIChild *H = Preparar(P);
  TVix &V = H->Vix();
  QAction *A = P.Accion("ASCalcularPuzles");
  QVERIFY(A);
  P.ActualizarAcciones();
  QVERIFY(!A->isEnabled()); // no shape yet
  prueba::Anillo(V, 1);
  prueba::Disco(V, 1);
  P.ActualizarAcciones();
  QVERIFY(A->isEnabled());
  std::vector<std::string> Textos;
  const TEventoProgreso Antes = P.Aplicacion().MostrarProgreso;
  P.Aplicacion().MostrarProgreso = [&](char E, int32_t N, const std::string &M, bool C) {
    if (E == 'I')
      Textos.push_back(M);
    Antes(E, N, M, C);
  };
  A->trigger();
  P.Aplicacion().MostrarProgreso = Antes;
  QCOMPARE(V.GetUbisVix()->Contador(), 1);
  TUbi *U = V.GetUbisVix()->GetItem(1);
  QCOMPARE(U->GetPolos()->Contador(), 2);
  QCOMPARE(U->GetPolo(1)->GetIDPuzle(), U->GetPolo(2)->GetIDPuzle());
  QVERIFY(!P.findChild<TMiStatusBar *>()->EnProgreso());
  QVERIFY(std::find(Textos.begin(), Textos.end(), "Calculando puzles... (2)") != Textos.end());
}

void PuzlesTest::aKeyDuringTheProgressStopsWithNothingAdded() {
  TArranque Programa({});
  std::vector<std::string> Mensajes;
  Programa.Servicios().Responder = [&Mensajes](char, const std::string &M, int Defecto, bool) {
    Mensajes.push_back(M);
    return Defecto;
  };
  TMainForm &P = Programa.Principal();
  TMDIChild *H = Preparar(P);
  TVix &V = H->Vix();
  // Enough shapes and levels that the search reports many steps.
  prueba::Anillo(V, 2);
  prueba::Disco(V, 3);
  prueba::PiezaForma(V, {prueba::Rectangulo(0, 0, 30, 10)}, 3);
  prueba::PiezaForma(V, {{{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}}}, 3);
  V.GetCalculo()->SetNivelCombi(5);
  P.ActualizarAcciones();
  // Keys pressed while the command runs: the progress discards those
  // already waiting when it starts, the next one cancels.
  QTimer Teclas;
  QObject::connect(&Teclas, &QTimer::timeout, [&P] {
    QCoreApplication::postEvent(&P, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  });
  Teclas.start(20);
  P.Accion("ASCalcularPuzles")->trigger();
  Teclas.stop();
  QCOMPARE(V.GetUbisVix()->Contador(), 0);
  QVERIFY(!P.findChild<TMiStatusBar *>()->EnProgreso());
  QVERIFY(!Mensajes.empty());
  QCOMPARE(QString::fromStdString(Mensajes.back()), QString("Cancelado usuario"));
}

QTEST_MAIN(PuzlesTest)
#include "PuzlesTest.moc"

// ServiciosTest.cpp - the host services on Qt's event loop, and the about box.
#include "shell/AboutWin.h"
#include "shell/ServiciosQt.h"

#include "model/VixExcepciones.h"

#include <QKeyEvent>
#include <QtTest>

#include <atomic>
#include <stdexcept>
#include <thread>

// Checks that work and messages given to a TServiciosQt come out on the right thread, at the right
// time and with the right answer. Each services test builds its own instance, and Host() then
// reaches that instance; a replaced Responder stands in for the message boxes. Calls from a worker
// and queued work both need the main thread to turn its event loop, so the tests pump it before
// reading results.
class ServiciosTest : public QObject {
  Q_OBJECT
private slots:
  void synchronisedCallRunsInTheMainThreadAndCarriesItsException();
  void queuedWorkRunsLaterAndItsExceptionIsShown();
  void questionsGoToTheResponder();
  void filterTextBecomesQtFilters();
  void aboutBoxClosesOnEscapeOnly();
};

void ServiciosTest::synchronisedCallRunsInTheMainThreadAndCarriesItsException() {
  TServiciosQt S;
  QVERIFY(&Host() == &S);
  QVERIFY(S.EsHiloPrincipal());
  std::atomic<bool> Hecho{false}, EnPrincipal{false}, Error{false};
  std::thread Hilo([&] {
    Host().Sincronizar([&] { EnPrincipal = Host().EsHiloPrincipal(); });
    try {
      Host().Sincronizar([] { throw EVix("fallo en el hilo principal"); });
    } catch (const EVix &E) {
      Error = std::string(E.what()) == "fallo en el hilo principal";
    }
    Hecho = true;
  });
  // Waiting here keeps the event loop turning, which lets the worker's Sincronizar calls run;
  // joining first would block the main thread while the worker waits for it.
  QTRY_VERIFY_WITH_TIMEOUT(Hecho.load(), 10000);
  Hilo.join();
  QVERIFY(EnPrincipal);
  QVERIFY(Error);
}

void ServiciosTest::queuedWorkRunsLaterAndItsExceptionIsShown() {
  TServiciosQt S;
  QStringList Mostrados;
  S.Responder = [&](char Tipo, const std::string &Msg, int, bool) {
    Mostrados << QString(QChar(Tipo)) + QString::fromStdString(Msg);
    return mrOk;
  };
  int Corridas = 0;
  S.Encolar([&] { ++Corridas; });
  S.Encolar([] { throw std::runtime_error("sin destino"); });
  // Still 0 because Encolar only queues; processEvents then runs both entries, and the exception
  // of the second reaches Responder as type '!' plus its text.
  QCOMPARE(Corridas, 0);
  QCoreApplication::processEvents();
  QCOMPARE(Corridas, 1);
  QCOMPARE(Mostrados, QStringList{"!sin destino"});
}

void ServiciosTest::questionsGoToTheResponder() {
  TServiciosQt S;
  S.Responder = [](char Tipo, const std::string &, int Defecto, bool ConCancelar) {
    return Tipo == '?' && ConCancelar ? mrCancel : Defecto;
  };
  QCOMPARE(Host().MsgConfirmar("¿Seguir?", mrYes, true), mrCancel);
  QCOMPARE(Host().MsgConfirmar("¿Seguir?", mrNo, false), mrNo);
  QCOMPARE(Host().MsgInfo("hecho"), mrOk);
}

void ServiciosTest::filterTextBecomesQtFilters() {
  QCOMPARE(FiltroQt("Vixorio de Dravo (*.vix)|*.vix|Cualquier archivo (*.*)|*.*"),
           QString("Vixorio de Dravo (*.vix);;Cualquier archivo (*.*)"));
  // The caption's comma list becomes the space-separated list Qt reads inside the parentheses.
  QCOMPARE(FiltroQt("Programa Teskal (*.tesk, *.teskc)|*.tesk;*.teskc"), QString("Programa Teskal (*.tesk *.teskc)"));
}

void ServiciosTest::aboutBoxClosesOnEscapeOnly() {
  TAboutBox A;
  QVERIFY(A.GetVersion().endsWith("7.2.8"));
  A.show();
  QTest::keyClick(&A, Qt::Key_A);
  QVERIFY(A.isVisible());
  QTest::keyClick(&A, Qt::Key_Escape);
  QVERIFY(!A.isVisible());
}

QTEST_MAIN(ServiciosTest)
#include "ServiciosTest.moc"

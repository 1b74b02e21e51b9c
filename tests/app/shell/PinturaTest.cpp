// PinturaTest.cpp - a paint that fails opens no dialog from inside the paint:
// its message comes once, after it, for a paint box alone and for the job
// window's thumbnail of a piece whose shape the drawing cannot place.
#include "shell/CajaPintura.h"
#include "shell/ChildWin.h"
#include "CarpetasPrueba.h"
#include "shell/ServiciosQt.h"

#include "geometry/Contorno.h"
#include "geometry/Forma.h"
#include "geometry/Segmento.h"
#include "model/Inicio.h"
#include "model/Pieza.h"
#include "model/VixExcepciones.h"
#include "model/Vixorio.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class PinturaTest : public QObject {
  Q_OBJECT
  QTemporaryDir Carpeta;
  std::unique_ptr<TServiciosQt> Servicios;
  QStringList Mostrados;
  bool Pintando = false;

private slots:
  void initTestCase() {
    Servicios = ServiciosEnCarpeta(Carpeta, true);
    Servicios->Responder = [this](char, const std::string &Msg, int Defecto, bool) {
      if (Pintando)
        qWarning("a message came up inside a paint: %s", Msg.c_str());
      Mostrados << QString::fromStdString(Msg) + (Pintando ? " (inside the paint)" : "");
      return Defecto;
    };
  }
  void init() { Mostrados.clear(); }

  void aFailingPaintShowsItsMessageOnceAfterThePaint();
  void aThumbnailThatCannotBeDrawnNeverLoopsOnDialogs();
};

void PinturaTest::aFailingPaintShowsItsMessageOnceAfterThePaint() {
  TCajaPintura Caja;
  Caja.resize(100, 80);
  std::string Falla = "no se puede dibujar";
  Caja.AlPintar = [&](QPainter &) {
    if (!Falla.empty())
      throw EVix(Falla);
  };
  Caja.show();
  QVERIFY(QTest::qWaitForWindowExposed(&Caja));
  for (int I = 0; I < 3; ++I) {
    Pintando = true;
    Caja.repaint();
    Pintando = false;
    QCoreApplication::processEvents();
  }
  QCOMPARE(Mostrados, QStringList{"no se puede dibujar"});
  // A paint that works ends the failure; the next one is announced again,
  // and so is another message at once.
  Falla.clear();
  Caja.repaint();
  Falla = "no se puede dibujar";
  Caja.repaint();
  QCoreApplication::processEvents();
  Falla = "otro fallo";
  Caja.repaint();
  QCoreApplication::processEvents();
  QCOMPARE(Mostrados, (QStringList{"no se puede dibujar", "no se puede dibujar", "otro fallo"}));
}

void PinturaTest::aThumbnailThatCannotBeDrawnNeverLoopsOnDialogs() {
  // A piece whose outline holds a coordinate no drawing can place.
  TVix V;
  TPieza *P = V.GetPiezas()->Agregar();
  P->SetLargo(100);
  P->SetAncho(100);
  auto F = std::make_unique<TForma>(&V);
  auto C = std::make_unique<TContorno>(&V);
  C->GetSegmentos()->Agregar(std::make_unique<TLinea>(&V, TRPoint{0, 0}));
  C->GetSegmentos()->Agregar(std::make_unique<TLinea>(&V, TRPoint{1e39, 0}));
  C->GetSegmentos()->Agregar(std::make_unique<TLinea>(&V, TRPoint{0, 10}));
  C->GetRefs()->Agregar(std::make_unique<TRefCon>(&V, 0.0, 0.0));
  F->GetContornos()->Agregar(std::move(C));
  P->SetForma(std::move(F));
  V.GetPiezas()->SetIDActual(1);
  TChildWin W(V);
  W.resize(900, 600);
  W.show();
  QVERIFY(QTest::qWaitForWindowExposed(&W));
  W.MostrarHoja(TChildWin::tbPiezas);
  for (int I = 0; I < 5; ++I) {
    Pintando = true;
    W.pbPreview->repaint();
    Pintando = false;
    QCoreApplication::processEvents();
  }
  // Refused once, after the paints: never a message per paint.
  QCOMPARE(Mostrados.size(), 1);
  QVERIFY2(Mostrados[0].contains("excede el máximo permitido"), qPrintable(Mostrados[0]));
  QVERIFY2(!Mostrados[0].endsWith("(inside the paint)"), qPrintable(Mostrados[0]));
}

QTEST_MAIN(PinturaTest)
#include "PinturaTest.moc"

// DibScreenTest.cpp - the editors' drawing device: rubber bands in the mask
// and hit tests of what is drawn.
#include "editors/DibForma.h"
#include "editors/DibScreen.h"

#include "geometry/RefCon.h"
#include "geometry/Segmento.h"

#include "geometry/Punto.h"
#include "model/Inicio.h"
#include "model/Vixorio.h"

#include <QtTest>

class DibScreenTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { IniciarMotor(); }
  void rubberBandsGoToTheMaskOnly();
  void hitTestsMarkEachObjectOnce();
  void shapeHitsSelectTheSegmentAndItsCopy();
};

void DibScreenTest::rubberBandsGoToTheMaskOnly() {
  TVix V;
  TDibScreen D(&V, 200, 100);
  D.SetCanvasClip(TRect{0, 0, 199, 99});
  // A band that draws nothing leaves nothing to show.
  D.ComenzarGoma();
  D.Poligono(APoint{{10, 10}}, false);
  QVERIFY(D.GetRectGoma().Right < D.GetRectGoma().Left);
  D.Linea(10, 20, 50, 20);
  D.Rectangulo(60, 30, 80, 40);
  // Each figure adds a pixel to spare on the low sides as well.
  TRect R = D.GetRectGoma();
  QCOMPARE(R.Left, 8);
  QCOMPARE(R.Top, 18);
  QCOMPARE(R.Right, 82);
  QCOMPARE(R.Bottom, 42);
  QCOMPARE(D.GetMascara().pixelIndex(30, 20), 1);
  QCOMPARE(D.GetMascara().pixelIndex(30, 60), 0);
  D.TerminarGoma();
  // Clearing blackens what the band touched.
  D.LimpiarGoma();
  QCOMPARE(D.GetMascara().pixelIndex(30, 20), 0);
}

void DibScreenTest::hitTestsMarkEachObjectOnce() {
  TVix V;
  TDibScreen D(&V, 200, 100);
  TPunto A(&V, 0, 0), B(&V, 0, 0);
  // Click: the aperture square crosses the first object's segment only.
  D.ComenzarSeleccion(TPoint{18, 18}, TPoint{22, 22});
  D.PuntoActual = &A;
  D.Linea(0, 20, 100, 20);
  D.Linea(0, 21, 100, 21); // the same object again: marked once
  QVERIFY(A.GetSeleccionado());
  QCOMPARE(D.UltimoMarcado, &A);
  QVERIFY(D.Detenido); // a click selects at most one object
  D.PuntoActual = &B;
  D.Rectangulo(0, 0, 100, 100); // never tested
  QVERIFY(!B.GetSeleccionado());
  D.SetModoSeleccion(TDibScreen::msLinea); // ignored during a test
  QCOMPARE(D.GetModoSeleccion(), TDibScreen::msClic);
  D.FinalizarSeleccion();
  QVERIFY(!D.Detenido);

  // Toggling unselects a selected object; a polyline of one point is never hit.
  D.Alternar = true;
  D.ComenzarSeleccion(TPoint{18, 18}, TPoint{22, 22});
  D.PuntoActual = &A;
  D.Poligono(APoint{{20, 20}}, false);
  QVERIFY(A.GetSeleccionado());
  D.Poligono(APoint{{0, 40}, {40, 0}}, false); // crosses the aperture's diagonal
  QVERIFY(!A.GetSeleccionado());
  D.FinalizarSeleccion();
  QVERIFY(!D.Alternar);

  // Line mode: only a segment that crosses the selection line.
  D.SetModoSeleccion(TDibScreen::msLinea);
  D.ComenzarSeleccion(TPoint{50, 0}, TPoint{50, 90});
  D.PuntoActual = &B;
  D.Linea(0, 10, 40, 10);
  QVERIFY(!B.GetSeleccionado());
  D.Linea(0, 10, 90, 10);
  QVERIFY(B.GetSeleccionado());
  D.FinalizarSeleccion();
}

void DibScreenTest::shapeHitsSelectTheSegmentAndItsCopy() {
  TVix V;
  TDibForma D(&V, 200, 100);
  TRefCon Copia(&V, 0.0, 0.0);
  TLinea S1(&V, 0.0, 0.0);
  // A click on a segment marks it and its copy, and ends the pass.
  D.ComenzarSeleccion(TPoint{8, 8}, TPoint{12, 12});
  D.PuntoActual = &Copia;
  D.SegmentoActual = &S1;
  D.Linea(0, 10, 10, 10);
  QVERIFY(S1.GetSeleccionado());
  QVERIFY(Copia.GetSeleccionado());
  QVERIFY(D.Detenido); // the pass ends: the second segment is never drawn
  D.FinalizarSeleccion();
  // Shift on a selected segment unselects it and leaves its copy as it was.
  D.Alternar = true;
  D.ComenzarSeleccion(TPoint{3, 8}, TPoint{7, 12});
  D.PuntoActual = &Copia;
  D.SegmentoActual = &S1;
  D.Linea(0, 10, 10, 10);
  QVERIFY(!S1.GetSeleccionado());
  QVERIFY(Copia.GetSeleccionado());
  D.FinalizarSeleccion();
  // The reference being rebuilt is not drawn.
  D.RefOculta = &Copia;
  bool Cancelar = false;
  D.ComienzaRefCon(&Copia, Cancelar);
  QVERIFY(Cancelar);
}

QTEST_MAIN(DibScreenTest)
#include "DibScreenTest.moc"

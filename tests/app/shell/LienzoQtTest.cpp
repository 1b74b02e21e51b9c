// LienzoQtTest.cpp - the engine's drawing device painting on a QImage through QPainter.
#include "shell/LienzoQt.h"

#include "geometry/Dibujo.h"
#include "model/Vixorio.h"

#include <QImage>
#include <QPainter>
#include <QtTest>
#include <cmath>

class LienzoQtTest : public QObject {
  Q_OBJECT
private slots:
  void worldDrawingLandsOnThePixels();
  void coloursAreBlueGreenRed();
  void holesStayEmpty();
  void haloKeepsALineOutOfTheLetters();
};

namespace {

// A 200 x 100 picture of the world rectangle (0, 0)-(20, 10): 10 pixels a unit, Y up.
struct TCuadro {
  QImage Imagen{200, 100, QImage::Format_RGB32};
  TVix Vix;
  TDibujo Dib{&Vix};
  TCuadro() { Imagen.fill(Qt::white); }
  void Dibujar(const std::function<void(TDibujo &)> &F) {
    QPainter P(&Imagen);
    TLienzoQt L(P);
    Dib.SetCanvas(&L);
    Dib.SetCanvasView(TRect{0, 0, 200, 100});
    Dib.SetCanvasClip(TRect{0, 0, 200, 100});
    Dib.SetRealView(TRRect::Create(0, 0, 20, 10));
    F(Dib);
    Dib.SetCanvas(nullptr);
  }
  QRgb Pixel(int X, int Y) const { return Imagen.pixel(X, Y); }
};

bool Oscuro(QRgb C) { return qGray(C) < 128; }

} // namespace

void LienzoQtTest::worldDrawingLandsOnThePixels() {
  TCuadro C;
  C.Dibujar([](TDibujo &D) {
    D.SetPluma(TPluma{0x000000, 1});
    D.SetBrocha(TBrocha{0x000000, ebSolido});
    D.Rectangulo(2.0, 2.0, 6.0, 8.0); // filled: canvas x 20..60, y 20..80
    D.SetBrocha(TBrocha{0xFFFFFF, ebNinguno});
    // A half circle of radius 3 about (14, 5), over the top.
    D.Arco(14, 5, 17, 5, 11, 5, 3, 0, M_PI);
    D.SetFuente(TFuente{"DejaVu Sans", 14, {}, 0x000000});
    TAlineacionesDib Al;
    Al.set(adIzquierda);
    Al.set(adArriba);
    D.Texto(TRect{160, 70, 200, 100}, {"XX"}, Al);
  });
  QVERIFY(Oscuro(C.Pixel(40, 50)));         // inside the rectangle
  QVERIFY(!Oscuro(C.Pixel(80, 50)));        // outside it
  QVERIFY(!Oscuro(C.Pixel(40, 10)));        // above it (Y is up in the world)
  // The arc's top at world (14, 8) is canvas (140, 20); its centre stays white.
  bool ArcoArriba = false;
  for (int Y = 18; Y <= 22; ++Y)
    ArcoArriba |= Oscuro(C.Pixel(140, Y));
  QVERIFY(ArcoArriba);
  QVERIFY(!Oscuro(C.Pixel(140, 50)));
  QVERIFY(!Oscuro(C.Pixel(140, 80)));
  // Some ink where the text was written, none far from it.
  int Tinta = 0;
  for (int X = 160; X < 200; ++X)
    for (int Y = 70; Y < 100; ++Y)
      Tinta += Oscuro(C.Pixel(X, Y));
  QVERIFY(Tinta > 20);
}

void LienzoQtTest::coloursAreBlueGreenRed() {
  TCuadro C;
  C.Dibujar([](TDibujo &D) {
    D.SetPluma(TPluma{0x0000FF, 1}); // red in 0x00BBGGRR
    D.SetBrocha(TBrocha{0x0000FF, ebSolido});
    D.Rectangulo(1.0, 1.0, 5.0, 5.0);
  });
  QColor Rojo(C.Pixel(30, 70));
  QCOMPARE(Rojo.red(), 255);
  QCOMPARE(Rojo.blue(), 0);
}

void LienzoQtTest::holesStayEmpty() {
  TCuadro C;
  C.Dibujar([](TDibujo &D) {
    D.SetPluma(TPluma{0x000000, 1, epNinguno});
    D.SetBrocha(TBrocha{0x000000, ebSolido});
    MPoint Anillos{{{10, 10}, {90, 10}, {90, 90}, {10, 90}}, {{30, 30}, {70, 30}, {70, 70}, {30, 70}}};
    D.PoliPoligono(Anillos, true);
  });
  QVERIFY(Oscuro(C.Pixel(20, 50)));
  QVERIFY(!Oscuro(C.Pixel(50, 50))); // the inner ring is a hole
}

void LienzoQtTest::haloKeepsALineOutOfTheLetters() {
  // A red line through the middle of a text; how much of it is left inside the text's span.
  auto LineaRestante = [](bool Halo) {
    QImage Imagen(200, 60, QImage::Format_RGB32);
    Imagen.fill(Qt::white);
    QPainter P(&Imagen);
    TLienzoQt L(P);
    L.SetPluma(TPluma{0x0000FF, 1});
    L.MoverA(0, 30);
    L.LineaA(200, 30);
    L.SetFuente(TFuente{"DejaVu Sans", 20, {}, 0x000000});
    L.SetHalo(Halo, 0xFFFFFF);
    L.EscribirTexto(TRect{0, 0, 200, 60}, 20, 14, "HHHH");
    int Ancho = L.MedirTexto("HHHH").X;
    P.end();
    int Rojo = 0;
    for (int X = 20; X < 20 + Ancho; ++X)
      Rojo += Imagen.pixel(X, 30) == qRgb(255, 0, 0);
    return std::pair{Rojo, Ancho};
  };
  auto [SinHalo, Ancho] = LineaRestante(false);
  auto [ConHalo, Ancho2] = LineaRestante(true);
  QCOMPARE(Ancho, Ancho2);
  QVERIFY2(SinHalo > Ancho / 2, qPrintable(QString::number(SinHalo)));
  // Each letter and a pixel either side of its strokes clear the line.
  QVERIFY2(ConHalo < SinHalo - 8, qPrintable(QString("%1 of %2").arg(ConHalo).arg(SinHalo)));
}

QTEST_MAIN(LienzoQtTest)
#include "LienzoQtTest.moc"

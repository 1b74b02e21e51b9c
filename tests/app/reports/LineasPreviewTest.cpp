// LineasPreviewTest.cpp - the print preview at the zooms a user picks: a
// pattern's edges and cuts stay drawn, however small the page is shown.
#include "shell/ChildWin.h"
#include "../shell/CarpetasPrueba.h"
#include "shell/ServiciosQt.h"

#include "model/Dravo.h"
#include "model/Inicio.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Vixorio.h"

#include <QImage>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A 1000 x 500 sheet cut at 300: a red piece on the left, a blue one on the right.
void LlenarTrabajo(TVix &V) {
  TMaterial *M = V.GetMateriales()->Agregar();
  M->SetLargo(1000);
  M->SetAncho(500);
  M->SetColor(0xFFFFFF);
  for (auto [Largo, Color] : {std::pair{300.0f, 0x0000FF}, std::pair{700.0f, 0xFF0000}}) {
    TPieza *P = V.GetPiezas()->Agregar();
    P->SetLargo(Largo);
    P->SetAncho(500);
    P->SetColor(Color);
  }
  V.GetMateriales()->SetIDActual(1);
  TPatron *Pat = V.GetPatrones()->Agregar();
  Pat->GetRaiz()->CutVertical(300);
  Pat->GetRaiz()->GetIzq()->DistribuirPieza(1);
  Pat->GetRaiz()->GetDer()->DistribuirPieza(2);
}

enum TTono { tBlanco, tRojo, tAzul, tOscuro, tOtro };
TTono Tono(QColor C) {
  if (C.red() > 200 && C.green() < 90 && C.blue() < 90)
    return tRojo;
  if (C.blue() > 200 && C.red() < 90 && C.green() < 90)
    return tAzul;
  if (C.red() + C.green() + C.blue() < 300)
    return tOscuro;
  if (C.red() > 200 && C.green() > 200 && C.blue() > 200)
    return tBlanco;
  return tOtro;
}

} // namespace

class LineasPreviewTest : public QObject {
  Q_OBJECT
  QTemporaryDir Carpeta;
  std::unique_ptr<TServiciosQt> Servicios;

private slots:
  void initTestCase() {
    Servicios = ServiciosEnCarpeta(Carpeta, false);
  }
  void edgesAndCutsShowAtEveryZoom_data();
  void edgesAndCutsShowAtEveryZoom();
};

void LineasPreviewTest::edgesAndCutsShowAtEveryZoom_data() {
  QTest::addColumn<double>("Zoom"); // 0: the page width, as the preview opens
  QTest::newRow("page width") << 0.0;
  for (double Z : {0.15, 0.25, 0.4, 0.6, 1.0})
    QTest::newRow(qPrintable(QString::number(Z))) << Z;
}

void LineasPreviewTest::edgesAndCutsShowAtEveryZoom() {
  QFETCH(double, Zoom);
  TVix V;
  LlenarTrabajo(V);
  TChildWin W(V);
  W.resize(1800, 1100); // the page whole at full size
  W.show();
  W.MostrarReporteGrafico(0);
  QVERIFY(W.GetReporteMostrado());
  if (Zoom > 0)
    W.QRPreview1->setZoomFactor(Zoom);
  QCoreApplication::processEvents();
  const QImage I = W.QRPreview1->grab().toImage();
  if (qEnvironmentVariableIsSet("DRAVO_GUARDAR_PNG"))
    I.save(qEnvironmentVariable("DRAVO_GUARDAR_PNG") + QTest::currentDataTag() + ".png");
  // The red piece's rows, and a row through both pieces below their labels.
  int Arriba = -1, Abajo = -1;
  for (int Y = 0; Y < I.height(); ++Y)
    for (int X = 0; X < I.width(); ++X)
      if (Tono(I.pixelColor(X, Y)) == tRojo) {
        Arriba = Arriba < 0 ? Y : Arriba;
        Abajo = Y;
        break;
      }
  QVERIFY2(Arriba >= 0 && Abajo - Arriba >= 4, "the pattern is drawn");
  const int Y = Arriba + (Abajo - Arriba) * 4 / 5;
  QString Fila;
  for (int X = 0; X < I.width(); ++X) {
    const char T = "WRBKo"[Tono(I.pixelColor(X, Y))];
    if (Fila.isEmpty() || Fila.back() != T)
      Fila += T;
  }
  // The sheet's left edge, the red piece, the cut, the blue piece, the right edge.
  const QString Esperado = "KRKBK";
  QString Visto;
  for (QChar C : Fila)
    if (QString("RBK").contains(C) && (Visto.isEmpty() || Visto.back() != C))
      Visto += C;
  QVERIFY2(Visto.contains(Esperado), qPrintable(Fila));
}

QTEST_MAIN(LineasPreviewTest)
#include "LineasPreviewTest.moc"

// VistaPatronTest.cpp - the pattern view of the job window: zoom limits,
// zoom about the mouse, scroll bars, and the mouse gestures that start a
// rubber band or a pan, driven as a user drives them.
#include "../../engine/model/ArbolFixture.h"
#include "../ImagenesPrueba.h"
#include "shell/CajaPintura.h"
#include "shell/ChildWin.h"
#include "grid/Inspector.h"
#include "grid/MiGrid.h"
#include "CarpetasPrueba.h"
#include "shell/ServiciosQt.h"

#include "geometry/Contorno.h"
#include "geometry/Dibujo.h"
#include "geometry/Forma.h"
#include "geometry/Polo.h"
#include "geometry/RefCon.h"
#include "geometry/Segmento.h"
#include "model/Inicio.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Reporte.h"
#include "model/Pieza.h"
#include "model/Tecnologia.h"
#include "model/UbiVix.h"
#include "model/Ubicacion.h"
#include "model/Vixorio.h"

#include <QFile>
#include <QComboBox>
#include <QLabel>
#include <QImage>
#include <QPainter>
#include <QMimeData>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

void LlenarTrabajo(TVix &V) {
  TMaterial *M = V.GetMateriales()->Agregar();
  M->SetLargo(1000);
  M->SetAncho(500);
  TPieza *P = V.GetPiezas()->Agregar();
  P->SetLargo(200);
  P->SetAncho(100);
  V.GetMateriales()->SetIDActual(1);
  TPatron *Pat = V.GetPatrones()->Agregar();
  Pat->GetRaiz()->CutVertical(300);
  Pat->GetRaiz()->GetIzq()->DistribuirPieza(1);
}

QWidget *VistaDe(TChildWin &W) { return W.pbPatron; }

using ImagenesPrueba::Verdes;

// Counts the paints a widget receives, to tell whether a view was repainted
// on its own, as the user sees it, rather than drawn on request.
struct TPinturas : QObject {
  int N = 0;
  explicit TPinturas(QWidget *W) { W->installEventFilter(this); }
  bool eventFilter(QObject *, QEvent *E) override {
    N += E->type() == QEvent::Paint;
    return false;
  }
};

} // namespace

class VistaPatronTest : public QObject {
  Q_OBJECT
  QTemporaryDir Carpeta;
  std::unique_ptr<TServiciosQt> Servicios;

  // A job window shown on the patterns sheet and painted once.
  void Mostrar(TChildWin &W) {
    W.resize(900, 600);
    W.show();
    QVERIFY(QTest::qWaitForWindowExposed(&W));
    W.MostrarHoja(TChildWin::tbPatrones);
    VistaDe(W)->grab();
  }

private slots:
  void initTestCase() {
    Servicios = ServiciosEnCarpeta(Carpeta, true);
    // No message may come up while the view is used.
    Servicios->Responder = [](char, const std::string &Msg, int Defecto, bool) {
      qWarning("unexpected message: %s", Msg.c_str());
      [&] { QFAIL("a message came up"); }();
      return Defecto;
    };
  }

  void withoutAPatternNothingZoomsOrArms();
  void zoomStaysWithinItsLimits();
  void wheelZoomKeepsThePointUnderTheMouse();
  void rubberBandNeedsBothOffsetsOverTwenty();
  void barJobsNeverPanAndHaveNoVerticalBar();
  void thumbnailFramesAndDropsOnThePattern();
  void theViewIsSavedAsAPicture();
  void objectListsShowThumbnails();
  void thePlacementSheetDrawsTheCurrentPlacement();
  void aSelectedPoleRepaintsOnlyItsAreaOfThePlacementView();
  void thumbnailFollowsTheCurrentItemAndTheZoom();
  void selectedNodeIsPlainlyMarked();
  void aFailingLabelSaysWhyInTheTooltip();
  void emptySheetsSayWhatTheyShowAndHowToGetThere();
  void shapeAndContourPagesDrawTheirThumbnails();
  void patternViewAndThumbnailDrawTheNestedShapes();
};

// The shapes of a placement leaf fill about an eighth of the material, in
// the view and in its thumbnail.
void VistaPatronTest::patternViewAndThumbnailDrawTheNestedShapes() {
  TVix V;
  TPieza *P = arbol::PiezaConForma(V, 200, 100, 3);
  P->SetColor(0x00FF00);
  arbol::PatronConFormas(V, P, 3);
  TChildWin W(V);
  V.GetPatrones()->SetIDActual(1);
  W.VistaMarcada = [](int32_t I) { return I != TChildWin::avInspDer; };
  W.AplicarInspectores();
  W.AplicarMiniaturas();
  Mostrar(W);
  const QImage Vista = VistaDe(W)->grab().toImage();
  QVERIFY2(Verdes(Vista) > Vista.width() * Vista.height() / 40, qPrintable(QString::number(Verdes(Vista))));
  W.pcInspector->setCurrentIndex(TChildWin::tbPatron);
  QCoreApplication::processEvents();
  const QImage Miniatura = W.pbPreview->grab().toImage();
  QVERIFY2(Verdes(Miniatura) > Miniatura.width() * Miniatura.height() / 80,
           qPrintable(QString::number(Verdes(Miniatura))));
}

void VistaPatronTest::withoutAPatternNothingZoomsOrArms() {
  TVix V;
  TChildWin W(V);
  Mostrar(W);
  QVERIFY(!W.PuedeZoom(1.5));
  QVERIFY(!W.sbh->isEnabled());
  QVERIFY(!W.sbv->isEnabled());
  QTest::mousePress(VistaDe(W), Qt::LeftButton, {}, QPoint(10, 10));
  QVERIFY(!W.BotonPulsado);
  QTest::mouseRelease(VistaDe(W), Qt::LeftButton, {}, QPoint(10, 10));

  // A pattern, but another sheet: still no zoom, for any factor.
  LlenarTrabajo(V);
  V.GetPatrones()->SetIDActual(1);
  W.MostrarHoja(TChildWin::tbPiezas);
  for (double F : {0.5, 1.0, 1.5})
    QVERIFY(!W.PuedeZoom(F));
  W.MostrarHoja(TChildWin::tbPatrones);
  VistaDe(W)->grab(); // the first paint fits the new pattern
  QVERIFY(W.PuedeZoom(1.0));
}

void VistaPatronTest::zoomStaysWithinItsLimits() {
  TVix V;
  LlenarTrabajo(V);
  TChildWin W(V);
  V.GetPatrones()->SetIDActual(1);
  Mostrar(W);
  const TRRect R = V.GetDibujo()->GetRealView();
  double Lado = std::max(R.Largo(), R.Ancho());
  // Exactly ten times the material's larger side is allowed, a little more is not.
  QVERIFY(W.PuedeZoom(10 * 1000 / Lado));
  QVERIFY(!W.PuedeZoom(10 * 1000 / Lado * 1.001));
  QVERIFY(W.PuedeZoom(1000.0 / 1000 / Lado));
  QVERIFY(!W.PuedeZoom(1000.0 / 1000 / Lado * 0.999));
  W.Zoom(1.5);
  QCOMPARE(V.GetDibujo()->GetRealView().Largo(), R.Largo() * 1.5);
}

void VistaPatronTest::wheelZoomKeepsThePointUnderTheMouse() {
  TVix V;
  LlenarTrabajo(V);
  TChildWin W(V);
  V.GetPatrones()->SetIDActual(1);
  Mostrar(W);
  TDibujo *D = V.GetDibujo();
  const QPoint Raton(230, 140);
  const TRRect Antes = D->GetRealView();
  TRPoint P0 = D->RealPoint(TPoint{Raton.x(), Raton.y()});
  W.ZoomEn(Raton, 2.0 / 3.0);
  TRPoint P1 = D->RealPoint(TPoint{Raton.x(), Raton.y()});
  QVERIFY(std::fabs(P1.X - P0.X) < 2 / D->GetEscalaX());
  QVERIFY(std::fabs(P1.Y - P0.Y) < 2 / D->GetEscalaY());
  QVERIFY(D->GetRealView().Largo() < Antes.Largo());
  W.ZoomEn(Raton, 1.5);
  QVERIFY(std::fabs(D->GetRealView().Largo() - Antes.Largo()) < 1e-6 * Antes.Largo());
  TRPoint P2 = D->RealPoint(TPoint{Raton.x(), Raton.y()});
  QVERIFY(std::fabs(P2.X - P0.X) < 2 / D->GetEscalaX());
  // Zoomed in, the view no longer shows the whole material: the bars scroll it.
  W.ZoomEn(Raton, 0.25);
  QVERIFY(W.sbh->isEnabled());
  QVERIFY(W.sbv->isEnabled());
  double X1 = D->GetRealView().X1;
  W.sbh->setValue(W.sbh->value() + 50);
  QVERIFY(D->GetRealView().X1 > X1);
}

void VistaPatronTest::rubberBandNeedsBothOffsetsOverTwenty() {
  TVix V;
  LlenarTrabajo(V);
  TChildWin W(V);
  V.GetPatrones()->SetIDActual(1);
  Mostrar(W);
  QWidget *Vista = VistaDe(W);
  QTest::mousePress(Vista, Qt::LeftButton, {}, QPoint(100, 100));
  QVERIFY(W.BotonPulsado);
  QMouseEvent Mover(QEvent::MouseMove, QPointF(120, 150), Vista->mapToGlobal(QPointF(120, 150)), Qt::NoButton,
                    Qt::LeftButton, {});
  QApplication::sendEvent(Vista, &Mover);
  QVERIFY(!W.BandaActiva); // 20 and 50: the first is not over 20
  QMouseEvent Mas(QEvent::MouseMove, QPointF(300, 250), Vista->mapToGlobal(QPointF(300, 250)), Qt::NoButton,
                  Qt::LeftButton, {});
  QApplication::sendEvent(Vista, &Mas);
  QVERIFY(W.BandaActiva);
  // Releasing the band zooms to it.
  double Largo = V.GetDibujo()->GetRealView().Largo();
  QTest::mouseRelease(Vista, Qt::LeftButton, {}, QPoint(300, 250));
  QVERIFY(!W.BandaActiva);
  QVERIFY(V.GetDibujo()->GetRealView().Largo() < Largo);
}

void VistaPatronTest::barJobsNeverPanAndHaveNoVerticalBar() {
  // The same right-button gesture: a bar job stays, a sheet job pans.
  for (bool Barras : {true, false}) {
    TVix V;
    if (Barras)
      V.GetTecnologia()->SetTipoDravo(tcBarras);
    LlenarTrabajo(V);
    TChildWin W(V);
    V.GetPatrones()->SetIDActual(1);
    Mostrar(W);
    QWidget *Vista = VistaDe(W);
    double X1 = V.GetDibujo()->GetRealView().X1;
    QTest::mousePress(Vista, Qt::RightButton, {}, QPoint(100, 20));
    QMouseEvent Mover(QEvent::MouseMove, QPointF(200, 80), Vista->mapToGlobal(QPointF(200, 80)), Qt::NoButton,
                      Qt::RightButton, {});
    QApplication::sendEvent(Vista, &Mover);
    QCOMPARE(W.ArrastreVista, !Barras);
    if (!Barras) {
      QApplication::sendEvent(Vista, &Mover);
      QVERIFY(V.GetDibujo()->GetRealView().X1 < X1); // the content follows the mouse to the right
    }
    QTest::mouseRelease(Vista, Qt::RightButton, {}, QPoint(200, 80));
    QVERIFY(!W.ArrastreVista);
    W.ZoomEn(QPoint(100, 20), 0.25);
    QCOMPARE(W.sbv->isEnabled(), !Barras);
  }
}

void VistaPatronTest::thumbnailFramesAndDropsOnThePattern() {
  for (bool Barras : {false, true}) {
    TVix V;
    if (Barras)
      V.GetTecnologia()->SetTipoDravo(tcBarras);
    LlenarTrabajo(V);
    TChildWin W(V);
    V.GetPatrones()->SetIDActual(1);
    Mostrar(W);
    // Every view switch on: the inspectors and their thumbnail show.
    W.VistaMarcada = [](int32_t I) { return I != TChildWin::avInspDer; };
    W.AplicarInspectores();
    W.AplicarMiniaturas();
    W.pcInspector->setCurrentIndex(TChildWin::tbPatron);
    QApplication::processEvents(); // the thumbnail's panel takes its size
    W.ZoomEn(QPoint(100, 100), 0.25);
    W.pbPreview->grab();
    // Zoomed in, the thumbnail frames what the view shows; never in bar jobs.
    QCOMPARE(W.GetMarcoVistaMostrado(), !Barras);
    if (Barras)
      continue;
    // Dragging the frame scrolls the view the same distance in its own scale.
    double X1 = V.GetDibujo()->GetRealView().X1;
    QWidget *Mini = W.pbPreview;
    QTest::mousePress(Mini, Qt::LeftButton, {}, QPoint(20, 20));
    QMouseEvent Mover(QEvent::MouseMove, QPointF(30, 20), Mini->mapToGlobal(QPointF(30, 20)), Qt::NoButton,
                      Qt::LeftButton, {});
    QApplication::sendEvent(Mini, &Mover);
    QTest::mouseRelease(Mini, Qt::LeftButton, {}, QPoint(30, 20));
    TDibujo *Pre = W.GetDibujoPreview();
    double Esperado = Pre->RealPoint(TPoint{30, 20}).X - Pre->RealPoint(TPoint{20, 20}).X;
    QVERIFY(std::fabs(V.GetDibujo()->GetRealView().X1 - X1 - Esperado) < 2 / V.GetDibujo()->GetEscalaX());

    // A piece drops only on a leaf; a material always makes a pattern.
    W.pcInspector->setCurrentIndex(TChildWin::tbPieza);
    V.GetPiezas()->SetIDActual(1);
    std::unique_ptr<QMimeData> Pieza(W.DatosArrastre());
    QVERIFY(Pieza);
    TPatron *P = V.GetPatron(1);
    P->GetDravos()->SetIDActual(P->GetDravos()->PosicionDe(P->GetRaiz()));
    QVERIFY(!W.AceptaSoltar(Pieza.get())); // the root is a cut
    P->GetDravos()->SetIDActual(P->GetDravos()->PosicionDe(P->GetRaiz()->GetDer()));
    QVERIFY(W.AceptaSoltar(Pieza.get()));
    W.Soltar(Pieza.get());
    QVERIFY(V.GetPatron(1)->GetRaiz()->GetDer()->GetEsPieza());
    W.pcInspector->setCurrentIndex(TChildWin::tbMaterial);
    std::unique_ptr<QMimeData> Material(W.DatosArrastre());
    QVERIFY(W.AceptaSoltar(Material.get()));
    W.Soltar(Material.get());
    QCOMPARE(V.GetPatrones()->Contador(), 2);
    // Another window's drag is refused.
    TVix Otro;
    LlenarTrabajo(Otro);
    TChildWin W2(Otro);
    Otro.GetPatrones()->SetIDActual(1);
    QVERIFY(!W2.AceptaSoltar(Material.get()));
  }
}

void VistaPatronTest::theViewIsSavedAsAPicture() {
  TVix V;
  LlenarTrabajo(V);
  TChildWin W(V);
  V.GetPatrones()->SetIDActual(1);
  Mostrar(W);
  int Pedidas = 0, Profundidad = 8;
  W.PedirProfundidad = [&](int &Bits) {
    ++Pedidas;
    Bits = Profundidad;
    return true;
  };
  QString Bmp = Carpeta.filePath("patron.BMP"), Jpg = Carpeta.filePath("patron.jpg");
  QVERIFY(W.ExportarImagen(Bmp.toStdString()));
  QCOMPARE(Pedidas, 1); // a bitmap asks for its depth
  QImage Leida(Bmp);
  QCOMPARE(Leida.size(), W.pbPatron->size());
  // The depth the file's header holds (the bit count of its information
  // header, at byte 28), for every depth the dialog offers.
  const std::pair<int, int> Escritas[] = {{1, 1}, {4, 4}, {8, 8}, {16, 24}, {24, 24}};
  for (auto [Pedida, Escrita] : Escritas) {
    Profundidad = Pedida;
    QVERIFY(W.ExportarImagen(Bmp.toStdString()));
    QFile F(Bmp);
    QVERIFY(F.open(QIODevice::ReadOnly));
    const QByteArray Cabecera = F.read(30);
    QCOMPARE(Cabecera.left(2), QByteArray("BM"));
    QCOMPARE(uint8_t(Cabecera[28]) | (uint8_t(Cabecera[29]) << 8), Escrita);
  }
  const int Antes = Pedidas;
  QVERIFY(W.ExportarImagen(Jpg.toStdString()));
  QCOMPARE(Pedidas, Antes); // a JPEG does not
  QVERIFY(!QImage(Jpg).isNull());
  // Cancelling the depth writes nothing.
  W.PedirProfundidad = [](int &) { return false; };
  QString Otro = Carpeta.filePath("otro.bmp");
  QVERIFY(!W.ExportarImagen(Otro.toStdString()));
  QVERIFY(!QFile::exists(Otro));
}

void VistaPatronTest::objectListsShowThumbnails() {
  TVix V;
  LlenarTrabajo(V);
  TChildWin W(V);
  // A pattern's thumbnail is drawn through the window's own device.
  QImage Imagen(60, 30, QImage::Format_RGB32);
  Imagen.fill(Qt::white);
  QPainter P(&Imagen);
  W.DibujarItem(P, QRect(0, 0, 60, 30), false, V.GetPatron(1));
  P.end();
  int Distintos = 0;
  for (int X = 0; X < 60; ++X)
    for (int Y = 0; Y < 30; ++Y)
      Distintos += Imagen.pixel(X, Y) != Imagen.pixel(0, 0);
  QVERIFY(Distintos > 0);
  // The inspectors' lists carry the thumbnails as icons.
  QVERIFY(!W.InsPatron->Selector()->itemIcon(0).isNull());
}

void VistaPatronTest::thePlacementSheetDrawsTheCurrentPlacement() {
  TVix V;
  LlenarTrabajo(V);
  TChildWin W(V);
  W.resize(900, 600);
  W.show();
  QVERIFY(QTest::qWaitForWindowExposed(&W));
  W.MostrarHoja(TChildWin::tbUbicaciones);
  // A frame colour that stands out from whatever the settings give the panel.
  W.GetDibujoPreview()->SetColorPaleta(pPantalla, clDravo, 0x00FF00);
  QImage Vacia = W.pbUbi->grab().toImage();
  V.GetUbicacion()->SetLargoArea(1000);
  V.GetUbicacion()->SetAnchoArea(500);
  V.GetUbisVix()->Agregar();
  V.GetUbisVix()->SetIDActual(1);
  QCOMPARE(W.pnTituloUbis->text(), QString::fromStdString(V.GetUbisVix()->GetItem(1)->Referencia()));
  // The placement's area frame is drawn.
  QImage Dibujada = W.pbUbi->grab().toImage();
  QVERIFY(Dibujada != Vacia);
}

void VistaPatronTest::aSelectedPoleRepaintsOnlyItsAreaOfThePlacementView() {
  TVix V;
  LlenarTrabajo(V);
  V.GetUbicacion()->SetLargoArea(1000);
  V.GetUbicacion()->SetAnchoArea(500);
  TPieza *P = V.GetPiezas()->GetItem(1);
  P->SetForma(std::make_unique<TForma>(&V));
  auto C = std::make_unique<TContorno>(&V);
  for (TRPoint Q : {TRPoint{0, 0}, TRPoint{40, 0}, TRPoint{40, 20}, TRPoint{0, 20}})
    C->GetSegmentos()->Agregar(std::make_unique<TLinea>(&V, Q));
  auto *K = static_cast<TContorno *>(P->GetForma()->GetContornos()->Agregar(std::move(C)));
  K->GetRefs()->Agregar(std::make_unique<TRefCon>(&V, 0.0, 0.0));
  TUbiVix *U = V.GetUbisVix()->Agregar();
  auto *Polo = static_cast<TPolo *>(U->GetPolos()->Agregar(std::make_unique<TPolo>(P->GetForma(), 200, 100, false, 0)));
  U->GetPolos()->Agregar(std::make_unique<TPolo>(P->GetForma(), 800, 400, false, 0));
  V.GetUbisVix()->SetIDActual(1);
  TChildWin W(V);
  W.resize(900, 600);
  W.show();
  QVERIFY(QTest::qWaitForWindowExposed(&W));
  W.MostrarHoja(TChildWin::tbUbicaciones);
  QTest::qWait(50);
  // What the view repaints after the user selects the pole (a script or an
  // inspector does it the same way).
  struct TAreas : QObject {
    QRegion Pintada;
    bool eventFilter(QObject *, QEvent *E) override {
      if (E->type() == QEvent::Paint)
        Pintada += static_cast<QPaintEvent *>(E)->region();
      return false;
    }
  } Areas;
  W.pbUbi->installEventFilter(&Areas);
  Polo->SetSeleccionado(true);
  QTRY_VERIFY(!Areas.Pintada.isEmpty());
  // The pole's drawn rectangle as the view maps its placement: fitted into
  // the panel less 10 pixels on every side.
  TDibujo D(&V);
  D.SetCanvasClip(TRect{0, 0, W.pbUbi->width() - 1, W.pbUbi->height() - 1});
  D.SetCanvasView(TRect{10, 10, W.pbUbi->width() - 11, W.pbUbi->height() - 11});
  D.SetRealView(U->GetRectExt());
  const TRect R = D.CanvasRect(Polo->GetRectDib());
  const QRect Polar(QPoint(R.Left, R.Top), QPoint(R.Right, R.Bottom));
  QVERIFY2(Areas.Pintada.boundingRect().contains(Polar), "the pole's area is repainted");
  QVERIFY2(!Areas.Pintada.boundingRect().contains(W.pbUbi->rect()), "and not the whole view");
  QVERIFY(Areas.Pintada.boundingRect().width() < W.pbUbi->width() / 2);
}

void VistaPatronTest::thumbnailFollowsTheCurrentItemAndTheZoom() {
  TVix V;
  LlenarTrabajo(V);
  V.GetPiezas()->Agregar()->SetLargo(50);
  V.GetPiezas()->GetItem(2)->SetAncho(400);
  TChildWin W(V);
  W.VistaMarcada = [](int32_t I) { return I != TChildWin::avInspDer; };
  W.AplicarInspectores();
  W.AplicarMiniaturas();
  Mostrar(W);
  W.MostrarHoja(TChildWin::tbPiezas);
  W.pcInspector->setCurrentIndex(TChildWin::tbPieza);
  QTest::qWait(50);
  TPinturas Pinturas(W.pbPreview);
  // The user moves down the pieces grid: the thumbnail draws the second piece.
  W.sgPiezas->Vista()->setFocus();
  W.sgPiezas->SetRow(1);
  QTest::keyClick(W.sgPiezas->Vista(), Qt::Key_Down);
  QCOMPARE(V.GetPiezas()->GetIDActual(), 2);
  QTRY_VERIFY(Pinturas.N > 0);
  // So does a change of the current piece's size.
  Pinturas.N = 0;
  V.GetPiezas()->GetItem(2)->SetLargo(300);
  QTRY_VERIFY(Pinturas.N > 0);

  // The patterns sheet zoomed in with the wheel: the thumbnail frames the
  // part shown, without anything else pressed.
  V.GetPatrones()->SetIDActual(1);
  W.MostrarHoja(TChildWin::tbPatrones);
  W.pcInspector->setCurrentIndex(TChildWin::tbPatron);
  QTest::qWait(50);
  QVERIFY(!W.GetMarcoVistaMostrado());
  QWidget *Vista = VistaDe(W);
  const QPointF Centro(Vista->rect().center());
  QEnterEvent Entrar(Centro, Centro, Vista->mapToGlobal(Centro));
  QApplication::sendEvent(Vista, &Entrar);
  Pinturas.N = 0;
  for (int I = 0; I < 4; ++I) {
    QWheelEvent Rueda(Centro, Vista->mapToGlobal(Centro), {}, QPoint(0, 120), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(Vista, &Rueda);
  }
  QVERIFY(V.GetDibujo()->GetRealView().Largo() < 1000);
  QTRY_VERIFY(Pinturas.N > 0);
  QVERIFY(W.GetMarcoVistaMostrado());
}

void VistaPatronTest::aFailingLabelSaysWhyInTheTooltip() {
  TVix V;
  LlenarTrabajo(V);
  TChildWin W(V);
  V.GetPatrones()->SetIDActual(1);
  Mostrar(W);
  QCOMPARE(VistaDe(W)->toolTip(), QString());
  V.GetPatron(1)->GetRaiz()->GetIzq()->FijarFmtEtiqueta("(/ 1 0)");
  VistaDe(W)->grab();
  const QString Aviso = VistaDe(W)->toolTip();
  QVERIFY2(Aviso.startsWith("Etiqueta con error: ") && Aviso.contains("División por cero"), qPrintable(Aviso));
  QCOMPARE(Aviso.count("Etiqueta con error"), 1);
  V.GetPatron(1)->GetRaiz()->GetIzq()->FijarFmtEtiqueta("");
  VistaDe(W)->grab();
  QCOMPARE(VistaDe(W)->toolTip(), QString()); // a label that works again clears it
}

void VistaPatronTest::selectedNodeIsPlainlyMarked() {
  TVix V;
  LlenarTrabajo(V);
  TChildWin W(V);
  V.GetPatrones()->SetIDActual(1);
  Mostrar(W);
  TPatron *P = V.GetPatron(1);
  P->GetDravos()->SetIDActual(0);
  QImage Antes = VistaDe(W)->grab().toImage();
  // The user clicks the empty right part of the sheet.
  TDravo *Derecha = P->GetRaiz()->GetDer();
  const TRect R = V.GetDibujo()->GetDravoRect(Derecha);
  QPoint Dentro((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
  QTest::mouseClick(VistaDe(W), Qt::LeftButton, {}, Dentro);
  QCOMPARE(P->DravoActual(), Derecha);
  QImage Despues = VistaDe(W)->grab().toImage();
  // Most of the node changes its look, not only a hairline round it.
  int Cambiados = 0, Total = 0;
  for (int X = R.Left + 1; X < R.Right; ++X)
    for (int Y = R.Top + 1; Y < R.Bottom; ++Y, ++Total)
      Cambiados += Antes.pixel(X, Y) != Despues.pixel(X, Y);
  QVERIFY2(Cambiados > Total / 2, qPrintable(QString("%1 of %2").arg(Cambiados).arg(Total)));
  // Outside the node nothing changed but its frame.
  QCOMPARE(Antes.pixel(2, 2), Despues.pixel(2, 2));
}

void VistaPatronTest::emptySheetsSayWhatTheyShowAndHowToGetThere() {
  TVix V;
  TChildWin W(V);
  W.resize(900, 600);
  W.show();
  QVERIFY(QTest::qWaitForWindowExposed(&W));
  struct TCaso {
    TChildWin::THoja Hoja;
    QLabel *Aviso, *Titulo;
    const char *Como;
  } Casos[] = {{TChildWin::tbPatrones, W.lbAvisoPatrones, W.pnTituloPatrones, "«Calcular patrones»"},
               {TChildWin::tbUbicaciones, W.lbAvisoUbis, W.pnTituloUbis, "«Adicionar» del menú Edición"},
               {TChildWin::tbReportes, W.lbAvisoReportes, W.pnTituloReportes, "«Editar...» del menú Reporte"}};
  for (const TCaso &C : Casos) {
    W.MostrarHoja(C.Hoja);
    QVERIFY2(C.Aviso->isVisible(), C.Como);
    QVERIFY2(C.Aviso->text().contains(QString::fromUtf8(C.Como)), qPrintable(C.Aviso->text()));
    QVERIFY2(!C.Titulo->isVisible(), C.Como); // no empty caption strip
  }
  QVERIFY(!W.dtbReportes->isVisible()); // nor a tab bar without tabs
  // Something to show: the notice gives way to it and its caption. The
  // placement comes the way the notice tells.
  LlenarTrabajo(V);
  V.GetPatrones()->SetIDActual(1);
  W.MostrarHoja(TChildWin::tbUbicaciones);
  QVERIFY(W.PuedeAdicionar());
  W.Adicionar();
  QCOMPARE(V.GetUbisVix()->Contador(), 1);
  for (const TCaso &C : {Casos[0], Casos[1]}) {
    W.MostrarHoja(C.Hoja);
    QVERIFY2(!C.Aviso->isVisible(), C.Como);
    QVERIFY2(C.Titulo->isVisible() && !C.Titulo->text().isEmpty(), C.Como);
  }
  V.GetReportes()->Agregar();
  W.MostrarHoja(TChildWin::tbReportes);
  QVERIFY(W.dtbReportes->isVisible());
}

namespace {

// Pixels of the thumbnail that differ from its background corner.
int Dibujados(const QImage &I) {
  int N = 0;
  for (int Y = 0; Y < I.height(); ++Y)
    for (int X = 0; X < I.width(); ++X)
      N += I.pixel(X, Y) != I.pixel(0, 0);
  return N;
}

} // namespace

void VistaPatronTest::shapeAndContourPagesDrawTheirThumbnails() {
  TVix V;
  TPieza *P = V.GetPiezas()->Agregar();
  P->SetForma(std::make_unique<TForma>(&V));
  auto C = std::make_unique<TContorno>(&V);
  for (TRPoint Q : {TRPoint{0, 0}, TRPoint{80, 0}, TRPoint{80, 30}, TRPoint{0, 30}})
    C->GetSegmentos()->Agregar(std::make_unique<TLinea>(&V, Q));
  auto *K = static_cast<TContorno *>(P->GetForma()->GetContornos()->Agregar(std::move(C)));
  TChildWin W(V);
  W.VistaMarcada = [](int32_t I) { return I != TChildWin::avInspDer; };
  W.AplicarInspectores();
  W.AplicarMiniaturas();
  Mostrar(W);
  auto Miniatura = [&] {
    QCoreApplication::processEvents();
    return W.pbPreview->grab().toImage();
  };
  // The shapes page with nothing selected draws nothing.
  W.pcInspector->setTabVisible(TChildWin::tbForma, true);
  W.pcInspector->setCurrentIndex(TChildWin::tbForma);
  QVERIFY(W.pbPreview->isVisible());
  QCOMPARE(Dibujados(Miniatura()), 0);
  W.InspeccionarForma(P->GetForma());

  // The contours page draws the selected contour; a segment is marked and unmarked.
  W.pcInspector->setTabVisible(TChildWin::tbContorno, true);
  W.pcInspector->setCurrentIndex(TChildWin::tbContorno);
  W.InspeccionarContornos({K});
  const QImage Contorno = Miniatura();
  QVERIFY(Dibujados(Contorno) > 0);
  W.ResaltarSegmento(K->GetSeg(2));
  QCOMPARE(W.SegmentoResaltado, K->GetSeg(2));
  QVERIFY(Miniatura() != Contorno);
  W.ResaltarSegmento(K->GetSeg(2));
  QCOMPARE(Miniatura(), Contorno);
  // Not while the shape editor holds selected points.
  W.HayPuntosSeleccionados = [] { return true; };
  W.ResaltarSegmento(K->GetSeg(1));
  QVERIFY(!W.SegmentoResaltado);
  W.HayPuntosSeleccionados = nullptr;
  // Choosing a segment of the contour shown marks it, in place of the last.
  K->GetSegmentos()->SetIDActual(3);
  QCoreApplication::processEvents();
  QCOMPARE(W.SegmentoResaltado, K->GetSeg(3));
  K->GetSegmentos()->SetIDActual(4);
  QCoreApplication::processEvents();
  QCOMPARE(W.SegmentoResaltado, K->GetSeg(4));
  W.ResaltarSegmento(K->GetSeg(4));
  // A mark left on a segment that has gone is dropped, never followed.
  W.ResaltarSegmento(K->GetSeg(1));
  K->GetSegmentos()->Eliminar(1);
  Miniatura();
  QVERIFY(!W.SegmentoResaltado);
  W.InspeccionarContornos({});
  W.InspeccionarForma(nullptr);
}

QTEST_MAIN(VistaPatronTest)
#include "VistaPatronTest.moc"

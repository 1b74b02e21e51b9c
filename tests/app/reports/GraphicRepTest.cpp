// GraphicRepTest.cpp - the graphic reports: which items print on which page,
// where the bands and the detail areas go, and what the PDF page shows.
#include "LectorPDF.h"
#include "../../engine/model/ArbolFixture.h"
#include "../ImagenesPrueba.h"

#include "reports/GraphicRep.h"

#include "model/Inicio.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Salida.h"
#include "model/UbiVix.h"
#include "model/Vixorio.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A sheet job with Patrones patterns on one material of the given colour.
void LlenarTrabajo(TVix &V, int Patrones, int32_t Color = 0x00FF00) {
  TMaterial *M = V.GetMateriales()->Agregar();
  M->SetLargo(1000);
  M->SetAncho(500);
  M->SetColor(Color);
  TPieza *P = V.GetPiezas()->Agregar();
  P->SetLargo(200);
  P->SetAncho(100);
  // Red, since colours are 0x00BBGGRR; the export test counts red pixels to find the piece.
  P->SetColor(0x0000FF);
  V.GetMateriales()->SetIDActual(1);
  // Each pattern is cut at 300 and gets piece 1 in the left part. Patrones may be 0, which leaves
  // the material and the piece without a pattern.
  for (int I = 0; I < Patrones; ++I) {
    TPatron *Pat = V.GetPatrones()->Agregar();
    Pat->GetRaiz()->CutVertical(300);
    Pat->GetRaiz()->GetIzq()->DistribuirPieza(1);
  }
}

// The pattern of arbol::PatronConFormas with green 200 x 100 rectangles.
void TrabajoConFormas(TVix &V, int Copias) {
  // With Copias at 0 the pattern carries no shapes, which gives the nested shapes test its control
  // page.
  TPieza *P = arbol::PiezaConForma(V, 200, 100, Copias);
  P->SetColor(0x00FF00);
  arbol::PatronConFormas(V, P, Copias);
}

// Pixels of the first page of a PDF, rendered by poppler, that are the
// shapes' green.
int VerdesPagina(const QString &Archivo, const QString &Base) {
  // Renders page 1 at 48 dpi; -singlefile makes pdftoppm write Base + ".png" without a page
  // number. The text Correr returns on failure is dropped, because a missing picture shows up
  // below as a null image.
  LectorPDF::Correr("pdftoppm", {"-png", "-r", "48", "-f", "1", "-l", "1", "-singlefile", Archivo, Base});
  QImage Png(Base + ".png");
  // -1 fails both checks of the caller, the one for exactly 0 and the one for more than 300, so a
  // failed rendering cannot pass as a page without green.
  if (Png.isNull())
    return -1;
  if (qEnvironmentVariableIsSet("DRAVO_GUARDAR_PNG"))
    Png.save(qEnvironmentVariable("DRAVO_GUARDAR_PNG"));
  return ImagenesPrueba::Verdes(Png);
}

void PaginasPorHoja(TVix &V, int Abajo, int Traves, int Orientacion = 1) {
  TImpresora I = V.GetSalida()->GetImpresora();
  I.FilasPagina = Abajo;
  I.ColumnasPagina = Traves;
  I.PaperOrientation = Orientacion;
  V.GetSalida()->SetImpresora(I);
}

} // namespace

class GraphicRepTest : public QObject {
  Q_OBJECT
  QTemporaryDir Carpeta;

private slots:
  void initTestCase() { IniciarMotor(); }
  void patternsGiveOnePagePerPatternByDefault();
  void patternsPerPageDownAndAcross();
  void exportedPatternsReportHoldsEveryPatternDrawn();
  void patternsReportDrawsTheNestedShapes();
  void blackMaterialGivesAWhiteCaption();
  void patternDetailPrintsTheCurrentPatternOnly();
  void detailAreaBesideOrBelowTheOverview_data();
  void detailAreaBesideOrBelowTheOverview();
  void inactivePlacementsAreSkipped();
  void unknownKindGivesNoReport();
};

void GraphicRepTest::patternsGiveOnePagePerPatternByDefault() {
  TVix V;
  LlenarTrabajo(V, 3);
  auto R = TQRGraphicRep::Crear(TQRGraphicRep::grPatrones, &V);
  R->Preparar();
  QCOMPARE(R->GetContadorPaginas(), 3);
  // Pages and bands count from 0 and items from 1, so band 0 on page 0 holds pattern 1.
  for (int I = 0; I < 3; ++I) {
    const auto &B = R->GetBandas()[size_t(I)];
    QCOMPARE(B.Pagina, I);
    QCOMPARE(B.Item, static_cast<TItem *>(V.GetPatrones()->GetItem(I + 1)));
    // One picture per page takes the whole detail area, with its height rounded down to a whole
    // unit.
    QCOMPARE(B.Banda.height(), std::floor(R->GetAreaDetalle().height()));
  }
  // The job's output settings print landscape by default.
  QCOMPARE(R->Pagina.Orientacion, QPageLayout::Landscape);
  TVix Vacio;
  auto E = TQRGraphicRep::Crear(TQRGraphicRep::grPatrones, &Vacio);
  E->Preparar();
  QCOMPARE(E->GetContadorPaginas(), 1); // header and footer alone
  QVERIFY(E->GetBandas().empty());
}

void GraphicRepTest::patternsPerPageDownAndAcross() {
  TVix V;
  LlenarTrabajo(V, 7);
  // Two rows of three columns make six places a page, so seven patterns need two pages and the
  // last one stands alone on page 1.
  PaginasPorHoja(V, 2, 3);
  auto R = TQRGraphicRep::Crear(TQRGraphicRep::grPatrones, &V);
  R->Preparar();
  QCOMPARE(R->GetContadorPaginas(), 2);
  const QRectF Area = R->GetAreaDetalle();
  std::set<std::pair<double, double>> Lugares;
  for (const auto &B : R->GetBandas()) {
    if (B.Pagina != 0)
      continue;
    // The height of a band is rounded down but its width is not, hence the floor on one side.
    QCOMPARE(B.Banda.height(), std::floor(Area.height() / 2));
    QCOMPARE(B.Banda.width(), Area.width() / 3);
    // The set merges equal corners, so its size of 6 proves that no two pictures of the page start
    // at the same place.
    Lugares.insert({B.Banda.left(), B.Banda.top()});
  }
  QCOMPARE(Lugares.size(), size_t(6)); // six pictures in three columns of two
  QCOMPARE(R->GetBandas().back().Pagina, 1);
}

// The PDF holds every page that the print holds, each pattern on its own.
void GraphicRepTest::exportedPatternsReportHoldsEveryPatternDrawn() {
  TVix V;
  LlenarTrabajo(V, 3);
  auto R = TQRGraphicRep::Crear(TQRGraphicRep::grPatrones, &V);
  const QString Archivo = Carpeta.filePath("patrones.pdf");
  // Exporting needs no Preparar call beforehand: the report goes straight from Crear to the file.
  R->ExportarPDF(Archivo.toStdString());
  QCOMPARE(LectorPDF::Paginas(Archivo), 3);
  // The export mode must be switched off again once the file is written.
  QVERIFY(!R->ParaExportar);
  for (int I = 1; I <= 3; ++I) {
    const QString Texto = LectorPDF::Palabras(LectorPDF::TextoPagina(Archivo, I));
    // The reference gets the same white space treatment as the page's words, or a double blank in
    // it would stop the match.
    const QString Ref = QString::fromStdString(V.GetPatrones()->GetItem(I)->Referencia()).simplified();
    QVERIFY2(Texto.contains(Ref), qPrintable(Ref + " in " + Texto));
    QVERIFY(Texto.contains("Patrones de Dravo"));
  }

  // The page as a picture: the pattern drawing fills the picture area with
  // the piece's red and more than white.
  const QString Base = Carpeta.filePath("patrones");
  LectorPDF::Correr("pdftoppm", {"-png", "-r", "48", "-f", "1", "-l", "1", "-singlefile", Archivo, Base});
  QImage Png(Base + ".png");
  QVERIFY(!Png.isNull());
  if (qEnvironmentVariableIsSet("DRAVO_GUARDAR_PNG"))
    Png.save(qEnvironmentVariable("DRAVO_GUARDAR_PNG"));
  int Rojos = 0, NoBlancos = 0;
  for (int Y = 0; Y < Png.height(); ++Y)
    for (int X = 0; X < Png.width(); ++X) {
      const QColor C = Png.pixelColor(X, Y);
      // The limits leave room for pixels that are not pure red. One 200 x 100 piece is 0.04 of a
      // 1000 x 500 sheet, so the hundredth of the page asked for below leaves a margin.
      Rojos += C.red() > 200 && C.green() < 80 && C.blue() < 80;
      NoBlancos += C != QColor(Qt::white);
    }
  QVERIFY2(Rojos > Png.width() * Png.height() / 100, qPrintable(QString::number(Rojos)));
  QVERIFY(NoBlancos > Rojos);
}

// The shapes nested in a placement leaf are on the page: three green
// rectangles of 200 x 100 on a 1000 x 500 sheet, none without them.
void GraphicRepTest::patternsReportDrawsTheNestedShapes() {
  int Verdes[2] = {0, 0};
  // The run with 0 copies shows that the green comes from the shapes and from nothing else on the
  // page. Each run has its own file names, so a picture left by the first cannot be counted in the
  // second.
  for (int Copias : {0, 3}) {
    TVix V;
    TrabajoConFormas(V, Copias);
    auto R = TQRGraphicRep::Crear(TQRGraphicRep::grPatrones, &V);
    const QString Archivo = Carpeta.filePath(QString("formas%1.pdf").arg(Copias));
    R->ExportarPDF(Archivo.toStdString());
    QCOMPARE(LectorPDF::Paginas(Archivo), 1);
    Verdes[Copias ? 1 : 0] = VerdesPagina(Archivo, Carpeta.filePath(QString("formas%1").arg(Copias)));
  }
  QCOMPARE(Verdes[0], 0);
  // The three shapes cover 0.12 of the sheet, and the sheet most of the
  // picture: well over a hundredth of the page.
  QVERIFY2(Verdes[1] > 300, qPrintable(QString::number(Verdes[1])));
}

void GraphicRepTest::blackMaterialGivesAWhiteCaption() {
  struct {
    int32_t Material, Leyenda;
  } Casos[] = {{0x000000, 0xFFFFFF}, {0x00FF00, 0x00FF00}};
  // Both kinds of report must choose the same caption background: white in place of black, and the
  // material's own colour when it is green.
  for (auto K : Casos)
    for (int Tipo : {TQRGraphicRep::grPatrones, TQRGraphicRep::grDetallePatron}) {
      TVix V;
      LlenarTrabajo(V, 1, K.Material);
      // The detail report prints the current pattern, so one has to be chosen before Preparar.
      V.GetPatrones()->SetIDActual(1);
      auto R = TQRGraphicRep::Crear(Tipo, &V);
      R->Preparar();
      QCOMPARE(R->GetFondoLeyenda(), K.Leyenda);
    }
}

void GraphicRepTest::patternDetailPrintsTheCurrentPatternOnly() {
  TVix V;
  LlenarTrabajo(V, 3);
  V.GetPatrones()->SetIDActual(2);
  auto R = TQRGraphicRep::Crear(TQRGraphicRep::grDetallePatron, &V);
  R->Preparar();
  QCOMPARE(R->GetContadorPaginas(), 1);
  QCOMPARE(R->GetBandas().size(), size_t(1));
  QCOMPARE(R->GetBandas()[0].Item, static_cast<TItem *>(V.GetPatrones()->GetItem(2)));
  const QString Archivo = Carpeta.filePath("detalle.pdf");
  R->ExportarPDF(Archivo.toStdString());
  QVERIFY(LectorPDF::Palabras(LectorPDF::TextoPagina(Archivo, 1)).contains(QString::fromUtf8("Detalle de Patrón")));
  // ID 0 means no current pattern. The same report is prepared again, so the band of the earlier
  // run must be gone while the one page stays.
  V.GetPatrones()->SetIDActual(0);
  R->Preparar();
  QVERIFY(R->GetBandas().empty());
  QCOMPARE(R->GetContadorPaginas(), 1);
}

void GraphicRepTest::detailAreaBesideOrBelowTheOverview_data() {
  // The column names and types must match the QFETCH lines of the test. In the landscape row m is
  // 400 div 8 = 50: the overview runs from 10 to 60, and the detail starts a margin later, at 70,
  // and ends at 790 and 390, a margin short of each side.
  QTest::addColumn<int>("Ancho");
  QTest::addColumn<int>("Alto");
  QTest::addColumn<QRect>("Vista");
  QTest::addColumn<QRect>("Detalle");
  // m = min(width, height) div 8; margins of 10.
  QTest::newRow("landscape: beside") << 800 << 400 << QRect(QPoint(10, 10), QPoint(60, 60))
                                     << QRect(QPoint(70, 10), QPoint(790, 390));
  // m is 50 here too, but the detail starts at y = 70 under the overview and takes the full width
  // between the margins.
  QTest::newRow("portrait: below") << 400 << 800 << QRect(QPoint(10, 10), QPoint(60, 60))
                                   << QRect(QPoint(10, 70), QPoint(390, 790));
  // The tie goes to "beside". With m = 160 div 8 = 20 the overview ends at 30 and the detail
  // starts at 40.
  QTest::newRow("square: beside") << 160 << 160 << QRect(QPoint(10, 10), QPoint(30, 30))
                                  << QRect(QPoint(40, 10), QPoint(150, 150));
}

void GraphicRepTest::detailAreaBesideOrBelowTheOverview() {
  QFETCH(int, Ancho);
  QFETCH(int, Alto);
  QFETCH(QRect, Vista);
  QFETCH(QRect, Detalle);
  QRect V, D;
  // Areas is static and returns both rectangles through its last two arguments, so the test needs
  // neither a job nor a report.
  TQRDetallePatron::Areas(Ancho, Alto, 1, V, D);
  QCOMPARE(V, Vista);
  QCOMPARE(D, Detalle);
}

void GraphicRepTest::inactivePlacementsAreSkipped() {
  TVix V;
  LlenarTrabajo(V, 0);
  for (int I = 0; I < 3; ++I)
    V.GetUbisVix()->Agregar();
  // Item 2 of three is switched off, so two pages remain and the second band must hold item 3.
  V.GetUbisVix()->GetItem(2)->SetActivo(false);
  auto R = TQRGraphicRep::Crear(TQRGraphicRep::grUbicaciones, &V);
  const QString Archivo = Carpeta.filePath("ubis.pdf");
  R->ExportarPDF(Archivo.toStdString());
  QCOMPARE(R->GetContadorPaginas(), 2);
  QCOMPARE(LectorPDF::Paginas(Archivo), 2);
  QCOMPARE(R->GetBandas()[1].Item, static_cast<TItem *>(V.GetUbisVix()->GetItem(3)));
}

void GraphicRepTest::unknownKindGivesNoReport() {
  TVix V;
  // Crear answers an unknown kind with a null pointer, which callers have to check before using
  // the report.
  QVERIFY(!TQRGraphicRep::Crear(3, &V));
  QVERIFY(!TQRGraphicRep::Crear(-1, &V));
}

QTEST_MAIN(GraphicRepTest)
#include "GraphicRepTest.moc"

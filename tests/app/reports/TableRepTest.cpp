// TableRepTest.cpp - the table report: band layout from a definition, pages,
// paper, and the PDF export read back with pdftotext.
#include "LectorPDF.h"

#include "reports/CustomPaper.h"
#include "reports/PaginaRep.h"
#include "reports/TableRep.h"

#include "model/Inicio.h"
#include "model/Pieza.h"
#include "model/Reporte.h"
#include "model/VixProps.h"
#include "model/Vixorio.h"

#include <QLineEdit>
#include <QPageSize>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Most tests here build a small job of pieces with a report over it, run the report, and hand it
// to TQRTableRep, which lays it out in bands. The result is checked either as labels and
// rectangles in memory or as text read back from the exported PDF. The definition has to be
// complete before Ejecutar, and Ejecutar comes before the layout or the export. The paper tests
// work on printer settings instead: SetPagina turns them into a page, asking through a callback
// when a custom size is incomplete.
constexpr int32_t PLargo = 2, PCantidad = 4, PCodigo = 5;

// A pieces job with Filas pieces P1..Pn (length 100 + n, quantity n) and a
// report over them: code, length and quantity, the quantity totalled.
struct TTrabajo {
  TVix V;
  // Points at the report that V's list hands out; nothing here deletes it.
  TReporte *R = nullptr;
  explicit TTrabajo(int Filas) {
    // Counting from 1 ties the values to the record number: record 7 reads P7, 107, 7. The PDF
    // test builds its expected lines from this.
    for (int N = 1; N <= Filas; ++N) {
      TPieza *P = V.GetPiezas()->Agregar();
      P->SetCodigo("P" + std::to_string(N));
      P->SetLargo(100.0f + N);
      P->SetAncho(10);
      P->SetCantidad(N);
    }
    R = V.GetReportes()->Agregar();
    R->SetFiltro(0);
    R->SetTitulo("Lista de corte");
  }
  // Adds a column at the end of the definition and returns it for further settings, so the order
  // of the calls is the order of the columns.
  TRepCampo *Campo(int32_t Numero, const std::string &Titulo) {
    TRepCampo *C = R->GetCampo(R->AgregarCampo(Numero, mpPieza));
    C->SetTitulo(Titulo);
    return C;
  }
  // Only fills in the definition, so it has to come before Ejecutar. The quantity column carries a
  // sum and a free text follows as a summary of its own; the PDF tests look for both.
  void Estandar() {
    Campo(PCodigo, "Codigo");
    Campo(PLargo, "Largo");
    Campo(PCantidad, "Cantidad")->SetResumenTotal(fdSumar);
    TRepResumen *S = R->GetResumen(R->AgregarResumen());
    S->SetTexto("Fin del listado");
    S->SetVisible(true);
    S->SetYPos(2);
  }
};

// Returns the first label with exactly this text, or null. The pointer leads into the band's own
// list, so it lasts no longer than those labels; callers check it before use.
const TEtiquetaRep *Etiqueta(const TBandaRep &B, const QString &Texto) {
  for (const TEtiquetaRep &E : B.Etiquetas)
    if (E.Texto == Texto)
      return &E;
  return nullptr;
}

} // namespace

// Each test builds its own job, so none depends on what another did to one. They share the
// directory, hence the different file names.
class TableRepTest : public QObject {
  Q_OBJECT
  QTemporaryDir Carpeta;

private slots:
  void initTestCase() { IniciarMotor(); }

  void pdfExportHoldsTheTablePageByPage();
  void aTableWithoutRowsPrintsHeadersAndSummaries();
  void hiddenColumnsCountInTheStandardWidth();
  void categoriesSpanTheColumnsWithoutOne();
  void titleBlockAndSummaryRows();
  void pagesFromPrinterSettings_data();
  void pagesFromPrinterSettings();
  void customPaperRefusals();
  void customPaperSurvivesTheReportFile();
  void customPaperDialogAnswersThePage();
};

void TableRepTest::pdfExportHoldsTheTablePageByPage() {
  TTrabajo T(90);
  T.Estandar();
  T.R->Ejecutar();
  TQRTableRep Rep(T.R, QStringLiteral("Taller"));
  const QString Archivo = Carpeta.filePath("lista.pdf");
  // The export lays the report out as well: ConstruirReporte is not called here, yet the page
  // count and the rows of each page can be read afterwards.
  Rep.ExportarPDF(Archivo.toStdString());
  QVERIFY2(Rep.GetContadorPaginas() >= 2, "ninety rows do not fit on one Letter page");
  // Compares the pages in the file with those the layout counted.
  QCOMPARE(LectorPDF::Paginas(Archivo), Rep.GetContadorPaginas());

  // Each page read as its lines in order: the page header, the title on
  // the first page only, the column headers, the page's rows each on a line
  // of its own, the summary after the last row of the last page.
  int Siguiente = 1;
  for (int Pag = 1; Pag <= Rep.GetContadorPaginas(); ++Pag) {
    const QString Texto = LectorPDF::TextoPagina(Archivo, Pag);
    const QStringList Lineas = LectorPDF::Lineas(Texto);
    // The page header joins the name given to the constructor and the report's title.
    const int Cabecera = LectorPDF::LineaCon(Lineas, "Taller - Lista de corte");
    QVERIFY2(Cabecera >= 0, qPrintable(Texto));
    // Anchored to the start of the line, because the page header also holds the title, after
    // "Taller - ", and would be counted too.
    QCOMPARE(LectorPDF::ContarLineas(Texto, "^[ \\t]*Lista de corte"), Pag == 1 ? 1 : 0);
    if (Pag == 1)
      QVERIFY(LectorPDF::LineaCon(Lineas, "^[ \\t]*Lista de corte") > Cabecera);
    // From here Pos is the last line matched, and each search starts below it; text that is
    // present but out of order therefore fails.
    int Pos = LectorPDF::LineaCon(Lineas, "Codigo[ \\t]+Largo[ \\t]+Cantidad", Cabecera + 1);
    QVERIFY2(Pos > Cabecera, "column headers on every page, below its header");
    // The PDF reader counts pages from 1 and the report from 0. Siguiente runs on across the
    // pages, so a row skipped or repeated at a page break shows up.
    for (int32_t Fila : Rep.FilasDePagina(Pag - 1)) {
      QCOMPARE(Fila, Siguiente);
      // %1 stands for both the code's number and the quantity: for row 7 the line must read P7,
      // 107, 7 with nothing after it.
      const int En = LectorPDF::LineaCon(
          Lineas, QStringLiteral("^[ \\t]*P%1[ \\t]+%2[ \\t]+%1[ \\t]*$").arg(Fila).arg(100 + Fila), Pos + 1);
      QVERIFY2(En > Pos, qPrintable(QStringLiteral("row %1 on page %2, after the one before").arg(Fila).arg(Pag)));
      Pos = En;
      ++Siguiente;
    }
    const bool Ultima = Pag == Rep.GetContadorPaginas();
    QCOMPARE(Rep.ResumenEnPagina(Pag - 1), Ultima);
    QCOMPARE(LectorPDF::Palabras(Texto).contains("Fin del listado"), Ultima);
    // 4095 is the sum of the quantities, 90 * 91 / 2. It must stand below the last row of the last
    // page, and on earlier pages it must not be found.
    QCOMPARE(LectorPDF::LineaCon(Lineas, "^[ \\t]*4095[ \\t]*$", Pos + 1) > Pos, Ultima);
  }
  // One past the last row, which proves that all ninety were seen.
  QCOMPARE(Siguiente, 91);
}

void TableRepTest::aTableWithoutRowsPrintsHeadersAndSummaries() {
  TTrabajo T(0);
  T.Estandar();
  T.R->Ejecutar();
  TQRTableRep Rep(T.R, QStringLiteral("Taller"));
  const QString Archivo = Carpeta.filePath("vacio.pdf");
  Rep.ExportarPDF(Archivo.toStdString());
  // No rows still makes one page, which carries the column headers and the summary text.
  QCOMPARE(Rep.GetContadorPaginas(), 1);
  QVERIFY(Rep.FilasDePagina(0).empty());
  const QString Texto = LectorPDF::TextoPagina(Archivo, 1);
  QCOMPARE(LectorPDF::ContarLineas(Texto, "Codigo[ \\t]+Largo[ \\t]+Cantidad"), 1);
  QVERIFY(LectorPDF::Palabras(Texto).contains("Fin del listado"));
}

void TableRepTest::hiddenColumnsCountInTheStandardWidth() {
  TTrabajo T(1);
  TRepCampo *A = T.Campo(PCodigo, "A");
  T.Campo(PLargo, "B")->SetVisible(false);
  TRepCampo *C = T.Campo(PCantidad, "C");
  T.Campo(PLargo, "D")->SetVisible(false);
  // Only the visible columns A and C are set to extend; B and D stay in the definition but hidden.
  for (TRepCampo *K : {A, C})
    K->GetFormatoTitulo()->TipoAncho = taExtender;
  T.R->Ejecutar();
  TQRTableRep Rep(T.R, QString());
  Rep.ConstruirReporte();
  // The standard width is the band over all four columns, hidden ones included. For a band of
  // exactly 740 that is 185: C gets 185, and A the remaining 555, so C starts at 555.
  const double Banda = Rep.GetColumnas().Ancho, Cuarto = std::floor(Banda / 4);
  QVERIFY(std::abs(Banda - 740) < 1.5); // a Letter page in portrait
  const TEtiquetaRep *EA = Etiqueta(Rep.GetColumnas(), "A"), *EC = Etiqueta(Rep.GetColumnas(), "C");
  QVERIFY(EA && EC);
  // The first extending column takes what the standard widths leave.
  QCOMPARE(EA->Rect.width(), Banda - Cuarto);
  QCOMPARE(EC->Rect.left(), Banda - Cuarto);
  QCOMPARE(EC->Rect.width(), Cuarto);
  QCOMPARE(Rep.GetDetalles().Etiquetas.size(), size_t(2));
  QCOMPARE(Rep.GetDetalles().Etiquetas[1].Rect.left(), EC->Rect.left());
  // Columna counts the hidden B as well, so C is column 2 although its label is the second one, at
  // index 1.
  QCOMPARE(Rep.GetDetalles().Etiquetas[1].Columna, 2);
  QCOMPARE(Rep.GetFondo().width(), Banda);
}

void TableRepTest::categoriesSpanTheColumnsWithoutOne() {
  struct TCaso {
    const char *Nombre;
    std::vector<std::string> Categorias;
    // A column with an empty category falls under the category to its left: in the first case A
    // covers three columns and B one.
    std::vector<std::pair<QString, int>> Etiquetas; // text, columns spanned
  } Casos[] = {
      {"one over three, one over one", {"A", "", "", "B"}, {{"A", 3}, {"B", 1}}},
      {"equal neighbours stay apart", {"A", "A"}, {{"A", 1}, {"A", 1}}},
      {"a leading empty category has none", {"", "B"}, {{"B", 1}}},
  };
  for (const TCaso &K : Casos) {
    TTrabajo T(1);
    for (size_t I = 0; I < K.Categorias.size(); ++I) {
      TRepCampo *C = T.Campo(PLargo, "T" + std::to_string(I));
      C->SetCategoria(K.Categorias[I]);
      // Manual widths of 100 make every span an exact multiple, so A over three columns must be
      // 300 wide.
      C->GetFormatoTitulo()->TipoAncho = taManual;
      C->GetFormatoTitulo()->Ancho = 100;
    }
    T.R->Ejecutar();
    TQRTableRep Rep(T.R, QString());
    Rep.ConstruirReporte();
    const auto &L = Rep.GetColumnas().Etiquetas;
    // The band lists the column titles first and the categories after them, so the categories
    // start at this index.
    const size_t Titulos = K.Categorias.size();
    QCOMPARE(L.size() - Titulos, K.Etiquetas.size());
    // A wrong count has already ended the test at the comparison above, and each case expects at
    // least one category, so this element exists.
    double Alto = L[Titulos].Rect.height();
    for (size_t I = 0; I < K.Etiquetas.size(); ++I) {
      const TEtiquetaRep &E = L[Titulos + I];
      QVERIFY2(E.Texto == K.Etiquetas[I].first, K.Nombre);
      QVERIFY2(qFuzzyCompare(E.Rect.width(), 100.0 * K.Etiquetas[I].second), K.Nombre);
      QCOMPARE(E.Rect.top(), 0.0);
    }
    for (size_t I = 0; I < Titulos; ++I)
      QVERIFY2(qFuzzyCompare(L[I].Rect.top(), Alto), "titles sit below the categories");
    // The band is just the category row and the title row, with no gap between or below.
    QVERIFY(qFuzzyCompare(Rep.GetColumnas().Alto, Alto + L[0].Rect.height()));
  }
}

void TableRepTest::titleBlockAndSummaryRows() {
  TTrabajo T(1);
  T.R->SetTitulo("");
  T.R->SetSubTitulo(2, "Segundo");
  TRepResumen *S = T.R->GetResumen(T.R->AgregarResumen());
  S->SetTexto("Abajo");
  S->SetVisible(true);
  S->SetYPos(2);
  T.R->Ejecutar();
  TQRTableRep Rep(T.R, QString());
  Rep.ConstruirReporte();
  const TBandaRep &B = Rep.GetBandaTitulo();
  // The empty title has a label, the empty subtitles none.
  QCOMPARE(B.Etiquetas.size(), size_t(2));
  const double AltoTitulo = B.Etiquetas[0].Rect.height();
  QVERIFY(AltoTitulo > 0);
  QCOMPARE(B.Etiquetas[1].Texto, QStringLiteral("Segundo"));
  QCOMPARE(B.Etiquetas[1].Rect.top(), AltoTitulo + 20);
  // The subtitle takes one and a half times its label's height, rounded, with 20 before and 20
  // after. A title 20 high and a subtitle 16 high would give 20 + 20 + 24 + 20 = 84.
  QCOMPARE(B.Alto, AltoTitulo + 20 + std::nearbyint(B.Etiquetas[1].Rect.height() * 1.5) + 20);
  // No column: the summary starts at the left margin, two rows of 17 down.
  const TEtiquetaRep *E = Etiqueta(Rep.GetResumen(), "Abajo");
  QVERIFY(E);
  QCOMPARE(E->Rect.topLeft(), QPointF(0, 34));
  // The band ends where its lowest label does.
  QCOMPARE(Rep.GetResumen().Alto, E->Rect.bottom());
}

void TableRepTest::pagesFromPrinterSettings_data() {
  QTest::addColumn<int>("Codigo");
  QTest::addColumn<int>("Orientacion");
  QTest::addColumn<double>("Largo");
  QTest::addColumn<double>("Ancho");
  QTest::addColumn<QSizeF>("PaginaMm"); // width by length, as the page lies
  QTest::addColumn<int>("OrientacionPagina");
  QTest::newRow("A4 portrait") << 9 << 0 << 0.0 << 0.0 << QSizeF(210, 297) << int(QPageLayout::Portrait);
  // A standard paper keeps its upright size, and the turn is carried by the orientation alone.
  QTest::newRow("A4 landscape") << 9 << 1 << 0.0 << 0.0 << QSizeF(210, 297) << int(QPageLayout::Landscape);
  // Only the size falls back to Letter: the code 48 itself must still come back from GetPagina.
  QTest::newRow("unknown standard code lays out on Letter") << 48 << 0 << 0.0 << 0.0 << QSizeF(215.9, 279.4)
                                                             << int(QPageLayout::Portrait);
  QTest::newRow("custom portrait") << 69 << 0 << 300.0 << 200.0 << QSizeF(200, 300) << int(QPageLayout::Portrait);
  // A custom paper turns the other way: width and length change places, from 200 x 300 to 300 x
  // 200, and the orientation stays portrait.
  QTest::newRow("custom landscape turns the paper") << 69 << 1 << 300.0 << 200.0 << QSizeF(300, 200)
                                                     << int(QPageLayout::Portrait);
  QTest::newRow("any code from 69 on is custom") << 256 << 0 << 300.0 << 200.0 << QSizeF(200, 300)
                                                  << int(QPageLayout::Portrait);
}

void TableRepTest::pagesFromPrinterSettings() {
  QFETCH(int, Codigo);
  QFETCH(int, Orientacion);
  QFETCH(double, Largo);
  QFETCH(double, Ancho);
  QFETCH(QSizeF, PaginaMm);
  QFETCH(int, OrientacionPagina);
  TImpresora I;
  I.PaperSize = Codigo;
  I.PaperOrientation = Orientacion;
  I.PaperLength = Largo;
  I.PaperWidth = Ancho;
  // No callback is needed, since every custom row gives both measures.
  const TPaginaRep P = SetPagina(I, nullptr);
  const QSizeF Mm = P.Papel.size(QPageSize::Millimeter);
  QVERIFY2(std::abs(Mm.width() - PaginaMm.width()) < 0.5 && std::abs(Mm.height() - PaginaMm.height()) < 0.5,
           qPrintable(QStringLiteral("%1 x %2").arg(Mm.width()).arg(Mm.height())));
  QCOMPARE(int(P.Orientacion), OrientacionPagina);
  // A fresh record, so the code read back can only have come through the page. For 256 it must be
  // 256 and not the plain custom code 69.
  TImpresora Vuelta;
  GetPagina(P, Vuelta);
  QCOMPARE(Vuelta.PaperSize, Codigo);
}

void TableRepTest::customPaperRefusals() {
  TImpresora I;
  I.PaperSize = 69;
  I.PaperLength = 300;
  // Gives the text of the exception, or an empty string when the page is accepted. Every call
  // works on the same settings, which have a length but no width.
  auto Mensaje = [&](const TPedirPapel &Pedir) -> QString {
    try {
      SetPagina(I, Pedir);
    } catch (const std::exception &E) {
      return QString::fromStdString(E.what());
    }
    return QString();
  };
  int Preguntas = 0;
  QCOMPARE(Mensaje([&](double &, double &) { ++Preguntas; return false; }), QStringLiteral("Cancelado por el usuario"));
  QCOMPARE(Preguntas, 1); // a missing width is asked
  // Having nobody to ask counts as a refusal.
  QCOMPARE(Mensaje(nullptr), QStringLiteral("Cancelado por el usuario"));
  // The answer replaces both measures, so a length of 0 is refused although the settings held 300.
  QCOMPARE(Mensaje([](double &L, double &A) { L = 0; A = 200; return true; }), QStringLiteral("Dimensión incorrecta"));
  QCOMPARE(Mensaje([](double &L, double &A) { L = 250; A = 180; return true; }), QString());
}

void TableRepTest::customPaperSurvivesTheReportFile() {
  // The two cases without measures check that the code and the zeros come back as they were saved.
  struct TCaso {
    int32_t Codigo;
    double Largo, Ancho;
  } Casos[] = {{69, 300, 200}, {256, 300, 200}, {117, 0, 0}, {9, 0, 0}};
  for (const TCaso &K : Casos) {
    TTrabajo T(0);
    // This is a copy, so the changes reach the report only through SetImpresora below.
    TImpresora I = T.R->GetImpresora();
    I.PaperSize = K.Codigo;
    I.PaperLength = K.Largo;
    I.PaperWidth = K.Ancho;
    T.R->SetImpresora(I);
    const std::string Archivo = Carpeta.filePath(QStringLiteral("papel%1.rpz").arg(K.Codigo)).toStdString();
    T.R->Guardar(Archivo);
    // Read into a second job, so that nothing set on the first can pass for something read from
    // the file.
    TVix Otro;
    TReporte *Leido = Otro.GetReportes()->Agregar();
    Leido->Leer(Archivo);
    QCOMPARE(Leido->GetImpresora().PaperSize, K.Codigo);
    QCOMPARE(Leido->GetImpresora().PaperLength, K.Largo);
    QCOMPARE(Leido->GetImpresora().PaperWidth, K.Ancho);
    if (K.Codigo == 69) {
      // The measures must be complete after reading: with no callback, a missing one would end in
      // a cancellation. Length 300 and width 200 give a page 200 x 300.
      const QSizeF Mm = SetPagina(Leido->GetImpresora(), nullptr).Papel.size(QPageSize::Millimeter);
      QVERIFY(std::abs(Mm.width() - 200) < 0.01 && std::abs(Mm.height() - 300) < 0.01);
    }
  }
}

void TableRepTest::customPaperDialogAnswersThePage() {
  // Length and width are left unset, so SetPagina has to ask in every case.
  TImpresora I;
  I.PaperSize = 69;
  I.PaperOrientation = 1;
  struct {
    const char *Largo, *Ancho;
    bool OK;
    // A decimal comma is read as such, so "200,5" means 200.5. Text and negative numbers are
    // refused, and a declined dialog cancels even when its values are good.
    const char *Error;
  } Casos[] = {{"300", "200,5", true, ""},
               {"300", "ancho", true, "Dimensión incorrecta"},
               {"-5", "200", true, "Dimensión incorrecta"},
               {"300", "200", false, "Cancelado por el usuario"}};
  for (const auto &K : Casos) {
    QString Vistos;
    auto Pedir = [&](double &L, double &A) {
      // This function plays the user: it notes what the boxes hold, types the case's values, and
      // its result says whether the dialog was accepted.
      return TCustomPaper::Pedir(nullptr, [&](QDialog &D) {
        auto &P = static_cast<TCustomPaper &>(D);
        Vistos = P.lbedLargo->text() + "x" + P.lbedAncho->text();
        P.lbedLargo->setText(QString::fromUtf8(K.Largo));
        P.lbedAncho->setText(QString::fromUtf8(K.Ancho));
        return K.OK;
      }, L, A);
    };
    QString Error;
    TPaginaRep P;
    try {
      P = SetPagina(I, Pedir);
    } catch (const std::exception &E) {
      Error = QString::fromStdString(E.what());
    }
    QCOMPARE(Error, QString::fromUtf8(K.Error));
    if (Error.isEmpty()) {
      // Landscape: the page lies 300 wide and 200.5 long.
      const QSizeF Mm = P.Papel.size(QPageSize::Millimeter);
      QVERIFY(std::abs(Mm.width() - 300) < 0.01 && std::abs(Mm.height() - 200.5) < 0.01);
    }
    // The "x" is there even between empty boxes, so this proves that the dialog was really asked.
    QVERIFY(!Vistos.isEmpty());
  }
  // The boxes keep what was typed last, from one use to the next.
  double L = 0, A = 0;
  QString Vistos;
  TCustomPaper::Pedir(nullptr, [&](QDialog &D) {
    auto &P = static_cast<TCustomPaper &>(D);
    Vistos = P.lbedLargo->text() + "x" + P.lbedAncho->text();
    return false;
  }, L, A);
  // These are the values of the last case, which was declined: the boxes keep the text even after
  // a cancellation, and the zeros passed in L and A do not replace it.
  QCOMPARE(Vistos, QStringLiteral("300x200"));
}

QTEST_MAIN(TableRepTest)
#include "TableRepTest.moc"

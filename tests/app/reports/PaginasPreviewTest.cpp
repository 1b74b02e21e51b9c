// PaginasPreviewTest.cpp - the navigation commands over a report preview:
// they walk its pages, their enabled state follows the page, and the status
// text names the page.
#include "shell/Arranque.h"
#include "shell/ChildWin.h"
#include "shell/MDIChild.h"
#include "shell/MainForm.h"
#include "shell/ServiciosQt.h"

#include "grid/MiGrid.h"
#include "model/Inicio.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Reporte.h"
#include "model/VixProps.h"
#include "model/Vixorio.h"

#include <QAction>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Three patterns: the patterns report has one page for each.
void LlenarTrabajo(TVix &V) {
  TMaterial *M = V.GetMateriales()->Agregar();
  M->SetLargo(1000);
  M->SetAncho(500);
  // These four pieces count later: the table report test adds 116 more to reach its 120 records.
  for (int I = 1; I <= 4; ++I) {
    TPieza *P = V.GetPiezas()->Agregar();
    P->SetCodigo("P" + std::to_string(I));
    P->SetLargo(200);
    P->SetAncho(100);
  }
  V.GetMateriales()->SetIDActual(1);
  for (int I = 0; I < 3; ++I) {
    TPatron *Pat = V.GetPatrones()->Agregar();
    // The cut leaves a part 300 long on the left, which takes piece 1 (200 x 100); the rest of the
    // sheet stays unused.
    Pat->GetRaiz()->CutVertical(300);
    Pat->GetRaiz()->GetIzq()->DistribuirPieza(1);
  }
}

// The order here fixes which digit of EstadoComandos belongs to which command.
const char *const Comandos[] = {"AEPrimero", "AEAnterior", "AESiguiente", "AEUltimo"};

} // namespace

// One program and one document serve all the tests, and Qt Test runs the slots in the order they
// are declared. The table report test therefore starts with the graphic report of the last data
// row still on show, and closes it first.
class PaginasPreviewTest : public QObject {
  Q_OBJECT
  QTemporaryDir Carpeta;
  std::unique_ptr<TArranque> Programa;
  TMDIChild *V = nullptr;

  TMainForm &Principal() { return Programa->Principal(); }
  TChildWin &Cuerpo() { return *V->Cuerpo(); }
  // Refreshes the actions before handing one out, so that isEnabled answers for the page shown now
  // and not for the one at the last refresh.
  QAction *Accion(const char *Nombre) {
    Principal().ActualizarAcciones();
    return Principal().Accion(Nombre);
  }
  // The enabled state of first, previous, next and last, as "1100".
  QString EstadoComandos() {
    QString R;
    for (const char *N : Comandos)
      R += Accion(N)->isEnabled() ? '1' : '0';
    return R;
  }

private slots:
  void initTestCase() {
    // Both variables must be set before TArranque is built, so that the program looks for its
    // settings and data in the temporary directory and not in the user's own.
    qputenv("XDG_CONFIG_HOME", Carpeta.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", Carpeta.filePath("data").toUtf8());
    Programa = std::make_unique<TArranque>(QStringList());
    // Each question gets its default answer at once, so no dialog can hold up the run.
    Programa->Servicios().Responder = [](char, const std::string &, int Defecto, bool) { return Defecto; };
    V = Principal().AbrirDocumento(QString());
    LlenarTrabajo(V->Vix());
    Principal().Activada(V);
  }
  void cleanupTestCase() { Programa.reset(); }
  void commandsWalkThePagesOfAGraphicReport_data();
  void commandsWalkThePagesOfAGraphicReport();
  void aTableReportPreviewWalksPagesNotTheGrid();
};

void PaginasPreviewTest::commandsWalkThePagesOfAGraphicReport_data() {
  // Pasos are the commands to trigger in order, Pagina the page they end on, and Habilitadas the
  // four states there: "0011" on the first page, where only next and last can act.
  QTest::addColumn<QStringList>("Pasos");
  QTest::addColumn<int>("Pagina");
  QTest::addColumn<QString>("Habilitadas");
  // Every row starts on page 1 of 3.
  QTest::newRow("shown") << QStringList{} << 1 << "0011";
  QTest::newRow("next") << QStringList{"AESiguiente"} << 2 << "1111";
  QTest::newRow("next twice") << QStringList{"AESiguiente", "AESiguiente"} << 3 << "1100";
  QTest::newRow("last") << QStringList{"AEUltimo"} << 3 << "1100";
  QTest::newRow("last, previous") << QStringList{"AEUltimo", "AEAnterior"} << 2 << "1111";
  QTest::newRow("last, first") << QStringList{"AEUltimo", "AEPrimero"} << 1 << "0011";
  QTest::newRow("next, previous") << QStringList{"AESiguiente", "AEAnterior"} << 1 << "0011";
}

void PaginasPreviewTest::commandsWalkThePagesOfAGraphicReport() {
  QFETCH(QStringList, Pasos);
  QFETCH(int, Pagina);
  QFETCH(QString, Habilitadas);
  // Only a graphic report, no report definition at all.
  QCOMPARE(V->Vix().GetReportes()->Contador(), 0);
  // Triggered again for each row, which must bring the preview back to page 1 wherever the row
  // before left it.
  Accion("ARPatrones")->trigger();
  QVERIFY(Cuerpo().GetEsReporteGrafico());
  QCOMPARE(Cuerpo().GetContadorPaginasPreview(), 3);
  for (const QString &P : Pasos) {
    // Fetched anew at each step: in "next twice" the second next has to be enabled on page 2,
    // after the first one moved there.
    QAction *A = Accion(qPrintable(P));
    QVERIFY2(A->isEnabled(), qPrintable(P));
    A->trigger();
  }
  // The window's own page number and the preview widget's must agree, since the commands could
  // move one without the other.
  QCOMPARE(Cuerpo().GetPaginaPreview(), Pagina);
  QCOMPARE(Cuerpo().QRPreview1->currentPage(), Pagina);
  QCOMPARE(EstadoComandos(), Habilitadas);
  QCOMPARE(QString::fromStdString(Cuerpo().TextoEstado()), QStringLiteral("pág %1 de 3").arg(Pagina));
  QVERIFY(V->TextoEstado().contains(QStringLiteral("pág %1 de 3").arg(Pagina)));
}

void PaginasPreviewTest::aTableReportPreviewWalksPagesNotTheGrid() {
  Accion("ARCerrar")->trigger();
  QVERIFY(!Cuerpo().GetReporteMostrado());
  // A report of 120 pieces' codes runs over more than one page.
  for (int I = 0; I < 116; ++I)
    V->Vix().GetPiezas()->Agregar()->SetCodigo("X" + std::to_string(I));
  // With the 4 pieces of the job the report covers 4 + 116 = 120 records.
  TReporte *R = V->Vix().GetReportes()->Agregar();
  R->SetFiltro(0);
  R->SetTitulo("Codigos");
  R->GetCampo(R->AgregarCampo(5, mpPieza))->SetTitulo("Codigo");
  // The report is run before its sheet is loaded, so the grid has records to show.
  R->Ejecutar();
  Cuerpo().CargarHojaReporte(R);
  // Grid row 1 is record 1; the row is set here so that a later move by a page command would be
  // noticed.
  Cuerpo().sgReporte->SetRow(1);
  QCOMPARE(QString::fromStdString(Cuerpo().TextoEstado()), QStringLiteral("Registro 1 de 120"));
  Accion("ARVistaPreliminar")->trigger();
  const int N = Cuerpo().GetContadorPaginasPreview();
  // The exact count depends on the layout, so it is read and not fixed; two pages are the least
  // for which next and last have somewhere to go.
  QVERIFY2(N >= 2, qPrintable(QString::number(N)));
  QCOMPARE(EstadoComandos(), QStringLiteral("0011"));
  Accion("AEUltimo")->trigger();
  QCOMPARE(QString::fromStdString(Cuerpo().TextoEstado()), QStringLiteral("pág %1 de %1").arg(N));
  QCOMPARE(EstadoComandos(), QStringLiteral("1100"));
  QCOMPARE(Cuerpo().sgReporte->Row(), 1); // the grid behind the preview stays where it was
  // The preview closed, the commands walk the grid again.
  Accion("ARVistaPreliminar")->trigger();
  // Page 0 means that no preview is open, and the same AEUltimo then goes to the last record.
  QCOMPARE(Cuerpo().GetPaginaPreview(), 0);
  Accion("AEUltimo")->trigger();
  QCOMPARE(Cuerpo().sgReporte->Row(), 120);
  QCOMPARE(QString::fromStdString(Cuerpo().TextoEstado()), QStringLiteral("Registro 120 de 120"));
}

QTEST_MAIN(PaginasPreviewTest)
#include "PaginasPreviewTest.moc"

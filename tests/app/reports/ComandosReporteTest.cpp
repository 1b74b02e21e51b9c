// ComandosReporteTest.cpp - the report commands of the main window and the
// report services that scripts reach, driven as a user and a script drive them.
#include "LectorPDF.h"
#include "LibrosPrueba.h"

#include "shell/Arranque.h"
#include "shell/ChildWin.h"
#include "shell/MDIChild.h"
#include "shell/MainForm.h"
#include "shell/ServiciosQt.h"

#include "model/AplDravo.h"
#include "model/Inicio.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Reporte.h"
#include "model/Salida.h"
#include "model/Servicios.h"
#include "model/UbiVix.h"
#include "model/VixProps.h"
#include "model/Vixorio.h"
#include "reports/ReporteImpreso.h"

#include <QAction>
#include <QFile>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The tests rely on these counts: three pieces give the rows P1 to P3 in an exported report, and
// two patterns give the two pages of the pattern report.
void LlenarTrabajo(TVix &V) {
  TMaterial *M = V.GetMateriales()->Agregar();
  M->SetLargo(1000);
  M->SetAncho(500);
  for (int I = 1; I <= 3; ++I) {
    TPieza *P = V.GetPiezas()->Agregar();
    P->SetCodigo("P" + std::to_string(I));
    P->SetLargo(200);
    P->SetAncho(100);
  }
  V.GetMateriales()->SetIDActual(1);
  for (int I = 0; I < 2; ++I) {
    TPatron *Pat = V.GetPatrones()->Agregar();
    Pat->GetRaiz()->CutVertical(300);
    // The cut at 300 leaves a left part with room for the 200 by 100 piece.
    Pat->GetRaiz()->GetIzq()->DistribuirPieza(1);
  }
}

// A report file over the pieces: their codes.
void EscribirReporte(const std::string &Archivo) {
  // Built in a job of its own, so the job under test has no report until it opens the file.
  TVix V;
  TReporte *R = V.GetReportes()->Agregar();
  R->SetFiltro(0);
  R->SetTitulo("Codigos");
  // AgregarCampo returns the index of the new column, which GetCampo takes to reach it.
  R->GetCampo(R->AgregarCampo(5, mpPieza))->SetTitulo("Codigo");
  R->Guardar(Archivo);
}

struct TPrograma {
  // Declared before Programa so that it is destroyed after it: the folder outlives the program
  // that keeps its files there.
  QTemporaryDir Carpeta;
  std::unique_ptr<TArranque> Programa;
  QStringList Mensajes;
  TMDIChild *V = nullptr;
  TPrograma() {
    // Set before TArranque is built, so that the program starts with its configuration folder
    // inside the temporary one.
    qputenv("XDG_CONFIG_HOME", Carpeta.filePath("config").toUtf8());
    Programa = std::make_unique<TArranque>(QStringList());
    // Answers each question with its default and keeps the text, so no dialog stops the test and a
    // test can check what was said.
    Programa->Servicios().Responder = [this](char, const std::string &Msg, int Defecto, bool) {
      Mensajes << QString::fromStdString(Msg);
      return Defecto;
    };
    V = Principal().AbrirDocumento(QString());
    LlenarTrabajo(V->Vix());
    // Saving gives the job the name "taller", which exported reports carry in their heading, and
    // leaves on disk the file that the scripts open.
    V->Vix().Guardar(Ruta("taller.vix").toStdString());
    Principal().Activada(V);
  }
  TMainForm &Principal() { return Programa->Principal(); }
  TChildWin &Cuerpo() { return *V->Cuerpo(); }
  QString Ruta(const QString &Nombre) const { return Carpeta.filePath(Nombre); }
  // Enabled and checked states are brought up to date by ActualizarAcciones, so the lookup runs it
  // first; an action fetched without it may show the state before the last change.
  QAction *Accion(const char *Nombre) {
    Principal().ActualizarAcciones();
    return Principal().Accion(Nombre);
  }
  bool Habilitada(const char *Nombre) { return Accion(Nombre)->isEnabled(); }
  void Disparar(const char *Nombre) {
    QAction *A = Accion(Nombre);
    // Triggering a disabled QAction does nothing, so this makes a refused command fail loudly. On
    // failure QVERIFY2 returns from Disparar alone: the calling test is marked failed but runs on.
    QVERIFY2(A->isEnabled(), Nombre);
    A->trigger();
  }
};

} // namespace

class ComandosReporteTest : public QObject {
  Q_OBJECT
  QTemporaryDir Datos;

private slots:
  // Qt Test runs this once before the test slots. The data folder is redirected before
  // IniciarMotor so that the engine starts with the temporary one.
  void initTestCase() {
    qputenv("XDG_DATA_HOME", Datos.filePath("data").toUtf8());
    IniciarMotor();
  }
  void commandsFollowTheirRules();
  void previewTogglesAndZooms();
  void exportCommandWritesTheShownReport();
  void graphicReportsExportToPDFOnlyWithEveryPage();
  void printGoesToThePrinterTheUserChose();
  void pageSetupIsStoredInTheReport();
  void scriptsPreviewAndExportReports();
  void closingAGraphicReportKeepsTheDefinition();
};

void ComandosReporteTest::commandsFollowTheirRules() {
  TPrograma P;
  for (const char *N : {"ARImprimir", "ARExportar", "ARPagina", "AVZoom100", "AVZoomAncho", "AVZoomTodo",
                        "AVCicloZoom", "ARVistaPreliminar", "ARUbis"})
    QVERIFY2(!P.Habilitada(N), N);
  QVERIFY(P.Habilitada("ARPatrones"));
  QVERIFY(!P.Habilitada("ARDetalle")); // no current pattern yet
  // ARDetalle draws the current pattern, so having patterns in the job is not enough: one must be
  // current.
  P.V->Vix().GetPatrones()->SetIDActual(1);
  P.Cuerpo().MostrarHoja(TChildWin::tbPatrones);
  QVERIFY(P.Habilitada("ARDetalle"));
  P.V->Vix().GetUbisVix()->Agregar();
  QVERIFY(P.Habilitada("ARUbis"));
  // A graphic report goes straight to the preview, with no definition open, and that is what
  // enables print, export and page setup.
  P.Disparar("ARPatrones");
  for (const char *N : {"ARImprimir", "ARExportar", "ARPagina", "AVZoom100", "AVCicloZoom", "ARVistaPreliminar"})
    QVERIFY2(P.Habilitada(N), N);
  QVERIFY(P.Cuerpo().GetEsReporteGrafico());
}

void ComandosReporteTest::previewTogglesAndZooms() {
  TPrograma P;
  EscribirReporte(P.Ruta("codigos.rpz").toStdString());
  P.Cuerpo().AbrirReporte(P.Ruta("codigos.rpz").toStdString());
  QVERIFY(P.Habilitada("ARVistaPreliminar"));
  // The open report is still a grid; print waits until the preview shows it.
  QVERIFY(!P.Habilitada("ARImprimir"));
  P.Disparar("ARVistaPreliminar");
  QVERIFY(P.Cuerpo().GetReporteMostrado());
  QVERIFY(P.Cuerpo().QRPreview1->isVisibleTo(&P.Cuerpo()));
  QVERIFY(!P.Cuerpo().dtbReportes->isVisibleTo(&P.Cuerpo()));
  QCOMPARE(P.Cuerpo().QRPreview1->pageCount(), 1);
  QVERIFY(P.Accion("ARVistaPreliminar")->isChecked());
  QVERIFY(P.Accion("AVZoomAncho")->isChecked());
  P.Disparar("AVZoomTodo");
  QCOMPARE(P.Cuerpo().GetModoZoom(), 0);
  QVERIFY(P.Accion("AVZoomTodo")->isChecked());
  QVERIFY(!P.Accion("AVZoomAncho")->isChecked());
  // The cycle goes from 0, the whole page, to 1, the page width, and then to 2, full size, where
  // the zoom factor is 1.0.
  P.Disparar("AVCicloZoom");
  QCOMPARE(P.Cuerpo().GetModoZoom(), 1);
  P.Disparar("AVCicloZoom");
  QCOMPARE(P.Cuerpo().GetModoZoom(), 2);
  QCOMPARE(P.Cuerpo().QRPreview1->zoomFactor(), 1.0);
  // Twice toggled: back on the same grid and report.
  TReporte *Antes = P.Cuerpo().ReporteActual();
  P.Disparar("ARVistaPreliminar");
  QVERIFY(!P.Cuerpo().GetReporteMostrado());
  QVERIFY(P.Cuerpo().dtbReportes->isVisibleTo(&P.Cuerpo()));
  QCOMPARE(P.Cuerpo().ReporteActual(), Antes);
  // The zoom commands belong to the preview and go off with it.
  QVERIFY(!P.Habilitada("AVZoom100"));
}

void ComandosReporteTest::exportCommandWritesTheShownReport() {
  TPrograma P;
  EscribirReporte(P.Ruta("codigos.rpz").toStdString());
  P.Cuerpo().AbrirReporte(P.Ruta("codigos.rpz").toStdString());
  P.Disparar("ARVistaPreliminar");
  // The extension of the chosen name decides the format. Each case gives a fragment the file must
  // hold; "lista.doc" is no known format, so no file may appear.
  struct {
    const char *Archivo;
    bool Escrito;
    const char *Contiene;
  } Casos[] = {{"lista.pdf", true, "P3"}, {"lista.csv", true, "Codigo\r\nP1\r\nP2\r\nP3\r\n"},
               {"lista.html", true, "<td>P2</td>"}, {"lista.txt", true, "taller - Codigos\r\n"},
               {"lista.xml", true, "taller - Codigos\nCodigo\nP1\nP2\nP3\n"},
               {"lista.xls", true, "Codigos\nCodigo\nP1\nP2\nP3\n"}, {"lista.doc", false, nullptr}};
  for (const auto &K : Casos) {
    QString Propuesto;
    P.Principal().ElegirReporteExportar = [&](const QString &Nombre) {
      Propuesto = Nombre;
      return P.Ruta(K.Archivo);
    };
    P.Disparar("ARExportar");
    QCOMPARE(Propuesto, QStringLiteral("Codigos"));
    QCOMPARE(QFile::exists(P.Ruta(K.Archivo)), K.Escrito);
    if (!K.Escrito)
      continue;
    QString Texto;
    if (QString(K.Archivo).endsWith(".pdf")) {
      Texto = LectorPDF::TextoPagina(P.Ruta(K.Archivo), 1);
    } else if (QString(K.Archivo).endsWith(".xml") || QString(K.Archivo).endsWith(".xls")) {
      // The two table formats are read back by a Python script that turns the cells into lines, so
      // their fragments have plain \n.
      Texto = QString::fromUtf8(LibrosPrueba::Python({DRAVO_PRUEBAS_LIBROS "/leer_tabla.py", P.Ruta(K.Archivo)}));
    } else {
      QFile F(P.Ruta(K.Archivo));
      // Opened without the Text flag, which keeps the \r\n that the fragments of the csv and txt
      // cases expect.
      QVERIFY(F.open(QIODevice::ReadOnly));
      Texto = QString::fromUtf8(F.readAll());
    }
    QVERIFY2(Texto.contains(K.Contiene), qPrintable(Texto));
  }
  // Covers "lista.doc" too: for a grid report an unknown extension writes nothing and says
  // nothing, unlike the graphic reports of the next test.
  QVERIFY(P.Mensajes.isEmpty());
}

// Report kind x extension: the pages written, as many as the print has, or
// the refusal in the program's words and no file.
void ComandosReporteTest::graphicReportsExportToPDFOnlyWithEveryPage() {
  TPrograma P;
  TVix &V = P.V->Vix();
  V.GetPatrones()->SetIDActual(1);
  P.Cuerpo().MostrarHoja(TChildWin::tbPatrones);
  for (int I = 0; I < 3; ++I)
    V.GetUbisVix()->Agregar();
  // Three are added and one is switched off, which leaves the two pages that ARUbis must print.
  V.GetUbisVix()->GetItem(2)->SetActivo(false);
  QCOMPARE(P.Principal().FiltrosExportarReporte(true), QStringLiteral("Documento PDF (*.pdf)"));
  QVERIFY(P.Principal().FiltrosExportarReporte(false).contains("(*.xls)"));
  struct TTipo {
    const char *Accion;
    int Paginas; // of the print
  } Tipos[] = {{"ARPatrones", 2}, {"ARDetalle", 1}, {"ARUbis", 2}};
  // "PDF" in capitals must work like "pdf"; the other six must be refused, even those a grid
  // report can be exported to.
  const char *Extensiones[] = {"pdf", "PDF", "txt", "xls", "csv", "html", "xml", "doc"};
  int N = 0;
  for (const TTipo &T : Tipos) {
    P.Disparar(T.Accion);
    QVERIFY(P.Cuerpo().GetEsReporteGrafico());
    QCOMPARE(P.Cuerpo().GetContadorPaginasPreview(), T.Paginas);
    // Sends the print to a PDF file, so the printed pages can be counted and compared with the
    // exported ones.
    P.Cuerpo().ElegirImpresora = [&](QPrinter &Impresora) {
      Impresora.setOutputFormat(QPrinter::PdfFormat);
      Impresora.setOutputFileName(P.Ruta("impreso.pdf"));
      return true;
    };
    P.Disparar("ARImprimir");
    QCOMPARE(LectorPDF::Paginas(P.Ruta("impreso.pdf")), T.Paginas);
    for (const char *E : Extensiones) {
      // The running number keeps the names apart: "ARPatrones-1.pdf", then "ARPatrones-2.PDF".
      // Without it the two would be one file where case is ignored.
      const QString Nombre = QString("%1-%2.%3").arg(T.Accion).arg(++N).arg(E);
      QString Propuesto;
      P.Principal().ElegirReporteExportar = [&](const QString &Sugerido) {
        Propuesto = Sugerido;
        return P.Ruta(Nombre);
      };
      // Emptied for each case, since a refusal must leave exactly one message.
      P.Mensajes.clear();
      P.Disparar("ARExportar");
      QCOMPARE(Propuesto, P.Cuerpo().GetReporteMostrado()->GetTitulo());
      if (QString(E).toLower() == "pdf") {
        QVERIFY2(P.Mensajes.isEmpty(), qPrintable(P.Mensajes.join('\n')));
        QCOMPARE(LectorPDF::Paginas(P.Ruta(Nombre)), T.Paginas);
      } else {
        QVERIFY2(!QFile::exists(P.Ruta(Nombre)), qPrintable(Nombre));
        QCOMPARE(P.Mensajes.size(), 1);
        QVERIFY2(P.Mensajes.first().contains(QString::fromUtf8("sólo se exporta como documento PDF")) &&
                     P.Mensajes.first().contains(Nombre),
                 qPrintable(P.Mensajes.first()));
      }
    }
  }
  // The pattern report's every page, drawn: each names its pattern.
  P.Disparar("ARPatrones");
  // The last callback refers to variables of the loop, which are gone by now, so it must be
  // replaced before exporting again.
  P.Principal().ElegirReporteExportar = [&](const QString &) { return P.Ruta("todos.pdf"); };
  P.Disparar("ARExportar");
  for (int I = 1; I <= 2; ++I) {
    // Runs of blanks are squeezed to one because text taken from a PDF need not keep the spacing
    // of the reference.
    const QString Ref = QString::fromStdString(V.GetPatron(I)->Referencia()).simplified();
    QVERIFY2(LectorPDF::Palabras(LectorPDF::TextoPagina(P.Ruta("todos.pdf"), I)).contains(Ref), qPrintable(Ref));
  }
  V.Incluir(eGuardado);
}

void ComandosReporteTest::printGoesToThePrinterTheUserChose() {
  TPrograma P;
  P.V->Vix().GetPatrones()->SetIDActual(1);
  P.Disparar("ARPatrones");
  int Preguntas = 0;
  P.Cuerpo().ElegirImpresora = [&](QPrinter &Impresora) {
    ++Preguntas;
    Impresora.setOutputFormat(QPrinter::PdfFormat);
    Impresora.setOutputFileName(P.Ruta("impreso.pdf"));
    return true;
  };
  P.Disparar("ARImprimir");
  QCOMPARE(Preguntas, 1);
  QCOMPARE(LectorPDF::Paginas(P.Ruta("impreso.pdf")), 2); // one page per pattern
  // A cancelled printer dialog prints nothing.
  QFile::remove(P.Ruta("impreso.pdf"));
  P.Cuerpo().ElegirImpresora = [&](QPrinter &) { return false; };
  P.Disparar("ARImprimir");
  QVERIFY(!QFile::exists(P.Ruta("impreso.pdf")));
}

void ComandosReporteTest::pageSetupIsStoredInTheReport() {
  TPrograma P;
  EscribirReporte(P.Ruta("codigos.rpz").toStdString());
  P.Cuerpo().AbrirReporte(P.Ruta("codigos.rpz").toStdString());
  P.Disparar("ARVistaPreliminar");
  P.Cuerpo().ElegirPagina = [](QPrinter &Impresora) {
    // ExactMatch keeps the odd size as given, where a looser match could settle on a nearby
    // standard one.
    Impresora.setPageLayout(QPageLayout(QPageSize(QSizeF(200, 300), QPageSize::Millimeter, "", QPageSize::ExactMatch),
                                        QPageLayout::Portrait, QMarginsF()));
    return true;
  };
  P.Disparar("ARPagina");
  const TImpresora &I = P.Cuerpo().ReporteActual()->GetImpresora();
  QCOMPARE(I.PaperSize, 69);
  // Compared rounded, as the size may pass through other units and come back slightly off.
  QCOMPARE(qRound(I.PaperWidth), 200);
  QCOMPARE(qRound(I.PaperLength), 300);
  // The page is part of the definition, so changing it leaves the report unsaved.
  QVERIFY(!P.Cuerpo().ReporteActual()->GetGuardado());
  // The preview on screen takes the new paper at once, without being opened again.
  const QSizeF Mm = P.Cuerpo().GetReporteMostrado()->Pagina.Papel.size(QPageSize::Millimeter);
  QCOMPARE(qRound(Mm.width()), 200);
  // A graphic report keeps its page in the job's output settings.
  P.Disparar("ARPatrones");
  P.Cuerpo().ElegirPagina = [](QPrinter &Impresora) {
    Impresora.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    return true;
  };
  P.Disparar("ARPagina");
  QCOMPARE(P.V->Vix().GetSalida()->GetImpresora().PaperSize, 9);
  QCOMPARE(P.V->Vix().GetSalida()->GetImpresora().PaperOrientation, 0);
}

void ComandosReporteTest::scriptsPreviewAndExportReports() {
  TPrograma P;
  const QString Guion = P.Ruta("reporte.tesk");
  QFile F(Guion);
  QVERIFY(F.open(QIODevice::WriteOnly));
  const QString Trabajo = P.Ruta("taller.vix");
  // Runs from the inside out: ABRE opens the job, MUESTRAREP shows its report of kind 0 and
  // EXPORTAREP writes it. The name has no extension and no folder, so it becomes "patrones.pdf"
  // beside the job.
  F.write(QStringLiteral("(EXPORTAREP \"patrones\" (MUESTRAREP 0 (ABRE \"%1\")))").arg(Trabajo).toUtf8());
  F.close();
  P.Principal().EjecutarPrograma(Guion, false);
  QVERIFY2(P.Mensajes.isEmpty(), qPrintable(P.Mensajes.join('\n')));
  QCOMPARE(LectorPDF::Paginas(P.Ruta("patrones.pdf")), 2); // every pattern, as printed
  // The print request prints the shown report, asking the printer first.
  TChildWin &W = *P.Principal().VentanaActual()->Cuerpo();
  QVERIFY(W.GetReporteMostrado());
  W.ElegirImpresora = [&](QPrinter &Impresora) {
    Impresora.setOutputFormat(QPrinter::PdfFormat);
    Impresora.setOutputFileName(P.Ruta("impreso.pdf"));
    return true;
  };
  P.Principal().Aplicacion().ImprimirRep(&P.Principal().VentanaActual()->Vix(), true);
  QCOMPARE(LectorPDF::Paginas(P.Ruta("impreso.pdf")), 2); // printed: every pattern
  // Kind 4 closes the shown report and opens nothing.
  P.Principal().Aplicacion().MostrarRep(&P.Principal().VentanaActual()->Vix(), 4);
  QVERIFY(!W.GetReporteMostrado());
  // A graphic report exported under another extension raises in the script.
  QFile G(Guion);
  // WriteOnly empties the file first, so the new script replaces the old one.
  QVERIFY(G.open(QIODevice::WriteOnly));
  G.write(QStringLiteral("(EXPORTAREP \"patrones.txt\" (MUESTRAREP 0 (ABRE \"%1\")))").arg(Trabajo).toUtf8());
  G.close();
  QString Error;
  // If nothing is thrown, Error stays empty and the check of its text below fails, so the catch
  // cannot hide a missing refusal.
  try {
    P.Principal().EjecutarPrograma(Guion, false);
  } catch (const std::exception &E) {
    Error = QString::fromUtf8(E.what());
  }
  QVERIFY(!QFile::exists(P.Ruta("patrones.txt")));
  QVERIFY2(Error.contains(QString::fromUtf8("sólo se exporta como documento PDF")), qPrintable(Error));
  // MUESTRAREP had already run when the export was refused, so its report is still shown and has
  // to be closed here.
  P.Principal().Aplicacion().MostrarRep(&P.Principal().VentanaActual()->Vix(), 4);
  QVERIFY(!W.GetReporteMostrado());
  // With nothing shown, export and print requests do nothing.
  P.Principal().Aplicacion().ExportarRep(&P.Principal().VentanaActual()->Vix(), "nada");
  // Looks for "nada.pdf" because a name without extension gets ".pdf", as "patrones" did above.
  QVERIFY(!QFile::exists(P.Ruta("nada.pdf")));
}

void ComandosReporteTest::closingAGraphicReportKeepsTheDefinition() {
  TPrograma P;
  EscribirReporte(P.Ruta("codigos.rpz").toStdString());
  P.Cuerpo().AbrirReporte(P.Ruta("codigos.rpz").toStdString());
  P.Disparar("ARPatrones");
  // The graphic report was shown over the open definition, so closing takes away the drawing and
  // the job keeps its one report.
  P.Disparar("ARCerrar");
  QVERIFY(!P.Cuerpo().GetReporteMostrado());
  QCOMPARE(P.V->Vix().GetReportes()->Contador(), 1);
  P.Disparar("ARVistaPreliminar");
  // Now the preview shows the definition's own report, so the same command removes the definition
  // too and the count drops to 0.
  P.Disparar("ARCerrar");
  QVERIFY(!P.Cuerpo().GetReporteMostrado());
  QCOMPARE(P.V->Vix().GetReportes()->Contador(), 0);
}

// Supplies main with a QApplication, which the windows need, and runs the slots. The .moc include
// must follow because the Q_OBJECT class lives in this source file.
QTEST_MAIN(ComandosReporteTest)
#include "ComandosReporteTest.moc"

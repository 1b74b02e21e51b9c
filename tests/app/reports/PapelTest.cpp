// PapelTest.cpp - the paper of reports, PDF files and prints: the system's
// locale gives it (A4 where it names none), a page set-up chooses it for the
// jobs and reports made afterwards, and the program's settings keep it.
#include "LectorPDF.h"

#include "reports/PaginaRep.h"
#include "reports/ReporteImpreso.h"

#include "shell/Arranque.h"
#include "shell/ChildWin.h"
#include "shell/MDIChild.h"
#include "shell/MainForm.h"
#include "shell/ServiciosQt.h"

#include "model/Material.h"
#include "model/Patron.h"
#include "model/Reporte.h"
#include "model/Salida.h"
#include "model/Vixorio.h"

#include <QAction>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

namespace {

void LlenarTrabajo(TVix &V) {
  TMaterial *M = V.GetMateriales()->Agregar();
  M->SetLargo(1000);
  M->SetAncho(500);
  V.GetMateriales()->SetIDActual(1);
  V.GetPatrones()->Agregar();
}

// The page size pdfinfo reads, in points ("612 x 792").
QString TamanoPDF(const QString &Archivo) {
  const QString Info = LectorPDF::Correr(QStringLiteral("pdfinfo"), {Archivo});
  const QRegularExpressionMatch M =
      QRegularExpression(QStringLiteral("^Page size:\\s+([\\d.]+) x ([\\d.]+)"), QRegularExpression::MultilineOption)
          .match(Info);
  if (!M.hasMatch())
    return Info;
  return QString("%1 x %2").arg(qRound(M.captured(1).toDouble())).arg(qRound(M.captured(2).toDouble()));
}

} // namespace

class PapelTest : public QObject {
  Q_OBJECT
  QTemporaryDir Carpeta;

  struct TPrograma {
    std::unique_ptr<TArranque> Programa;
    TMDIChild *V = nullptr;
    TPrograma() {
      Programa = std::make_unique<TArranque>(QStringList());
      Programa->Servicios().Responder = [](char, const std::string &, int Defecto, bool) { return Defecto; };
      V = Programa->Principal().AbrirDocumento(QString());
      LlenarTrabajo(V->Vix());
      Programa->Principal().Activada(V);
    }
    void Disparar(const char *Nombre) {
      Programa->Principal().ActualizarAcciones();
      QAction *A = Programa->Principal().Accion(Nombre);
      QVERIFY2(A && A->isEnabled(), Nombre);
      A->trigger();
    }
    TChildWin &Cuerpo() { return *V->Cuerpo(); }
  };

private slots:
  void initTestCase() {
    qputenv("XDG_CONFIG_HOME", Carpeta.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", Carpeta.filePath("data").toUtf8());
  }
  void papersByTheirMillimetres();
  void theLocaleNamesThePaper();
  void aChosenPaperGoesOnToNewJobsAndReportsAndIsKept();
};

void PapelTest::papersByTheirMillimetres() {
  struct {
    double Ancho, Alto;
    int32_t Codigo;
  } Casos[] = {{215.9, 279.4, 1}, {216, 279, 1}, {279.4, 215.9, 1}, {210, 297, 9}, {297, 420, 8},
               {148, 210, 11},    {100, 100, 0}, {0, 297, 0},        {-210, 297, 0}};
  for (const auto &K : Casos)
    QCOMPARE(CodigoPapel(K.Ancho, K.Alto), K.Codigo);
}

void PapelTest::theLocaleNamesThePaper() {
  // The C locale and the installed German one name A4; so does a locale the system lacks.
  const QByteArray Antes = qgetenv("LC_ALL");
  for (const char *L : {"C", "C.UTF-8", "de_DE.utf8", "xx_NADA.utf8"}) {
    qputenv("LC_ALL", L);
    QCOMPARE(PapelDelSistema(), 9);
  }
  qputenv("LC_ALL", Antes);
}

void PapelTest::aChosenPaperGoesOnToNewJobsAndReportsAndIsKept() {
  {
    TPrograma P;
    // A new job under the C locale: A4, on the screen, in the PDF file and at the printer.
    P.Disparar("ARPatrones");
    QCOMPARE(P.Cuerpo().GetReporteMostrado()->Pagina.Papel.id(), QPageSize::A4);
    const QString Pdf = Carpeta.filePath("a4.pdf");
    P.Cuerpo().ExportarReporte(Pdf.toStdString());
    QCOMPARE(TamanoPDF(Pdf), QString("842 x 595")); // landscape, as the job's output prints
    QString Impreso = Carpeta.filePath("impreso.pdf");
    P.Cuerpo().ElegirImpresora = [&](QPrinter &I) {
      I.setOutputFormat(QPrinter::PdfFormat);
      I.setOutputFileName(Impreso);
      return true;
    };
    P.Cuerpo().Imprimir(true);
    QCOMPARE(TamanoPDF(Impreso), QString("842 x 595"));
    QCOMPARE(P.V->Vix().GetReportes()->Agregar()->GetImpresora().PaperSize, 9);

    // Letter chosen once: the next job and the next report take it.
    P.Cuerpo().ElegirPagina = [](QPrinter &I) {
      I.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF()));
      return true;
    };
    P.Disparar("ARPagina");
    QCOMPARE(P.V->Vix().GetSalida()->GetImpresora().PaperSize, 1);
    TMDIChild *Otro = P.Programa->Principal().AbrirDocumento(QString());
    QCOMPARE(Otro->Vix().GetSalida()->GetImpresora().PaperSize, 1);
    QCOMPARE(Otro->Vix().GetReportes()->Agregar()->GetImpresora().PaperSize, 1);
    // A job read from a file keeps the paper it was saved with.
    const std::string Archivo = Carpeta.filePath("a3.vix").toStdString();
    TImpresora I = Otro->Vix().GetSalida()->GetImpresora();
    I.PaperSize = 8;
    Otro->Vix().GetSalida()->SetImpresora(I);
    Otro->Vix().Guardar(Archivo);
    TMDIChild *Leido = P.Programa->Principal().AbrirDocumento(QString::fromStdString(Archivo));
    QCOMPARE(Leido->Vix().GetSalida()->GetImpresora().PaperSize, 8);
  }
  // The program starts again: its settings keep the paper.
  TPrograma P;
  QCOMPARE(P.V->Vix().GetSalida()->GetImpresora().PaperSize, 1);
  P.Disparar("ARPatrones");
  QCOMPARE(P.Cuerpo().GetReporteMostrado()->Pagina.Papel.id(), QPageSize::Letter);
}

QTEST_MAIN(PapelTest)
#include "PapelTest.moc"

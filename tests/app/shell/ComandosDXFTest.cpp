// ComandosDXFTest.cpp - the main window's DXF commands driven as a user does:
// drawings chosen in the import dialog become shaped pieces of the active
// job; the export writes the visible patterns to a drawing that an
// independent reader (python3-ezdxf) accepts.
#include "../ImagenesPrueba.h"
#include "../reports/LectorPDF.h"

#include "shell/Arranque.h"
#include "shell/CajaPintura.h"
#include "shell/ChildWin.h"
#include "shell/MDIChild.h"
#include "shell/MainForm.h"

#include "geometry/Forma.h"
#include "model/Inicio.h"
#include "model/Material.h"
#include "model/Dravo.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Tecnologia.h"
#include "model/VixTypes.h"
#include "model/Vixorio.h"

#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// One running program per test, with its own settings folder and a record of the messages shown.
// Carpeta comes before Programa, so the folder outlives the program that uses it.
struct TEscenario {
  QTemporaryDir Carpeta;
  QStringList Mostrados;
  // Held by pointer because it can be built only after the constructor has set the settings folder
  // in the environment.
  std::unique_ptr<TArranque> Programa;

  TEscenario() {
    qputenv("XDG_CONFIG_HOME", Carpeta.filePath("config").toUtf8());
    Programa = std::make_unique<TArranque>(QStringList{});
    Programa->Servicios().Responder = [this](char Tipo, const std::string &Msg, int Defecto, bool) {
      Mostrados << QString(QChar(Tipo)) + QString::fromStdString(Msg);
      // Questions get their default answer and every other message an OK, so nothing waits for a
      // user.
      return Tipo == '?' ? Defecto : mrOk;
    };
  }
  TMainForm &Principal() { return Programa->Principal(); }
  QString Ruta(const QString &Nombre) const { return Carpeta.filePath(Nombre); }
  bool Habilitada(const char *Nombre) {
    // Actions keep the state of their last update, so they are refreshed before being asked. A
    // name with no action counts as disabled.
    Principal().ActualizarAcciones();
    QAction *A = Principal().Accion(Nombre);
    return A && A->isEnabled();
  }
  void Escribir(const QString &Nombre, const QByteArray &Texto) {
    QFile F(Ruta(Nombre));
    QVERIFY(F.open(QIODevice::WriteOnly));
    F.write(Texto);
  }
};

// A 40 x 20 plate with a hole, as any CAD program writes it.
const QByteArray Placa = "0\nSECTION\n2\nENTITIES\n"
                         "0\nLWPOLYLINE\n70\n1\n10\n0\n20\n0\n10\n40\n20\n0\n10\n40\n20\n20\n10\n0\n20\n20\n"
                         "0\nCIRCLE\n10\n10\n20\n10\n40\n3\n0\nENDSEC\n0\nEOF\n";

} // namespace

// Runs the DXF import and export through the main window's actions, with the file dialogs replaced
// by functions that return paths. Drawings are written as text, imported, and checked by piece
// count and area; exports are read back from disk by outside programs.
class ComandosDXFTest : public QObject {
  Q_OBJECT
  QTemporaryDir Datos;
private slots:
  void initTestCase() {
    QVERIFY(Datos.isValid());
    // Both folders are redirected before IniciarMotor, so the engine starts with the temporary
    // ones.
    qputenv("XDG_DATA_HOME", Datos.filePath("data").toUtf8());
    qputenv("XDG_DOCUMENTS_DIR", Datos.filePath("docs").toUtf8());
    IniciarMotor();
  }
  void importChoosesDrawingsAndAddsShapedPieces();
  void exportNeedsVisibleSheetPatternsAndWritesAReadableDrawing();
  void everyKindOfDrawingImportsWithTheJobWindowOpen();
  void calculatedShapesJobShowsItsShapesEverywhere();
};

using ImagenesPrueba::Verdes;

// A user's way through a shapes job: drawings imported into the job window,
// F4, and then the nested shapes in the pattern view, in the patterns
// report (preview, print and PDF alike, page for page) and in the DXF
// export, once per placed copy.
void ComandosDXFTest::calculatedShapesJobShowsItsShapesEverywhere() {
  TEscenario E;
  TMainForm &P = E.Principal();
  TMDIChild *W = P.AbrirDocumento(QString());
  TVix &V = W->Vix();
  // Pieces must lie 2 apart on a sheet of 100 by 80, small enough for the copies below to need
  // more than one.
  V.GetTecnologia()->SetDistanciaPiezas(2);
  TMaterial *M = V.GetMateriales()->Agregar();
  M->SetLargo(100);
  M->SetAncho(80);
  // A right triangle of 40 by 30 drawn as three separate lines, which the import has to join into
  // one outline.
  E.Escribir("triangulo.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n0\n20\n0\n11\n40\n21\n0\n"
                              "0\nLINE\n10\n40\n20\n0\n11\n0\n21\n30\n0\nLINE\n10\n0\n20\n30\n11\n0\n21\n0\n"
                              "0\nENDSEC\n0\nEOF\n");
  // A slot: two lines of 30 closed by half circles of radius 6, so 42 by 12 overall.
  E.Escribir("ranura.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n0\n20\n0\n11\n30\n21\n0\n"
                           "0\nARC\n10\n30\n20\n6\n40\n6\n50\n270\n51\n90\n0\nLINE\n10\n30\n20\n12\n11\n0\n21\n12\n"
                           "0\nARC\n10\n0\n20\n6\n40\n6\n50\n90\n51\n270\n0\nENDSEC\n0\nEOF\n");
  // A disc of radius 25 with a hole of radius 10: the inner circle must be taken as a hole and not
  // as another piece.
  E.Escribir("anillo.dxf", "0\nSECTION\n2\nENTITIES\n0\nCIRCLE\n10\n0\n20\n0\n40\n25\n"
                           "0\nCIRCLE\n10\n0\n20\n0\n40\n10\n0\nENDSEC\n0\nEOF\n");
  QStringList Elegidos{E.Ruta("triangulo.dxf"), E.Ruta("ranura.dxf"), E.Ruta("anillo.dxf")};
  // Elegidos is captured by reference, so the dialog's answer is whatever the list holds when the
  // command runs.
  P.ElegirDXFAbrir = [&] { return Elegidos; };
  P.Accion("AFImportarDXF")->trigger();
  QCOMPARE(V.GetPiezas()->Contador(), 3);
  for (int32_t I = 1; I <= 3; ++I) {
    // Quantities are 6, 3 and 2 for pieces 1, 2 and 3, eleven shapes in all.
    V.GetPieza(I)->SetCantidad(I == 1 ? 6 : 5 - I);
    // Pure green, so that Verdes can find the shapes by colour in the images below.
    V.GetPieza(I)->SetColor(0x00FF00);
  }
  // A disabled action ignores trigger(), so the states are refreshed first now that there is
  // something to calculate.
  P.ActualizarAcciones();
  P.Accion("ASOptimizar")->trigger();
  // The command returns before the calculation ends. The wait keeps the event loop running until
  // both flags are clear, for a minute at most.
  QTRY_VERIFY_WITH_TIMEOUT(!V.Tiene(eOptimizando | eCalculando), 60000);
  QCoreApplication::processEvents();
  const int32_t Patrones = V.GetContadorFiltro();
  QVERIFY2(Patrones >= 2, qPrintable(QString::number(Patrones))); // more than one sheet's worth
  int32_t Colocadas = 0; // shapes placed in the patterns shown, once per pattern
  for (TPatron *Pat = V.PrimerPatron(); Pat; Pat = Pat->Proximo())
    Colocadas += Pat->GetRaiz()->GetTotalPiezas();
  QVERIFY(Colocadas >= 3);

  // The pattern view of the first pattern.
  TChildWin *C = W->Cuerpo();
  V.GetPatrones()->SetActual(V.PrimerPatron());
  C->MostrarHoja(TChildWin::tbPatrones);
  QCoreApplication::processEvents();
  QVERIFY2(Verdes(C->pbPatron->grab().toImage()) > 100, "the shapes in the pattern view");

  // The patterns report: preview, print and PDF, page for page.
  P.ActualizarAcciones();
  P.Accion("ARPatrones")->trigger();
  QCOMPARE(C->GetContadorPaginasPreview(), Patrones);
  // Sends the print job to a PDF file instead of a printer, so its pages can be counted like those
  // of the export.
  C->ElegirImpresora = [&](QPrinter &Impresora) {
    Impresora.setOutputFormat(QPrinter::PdfFormat);
    Impresora.setOutputFileName(E.Ruta("impreso.pdf"));
    return true;
  };
  // The preview has just been opened, and the print command's state has to take that into account.
  P.ActualizarAcciones();
  P.Accion("ARImprimir")->trigger();
  QCOMPARE(LectorPDF::Paginas(E.Ruta("impreso.pdf")), Patrones);
  P.ElegirReporteExportar = [&](const QString &) { return E.Ruta("patrones.pdf"); };
  P.Accion("ARExportar")->trigger();
  QCOMPARE(LectorPDF::Paginas(E.Ruta("patrones.pdf")), Patrones);
  // Only page 1 is turned into an image, at 48 dots per inch; with -singlefile the output is
  // pagina.png, with no page number added.
  LectorPDF::Correr("pdftoppm", {"-png", "-r", "48", "-f", "1", "-l", "1", "-singlefile", E.Ruta("patrones.pdf"),
                                 E.Ruta("pagina")});
  QVERIFY2(Verdes(QImage(E.Ruta("pagina.png"))) > 100, "the shapes on the PDF's first page");

  // The DXF export: one insert per placed shape.
  P.ElegirDXFGuardar = [&](const QString &) { return E.Ruta("formas.dxf"); };
  P.ActualizarAcciones();
  P.Accion("AFExportarDXF")->trigger();
  QProcess Lector;
  Lector.start("/usr/bin/python3", {DRAVO_DXF_PY "areas.py", E.Ruta("formas.dxf")});
  QVERIFY(Lector.waitForFinished(60000));
  const QStringList Lineas = QString::fromUtf8(Lector.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  int Inserciones = 0, Bloques = 0;
  for (const QString &L : Lineas) {
    const QStringList Partes = L.split(' ');
    // The reader prints one line of six fields for each pattern, starting with "patron"; the
    // fourth is its number of inserts. Other lines are skipped.
    if (Partes.size() == 6 && Partes[0] == "patron") {
      ++Bloques;
      Inserciones += Partes[3].toInt();
    }
  }
  QCOMPARE(Bloques, Patrones);
  // The drawing must hold as many inserts as there are shapes in the patterns, both counted once
  // per pattern.
  QCOMPARE(Inserciones, Colocadas);
  // Marks the job as saved, so it has no pending changes when the program is closed.
  V.Incluir(eGuardado);
}

// Drawings of lines alone crashed the program while its job window showed
// the new piece: the window read the piece's length while the import's batch
// was being delivered. Each kind is imported into the job open in the window
// (twice: into a job that already holds shaped pieces too).
void ComandosDXFTest::everyKindOfDrawingImportsWithTheJobWindowOpen() {
  // DXF text is pairs of lines, a group code and then its value; these helpers write one entity
  // each in that form.
  auto Linea = [](double X1, double Y1, double X2, double Y2) {
    return QString("0\nLINE\n8\n0\n10\n%1\n20\n%2\n11\n%3\n21\n%4\n").arg(X1).arg(Y1).arg(X2).arg(Y2);
  };
  // The angles are in degrees and run counter-clockwise, so 270 to 90 is the right half of the
  // circle and 90 to 270 the left.
  auto Arco = [](double X, double Y, double R, double A1, double A2) {
    return QString("0\nARC\n8\n0\n10\n%1\n20\n%2\n40\n%3\n50\n%4\n51\n%5\n").arg(X).arg(Y).arg(R).arg(A1).arg(A2);
  };
  auto Circulo = [](double X, double Y, double R) {
    return QString("0\nCIRCLE\n8\n0\n10\n%1\n20\n%2\n40\n%3\n").arg(X).arg(Y).arg(R);
  };
  auto Entidades = [](const QString &T) { return "0\nSECTION\n2\nENTITIES\n" + T + "0\nENDSEC\n0\nEOF\n"; };
  const QString Marco = Linea(0, 0, 10, 0) + Linea(10, 0, 10, 5) + Linea(10, 5, 0, 5) + Linea(0, 5, 0, 0);
  const double Pi = 3.14159265358979;
  // Area is worked out by hand. The slot is 20 x 10 plus two half circles of radius 5, so 200 + 25
  // Pi; the ring is 100 Pi - 16 Pi = 84 Pi. The block is a 10 x 5 frame scaled by 2 and 3, so 50 x
  // 6 = 300, which its turn and offset do not change.
  struct TCaso {
    const char *Nombre;
    QString Texto;
    double Area;
  } Casos[] = {
      {"triangulo", Entidades(Linea(0, 0, 40, 0) + Linea(40, 0, 0, 30) + Linea(0, 30, 0, 0)), 600},
      {"ranura", Entidades(Linea(0, 0, 20, 0) + Arco(20, 5, 5, 270, 90) + Linea(20, 10, 0, 10) + Arco(0, 5, 5, 90, 270)),
       200 + 25 * Pi},
      {"polilinea", QString::fromLatin1(Placa), 800 - 9 * Pi},
      {"circulo", Entidades(Circulo(0, 0, 10)), 100 * Pi},
      {"anillo", Entidades(Circulo(0, 0, 10) + Circulo(0, 0, 4)), 84 * Pi},
      {"bloque", "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nMARCO\n10\n0\n20\n0\n" + Marco +
                     "0\nENDBLK\n0\nENDSEC\n" +
                     Entidades("0\nINSERT\n2\nMARCO\n10\n100\n20\n0\n41\n2\n42\n3\n50\n90\n"),
       300},
  };
  TEscenario E;
  TMainForm &P = E.Principal();
  TMDIChild *W = P.AbrirDocumento(QString());
  TVix &V = W->Vix();
  QStringList Elegidos;
  P.ElegirDXFAbrir = [&] { return Elegidos; };
  for (int Vuelta = 0; Vuelta < 2; ++Vuelta) {
    for (const TCaso &C : Casos) {
      // The round number goes into the name, so the second round imports new files instead of
      // writing over the first ones.
      const QString Nombre = QString("%1%2.dxf").arg(C.Nombre).arg(Vuelta);
      E.Escribir(Nombre, C.Texto.toLatin1());
      Elegidos = {E.Ruta(Nombre)};
      const int32_t Antes = V.GetPiezas()->Contador();
      E.Mostrados.clear();
      P.Accion("AFImportarDXF")->trigger();
      // On failure this prints the case and the messages shown, since the loop alone would not
      // tell which drawing was refused.
      QVERIFY2(E.Mostrados.isEmpty(), qPrintable(C.Nombre + (": " + E.Mostrados.join(" / "))));
      QCOMPARE(V.GetPiezas()->Contador(), Antes + 1);
      // Items count from 1, so the new piece sits one past the old count.
      TPieza *Pieza = V.GetPiezas()->GetItem(Antes + 1);
      QVERIFY2(Pieza->GetForma(), C.Nombre);
      // The tolerance is relative, one part in a thousand: 0.3 for the block's 300.
      QVERIFY2(std::fabs(Pieza->GetForma()->GetAreaMed() - C.Area) < 1e-3 * C.Area,
               qPrintable(QString("%1: %2").arg(C.Nombre).arg(Pieza->GetForma()->GetAreaMed())));
      QVERIFY(Pieza->GetLargo() > 0);
    }
  }
  V.Incluir(eGuardado);
}

void ComandosDXFTest::importChoosesDrawingsAndAddsShapedPieces() {
  TEscenario E;
  TMainForm &P = E.Principal();
  // The import adds to the active job, so with no job window there is nowhere to put the pieces.
  QVERIFY(!E.Habilitada("AFImportarDXF")); // no job window yet
  TMDIChild *W = P.AbrirDocumento(QString());
  QVERIFY(E.Habilitada("AFImportarDXF"));
  E.Escribir("placa.dxf", Placa);
  // The circle's radius is a word instead of a number. It stands on the eighth line of the text,
  // the line the message must name.
  E.Escribir("rota.dxf", "0\nSECTION\n2\nENTITIES\n0\nCIRCLE\n40\ntres\n");
  QStringList Elegidos{E.Ruta("placa.dxf")};
  P.ElegirDXFAbrir = [&] { return Elegidos; };
  P.Accion("AFImportarDXF")->trigger();
  TVix &V = W->Vix();
  QCOMPARE(V.GetPiezas()->Contador(), 1);
  TPieza *Pieza = V.GetPiezas()->GetItem(1);
  // The description comes from the file's name without its extension.
  QCOMPARE(QString::fromStdString(Pieza->GetDesc()), QString("placa"));
  QVERIFY(Pieza->GetForma());
  // The plate is 40 x 20 less a hole of radius 3. At 1e-6 the check is too tight for a coarse
  // polygon in place of the circle.
  QVERIFY(std::fabs(Pieza->GetForma()->GetAreaMed() - (800 - 9 * 3.14159265358979)) < 1e-6);
  // A damaged drawing is reported in the program's words and adds nothing.
  Elegidos = {E.Ruta("rota.dxf")};
  E.Mostrados.clear();
  P.Accion("AFImportarDXF")->trigger();
  QCOMPARE(V.GetPiezas()->Contador(), 1);
  QCOMPARE(E.Mostrados.size(), 1);
  QVERIFY2(E.Mostrados.first().contains("línea 8 del dibujo DXF: 'tres' no es un número válido"),
           qPrintable(E.Mostrados.first()));
  // Cancelling the dialog does nothing.
  Elegidos.clear();
  P.Accion("AFImportarDXF")->trigger();
  QCOMPARE(V.GetPiezas()->Contador(), 1);
  V.Incluir(eGuardado);
}

void ComandosDXFTest::exportNeedsVisibleSheetPatternsAndWritesAReadableDrawing() {
  TEscenario E;
  TMainForm &P = E.Principal();
  TMDIChild *W = P.AbrirDocumento(QString());
  TVix &V = W->Vix();
  QVERIFY(!E.Habilitada("AFExportarDXF")); // no pattern
  TMaterial *M = V.GetMateriales()->Agregar();
  M->SetLargo(1000);
  M->SetAncho(500);
  // An uncut pattern on the 1000 by 500 sheet is already enough to enable the export.
  V.GetPatrones()->Agregar(std::make_unique<TPatron>(&V, M));
  QVERIFY(E.Habilitada("AFExportarDXF"));
  QString Propuesto;
  // Keeps the name the program proposes, which must be the job's own, and answers with another
  // path.
  P.ElegirDXFGuardar = [&](const QString &Nombre) {
    Propuesto = Nombre;
    return E.Ruta("corte.dxf");
  };
  P.Accion("AFExportarDXF")->trigger();
  QCOMPARE(Propuesto, QString::fromStdString(V.GetNombre()));
  // The leading 'i' is the message type added by Responder, so this was shown as information and
  // not as an error.
  QVERIFY(E.Mostrados.contains("iLa exportación concluyó exitosamente"));
  QProcess Lector;
  Lector.start("/usr/bin/python3", {DRAVO_DXF_PY "comprobar.py", E.Ruta("corte.dxf")});
  QVERIFY(Lector.waitForFinished(60000));
  const QString Salida = QString::fromUtf8(Lector.readAllStandardOutput());
  // The reader's first line gives its error count; its error output is added to the failure text
  // in case the script itself did not run.
  QVERIFY2(Salida.startsWith("errores 0\n"), qPrintable(Salida + Lector.readAllStandardError()));
  // One visible pattern must give exactly one insert in the drawing's model space.
  QVERIFY2(Salida.contains("modelo INSERT 1\n"), qPrintable(Salida));
  // The text below the first pattern names the program.
  QFile Dibujo(E.Ruta("corte.dxf"));
  // Searched as raw bytes, so this check does not depend on the outside reader.
  QVERIFY(Dibujo.open(QIODevice::ReadOnly));
  QVERIFY(Dibujo.readAll().contains("Dibujo DXF generado con Dravo 7 7."));
  V.Incluir(eGuardado);
}

QTEST_MAIN(ComandosDXFTest)
#include "ComandosDXFTest.moc"

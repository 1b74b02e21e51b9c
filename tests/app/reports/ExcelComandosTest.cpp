// ExcelComandosTest.cpp - the program's spreadsheet commands and the scripts'
// spreadsheet import and export, driven as a user and a script would.
#include "reports/ComandosExcel.h"
#include "reports/Excel.h"
#include "reports/ExcelExport.h"
#include "reports/UExcel.h"

#include "LibrosPrueba.h"

#include "shell/Arranque.h"
#include "shell/ChildWin.h"
#include "shell/MDIChild.h"
#include "shell/MainForm.h"

#include "model/Grupo.h"
#include "model/Inicio.h"
#include "model/Pieza.h"
#include "model/Servicios.h"
#include "model/Vixorio.h"
#include "script/Teskal.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <deque>

// Drives the whole program without a screen user: each test opens a job, triggers a menu action or
// runs a script, and checks the pieces, the books on disk and what the program said. The program
// is built once in initTestCase, where its questions and messages, and the opening of finished
// books, are diverted into lists on the test object. Since MostrarModal is replaced by a lambda, a
// test acts on the dialog inside that call and the command then goes on with the returned result.
// The program and its spreadsheet forms are shared by the tests, so each clears the lists before
// the step it measures.
class ExcelComandosTest : public QObject {
  Q_OBJECT
  QTemporaryDir Carpeta;
  std::unique_ptr<TArranque> Programa;
  // Answers for coming '?' questions, used from the front; once empty, a question gets its own
  // default.
  std::deque<int> Respuestas;
  // Mostrados holds each message with its type character in front, as "i..." or "?..."; Abiertos
  // holds the paths of books that would have been opened.
  QStringList Mostrados, Abiertos;

  TMainForm &Principal() { return Programa->Principal(); }
  // Refreshes the actions first, because whether one is enabled depends on the sheet now showing.
  // A failed check returns from this helper, not from the test that called it.
  void Accion(const char *Nombre) {
    Principal().ActualizarAcciones();
    QAction *A = Principal().Accion(Nombre);
    QVERIFY2(A && A->isEnabled(), Nombre);
    A->trigger();
  }
  QStringList CodigosPiezas(TVix &V) {
    QStringList R;
    for (int32_t I = 1; I <= V.GetPiezas()->Contador(); ++I)
      R << QString::fromStdString(dynamic_cast<TPieza *>(V.GetPiezas()->GetItem(I))->GetCodigo());
    return R;
  }
  // Row P2 has "mal" where a length belongs, so of the three data rows two become pieces and one
  // becomes an error.
  QString Lista() {
    QString A = Carpeta.filePath("lista.xlsx");
    LibrosPrueba::Escribir(
        {{"sheets", QJsonArray{QJsonObject{{"name", "Lista"},
                                           {"rows", QJsonArray{QJsonArray{"Código", "Largo", "Ancho", "Cantidad"},
                                                               QJsonArray{"P1", 200, 100, 2},
                                                               QJsonArray{"P2", "mal", 100, 1},
                                                               QJsonArray{"P3", 300, 150, 4}}}}}},
         {"active", 0}},
        A);
    return A;
  }

private slots:
  void initTestCase() {
    // Set before TArranque is built, so that settings and data go to the temporary folder and not
    // to the user's own.
    qputenv("XDG_CONFIG_HOME", Carpeta.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", Carpeta.filePath("data").toUtf8());
    Programa = std::make_unique<TArranque>(QStringList{});
    Programa->Servicios().Responder = [this](char Tipo, const std::string &Msg, int Defecto, bool) {
      Mostrados << QString(QChar(Tipo)) + QString::fromStdString(Msg);
      // Only a question takes an answer from the queue; other messages return mrOk and leave it as
      // it was.
      if (Tipo != '?' || Respuestas.empty())
        return Tipo == '?' ? Defecto : mrOk;
      int R = Respuestas.front();
      Respuestas.pop_front();
      return R;
    };
    ExcelPrograma().AbrirEnPrograma = [this](const std::string &A) { Abiertos << QString::fromStdString(A); };
    ExcelPrograma().CarpetaCopias = Carpeta.filePath("copias").toStdString();
  }
  // Members are destroyed in reverse order, so without this reset the program would outlive the
  // lists that its Responder writes to.
  void cleanupTestCase() { Programa.reset(); }
  void importCommandImportsIntoTheCurrentSheet();
  void exportCommandWritesTheBookAndShowsIt();
  void scriptsImportAndExportThroughTheProgram();
};

void ExcelComandosTest::importCommandImportsIntoTheCurrentSheet() {
  QString Archivo = Lista();
  TMDIChild *V = Principal().AbrirDocumento(QString());
  // The pieces' seventh field, the group, defaults to group 1.
  V->Vix().GetGrupos()->Agregar();
  V->Cuerpo()->MostrarHoja(TChildWin::tbGrupos);
  Principal().ActualizarAcciones();
  QVERIFY2(!Principal().Accion("AFImportarExcel")->isEnabled(), "groups are not imported");
  V->Cuerpo()->MostrarHoja(TChildWin::tbPiezas);
  TFRMExcel &F = FRMExcel();
  F.ElegirArchivo = [&] { return Archivo; };
  bool Mostrada = false;
  // Plays the user's part while the dialog would be open: choose the book, tick the titles,
  // transfer, close. Another dialog is refused, which leaves Mostrada false and fails the test.
  Principal().MostrarModal = [&](QDialog &D) {
    Mostrada = &D == &F;
    if (!Mostrada)
      return false;
    QTest::mouseClick(F.btnSeleccionarLibro, Qt::LeftButton);
    F.ckbFirstRow->click(); // the titles of row 1 name the columns
    // Exactly one question is expected, "¿OK para importar?", and this answers it.
    Respuestas = {mrYes};
    QTest::mouseClick(F.btnTransfer, Qt::LeftButton);
    QTest::mouseClick(F.btnCerrar, Qt::LeftButton);
    return true;
  };
  Mostrados.clear();
  Accion("AFImportarExcel");
  QVERIFY(Mostrada);
  QCOMPARE(CodigosPiezas(V->Vix()), (QStringList{"P1", "P3"}));
  QCOMPARE(Mostrados.size(), 2);
  QVERIFY(Mostrados[0].startsWith("?¿OK para importar?"));
  QVERIFY(Mostrados[1].contains("1 registros erróneos se copiaron en la hoja de Excel \"Errores\"."));
  QCOMPARE(F.ContadorCampos(), 0); // closing forgets the fields
  // "Ir a Excel" would show the book with its error sheet: as a copy, the user's file untouched.
  TLibroXls *L = ExcelPrograma().LibroActivo();
  // The error sheet exists in the open book, while the file read back from disk still has just
  // "Lista".
  QVERIFY(L && L->HojaPorNombre("Errores"));
  QCOMPARE(LibrosPrueba::Leer(Archivo)["sheets"].toArray(), QJsonArray{"Lista"});
}

void ExcelComandosTest::exportCommandWritesTheBookAndShowsIt() {
  TMDIChild *V = Principal().AbrirDocumento(QString());
  V->Vix().GetPiezas()->Agregar()->SetCodigo("Puerta");
  QString Archivo = Carpeta.filePath("salida.xls");
  TFrmExportXL &F = FrmExportXL();
  Principal().MostrarModal = [&](QDialog &D) {
    if (&D != &F)
      return false;
    // Changing the state from code does not emit clicked, so the handler is called by hand before
    // the pieces alone are marked.
    F.ckbSelElementos->setCheckState(Qt::Unchecked);
    F.ckbSelElementosClick();
    F.Marcar(TFrmExportXL::hxPiezas, true);
    F.edBook->setText(Archivo);
    QTest::mouseClick(F.btExportar, Qt::LeftButton);
    return F.result() == QDialog::Accepted;
  };
  Abiertos.clear();
  Mostrados.clear();
  Accion("AFExportarExcel");
  // The user typed "salida.xls", but the book is written, opened and reported as "salida.xlsx".
  QString Guardado = Carpeta.filePath("salida.xlsx");
  QCOMPARE(Abiertos, QStringList{Guardado});
  // The user is told that the book was written, and where.
  QCOMPARE(Mostrados, QStringList{"iLa exportación concluyó exitosamente\nEl libro de Excel se guardó en \"" + Guardado + "\"."});
  QJsonObject J = LibrosPrueba::Leer(Guardado);
  QCOMPARE(J["sheets"].toArray(), (QJsonArray{"Piezas", "Hoja1"}));
  bool Visto = false;
  // A cell's value is at index 2 of its entry; the search covers the sheet, so the test does not
  // depend on which column holds the code.
  for (const QJsonValue &C : J["cells"].toObject()["Piezas"].toArray())
    Visto = Visto || C.toArray()[2].toString() == "Puerta";
  QVERIFY(Visto);

  // Without a name the book is not saved: the copy shown is named instead.
  Principal().MostrarModal = [&](QDialog &D) {
    if (&D != &F)
      return false;
    F.edBook->clear();
    QTest::mouseClick(F.btExportar, Qt::LeftButton);
    return F.result() == QDialog::Accepted;
  };
  Abiertos.clear();
  Mostrados.clear();
  Accion("AFExportarExcel");
  QCOMPARE(Abiertos.size(), 1);
  // The copy's name is not fixed, so only its folder is checked, and the expected message takes
  // the path from Abiertos.
  QVERIFY(Abiertos[0].startsWith(Carpeta.filePath("copias")));
  QCOMPARE(Mostrados, QStringList{"iLa exportación concluyó exitosamente\nEl libro de Excel no se guardó: se abrió una copia, \"" + Abiertos[0] + "\"."});
}

void ExcelComandosTest::scriptsImportAndExportThroughTheProgram() {
  QString Archivo = Lista();
  TMDIChild *V = Principal().AbrirDocumento(QString());
  V->Vix().GetGrupos()->Agregar();
  // Each script gets a new interpreter over the same job, and its result comes back as text.
  auto Correr = [&](const QString &Fuente) {
    TTeskal T(&V->Vix());
    return QString::fromStdString(T.TextoResultado(T.Run(Fuente.toStdString(), false)));
  };
  Mostrados.clear();
  // The materials sheet chosen by its bit, titles linked, silently.
  QCOMPARE(Correr(QString("(IMPORTAXLS 1 \"%1\" T)").arg(Archivo)), Archivo);
  // The same row is dropped as with the command, but here neither a question nor an error count is
  // shown.
  QCOMPARE(CodigosPiezas(V->Vix()), (QStringList{"P1", "P3"}));
  QVERIFY2(Mostrados.isEmpty(), qPrintable(Mostrados.join('|')));
  QVERIFY(!FRMExcel().isVisible());

  Abiertos.clear();
  QString Salida = Carpeta.filePath("script.xls");
  // The result is the path really written, "script.xlsx" for "script.xls"; the sheets show that 5
  // selects Piezas and Cintas.
  QCOMPARE(Correr(QString("(EXPORTAXLS 5 \"%1\")").arg(Salida)), Salida + "x");
  QVERIFY2(Abiertos.isEmpty(), "a script's export with a file name is not shown");
  QCOMPARE(LibrosPrueba::Leer(Salida + "x")["sheets"].toArray(), (QJsonArray{"Piezas", "Cintas", "Hoja1"}));
}

QTEST_MAIN(ExcelComandosTest)
#include "ExcelComandosTest.moc"

// ExcelFormasTest.cpp - the spreadsheet import into a job window's sheets and
// the export of a job window, on books written and read by openpyxl.
#include "reports/Excel.h"
#include "reports/ExcelExport.h"
#include "reports/UExcel.h"

#include "LibrosPrueba.h"

#include "grid/MiGrid.h"
#include "shell/ChildWin.h"
#include "../shell/CarpetasPrueba.h"
#include "shell/ServiciosQt.h"

#include "model/Cinta.h"
#include "model/Inicio.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/VixExcepciones.h"
#include "model/Vixorio.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Wraps the rows as a book with one sheet, "Lista", which is also the active one.
QJsonObject Libro(const QJsonArray &Filas) {
  return {{"sheets", QJsonArray{QJsonObject{{"name", "Lista"}, {"rows", Filas}}}}, {"active", 0}};
}

// "code:length" of each piece, in order.
QStringList Piezas(TVix &V) {
  QStringList R;
  // The model's lists count from 1, so the last index is Contador() itself.
  for (int32_t I = 1; I <= V.GetPiezas()->Contador(); ++I) {
    auto *P = dynamic_cast<TPieza *>(V.GetPiezas()->GetItem(I));
    R << QString::fromStdString(P->GetCodigo()) + ":" + QString::number(P->GetLargo());
  }
  return R;
}

// The error sheet as "row:reason" lines, or nothing.
QStringList Errores(const TFRMExcel &F) {
  QStringList R;
  if (const THojaXls *H = F.GetHojaErrores()) {
    // A wrong title row adds a line of its own, so the comparison with the expected errors fails
    // instead of passing unnoticed.
    if (H->Valor(1, 1).ComoTexto() != "FILA" || H->Valor(1, 2).ComoTexto() != "DESCRIPCION DEL ERROR")
      R << "bad title row";
    // Errors start under the titles, in row 2, and end at the first row whose first cell is empty.
    for (int32_t Fila = 2; H->Llena(Fila, 1); ++Fila)
      R << QString::fromStdString(H->Valor(Fila, 1).ComoTexto() + ":" + H->Valor(Fila, 2).ComoTexto());
  }
  return R;
}

} // namespace

class ExcelFormasTest : public QObject {
  Q_OBJECT
  QTemporaryDir Carpeta;
  std::unique_ptr<TServiciosQt> Servicios;
  QStringList Mostrados;

private slots:
  void initTestCase() {
    Servicios = ServiciosEnCarpeta(Carpeta, true);
    // Records each message behind its type character and gives every question its default answer.
    Servicios->Responder = [this](char Tipo, const std::string &Msg, int Defecto, bool) {
      Mostrados << QString(QChar(Tipo)) + QString::fromStdString(Msg);
      return Defecto;
    };
  }
  void importTableGivesThePiecesAndTheErrorRows_data();
  void importTableGivesThePiecesAndTheErrorRows();
  void importDefaultsAndTitlesFollowTheSheet();
  void stoppedImportKeepsWhatItReadAndSaysSo();
  void exportedBookHoldsTheSheetsValuesAndDrawings();
};

void ExcelFormasTest::importTableGivesThePiecesAndTheErrorRows_data() {
  QTest::addColumn<QJsonArray>("Filas");
  // One letter per import field, in field order: "ABCD" maps the first four fields and leaves the
  // others without a column.
  QTest::addColumn<QString>("Columnas");
  QTest::addColumn<QStringList>("PiezasEsperadas");
  QTest::addColumn<QStringList>("ErroresEsperados");
  QJsonValue N; // an empty cell
  QTest::newRow("good row") << QJsonArray{QJsonArray{200, 100, 3, "P1", "buena", 1, "C1"}} << "ABCDEFG"
                            << QStringList{"P1:200"} << QStringList{};
  // A bad row does not end the import: row 2 is reported by its sheet row number and row 3 still
  // becomes P3.
  QTest::newRow("bad number") << QJsonArray{QJsonArray{200, 100, 3, "P1", "buena", 1, "C1"},
                                            QJsonArray{"abc", 100, 2, "P2", "mala", 1, "C1"},
                                            QJsonArray{300, 100, 1, "P3", N, 1, "C1"}}
                              << "ABCDEFG" << QStringList{"P1:200", "P3:300"}
                              << QStringList{"2:El valor de dimensión \"abc\" es incorrecto"};
  // The size is valid, but a band that does not exist is enough to refuse the whole row.
  QTest::newRow("unknown edge band") << QJsonArray{QJsonArray{300, 150, 1, "P4", "cinta", 1, "ZZ"}} << "ABCDEFG"
                                     << QStringList{} << QStringList{"1:Cinta Izq ZZ no existe"};
  QTest::newRow("missing column") << QJsonArray{QJsonArray{250, 120, 2, "P5"}} << "ABCD" << QStringList{"P5:250"}
                                  << QStringList{};
  // The blank row in the middle counts neither as a piece nor as an error, and does not end the
  // reading.
  QTest::newRow("empty rows") << QJsonArray{QJsonArray{200, 100, 1, "A"}, QJsonArray{}, QJsonArray{300, 100, 1, "B"}}
                              << "ABCD" << QStringList{"A:200", "B:300"} << QStringList{};
  QTest::newRow("empty sheet") << QJsonArray{} << "ABCD" << QStringList{} << QStringList{};
}

void ExcelFormasTest::importTableGivesThePiecesAndTheErrorRows() {
  QFETCH(QJsonArray, Filas);
  QFETCH(QString, Columnas);
  QFETCH(QStringList, PiezasEsperadas);
  QFETCH(QStringList, ErroresEsperados);
  // The data tag gives each case its own book, as in "importar-good_row.xlsx".
  QString Archivo = Carpeta.filePath(QString("importar-%1.xlsx").arg(QTest::currentDataTag()).replace(' ', '_'));

  TVix V;
  TCinta *Cinta = V.GetCintas()->Agregar();
  Cinta->SetCodigo("C1");
  // Edge bands are named by their reference, as the grid shows them.
  QString Ref = QString::fromStdString(Cinta->Referencia());
  // The table writes "C1" because the band's reference is only known once the band exists. The
  // inner arrays are copies, so each changed row must be stored back.
  for (QJsonValueRef F : Filas) {
    QJsonArray A = F.toArray();
    for (QJsonValueRef C : A)
      if (C.toString() == "C1")
        C = Ref;
    F = A;
  }
  TChildWin W(V);
  // The seventh import field becomes the left edge band: the grid's columns decide the fields.
  for (int32_t I = 1; I < W.sgPiezas->Campos.Contador(); ++I) {
    TCampo *C = W.sgPiezas->Campos[I];
    if (C->GetNombre() == "Grupo")
      C->SetVisible(false);
    if (C->GetNombre() == "Cinta Izq")
      C->SetVisible(true);
  }
  W.MostrarHoja(TChildWin::tbPiezas);
  LibrosPrueba::Escribir(Libro(Filas), Archivo);
  TExcel Excel;
  TFRMExcel F;
  F.Excel = &Excel;
  // Comes after the columns are shown or hidden, since the fields are taken from the grid as it
  // then stands.
  PrepararImportacion(W, F);
  QCOMPARE(F.Columna(7), std::string("G"));
  F.AbrirLibro(Archivo.toStdString());
  // Clears the letters given by default, A to G. Otherwise "ABCD" would leave fields 5 to 7
  // reading columns E to G.
  for (int32_t I = 1; I <= F.ContadorCampos(); ++I)
    F.vlwCampos->item(I - 1, 1)->setText({});
  F.AsignarColumnas(Columnas.toStdString());
  Mostrados.clear();
  F.ImportarFilas(false);

  QCOMPARE(Piezas(V), PiezasEsperadas);
  QStringList Vistos = Errores(F);
  // Equal sizes are checked first, so the loop can index both lists. Only the start of each reason
  // is compared, as the text may go on.
  QCOMPARE(Vistos.size(), ErroresEsperados.size());
  for (int I = 0; I < Vistos.size(); ++I)
    QVERIFY2(Vistos[I].startsWith(ErroresEsperados[I]), qPrintable(Vistos[I]));
  QCOMPARE(F.Fallidas(), static_cast<int32_t>(ErroresEsperados.size()));
  QCOMPARE(F.Aceptadas(), static_cast<int32_t>(PiezasEsperadas.size()));
  QString Fin = "iImportación terminada.";
  if (!ErroresEsperados.isEmpty())
    Fin += QString("\n%1 registros erróneos se copiaron en la hoja de Excel \"Errores\".").arg(ErroresEsperados.size());
  // The closing message is the only one: called directly, ImportarFilas(false) does not ask for
  // confirmation.
  QCOMPARE(Mostrados, QStringList{Fin});
  // The buttons are back in their idle state once the import ends, even when rows failed.
  QVERIFY(!F.btnStop->isEnabled());
  QVERIFY(F.btnTransfer->isEnabled());
}

void ExcelFormasTest::importDefaultsAndTitlesFollowTheSheet() {
  QString Archivo = Carpeta.filePath("titulos.xlsx");
  // "Nada" matches no field and " Ancho " needs trimming, so Largo, Ancho and Código should find
  // columns C, D and A.
  LibrosPrueba::Escribir(Libro(QJsonArray{QJsonArray{"Código", "Nada", "Largo", " Ancho "},
                                          QJsonArray{"M1", "x", 2440, 1220}, QJsonArray{"M2", "y", 3050, 1830}}),
                         Archivo);
  TVix V;
  TChildWin W(V);
  W.MostrarHoja(TChildWin::tbMateriales);
  TExcel Excel;
  TFRMExcel F;
  F.Excel = &Excel;
  PrepararImportacion(W, F);
  QCOMPARE(F.windowTitle(), QString("Materiales"));
  QCOMPARE(F.ContadorCampos(), 7);
  QCOMPARE(F.Defecto(6), std::string("1"));
  QCOMPARE(F.Defecto(7), std::string("0"));
  F.AbrirLibro(Archivo.toStdString());
  QCOMPARE(F.cbHojas->count(), 1);
  // Needs the book open, since it reads the titles from it; it also ticks the first-row box, as
  // the next check shows.
  F.EnlazarColumnas();
  QVERIFY(F.ckbFirstRow->isChecked());
  // Titles match field names exactly, once trimmed; other fields keep no column.
  QCOMPARE(F.Columna(1), std::string("C"));
  QCOMPARE(F.Columna(2), std::string("D"));
  QCOMPARE(F.Columna(4), std::string("A"));
  QCOMPARE(F.Columna(3), std::string());
  F.ImportarFilas(true);
  QCOMPARE(V.GetMateriales()->Contador(), 2);
  // Item 2 comes from sheet row 3, because the title row gives no material and is not counted in
  // Leidas either.
  auto *M = dynamic_cast<TMaterial *>(V.GetMateriales()->GetItem(2));
  QCOMPARE(M->GetCodigo(), std::string("M2"));
  QCOMPARE(M->GetLargo(), 3050.0f);
  QCOMPARE(M->GetAncho(), 1830.0f);
  QCOMPARE(F.Leidas(), 2);
}

void ExcelFormasTest::stoppedImportKeepsWhatItReadAndSaysSo() {
  QJsonArray Filas;
  for (int I = 1; I <= 10; ++I)
    Filas.append(QJsonArray{I, QString("fila %1").arg(I)});
  QString Archivo = Carpeta.filePath("diez.xlsx");
  LibrosPrueba::Escribir(Libro(Filas), Archivo);
  TExcel Excel;
  TFRMExcel F;
  F.Excel = &Excel;
  // The arguments are name, column and default. "Texto" has no column, so it gives "fijo" in each
  // row although column B holds text.
  F.AgregarCampoImportar("Número", "A", "");
  F.AgregarCampoImportar("Texto", "", "fijo");
  F.AbrirLibro(Archivo.toStdString());
  QStringList Vistas;
  // Receives a row's values in field order. Throwing EVix marks that row as failed, and the import
  // goes on to the next.
  F.AlImportarFila = [&](std::vector<Variant> &V) {
    Vistas << QString::fromStdString(V[0].ComoTexto() + "/" + V[1].ComoTexto());
    if (Vistas.size() == 3)
      throw EVix("tercera fila\r\nmala");
    if (Vistas.size() == 7)
      F.Detener = true; // as the stop button does
  };
  Mostrados.clear();
  F.ImportarFilas(false);
  QCOMPARE(Vistas.size(), 7);
  QCOMPARE(Vistas[1], QString("2/fijo")); // a field without a column takes its default
  // Row 7 is finished after the stop is asked for, and rows 8 to 10 are never read. The failed
  // third row counts as read too.
  QCOMPARE(F.Leidas(), 7);
  QCOMPARE(F.Fallidas(), 1);
  // The line break inside the exception's text becomes one space, so the reason fits on a line of
  // its cell.
  QCOMPARE(Errores(F), QStringList{"3:tercera fila mala"});
  QCOMPARE(Mostrados, QStringList{"iImportación terminada.\n1 registros erróneos se copiaron en la hoja de Excel \"Errores\"."});
  QVERIFY(!F.lbCount->isVisible());
}

void ExcelFormasTest::exportedBookHoldsTheSheetsValuesAndDrawings() {
  TVix V;
  TMaterial *M = V.GetMateriales()->Agregar();
  M->SetCodigo("Tablero");
  M->SetLargo(1000);
  M->SetAncho(500);
  // Gives P1 a length of 200 and P2 a length of 400; the second is looked for later in cell B7.
  for (int I = 1; I <= 2; ++I) {
    TPieza *P = V.GetPiezas()->Agregar();
    P->SetCodigo("P" + std::to_string(I));
    P->SetLargo(200.0f * I);
    P->SetAncho(100);
  }
  // Chosen before the patterns are added: the first pattern's sheet is later expected to show this
  // board's 1000 X 500.
  V.GetMateriales()->SetIDActual(1);
  TPatron *Pat = V.GetPatrones()->Agregar();
  Pat->GetRaiz()->CutVertical(300);
  // Piece 1, 200 by 100, goes into the part left of the cut at 300, so the first pattern has
  // something to draw and label.
  Pat->GetRaiz()->GetIzq()->DistribuirPieza(1);
  V.GetPatrones()->Agregar(); // a pattern without pieces
  TChildWin W(V);
  TExcel Excel;
  // Hides the member of the same name: here it holds opened books, not messages.
  QStringList Mostrados;
  Excel.AbrirEnPrograma = [&](const std::string &A) { Mostrados << QString::fromStdString(A); };
  TFrmExportXL F;
  F.ckbSelElementos->setCheckState(Qt::Unchecked);
  F.ckbSelElementosClick();
  for (int32_t I : {TFrmExportXL::hxPiezas, TFrmExportXL::hxMateriales, TFrmExportXL::hxPatrones})
    F.Marcar(I, true);
  // Some elements are marked but not all, so the box that stands for all of them shows the middle
  // state.
  QCOMPARE(F.ckbSelElementos->checkState(), Qt::PartiallyChecked);
  QString Archivo = Carpeta.filePath("exportado.xls");
  F.Preparar(Excel, W, Archivo.toStdString(), 0x800000, 0xF0CAA6, false);
  F.ExportarLibro();
  QVERIFY(Mostrados.isEmpty());

  QJsonObject J = LibrosPrueba::Leer(Carpeta.filePath("exportado.xlsx"));
  // Each pattern has a sheet of its own, and the book's own "Hoja1" stays last.
  QCOMPARE(J["sheets"].toArray(),
           (QJsonArray{"Piezas", "Materiales", "Patrón 1", "Patrón 2", "Hoja1"}));
  QJsonObject Celdas = J["cells"].toObject();
  // Finds a cell by sheet and address and returns its value. A cell that is not there gives a null
  // value, which reads as an empty text or 0.
  auto Valor = [&](const char *Hoja, const char *Celda) -> QJsonValue {
    for (const QJsonValue &C : Celdas[Hoja].toArray())
      if (C.toArray()[0].toString() == Celda)
        return C.toArray()[2];
    return {};
  };
  // The leftmost sheet: the note, two rows pushed down, then the title block,
  // the categories, the field titles and the data.
  QVERIFY(Valor("Piezas", "A1").toString().startsWith("Libro de Excel generado con"));
  QCOMPARE(Valor("Piezas", "A3").toString(), QString("Piezas"));
  QCOMPARE(Valor("Piezas", "A5").toString(), QString("ID"));
  QCOMPARE(Valor("Piezas", "B5").toString(), QString("Largo"));
  QCOMPARE(Valor("Piezas", "A6").toDouble(), 1.0); // numbers stay numbers
  // Row 6 is the first piece, so row 7 is the second, with 200 * 2 = 400.
  QCOMPARE(Valor("Piezas", "B7").toDouble(), 400.0);
  // The next sheet keeps its rows: title, categories, field titles, data.
  QCOMPARE(Valor("Materiales", "A1").toString(), QString("Materiales"));
  QCOMPARE(Valor("Materiales", "A3").toString(), QString("ID"));
  QCOMPARE(Valor("Materiales", "B4").toDouble(), 1000.0);
  // The title is merged across the visible columns: seven of them would give "A1:G1". One letter
  // is enough up to 26 columns.
  QVERIFY(J["merged"].toObject()["Materiales"].toArray().contains(QJsonValue("A1:" + QString(QChar('A' + W.sgMateriales->ContadorVisibles() - 1)) + "1")));
  QCOMPARE(Valor("Patrón 1", "A1").toString(), QString("Patrón 1 - 1000 X 500"));

  QJsonObject Dibujos = J["drawings"].toObject();
  QJsonObject D1 = Dibujos["Patrón 1"].toObject();
  // The whole drawing is anchored as a single group, so it moves as one object; its parts are
  // counted inside that group.
  QCOMPARE(D1["anchors"].toInt(), 1);
  QCOMPARE(D1["grouped"].toArray(), QJsonArray{true});
  QVERIFY(D1["groups"].toArray()[0].toInt() > 2);
  bool Texto = false;
  for (const QJsonValue &S : D1["shapes"].toArray())
    Texto = Texto || S.toObject()["kind"].toString() == "textbox";
  QVERIFY2(Texto, "the piece's label is a text box");
  // A pattern without pieces still gets its sheet and its drawing.
  QVERIFY(Dibujos["Patrón 2"].toObject()["anchors"].toInt() == 1);
}

QTEST_MAIN(ExcelFormasTest)
#include "ExcelFormasTest.moc"

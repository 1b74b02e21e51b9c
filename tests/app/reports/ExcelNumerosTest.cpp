// ExcelNumerosTest.cpp - what a shop sums and sorts: the exported workbook
// and a table report's ".xls" hold the grids' numbers as numbers, read back
// by openpyxl and xlrd, and every cell shows the text its grid shows.
#include "reports/Excel.h"
#include "reports/ExcelExport.h"
#include "reports/ExportarTabla.h"

#include "LibrosPrueba.h"

#include "grid/MiGrid.h"
#include "shell/ChildWin.h"
#include "../shell/CarpetasPrueba.h"
#include "shell/ServiciosQt.h"

#include "model/Inicio.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Reporte.h"
#include "model/VixProps.h"
#include "model/Vixorio.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// What leer_celdas.py reads of a book: sheet -> (row, column) -> [kind, value, format, shown].
using TCeldas = std::map<std::pair<int, int>, QJsonArray>;
// The script answers with one array of cells per sheet, each cell as [row, column, kind, value,
// format, shown]. Row and column become the key, so the kept array starts at the kind: index 0 is
// "n" or "s", 1 the value, 3 the shown text. A failed interpreter run throws from Python instead
// of giving an empty map.
std::map<QString, TCeldas> LeerCeldas(const QString &Archivo) {
  const QJsonObject J =
      QJsonDocument::fromJson(LibrosPrueba::Python({DRAVO_PRUEBAS_LIBROS "/leer_celdas.py", Archivo})).object();
  std::map<QString, TCeldas> R;
  for (auto I = J.begin(); I != J.end(); ++I)
    for (const QJsonValue &C : I.value().toArray()) {
      const QJsonArray A = C.toArray();
      R[I.key()][{A[0].toInt(), A[1].toInt()}] = QJsonArray{A[2], A[3], A[4], A[5]};
    }
  return R;
}

// The cell showing a text, or an empty array.
QJsonArray Buscar(const TCeldas &C, const QString &Texto) {
  // std::map walks its keys by row and then by column, so a text shown by several cells gives the
  // topmost, leftmost one.
  for (const auto &[Pos, A] : C)
    if (A[3].toString() == Texto)
      return A;
  return {};
}

// A job whose grids show measures, money, areas, percentages and codes.
void LlenarTrabajo(TVix &V) {
  TMaterial *M = V.GetMateriales()->Agregar();
  M->SetCodigo("Tablero");
  M->SetLargo(2440);
  M->SetAncho(1220);
  M->SetCosto(488114); // 48.8114, in ten-thousandths
  struct {
    const char *Codigo;
    float Largo, Ancho;
    int Cantidad;
  } Piezas[] = {{"P1", 2000, 300, 2}, {"007", 94.28f, 300, 1}};
  // "007" proves that a code with leading zeros is not taken for 7. P1 is 2000 x 300, the 0.6 m2
  // that both tests look for; its quantity of 2 does not enter that area.
  for (const auto &K : Piezas) {
    TPieza *P = V.GetPiezas()->Agregar();
    P->SetCodigo(K.Codigo);
    P->SetLargo(K.Largo);
    P->SetAncho(K.Ancho);
    P->SetCantidad(K.Cantidad);
  }
  V.GetMateriales()->SetIDActual(1);
  TPatron *Pat = V.GetPatrones()->Agregar();
  // The cut comes first because it makes the left part that GetIzq returns, 2000 wide to match
  // P1's length.
  Pat->GetRaiz()->CutVertical(2000);
  Pat->GetRaiz()->GetIzq()->DistribuirPieza(1);
  TReporte *R = V.GetReportes()->Agregar();
  R->SetFiltro(0);
  R->SetTitulo("Listado");
  for (int32_t Codigo : {5, 2, 36})
    R->AgregarCampo(Codigo, mpPieza);
  // Runs once the three fields are in; the ".xls" test reads the resulting table without running
  // it again.
  R->Ejecutar();
}

} // namespace

class ExcelNumerosTest : public QObject {
  Q_OBJECT
  QTemporaryDir Carpeta;
  // Declared after Carpeta, so the services are destroyed before the folder is removed.
  std::unique_ptr<TServiciosQt> Servicios;

private slots:
  void initTestCase() {
    Servicios = ServiciosEnCarpeta(Carpeta, true);
  }
  void exportedBookHoldsTheGridsNumbers();
  void reportXlsHoldsTheTablesNumbers();
};

void ExcelNumerosTest::exportedBookHoldsTheGridsNumbers() {
  TVix V;
  LlenarTrabajo(V);
  TChildWin W(V);
  W.CargarHojaReporte(dynamic_cast<TReporte *>(V.GetReportes()->GetItem(1)));
  TExcel Excel;
  TFrmExportXL F;
  // setCheckState emits no clicked signal, so the handler is called by hand, and the four sheets
  // wanted are marked after it.
  F.ckbSelElementos->setCheckState(Qt::Unchecked);
  F.ckbSelElementosClick();
  for (int32_t I : {TFrmExportXL::hxPiezas, TFrmExportXL::hxMateriales, TFrmExportXL::hxSolucion,
                    TFrmExportXL::hxReportes})
    F.Marcar(I, true);
  const QString Archivo = Carpeta.filePath("numeros.xlsx");
  F.Preparar(Excel, W, Archivo.toStdString(), 0x800000, 0xF0CAA6, false);
  F.ExportarLibro();
  const std::map<QString, TCeldas> Libro = LeerCeldas(Archivo);

  // Every text of each grid, in its place on its sheet (the leftmost sheet two rows lower).
  struct {
    const char *Hoja;
    TMiGrid *Grid;
    int Desplazamiento;
  } Hojas[] = {{"Piezas", W.sgPiezas, 2}, {"Materiales", W.sgMateriales, 0}, {"Solución", W.sgResultados, 0},
               {"Listado", W.sgReporte, 0}};
  int Numeros = 0;
  for (const auto &H : Hojas) {
    QVERIFY2(Libro.count(H.Hoja), H.Hoja);
    const TCeldas &C = Libro.at(H.Hoja);
    // Grid row 1 lands on sheet row Primera + 1: row 3 for a plain grid, row 4 for one with
    // categories, and two rows lower on Piezas. Grid columns count from 0, sheet columns from 1.
    const int Primera = (H.Grid->GetCategorizar() ? 3 : 2) + H.Desplazamiento;
    int EnHoja = 0;
    for (int32_t R = 1; R <= H.Grid->GetContadorFilas(); ++R)
      for (int32_t Col = 0; Col < H.Grid->ContadorVisibles(); ++Col) {
        const QString T = QString::fromStdString(H.Grid->LeerCelda(Col, R));
        const auto I = C.find({Primera + R, Col + 1});
        // A blank grid cell must leave no cell in the file, not even one with an empty text.
        if (T.isEmpty()) {
          QVERIFY(I == C.end());
          continue;
        }
        QVERIFY2(I != C.end(), qPrintable(QString("%1 %2,%3 %4").arg(H.Hoja).arg(R).arg(Col).arg(T)));
        QCOMPARE(I->second[3].toString(), T);
        EnHoja += I->second[0].toString() == "n";
      }
    // Asked of each sheet, since the total below could be reached by one sheet while another holds
    // nothing but texts.
    QVERIFY2(EnHoja > 0, H.Hoja);
    Numeros += EnHoja;
  }
  QVERIFY(Numeros > 10);
  // The shop's values: measures and money as numbers, codes as texts.
  struct {
    const char *Hoja, *Texto, *Tipo;
    double Valor;
  } Casos[] = {{"Piezas", "2000", "n", 2000},       {"Piezas", "94.28", "n", 94.28},
               {"Piezas", "P1", "s", 0},            {"Piezas", "007", "s", 0},
               {"Materiales", "2440", "n", 2440},   {"Materiales", "$48.8114", "n", 48.8114},
               {"Materiales", "Tablero", "s", 0},   {"Listado", "2000", "n", 2000},
               {"Listado", "0.6 m2", "n", 0.6},     {"Listado", "007", "s", 0}};
  // The text cases carry a Valor of 0 that is not compared.
  for (const auto &K : Casos) {
    const QJsonArray A = Buscar(Libro.at(K.Hoja), QString::fromUtf8(K.Texto));
    QVERIFY2(!A.isEmpty(), K.Texto);
    QCOMPARE(A[0].toString(), QString(K.Tipo));
    // QCOMPARE lets doubles differ by about one part in 10^12. The job keeps 94.28 as a float,
    // near 94.2799988, which is further off than that, so the cell must hold the number its text
    // spells.
    if (A[0].toString() == "n")
      QCOMPARE(A[1].toDouble(), K.Valor);
  }
  // The field titles stay texts.
  QCOMPARE(Libro.at("Materiales").at({3, 1})[0].toString(), QString("s"));
}

void ExcelNumerosTest::reportXlsHoldsTheTablesNumbers() {
  TVix V;
  LlenarTrabajo(V);
  TReporte *R = dynamic_cast<TReporte *>(V.GetReportes()->GetItem(1));
  const QString Archivo = Carpeta.filePath("piezas.xls");
  ExportarTabla(*R, "Taller - Piezas", Archivo.toStdString(), ftXLS);
  // Takes the first sheet whatever its name. The cells are copied because the map is a temporary
  // that ends with this statement.
  const TCeldas C = LeerCeldas(Archivo).begin()->second;
  // The titles, then a row per record with the texts the report shows.
  for (int32_t Col = 0; Col < 3; ++Col)
    QCOMPARE(C.at({1, Col + 1})[0].toString(), QString("s"));
  QCOMPARE(R->GetContadorReg(), 2);
  // Records count from 1 and lie below the title row, so field 0 of record 2 is read from row 3,
  // column 1.
  for (int32_t Fila = 1; Fila <= 2; ++Fila)
    for (int32_t Col = 0; Col < 3; ++Col)
      QCOMPARE(C.at({Fila + 1, Col + 1})[3].toString(), QString::fromStdString(R->GetTablaF(Fila, Col)));
  // The unit belongs to the format: the value is 0.6 while the shown text keeps "m2".
  const QJsonArray Area = Buscar(C, "0.6 m2");
  QCOMPARE(Area[0].toString(), QString("n"));
  QCOMPARE(Area[1].toDouble(), 0.6);
  QCOMPARE(Buscar(C, "2000")[0].toString(), QString("n"));
  QCOMPARE(Buscar(C, "007")[0].toString(), QString("s"));
}

QTEST_MAIN(ExcelNumerosTest)
#include "ExcelNumerosTest.moc"

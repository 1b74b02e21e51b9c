// ExcelDibujoFormasTest.cpp - the worksheet drawing of a pattern whose leaf
// nests free shapes: every placed shape is one freeform of the sheet, in its
// piece's colour, read back from the book by an independent reader.
#include "reports/Excel.h"
#include "reports/ExcelExport.h"

#include "LibrosPrueba.h"
#include "../../engine/model/ArbolFixture.h"

#include "shell/ChildWin.h"
#include "../shell/CarpetasPrueba.h"
#include "shell/ServiciosQt.h"

#include "model/Inicio.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

// Exports a one-pattern job to a book and counts the nested shapes in the drawing of its sheet.
// The pattern is built from a single green piece with three shapes, so the three can be told from
// the rest of the drawing by kind and fill. The form must be prepared with the book, window and
// path before it exports.
class ExcelDibujoFormasTest : public QObject {
  Q_OBJECT
  QTemporaryDir Carpeta;
  std::unique_ptr<TServiciosQt> Servicios;

private slots:
  void initTestCase() {
    Servicios = ServiciosEnCarpeta(Carpeta, true);
  }
  void patternSheetDrawsEveryNestedShape();
};

void ExcelDibujoFormasTest::patternSheetDrawsEveryNestedShape() {
  TVix V;
  TPieza *P = arbol::PiezaConForma(V, 200, 100, 3);
  // Green reads the same with its red and blue bytes swapped, so the fill compares as "00FF00" in
  // either order.
  P->SetColor(0x00FF00);
  arbol::PatronConFormas(V, P, 3);

  TChildWin W(V);
  TExcel Excel;
  TFrmExportXL F;
  F.ckbSelElementos->setCheckState(Qt::Unchecked);
  F.ckbSelElementosClick();
  F.Marcar(TFrmExportXL::hxPatrones, true);
  const QString Archivo = Carpeta.filePath("formas.xls");
  F.Preparar(Excel, W, Archivo.toStdString(), 0x800000, 0xF0CAA6, false);
  F.ExportarLibro();

  // Asked for as "formas.xls", the book is written with the xlsx extension.
  const QJsonObject J = LibrosPrueba::Leer(Carpeta.filePath("formas.xlsx"));
  const QJsonArray Figuras = J["drawings"].toObject()[QString::fromUtf8("Patrón 1")].toObject()["shapes"].toArray();
  QVERIFY2(!Figuras.isEmpty(), qPrintable(QJsonDocument(J).toJson()));
  int Formas = 0;
  for (const QJsonValue &S : Figuras) {
    const QJsonObject O = S.toObject();
    if (O["kind"].toString() == "freeform" && O["fill"].toString().compare("00FF00", Qt::CaseInsensitive) == 0)
      ++Formas;
  }
  QCOMPARE(Formas, 3);
  V.Incluir(eGuardado);
}

QTEST_MAIN(ExcelDibujoFormasTest)
#include "ExcelDibujoFormasTest.moc"

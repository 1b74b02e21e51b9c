// ExcelImportarTest.cpp - importing a shop's list of pieces through "Archivo >
// Importar > Hoja de Excel...", as a new user does: a new job, a book made by
// openpyxl, the titles box ticked.
#include "reports/ComandosExcel.h"
#include "reports/Excel.h"
#include "reports/UExcel.h"

#include "LibrosPrueba.h"

#include "shell/Arranque.h"
#include "shell/ChildWin.h"
#include "shell/MDIChild.h"
#include "shell/MainForm.h"

#include "model/Grupo.h"
#include "model/Pieza.h"
#include "model/Servicios.h"
#include "model/Vixorio.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <deque>

class ExcelImportarTest : public QObject {
  Q_OBJECT
  QTemporaryDir Carpeta;
  std::unique_ptr<TArranque> Programa;
  QStringList Mostrados;

  TMainForm &Principal() { return Programa->Principal(); }
  QString Libro(const QString &Nombre, const QJsonArray &Filas) {
    QString A = Carpeta.filePath(Nombre);
    LibrosPrueba::Escribir({{"sheets", QJsonArray{QJsonObject{{"name", "Lista"}, {"rows", Filas}}}}, {"active", 0}},
                           A);
    return A;
  }
  // The shop's list: code, description, length, width, quantity.
  QString ListaTaller() {
    QJsonArray Filas{QJsonArray{"Código", "Descripción", "Largo", "Ancho", "Cantidad"}};
    for (int I = 1; I <= 7; ++I)
      Filas.append(QJsonArray{QString("P%1").arg(I), QString("Puerta %1").arg(I), 100 * I + 0.5, 300, I});
    return Libro("taller.xlsx", Filas);
  }
  // Runs the menu command; Usar acts on the form while it is shown.
  void Importar(const std::function<void(TFRMExcel &)> &Usar) {
    TFRMExcel &F = FRMExcel();
    bool Mostrada = false;
    Principal().MostrarModal = [&](QDialog &D) {
      Mostrada = &D == &F;
      if (!Mostrada)
        return false;
      // As the dialog's own showing does.
      F.show();
      Usar(F);
      QTest::mouseClick(F.btnCerrar, Qt::LeftButton);
      return true;
    };
    Principal().ActualizarAcciones();
    QAction *A = Principal().Accion("AFImportarExcel");
    QVERIFY(A && A->isEnabled());
    A->trigger();
    QVERIFY(Mostrada);
  }
  static void Transferir(TFRMExcel &F) {
    QTest::mouseClick(F.btnTransfer, Qt::LeftButton);
  }
  TPieza *Pieza(TVix &V, int32_t I) { return dynamic_cast<TPieza *>(V.GetPiezas()->GetItem(I)); }

private slots:
  void initTestCase() {
    qputenv("XDG_CONFIG_HOME", Carpeta.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", Carpeta.filePath("data").toUtf8());
    Programa = std::make_unique<TArranque>(QStringList{});
    Programa->Servicios().Responder = [this](char Tipo, const std::string &Msg, int, bool) {
      Mostrados << QString(QChar(Tipo)) + QString::fromStdString(Msg);
      return Tipo == '?' ? mrYes : mrOk;
    };
    ExcelPrograma().AbrirEnPrograma = [](const std::string &) {};
    ExcelPrograma().CarpetaCopias = Carpeta.filePath("copias").toStdString();
  }
  void cleanupTestCase() { Programa.reset(); }
  void aNewJobWithoutGroupsTakesEveryPiece();
  void aGroupCellNamingNoGroupFailsItsRow();
};

void ExcelImportarTest::aNewJobWithoutGroupsTakesEveryPiece() {
  const QString Archivo = ListaTaller();
  TMDIChild *V = Principal().AbrirDocumento(QString());
  QCOMPARE(V->Vix().GetGrupos()->Contador(), 0);
  V->Cuerpo()->MostrarHoja(TChildWin::tbPiezas);
  FRMExcel().ElegirArchivo = [&] { return Archivo; };
  Mostrados.clear();
  Importar([](TFRMExcel &F) {
    QTest::mouseClick(F.btnSeleccionarLibro, Qt::LeftButton);
    F.ckbFirstRow->click();
    Transferir(F);
  });
  QCOMPARE(Mostrados, (QStringList{"?¿OK para importar?", "iImportación terminada."}));
  QCOMPARE(V->Vix().GetPiezas()->Contador(), 7);
  for (int32_t I = 1; I <= 7; ++I) {
    TPieza *P = Pieza(V->Vix(), I);
    QCOMPARE(P->GetCodigo(), "P" + std::to_string(I));
    QCOMPARE(P->GetDesc(), "Puerta " + std::to_string(I));
    QCOMPARE(P->GetLargo(), 100.0f * I + 0.5f);
    QCOMPARE(P->GetAncho(), 300.0f);
    QCOMPARE(P->GetCantidad(), I);
    QVERIFY2(!P->GetGrupo(), "an unmapped group field names no group of a job without groups");
  }

  // Opened again with the box still ticked and the book still chosen: the
  // fields follow the titles, and importing at once reads the right columns.
  QStringList Columnas;
  Mostrados.clear();
  Importar([&](TFRMExcel &F) {
    QVERIFY(F.ckbFirstRow->isChecked());
    for (int32_t I = 1; I <= F.ContadorCampos(); ++I)
      Columnas << F.vlwCampos->item(I - 1, 0)->text() + "=" + QString::fromStdString(F.Columna(I));
    Transferir(F);
  });
  QCOMPARE(Columnas, (QStringList{"Largo=C", "Ancho=D", "Cantidad=E", "Código=A", "Descripción=B",
                                  "Activo=", "Grupo="}));
  QCOMPARE(V->Vix().GetPiezas()->Contador(), 14);
  QCOMPARE(Pieza(V->Vix(), 14)->GetCodigo(), std::string("P7"));
  QCOMPARE(Pieza(V->Vix(), 14)->GetLargo(), 700.5f);
  QCOMPARE(Mostrados.last(), QString("iImportación terminada."));
}

void ExcelImportarTest::aGroupCellNamingNoGroupFailsItsRow() {
  TMDIChild *V = Principal().AbrirDocumento(QString());
  TGrupo *Sur = V->Vix().GetGrupos()->Agregar();
  Sur->SetCodigo("Sur");
  // Groups are named as the grid shows them, by their reference.
  const QString RefSur = QString::fromStdString(Sur->Referencia());
  const QString Archivo = Libro("grupos.xlsx", QJsonArray{QJsonArray{"Código", "Largo", "Ancho", "Grupo"},
                                                          QJsonArray{"A", 200, 100},
                                                          QJsonArray{"B", 200, 100, 1},
                                                          QJsonArray{"C", 200, 100, "Norte"},
                                                          QJsonArray{"D", 200, 100, RefSur}});
  V->Cuerpo()->MostrarHoja(TChildWin::tbPiezas);
  FRMExcel().ElegirArchivo = [&] { return Archivo; };
  Mostrados.clear();
  Importar([](TFRMExcel &F) {
    QTest::mouseClick(F.btnSeleccionarLibro, Qt::LeftButton);
    QVERIFY(F.ckbFirstRow->isChecked()); // still ticked: the new book's titles are mapped
    QCOMPARE(F.Columna(7), std::string("D"));
    Transferir(F);
  });
  // Group 1 exists, so B goes there, as D by the group's name; "Norte" names none.
  QCOMPARE(V->Vix().GetPiezas()->Contador(), 3);
  QCOMPARE(Pieza(V->Vix(), 1)->GetCodigo(), std::string("A"));
  QVERIFY(!Pieza(V->Vix(), 1)->GetGrupo());
  QCOMPARE(Pieza(V->Vix(), 2)->GetCodigo(), std::string("B"));
  QCOMPARE(Pieza(V->Vix(), 2)->GetGrupo(), Sur);
  QCOMPARE(Pieza(V->Vix(), 3)->GetCodigo(), std::string("D"));
  QCOMPARE(Pieza(V->Vix(), 3)->GetGrupo(), Sur);
  THojaXls *Errores = ExcelPrograma().LibroActivo()->HojaPorNombre("Errores");
  QVERIFY(Errores);
  QCOMPARE(Errores->Valor(2, 1).ComoTexto(), std::string("4"));
  QCOMPARE(Errores->Valor(2, 2).ComoTexto(), std::string("Grupo Norte no existe"));
  QVERIFY(!Errores->Llena(3, 1));
  QVERIFY(Mostrados.last().contains("1 registros erróneos se copiaron en la hoja de Excel \"Errores\""));

  // A job without groups: group 1 in a cell names no group, and says so.
  TMDIChild *Nuevo = Principal().AbrirDocumento(QString());
  Nuevo->Cuerpo()->MostrarHoja(TChildWin::tbPiezas);
  ExcelPrograma().CerrarLibro(*ExcelPrograma().LibroActivo());
  Importar([](TFRMExcel &F) {
    QTest::mouseClick(F.btnSeleccionarLibro, Qt::LeftButton);
    Transferir(F);
  });
  QCOMPARE(Nuevo->Vix().GetPiezas()->Contador(), 1); // A: an empty group cell is no group
  Errores = ExcelPrograma().LibroActivo()->HojaPorNombre("Errores");
  QVERIFY(Errores);
  QCOMPARE(Errores->Valor(2, 1).ComoTexto(), std::string("3"));
  QCOMPARE(Errores->Valor(2, 2).ComoTexto(), std::string("Grupo 1 no existe"));
}

QTEST_MAIN(ExcelImportarTest)
#include "ExcelImportarTest.moc"

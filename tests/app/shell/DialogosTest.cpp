// DialogosTest.cpp - the pattern filter, the other-data editor and the ideal
// consumption, used as the user uses them.
#include "shell/ChildWin.h"
#include "shell/DLGFiltro.h"
#include "CarpetasPrueba.h"
#include "shell/ServiciosQt.h"

#include "grid/Inspector.h"
#include "grid/MiGrid.h"

#include "model/Inicio.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Vixorio.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Four patterns on two materials; the second material is inactive.
void LlenarTrabajo(TVix &V) {
  // Both materials have the same size, so the filter can tell them apart only by whether they are
  // active.
  for (int I = 0; I < 2; ++I) {
    TMaterial *M = V.GetMateriales()->Agregar();
    M->SetLargo(1000);
    M->SetAncho(500);
  }
  for (int I = 1; I <= 4; ++I) {
    // A new pattern takes the current material, so patterns 1 and 2 belong to material 1, and 3
    // and 4 to material 2.
    V.GetMateriales()->SetIDActual(I <= 2 ? 1 : 2);
    V.GetPatrones()->Agregar();
  }
  V.GetMaterial(2)->SetActivo(false);
}

void Teclear(QComboBox *C, const QString &T) {
  // Setting the text alone enters nothing in the history; the Return key does.
  C->lineEdit()->setText(T);
  QTest::keyClick(C->lineEdit(), Qt::Key_Return);
}

} // namespace

class DialogosTest : public QObject {
  Q_OBJECT
  QTemporaryDir Carpeta;
  // Made once for the whole class, so the services outlive the dialogs of every test.
  std::unique_ptr<TServiciosQt> Servicios;

private slots:
  void initTestCase() {
    Servicios = ServiciosEnCarpeta(Carpeta, false);
  }
  void filterConditionsEnableTheirConnectors();
  void filterAppliesNarrowsAndSelects();
  void criteriaKeepAHistoryOfTwenty();
  void otherDataRowsAndTheValueEditor();
  void idealConsumptionOfTheChosenMaterial();
};

void DialogosTest::filterConditionsEnableTheirConnectors() {
  TDLGFiltro D;
  D.cbMaterial->setCurrentIndex(1);
  // This dialog is never attached to a window, so the test supplies the field to filter by.
  D.cbCampo->addItem("Aprov");
  D.cbCampo->setCurrentIndex(1);
  QVERIFY(D.ckbNegarMaterial->isEnabled());
  QVERIFY(D.ckbNegarCampo->isEnabled() && D.cbRelacion->isEnabled() && D.cbCriterio->isEnabled());
  QVERIFY(D.rbYCampo->isEnabled());
  // A connector needs its own condition and an earlier one to join it to. Nothing is chosen for
  // the pieces yet, so theirs stays disabled.
  QVERIFY(!D.rbYPiezas->isEnabled());
  D.cbPiezas->setCurrentIndex(2);
  QVERIFY(D.rbYPiezas->isEnabled());
  D.cbMaterial->setCurrentIndex(0);
  QVERIFY(!D.rbYPiezas->isEnabled());
  QVERIFY(D.rbYCampo->isEnabled()); // the pieces condition still joins the field
  // "Como" the first time shows an example pattern.
  D.cbRelacion->setCurrentIndex(3);
  // setCurrentIndex doesn't emit activated, so the user's choice is imitated by emitting it.
  emit D.cbRelacion->activated(3);
  QCOMPARE(D.cbCriterio->currentText(), QString("?*"));
}

void DialogosTest::filterAppliesNarrowsAndSelects() {
  TVix V;
  LlenarTrabajo(V);
  TChildWin W(V);
  TDLGFiltro D;
  D.Mostrar(&W);
  QVERIFY(!D.btEliminar->isEnabled());
  // Active material: patterns 1 and 2.
  D.cbMaterial->setCurrentIndex(1);
  D.BtAplicar->click();
  QCOMPARE(V.GetContadorFiltro(), 2);
  QVERIFY(D.btEliminar->isEnabled());
  QCOMPARE(V.GetPatrones()->GetIDActual(), 1);
  // Updating twice with the same conditions keeps the same patterns.
  D.btActualizar->click();
  D.btActualizar->click();
  QCOMPARE(V.GetContadorFiltro(), 2);
  // The selection of the solution.
  D.btEliminar->click();
  QCOMPARE(V.GetContadorFiltro(), 4);
  QVERIFY(!D.btEliminar->isEnabled());
  // All four patterns are shown again, so rows 2 and 3 are patterns 2 and 3.
  W.InsPatron->SeleccionarRango(2, 3);
  D.btSeleccion->click();
  QCOMPARE(V.GetContadorFiltro(), 2);
  QCOMPARE(W.PatronDeFila(1), V.GetPatron(2));
  // Applying starts again from every pattern.
  D.BtAplicar->click();
  // Had it narrowed the selection {2, 3}, only pattern 2 would be left. Two patterns beginning
  // with the first show that it started from all four.
  QCOMPARE(V.GetContadorFiltro(), 2);
  QCOMPARE(W.PatronDeFila(1), V.GetPatron(1));
  D.close();
  // Closing lets go of the window, so the dialog keeps no pointer to it.
  QVERIFY(!D.Ventana);
}

void DialogosTest::criteriaKeepAHistoryOfTwenty() {
  TDLGFiltro D;
  D.cbCampo->addItem("Aprov");
  D.cbCampo->setCurrentIndex(1);
  for (int I = 1; I <= 21; ++I)
    Teclear(D.cbCriterio, QString::number(I));
  // Of 21 entries the newest comes first and the oldest, "1", drops out, which leaves "2" in the
  // last place.
  QCOMPARE(D.cbCriterio->count(), 20);
  QCOMPARE(D.cbCriterio->itemText(0), QString("21"));
  QCOMPARE(D.cbCriterio->itemText(19), QString("2"));
  Teclear(D.cbCriterio, "10"); // already there: it does not move
  QCOMPARE(D.cbCriterio->itemText(0), QString("21"));
  QCOMPARE(D.cbCriterio->count(), 20);
}

void DialogosTest::otherDataRowsAndTheValueEditor() {
  TFrmOtrosDatos F;
  F.SetDatos("a=1;b=x y");
  QCOMPARE(F.vlDatos->rowCount(), 2);
  QCOMPARE(F.vlDatos->item(1, 1)->text(), QString("x y"));
  QCOMPARE(F.GetDatos(), QString("a=1;b=x y"));
  // A name cell opens no editor; a value cell does, and its edit is written back.
  F.show();
  QVERIFY(QTest::qWaitForWindowExposed(&F));
  F.vlDatos->setCurrentCell(0, 0);
  F.ExpandirValor();
  QVERIFY(!F.meValor->isVisible());
  F.vlDatos->setCurrentCell(0, 1);
  F.ExpandirValor();
  QVERIFY(F.meValor->isVisible());
  F.meValor->setPlainText("dos");
  // setPlainText clears the modified mark, so it is set by hand for the text to count as an edit.
  F.meValor->document()->setModified(true);
  // Losing the focus is what writes the edit back to the cell.
  F.vlDatos->setFocus();
  QApplication::processEvents();
  QCOMPARE(F.GetDatos(), QString("a=dos;b=x y"));
  // A resize drops an edit in progress.
  F.ExpandirValor();
  F.meValor->setPlainText("tres");
  F.meValor->document()->setModified(true);
  F.resize(F.width() + 40, F.height());
  QApplication::processEvents();
  QVERIFY(!F.meValor->isVisible());
  QCOMPARE(F.GetDatos(), QString("a=dos;b=x y"));
}

void DialogosTest::idealConsumptionOfTheChosenMaterial() {
  TVix V;
  for (int I = 1; I <= 3; ++I) {
    TMaterial *M = V.GetMateriales()->Agregar();
    // Lengths of 1000, 2000 and 3000 keep the materials different, so a result taken from the
    // wrong one can show.
    M->SetLargo(1000.0f * I);
    M->SetAncho(500);
  }
  TPieza *P = V.GetPiezas()->Agregar();
  P->SetLargo(500);
  P->SetAncho(500);
  P->SetCantidad(4);
  TDlgConsumo D;
  D.Preparar(V);
  QVERIFY(D.cbMaterial->isEnabled());
  // The list counts from 0 and materials from 1: index 1 is material 2.
  D.cbMaterial->setCurrentIndex(1);
  emit D.cbMaterial->activated(1);
  QCOMPARE(D.stCantidad->text(), " " + QString::fromStdString(V.FormatNum(V.GetMaterial(2)->GetConsumoIdeal())));
  TVix Vacio;
  D.Preparar(Vacio);
  QVERIFY(!D.cbMaterial->isEnabled());
  // The same dialog showed a figure for the previous job, so preparing it with an empty one must
  // clear the label.
  QVERIFY(D.stCantidad->text().isEmpty());
}

QTEST_MAIN(DialogosTest)
#include "DialogosTest.moc"

// DlgEtiquetaTest.cpp - the label layout dialog: alignment, smart options,
// the script, and where OK writes it (a node, its subtree, or the job).
#include "shell/DlgEtiqueta.h"
#include "CarpetasPrueba.h"
#include "shell/ServiciosQt.h"

#include "model/Dravo.h"
#include "model/Etiqueta.h"
#include "model/Inicio.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Salida.h"
#include "model/Vixorio.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A 1000 x 500 sheet and one pattern whose root is cut once, vertically.
TDravo *CortarPatron(TVix &V) {
  TMaterial *M = V.GetMateriales()->Agregar();
  M->SetLargo(1000);
  M->SetAncho(500);
  V.GetMateriales()->SetIDActual(1);
  TPatron *P = V.GetPatrones()->Agregar();
  TDravo *R = P->GetRaiz();
  R->DoCutVertical(400);
  return R;
}

} // namespace

class DlgEtiquetaTest : public QObject {
  Q_OBJECT
  QTemporaryDir Carpeta;
  std::unique_ptr<TServiciosQt> Servicios;

private slots:
  void initTestCase() {
    Servicios = ServiciosEnCarpeta(Carpeta, false);
  }
  void alignmentButtonsRewriteTheAlignDirective();
  void smartOptionsFollowActivar();
  void okWritesTheNodeAndCancelLeavesIt();
  void jobLevelLabelsHaveNoTextPage();
  void textPageShowsTheTextAndTakesNoTyping();
};

void DlgEtiquetaTest::alignmentButtonsRewriteTheAlignDirective() {
  TVix V;
  TDravo *N = CortarPatron(V);
  TEtiqueta E(N);
  TDlgEtiqueta D;
  D.Preparar(&E);
  D.Radio(eaTop)->click();
  D.Radio(eaOutV)->click();
  QVERIFY(E.Alineaciones & ConAlineacion(eaTop));
  QVERIFY(E.Alineaciones & ConAlineacion(eaOutV));
  // "Abajo" takes the place of "Arriba" and keeps "por fuera".
  D.Radio(eaBottom)->click();
  QVERIFY(!(E.Alineaciones & ConAlineacion(eaTop)));
  QVERIFY(E.Alineaciones & ConAlineacion(eaBottom));
  QVERIFY(E.Alineaciones & ConAlineacion(eaOutV));
  QVERIFY(D.Radio(eaBottom)->isChecked());
  QVERIFY(!D.Radio(eaTop)->isChecked());
  QVERIFY(D.Radio(eaOutV)->isChecked());
  // The directive is the script's, shown in the format page.
  QVERIFY(D.meFormato->toPlainText().contains("align", Qt::CaseInsensitive));
  QCOMPARE(D.meFormato->toPlainText(), QString::fromStdString(E.Formato).remove('\r'));
}

void DlgEtiquetaTest::smartOptionsFollowActivar() {
  TVix V;
  TEtiqueta E(CortarPatron(V));
  TDlgEtiqueta D;
  D.Preparar(&E);
  QVERIFY(D.ckbEIActivar->isChecked()); // all three by default
  D.ckbEIActivar->click();
  QCOMPARE(E.Inteligente, TEtiInteligente(0));
  QVERIFY(!D.ckbEIAlinear->isChecked() && !D.ckbEIFont->isChecked() && !D.ckbEIOcultar->isChecked());
  D.ckbEIFont->click();
  QCOMPARE(E.Inteligente, ConOpcionEti(eiReducirFuente));
  QVERIFY(D.ckbEIActivar->isChecked());
}

void DlgEtiquetaTest::okWritesTheNodeAndCancelLeavesIt() {
  TVix V;
  TDravo *R = CortarPatron(V);
  const std::string Antes = R->GetFormatoEtiqueta();
  {
    // Cancel after a change: the node keeps its format.
    TEtiqueta E(R);
    TDlgEtiqueta D;
    D.Preparar(&E);
    D.Radio(eaLeft)->click();
    D.reject();
    QCOMPARE(R->GetFormatoEtiqueta(), Antes);
  }
  TEtiqueta E(R);
  TDlgEtiqueta D;
  D.Preparar(&E);
  QVERIFY(D.ckbPropagar->isEnabled());
  QVERIFY(D.btRestaurar->isEnabled());
  D.meFormato->setPlainText("Corte #LAR");
  D.meFormato->document()->setModified(true);
  D.ckbPropagar->setChecked(true);
  D.btOK->click();
  QCOMPARE(D.result(), int(QDialog::Accepted));
  QCOMPARE(R->GetFormatoEtiqueta(), std::string("Corte #LAR"));
  // The caller extends it to the subtree when asked.
  QVERIFY(D.Propagar());
  R->PropagarEtiqueta();
  QCOMPARE(R->GetIzq()->GetFormatoEtiqueta(), std::string("Corte #LAR"));
  QCOMPARE(R->GetDer()->GetFormatoEtiqueta(), std::string("Corte #LAR"));
}

void DlgEtiquetaTest::jobLevelLabelsHaveNoTextPage() {
  TVix V;
  TEtiqueta E(&V, fsEtiPieza);
  TDlgEtiqueta D;
  D.Preparar(&E);
  QVERIFY(!D.pcPaginas->isTabVisible(D.pcPaginas->indexOf(D.tsTexto)));
  QVERIFY(!D.ckbPropagar->isEnabled());
  QVERIFY(!D.btRestaurar->isEnabled());
  D.meFormato->setPlainText("#COD");
  D.meFormato->document()->setModified(true);
  D.btOK->click();
  QCOMPARE(V.GetSalida()->GetFormatoSal(fsEtiPieza), std::string("#COD"));
}

void DlgEtiquetaTest::textPageShowsTheTextAndTakesNoTyping() {
  TVix V;
  TDravo *R = CortarPatron(V);
  const std::string Antes = R->GetFormatoEtiqueta();
  TEtiqueta E(R);
  TDlgEtiqueta D;
  D.Preparar(&E);
  D.show();
  D.pcPaginas->setCurrentWidget(D.tsTexto);
  const QString Mostrado = D.meTexto->toPlainText();
  QCOMPARE(Mostrado, QString::fromStdString(E.GetTexto()));
  // The user clicks into the text and types: it is a preview, nothing changes.
  QTest::mouseClick(D.meTexto->viewport(), Qt::LeftButton);
  QTest::keyClicks(D.meTexto, "escrito");
  QTest::keyClick(D.meTexto, Qt::Key_Backspace);
  QVERIFY(D.meTexto->isReadOnly());
  QCOMPARE(D.meTexto->toPlainText(), Mostrado);
  D.btOK->click();
  QCOMPARE(R->GetFormatoEtiqueta(), Antes);
}

QTEST_MAIN(DlgEtiquetaTest)
#include "DlgEtiquetaTest.moc"

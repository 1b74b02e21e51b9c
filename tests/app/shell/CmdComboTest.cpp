// CmdComboTest.cpp - the editors' command line: Enter, its history and the prompt.
#include "shell/CmdCombo.h"

#include <QLineEdit>
#include <QtTest>

class CmdComboTest : public QObject {
  Q_OBJECT
private slots:
  void enteredLinesFormAHistory();
  void longPromptsGiveWayToTheLine();
};

void CmdComboTest::enteredLinesFormAHistory() {
  TCommandCombo C;
  C.addItem("LINEA");
  C.FijarElementos();
  QStringList Recibidos;
  C.OnCommand = [&](TCommandCombo *, const QString &T) { Recibidos << T; };
  C.show();
  auto Teclear = [&](const QString &T) {
    C.lineEdit()->setText(T);
    QTest::keyClick(C.lineEdit(), Qt::Key_Return);
  };
  Teclear("  10,20 ");
  Teclear("30");
  Teclear("10,20");
  QCOMPARE(Recibidos, (QStringList{"10,20", "30", "10,20"}));
  QCOMPARE(C.count(), 3); // the fixed item, then one entry per distinct line
  QCOMPARE(C.itemText(0), QString("LINEA"));
  QCOMPARE(C.itemText(1), QString("10,20"));
  QVERIFY(C.currentText().isEmpty());
  // A blank line fires with nothing and adds nothing.
  Teclear("   ");
  QCOMPARE(Recibidos.last(), QString());
  QCOMPARE(C.count(), 3);
  // Fifty items at most, fixed ones included: the oldest goes.
  for (int I = 0; I < 60; ++I)
    Teclear(QString::number(1000 + I));
  QCOMPARE(C.count(), TCommandCombo::MaxElementos);
  QCOMPARE(C.itemText(0), QString("LINEA"));
  QCOMPARE(C.itemText(1), QString("1059"));
  // The fixed item entered again stays where it is.
  Teclear("LINEA");
  QCOMPARE(C.itemText(0), QString("LINEA"));
  QCOMPARE(C.itemText(1), QString("1059"));
}

void CmdComboTest::longPromptsGiveWayToTheLine() {
  TCommandCombo C;
  C.resize(300, 24);
  C.show();
  C.SetEtiqueta("  Punto inicial ");
  QCOMPARE(C.Etiqueta(), QString("Punto inicial:"));
  QVERIFY(C.EtiquetaVisible());
  C.SetEtiqueta(QString("Indique el punto de destino del desplazamiento de la selección").repeated(2));
  QVERIFY(!C.EtiquetaVisible());
}

QTEST_MAIN(CmdComboTest)
#include "CmdComboTest.moc"

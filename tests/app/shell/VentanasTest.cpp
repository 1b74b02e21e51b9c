// VentanasTest.cpp - the window helpers.
#include "shell/Ventanas.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

// Checks the window helpers on bare widgets that are never shown: colour scaling, enabling a
// widget tree, reading and setting geometry, and resetting titles and edits. Each test makes its
// own widgets and depends on no other.
class VentanasTest : public QObject {
  Q_OBJECT
private slots:
  void darkeningKeepsTheSystemColourByte();
  void enablingReachesEveryChild();
  void zeroMetricsLeaveTheWindowAlone();
  void titlesAndEdits();
};

void VentanasTest::darkeningKeepsTheSystemColourByte() {
  QCOMPARE(OscurecerColor(0x00F0CAA6, 0.5), 0x00786553u); // 0xA6 * 0.5 = 83, 0xCA * 0.5 = 101, 0xF0 * 0.5 = 120
  QCOMPARE(OscurecerColor(0xFF000018, 1.0), 0xFF000018u);
  // 0x80 is 128, and 128 * 3 = 384 stops at 255 in each channel instead of spilling into the next
  // byte.
  QCOMPARE(OscurecerColor(0x00808080, 3.0), 0x00FFFFFFu); // clamped
}

void VentanasTest::enablingReachesEveryChild() {
  QWidget Padre;
  auto *Hijo = new QWidget(&Padre);
  auto *Nieto = new QLineEdit(Hijo);
  EnableControls({&Padre}, false);
  QVERIFY(!Padre.isEnabled());
  // The edit is a grandchild, so the state has to pass through Hijo to get here.
  QVERIFY(Nieto->testAttribute(Qt::WA_Disabled));
  EnableControls({&Padre}, true);
  QVERIFY(Nieto->isEnabled());
}

void VentanasTest::zeroMetricsLeaveTheWindowAlone() {
  QWidget W;
  W.setGeometry(10, 20, 300, 200);
  SetFormMetrics(&W, 0, 0, 0, 0);
  int L, T, A, H;
  GetFormMetrics(&W, L, T, A, H);
  QCOMPARE(QRect(L, T, A, H), QRect(10, 20, 300, 200));
  // A zero top given with a real size is applied, unlike the call with four zeros above.
  SetFormMetrics(&W, 5, 0, 400, 250);
  GetFormMetrics(&W, L, T, A, H);
  QCOMPARE(QRect(L, T, A, H), QRect(5, 0, 400, 250));
}

void VentanasTest::titlesAndEdits() {
  QWidget W;
  QLabel Titulo("Piezas", &W);
  ActivarTitulo(&Titulo, true);
  QVERIFY(Titulo.font().bold());
  ActivarTitulo(&Titulo, false);
  QVERIFY(!Titulo.font().bold());
  auto *E = new QLineEdit(&W);
  // A new edit starts unmodified, so the flag is set by hand to give InitEdits something to clear.
  E->setModified(true);
  InitEdits(&W);
  QVERIFY(!E->isModified());
}

QTEST_MAIN(VentanasTest)
#include "VentanasTest.moc"

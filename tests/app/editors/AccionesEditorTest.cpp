// AccionesEditorTest.cpp - the editors' shared keys as the user presses them:
// the options dialog from an edit, the pointer moved one pixel, the base point
// in the centre and the cross-hair over the whole canvas.
#include "editors/EditorForma.h"
#include "editors/EditorUbi.h"
#include "options/DlgOpciones.h"
#include "shell/Arranque.h"
#include "shell/CajaPintura.h"
#include "shell/ChildWin.h"
#include "shell/CmdCombo.h"
#include "shell/MDIChild.h"
#include "shell/MainForm.h"
#include "shell/ServiciosQt.h"

#include "geometry/Contorno.h"
#include "geometry/Forma.h"
#include "geometry/RefCon.h"
#include "model/UbiVix.h"
#include "model/Diseno.h"
#include "model/Inicio.h"
#include "model/Pieza.h"
#include "model/Vixorio.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A job with one piece whose new, empty shape is being edited.
struct TBanco {
  // Declared before Ed so that the editor is destroyed first, while the job and the shape it edits
  // still exist.
  TVix V;
  TEditorForma Ed;
  TBanco() {
    TPieza *P = V.GetPiezas()->Agregar();
    P->SetForma(std::make_unique<TForma>(&V));
    Ed.resize(640, 480);
    Ed.show();
    Ed.Editar(P->GetForma());
    QVERIFY(QTest::qWaitForWindowExposed(&Ed));
    // Keyboard focus takes hold only in an active window, and the shortcuts pressed later depend
    // on it.
    Ed.activateWindow();
    Ed.Lienzo()->setFocus();
  }
  // Enters each text in the command line and ends it with Return, as a user answering the editor's
  // prompts one by one. The focus then goes back to the canvas, where Tecla sends its keys.
  void Teclear(std::initializer_list<const char *> Lineas) {
    for (const char *L : Lineas) {
      Ed.Entrada()->lineEdit()->setText(L);
      QTest::keyClick(Ed.Entrada()->lineEdit(), Qt::Key_Return);
    }
    Ed.Lienzo()->setFocus();
  }
  // A disabled action ignores its shortcut, so the states are brought up to date before the key is
  // pressed. Control is held unless the caller says otherwise.
  void Tecla(Qt::Key K, Qt::KeyboardModifiers M = Qt::ControlModifier) {
    Ed.ActualizarAcciones();
    QTest::keyClick(Ed.Lienzo(), K, M);
  }
};

} // namespace

class AccionesEditorTest : public QObject {
  Q_OBJECT
  QTemporaryDir Carpeta;

private slots:
  // QtTest runs this once before the tests, so the programs and editors they build find the
  // temporary configuration folder already set.
  void initTestCase() { qputenv("XDG_CONFIG_HOME", Carpeta.filePath("config").toUtf8()); }
  void optionsFromAnEditKeepTheCutTypeFixed();
  void ctrlArrowsMoveThePointerOnePixel_data();
  void ctrlArrowsMoveThePointerOnePixel();
  void baseInTheCentreTakesTheSelectionsCentre();
  void extendedCrossHairSpansTheCanvas();
};

void AccionesEditorTest::optionsFromAnEditKeepTheCutTypeFixed() {
  TArranque Programa{QStringList{}};
  TMainForm &M = Programa.Principal();
  Programa.Servicios().Responder = [](char, const std::string &, int Defecto, bool) { return Defecto; };
  int Mostrado = 0;
  // Starts as true so that the later check cannot pass unless the dialog was really seen with its
  // cut type disabled.
  bool TipoLibre = true;
  // Takes the place of the modal loop: it notes the state of the options dialog at the moment it
  // would be shown and returns false, so the test goes on without a user.
  M.MostrarModal = [&](QDialog &D) {
    if (auto *O = qobject_cast<TDlgOpciones *>(&D)) {
      ++Mostrado;
      TipoLibre = O->rgTipoDravo->isEnabled();
    }
    return false;
  };
  TMDIChild *H = M.AbrirDocumento({});
  H->Vix().GetPiezas()->Agregar();
  H->Vix().GetPiezas()->SetIDActual(1);
  H->Cuerpo()->MostrarHoja(TChildWin::tbPiezas);
  M.ActualizarAcciones();
  M.Accion("AEForma")->trigger();
  TEditorForma *Ed = M.GetEditorForma();
  QVERIFY(Ed->Editando());
  Ed->ActualizarAcciones();
  QVERIFY(Ed->Accion("AMOpciones")->isEnabled());
  // Shortcuts are matched against the active window, so F2 would not reach the action without
  // this.
  QApplication::setActiveWindow(Ed->window());
  Ed->Lienzo()->setFocus();
  QTest::keyClick(Ed->Lienzo(), Qt::Key_F2);
  QCOMPARE(Mostrado, 1);
  QVERIFY(!TipoLibre);
  // Outside an edit the cut type is the user's to choose again.
  QVERIFY(M.DlgOpciones->rgTipoDravo->isEnabled());
  Ed->Accion("AMCerrar")->trigger();
  H->Vix().Incluir(eGuardado);

  // The placement editor's context menu offers the same command.
  TVix V;
  TEditorUbi U;
  int Pedidas = 0;
  // This editor runs without the main window, so a request for the options is only counted.
  U.AlOpciones = [&] { ++Pedidas; };
  U.resize(400, 300);
  U.show();
  U.Editar(static_cast<TUbiVix *>(V.GetUbisVix()->Agregar()));
  QVERIFY(QTest::qWaitForWindowExposed(&U));
  // Raises the menu without a real right click. The test reads the open menu right after the
  // signal returns, so the menu must be shown without blocking.
  emit U.Lienzo()->customContextMenuRequested(QPoint(50, 50));
  auto *Menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
  QVERIFY(Menu);
  QAction *Opciones = nullptr;
  for (QAction *A : Menu->actions())
    if (A == U.Accion("AMOpciones"))
      Opciones = A;
  QVERIFY(Opciones);
  // The command is expected last but one: at index 8 of 10 entries, for example.
  QCOMPARE(Menu->actions().indexOf(Opciones), Menu->actions().size() - 2);
  Menu->close();
  U.ActualizarAcciones();
  Opciones->trigger();
  QCOMPARE(Pedidas, 1);
}

void AccionesEditorTest::ctrlArrowsMoveThePointerOnePixel_data() {
  QTest::addColumn<int>("Tecla");
  QTest::addColumn<QPoint>("Paso");
  // Widget coordinates grow downwards, so up is a negative step in Y.
  QTest::newRow("up") << int(Qt::Key_Up) << QPoint(0, -1);
  QTest::newRow("down") << int(Qt::Key_Down) << QPoint(0, 1);
  QTest::newRow("left") << int(Qt::Key_Left) << QPoint(-1, 0);
  QTest::newRow("right") << int(Qt::Key_Right) << QPoint(1, 0);
}

void AccionesEditorTest::ctrlArrowsMoveThePointerOnePixel() {
  QFETCH(int, Tecla);
  QFETCH(QPoint, Paso);
  TBanco B;
  const QPoint Inicio(200, 150);
  QTest::mouseMove(B.Ed.Lienzo(), Inicio);
  QCursor::setPos(B.Ed.Lienzo()->mapToGlobal(Inicio));
  const QString Antes = B.Ed.Coordenadas()->text();
  B.Tecla(Qt::Key(Tecla));
  // For the "up" row the pointer goes from (200, 150) to (200, 149) on the canvas; both sides are
  // compared in screen coordinates.
  QCOMPARE(QCursor::pos(), B.Ed.Lienzo()->mapToGlobal(Inicio + Paso));
  // The cursor point follows, so the coordinates shown change with it.
  QVERIFY(B.Ed.Coordenadas()->text() != Antes);
}

void AccionesEditorTest::baseInTheCentreTakesTheSelectionsCentre() {
  TBanco B;
  B.Ed.Accion("ADRect")->trigger();
  B.Teclear({"0,0", "40,20"});
  B.Ed.Accion("ASTodo")->trigger();
  TDiseno *D = B.V.GetDiseno();
  QVERIFY(!D->CentroBase);
  B.Tecla(Qt::Key_7);
  QVERIFY(D->CentroBase);
  B.Ed.ActualizarAcciones();
  QVERIFY(B.Ed.Accion("AFCen")->isChecked());
  // Moving asks only for the destination: the base is the selection's centre.
  B.Ed.Accion("AEMover")->trigger();
  // The command must already be past this state although no base point was typed.
  QVERIFY(B.Ed.GetEstado() != TEditorGra::esMover);
  B.Teclear({"100,100"});
  // The rectangle from (0, 0) to (40, 20) has its centre at (20, 10), so the move shifts it by
  // (80, 90). Its reference point lands on (100, 100) only if it was at that centre.
  const TRPoint R = B.Ed.GetFormaEditada()->GetCon(1)->GetRef(1)->GetVec();
  QCOMPARE(R.X, 100.0);
  QCOMPARE(R.Y, 100.0);
  B.Tecla(Qt::Key_7);
  QVERIFY(!D->CentroBase);
}

void AccionesEditorTest::extendedCrossHairSpansTheCanvas() {
  TBanco B;
  const QPoint Cursor(300, 200);
  QTest::mouseMove(B.Ed.Lienzo(), Cursor);
  // The far ends of the cursor's row and column, away from any drawing.
  auto Extremos = [&] {
    // Each call grabs a new picture, so it shows the canvas as the last key left it.
    const QImage I = B.Ed.Lienzo()->grab().toImage();
    return QList<QRgb>{I.pixel(2, Cursor.y()), I.pixel(I.width() - 3, Cursor.y()), I.pixel(Cursor.x(), 2),
                       I.pixel(Cursor.x(), I.height() - 3)};
  };
  const QRgb Blanco = qRgb(255, 255, 255);
  // The cross-hair starts out extended, so its lines must colour all four ends before any key is
  // pressed.
  for (QRgb C : Extremos())
    QVERIFY(C != Blanco);
  B.Tecla(Qt::Key_3);
  // The bit works the other way round from what its name suggests: once Ctrl+3 has set it, the
  // ends of the row and column are blank, and pressing the key again clears it.
  QVERIFY(B.V.GetDiseno()->EstiloCursor & (1u << cExtender));
  B.Ed.ActualizarAcciones();
  QVERIFY(B.Ed.Accion("AFExtd")->isChecked());
  for (QRgb C : Extremos())
    QCOMPARE(C, Blanco);
  B.Tecla(Qt::Key_3);
  QVERIFY(!(B.V.GetDiseno()->EstiloCursor & (1u << cExtender)));
}

QTEST_MAIN(AccionesEditorTest)
#include "AccionesEditorTest.moc"

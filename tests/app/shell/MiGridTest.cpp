// MiGridTest.cpp - the data grid and inspector widgets driven by keys and
// the mouse over an owner that keeps its cells in a table.
#include "grid/Inspector.h"
#include "grid/MiGrid.h"
#include "grid/MiInplaceEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QtTest>

#include <map>
#include <stdexcept>

namespace {

// A grid of four fields (the first fixed) over three rows of texts.
struct TDueno {
  // Grid rows count from 1, while fields count from 0, so field 0 is the fixed "ID" and field 3 is
  // "Real".
  TMiGrid Grid;
  // Keyed by row, then field index. Reading through operator[] adds an empty string for a cell not
  // yet written, so blank cells need no setup.
  std::map<std::pair<int, int>, std::string> Celdas;
  // One "row:field=value" entry per accepted write, in order. Comparing the whole vector therefore
  // also proves that no extra write took place.
  std::vector<std::string> Escrituras;
  std::vector<std::string> Errores;
  // While true, the write handler throws, which stands for an owner that refuses the value.
  bool Fallar = false;

  // The handlers capture this, so the object must stay where it was built for as long as the grid
  // can call them.
  TDueno() {
    Grid.Campos.ComenzarActualizacion();
    for (const char *N : {"ID", "Largo", "Material", "Real"})
      Grid.Campos.Agregar()->SetNombre(N);
    Grid.Campos[2]->SetEstilo(ecLista);
    Grid.Campos[3]->SetEstilo(ecSoloLectura);
    Grid.Campos.FinalizarActualizacion();
    Grid.SetCamposFijos(1);
    Grid.SetContadorFilas(3);
    Grid.AlLeerCampo = [this](int32_t F, TCampo &C, std::string &V) { V = Celdas[{F, C.Indice()}]; };
    Grid.AlEscribirCampo = [this](int32_t F, TCampo &C, const std::string &V) {
      // The throw comes before both stores, so a refused value leaves neither a log entry nor a
      // changed cell.
      if (Fallar)
        throw std::runtime_error("El valor \"" + V + "\" es incorrecto");
      Escrituras.push_back(std::to_string(F) + ":" + std::to_string(C.Indice()) + "=" + V);
      Celdas[{F, C.Indice()}] = V;
    };
    Grid.AlLeerLista = [](TCampo &, std::vector<std::string> &L) { L = {"Roble", "Pino"}; };
    Grid.AlMostrarError = [this](const std::string &E) { Errores.push_back(E); };
    Grid.resize(400, 200);
    Grid.show();
  }
};

// Gives null when no widget of the program has the focus. Tests that cast the result check it
// before use.
QWidget *Foco() { return QApplication::focusWidget(); }

} // namespace

// Qt Test runs each private slot as a separate test. Each one builds its own grid or inspector, so
// none depends on what another left behind.
class MiGridTest : public QObject {
  Q_OBJECT
private slots:
  void enterCommitsAndMovesRightButAMoveToAnotherRowDoesNot();
  void tabAndShiftTabMoveAlongTheRowAsTheyCommit();
  void typingIntoAReadOnlyCellDoesNothing();
  void aFailedCommitReopensTheEditorWithTheTypedText();
  void pickingFromTheListWritesAtOnce();
  void aClickOnTheFixedColumnSelectsTheWholeRow();
  void downOnTheLastRowAsksToAppend();
  void inspectorCommitsAndFoldsContainers();
  void iteratorRowsStepThroughTheOwner();
  void draggingACategoryBorderSharesTheWidth();
  void inspectorDropsTypedTextWhenTheFocusLeaves();
  void inspectorCaptionColumnDragsWithinItsLimits();
};

void MiGridTest::enterCommitsAndMovesRightButAMoveToAnotherRowDoesNot() {
  TDueno D;
  QVERIFY(QTest::qWaitForWindowExposed(&D.Grid));
  // SetCelda takes the column first and then the row, the reverse of the "row:field" order in
  // Escrituras.
  D.Grid.SetCelda(1, 1);
  QTest::keyClick(D.Grid.Vista(), Qt::Key_5);
  auto *Editor = qobject_cast<QLineEdit *>(Foco());
  QVERIFY(Editor);
  QCOMPARE(Editor->text(), QString("5")); // the typed key is the first input
  QTest::keyClick(Editor, Qt::Key_Return);
  // Runs pending events first, so that anything queued by the commit has taken effect before the
  // state is compared.
  QCoreApplication::processEvents();
  QCOMPARE(D.Escrituras, (std::vector<std::string>{"1:1=5"}));
  QCOMPARE(D.Grid.Col(), 2);
  QCOMPARE(D.Grid.Row(), 1);
  // Typing then moving down commits there and stays on the cell moved to.
  D.Grid.SetCelda(1, 1);
  QTest::keyClick(D.Grid.Vista(), Qt::Key_7);
  // The key goes to the open editor, not the grid: 7 must be written to row 1 although the cursor
  // ends on row 2.
  QTest::keyClick(Foco(), Qt::Key_Down);
  QCoreApplication::processEvents();
  QCOMPARE(D.Escrituras.back(), std::string("1:1=7"));
  QCOMPARE(D.Grid.Row(), 2);
  QCOMPARE(D.Grid.Col(), 1);
}

void MiGridTest::tabAndShiftTabMoveAlongTheRowAsTheyCommit() {
  TDueno D;
  QVERIFY(QTest::qWaitForWindowExposed(&D.Grid));
  // Typed values land one per column, as in any spreadsheet.
  D.Grid.SetCelda(1, 1);
  QTest::keyClick(D.Grid.Vista(), Qt::Key_6); // the first key opens the editor
  QTest::keyClicks(Foco(), "00");
  QTest::keyClick(Foco(), Qt::Key_Tab);
  QCoreApplication::processEvents();
  // A single entry holding 600 shows that the three keys made one value and that nothing was
  // written while typing.
  QCOMPARE(D.Escrituras, (std::vector<std::string>{"1:1=600"}));
  QCOMPARE(D.Grid.Col(), 2);
  // Without an editor too; the row's ends hold, and the fixed column is no stop.
  struct {
    Qt::Key Tecla;
    int Columna;
  } Pasos[] = {{Qt::Key_Tab, 3}, {Qt::Key_Tab, 3}, {Qt::Key_Backtab, 2}, {Qt::Key_Backtab, 1}, {Qt::Key_Backtab, 1}};
  // Starting from column 2, Tab reaches 3 and then stays there. Backtab goes to 2, then 1, and
  // stays at 1 because column 0 is fixed. Column 3 is a stop even though it is read-only.
  for (const auto &P : Pasos) {
    QTest::keyClick(Foco(), P.Tecla);
    QCOMPARE(D.Grid.Col(), P.Columna);
    QCOMPARE(D.Grid.Row(), 1);
  }
  // The cell already holds 600. The first key replaces that text instead of adding to it, so the
  // result is 400.
  QTest::keyClick(D.Grid.Vista(), Qt::Key_4);
  QTest::keyClicks(Foco(), "00");
  QTest::keyClick(Foco(), Qt::Key_Tab);
  QCoreApplication::processEvents();
  QCOMPARE(D.Escrituras.back(), std::string("1:1=400"));
  QCOMPARE(D.Grid.Col(), 2);
  // A refused value keeps the cursor in its cell.
  D.Fallar = true;
  D.Grid.SetCelda(1, 2);
  QTest::keyClick(D.Grid.Vista(), Qt::Key_X);
  QTest::keyClick(Foco(), Qt::Key_Tab);
  QCoreApplication::processEvents();
  QCOMPARE(D.Errores.size(), size_t(1));
  // Polls instead of checking once, since the editor may come back only after further turns of the
  // event loop.
  QTRY_VERIFY(D.Grid.EnEdicion());
  QCOMPARE(D.Grid.Col(), 1);
}

void MiGridTest::typingIntoAReadOnlyCellDoesNothing() {
  TDueno D;
  QVERIFY(QTest::qWaitForWindowExposed(&D.Grid));
  // Column 3 is "Real", the field set to ecSoloLectura in the constructor.
  D.Grid.SetCelda(3, 2);
  QTest::keyClick(D.Grid.Vista(), Qt::Key_9);
  QVERIFY(!D.Grid.EnEdicion());
  // Enter opens a read-only editor there.
  QTest::keyClick(D.Grid.Vista(), Qt::Key_Return);
  auto *Editor = qobject_cast<QLineEdit *>(Foco());
  QVERIFY(Editor);
  QVERIFY(Editor->isReadOnly());
  QTest::keyClick(Editor, Qt::Key_Escape);
  QVERIFY(D.Escrituras.empty());
}

void MiGridTest::aFailedCommitReopensTheEditorWithTheTypedText() {
  TDueno D;
  QVERIFY(QTest::qWaitForWindowExposed(&D.Grid));
  D.Fallar = true;
  D.Grid.SetCelda(1, 2);
  QTest::keyClick(D.Grid.Vista(), Qt::Key_X);
  // Down would go from row 2 to row 3 if the value were accepted.
  QTest::keyClick(Foco(), Qt::Key_Down);
  QCoreApplication::processEvents();
  QCOMPARE(D.Errores, (std::vector<std::string>{"El valor \"x\" es incorrecto"}));
  QTRY_VERIFY(D.Grid.EnEdicion());
  auto *Editor = qobject_cast<QLineEdit *>(Foco());
  QVERIFY(Editor);
  QCOMPARE(Editor->text(), QString("x"));
  // The returned text is selected whole, so the user can type over it or press Enter to try it
  // again.
  QCOMPARE(Editor->selectedText(), QString("x"));
  QCOMPARE(D.Grid.Row(), 2); // the move was refused
  D.Fallar = false;
  // The same text is sent again with the owner now accepting it. The log then holds just this
  // write, as the refused one never reached it.
  QTest::keyClick(Editor, Qt::Key_Return);
  QCoreApplication::processEvents();
  QCOMPARE(D.Escrituras, (std::vector<std::string>{"2:1=x"}));
}

void MiGridTest::pickingFromTheListWritesAtOnce() {
  TDueno D;
  QVERIFY(QTest::qWaitForWindowExposed(&D.Grid));
  D.Grid.SetCelda(2, 1);
  D.Grid.AbrirEdicion();
  // The focus may be on a child of the combo box or on the combo box itself, so the parent is
  // tried first and then the widget.
  auto *Combo = qobject_cast<QComboBox *>(Foco() ? Foco()->parentWidget() : nullptr);
  if (!Combo)
    Combo = qobject_cast<QComboBox *>(Foco());
  QVERIFY(Combo);
  QCOMPARE(Combo->count(), 2);
  Combo->setCurrentIndex(1);
  // Qt emits activated for a choice made by the user, not for setCurrentIndex, so the signal is
  // raised by hand to act out the pick.
  emit Combo->activated(1);
  QCOMPARE(D.Escrituras, (std::vector<std::string>{"1:2=Pino"}));
  // The write needs no Enter, and the editor stays open after it.
  QVERIFY(D.Grid.EnEdicion());
}

void MiGridTest::aClickOnTheFixedColumnSelectsTheWholeRow() {
  TDueno D;
  QVERIFY(QTest::qWaitForWindowExposed(&D.Grid));
  int Cambios = 0;
  D.Grid.AlCambiarSeleccion = [&] { ++Cambios; };
  QTableView *V = D.Grid.Vista();
  // Model rows start at 0 without the titles, so model row 1 is grid row 2. The rectangle is in
  // viewport coordinates, which is why the click goes to the viewport.
  QPoint P = V->visualRect(V->model()->index(1, 0)).center();
  QTest::mouseClick(V->viewport(), Qt::LeftButton, {}, P);
  // The range reads left, top, right, bottom: columns 0 to 3 of row 2. The cursor itself lands on
  // column 1, the first that is not fixed.
  QCOMPARE(D.Grid.Seleccion(), (TRangoCeldas{0, 2, 3, 2}));
  QCOMPARE(D.Grid.Col(), 1);
  QVERIFY(Cambios >= 1);
  // With Shift the selection grows from the old anchor to that row.
  P = V->visualRect(V->model()->index(2, 0)).center();
  QTest::mouseClick(V->viewport(), Qt::LeftButton, Qt::ShiftModifier, P);
  QCOMPARE(D.Grid.Seleccion(), (TRangoCeldas{0, 2, 3, 3}));
  // The copy of that selection: titles are not in it, rows are.
  D.Celdas[{2, 1}] = "250";
  // Four columns give three tabs per row, with 250 after the first tab of row 2. CR LF separates
  // the rows, and none follows the last.
  QCOMPARE(D.Grid.CopiarTexto(D.Grid.Seleccion()), std::string("\t250\t\t\r\n\t\t\t"));
}

void MiGridTest::downOnTheLastRowAsksToAppend() {
  TDueno D;
  QVERIFY(QTest::qWaitForWindowExposed(&D.Grid));
  // The grid just asks; the owner has to add the row. The count goes from 3 to 4 inside the
  // handler, and the cursor then moves to row 4.
  D.Grid.AlQuererAdicionar = [&] { D.Grid.SetContadorFilas(D.Grid.GetContadorFilas() + 1); };
  D.Grid.SetCelda(1, 3);
  QTest::keyClick(D.Grid.Vista(), Qt::Key_Down);
  QCOMPARE(D.Grid.GetContadorFilas(), 4);
  QCOMPARE(D.Grid.Row(), 4);
}

void MiGridTest::inspectorCommitsAndFoldsContainers() {
  TMiInspector Ins;
  int Objetos[2] = {0, 0};
  // Values are kept by object address. The handlers use the pointer purely as a key and never look
  // inside it, so plain ints can stand in for the objects.
  std::map<const void *, std::string> Valores;
  Ins.SetContadorObjetos(2);
  Ins.SetObjeto(1, reinterpret_cast<TObjeto *>(&Objetos[0]), "TPieza");
  Ins.SetObjeto(2, reinterpret_cast<TObjeto *>(&Objetos[1]), "TPieza");
  Ins.AlLeerProp = [&](TObjeto *O, TPropiedad &, std::string &V) { V = Valores[O]; };
  Ins.AlEscribirProp = [&](TObjeto *O, TPropiedad &, const std::string &V) { Valores[O] = V; };
  Ins.AgregarPropiedad("Formato", -1, epCategoria, 0);
  Ins.AgregarPropiedad("Largo", 2, epSimple, 1);
  Ins.resize(250, 200);
  Ins.show();
  QVERIFY(QTest::qWaitForWindowExposed(&Ins));
  QCOMPARE(Ins.Selector()->count(), 3); // two objects and the summary line
  // The range 0, 0 selects both objects here, as the summary text confirms. One edit must then
  // reach the write handler once for each of them.
  Ins.SeleccionarRango(0, 0);
  QCOMPARE(Ins.Selector()->currentText(), QString("2 elementos (2 seleccionados)"));
  Ins.AbrirEdicion(1);
  auto *Editor = qobject_cast<QLineEdit *>(Foco());
  QVERIFY(Editor);
  QTest::keyClicks(Editor, "640");
  QTest::keyClick(Editor, Qt::Key_Return);
  QCoreApplication::processEvents();
  QCOMPARE(Valores[&Objetos[0]], std::string("640"));
  QCOMPARE(Valores[&Objetos[1]], std::string("640"));
  QCOMPARE(Ins.TextoValor(1), QString("640"));
  // A click on the category's name folds it and its rows go.
  QTableView *G = Ins.Grid();
  QTest::mouseClick(G->viewport(), Qt::LeftButton, {}, G->visualRect(G->model()->index(0, 0)).center());
  // Of the two rows, only the category's own is left.
  QCOMPARE(Ins.ContadorFilas(), 1);
  // Choosing an object line selects that object alone.
  Ins.ElegirItem(1);
  QVERIFY(Ins.HayUnico());
  QCOMPARE(Ins.Selector()->currentIndex(), 1);
}

void MiGridTest::iteratorRowsStepThroughTheOwner() {
  TMiInspector Ins;
  int Objetos[2] = {0, 0};
  Ins.SetContadorObjetos(2);
  Ins.SetObjeto(1, reinterpret_cast<TObjeto *>(&Objetos[0]));
  Ins.SetObjeto(2, reinterpret_cast<TObjeto *>(&Objetos[1]));
  // Shared by both handlers: a write changes it and the next AlIterar call reports it. That is how
  // the text goes from "3 de 10" to "4 de 10".
  int32_t Posicion = 3;
  std::vector<std::string> Escritos;
  Ins.AlIterar = [&](TObjeto *, TPropiedad &, int32_t &Pos, int32_t &Max) {
    Pos = Posicion;
    Max = 10;
  };
  Ins.AlEscribirProp = [&](TObjeto *, TPropiedad &, const std::string &V) {
    Escritos.push_back(V);
    Posicion = std::stoi(V);
  };
  Ins.AgregarPropiedad("Repetición", 14, epIterador);
  Ins.resize(250, 200);
  Ins.show();
  QVERIFY(QTest::qWaitForWindowExposed(&Ins));
  Ins.SeleccionarRango(1, 0);
  Ins.Refrescar();
  QCOMPARE(Ins.TextoValor(0), QString("3 de 10"));
  Ins.AbrirEdicion(0);
  auto *Paso = Ins.Grid()->findChild<QSpinBox *>();
  QVERIFY(Paso);
  QVERIFY(Paso->isEnabled());
  QCOMPARE(Paso->value(), 3);
  QCOMPARE(Paso->maximum(), 10);
  // Changing the value is enough to write it, with no Enter. The handler gets it as the text "4"
  // and turns it back into a number.
  Paso->setValue(4);
  QCOMPARE(Escritos, (std::vector<std::string>{"4"}));
  QCOMPARE(Ins.TextoValor(0), QString("4 de 10"));
  // With two objects selected the control stays disabled.
  Ins.Grid()->setFocus();
  QTest::keyClick(Paso, Qt::Key_Escape);
  Ins.SeleccionarRango(1, 2);
  Ins.Refrescar();
  Ins.AbrirEdicion(0);
  QSpinBox *Otro = nullptr;
  // More than one spin box may exist under the grid by now, so the visible one is taken as the
  // open editor.
  for (QSpinBox *S : Ins.Grid()->findChildren<QSpinBox *>())
    if (S->isVisible())
      Otro = S;
  QVERIFY(Otro);
  QVERIFY(!Otro->isEnabled());
}

void MiGridTest::draggingACategoryBorderSharesTheWidth() {
  TDueno D;
  D.Grid.Campos[1]->SetCategoria("Formato");
  D.Grid.SetCategorizar(true);
  QVERIFY(QTest::qWaitForWindowExposed(&D.Grid));
  QCOMPARE(D.Grid.Secciones().size(), size_t(1));
  QTableView *V = D.Grid.Vista();
  auto *Cabecera = D.Grid.findChild<TCabeceraGrid *>();
  QVERIFY(Cabecera && Cabecera->isVisible());
  // Column positions are relative to the viewport while the mouse events go to the header, so the
  // viewport's offset is added.
  int X0 = V->viewport()->x();
  int Izq = X0 + V->columnViewportPosition(1);
  // The last pixel of column 3, the right border of the category. Only field 1 was given the
  // category, yet its section runs through column 3.
  int Der = X0 + V->columnViewportPosition(3) + V->columnWidth(3) - 1;
  QTest::mousePress(Cabecera, Qt::LeftButton, {}, QPoint(Der, 5));
  // The move event is built by hand so that it carries the left button as held, which marks it as
  // a drag. Pixels Izq to Izq + 299 make 300, or 100 for each of the three columns.
  QMouseEvent Mover(QEvent::MouseMove, QPointF(Izq + 299, 5), Cabecera->mapToGlobal(QPointF(Izq + 299, 5)),
                    Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(Cabecera, &Mover);
  QTest::mouseRelease(Cabecera, Qt::LeftButton, {}, QPoint(Izq + 299, 5));
  // Three columns share 300 pixels.
  for (int C = 1; C <= 3; ++C) {
    QCOMPARE(D.Grid.Campos[C]->GetAncho(), 100);
    QCOMPARE(V->columnWidth(C), 100);
  }
}

void MiGridTest::inspectorDropsTypedTextWhenTheFocusLeaves() {
  // Both widgets share one window so that the focus can pass from the editor to the line edit. As
  // children of the window, they are deleted with it.
  QWidget Ventana;
  auto *Ins = new TMiInspector(&Ventana);
  auto *Otro = new QLineEdit(&Ventana);
  Ins->setGeometry(0, 0, 250, 150);
  Otro->setGeometry(0, 160, 250, 20);
  int Objeto = 0;
  int Escrituras = 0;
  Ins->SetContadorObjetos(1);
  Ins->SetObjeto(1, reinterpret_cast<TObjeto *>(&Objeto));
  Ins->AlEscribirProp = [&](TObjeto *, TPropiedad &, const std::string &) { ++Escrituras; };
  Ins->AgregarPropiedad("Largo", 2);
  Ins->SeleccionarRango(1, 0);
  Ventana.show();
  QVERIFY(QTest::qWaitForWindowExposed(&Ventana));
  // A widget gets the keyboard focus only in the active window, and Foco() must find the editor
  // below.
  Ventana.activateWindow();
  Ins->AbrirEdicion(0);
  auto *Editor = qobject_cast<QLineEdit *>(Foco());
  QVERIFY(Editor);
  QTest::keyClicks(Editor, "999");
  Otro->setFocus();
  QCoreApplication::processEvents();
  // Losing the focus discards the typed 999, unlike Enter, which would commit it.
  QCOMPARE(Escrituras, 0);
  QVERIFY(!Ins->Grid()->indexWidget(Ins->Grid()->model()->index(0, 1))); // the editor closed
}

void MiGridTest::inspectorCaptionColumnDragsWithinItsLimits() {
  TMiInspector Ins;
  Ins.AgregarPropiedad("Largo", 2);
  Ins.resize(250, 150);
  Ins.show();
  QVERIFY(QTest::qWaitForWindowExposed(&Ins));
  QWidget *V = Ins.Grid()->viewport();
  auto Mover = [V](int X) {
    QMouseEvent E(QEvent::MouseMove, QPointF(X, 5), V->mapToGlobal(QPointF(X, 5)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(V, &E);
  };
  // The press has to land on the caption column's border to start the drag, so x = 121 depends on
  // that column's starting width.
  QTest::mousePress(V, Qt::LeftButton, {}, QPoint(121, 5));
  Mover(10);
  // Dragging to 10 stops at the lower limit of 30.
  QCOMPARE(Ins.Grid()->columnWidth(0), 30);
  Mover(V->width());
  // At the other end, 10 pixels are kept for the value column. Between the limits the width
  // follows the mouse, so x = 80 gives 80.
  QCOMPARE(Ins.Grid()->columnWidth(0), V->width() - 10);
  Mover(80);
  QTest::mouseRelease(V, Qt::LeftButton, {}, QPoint(80, 5));
  QCOMPARE(Ins.Grid()->columnWidth(0), 80);
}

// Supplies main with a QApplication, which widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in this source and must be complete by then.
QTEST_MAIN(MiGridTest)
#include "MiGridTest.moc"

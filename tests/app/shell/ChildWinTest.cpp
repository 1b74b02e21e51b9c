// ChildWinTest.cpp - the job window's pieces grid and inspector bound to a
// job: cells typed, refused, appended and deleted, and changes made by the
// engine coming back to the grid.
#include "shell/ChildWin.h"
#include "CarpetasPrueba.h"
#include "shell/ServiciosQt.h"

#include "grid/Inspector.h"
#include "grid/MiGrid.h"

#include "model/Cinta.h"
#include "model/Grupo.h"
#include "model/Inicio.h"
#include "model/Pieza.h"
#include "model/VixTypes.h"
#include "model/Vixorio.h"

#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// These are property codes, not column numbers; Columna finds which visible column shows one of
// them in a given grid.
constexpr int32_t cLargo = 2, cAncho = 3, cCantidad = 4;

// The visible column of a property code, -1 when none shows it.
int32_t Columna(TMiGrid *G, int32_t Codigo) {
  // The search starts at 1 because column 0 holds the row headings ("ID", the numbers, "Totales"),
  // not a property. The result is a position among the visible columns, so it has to be looked up
  // for each grid.
  for (int32_t C = 1; C < G->ContadorVisibles(); ++C)
    if (TPropiedad *P = G->InspectorAsociado->Propiedad(G->CampoVisible(C)->GetIDUsuario()))
      if (P->GetIDUsuario() == Codigo)
        return C;
  return -1;
}

// The inspector's shown value of a property code.
QString ValorInspector(TMiInspector *Ins, int32_t Codigo) {
  // A change made by the engine only marks the inspector as stale until its next paint. Without
  // this refresh the rows read below could still hold the old value.
  Ins->Refrescar();
  for (int32_t F = 0; F < Ins->ContadorFilas(); ++F)
    if (Ins->PropiedadEnFila(F)->GetIDUsuario() == Codigo)
      return Ins->TextoValor(F);
  // A text no value would show, so a missing row fails the caller's comparison by name instead of
  // passing for an empty value.
  return "<none>";
}

// Types into the editor opened on a cell, then presses Enter.
void Teclear(TMiGrid *G, int32_t Columna, int32_t Fila, const QString &Texto) {
  // The editor is found through the application's focus widget, so the window must already be
  // shown and exposed and the grid's sheet must be the current one.
  G->SetCelda(Columna, Fila);
  G->AbrirEdicion();
  auto *Editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
  // A failed QVERIFY returns from this helper only: the test is marked as failed, but the calling
  // test method goes on.
  QVERIFY(Editor);
  // With the old text selected the typed keys replace it, so the cell receives just Texto.
  Editor->selectAll();
  QTest::keyClicks(Editor, Texto);
  QTest::keyClick(Editor, Qt::Key_Return);
  QCoreApplication::processEvents(); // the view commits Enter on its next turn
}

} // namespace

// Tests of the job window against a real TVix. Each test makes its own job and window, the job
// first so that the window is destroyed before it; they share only the folder, the services and
// the message list. Tests that type through an editor show the window and wait for it, while the
// others call the grid, the inspector or the window directly and need no focus.
class ChildWinTest : public QObject {
  Q_OBJECT
  QTemporaryDir Carpeta;
  // Declared after Carpeta, so the services go before the folder they work in is removed.
  std::unique_ptr<TServiciosQt> Servicios;
  // What the program would have told the user, each text with its type character in front. init()
  // empties it before every test, so the counts do not depend on the order of the tests.
  QStringList Mensajes;

  // A sample job on disk: three pieces of known sizes.
  QString Muestra() {
    // The job written here is a separate one that ends with this method; the tests open the file
    // into their own. Piece 3, for example, is P3, 300 long and 150 wide, with quantity 3.
    TVix V;
    for (int I = 1; I <= 3; ++I) {
      TPieza *P = V.GetPiezas()->Agregar();
      P->SetCodigo("P" + std::to_string(I));
      P->SetLargo(100.0f * I);
      P->SetAncho(50.0f * I);
      P->SetProp(cCantidad, Variant(int32_t(I)));
    }
    // Every call writes the same path again, which is fine because each test opens it at once.
    QString Ruta = Carpeta.filePath("muestra.vix");
    V.Guardar(Ruta.toStdString());
    return Ruta;
  }

private slots:
  void initTestCase() {
    Servicios = ServiciosEnCarpeta(Carpeta, true);
    // Answers every message with its default button, so no dialog stops the run, and keeps the
    // text for the tests to check.
    Servicios->Responder = [this](char Tipo, const std::string &Msg, int Defecto, bool) {
      Mensajes << QString(QChar(Tipo)) + QString::fromStdString(Msg);
      return Defecto;
    };
  }
  void init() { Mensajes.clear(); }

  void openedJobShowsItsPiecesAsRows();
  void edgeBandsAndGroupsHaveSheetsOfTheirOwn();
  void typedLengthChangesThePieceAndTheInspectorShowsIt();
  void invalidValueShowsTheMessageAndChangesNothing();
  void rangeEditWritesEverySelectedPieceInOneBatch();
  void typingIntoTheRowAfterTheLastAppendsOnePiece();
  void deletingThreeRowsRemovesThemInOneBatch();
  void engineChangeRefreshesTheGridRow();
  void editsAreRefusedDuringACalculation();
  void inspectorSelectionFollowsTheGrid();
  void copiedRowsPasteBackAsTheSameRows();
  void sortingBySelectedColumnReordersTheRows();
  void cellsAreDrawnThroughTheOwnerWithCheckBoxes();
};

void ChildWinTest::openedJobShowsItsPiecesAsRows() {
  TVix V;
  TChildWin W(V);
  // The window is bound while the job is still empty, so the rows must come from the notices sent
  // on opening and not from the window's construction.
  V.Abrir(Muestra().toStdString());
  TMiGrid *G = W.sgPiezas;
  QCOMPARE(G->GetContadorFilas(), 4); // three pieces and the totals row
  QCOMPARE(G->LeerCelda(0, 0), std::string("ID"));
  QCOMPARE(G->LeerCelda(0, 2), std::string("2"));
  QCOMPARE(G->LeerCelda(0, 4), std::string("Totales"));
  int32_t CL = Columna(G, cLargo);
  QVERIFY(CL > 0);
  // The expected text comes from the job's own formatting, so the check holds whatever units or
  // decimals that applies.
  QCOMPARE(G->LeerCelda(CL, 3), V.Formato(cLargo, V.GetPieza(3)->GetProp(cLargo), false));
  QCOMPARE(G->LeerCelda(CL, 0), std::string("Largo"));
  // The category row of the inspector heads the generated columns.
  QVERIFY(G->GetCategorizar());
  // "Formato" and "Resultados": the edge-band and shape columns start hidden.
  QCOMPARE(G->Secciones().size(), size_t(2));
  QCOMPARE(W.InsPieza->GetContadorObjetos(), 3);
  QCOMPARE(W.InsPieza->Descripcion(2), QString::fromStdString(V.GetPieza(2)->Referencia()).toStdString());
}

void ChildWinTest::edgeBandsAndGroupsHaveSheetsOfTheirOwn() {
  TVix V;
  // Here the items exist before the window does, the opposite order to the sample job, so the
  // constructor itself must pick them up.
  V.GetCintas()->Agregar()->SetCodigo("roble");
  V.GetCintas()->Agregar()->SetCodigo("pino");
  V.GetGrupos()->Agregar()->SetCodigo("cocina");
  TChildWin W(V);
  W.show();
  QVERIFY(QTest::qWaitForWindowExposed(&W));
  QCOMPARE(W.pcVistas->count(), 8);
  // The inspector's page has to follow the sheet. The change also puts the edge-band grid in view,
  // which its editor needs to take the focus.
  W.MostrarHoja(2);
  QCOMPARE(W.pcInspector->currentIndex(), 2);
  TMiGrid *G = W.sgCintas;
  int32_t CC = Columna(G, 5); // Codigo
  QCOMPARE(G->LeerCelda(CC, 2), std::string("pino"));
  Teclear(G, CC, 1, "nogal");
  QCOMPARE(V.GetCinta(1)->GetCodigo(), std::string("nogal"));
  // The groups sheet is not the current one, yet its cell must already give the new code: reading
  // a cell does not depend on the sheet being shown.
  V.GetGrupo(1)->SetCodigo("baño");
  QCOMPARE(W.sgGrupos->LeerCelda(Columna(W.sgGrupos, 5), 1), std::string("baño"));
}

void ChildWinTest::typedLengthChangesThePieceAndTheInspectorShowsIt() {
  TVix V;
  TChildWin W(V);
  V.Abrir(Muestra().toStdString());
  W.show();
  QVERIFY(QTest::qWaitForWindowExposed(&W));
  TMiGrid *G = W.sgPiezas;
  int32_t CL = Columna(G, cLargo);
  Teclear(G, CL, 1, "1234");
  QCOMPARE(V.GetPieza(1)->GetLargo(), 1234.0f);
  // The row below keeps its 200, so the edit reached the typed row alone.
  QCOMPARE(V.GetPieza(2)->GetLargo(), 200.0f);
  QVERIFY(Mensajes.isEmpty());
  // Enter moved one column to the right.
  QCOMPARE(G->Row(), 1);
  QCOMPARE(G->Col(), CL + 1);
  // Back to the edited cell, since Enter had left it; the inspector must then have piece 1
  // selected.
  G->SetCelda(CL, 1);
  QCOMPARE(W.InsPieza->Primero(), 1);
  QCOMPARE(ValorInspector(W.InsPieza, cLargo),
           QString::fromStdString(V.Formato(cLargo, V.GetPieza(1)->GetProp(cLargo), false)));
  // Compared with the constant 1234 and not with the piece, so the grid and the model cannot agree
  // on a wrong value.
  QCOMPARE(G->LeerCelda(CL, 1), V.Formato(cLargo, Variant(1234.0), false));
}

void ChildWinTest::invalidValueShowsTheMessageAndChangesNothing() {
  TVix V;
  TChildWin W(V);
  V.Abrir(Muestra().toStdString());
  W.show();
  QVERIFY(QTest::qWaitForWindowExposed(&W));
  // Set by hand so that finding it still there after the refusal proves the job was never marked
  // as changed.
  V.Incluir(eGuardado);
  TMiGrid *G = W.sgPiezas;
  int32_t CL = Columna(G, cLargo);
  std::string Antes = G->LeerCelda(CL, 2);
  Teclear(G, CL, 2, "abc");
  QCOMPARE(Mensajes.size(), 1);
  // The '!' is the message type that Responder puts in front of the text.
  QVERIFY(Mensajes[0].startsWith('!'));
  QCOMPARE(V.GetPieza(2)->GetLargo(), 200.0f);
  QCOMPARE(G->LeerCelda(CL, 2), Antes);
  QVERIFY(V.Tiene(eGuardado)); // nothing changed, nothing to save
  QCOMPARE(V.GetUpdateCount(), 0);
  // The editor comes back on the cell with what was typed.
  QTRY_VERIFY(G->EnEdicion());
  // The refused editor returns on a later turn of the event loop, so the focus widget can be asked
  // for only after the wait above.
  auto *Editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
  QVERIFY(Editor);
  QCOMPARE(Editor->text(), QString("abc"));
  QCOMPARE(G->Row(), 2);
  QCOMPARE(G->Col(), CL);
  // The inspector refuses it the same way.
  Mensajes.clear();
  W.InsPieza->SeleccionarRango(2, 0);
  TPropiedad *Largo = W.InsPieza->PropiedadPorID(cLargo);
  std::string Error;
  // Called directly, the inspector hands the reason back in Error along with false. The update
  // count checked below shows that the refusal leaves no batch open.
  QVERIFY(!W.InsPieza->ConfirmarValor(*Largo, "abc", Error));
  QVERIFY(!Error.empty());
  QCOMPARE(V.GetPieza(2)->GetLargo(), 200.0f);
  QCOMPARE(V.GetUpdateCount(), 0);
}

void ChildWinTest::rangeEditWritesEverySelectedPieceInOneBatch() {
  TVix V;
  TChildWin W(V);
  V.Abrir(Muestra().toStdString());
  TMiGrid *G = W.sgPiezas;
  int32_t CC = Columna(G, cCantidad);
  int Notificaciones = 0;
  // The job has one handler for changes and the window has already set its own. It is kept and
  // called from the replacement, or the window would stop hearing about changes.
  auto Previo = V.AlModificar;
  V.AlModificar = [&](TObjeto *O) {
    if (dynamic_cast<TPieza *>(O)) {
      ++Notificaciones;
      QCOMPARE(V.GetUpdateCount(), 0); // delivered after the batch, not during it
    }
    Previo(O);
  };
  // A selection is first column, first row, last column, last row: here one column over rows 1 to
  // 3.
  G->SetSeleccion({CC, 1, CC, 3});
  std::string Error;
  QVERIFY(G->ConfirmarRango(G->Seleccion(), "7", Error));
  for (int I = 1; I <= 3; ++I)
    QCOMPARE(V.GetPieza(I)->GetProp(cCantidad).ComoInt(), 7);
  // The batch delays the notices but does not merge those of different pieces: three pieces
  // written, three notices.
  QCOMPARE(Notificaciones, 3);
  // A bad value over the range: the message, nothing changed, no batch left open.
  QVERIFY(!G->ConfirmarRango(G->Seleccion(), "abc", Error));
  QCOMPARE(V.GetUpdateCount(), 0);
  for (int I = 1; I <= 3; ++I)
    QCOMPARE(V.GetPieza(I)->GetProp(cCantidad).ComoInt(), 7);
}

void ChildWinTest::typingIntoTheRowAfterTheLastAppendsOnePiece() {
  TVix V;
  TChildWin W(V);
  V.Abrir(Muestra().toStdString());
  W.show();
  QVERIFY(QTest::qWaitForWindowExposed(&W));
  TMiGrid *G = W.sgPiezas;
  int32_t CL = Columna(G, cLargo);
  // With three pieces, row 4 is the totals row; opening an editor on it turns it into the row for
  // a new piece.
  G->SetCelda(CL, 4);
  G->AbrirEdicion();
  QCOMPARE(G->LeerCelda(0, 4), std::string("+")); // the row being appended
  auto *Editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
  QVERIFY(Editor);
  QTest::keyClicks(Editor, "640");
  QTest::keyClick(Editor, Qt::Key_Return);
  QCoreApplication::processEvents();
  QCOMPARE(V.GetPiezas()->Contador(), 4);
  QCOMPARE(V.GetPieza(4)->GetLargo(), 640.0f);
  QCOMPARE(G->GetContadorFilas(), 5);
  // Several rows reaching the append row append nothing.
  G->SetSeleccion({CL, 4, CL, 5});
  std::string Error;
  QVERIFY(G->ConfirmarRango(G->Seleccion(), "10", Error));
  QCOMPARE(V.GetPiezas()->Contador(), 4);
  QCOMPARE(V.GetPieza(4)->GetLargo(), 10.0f);
}

void ChildWinTest::deletingThreeRowsRemovesThemInOneBatch() {
  TVix V;
  TChildWin W(V);
  for (int I = 1; I <= 5; ++I)
    V.GetPiezas()->Agregar()->SetCodigo("P" + std::to_string(I));
  std::vector<int> LotesAlEliminar;
  // Notes how many batches are open at the moment of each deletion; 0 would mean that a piece was
  // removed outside the batch.
  V.AlEliminar = [&](TObjeto *) { LotesAlEliminar.push_back(V.GetUpdateCount()); };
  int AvisosColeccion = 0;
  auto Previo = V.AlModificar;
  V.AlModificar = [&](TObjeto *O) {
    if (O == V.GetPiezas())
      ++AvisosColeccion;
    Previo(O);
  };
  TMiGrid *G = W.sgPiezas;
  QCOMPARE(G->GetContadorFilas(), 6);
  // Columns 1 to 3 of rows 2 to 4. Only the rows matter for deleting: P2, P3 and P4 go, and P5
  // moves from place 5 to place 2.
  G->SetSeleccion({1, 2, 3, 4});
  W.EliminarFilas(G);
  QCOMPARE(V.GetPiezas()->Contador(), 2);
  QCOMPARE(V.GetPieza(1)->GetCodigo(), std::string("P1"));
  QCOMPARE(V.GetPieza(2)->GetCodigo(), std::string("P5"));
  QCOMPARE(LotesAlEliminar.size(), size_t(3));
  for (int Lote : LotesAlEliminar)
    QVERIFY(Lote >= 1); // every deletion inside the open batch
  // Three deletions give one notice for the collection, because it waits for the batch to close.
  QCOMPARE(AvisosColeccion, 1);
  QCOMPARE(G->GetContadorFilas(), 3);
  QCOMPARE(W.InsPieza->GetContadorObjetos(), 2);
  // Compared by address: the inspector must hold the very piece that is now second, not a leftover
  // from before the deletion.
  QCOMPARE(static_cast<void *>(W.InsPieza->GetObjeto(2)), static_cast<void *>(V.GetPieza(2)));
  QCOMPARE(G->LeerCelda(0, 2), std::string("2"));
}

void ChildWinTest::engineChangeRefreshesTheGridRow() {
  TVix V;
  TChildWin W(V);
  V.Abrir(Muestra().toStdString());
  TMiGrid *G = W.sgPiezas;
  int32_t CA = Columna(G, cAncho);
  W.InsPieza->SeleccionarRango(2, 0);
  V.GetPieza(2)->SetProp(cAncho, Variant(333.0));
  QCOMPARE(G->LeerCelda(CA, 2), V.Formato(cAncho, Variant(333.0), false));
  // The grid reads the new width at once, while the inspector only notes that its values are old;
  // ValorInspector below makes it read them again.
  QCOMPARE(W.InsPieza->Viejos(), true); // re-read at the next paint
  QCOMPARE(ValorInspector(W.InsPieza, cAncho), QString::fromStdString(V.Formato(cAncho, Variant(333.0), false)));
  // A piece added by the engine brings its row.
  V.GetPiezas()->Agregar()->SetCodigo("nueva");
  QCOMPARE(G->GetContadorFilas(), 5);
  QCOMPARE(W.InsPieza->Descripcion(4), V.GetPieza(4)->Referencia());
}

void ChildWinTest::editsAreRefusedDuringACalculation() {
  TVix V;
  TChildWin W(V);
  V.Abrir(Muestra().toStdString());
  TMiGrid *G = W.sgPiezas;
  int32_t CL = Columna(G, cLargo);
  // The flag and the window's handler are both driven by hand, so the state of a running
  // calculation is reached without starting one.
  V.Incluir(eCalculando);
  W.VixAntesCalcular(nullptr);
  QVERIFY(!W.pnInspector->isEnabled());
  QVERIFY(!W.pcVistas->isEnabled());
  G->SetSeleccion({CL, 1, CL, 1});
  std::string Error;
  // The disabled panels would take no typing, so the grid is called directly to show that the edit
  // itself is refused, not just its controls.
  QVERIFY(!G->ConfirmarRango(G->Seleccion(), "900", Error));
  QCOMPARE(QString::fromStdString(Error), QString::fromStdString(RSFinalizarCalculo.Texto()));
  QCOMPARE(V.GetPieza(1)->GetLargo(), 100.0f);
  QCOMPARE(V.GetUpdateCount(), 0);
  W.InsPieza->SeleccionarRango(1, 0);
  QVERIFY(!W.InsPieza->ConfirmarValor(*W.InsPieza->PropiedadPorID(cLargo), "900", Error));
  QCOMPARE(V.GetPieza(1)->GetLargo(), 100.0f);
  // Deleting reports the refusal by throwing, unlike the two confirm calls, which return false and
  // fill Error.
  QVERIFY_THROWS_EXCEPTION(std::exception, W.EliminarFilas(G));
  QCOMPARE(V.GetPiezas()->Contador(), 3);
  V.Excluir(eCalculando);
  W.VixAlCalcular(nullptr);
  QVERIFY(W.pnInspector->isEnabled());
  // The same selection and value as before are now accepted, so the refusal came from the
  // calculation state alone.
  QVERIFY(G->ConfirmarRango(G->Seleccion(), "900", Error));
  QCOMPARE(V.GetPieza(1)->GetLargo(), 900.0f);
}

void ChildWinTest::inspectorSelectionFollowsTheGrid() {
  TVix V;
  TChildWin W(V);
  V.Abrir(Muestra().toStdString());
  TMiGrid *G = W.sgPiezas;
  G->SetSeleccion({1, 1, 2, 3});
  QCOMPARE(W.InsPieza->Primero(), 1);
  QCOMPARE(W.InsPieza->Ultimo(), 3);
  QCOMPARE(W.InsPieza->Resumen(), std::string("3 elementos (3 seleccionados)"));
  TItemArray Seleccion;
  V.LeeSeleccion(V.GetPiezas(), Seleccion);
  QCOMPARE(Seleccion.size(), size_t(3));
  // Choosing one piece in the inspector makes it current and moves the grid.
  W.InsPieza->ElegirItem(1);
  QCOMPARE(V.GetPiezas()->GetIDActual(), 2);
  QCOMPARE(G->Row(), 2);
  // A current item set by the engine selects it in the inspector.
  V.GetPiezas()->SetIDActual(3);
  QCOMPARE(W.InsPieza->Primero(), 3);
  QVERIFY(W.InsPieza->HayUnico());
  // The sheet code of the current sheet, and a code asking for sheet 1.
  int32_t Codigo = 0;
  V.LeeCambiaHoja(Codigo);
  QCOMPARE(Codigo, 1);
  // The same call works both ways: given 0 it only told the current sheet, given 10 it moves the
  // window.
  Codigo = 2 | 8;
  V.LeeCambiaHoja(Codigo);
  QCOMPARE(W.HojaActual(), 1);
}

void ChildWinTest::copiedRowsPasteBackAsTheSameRows() {
  TVix V;
  TChildWin W(V);
  V.Abrir(Muestra().toStdString());
  TMiGrid *G = W.sgPiezas;
  int32_t CL = Columna(G, cLargo), CA = Columna(G, cAncho);
  // The copy below takes one rectangle, so length and width must be neighbours; then C = 0 is the
  // length and C = 1 the width.
  QCOMPARE(CA, CL + 1);
  std::string Texto = G->CopiarTexto({CL, 1, CA, 2});
  auto Filas = TReglasGrid::PartirTexto(Texto);
  QCOMPARE(Filas.size(), size_t(2));
  // Pasting each copied cell into the rows below writes the same values there.
  for (int F = 0; F < 2; ++F)
    for (int C = 0; C < 2; ++C) {
      std::string Error;
      // F = 0 writes to row 3 and F = 1 to row 4. The job has three pieces, so the first value
      // written to row 4 appends a piece and the second goes into that same piece.
      QVERIFY(G->ConfirmarRango({CL + C, F + 3, CL + C, F + 3}, Filas[F][C], Error));
    }
  // Equal text means the copied format can be read back as input without losing anything that is
  // shown.
  QCOMPARE(G->CopiarTexto({CL, 3, CA, 4}), Texto);
}

void ChildWinTest::sortingBySelectedColumnReordersTheRows() {
  TVix V;
  TChildWin W(V);
  for (float L : {300.0f, 100.0f, 400.0f, 200.0f}) {
    TPieza *P = V.GetPiezas()->Agregar();
    P->SetLargo(L);
    P->SetCodigo(std::to_string(static_cast<int>(L)));
  }
  TMiGrid *G = W.sgPiezas;
  int32_t CL = Columna(G, cLargo);
  // Reads the order from the job itself, so the sort is checked in the collection and not just in
  // the display.
  auto Largos = [&] {
    std::vector<float> R;
    for (int I = 1; I <= V.GetPiezas()->Contador(); ++I)
      R.push_back(V.GetPieza(I)->GetLargo());
    return R;
  };
  // Rows 2 to 3 selected: only they are sorted, descending.
  G->SetSeleccion({CL, 2, CL, 3});
  W.Ordenar(G, -1);
  QCOMPARE(Largos(), (std::vector<float>{300, 400, 100, 200}));
  // A single cell sorts the whole collection.
  G->SetSeleccion({CL, 1, CL, 1});
  W.Ordenar(G, 1);
  QCOMPARE(Largos(), (std::vector<float>{100, 200, 300, 400}));
  // The grid and the inspector name the items in their new places.
  QCOMPARE(G->LeerCelda(CL, 1), V.Formato(cLargo, Variant(100.0), false));
  QCOMPARE(W.InsPieza->Descripcion(1), V.GetPieza(1)->Referencia());
  QCOMPARE(static_cast<void *>(W.InsPieza->GetObjeto(4)), static_cast<void *>(V.GetPieza(4)));
}

void ChildWinTest::cellsAreDrawnThroughTheOwnerWithCheckBoxes() {
  TVix V;
  TChildWin W(V);
  V.Abrir(Muestra().toStdString());
  // Gives the window a size at which the active column and the three piece rows are among the
  // painted cells.
  W.resize(900, 400);
  W.show();
  QVERIFY(QTest::qWaitForWindowExposed(&W));
  TMiGrid *G = W.sgPiezas;
  int32_t CActivo = Columna(G, 1);
  QVERIFY(CActivo > 0);
  int Celdas = 0, Casillas = 0;
  // The window's own handler is wrapped, not replaced: it is the one that sets H, so the ticks can
  // be counted only after it has run.
  auto Previo = G->AlDibujarCampo;
  G->AlDibujarCampo = [&](int32_t F, TCampo &C, std::string &Valor, const QRect &R, QPainter &L, bool S, bool &H) {
    ++Celdas;
    Previo(F, C, Valor, R, L, S, H);
    // The limit of 3 keeps the last row, which holds no piece, out of the count.
    if (C.IndiceVisible() == CActivo && F <= 3 && H)
      ++Casillas;
  };
  // grab() paints the viewport once, right here. An extra paint would count the same ticks again
  // and break the exact 3 below.
  G->Vista()->viewport()->grab();
  QVERIFY(Celdas > 0);
  QCOMPARE(Casillas, 3); // three active pieces, three ticks
}

QTEST_MAIN(ChildWinTest)
#include "ChildWinTest.moc"

// ComandoUbiTest.cpp - the program's placement command: the editor docks
// into the job window for a placement of the placements sheet or for the
// remnant of a pattern, and closing it gives the sheets back.
#include "editors/DibScreen.h"
#include "editors/EditorUbi.h"
#include "options/DlgOpciones.h"
#include "console/ConsolaTeskal.h"
#include "shell/CajaPintura.h"
#include "shell/CmdCombo.h"
#include "grid/Inspector.h"
#include "shell/Arranque.h"
#include "shell/ChildWin.h"
#include "shell/MDIChild.h"
#include "shell/MainForm.h"

#include "geometry/Contorno.h"
#include "geometry/Dibujo.h"
#include "geometry/Forma.h"
#include "geometry/Polo.h"
#include "geometry/RefCon.h"
#include "geometry/Segmento.h"
#include "model/Diseno.h"
#include "model/Dravo.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/UbiDravo.h"
#include "model/UbiVix.h"
#include "model/Ubicacion.h"
#include "model/Vixorio.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QToolBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

// Runs the real program and drives its placement editor through named actions, mouse and key
// events and drag events, then checks the job, the inspectors and the frame. Each test builds its
// own TPrograma, asks it for a job with Trabajo, and opens the editor either by triggering AEUbi
// or through Editar, which also puts the frame on screen. Poles added with Poner go into the job's
// current placement, the same object the editor works on, so the checks read the results straight
// from the job. The job must exist before poles are added, and action states must be refreshed
// before a command that depends on them is triggered.
class ComandoUbiTest : public QObject {
  Q_OBJECT
private slots:
  void placementCommandDocksTheEditorForTheCurrentPlacement();
  void aRemnantOfAPatternGetsAPlacementToEdit();
  void theInspectorsFollowTheEditorsSelection();
  void theEditorsMenuStandsInTheFramesMenuBar();
  void aShapeDraggedFromThePreviewLandsAtTheNearestFreePlace();
  void thePreviewFramesTheEditorsViewAndItsFrameScrollsIt();
};

namespace {

// One running program per test, with its configuration in a folder of its own, so that settings
// kept by one test cannot reach another.
struct TPrograma {
  // Declared before Programa, so it is destroyed after it: the folder still exists while the
  // program shuts down.
  QTemporaryDir Carpeta;
  std::unique_ptr<TArranque> Programa;
  TPrograma() {
    // Must come before TArranque is built, so that the configuration path is already in place when
    // the program starts.
    qputenv("XDG_CONFIG_HOME", Carpeta.filePath("config").toUtf8());
    Programa = std::make_unique<TArranque>(QStringList{});
    // Each question is answered with its default, so no test stops waiting for a user.
    Programa->Servicios().Responder = [](char, const std::string &, int Defecto, bool) { return Defecto; };
  }
  TMainForm &Principal() { return Programa->Principal(); }
  bool Activa(const char *N) {
    // The enabled state is recomputed on demand, so the answer reflects the sheet and edit of this
    // moment and not the last refresh.
    Principal().ActualizarAcciones();
    return Principal().Accion(N)->isEnabled();
  }
  // A sheets job with shaped pieces (rectangles of 20 by 10) and one
  // placement on an area of 100 by 100.
  TMDIChild *Trabajo(int32_t Piezas = 1) {
    TMDIChild *H = Principal().AbrirDocumento({});
    TVix &V = H->Vix();
    TMaterial *M = V.GetMateriales()->Agregar();
    M->SetLargo(1000);
    M->SetAncho(500);
    V.GetMateriales()->SetIDActual(1);
    // Each piece has one contour of four points and one reference at (0, 0), the corner of the
    // rectangle. Piece N is later reached by its number, counted from 1.
    for (int32_t I = 0; I < Piezas; ++I) {
      TPieza *P = V.GetPiezas()->Agregar();
      P->SetLargo(100);
      P->SetAncho(50);
      P->SetForma(std::make_unique<TForma>(&V));
      auto C = std::make_unique<TContorno>(&V);
      for (TRPoint Q : {TRPoint{0, 0}, TRPoint{20, 0}, TRPoint{20, 10}, TRPoint{0, 10}})
        C->GetSegmentos()->Agregar(std::make_unique<TLinea>(&V, Q));
      // C is empty after the move, so the reference is added through the pointer the list returns.
      auto *K = static_cast<TContorno *>(P->GetForma()->GetContornos()->Agregar(std::move(C)));
      K->GetRefs()->Agregar(std::make_unique<TRefCon>(&V, 0.0, 0.0));
    }
    V.GetUbicacion()->SetLargoArea(100);
    V.GetUbicacion()->SetAnchoArea(100);
    V.GetUbisVix()->Agregar();
    V.GetUbisVix()->SetIDActual(1);
    return H;
  }
  // Adds a pole of the given piece's shape to the current placement, unrotated. The placement's
  // list owns the pole and the returned pointer only borrows it. Trabajo must have run first,
  // since it creates the placement and makes it current.
  TPolo *Poner(TVix &V, int32_t Pieza, double X, double Y) {
    return static_cast<TPolo *>(V.GetUbisVix()->GetActual()->GetPolos()->Agregar(
        std::make_unique<TPolo>(V.GetPieza(Pieza)->GetForma(), X, Y, false, 0)));
  }
  // The editor open on the current placement, in a frame on screen.
  TEditorUbi *Editar(TMDIChild *H) {
    Principal().resize(1000, 700);
    Principal().show();
    // Null tells the caller that the window never appeared; callers check it before using the
    // editor.
    if (!QTest::qWaitForWindowExposed(&Principal()))
      return nullptr;
    H->Cuerpo()->MostrarHoja(TChildWin::tbUbicaciones);
    // The sheet has just changed and a disabled action ignores trigger(), so the states are
    // refreshed first.
    Principal().ActualizarAcciones();
    Principal().Accion("AEUbi")->trigger();
    QApplication::processEvents();
    TEditorUbi *Ed = Principal().GetEditorUbi();
    // The whole placement is brought into view, so world points used for clicks afterwards fall on
    // the canvas.
    Ed->ZoomTodo();
    return Ed;
  }
};

// Turns a world point into a canvas pixel under the current view. A zoom or scroll makes earlier
// results stale, so call it again for each event.
QPoint Canvas(TEditorUbi *Ed, const TRPoint &P) {
  const TPoint C = Ed->GetDib()->CanvasPoint(P);
  return QPoint(C.X, C.Y);
}

// Finds an inspector row by its internal name, or returns null when there is none; callers verify
// the result before reading it.
TPropiedad *Fila(TMiInspector *Ins, const char *NombreID) {
  for (int32_t I = 0; I < Ins->ContadorPropiedades(); ++I)
    if (Ins->Propiedad(I)->NombreID == NombreID)
      return Ins->Propiedad(I);
  return nullptr;
}

} // namespace

void ComandoUbiTest::placementCommandDocksTheEditorForTheCurrentPlacement() {
  TPrograma E;
  TMDIChild *H = E.Trabajo();
  TChildWin *C = H->Cuerpo();
  C->MostrarHoja(TChildWin::tbPiezas);
  QVERIFY(!E.Activa("AEUbi"));
  C->MostrarHoja(TChildWin::tbUbicaciones);
  QVERIFY(E.Activa("AEUbi"));
  E.Principal().Accion("AEUbi")->trigger();
  TEditorUbi *Ed = E.Principal().GetEditorUbi();
  QVERIFY(Ed->Editando());
  // Compares pointers: the editor works on the job's own placement, not on a copy.
  QCOMPARE(static_cast<TUbi *>(H->Vix().GetUbisVix()->GetActual()), Ed->GetUbi());
  QCOMPARE(C->EditorAcoplado(), static_cast<QWidget *>(Ed));
  QVERIFY(C->pcInspector->isTabVisible(TChildWin::tbUbi));
  QVERIFY(C->pcInspector->isTabVisible(TChildWin::tbForma));
  QVERIFY(!C->pcInspector->isTabVisible(TChildWin::tbContorno));
  QCOMPARE(C->pcInspector->currentIndex(), int(TChildWin::tbUbi));
  // The job's shapes wait in the shape inspector, all selected, to be dropped.
  QCOMPARE(C->InsForma->GetContadorObjetos(), 1);
  QCOMPARE(C->FormasInspeccionadas().size(), size_t(1));
  QVERIFY(!E.Activa("AEUbi"));
  Ed->ActualizarAcciones();
  Ed->Accion("AESoltarForma")->trigger();
  // Trabajo leaves the placement without poles, so this one can only come from the drop command.
  QCOMPARE(Ed->GetUbi()->GetPolos()->Contador(), 1);

  Ed->Accion("AMCerrar")->trigger();
  QVERIFY(!Ed->Editando());
  QVERIFY(!C->EditorAcoplado());
  QVERIFY(!C->pcVistas->isHidden());
  QCOMPARE(H->Vix().GetUbisVix()->GetActual()->GetPolos()->Contador(), 1);
  QVERIFY(E.Activa("AEUbi"));
}

void ComandoUbiTest::aRemnantOfAPatternGetsAPlacementToEdit() {
  TPrograma E;
  TMDIChild *H = E.Trabajo();
  TPatron *Pat = H->Vix().GetPatrones()->Agregar();
  H->Vix().GetPatrones()->SetIDActual(1);
  TChildWin *C = H->Cuerpo();
  C->MostrarHoja(TChildWin::tbPatrones);
  TDravo *N = C->NodoActual();
  // The new pattern has not been cut, and the node the sheet offers is already a remnant, which is
  // what enables the command here.
  QVERIFY(N && N->GetEsSobrante());
  QVERIFY(E.Activa("AEUbi"));
  E.Principal().Accion("AEUbi")->trigger();
  TEditorUbi *Ed = E.Principal().GetEditorUbi();
  QVERIFY(Ed->Editando());
  QVERIFY(Pat->GetRaiz()->GetUbi());
  QCOMPARE(static_cast<TUbi *>(Pat->GetRaiz()->GetUbi()), Ed->GetUbi());
  // Left without poles, the placement leaves the node again.
  Ed->Accion("AMCerrar")->trigger();
  QVERIFY(!Ed->Editando());
  QVERIFY(!Pat->GetRaiz()->GetUbi());
}

void ComandoUbiTest::theInspectorsFollowTheEditorsSelection() {
  TPrograma E;
  TMDIChild *H = E.Trabajo(2);
  TVix &V = H->Vix();
  TPolo *A = E.Poner(V, 1, 30, 30);
  TPolo *B = E.Poner(V, 2, 70, 30);
  TEditorUbi *Ed = E.Editar(H);
  QVERIFY(Ed);
  TChildWin *C = H->Cuerpo();
  // The placement alone in its inspector; every shape waits to be dropped.
  QCOMPARE(C->InsUbi->GetContadorObjetos(), 1);
  QCOMPARE(C->InsUbi->GetObjeto(1), static_cast<TObjeto *>(V.GetUbisVix()->GetActual()));
  QCOMPARE(C->InsForma->GetContadorObjetos(), 2);

  // A click on a pole: its shape alone, its values in the pole rows.
  QTest::mouseMove(Ed->Lienzo(), Canvas(Ed, {31, 31}));
  QTest::mouseClick(Ed->Lienzo(), Qt::LeftButton, {}, Canvas(Ed, {31, 31}));
  QVERIFY(A->GetSeleccionado());
  QCOMPARE(C->InsForma->GetContadorObjetos(), 1);
  QCOMPARE(C->InsForma->GetObjeto(1), static_cast<TObjeto *>(A->GetForma()));
  TPropiedad *X = Fila(C->InsUbi, "Polo.X");
  TPropiedad *Puzle = Fila(C->InsUbi, "Polo.IDPuzle");
  QVERIFY(X && Puzle);
  C->InsUbi->RefrescarValores();
  // The row's identifier carries the mpPolo flag, which marks it as a pole value. The pole itself
  // knows the property without that flag, so it is masked off before asking A.
  QCOMPARE(X->GetValor(), V.Formato(X->GetIDUsuario() & ~mpPolo, A->GetProp(X->GetIDUsuario() & ~mpPolo), true));
  // Moved, the pole is no longer selected: the rows show the current pole, the one just moved.
  V.GetDiseno()->EstiloManual = 0; // EXACTA would take it against the other pole
  Ed->ActualizarAcciones();
  Ed->Accion("AEMover")->trigger();
  // Base point, then destination: the difference of 5 in X takes the pole from 30 to 35.
  for (const char *Punto : {"30,30", "35,30"}) {
    Ed->Entrada()->lineEdit()->setText(Punto);
    QTest::keyClick(Ed->Entrada()->lineEdit(), Qt::Key_Return);
  }
  QVERIFY(!A->GetSeleccionado());
  C->InsUbi->Refrescar();
  QCOMPARE(X->GetValor(), std::string("35"));
  QTest::mouseClick(Ed->Lienzo(), Qt::LeftButton, {}, Canvas(Ed, {36, 31}));
  QVERIFY(A->GetSeleccionado());

  // Both poles: both shapes; a row shows a value only where they agree.
  Ed->ActualizarAcciones();
  Ed->Accion("ASTodo")->trigger();
  QCOMPARE(C->InsForma->GetContadorObjetos(), 2);
  C->InsUbi->RefrescarValores();
  // A is now at 35 and B at 70, so X has no common value, while both rotations are 0 and that row
  // keeps its text.
  QVERIFY(X->GetValor().empty());
  TPropiedad *Rotacion = Fila(C->InsUbi, "Polo.Rotacion");
  QVERIFY(Rotacion);
  QCOMPARE(Rotacion->GetValor(), std::string("0"));
  TPropiedad *Iterador = Fila(C->InsUbi, "Polo.IDActual");
  QVERIFY(Iterador);
  QCOMPARE(C->InsUbi->TextoValor(C->InsUbi->FilaDe(Iterador)), QString("2 seleccionados"));
  // A value typed goes to every selected pole, as one step of the editor's undo.
  std::string Error;
  QVERIFY(C->InsUbi->ConfirmarValor(*Puzle, "7", Error));
  QCOMPARE(A->GetIDPuzle(), 7);
  QCOMPARE(B->GetIDPuzle(), 7);
  QCOMPARE(Puzle->GetValor(), std::string("7"));
  Ed->Accion("AECancelar")->trigger(); // Esc: nothing selected, every shape again
  QCOMPARE(C->InsForma->GetContadorObjetos(), 2);
  QCOMPARE(C->FormasInspeccionadas().size(), size_t(2));
  Ed->ActualizarAcciones();
  Ed->Accion("AEUndo")->trigger();
  // The pole is fetched again by number instead of through A, so the check does not depend on the
  // undo keeping the same object.
  QCOMPARE(V.GetUbisVix()->GetActual()->GetPolo(1)->GetIDPuzle(), 0);
  Ed->Accion("AMCerrar")->trigger();
  QCOMPARE(C->InsUbi->GetContadorObjetos(), 0);
}

void ComandoUbiTest::theEditorsMenuStandsInTheFramesMenuBar() {
  TPrograma E;
  TMDIChild *H = E.Trabajo();
  QMenuBar *Barra = E.Principal().menuBar();
  // Hidden actions are skipped, so a menu that is only hidden during the edit counts as gone.
  const auto Titulos = [Barra] {
    QStringList L;
    for (QAction *A : Barra->actions())
      if (A->isVisible())
        L << A->text();
    return L;
  };
  const QStringList Antes = Titulos();
  // isHidden() tells an explicit hide from a parent not yet shown, so this can be read before
  // Editar shows the window.
  const bool Barras = !E.Principal().Barra(0)->isHidden();
  TEditorUbi *Ed = E.Editar(H);
  QVERIFY(Ed);
  const QStringList Durante = Titulos();
  for (const char *T : {"&Editar", "&Seleccionar", "&Vista", "&Herramientas", "Cerrar", "&Archivo", "Ve&ntana"})
    QVERIFY2(Durante.contains(QString::fromUtf8(T)), T);
  QVERIFY(!Durante.contains(QString::fromUtf8("&Edición")));
  QVERIFY(!Durante.contains("&Ver"));
  QVERIFY(E.Principal().Barra(0)->isHidden());
  // The frame's commands keep their keys, those the editor takes excepted.
  E.Principal().activateWindow();
  // Shortcuts are delivered only in the active window, so F3 would do nothing before this.
  QVERIFY(QTest::qWaitForWindowActive(&E.Principal()));
  E.Principal().ActualizarAcciones();
  QTest::keyClick(&E.Principal(), Qt::Key_F3);
  QVERIFY(E.Principal().Consola->isVisible());
  E.Principal().Consola->hide();
  // The editor's own commands in its menus.
  const std::vector<QAction *> Menu = Ed->MenuPrincipal();
  const QList<QAction *> Seleccionar = Menu[1]->menu()->actions();
  for (const char *N : {"ASForma", "ASPolo", "ASPuzles", "ASTodo"})
    QVERIFY2(Seleccionar.contains(Ed->Accion(N)), N);
  QVERIFY(Menu[0]->menu()->actions().contains(Ed->Accion("AESoltarForma")));
  QVERIFY(Menu[3]->menu()->actions().contains(Ed->Accion("AMCalcular")));
  // The editor's options command opens the job's options; the kind of cut
  // cannot change under the edit.
  bool Abierto = false, TipoFijo = false;
  // Stands in for showing the dialog, so nothing blocks. The state is recorded inside the call
  // because the group is enabled again once the command returns.
  E.Principal().MostrarModal = [&](QDialog &D) {
    Abierto = &D == static_cast<QDialog *>(E.Principal().DlgOpciones);
    TipoFijo = !E.Principal().DlgOpciones->rgTipoDravo->isEnabled();
    return false;
  };
  Ed->ActualizarAcciones();
  Ed->Accion("AMOpciones")->trigger();
  QVERIFY(Abierto && TipoFijo);
  QVERIFY(E.Principal().DlgOpciones->rgTipoDravo->isEnabled());
  // Closing from the menu bar gives the frame its menus and tool bars back.
  Menu.back()->trigger();
  QVERIFY(!Ed->Editando());
  QCOMPARE(Titulos(), Antes);
  QCOMPARE(!E.Principal().Barra(0)->isHidden(), Barras);
}

void ComandoUbiTest::aShapeDraggedFromThePreviewLandsAtTheNearestFreePlace() {
  TPrograma E;
  TMDIChild *H = E.Trabajo();
  TVix &V = H->Vix();
  // EstiloManual is a set of bits indexed by mode; only umExacta is on here.
  V.GetDiseno()->EstiloManual = 1 << umExacta;
  TPolo *Fijo = E.Poner(V, 1, 50, 50);
  TChildWin *C = H->Cuerpo();
  C->pcInspector->setCurrentIndex(TChildWin::tbForma);
  QVERIFY(!C->DatosArrastre()); // no placement edited: nothing to drag
  TEditorUbi *Ed = E.Editar(H);
  QVERIFY(Ed);
  C->pcInspector->setCurrentIndex(TChildWin::tbForma);
  // The caller owns the data. The events below only point to it, so it must outlive them.
  std::unique_ptr<QMimeData> Datos(C->DatosArrastre());
  QVERIFY(Datos && Datos->hasFormat(TEditorUbi::TipoArrastreForma));
  // Dropped half over the fixed pole: it lands beside it.
  const QPointF En = Ed->Lienzo()->mapTo(Ed, Canvas(Ed, {42, 47}));
  QDragEnterEvent Entra(En.toPoint(), Qt::CopyAction, Datos.get(), Qt::LeftButton, {});
  QApplication::sendEvent(Ed, &Entra);
  QVERIFY(Entra.isAccepted());
  QDropEvent Suelta(En, Qt::CopyAction, Datos.get(), Qt::LeftButton, {});
  QApplication::sendEvent(Ed, &Suelta);
  TUbi *U = V.GetUbisVix()->GetActual();
  QCOMPARE(U->GetPolos()->Contador(), 2);
  const TRRect F = Fijo->GetRect(), N = U->GetPolo(2)->GetRect();
  constexpr double T = 0.01;
  // Two rectangles overlap only when they do so on both axes. T lets edges touch: with F starting
  // at 50 and N ending at 50, 50 < 49.99 is false, so there is no overlap.
  QVERIFY(!(F.X1 < N.X2 - T && N.X1 < F.X2 - T && F.Y1 < N.Y2 - T && N.Y1 < F.Y2 - T));
  // At (42, 47) the shape would cover 42 to 62 by 47 to 57, over the fixed one that starts at (50,
  // 50). Moving it 7 down in Y already clears it, so a nearest place fits within 10.5.
  QVERIFY(std::abs(N.X1 - 42) <= 10.5 && std::abs(N.Y1 - 47) <= 10.5);
}

void ComandoUbiTest::thePreviewFramesTheEditorsViewAndItsFrameScrollsIt() {
  TPrograma E;
  TMDIChild *H = E.Trabajo();
  E.Poner(H->Vix(), 1, 50, 50);
  TEditorUbi *Ed = E.Editar(H);
  QVERIFY(Ed);
  TChildWin *C = H->Cuerpo();
  QCOMPARE(C->pcInspector->currentIndex(), int(TChildWin::tbUbi));
  QVERIFY(C->pbPreview->width() > 40 && C->pbPreview->height() > 40);
  // grab() paints the preview at once, so the frame state read next belongs to the current view.
  C->pbPreview->grab();
  QVERIFY(!C->GetMarcoVistaMostrado()); // the whole placement in view
  // Three steps of 2/3 multiply to 8/27, about 0.3, so the placement no longer fits in the view
  // and the frame has to appear.
  for (int I = 0; I < 3; ++I)
    Ed->Zoom(2.0 / 3.0);
  C->pbPreview->grab();
  QVERIFY(C->GetMarcoVistaMostrado());
  // Dragging the frame moves the editor's view by the same world distance.
  const double X1 = Ed->GetDib()->GetRealView().X1;
  QWidget *Mini = C->pbPreview;
  const QPoint P0 = Mini->rect().center(), P1 = P0 + QPoint(10, 0);
  QTest::mousePress(Mini, Qt::LeftButton, {}, P0);
  // Built by hand so that it reports the left button as held, which makes it a drag; the changed
  // button is NoButton, as for any move.
  QMouseEvent Mover(QEvent::MouseMove, QPointF(P1), Mini->mapToGlobal(QPointF(P1)), Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(Mini, &Mover);
  QTest::mouseRelease(Mini, Qt::LeftButton, {}, P1);
  TDibujo *Pre = C->GetDibujoPreview();
  // The 10 pixels of the drag in world units, by the preview's own scale. Subtracting two mapped
  // points cancels the origin.
  const double Esperado = Pre->RealPoint(TPoint{P1.x(), P1.y()}).X - Pre->RealPoint(TPoint{P0.x(), P0.y()}).X;
  QVERIFY(Esperado > 0);
  // The tolerance grows with the coordinate, and the 1 keeps it above zero when X1 is 0.
  QVERIFY(std::abs(Ed->GetDib()->GetRealView().X1 - X1 - Esperado) < 1e-6 * (1 + std::abs(X1)));
}

// Supplies main(), which creates the QApplication the widgets need and runs the private slots one
// after another.
QTEST_MAIN(ComandoUbiTest)
#include "ComandoUbiTest.moc"

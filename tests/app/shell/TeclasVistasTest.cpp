// TeclasVistasTest.cpp - End, Home and the arrow keys over the views of a job
// window: a click gives the view the keys, the pattern view walks its cut
// tree while a node is selected and its patterns otherwise, the placement
// view walks the placements; at an end nothing moves.
#include "shell/Arranque.h"
#include "shell/CajaPintura.h"
#include "shell/ChildWin.h"
#include "shell/MDIChild.h"
#include "shell/MainForm.h"

#include "grid/MiGrid.h"
#include "model/Dravo.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/UbiVix.h"
#include "model/Vixorio.h"

#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Three patterns on one board; the first one's tree has five nodes:
// the root cut, its piece, the right part cut again and its two sides.
void LlenarTrabajo(TVix &V) {
  TMaterial *M = V.GetMateriales()->Agregar();
  M->SetLargo(1000);
  M->SetAncho(500);
  TPieza *P = V.GetPiezas()->Agregar();
  P->SetLargo(200);
  P->SetAncho(100);
  V.GetMateriales()->SetIDActual(1);
  for (int I = 0; I < 3; ++I) {
    TPatron *Pat = V.GetPatrones()->Agregar();
    Pat->GetRaiz()->CutVertical(300);
    Pat->GetRaiz()->GetIzq()->DistribuirPieza(1);
    if (I == 0)
      Pat->GetRaiz()->GetDer()->CutHorizontal(200);
  }
  for (int I = 0; I < 3; ++I)
    V.GetUbisVix()->Agregar();
}

struct TPrograma {
  QTemporaryDir Carpeta;
  std::unique_ptr<TArranque> Programa;
  TPrograma() {
    qputenv("XDG_CONFIG_HOME", Carpeta.filePath("config").toUtf8());
    Programa = std::make_unique<TArranque>(QStringList{});
    Programa->Servicios().Responder = [](char, const std::string &, int Defecto, bool) { return Defecto; };
    Principal().show();
  }
  ~TPrograma() {
    for (TMDIChild *V : Principal().Ventanas())
      V->Vix().Incluir(eGuardado);
    Principal().Salir();
  }
  TMainForm &Principal() { return Programa->Principal(); }
  // A job window of the active program, filled.
  TMDIChild *Trabajo() {
    TMDIChild *H = Principal().AbrirDocumento({});
    LlenarTrabajo(H->Vix());
    // The program's window has the keys from its start, without a window manager too.
    [&] { QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&Principal())); }();
    return H;
  }
};

// The position of the current tree node in the tree's order, -1 with none.
int NodoActual(TChildWin *C) {
  int I = 0;
  for (QTreeWidgetItemIterator It(C->twDravos); *It; ++It, ++I)
    if (*It == C->twDravos->currentItem())
      return I;
  return -1;
}

void SeleccionarNodo(TChildWin *C, int Indice) {
  QTreeWidgetItemIterator It(C->twDravos);
  for (int I = 0; I < Indice; ++I)
    ++It;
  C->twDravos->setCurrentItem(*It);
}

// A keys table: each row's item before, the key, the item after.
struct TFilaTecla {
  const char *Nombre;
  int Desde, Tecla, Hasta;
};
void TablaTeclas(std::initializer_list<TFilaTecla> Filas) {
  QTest::addColumn<int>("Desde");
  QTest::addColumn<int>("Tecla");
  QTest::addColumn<int>("Hasta");
  for (const TFilaTecla &F : Filas)
    QTest::newRow(F.Nombre) << F.Desde << F.Tecla << F.Hasta;
}

// Three items walked from one to another: every key, and the ends where nothing moves.
void TablaTresElementos() {
  TablaTeclas({
      {"right", 1, Qt::Key_Right, 2},
      {"down", 2, Qt::Key_Down, 3},
      {"left", 3, Qt::Key_Left, 2},
      {"up", 2, Qt::Key_Up, 1},
      {"end", 1, Qt::Key_End, 3},
      {"home", 3, Qt::Key_Home, 1},
      {"right at the last", 3, Qt::Key_Right, 3},
      {"down at the last", 3, Qt::Key_Down, 3},
      {"left at the first", 1, Qt::Key_Left, 1},
      {"home at the first", 1, Qt::Key_Home, 1},
  });
}

} // namespace

class TeclasVistasTest : public QObject {
  Q_OBJECT
private slots:
  void keysOverThePatternViewWalkTheCutTree_data();
  void keysOverThePatternViewWalkTheCutTree();
  void withoutANodeThePatternViewWalksThePatterns_data();
  void withoutANodeThePatternViewWalksThePatterns();
  void keysOverThePlacementViewWalkThePlacements_data();
  void keysOverThePlacementViewWalkThePlacements();
  void clickingBesideTheNodesClearsTheSelection();
  void keysOverTheReportPreviewWalkItsPages_data();
  void keysOverTheReportPreviewWalkItsPages();
};

void TeclasVistasTest::keysOverThePatternViewWalkTheCutTree_data() {
  TablaTeclas({
      {"left", 2, Qt::Key_Left, 1},
      {"up", 2, Qt::Key_Up, 1},
      {"right", 2, Qt::Key_Right, 3},
      {"down", 2, Qt::Key_Down, 3},
      {"home", 3, Qt::Key_Home, 0},
      {"end", 1, Qt::Key_End, 4},
      {"left at the first", 0, Qt::Key_Left, 0},
      {"right at the last", 4, Qt::Key_Right, 4},
  });
}

void TeclasVistasTest::keysOverThePatternViewWalkTheCutTree() {
  QFETCH(int, Desde);
  QFETCH(int, Tecla);
  QFETCH(int, Hasta);
  TPrograma E;
  TMDIChild *H = E.Trabajo();
  TChildWin *C = H->Cuerpo();
  C->MostrarHoja(TChildWin::tbPatrones);
  H->Vix().GetPatrones()->SetIDActual(1);
  QTRY_COMPARE(C->twDravos->topLevelItemCount(), 1);
  // A click on the view gives it the keys; the click selects the node under it.
  QTest::mouseClick(C->pbPatron, Qt::LeftButton, {}, QPoint(2, 2));
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(C->pbPatron));
  SeleccionarNodo(C, Desde);
  QTest::keyClick(C->pbPatron, static_cast<Qt::Key>(Tecla));
  QCOMPARE(NodoActual(C), Hasta);
  // The pattern's current node follows the tree, and the pattern stays.
  TPatron *P = H->Vix().GetPatrones()->GetActual();
  QCOMPARE(P->GetID(), 1);
  QCOMPARE(P->GetDravos()->GetIDActual(), P->GetDravos()->PosicionDe(P->DravoActual()));
  QVERIFY(P->DravoActual());
}

void TeclasVistasTest::withoutANodeThePatternViewWalksThePatterns_data() { TablaTresElementos(); }

void TeclasVistasTest::withoutANodeThePatternViewWalksThePatterns() {
  QFETCH(int, Desde);
  QFETCH(int, Tecla);
  QFETCH(int, Hasta);
  TPrograma E;
  TMDIChild *H = E.Trabajo();
  TChildWin *C = H->Cuerpo();
  C->MostrarHoja(TChildWin::tbPatrones);
  H->Vix().GetPatrones()->SetIDActual(Desde);
  QTest::mouseClick(C->pbPatron, Qt::LeftButton, {}, QPoint(2, 2));
  H->Vix().GetPatrones()->GetActual()->GetDravos()->SetIDActual(0);
  QVERIFY(!C->twDravos->currentItem());
  QTest::keyClick(C->pbPatron, static_cast<Qt::Key>(Tecla));
  QCOMPARE(H->Vix().GetPatrones()->GetIDActual(), Hasta);
  // The status bar tells where the user is now.
  E.Principal().ActualizarBarraEstado();
  QCOMPARE(QString::fromStdString(C->TextoEstado()), QString("Patrón %1 de 3").arg(Hasta));
}

void TeclasVistasTest::keysOverThePlacementViewWalkThePlacements_data() { TablaTresElementos(); }

void TeclasVistasTest::keysOverThePlacementViewWalkThePlacements() {
  QFETCH(int, Desde);
  QFETCH(int, Tecla);
  QFETCH(int, Hasta);
  TPrograma E;
  TMDIChild *H = E.Trabajo();
  TChildWin *C = H->Cuerpo();
  C->MostrarHoja(TChildWin::tbUbicaciones);
  H->Vix().GetUbisVix()->SetIDActual(Desde);
  QTest::mouseClick(C->pbUbi, Qt::LeftButton, {}, QPoint(5, 5));
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(C->pbUbi));
  QTest::keyClick(C->pbUbi, static_cast<Qt::Key>(Tecla));
  QCOMPARE(H->Vix().GetUbisVix()->GetIDActual(), Hasta);
  QCOMPARE(C->sgUbis->Row(), Hasta);
  // The keys stay with the view: the placement list did not take them.
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(C->pbUbi));
}

void TeclasVistasTest::clickingBesideTheNodesClearsTheSelection() {
  TPrograma E;
  TMDIChild *H = E.Trabajo();
  TChildWin *C = H->Cuerpo();
  C->MostrarHoja(TChildWin::tbPatrones);
  H->Vix().GetPatrones()->SetIDActual(1);
  SeleccionarNodo(C, 1);
  QVERIFY(H->Vix().GetPatrones()->GetActual()->DravoActual());
  // The view's corner lies outside the material's drawing.
  QTest::mouseClick(C->pbPatron, Qt::LeftButton, {}, QPoint(2, 2));
  QVERIFY(!C->twDravos->currentItem());
  QVERIFY(!H->Vix().GetPatrones()->GetActual()->DravoActual());
}

void TeclasVistasTest::keysOverTheReportPreviewWalkItsPages_data() { TablaTresElementos(); }

void TeclasVistasTest::keysOverTheReportPreviewWalkItsPages() {
  QFETCH(int, Desde);
  QFETCH(int, Tecla);
  QFETCH(int, Hasta);
  TPrograma E;
  TMDIChild *H = E.Trabajo();
  TChildWin *C = H->Cuerpo();
  // The patterns report: one page for each of the three patterns.
  E.Principal().ActualizarAcciones();
  E.Principal().Accion("ARPatrones")->trigger();
  QCOMPARE(C->GetContadorPaginasPreview(), 3);
  while (C->GetPaginaPreview() < Desde)
    C->PaginaSiguiente();
  QWidget *Foco = QApplication::focusWidget();
  QVERIFY(Foco && (Foco == C->QRPreview1 || C->QRPreview1->isAncestorOf(Foco)));
  QTest::keyClick(Foco, static_cast<Qt::Key>(Tecla));
  QCOMPARE(C->GetPaginaPreview(), Hasta);
  QCOMPARE(C->QRPreview1->currentPage(), Hasta);
  QCOMPARE(QString::fromStdString(C->TextoEstado()), QString("pág %1 de 3").arg(Hasta));
}

QTEST_MAIN(TeclasVistasTest)
#include "TeclasVistasTest.moc"

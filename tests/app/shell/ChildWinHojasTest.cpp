// ChildWinHojasTest.cpp - the job window beyond the item sheets: the sheets
// by job kind, sheet requests of the job, the results grid with its piece
// columns, the cut-tree view, the report tabs and the pattern undo stack fed
// by the job's events.
#include "shell/CajaPintura.h"
#include "shell/ChildWin.h"
#include "shell/Globales.h"
#include "shell/PilaDeshacer.h"
#include "CarpetasPrueba.h"
#include "shell/ServiciosQt.h"

#include "grid/Inspector.h"
#include "grid/MiGrid.h"

#include "geometry/Dibujo.h"
#include "model/Inicio.h"
#include "model/VixExcepciones.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Reporte.h"
#include "model/Tecnologia.h"
#include "model/VixProps.h"
#include "model/VixTypes.h"
#include "model/Vixorio.h"
#include "script/Teskal.h"
#include "optimiser/MotorVix.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

namespace {

void LlenarTrabajoPatron(TVix &V) {
  TPatron *Pat = V.GetPatrones()->Agregar();
  Pat->GetRaiz()->CutVertical(300);
  Pat->GetRaiz()->GetIzq()->DistribuirPieza(1);
}

// A sheet job: a 1000 x 500 material, two pieces, and one pattern whose root
// is cut vertically at 300 with piece 1 in the left part.
void LlenarTrabajo(TVix &V) {
  TMaterial *M = V.GetMateriales()->Agregar();
  M->SetLargo(1000);
  M->SetAncho(500);
  M->SetProp(4, Variant(int32_t(10)));
  for (int I = 1; I <= 2; ++I) {
    TPieza *P = V.GetPiezas()->Agregar();
    P->SetCodigo("P" + std::to_string(I));
    P->SetLargo(200.0f * I);
    P->SetAncho(100);
    P->SetProp(4, Variant(int32_t(4)));
  }
  V.GetMateriales()->SetIDActual(1);
  LlenarTrabajoPatron(V);
}

// The inspector's shown value of a property code.
QString ValorInspector(TMiInspector *Ins, int32_t Codigo) {
  Ins->Refrescar();
  for (int32_t F = 0; F < Ins->ContadorFilas(); ++F)
    if (Ins->PropiedadEnFila(F)->GetIDUsuario() == Codigo)
      return Ins->TextoValor(F);
  return "<none>";
}

// The column of the pieces grid that shows a property code, visible or not.
TCampo *ColumnaDe(TMiGrid *G, int32_t Codigo) {
  for (int32_t I = 1; I < G->Campos.Contador(); ++I)
    if (TPropiedad *P = G->InspectorAsociado->Propiedad(G->Campos[I]->GetIDUsuario()))
      if (P->GetIDUsuario() == Codigo)
        return G->Campos[I];
  return nullptr;
}

} // namespace

class ChildWinHojasTest : public QObject {
  Q_OBJECT
  QTemporaryDir Carpeta;
  std::unique_ptr<TServiciosQt> Servicios;

private slots:
  void initTestCase() {
    Servicios = ServiciosEnCarpeta(Carpeta, true);
  }

  void sheetsAndInspectorTabsFollowTheJobKind();
  void focusedSheetHasItsCaptionInBold();
  void sheetRequestsOfTheJob();
  void resultsGridListsPatternsWithOnePieceColumnEach();
  void cutTreeViewShowsTheCurrentPattern();
  void patternUndoFollowsTheJobEvents();
  void reportTabsFollowTheReports();
  void percentagesOrderTheValueLists();
  void fieldMasksAreSharedAndKept();
  void cutTreeCommandsActOnTheCurrentNode();
  void cutSubtreesTravelThroughTheClipboard();
  void pastedLinesWriteAndInsertRows();
  void reportFilesOpenAsTabsWithTheirTables();
  void calculationDisablesAndItsEndRefreshes();
};

void ChildWinHojasTest::sheetsAndInspectorTabsFollowTheJobKind() {
  TVix V;
  TChildWin W(V);
  QCOMPARE(W.pcVistas->count(), 8);
  QCOMPARE(W.pcInspector->count(), 11);
  QVERIFY(W.pcVistas->isTabVisible(TChildWin::tbCintas));
  QVERIFY(W.pcVistas->isTabVisible(TChildWin::tbUbicaciones));
  // The editors' tabs stay hidden until an editor docks.
  for (int32_t T : {TChildWin::tbUbi, TChildWin::tbForma, TChildWin::tbContorno})
    QVERIFY(!W.pcInspector->isTabVisible(T));

  // Bars have no edge bands and no placements, whatever the views say.
  V.GetTecnologia()->SetTipoDravo(tcBarras);
  QVERIFY(!W.pcVistas->isTabVisible(TChildWin::tbCintas));
  QVERIFY(!W.pcVistas->isTabVisible(TChildWin::tbUbicaciones));
  QVERIFY(!W.pcInspector->isTabVisible(TChildWin::tbCinta));
  QVERIFY(!W.pcInspector->isTabVisible(TChildWin::tbUbis));
  QVERIFY(W.pcVistas->isTabVisible(TChildWin::tbSolucion));

  // A view switched off hides its sheet in a sheet job too.
  V.GetTecnologia()->SetTipoDravo(tcPlanchas);
  W.VistaMarcada = [](int32_t I) { return I != 8 + TChildWin::tbCinta && I != TChildWin::avMiniaturas; };
  W.AplicarInspectores();
  W.AplicarHojas();
  W.AplicarMiniaturas();
  QVERIFY(!W.pcInspector->isTabVisible(TChildWin::tbCinta));
  QVERIFY(W.pcVistas->isTabVisible(TChildWin::tbCintas));
  QVERIFY(W.pnPreview->isHidden());

  // Each sheet brings its inspector; the reports sheet leaves it as it is.
  W.MostrarHoja(TChildWin::tbSolucion);
  QCOMPARE(W.pcInspector->currentIndex(), int(TChildWin::tbVix));
  W.MostrarHoja(TChildWin::tbPatrones);
  QCOMPARE(W.pcInspector->currentIndex(), int(TChildWin::tbPatron));
  W.MostrarHoja(TChildWin::tbReportes);
  QCOMPARE(W.pcInspector->currentIndex(), int(TChildWin::tbPatron));
}

void ChildWinHojasTest::sheetRequestsOfTheJob() {
  TVix V;
  TChildWin W(V);
  struct {
    int32_t Hoja, Codigo, Resultado, HojaDespues;
  } const Casos[] = {
      {TChildWin::tbPatrones, 0, 32, TChildWin::tbPatrones}, // the current sheet as a bit
      {TChildWin::tbPiezas, 0b1010, 0b1010, TChildWin::tbMateriales},  // the lowest bit wins
      {TChildWin::tbGrupos, 256, 256, TChildWin::tbGrupos},            // no sheet bit: nothing
  };
  for (const auto &C : Casos) {
    W.MostrarHoja(C.Hoja);
    int32_t Codigo = C.Codigo;
    V.LeeCambiaHoja(Codigo);
    QCOMPARE(Codigo, C.Resultado);
    QCOMPARE(W.HojaActual(), C.HojaDespues);
    QCOMPARE(W.pcVistas->currentIndex(), C.HojaDespues);
  }
  // The job's own request: the materials sheet.
  V.SetHoja(2);
  QCOMPARE(W.HojaActual(), int32_t(TChildWin::tbMateriales));
}

void ChildWinHojasTest::resultsGridListsPatternsWithOnePieceColumnEach() {
  TVix V;
  TChildWin W(V);
  LlenarTrabajo(V);
  TMiGrid *G = W.sgResultados;
  // One pattern and the two totals rows; 16 fixed columns and one per piece.
  QCOMPARE(G->GetContadorFilas(), 3);
  QVERIFY(!W.GetResultadosPendientes());
  QCOMPARE(G->Campos.Contador(), 18);
  QCOMPARE(G->Campos[16]->GetNombre(), V.GetPieza(1)->Referencia());
  QCOMPARE(G->Campos[17]->GetNombre(), V.GetPieza(2)->Referencia());
  QCOMPARE(G->LeerCelda(0, 1), std::string("1"));
  QCOMPARE(G->LeerCelda(0, 2), std::string("Totales"));
  QCOMPARE(G->LeerCelda(0, 3), std::string("Totales(%)"));
  // The pattern's count of each piece: piece 1 fills its part, no piece 2.
  int32_t C1 = G->Campos[16]->IndiceVisible(), C2 = G->Campos[17]->IndiceVisible();
  QVERIFY(C1 > 0 && C2 > 0);
  QVERIFY(V.GetPatron(1)->GetMulPieza(1) > 0);
  QCOMPARE(G->LeerCelda(C1, 1), std::to_string(V.GetPatron(1)->GetMulPieza(1)));
  QCOMPARE(G->LeerCelda(C2, 1), std::string("0"));
  QCOMPARE(W.PatronDeFila(1), V.GetPatron(1));
  QCOMPARE(W.PatronDeFila(2), static_cast<TPatron *>(nullptr));

  // A new piece asks for the columns again; a deleted one drops its column.
  V.GetPiezas()->Agregar()->SetCodigo("P3");
  QVERIFY(W.GetResultadosPendientes());
  W.ColumnasPiezas();
  QCOMPARE(G->Campos.Contador(), 19);
  V.GetPiezas()->Eliminar(3);
  W.ColumnasPiezas();
  QCOMPARE(G->Campos.Contador(), 18);

  // Only the repetition and other data of a pattern row take a write.
  int32_t CRep = G->Campos[15]->IndiceVisible();
  G->SetSeleccion({CRep, 1, CRep, 1});
  std::string Error;
  QVERIFY(G->ConfirmarRango(G->Seleccion(), "3", Error));
  QCOMPARE(V.GetPatron(1)->GetRepeticion().ComoTexto(), std::string("3"));
  QCOMPARE(W.InsPatron->GetContadorObjetos(), 1);
}

void ChildWinHojasTest::cutTreeViewShowsTheCurrentPattern() {
  TVix V;
  TChildWin W(V);
  LlenarTrabajo(V);
  V.GetPatrones()->SetIDActual(1);
  QTreeWidget *T = W.twDravos;
  QCOMPARE(T->topLevelItemCount(), 1);
  QTreeWidgetItem *Raiz = T->topLevelItem(0);
  QCOMPARE(Raiz->childCount(), 2);
  QVERIFY(Raiz->isExpanded());
  QCOMPARE(Raiz->data(0, Qt::UserRole + 1).toString(), QString("V"));
  // The first child (the piece) stands above the second (the remnant).
  QCOMPARE(Raiz->child(0)->data(0, Qt::UserRole + 1).toString(), QString("P"));
  QCOMPARE(Raiz->child(1)->data(0, Qt::UserRole + 1).toString(), QString("S"));
  QCOMPARE(W.pnTituloPatrones->text(), QString::fromStdString(V.GetPatron(1)->Referencia()));
  // Choosing a node makes it the pattern's current node, and its piece current.
  T->setCurrentItem(Raiz->child(0));
  QCOMPARE(V.GetPatron(1)->DravoActual(), V.GetPatron(1)->GetRaiz()->GetIzq());
  QCOMPARE(V.GetPiezas()->GetIDActual(), 1);
  // The pattern inspector reads the current node, and the root without one.
  QVERIFY(W.InsPatron->HaySeleccion());
  const int32_t cLargoNodo = MascaraProp("Dravo.Largo");
  QCOMPARE(ValorInspector(W.InsPatron, cLargoNodo), QString::fromStdString(V.Formato(2, Variant(300.0), false)));
  T->setCurrentItem(nullptr);
  QCOMPARE(ValorInspector(W.InsPatron, cLargoNodo), QString::fromStdString(V.Formato(2, Variant(1000.0), false)));
  // The job inspector reads the job's settings.
  QCOMPARE(ValorInspector(W.InsVix, MascaraProp("Config.oTipoDravo")),
           QString::fromStdString(V.Formato(MascaraProp("Config.oTipoDravo"),
                                            V.GetProp(MascaraProp("Config.oTipoDravo")), true)));
  QVERIFY(!ValorInspector(W.InsVix, MascaraProp("Config.oTipoDravo")).isEmpty());
  // No current pattern: an empty tree and no caption.
  V.GetPatrones()->SetIDActual(0);
  QCOMPARE(T->topLevelItemCount(), 0);
  QVERIFY(W.pnTituloPatrones->text().isEmpty());
}

void ChildWinHojasTest::patternUndoFollowsTheJobEvents() {
  TVix V;
  TChildWin W(V);
  LlenarTrabajo(V);
  // The pattern made above was inserted after the job was open (kind 2),
  // then cut and filled (one kind 3 each).
  QCOMPARE(W.Deshacer().Contador(), 3);
  QCOMPARE(W.Deshacer().TipoUltimo(), TPilaDeshacer::tdCambiado);
  W.PasoAtras();
  W.PasoAtras();
  QCOMPARE(W.Deshacer().TipoUltimo(), TPilaDeshacer::tdInsertado);
  W.PasoAtras();
  QCOMPARE(V.GetPatrones()->Contador(), 0);
  LlenarTrabajoPatron(V);
  W.VaciarDeshacer();

  // A change announced by the job is recorded before it happens, and a
  // step back restores the tree as it was.
  TPatron *P = V.GetPatron(1);
  P->GetRaiz()->GetDer()->CutHorizontal(200);
  QCOMPARE(W.Deshacer().TipoUltimo(), TPilaDeshacer::tdCambiado);
  QVERIFY(V.GetPatron(1)->GetRaiz()->GetDer()->GetEsDravo());
  while (W.PuedeDeshacer())
    W.PasoAtras();
  QVERIFY(V.GetPatron(1)->GetRaiz()->GetDer()->GetEsSobrante());
  QCOMPARE(V.GetPatrones()->GetIDActual(), 1);

  // A deleted pattern comes back at its place.
  V.GetPatrones()->Eliminar(1);
  QCOMPARE(W.Deshacer().TipoUltimo(), TPilaDeshacer::tdEliminado);
  QCOMPARE(V.GetPatrones()->Contador(), 0);
  W.PasoAtras();
  QCOMPARE(V.GetPatrones()->Contador(), 1);
  QVERIFY(V.GetPatron(1)->GetRaiz()->GetIzq()->GetEsPieza());
  QVERIFY(!W.PuedeDeshacer()); // stepping back never pushes

  // Deleting a piece empties the stack: saved copies may refer to it.
  V.GetPatron(1)->GetRaiz()->GetDer()->CutHorizontal(200);
  QVERIFY(W.PuedeDeshacer());
  V.GetPiezas()->Eliminar(2);
  QVERIFY(!W.PuedeDeshacer());

  // A pattern inserted while a file opens is not recorded.
  QString Ruta = Carpeta.filePath("deshacer.vix");
  V.Guardar(Ruta.toStdString());
  V.Abrir(Ruta.toStdString());
  QCOMPARE(V.GetPatrones()->Contador(), 1);
  QVERIFY(!W.PuedeDeshacer());
}

void ChildWinHojasTest::reportTabsFollowTheReports() {
  TVix V;
  TChildWin W(V);
  V.GetReportes()->Agregar();
  V.GetReportes()->Agregar();
  QCOMPARE(W.dtbReportes->count(), 2);
  W.dtbReportesClick(0);
  QCOMPARE(V.GetReportes()->GetIDActual(), 1);
  QCOMPARE(W.HojaActual(), int32_t(TChildWin::tbReportes));
  QCOMPARE(W.dtbReportes->currentIndex(), 0);
  V.GetReportes()->Eliminar(2);
  QCOMPARE(W.dtbReportes->count(), 1);
}

void ChildWinHojasTest::percentagesOrderTheValueLists() {
  struct {
    const char *A, *B;
    int32_t Orden;
  } const Casos[] = {
      {"P1* %75.00", "P2 %60.00", -1}, // larger first
      {"P2 %60.00", "P1* %75.00", 1},
      {"P1 %50.00", "P2 %50.00", 0},
      {"P1", "P2 %50.00", 0}, // no number: equal
      {"P1 %x", "P2 %10", 0},
  };
  for (const auto &C : Casos)
    QCOMPARE(TChildWin::CompararPorcentaje(C.A, C.B), C.Orden);
}

void ChildWinHojasTest::calculationDisablesAndItsEndRefreshes() {
  TVix V;
  TChildWin W(V);
  LlenarTrabajo(V);
  QVERIFY(W.PuedeDeshacer());
  // A bar and sheet optimisation throws the pattern history away.
  TMotorVix Motor(&V);
  V.Incluir(eOptimizando);
  V.AntesCalcular(&Motor);
  QVERIFY(!W.EdicionHabilitada());
  QVERIFY(!W.PuedeDeshacer());
  // While it runs, the results show nothing.
  QCOMPARE(W.sgResultados->LeerCelda(0, 1), std::string());
  // Its patterns reach the window at the end, through the change events.
  {
    TLoteCambios Lote(&V);
    V.GetPatrones()->Agregar();
  }
  V.Excluir(eOptimizando);
  V.AlCalcular(&Motor);
  QVERIFY(W.EdicionHabilitada());
  QVERIFY(!W.PuedeDeshacer()); // the calculation's patterns are not recorded
  V.NotificarCambio();
  V.GetPatrones()->NotificarCambio();
  QCOMPARE(W.sgResultados->GetContadorFilas(), 4);
  QCOMPARE(W.sgResultados->LeerCelda(0, 2), std::string("2"));
}

void ChildWinHojasTest::fieldMasksAreSharedAndKept() {
  constexpr int32_t cOtrosDatos = 108, cCodigo = 5;
  const uint32_t Clave = cOtrosDatos | mpPieza;
  {
    TVix V;
    TChildWin W(V);
    // Other data starts hidden, and its mask says so for the grid.
    QVERIFY(!ColumnaDe(W.sgPiezas, cOtrosDatos)->GetVisible());
    TFieldConfig *M = Globales().Mascaras.Buscar(Clave);
    QVERIFY(M);
    QVERIFY(M->TieneOpciones(TFieldConfig::foOcultoRejilla | TFieldConfig::foRejilla | TFieldConfig::foInspector));
    // The user shows it and renames the code column.
    M->CambiarOpcion(TFieldConfig::foOcultoRejilla, false);
    Globales().Mascaras.Buscar(cCodigo | mpPieza)->SetTitulo("Ref. cliente");
    W.AplicarEntorno();
    QVERIFY(ColumnaDe(W.sgPiezas, cOtrosDatos)->GetVisible());
    QCOMPARE(ColumnaDe(W.sgPiezas, cCodigo)->GetNombre(), std::string("Ref. cliente"));
  }
  // A window made later follows the same masks; two windows share them.
  TVix A, B;
  TChildWin WA(A), WB(B);
  QVERIFY(ColumnaDe(WA.sgPiezas, cOtrosDatos)->GetVisible());
  QCOMPARE(WA.InsPieza->PropiedadPorID(cCodigo)->GetNombre(), std::string("Ref. cliente"));
  Globales().Mascaras.Buscar(Clave)->CambiarOpcion(TFieldConfig::foOcultoRejilla, true);
  WA.AplicarEntorno();
  WB.AplicarEntorno();
  QVERIFY(!ColumnaDe(WA.sgPiezas, cOtrosDatos)->GetVisible());
  QVERIFY(!ColumnaDe(WB.sgPiezas, cOtrosDatos)->GetVisible());
  // Back to its defaults, the field takes its design again.
  Globales().Mascaras.Buscar(cCodigo | mpPieza)->Restablecer();
  WA.AplicarEntorno();
  QCOMPARE(ColumnaDe(WA.sgPiezas, cCodigo)->GetNombre(), std::string("Código"));
  // The drawing device takes the settings' screen colours.
  QCOMPARE(A.GetDibujo()->GetColorPaleta(pPantalla, clDravo),
           static_cast<TColor>(Globales().Entorno.GetColor(5) & 0xFFFFFF));
  QCOMPARE(A.GetDibujo()->GetColorPaleta(pPapel, clFondo), TColor(0xFFFFFF));
}

void ChildWinHojasTest::cutTreeCommandsActOnTheCurrentNode() {
  TVix V;
  TChildWin W(V);
  LlenarTrabajo(V);
  // No current pattern, or another sheet: every command is off.
  W.MostrarHoja(TChildWin::tbPatrones);
  V.GetPatrones()->SetIDActual(0);
  QVERIFY(!W.PuedeComando(TChildWin::cdLimpiar));
  V.GetPatrones()->SetIDActual(1);
  W.MostrarHoja(TChildWin::tbPiezas);
  QVERIFY(!W.PuedeComando(TChildWin::cdLimpiar));
  W.MostrarHoja(TChildWin::tbPatrones);
  QVERIFY(W.HayPatronActual());

  // Clearing the root leaves one remnant; a vertical cut in it, stepped
  // back, restores that remnant and empties the stack.
  W.VaciarDeshacer();
  W.EjecutarComando(TChildWin::cdLimpiar);
  TPatron *P = V.GetPatron(1);
  QVERIFY(P->GetRaiz()->GetEsSobrante());
  QVERIFY(!W.PuedeComando(TChildWin::cdUnir));
  QVERIFY(W.PuedeComando(TChildWin::cdDravoVer));
  W.VaciarDeshacer();
  W.EjecutarComando(TChildWin::cdDravoVer);
  QVERIFY(V.GetPatron(1)->GetRaiz()->GetEsDravoVer());
  // The new cut's position is typed at once: the node's category row is open.
  QCOMPARE(W.pcInspector->currentIndex(), int(TChildWin::tbPatron));
  QCOMPARE(W.InsPatron->Propiedad(W.FilaDravo())->GetNombre(), std::string("Dravo"));
  QVERIFY(W.PuedeComando(TChildWin::cdUnir));
  W.PasoAtras();
  QVERIFY(V.GetPatron(1)->GetRaiz()->GetEsSobrante());
  QVERIFY(!W.PuedeDeshacer());

  // The computed rows describe the current node.
  W.EjecutarComando(TChildWin::cdDravoVer);
  W.InsPatron->Refrescar();
  QCOMPARE(W.InsPatron->PropiedadPorID(-4)->GetValor(), V.GetPatron(1)->GetRaiz()->GetListaDravo());

  // Three patterns deleted come back at their places, the last deleted first.
  {
    TLoteCambios Lote(&V);
    V.GetPatrones()->Agregar();
    V.GetPatrones()->Agregar();
  }
  W.VaciarDeshacer();
  for (int32_t I = 3; I >= 1; --I)
    V.GetPatrones()->Eliminar(I);
  QCOMPARE(W.Deshacer().Contador(), 3);
  for (int32_t I = 0; I < 3; ++I)
    W.PasoAtras();
  QCOMPARE(V.GetPatrones()->Contador(), 3);
  QVERIFY(V.GetPatron(1)->GetRaiz()->GetEsDravoVer());
  QVERIFY(V.GetPatron(2)->GetRaiz()->GetEsSobrante());
}

void ChildWinHojasTest::cutSubtreesTravelThroughTheClipboard() {
  TVix V;
  TChildWin W(V);
  LlenarTrabajo(V);
  W.MostrarHoja(TChildWin::tbPatrones);
  // The node list is rebuilt when the tree changes: asked for each time.
  auto Elegir = [&](TDravo *N) { V.GetPatron(1)->GetDravos()->SetIDActual(V.GetPatron(1)->GetDravos()->PosicionDe(N)); };
  auto Raiz = [&] { return V.GetPatron(1)->GetRaiz(); };
  // The left part (300 x 500, piece 1) goes to the clipboard.
  Elegir(Raiz()->GetIzq());
  W.Copiar();
  QString Texto = QApplication::clipboard()->text();
  QVERIFY(Texto.startsWith("%DRAVO%"));
  QVERIFY(W.PuedePegar());
  // Into the right part (697 x 500): one vertical cut at 300, then the copy.
  Elegir(Raiz()->GetDer());
  W.Pegar();
  TDravo *Der = Raiz()->GetDer();
  QVERIFY(Der->GetEsDravoVer());
  QCOMPARE(Der->GetDim(), 300.0f);
  QVERIFY(Der->GetIzq()->GetEsPieza());
  QCOMPARE(Der->GetIzq()->GetPieza(), V.GetPieza(1)); // the same piece, not a new one
  QCOMPARE(V.GetPiezas()->Contador(), 2);
  // Into a smaller part: the message, and the part stays as it was.
  Raiz()->GetIzq()->Clear();
  Raiz()->GetIzq()->CutHorizontal(100);
  Elegir(Raiz()->GetIzq()->GetIzq());
  QVERIFY_THROWS_EXCEPTION(EVix, W.Pegar());
  QVERIFY(Raiz()->GetIzq()->GetIzq()->GetEsSobrante());
  QVERIFY(Raiz()->GetIzq()->GetEsDravoHor());
  // A damaged text changes nothing either.
  QApplication::clipboard()->setText("%DRAVO%ZZ");
  QVERIFY_THROWS_EXCEPTION(std::exception, W.Pegar());
  QVERIFY(Raiz()->GetIzq()->GetIzq()->GetEsSobrante());
}

void ChildWinHojasTest::pastedLinesWriteAndInsertRows() {
  TVix V;
  TChildWin W(V);
  LlenarTrabajo(V);
  TMiGrid *G = W.sgPiezas;
  int32_t CL = ColumnaDe(G, 2)->IndiceVisible(), CA = ColumnaDe(G, 3)->IndiceVisible();
  QCOMPARE(CA, CL + 1);
  // Three lines on a one-row selection: row 1 written, two pieces inserted below.
  G->SetSeleccion({CL, 1, CL, 1});
  QApplication::clipboard()->setText("111\t11\r\n222\t22\r\n333\t33");
  W.MostrarHoja(TChildWin::tbPiezas);
  W.Pegar();
  QCOMPARE(V.GetPiezas()->Contador(), 4);
  QCOMPARE(V.GetPieza(1)->GetLargo(), 111.0f);
  QCOMPARE(V.GetPieza(2)->GetLargo(), 222.0f);
  QCOMPARE(V.GetPieza(3)->GetAncho(), 33.0f);
  QCOMPARE(V.GetPieza(4)->GetLargo(), 400.0f); // the old second piece, pushed down
  // Deleting with a selection past the last item stops at the last item.
  G->SetSeleccion({CL, 3, CL, 9});
  W.Eliminar(false);
  QCOMPARE(V.GetPiezas()->Contador(), 2);
}

void ChildWinHojasTest::reportFilesOpenAsTabsWithTheirTables() {
  // Two report files of one name in two folders: a list of the pieces' lengths.
  QString A = Carpeta.filePath("a"), B = Carpeta.filePath("b");
  QDir().mkpath(A);
  QDir().mkpath(B);
  {
    TVix Modelo;
    TReporte R(&Modelo);
    R.SetOrigen(0);
    R.SetFiltro(0);
    R.AgregarCampo(2, mpPieza);
    R.SetTitulo("Largos");
    for (const QString &C : {A, B})
      R.Guardar((C + "/ventas.rpz").toStdString());
  }
  TVix V;
  TChildWin W(V);
  LlenarTrabajo(V);
  W.AbrirReportes({(A + "/ventas.rpz").toStdString(), (B + "/ventas.rpz").toStdString()});
  QCOMPARE(W.dtbReportes->count(), 2);
  QCOMPARE(W.dtbReportes->tabText(0), QString("ventas"));
  QCOMPARE(W.dtbReportes->tabText(1), QString("ventas(2)"));
  // The current report's table fills the grid.
  W.dtbReportesClick(0);
  QCOMPARE(W.HojaActual(), int32_t(TChildWin::tbReportes));
  QCOMPARE(W.pnTituloReportes->text(), QString("Largos"));
  QCOMPARE(W.sgReporte->GetContadorFilas(), V.GetReportes()->GetItem(1)->GetContadorFila());
  QVERIFY(V.GetReportes()->GetItem(1)->GetContadorReg() >= 2);
  QCOMPARE(W.sgReporte->LeerCelda(0, 1), V.GetReportes()->GetItem(1)->GetTablaF(1, 0));
  QVERIFY(!W.sgReporte->LeerCelda(0, 1).empty());
  // Removing the first and opening it again gives the plain name back.
  V.GetReportes()->Eliminar(1);
  QCOMPARE(W.dtbReportes->tabText(0), QString("ventas(2)"));
  W.AbrirReporte((A + "/ventas.rpz").toStdString());
  QCOMPARE(W.dtbReportes->tabText(1), QString("ventas"));
  // Without reports the sheet is titled "Reporte" and shows no grid.
  W.CerrarReportes();
  QCOMPARE(W.dtbReportes->count(), 0);
  QCOMPARE(W.pnTituloReportes->text(), QString("Reporte"));
  QVERIFY(W.sgReporte->isHidden());
  // A damaged file appends nothing.
  QFile Malo(Carpeta.filePath("malo.rpz"));
  QVERIFY(Malo.open(QIODevice::WriteOnly));
  Malo.write("DRAVOREP??");
  Malo.close();
  QVERIFY_THROWS_EXCEPTION(std::exception, W.AbrirReporte(Malo.fileName().toStdString()));
  QCOMPARE(V.GetReportes()->Contador(), 0);
}

QTEST_MAIN(ChildWinHojasTest)
void ChildWinHojasTest::focusedSheetHasItsCaptionInBold() {
  TVix V;
  TChildWin W(V);
  W.resize(900, 600);
  W.show();
  W.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&W));
  struct {
    int32_t Hoja;
    QWidget *Control;
    QLabel *Titulo;
    const char *Texto;
  } Casos[] = {{TChildWin::tbPiezas, W.sgPiezas->Vista(), W.pnTituloPiezas, "Piezas"},
               {TChildWin::tbMateriales, W.sgMateriales->Vista(), W.pnTituloMateriales, "Materiales"},
               {TChildWin::tbCintas, W.sgCintas->Vista(), W.pnTituloCintas, "Cintas"},
               {TChildWin::tbGrupos, W.sgGrupos->Vista(), W.pnTituloGrupos, "Grupos"},
               {TChildWin::tbSolucion, W.sgResultados->Vista(), W.pnTituloSolucion, "Solución"},
               {TChildWin::tbPatrones, W.pbPatron, W.pnTituloPatrones, nullptr}};
  QLabel *Titulos[] = {W.pnTituloPiezas,   W.pnTituloMateriales, W.pnTituloCintas, W.pnTituloGrupos,
                       W.pnTituloSolucion, W.pnTituloPatrones,   W.pnTituloReportes, W.pnTituloUbis};
  for (const auto &C : Casos) {
    W.MostrarHoja(C.Hoja);
    C.Control->setFocus();
    QTRY_VERIFY(C.Control->hasFocus());
    if (C.Texto) {
      QVERIFY(C.Titulo->isVisible());
      QCOMPARE(C.Titulo->text(), QString(C.Texto));
    }
    for (QLabel *T : Titulos)
      QCOMPARE(T->font().bold(), T == C.Titulo);
  }
  // The inspector holds no sheet: every caption is regular.
  W.InsPieza->setFocus();
  W.pcInspector->setFocus();
  QTRY_VERIFY(!W.pnTituloPatrones->font().bold());
  // The grid captions take the colours of the other captions.
  QCOMPARE(W.pnTituloPiezas->palette().color(QPalette::Window),
           W.pnTituloPatrones->palette().color(QPalette::Window));
  QVERIFY(W.pnTituloPiezas->autoFillBackground());
}

#include "ChildWinHojasTest.moc"

// FilasTest.cpp - the row, navigation and solution commands of a job window
// as the main window runs them: sorting, moving and multiplying rows of a
// filtered solution, the status text, rounding and the small dialogs.
#include "shell/Arranque.h"
#include "shell/ChildWin.h"
#include "shell/DlgRepeticion.h"
#include "shell/MDIChild.h"
#include "shell/MainForm.h"
#include "shell/MiDclGlobals.h"

#include "grid/Inspector.h"
#include "grid/MiGrid.h"

#include "model/Grupo.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Servicios.h"
#include "model/Unidades.h"
#include "model/VixExcepciones.h"
#include "model/Vixorio.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct TPrograma {
  QTemporaryDir Carpeta;
  std::unique_ptr<TArranque> Programa;
  std::function<void(QDialog &)> Rellenar;
  TPrograma() {
    qputenv("XDG_CONFIG_HOME", Carpeta.filePath("config").toUtf8());
    Programa = std::make_unique<TArranque>(QStringList{});
    Programa->Servicios().Responder = [](char, const std::string &, int, bool) { return mrYes; };
    Principal().MostrarModal = [this](QDialog &D) {
      if (Rellenar)
        Rellenar(D);
      return true;
    };
  }
  ~TPrograma() {
    for (TMDIChild *H : std::vector<TMDIChild *>(Principal().Ventanas()))
      H->Vix().Incluir(eGuardado);
    Principal().Salir();
  }
  TMainForm &Principal() { return Programa->Principal(); }
  bool Activa(const char *N) {
    Principal().ActualizarAcciones();
    return Principal().Accion(N)->isEnabled();
  }
  void Accion(const char *N) {
    QVERIFY2(Activa(N), N);
    Principal().Accion(N)->trigger();
  }
};

// Five patterns of a 1000 x 500 sheet; the filter hides patterns 2 and 4.
TMDIChild *TrabajoConPatrones(TPrograma &P) {
  TMDIChild *H = P.Principal().AbrirDocumento({});
  TVix &V = H->Vix();
  TMaterial *M = V.GetMateriales()->Agregar();
  M->SetLargo(1000);
  M->SetAncho(500);
  V.GetMateriales()->SetIDActual(1);
  for (int I = 1; I <= 5; ++I) {
    TPatron *Pat = V.GetPatrones()->Agregar();
    Pat->SetRepeticion(Variant(int32_t(I)));
  }
  V.FiltrarPatrones([&](TPatron *Pat) { return Pat->GetID() % 2 == 1; });
  return H;
}

int32_t Rep(TVix &V, int32_t I) { return static_cast<int32_t>(V.GetPatron(I)->RepeticionActual()); }

} // namespace

class FilasTest : public QObject {
  Q_OBJECT
private slots:
  void resultsRowsActOnThePatternsShown();
  void quantitiesMultiplyToEvenIntegers();
  void statusTextAndNavigation();
  void roundingCyclesThroughEveryKind();
  void historyAndUnitDialogs();
};

void FilasTest::resultsRowsActOnThePatternsShown() {
  TPrograma P;
  TMDIChild *H = TrabajoConPatrones(P);
  TChildWin *W = H->Cuerpo();
  TVix &V = H->Vix();
  W->MostrarHoja(TChildWin::tbSolucion);
  TMiGrid *G = W->sgResultados;
  // Row 2 shows pattern 3; the status text counts the patterns shown.
  V.GetPatrones()->SetIDActual(3);
  QCOMPARE(W->TextoEstado(), std::string("Patrón 2 de 3 (filtro aplicado)"));
  // Repetition of the rows 1 and 2 times 2: patterns 1 and 3 only.
  int32_t CRep = G->Campos[15]->IndiceVisible();
  G->SetSeleccion({CRep, 1, CRep, 2});
  QVERIFY(P.Activa("AEMultiplicar"));
  P.Rellenar = [](QDialog &D) { static_cast<TDlgMultiplicar &>(D).Edit1->setText("2"); };
  P.Accion("AEMultiplicar");
  QCOMPARE(Rep(V, 1), 2);
  QCOMPARE(Rep(V, 2), 2);
  QCOMPARE(Rep(V, 3), 6);
  // A factor that is no number changes nothing.
  P.Rellenar = [](QDialog &D) { static_cast<TDlgMultiplicar &>(D).Edit1->setText("dos"); };
  QVERIFY_THROWS_EXCEPTION(EVix, W->Multiplicar("dos"));
  QCOMPARE(Rep(V, 1), 2);
  // Moving row 2 (pattern 3) up swaps it with pattern 1; pattern 2 stays.
  G->SetSeleccion({CRep, 2, CRep, 2});
  QVERIFY(P.Activa("AESubir"));
  P.Accion("AESubir");
  QCOMPARE(Rep(V, 1), 6);
  QCOMPARE(Rep(V, 3), 2);
  QCOMPARE(Rep(V, 2), 2);
  // The repetition dialog sets the value typed on the selected patterns.
  W->InsPatron->SeleccionarRango(1, 3);
  P.Rellenar = [](QDialog &D) {
    auto &R = static_cast<TDlgRepeticion &>(D);
    R.ckbAuto->setChecked(false);
    R.Edit1->setText("7");
  };
  P.Accion("AARepeticion");
  for (int32_t I : {1, 3, 5})
    QCOMPARE(Rep(V, I), 7);
  QCOMPARE(Rep(V, 4), 4);
  // Sorting with one cell: the whole collection by that column, descending.
  G->SetSeleccion({CRep, 1, CRep, 1});
  P.Accion("AEOrdenDes");
  QVERIFY(Rep(V, 1) >= Rep(V, 2));
}

void FilasTest::quantitiesMultiplyToEvenIntegers() {
  TPrograma P;
  TMDIChild *H = P.Principal().AbrirDocumento({});
  TVix &V = H->Vix();
  for (int Q : {3, 5}) {
    TPieza *Pz = V.GetPiezas()->Agregar();
    Pz->SetLargo(100);
    Pz->SetAncho(50);
    Pz->SetCantidad(Q);
  }
  TChildWin *W = H->Cuerpo();
  TMiGrid *G = W->sgPiezas;
  int32_t C = -1;
  for (int32_t I = 1; I < G->ContadorVisibles(); ++I)
    if (W->InsPieza->Propiedad(G->CampoVisible(I)->GetIDUsuario())->GetIDUsuario() == 4)
      C = I;
  QVERIFY(C > 0);
  // The selection reaches the append row: it stops at the last piece.
  G->SetSeleccion({C, 1, C, 3});
  QVERIFY(W->PuedeMultiplicar());
  W->Multiplicar("1.5");
  QCOMPARE(V.GetPieza(1)->GetProp(4).ComoInt(), 4); // 4.5 to the even 4
  QCOMPARE(V.GetPieza(2)->GetProp(4).ComoInt(), 8); // 7.5 to the even 8
  // The ID column is no quantity.
  G->SetSeleccion({0, 1, C, 1});
  QVERIFY(!W->PuedeMultiplicar());
}

void FilasTest::statusTextAndNavigation() {
  TPrograma P;
  TMDIChild *H = P.Principal().AbrirDocumento({});
  TVix &V = H->Vix();
  TChildWin *W = H->Cuerpo();
  W->MostrarHoja(TChildWin::tbGrupos);
  QCOMPARE(W->TextoEstado(), std::string("No hay grupos"));
  for (int I = 0; I < 3; ++I)
    V.GetGrupos()->Agregar();
  V.GetGrupos()->SetIDActual(2);
  QCOMPARE(W->TextoEstado(), std::string("Grupo 2 de 3"));
  QCOMPARE(H->TextoEstado(), QString("Grupo 2 de 3"));
  W->sgGrupos->SetRow(2);
  QVERIFY(P.Activa("AEAnterior"));
  P.Accion("AEPrimero");
  QCOMPARE(W->sgGrupos->Row(), 1);
  QVERIFY(!P.Activa("AEAnterior"));
  W->MostrarHoja(TChildWin::tbUbicaciones);
  QCOMPARE(W->TextoEstado(), std::string("No hay ubicaciones"));
  // The sheet switch goes round the visible sheets.
  W->MostrarHoja(TChildWin::tbUbicaciones);
  P.Accion("AVCambiarVista");
  QCOMPARE(W->HojaActual(), int32_t(TChildWin::tbPiezas));
}

void FilasTest::roundingCyclesThroughEveryKind() {
  TPrograma P;
  TMDIChild *H = TrabajoConPatrones(P);
  TVix &V = H->Vix();
  const TRedondeo Orden[] = {rDefecto, rExceso, rTeorico, rTrivial, rExacto};
  for (TRedondeo R : Orden) {
    P.Accion("ASCicloRed");
    QCOMPARE(V.GetRedondeo(), R);
  }
  P.Accion("ASRedTeo");
  QCOMPARE(V.GetRedondeo(), rTeorico);
  P.Principal().ActualizarAcciones();
  QVERIFY(P.Principal().Accion("ASRedTeo")->isChecked());
  QVERIFY(!P.Principal().Accion("ASRedExa")->isChecked());
  // Clearing asks first; the answer here is yes.
  P.Accion("ASLimpiarSolucion");
  QCOMPARE(V.GetPatrones()->Contador(), 0);
  QVERIFY(!P.Activa("ASCicloRed"));
}

void FilasTest::historyAndUnitDialogs() {
  TPrograma P;
  TMDIChild *H = P.Principal().AbrirDocumento({});
  TVix &V = H->Vix();
  TPieza *Pz = V.GetPiezas()->Agregar();
  Pz->SetLargo(100);
  Pz->SetAncho(40);
  V.Incluir(eGuardado);
  // The history opened and closed with OK, untouched: the job stays saved.
  P.Rellenar = nullptr;
  P.Accion("AHHistorico");
  QVERIFY(V.Tiene(eGuardado));
  // A new scale of 2 for 1 doubles every length.
  P.Rellenar = [](QDialog &D) {
    auto &C = static_cast<TDlgConvertirUnidades &>(D);
    C.edEscalaA->setText("1");
    C.edEscalaN->setText("2");
  };
  P.Accion("AHConvertirUnidades");
  QCOMPARE(V.GetPieza(1)->GetLargo(), 200.0f);
  QCOMPARE(V.GetPieza(1)->GetAncho(), 80.0f);
  // A current scale of 0 converts nothing.
  P.Rellenar = [](QDialog &D) { static_cast<TDlgConvertirUnidades &>(D).edEscalaA->setText("0"); };
  P.Accion("AHConvertirUnidades");
  QCOMPARE(V.GetPieza(1)->GetLargo(), 200.0f);
  // The repetition dialog: unticking enables the value.
  TDlgRepeticion &R = *P.Principal().DlgRepeticion;
  R.ckbAuto->setChecked(true);
  R.ckbAutoClick();
  QVERIFY(!R.Edit1->isEnabled());
  R.ckbAuto->setChecked(false);
  R.ckbAutoClick();
  QVERIFY(R.Edit1->isEnabled());
}

QTEST_MAIN(FilasTest)
#include "FilasTest.moc"

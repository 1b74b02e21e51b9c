// InspectoresTest.cpp - what the job window's inspectors show and accept:
// the pattern inspector's edits of the current node and its piece list, the
// value lists by job kind, the computed rows, and the results rows of a
// filtered solution.
#include "shell/ChildWin.h"
#include "CarpetasPrueba.h"
#include "shell/ServiciosQt.h"

#include "grid/Inspector.h"
#include "grid/MiGrid.h"

#include "model/Inicio.h"
#include "model/Grupo.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Tecnologia.h"
#include "model/VixProps.h"
#include "model/Vixorio.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A 1000 x 500 sheet, pieces P1 (400 x 200) and P2 (300 x 500), and one
// pattern whose root is an empty leaf.
void LlenarTrabajo(TVix &V) {
  TMaterial *M = V.GetMateriales()->Agregar();
  M->SetLargo(1000);
  M->SetAncho(500);
  V.GetMateriales()->SetIDActual(1);
  struct {
    float L, A;
  } Medidas[] = {{400, 200}, {300, 500}};
  for (const auto &D : Medidas) {
    TPieza *P = V.GetPiezas()->Agregar();
    P->SetLargo(D.L);
    P->SetAncho(D.A);
  }
  V.GetPatrones()->Agregar();
  V.GetPatrones()->SetIDActual(1);
}

TPropiedad *Fila(TMiInspector *Ins, const char *Nombre) { return Ins->PropiedadPorID(MascaraProp(Nombre)); }

} // namespace

class InspectoresTest : public QObject {
  Q_OBJECT
  QTemporaryDir Carpeta;
  std::unique_ptr<TServiciosQt> Servicios;

private slots:
  void initTestCase() {
    Servicios = ServiciosEnCarpeta(Carpeta, false);
  }
  void pieceOfALeafIsTypedOrChosen();
  void barJobAreasReadInTheLengthUnit();
  void directionOfTheCurrentNode();
  void valueListsFollowTheJobKind();
  void computedRowsOfMaterialsAndNodes();
  void resultsRowsAreTheFilteredPatterns();
  void subGroupListChecksGroupsInTheOrderChosen();
};

void InspectoresTest::pieceOfALeafIsTypedOrChosen() {
  TVix V;
  LlenarTrabajo(V);
  V.GetPieza(1)->SetPuedeRotar(true);
  TChildWin W(V);
  TMiInspector *Ins = W.InsPatron;
  TPropiedad *P = Fila(Ins, "Dravo.IDPieza");
  QVERIFY(P);
  // The list: every active piece that fits, by its yield, the largest first.
  std::vector<std::string> Lista = Ins->ListaEditor(*P);
  QVERIFY(Lista.size() >= 3);
  for (size_t I = 1; I < Lista.size(); ++I)
    QVERIFY(TChildWin::CompararPorcentaje(Lista[I - 1], Lista[I]) <= 0);
  bool HayGirada = false;
  for (const std::string &E : Lista)
    HayGirada = HayGirada || E.find("* %") != std::string::npos;
  QVERIFY(HayGirada);

  std::string Error;
  TPatron *Pat = V.GetPatron(1);
  // A reference with a star places that piece turned; a negative ID as well.
  QVERIFY(Ins->ConfirmarValor(*P, V.GetPieza(1)->Referencia() + "*", Error));
  QVERIFY(Pat->GetRaiz()->GetEsPieza());
  QCOMPARE(Pat->GetRaiz()->GetIDPiezaRot(), -1);
  QVERIFY(Ins->ConfirmarValor(*P, "2", Error));
  QCOMPARE(Pat->GetRaiz()->GetIDPiezaRot(), 2);
  // A list entry as shown is accepted too.
  QVERIFY(Ins->ConfirmarValor(*P, Lista.front(), Error));
  QVERIFY(Pat->GetRaiz()->GetEsPieza());
  // No such piece: the message, and the leaf keeps its piece.
  int32_t Antes = Pat->GetRaiz()->GetIDPiezaRot();
  for (const char *Malo : {"0", "P9", "7"}) {
    QVERIFY(!Ins->ConfirmarValor(*P, Malo, Error));
    QCOMPARE(QString::fromStdString(Error), QString("Valor de propiedad incorrecto o no permitido"));
    QCOMPARE(Pat->GetRaiz()->GetIDPiezaRot(), Antes);
  }
  // Empty clears the leaf.
  QVERIFY(Ins->ConfirmarValor(*P, "", Error));
  QVERIFY(Pat->GetRaiz()->GetEsSobrante());
}

void InspectoresTest::directionOfTheCurrentNode() {
  TVix V;
  LlenarTrabajo(V);
  TChildWin W(V);
  TPropiedad *P = Fila(W.InsPatron, "Dravo.Dir");
  std::string Error;
  QCOMPARE(W.InsPatron->ListaEditor(*P), (std::vector<std::string>{"Vertical", "Horizontal"}));
  QVERIFY(!W.InsPatron->ConfirmarValor(*P, "Diagonal", Error));
  QCOMPARE(QString::fromStdString(Error), QString("Valor de propiedad incorrecto o no permitido"));
  QVERIFY(V.GetPatron(1)->GetRaiz()->GetEsSobrante());
  QVERIFY(W.InsPatron->ConfirmarValor(*P, "Vertical", Error));
  QVERIFY(V.GetPatron(1)->GetRaiz()->GetEsDravoVer());
}

void InspectoresTest::valueListsFollowTheJobKind() {
  for (bool Barras : {false, true}) {
    TVix V;
    if (Barras)
      V.GetTecnologia()->SetTipoDravo(tcBarras);
    TChildWin W(V);
    std::vector<std::string> Pieza = W.InsPieza->ListaEditor(*Fila(W.InsPieza, "Forma.Rotacion"));
    std::vector<std::string> Vix = W.InsVix->ListaEditor(*Fila(W.InsVix, "Config.oRotacionFormas"));
    if (Barras) {
      QCOMPARE(Pieza, std::vector<std::string>{"0"});
      QCOMPARE(Vix, std::vector<std::string>{"0"});
      // Nor does a bar job show widths.
      QVERIFY(!Fila(W.InsPieza, "Ancho")->GetVisible());
    } else {
      QCOMPARE(Pieza.size(), size_t(20));
      QCOMPARE(Pieza.back(), std::string("auto"));
      QCOMPARE(Vix.size(), size_t(19));
      QVERIFY(Fila(W.InsPieza, "Ancho")->GetVisible());
    }
    QCOMPARE(W.InsPieza->ListaEditor(*Fila(W.InsPieza, "PuedeRotar")),
             (std::vector<std::string>{"no", "si", "auto"}));
    QCOMPARE(W.InsPieza->ListaEditor(*Fila(W.InsPieza, "Grupo")).front(), std::string("Ninguno"));
  }
}

void InspectoresTest::computedRowsOfMaterialsAndNodes() {
  TVix V;
  LlenarTrabajo(V);
  TChildWin W(V);
  // A material with no solution: no pieces, no area, no length.
  W.InsMaterial->SeleccionarRango(1, 1);
  W.InsMaterial->Refrescar();
  QCOMPARE(W.InsMaterial->PropiedadPorID(-21)->GetValor(),
           V.FormatNum(0) + " / " + V.FormatArea(0, false) + " / " + V.FormatArea(0, true));
  // The current node's kind and sizes.
  W.InsPatron->Refrescar();
  QCOMPARE(W.InsPatron->PropiedadPorID(-4)->GetValor(), std::string("Sobrante"));
  QCOMPARE(W.InsPatron->PropiedadPorID(-22)->GetValor(), V.GetPatron(1)->GetRaiz()->GetListaDims());
  V.GetPatron(1)->GetRaiz()->DistribuirPieza(1);
  W.InsPatron->Refrescar();
  QCOMPARE(W.InsPatron->PropiedadPorID(-4)->GetValor(), std::string("Pieza"));
}

void InspectoresTest::resultsRowsAreTheFilteredPatterns() {
  TVix V;
  LlenarTrabajo(V);
  V.GetPatrones()->Agregar();
  V.GetPatrones()->Agregar();
  TChildWin W(V);
  TPatron *Tercero = V.GetPatron(3);
  V.FiltrarPatrones([&](TPatron *P) { return P == Tercero; });
  QCOMPARE(W.PatronDeFila(1), Tercero);
  TMiGrid *G = W.sgResultados;
  int32_t C = G->Campos[15]->IndiceVisible(); // the repetition
  G->SetSeleccion({C, 1, C, 1});
  std::string Error;
  QVERIFY(G->ConfirmarRango(G->Seleccion(), "4", Error));
  QCOMPARE(Tercero->GetRepeticion().ComoTexto(), std::string("4"));
  QVERIFY(V.GetPatron(1)->GetRepeticion().ComoTexto() != "4");
}

// A bar job keeps the area captions, but its "areas" are lengths of bar: in
// metres, never square metres.
void InspectoresTest::barJobAreasReadInTheLengthUnit() {
  for (bool Barras : {false, true}) {
    TVix V;
    if (Barras)
      V.GetTecnologia()->SetTipoDravo(tcBarras);
    LlenarTrabajo(V);
    V.GetPatron(1)->GetRaiz()->DistribuirPieza(1);
    TChildWin W(V);
    W.InsMaterial->SeleccionarRango(1, 1);
    W.InsMaterial->Refrescar();
    W.InsPatron->Refrescar();
    for (auto [Ins, Nombre] : {std::pair{W.InsMaterial, "AreaTotal"}, {W.InsMaterial, "AreaSobra"},
                               {W.InsPatron, "AreaSobra"}, {W.InsPatron, "AreaAprov"}}) {
      QString Valor = QString::fromStdString(Fila(Ins, Nombre)->GetValor());
      QVERIFY2(Valor.endsWith(Barras ? " m" : " m2"), qPrintable(Valor));
    }
  }
}




namespace {

// The ellipsis of the cell editor that has the focus, as a click on it.
bool PulsarEllipsis() {
  auto *Editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
  if (!Editor)
    return false;
  for (QAction *A : Editor->actions())
    if (A->objectName() == "ellipsis") {
      A->trigger();
      return true;
    }
  return false;
}

QStringList Marcados(QListWidget *L) {
  QStringList R;
  for (int I = 0; I < L->count(); ++I)
    if (L->item(I)->checkState() == Qt::Checked)
      R << L->item(I)->text();
  return R;
}

} // namespace

void InspectoresTest::subGroupListChecksGroupsInTheOrderChosen() {
  TVix V;
  for (const char *C : {"puerta", "marco", "vidrio", "total"})
    V.GetGrupos()->Agregar()->SetCodigo(C);
  TChildWin W(V);
  W.VistaMarcada = [](int32_t I) { return I != TChildWin::avInspDer; }; // the inspectors show
  W.AplicarInspectores();
  W.resize(900, 600);
  W.show();
  W.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&W));
  W.MostrarHoja(TChildWin::tbGrupos);
  TMiGrid *G = W.sgGrupos;
  int32_t Col = -1;
  for (int32_t C = 1; C < G->ContadorVisibles(); ++C)
    if (TPropiedad *P = G->InspectorAsociado->Propiedad(G->CampoVisible(C)->GetIDUsuario()))
      if (P->GetNombre() == "Subgrupos")
        Col = C;
  QVERIFY(Col > 0);
  G->SetCelda(Col, 4);
  G->AbrirEdicion();
  QVERIFY(PulsarEllipsis());
  QListWidget *L = W.cklGrupos;
  QVERIFY(L && L->isVisible());
  QTRY_VERIFY(L->hasFocus());
  QVERIFY(G->Vista()->isAncestorOf(L));
  QCOMPARE(L->count(), 5);
  QCOMPARE(Marcados(L), QStringList{"Ninguno"});
  // Each group checked joins the checked ones at their end.
  auto Marcar = [&](const QString &Texto, Qt::CheckState Estado = Qt::Checked) {
    for (int I = 0; I < L->count(); ++I)
      if (L->item(I)->text() == Texto)
        return L->item(I)->setCheckState(Estado);
    QFAIL(qPrintable(Texto));
  };
  Marcar("vidrio");
  Marcar("marco");
  Marcar("puerta");
  QCOMPARE(Marcados(L), (QStringList{"vidrio", "marco", "puerta"}));
  QCOMPARE(L->item(1)->text(), QString("vidrio"));
  Marcar("vidrio", Qt::Unchecked);
  // Escape hands the focus back to the cell, which ends the edit.
  QTest::keyClick(L, Qt::Key_Escape);
  QVERIFY(!L->isVisible());
  QCOMPARE(V.GetGrupo(4)->GetListaSubGrupos(), std::string("marco/puerta"));

  // From the inspector's row: the groups named stand checked at the top in
  // their order; "Ninguno" clears them all.
  TMiInspector *Ins = W.InsGrupo;
  int32_t Fila = -1;
  for (int32_t I = 0; I < Ins->ContadorPropiedades(); ++I)
    if (Ins->Propiedad(I)->GetNombre() == "Subgrupos")
      Fila = I;
  Ins->MostrarPropiedad(Fila);
  QVERIFY(PulsarEllipsis());
  QTRY_VERIFY(L->hasFocus());
  QVERIFY(Ins->Grid()->isAncestorOf(L));
  QCOMPARE(L->item(1)->text(), QString("marco"));
  QCOMPARE(L->item(2)->text(), QString("puerta"));
  QCOMPARE(Marcados(L), (QStringList{"marco", "puerta"}));
  L->item(0)->setCheckState(Qt::Checked);
  QCOMPARE(Marcados(L), QStringList{"Ninguno"});
  G->setFocus(); // leaving the list any other way ends it too
  QVERIFY(!L->isVisible());
  QVERIFY(V.GetGrupo(4)->GetSubGrupos().empty());
}

QTEST_MAIN(InspectoresTest)
#include "InspectoresTest.moc"

// DravoRellenoTest.cpp - filling the placement leaves of a cut tree with the
// shapes still missing, and fitting two placement leaves together.
#include "ArbolFixture.h"

#include "geometry/Polo.h"
#include "model/AplDravo.h"
#include "model/Pieza.h"
#include "model/Salida.h"
#include "model/UbiDravo.h"
#include "model/VixUtilsFiguras.h"
#include "nesting/BaseHods.h"
#include "nesting/Excepciones.h"
#include "nesting/Solape.h"

#include <gtest/gtest.h>

using namespace arbol;

namespace {

// X and Y are the centre of the outline: a 10 by 20 piece placed at 5, 10 covers 0 to 10 across
// and 0 to 20 up, so it touches the corner of the leaf. The two final arguments are the same for
// each shape the tests place by hand.
void Colocar(TDravo *Hoja, TPieza *Q, double X, double Y) {
  Hoja->GetUbi()->GetPolos()->Agregar(std::make_unique<TPolo>(Q->GetForma(), X, Y, false, 0));
}

// The difference is negative while copies are short, so the sign is turned: 12 ordered with one
// placed gives -11 and the result 11. A surplus would come out negative.
int32_t Faltan(const TPieza *Q) { return -static_cast<int32_t>(Q->GetRealVsOrden().ComoDouble()); }

// Walks first child before second, so index 0 is the leftmost placement leaf. Leaves of other
// kinds add nothing. The pointers belong to the tree, so collect them again after a call that may
// reshape it.
std::vector<TDravo *> HojasUbi(TDravo *N) {
  if (N->GetEsUbi())
    return {N};
  if (!N->GetEsDravo())
    return {};
  std::vector<TDravo *> A = HojasUbi(N->GetIzq()), B = HojasUbi(N->GetDer());
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

// Every shape of the leaf lies in its area and no two overlap, by the
// nesting kernel's own overlap test of the placed outlines.
void ExpectDentroSinSolapes(TDravo *Hoja) {
  TUbiDravo *U = Hoja->GetUbi();
  const TRRect A = U->GetRectArea();
  // The list of shapes counts from 1, unlike the vectors further down.
  for (int32_t I = 1; I <= U->GetPolos()->Contador(); ++I) {
    const TRRect R = U->GetPolo(I)->GetRect();
    // The tolerance lets a shape that touches the border pass in spite of rounding.
    EXPECT_TRUE(R.X1 >= A.X1 - 1e-6 && R.Y1 >= A.Y1 - 1e-6 && R.X2 <= A.X2 + 1e-6 && R.Y2 <= A.Y2 + 1e-6)
        << "shape " << I << " leaves the leaf";
  }
  // The order matters: the first call fills the list of outlines and the placements, the figures
  // are then built from that list, and each loose placement finds its figure through its Figura
  // index.
  TListaFormas Formas;
  MotorUbi::AUbicacion Ubis, Sueltas;
  CrearPolosCalc(Formas, *U->GetPolos(), Ubis);
  MotorUbi::AFigura Figs;
  CrearFigsCalc(Formas, Figs, 1);
  MotorUbi::DesglosarMatrices(Ubis, Sueltas);
  // J starts after I, so each pair is tested once and no shape is tested against itself.
  for (size_t I = 0; I < Sueltas.size(); ++I)
    for (size_t J = I + 1; J < Sueltas.size(); ++J)
      EXPECT_FALSE(MotorUbi::SeSolapan(Figs[size_t(Sueltas[I].Figura)], Sueltas[I], Figs[size_t(Sueltas[J].Figura)],
                                       Sueltas[J]))
          << "shapes " << I << " and " << J;
  // Failed expectations do not return, so this release is reached even when shapes overlap. It has
  // to come after the last test that reads the figures.
  MotorUbi::EliminarHods(Figs);
}

} // namespace

TEST(DravoRelleno, FillingAPatternWithFreeRoomAddsTheMissingShapesAndUpdatesTheTotals) {
  TTrabajo T(0);
  TPieza *Q = T.PiezaConForma(10, 20, 12);
  T.Arbol(T.Corte(ddVertical, 100, T.Ubi(), T.Resto()));
  Colocar(T.Raiz()->GetIzq(), Q, 5, 10);
  ASSERT_EQ(Faltan(Q), 11);
  const double Antes = T.V.GetAreaAprov();

  // One copy is already placed and 11 are missing, so the fill has work to do and reports a
  // change.
  EXPECT_TRUE(T.P->GetRaiz()->Rellenar());
  // A counter back at zero shows that each change bracket opened by the fill was closed again.
  EXPECT_EQ(T.P->ContadorCambios, 0);
  EXPECT_EQ(Faltan(Q), 0) << "every missing copy found room";
  EXPECT_EQ(T.P->GetMulPieza(Q->GetID()), 12);
  EXPECT_DOUBLE_EQ(T.V.GetAreaAprov(), Antes * 12) << "the job's totals follow the pattern";
  const TTotales Llevados = Totales(T.V);
  // Summing afresh replaces the totals carried along during the fill, so they are saved first and
  // compared afterwards.
  T.V.ActualizarTotales();
  EXPECT_EQ(Totales(T.V), Llevados) << "the totals kept equal those summed afresh";
  for (TDravo *H : HojasUbi(T.Raiz()))
    ExpectDentroSinSolapes(H);
  EXPECT_FALSE(T.P->GetRaiz()->Rellenar()) << "nothing is missing any more";
}

// The missing copies are divided by the repetitions and rounded down, because a shape added to the
// pattern is made once per sheet: 3 short over 2 sheets gives 1, and 1 over 2 gives 0. Adding one
// more would overproduce.
TEST(DravoRelleno, TheCandidatesShareTheMissingPiecesAmongTheRepetitions) {
  struct TCaso {
    const char *Nombre;
    int32_t Repeticion, FaltanAntes, Colocadas; // copies placed per sheet by the fill
    bool Resultado;
  } Casos[] = {
      {"3 short over 2 sheets: one copy each", 2, 3, 1, true},
      {"1 short over 2 sheets: none", 2, 1, 0, false},
      {"a pattern cut no time is not filled", 0, 5, 0, false},
  };
  for (const TCaso &C : Casos) {
    SCOPED_TRACE(C.Nombre);
    TTrabajo T(0);
    // One copy placed by hand is made once per repetition, so the order is raised by that amount.
    // In the first case 5 are ordered and 2 made, which leaves the 3 missing.
    TPieza *Q = T.PiezaConForma(10, 20, C.FaltanAntes + C.Repeticion);
    T.Arbol(T.Corte(ddVertical, 100, T.Ubi(), T.Resto()));
    T.P->FijarRepeticiones(C.Repeticion, C.Repeticion, 0, 0, 0);
    Colocar(T.Raiz()->GetIzq(), Q, 5, 10);
    T.V.ActualizarTotales();
    ASSERT_EQ(Faltan(Q), C.FaltanAntes);
    EXPECT_EQ(T.P->GetRaiz()->Rellenar(), C.Resultado);
    // The 1 is the copy placed by hand; the pattern counts copies per sheet, not over all
    // repetitions.
    EXPECT_EQ(T.P->GetMulPieza(Q->GetID()), 1 + C.Colocadas);
  }
}

// The piece is 50 short but has no outline, so there is no candidate and the call must leave
// before it touches the tree.
TEST(DravoRelleno, AJobWithoutShapesIsNotFilled) {
  TTrabajo T(0);
  T.Pieza(10, 20, 50);
  T.Arbol(T.Corte(ddVertical, 100, T.Ubi(), T.Resto()));
  const std::string Antes = Texto(T.Raiz());
  EXPECT_FALSE(T.P->GetRaiz()->Rellenar());
  EXPECT_EQ(Texto(T.Raiz()), Antes);
  EXPECT_EQ(T.Ajustes, 0) << "no change bracket was opened";
}

// Both orders are zero, so what gets placed depends on the candidate list alone. Each entry holds
// a piece, a weight and the copies left, and the call lowers that last number as it places them.
TEST(DravoRelleno, DoRellenarSortsTheCandidatesAndConsumesTheirCounts) {
  TTrabajo T(0);
  TPieza *Chica = T.PiezaConForma(10, 10, 0), *Grande = T.PiezaConForma(40, 40, 0);
  T.Arbol(T.Corte(ddVertical, 50, T.Ubi(), T.Resto()));
  Colocar(T.Raiz()->GetIzq(), Chica, 5, 5);
  // The leaf is 50 x 500 until the spare beside it is absorbed; the larger
  // weight goes first, so the large squares are not crowded out.
  ARelleno Candidatos{{Chica, 1, 3}, {Grande, 100, 2}, {Grande, 50, 0}};
  {
    // DoRellenar is called here without Rellenar around it, so the test opens the change bracket
    // itself. The inner scope closes it before the results are read.
    TCambioDravo Cambio(*T.Raiz());
    EXPECT_TRUE(T.Raiz()->DoRellenar(Candidatos));
  }
  // The list is now sorted by falling weight, but both checked entries must be at zero in whatever
  // order they stand.
  EXPECT_EQ(Candidatos[0].Cantidad, 0);
  EXPECT_EQ(Candidatos[1].Cantidad, 0);
  EXPECT_EQ(T.P->GetMulPieza(Grande->GetID()), 2);
  // Three candidates plus the one placed by hand.
  EXPECT_EQ(T.P->GetMulPieza(Chica->GetID()), 4);
  for (TDravo *H : HojasUbi(T.Raiz()))
    ExpectDentroSinSolapes(H);
  // Zero and negative counts are both treated as used up, so this call needs no bracket: it
  // changes nothing.
  ARelleno Agotados{{Chica, 1, 0}, {Grande, 1, -2}};
  EXPECT_FALSE(T.Raiz()->DoRellenar(Agotados)) << "no candidate has copies left";
}

TEST(DravoRelleno, ThePieceLimitOfThePatternKeepsNewPiecesOut) {
  TTrabajo T(0, [](TTecnologia &Tec) { Tec.SetPiezasPatron(2); });
  TPieza *A = T.PiezaConForma(10, 10, 50), *B = T.PiezaConForma(10, 10, 50), *C = T.PiezaConForma(10, 10, 50);
  T.Arbol(T.Corte(ddVertical, 100, T.Ubi(), T.Resto()));
  Colocar(T.Raiz()->GetIzq(), A, 5, 5);
  Colocar(T.Raiz()->GetIzq(), B, 15, 5);
  // C has the largest weight and would go first, but A and B already use up the limit of two
  // pieces. Copies of pieces present in the pattern stay allowed, so each grows from 1 to 6.
  ARelleno Candidatos{{C, 100, 5}, {A, 1, 5}, {B, 1, 5}};
  {
    TCambioDravo Cambio(*T.Raiz());
    EXPECT_TRUE(T.Raiz()->DoRellenar(Candidatos));
  }
  EXPECT_EQ(T.P->GetMulPieza(C->GetID()), 0) << "a third piece would break the limit";
  EXPECT_EQ(T.P->GetMulPieza(A->GetID()), 6);
  EXPECT_EQ(T.P->GetMulPieza(B->GetID()), 6);
}

TEST(DravoRelleno, AShapeWhoseMarginExceedsTheLeafsIsNeverPlacedThere) {
  TTrabajo T(0);
  TPieza *Q = T.PiezaConForma(10, 10, 50);
  TPieza *Ancha = T.PiezaConForma(10, 10, 50);
  // The leaf below has margin 2, so a shape asking for 3 is refused. Both pieces are ordered 50
  // times, which leaves the margin as the reason for the zero.
  Ancha->SetMargen(3);
  T.Arbol(T.Corte(ddVertical, 100, T.Ubi(2), T.Resto()));
  Colocar(T.Raiz()->GetIzq(), Q, 5, 5);
  EXPECT_TRUE(T.P->GetRaiz()->Rellenar());
  EXPECT_EQ(T.P->GetMulPieza(Ancha->GetID()), 0);
  EXPECT_GT(T.P->GetMulPieza(Q->GetID()), 1);
}

// With no shape to build on, the fill has to set a first copy itself and then add the other five.
TEST(DravoRelleno, AnEmptyPlacementStartsFromOneCopyAtTheCorner) {
  TTrabajo T(0);
  TPieza *Q = T.PiezaConForma(10, 20, 6);
  T.Arbol(T.Corte(ddVertical, 100, T.Ubi(), T.Resto()));
  EXPECT_TRUE(T.P->GetRaiz()->Rellenar());
  EXPECT_EQ(T.P->GetMulPieza(Q->GetID()), 6);
  for (TDravo *H : HojasUbi(T.Raiz()))
    ExpectDentroSinSolapes(H);
}

TEST(DravoRelleno, ACancelKeepsTheBracketBalancedAndTheLeavesFilledBefore) {
  TTrabajo T(0);
  // More squares are missing than the first leaf holds.
  TPieza *Q = T.PiezaConForma(50, 50, 40);
  // Two placements apart, untidied, so that they stay two.
  T.V.GetSalida()->SetOpcion(osAjustarDravos, false);
  T.Arbol(T.Corte(ddVertical, 100, T.Ubi(), T.Corte(ddVertical, 100, T.Bloque(T.Pieza(100, 500), 1, 1, 100, 500),
                                                    T.Corte(ddVertical, 100, T.Ubi(), T.Resto()))));
  std::vector<TDravo *> Hojas = HojasUbi(T.Raiz());
  ASSERT_EQ(Hojas.size(), 2u);
  Colocar(Hojas[0], Q, 25, 25);
  Colocar(Hojas[1], Q, 25, 25);
  TAplDravo Apl;
  int Rellenos = 0;
  // The start message comes once per leaf, so throwing at the second one cancels after the first
  // leaf is complete and before the second gains a shape. The object is not passed to the tree,
  // yet it must live through the call to receive the messages.
  Apl.MostrarProgreso = [&](char Estado, int32_t, const std::string &Msg, bool) {
    if (Estado == 'I' && Msg == "Rellenando..." && ++Rellenos == 2)
      throw MotorUbi::ECanceladoUsuario();
  };
  EXPECT_THROW(T.P->GetRaiz()->Rellenar(), MotorUbi::ECanceladoUsuario);
  // The exception passes through the open bracket, which must still close on the way out.
  EXPECT_EQ(T.P->ContadorCambios, 0);
  EXPECT_EQ(Rellenos, 2);
  Hojas = HojasUbi(T.Raiz());
  ASSERT_EQ(Hojas.size(), 2u);
  EXPECT_GT(Hojas[0]->GetUbi()->GetTotalFormas(), 1) << "the first leaf keeps its new shapes";
  EXPECT_EQ(Hojas[1]->GetUbi()->GetTotalFormas(), 1) << "the cancelled leaf is as it was";
  const TTotales Llevados = Totales(T.V);
  T.V.ActualizarTotales();
  EXPECT_EQ(Totales(T.V), Llevados) << "the totals were put back";
}

// --- Fitting --------------------------------------------------------------------------------------

TEST(DravoRelleno, CanFitChildrenWantsTwoPlacementsOfEqualMargins) {
  TTrabajo T(0);
  T.Arbol(T.Corte(ddVertical, 500, T.Ubi(1), T.Corte(ddVertical, 200, T.Ubi(1), T.Ubi(2))));
  EXPECT_FALSE(T.Raiz()->CanFitChildren()) << "the second child is a cut";
  EXPECT_FALSE(T.Raiz()->GetDer()->CanFitChildren()) << "margins differ";
  // Equal margins were the one condition lacking, so the same cut now qualifies.
  T.Raiz()->GetDer()->GetDer()->SetMargen(1);
  EXPECT_TRUE(T.Raiz()->GetDer()->CanFitChildren());
  EXPECT_FALSE(T.Raiz()->GetIzq()->CanFitChildren()) << "a leaf";
}

TEST(DravoRelleno, FittingSlidesTheShapesIntoTheFreeCornerAndJoinsTheLeaves) {
  TTrabajo T(0);
  // An L of two rectangles in the first leaf leaves a free corner at its
  // top right; the second leaf's small square fits there.
  TPieza *Base = T.PiezaConForma(60, 20, 10), *Poste = T.PiezaConForma(20, 80, 10),
         *Cubo = T.PiezaConForma(30, 30, 10);
  // The base covers 0 to 60 by 0 to 20 and the post 0 to 20 by 20 to 100. The square stands at
  // heights 25 to 55, above the base, so it can slide left until it meets the post at 20.
  T.Arbol(T.Corte(ddVertical, 60, T.Ubi(), T.Ubi()));
  Colocar(T.Raiz()->GetIzq(), Base, 30, 10);
  Colocar(T.Raiz()->GetIzq(), Poste, 10, 60);
  Colocar(T.Raiz()->GetDer(), Cubo, 15, 40);
  // Joined as they stand, the square would end at 60 + 30.
  const double Aparte = 90;
  ASSERT_TRUE(T.Raiz()->CanFitChildren());
  EXPECT_TRUE(T.Raiz()->FitChildren());
  // The cut itself has become a placement leaf, so its former children must not be used from here
  // on.
  ASSERT_TRUE(T.Raiz()->GetEsUbi());
  EXPECT_EQ(T.P->ContadorCambios, 0);
  TUbiDravo *U = T.Raiz()->GetUbi();
  EXPECT_EQ(U->GetTotalFormas(), 3);
  EXPECT_LT(U->GetRect().X2, Aparte - 1) << "the square slid toward the first leaf's shapes";
  ExpectDentroSinSolapes(T.Raiz());
}

TEST(DravoRelleno, WithoutRoomToSlideTheLeavesJoinAtThePlainOffset) {
  TTrabajo T(0);
  // Each piece fills its leaf from edge to edge, so the second cannot move left and ends at 50 +
  // 50 = 100.
  TPieza *Q = T.PiezaConForma(50, 500, 10);
  T.Arbol(T.Corte(ddVertical, 50, T.Ubi(), T.Ubi()));
  Colocar(T.Raiz()->GetIzq(), Q, 25, 250);
  Colocar(T.Raiz()->GetDer(), Q, 25, 250);
  EXPECT_TRUE(T.Raiz()->FitChildren());
  ASSERT_TRUE(T.Raiz()->GetEsUbi());
  EXPECT_DOUBLE_EQ(T.Raiz()->GetUbi()->GetRect().X2, 100);
  ExpectDentroSinSolapes(T.Raiz());
}

TEST(DravoRelleno, TheTidyingFitsPlacementsWhenAsked) {
  TTrabajo T(0);
  TPieza *Q = T.PiezaConForma(20, 20, 10);
  // The option is set before the tidying runs, since fitting is done there on request.
  T.V.GetSalida()->SetOpcion(osEncajarUbicaciones, true);
  T.Arbol(T.Corte(ddVertical, 500, T.Ubi(), T.Ubi()));
  Colocar(T.Raiz()->GetIzq(), Q, 10, 10);
  Colocar(T.Raiz()->GetDer(), Q, 10, 10);
  T.Raiz()->AjustarDravos();
  // The tidying may leave the placement at the root or below a new cut, so the leaf is looked up
  // instead of assumed. Unfitted, the second square would end at 520.
  TUbiDravo *U = HojasUbi(T.Raiz()).front()->GetUbi();
  EXPECT_EQ(U->GetTotalFormas(), 2);
  EXPECT_LT(U->GetRect().X2, 100) << "the second square came next to the first, not 500 further";
}

TEST(DravoRelleno, TheJobFillsEveryVisiblePatternAndTheViewsFollow) {
  TTrabajo T(0);
  // A sheet holds eight squares; the first pattern has one, the second none.
  TPieza *Q = T.PiezaConForma(250, 250, 12);
  TPatron *Segundo = T.V.GetPatrones()->Agregar(std::make_unique<TPatron>(&T.V, T.M));
  // The root itself becomes the placement leaf, so the whole sheet is free for squares.
  for (TPatron *P : {T.P, Segundo})
    P->GetRaiz()->DoSetUbi(std::make_unique<TUbiDravo>(&T.V));
  Colocar(T.Raiz(), Q, 125, 125);
  T.V.ActualizarTotales();
  EXPECT_TRUE(T.V.Rellenar());
  // Seven of the 11 missing squares join the one already there, and the remaining 4 go to the
  // second pattern.
  EXPECT_EQ(T.P->GetMulPieza(Q->GetID()), 8);
  EXPECT_EQ(Segundo->GetMulPieza(Q->GetID()), 4) << "the rest went to the next pattern";
  EXPECT_EQ(T.V.GetPatrones()->GetActual(), Segundo);
  EXPECT_EQ(Faltan(Q), 0);
}

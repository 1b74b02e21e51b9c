// DravoEdicionTest.cpp - cut-tree geometry, the checked edits, their bracket and the job's totals.
#include "ArbolFixture.h"

#include "model/Unidades.h"
#include "model/VixExcepciones.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

using namespace arbol;

namespace {

// A placement whose join fails half-way, as the nesting engine may.
class TUbiFalla : public TUbiDravo {
public:
  using TUbiDravo::TUbiDravo;
  // Joining two placements calls this on the first child's placement, so a tree that holds one
  // there fails in the middle of JointChildren.
  void Absorber(TUbiDravo &, double, double) override { throw EVix("falla"); }
};

// The leaves as (piece, x1, y1, x2, y2): equal sets mean every piece stayed where it was.
std::set<std::tuple<int32_t, double, double, double, double>> Hojas(TPatron *P) {
  // A set ignores the order of the visit, which regrouping the cuts changes. Coordinates are
  // compared exactly, so an edit that should only regroup may not shift a leaf even by a rounding
  // error.
  std::set<std::tuple<int32_t, double, double, double, double>> S;
  P->Recorrer(ocPreOrden, [&](TDravo *N) {
    if (N->GetEsFinal()) {
      const TDravo::TDD &D = N->GetDD();
      S.insert({N->GetIDPieza(), D.X1, D.Y1, D.X2, D.Y2});
    }
  });
  return S;
}

TEST(DravoGeometria, CutsKerfAndBlocks) {
  // The argument is the kerf. A cut at 300 in the sheet 1000 long leaves 1000 - 300 - 4 = 696 for
  // the second child, and GetDimO gives the cut's position seen from that side.
  TTrabajo T(4);
  T.Arbol(T.Corte(ddVertical, 300, T.Resto(), T.Resto()));
  EXPECT_DOUBLE_EQ(T.Raiz()->GetIzq()->GetLargo(), 300);
  EXPECT_DOUBLE_EQ(T.Raiz()->GetDer()->GetLargo(), 696);
  EXPECT_DOUBLE_EQ(T.Raiz()->GetDimO(), 696);

  // The block of 3 x 2 pieces measures 2 x 104 + 100 = 308 by 54 + 50 = 104. Inside it run 2 cuts
  // of 104 and 1 of 308. A leaf larger by the kerf on both sides adds one closing cut each way,
  // giving 5 cuts and a length of 928.
  struct {
    const char *Caso;
    float L, A;
    int32_t Cortes;
    double Longitud;
  } Casos[] = {
      {"spare on both sides needs the closing cuts", 312, 108, 5, 3 * 104 + 2 * 308},
      {"a full block needs no closing cut", 308, 104, 3, 2 * 104 + 1 * 308},
  };
  for (const auto &C : Casos) {
    TTrabajo J(4);
    TPieza *P = J.Pieza(100, 50);
    // The leaf is the lower-left corner of the root: V at L, then H at A.
    J.Arbol(J.Corte(ddVertical, C.L, J.Corte(ddHorizontal, C.A, J.Bloque(P, 3, 2, 104, 54), J.Resto()), J.Resto()));
    TDravo *B = J.Raiz()->GetIzq()->GetIzq();
    EXPECT_DOUBLE_EQ(B->GetLX(), 308) << C.Caso;
    EXPECT_DOUBLE_EQ(B->GetLY(), 104) << C.Caso;
    EXPECT_EQ(B->GetCantDravos(), C.Cortes) << C.Caso;
    EXPECT_DOUBLE_EQ(B->GetLongMedDravos(), C.Longitud) << C.Caso;
  }
}

TEST(DravoEdicion, CuttingARemnantOrABlock) {
  // With position 0 the kerf is taken off before halving: (1000 - 4) / 2 = 498, which leaves two
  // equal remnants.
  struct {
    const char *Caso;
    double Dim, Esperado;
  } Casos[] = {{"position 0 cuts in the middle, less the kerf", 0, 498}, {"a given position", 300, 300}};
  for (const auto &C : Casos) {
    TTrabajo T(4);
    ASSERT_TRUE(T.Raiz()->CutVertical(C.Dim)) << C.Caso;
    EXPECT_FLOAT_EQ(T.Raiz()->GetDim(), C.Esperado) << C.Caso;
    EXPECT_TRUE(T.Raiz()->GetIzq()->GetEsSobrante() && T.Raiz()->GetDer()->GetEsSobrante()) << C.Caso;
  }

  // A block 300 long in a leaf 400 long: the cut goes right after it.
  TTrabajo T(4);
  TPieza *P = T.Pieza(100, 50);
  // The step along the length is 100, equal to the piece, so three pieces take exactly 300. The
  // cut at 300 leaves 400 - 300 - 4 = 96 behind it.
  T.Arbol(T.Corte(ddVertical, 400, T.Bloque(P, 3, 1, 100, 54), T.Resto()));
  TDravo *B = T.Raiz()->GetIzq();
  ASSERT_TRUE(B->CanCutVer());
  B->DoCutVertical(0);
  EXPECT_FLOAT_EQ(B->GetDim(), 300);
  EXPECT_EQ(Texto(B), "V300(B1:3x1,R)");
  EXPECT_DOUBLE_EQ(B->GetDer()->GetLargo(), 96);

  // A spare exactly as wide as the kerf leaves nothing to cut off.
  TTrabajo K(4);
  TPieza *Q = K.Pieza(100, 50);
  // The leaf has 304 - 300 = 4 to spare, all of which the kerf would consume, so the remnant would
  // be 0 long and the cut is not offered.
  K.Arbol(K.Corte(ddVertical, 304, K.Bloque(Q, 3, 1, 100, 54), K.Resto()));
  EXPECT_FALSE(K.Raiz()->GetIzq()->CanCutVer());
}

TEST(DravoEdicion, SwitchExtendAndDiminish) {
  TTrabajo T(4);
  T.Arbol(T.Corte(ddVertical, 300, T.Resto(), T.Resto()));
  // The second child, 696 long, now comes first, so the cut has to move to 696 for both children
  // to keep their size.
  ASSERT_TRUE(T.Raiz()->SwitchChildren());
  EXPECT_FLOAT_EQ(T.Raiz()->GetDim(), 696);

  TTrabajo E(4);
  TPieza *P = E.Pieza(100, 50);
  // Extend takes the first part of the second child into the first one: the root's cut goes to 300
  // + 4 + 200 = 504 and the old cut at 300 moves down a level. Diminish is its exact inverse here.
  E.Arbol(E.Corte(ddVertical, 300, E.Bloque(P, 3, 1, 100, 54), E.Corte(ddVertical, 200, E.Resto(), E.Resto())));
  std::string Antes = Texto(E.Raiz());
  auto Lugares = Hojas(E.P);
  ASSERT_TRUE(E.Raiz()->Extend());
  EXPECT_EQ(Texto(E.Raiz()), "V504(V300(B1:3x1,R),R)");
  EXPECT_EQ(Hojas(E.P), Lugares) << "only the grouping changes";
  ASSERT_TRUE(E.Raiz()->Diminish());
  EXPECT_EQ(Texto(E.Raiz()), Antes);
}

TEST(DravoEdicion, JoiningBlocksAndRemnants) {
  TTrabajo T(4);
  TPieza *P = T.Pieza(100, 50);
  // The first leaf is 204 long, two pieces and their gap, so past the kerf the second block starts
  // at 208 = 2 x 104, just where a third column would stand. The columns therefore add up to 5
  // with one common step.
  T.Arbol(T.Corte(ddVertical, 204, T.Bloque(P, 2, 3, 104, 54), T.Bloque(P, 3, 3, 104, 54)));
  ASSERT_TRUE(T.Raiz()->CanJointChildren());
  ASSERT_TRUE(T.Raiz()->JointChildren());
  EXPECT_EQ(Texto(T.Raiz()), "B1:5x3");

  // Different counts across the cut cannot make one block.
  TTrabajo D(4);
  TPieza *Q = D.Pieza(100, 50);
  D.Arbol(D.Corte(ddVertical, 204, D.Bloque(Q, 2, 3, 104, 54), D.Bloque(Q, 3, 2, 104, 54)));
  // A join that does not apply returns false instead of raising, and it must not announce an edit
  // either.
  EXPECT_FALSE(D.Raiz()->JointChildren());
  EXPECT_EQ(D.Ajustes, 0);

  // A remnant first and a placement second under a horizontal cut: the
  // placement would come down into the grip zone.
  for (float Agarre : {150.0f, 0.0f}) {
    TTrabajo G(4, [&](TTecnologia &Tec) { Tec.SetAgarreFormas(Agarre); });
    G.Arbol(G.Corte(ddHorizontal, 100, G.Resto(), G.Ubi()));
    EXPECT_EQ(G.Raiz()->CanJointChildren(), Agarre == 0) << Agarre;
  }
}

TEST(DravoEdicion, RotatingKeepsTheQuarters) {
  TTrabajo T(4);
  // Four different pieces make the text show which quarter went where. The array counts from 0 but
  // the piece IDs from 1, so P[2] appears as B3.
  TPieza *P[4] = {T.Pieza(10, 10), T.Pieza(20, 10), T.Pieza(30, 10), T.Pieza(40, 10)};
  T.Arbol(T.Corte(ddHorizontal, 200,
                  T.Corte(ddVertical, 300, T.Bloque(P[0], 1, 1, 14, 14), T.Bloque(P[1], 1, 1, 24, 14)),
                  T.Corte(ddVertical, 300, T.Bloque(P[2], 1, 1, 34, 14), T.Bloque(P[3], 1, 1, 44, 14))));
  auto Lugares = Hojas(T.P);
  // Both halves are cut at 300, so the two short cuts form one line across the sheet that can
  // become the root's cut. The quarters that lay side by side end up in different halves.
  ASSERT_TRUE(T.Raiz()->Rotate());
  EXPECT_EQ(Texto(T.Raiz()), "V300(H200(B1:1x1,B3:1x1),H200(B2:1x1,B4:1x1))");
  EXPECT_EQ(Hojas(T.P), Lugares);

  // Children cut at different positions cannot turn.
  TTrabajo D(4);
  D.Arbol(D.Corte(ddHorizontal, 200, D.Corte(ddVertical, 300, D.Resto(), D.Resto()),
                  D.Corte(ddVertical, 400, D.Resto(), D.Resto())));
  // The inner cuts at 300 and 400 do not line up, so no single cut could replace them. The refusal
  // is a plain false, without an announcement.
  EXPECT_FALSE(D.Raiz()->Rotate());
  EXPECT_EQ(D.Ajustes, 0);

  // A remnant beside a cut is cut to match first.
  TTrabajo R(4);
  TPieza *Q = R.Pieza(10, 10);
  // The upper remnant first receives its own cut at 300 to line up with the lower one. After the
  // turn the right half consists of two remnants, which become one.
  R.Arbol(R.Corte(ddHorizontal, 200, R.Corte(ddVertical, 300, R.Bloque(Q, 1, 1, 14, 14), R.Resto()), R.Resto()));
  ASSERT_TRUE(R.Raiz()->Rotate());
  EXPECT_EQ(Texto(R.Raiz()), "V300(H200(B1:1x1,R),R)") << "the right half held only remnants";
}

TEST(DravoEdicion, CountsStepsMarginsAndLabels) {
  TTrabajo T(4);
  TPieza *P = T.Pieza(100, 50);
  T.Arbol(T.Corte(ddVertical, 500, T.Bloque(P, 2, 2, 104, 54), T.Resto()));
  TDravo *B = T.Raiz()->GetIzq();
  // Counts and steps take the absolute value of what they are given, unlike the margin below,
  // where a negative value becomes 0.
  B->SetCX(-3);
  EXPECT_EQ(B->GetCX(), 3);
  // Only a block has a count, so a remnant raises. A margin set on a cut is ignored silently
  // instead.
  EXPECT_THROW(T.Raiz()->GetDer()->SetCX(2), EAccionInvalida);
  B->SetIX(-110);
  EXPECT_FLOAT_EQ(B->GetIX(), 110);
  B->SetMargen(-5);
  EXPECT_FLOAT_EQ(B->GetMargenNodo(), 0) << "a margin is never negative";
  B->SetMargen(2.004f);
  EXPECT_FLOAT_EQ(B->GetMargenNodo(), 2) << "snapped to the unit grid";
  T.Raiz()->SetMargen(7);
  EXPECT_FLOAT_EQ(T.Raiz()->GetMargenNodo(), 0) << "cuts have no margin";

  EXPECT_EQ(B->GetFormatoEtiqueta(), "\\def");
  // An empty label is a choice of its own and must not be confused with the default. The stored
  // text uses "" for the default, so an empty label is stored as "\\del" and still reads back as
  // "".
  B->SetFormatoEtiqueta("");
  EXPECT_EQ(B->GetFormatoEtiqueta(), "");
  EXPECT_EQ(B->GetFmtEtiquetaGuardado(), "\\del");
  T.Raiz()->PropagarEtiqueta();
  EXPECT_EQ(B->GetFmtEtiquetaGuardado(), "") << "a default format stays default below";
  // The blanks around the format are trimmed. The getter gives the parameter's name back although
  // the stored text holds its code.
  T.Raiz()->SetFormatoEtiqueta("  #LAR  ");
  T.Raiz()->PropagarEtiqueta();
  EXPECT_EQ(B->GetFormatoEtiqueta(), "#LAR");
  EXPECT_NE(B->GetFmtEtiquetaGuardado(), "#LAR") << "stored with the parameter's code";

  // Properties write through the same edits.
  T.Raiz()->SetProp(82, Variant(400.0));
  EXPECT_FLOAT_EQ(T.Raiz()->GetDim(), 400);
  // The property goes through the same setter rule as SetCX, so -4 is kept as 4.
  B->SetProp(116, Variant(int32_t(-4)));
  EXPECT_EQ(B->GetCY(), 4);
  B->SetProp(173, Variant(1.0));
  EXPECT_FLOAT_EQ(B->GetMargenNodo(), 1);
  // A placement property takes placements only; one hanging elsewhere stays there.
  TDravo *R = T.Raiz()->GetDer();
  EXPECT_THROW(R->SetProp(51, Variant(1.0)), ETipoIncorrecto);
  TTrabajo O(4);
  O.Arbol(O.Corte(ddVertical, 500, O.Ubi(), O.Resto()));
  // This placement already belongs to a leaf of another job, so it is refused and the remnant
  // stays as it was.
  EXPECT_THROW(R->SetProp(51, Variant::Objeto(O.Raiz()->GetIzq()->GetUbi())), EAccionInvalida);
  EXPECT_TRUE(R->GetEsSobrante());
  // A placement that hangs nowhere is accepted, but it is copied: the unique_ptr here goes on
  // owning the original. An empty Variant then takes the placement out and leaves a remnant.
  auto Libre = std::make_unique<TUbiDravo>(&T.V);
  R->SetProp(51, Variant::Objeto(Libre.get()));
  EXPECT_TRUE(R->GetEsUbi());
  EXPECT_NE(R->GetUbi(), Libre.get()) << "the leaf holds its own copy";
  R->SetProp(51, Variant());
  EXPECT_TRUE(R->GetEsSobrante());
}

TEST(DravoEdicion, BarJobsCutOneWay) {
  TTrabajo T(4, [](TTecnologia &Tec) { Tec.SetTipoDravo(tcBarras); });
  EXPECT_FALSE(T.Raiz()->CanCutHor());
  // In a bar job a horizontal cut returns false even at a position that would fit a sheet. The
  // width reads as 1 rather than the sheet's 500.
  EXPECT_FALSE(T.Raiz()->CutHorizontal(100));
  ASSERT_TRUE(T.Raiz()->CutVertical(0));
  EXPECT_FLOAT_EQ(T.Raiz()->GetDim(), 498);
  EXPECT_DOUBLE_EQ(T.Raiz()->GetIzq()->GetAncho(), 1.0);
}

TEST(DravoEdicion, DistributingAPiece) {
  TTrabajo T(4);
  TPieza *P = T.Pieza(100, 50);
  ASSERT_NO_THROW(T.Raiz()->DistribuirPieza(1));
  // A row of N pieces needs N - 1 gaps: (1000 + 4) / 104 and (500 + 4) / 54.
  EXPECT_EQ(Texto(T.Raiz()), "B1:9x9");
  EXPECT_FLOAT_EQ(T.Raiz()->GetIX(), 104);
  // A negative ID places the piece turned, so the steps change places: 1004 / 54 gives 18 along
  // the length and 504 / 104 gives 4 across.
  T.Raiz()->DistribuirPieza(-1);
  EXPECT_EQ(Texto(T.Raiz()), "B-1:18x4");
  EXPECT_FLOAT_EQ(T.Raiz()->GetIX(), 54);
  // The 81 pieces of the unturned layout set the maximum, 0.81 of the sheet, although the leaf now
  // holds only the 72 turned ones.
  EXPECT_DOUBLE_EQ(P->GetMaximoAprov(T.Raiz(), false), 81 * 5000.0 / 500000);

  // Missing pieces, and the leaf's own share of them.
  TTrabajo R(4);
  TPieza *Q = R.Pieza(100, 50, 30);
  R.Arbol(R.Bloque(Q, 2, 5, 104, 54));
  // The arguments are the theoretical, exact, excess, defect and trivial repetitions, so the later
  // call sets the exact one to 2.
  R.P->FijarRepeticiones(0, 0, 0, 0, 0);
  EXPECT_EQ(Q->GetMaximaRepeticion(R.Raiz()), 30) << "repetition 0: the missing count undivided";
  R.P->FijarRepeticiones(0, 2, 0, 0, 0);
  // The totals are counted again before the query, which depends on how many pieces are already
  // made: 2 x 10 = 20 of the 30 wanted.
  R.V.CalcularTotales();
  // 30 wanted, 20 made by this leaf: 10 missing, plus the leaf's own 20, over 2.
  EXPECT_EQ(Q->GetMaximaRepeticion(R.Raiz()), 15);
}

// Refused edits raise before anything changes: tree, totals and events.
TEST(DravoEdicion, RefusedEditsChangeNothing) {
  // The second child is 496 long. A cut at 493 fails because 493 + 4 passes its end, and moving
  // the root's cut to 150 would leave the inner cut at 200 outside its node. The third piece is
  // 900 long and cannot fit.
  struct {
    const char *Caso;
    std::function<void(TTrabajo &)> Edicion;
  } Casos[] = {
      {"a remnant cut beyond its end", [](TTrabajo &T) { T.Raiz()->GetDer()->CutVertical(700); }},
      {"a remnant cut just past the kerf", [](TTrabajo &T) { T.Raiz()->GetDer()->CutVertical(493); }},
      {"a remnant cut at a negative position", [](TTrabajo &T) { T.Raiz()->GetDer()->CutHorizontal(-10); }},
      {"a cut moved past its node", [](TTrabajo &T) { T.Raiz()->SetDim(1200); }},
      {"a cut moved over the cut inside its first child", [](TTrabajo &T) { T.Raiz()->SetDim(150); }},
      {"a count on a remnant", [](TTrabajo &T) { T.Raiz()->GetDer()->SetCY(2); }},
      {"a piece distributed into a cut", [](TTrabajo &T) { T.Raiz()->DistribuirPieza(1); }},
      {"an unknown piece", [](TTrabajo &T) { T.Raiz()->GetDer()->DistribuirPieza(9); }},
      {"a piece that may not turn", [](TTrabajo &T) { T.Raiz()->GetDer()->DistribuirPieza(-2); }},
      {"a piece larger than the leaf", [](TTrabajo &T) { T.Raiz()->GetDer()->DistribuirPieza(3); }},
  };
  for (const auto &C : Casos) {
    TTrabajo T(4);
    TPieza *P = T.Pieza(100, 50);
    T.Pieza(80, 80); // square: never turns
    T.Pieza(900, 100);
    // Root V at 500: a cut at 200 in the first child, a remnant 496 long second.
    T.Arbol(T.Corte(ddVertical, 500, T.Corte(ddVertical, 200, T.Bloque(P, 2, 3, 104, 54), T.Resto()), T.Resto()));
    TTotales Antes = Totales(T.V);
    std::string Arbol = Texto(T.Raiz());
    // Building the tree may have raised the counters, so they restart here and count the refused
    // edit alone.
    T.Ajustes = T.Avisos = 0;
    EXPECT_THROW(C.Edicion(T), EVix) << C.Caso;
    EXPECT_EQ(Texto(T.Raiz()), Arbol) << C.Caso;
    EXPECT_EQ(Totales(T.V), Antes) << C.Caso;
    EXPECT_EQ(T.Ajustes, 0) << C.Caso;
    EXPECT_EQ(T.Avisos, 0) << C.Caso;
    // ContadorCambios is the depth of open edit brackets. A refusal that left it above 0 would
    // make later edits look nested.
    EXPECT_EQ(T.P->ContadorCambios, 0) << C.Caso;
  }
  // Without a pattern there is nothing to notify or to count in, so public edits raise instead of
  // dereferencing null.
  TDravo Libre(static_cast<TCole *>(nullptr));
  EXPECT_THROW(Libre.CutVertical(10), EAccionInvalida) << "a node without pattern";
  EXPECT_THROW(Libre.SetFormatoEtiqueta("x"), EAccionInvalida);
}

TEST(DravoEdicion, AFailingWorkerStillClosesTheBracket) {
  TTrabajo T(4);
  TPieza *P = T.Pieza(100, 50);
  // Both halves must be placements for the join to reach Absorber. The first placement is then
  // swapped for the failing one before the tree is hung.
  auto Fallan = T.Corte(ddVertical, 300, T.Ubi(), T.Ubi());
  Fallan->GetIzq()->DoSetUbi(std::make_unique<TUbiFalla>(&T.V));
  // The other half holds 36 pieces, so the totals are not zero and a contribution that was
  // withdrawn but never given back would show.
  T.Arbol(T.Corte(ddHorizontal, 250, std::move(Fallan), T.Bloque(P, 9, 4, 104, 54)));
  TTotales Antes = Totales(T.V);
  T.Ajustes = T.Avisos = 0;
  EXPECT_THROW(T.Raiz()->GetIzq()->JointChildren(), EVix);
  EXPECT_EQ(T.P->ContadorCambios, 0);
  EXPECT_EQ(Totales(T.V), Antes) << "the pattern's contribution is back";
  // The failed edit is announced all the same, once, because closing the bracket does it whether
  // or not the worker finished.
  EXPECT_EQ(T.Ajustes, 1);
  EXPECT_EQ(T.Avisos, 1);
  // A full count must agree with the totals restored incrementally, otherwise the error would
  // surface only at some later recount.
  T.V.CalcularTotales();
  EXPECT_EQ(Totales(T.V), Antes);

  // A handler of AlAjustar that raises leaves no bracket open either.
  T.V.AlAjustar = [](TPatron *) { throw EVix("no"); };
  EXPECT_THROW(T.Raiz()->GetDer()->SetCX(3), EVix);
  EXPECT_EQ(T.P->ContadorCambios, 0);
  EXPECT_EQ(T.Raiz()->GetDer()->GetCX(), 9);
  EXPECT_EQ(Totales(T.V), Antes);
}

// Every edit fires AlAjustar once and notifies its pattern once.
TEST(DravoEdicion, OneAnnouncementPerEdit) {
  struct {
    const char *Caso;
    std::function<void(TTrabajo &)> Edicion;
  } Casos[] = {
      {"CutVertical", [](TTrabajo &T) { T.Raiz()->GetDer()->CutVertical(100); }},
      {"CutHorizontal", [](TTrabajo &T) { T.Raiz()->GetDer()->CutHorizontal(100); }},
      {"JointChildren", [](TTrabajo &T) { T.Raiz()->JointChildren(); }},
      {"SwitchChildren", [](TTrabajo &T) { T.Raiz()->SwitchChildren(); }},
      {"Diminish over the block's spare", [](TTrabajo &T) { T.Raiz()->Diminish(); }},
      {"Extend",
       [](TTrabajo &T) {
         T.Raiz()->GetDer()->DoCutVertical(100);
         // The cut just made only prepares the case, so the counters restart and whatever it
         // raised is not charged to Extend.
         T.Ajustes = T.Avisos = 0;
         T.Raiz()->Extend();
       }},
      {"Rotate and its remnant's cut",
       [](TTrabajo &T) {
         // The upper half stays a remnant, so Rotate has to cut it first. That inner edit must
         // fall under the same announcement as the turn.
         T.Raiz()->DoClear();
         T.Raiz()->DoCutHorizontal(200);
         T.Raiz()->GetIzq()->DoCutVertical(300);
         T.Ajustes = T.Avisos = 0;
         T.Raiz()->Rotate();
       }},
      {"RotateToHor",
       [](TTrabajo &T) {
         // The second child gets a horizontal cut and the first is emptied, which leaves a remnant
         // beside a cut as the starting point for RotateToHor.
         T.Raiz()->GetDer()->DoCutHorizontal(200);
         T.Raiz()->GetIzq()->DoClear();
         T.Ajustes = T.Avisos = 0;
         T.Raiz()->RotateToHor();
       }},
      {"SetIY", [](TTrabajo &T) { T.Raiz()->GetIzq()->SetIY(60); }},
      {"SetCY", [](TTrabajo &T) { T.Raiz()->GetIzq()->SetCY(2); }},
      {"Clear", [](TTrabajo &T) { T.Raiz()->Clear(); }},
      {"Reemplazar from its own child", [](TTrabajo &T) { T.Raiz()->Reemplazar(*T.Raiz()->GetIzq()); }},
      {"DistribuirPieza", [](TTrabajo &T) { T.Raiz()->GetDer()->DistribuirPieza(1); }},
      {"SetUbi", [](TTrabajo &T) { T.Raiz()->GetDer()->SetUbi(std::make_unique<TUbiDravo>(&T.V)); }},
      {"SetMargen", [](TTrabajo &T) { T.Raiz()->GetIzq()->SetMargen(1); }},
      {"SetDim", [](TTrabajo &T) { T.Raiz()->SetDim(400); }},
      {"SetIX", [](TTrabajo &T) { T.Raiz()->GetIzq()->SetIX(105); }},
      {"SetCX", [](TTrabajo &T) { T.Raiz()->GetIzq()->SetCX(3); }},
      {"SetFormatoEtiqueta", [](TTrabajo &T) { T.Raiz()->SetFormatoEtiqueta("#LAR"); }},
      {"PropagarEtiqueta over nested brackets",
       [](TTrabajo &T) {
         T.Raiz()->SetFormatoEtiqueta("#LAR");
         // Setting the root's format was an announced edit of its own. Only the propagation is
         // counted, and its nested brackets must announce just when the outermost one closes.
         T.Ajustes = T.Avisos = 0;
         T.Raiz()->PropagarEtiqueta();
       }},
      {"AjustarDravos", [](TTrabajo &T) { T.Raiz()->AjustarDravos(); }},
      {"AjustarSobrante", [](TTrabajo &T) { T.P->AjustarSobrante(0); }},
  };
  for (const auto &C : Casos) {
    TTrabajo T(4);
    TPieza *P = T.Pieza(100, 50);
    T.Arbol(T.Corte(ddVertical, 500, T.Bloque(P, 2, 3, 104, 54), T.Resto()));
    T.Ajustes = T.Avisos = 0;
    // Structure, steps and labels: every edit changes one of them.
    auto Firma = [&T] {
      std::string F = Texto(T.Raiz());
      // The text of the tree shows neither steps nor labels, so without this part SetIX(105) or a
      // new label format would look like an edit that did nothing.
      T.P->Recorrer(ocPreOrden, [&](TDravo *N) {
        F += "|" + Rtl::FloatToStr(N->GetIX()) + "," + Rtl::FloatToStr(N->GetIY()) + N->GetFmtEtiquetaGuardado();
      });
      return F;
    };
    std::string Antes = Firma();
    C.Edicion(T);
    // Proves that the single announcement below belongs to a real change and not to an edit that
    // gave up.
    EXPECT_NE(Firma(), Antes) << C.Caso << ": the edit ran";
    EXPECT_EQ(T.Ajustes, 1) << C.Caso;
    EXPECT_EQ(T.Avisos, 1) << C.Caso;
    EXPECT_EQ(T.P->ContadorCambios, 0) << C.Caso;
  }
}

TEST(DravoEdicion, TheCurrentNodeStaysCurrent) {
  TTrabajo T(4);
  T.Arbol(T.Corte(ddVertical, 500, T.Resto(), T.Resto()));
  TDravo *D = T.Raiz()->GetDer();
  // The current node is chosen by its position in the list, but it has to survive as the same
  // node: the cut adds two children, 3 + 2 = 5 entries, and D, now a cut itself, must remain
  // current.
  T.P->GetDravos()->SetIDActual(T.P->GetDravos()->PosicionDe(D));
  D->CutHorizontal(100);
  EXPECT_EQ(T.P->GetDravos()->GetActual(), D);
  EXPECT_EQ(T.P->GetDravos()->Contador(), 5) << "the list is rebuilt with the new nodes";
}

TEST(DravoEdicion, ReplacingFromAnotherJob) {
  TTrabajo A(4), B(4);
  TPieza *PA = A.Pieza(100, 50);
  A.Arbol(A.Corte(ddVertical, 500, A.Bloque(PA, 2, 3, 104, 54), A.Resto()));
  // The second job has no pieces yet, so the piece is copied into it and the pasted leaf points to
  // that copy. A pointer to the first job's piece would tie one job to the lifetime of the other.
  B.Raiz()->Reemplazar(*A.Raiz());
  EXPECT_EQ(Texto(B.Raiz()), "V500(B1:2x3,R)");
  ASSERT_EQ(B.V.GetPiezas()->Contador(), 1) << "a copy of the unknown piece";
  TPieza *PB = B.V.GetPieza(1);
  EXPECT_NE(PB, PA);
  EXPECT_EQ(B.Raiz()->GetIzq()->GetPieza(), PB);
  // The copy carries the stamp, so a second paste finds it.
  B.Raiz()->GetDer()->Reemplazar(*A.Raiz()->GetIzq());
  EXPECT_EQ(B.V.GetPiezas()->Contador(), 1);
  EXPECT_EQ(B.Raiz()->GetDer()->GetPieza(), PB);

  // A node replaced from inside its own tree.
  A.Raiz()->Reemplazar(*A.Raiz()->GetIzq());
  EXPECT_EQ(Texto(A.Raiz()), "B1:2x3");
  A.Arbol(A.Corte(ddVertical, 500, A.Bloque(PA, 2, 3, 104, 54), A.Resto()));
  // Here the target lies inside the source. The child receives the tree as it stood before the
  // edit, which nests it exactly once instead of copying the growing result into itself.
  A.Raiz()->GetIzq()->Reemplazar(*A.Raiz());
  EXPECT_EQ(Texto(A.Raiz()), "V500(V500(B1:2x3,R),R)");
}

// Two materials, three patterns; every total worked out by hand for every rounding kind.
TEST(DravoTotales, ByHandThroughEveryRoundingKind) {
  struct TRep {
    double Teo;
    int32_t Exacta, Exceso, Defecto, Trivial;
  };
  // The values give each rounding kind its own mix of repetitions, including zeros: C drops out
  // under defect and trivial, B under trivial alone, and A always counts.
  const TRep RA{2.5, 2, 3, 2, 1}, RB{1.5, 2, 2, 1, 0}, RC{0.4, 1, 1, 0, 0};
  auto Rep = [](const TRep &R, TRedondeo K) {
    switch (K) {
    case rTeorico:
      return R.Teo;
    case rExceso:
      return double(R.Exceso);
    case rDefecto:
      return double(R.Defecto);
    case rTrivial:
      return double(R.Trivial);
    default:
      return double(R.Exacta);
    }
  };
  for (TRedondeo K : {rExacto, rDefecto, rExceso, rTeorico, rTrivial}) {
    for (bool Editado : {false, true}) {
      // Without a kerf the blocks fill their leaves exactly, so areas and cut counts can be worked
      // out as whole numbers.
      TTrabajo T(0);
      TPieza *P1 = T.Pieza(100, 50), *P2 = T.Pieza(200, 100);
      TMaterial *M2 = T.V.GetMateriales()->Agregar();
      M2->SetLargo(800);
      M2->SetAncho(400);
      TPatron *A = T.P;
      TPatron *B = T.V.GetPatrones()->Agregar(std::make_unique<TPatron>(&T.V, T.M));
      TPatron *C = T.V.GetPatrones()->Agregar(std::make_unique<TPatron>(&T.V, M2));
      // A: 50 of P1 in the left half (13 block cuts + 1); B: 25 of P2 (8); C: 8 of P2 at the bottom (4 + 1).
      T.Arbol(T.Corte(ddVertical, 500, T.Bloque(P1, 5, 10, 100, 50), T.Resto()));
      // A block of 5 x 5 pieces of 200 x 100 fills the sheet of 1000 x 500 and needs 4 + 4 = 8
      // cuts.
      B->GetRaiz()->InternalData(0, 0, 5, 5, 200, 100, P2, false, nullptr, 0);
      auto Abajo = std::make_unique<TDravo>(C), Arriba = std::make_unique<TDravo>(C);
      Abajo->InternalData(0, 0, 4, 2, 200, 100, P2, false, nullptr, 0);
      // The root becomes a cut first and then receives its two children. The lower one, 800 x 200,
      // holds 4 x 2 pieces with 3 + 1 cuts, and the root's own cut makes 5.
      C->GetRaiz()->InternalData(ddHorizontal, 200, 0, 0, 0, 0, nullptr, false, nullptr, 0);
      C->GetRaiz()->SetHijos(std::move(Abajo), std::move(Arriba));
      for (auto [Pat, R] : {std::pair{A, RA}, std::pair{B, RB}, std::pair{C, RC}})
        Pat->FijarRepeticiones(R.Teo, R.Exacta, R.Exceso, R.Defecto, R.Trivial);
      T.V.SetRedondeo(K);
      T.V.GetAreaTotal(); // brings the totals up to date, so the edits below move them incrementally
      // A hidden pattern must add nothing to any total, so its factor is 0. Every expected value
      // below is a sum over these three factors.
      double a = A->GetActivo() ? Rep(RA, K) : 0, b = B->GetActivo() ? Rep(RB, K) : 0;
      double c = C->GetActivo() ? Rep(RC, K) : 0;
      EXPECT_EQ(B->GetActivo(), K != rTrivial) << "repetition 0 hides a pattern";
      EXPECT_EQ(C->GetActivo(), K != rTrivial && K != rDefecto);
      double PiezasA = 50, DravosA = 14, PiezasC = 8, DravosC = 5;
      if (Editado) {
        // A fills its right half as well (13 more block cuts); C joins its
        // remnant into the block and doubles it (4 x 4 filling the sheet: 6 cuts).
        A->GetRaiz()->GetDer()->DistribuirPieza(1);
        // The join must come before the new count: four rows of 100 need the full 400 of the
        // sheet, while the lower leaf offers only 200. The 4 x 4 block then takes 3 + 3 = 6 cuts.
        C->GetRaiz()->JointChildren();
        C->GetRaiz()->SetCY(4);
        PiezasA = 100, DravosA = 27, PiezasC = 16, DravosC = 6;
      }
      std::string Caso = "rounding " + std::to_string(K) + (Editado ? " after edits" : "");
      EXPECT_NEAR(T.V.GetTotalMats().ComoDouble(), a + b + c, 1e-9) << Caso;
      EXPECT_NEAR(T.V.GetAreaTotal(), 0.5 * a + 0.5 * b + 0.32 * c, 1e-9) << Caso;
      EXPECT_NEAR(T.V.GetTotalPiezas().ComoDouble(), PiezasA * a + 25 * b + PiezasC * c, 1e-9) << Caso;
      // One P1 covers 0.005 square metres and one P2 covers 0.02.
      EXPECT_NEAR(T.V.GetAreaAprov(), 0.005 * PiezasA * a + 0.02 * (25 * b + PiezasC * c), 1e-9) << Caso;
      // Each pattern's cuts count as a whole number, rounded half to even.
      EXPECT_NEAR(T.V.GetCantDravos().ComoDouble(),
                  std::nearbyint(DravosA * a) + std::nearbyint(8 * b) + std::nearbyint(DravosC * c), 1e-9)
          << Caso;
      EXPECT_NEAR(P1->GetReal().ComoDouble(), PiezasA * a, 1e-9) << Caso;
      EXPECT_NEAR(P2->GetReal().ComoDouble(), 25 * b + PiezasC * c, 1e-9) << Caso;
      EXPECT_NEAR(T.M->GetReal().ComoDouble(), a + b, 1e-9) << Caso;
      EXPECT_NEAR(M2->GetReal().ComoDouble(), c, 1e-9) << Caso;
      // The incremental totals equal a fresh count.
      TTotales Incremental = Totales(T.V);
      T.V.CalcularTotales();
      TTotales Fresco = Totales(T.V);
      EXPECT_NEAR(Incremental.Aprov, Fresco.Aprov, 1e-9) << Caso;
      EXPECT_NEAR(Incremental.Piezas, Fresco.Piezas, 1e-9) << Caso;
      EXPECT_NEAR(Incremental.Dravos, Fresco.Dravos, 1e-9) << Caso;
      EXPECT_NEAR(Incremental.LongDravos, Fresco.LongDravos, 1e-6) << Caso;
    }
  }
}

} // namespace

namespace {

TEST(DravoEdicion, DiminishingGivesBackSpare) {
  // A block 204 long in the first 900: 696 to give back, more than half the root's 1000.
  struct {
    const char *Caso;
    // The longest cut, 0 for no limit. Giving back 696 stretches the horizontal cut from 96 to 96
    // + 696 = 792, which 800 allows and 600 does not.
    float CM;
    bool Ajustando, Puede;
  } Casos[] = {
      {"the whole spare", 0, false, true},
      {"while tidying, less than half the cut's node only", 0, true, false},
      {"the cut across the second child grows within the longest cut", 800, false, true},
      {"beyond the longest cut", 600, false, false},
  };
  for (const auto &C : Casos) {
    TTrabajo T(4, [&](TTecnologia &Tec) { Tec.SetDravoMaximo(C.CM); });
    TPieza *P = T.Pieza(100, 50);
    // The second child (96 long) holds a horizontal cut, which grows with it to 792.
    T.Arbol(T.Corte(ddVertical, 900, T.Bloque(P, 2, 3, 104, 54), T.Corte(ddHorizontal, 200, T.Resto(), T.Resto())));
    // The tidying state is set by hand around the query alone. It is cleared before Diminish,
    // which then runs as an ordinary edit.
    if (C.Ajustando)
      T.V.Incluir(eAjustando);
    EXPECT_EQ(T.Raiz()->CanReduceSI(), C.Puede) << C.Caso;
    T.V.Excluir(eAjustando);
    if (C.Puede) {
      ASSERT_TRUE(T.Raiz()->Diminish()) << C.Caso;
      EXPECT_FLOAT_EQ(T.Raiz()->GetDim(), 204) << C.Caso;
    }
  }

  // Moving back empties a remnant deep in the first child: its parent takes the other child.
  TTrabajo T(4);
  // Two pieces of equal size but different IDs keep the blocks from being taken for one, so both
  // stay visible in the result.
  TPieza *P = T.Pieza(500, 100), *Q = T.Pieza(500, 100);
  T.Arbol(T.Corte(
      ddVertical, 600,
      T.Corte(ddHorizontal, 250, T.Bloque(P, 1, 1, 0, 0), T.Corte(ddVertical, 500, T.Bloque(Q, 1, 1, 0, 0), T.Resto())),
      T.Resto()));
  // The lower block leaves 100 spare, but the remnant beside the upper one is only 600 - 500 - 4 =
  // 96 long, so the cut moves back by 96 to 504. That remnant shrinks to nothing and the second
  // block takes the place of the cut that held both.
  ASSERT_TRUE(T.Raiz()->Diminish());
  EXPECT_EQ(Texto(T.Raiz()), "V504(H250(B1:1x1,B2:1x1),R)");
}

} // namespace

// CalcularPuzlesTest.cpp - blocks of shapes for the optimiser: each block is
// read back independently (an exact overlap test and the kernel's union of
// the placed outlines, the block's extent against the largest size).
#include "nesting/DescriptorUbi.h"

#include "nesting/BaseHods.h"
#include "nesting/Excepciones.h"
#include "engine/nesting/FigurasPrueba.h"

#include <gtest/gtest.h>

#include <map>

using namespace MotorUbi;
using namespace MotorUbi::Prueba;

namespace {

// Joins the turned rectangle of each entry, moved to its place. Cols and Rows are not read, so an
// entry counts as one copy, which suits the blocks but not a repetition matrix.
TRectangulo Extension(const AFigura &Figs, const AUbicacion &Bloque) {
  TRectangulo R;
  for (const TUbicacion &U : Bloque) R = R | (PorDueno(Figs, U.Figura).GetRectRot(U.Reflexion, U.Rotacion) + U.Pos);
  return R;
}

// Largo and Ancho must be the limits the search was given. The ASSERT on the size leaves only this
// function, so the calling test still goes on after it; within the loop it also makes B[0] valid.
void ComprobarBloques(const AFigura &Figs, const MUbicacion &Puzles, int32_t Largo, int32_t Ancho) {
  for (const AUbicacion &B : Puzles) {
    ASSERT_GE(B.size(), 2u);
    EXPECT_EQ(AreaSolapada(Figs, B), 0) << "shapes of a block overlap";
    EXPECT_EQ(ParesSolapados(Figs, B), 0) << "shapes of a block cross";
    const TRectangulo R = Extension(Figs, B);
    EXPECT_LE(R.Largo(), Largo);
    EXPECT_LE(R.Ancho(), Ancho);
    EXPECT_EQ(B[0].Pos, (TCoordenada{0, 0})) << "positions are relative to the first figure";
    // Tallies the copies by owner number. The bound is MulPuzle as it stands after the search, so
    // the check also relies on the search having given back the copies it lent.
    std::map<int32_t, int32_t> Copias;
    for (const TUbicacion &U : B) ++Copias[U.Figura];
    for (const auto &[Dueno, N] : Copias) EXPECT_LE(N, PorDueno(Figs, Dueno).MulPuzle);
  }
}

// Figs is changed in place while the blocks come back by value. When the search throws, P is lost
// and the test can only look at what was left in Figs.
MUbicacion Puzles(AFigura &Figs, int32_t Largo, int32_t Ancho, int32_t Rotacion, int32_t Nivel, int32_t Limite = 0,
                  const TCallBackProgreso &Progreso = nullptr) {
  MUbicacion P;
  CalcularPuzles(Figs, Largo, Ancho, Rotacion, Nivel, Limite, P, Progreso);
  return P;
}

const std::vector<TFormaPrueba> Mezcla{{LTromino, 3, 90}, {{Rect(0, 0, 30, 10)}, 2, 90}, {Disco, 2}, {Anillo, 1}};

TEST(CalcularPuzles, BlocksStayWithinTheLargestSizeWithoutOverlaps) {
  AFigura Figs = Figuras(Mezcla);
  const MUbicacion P = Puzles(Figs, 120, 110, 90, 4);
  EXPECT_FALSE(P.empty());
  ComprobarBloques(Figs, P, 120, 110);
  // The copies lent to the blocks are back.
  for (size_t I = 0; I < Mezcla.size(); ++I) EXPECT_EQ(Figs[I].MulPuzle, Mezcla[I].Copias);
}

TEST(CalcularPuzles, ADiscThatFitsTheHoleOfARingNestsInIt) {
  AFigura Figs = Figuras({{Anillo, 1}, {Disco, 1}});
  // The ring alone already spans 100 x 100 and no turning is allowed, so the disc has no room
  // beside it. An extent of exactly the ring's rectangle therefore means the disc lies within it.
  const MUbicacion P = Puzles(Figs, 100, 100, 0, 2);
  ASSERT_EQ(P.size(), 1u);
  ComprobarBloques(Figs, P, 100, 100);
  EXPECT_EQ(Extension(Figs, P[0]), (TRectangulo{0, 0, 100, 100}));
}

TEST(CalcularPuzles, TwoTrominoesMakeAFullRectangle) {
  // The second placement is always a later figure of the list: two
  // figures of one outline.
  AFigura Figs = Figuras({{LTromino, 1, 90}, {LTromino, 1, 90}});
  // Each tromino covers 300, so a pair without gaps has an extent of 600. Comparing the area
  // accepts both 20 x 30 and 30 x 20, whichever way the pair lies.
  const MUbicacion P = Puzles(Figs, 30, 30, 90, 2);
  ASSERT_EQ(P.size(), 1u);
  ComprobarBloques(Figs, P, 30, 30);
  EXPECT_EQ(Extension(Figs, P[0]).Area(), 600);
}

// The bounds are upper ones. With MaxBloques 0 the result must be empty, and the loop over the
// blocks then has nothing to check.
struct TCasoLimite {
  const char *Nombre;
  std::vector<TFormaPrueba> Formas;
  int32_t Nivel, Limite;
  size_t MaxBloques; // at most
  size_t MaxCopias;  // copies in a block, at most
};

class CalcularPuzlesLimites : public ::testing::TestWithParam<TCasoLimite> {};

TEST_P(CalcularPuzlesLimites, KeepsTheLimits) {
  const TCasoLimite &C = GetParam();
  AFigura Figs = Figuras(C.Formas);
  const MUbicacion P = Puzles(Figs, 200, 200, 90, C.Nivel, C.Limite);
  EXPECT_LE(P.size(), C.MaxBloques);
  for (const AUbicacion &B : P) EXPECT_LE(B.size(), C.MaxCopias);
  ComprobarBloques(Figs, P, 200, 200);
}

// Nombre becomes part of the test's name, so it must be unique in the list and hold no spaces or
// punctuation. Mezcla has four figures, hence at most four seeds and four blocks at level 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, CalcularPuzlesLimites,
    ::testing::Values(
        // Level 2: one block of two per seed at most.
        TCasoLimite{"LevelTwoGivesPairsOnly", Mezcla, 2, 0, 4, 2},
        // The second placement is always another figure of the list.
        TCasoLimite{"OneDistinctFigureGivesNoBlock", Mezcla, 4, 1, 0, 0},
        // One copy of each: a figure never occurs twice.
        TCasoLimite{"SingleCopiesNeverRepeat", {{LTromino, 1, 90}, {{Rect(0, 0, 30, 10)}, 1, 90}}, 4, 0, 1, 2}),
    [](const ::testing::TestParamInfo<TCasoLimite> &I) { return std::string(I.param.Nombre); });

TEST(CalcularPuzles, AShapeLargerThanTheBlockAtEveryAngleTakesNoPart) {
  AFigura Figs = Figuras({{LTromino, 2, 90}, {{Rect(0, 0, 300, 10)}, 2, 90}, {LTromino, 2, 90}});
  // The bar is 300 long, over the limit of 100 both lying and standing. It is the second figure,
  // owner 2; the trominoes around it can still pair up, so the result must not be empty.
  const MUbicacion P = Puzles(Figs, 100, 100, 90, 3);
  EXPECT_FALSE(P.empty());
  for (const AUbicacion &B : P)
    for (const TUbicacion &U : B) EXPECT_NE(U.Figura, 2);
}

TEST(CalcularPuzles, TheSameBlocksWithOneAndEightWorkers) {
  const int32_t Antes = Procesadores.load();
  std::vector<MUbicacion> Resultados;
  for (int32_t N : {1, 8}) {
    // The worker count is global and outlives the test. The hodograph base is emptied before each
    // run so that the second one computes its own instead of reusing those of the first.
    Procesadores = N;
    BaseHods.Limpiar();
    AFigura Figs = Figuras({{LTromino, 2, 90}, {{Rect(0, 0, 30, 10)}, 2, 90}, {Disco, 1}});
    Resultados.push_back(Puzles(Figs, 80, 60, 90, 3));
  }
  // Restored before the first ASSERT, which could leave the test early and hand the changed count
  // to later tests.
  Procesadores = Antes;
  EXPECT_FALSE(Resultados[0].empty());
  ASSERT_EQ(Resultados[0].size(), Resultados[1].size());
  for (size_t I = 0; I < Resultados[0].size(); ++I) {
    ASSERT_EQ(Resultados[0][I].size(), Resultados[1][I].size());
    for (size_t J = 0; J < Resultados[0][I].size(); ++J) {
      // Blocks and their entries are compared index by index, so the same blocks in another order
      // would fail too.
      const TUbicacion &A = Resultados[0][I][J], &B = Resultados[1][I][J];
      EXPECT_TRUE(A.Pos == B.Pos && A.Rotacion == B.Rotacion && A.Reflexion == B.Reflexion && A.Figura == B.Figura);
    }
  }
}

TEST(CalcularPuzles, ProgressNamesTheSeedsLeftAndACancelGivesTheCopiesBack) {
  AFigura Figs = Figuras(Mezcla);
  std::vector<std::string> Textos;
  const auto Cancelar = [&Textos](TEstadoProgreso E, const TInfoProgreso &I, bool &Cancelado) {
    if (E == epInicio) Textos.push_back(I.Texto);
    // The text carries a count after the fixed part, so only its beginning is compared. The cancel
    // is asked for at step 3, when the search is already under way.
    if (E == epEnCurso && I.Texto.rfind(TextoCalculandoPuzles, 0) == 0 && I.Actual == 3) Cancelado = true;
  };
  EXPECT_THROW(Puzles(Figs, 120, 110, 90, 4, 0, Cancelar), ECanceladoUsuario);
  ASSERT_GE(Textos.size(), 2u);
  EXPECT_EQ(Textos[0], TextoCalculandoHodografos);
  EXPECT_EQ(Textos[1], "Calculando puzles... (4)");
  // The exception must not skip the return of the lent copies: each figure has its initial count
  // again.
  for (size_t I = 0; I < Mezcla.size(); ++I) EXPECT_EQ(Figs[I].MulPuzle, Mezcla[I].Copias);
}

} // namespace

// ReempaqueTest.cpp - the exact packing of pieces into a given count of bars.
#include "optimiser/Reempaque.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks that Bars cut every copy of every class, none beyond the capacity.
void ExpectValid(const std::vector<TClase> &Clases, const std::vector<std::vector<int32_t>> &Bars, int64_t Capacidad) {
  std::vector<int32_t> Cut(Clases.size(), 0);
  for (const std::vector<int32_t> &B : Bars) {
    ASSERT_EQ(B.size(), Clases.size());
    int64_t Used = 0;
    for (size_t c = 0; c < B.size(); ++c) {
      Used += B[c] * Clases[c].Paso;
      Cut[c] += B[c];
    }
    EXPECT_LE(Used, Capacidad);
  }
  for (size_t c = 0; c < Clases.size(); ++c)
    EXPECT_EQ(Cut[c], Clases[c].Cota) << "class " << c;
}

TEST(Reempaque, FindsAPackingIntoTheCountGivenWhenOneExists) {
  // Six bars of 10 with nothing to spare: 7+3 twice, 6+4 twice, 5+5 and
  // 3+3+2+2. Every bar must come out full.
  const std::vector<TClase> Clases = {{1, 7, 2}, {2, 6, 2}, {3, 5, 2}, {4, 4, 2}, {5, 3, 4}, {6, 2, 2}};
  TReempaque R(Clases, 10, 100000);
  ASSERT_TRUE(R.Buscar(6));
  const auto Bars = R.Barras();
  EXPECT_LE(Bars.size(), 6u);
  ExpectValid(Clases, Bars, 10);
}

TEST(Reempaque, ProvesTooFewBarsWrongWithinFewSteps) {
  // Three 6s need three bars of 10 although their length with the 2 fits two.
  const std::vector<TClase> Clases = {{1, 6, 3}, {2, 2, 1}};
  TReempaque R(Clases, 10, 100000);
  EXPECT_FALSE(R.Buscar(2));
  EXPECT_LT(R.Pasos, 100);
  TReempaque Tres(Clases, 10, 100000);
  EXPECT_TRUE(Tres.Buscar(3));
  ExpectValid(Clases, Tres.Barras(), 10);
}

TEST(Reempaque, PiecesOfOneLengthAreSharedOutInTheirClassesOrder) {
  // Four pieces of length 5 in three classes: the search packs them as one
  // length, and the answer gives each class back its own copies.
  const std::vector<TClase> Clases = {{1, 5, 1}, {2, 5, 2}, {3, 5, 1}};
  TReempaque R(Clases, 10, 1000);
  ASSERT_TRUE(R.Buscar(2));
  ExpectValid(Clases, R.Barras(), 10);
}

TEST(Reempaque, AnExhaustedStepLimitAnswersFalse) {
  const std::vector<TClase> Clases = {{1, 7, 2}, {2, 6, 2}, {3, 5, 2}, {4, 4, 2}, {5, 3, 4}, {6, 2, 2}};
  TReempaque R(Clases, 10, 1);
  EXPECT_FALSE(R.Buscar(6));
}

} // namespace

// SimplexTest.cpp - the pattern linear programme: its starting basis, the
// ratio test and its ties, the guard against worsening steps, and random
// cutting-stock programmes checked against a brute-force vertex enumeration.
#include "optimiser/Simplex.h"

#include "model/VixExcepciones.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Allowed error for results of a few pivots in double arithmetic.
constexpr double Tolerancia = 1e-9;

// Everything a call of Actualiza may change, for "nothing changed" checks.
struct TEstado {
  // The phase and the iteration count are left out on purpose: a refused call still raises the
  // count, so the tests check it on its own.
  ADouble Valores, Duales;
  std::vector<TVarBasica> Basicas;
  bool LibreUnaVez = false, LibreSiempre = false;

  explicit TEstado(const TSimplex &S) {
    S.ValoresOptimos(Valores);
    S.Multiplicadores(Duales);
    for (int32_t iFila = 1; iFila <= S.GetCantFilas(); ++iFila)
      Basicas.push_back(S.GetBasica(iFila));
    LibreUnaVez = S.GetLibreUnaVez();
    LibreSiempre = S.GetLibreSiempre();
  }
  // Compares the doubles exactly, with no tolerance: a table that was recomputed to nearly the
  // same values counts as changed.
  friend bool operator==(const TEstado &, const TEstado &) = default;
};

// --- Starting basis ----------------------------------------------------------------

struct TCasoInicio {
  const char *Nombre;
  int32_t CantHolguras;
  // Entry 0 of b and c is unused, as rows count from 1. Duales and Valores have no such entry,
  // hence the iFila - 1 in the test.
  AInt32 b;
  ADouble c;
  ADouble Duales, Valores;
  double Objetivo;
  std::vector<TVarBasica> Basicas;
};

// Row i starts with the column b[i] * e_i at level 1, so its dual is c[i] / b[i]: 1 / 4 and 1 / 2
// in the first case. With b[i] = 0 the column is e_i at level 0, and the dual is c[i] itself.
const TCasoInicio CasosInicio[] = {
    {"DualIsCostOverDemand", 0, {0, 4, 2}, {0, 1, 1}, {0.25, 0.5}, {1, 1}, 2, {vbArtificial, vbArtificial}},
    {"AvailabilityRowsStartWithTheirSlack", 1, {0, 3, 5}, {0, 1, 0}, {1.0 / 3, 0}, {1, 1}, 1,
     {vbArtificial, vbHolgura}},
    {"ZeroDemandStartsAtLevelZero", 0, {0, 0, 2}, {0, 1, 1}, {1, 0.5}, {0, 1}, 1, {vbArtificial, vbArtificial}},
    {"NoRows", 0, {0}, {0}, {}, {}, 0, {}},
};

class SimplexInicio : public ::testing::TestWithParam<TCasoInicio> {};

TEST_P(SimplexInicio, TableHoldsTheStartingBasis) {
  const TCasoInicio &Caso = GetParam();
  // The row count is the size of b less its unused entry 0; {0} therefore makes a table without
  // rows, which must work too.
  int32_t m = static_cast<int32_t>(Caso.b.size()) - 1;
  TSimplex S(m, Caso.b, Caso.c, Caso.CantHolguras);
  EXPECT_EQ(S.GetCantFilas(), m);
  EXPECT_EQ(S.GetCantHolguras(), Caso.CantHolguras);
  EXPECT_EQ(S.GetCantDemandas(), m - Caso.CantHolguras);
  EXPECT_EQ(S.GetFase(), 1);
  EXPECT_EQ(S.GetIteraciones(), 0);
  EXPECT_FALSE(S.GetLibreSiempre());
  EXPECT_FALSE(S.GetLibreUnaVez());
  ADouble Y, V;
  S.Multiplicadores(Y);
  S.ValoresOptimos(V);
  EXPECT_DOUBLE_EQ(S.ValorOptimo(), Caso.Objetivo);
  // Entry 0 of the values carries the objective, and the rows follow from 1.
  EXPECT_DOUBLE_EQ(V[0], Caso.Objetivo);
  for (int32_t iFila = 1; iFila <= m; ++iFila) {
    EXPECT_DOUBLE_EQ(Y[iFila], Caso.Duales[iFila - 1]) << "row " << iFila;
    EXPECT_DOUBLE_EQ(V[iFila], Caso.Valores[iFila - 1]) << "row " << iFila;
    EXPECT_DOUBLE_EQ(S.GetMulVariable(iFila), Caso.Valores[iFila - 1]) << "row " << iFila;
    EXPECT_EQ(S.GetBasica(iFila), Caso.Basicas[iFila - 1]) << "row " << iFila;
  }
  // No pattern is basic yet, so there is nothing that could deviate from a whole number.
  EXPECT_DOUBLE_EQ(S.GetDesvMedia(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Casos, SimplexInicio, ::testing::ValuesIn(CasosInicio),
                         [](const auto &Info) { return std::string(Info.param.Nombre); });

// --- Ratio test ------------------------------------------------------------------------

struct TCasoSalida {
  const char *Nombre;
  AInt32 b;
  std::vector<AInt32> Previas; // columns entered first (reduced cost -1)
  AInt32 Columna;
  int32_t Fila; // 0: no pivot
};

// With a starting basis the ratio of row i is b[i] over the column's entry: for b = (3, 2) and the
// column (1, 1) they are 3 and 2, so row 2 leaves. In the close cases the first column makes row
// 2's ratio 5e8 / 2.5e8 = 2 and row 1's 4000000001 / 2e9 = 2.0000000005.
const TCasoSalida CasosSalida[] = {
    {"SmallerRatioWinsInALaterRow", {0, 3, 2}, {}, {0, 1, 1}, 2},
    {"EqualRatiosKeepTheLowerRow", {0, 2, 2}, {}, {0, 1, 1}, 1},
    // Row 1's ratio is 2.0000000005 and row 2's is 2.0: equal within 1e-9.
    {"RatiosWithin1e9KeepTheLowerRow",
     {0, 2000000001, 2000000000},
     {{0, -4, 4}}, // enters row 2 (its pivot 2e-9 just admissible), making the ratios close
     {0, 1000000000, 1000000000},
     1},
    // The same with row 1's ratio at 2.0000000025: now clearly larger.
    {"RatiosApartByMoreThan1e9PickTheSmaller",
     {0, 2000000005, 2000000000},
     {{0, -4, 4}},
     {0, 1000000000, 1000000000},
     2},
    {"EmptyColumnHasNoPivot", {0, 4, 2}, {}, {0, 0, 0}, 0},
    {"NegativeDirectionHasNoPivot", {0, 4, 2}, {}, {0, -1, 0}, 0},
    // B^-1 a is 5e-10 in row 1: below the pivot tolerance.
    {"PivotsOfAtMost1e9AreRefused", {0, 2000000000, 1}, {}, {0, 1, 0}, 0},
};

class SimplexSalida : public ::testing::TestWithParam<TCasoSalida> {};

TEST_P(SimplexSalida, LeavingRowFollowsTheMinimumRatioLowerRowOnTies) {
  const TCasoSalida &Caso = GetParam();
  int32_t m = static_cast<int32_t>(Caso.b.size()) - 1;
  TSimplex S(m, Caso.b, ADouble(m + 1, 1.0), 0);
  int32_t Fila = -1;
  // A reduced cost of -1 counts as an improvement, so the guard against worsening steps does not
  // interfere with the ratio test.
  for (const AInt32 &Previa : Caso.Previas)
    ASSERT_TRUE(S.Actualiza(Previa, -1.0, Fila, 0));
  // The flag is set to see what becomes of it: a pivot uses it up, a refused column leaves it set.
  S.SetLibreUnaVez(true);
  TEstado Antes(S);
  int32_t Iteraciones = S.GetIteraciones();
  bool Pivote = S.Actualiza(Caso.Columna, -1.0, Fila, 0);
  // Fila is written in both outcomes: the row that left, or 0 when no row offers a pivot.
  EXPECT_EQ(Fila, Caso.Fila);
  EXPECT_EQ(Pivote, Caso.Fila != 0);
  // The call is counted even when it ends without a pivot.
  EXPECT_EQ(S.GetIteraciones(), Iteraciones + 1);
  if (Caso.Fila == 0) {
    EXPECT_TRUE(TEstado(S) == Antes) << "a refused column changes only the call count";
  } else {
    EXPECT_FALSE(S.GetLibreUnaVez());
  }
}

INSTANTIATE_TEST_SUITE_P(Casos, SimplexSalida, ::testing::ValuesIn(CasosSalida),
                         [](const auto &Info) { return std::string(Info.param.Nombre); });

// --- Guard against worsening steps -------------------------------------------------------

struct TCasoGuarda {
  const char *Nombre;
  int32_t Cociente; // b of the single row, the column being 1: the ratio
  double Costo;
  bool LibreUnaVez, LibreSiempre;
  bool Lanza;
};

const double NaN = std::numeric_limits<double>::quiet_NaN();

const TCasoGuarda CasosGuarda[] = {
    {"ImprovingStep", 3, -1.0, false, false, false},
    {"StepBelowTheBound", 1, 0.0005, false, false, false},
    {"StepAboveTheBound", 3, 0.0005, false, false, true},
    {"HalfUnitStepIsAboveTheBound", 1, 0.5, false, false, true},
    {"OneShotFlagLetsItThrough", 3, 0.5, true, false, false},
    {"PermanentFlagLetsItThrough", 3, 0.5, false, true, false},
    {"NonFiniteCostRaisesWhateverTheFlags", 3, NaN, true, true, true},
};

class SimplexGuarda : public ::testing::TestWithParam<TCasoGuarda> {};

TEST_P(SimplexGuarda, WorseningStepRaisesUnlessFreed) {
  const TCasoGuarda &Caso = GetParam();
  // One row with cost 1 starts at level 1, so the objective is 1 before the step.
  TSimplex S(1, {0, Caso.Cociente}, {0, 1.0}, 0);
  S.SetLibreUnaVez(Caso.LibreUnaVez);
  S.SetLibreSiempre(Caso.LibreSiempre);
  TEstado Antes(S);
  int32_t Fila = -1;
  if (Caso.Lanza) {
    EXPECT_THROW((S.Actualiza({0, 1}, Caso.Costo, Fila, 0)), ESimplex);
    // The state includes the flags: a step that raises does not use up the one-shot flag, as the
    // non-finite case shows.
    EXPECT_TRUE(TEstado(S) == Antes) << "the table is left as it was";
  } else {
    EXPECT_TRUE(S.Actualiza({0, 1}, Caso.Costo, Fila, 0));
    EXPECT_EQ(Fila, 1);
    // The objective moves by ratio times reduced cost: 1 + 3 * (-1) = -2 for the improving step.
    EXPECT_NEAR(S.ValorOptimo(), 1.0 + Caso.Cociente * Caso.Costo, Tolerancia);
    // The one-shot flag is off after a pivot, whether it was needed or not; the permanent one
    // stays as it was set.
    EXPECT_FALSE(S.GetLibreUnaVez());
  }
  EXPECT_EQ(S.GetLibreSiempre(), Caso.LibreSiempre);
  EXPECT_EQ(S.GetIteraciones(), 1);
}

INSTANTIATE_TEST_SUITE_P(Casos, SimplexGuarda, ::testing::ValuesIn(CasosGuarda),
                         [](const auto &Info) { return std::string(Info.param.Nombre); });

TEST(Simplex, GuardFailureIsACalculationErrorWithNoMessage) {
  TSimplex S(1, {0, 3}, {0, 1.0}, 0);
  int32_t Fila = 0;
  try {
    S.Actualiza({0, 1}, 1.0, Fila, 0);
    FAIL() << "no exception";
  } catch (const ECalculo &E) {
    // Caught as the base class ECalculo, by reference, so the cast can still find the derived
    // type.
    EXPECT_NE(dynamic_cast<const ESimplex *>(&E), nullptr);
    EXPECT_EQ(E.Message(), "");
  }
}

// --- Pivot, costs and deviation --------------------------------------------------------

TEST(Simplex, PivotMovesTheBasisAndPricesTheEnteredColumnAtItsCost) {
  // Phase 1: demand (4, 3), the pattern (1, 2) costs 0, reduced cost -(1/4 + 2/3).
  TSimplex S(2, {0, 4, 3}, {0, 1, 1}, 0);
  int32_t Fila = 0;
  ASSERT_TRUE(S.Actualiza({0, 1, 2}, -(0.25 + 2.0 / 3), Fila, 0));
  // The ratios are 4 / 1 = 4 and 3 / 2 = 1.5, so the pattern enters in row 2 at level 1.5.
  EXPECT_EQ(Fila, 2);
  EXPECT_EQ(S.GetBasica(1), vbArtificial);
  EXPECT_EQ(S.GetBasica(2), vbPatron);
  EXPECT_NEAR(S.GetMulVariable(2), 1.5, Tolerancia);
  // Row 1 still lacks 4 - 1.5 = 2.5 of its demand, and its starting column holds 4: 2.5 / 4 =
  // 0.625.
  EXPECT_NEAR(S.GetMulVariable(1), 0.625, Tolerancia);
  EXPECT_NEAR(S.ValorOptimo(), 0.625, Tolerancia);
  ADouble Y;
  S.Multiplicadores(Y);
  // A basic column prices exactly at its cost, which is 0 for patterns in phase 1.
  EXPECT_NEAR(Y[1] * 1 + Y[2] * 2, 0.0, Tolerancia);
  // Entry i is the column that is basic in row i: the starting column (4, 0) and the pattern (1,
  // 2). Entry 0 is a filler.
  const MInt32 Base{{}, {0, 4, 0}, {0, 1, 2}};
  const AInt32 Demandas{0, 4, 3};
  EXPECT_NEAR(S.ResiduoBase(Base, Demandas, ADouble{0, 1, 0}), 0.0, Tolerancia);
  // 1.5 is half-way: rounds to 2, the deviation is 0.5.
  EXPECT_NEAR(S.GetDesvMedia(), 0.5, Tolerancia);

  // Phase 2 costs: artificial 100, pattern 1.
  const ADouble CostosFase2{0, 100, 1};
  // New costs change the objective and the duals but not the basis or its levels: 62.5 + 1.5 = 64.
  S.ActualizaCbBi(CostosFase2);
  EXPECT_NEAR(S.ValorOptimo(), 100 * 0.625 + 1.5, Tolerancia);
  EXPECT_NEAR(S.ResiduoBase(Base, Demandas, CostosFase2), 0.0, Tolerancia);
}

// Fixing copies of a basic pattern lowers the right-hand sides by its column:
// the table must then be the one of the same basis for the new sides.
TEST(Simplex, RemovingCopiesOfABasicPatternKeepsTheBasisForTheLowerSides) {
  TSimplex S(2, {0, 4, 3}, {0, 100, 100}, 0);
  S.SetFase(2);
  int32_t Fila = 0;
  ADouble Y;
  S.Multiplicadores(Y);
  // The starting duals are 100 / 4 and 100 / 3, so the pattern's reduced cost is 1 - (25 + 66.67)
  // = -90.67.
  ASSERT_TRUE(S.Actualiza({0, 1, 2}, 1 - (Y[1] + 2 * Y[2]), Fila, 0));
  ASSERT_EQ(Fila, 2);
  ASSERT_NEAR(S.GetMulVariable(2), 1.5, Tolerancia);
  const ADouble Costos{0, 100, 1};
  S.ActualizaCbBi(Costos);
  // Row 2 gives up one copy: its level falls from 1.5 to 0.5 and the objective from 64 to 63,
  // while row 1 stays at 0.625.
  S.RetirarCopias(2, 1, 1.0);
  EXPECT_NEAR(S.GetMulVariable(2), 0.5, Tolerancia);
  EXPECT_NEAR(S.GetMulVariable(1), 0.625, Tolerancia);
  EXPECT_NEAR(S.ValorOptimo(), 100 * 0.625 + 0.5, Tolerancia);
  const MInt32 Base{{}, {0, 4, 0}, {0, 1, 2}};
  // The demands (4, 3) less one pattern (1, 2) are (3, 1), and the same basis must meet them: 4 *
  // 0.625 + 0.5 = 3 and 2 * 0.5 = 1.
  EXPECT_NEAR(S.ResiduoBase(Base, AInt32{0, 3, 1}, Costos), 0.0, Tolerancia);
  // Rows run from 1 to 2, so both 0 and 3 must be rejected.
  EXPECT_THROW(S.RetirarCopias(0, 1, 1.0), std::out_of_range);
  EXPECT_THROW(S.RetirarCopias(3, 1, 1.0), std::out_of_range);
}

TEST(Simplex, SlackEntersAsHolguraAndPatternsInAvailabilityRowsDoNotCountForDeviation) {
  TSimplex S(2, {0, 30, 1}, {0, 1, 0}, 1);
  int32_t Fila = 0;
  // The ratios are 30 / 2 = 15 and 1 / 1 = 1, so the pattern enters in the availability row.
  ASSERT_TRUE(S.Actualiza({0, 2, 1}, -1.0 / 15, Fila, 0));
  EXPECT_EQ(Fila, 2);
  EXPECT_EQ(S.GetBasica(2), vbPatron);
  EXPECT_DOUBLE_EQ(S.GetDesvMedia(), 0.0);
  // The slack of row 2 enters back (Tipo: the material's number).
  ASSERT_TRUE(S.Actualiza({0, 0, 1}, -1.0, Fila, 1));
  // Against this basis the slack's entries are -2 / 30 in row 1 and 1 in row 2, so row 2 is the
  // one possible pivot.
  EXPECT_EQ(Fila, 2);
  EXPECT_EQ(S.GetBasica(2), vbHolgura);
}

TEST(Simplex, CopyTakesTheTableButNotTheFlags) {
  TSimplex S(2, {0, 4, 3}, {0, 1, 1}, 0);
  int32_t Fila = 0;
  ASSERT_TRUE(S.Actualiza({0, 1, 2}, -0.9, Fila, 0));
  S.SetFase(2);
  S.SetLibreSiempre(true);
  S.SetLibreUnaVez(true);
  TSimplex Copia(S);
  EXPECT_EQ(Copia.GetFase(), 2);
  // The phase and the call count travel with the copy, while both flags start cleared.
  EXPECT_EQ(Copia.GetIteraciones(), 1);
  EXPECT_FALSE(Copia.GetLibreSiempre());
  EXPECT_FALSE(Copia.GetLibreUnaVez());
  TEstado EstadoOrigen(S), EstadoCopia(Copia);
  // Field by field, because the flags of the two differ and a comparison of the whole states would
  // fail.
  EXPECT_EQ(EstadoCopia.Valores, EstadoOrigen.Valores);
  EXPECT_EQ(EstadoCopia.Duales, EstadoOrigen.Duales);
  EXPECT_EQ(EstadoCopia.Basicas, EstadoOrigen.Basicas);
  ASSERT_TRUE(Copia.Actualiza({0, 1, 0}, -0.1, Fila, 0));
  // The second pivot went to the copy; the source must keep its table and its flags.
  EXPECT_TRUE(TEstado(S) == EstadoOrigen) << "the copy is independent";
}

TEST(Simplex, OutputArraysGrowAndKeepEntryZero) {
  TSimplex S(2, {0, 4, 2}, {0, 1, 1}, 0);
  ADouble Y{7.0};
  S.Multiplicadores(Y);
  ASSERT_EQ(Y.size(), 3u);
  // Multiplicadores fills the rows from 1 on and leaves entry 0 to the caller, whereas
  // ValoresOptimos writes the objective there.
  EXPECT_EQ(Y[0], 7.0);
  ADouble V;
  S.ValoresOptimos(V);
  ASSERT_EQ(V.size(), 3u);
}

TEST(Simplex, ArraysOfTheWrongSizeAreRejected) {
  // Two rows need three entries in b and in c, counting entry 0, and no more slack rows than rows.
  EXPECT_THROW((TSimplex(2, {0, 4}, {0, 1, 1}, 0)), std::invalid_argument);
  EXPECT_THROW((TSimplex(2, {0, 4, 2}, {0, 1}, 0)), std::invalid_argument);
  EXPECT_THROW((TSimplex(2, {0, 4, 2}, {0, 1, 1}, 3)), std::invalid_argument);
  TSimplex S(2, {0, 4, 2}, {0, 1, 1}, 0);
  int32_t Fila = 0;
  EXPECT_THROW((S.Actualiza({0, 1}, -1.0, Fila, 0)), std::invalid_argument);
  // A column of the wrong size is rejected before the call is counted, unlike one that finds no
  // pivot.
  EXPECT_EQ(S.GetIteraciones(), 0);
  EXPECT_THROW((S.ActualizaCbBi({0, 1})), std::invalid_argument);
  EXPECT_THROW(S.GetMulVariable(3), std::out_of_range);
  EXPECT_THROW(S.GetBasica(0), std::out_of_range);
  // Row 0 is valid here and gives the objective, 1 + 1 = 2, while GetBasica rejects it.
  EXPECT_DOUBLE_EQ(S.GetMulVariable(0), 2.0);
}

// --- Random cutting-stock programmes against brute force ---------------------------------
//
// Demand rows: sum of pieces cut >= demand (surplus columns -e_i let the
// equality rows of the programme over-produce). Availability rows: patterns of
// a material <= its availability (slack columns e_r). Cost: the pattern's
// material cost (1 without materials).

struct TPrograma {
  // Rows 1 to CantDemandas are the demands and the materials follow, the order in which the
  // programme expects its slack rows. Columnas, Costos and Tipos share one index.
  int32_t CantDemandas = 0, CantMateriales = 0;
  AInt32 b;                    // 1..m
  std::vector<AInt32> Columnas; // each 1..m
  ADouble Costos;
  std::vector<int32_t> Tipos;  // 0 pattern or surplus, else the material
  int32_t CantFilas() const { return CantDemandas + CantMateriales; }
};

// A seed gives the same programme on each run, so a failing one can be repeated. The
// distribution's results depend on the standard library, so another one may draw other programmes
// from the same seed.
TPrograma ProgramaAleatorio(uint32_t Semilla) {
  std::mt19937 Azar(Semilla);
  auto Entre = [&Azar](int Desde, int Hasta) { return std::uniform_int_distribution<int>(Desde, Hasta)(Azar); };
  TPrograma P;
  P.CantDemandas = Entre(1, 3);
  P.CantMateriales = Entre(0, 2);
  int32_t m = P.CantFilas();
  P.b.assign(m + 1, 0);
  // About one demand in ten is 0, to reach the start at level zero; the others are 1 to 9.
  for (int32_t iFila = 1; iFila <= P.CantDemandas; ++iFila)
    P.b[iFila] = Entre(0, 9) == 0 ? 0 : Entre(1, 9);
  for (int32_t iMaterial = 1; iMaterial <= P.CantMateriales; ++iMaterial)
    P.b[P.CantDemandas + iMaterial] = Entre(1, 8);
  // Entry 0 is the cost of a pattern without material and stays 1.
  ADouble CostoMaterial(P.CantMateriales + 1, 1.0);
  for (int32_t iMaterial = 1; iMaterial <= P.CantMateriales; ++iMaterial)
    CostoMaterial[iMaterial] = Entre(1, 3);
  int32_t CantPatrones = Entre(1, 5);
  for (int32_t iPatron = 1; iPatron <= CantPatrones; ++iPatron) {
    AInt32 Col(m + 1, 0);
    // A row may get no piece from any pattern. Its demand can then not be met, which is one way to
    // an infeasible programme.
    for (int32_t iFila = 1; iFila <= P.CantDemandas; ++iFila)
      Col[iFila] = Entre(0, 3);
    int32_t iMaterial = P.CantMateriales == 0 ? 0 : Entre(1, P.CantMateriales);
    if (iMaterial != 0)
      Col[P.CantDemandas + iMaterial] = 1;
    P.Columnas.push_back(Col);
    P.Costos.push_back(CostoMaterial[iMaterial]);
    P.Tipos.push_back(0);
  }
  // One free column a row turns the equality into an inequality: -1 lets a demand be exceeded, +1
  // takes up the units of a material left over.
  for (int32_t iFila = 1; iFila <= m; ++iFila) {
    AInt32 Col(m + 1, 0);
    bool Demanda = iFila <= P.CantDemandas;
    Col[iFila] = Demanda ? -1 : 1;
    P.Columnas.push_back(Col);
    P.Costos.push_back(0.0);
    P.Tipos.push_back(Demanda ? 0 : iFila - P.CantDemandas);
  }
  return P;
}

// Solves the square system by Gaussian elimination; false when singular.
bool Resolver(std::vector<ADouble> A, ADouble y, ADouble &x) {
  size_t n = y.size();
  // Gauss-Jordan with partial pivoting: the largest entry of the column is swapped up, then the
  // column is cleared both above and below. The matrix ends diagonal, so no back substitution is
  // needed.
  for (size_t iPivote = 0; iPivote < n; ++iPivote) {
    size_t Mejor = iPivote;
    for (size_t i = iPivote + 1; i < n; ++i)
      if (std::fabs(A[i][iPivote]) > std::fabs(A[Mejor][iPivote]))
        Mejor = i;
    // Below this size the columns count as dependent, and the choice gives no vertex.
    if (std::fabs(A[Mejor][iPivote]) < 1e-9)
      return false;
    std::swap(A[Mejor], A[iPivote]);
    std::swap(y[Mejor], y[iPivote]);
    for (size_t i = 0; i < n; ++i) {
      if (i == iPivote)
        continue;
      double f = A[i][iPivote] / A[iPivote][iPivote];
      for (size_t j = iPivote; j < n; ++j)
        A[i][j] -= f * A[iPivote][j];
      y[i] -= f * y[iPivote];
    }
  }
  x.assign(n, 0.0);
  for (size_t i = 0; i < n; ++i)
    x[i] = y[i] / A[i][i];
  return true;
}

// Optimum over all basic feasible solutions; +infinity when none is feasible.
double OptimoPorFuerzaBruta(const TPrograma &P) {
  // There are at least m + 1 columns, one a row plus the patterns, so m of them can be chosen. At
  // most 10 columns and 5 rows make 252 choices.
  size_t m = P.CantFilas(), n = P.Columnas.size();
  double Mejor = std::numeric_limits<double>::infinity();
  std::vector<bool> Elegida(n, false);
  // With the chosen ones at the end the mask is the first in sorted order, so next_permutation
  // goes through each choice once.
  std::fill(Elegida.end() - static_cast<long>(m), Elegida.end(), true);
  do {
    std::vector<size_t> Base;
    for (size_t j = 0; j < n; ++j)
      if (Elegida[j])
        Base.push_back(j);
    std::vector<ADouble> A(m, ADouble(m));
    ADouble y(m), x;
    for (size_t i = 0; i < m; ++i) {
      y[i] = P.b[i + 1];
      for (size_t k = 0; k < m; ++k)
        A[i][k] = P.Columnas[Base[k]][i + 1];
    }
    // A continue in a do-while jumps to the condition, so the mask still moves on to the next
    // choice.
    if (!Resolver(A, y, x))
      continue;
    // A negative level breaks the sign rule of the variables, so this basis is not a feasible
    // solution.
    if (std::any_of(x.begin(), x.end(), [](double v) { return v < -1e-9; }))
      continue;
    double Costo = 0;
    for (size_t k = 0; k < m; ++k)
      Costo += P.Costos[Base[k]] * x[k];
    Mejor = std::min(Mejor, Costo);
  } while (std::next_permutation(Elegida.begin(), Elegida.end()));
  return Mejor;
}

// The caller's side of column generation over an explicit pool: Dantzig's
// rule, phase 1 on the artificials, then their big cost in phase 2.
struct TResolucion {
  // Far above the material costs of 1 to 3, so in phase 2 an artificial does not pay against the
  // pool's columns.
  static constexpr double CostoGrande = 1e4;
  static constexpr int32_t MaximoPivotes = 500;

  // Held by reference: the programme must live as long as this object.
  const TPrograma &P;
  TSimplex S;
  MInt32 ColumnasBase;            // per row: the basic column
  std::vector<int32_t> ColumnaDe; // per row: pool index, -1 for a starting column
  bool Factible = false;

  // The artificials cost 1 and the slacks nothing, so the phase 1 objective is the sum of the
  // artificials. It is static because the constructor calls it while the members are still being
  // built.
  static ADouble CostosIniciales(const TPrograma &P) {
    ADouble c(P.CantFilas() + 1, 0.0);
    for (int32_t iFila = 1; iFila <= P.CantDemandas; ++iFila)
      c[iFila] = 1.0;
    return c;
  }

  explicit TResolucion(const TPrograma &P)
      : P(P), S(P.CantFilas(), P.b, CostosIniciales(P), P.CantMateriales),
        ColumnasBase(P.CantFilas() + 1), ColumnaDe(P.CantFilas() + 1, -1) {
    for (int32_t iFila = 1; iFila <= P.CantFilas(); ++iFila) {
      ColumnasBase[iFila].assign(P.CantFilas() + 1, 0);
      // Repeats the starting basis of the table, b[i] * e_i. For b[i] = 0 that column would be
      // zero and the basis singular, so e_i stands in.
      ColumnasBase[iFila][iFila] = P.b[iFila] != 0 ? P.b[iFila] : 1;
    }
  }

  double CostoDeColumna(size_t iColumna) const { return S.GetFase() == 1 ? 0.0 : P.Costos[iColumna]; }
  // The cost of what is basic in the row: a pool column at its own cost, an artificial at 1 or at
  // the big cost depending on the phase, a slack at 0.
  double CostoDeFila(int32_t iFila) const {
    if (ColumnaDe[iFila] >= 0)
      return CostoDeColumna(ColumnaDe[iFila]);
    bool Artificial = iFila <= P.CantDemandas;
    return Artificial ? (S.GetFase() == 1 ? 1.0 : CostoGrande) : 0.0;
  }
  ADouble CostosBase() const {
    ADouble c(P.CantFilas() + 1, 0.0);
    for (int32_t iFila = 1; iFila <= P.CantFilas(); ++iFila)
      c[iFila] = CostoDeFila(iFila);
    return c;
  }
  // The column's cost less what the duals pay for its entries; negative means that entering it
  // lowers the objective.
  double CostoReducido(size_t iColumna, const ADouble &Y) const {
    double d = CostoDeColumna(iColumna);
    for (int32_t iFila = 1; iFila <= P.CantFilas(); ++iFila)
      d -= Y[iFila] * P.Columnas[iColumna][iFila];
    return d;
  }

  // Enters columns until none has a negative reduced cost; false on failure.
  bool Optimizar() {
    for (int32_t iPivote = 0; iPivote < MaximoPivotes; ++iPivote) {
      ADouble Y;
      S.Multiplicadores(Y);
      int32_t Entrante = -1;
      // Starting just below zero keeps rounding noise from entering a column that brings nothing.
      double MejorCosto = -Tolerancia;
      for (size_t iColumna = 0; iColumna < P.Columnas.size(); ++iColumna) {
        double d = CostoReducido(iColumna, Y);
        if (d < MejorCosto) {
          MejorCosto = d;
          Entrante = static_cast<int32_t>(iColumna);
        }
      }
      if (Entrante < 0)
        return true;
      int32_t Fila = 0;
      if (!S.Actualiza(P.Columnas[Entrante], MejorCosto, Fila, P.Tipos[Entrante]))
        return false; // an unbounded direction: impossible with costs >= 0
      // The table does not hand out its columns, so the basis is tracked here. Both arrays must
      // follow each pivot, or CostosBase and the residual check would use the column that has
      // left.
      ColumnasBase[Fila] = P.Columnas[Entrante];
      ColumnaDe[Fila] = Entrante;
      // Checks after each pivot that the updated table still fits the basis, so an error shows at
      // the step that causes it.
      EXPECT_LT(S.ResiduoBase(ColumnasBase, P.b, CostosBase()), 1e-8);
    }
    // Reaching the pivot limit counts as a failure, as it may mean that the method is cycling.
    return false;
  }

  bool Resolver() {
    if (!Optimizar())
      return false;
    // The demands can be met when the artificials can be brought to a sum of 0, up to rounding.
    Factible = S.ValorOptimo() < 1e-7;
    // An infeasible programme has been solved too: the answer is true, and Factible tells the two
    // outcomes apart.
    if (!Factible)
      return true;
    // The phase goes first because CostosBase reads it, and the new costs must be in the table
    // before Optimizar asks it for duals.
    S.SetFase(2);
    S.ActualizaCbBi(CostosBase());
    return Optimizar();
  }

  // The primal values of the pool's columns.
  ADouble Primal() const {
    ADouble x(P.Columnas.size(), 0.0);
    // Rows that still hold a starting column are skipped, as that column has no place in the pool.
    for (int32_t iFila = 1; iFila <= P.CantFilas(); ++iFila)
      if (ColumnaDe[iFila] >= 0)
        x[ColumnaDe[iFila]] += S.GetMulVariable(iFila);
    return x;
  }
};

class SimplexAleatorio : public ::testing::TestWithParam<uint32_t> {};

TEST_P(SimplexAleatorio, MatchesBruteForceWithFeasibleComplementaryDuals) {
  TPrograma P = ProgramaAleatorio(GetParam());
  int32_t m = P.CantFilas();
  TResolucion R(P);
  ASSERT_TRUE(R.Resolver()) << "no optimum within the pivot limit";
  double Referencia = OptimoPorFuerzaBruta(P);
  // Phase 1 and the enumeration must agree on whether a solution exists; the reference is infinite
  // when none does.
  ASSERT_EQ(R.Factible, std::isfinite(Referencia));
  if (!R.Factible)
    return;
  EXPECT_NEAR(R.S.ValorOptimo(), Referencia, 1e-7);

  // Artificials ended at 0, the pool's values satisfy the rows.
  for (int32_t iFila = 1; iFila <= P.CantDemandas; ++iFila) {
    if (R.ColumnaDe[iFila] < 0) {
      EXPECT_NEAR(R.S.GetMulVariable(iFila), 0.0, 1e-9) << "artificial of row " << iFila;
    }
  }
  ADouble x = R.Primal();
  // Adds up what the solution puts into each row, from the pool here and from the starting columns
  // further down.
  ADouble Fila(m + 1, 0.0);
  double Costo = 0;
  for (size_t iColumna = 0; iColumna < P.Columnas.size(); ++iColumna) {
    EXPECT_GE(x[iColumna], -1e-9);
    Costo += P.Costos[iColumna] * x[iColumna];
    for (int32_t iFila = 1; iFila <= m; ++iFila)
      Fila[iFila] += P.Columnas[iColumna][iFila] * x[iColumna];
  }
  EXPECT_NEAR(Costo, Referencia, 1e-7);
  // Starting columns still basic (slacks at b[r] e_r, artificials at 0) count too.
  for (int32_t iBasica = 1; iBasica <= m; ++iBasica)
    if (R.ColumnaDe[iBasica] < 0)
      for (int32_t iFila = 1; iFila <= m; ++iFila)
        Fila[iFila] += R.ColumnasBase[iBasica][iFila] * R.S.GetMulVariable(iBasica);
  for (int32_t iFila = 1; iFila <= m; ++iFila)
    EXPECT_NEAR(Fila[iFila], P.b[iFila], 1e-7) << "row " << iFila;

  // Duals: no column of the pool prices below its cost, b^T y = z, and every
  // positive column prices exactly at its cost.
  ADouble Y;
  R.S.Multiplicadores(Y);
  double ObjetivoDual = 0;
  for (int32_t iFila = 1; iFila <= m; ++iFila)
    ObjetivoDual += P.b[iFila] * Y[iFila];
  // At an optimum the demands valued at the duals equal the cost. With the reduced costs checked
  // next, this proves the optimum without relying on the enumeration.
  EXPECT_NEAR(ObjetivoDual, Referencia, 1e-7);
  for (size_t iColumna = 0; iColumna < P.Columnas.size(); ++iColumna) {
    double d = R.CostoReducido(iColumna, Y);
    EXPECT_GE(d, -1e-9) << "column " << iColumna;
    // A column in use must have reduced cost 0; an unused one may have a positive one.
    if (x[iColumna] > 1e-9) {
      EXPECT_NEAR(d, 0.0, 1e-9) << "column " << iColumna;
    }
  }
}

std::vector<uint32_t> Semillas() {
  std::vector<uint32_t> S(300);
  // Fixed seeds 1000 to 1299, shared by the comparison and by the coverage check, so both look at
  // the same programmes.
  for (uint32_t i = 0; i < S.size(); ++i)
    S[i] = 1000 + i;
  return S;
}

INSTANTIATE_TEST_SUITE_P(Semillas, SimplexAleatorio, ::testing::ValuesIn(Semillas()));

// The random set is only worth something if it reaches every kind of programme.
TEST(SimplexAleatorioCobertura, SeedsCoverInfeasibleProgrammesMaterialsAndZeroDemands) {
  int32_t Infactibles = 0, ConMateriales = 0, ConDemandaCero = 0;
  for (uint32_t Semilla : Semillas()) {
    TPrograma P = ProgramaAleatorio(Semilla);
    Infactibles += std::isinf(OptimoPorFuerzaBruta(P)) ? 1 : 0;
    ConMateriales += P.CantMateriales > 0 ? 1 : 0;
    // Entry 0 of b is itself 0 and would count in each programme, so the search starts at row 1
    // and ends with the last demand.
    ConDemandaCero += std::count(P.b.begin() + 1, P.b.begin() + 1 + P.CantDemandas, 0) > 0 ? 1 : 0;
  }
  // The thresholds are minimums out of 300 programmes, not the exact counts.
  EXPECT_GE(Infactibles, 10);
  EXPECT_GE(ConMateriales, 100);
  EXPECT_GE(ConDemandaCero, 10);
}

} // namespace

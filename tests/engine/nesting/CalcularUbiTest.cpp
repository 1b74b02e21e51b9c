// CalcularUbiTest.cpp - the placement driver on small jobs with known
// answers; every result is checked by an exact overlap test of the placed
// figures that shares nothing with the engine, by the kernel's union of
// them (no overlap: the union's area is the sum of the areas) and against
// the area's bounds.
#include "nesting/DescriptorUbi.h"

#include "nesting/BaseHods.h"
#include "nesting/Excepciones.h"
#include "engine/nesting/FigurasPrueba.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace MotorUbi;
using namespace MotorUbi::Prueba;

namespace {

// What an independent reader of the results checks.
void ComprobarSinSolapes(const AFigura &Figs, const TDescriptorUbi &D) {
  // Touching edges add no shared area, so the union equals the sum for shapes placed edge to edge;
  // one shared unit already makes it smaller. The second argument of Union is the index of the
  // last piece, not their number.
  const AHodografo Piezas = Colocadas(Figs, D.Ubis);
  int64_t Suma = 0;
  for (const THodografo &H : Piezas) Suma += Area(H);
  EXPECT_EQ(Area(THodografo::Union(Piezas, int32_t(Piezas.size()) - 1)), Suma) << "placed shapes overlap";
  EXPECT_EQ(ParesSolapados(Figs, D.Ubis), 0) << "placed shapes cross";
  // Matrices are broken up into single placements on a copy, since D is const. Each copy is then
  // held against the area's bounds by itself, not just the first one of a matrix.
  AUbicacion Sueltas, Copia = D.Ubis;
  DesglosarMatrices(Copia, Sueltas);
  for (const TUbicacion &U : Sueltas) {
    const TRectangulo R = PorDueno(Figs, U.Figura).GetRectRot(U.Reflexion, U.Rotacion) + U.Pos;
    EXPECT_TRUE(R.X1 >= 0 && R.Y1 >= 0 && R.X2 <= D.LargoArea && R.Y2 <= D.AnchoArea)
        << "shape outside the area at " << U.Pos.X << "," << U.Pos.Y;
  }
}

// A single placement may carry 0 in Cols and Rows and still counts as one; a matrix of 9 x 9
// counts as 81. The product is taken in 64 bits.
int64_t Colocados(const AUbicacion &Ubis) {
  int64_t N = 0;
  for (const TUbicacion &U : Ubis) N += int64_t(std::max(U.Cols, 1)) * std::max(U.Rows, 1);
  return N;
}

// Create runs before the fields are set, so the values given here are the ones that stand. Tests
// that repeat or use fixed placements add their own fields afterwards.
TDescriptorUbi Descriptor(int32_t Largo, int32_t Ancho, int32_t Fases, int32_t RotPuzle) {
  TDescriptorUbi D;
  D.Create();
  D.Fases = Fases;
  D.LargoArea = Largo;
  D.AnchoArea = Ancho;
  D.RotPuzle = RotPuzle;
  D.Puzle = crUnionMin;
  D.EncajeParejas = 50;
  return D;
}

// Esperados counts copies, with matrices multiplied out. Total is left empty where only the number
// of copies and the origin of the total rectangle are to be checked.
struct TCaso {
  const char *Nombre;
  std::vector<TFormaPrueba> Formas;
  int32_t Largo, Ancho;
  int32_t RotPuzle;
  int64_t Esperados; // copies placed
  std::optional<TRectangulo> Total;
};

// Shows that the area check can fail at all: two 10 x 10 squares, one moved by (9, 9), share a
// single unit, so the union is 100 + 100 - 1 = 199 and not 200.
TEST(ComprobarSinSolapes, TheUnionOfTwoOverlappingShapesIsSmallerThanTheirSum) {
  const AFigura Figs = Figuras({{{Rect(0, 0, 10, 10)}, 2}});
  TUbicacion A, B;
  A.Figura = B.Figura = 1;
  B.Pos = {9, 9};
  const AHodografo Piezas = Colocadas(Figs, {A, B});
  EXPECT_EQ(Area(THodografo::Union(Piezas, 1)), 199);
}

class CalcularUbiCasos : public ::testing::TestWithParam<TCaso> {};

TEST_P(CalcularUbiCasos, PlacesTheKnownAnswerWithoutOverlaps) {
  // The figures are built anew for each case because CalcularUbi takes them by non-const
  // reference. The result must start at the origin, so the total's upper corner is also its size.
  const TCaso &C = GetParam();
  AFigura Figs = Figuras(C.Formas);
  TDescriptorUbi D = Descriptor(C.Largo, C.Ancho, fsPuzle, C.RotPuzle);
  CalcularUbi(Figs, D, nullptr);
  EXPECT_FALSE(D.Incompleto);
  EXPECT_EQ(Colocados(D.Ubis), C.Esperados);
  EXPECT_EQ(D.RectTotal.X1, 0);
  EXPECT_EQ(D.RectTotal.Y1, 0);
  if (C.Total) EXPECT_EQ(D.RectTotal, *C.Total);
  ComprobarSinSolapes(Figs, D);
}

// The first two boxes leave no slack: 4 x 1250 = 5000 is all of 100 x 50, and 2 x 300 = 600 is all
// of 20 x 30. One badly placed copy would make the count fall short.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, CalcularUbiCasos,
    ::testing::Values(
        // Four equal rectangles fill their box exactly.
        TCaso{"RectanglesFillAnExactBox", {{{Rect(0, 0, 50, 25)}, 4}}, 100, 50, 0, 4, TRectangulo{0, 0, 100, 50}},
        // Two L trominoes fit the 20 x 30 box only as a pair, one turned.
        TCaso{"LShapesPairIntoARectangle", {{LTromino, 2, 90}}, 20, 30, 90, 2, TRectangulo{0, 0, 20, 30}},
        // The disc can only go into the ring's hole.
        TCaso{"DiscInTheHoleOfARing", {{Anillo, 1}, {Disco, 1}}, 100, 100, 0, 2, TRectangulo{0, 0, 100, 100}},
        // Lying, the bar is longer than the area: it must stand.
        TCaso{"ShapeThatFitsOnlyTurned", {{{Rect(0, 0, 80, 20)}, 1, 90}}, 30, 90, 90, 1, std::nullopt}),
    [](const ::testing::TestParamInfo<TCaso> &I) { return std::string(I.param.Nombre); });

TEST(CalcularUbi, AShapeLargerThanTheAreaIsPlacedNowhereAndReported) {
  AFigura Figs = Figuras({{{Rect(0, 0, 200, 10)}, 1, 90}});
  // The bar is 200 long and the area 100 on both sides, so neither angle 0 nor 90 helps. The error
  // must come without leaving any placement in D.
  TDescriptorUbi D = Descriptor(100, 100, fsPuzle, 90);
  EXPECT_THROW(CalcularUbi(Figs, D, nullptr), EFiguraNoCabe);
  EXPECT_TRUE(D.Ubis.empty());
}

TEST(CalcularUbi, WithoutPuzzleFiguresItRaises) {
  // The fifth value takes the figure out of the puzzle phase, which is the only phase asked for,
  // so there is nothing to place.
  AFigura Figs = Figuras({{{Rect(0, 0, 10, 10)}, 1, 0, 0, false}});
  TDescriptorUbi D = Descriptor(100, 100, fsPuzle, 0);
  EXPECT_THROW(CalcularUbi(Figs, D, nullptr), EPuzleSinFiguras);
}

TEST(CalcularUbi, FixedPlacementsLargerThanTheAreaRaiseUnlessTheAreaMayGrow) {
  for (bool Ampliar : {false, true}) {
    AFigura Figs = Figuras({{{Rect(0, 0, 60, 10)}, 1}});
    // No phase is asked for, so the result consists of the fixed placement alone. It is 60 long in
    // an area of 50: without AmpliarArea that raises, with it the total keeps the full 60 x 10.
    TDescriptorUbi D = Descriptor(50, 50, 0, 0);
    D.AmpliarArea = Ampliar;
    TUbicacion U;
    U.Figura = 0;
    D.Fijas = {U};
    if (!Ampliar) {
      EXPECT_THROW(CalcularUbi(Figs, D, nullptr), EPuzleNoCabe);
      continue;
    }
    CalcularUbi(Figs, D, nullptr);
    EXPECT_EQ(D.RectTotal, (TRectangulo{0, 0, 60, 10}));
  }
}

TEST(CalcularUbi, CopiesThatDoNotFitLeaveTheRunIncompleteWithThePlacedPart) {
  // Two squares take 80 of the length 100 and leave 20; above them only 10 of the width 50 is
  // left. The third copy cannot fit, and the two placed ones must still be in D after the throw.
  AFigura Figs = Figuras({{{Rect(0, 0, 40, 40)}, 3}});
  TDescriptorUbi D = Descriptor(100, 50, fsPuzle, 0);
  EXPECT_THROW(CalcularUbi(Figs, D, nullptr), EPuzleIncompleto);
  EXPECT_EQ(Colocados(D.Ubis), 2);
  ComprobarSinSolapes(Figs, D);
}

TEST(CalcularUbi, ResultsAreSortedByTheirHighCornerWhenAsked) {
  AFigura Figs = Figuras({{{Rect(0, 0, 10, 10)}, 6}});
  TDescriptorUbi D = Descriptor(30, 20, fsPuzle | fsOrdenarPolos, 0);
  CalcularUbi(Figs, D, nullptr);
  ASSERT_EQ(D.Ubis.size(), 6u);
  // The order is by X2 and, where that is equal, by Y2. Six 10 x 10 squares fill the 30 x 20 area
  // as three columns of two, so the tie on X2 does occur.
  for (size_t I = 1; I < D.Ubis.size(); ++I) {
    const TRectangulo &A = D.Ubis[I - 1].Rect, &B = D.Ubis[I].Rect;
    EXPECT_TRUE(A.X2 < B.X2 || (A.X2 == B.X2 && A.Y2 <= B.Y2));
  }
}

// --- Repetition --------------------------------------------------------------------------

TEST(Repeticion, TrivialGridStepsByTheRectangleAndTheKerf) {
  // The last value is the kerf, 2 on each side, so the steps are 100 + 4 = 104 and 50 + 4 = 54.
  // Nine columns reach 8 x 104 + 100 = 932, and a tenth would reach 1036, past 1000. Nine rows
  // reach 8 x 54 + 50 = 482, and a tenth would reach 536, past 500.
  AFigura Figs = Figuras({{{Rect(0, 0, 100, 50)}, 1, 0, 0, true, false, 0, 2}});
  TDescriptorUbi D = Descriptor(1000, 500, fsPuzle | fsRepeticion, 0);
  D.Repeticion = rpTrivial;
  CalcularUbi(Figs, D, nullptr);
  ASSERT_EQ(D.UbisRepe.size(), 1u);
  EXPECT_EQ(D.UbisRepe[0].DX, 104);
  EXPECT_EQ(D.UbisRepe[0].DY, 54);
  EXPECT_EQ(D.UbisRepe[0].Cols, 9);
  EXPECT_EQ(D.UbisRepe[0].Rows, 9);
  EXPECT_EQ(D.RectTotal, (TRectangulo{0, 0, 932, 482}));
  ComprobarSinSolapes(Figs, D);
}

TEST(Repeticion, AreaRectIsTheExtentOfTheMatrix) {
  // The last column and row add the size and not the step, which is why the extent is 932 and not
  // 9 x 104 = 936.
  EXPECT_EQ(AreaRect(100, 104, 50, 54, 9, 9), (TRectangulo{0, 0, 932, 482}));
}

// Minimo is a lower bound, so a strategy may improve without breaking its case.
struct TCasoRepe {
  const char *Nombre;
  int32_t Repeticion;
  int64_t Minimo; // copies at least
};

class RepeticionEstrategias : public ::testing::TestWithParam<TCasoRepe> {};

// An L tromino repeated over a 100 x 60 area: every strategy lays many
// copies and none overlaps another.
TEST_P(RepeticionEstrategias, RepeatsWithoutOverlaps) {
  // The area of 6000 holds at most 20 trominoes of 300. The minimum of 15 thus asks for three
  // quarters of it to be covered, and 8 for two fifths.
  const TCasoRepe &C = GetParam();
  AFigura Figs = Figuras({{LTromino, 1, 90}});
  TDescriptorUbi D = Descriptor(100, 60, fsPuzle | fsRepeticion, 0);
  D.Repeticion = C.Repeticion;
  D.RotRepe = 90;
  CalcularUbi(Figs, D, nullptr);
  EXPECT_GE(Colocados(D.Ubis), C.Minimo);
  ComprobarSinSolapes(Figs, D);
}

// The last case passes a criterion without any strategy flag and must reach the same minimum as
// the incremental one.
INSTANTIATE_TEST_SUITE_P(Strategies, RepeticionEstrategias,
                         ::testing::Values(TCasoRepe{"Incremental", rpIncre | crRadioMin, 15},
                                           TCasoRepe{"IncrementalPaired", rpIncre | rpEmparejar | crRadioMin, 15},
                                           TCasoRepe{"Greedy", rpVoraz | crUnionMin, 15},
                                           TCasoRepe{"GreedyRotationCycle", rpVoraz | rpCicloRot | crUnionMin, 8},
                                           TCasoRepe{"Fractal", rpFractal | crUnionMin, 8},
                                           TCasoRepe{"NoStrategyMeansIncremental", crRadioMin, 15}),
                         [](const ::testing::TestParamInfo<TCasoRepe> &I) { return std::string(I.param.Nombre); });

TEST(Repeticion, PairedIncrementalTilesTrominoesIntoFullRectangles) {
  // Paired by half a turn, two trominoes make a 20 x 30 block: 5 x 2 blocks
  // fill 100 x 60 exactly.
  AFigura Figs = Figuras({{LTromino, 1, 180}});
  // Ten blocks of two trominoes give the 20 copies, 20 x 300 = 6000, which is the whole area: no
  // arrangement can hold more.
  TDescriptorUbi D = Descriptor(100, 60, fsPuzle | fsRepeticion, 0);
  D.Repeticion = rpIncre | rpEmparejar | crRadioMin;
  CalcularUbi(Figs, D, nullptr);
  EXPECT_EQ(Colocados(D.Ubis), 20);
  ComprobarSinSolapes(Figs, D);
}

TEST(Repeticion, ACallbackSeesEveryCandidate) {
  AFigura Figs = Figuras({{LTromino, 1, 180}});
  TDescriptorUbi D = Descriptor(100, 60, fsPuzle | fsRepeticion, 0);
  D.Repeticion = rpIncre | rpEmparejar | crRadioMin;
  // Counts the calls of the fourth argument, whatever descriptor they show. More than one call
  // means that it is not just the final result that is reported.
  int32_t Vistos = 0;
  CalcularUbi(Figs, D, nullptr, [&Vistos](const TDescriptorUbi &) { ++Vistos; });
  EXPECT_GT(Vistos, 1);
}

// Shapes whose best arrangement is a sheared lattice: a triangle packs at
// two thirds in a lattice and a diamond fills the plane, both at half in
// any axis matrix of one orientation.
struct TCasoOblicuo {
  // Each outline is closed, its first point repeated at the end. Sangria and RotRepe vary the same
  // triangle so that the kerf and the turning are tried separately.
  const char *Nombre;
  std::vector<ACoordenada> Contornos;
  int32_t Sangria;
  int32_t RotRepe;
};

class RepeticionOblicua : public ::testing::TestWithParam<TCasoOblicuo> {};

// D is an output: it is built anew here, so nothing from an earlier run remains, and the caller
// gets the placements for its overlap check.
int64_t CopiasRepetidas(AFigura &Figs, int32_t Repeticion, const TCasoOblicuo &C, TDescriptorUbi &D) {
  D = Descriptor(400, 300, fsPuzle | fsRepeticion, 0);
  D.Repeticion = Repeticion;
  D.RotRepe = C.RotRepe;
  CalcularUbi(Figs, D, nullptr);
  return Colocados(D.Ubis);
}

TEST_P(RepeticionOblicua, AnObliqueLatticeBeatsTheAxisMatrixWithoutOverlaps) {
  const TCasoOblicuo &C = GetParam();
  AFigura Ejes = Figuras({{C.Contornos, 1, C.RotRepe, 0, true, false, 0, C.Sangria}});
  // Copied before either run, because the search may change the figures it is given; both runs
  // start from equal ones.
  AFigura Oblicuos = Ejes;
  TDescriptorUbi DEjes, DOblicuos;
  const int64_t SoloEjes = CopiasRepetidas(Ejes, rpIncre | rpIncrRect | crRadioMin, C, DEjes);
  const int64_t ConOblicuos = CopiasRepetidas(Oblicuos, rpIncre | crRadioMin, C, DOblicuos);
  // The gain must exceed a tenth, in whole numbers. The triangle's box is 40 x 40, so a plain grid
  // in 400 x 300 has 10 x 7 = 70 copies, and against that the lattice needs at least 78.
  EXPECT_GT(ConOblicuos, SoloEjes * 11 / 10);
  ComprobarSinSolapes(Oblicuos, DOblicuos);
  ComprobarSinSolapes(Ejes, DEjes);
}

// The triangle and the diamond both cover 800 of their 40 x 40 box, so a plain grid wastes half of
// the space that a sheared lattice can use.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RepeticionOblicua,
    ::testing::Values(TCasoOblicuo{"Triangle", {{{0, 0}, {0, 40}, {40, 0}, {0, 0}}}, 0, 0},
                      TCasoOblicuo{"TriangleWithKerf", {{{0, 0}, {0, 40}, {40, 0}, {0, 0}}}, 2, 0},
                      TCasoOblicuo{"TriangleTurned", {{{0, 0}, {0, 40}, {40, 0}, {0, 0}}}, 0, 90},
                      TCasoOblicuo{"Diamond", {{{0, 20}, {20, 40}, {40, 20}, {20, 0}, {0, 20}}}, 0, 0}),
    [](const ::testing::TestParamInfo<TCasoOblicuo> &I) { return std::string(I.param.Nombre); });

TEST(Repeticion, ObliqueLatticesKeepTheKerfBetweenCopies) {
  // Grown by their kerfs the copies may touch but never overlap.
  const TCasoOblicuo C{"Triangle", {{{0, 0}, {0, 40}, {40, 0}, {0, 0}}}, 3, 0};
  AFigura Figs = Figuras({{C.Contornos, 1, 0, 0, true, false, 0, C.Sangria}});
  TDescriptorUbi D;
  CopiasRepetidas(Figs, rpIncre | crRadioMin, C, D);
  AUbicacion Sueltas, Copia = D.Ubis;
  DesglosarMatrices(Copia, Sueltas);
  // With a single copy the comparison of areas below would hold by itself.
  ASSERT_GT(Sueltas.size(), 1u);
  AHodografo Crecidas;
  int64_t Suma = 0;
  for (const TUbicacion &U : Sueltas) {
    // Only the position is applied to the outline. That relies on the copies keeping the drawn
    // orientation, which is why the figure has no rotation step and RotRepe is 0.
    TContorno Borde(C.Contornos[0]);
    Borde.Crecer(C.Sangria);
    // A union of one outline, last index 0, gives the grown copy the form needed for the area and
    // for the joint union.
    THodografo H = THodografo::Union({THodografo(Borde + U.Pos)}, 0);
    Suma += Area(H);
    Crecidas.push_back(H);
  }
  EXPECT_EQ(Area(THodografo::Union(Crecidas, int32_t(Crecidas.size()) - 1)), Suma);
}

// --- Filling -----------------------------------------------------------------------------

TEST(Relleno, FillsTheRestAsOftenAsItFitsAndSmallerFiguresFollowALargeOneThatDoesNot) {
  // The first square leaves 50 x 50 free, room for 5 x 5 = 25 small ones. The 200 x 200 figure
  // fits nowhere and must not end the phase. The last value of the small one, 0, sets no limit on
  // its copies.
  AFigura Figs = Figuras({{{Rect(0, 0, 50, 50)}, 1},
                          {{Rect(0, 0, 200, 200)}, 1, 0, 0, false, true},
                          {{Rect(0, 0, 10, 10)}, 1, 0, 0, false, true, 0}});
  TDescriptorUbi D = Descriptor(100, 50, fsPuzle | fsRelleno | fsOrdenarFormas, 0);
  CalcularUbi(Figs, D, nullptr);
  EXPECT_EQ(D.UbisRelle.size(), 25u);
  EXPECT_EQ(D.RectTotal, (TRectangulo{0, 0, 100, 50}));
  ComprobarSinSolapes(Figs, D);
}

TEST(Relleno, FillCopiesStopAtTheirCount) {
  // There is room for 25 small squares, so it is the count of 3 and not the space that stops the
  // filling.
  AFigura Figs = Figuras({{{Rect(0, 0, 50, 50)}, 1}, {{Rect(0, 0, 10, 10)}, 1, 0, 0, false, true, 3}});
  TDescriptorUbi D = Descriptor(100, 50, fsPuzle | fsRelleno, 0);
  CalcularUbi(Figs, D, nullptr);
  EXPECT_EQ(D.UbisRelle.size(), 3u);
  ComprobarSinSolapes(Figs, D);
}

// --- Workers and cancel ------------------------------------------------------------------

AUbicacion Calcular(int32_t Trabajadores, int32_t Repeticion = rpVoraz | crUnionMin,
                     const TCallBackProgreso &Progreso = nullptr) {
  // The old worker count is kept because it is global, and the base is emptied so that each run
  // computes its hodographs with its own number of workers.
  const int32_t Antes = Procesadores.load();
  Procesadores = Trabajadores;
  BaseHods.Limpiar();
  AFigura Figs = Figuras({{LTromino, 3, 90}, {Anillo, 1}, {Disco, 2}, {{Rect(0, 0, 30, 7)}, 4, 90}});
  TDescriptorUbi D = Descriptor(400, 300, fsPuzle | fsRepeticion | fsOrdenarFormas, 90);
  D.Repeticion = Repeticion;
  D.RotRepe = 90;
  // An exception must not leave the changed worker count behind for later tests, so it is put back
  // before the exception goes on.
  try {
    CalcularUbi(Figs, D, Progreso);
  } catch (...) {
    Procesadores = Antes;
    throw;
  }
  Procesadores = Antes;
  ComprobarSinSolapes(Figs, D);
  return D.Ubis;
}

// Compares in order: the same placements in another sequence are not equal. Cols and Rows are
// included because a repetition may be one matrix entry.
bool Iguales(const AUbicacion &A, const AUbicacion &B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I)
    if (!(A[I].Pos == B[I].Pos) || A[I].Rotacion != B[I].Rotacion || A[I].Reflexion != B[I].Reflexion ||
        A[I].Figura != B[I].Figura || A[I].Cols != B[I].Cols || A[I].Rows != B[I].Rows)
      return false;
  return true;
}

TEST(CalcularUbi, TheSameJobGivesTheSamePlacementsWithOneAndEightWorkers) {
  // The default strategy is the greedy one. Without the check for an empty result, two runs that
  // placed nothing would pass as equal.
  const AUbicacion Uno = Calcular(1), Ocho = Calcular(8);
  EXPECT_FALSE(Uno.empty());
  EXPECT_TRUE(Iguales(Uno, Ocho));
}

TEST(CalcularUbi, ObliqueLatticesAreTheSameWithOneAndEightWorkers) {
  const int32_t Incremental = rpIncre | rpEmparejar | crRadioMin;
  const AUbicacion Uno = Calcular(1, Incremental), Ocho = Calcular(8, Incremental);
  EXPECT_FALSE(Uno.empty());
  EXPECT_TRUE(Iguales(Uno, Ocho));
}

TEST(CalcularUbi, ACancelDuringRepetitionKeepsWhatWasPlaced) {
  TDescriptorUbi D;
  AFigura Figs = Figuras({{{Rect(0, 0, 20, 10)}, 1}});
  D = Descriptor(200, 100, fsPuzle | fsRepeticion, 0);
  D.Repeticion = rpVoraz | crUnionMin;
  int32_t Pasos = 0;
  const auto Cancelar = [&Pasos](TEstadoProgreso E, const TInfoProgreso &I, bool &Cancelado) {
    // The counter is reached only for progress reports of the repetition, since the conditions
    // before it cut the evaluation short; the fifth one asks for the cancel.
    if (E == epEnCurso && I.Texto == TextoRepitiendo && ++Pasos == 5) Cancelado = true;
  };
  EXPECT_THROW(CalcularUbi(Figs, D, Cancelar), ECanceladoUsuario);
  // D belongs to the test and not to the call, so it can still be read after the throw. It must
  // hold exactly the five copies and no half-finished entry.
  EXPECT_EQ(Colocados(D.Ubis), 5);
  ComprobarSinSolapes(Figs, D);
}

} // namespace

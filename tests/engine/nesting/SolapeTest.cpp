// SolapeTest.cpp - the exact overlap check that every chosen position
// passes: small cases with known answers, and pairs of ESICUP pieces whose
// placements the earlier check (the area of the kernel's union) let through
// although their outlines crossed.
#include "nesting/Solape.h"

#include "nesting/BaseHods.h"
#include "nesting/Barrido.h"
#include "engine/nesting/FigurasPrueba.h"

#include <gtest/gtest.h>

using namespace MotorUbi;
using namespace MotorUbi::Prueba;

namespace {

// Checks the exact overlap test on hand-made outlines and on real piece pairs, then checks that
// the position search and the full nesting give layouts without overlaps. Outlines are built from
// point lists, with a ring of negative signed area flagged as a hole. The pair tests build their
// figures from one table of pieces and turn them as the table of pairs says. Two numberings of
// figures are in use: CalcularHod takes indexes from zero, while ParesSolapados and PorDueno take
// owner numbers from one.
AContorno Contornos(const std::vector<ACoordenada> &Listas) {
  AContorno C;
  for (const ACoordenada &P : Listas) C.emplace_back(P, TContorno(P).GetArea() < 0);
  return C;
}

struct TCasoSolape {
  const char *Nombre;
  std::vector<ACoordenada> A, B;
  bool Solapan;
};

TEST(InterioresSeCortan, TableOfSmallCases) {
  const ACoordenada Cuadro = Rect(0, 0, 10, 10);
  const ACoordenada Triangulo{{0, 0}, {5, 10}, {10, 0}, {0, 0}};
  // The two hundredth cases need exact arithmetic. In the first, the slanted edge runs from (0, 0)
  // to (101, 100) and at x = 100 stands at 99.0099, so the corner (100, 99) stays about 0.0099
  // outside. In the second the edge ends at (99, 100) and at x = 98 stands at 98.9899, so the
  // corner (98, 99) is about 0.0101 inside. Rounding the edge to whole units would put both
  // corners on it.
  const std::vector<TCasoSolape> Casos{
      {"apart", {Cuadro}, {Rect(11, 0, 20, 10)}, false},
      {"touching along an edge", {Cuadro}, {Rect(10, 0, 20, 10)}, false},
      {"touching along part of an edge", {Cuadro}, {Rect(10, 3, 20, 5)}, false},
      {"touching at a corner", {Cuadro}, {Rect(10, 10, 20, 20)}, false},
      {"overlapping by one unit", {Cuadro}, {Rect(9, 0, 20, 10)}, true},
      {"crossing edges, no vertex inside", {Rect(0, 4, 30, 6)}, {Rect(14, 0, 16, 10)}, true},
      {"inside without touching", {Cuadro}, {Rect(2, 2, 8, 8)}, true},
      {"equal and in one place", {Cuadro}, {Cuadro}, true},
      {"inside, sharing three edges", {Cuadro}, {Rect(0, 0, 10, 5)}, true},
      {"a vertex on an edge, from outside", {Cuadro}, {{{3, -10}, {5, 0}, {7, -10}, {3, -10}}}, false},
      {"a vertex on an edge, the rest inside", {Cuadro}, {{{5, 0}, {3, 5}, {7, 5}, {5, 0}}}, true},
      {"touching at a vertex below a slanted edge", {Triangulo}, {Rect(10, 0, 11, 1)}, false},
      {"a corner a hundredth of a unit short of a slanted edge",
       {{{0, 0}, {0, 100}, {101, 100}, {0, 0}}},
       {{{1, 0}, {100, 99}, {100, 0}, {1, 0}}},
       false},
      {"a corner a hundredth of a unit past a slanted edge",
       {{{0, 0}, {0, 100}, {99, 100}, {0, 0}}},
       {{{1, 0}, {98, 99}, {98, 0}, {1, 0}}},
       true},
      {"a slanted edge crossed by a corner",
       {{{0, 0}, {0, 100}, {100, 100}, {0, 0}}},
       {{{50, 49}, {50, 60}, {60, 49}, {50, 49}}},
       true},
      {"filling a hole exactly", {Rect(0, 0, 30, 30), Hueco(10, 10, 20, 20)}, {Rect(10, 10, 20, 20)}, false},
      {"in a hole touching one side", {Rect(0, 0, 30, 30), Hueco(10, 10, 20, 20)}, {Rect(10, 12, 15, 18)}, false},
      {"in a hole, over its side", {Rect(0, 0, 30, 30), Hueco(10, 10, 20, 20)}, {Rect(9, 12, 15, 18)}, true},
      {"over a whole hole", {Rect(0, 0, 30, 30), Hueco(10, 10, 20, 20)}, {Rect(5, 5, 25, 25)}, true},
      {"far out, one unit apart", {Rect(16000000, 0, 16777215, 20)}, {Rect(15000000, 21, 16000001, 40)}, false},
      {"far out, overlapping by one unit", {Rect(16000000, 0, 16777215, 20)}, {Rect(15000000, 19, 16000001, 40)},
       true},
  };
  for (const TCasoSolape &C : Casos) {
    EXPECT_EQ(InterioresSeCortan(Contornos(C.A), Contornos(C.B)), C.Solapan) << C.Nombre;
    // Overlap has no direction, so swapping the arguments must not change the answer, even when
    // only one side has a hole or a vertex inside the other.
    EXPECT_EQ(InterioresSeCortan(Contornos(C.B), Contornos(C.A)), C.Solapan) << C.Nombre << ", swapped";
    // A second implementation judges the same table, so that the checker used by the later tests
    // is itself held to the known answers.
    EXPECT_EQ(SolapeIndependiente::Solapan(Contornos(C.A), Contornos(C.B)), C.Solapan)
        << C.Nombre << ", independent reader";
  }
}

TEST(SeSolapan, LinesNeverOverlapAndTheAreaOfAFigureStillCounts) {
  // Figure 0 is a square with an open line that sticks out to x = 30; figure 1 is a line alone,
  // crossing that square.
  const AFigura Figs = Figuras({{{Rect(0, 0, 10, 10), {{0, 5}, {30, 5}}}}, {{{{-5, 5}, {40, 5}}}}});
  TUbicacion A, B;
  A.Figura = 0;
  B.Figura = 1;
  EXPECT_FALSE(SeSolapan(Figs[0], A, Figs[1], B)) << "a figure of lines only";
  B.Figura = 0;
  // The second square now covers x from 20 to 30, clear of the first square but crossed by its
  // line at y = 5.
  B.Pos = {20, 0};
  EXPECT_FALSE(SeSolapan(Figs[0], A, Figs[0], B)) << "the line of one crosses the other's area";
  // At 5 the squares share the band from x = 5 to 10, and the lines they carry must not hide that.
  B.Pos = {5, 0};
  EXPECT_TRUE(SeSolapan(Figs[0], A, Figs[0], B)) << "the areas overlap";
}

// --- ESICUP pairs ---------------------------------------------------------------------

// Pieces of the ESICUP sets Albano and Mao in the benchmark's units (the
// file's, times 10).
const std::map<std::string, ACoordenada> PiezasEsicup{
    {"Albano 1",
     {{0, 860}, {0, 21740}, {9660, 21180}, {19830, 22600}, {21850, 20220}, {27340, 20430}, {30000, 14930},
      {28190, 13600}, {28190, 9000}, {30000, 7670}, {27340, 2170}, {21850, 2380}, {19830, 0}, {9660, 1420}, {0, 860}}},
    {"Albano 3", {{0, 1730}, {0, 14870}, {17610, 16600}, {21830, 10100}, {21830, 6500}, {17610, 0}, {0, 1730}}},
    {"Albano 4", {{740, 0}, {0, 1250}, {8700, 3050}, {17400, 1250}, {16660, 0}, {8700, 1190}, {740, 0}}},
    {"Albano 5",
     {{0, 0}, {1000, 3680}, {8000, 2860}, {15000, 3680}, {16000, 0}, {11890, 650}, {8000, 0}, {4110, 650}, {0, 0}}},
    {"Albano 7",
     {{560, 730}, {0, 13660}, {25940, 13660}, {26760, 9260}, {25730, 2410}, {21860, 2880}, {18910, 0}, {10660, 1430},
      {560, 730}}},
    {"Mao 1",
     {{100, 1150}, {0, 4070}, {10780, 3960}, {10970, 2950}, {10490, 0}, {9300, 470}, {8560, 440}, {7270, 210},
      {4780, 1130}, {100, 1150}}},
    {"Mao 3", {{0, 10}, {0, 780}, {2420, 800}, {2390, 0}, {0, 10}}},
    {"Mao 5", {{0, 2520}, {1480, 1750}, {1500, 0}, {0, 750}, {0, 2520}}},
    {"Mao 6",
     {{8520, 4120}, {8490, 1940}, {7840, 30}, {7360, 0}, {6680, 200}, {5970, 510}, {5390, 380}, {4070, 350},
      {3290, 250}, {1450, 160}, {550, 530}, {0, 1540}, {0, 2210}, {450, 3250}, {3000, 4510}, {3550, 5050},
      {3870, 4510}, {5030, 4140}, {8520, 4120}}},
    {"Mao 7",
     {{0, 2320}, {0, 4260}, {5390, 4140}, {6160, 4770}, {6940, 5440}, {7320, 5470}, {7610, 4900}, {8450, 4530},
      {8840, 4630}, {10030, 5000}, {10970, 2600}, {9750, 2580}, {8940, 200}, {8270, 0}, {0, 2320}}},
    {"Mao 8",
     {{1510, 4270}, {9260, 3930}, {9870, 3460}, {10330, 2080}, {10940, 2110}, {10910, 0}, {7260, 420}, {6940, 750},
      {4420, 430}, {4360, 60}, {3590, 100}, {3160, 640}, {2710, 500}, {1910, 610}, {1260, 210}, {750, 280},
      {0, 2590}, {970, 2660}, {1510, 4270}}},
    {"Mao 9", {{0, 0}, {60, 2820}, {5220, 2600}, {5900, 2760}, {6190, 1960}, {7450, 240}, {0, 0}}},
};

// A pair as the strip runs placed it: B turned by RotB at Pos from A turned
// by RotA, at that kerf; the outlines cross there.
struct TParEsicup {
  const char *A;
  int32_t RotA;
  const char *B;
  int32_t RotB;
  int32_t Sangria;
  TCoordenada Pos;
};

// Positions are exact results in whole units and must not be rounded or tidied: a shift of one
// unit can part the outlines or make the overlap plain to the area check as well.
const std::vector<TParEsicup> ParesEsicup{
    {"Albano 1", 0, "Albano 1", 180, 0, {59186, 24283}}, {"Albano 7", 0, "Albano 5", 0, 0, {26445, 10949}},
    {"Albano 1", 0, "Albano 1", 180, 1, {59187, 24281}}, {"Albano 4", 0, "Albano 5", 180, 1, {20702, 592}},
    {"Albano 3", 0, "Albano 3", 0, 1, {-4435, 16164}},   {"Mao 7", 0, "Mao 7", 180, 0, {10970, 9648}},
    {"Mao 7", 180, "Mao 1", 0, 0, {-10309, -1142}},      {"Mao 1", 0, "Mao 3", 270, 0, {-777, 3990}},
    {"Mao 8", 0, "Mao 6", 180, 0, {344, 3071}},          {"Mao 8", 0, "Mao 9", 180, 0, {9070, 212}},
    {"Mao 6", 180, "Mao 9", 0, 0, {-3351, -7615}},       {"Mao 5", 0, "Mao 3", 270, 0, {-12, 4910}},
    {"Mao 7", 0, "Mao 7", 180, 1, {10970, 9648}},        {"Mao 7", 180, "Mao 1", 0, 1, {-10309, -1142}},
    {"Mao 8", 270, "Mao 9", 90, 1, {4852, -16476}},
};

// Builds one figure when both names are equal and two otherwise, so front() is A's figure and
// back() is B's in either case. The callers rely on this, and on size() being B's owner number. A
// name that is not in the table makes at() throw.
AFigura FigurasPar(const TParEsicup &Par) {
  std::vector<TFormaPrueba> Formas{{{PiezasEsicup.at(Par.A)}, 1, 90, 0, true, false, 0, Par.Sangria}};
  // The conversion to std::string makes this a comparison of text; two const char pointers would
  // be compared by address.
  if (std::string(Par.A) != Par.B) Formas.push_back({{PiezasEsicup.at(Par.B)}, 1, 90, 0, true, false, 0, Par.Sangria});
  return Figuras(Formas);
}

// Places the figures, pools their outlines and adds up the signed areas of the union, so a ring
// with negative area is subtracted. Where two shapes overlap, the shared part counts once and the
// result should fall below the sum of their areas, which is what the area check looks for.
int64_t AreaUnida(const AFigura &Figs, const AUbicacion &Ubis) {
  AContorno Todos, Union;
  for (const THodografo &H : Colocadas(Figs, Ubis)) Todos.insert(Todos.end(), H.Contornos.begin(), H.Contornos.end());
  UnirContornos(Todos, Union, false);
  int64_t A = 0;
  for (const TContorno &C : Union) A += C.GetArea();
  return A;
}

TEST(SeSolapan, CatchesThePairsThatTheAreaOfTheUnionMissed) {
  for (const TParEsicup &Par : ParesEsicup) {
    const AFigura Figs = FigurasPar(Par);
    TUbicacion A, B;
    // Owner numbers start at one here, because ParesSolapados and PorDueno look figures up by
    // owner.
    A.Figura = 1;
    A.Rotacion = Par.RotA;
    // Gives 1 for a piece paired with itself and 2 for two different pieces.
    B.Figura = int32_t(Figs.size());
    B.Rotacion = Par.RotB;
    B.Pos = Par.Pos;
    const std::string Nombre = std::string(Par.A) + " / " + Par.B + ", kerf " + std::to_string(Par.Sangria);
    // The placement the runs made: the outlines cross, and the union's
    // rounding gives it no less area than the two shapes.
    EXPECT_EQ(ParesSolapados(Figs, {A, B}), 1) << Nombre;
    // Keeps the pair meaningful as a test case: if the union came out smaller than the sum, the
    // area check would have caught it too. For a piece paired with itself, front() and back() are
    // the same figure and its area counts twice.
    EXPECT_GE(AreaUnida(Figs, {A, B}), Figs.front().GetArea() + Figs.back().GetArea()) << Nombre;
    EXPECT_TRUE(SeSolapan(PorDueno(Figs, A.Figura), A, PorDueno(Figs, B.Figura), B)) << Nombre;
  }
}

TEST(SeSolapan, ThePairsPlacedByThePositionSearchDoNotOverlap) {
  for (const TParEsicup &Par : ParesEsicup) {
    AFigura Figs = FigurasPar(Par);
    // Both names refer to the same figure when a piece is paired with itself. They point into
    // Figs, which must not grow or shrink while they are in use.
    const TFigura &FA = Figs.front(), &FB = Figs.back();
    TUbicacion A, B;
    // CalcularHod is given indexes from zero, unlike the overlap checkers; the copies made below
    // are raised by one for those.
    A.Figura = 0;
    A.Rotacion = Par.RotA;
    B.Figura = int32_t(Figs.size()) - 1;
    B.Rotacion = Par.RotB;
    THodografo Hod;
    // The result depends on the two rotations and not on the criterion, so it is computed once and
    // searched three times.
    CalcularHod(Figs, {A}, {B}, Hod, nullptr);
    const TRectangulo RA = FA.GetRectRot(0, Par.RotA), RB = FB.GetRectRot(0, Par.RotB);
    for (const int32_t Criterio : {crUnionMin, crInterMax, crRadioMin}) {
      const std::string Nombre = std::string(Par.A) + " / " + Par.B + ", kerf " + std::to_string(Par.Sangria) +
                                 ", criterion " + std::to_string(Criterio);
      // Made afresh for each criterion, so that the best score under one does not carry over into
      // the search under the next.
      TDescMejorUbi Mejor = TDescMejorUbi::Create(INT32_MAX, INT32_MAX, Criterio);
      TCoordenada P;
      // The search offers candidate positions and the function accepts only those where the exact
      // test finds no overlap. It works on a copy of B with the candidate position put in, so the
      // position stored by an earlier criterion has no influence.
      const bool Hallado = RectBest(Hod, RA, RB, P, Mejor, [&](TCoordenada Q) {
        TUbicacion U = B;
        U.Pos = Q;
        return !SeSolapan(FA, A, FB, U);
      });
      ASSERT_TRUE(Hallado) << Nombre;
      B.Pos = P;
      // A separate array takes the owner numbering; raising A and B themselves would shift their
      // indexes again on each pass through the criteria.
      AUbicacion Par2{A, B};
      for (TUbicacion &U : Par2) ++U.Figura; // by owner
      EXPECT_EQ(ParesSolapados(Figs, Par2), 0) << Nombre;
      EXPECT_LE(AreaUnida(Figs, Par2), FA.GetArea() + FB.GetArea()) << Nombre;
    }
    EliminarHods(Figs);
  }
}

// Each piece repeated alone with pairs turned by half a turn: the two copies
// of a pair are checked against each other as every neighbour is.
TEST(SeSolapan, RepeatedPiecesAtKerfZeroDoNotOverlap) {
  for (const char *Nombre : {"Albano 1", "Albano 3", "Mao 7", "Mao 8"}) {
    AFigura Figs = Figuras({{{PiezasEsicup.at(Nombre)}, 1, 90}});
    TDescriptorUbi D;
    D.Create();
    D.Fases = fsPuzle | fsRepeticion;
    D.Puzle = crUnionMin;
    D.Repeticion = rpIncre | rpEmparejar | crRadioMin;
    D.RotRepe = 90;
    D.LargoArea = D.AnchoArea = 100000;
    CalcularUbi(Figs, D, nullptr);
    EliminarHods(Figs);
    // Expanding raises the counts of single placements in the array it reads, so it works on a
    // copy and D.Ubis reaches the overlap check as the nesting left it.
    AUbicacion Sueltas, Copia = D.Ubis;
    DesglosarMatrices(Copia, Sueltas);
    // An empty or nearly empty layout would pass the overlap check without proving anything.
    EXPECT_GT(Sueltas.size(), 4u) << Nombre;
    EXPECT_EQ(ParesSolapados(Figs, D.Ubis), 0) << Nombre;
  }
}

} // namespace

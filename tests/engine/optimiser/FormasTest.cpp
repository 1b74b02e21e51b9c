// FormasTest.cpp - free shapes in sheet patterns: the blocks the optimiser
// builds from shapes, and whole calculations whose placed shapes are read
// back independently (the nesting kernel's union of the placed outlines,
// and each shape's rectangle against its leaf).
#include "optimiser/Mochila.h"

#include "geometry/Polo.h"
#include "model/Dravo.h"
#include "model/Patron.h"
#include "model/Servicios.h"
#include "model/UbiDravo.h"
#include "model/VixUtilsFiguras.h"
#include "model/Calculo.h"
#include "model/Tecnologia.h"
#include "nesting/BaseHods.h"
#include "nesting/Hodografo.h"
#include "engine/optimiser/HojasPrueba.h"
#include "engine/optimiser/TrabajosPrueba.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace prueba;

namespace {

// Checks free shapes at two levels: whole calculations, whose pattern trees ComprobarHojas walks,
// and a TMochila used directly to inspect the blocks, candidates and nesting that CalcularPuzles
// leaves behind. The job is complete before the knapsack is constructed, and CalcularPuzles runs
// before blocks are read or patterns are priced and filled. The worker count and the hodograph
// base are shared by the whole process, so the tests using them restore or compare their state. A
// failed assertion inside Calcular returns from Calcular only; the calling test goes on.
void Calcular(TVix &V) { ASSERT_TRUE(CalcularTrabajo(V)); }

TEST(FormasOptimizador, ASheetJobWithShapesGivesPatternsWhoseShapesKeepApartInTheirLeaves) {
  TVix V;
  V.GetTecnologia()->SetDistanciaPiezas(2);
  Material(V, 300, 250);
  Anillo(V, 2);
  Disco(V, 3);
  PiezaForma(V, {Ele(30)}, 4);
  Pieza(V, 80, 40, 3); // a plain piece beside them
  Calcular(V);
  // The streamed front() is evaluated only when the expectation fails, which is when the list has
  // an element.
  EXPECT_TRUE(Servicios().Mostrados.empty()) << Servicios().Mostrados.front();
  ASSERT_GT(V.GetPatrones()->Contador(), 0);
  int32_t Colocadas = 0;
  for (int32_t I = 1; I <= V.GetPatrones()->Contador(); ++I)
    Colocadas += ComprobarHojas(V.GetPatron(I)->GetRaiz());
  EXPECT_GT(Colocadas, 0) << "shapes are nested in shaped leaves";
  // A negative value would mean missing pieces; a surplus passes.
  for (int32_t I = 1; I <= V.GetPiezas()->Contador(); ++I)
    EXPECT_GE(V.GetPieza(I)->GetRealVsOrden().ComoDouble(), 0) << "piece " << I;
}

TEST(FormasOptimizador, TheSameBlocksWithOneAndEightWorkers) {
  // Process-wide setting, put back by hand after the loop: a fatal assertion in between would
  // leave the wrong count for later tests.
  const int32_t Antes = MotorUbi::Procesadores.load();
  std::vector<std::vector<std::tuple<int32_t, int32_t, int32_t>>> Resultados;
  for (int32_t N : {1, 8}) {
    MotorUbi::Procesadores = N;
    TVix V;
    Material(V, 300, 250);
    Anillo(V, 2);
    Disco(V, 3);
    PiezaForma(V, {Ele(30)}, 4);
    TMochila M(&V, nullptr);
    M.CalcularPuzles();
    Resultados.emplace_back();
    // Copied into plain tuples because V and M are destroyed at the end of each round.
    for (const TRedravo *R : M.Redravos)
      Resultados.back().emplace_back(R->Largo, R->Ancho, R->Cant);
  }
  MotorUbi::Procesadores = Antes;
  // Without this, two empty lists would compare equal and prove nothing.
  EXPECT_FALSE(Resultados[0].empty());
  // Vectors compare element by element, so the order of the candidates must match too, not just
  // their set.
  EXPECT_EQ(Resultados[0], Resultados[1]);
}

TEST(FormasOptimizador, ARingAndADiscThatFitsItsHoleMakeOneNestedBlock) {
  TVix V;
  Material(V, 300, 250);
  Anillo(V, 1);
  Disco(V, 1);
  // Blocks only: no nesting into holes beforehand.
  V.GetCalculo()->SetOpciones((V.GetCalculo()->GetOpciones() | ConOpcion(ocCombinarFormas)) & ~ConOpcion(ocAnidarFormas));
  TMochila M(&V, nullptr);
  M.CalcularPuzles();
  int32_t Bloques = 0;
  for (const auto &P : M.Puzles) {
    // Blocks of a single shape have another type; only the combined ones are counted.
    if (P->Tipo != tpFormas)
      continue;
    ++Bloques;
    EXPECT_EQ(P->Piezas.size(), 2u);
    // Index 1 is the ring, the first piece added. A pair whose rectangle is no larger than the
    // ring's own has the disc inside it.
    EXPECT_EQ(P->Rect.Largo(), M.LargoPza[1]);
    EXPECT_EQ(P->Rect.Ancho(), M.AnchoPza[1]) << "the disc lies within the ring";
  }
  EXPECT_EQ(Bloques, 1);
}

TEST(FormasOptimizador, EachPlaceableShapeIsABlockWithArrangementsAndAShapeTooLargeHasNone) {
  TVix V;
  Material(V, 300, 250);
  Disco(V, 2);
  // A 400 square exceeds both sides of the 300 by 250 sheet.
  PiezaForma(V, {Rectangulo(0, 0, 400, 400)}, 1);
  TMochila M(&V, nullptr);
  // The constructor already sorts pieces into shapes and rectangles, and counts the oversized one
  // as a shape; its block goes only in CalcularPuzles.
  EXPECT_EQ(M.PiezasForma.size(), 2u);
  EXPECT_TRUE(M.PiezasRect.empty());
  M.CalcularPuzles();
  ASSERT_EQ(M.Puzles.size(), 1u) << "the unplaceable block is dropped";
  EXPECT_EQ(M.Puzles[0]->Tipo, tpForma);
  EXPECT_FALSE(M.Puzles[0]->Ubis.empty());
  for (const TRedravo *R : M.Redravos) {
    EXPECT_LE(R->Largo, M.LargoMax);
    EXPECT_LE(R->Cant, 2) << "no more discs than ordered";
  }
}

TEST(FormasOptimizador, FillingAPricedPatternPutsMissingShapesIntoItsFreeRoom) {
  TVix V;
  Material(V, 300, 250);
  TPieza *Ring = Anillo(V, 1);
  TPieza *Disc = Disco(V, 3);
  // With nesting on, CalcularPuzles could put discs into the ring's hole beforehand, and the holes
  // would not be free for the filling under test.
  V.GetCalculo()->SetOpciones(V.GetCalculo()->GetOpciones() & ~ConOpcion(ocAnidarFormas));
  TMochila M(&V, nullptr);
  M.CalcularPuzles();
  ASSERT_TRUE(M.LlevaRelleno());
  // Only the ring is worth anything to the pricing: rings with free holes.
  ADouble Y(size_t(M.GetCantPiezas() + M.GetCantMats() + 1), 0.0);
  // A piece's Tag is its index in the value vector; the disc stays at 0 for now.
  Y[size_t(Ring->Tag)] = 1;
  std::unique_ptr<TPatron> P;
  double Valor = 0;
  M.CalcularPatron(Y, P, Valor, 2, false);
  ASSERT_TRUE(P);
  // At least one, since the priced pattern may repeat the ring beyond the single one ordered.
  ASSERT_GE(P->GetMulPieza(Ring->GetID()), 1);
  // Starting from none, the 3 discs found later can only come from the filling.
  ASSERT_EQ(P->GetMulPieza(Disc->GetID()), 0);
  Y[size_t(Disc->Tag)] = 1;
  EXPECT_TRUE(M.RellenarPatron(*P, Y, nullptr));
  // Several rings, each hole takes a disc: every missing disc goes in.
  EXPECT_EQ(P->GetMulPieza(Disc->GetID()), 3);
  // The filling changed the tree in place, so its leaves are checked again.
  ComprobarHojas(P->GetRaiz());
  // Nothing is missing beyond what the pattern holds now.
  EXPECT_FALSE(M.RellenarPatron(*P, Y, nullptr));
  EXPECT_EQ(P->GetMulPieza(Disc->GetID()), 3);
}

TEST(FormasAnidar, DiscsNestInTheRingsHolesAndTheQuantitiesComeBack) {
  TVix V;
  Material(V, 300, 250);
  Anillo(V, 2);
  TPieza *Disc = Disco(V, 3);
  TMochila M(&V, nullptr);
  M.CalcularPuzles();
  ASSERT_TRUE(M.GetHayAnidamiento());
  // CalcularPuzles lowers the quantity in the job itself: 3 ordered less 2 nested leaves 1.
  EXPECT_EQ(Disc->GetCantidad(), 1) << "one disc in each of the two holes";
  EXPECT_NEAR(M.AreaAnidada, 2 * Disc->GetAreaMed(), 1e-6);
  // Until this runs, the job's own piece keeps the reduced quantity.
  M.QuitarAnidamiento();
  EXPECT_EQ(Disc->GetCantidad(), 3);
}

TEST(FormasAnidar, ACalculationPutsTheNestedDiscsBackIntoTheRings) {
  TVix V;
  Material(V, 300, 250);
  TPieza *Ring = Anillo(V, 2);
  TPieza *Disc = Disco(V, 3);
  Calcular(V);
  EXPECT_TRUE(Servicios().Mostrados.empty()) << Servicios().Mostrados.front();
  // The calculation must restore the ordered quantity by itself; nothing here calls
  // QuitarAnidamiento.
  EXPECT_EQ(Disc->GetCantidad(), 3);
  EXPECT_GE(Disc->GetRealVsOrden().ComoDouble(), 0);
  EXPECT_GE(Ring->GetRealVsOrden().ComoDouble(), 0);
  int32_t Colocadas = 0;
  for (int32_t I = 1; I <= V.GetPatrones()->Contador(); ++I)
    Colocadas += ComprobarHojas(V.GetPatron(I)->GetRaiz());
  EXPECT_GT(Colocadas, 0);
}

TEST(FormasAnidar, WithoutHolesNothingIsNestedAndTheJobStays) {
  TVix V;
  Material(V, 300, 250);
  TPieza *Disc = Disco(V, 3);
  // A plain square outline has no hole to host a disc.
  PiezaForma(V, {Rectangulo(0, 0, 100, 100)}, 2);
  TMochila M(&V, nullptr);
  M.CalcularPuzles();
  EXPECT_FALSE(M.GetHayAnidamiento());
  EXPECT_EQ(Disc->GetCantidad(), 3);
}

} // namespace

namespace {

TEST(FormasOptimizador, ACalculationWithShapesLeavesTheSharedHodographBaseAsItFoundIt) {
  TVix V;
  V.GetTecnologia()->SetDistanciaPiezas(2);
  Material(V, 300, 250);
  Anillo(V, 2); // a host: nested without its holes, under an identity of its own
  Disco(V, 3);
  PiezaForma(V, {Ele(30)}, 4);
  // Turns on the filling of patterns as well, so its nesting is held to the same rule.
  V.GetCalculo()->SetOpcion(ocRellenarPatrones, true);
  // The base may already hold entries from earlier tests, so the end state is compared with this
  // measure and not with zero.
  const MotorUbi::TBaseHods::TMedida Antes = MotorUbi::BaseHods.Medir();
  const int64_t Calculados = MotorUbi::BaseHods.GetCalculados();
  Calcular(V);
  // Guards against an empty proof: a run that computed no hodographs would leave the base
  // unchanged anyway.
  EXPECT_GT(MotorUbi::BaseHods.GetCalculados(), Calculados) << "the calculation nested shapes";
  const MotorUbi::TBaseHods::TMedida Despues = MotorUbi::BaseHods.Medir();
  EXPECT_EQ(Despues.Figuras, Antes.Figuras);
  EXPECT_EQ(Despues.Pares, Antes.Pares);
  EXPECT_EQ(Despues.Hodografos, Antes.Hodografos);
  EXPECT_EQ(Despues.Bytes, Antes.Bytes);
}

} // namespace

namespace {

// A block's candidates as the knapsack sees them, with the copies of the
// arrangement each one cuts from.
using TCandidatoVisto = std::tuple<int32_t, int32_t, int32_t, int32_t, std::vector<std::tuple<int32_t, int32_t, int32_t>>>;

// Builds the same job each time with the given batch size. Returns one candidate list per shape
// block and sets Arreglos to the number of arrangements those blocks still hold afterwards.
std::vector<std::vector<TCandidatoVisto>> CandidatosPorBloque(size_t Lote, size_t &Arreglos) {
  TVix V;
  Material(V, 300, 250);
  Disco(V, 40);
  PiezaForma(V, {Ele(30)}, 40);
  TMochila M(&V, nullptr);
  // Has to be set before CalcularPuzles, which does the batching.
  M.LoteArreglos = Lote;
  M.CalcularPuzles();
  std::vector<std::vector<TCandidatoVisto>> R;
  Arreglos = 0;
  for (const auto &P : M.Puzles) {
    // Relies on the order of the enumeration: types before tpForma are skipped, tpForma and those
    // after it are kept.
    if (P->Tipo < tpForma)
      continue;
    Arreglos += P->Ubis.size();
    R.emplace_back();
    for (const TRedravo &C : P->Redravos) {
      std::vector<std::tuple<int32_t, int32_t, int32_t>> Copias;
      // Positions are copied out by value because the knapsack and its arrangements are gone once
      // the function returns.
      for (const MotorUbi::TUbicacion &U : C.Ubi->Copias)
        Copias.emplace_back(U.Pos.X, U.Pos.Y, U.Rotacion);
      R.back().emplace_back(C.Largo, C.Ancho, C.Cant, C.MaxRepe, Copias);
    }
  }
  return R;
}

TEST(FormasOptimizador, ArrangementsTurnedIntoCandidatesInBatchesGiveTheSameCandidates) {
  size_t Todos = 0, EnLotes = 0;
  // A batch size far above the number of arrangements handles them all at once, as the reference.
  const auto DeUnaVez = CandidatosPorBloque(1000000, Todos);
  const auto PorLotes = CandidatosPorBloque(2, EnLotes);
  ASSERT_FALSE(DeUnaVez.empty());
  // With batches of 2, five or more arrangements need at least three batches.
  EXPECT_GT(Todos, 4u) << "enough arrangements for several batches";
  EXPECT_EQ(PorLotes, DeUnaVez);
  EXPECT_LT(EnLotes, Todos) << "arrangements no candidate uses are freed";
}

} // namespace

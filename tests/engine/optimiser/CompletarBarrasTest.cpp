// CompletarBarrasTest.cpp - completion of bars piece by piece: the bar that
// the missing pieces fill most, and the emptying of the emptiest bar.
#include "optimiser/Mochila.h"

#include "model/Dravo.h"
#include "model/Patron.h"
#include "engine/optimiser/TrabajosPrueba.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

using namespace prueba;

namespace {

// Bars of 10 with the given kerf; the knapsack takes the job before any
// pattern exists, as the calculation does.
struct TBarras {
  explicit TBarras(TVix &V, float Kerf = 0) : V(V) {
    V.GetTecnologia()->SetTipoDravo(tcBarras);
    V.GetTecnologia()->SetDistanciaPiezas(Kerf);
    Material(V, 10, 1);
  }
  // One piece of every length, with the count of its copies in the order.
  void Piezas(std::initializer_list<std::pair<float, int32_t>> Lista) {
    for (auto [L, N] : Lista)
      PorLargo[static_cast<int32_t>(L)] = Pieza(V, L, 1, N);
    Ctx = std::make_unique<TContexto>(V);
    M = std::make_unique<TMochila>(&V, &Ctx->Progreso);
    M->CalcularPuzles();
    V.SetRedondeo(rExacto);
  }
  // A bar of the given piece lengths, cut Repe times.
  TPatron *Barra(const std::vector<int32_t> &Largos, int32_t Repe = 1) {
    AInt32 Cants(static_cast<size_t>(M->GetCantPiezas()) + 1, 0);
    for (int32_t L : Largos)
      ++Cants[static_cast<size_t>(PorLargo.at(L)->Tag)];
    TPatron *P = V.GetPatrones()->Agregar(M->PatronBarra(1, Cants));
    P->FijarRepeticiones(0, Repe, Repe, Repe, Repe);
    V.ActualizarTotales();
    return P;
  }
  // The completion as the calculation runs it.
  void Completar() {
    std::unique_ptr<TPatron> P;
    while (M->Completar(P, false)) {
      TPatron *Nuevo = V.GetPatrones()->Agregar(std::move(P));
      Nuevo->MaximaRepeticion();
    }
  }
  // Every bar cut, as its piece lengths from the longest, sorted.
  std::vector<std::vector<int32_t>> Solucion() {
    std::vector<std::vector<int32_t>> S;
    for (int32_t i = 1; i <= V.GetPatrones()->Contador(); ++i) {
      TPatron *P = V.GetPatron(i);
      std::vector<int32_t> Barra;
      for (auto [L, Pz] : PorLargo)
        for (int32_t k = 0; k < P->GetMulPieza(Pz->GetID()); ++k)
          Barra.push_back(L);
      std::sort(Barra.rbegin(), Barra.rend());
      for (int32_t r = 0; r < P->GetRepExacta(); ++r)
        S.push_back(Barra);
    }
    std::sort(S.begin(), S.end());
    return S;
  }
  void NadaFalta() {
    for (auto [L, Pz] : PorLargo)
      EXPECT_EQ(Pz->GetRealVsOrden().ComoDouble(), 0) << "piece " << L;
  }
  TVix &V;
  std::map<int32_t, TPieza *> PorLargo;
  std::unique_ptr<TContexto> Ctx;
  std::unique_ptr<TMochila> M;
};

using ASolucion = std::vector<std::vector<int32_t>>;

// 5, 4, 3, 3, 3, 2 on bars of 10: the longest first would cut 5 4 | 3 3 3 | 2.
// The bar the missing pieces fill most is full, and so is the next.
TEST(CompletarBarras, EachNewBarIsTheFullestTheMissingPiecesAllow) {
  TVix V;
  TBarras T(V);
  T.Piezas({{5, 1}, {4, 1}, {3, 3}, {2, 1}});
  T.Completar();
  EXPECT_EQ(T.Solucion(), (ASolucion{{4, 3, 3}, {5, 3, 2}}));
  T.NadaFalta();
}

// The same pieces cut as 5 4 | 3 3 3 | 2: the bar of the 2 is emptied by
// repacking it with the two others into two full bars.
TEST(CompletarBarras, TheEmptiestBarIsRepackedIntoTheOthers) {
  TVix V;
  TBarras T(V);
  T.Piezas({{5, 1}, {4, 1}, {3, 3}, {2, 1}});
  T.Barra({5, 4});
  T.Barra({3, 3, 3});
  T.Barra({2});
  EXPECT_TRUE(T.M->VaciarBarras());
  EXPECT_EQ(T.Solucion(), (ASolucion{{4, 3, 3}, {5, 3, 2}}));
  T.NadaFalta();
}

// Copies of one pattern are bars of their own: the 4 takes the place of a
// copy's 2, which goes to another copy's remnant.
TEST(CompletarBarras, CopiesOfAPatternAreEmptiedIntoOneByOne) {
  TVix V;
  TBarras T(V);
  T.Piezas({{6, 3}, {4, 1}, {2, 3}});
  TPatron *Tres = T.Barra({6, 2}, 3);
  T.Barra({4});
  EXPECT_TRUE(T.M->VaciarBarras());
  EXPECT_EQ(T.Solucion(), (ASolucion{{6, 2}, {6, 2, 2}, {6, 4}}));
  EXPECT_EQ(Tres->GetRepExacta(), 1);
  T.NadaFalta();
}

// A changed bar that is already a pattern of the job is one copy more of
// it, not a new pattern.
TEST(CompletarBarras, ABarLikeAPatternOfTheJobAddsACopyOfIt) {
  TVix V;
  TBarras T(V);
  T.Piezas({{6, 2}, {4, 2}});
  TPatron *Lleno = T.Barra({6, 4});
  TPatron *Seis = T.Barra({6});
  T.Barra({4});
  EXPECT_TRUE(T.M->VaciarBarras());
  EXPECT_EQ(T.Solucion(), (ASolucion{{6, 4}, {6, 4}}));
  EXPECT_EQ(V.GetPatrones()->Contador(), 3);
  EXPECT_EQ(Lleno->GetRepExacta(), 2);
  EXPECT_EQ(Seis->GetRepExacta(), 0);
  T.NadaFalta();
}

// No bar can be saved: the solution stays as it was, patterns and
// repetitions, even where a piece could move to another bar.
TEST(CompletarBarras, NoBarToSaveLeavesTheSolutionUnchanged) {
  struct {
    const char *Caso;
    std::initializer_list<std::pair<float, int32_t>> Piezas;
    std::vector<std::vector<int32_t>> Barras;
  } Casos[] = {
      {"the pieces need every bar", {{6, 3}}, {{6}, {6}, {6}}},
      {"room for the length, not for the pieces", {{6, 3}, {1, 2}}, {{6, 1}, {6, 1}, {6}}},
      {"the 1 moves next to a 6, the 5 stays", {{6, 2}, {5, 1}, {1, 1}}, {{5, 1}, {6}, {6}}},
  };
  for (const auto &C : Casos) {
    TVix V;
    TBarras T(V);
    T.Piezas(C.Piezas);
    for (const auto &B : C.Barras)
      T.Barra(B);
    const ASolucion Antes = T.Solucion();
    const int32_t Patrones = V.GetPatrones()->Contador();
    EXPECT_FALSE(T.M->VaciarBarras()) << C.Caso;
    EXPECT_EQ(T.Solucion(), Antes) << C.Caso;
    EXPECT_EQ(V.GetPatrones()->Contador(), Patrones) << C.Caso;
  }
}

// A kerf of 1 on a bar of 10: 5 and 4 fit together (5 + 1 + 4), two 5s do
// not; without a kerf they do.
TEST(CompletarBarras, TheKerfIsTakenByEveryPieceButTheLast) {
  struct {
    float Kerf;
    std::vector<std::vector<int32_t>> Despues;
  } Casos[] = {
      {0, {{5, 4}, {5, 5}}},
      {1, {{5}, {5}, {5, 4}}},
  };
  for (const auto &C : Casos) {
    TVix V;
    TBarras T(V, C.Kerf);
    T.Piezas({{5, 3}, {4, 1}});
    T.Barra({5});
    T.Barra({5});
    T.Barra({5});
    T.Barra({4});
    EXPECT_TRUE(T.M->VaciarBarras()) << C.Kerf;
    EXPECT_EQ(T.Solucion(), C.Despues) << C.Kerf;
    T.NadaFalta();
  }
}

// With a kerf the completion's bar keeps a kerf between pieces: 3 3 3 do
// not fit 10 with a kerf of 1 (3 + 1 + 3 + 1 + 3 = 11), 4 and 5 do.
TEST(CompletarBarras, TheCompletionKeepsTheKerf) {
  TVix V;
  TBarras T(V, 1);
  T.Piezas({{3, 3}, {4, 1}, {5, 1}});
  T.Completar();
  EXPECT_EQ(T.Solucion(), (ASolucion{{3}, {3, 3}, {5, 4}}));
  T.NadaFalta();
}

} // namespace

// ContenedoresTest.cpp - priority queue, balanced tree and segment tree of the
// sweep.
#include "nesting/ArbolBalan.h"
#include "nesting/ArbolSegmentos.h"
#include "nesting/ColaPrior.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

using namespace MotorUbi;

namespace {

// Valor is the key that may repeat; Orden is the index at creation and tells items of equal key
// apart.
struct TClave {
  int Valor;
  int Orden;
};

// Strictly less, so two items of equal Valor come neither before nor after each other.
bool Antes(const TClave *A, const TClave *B) { return A->Valor < B->Valor; }

TEST(TColaPrior, ReleasesItemsInOrderAcrossGrowth) {
  std::mt19937 Azar(11);
  std::vector<TClave> Claves(3000);
  for (int I = 0; I < 3000; ++I) Claves[I] = {int(Azar() % 500), I};
  // Starts with room for 4 and receives 3000 items, so the queue has to grow many times. It holds
  // pointers into Claves, which already has its final size.
  TColaPrior<TClave> Cola(4, Antes, [](const TClave *A, const TClave *B) { return Antes(B, A); });
  for (TClave &C : Claves) Cola.Insertar(&C);
  // Starts below every key, as these lie in 0..499. With 3000 items there must be equal ones,
  // hence the comparison that allows them.
  int Previo = -1, Contados = 0;
  while (!Cola.Vacia()) {
    const int V = Cola.EliminarMin()->Valor;
    ASSERT_LE(Previo, V);
    Previo = V;
    ++Contados;
  }
  EXPECT_EQ(Contados, 3000);
}

int Altura(const TArbolBalan<TClave>::TNodo *N) { return N ? N->Altura : 0; }

// Checks each node and not just the root, since a balanced root can hide a lopsided branch. It
// relies on the stored heights and does not measure them again; an empty branch has height 0.
bool EstaEquilibrado(const TArbolBalan<TClave>::TNodo *N) {
  if (!N) return true;
  const int Diferencia = Altura(N->Izq.get()) - Altura(N->Der.get());
  return Diferencia >= -1 && Diferencia <= 1 && EstaEquilibrado(N->Izq.get()) && EstaEquilibrado(N->Der.get());
}

TEST(TArbolBalan, AscendingInsertionsStayBalanced) {
  std::vector<TClave> Claves;
  // The keys are complete before the tree takes their addresses, as a later push_back could move
  // them. Seven ascending keys would form a chain of height 7 without rebalancing; 7 = 2^3 - 1
  // items fill exactly 3 levels.
  for (int I = 1; I <= 7; ++I) Claves.push_back({I, I});
  TArbolBalan<TClave> Arbol(Antes);
  for (TClave &C : Claves) Arbol.Insertar(&C);
  EXPECT_EQ(Arbol.GetRaiz()->Altura, 3);
  EXPECT_EQ(Arbol.GetContador(), 7);
}

TEST(TArbolBalan, EqualKeysKeepInsertionOrder) {
  std::vector<TClave> Claves;
  // Only the keys 0, 1 and 2 occur, 14, 13 and 13 times, so nearly every neighbour in the sorted
  // list is a tie.
  for (int I = 0; I < 40; ++I) Claves.push_back({I % 3, I});
  TArbolBalan<TClave> Arbol(Antes);
  for (TClave &C : Claves) Arbol.Insertar(&C);
  std::vector<TClave *> Lista;
  Arbol.Recorrer(orSimetrico, Lista);
  ASSERT_EQ(Lista.size(), 40u);
  for (size_t I = 1; I < Lista.size(); ++I) {
    ASSERT_LE(Lista[I - 1]->Valor, Lista[I]->Valor);
    // Rebalancing must not swap equal items: among them Orden has to rise just as they were
    // inserted.
    if (Lista[I - 1]->Valor == Lista[I]->Valor) {
      ASSERT_LT(Lista[I - 1]->Orden, Lista[I]->Orden);
    }
  }
  // Every one of the equal items can be found and removed by identity.
  for (TClave &C : Claves) ASSERT_TRUE(Arbol.Eliminar(&C)) << C.Orden;
  EXPECT_EQ(Arbol.GetContador(), 0);
}

TEST(TArbolBalan, RemovingTheOnlyItemLeavesAnEmptyTree) {
  TClave Unica{5, 0};
  TArbolBalan<TClave> Arbol(Antes);
  Arbol.Insertar(&Unica);
  // Both start out as non-null, so finding null afterwards shows that the removal did set them.
  TClave *Previo = &Unica, *Sgte = &Unica;
  EXPECT_TRUE(Arbol.Eliminar(&Unica, Previo, Sgte));
  EXPECT_EQ(Previo, nullptr);
  EXPECT_EQ(Sgte, nullptr);
  EXPECT_EQ(Arbol.GetContador(), 0);
  EXPECT_FALSE(Arbol.Existe(&Unica));
}

// Neighbours, balance and sizes against a sorted reference under random
// insertions and removals, zig-zag orders included.
TEST(TArbolBalan, NeighboursAndBalanceMatchASortedReference) {
  std::mt19937 Azar(5);
  std::vector<TClave> Claves(2000);
  for (int I = 0; I < 2000; ++I) Claves[I] = {int(Azar() % 100000), I};
  // Ties are broken by Orden, so no two items are equal. The reference needs this, as a set would
  // refuse a second item of equal key.
  auto Menor = [](const TClave *A, const TClave *B) {
    return A->Valor != B->Valor ? A->Valor < B->Valor : A->Orden < B->Orden;
  };
  TArbolBalan<TClave> Arbol(Menor);
  std::set<TClave *, decltype(Menor)> Referencia(Menor);
  // Each step toggles a random item: removed if present, inserted if not. This mixes both
  // operations and keeps the tree partly filled.
  for (int Paso = 0; Paso < 6000; ++Paso) {
    TClave *C = &Claves[Azar() % Claves.size()];
    TClave *Previo, *Sgte;
    if (Referencia.count(C)) {
      // The expected neighbours are read before the erase, which makes the iterator useless; both
      // ends are handled apart, as they have no neighbour.
      auto I = Referencia.find(C);
      TClave *EsperadoPrevio = I == Referencia.begin() ? nullptr : *std::prev(I);
      TClave *EsperadoSgte = std::next(I) == Referencia.end() ? nullptr : *std::next(I);
      ASSERT_TRUE(Arbol.Eliminar(C, Previo, Sgte));
      Referencia.erase(I);
      ASSERT_EQ(Previo, EsperadoPrevio);
      ASSERT_EQ(Sgte, EsperadoSgte);
    } else {
      Arbol.Insertar(C, Previo, Sgte);
      auto I = Referencia.insert(C).first;
      ASSERT_EQ(Previo, I == Referencia.begin() ? nullptr : *std::prev(I));
      ASSERT_EQ(Sgte, std::next(I) == Referencia.end() ? nullptr : *std::next(I));
    }
    ASSERT_EQ(Arbol.GetContador(), int32_t(Referencia.size()));
  }
  EXPECT_TRUE(EstaEquilibrado(Arbol.GetRaiz()));
  // Orden -1 sorts the probe before any item with Valor 50000, so it is equal to none. The search
  // for an absent item must still give its neighbours: the first item not below it and the one
  // before that.
  TClave Sonda{50000, -1};
  TClave *Previo, *Sgte;
  Arbol.Buscar(&Sonda, Previo, Sgte);
  auto I = Referencia.lower_bound(&Sonda);
  EXPECT_EQ(Sgte, I == Referencia.end() ? nullptr : *I);
  EXPECT_EQ(Previo, I == Referencia.begin() ? nullptr : *std::prev(I));
}

TEST(TArbolBalan, ClearReportsEveryNode) {
  std::vector<TClave> Claves{{1, 0}, {2, 1}, {3, 2}};
  // Declared before the tree, so the counter the callback refers to outlives it. Other actions are
  // reported through the same callback and are left out.
  int Eliminados = 0;
  TArbolBalan<TClave> Arbol(Antes, [&](TArbolBalan<TClave>::TNodo *, TAccionArbol A) {
    if (A == aaEliminar) ++Eliminados;
  });
  for (TClave &C : Claves) Arbol.Insertar(&C);
  Arbol.Limpiar();
  EXPECT_EQ(Eliminados, 3);
  EXPECT_EQ(Arbol.GetContador(), 0);
}

// Records what the plain and counting modes report.
struct TSumideroPrueba : ISumideroContorno {
  std::vector<std::tuple<int32_t, int32_t, int32_t>> Tramos;
  int32_t Vertices = 0;
  // Keeps just the limits and the mark of each run; the piece itself is not needed for the checks.
  void AgregarTramo(int32_t Lo, int32_t Hi, TPiezaSegmentos *, int32_t Marca) override {
    Tramos.emplace_back(Lo, Hi, Marca);
  }
  // Numbers the vertices from 1 up, so each call gets a different one.
  int32_t AgregarVertice(int32_t, TPiezaSegmentos *, int32_t) override { return ++Vertices; }
  void Enlazar(int32_t, int32_t) override {}
};

TEST(TArbolSegmentos, TwoPositionsMakeOneTrapezoidRun) {
  TArbolSegmentos Arbol;
  Arbol.Construir(3, msTrapecios);
  // The cover opened by the first piece is closed by the second, and only then is there a run. It
  // spans the pieces' own limits, 1 to 2.
  TPiezaSegmentos Izquierda{1, 2, 0, 0}, Derecha{1, 2, 3, 0};
  Arbol.Cubrir(&Izquierda);
  Arbol.Descubrir(&Derecha);
  ASSERT_EQ(Arbol.GetTramos().size(), 1u);
  EXPECT_EQ(Arbol.GetTramos()[0].Lo, 1);
  EXPECT_EQ(Arbol.GetTramos()[0].Hi, 2);
  EXPECT_EQ(Arbol.GetTramos()[0].Izquierda, &Izquierda);
}

TEST(TArbolSegmentos, TrapezoidRunBelongsToThePieceThatBeganTheCover) {
  TArbolSegmentos Arbol;
  Arbol.Construir(6, msTrapecios);
  // The cover goes 1, 2, 1, 0. C brings it down to 1, which reports nothing; D brings it to 0 and
  // closes the run that A opened, so B and C appear nowhere.
  TPiezaSegmentos A{1, 5, 0, 0}, B{1, 5, 0, 0}, C{1, 5, 3, 0}, D{1, 5, 3, 0};
  Arbol.Cubrir(&A);
  Arbol.Cubrir(&B);
  Arbol.Descubrir(&C);
  EXPECT_TRUE(Arbol.GetTramos().empty());
  Arbol.Descubrir(&D);
  ASSERT_EQ(Arbol.GetTramos().size(), 1u);
  EXPECT_EQ(Arbol.GetTramos()[0].Izquierda, &A);
  EXPECT_EQ(Arbol.GetTramos()[0].Derecha, &D);
  EXPECT_EQ(Arbol.GetTramos()[0].Lo, 1);
  EXPECT_EQ(Arbol.GetTramos()[0].Hi, 5);
}

// A wide cover closed before a narrow older one inside it: each strip keeps
// the piece that opened its own cover, so the runs never overlap.
TEST(TArbolSegmentos, NestedCoversClosedOutOfOrderDoNotOverlap) {
  TArbolSegmentos Arbol;
  Arbol.Construir(4, msTrapecios); // positions 1..3
  TPiezaSegmentos Estrecha{1, 2, 0, 0}, Ancha{1, 3, 0, 0}, CierraAncha{1, 3, 3, 0}, CierraEstrecha{1, 2, 3, 0};
  Arbol.Cubrir(&Estrecha);
  Arbol.Cubrir(&Ancha);
  // Strip 2 falls to 0 here and is reported, while strip 1 falls from 2 to 1 and stays open until
  // the narrow cover closes. Each strip is thus counted once.
  Arbol.Descubrir(&CierraAncha);
  Arbol.Descubrir(&CierraEstrecha);
  int32_t Cubierto[4] = {0, 0, 0, 0};
  for (const TTramoDescubierto &T : Arbol.GetTramos())
    for (int32_t I = T.Lo; I < T.Hi; ++I) ++Cubierto[I];
  EXPECT_EQ(Cubierto[1], 1);
  EXPECT_EQ(Cubierto[2], 1);
}

TEST(TArbolSegmentos, PlainModeReportsLeavingAndReturningToZero) {
  // The order of the signs must not matter: the first change leaves zero and the second returns to
  // it, whether the value in between is 1 or -1.
  struct {
    const char *Nombre;
    int32_t Primero, Segundo;
  } Casos[] = {{"+1 then -1", 1, -1}, {"-1 then +1", -1, 1}};
  for (const auto &C : Casos) {
    TSumideroPrueba Sumidero;
    TArbolSegmentos Arbol;
    Arbol.Construir(6, msPlano, &Sumidero);
    TPiezaSegmentos A{1, 5, 0, 0}, B{1, 5, 3, 0};
    Arbol.Cambiar(&A, C.Primero);
    Arbol.Cambiar(&B, C.Segundo);
    std::vector<int32_t> Marcas;
    for (auto [Lo, Hi, Marca] : Sumidero.Tramos) Marcas.push_back(Marca);
    // Runs may come in pieces, so only the set of marks is compared: 0 from the piece that left
    // zero and 3 from the one that returned. Sorting brings equal marks together for unique.
    std::sort(Marcas.begin(), Marcas.end());
    Marcas.erase(std::unique(Marcas.begin(), Marcas.end()), Marcas.end());
    EXPECT_EQ(Marcas, (std::vector<int32_t>{0, 3})) << C.Nombre;
  }
}

} // namespace

// FormasUsuarioTest.cpp - what the user draws on the job's placement sheets
// for the optimiser: blocks of shapes cut as drawn, and shapes drawn in a
// host's holes.
#include "optimiser/Mochila.h"

#include "model/Patron.h"
#include "model/UbiVix.h"
#include "engine/optimiser/HojasPrueba.h"
#include "engine/optimiser/TrabajosPrueba.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <vector>

using namespace prueba;

namespace {

void Opciones(TVix &V, bool Anidar) {
  TOpcionesCalculo O = V.GetCalculo()->GetOpciones() & ~(ConOpcion(ocRellenarPatrones) | ConOpcion(ocCombinarFormas));
  V.GetCalculo()->SetOpciones(Anidar ? O | ConOpcion(ocAnidarFormas) : O & ~ConOpcion(ocAnidarFormas));
}

TUbiVix *Hoja(TVix &V) { return static_cast<TUbiVix *>(V.GetUbisVix()->Agregar()); }

// A pole of P's shape whose rectangle starts at (X, Y).
TPolo *Poner(TUbiVix *H, TPieza *P, double X, double Y, int32_t IDPuzle, int32_t Rotacion = 0) {
  auto *Polo = static_cast<TPolo *>(
      H->GetPolos()->Agregar(std::make_unique<TPolo>(P->GetForma(), 0, 0, false, Rotacion)));
  const TRRect R = Polo->GetRect();
  Polo->SetVec({X - R.X1, Y - R.Y1});
  Polo->SetIDPuzle(IDPuzle);
  return Polo;
}

const TPuzle *PuzleUser(const TMochila &M) {
  for (const auto &P : M.Puzles)
    if (P->Tipo == tpUser || P->Tipo == tpUbi)
      return P.get();
  return nullptr;
}

int32_t CuantosUser(const TMochila &M) {
  int32_t N = 0;
  for (const auto &P : M.Puzles)
    N += P->Tipo == tpUser || P->Tipo == tpUbi;
  return N;
}

// The disc fits the notch of an L of 100 exactly: on a 100 x 100 sheet the
// two go together only as the user drew them.
TEST(FormasUsuario, APuzzleOfTwoShapesIsCutAsTheUserDrewIt) {
  TVix V;
  Opciones(V, false);
  Material(V, 100, 100);
  TPieza *L = PiezaForma(V, {Ele(50)}, 1);
  TPieza *D = Disco(V, 1);
  TUbiVix *H = Hoja(V);
  Poner(H, L, 200, 300, 1);
  Poner(H, D, 250, 350, 1);
  {
    TMochila M(&V, nullptr);
    ASSERT_EQ(M.PuzlesUser.size(), 1u);
    M.CalcularPuzles();
    ASSERT_EQ(CuantosUser(M), 1);
    const TPuzle &P = *PuzleUser(M);
    EXPECT_EQ(P.Tipo, tpUser);
    EXPECT_EQ(P.Rect.Largo(), M.LargoMax) << "the block starts at the origin, as wide as the L";
    EXPECT_EQ(P.Cants, AInt32({1, 1}));
    EXPECT_FALSE(P.Redravos.empty());
  }
  ASSERT_TRUE(CalcularTrabajo(V));
  // Patterns kept with no repetition are left aside.
  std::vector<TPatron *> Cortados;
  for (int32_t I = 1; I <= V.GetPatrones()->Contador(); ++I)
    if (V.GetPatron(I)->GetRepExacta() > 0)
      Cortados.push_back(V.GetPatron(I));
  ASSERT_EQ(Cortados.size(), 1u) << "one sheet holds both, as drawn";
  TPatron *Patron = Cortados.front();
  EXPECT_EQ(Patron->GetRepExacta(), 1);
  EXPECT_EQ(Patron->GetMulPieza(L->GetID()), 1);
  EXPECT_EQ(Patron->GetMulPieza(D->GetID()), 1);
  EXPECT_EQ(ComprobarHojas(Patron->GetRaiz()), 2);
  EXPECT_GE(D->GetRealVsOrden().ComoDouble(), 0);
}

// Loose shapes (no puzzle number) drawn together are one block of placements.
TEST(FormasUsuario, LooseShapesOfASheetAreOneBlockOfPlacements) {
  TVix V;
  Opciones(V, false);
  Material(V, 300, 250);
  TPieza *D = Disco(V, 4);
  TUbiVix *H = Hoja(V);
  Poner(H, D, 0, 0, 0);
  Poner(H, D, 60, 0, 0);
  TMochila M(&V, nullptr);
  M.CalcularPuzles();
  ASSERT_EQ(CuantosUser(M), 1);
  const TPuzle &P = *PuzleUser(M);
  EXPECT_EQ(P.Tipo, tpUbi);
  EXPECT_EQ(P.Cants, AInt32({2}));
  EXPECT_EQ(P.Rect.Largo(), 2 * M.LargoPza[1] + V.InternalDim(10)) << "the user's gap is kept";
}

// What becomes of a drawn group: a block, a layout in a host's holes, or
// nothing (some shapes in a hole, some not).
TEST(FormasUsuario, DrawnGroupsAreBlocksLayoutsOrIgnored) {
  struct TCaso {
    const char *Nombre;
    bool Anidar;
    std::vector<std::pair<double, double>> Discos; // rectangle corners; the ring at (0, 0)
    size_t Puzles, Layouts;
  } Casos[] = {
      {"a disc in the hole, nesting on", true, {{25, 25}}, 0, 1},
      {"a disc in the hole, nesting off", false, {{25, 25}}, 1, 0},
      {"a disc beside the ring", true, {{110, 0}}, 1, 0},
      {"one disc in the hole, one beside", true, {{25, 25}, {110, 0}}, 0, 0},
  };
  for (const TCaso &C : Casos) {
    TVix V;
    Opciones(V, C.Anidar);
    Material(V, 300, 250);
    TPieza *R = Anillo(V, 2);
    TPieza *D = Disco(V, 4);
    TUbiVix *H = Hoja(V);
    Poner(H, R, 0, 0, 3);
    for (auto [X, Y] : C.Discos)
      Poner(H, D, X, Y, 3);
    TMochila M(&V, nullptr);
    EXPECT_EQ(M.PuzlesUser.size(), C.Puzles) << C.Nombre;
    ASSERT_EQ(M.AnidUser.size(), 2u);
    EXPECT_EQ(M.AnidUser[0].size(), C.Layouts) << C.Nombre << ": the ring is the host";
    EXPECT_TRUE(M.AnidUser[1].empty()) << C.Nombre;
  }
}

// A block is dropped when it cannot be cut as drawn: one of its shapes'
// pieces left the calculation (all its copies went into holes), or it holds
// more distinct pieces than a pattern may.
TEST(FormasUsuario, BlocksThatCannotBeCutAsDrawnAreDropped) {
  struct TCaso {
    const char *Nombre;
    bool Anidar;
    int32_t PiezasPatron;
    int32_t Bloques;
  } Casos[] = {
      {"as drawn", false, 0, 1},
      {"the disc nested into the ring's hole", true, 0, 0},
      {"two distinct pieces allowed", false, 2, 1},
      {"one distinct piece per pattern", false, 1, 0},
  };
  for (const TCaso &C : Casos) {
    TVix V;
    Opciones(V, C.Anidar);
    V.GetTecnologia()->SetPiezasPatron(C.PiezasPatron);
    Material(V, 300, 250);
    TPieza *R = Anillo(V, 1);
    TPieza *D = Disco(V, 1);
    TUbiVix *H = Hoja(V);
    Poner(H, R, 0, 0, 1);
    Poner(H, D, 110, 0, 1);
    TMochila M(&V, nullptr);
    ASSERT_EQ(M.PuzlesUser.size(), 1u) << C.Nombre;
    M.CalcularPuzles();
    EXPECT_EQ(CuantosUser(M), C.Bloques) << C.Nombre;
    M.QuitarAnidamiento();
    EXPECT_EQ(D->GetCantidad(), 1) << C.Nombre;
  }
}

// Placements of an inactive sheet, or of pieces that take no part, are not
// the user's blocks.
TEST(FormasUsuario, InactiveSheetsAndPiecesGiveNoBlocks) {
  TVix V;
  Opciones(V, false);
  Material(V, 300, 250);
  TPieza *D = Disco(V, 2);
  TPieza *Hecha = Disco(V, 0);
  TUbiVix *Apagada = Hoja(V);
  Poner(Apagada, D, 0, 0, 1);
  Poner(Apagada, D, 60, 0, 1);
  Apagada->SetActivo(false);
  TUbiVix *H = Hoja(V);
  Poner(H, D, 0, 0, 1);
  Poner(H, Hecha, 60, 0, 1);
  TMochila M(&V, nullptr);
  ASSERT_EQ(M.PuzlesUser.size(), 1u);
  EXPECT_EQ(M.PuzlesUser[0].size(), 1u) << "the disc of the piece with nothing to cut is left out";
}

// A disc drawn off-centre in a ring's hole: the nesting uses the user's
// layout for as many rings as there are discs, and the calculation puts the
// discs back where the user drew them, with the job's quantities right.
TEST(FormasUsuario, ALayoutDrawnInAHoleIsUsedAndTheTotalsStayRight) {
  TVix V;
  Opciones(V, true);
  Material(V, 300, 250);
  TPieza *R = Anillo(V, 2);
  TPieza *D = Disco(V, 3);
  TUbiVix *H = Hoja(V);
  Poner(H, R, 100, 100, 1);
  Poner(H, D, 122, 127, 1);
  {
    TMochila M(&V, nullptr);
    ASSERT_EQ(M.AnidUser[0].size(), 1u);
    M.CalcularPuzles();
    EXPECT_TRUE(M.AnidUser.empty());
    ASSERT_EQ(M.Anidamiento.size(), 1u);
    const std::deque<TAnidamiento> &Capas = M.Anidamiento.begin()->second;
    ASSERT_EQ(Capas.size(), 1u);
    EXPECT_EQ(Capas[0].Cant, 2) << "both rings take the drawn disc";
    ASSERT_EQ(Capas[0].Ubicaciones.size(), 1u);
    const MotorUbi::TRectangulo Anillo = M.FigsPza[1].GetRect(), Disco = Capas[0].Ubicaciones[0].Rect;
    EXPECT_EQ(Disco.X1 - Anillo.X1, V.InternalDim(22));
    EXPECT_EQ(Disco.Y1 - Anillo.Y1, V.InternalDim(27));
    EXPECT_EQ(D->GetCantidad(), 1);
    M.QuitarAnidamiento();
  }
  EXPECT_EQ(D->GetCantidad(), 3);
  ASSERT_TRUE(CalcularTrabajo(V));
  EXPECT_EQ(D->GetCantidad(), 3);
  EXPECT_EQ(R->GetRealVsOrden().ComoDouble(), 0);
  EXPECT_EQ(D->GetRealVsOrden().ComoDouble(), 0);
  int32_t Colocadas = 0, ComoDibujados = 0;
  for (int32_t I = 1; I <= V.GetPatrones()->Contador(); ++I) {
    TPatron *P = V.GetPatron(I);
    Colocadas += ComprobarHojas(P->GetRaiz());
    if (P->GetRepExacta() == 0)
      continue;
    // Each ring placed with a disc at the drawn offset from its corner.
    const std::function<void(TDravo *)> Buscar = [&](TDravo *N) {
      if (N->GetIzq()) {
        Buscar(N->GetIzq());
        Buscar(N->GetDer());
        return;
      }
      TUbiDravo *U = N->GetUbi();
      for (int32_t A = 1; U && A <= U->GetPolos()->Contador(); ++A)
        for (int32_t B = 1; B <= U->GetPolos()->Contador(); ++B) {
          TPolo *PA = U->GetPolo(A), *PB = U->GetPolo(B);
          if (PA->GetForma() != R->GetForma() || PB->GetForma() != D->GetForma() || PA->GetRotacion() != 0)
            continue;
          const TRRect RA = PA->GetRect(), RB = PB->GetRect();
          ComoDibujados += std::abs(RB.X1 - RA.X1 - 22) < 1e-3 && std::abs(RB.Y1 - RA.Y1 - 27) < 1e-3;
        }
    };
    Buscar(P->GetRaiz());
  }
  EXPECT_GT(Colocadas, 0);
  EXPECT_GT(ComoDibujados, 0) << "a ring carries its disc as drawn";
}

} // namespace

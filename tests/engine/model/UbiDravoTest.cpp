// UbiDravoTest.cpp - the placement of a cut-tree leaf: its area, its counts
// of pieces and the joining of two placement leaves.
#include "ArbolFixture.h"

#include "geometry/Polo.h"
#include "model/Pieza.h"
#include "model/UbiDravo.h"
#include "model/UbiVix.h"

#include <gtest/gtest.h>

using namespace arbol;

namespace {
// A piece of 10 x 20 whose shape is that rectangle about the origin.
TPieza *PiezaConForma(TTrabajo &T) {
  // The corners at ±5 and ±10 centre the shape on the origin, so a pole at (5, 10) without
  // rotation puts its lower left corner at (0, 0).
  TPieza *Q = T.Pieza(10, 20);
  Q->SetForma(std::make_unique<TForma>(&T.V));
  auto C = std::make_unique<TContorno>(&T.V);
  for (TRPoint P : {TRPoint{-5, -10}, TRPoint{5, -10}, TRPoint{5, 10}, TRPoint{-5, 10}})
    C->GetSegmentos()->Agregar(std::make_unique<TLinea>(&T.V, P));
  // Agregar takes ownership of the contour and returns a plain pointer to it, which is used here
  // to add the reference point. The shape must already be attached to the piece.
  auto *K = static_cast<TContorno *>(Q->GetForma()->GetContornos()->Agregar(std::move(C)));
  K->GetRefs()->Agregar(std::make_unique<TRefCon>(&T.V, 0.0, 0.0));
  return Q;
}
} // namespace

// The leaf is 1000 wide and the margin of 5 counts on both sides, so 990 remains. The same 10
// comes off the height. The rectangle starts at (0, 0) and not at (5, 5), so it is given relative
// to the usable area.
TEST(UbiDravo, TheAreaIsTheLeafLessItsMargins) {
  TTrabajo T(0);
  T.Arbol(T.Corte(ddVertical, 1000, T.Ubi(5), T.Resto()));
  TUbiDravo *U = T.Raiz()->GetIzq()->GetUbi();
  ASSERT_NE(U, nullptr);
  const TRRect A = U->GetRectArea();
  EXPECT_DOUBLE_EQ(A.X1, 0);
  EXPECT_DOUBLE_EQ(A.Y1, 0);
  EXPECT_DOUBLE_EQ(A.X2, 990);
  EXPECT_DOUBLE_EQ(A.Y2, 490);
  EXPECT_TRUE(U->Habilitado());
  TUbiDravo Suelta(&T.V);
  EXPECT_FALSE(Suelta.Habilitado()) << "a placement that hangs nowhere";
}

// A single pole counts one piece and a matrix pole counts rows times columns, here 2 x 2 = 4. The
// steps of 10 and 20 equal the piece's size, so the copies touch without overlapping.
TEST(UbiDravo, PiecesOfThePlacedShapesAndTheJoin) {
  TTrabajo T(0);
  TPieza *Q = PiezaConForma(T);
  T.Arbol(T.Corte(ddVertical, 500, T.Ubi(), T.Ubi()));
  TUbiDravo *A = T.Raiz()->GetIzq()->GetUbi();
  TUbiDravo *B = T.Raiz()->GetDer()->GetUbi();
  A->GetPolos()->Agregar(std::make_unique<TPolo>(Q->GetForma(), 5, 10, false, 0));
  B->GetPolos()->Agregar(std::make_unique<TPoloMatriz>(Q->GetForma(), 5, 10, false, 0, 10, 20, 2, 2));
  EXPECT_EQ(A->GetMulPieza(Q), 1);
  EXPECT_EQ(B->GetMulPieza(Q), 4);
  ASSERT_EQ(B->PiezasColocadas().size(), 1u);
  EXPECT_EQ(B->PiezasColocadas()[0], std::make_pair(Q, 4));
  // B's shapes span 0 to 20 in X. Moved by 500 they end at 520, and the total becomes 1 + 4 = 5.
  A->Absorber(*B, 500, 0);
  EXPECT_EQ(A->GetTotalFormas(), 5);
  EXPECT_DOUBLE_EQ(A->GetRect().X2, 520) << "the joined poles moved by the offset";
  A->EliminaPieza(Q);
  EXPECT_EQ(A->GetTotalFormas(), 0);
  EXPECT_EQ(A->GetPolos()->Contador(), 0);
}

// A pole points to a shape that belongs to a piece of one job. Moving the placement to another job
// must therefore bring a copy of the piece along and point the pole to the copy's shape. A second
// placement of the same piece must reuse that copy and not add another.
TEST(UbiDravo, AnotherJobPlacesTheShapeOfItsOwnPiece) {
  TTrabajo T(0), Otro(0);
  TPieza *Q = PiezaConForma(T);
  TUbiDravo U(&T.V);
  U.GetPolos()->Agregar(std::make_unique<TPolo>(Q->GetForma(), 5, 10, false, 0));
  U.SetVix(&Otro.V);
  ASSERT_EQ(Otro.V.GetPiezas()->Contador(), 1) << "a copy of the piece came along";
  TForma *F = Otro.V.GetPieza(1)->GetForma();
  EXPECT_EQ(U.GetPolo(1)->GetForma(), F);
  EXPECT_EQ(U.GetMulForma(F), 1);
  EXPECT_EQ(U.GetMulForma(Q->GetForma()), 0);
  TUbiDravo V(&T.V);
  V.GetPolos()->Agregar(std::make_unique<TPolo>(Q->GetForma(), 5, 10, false, 0));
  V.SetVix(&Otro.V);
  EXPECT_EQ(Otro.V.GetPiezas()->Contador(), 1) << "the second time the copy is found by its stamp";
  EXPECT_EQ(V.GetPolo(1)->GetForma(), F);
}

TEST(UbiArchivoTrabajo, AJobWithPlacementsWritesReadsAndWritesTheSameBytes) {
  TTrabajo T(0);
  TPieza *Q = PiezaConForma(T);
  T.Arbol(T.Corte(ddVertical, 500, T.Ubi(), T.Resto()));
  // Turned by 90 degrees the piece measures 20 by 10, so steps of 25 and 15 leave gaps of 5. The
  // matrix holds 2 x 3 = 6 shapes, the total checked after reading.
  T.Raiz()->GetIzq()->GetUbi()->GetPolos()->Agregar(
      std::make_unique<TPoloMatriz>(Q->GetForma(), 50, 50, false, 90, 25, 15, 2, 3));
  auto *U = static_cast<TUbiVix *>(T.V.GetUbisVix()->Agregar());
  U->SetDesc("Mesa");
  U->GetPolos()->Agregar(std::make_unique<TPolo>(Q->GetForma(), 5, 10, true, 180));
  const std::string Hex = T.V.WriteToHexStr();

  TVix Leido;
  // The job's placement is read while its piece does not exist yet, so its link to the shape can
  // only be completed once the pieces are loaded.
  Leido.ReadFromHexStr(Hex);
  ASSERT_EQ(Leido.GetUbisVix()->Contador(), 1);
  TUbiVix *L = Leido.GetUbi(1);
  ASSERT_EQ(L->GetPolos()->Contador(), 1);
  EXPECT_EQ(L->GetPolo(1)->GetForma(), Leido.GetPieza(1)->GetForma())
      << "the job's placement comes before the pieces and still finds its shape";
  EXPECT_EQ(L->GetTotalFormas(), 1);
  TUbiDravo *D = Leido.GetPatron(1)->GetRaiz()->GetIzq()->GetUbi();
  ASSERT_NE(D, nullptr);
  EXPECT_EQ(D->GetTotalFormas(), 6);
  EXPECT_EQ(Leido.WriteToHexStr(), Hex) << "what is read writes back identically";
}

// VixUtilsFigurasTest.cpp - shapes and poles turned into nesting records, and
// curve scripts sampled into polylines.
#include "model/VixUtilsFiguras.h"

#include "geometry/Forma.h"
#include "geometry/Polo.h"
#include "model/Pieza.h"
#include "model/Unidades.h"
#include "model/UbiVix.h"
#include "model/VixExcepciones.h"
#include "model/Vixorio.h"
#include "script/Teskal.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// A job in millimetres to 0.01 (100 internal units a millimetre) whose
// pieces each hold a rectangle shape.
struct TJobFiguras {
  TVix Vix;
  // Points to a layout held by Vix, so it is valid only as long as the fixture lives.
  TUbiVix *Ubi;

  TJobFiguras() {
    // Two decimals give 10 to the power 2 = 100 internal units per millimetre, the factor behind
    // the expected numbers below.
    Vix.GetUnidades()->SetPrecisionUM(2);
    Ubi = static_cast<TUbiVix *>(Vix.GetUbisVix()->Agregar());
  }

  // Adds a new piece on each call, so two shapes never share an owner ID. The shape, its contour
  // and the reference are handed over to their containers; the returned pointer is borrowed from
  // the piece.
  TForma *Forma(double Largo, double Ancho) {
    TPieza *P = Vix.GetPiezas()->Agregar();
    P->SetForma(std::make_unique<TForma>(&Vix));
    TForma *F = P->GetForma();
    auto *C = static_cast<TContorno *>(F->GetContornos()->Agregar(TContorno::Rectangulo(&Vix, Largo, Ancho)));
    C->GetRefs()->Agregar(std::make_unique<TRefCon>(&Vix, 0.0, 0.0));
    return F;
  }
};

TEST(modelFiguras, EmptyListsGiveEmptyRecords) {
  TListaFormas Formas;
  // The output starts with two records to show that old contents are discarded, not added to; Ubis
  // below starts with three for the same reason.
  MotorUbi::AFigura Figs(2);
  CrearFigsCalc(Formas, Figs, 1);
  EXPECT_TRUE(Figs.empty());
  TJobFiguras J;
  Formas = {J.Forma(10, 5)};
  MotorUbi::AUbicacion Ubis(3);
  CrearPolosCalc(Formas, *J.Ubi->GetPolos(), Ubis);
  EXPECT_TRUE(Ubis.empty());
  EXPECT_EQ(Formas.size(), 1u);
}

TEST(modelFiguras, AFigureCarriesTheShapesRulesInInternalUnits) {
  TJobFiguras J;
  TForma *A = J.Forma(10, 5);
  TForma *B = J.Forma(4, 4);
  A->SetMulPuzle(2);
  A->SetMulRelleno(7);
  A->SetRotacion(90);
  A->SetReflexion(true);
  A->SetPuzle(false);
  A->GetPieza()->SetDistancia(3); // half of it is the shape's gap
  MotorUbi::AFigura Figs;
  CrearFigsCalc({A, B}, Figs, 3);
  ASSERT_EQ(Figs.size(), 2u);
  const MotorUbi::TFigura &F = Figs[0];
  EXPECT_EQ(F.Dueno, A->GetPieza()->GetID());
  EXPECT_EQ(Figs[1].Dueno, B->GetPieza()->GetID());
  // Half the distance of 3 mm is 1.5 mm, or 150 internal units.
  EXPECT_EQ(F.GetSangria(), 150);
  // The third argument is the factor: 2 * 3 = 6, while the fill multiple keeps its 7.
  EXPECT_EQ(F.MulPuzle, 6) << "the factor multiplies the puzzle multiple only";
  EXPECT_EQ(F.MulRelleno, 7);
  EXPECT_EQ(F.GetRotacion(), 90);
  EXPECT_EQ(F.GetReflexion(), 1);
  EXPECT_FALSE(F.Puzle);
  EXPECT_TRUE(F.Relleno);
  // The 10 by 5 mm rectangle measures 1000 by 500 units, so areas grow with the square of the
  // precision.
  EXPECT_EQ(F.GetArea(), int64_t{1000} * 500);
  EXPECT_EQ(Figs[1].GetArea(), int64_t{400} * 400);
}

TEST(modelFiguras, PolesNameTheirShapesIndexAndCarryTheirMatrix) {
  TJobFiguras J;
  TForma *A = J.Forma(10, 5);
  TForma *B = J.Forma(4, 4);
  TPolos &Polos = *J.Ubi->GetPolos();
  Polos.Agregar(std::make_unique<TPolo>(B, 1.5, 2, false, 90));
  Polos.Agregar(std::make_unique<TPoloMatriz>(A, 20, 30, true, 180, 11, 6, 3, 2));
  auto *Otro = static_cast<TPolo *>(Polos.Agregar(std::make_unique<TPolo>(B, 0, 0, false, 0)));
  Otro->SetIDPuzle(4);
  // B is left out on purpose. The list is both input and output: poles refer to shapes by pointer,
  // the records by index into this list, so a shape not found is added at the end, here at index
  // 1.
  TListaFormas Formas = {A};
  MotorUbi::AUbicacion Ubis;
  CrearPolosCalc(Formas, Polos, Ubis);
  // The indices checked below mean nothing unless this order holds, hence the ASSERT. The records
  // themselves follow the order of the poles.
  ASSERT_EQ(Formas, (TListaFormas{A, B})) << "a missing shape is appended once";
  ASSERT_EQ(Ubis.size(), 3u);
  EXPECT_EQ(Ubis[0].Figura, 1);
  EXPECT_EQ(Ubis[2].Figura, 1);
  EXPECT_EQ(Ubis[1].Figura, 0);
  EXPECT_EQ(Ubis[0].Pos.X, 150);
  EXPECT_EQ(Ubis[0].Pos.Y, 200);
  EXPECT_EQ(Ubis[0].Rotacion, 90);
  EXPECT_EQ(Ubis[0].Reflexion, 0);
  EXPECT_EQ(Ubis[0].Cols, 0) << "a simple pole keeps the new record's zeros";
  EXPECT_EQ(Ubis[1].Reflexion, 1);
  // The column and row steps of 11 and 6 mm are converted like positions, while the counts 3 and 2
  // pass unscaled.
  EXPECT_EQ(Ubis[1].DX, 1100);
  EXPECT_EQ(Ubis[1].DY, 600);
  EXPECT_EQ(Ubis[1].Cols, 3);
  EXPECT_EQ(Ubis[1].Rows, 2);
  EXPECT_EQ(Ubis[2].IDPuzle, 4);
}

TEST(modelFiguras, ALengthBeyondTheInternalGridIsRefused) {
  TJobFiguras J;
  TForma *A = J.Forma(10, 5);
  // 200000 mm times 100 is 20,000,000 units, above MaxInternalDim (16,777,215). The conversion
  // must raise instead of storing a wrong position.
  J.Ubi->GetPolos()->Agregar(std::make_unique<TPolo>(A, 200000, 0, false, 0));
  TListaFormas Formas;
  MotorUbi::AUbicacion Ubis;
  EXPECT_THROW(CrearPolosCalc(Formas, *J.Ubi->GetPolos(), Ubis), EOverflowDim);
}

TEST(modelFiguras, ACurveScriptGivesItsPolylineFromThePoint) {
  TJobFiguras J;
  TForma *A = J.Forma(10, 5);
  // The @ stands for the parameter, and each result is added to the start point. At 0.3 the script
  // gives (3, 0.9), hence (13, 20.9). The steps reach 0.9, and the end value 1 is then added as a
  // shorter last step.
  ARPoint P = InterpolaCurva(A, TRPoint{10, 20}, 0, 1, 0.3, "(VECTOR (* 10 @) (* 10 (* @ @)))");
  const ARPoint Esperado = {{10, 20}, {13, 20.9}, {16, 23.6}, {19, 28.1}, {20, 30}};
  ASSERT_EQ(P.size(), Esperado.size());
  for (size_t I = 0; I < P.size(); ++I) {
    EXPECT_NEAR(P[I].X, Esperado[I].X, 1e-9) << I;
    EXPECT_NEAR(P[I].Y, Esperado[I].Y, 1e-9) << I;
  }
  // A step that divides the range gives no repeated last point.
  EXPECT_EQ(InterpolaCurva(A, {}, 0, 1, 0.5, "(VECTOR @ 0)").size(), 3u);
  // An error inside the script reaches the caller as ETeskal instead of yielding a partial
  // polyline.
  EXPECT_THROW(InterpolaCurva(A, {}, 0, 1, 0.5, "(VECTOR (/ 1 0) 0)"), ETeskal);
}

} // namespace

// DravoAjusteTest.cpp - tidying cut trees into their normal form, and their remnants.
#include "ArbolFixture.h"

#include "model/Unidades.h"
#include "model/VixExcepciones.h"

#include <gtest/gtest.h>

using namespace arbol;

namespace {

class TUbiFalla : public TUbiDravo {
public:
  using TUbiDravo::TUbiDravo;
  void Absorber(TUbiDravo &, double, double) override { throw EVix("falla"); }
};

// No leaf of a sound tree has a negative size.
bool TamanosSanos(TPatron *P) {
  bool Ok = true;
  P->Recorrer(ocPreOrden, [&](TDravo *N) { Ok = Ok && N->GetLargo() >= 0 && N->GetAncho() >= 0; });
  return Ok;
}

TEST(DravoAjuste, SiblingsEndInKeyOrder) {
  struct {
    const char *Caso;
    float Corte, L3, L7;
    bool TresPrimero;
  } Casos[] = {
      {"equal sizes: by piece ID", 498, 498, 498, true},
      {"different sizes: the smaller first", 600, 600, 396, false},
  };
  for (const auto &C : Casos) {
    TTrabajo T(4);
    TPieza *P[8] = {};
    for (int I = 1; I <= 7; ++I)
      P[I] = T.Pieza(I == 3 ? C.L3 : I == 7 ? C.L7 : 10, 500);
    // The block of 7 comes first when the sizes are equal, second when it is the smaller one.
    TPieza *Primera = C.TresPrimero ? P[7] : P[3], *Segunda = C.TresPrimero ? P[3] : P[7];
    T.Arbol(T.Corte(ddVertical, C.Corte, T.Bloque(Primera, 1, 1, 0, 0), T.Bloque(Segunda, 1, 1, 0, 0)));
    T.Raiz()->DoAjustarDravos();
    EXPECT_EQ(T.Raiz()->GetIzq()->GetIDPieza(), C.TresPrimero ? 3 : 7) << C.Caso;
    EXPECT_FALSE(T.V.Tiene(eAjustando)) << C.Caso;
  }
}

TEST(DravoAjuste, JoiningRemnants) {
  struct {
    const char *Caso;
    bool Bloque, Flag;
    const char *Esperado;
  } Casos[] = {
      {"two remnants merge", false, false, "R"},
      {"a block absorbs its neighbouring remnant", true, true, "B1:2x3"},
      {"without the flag only remnants merge", true, false, "V500(B1:2x3,R)"},
  };
  for (const auto &C : Casos) {
    TTrabajo T(4);
    TPieza *P = T.Pieza(100, 50);
    T.Arbol(T.Corte(ddVertical, 500, C.Bloque ? T.Bloque(P, 2, 3, 104, 54) : T.Resto(), T.Resto()));
    T.Raiz()->UnirSobrante(C.Flag);
    EXPECT_EQ(Texto(T.Raiz()), C.Esperado) << C.Caso;
  }
}

TEST(DravoAjuste, CuttingSpareOff) {
  struct {
    const char *Caso;
    float Corte; // the block's leaf is the first child of a vertical cut there; 0: the root
    int32_t CY;
    float CM;    // longest cut, 0 for none
    float Reuti; // reusable width (length 250), 0 for reuse disabled
    bool Flag;
    const char *Esperado;
  } Casos[] = {
      // 204 x 50 of pieces in 1000 x 500: the strip above (446 x 1000 after the
      // kerf) is larger than the one to the right and than the block.
      {"reuse disabled: a strip as large as the block", 0, 1, 0, 0, false, "H50(B1:2x1,R)"},
      {"with the flag any measurable strip", 0, 1, 0, 0, true, "H50(B1:2x1,R)"},
      // 100 x 428 of pieces in a leaf 300 x 500: the strip to the right is the larger one...
      {"the larger strip", 300, 8, 0, 50, false, "V300(V100(B1:1x8,R),R)"},
      // ...but its cut, 500 long, is longer than the longest cut: the strip above is reusable.
      {"a cut too long is never made", 300, 8, 400, 50, false, "V300(H428(B1:1x8,R),R)"},
  };
  for (const auto &C : Casos) {
    TTrabajo T(4, [&](TTecnologia &Tec) {
      Tec.SetDravoMaximo(C.CM);
      if (C.Reuti > 0) {
        Tec.SetHabilitarReuti(true);
        Tec.SetLargoReuti(250);
        Tec.SetAnchoReuti(C.Reuti);
      }
    });
    TPieza *P = T.Pieza(100, 50);
    auto Bloque = T.Bloque(P, C.CY == 1 ? 2 : 1, C.CY, 104, 54);
    T.Arbol(C.Corte == 0 ? std::move(Bloque) : T.Corte(ddVertical, C.Corte, std::move(Bloque), T.Resto()));
    T.Raiz()->CortarSobrante(C.Flag);
    EXPECT_EQ(Texto(T.Raiz()), C.Esperado) << C.Caso;
    EXPECT_TRUE(TamanosSanos(T.P)) << C.Caso;
  }
}

// Spares narrower than what a cut needs stay where they are.
TEST(DravoAjuste, NarrowSparesStay) {
  struct {
    const char *Caso;
    float Corte; // the leaf of a 300 long block
  } Casos[] = {
      {"a spare below one internal unit", 300.005f},
      {"a measurable spare narrower than the kerf", 302},
      {"a spare exactly as wide as the kerf", 304},
  };
  for (const auto &C : Casos) {
    TTrabajo T(4);
    TPieza *P = T.Pieza(100, 500);
    T.Arbol(T.Corte(ddVertical, C.Corte, T.Bloque(P, 3, 1, 100, 500), T.Resto()));
    ASSERT_GT(T.Raiz()->GetIzq()->GetSX(), 0) << C.Caso;
    std::string Antes = Texto(T.Raiz());
    T.Raiz()->CortarSobrante(true);
    EXPECT_EQ(Texto(T.Raiz()), Antes) << C.Caso;
    EXPECT_TRUE(TamanosSanos(T.P)) << C.Caso;
  }
  // A strip wider than the kerf is cut off and keeps what the kerf leaves.
  TTrabajo T(4);
  TPieza *P = T.Pieza(100, 500);
  T.Arbol(T.Corte(ddVertical, 310, T.Bloque(P, 3, 1, 100, 500), T.Resto()));
  T.Raiz()->CortarSobrante(true);
  ASSERT_EQ(Texto(T.Raiz()), "V310(V300(B1:3x1,R),R)");
  EXPECT_DOUBLE_EQ(T.Raiz()->GetIzq()->GetDer()->GetLargo(), 6);
}

TEST(DravoAjuste, OrderingRemnantsPutsTheLargerSecond) {
  for (bool ConCorte : {true, false}) {
    TTrabajo T(4);
    TPieza *P = T.Pieza(496, 346), *Q = T.Pieza(496, 500);
    // First a remnant 500 x 500; second a cut holding a 496 x 150 remnant, or a block.
    auto Segundo =
        ConCorte ? T.Corte(ddHorizontal, 346, T.Bloque(P, 1, 1, 500, 350), T.Resto()) : T.Bloque(Q, 1, 1, 500, 504);
    T.Arbol(T.Corte(ddVertical, 500, T.Resto(), std::move(Segundo)));
    T.Raiz()->OrdenarSobrante();
    EXPECT_TRUE(T.Raiz()->GetDer()->GetEsSobrante()) << ConCorte;
    EXPECT_DOUBLE_EQ(T.Raiz()->GetDer()->GetLargo(), 500) << ConCorte;
  }
}

TEST(DravoAjuste, RotationsThatSaveCuts) {
  struct {
    const char *Caso;
    float Agarre; // grip length
    bool Iguales; // the two halves hold the same pieces
    const char *Esperado;
  } Casos[] = {
      {"a rotation that joins the halves", 0, true, "H200(B1:10x2,B2:4x1)"},
      {"never with a grip length", 10, true, "V500(H200(B1:5x2,B2:2x1),H200(B1:5x2,B2:2x1))"},
      {"a rotation that saves nothing is undone", 0, false, "V500(H200(B1:5x2,B2:2x1),H200(B3:5x2,B4:2x1))"},
  };
  for (const auto &C : Casos) {
    TTrabajo T(0, [&](TTecnologia &Tec) { Tec.SetLongitudAgarre(C.Agarre); });
    TPieza *P1 = T.Pieza(100, 100), *P2 = T.Pieza(250, 300);
    TPieza *P3 = C.Iguales ? P1 : T.Pieza(100, 100), *P4 = C.Iguales ? P2 : T.Pieza(250, 300);
    T.Arbol(T.Corte(ddVertical, 500,
                    T.Corte(ddHorizontal, 200, T.Bloque(P1, 5, 2, 100, 100), T.Bloque(P2, 2, 1, 250, 300)),
                    T.Corte(ddHorizontal, 200, T.Bloque(P3, 5, 2, 100, 100), T.Bloque(P4, 2, 1, 250, 300))));
    T.Raiz()->DoAjustarDravos();
    EXPECT_EQ(Texto(T.Raiz()), C.Esperado) << C.Caso;
    EXPECT_FALSE(T.V.Tiene(eAjustando)) << C.Caso;
  }
}

// A cut moved back by less than its Single can resolve would stay put while
// the tidying kept moving it: every loop must still end.
TEST(DravoAjuste, LoopsEndWhenACutCannotMove) {
  TTrabajo T(0);
  T.V.GetUnidades()->SetPrecisionUM(6); // one internal unit is 1e-6
  // 900 - 899.99993896 - 2 x 3e-5: about 1.04e-6 of spare, measurable, but
  // far below half the Single step at 900 (3e-5).
  TPieza *P = T.Pieza(899.99993896484375f, 500);
  T.Arbol(T.Corte(ddVertical, 900, T.Bloque(P, 1, 1, 0, 0, 3e-5f), T.Resto()));
  double D = 0;
  ASSERT_TRUE(T.Raiz()->GetIzq()->CanReduceSX(D));
  ASSERT_GE(D, T.V.MinSob());
  ASSERT_TRUE(T.Raiz()->CanDiminish());
  T.Raiz()->OrdenarSobrante();
  EXPECT_FLOAT_EQ(T.Raiz()->GetDim(), 900);
  T.Raiz()->DoAjustarSobrante(false);
  T.Raiz()->DoAjustarDravos();
  EXPECT_TRUE(TamanosSanos(T.P));
  EXPECT_FALSE(T.V.Tiene(eAjustando));
}

TEST(DravoAjuste, AFailureClearsTheAdjustingState) {
  TTrabajo T(4);
  auto Corte = T.Corte(ddVertical, 300, T.Ubi(), T.Ubi());
  Corte->GetIzq()->DoSetUbi(std::make_unique<TUbiFalla>(&T.V));
  T.Arbol(std::move(Corte));
  EXPECT_THROW(T.Raiz()->AjustarDravos(), EVix);
  EXPECT_FALSE(T.V.Tiene(eAjustando));
  EXPECT_EQ(T.P->ContadorCambios, 0);
}

TEST(DravoAjuste, TheJobTidiesItsVisiblePatterns) {
  TTrabajo T(4);
  TPatron *Otro = T.V.GetPatrones()->Agregar(std::make_unique<TPatron>(&T.V, T.M));
  T.Arbol(T.Corte(ddVertical, 500, T.Resto(), T.Resto()));
  Otro->GetRaiz()->DoCutHorizontal(100);
  Otro->InvalidarCaches();
  int Ajustes = 0;
  T.V.AlAjustar = [&](TPatron *) { ++Ajustes; };
  T.V.AjustarSobrante(0);
  EXPECT_EQ(Texto(T.Raiz()), "R");
  EXPECT_EQ(Texto(Otro->GetRaiz()), "R");
  EXPECT_EQ(Ajustes, 2);
  T.Raiz()->DoCutVertical(300);
  T.V.AjustarPatrones();
  EXPECT_EQ(Texto(T.Raiz()), "R");
}

} // namespace

namespace {

// Trees made of random edits keep their pieces, and sound sizes, through every
// tidying routine; a fixed seed keeps the cases the same from run to run.
TEST(DravoAjuste, RandomTreesKeepTheirPieces) {
  uint32_t Semilla = 12345;
  auto Azar = [&](uint32_t N) {
    Semilla = Semilla * 1103515245u + 12345u;
    return (Semilla >> 8) % N;
  };
  for (int Caso = 0; Caso < 150; ++Caso) {
    TTrabajo T(Azar(3) * 2.0f, [&](TTecnologia &Tec) {
      Tec.SetSobranteMinimo(Azar(2) * 30.0);
      Tec.SetDravoMaximo(Azar(2) * 700.0);
      Tec.SetAgarreFormas(Azar(2) * 50.0);
      if (Azar(2)) {
        Tec.SetHabilitarReuti(true);
        Tec.SetLargoReuti(200);
        Tec.SetAnchoReuti(100);
      }
    });
    T.Pieza(120, 80);
    T.Pieza(60, 60);
    T.Pieza(200, 150);
    T.V.GetAreaTotal(); // up to date: the public edits below move the totals incrementally
    for (int Paso = 0; Paso < 12; ++Paso) {
      std::vector<TDravo *> Hojas;
      T.P->Recorrer(ocPreOrden, [&](TDravo *N) {
        if (N->GetEsFinal())
          Hojas.push_back(N);
      });
      TDravo *H = Hojas[Azar(static_cast<uint32_t>(Hojas.size()))];
      try {
        switch (Azar(4)) {
        case 0:
          H->CutVertical(Azar(2) ? 0 : 10.0 + Azar(400));
          break;
        case 1:
          H->CutHorizontal(Azar(2) ? 0 : 10.0 + Azar(200));
          break;
        default:
          H->DistribuirPieza(static_cast<int32_t>(Azar(3) + 1) * (Azar(2) ? 1 : -1));
          break;
        }
      } catch (const EVix &) {
        // A refused edit changes nothing.
      }
    }
    auto Cuenta = [&] {
      std::vector<int32_t> N(4);
      for (int32_t I = 1; I <= 3; ++I)
        N[static_cast<size_t>(I)] = T.Raiz()->GetMulPieza(I);
      return N;
    };
    const auto Antes = Cuenta();
    std::string Arbol = Texto(T.Raiz());
    // The public wrappers, then the orders in which the calculation's
    // completion, its finishing phase and the filling call the workers.
    switch (Caso % 5) {
    case 0:
      T.Raiz()->AjustarDravos();
      break;
    case 1:
      T.Raiz()->AjustarSobrante(0);
      break;
    case 2:
      T.Raiz()->CortarSobrante(true);
      T.Raiz()->OrdenarSobrante();
      T.Raiz()->UnirSobrante(false);
      break;
    case 3:
      T.Raiz()->DoAjustarDravos();
      T.Raiz()->DoAjustarSobrante(false);
      break;
    default:
      T.Raiz()->DoAjustarDravos();
      T.Raiz()->UnirSobrante(true);
      T.Raiz()->CortarSobrante(false);
      break;
    }
    EXPECT_EQ(Cuenta(), Antes) << Caso << " " << Arbol;
    EXPECT_TRUE(TamanosSanos(T.P)) << Caso << " " << Arbol << " -> " << Texto(T.Raiz());
    EXPECT_FALSE(T.V.Tiene(eAjustando));
    if (Caso % 5 > 1)
      continue; // the workers alone leave the totals to their caller
    TTotales Incremental = Totales(T.V);
    T.V.CalcularTotales();
    TTotales Fresco = Totales(T.V);
    EXPECT_NEAR(Incremental.Piezas, Fresco.Piezas, 1e-9) << Caso;
    EXPECT_NEAR(Incremental.Aprov, Fresco.Aprov, 1e-9) << Caso;
    EXPECT_NEAR(Incremental.Dravos, Fresco.Dravos, 1e-9) << Caso;
    EXPECT_NEAR(Incremental.LongDravos, Fresco.LongDravos, 1e-6) << Caso;
  }
}

} // namespace

// GcutTest.cpp - pricing alone reaches the optimum of Beasley's unconstrained
// guillotine instances (J. E. Beasley, "Algorithms for unconstrained
// two-dimensional guillotine cutting", JORS 36 (1985) 297-306): values are
// piece areas, no rotation, no kerf, level 3, the largest lattice bound.
#include "optimiser/Mochila.h"

#include "model/Patron.h"
#include "engine/optimiser/TrabajosPrueba.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace prueba;

namespace {

// Archivo is a name inside the data folder and Optimo an area, compared to within 1e-6.
struct TInstancia {
  const char *Archivo;
  double Optimo;
};

std::filesystem::path CarpetaDatos() {
  return std::filesystem::path(DRAVO_DATOS_PRUEBA) / "gcut";
}

// Reads the counts and sheet size, then one length, width and value per piece, and builds a job
// from them. A single pattern is priced with the file's values as duals, and its value comes back
// as a positive area.
double Resolver(const std::string &Archivo) {
  std::ifstream F(CarpetaDatos() / Archivo);
  // ASSERT_TRUE returns without a value, which does not compile in a function returning double, so
  // this is an EXPECT.
  EXPECT_TRUE(F) << Archivo;
  int32_t N, L, W;
  F >> N >> L >> W;
  TVix V;
  V.GetTecnologia()->SetRotarPiezas(false);
  V.GetCalculo()->SetNivelFinal(3);
  V.GetCalculo()->SetCotaRet(10000);
  Material(V, static_cast<float>(L), static_cast<float>(W));
  ADouble Valores;
  for (int32_t iPieza = 0; iPieza < N; ++iPieza) {
    int32_t PL, PW, Valor;
    F >> PL >> PW >> Valor;
    // Unconstrained: more copies than the sheet can hold.
    Pieza(V, static_cast<float>(PL), static_cast<float>(PW), 1000000, false);
    Valores.push_back(Valor);
  }
  TContexto Ctx(V, 3);
  TMochila M(&V, &Ctx.Progreso);
  M.CalcularPuzles();
  // Entry 0 is unused, pieces take 1 to N and the single sheet takes N + 1, hence N + 2 entries.
  // The sheet's dual stays at zero, so it adds nothing to the pattern's value.
  ADouble Y(static_cast<size_t>(N + 2), 0.0);
  for (int32_t iPieza = 0; iPieza < N; ++iPieza)
    Y[static_cast<size_t>(iPieza + 1)] = Valores[static_cast<size_t>(iPieza)];
  std::unique_ptr<TPatron> P;
  double Valor;
  // Phase 1 prices a pattern at minus its pieces' value.
  M.CalcularPatron(Y, P, Valor, 1, false);
  EXPECT_TRUE(P) << Archivo;
  if (P) {
    EXPECT_NEAR(M.ValorarPatron(P.get(), 1, Y), Valor, 1e-6) << Archivo << ": the tree holds what the cell says";
  }
  // Turns the sign back: a price of -56460 for gcut1 is returned as 56460.
  return -Valor;
}

class Gcut : public ::testing::TestWithParam<TInstancia> {};

TEST_P(Gcut, PricingReachesThePublishedOptimum) {
  EXPECT_NEAR(Resolver(GetParam().Archivo), GetParam().Optimo, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Beasley1985, Gcut,
                         ::testing::Values(TInstancia{"gcut1.txt", 56460}, TInstancia{"gcut2.txt", 60536},
                                           TInstancia{"gcut3.txt", 61036}, TInstancia{"gcut4.txt", 61698},
                                           TInstancia{"gcut5.txt", 246000}, TInstancia{"gcut6.txt", 238998},
                                           TInstancia{"gcut7.txt", 242567}, TInstancia{"gcut8.txt", 246633},
                                           TInstancia{"gcut9.txt", 971100}, TInstancia{"gcut10.txt", 982025},
                                           TInstancia{"gcut11.txt", 980096}, TInstancia{"gcut12.txt", 979986}),
                         [](const auto &Info) {
                           // GoogleTest accepts only letters, digits and underscores in a
                           // parameter's name, so the extension goes: "gcut1.txt" gives "gcut1".
                           std::string N = Info.param.Archivo;
                           return N.substr(0, N.find('.'));
                         });

} // namespace

// CalcParalTest.cpp - the pricing workers: the same pattern for any number of
// workers, a cancel that ends the call with every worker stopped, threads that
// live as long as the knapsack.
#include "optimiser/CalcParal.h"

#include "model/Dravo.h"
#include "model/Patron.h"
#include "model/VixExcepciones.h"
#include "nesting/Geometria.h"
#include "optimiser/Mochila.h"
#include "engine/optimiser/TrabajosPrueba.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>

using namespace prueba;

namespace {

std::string Arbol(const TDravo *N) {
  if (N->GetEsDravo())
    return "(" + std::to_string(N->GetDir()) + ":" + std::to_string(N->GetDim()) + " " + Arbol(N->GetIzq()) + " " +
           Arbol(N->GetDer()) + ")";
  if (N->GetEsPieza())
    return "P" + std::to_string(N->GetPieza()->GetID()) + (N->GetRotar90() ? "r" : "") + "x" +
           std::to_string(N->GetCX()) + "x" + std::to_string(N->GetCY());
  return "S";
}

int32_t HilosDelProceso() {
  int32_t N = 0;
  for ([[maybe_unused]] const auto &E : std::filesystem::directory_iterator("/proc/self/task"))
    ++N;
  return N;
}

// Restores the process-wide worker count.
struct TProcesadores {
  explicit TProcesadores(int32_t N) : Antes(MotorUbi::Procesadores.load()) { MotorUbi::Procesadores = N; }
  ~TProcesadores() { MotorUbi::Procesadores = Antes; }
  int32_t Antes;
};

// Every cut lies inside its node and every block inside its leaf.
void ComprobarArbol(const TDravo *N, std::string &Fallo) {
  const double Tol = 1e-6;
  if (N->GetEsDravo()) {
    double Tamano = N->GetDir() == ddVertical ? N->GetLargo() : N->GetAncho();
    if (N->GetDim() > Tamano + Tol)
      Fallo += "cut beyond its node; ";
    ComprobarArbol(N->GetIzq(), Fallo);
    ComprobarArbol(N->GetDer(), Fallo);
    return;
  }
  if (N->GetEsPieza() && (N->GetLX() > N->GetLargo() + Tol || N->GetLY() > N->GetAncho() + Tol))
    Fallo += "block larger than its leaf; ";
}

struct TResultado {
  std::string Arbol;
  double Valor;
};

// Shares every table out to all the workers, however small, while it lives.
struct TRepartirTodo {
  TRepartirTodo() : Antes(TCalcParal::CeldasPorTrabajador.load()) { TCalcParal::CeldasPorTrabajador = 1; }
  ~TRepartirTodo() { TCalcParal::CeldasPorTrabajador = Antes; }
  int64_t Antes;
};

// Restores the bound of the pricing table.
struct TCotaTabla {
  explicit TCotaTabla(int64_t N) : Antes(TMochila::MaximoBytesTabla) {
    if (N > 0)
      TMochila::MaximoBytesTabla = N;
  }
  ~TCotaTabla() { TMochila::MaximoBytesTabla = Antes; }
  int64_t Antes;
};

// Cota > 0 bounds the table; a refused table gives the tree "refused".
TResultado Precio(uint32_t Semilla, int32_t Trabajadores, int64_t Cota = 0) {
  TProcesadores Guarda(Trabajadores);
  TCotaTabla GuardaCota(Cota);
  std::mt19937 Azar(Semilla);
  std::uniform_int_distribution<int32_t> Lado(40, 400), Kerf(0, 4), Cuantos(3, 8);
  TVix V;
  V.GetTecnologia()->SetDistanciaPiezas(static_cast<float>(Kerf(Azar)));
  Material(V, 1220, 810);
  Material(V, 900, 600);
  int32_t N = Cuantos(Azar);
  ADouble Y(static_cast<size_t>(N + 3), 0.0);
  for (int32_t iPieza = 1; iPieza <= N; ++iPieza) {
    int32_t L = Lado(Azar), A = Lado(Azar);
    Pieza(V, static_cast<float>(L), static_cast<float>(A), 1 + static_cast<int32_t>(Azar() % 20));
    Y[static_cast<size_t>(iPieza)] = L * A * (0.5 + (Azar() % 100) / 100.0);
  }
  TContexto Ctx(V, 2);
  TMochila M(&V, &Ctx.Progreso);
  M.CalcularPuzles();
  std::unique_ptr<TPatron> P;
  double Valor;
  try {
    M.CalcularPatron(Y, P, Valor, 1, false);
  } catch (const ECalculo &) {
    return {"refused", 0};
  }
  std::string Fallo;
  if (P)
    ComprobarArbol(P->GetRaiz(), Fallo);
  EXPECT_EQ(Fallo, "") << "seed " << Semilla;
  return {P ? Arbol(P->GetRaiz()) : "", Valor};
}

TEST(CalcParal, TheSamePatternForAnyNumberOfWorkers) {
  TRepartirTodo Todo;
  for (uint32_t Semilla = 1; Semilla <= 8; ++Semilla) {
    TResultado Uno = Precio(Semilla, 1);
    for (int32_t Trabajadores : {2, 3, 8}) {
      TResultado Otro = Precio(Semilla, Trabajadores);
      EXPECT_EQ(Otro.Arbol, Uno.Arbol) << "seed " << Semilla << ", " << Trabajadores << " workers";
      EXPECT_EQ(Otro.Valor, Uno.Valor) << "seed " << Semilla << ", " << Trabajadores << " workers";
    }
  }
}

// Within 5 % above the table's own size the copies the cuts read (the cells'
// values by column and by row and the lists of first parts, 64 bytes a cell,
// more than the table itself) are left out: the pattern must not change.
TEST(CalcParal, TheSamePatternWithoutTheColumnCopy) {
  for (uint32_t Semilla = 1; Semilla <= 2; ++Semilla) {
    TResultado Libre = Precio(Semilla, 2);
    double No = 256, Si = double(int64_t(1) << 34); // refused at No, allowed at Si
    ASSERT_EQ(Precio(Semilla, 2, static_cast<int64_t>(No)).Arbol, "refused");
    while (Si / No > 1.05) {
      double Medio = std::sqrt(No * Si);
      (Precio(Semilla, 2, static_cast<int64_t>(Medio)).Arbol == "refused" ? No : Si) = Medio;
    }
    TResultado Justo = Precio(Semilla, 2, static_cast<int64_t>(Si));
    EXPECT_EQ(Justo.Arbol, Libre.Arbol) << "seed " << Semilla;
    EXPECT_EQ(Justo.Valor, Libre.Valor) << "seed " << Semilla;
  }
}

// Twelve pieces on a large sheet, a table big enough for eight workers,
// priced by a knapsack that can be let go to see its threads end.
struct TPrecioGrande {
  explicit TPrecioGrande(int32_t Trabajadores) : Guarda(Trabajadores), Ctx(V, 3) {
    Material(V, 2440, 1220);
    for (int32_t iPieza = 0; iPieza < 12; ++iPieza)
      Pieza(V, static_cast<float>(97 + 31 * iPieza), static_cast<float>(53 + 17 * iPieza), 50);
    Antes = HilosDelProceso();
    M = std::make_unique<TMochila>(&V, &Ctx.Progreso);
    M->CalcularPuzles();
    Y.assign(static_cast<size_t>(M->GetCantPiezas() + 2), 1.0);
  }
  std::string Calcular() {
    M->CalcularPatron(Y, P, Valor, 1, false);
    return P ? Arbol(P->GetRaiz()) : "";
  }
  TProcesadores Guarda;
  TVix V;
  TContexto Ctx;
  int32_t Antes = 0;
  std::unique_ptr<TMochila> M;
  ADouble Y;
  std::unique_ptr<TPatron> P;
  double Valor = 0;
};

// The pricing threads belong to the knapsack: a cancel ends the call (every
// worker stopped, nothing built), the next call runs on the same threads,
// and none is left once the knapsack is gone. A table shares out to one
// worker for every CeldasPorTrabajador cells, up to Procesadores.
TEST(CalcParal, ACancelEndsThePricingWithNoWorkerLeft) {
  TPrecioGrande G(8);
  // The cancel is noticed at the reporting worker's first report.
  G.Ctx.Terminado = true;
  EXPECT_THROW(G.Calcular(), ECalculoAbortado);
  EXPECT_FALSE(G.P);
  const int32_t Hilos = HilosDelProceso() - G.Antes;
  EXPECT_GT(Hilos, 1);
  EXPECT_LE(Hilos, 8);
  G.Ctx.Terminado = false;
  EXPECT_NE(G.Calcular(), "");
  EXPECT_EQ(HilosDelProceso(), G.Antes + Hilos);
  G.M.reset();
  EXPECT_EQ(HilosDelProceso(), G.Antes);
}

// Many calls of one calculation start no thread after the first.
TEST(CalcParal, ThreadsLiveForTheCalculationNotForTheCall) {
  TPrecioGrande G(4);
  std::string Primero = G.Calcular();
  const int32_t Hilos = HilosDelProceso() - G.Antes;
  EXPECT_GT(Hilos, 1);
  EXPECT_LE(Hilos, 4);
  for (int32_t iLlamada = 0; iLlamada < 3; ++iLlamada) {
    EXPECT_EQ(G.Calcular(), Primero);
    EXPECT_EQ(HilosDelProceso(), G.Antes + Hilos);
  }
  G.M.reset();
  EXPECT_EQ(HilosDelProceso(), G.Antes);
}

// A table of fewer cells than two workers' share is filled in the calling
// thread: no thread is started.
TEST(CalcParal, ASmallTableStartsNoThread) {
  TProcesadores Guarda(8);
  TVix V;
  Material(V, 500, 300);
  Pieza(V, 120, 70, 5);
  Pieza(V, 90, 110, 5);
  TContexto Ctx(V, 1);
  const int32_t Antes = HilosDelProceso();
  TMochila M(&V, &Ctx.Progreso);
  M.CalcularPuzles();
  ADouble Y(static_cast<size_t>(M.GetCantPiezas() + 2), 1.0);
  std::unique_ptr<TPatron> P;
  double Valor = 0;
  M.CalcularPatron(Y, P, Valor, 1, false);
  ASSERT_TRUE(P);
  EXPECT_EQ(HilosDelProceso(), Antes);
}

} // namespace

// HodografoBench.cpp - time of pair hodographs as the figures grow, and of
// the parallel union as the worker count grows.
#include "nesting/BaseHods.h"
#include "nesting/Figura.h"
#include "nesting/Hodografo.h"

#include <benchmark/benchmark.h>

#include <random>
#include <set>

using namespace MotorUbi;

namespace {

// A random cell figure of about n cells of side 100 (holes and notches come
// by chance), so that trapezoid counts grow with n.
TFigura FiguraAleatoria(int64_t Celdas, uint32_t Semilla) {
  std::mt19937 Azar(Semilla);
  const int32_t Lado = int32_t(2 + Celdas / 2);
  std::set<std::pair<int32_t, int32_t>> Usadas;
  while (int64_t(Usadas.size()) < Celdas) Usadas.insert({int32_t(Azar() % Lado), int32_t(Azar() % Lado)});
  TFigura F;
  for (const auto &[X, Y] : Usadas)
    F.AddCon({{X * 100, Y * 100}, {X * 100, Y * 100 + 100}, {X * 100 + 100, Y * 100 + 100},
              {X * 100 + 100, Y * 100}, {X * 100, Y * 100}});
  F.Calcular();
  return F;
}

void BM_HodografoPareja(benchmark::State &Estado) {
  const TFigura A = FiguraAleatoria(Estado.range(0), 1), B = FiguraAleatoria(Estado.range(0), 2);
  for (auto _ : Estado) {
    THodografo H;
    HodografoPareja(A, B, 0, H, 90);
    benchmark::DoNotOptimize(H.Contornos.data());
  }
  Estado.counters["trapezoids"] = double(std::min(A.GetTrapes().size(), B.GetTrapes().size()));
}

BENCHMARK(BM_HodografoPareja)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

void BM_UnionParalela(benchmark::State &Estado) {
  MHodografo Jobs(64);
  std::mt19937 Azar(3);
  for (AHodografo &Lista : Jobs)
    for (int K = 0; K < 40; ++K) {
      THodografo H;
      const int32_t X = int32_t(Azar() % 5000), Y = int32_t(Azar() % 5000);
      H.AddRect({X, Y, X + 300 + int32_t(Azar() % 900), Y + 300 + int32_t(Azar() % 900)}, false);
      Lista.push_back(H);
    }
  const int32_t Antes = Procesadores;
  Procesadores = int32_t(Estado.range(0));
  for (auto _ : Estado) {
    AHodografo R;
    UnionParalela(Jobs, nullptr, R);
    benchmark::DoNotOptimize(R.data());
  }
  Procesadores = Antes;
}

BENCHMARK(BM_UnionParalela)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

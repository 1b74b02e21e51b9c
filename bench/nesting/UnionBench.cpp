// UnionBench.cpp - time of the union of many random contours, to watch how it
// grows with the input size.
#include "nesting/Barrido.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

using namespace MotorUbi;

namespace {

// Random clockwise quadrilaterals (some slanted, so crossings are found) over
// an area that keeps the density constant as the count grows.
AContorno ContornosAleatorios(int64_t Cuantos) {
  std::mt19937 Azar(42);
  const int32_t Lado = int32_t(2000 * std::sqrt(double(Cuantos)));
  AContorno Contornos;
  for (int64_t I = 0; I < Cuantos; ++I) {
    const int32_t X = int32_t(Azar() % uint32_t(Lado)), Y = int32_t(Azar() % uint32_t(Lado));
    const int32_t L = 500 + int32_t(Azar() % 3000), A = 500 + int32_t(Azar() % 3000);
    const int32_t Sesgo = I % 2 ? int32_t(Azar() % 1000) : 0;
    Contornos.emplace_back(ACoordenada{{X, Y}, {X + Sesgo, Y + A}, {X + L + Sesgo, Y + A}, {X + L, Y}, {X, Y}});
  }
  return Contornos;
}

void BM_UnirContornos(benchmark::State &Estado) {
  const AContorno Contornos = ContornosAleatorios(Estado.range(0));
  for (auto _ : Estado) {
    AContorno Resultado;
    UnirContornos(Contornos, Resultado, false);
    benchmark::DoNotOptimize(Resultado.data());
  }
  Estado.SetComplexityN(Estado.range(0));
}

BENCHMARK(BM_UnirContornos)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

BENCHMARK_MAIN();

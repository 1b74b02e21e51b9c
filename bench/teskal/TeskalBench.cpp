// TeskalBench.cpp - timing of the Teskal evaluator on three typical loads.
//
// Each program is compiled once; every iteration loads the compiled program
// into a new interpreter and runs it, so the time is the evaluator's.
#include "script/Teskal.h"

#include <benchmark/benchmark.h>

namespace {

void Ejecutar(benchmark::State &State, const char *Fuente, int64_t Esperado) {
  TTeskal Compilador;
  const std::string Programa = Compilador.Compila(Fuente, false);
  for (auto _ : State) {
    TTeskal T;
    Variant R = T.Run(Programa, true);
    if (R.ComoInt64() != Esperado)
      State.SkipWithError("wrong result");
    benchmark::DoNotOptimize(R);
  }
}

void RecursiveFib25(benchmark::State &State) {
  Ejecutar(State, "(DEFUN FIB (N) (SI (< N 2) N (+ (FIB (- N 1)) (FIB (- N 2))))) (FIB 25)", 75025);
}

void MillionAdditions(benchmark::State &State) {
  Ejecutar(State, "(SEA I 0 S 0) (MIENTRAS (< I 1000000) (SEA S (+ S I) I (1+ I))) (+ S)", 499999500000);
}

void StringBuilding(benchmark::State &State) {
  Ejecutar(State, "(SEA S \"\") (REPITE 20000 (SEA S (CONCAD S \"ab\"))) (LONCAD S)", 40000);
}

} // namespace

BENCHMARK(RecursiveFib25)->Unit(benchmark::kMillisecond);
BENCHMARK(MillionAdditions)->Unit(benchmark::kMillisecond);
BENCHMARK(StringBuilding)->Unit(benchmark::kMillisecond);

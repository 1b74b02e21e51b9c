// ImportDXFBench.cpp - time of importing drawings of many entities: loose
// lines that join into one outline, circles of many sizes, a chain of nested
// blocks. Each should grow about linearly with the count.
#include "geometry/Forma.h"
#include "geometry/ImportDXF.h"
#include "model/Vixorio.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

std::string Par(int Codigo, const std::string &Valor) { return std::to_string(Codigo) + "\n" + Valor + "\n"; }

std::string Numero(double X) {
  char B[32];
  std::snprintf(B, sizeof B, "%.9f", X);
  return B;
}

std::string Entidades(const std::string &Cuerpo) {
  return Par(0, "SECTION") + Par(2, "ENTITIES") + Cuerpo + Par(0, "ENDSEC") + Par(0, "EOF");
}

// A regular polygon of N lines in a scattered order.
std::string Poligono(int N) {
  std::string T;
  for (int K = 0; K < N; ++K) {
    const int I = static_cast<int>((static_cast<int64_t>(K) * 7919) % N);
    const double A = 2 * M_PI * I / N, B = 2 * M_PI * (I + 1) / N;
    T += Par(0, "LINE") + Par(10, Numero(1000 * std::cos(A))) + Par(20, Numero(1000 * std::sin(A))) +
         Par(11, Numero(1000 * std::cos(B))) + Par(21, Numero(1000 * std::sin(B)));
  }
  return Entidades(T);
}

// N circles, every one of its own size.
std::string Circulos(int N) {
  std::string T;
  for (int I = 0; I < N; ++I)
    T += Par(0, "CIRCLE") + Par(10, Numero((I % 300) * 3)) + Par(20, Numero((I / 300) * 3)) +
         Par(40, Numero(0.5 + I * 1e-4));
  return Entidades(T);
}

// N blocks, each inserting the one before; the first holds a circle.
std::string Cadena(int N) {
  std::string T = Par(0, "SECTION") + Par(2, "BLOCKS");
  for (int I = 0; I < N; ++I) {
    T += Par(0, "BLOCK") + Par(2, "B" + std::to_string(I)) + Par(10, "0") + Par(20, "0");
    T += I == 0 ? Par(0, "CIRCLE") + Par(40, "1") : Par(0, "INSERT") + Par(2, "B" + std::to_string(I - 1)) + Par(10, "1");
    T += Par(0, "ENDBLK");
  }
  return T + Par(0, "ENDSEC") +
         Entidades(Par(0, "INSERT") + Par(2, "B" + std::to_string(N - 1)));
}

template <std::string (*Dibujo)(int)> void BM_Importar(benchmark::State &Estado) {
  const std::string T = Dibujo(static_cast<int>(Estado.range(0)));
  for (auto _ : Estado) {
    TVix V;
    TForma F(&V);
    ImportarDXFTexto(F, T);
    benchmark::DoNotOptimize(F.GetContornos()->Contador());
  }
  Estado.SetComplexityN(Estado.range(0));
}

BENCHMARK(BM_Importar<Poligono>)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_Importar<Circulos>)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_Importar<Cadena>)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

BENCHMARK_MAIN();

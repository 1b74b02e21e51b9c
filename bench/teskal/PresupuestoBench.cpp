// PresupuestoBench.cpp - how long stored scripts that spend their whole budget take.
//
// Labels, report columns and curves come with job and report files; each
// case here is a hostile one that runs until its budget stops it. The time
// is what the program is frozen for; "rss_mb" is the process's peak so far.
#include "geometry/Dibujo.h"
#include "model/Dravo.h"
#include "model/Etiqueta.h"
#include "model/Forma.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Reporte.h"
#include "model/Salida.h"
#include "model/Vixorio.h"
#include "script/TeskalClientes.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>
#include <string>
#include <vector>

namespace {

double PicoRssMb() {
  rusage U{};
  getrusage(RUSAGE_SELF, &U);
  return static_cast<double>(U.ru_maxrss) / 1024.0;
}

// One pattern of 2 * Hojas - 1 nodes whose every label uses Formato: a row
// of vertical cuts, each with a block of one piece, and a remnant.
struct TPeine {
  TVix V;
  TPatron *P = nullptr;
  TPeine(int Hojas, const std::string &Formato) {
    TMaterial *M = V.GetMateriales()->Agregar();
    M->SetLargo(1000);
    M->SetAncho(500);
    TPieza *Q = V.GetPiezas()->Agregar();
    Q->SetLargo(20);
    Q->SetAncho(100);
    P = V.GetPatrones()->Agregar(std::make_unique<TPatron>(&V, M));
    std::unique_ptr<TDravo> N = std::make_unique<TDravo>(P);
    for (int I = 1; I < Hojas; ++I) {
      auto B = std::make_unique<TDravo>(P);
      B->InternalData(0, 0, 1, 1, 20, 100, Q, false, nullptr, 0);
      auto C = std::make_unique<TDravo>(P);
      C->InternalData(ddVertical, 20, 0, 0, 0, 0, nullptr, false, nullptr, 0);
      C->SetHijos(std::move(B), std::move(N));
      N = std::move(C);
    }
    std::unique_ptr<TDravo> A, B;
    N->ChildrenOff(A, B);
    P->GetRaiz()->InternalData(N->GetDir(), N->GetDim(), 0, 0, 0, 0, nullptr, false, nullptr, 0);
    if (A)
      P->GetRaiz()->SetHijos(std::move(A), std::move(B));
    V.GetSalida()->SetFormatoSal(fsEtiGeneral, Formato);
  }
};

void Dibujar(benchmark::State &State, int Hojas, const std::string &Formato) {
  TPeine T(Hojas, Formato);
  TDibujo Dib(&T.V);
  Dib.SetCanvasView({0, 0, 1000, 500});
  Dib.SetCanvasClip({0, 0, 1000, 500});
  Dib.SetRealView({0, 0, 1000, 500});
  for (auto _ : State)
    Dib.Patron(T.P);
  State.counters["rss_mb"] = PicoRssMb();
}

// Every label prints the label of every node: the work grows factorially.
const char *const LeenTodas = "(PORCADA N (PRINT (LEE_REF N)) (LEE_DRAVOS (LEE_PATRON)))";

void LabelsReadingEachOther9(benchmark::State &S) { Dibujar(S, 5, LeenTodas); }
void LabelsReadingEachOther13(benchmark::State &S) { Dibujar(S, 7, LeenTodas); }
void LabelEndlessLoop(benchmark::State &S) { Dibujar(S, 5, "(WHILE T 1)"); }
void LabelArrayOf6GB(benchmark::State &S) { Dibujar(S, 5, "(ARREGLO A 67108864)"); }
void LabelArraysAtTheMemoryBound(benchmark::State &S) { Dibujar(S, 5, "(ARREGLO A 600000)(ARREGLO B 600000)"); }
void LabelOfAMillionLines(benchmark::State &S) {
  Dibujar(S, 2, "(SEA S \"a\\n\")(REPITE 20 (SEA S (STRCAT S S)))(PRINT S)");
}
// The job's default formats on a pattern of 101 nodes: what real labels cost.
void DefaultLabels101(benchmark::State &S) { Dibujar(S, 51, ""); }

void ReportColumnOfAMillionNodes(benchmark::State &State) {
  TVix V;
  for (int I = 1; I <= 2000; ++I)
    V.GetPiezas()->Agregar()->SetLargo(static_cast<float>(I));
  TReporte *R = V.GetReportes()->Agregar();
  R->SetFiltro(0);
  R->GetCampo(R->AgregarCampo(2, mpPieza))->SetExpTeskal("(REPITE 999000 1)");
  for (auto _ : State) {
    try {
      R->Ejecutar();
    } catch (const std::exception &) {
    }
  }
  State.counters["rss_mb"] = PicoRssMb();
}

void CurveOfAMillionPoints(benchmark::State &State) {
  TVix V;
  TForma F(&V);
  for (auto _ : State) {
    TTeskalCurva C(&F, 0, 999999, 1);
    std::vector<TRPoint> P;
    try {
      C.Interpola("(VECTOR @ 0)", {}, P);
    } catch (const std::exception &) {
    }
  }
  State.counters["rss_mb"] = PicoRssMb();
}

} // namespace

BENCHMARK(LabelsReadingEachOther9)->Unit(benchmark::kMillisecond);
BENCHMARK(LabelsReadingEachOther13)->Unit(benchmark::kMillisecond);
BENCHMARK(LabelEndlessLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(LabelArrayOf6GB)->Unit(benchmark::kMillisecond);
BENCHMARK(LabelArraysAtTheMemoryBound)->Unit(benchmark::kMillisecond);
BENCHMARK(LabelOfAMillionLines)->Unit(benchmark::kMillisecond);
BENCHMARK(DefaultLabels101)->Unit(benchmark::kMillisecond);
BENCHMARK(ReportColumnOfAMillionNodes)->Unit(benchmark::kMillisecond);
BENCHMARK(CurveOfAMillionPoints)->Unit(benchmark::kMillisecond);

// dravo-precio - the sheet pricing's table alone: one instance's blocks,
// duals that value every piece by its area (as a linear programme near its
// optimum does), the same pricing call repeated.
//
//   dravo-precio [--threads N] [--calls K] [--level L] [--kerf K] [--levels N]
//                [--pieces N] [--cuts N] [--remnant R] [--grip G] [--longest-cut C] FILE
//
// The options after --level set the saw's technology (in the file's units):
// the kerf, the cut levels, the distinct pieces and the cuts per pattern,
// the smallest remnant, the grip length and the longest cut.
//
// One line: the lattice's size, the milliseconds a call took (the best and
// the mean of K calls, wall and the process's processor time), and the
// pattern's value and a fingerprint of its cut tree, which must not depend
// on the number of threads.
#include "LectorInstancias.h"

#include "model/Dravo.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Servicios.h"
#include "model/Tecnologia.h"
#include "model/Vixorio.h"
#include "nesting/Geometria.h"
#include "optimiser/Mochila.h"
#include "optimiser/ProgresoCalculo.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <string>

namespace {

uint64_t Huella(const TDravo *N, uint64_t H = 14695981039346656037ull) {
  auto Mezclar = [&H](double X) {
    int64_t V = static_cast<int64_t>(X * 1000);
    for (int i = 0; i < 8; ++i)
      H = (H ^ static_cast<uint8_t>(V >> (8 * i))) * 1099511628211ull;
  };
  Mezclar(N->GetDir());
  Mezclar(N->GetDim());
  Mezclar(N->GetCX());
  Mezclar(N->GetCY());
  Mezclar(N->GetPieza() ? N->GetPieza()->GetID() : 0);
  if (N->GetEsDravo()) {
    H = Huella(N->GetIzq(), H);
    H = Huella(N->GetDer(), H);
  }
  return H;
}

double Cpu() {
  timespec T{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &T);
  return static_cast<double>(T.tv_sec) + T.tv_nsec * 1e-9;
}

} // namespace

int main(int argc, char **argv) {
  int32_t Hilos = 2, Llamadas = 10, Nivel = 2;
  int32_t Kerf = 0, Niveles = -1, PiezasPatron = -1, Cortes = -1, Sobrante = 0, Agarre = 0, CorteMaximo = 0;
  std::string Archivo;
  for (int i = 1; i < argc; ++i) {
    std::string A = argv[i];
    auto Valor = [&] {
      if (i + 1 >= argc) {
        std::cerr << "dravo-precio: " << A << " needs a value\n";
        std::exit(2);
      }
      return std::atoi(argv[++i]);
    };
    const std::pair<const char *, int32_t *> Opciones[] = {
        {"--threads", &Hilos},   {"--calls", &Llamadas},       {"--level", &Nivel},
        {"--kerf", &Kerf},       {"--levels", &Niveles},       {"--pieces", &PiezasPatron},
        {"--cuts", &Cortes},     {"--remnant", &Sobrante},     {"--grip", &Agarre},
        {"--longest-cut", &CorteMaximo}};
    auto Opcion = std::find_if(std::begin(Opciones), std::end(Opciones), [&A](const auto &O) { return A == O.first; });
    if (Opcion != std::end(Opciones))
      *Opcion->second = Valor();
    else if (!A.empty() && A[0] == '-') {
      std::cerr << "usage: dravo-precio [--threads N] [--calls K] [--level L] [--kerf K] [--levels N] [--pieces N]\n"
                   "                    [--cuts N] [--remnant R] [--grip G] [--longest-cut C] FILE\n";
      return 2;
    } else
      Archivo = A;
  }
  Hilos = std::max(1, Hilos);
  Llamadas = std::max(1, Llamadas);
  Nivel = std::clamp(Nivel, 1, 3);
  if (Archivo.empty()) {
    std::cerr << "dravo-precio: no instance file\n";
    return 2;
  }
  TServiciosSinPantalla Servicios;
  SetHost(&Servicios);
  MotorUbi::Procesadores = Hilos;
  banco::TInstancia I;
  try {
    I = banco::LeerArchivo(Archivo, banco::TFormato::Bp2).at(0);
  } catch (const std::exception &E) {
    std::cerr << "dravo-precio: " << E.what() << "\n";
    return 1;
  }
  TVix V;
  banco::TAjustesTrabajo Ajustes;
  Ajustes.Kerf = Kerf;
  banco::CrearTrabajo(V, I, Ajustes);
  TTecnologia *T = V.GetTecnologia();
  if (Niveles >= 0)
    T->SetNivelDravo(Niveles);
  if (PiezasPatron >= 0)
    T->SetPiezasPatron(PiezasPatron);
  if (Cortes >= 0)
    T->SetDravosPatron(Cortes);
  if (Sobrante > 0)
    T->SetSobranteMinimo(Sobrante);
  if (Agarre > 0)
    T->SetLongitudAgarre(Agarre);
  if (CorteMaximo > 0)
    T->SetDravoMaximo(CorteMaximo);
  std::atomic<bool> Terminado{false};
  TProgresoCalculo Progreso(&V, Terminado, nullptr);
  Progreso.Nivel = Nivel;
  Progreso.SetNivelAcel(0);
  TMochila M(&V, &Progreso);
  M.CalcularPuzles();
  // Each piece worth its area, slightly more for the larger ones, so that
  // the values are not all alike.
  ADouble Y(static_cast<size_t>(M.GetCantPiezas() + M.GetCantMats() + 1), 0.0);
  for (int32_t iPieza = 1; iPieza <= M.GetCantPiezas(); ++iPieza) {
    const double A = static_cast<double>(M.LargoPza[static_cast<size_t>(iPieza)]) * M.AnchoPza[static_cast<size_t>(iPieza)];
    Y[static_cast<size_t>(iPieza)] = A * (1 + 1e-7 * std::min(1e6, A));
  }
  double Mejor = 1e300, Suma = 0, CpuTotal = 0, Valor = 0;
  uint64_t H = 0;
  for (int32_t iLlamada = 0; iLlamada < Llamadas; ++iLlamada) {
    std::unique_ptr<TPatron> P;
    const double C0 = Cpu();
    const auto T0 = std::chrono::steady_clock::now();
    M.CalcularPatron(Y, P, Valor, 0, false);
    const double Ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - T0).count();
    CpuTotal += Cpu() - C0;
    Mejor = std::min(Mejor, Ms);
    Suma += Ms;
    H = P ? Huella(P->GetRaiz()) : 0;
  }
  std::printf("instance=%s threads=%d best-ms=%.2f mean-ms=%.2f cpu-ms=%.2f value=%.6f tree=%016" PRIx64 "\n",
              I.Nombre.c_str(), Hilos, Mejor, Suma / Llamadas, CpuTotal * 1000 / Llamadas, Valor, H);
  return 0;
}

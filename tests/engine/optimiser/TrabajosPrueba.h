// TrabajosPrueba.h - small jobs and a quiet calculation context for the
// optimiser's tests.
#pragma once

#include "geometry/Contorno.h"
#include "geometry/Forma.h"
#include "model/Calculo.h"
#include "model/Material.h"
#include "model/Pieza.h"
#include "model/Servicios.h"
#include "model/Tecnologia.h"
#include "model/Vixorio.h"
#include "optimiser/ProgresoCalculo.h"

#include <atomic>
#include <memory>
#include <vector>

namespace prueba {

inline TPieza *Pieza(TVix &V, float L, float A, int32_t Cantidad, bool Rotar = true) {
  TPieza *P = V.GetPiezas()->Agregar();
  P->SetLargo(L);
  P->SetAncho(A);
  P->SetCantidad(Cantidad);
  P->SetPuedeRotar(Rotar);
  return P;
}

// A piece that carries a free shape: the first outline is the outside, the
// others are holes; each outline is closed by straight lines.
inline TPieza *PiezaForma(TVix &V, const std::vector<std::vector<TRPoint>> &Contornos, int32_t Cantidad,
                          int32_t Rotacion = 90) {
  TPieza *P = V.GetPiezas()->Agregar();
  P->SetCantidad(Cantidad);
  P->SetForma(std::make_unique<TForma>(&V));
  TForma *F = P->GetForma();
  for (size_t I = 0; I < Contornos.size(); ++I) {
    auto C = std::make_unique<TContorno>(&V);
    C->SetTipoTopol(I == 0 ? ttExterior : ttInterior);
    for (const TRPoint &Q : Contornos[I])
      C->GetSegmentos()->Agregar(std::make_unique<TLinea>(&V, Q));
    auto *K = static_cast<TContorno *>(F->GetContornos()->Agregar(std::move(C)));
    K->GetRefs()->Agregar(std::make_unique<TRefCon>(&V, 0.0, 0.0));
  }
  F->SetRotacion(Rotacion);
  return P;
}

inline std::vector<TRPoint> Rectangulo(double X1, double Y1, double X2, double Y2) {
  return {{X1, Y1}, {X2, Y1}, {X2, Y2}, {X1, Y2}};
}

// A 100 x 100 ring with a 60 x 60 hole, and an octagonal disc of 50 that fits it.
inline TPieza *Anillo(TVix &V, int32_t Cantidad) {
  return PiezaForma(V, {Rectangulo(0, 0, 100, 100), Rectangulo(20, 20, 80, 80)}, Cantidad);
}
inline TPieza *Disco(TVix &V, int32_t Cantidad) {
  return PiezaForma(V, {{{10, 0}, {40, 0}, {50, 10}, {50, 40}, {40, 50}, {10, 50}, {0, 40}, {0, 10}}}, Cantidad);
}

// Cantidad 0: as many as needed.
inline TMaterial *Material(TVix &V, float L, float A, int32_t Cantidad = 0, int64_t Costo = 10000) {
  TMaterial *M = V.GetMateriales()->Agregar();
  M->SetLargo(L);
  M->SetAncho(A);
  M->SetCantidad(Cantidad);
  M->SetCosto(Costo);
  for (TMargen Lado : {mIzq, mDer, mInf, mSup})
    M->SetMargen(Lado, 0);
  return M;
}

// A calculation context with no window and no cancel: level and
// acceleration as the pricing of a running calculation would read them.
struct TContexto {
  explicit TContexto(TVix &V, int32_t Nivel = 2) : Progreso(&V, Terminado, nullptr) {
    Progreso.Nivel = Nivel;
    Progreso.SetNivelAcel(0);
  }
  std::atomic<bool> Terminado{false};
  TProgresoCalculo Progreso;
};

// The headless services of the test programs.
inline TServiciosSinPantalla &Servicios() { return dynamic_cast<TServiciosSinPantalla &>(Host()); }

// Pumps until the job's calculation has ended; false when it took longer
// than TimeoutMs. One that overruns fails its test but is still waited
// for: the job may not be freed while the calculation's thread uses it.
inline bool EsperarCalculo(TVix &V, int TimeoutMs = 60000) {
  const auto Terminado = [&] { return !V.Tiene(eOptimizando | eCalculando); };
  if (Servicios().BombearHasta(Terminado, TimeoutMs))
    return true;
  while (!Servicios().BombearHasta(Terminado)) {
  }
  return false;
}

// A whole calculation of the job, run to its end (the messages it shows
// collected afresh).
inline bool CalcularTrabajo(TVix &V) {
  Servicios().Mostrados.clear();
  V.Optimizar(false);
  return EsperarCalculo(V);
}

} // namespace prueba

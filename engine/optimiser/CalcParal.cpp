// CalcParal.cpp - the pricing workers and their wavefront.
#include "optimiser/CalcParal.h"

#include "nesting/Geometria.h"
#include "optimiser/DescCalc.h"
#include "optimiser/ProgresoCalculo.h"

#include <algorithm>
#include <thread>
#include <vector>

bool TCalcParal::Esperar(int32_t iX, int32_t iColumna) {
  std::atomic<uint8_t> &Bandera = Desc->Hecha(iX, iColumna - 1);
  // The acquire pairs with the release after the cell and its row's list
  // were written by the worker of the previous column.
  while (Bandera.load(std::memory_order_acquire) == 0) {
    if (Desc->Fallo.load(std::memory_order_acquire))
      return false;
    std::this_thread::yield();
  }
  return true;
}

void TCalcParal::LlenarColumna(int32_t iColumna) {
  for (int32_t iX = 1; iX < Desc->CantX; ++iX) {
    if (!Esperar(iX, iColumna))
      return;
    LlenarCelda(*Desc, iX, iColumna);
    Desc->Hecha(iX, iColumna).store(1, std::memory_order_release);
  }
}

void TCalcParal::Execute() {
  TDescCalc &D = *Desc;
  try {
    for (;;) {
      int32_t iColumna;
      {
        std::lock_guard<std::mutex> Guarda(D.Seccion);
        if (D.SigColumna >= D.CantY)
          return;
        iColumna = ++D.SigColumna;
      }
      if (iColumna >= D.CantY)
        return;
      LlenarColumna(iColumna);
      if (D.Fallo.load(std::memory_order_acquire))
        return;
      if (Reporta && D.Progreso)
        D.Progreso->IncrementarProgreso(iColumna);
    }
  } catch (...) {
    std::lock_guard<std::mutex> Guarda(D.Seccion);
    D.SigColumna = D.CantY;
    if (!D.Error)
      D.Error = std::current_exception();
    D.Fallo.store(true, std::memory_order_release);
  }
}

void TCalcParal::Calcular(TDescCalc &D) {
  int32_t Cantidad = std::max(1, std::min<int32_t>(MotorUbi::Procesadores.load(), D.CantY - 1));
  std::vector<TCalcParal> Trabajadores;
  Trabajadores.reserve(static_cast<size_t>(Cantidad));
  for (int32_t iTrabajador = 0; iTrabajador < Cantidad; ++iTrabajador)
    Trabajadores.emplace_back(&D, iTrabajador == Cantidad - 1);
  if (D.Progreso)
    D.Progreso->IniciarProgreso(D.CantY);
  std::vector<std::thread> Hilos;
  Hilos.reserve(Trabajadores.size());
  try {
    for (TCalcParal &T : Trabajadores)
      Hilos.emplace_back([&T] { T.Execute(); });
  } catch (...) {
    // A thread that could not start: stop the others before passing it on.
    {
      std::lock_guard<std::mutex> Guarda(D.Seccion);
      D.SigColumna = D.CantY;
      if (!D.Error)
        D.Error = std::current_exception();
    }
    D.Fallo.store(true, std::memory_order_release);
  }
  for (std::thread &H : Hilos)
    H.join();
  if (D.Progreso)
    D.Progreso->FinalizarProgreso();
  if (D.Error)
    std::rethrow_exception(D.Error);
}

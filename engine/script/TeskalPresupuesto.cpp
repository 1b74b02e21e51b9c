// TeskalPresupuesto.cpp - the shared budget of bounded script runs.
#include "script/TeskalPresupuesto.h"

#include "script/TeskalMensajes.h"

#include "model/Rtl.h"

#include <algorithm>
#include <atomic>

namespace {

thread_local TPresupuestoTeskal *PresupuestoVigente = nullptr;
// Incremented before use, so the first budget gets serial 1.
std::atomic<uint64_t> UltimaSerie{0};

} // namespace

TPresupuestoTeskal::TPresupuestoTeskal(int64_t Pasos, int64_t Bytes)
    : LimitePasos(Pasos), LimiteBytes(Bytes), Serie(++UltimaSerie) {}

bool TPresupuestoTeskal::Gastar(int64_t N) {
  // N is compared with what is left, not added first, so a huge N cannot overflow. With a limit of
  // 100 and 90 steps spent, 10 fits, while 11 sets Pasos to 101.
  if (Pasos > LimitePasos || N > LimitePasos - Pasos) {
    // One past the limit: what stopped is counted once, not by its size.
    Pasos = std::max(Pasos, LimitePasos) + 1;
    return false;
  }
  Pasos += N;
  return true;
}

bool TPresupuestoTeskal::Reservar(int64_t N) {
  if (LimiteBytes > 0 && N > LimiteBytes - Bytes)
    return false;
  Bytes += N;
  return true;
}

// Stops at 0 when more is given back than is held.
void TPresupuestoTeskal::Liberar(int64_t N) { Bytes = N < Bytes ? Bytes - N : 0; }

std::string TPresupuestoTeskal::MensajePasos() const {
  return Rtl::Fmt(RSTeskalLimite.Texto(), LimitePasos, RSTeskalPasosCalculo.Texto());
}

TPresupuestoTeskal *TPresupuestoTeskal::Vigente() { return PresupuestoVigente; }

// Inside another scope the limits given are ignored: Propio is still built, but Usado points to
// the budget in force.
TAmbitoPresupuesto::TAmbitoPresupuesto(int64_t Pasos, int64_t Bytes)
    : Propio(Pasos, Bytes), Usado(PresupuestoVigente ? PresupuestoVigente : &Propio) {
  PresupuestoVigente = Usado;
}

TAmbitoPresupuesto::~TAmbitoPresupuesto() {
  // An inner scope leaves the outer budget in force.
  if (EsPropio())
    PresupuestoVigente = nullptr;
}

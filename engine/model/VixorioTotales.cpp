// VixorioTotales.cpp - the job's totals: sums the visible patterns add into, recomputed on first read.
#include "model/Vixorio.h"

#include "model/Cinta.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Rtl.h"
#include "model/Totales.h"
#include "model/VixUtils.h"

void TVix::InicializarTotales() {
  Totales = TTotalesVix();
  for (int32_t I = 1; I <= Materiales->Contador(); ++I)
    Materiales->GetItem(I)->InicializarTotales();
  for (int32_t I = 1; I <= Piezas->Contador(); ++I)
    Piezas->GetItem(I)->InicializarTotales();
  for (int32_t I = 1; I <= Cintas->Contador(); ++I)
    Cintas->GetItem(I)->InicializarTotales();
}

void TVix::ActualizarTotales() {
  Incluir(eActualizarTotales);
  if (ObjTotales)
    ObjTotales->NotificarCambio();
}

void TVix::CalcularTotales() {
  // Cleared first: the patterns add into the totals only while they are
  // current (TPatron::ActualizarTotales).
  Excluir(eActualizarTotales);
  InicializarTotales();
  for (TPatron *P = PrimerPatron(); P; P = P->Proximo())
    P->ActualizarTotales(+1);
}

namespace {
// Runs the lazy recomputation before a total is read.
inline void AlDia(TVix &V) {
  if (V.Tiene(eActualizarTotales))
    V.CalcularTotales();
}
} // namespace

double TVix::GetAreaTotal() { AlDia(*this); return Totales.AreaTotal; }
double TVix::GetAreaAprov() { AlDia(*this); return Totales.AreaAprov; }
double TVix::GetAreaReuti() { AlDia(*this); return Totales.AreaReuti; }
int64_t TVix::GetCostoMats() { AlDia(*this); return Totales.CostoMats; }
int64_t TVix::GetCostoCintas() { AlDia(*this); return Totales.CostoCintas; }
Variant TVix::GetTotalMats() { AlDia(*this); return Totales.TotalMats; }
Variant TVix::GetTotalPiezas() { AlDia(*this); return Totales.TotalPiezas; }
Variant TVix::GetPerimTotal() { AlDia(*this); return Totales.PerimTotal; }
Variant TVix::GetCantDravos() { AlDia(*this); return Totales.CantDravos; }
double TVix::GetLongDravos() { AlDia(*this); return Totales.LongDravos; }
Variant TVix::GetTotalCantos() { AlDia(*this); return Totales.TotalCantos; }
double TVix::GetLongCantos() { AlDia(*this); return Totales.LongCantos; }
double TVix::GetAprov() { return Porcentaje(GetAreaAprov(), GetAreaTotal()); }
double TVix::GetSobra() { return Porcentaje(GetAreaSobra(), GetAreaTotal()); }
double TVix::GetReuti() { return Porcentaje(GetAreaReuti(), GetAreaTotal()); }

void TVix::ActualizarTotalCinta(TCinta *Cinta, int32_t N) {
  Totales.LongCantos += Cinta->GetLongCantos() * N;
  Totales.TotalCantos = Totales.TotalCantos + Cinta->GetTotalCantos() * Variant(N);
  Totales.CostoCintas += Cinta->GetCostoTotal() * N;
}

// --- Pending redraw area -----------------------------------------------------------------------

void TUpdateRect::Invalidar(const TRRect &R) {
  if (!Todo)
    Area = Area ? *Area | R : R;
  NotificarCambio();
}

void TUpdateRect::Invalidar() {
  Area.reset();
  Todo = true;
  NotificarCambio();
}

void TUpdateRect::Inicializar() {
  Area.reset();
  Todo = false;
}

void TUpdateRect::NotificarCambio() {
  TObjeto::NotificarCambio();
  // Still queued in the open batch: later areas add to this one. Otherwise
  // the views have read it (or could not be told): it is gone.
  if (!(Estado & eoNotificado))
    Inicializar();
}

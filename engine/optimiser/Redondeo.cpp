// Redondeo.cpp - rounding the computed patterns' repetitions to whole numbers
// by a bounded depth-first search over one-copy changes.
#include "optimiser/Mochila.h"

#include "model/Calculo.h"
#include "model/Dravo.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Rtl.h"
#include "model/VixExcepciones.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"
#include "optimiser/ProgresoCalculo.h"

#include <cmath>

double TMochila::DesvMedia(const AInt32 &V) const {
  bool PorArea = Vix->GetCalculo()->GetCriteRed() == crMinimizarDesvArea;
  double D = 0;
  for (int32_t iPieza = 1; iPieza <= GetCantPiezas(); ++iPieza) {
    double Magnitud = std::fabs(static_cast<double>(V[static_cast<size_t>(iPieza)]));
    D += PorArea ? Magnitud * Piezas[static_cast<size_t>(iPieza)]->GetAreaMed() : Magnitud;
  }
  return D;
}

void TMochila::ActualizarFaltantePzas() {
  for (int32_t iPieza = 1; iPieza <= GetCantPiezas(); ++iPieza)
    Faltan[static_cast<size_t>(iPieza)] =
        static_cast<int32_t>(-Rtl::Round(Piezas[static_cast<size_t>(iPieza)]->GetRealVsOrden().ComoDouble()));
}

void TMochila::ActualizarDispMat() {
  for (int32_t iMat = 1; iMat <= GetCantMats(); ++iMat) {
    double D = -Materiales[static_cast<size_t>(iMat)]->GetRealVsDisp().ComoDouble();
    Disponibles[static_cast<size_t>(iMat)] = static_cast<int32_t>(std::min<double>(D, SinLimite));
  }
}

double TMochila::AprovSimple(TPatron *Patron) {
  double Area = Patron->GetMaterial()->GetAreaMed();
  return Area > 0 ? Patron->GetRaiz()->GetAreaMedPiezas() / Area : 0;
}

namespace {

// One direction of the rounding: +1 adds copies (rounding down), -1 removes
// them (rounding up).
class TBusquedaRedondeo {
public:
  TBusquedaRedondeo(TMochila &AM, int32_t ASentido) : M(AM), P(*AM.Progreso), Sentido(ASentido) {}

  void Ejecutar() {
    Cantidad = P.GetContadorPatrones();
    Repe.assign(static_cast<size_t>(Cantidad) + 1, 0);
    Listas.assign(static_cast<size_t>(Cantidad) + 1, {});
    for (int32_t iPatron = 1; iPatron <= Cantidad; ++iPatron) {
      TPatron *Pat = P.GetPatronCalculado(iPatron);
      Repe[static_cast<size_t>(iPatron)] = static_cast<int32_t>(Pat->RepeticionActual());
      for (TPieza *Pieza : Pat->GetPiezas())
        if (Pieza->Tag > 0)
          Listas[static_cast<size_t>(iPatron)].push_back({Pieza->Tag, Pat->GetMulPieza(Pieza->GetID())});
      std::sort(Listas[static_cast<size_t>(iPatron)].begin(), Listas[static_cast<size_t>(iPatron)].end());
    }
    M.ActualizarFaltantePzas();
    Mejor = M.DesvMedia(M.Faltan);
    Buscar(Cantidad);
  }

private:
  void Escribir() {
    for (int32_t iPatron = 1; iPatron <= Cantidad; ++iPatron)
      P.GetPatronCalculado(iPatron)->SetRepeticion(Variant(Repe[static_cast<size_t>(iPatron)]));
  }

  void Hoja() {
    double D = M.DesvMedia(M.Faltan);
    if (D < Mejor) {
      Mejor = D;
      Escribir();
      // Writing changed the totals; the search works on its own counts.
    }
    if (++Pasos < P.GetLimiteRed())
      return;
    Pasos = 0;
    if (P.ProgPos >= 1000)
      P.SetForced(true);
    P.IncrementarProgreso(0);
  }

  void Buscar(int32_t i) {
    if (i == 0) {
      Hoja();
      return;
    }
    TPatron *Pat = P.GetPatronCalculado(i);
    size_t iRepe = static_cast<size_t>(i);
    int32_t iMat = Pat->GetMaterial()->Tag;
    if (Sentido > 0 ? M.Disponibles[static_cast<size_t>(iMat)] <= 0 : Repe[iRepe] == 0) {
      Buscar(i - 1);
      return;
    }
    auto &Lista = Listas[iRepe];
    Repe[iRepe] += Sentido;
    if (Sentido > 0)
      --M.Disponibles[static_cast<size_t>(iMat)];
    size_t Cambiadas = 0;
    bool Valido = true;
    for (; Cambiadas < Lista.size(); ) {
      int32_t &F = M.Faltan[static_cast<size_t>(Lista[Cambiadas].first)];
      F -= Sentido * Lista[Cambiadas].second;
      ++Cambiadas;
      if (Sentido > 0 ? F < 0 : F > 0) {
        Valido = false;
        break;
      }
    }
    // Undone on the way back, also when a check point raises below.
    struct TDeshacer {
      TBusquedaRedondeo &B;
      size_t iRepe, Cambiadas;
      int32_t iMat;
      ~TDeshacer() {
        auto &L = B.Listas[iRepe];
        for (size_t k = 0; k < Cambiadas; ++k)
          B.M.Faltan[static_cast<size_t>(L[k].first)] += B.Sentido * L[k].second;
        B.Repe[iRepe] -= B.Sentido;
        if (B.Sentido > 0)
          ++B.M.Disponibles[static_cast<size_t>(iMat)];
      }
    };
    {
      TDeshacer Deshacer{*this, iRepe, Cambiadas, iMat};
      if (Valido)
        Buscar(i - 1);
    }
    Buscar(i - 1);
  }

  TMochila &M;
  TProgresoCalculo &P;
  int32_t Sentido;
  int32_t Cantidad = 0;
  AInt32 Repe;
  std::vector<std::vector<std::pair<int32_t, int32_t>>> Listas;
  double Mejor = 0;
  int32_t Pasos = 0;
};

void UnaDireccion(TMochila &M, TRedondeo Modo, TProcesoCalculo Proceso, int32_t Sentido) {
  TProgresoCalculo &P = *M.Progreso;
  M.Vix->SetRedondeo(Modo);
  if (Sentido > 0)
    M.ActualizarDispMat();
  P.IniProceso(Proceso);
  P.IniciarProgreso(1000);
  try {
    TPatrones *Pats = M.Vix->GetPatrones();
    auto Compara = [Sentido](TItem *A, TItem *B) {
      auto *PA = static_cast<TPatron *>(A), *PB = static_cast<TPatron *>(B);
      double RA = PA->RepeticionActual(), RB = PB->RepeticionActual();
      if (RA != RB)
        return Sentido > 0 ? RA > RB : RA < RB;
      double AA = TMochila::AprovSimple(PA), AB = TMochila::AprovSimple(PB);
      return Sentido > 0 ? AA > AB : AA < AB;
    };
    if (P.GetContadorPatrones() > 1)
      Pats->Ordenar(P.Base + 1, 0, Compara);
    TBusquedaRedondeo B(M, Sentido);
    try {
      B.Ejecutar();
    } catch (const ECalculoForzado &) {
      P.SetForced(false);
    }
    P.FinProceso();
  } catch (...) {
    P.FinalizarProgreso();
    throw;
  }
  P.FinalizarProgreso();
}

} // namespace

void TMochila::Redondear() {
  UnaDireccion(*this, rDefecto, pcRedondeoDefecto, +1);
  UnaDireccion(*this, rExceso, pcRedondeoExceso, -1);
}

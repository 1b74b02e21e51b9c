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
    MatDe.assign(static_cast<size_t>(Cantidad) + 1, 0);
    for (int32_t iPatron = 1; iPatron <= Cantidad; ++iPatron) {
      TPatron *Pat = P.GetPatronCalculado(iPatron);
      MatDe[static_cast<size_t>(iPatron)] = Pat->GetMaterial()->Tag;
      Repe[static_cast<size_t>(iPatron)] = static_cast<int32_t>(Pat->RepeticionActual());
      for (TPieza *Pieza : Pat->GetPiezas())
        if (Pieza->Tag > 0)
          Listas[static_cast<size_t>(iPatron)].push_back({Pieza->Tag, Pat->GetMulPieza(Pieza->GetID())});
      std::sort(Listas[static_cast<size_t>(iPatron)].begin(), Listas[static_cast<size_t>(iPatron)].end());
    }
    M.ActualizarFaltantePzas();
    Mejor = M.DesvMedia(M.Faltan);
    PrepararPesos();
    Buscar(Cantidad);
  }

private:
  void Escribir() {
    for (int32_t iPatron = 1; iPatron <= Cantidad; ++iPatron)
      P.GetPatronCalculado(iPatron)->SetRepeticion(Variant(Repe[static_cast<size_t>(iPatron)]));
  }

  // The pieces' weights of DesvMedia, read once. When every weight is a
  // whole number and no leaf's sum can pass 2^53, the sum in doubles is
  // exact in any order, so the search keeps it as an integer that each move
  // updates for its own pieces; otherwise every leaf sums the weights in
  // DesvMedia's order. Either way a leaf's value is DesvMedia's to the bit.
  void PrepararPesos() {
    bool PorArea = M.Vix->GetCalculo()->GetCriteRed() == crMinimizarDesvArea;
    int32_t nP = M.GetCantPiezas();
    Pesos.assign(static_cast<size_t>(nP) + 1, 1.0);
    PesosEnteros.assign(static_cast<size_t>(nP) + 1, 1);
    Exacta = true;
    double Cota = 0; // the largest leaf sum: no move takes a piece's count past its start
    for (int32_t iPieza = 1; iPieza <= nP; ++iPieza) {
      size_t k = static_cast<size_t>(iPieza);
      if (PorArea)
        Pesos[k] = M.Piezas[k]->GetAreaMed();
      double W = Pesos[k];
      if (!(W >= 0 && W == std::floor(W) && W < 9.0e15)) {
        Exacta = false;
        continue;
      }
      PesosEnteros[k] = static_cast<int64_t>(W);
      Cota += W * std::fabs(static_cast<double>(M.Faltan[k]));
    }
    Exacta = Exacta && Cota < 4.0e15;
    DesvEntera = 0;
    if (Exacta)
      for (int32_t iPieza = 1; iPieza <= nP; ++iPieza)
        DesvEntera += PesosEnteros[static_cast<size_t>(iPieza)] * std::abs(int64_t(M.Faltan[static_cast<size_t>(iPieza)]));
  }

  double Desviacion() const {
    if (Exacta)
      return static_cast<double>(DesvEntera);
    double D = 0;
    for (size_t k = 1; k < Pesos.size(); ++k)
      D += std::fabs(static_cast<double>(M.Faltan[k])) * Pesos[k];
    return D;
  }

  // Changes a piece's missing count by Delta, keeping the integer sum.
  void CambiarFaltan(int32_t iPieza, int32_t Delta) {
    int32_t &F = M.Faltan[static_cast<size_t>(iPieza)];
    if (Exacta)
      DesvEntera -= PesosEnteros[static_cast<size_t>(iPieza)] * std::abs(int64_t(F));
    F += Delta;
    if (Exacta)
      DesvEntera += PesosEnteros[static_cast<size_t>(iPieza)] * std::abs(int64_t(F));
  }

  void Hoja() {
    double D = Desviacion();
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
    size_t iRepe = static_cast<size_t>(i);
    int32_t iMat = MatDe[iRepe];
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
      int32_t iPieza = Lista[Cambiadas].first;
      CambiarFaltan(iPieza, -Sentido * Lista[Cambiadas].second);
      int32_t F = M.Faltan[static_cast<size_t>(iPieza)];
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
          B.CambiarFaltan(L[k].first, B.Sentido * L[k].second);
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
  AInt32 MatDe; // the material of every pattern, as its Tag
  std::vector<std::vector<std::pair<int32_t, int32_t>>> Listas;
  double Mejor = 0;
  int32_t Pasos = 0;
  ADouble Pesos;                // 1..nP
  std::vector<int64_t> PesosEnteros; // 1..nP, when Exacta
  bool Exacta = false;
  int64_t DesvEntera = 0; // the deviation of M.Faltan, when Exacta
};

void UnaDireccion(TMochila &M, TRedondeo Modo, TProcesoCalculo Proceso, int32_t Sentido, bool Residuo) {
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
    if (Residuo)
      M.RedondearResiduo();
    P.FinProceso();
  } catch (...) {
    P.FinalizarProgreso();
    throw;
  }
  P.FinalizarProgreso();
}

} // namespace

void TMochila::Redondear() {
  UnaDireccion(*this, rDefecto, pcRedondeoDefecto, +1, Vix->GetCalculo()->GetOpcion(ocFaseTeo));
  UnaDireccion(*this, rExceso, pcRedondeoExceso, -1, false);
}

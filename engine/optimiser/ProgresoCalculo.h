// ProgresoCalculo.h - TProgresoCalculo, how the optimiser reports what it
// does and how the user forces, accelerates or cancels it.
//
// The driver and the optimiser core call the reports from the calculation
// thread or from the one reporting worker under it; counters are therefore
// changed by one thread at a time. Every display is handed to the main thread
// and waited for. The control values (Forced, NivelAcel, AcelInicial,
// LimiteRed, LimiteComp) are written by the main thread (the progress window)
// while the calculation runs, so each is an atomic read and written whole.
// The check points (IncrementarProgreso, UbicacionesCalculadas,
// IncrementarCantGen and through them Forzar) turn a cancel into
// ECalculoAbortado and a force into ECalculoForzado.
#pragma once

#include "optimiser/VistaCalculo.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

class TVix;
class TPatron;

enum TFaseCalculo : uint8_t { fcUbicaciones, fcTeorica, fcRedondeo, fcCompletamiento, fcFinalizacion };

enum TProcesoCalculo : uint8_t {
  pcAnidandoFormas,
  pcCombinandoFormas,
  pcCalculandoUbicaciones,
  pcCumplimentandoPedidoNivel1,
  pcCumplimentandoPedidoNivel2,
  pcCumplimentandoPedidoNivel3,
  pcCumplimentandoPedidoRelleno,
  pcOptimizandoNivel1,
  pcOptimizandoNivel2,
  pcOptimizandoNivel3,
  pcRedondeoDefecto,
  pcRedondeoExceso,
  pcAnalizandoSobrante,
  pcCompletandoSolucionEntera,
  pcAjustandoPatrones,
  pcOrdenandoPatrones,
  pcComprobandoFaltante
};

// Display names (the string tables; the Spanish texts until they are loaded).
std::string NombreFase(TFaseCalculo F);
std::string NombreProceso(TProcesoCalculo P);

// Progress and nesting engine progress states (the nesting callback's form).
enum TEstadoProgreso : uint8_t { epInicio, epEnCurso, epFinal };
struct TInfoProgreso {
  std::string Texto;
  int32_t Total = 0, Actual = 0, Extra = 0;
};

class TProgresoCalculo {
public:
  using TReloj = std::chrono::steady_clock;
  // Seconds of a progress run during which no step is displayed.
  static constexpr int SegundosSinPasos = 5;

  // Terminado is the engine's cancel request; Vista may be the null view.
  TProgresoCalculo(TVix *AVix, const std::atomic<bool> &ATerminado, IVistaCalculo *AVista);
  virtual ~TProgresoCalculo() = default;

  // --- Reports --------------------------------------------------------------------
  void IniFase(TFaseCalculo F);
  void FinFase();
  void IniProceso(TProcesoCalculo P);
  void FinProceso();
  void IniSubProceso(const std::string &Texto);
  void FinSubProceso(int32_t N);
  void IniciarProgreso(int32_t N);
  // A check point; N = 0 advances by one.
  void IncrementarProgreso(int32_t N);
  void FinalizarProgreso();
  void PatronGenerado(bool Nuevo);
  // A check point.
  void UbicacionesCalculadas(int32_t V, int32_t R);
  void IniciarCantGen(int32_t N);
  // A check point.
  void IncrementarCantGen(int32_t N);
  // The nesting engine's progress callback; Cancelado is left untouched.
  void ProgresoUbi(TEstadoProgreso Estado, const TInfoProgreso &Info, bool &Cancelado);
  // Raises ECalculoAbortado after a cancel request, else ECalculoForzado
  // (after the event "Cálculo forzado") while Forced is set.
  void Forzar();

  // --- Values for the displays ----------------------------------------------------
  double GetCosto();
  double GetAprov();

  // --- User requests and control --------------------------------------------------
  bool GetForced() const { return Forced.load(); }
  void SetForced(bool B);
  // L in 0..10, by the current phase.
  void Acelerar(int32_t L);
  int32_t GetNivelAcel() const { return NivelAcel.load(); }
  void SetNivelAcel(int32_t N);
  int32_t GetAcelInicial() const { return AcelInicial.load(); }
  int32_t GetLimiteRed() const { return LimiteRed.load(); }
  int32_t GetLimiteComp() const { return LimiteComp.load(); }
  void SetLimiteRed(int32_t N) { LimiteRed.store(N); }
  void SetLimiteComp(int32_t N) { LimiteComp.store(N); }
  void SetAcelInicial(int32_t N) { AcelInicial.store(N); }

  // --- The computed patterns (the job's patterns after Base) --------------------------
  int32_t Base = 0;
  int32_t GetContadorPatrones() const;
  // The job's pattern at Base + i (1-based), or none.
  TPatron *GetPatronCalculado(int32_t i) const;

  // --- State read by the core and the displays --------------------------------------
  TVix *GetVix() const { return Vix; }
  TFaseCalculo Fase = fcUbicaciones;
  TProcesoCalculo Proceso = pcAnidandoFormas;
  std::string SubProceso;
  int32_t Variantes = 0;
  int32_t Restantes = 0;
  int32_t ProgTotal = 0;
  int32_t ProgPos = 0;
  uint8_t ProgModo = 0;
  TReloj::time_point ProgInicio{};
  TReloj::time_point UltimaVista{};
  // When the calculation last handed a theoretical pattern to the display
  // (calculation thread only).
  TReloj::time_point UltimoPatronMostrado{};
  // When the calculation last handed a progress step to the display.
  TReloj::time_point UltimoPasoMostrado{};
  double Objetivo = 0;
  double AreaAnidada = 0;
  // Current optimisation level (1..3), read by the pricing's lattice.
  int32_t Nivel = 1;
  // Scale of areas and costs in the linear programme (GetCostoCalculo's factor).
  double Escala = 1.0;

protected:
  // Runs a display in the main thread and waits; nothing for a view that shows nothing.
  void Mostrar(const std::function<void(IVistaCalculo &)> &F);

  TVix *Vix;
  const std::atomic<bool> &Terminado;
  IVistaCalculo *Vista;
  std::atomic<bool> Forced{false};
  std::atomic<int32_t> NivelAcel{-1};
  std::atomic<int32_t> AcelInicial{0};
  std::atomic<int32_t> LimiteRed{0};
  std::atomic<int32_t> LimiteComp{0};
};

// Calculo.h - TCalculo, the job's calculation settings: which phases the
// bar and sheet optimiser runs, its criteria, levels, acceleration and the
// bounds on the work of the rounding, completion and lattice stages.
#pragma once

#include "model/BloqueConfig.h"

#include <cstdint>

// Members of the option set, by bit number.
enum TOpcionCalculo : uint8_t {
  ocFaseTeo,          // run the theoretical phase (linear programme over patterns)
  ocFaseRed,          // run the rounding phase
  ocFaseComp,         // run the completion phase
  ocMantenerPatrones, // keep the job's patterns and add the new ones after them
  ocAutoAcelerar,     // raise the acceleration back every AutoAcelSegs seconds
  ocRellenarPatrones, // fill the spaces of computed patterns with filling shapes
  ocBufferPatrones,   // keep patterns that leave the basis for reuse
  ocCombinarFormas,   // puzzles that combine kinds of shape
  ocAnidarFormas,     // puzzles that fill the holes of shapes
  ocLimitarTiempoTeo, // end the theoretical phase after TiempoTeoMins minutes
  ocReducirPatrones,  // reduce the number of distinct patterns of the rounded solution
  ocGuardarAlTerminar,
  ocApagarAlTerminar,
  ocSalirAlTerminar,
  ocRellenarAlVuelo,  // fill already during the theoretical phase (with ocRellenarPatrones)
};
// A set of TOpcionCalculo: bit n is member n; two bytes in the files.
using TOpcionesCalculo = uint16_t;
constexpr TOpcionesCalculo ConOpcion(TOpcionCalculo O) { return static_cast<TOpcionesCalculo>(1u << O); }

enum TCriterioOptimizacion : uint8_t { coMinimizarConsumo, coMinimizarCosto };
enum TCriterioRedondeo : uint8_t { crMinimizarDesvPedido, crMinimizarDesvArea };
enum TCriterioCompletamiento : uint8_t { ccMaximizarAreaCompletada, ccPonderarCostoAprov };

// 1383: both phases after the theoretical one, filling, buffering, nesting and reduction.
inline constexpr TOpcionesCalculo OpcionesCalculoDef =
    ConOpcion(ocFaseTeo) | ConOpcion(ocFaseRed) | ConOpcion(ocFaseComp) | ConOpcion(ocRellenarPatrones) |
    ConOpcion(ocBufferPatrones) | ConOpcion(ocAnidarFormas) | ConOpcion(ocReducirPatrones);

class TCalculo : public TBloqueConfig {
  DRAVO_CLASE(TCalculo)
public:
  explicit TCalculo(TVix *Vix) : TBloqueConfig(Vix) {}

  TOpcionesCalculo GetOpciones() const { return Opciones; }
  void SetOpciones(TOpcionesCalculo Value);
  // Membership; False for a member number above 15.
  bool GetOpcion(TOpcionCalculo O) const;
  // Beside the numbered options of a non-const block.
  bool GetOpcion(TOpcionCalculo O) { return static_cast<const TCalculo &>(*this).GetOpcion(O); }
  void SetOpcion(TOpcionCalculo O, bool On);

  TCriterioOptimizacion GetCriteOpt() const { return CriteOpt; }
  TCriterioRedondeo GetCriteRed() const { return CriteRed; }
  TCriterioCompletamiento GetCriteComp() const { return CriteComp; }
  // Also sets the completion criterion: cost against yield for cost, area for consumption.
  void SetCriteOpt(TCriterioOptimizacion Value);
  // The two companion criteria are stored as given, without touching the others.
  void SetCriteRed(TCriterioRedondeo Value);
  void SetCriteComp(TCriterioCompletamiento Value);

  int32_t GetAceleracion() const { return Aceleracion; }
  int32_t GetNivelCombi() const { return NivelCombi; }
  int32_t GetNivelInicial() const { return NivelInicial; }
  int32_t GetNivelFinal() const { return NivelFinal; }
  int32_t GetTiempoTeoMins() const { return TiempoTeoMins; }
  int32_t GetCotaRet() const { return CotaRet; }
  int32_t GetCotaComp() const { return CotaComp; }
  int32_t GetCotaRed() const { return CotaRed; }
  int32_t GetAutoAcelSegs() const { return AutoAcelSegs; }

  // Each stores the value brought into its range and notifies, when it differs.
  void SetAceleracion(int32_t Value);   // 0..10
  void SetNivelCombi(int32_t Value);    // at least 2
  void SetNivelInicial(int32_t Value);  // 1..NivelFinal
  void SetNivelFinal(int32_t Value);    // 1..3, then NivelInicial into 1..NivelFinal
  void SetTiempoTeoMins(int32_t Value); // at least 0
  void SetCotaRet(int32_t Value);       // 100..10000
  void SetCotaComp(int32_t Value);      // 100..10000
  void SetCotaRed(int32_t Value);       // 100..10000
  void SetAutoAcelSegs(int32_t Value);  // at least 0

  Variant GetOpcion(int32_t N) override;
  void SetOpcion(int32_t N, const Variant &Value) override;
  void Write(TWriter &Writer) const override;
  // EArchivoCorrupto for an unknown criterion; the numbers are brought into
  // the setters' ranges.
  void Read(TReader &Reader, int32_t Version) override;

protected:
  TOpcionesCalculo Opciones = OpcionesCalculoDef;
  TCriterioOptimizacion CriteOpt = coMinimizarConsumo;
  TCriterioRedondeo CriteRed = crMinimizarDesvArea;
  TCriterioCompletamiento CriteComp = ccMaximizarAreaCompletada;
  int32_t Aceleracion = 0;
  int32_t NivelCombi = 5;
  int32_t NivelInicial = 1;
  int32_t NivelFinal = 2;
  int32_t TiempoTeoMins = 60;
  int32_t CotaRet = 1000;
  int32_t CotaComp = 3000;
  int32_t CotaRed = 2000;
  int32_t AutoAcelSegs = 60;

private:
  void SetEntero(int32_t &Field, int32_t Value, int32_t Min, int32_t Max);
  void Acotar();
};

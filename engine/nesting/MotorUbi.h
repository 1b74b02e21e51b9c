// MotorUbi.h - TMotorUbi, the placement calculation of one placement of the
// job: prepared in the main thread from the placement's poles and the job's
// placement settings, run in its own thread, written back in the main
// thread in one change batch.
#pragma once

#include "nesting/DescriptorUbi.h"
#include "optimiser/MotorCalc.h"

#include <atomic>

class TUbi;

class TMotorUbi : public TMotorCalc {
public:
  // Links the placement and the engine both ways.
  explicit TMotorUbi(TUbi *Ubi);
  ~TMotorUbi() override;

  TUbi *GetUbi() const { return Ubi; }
  // The last progress report, for the progress window (main thread).
  MotorUbi::TEstadoProgreso GetEstado() const { return Estado; }
  const MotorUbi::TInfoProgreso &GetInfo() const { return Info; }
  const MotorUbi::TDescriptorUbi &GetDescriptor() const { return Desc; }

protected:
  // Gathers the puzzle: the placeable (and, in selection mode, selected)
  // poles, or every placeable shape of the job when there are none and the
  // puzzle phase is asked; EUbica "No hay formas para calcular el puzle
  // manual" otherwise.
  void Inicializar() override;
  void Ejecutar() override;
  // Replaces the recomputed poles by the results. A cancelled run, or one
  // that failed before placing anything, leaves the placement as it was.
  void Resumir() override;

private:
  void ProgresoMotorUbi(MotorUbi::TEstadoProgreso E, const MotorUbi::TInfoProgreso &I, bool &Cancelado);

  TUbi *Ubi;
  MotorUbi::TDescriptorUbi Desc;
  MotorUbi::AFigura Figs;
  MotorUbi::TEstadoProgreso Estado = MotorUbi::epInicio;
  MotorUbi::TInfoProgreso Info;
  std::atomic<bool> Cancelado{false};
};

// Progreso.h - progress reports and the user's cancel of the nesting engine.
//
// The engine never touches the user interface: an operation fills one
// TProgreso and calls the caller's callback, which shows the report and may
// ask to stop. A stop becomes ECanceladoUsuario and unwinds the operation.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace MotorUbi {

enum TEstadoProgreso { epInicio, epEnCurso, epFinal };

struct TInfoProgreso {
  int32_t Total = 0;  // steps expected
  int32_t Actual = 0; // steps done
  int32_t Extra = 0;  // a second figure chosen by the operation (pairs, copies, blocks...)
  std::string Texto;  // what is being done
};

// Called from the thread that runs the operation, and during parallel unions
// from a union worker: it must not assume the main thread. Setting Cancelado
// stops the operation; an exception of its own passes through the engine.
using TCallBackProgreso =
    std::function<void(TEstadoProgreso Estado, const TInfoProgreso &Info, bool &Cancelado)>;

// Without a callback nothing is called and nothing can be raised.
struct TProgreso {
  TInfoProgreso Info;
  TCallBackProgreso Progreso;

  TProgreso() = default;
  explicit TProgreso(TCallBackProgreso Progreso) : Progreso(std::move(Progreso)) {}

  // Starts a stage: Total steps, nothing done yet.
  void Inicializar(int32_t Total, const std::string &Texto);
  // Actual 0 adds one step, a negative Actual adds -Actual steps, a positive
  // one sets the count.
  void EnCurso(int32_t Actual, int32_t Extra);
  // Ends a stage; Total and Actual stay as they are.
  void Finalizar(const std::string &Texto, int32_t Extra);

private:
  void Avisar(TEstadoProgreso Estado);
};

} // namespace MotorUbi

// Progreso.cpp - progress reports and the user's cancel of the nesting engine.
#include "nesting/Progreso.h"

#include "nesting/Excepciones.h"

namespace MotorUbi {

// Keeps one running Info and passes it to the callback at each stage call, any of which can throw
// on a cancel. An empty std::function throws when called, so the public methods return early
// without one.
void TProgreso::Avisar(TEstadoProgreso Estado) {
  bool Cancelado = false;
  Progreso(Estado, Info, Cancelado);
  if (Cancelado) throw ECanceladoUsuario();
}

void TProgreso::Inicializar(int32_t Total, const std::string &Texto) {
  if (!Progreso) return;
  Info.Total = Total;
  Info.Actual = 0;
  Info.Extra = 0;
  Info.Texto = Texto;
  Avisar(epInicio);
}

void TProgreso::EnCurso(int32_t Actual, int32_t Extra) {
  if (!Progreso) return;
  // From Actual = 5, passing 0 gives 6, -3 gives 8 and 4 gives 4.
  if (Actual == 0)
    ++Info.Actual;
  else if (Actual < 0)
    Info.Actual -= Actual;
  else
    Info.Actual = Actual;
  Info.Extra = Extra;
  Avisar(epEnCurso);
}

void TProgreso::Finalizar(const std::string &Texto, int32_t Extra) {
  if (!Progreso) return;
  Info.Texto = Texto;
  Info.Extra = Extra;
  Avisar(epFinal);
}

} // namespace MotorUbi

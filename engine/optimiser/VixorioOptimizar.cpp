// VixorioOptimizar.cpp - TVix::Optimizar, the job's "Calcular patrones".
#include "model/Vixorio.h"

#include "optimiser/MotorVix.h"

void TVix::Optimizar(bool EnSegundoPlano) {
  // A job runs one calculation at a time; a second request does nothing.
  if (Tiene(eOptimizando | eCalculando))
    return;
  TMotorCalc::Vixoar(std::make_unique<TMotorVix>(this), EnSegundoPlano);
}

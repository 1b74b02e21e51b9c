// RondaLectura.h - what both fuzzers check: a job read from any bytes either
// fails with the system's own exception, or writes itself again in a form
// that reads back and writes the very same bytes.
#pragma once

#include "model/Flujo.h"
#include "model/VixExcepciones.h"
#include "model/Vixorio.h"

#include <cstdlib>
#include <string>

inline std::string Escribir(const TVix &V) {
  TWriter W;
  V.Write(W);
  W.FlushBuffer();
  return std::string(W.Datos());
}

// Aborts (a finding) when the round trip does not hold.
inline void ComprobarRonda(const TVix &Leido) {
  std::string Primera = Escribir(Leido);
  TVix Segundo;
  TReader R(Primera);
  try {
    Segundo.Read(R);
  } catch (...) {
    std::abort(); // what we wrote must read back
  }
  if (Escribir(Segundo) != Primera)
    std::abort();
}

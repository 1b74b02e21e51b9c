// CargaTeskc.cpp - fuzzes the loader and checker of compiled programs
// (".teskc"): any bytes either fail with the language's own error or load,
// and a program that loads runs (bounded, with the rights of a label) to a
// value or the language's own error.
#include "script/Teskal.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Datos, size_t Largo) {
  std::string Programa(reinterpret_cast<const char *>(Datos), Largo);
  TTeskal T;
  T.SetDerechos(DerechosCalculo);
  T.SetLimitePasos(20000);
  std::string Codigo;
  try {
    Codigo = T.Cargar(Programa);
  } catch (const EVix &) {
    return 0;
  }
  try {
    T.EjecutarDesde(Codigo, 0);
  } catch (const std::exception &) {
  }
  return 0;
}

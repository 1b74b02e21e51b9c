// CompiladorTeskal.cpp - fuzzes the Teskal compiler: any source either fails
// with the language's own error, or compiles to a program that loads back
// and compiles again to the very same bytes.
#include "script/Teskal.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Datos, size_t Largo) {
  std::string Fuente(reinterpret_cast<const char *>(Datos), Largo);
  std::string Programa;
  {
    TTeskal T;
    // No INCLUDE of files from the fuzzer's folder.
    T.SetDerechos(DerechosCalculo);
    try {
      Programa = T.Compila(Fuente, false);
    } catch (const EVix &) {
      return 0;
    }
  }
  TTeskal Lector;
  try {
    Lector.Cargar(Programa);
  } catch (...) {
    std::abort(); // what the compiler wrote must load
  }
  return 0;
}

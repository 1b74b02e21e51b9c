// LectorVix.cpp - fuzzes the job file reader with arbitrary file images.
#include "RondaLectura.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Datos, size_t Largo) {
  std::string Imagen(reinterpret_cast<const char *>(Datos), Largo);
  TVix V;
  try {
    TReader R(Imagen);
    V.Read(R);
  } catch (const EVix &) {
    return 0; // refused with the system's message: the expected outcome for damage
  }
  ComprobarRonda(V);
  return 0;
}

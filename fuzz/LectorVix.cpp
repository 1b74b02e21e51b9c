// LectorVix.cpp - fuzzes the job file readers with arbitrary file images: the
// typed value stream and, for images that are none, the old text format.
#include "RondaLectura.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Datos, size_t Largo) {
  std::string Imagen(reinterpret_cast<const char *>(Datos), Largo);
  TVix V;
  try {
    TReader R(Imagen);
    V.Read(R);
  } catch (const ETryOldVersion &) {
    // What opening a file does with it. Hidden patterns of a text job show
    // again when its binary image is read, so the round trip starts there.
    TVix Texto;
    try {
      Texto.ReadOldTextFromStr(Imagen);
    } catch (const EVix &) {
      return 0;
    }
    std::string Binario = Escribir(Texto);
    TReader R(Binario);
    try {
      V.Read(R);
    } catch (...) {
      std::abort(); // what we wrote must read back
    }
  } catch (const EVix &) {
    return 0; // refused with the system's message: the expected outcome for damage
  }
  ComprobarRonda(V);
  return 0;
}

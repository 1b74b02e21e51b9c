// LectorHex.cpp - fuzzes the hexadecimal text of a job (clipboard and undo).
#include "RondaLectura.h"

#include "model/Rtl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Datos, size_t Largo) {
  std::string Texto(reinterpret_cast<const char *>(Datos), Largo);
  TVix V;
  try {
    V.ReadFromHexStr(Texto);
  } catch (const EVix &) {
    return 0;
  } catch (const Rtl::EConvertError &) {
    return 0; // a pair that is no hexadecimal number
  }
  ComprobarRonda(V);
  return 0;
}

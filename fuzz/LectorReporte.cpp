// LectorReporte.cpp - fuzzes the report file reader with arbitrary file images.
#include "model/Flujo.h"
#include "model/Reporte.h"
#include "model/VixExcepciones.h"
#include "model/Vixorio.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Datos, size_t Largo) {
  std::string Imagen(reinterpret_cast<const char *>(Datos), Largo);
  TVix V;
  TReporte R(&V);
  try {
    TReader L(Imagen);
    R.LeerDefinicion(L);
  } catch (const EVix &) {
    return 0; // refused with the system's message: the expected outcome for damage
  }
  // What was read writes a file that reads back to the same definition.
  TWriter W;
  R.EscribirDefinicion(W);
  std::string Primera = W.TomarDatos();
  TReporte Otra(&V);
  TReader L2(Primera);
  Otra.LeerDefinicion(L2);
  TWriter W2;
  Otra.EscribirDefinicion(W2);
  if (W2.TomarDatos() != Primera)
    std::abort();
  return 0;
}

// LectorDXF.cpp - fuzzes the DXF reader with arbitrary drawings: each either
// fails with the system's own exception or yields a shape that measures itself.
#include "geometry/Forma.h"
#include "geometry/ImportDXF.h"
#include "model/VixExcepciones.h"
#include "model/Vixorio.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Datos, size_t Largo) {
  TVix V;
  TForma F(&V);
  try {
    ImportarDXFTexto(F, std::string_view(reinterpret_cast<const char *>(Datos), Largo));
  } catch (const EVix &) {
    return 0; // refused with the system's message: the expected outcome for damage
  }
  (void)F.GetAreaMed();
  (void)F.GetLongitud();
  (void)F.GetRect();
  return 0;
}

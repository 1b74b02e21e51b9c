// PlugInMenuB.cpp - a menu plug-in for the application object's tests.
//
// Its hint export writes nothing; running it appends "B" to the other data of
// the active job and then tries to unload the plug-ins under itself, which the
// host must refuse ("!" records the refusal).
#include "model/AplDravo.h"

#include <cstring>

extern "C" {

bool IsDravoPlugIn() { return true; }

void PlugInName(unsigned char *Buffer) {
  static const char Nombre[] = "Complemento B";
  Buffer[0] = sizeof(Nombre) - 1;
  std::memcpy(Buffer + 1, Nombre, sizeof(Nombre) - 1);
}

void PlugInHint(unsigned char *) {}

void Execute(TAplDravo *Aplicacion) {
  IDravo *Vix = Aplicacion->GetProp(81).GetObjeto();
  std::string Marca = "B";
  try {
    Aplicacion->ClosePlugIns();
  } catch (const EAccionInvalida &) {
    Marca += "!";
  }
  Vix->SetProp(108, Variant(Vix->GetProp(108).ComoTexto() + Marca));
}

} // extern "C"

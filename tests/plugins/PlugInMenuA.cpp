// PlugInMenuA.cpp - a menu plug-in for the application object's tests.
//
// Its name is a translatable text, its hint longer than the host's buffer and
// copied whole, as a careless plug-in would; running it appends "A" to the
// other data of the active job, reached through the application object, and
// without an active job raises.
#include "model/AplDravo.h"
#include "model/Recursos.h"

#include <cstring>
#include <string>

static const TCadenaRecurso RSNombrePruebaA{"RSNombrePruebaA", "Complemento A"};

// 254 bytes, then two-byte characters: the 255th byte is the first half of one.
static std::string HintLargo() {
  std::string S(254, 'a');
  for (int I = 0; I < 30; ++I)
    S += "ñ";
  return S;
}

extern "C" {

bool IsDravoPlugIn() { return true; }

void PlugInName(unsigned char *Buffer) {
  const std::string &S = RSNombrePruebaA.Texto();
  Buffer[0] = static_cast<unsigned char>(S.size());
  std::memcpy(Buffer + 1, S.data(), S.size());
}

void PlugInHint(unsigned char *Buffer) {
  std::string S = HintLargo();
  Buffer[0] = 255;
  std::memcpy(Buffer + 1, S.data(), S.size());
}

void Execute(TAplDravo *Aplicacion) {
  IDravo *Vix = Aplicacion->GetProp(81).GetObjeto();
  if (!Vix)
    throw EVix("Sin trabajo activo");
  Vix->SetProp(108, Variant(Vix->GetProp(108).ComoTexto() + "A"));
}

} // extern "C"

// PlugInTeskal.cpp - a script plug-in for the application object's tests.
//
// It also exports IsDravoPlugIn, answering False: it is a script plug-in only.
// Execute answers twice its argument plus the code.
#include "model/Variant.h"

#include <cstdint>

extern "C" {

bool IsDravoPlugIn() { return false; }

bool IsTeskalPlugIn() { return true; }

void Execute(int32_t Codigo, const Variant *Argumento, Variant *Resultado) {
  *Resultado = Variant(Argumento->ComoInt() * 2 + Codigo);
}

} // extern "C"

// Inicio.cpp - the engine's start-up, run once per process.
#include "model/Inicio.h"

#include "model/Cadenas.h"
#include "model/Reporte.h"
#include "model/Salida.h"
#include "model/VixTypes.h"

#include <mutex>

// Sets up folders, reload callbacks and string tables in that order; concurrent callers wait for
// the first, and if it throws, the next call tries again.
void IniciarMotor() {
  static std::once_flag Una;
  std::call_once(Una, [] {
    InicializarCarpetas();
    if (CarpetaIdiomas.empty())
      CarpetaIdiomas = ExePath + "lang/";
    RegistrarRecargaCadenas(&TSalida::CargarCadenas);
    RegistrarRecargaCadenas(&TReporte::CargarCadenas);
    InicializarCadenas();
    TReporte::CargarCadenas();
  });
}

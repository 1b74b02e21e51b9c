// Tecnologia.h - TTecnologia, the saw and the cutting rules of a job, and
// TTecnos, the same limits in internal units for the optimiser.
#pragma once

#include "model/BloqueConfig.h"

enum TTipoDravo : uint8_t { tcPlanchas, tcBarras };

// The technology's limits in internal units; 2147483647 means no limit.
struct TTecnos {
  int32_t DistanciaPiezas = 0;
  int32_t DravoMaximo = 2147483647;
  int32_t NivelDravo = 2147483647;
  int32_t DravosPatron = 2147483647;
  int32_t SobranteMinimo = 0;
  int32_t PiezasPatron = 2147483647;
  int32_t LongitudAgarre = 0;
  int32_t AgarreFormas = 0;
  bool LimitarNivel = false;
  bool LimitarPiezas = false;
  bool LimitarDravos = false;
  bool ConAgarreFormas = false;
};

class TTecnologia : public TBloqueConfig {
  DRAVO_CLASE(TTecnologia)
public:
  explicit TTecnologia(TVix *Vix) : TBloqueConfig(Vix) {}
  TTipoDravo GetTipoDravo() const { return TipoDravo; }
  void SetTipoDravo(TTipoDravo Value);

protected:
  TTipoDravo TipoDravo = tcPlanchas;
};

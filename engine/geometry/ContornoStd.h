// ContornoStd.h - the record of a recognised standard contour shape.
//
// Recognition (TContorno::CalcularStd) and the generators (TContorno::Circulo
// and the others) are in ContornoStd.cpp.
#pragma once

#include "model/VixTypes.h"

#include <cstdint>

enum TTipoStd : uint8_t {
  stdNinguno,
  stdCirculo,
  stdRectangulo,
  stdRectanguloRed,
  stdElongado,
  stdElongadoCurvo,
  stdNoCalculado
};

struct TContornoStd {
  TTipoStd Tipo = stdNoCalculado;
  double Largo = 0;
  double Ancho = 0;
  double Radio = 0;
  double AngDir = 0;
  double AngInc = 0;
  TRPoint Origen;

  static TContornoStd Create(TTipoStd Tipo, double Largo, double Ancho, double Radio, double AngDir, double AngInc,
                             const TRPoint &Origen) {
    return {Tipo, Largo, Ancho, Radio, AngDir, AngInc, Origen};
  }
};

// FiguraMotor.h - TFiguraMotor, the part of the nesting engine's figure
// record that a shape's nesting figure relies on.
//
// The figure keeps the integer contours of every placed copy of a shape,
// their union and the union grown by the gap, computed on first use. The
// record of the nesting engine itself (with rotation, reflection, puzzle
// data and no-fit caches) takes its place; this one offers only what the
// job model calls, under the same names.
#pragma once

#include "nesting/Geometria.h"

#include <cstdint>

class TFiguraMotor {
public:
  // Adds a copy of Puntos, tidied. A list whose tidied outline keeps no
  // area (an open chain sent there and back) stays as given and is flagged
  // Lineal. Drops the union and the grown union.
  void AddCon(const MotorUbi::ACoordenada &Puntos);
  // Drops the grown union when D changes.
  void SetSangria(int32_t D);
  int32_t GetSangria() const { return Sangria; }
  const MotorUbi::AContorno &GetContornos() const { return Contornos; }
  // Outer contours and holes (Hueco) of the union; lines pass unchanged.
  const MotorUbi::AContorno &GetUnion();
  // The union with every contour grown outward by the gap, united again.
  const MotorUbi::AContorno &GetCreci();
  // Areas of the union and of the grown union; a figure without area gives
  // its perimeter instead.
  int64_t GetArea();
  int64_t GetAreaCreci();
  int64_t GetPerimetro();
  // Bounding rectangle of the union (empty without contours).
  MotorUbi::TRectangulo GetRect();
  // Builds the union and the grown union at once.
  void Calcular();

private:
  MotorUbi::AContorno Contornos, Union, Creci;
  bool ConUnion = false, ConCreci = false;
  int32_t Sangria = 0;
};

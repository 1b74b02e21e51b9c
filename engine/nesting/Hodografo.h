// Hodografo.h - the no-fit region record: closed integer contours (holes
// flagged) and a cached bounding rectangle.
#pragma once

#include "nesting/Geometria.h"

#include <vector>

namespace MotorUbi {

struct THodografo {
  mutable TRectangulo Rect; // empty = not computed yet
  AContorno Contornos;

  THodografo() = default;
  explicit THodografo(const TContorno &C) : Contornos{C} {}

  // (0, 0, 0, 0) without contours; otherwise the union of the contours'.
  TRectangulo GetRect() const;
  // Appends R as a clockwise contour, or as a counter-clockwise pocket when
  // Hueco; a flat R becomes a segment hole, and EUbica when it is not a hole.
  void AddRect(const TRectangulo &R, bool Hueco);
  void AddSeg(TCoordenada P, TCoordenada Q);
  void AddPunto(TCoordenada P);
};

using AHodografo = std::vector<THodografo>;

THodografo operator+(const THodografo &H, TCoordenada P);

} // namespace MotorUbi

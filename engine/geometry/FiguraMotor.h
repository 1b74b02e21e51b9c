// FiguraMotor.h - TFiguraMotor, the part of the nesting engine's figure
// record that a shape's nesting figure relies on.
//
// The figure keeps the integer contours of every placed copy of a shape,
// their union and the union grown by the gap, computed on first use, and
// the identity under which the nesting engine caches the no-fit regions of
// the shape: the records handed to the engine (CrearFigsCalc) carry it, and
// it lives as long as this geometry (TForma::LimpiarFig drops its regions).
#pragma once

#include "nesting/Geometria.h"

#include <cstdint>

class TFiguraMotor {
public:
  // The nesting engine's identity of this geometry, new for every figure.
  int32_t GetId() const { return Id; }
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
  int32_t Id = MotorUbi::NuevoIdFigura();
};

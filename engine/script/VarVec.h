// VarVec.h - plane vectors as script values.
//
// A vector value is a Variant of the Vector kind holding its two coordinates;
// copying the value copies the vector, so changing one never changes another.
// TVector is the vector's object view (X, Y, length, direction) for code that
// works on vectors rather than values.
#pragma once

#include "model/Variant.h"

#include <string>

struct TVector {
  double X = 0, Y = 0;

  TVector() = default;
  TVector(double AX, double AY) : X(AX), Y(AY) {}

  double GetModulo() const;
  double GetAngulo() const;               // direction, radians
  double AnguloCon(const TVector &V) const; // signed angle from this to V
  TVector &Suma(const TVector &V);
  TVector &Resta(const TVector &V);
  TVector &Multi(double K);
  double Multi(const TVector &V) const;   // dot product
  TVector &Rota(double A);
  TVector &Refle(double A);               // about the axis at angle A
  TVector &Niega();
  bool IgualA(const TVector &V) const;    // as points, within the point tolerance
  std::string GetAsString() const;        // "X Y" with '.' decimals
};

void VarVectorCreate(double X, double Y, Variant &V);
void VarVectorCreate(const TVector &Vec, Variant &V);
Variant Vector(double X, double Y);
bool VarIsVector(const Variant &V);
// V itself when it is a vector, else V converted: a text "x y", "x,y" or
// "(x y)"; anything else raises EVariantTypeCastError.
Variant VarAsVector(const Variant &V);
// The coordinates of a vector value (EVariantTypeCastError for other kinds).
TVector ObjVector(const Variant &V);

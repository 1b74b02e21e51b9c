// HojasPrueba.h - independent checks of the shapes placed in patterns: the
// nesting kernel's union of the placed outlines, and each shape's rectangle
// against its leaf.
#pragma once

#include "geometry/Polo.h"
#include "model/Dravo.h"
#include "model/UbiDravo.h"
#include "model/VixUtilsFiguras.h"
#include "nesting/Hodografo.h"

#include <gtest/gtest.h>

#include <vector>

namespace prueba {

// The area the outlines of a placement's shapes lose when united by the
// kernel: 0 when none overlaps another.
inline int64_t AreaSolapada(TUbi &U) {
  TListaFormas Formas;
  MotorUbi::AUbicacion Ubis;
  CrearPolosCalc(Formas, *U.GetPolos(), Ubis);
  MotorUbi::AFigura Figs;
  CrearFigsCalc(Formas, Figs, 1);
  MotorUbi::AUbicacion Sueltas;
  MotorUbi::DesglosarMatrices(Ubis, Sueltas);
  MotorUbi::AHodografo Piezas;
  int64_t Suma = 0;
  for (const MotorUbi::TUbicacion &P : Sueltas) {
    MotorUbi::THodografo H;
    for (const MotorUbi::TContorno &C : Figs[size_t(P.Figura)].GetUnion()) {
      H.Contornos.push_back(((C > P.Reflexion) < P.Rotacion) + P.Pos);
      Suma += H.Contornos.back().GetArea();
    }
    Piezas.push_back(H);
  }
  int64_t Union = 0;
  for (const MotorUbi::TContorno &C : MotorUbi::THodografo::Union(Piezas, int32_t(Piezas.size()) - 1).Contornos)
    Union += C.GetArea();
  return Suma - Union;
}

// Every shaped leaf of the tree: shapes apart and inside the leaf's area.
inline int32_t ComprobarHojas(TDravo *N) {
  if (!N)
    return 0;
  if (N->GetIzq())
    return ComprobarHojas(N->GetIzq()) + ComprobarHojas(N->GetDer());
  TUbiDravo *U = N->GetUbi();
  if (!U)
    return 0;
  EXPECT_EQ(AreaSolapada(*U), 0) << "shapes of a leaf overlap";
  const TRRect A = U->GetRectArea();
  for (int32_t I = 1; I <= U->GetPolos()->Contador(); ++I) {
    const TRRect R = U->GetPolo(I)->GetRect();
    EXPECT_TRUE(R.X1 >= A.X1 - 1e-6 && R.Y1 >= A.Y1 - 1e-6 && R.X2 <= A.X2 + 1e-6 && R.Y2 <= A.Y2 + 1e-6)
        << "a shape outside its leaf";
  }
  return U->GetPolos()->Contador();
}

// An L of arm L in a 2L x 2L box: its notch is the upper right quarter.
inline std::vector<TRPoint> Ele(double L) { return {{0, 0}, {2 * L, 0}, {2 * L, L}, {L, L}, {L, 2 * L}, {0, 2 * L}}; }

} // namespace prueba

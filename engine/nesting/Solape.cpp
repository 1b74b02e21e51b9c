// Solape.cpp - exact overlap check of placed figures by the area of their union.
#include "nesting/Solape.h"

#include "nesting/Barrido.h"

namespace MotorUbi {

namespace {

bool HayLineas(const TFigura &F) {
  for (const TContorno &C : F.GetUnion())
    if (C.Lineal) return true;
  return false;
}

void Colocar(const TFigura &F, const TUbicacion &U, AContorno &Destino, int64_t &Area) {
  for (const TContorno &C : F.GetUnion()) {
    Destino.push_back(((C > U.Reflexion) < U.Rotacion) + U.Pos);
    Area += Destino.back().GetArea();
  }
}

} // namespace

bool SeSolapan(const TFigura &A, const TUbicacion &UA, const TFigura &B, const TUbicacion &UB) {
  const TRectangulo I = (A.GetRectRot(UA.Reflexion, UA.Rotacion) + UA.Pos) & (B.GetRectRot(UB.Reflexion, UB.Rotacion) + UB.Pos);
  if (I.X1 >= I.X2 || I.Y1 >= I.Y2) return false;
  if (HayLineas(A) || HayLineas(B)) return false;
  AContorno Ambos;
  int64_t Suma = 0;
  Colocar(A, UA, Ambos, Suma);
  Colocar(B, UB, Ambos, Suma);
  AContorno Union;
  UnirContornos(Ambos, Union, false);
  int64_t AreaUnion = 0;
  for (const TContorno &C : Union) AreaUnion += C.GetArea();
  const bool Exacto = UA.Rotacion % 90 == 0 && UB.Rotacion % 90 == 0;
  const int64_t Margen = Exacto ? 0 : (A.GetPerim() + B.GetPerim()) / 2;
  return Suma - AreaUnion > Margen;
}

bool SolapaAlguna(const AFigura &Figs, const AUbicacion &Nuevas, const AUbicacion &Colocadas) {
  for (const TUbicacion &N : Nuevas)
    for (const TUbicacion &C : Colocadas)
      if (SeSolapan(Figs[size_t(N.Figura)], N, Figs[size_t(C.Figura)], C)) return true;
  return false;
}

TAceptaPolo SinSolapes(const AFigura &Figs, const AUbicacion &Movil, const AUbicacion &Colocadas) {
  return [&Figs, &Movil, &Colocadas](int32_t R, int32_t A, TCoordenada Q) {
    TUbicacion C;
    C.Pos = Q;
    C.Rotacion = A;
    C.Reflexion = R;
    return !SolapaAlguna(Figs, ComponerUbis(Movil, C), Colocadas);
  };
}

} // namespace MotorUbi

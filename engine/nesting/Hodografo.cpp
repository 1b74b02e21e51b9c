// Hodografo.cpp - building and translating no-fit regions.
#include "nesting/Hodografo.h"

#include "nesting/Excepciones.h"

namespace MotorUbi {

TRectangulo THodografo::GetRect() const {
  if (Contornos.empty()) return {0, 0, 0, 0};
  if (Rect.X1 <= Rect.X2) return Rect;
  TRectangulo R;
  for (const TContorno &C : Contornos) R = R | C.GetRect();
  Rect = R;
  return Rect;
}

void THodografo::AddRect(const TRectangulo &R, bool Hueco) {
  if (R.Largo() <= 0 || R.Ancho() <= 0) {
    if (!Hueco) throw EUbica(MsgHodoRectMalOrientado);
    AddSeg({R.X1, R.Y1}, {R.X2, R.Y2});
    return;
  }
  TContorno C;
  C.Hueco = Hueco;
  if (Hueco)
    C.Puntos = {{R.X1, R.Y1}, {R.X2, R.Y1}, {R.X2, R.Y2}, {R.X1, R.Y2}, {R.X1, R.Y1}};
  else
    C.Puntos = {{R.X1, R.Y1}, {R.X1, R.Y2}, {R.X2, R.Y2}, {R.X2, R.Y1}, {R.X1, R.Y1}};
  C.Rect = R;
  Contornos.push_back(std::move(C));
  Rect = Rect | R;
}

void THodografo::AddSeg(TCoordenada P, TCoordenada Q) {
  if (P == Q) {
    AddPunto(P);
    return;
  }
  Contornos.emplace_back(ACoordenada{P, Q, P}, true);
  Rect = Rect | P | Q;
}

void THodografo::AddPunto(TCoordenada P) {
  Contornos.emplace_back(ACoordenada{P, P}, true);
  Rect = Rect | P;
}

THodografo operator+(const THodografo &H, TCoordenada P) {
  THodografo Copia;
  Copia.Contornos.reserve(H.Contornos.size());
  for (const TContorno &C : H.Contornos) Copia.Contornos.push_back(C + P);
  Copia.Rect = H.Rect + P;
  return Copia;
}

} // namespace MotorUbi

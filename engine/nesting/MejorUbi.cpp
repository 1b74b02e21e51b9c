// MejorUbi.cpp - the position search shared by every placement phase: the
// best pole of a hodograph for a rectangle-bounded object against a group,
// and the best orientation built on it.
#include "nesting/DescriptorUbi.h"

#include <cassert>

namespace MotorUbi {

namespace {

int64_t Cuadrado(int64_t V) { return V * V; }

// Squared distance between two centres, in doubled coordinates so that odd
// sizes need no rounding; only comparisons read it.
int64_t DistanciaCentros(const TRectangulo &A, const TRectangulo &B) {
  return Cuadrado(int64_t(A.X1) + A.X2 - B.X1 - B.X2) + Cuadrado(int64_t(A.Y1) + A.Y2 - B.Y1 - B.Y2);
}

int64_t DistanciaEsquina(const TRectangulo &A, TCoordenada Esquina) {
  return Cuadrado(int64_t(A.X1) + A.X2 - 2 * int64_t(Esquina.X)) +
         Cuadrado(int64_t(A.Y1) + A.Y2 - 2 * int64_t(Esquina.Y));
}

int64_t AreaInterseccion(const TRectangulo &A, const TRectangulo &B) {
  const TRectangulo I = A & B;
  return I.X1 >= I.X2 || I.Y1 >= I.Y2 ? 0 : I.Area();
}

// -1 when the pole loses to the best so far, +1 when it wins, 0 on a tie of
// the criterion's score.
int CompararCriterio(const TDescMejorUbi &Mejor, int64_t Union, int64_t Inter, int64_t Radio) {
  switch (Mejor.Criterio) {
  case crUnionMin: return Union < Mejor.Union ? 1 : Union == Mejor.Union ? 0 : -1;
  case crInterMax: return Inter > Mejor.Inter ? 1 : Inter == Mejor.Inter ? 0 : -1;
  case crRadioMin: return Radio < Mejor.Radio ? 1 : Radio == Mejor.Radio ? 0 : -1;
  default: return -1;
  }
}

} // namespace

TDescMejorUbi TDescMejorUbi::Create(int32_t LimLargo, int32_t LimAncho, int32_t Criterio) {
  TDescMejorUbi D;
  D.LimLargo = LimLargo;
  D.LimAncho = LimAncho;
  D.Criterio = Criterio;
  return D;
}

int32_t CriterioDe(int32_t Opciones) {
  for (int32_t C : {crUnionMin, crInterMax, crRadioMin})
    if (Opciones & C) return C;
  return crUnionMin;
}

bool RectBest(const THodografo &Hod, const TRectangulo &Grupo, const TRectangulo &Objeto, TCoordenada &P,
              TDescMejorUbi &Mejor, const std::function<bool(TCoordenada)> &Acepta) {
  const TCoordenada Q{Grupo.X1 - Objeto.X1, Grupo.Y1 - Objeto.Y1};
  APolo Polos;
  PolosHod(Hod, Polos, Q);
  bool Hallado = false;
  for (const TPolo &Polo : Polos) {
    const TRectangulo M = Objeto + Polo.Pos;
    const TRectangulo U = Grupo | M;
    if (U.Largo() > Mejor.LimLargo || U.Ancho() > Mejor.LimAncho) continue;
    const int64_t Union = U.Area(), Inter = AreaInterseccion(M, Grupo);
    const int64_t Radio = DistanciaCentros(M, Grupo), Esquina = DistanciaEsquina(M, Grupo.TL());
    int Orden = CompararCriterio(Mejor, Union, Inter, Radio);
    if (Orden == 0) {
      // Ties: a pocket of the hodograph first, then a concave vertex, then
      // the pole nearest the group's upper-left corner; the earlier pole
      // keeps an exact tie.
      if (Polo.Hueco != Mejor.Hueco)
        Orden = Polo.Hueco ? 1 : -1;
      else if (Polo.Tipo != Mejor.Tipo)
        Orden = Polo.Tipo == 0 ? 1 : -1;
      else
        Orden = Esquina < Mejor.Esquina ? 1 : -1;
    }
    if (Orden < 0) continue;
    if (Acepta && !Acepta(Polo.Pos)) continue;
    Mejor.Union = Union;
    Mejor.Inter = Inter;
    Mejor.Radio = Radio;
    Mejor.Esquina = Esquina;
    Mejor.Hueco = Polo.Hueco != 0;
    Mejor.Tipo = Polo.Tipo;
    P = Polo.Pos;
    Hallado = true;
  }
  return Hallado;
}

bool MejorOrientacion(const THodsOrientados &Hods, const TRectangulo &Grupo, const TRectRotados &Rects,
                      TUbicacion &Ubi, int32_t MaxReflex, int32_t Paso, int32_t Criterio, int32_t LimLargo,
                      int32_t LimAncho, TCicloRot *Ciclo, const TAceptaPolo &Acepta) {
  TDescMejorUbi Mejor = TDescMejorUbi::Create(LimLargo, LimAncho, Criterio);
  const int32_t N = NumRotaciones(Paso);
  bool Hallado = false;
  const auto Probar = [&](int32_t R, int32_t A) {
    const TRectangulo Objeto = Rects.GetRect(R, A);
    TCoordenada P;
    std::function<bool(TCoordenada)> AceptaAqui;
    if (Acepta) AceptaAqui = [&Acepta, R, A](TCoordenada Q) { return Acepta(R, A, Q); };
    if (!RectBest(Hods.En(R, A), Grupo, Objeto, P, Mejor, AceptaAqui)) return;
    Ubi.Pos = P;
    Ubi.Rotacion = A;
    Ubi.Reflexion = R;
    Ubi.Rect = Objeto + P;
    Hallado = true;
  };
  if (Ciclo && Ciclo->Activo) {
    Probar(Ciclo->Reflex, gn(Ciclo->Indice * Paso));
    Ciclo->Reflex = (Ciclo->Reflex + MaxReflex) % 2;
    Ciclo->Indice = (Ciclo->Indice + 1) % N;
    return Hallado;
  }
  for (int32_t R = 0; R <= MaxReflex; ++R)
    for (int32_t K = 0; K < N; ++K) Probar(R, K * Paso);
  return Hallado;
}

THodsOrientados::THodsOrientados(int32_t APaso, int32_t AMaxReflex)
    : Paso(APaso), MaxReflex(AMaxReflex), Hods(size_t(NumRotaciones(APaso)) * size_t(AMaxReflex + 1)) {}

size_t THodsOrientados::Indice(int32_t R, int32_t A) const {
  const int32_t G = gn(A);
  assert((Paso == 0 ? G == 0 : G % Paso == 0) && "angle off the step of the hodographs");
  assert(R % 2 <= MaxReflex && "reflection beyond the hodographs");
  return size_t(R % 2) * size_t(NumRotaciones(Paso)) + size_t(Paso == 0 ? 0 : G / Paso);
}

THodografo &THodsOrientados::En(int32_t R, int32_t A) { return Hods[Indice(R, A)]; }
const THodografo &THodsOrientados::En(int32_t R, int32_t A) const { return Hods[Indice(R, A)]; }

THodografo HodAlrededor(const THodsOrientados &Propios, const TUbicacion &Fija, int32_t R, int32_t A) {
  // Undo the fixed copy's orientation on both, read the relative region,
  // then give the region that orientation and position back.
  const int32_t Relativa = gn((A - Fija.Rotacion) * fs(Fija.Reflexion));
  const THodografo &H = Propios.En((R + Fija.Reflexion) % 2, Relativa);
  return ((H > Fija.Reflexion) < Fija.Rotacion) + Fija.Pos;
}

TRectangulo AreaRect(int32_t Largo, int32_t PasoX, int32_t Ancho, int32_t PasoY, int32_t Cols, int32_t Rows) {
  return TRectangulo::Create(0, 0, (Cols - 1) * PasoX + Largo, (Rows - 1) * PasoY + Ancho);
}

} // namespace MotorUbi

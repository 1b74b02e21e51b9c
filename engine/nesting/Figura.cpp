// Figura.cpp - the derived geometry of a nesting figure.
//
// A negative kerf is applied through the complement: the shape becomes holes
// of a frame around it, the frame and its holes grow by |kerf| (so the holes
// shrink), and the frame is taken away again. The offset outline only knows
// how to grow, and this way one union cleans both directions.
#include "nesting/Figura.h"

#include "nesting/BaseHods.h"

#include <algorithm>
#include <cstdlib>

namespace MotorUbi {

namespace {

// An empty rectangle has X1 beyond X2, which marks a cache as unfilled; (0, 0, 0, 0) passes as
// computed.
bool Calculado(const TRectangulo &R) { return R.X1 <= R.X2; }

// R starts empty and widens with each contour. No contours give the zero rectangle instead, so
// GetRect can cache that answer.
TRectangulo RectContornos(const AContorno &Contornos) {
  if (Contornos.empty()) return {0, 0, 0, 0};
  TRectangulo R;
  for (const TContorno &C : Contornos) R = R | C.GetRect();
  return R;
}

// Areas are signed, so an outline of 100 with a hole of -20 sums to 80.
int64_t SumaAreas(const AContorno &Contornos) {
  int64_t Suma = 0;
  for (const TContorno &C : Contornos) Suma += C.GetArea();
  return Suma;
}

int64_t SumaPerimetros(const AContorno &Contornos) {
  int64_t Suma = 0;
  for (const TContorno &C : Contornos) Suma += C.GetPerimetro();
  return Suma;
}

// Only the points and the hole flag change here. Callers must bring the contour's stored geometry
// into line, through IniGeom or by setting Area.
void Invertir(TContorno &C) {
  InvertirPuntos(C.Puntos);
  C.Hueco = !C.Hueco;
}

} // namespace

// --- Rotated rectangles ------------------------------------------------------

TRectangulo TRectRotados::GetRect(int32_t Reflexion, int32_t Rotacion) const {
  const int32_t R = Reflexion % 2 != 0 ? 1 : 0;
  // Turning a mirrored figure by a equals mirroring it after turning by -a.
  const int32_t A = gn(R ? -Rotacion : Rotacion);
  // The table covers a quarter turn, so the remainder picks the entry, the whole quarter turns are
  // added, and the mirror comes last. Mirrored at 30 degrees, A is 330: entry 60, turned by 270,
  // then mirrored.
  return (GetRect90(A) < (A - A % 90)) > R;
}

TRectangulo TRectRotados::GetRect90(int32_t A) const { return Rects[size_t(gn(A) % 90)]; }

void TRectRotados::SetRect90(int32_t A, const TRectangulo &R) { Rects[size_t(gn(A) % 90)] = R; }

// --- Figure ------------------------------------------------------------------

TFigura::TFigura() : Id(NuevoIdFigura()), IdConHuecos(Id) {}

void TFigura::AddCon(const ACoordenada &Puntos) {
  // An empty list has nothing to place and would only upset the sweep.
  if (Puntos.empty()) return;
  TContorno C;
  C.Puntos = Puntos;
  SimplificarContorno(C.Puntos, true);
  // The tidied list is closed, its first point repeated at the end, so a triangle has four points.
  if (C.Puntos.size() < 4) {
    C.Puntos = Puntos;
    SimplificarContorno(C.Puntos, false);
    C.Lineal = true;
  }
  Contornos.push_back(std::move(C));
  IniUnion(true);
}

// The union does not depend on the kerf, so only the grown shape and what derives from it are
// dropped.
void TFigura::SetSangria(int32_t D) {
  if (D == Sangria) return;
  Sangria = D;
  IniCreci(true);
}

// Changing the step drops no cache, because the rectangle table holds every whole degree whatever
// the step is.
void TFigura::SetRotacion(int32_t Paso) { Rotacion = Norm180(Paso); }
void TFigura::SetReflexion(int32_t R) { Reflexion = R % 2 != 0 ? 1 : 0; }
int32_t TFigura::GetRotaciones() const { return NumRotaciones(Rotacion); }
int32_t TFigura::GetMulPuzle() const { return std::max(1, MulPuzle); }
int32_t TFigura::GetMulRelleno() const { return MulRelleno <= 0 ? 2147483647 : MulRelleno; }

// Passing false keeps Union as it stands while dropping everything derived from it; QuitarHuecos
// relies on this after editing Union directly.
void TFigura::IniUnion(bool BorrarUnion) {
  RectFig = TRectangulo::Vacio();
  AreaFig = 0;
  PerimFig = 0;
  if (BorrarUnion) Union.clear();
  RectsInvalidos = true;
  IniCreci(true);
}

void TFigura::IniCreci(bool BorrarCreci) {
  if (BorrarCreci) Creci.clear();
  Trapecios.clear();
  RectCreci = TRectangulo::Vacio();
  AreaCreci = 0;
  PerimCreci = 0;
}

void TFigura::DoUnion() const { UnirContornos(Contornos, Union, true); }

void TFigura::DoCreci() const {
  const AContorno &Base = GetUnion();
  if (Sangria >= 0) {
    AContorno Crecidos = Base;
    for (TContorno &C : Crecidos) C.Crecer(Sangria);
    UnirContornos(Crecidos, Creci, true);
    return;
  }
  const int32_t D = -Sangria;
  // The margin keeps the frame clear of the shape and of its holes, which grow by up to D. With a
  // kerf of -5, a square 0..100 gets a frame -15..115 that grows to -20..120, while the square
  // shrinks to 5..95.
  const int32_t Margen = D + 10;
  const TRectangulo R = RectContornos(Base);
  AContorno Lista, Lineales;
  Lista.emplace_back(ACoordenada{{R.X1 - Margen, R.Y1 - Margen},
                                 {R.X1 - Margen, R.Y2 + Margen},
                                 {R.X2 + Margen, R.Y2 + Margen},
                                 {R.X2 + Margen, R.Y1 - Margen},
                                 {R.X1 - Margen, R.Y1 - Margen}});
  for (const TContorno &C : Base) {
    // A line has no inside to shrink, so it stays out of the complement and grows by D even under
    // a negative kerf.
    if (C.Lineal) {
      Lineales.push_back(C);
      continue;
    }
    TContorno Inverso = C;
    // Crecer moves edges to their left, so reversing the points makes an outline move inwards and
    // a hole outwards.
    Invertir(Inverso);
    Inverso.IniGeom();
    Lista.push_back(std::move(Inverso));
  }
  for (TContorno &C : Lista) C.Crecer(D);
  for (TContorno &C : Lineales) C.Crecer(D);
  UnirContornos(Lista, Lista, true);
  // The grown frame is the contour of the largest area; the first on ties.
  size_t Marco = Lista.size();
  int64_t Mayor = -1;
  for (size_t I = 0; I < Lista.size(); ++I) {
    // Hole areas are negative, hence the absolute value. The frame encloses everything else, so it
    // has the largest.
    const int64_t A = std::llabs(Lista[I].GetArea());
    if (A > Mayor) Mayor = A, Marco = I;
  }
  if (Marco < Lista.size()) Lista.erase(Lista.begin() + std::ptrdiff_t(Marco));
  for (TContorno &C : Lista) {
    // The area is read before the reversal and stored with the opposite sign, since turning a
    // contour round changes only its sign.
    const int64_t Area = C.GetArea();
    Invertir(C);
    C.Area = -Area;
  }
  if (!Lineales.empty()) {
    Lista.insert(Lista.end(), Lineales.begin(), Lineales.end());
    // Grown lines may overlap the shrunk shape or each other, so a second union merges them.
    UnirContornos(Lista, Lista, false);
  }
  Creci = std::move(Lista);
}

const AContorno &TFigura::GetUnion() const {
  if (Union.empty()) DoUnion();
  return Union;
}

const AContorno &TFigura::GetCreci() const {
  if (Creci.empty()) DoCreci();
  return Creci;
}

const ATrapecio &TFigura::GetTrapes() const {
  if (Trapecios.empty()) DescomponerTrapecios(GetCreci(), Trapecios);
  return Trapecios;
}

int64_t TFigura::GetArea() const {
  if (AreaFig != 0) return AreaFig;
  AreaFig = SumaAreas(GetUnion());
  // The perimeter stands in for the area, so that a figure made only of lines still has some
  // weight.
  if (AreaFig == 0) AreaFig = GetPerim(); // lines only
  return AreaFig;
}

int64_t TFigura::GetAreaCreci() const {
  if (AreaCreci == 0) AreaCreci = SumaAreas(GetCreci());
  return AreaCreci;
}

int64_t TFigura::GetPerim() const {
  if (PerimFig == 0) PerimFig = SumaPerimetros(GetUnion());
  return PerimFig;
}

int64_t TFigura::GetPerimCreci() const {
  if (PerimCreci == 0) PerimCreci = SumaPerimetros(GetCreci());
  return PerimCreci;
}

TRectangulo TFigura::GetRect() const {
  if (!Calculado(RectFig)) RectFig = RectContornos(GetUnion());
  return RectFig;
}

TRectangulo TFigura::GetRectCreci() const {
  if (!Calculado(RectCreci)) RectCreci = RectContornos(GetCreci());
  return RectCreci;
}

// The table is built from the union, so a kerf change leaves it valid. Corner points suffice
// because a polygon's extremes lie at its corners.
const TRectRotados &TFigura::GetRects() const {
  if (!RectsInvalidos) return Rects;
  Rects.Rects[0] = GetRect();
  for (int32_t A = 1; A < 90; ++A) {
    TRectangulo R;
    for (const TContorno &C : GetUnion())
      for (const TCoordenada &P : C.Puntos) R = R | (P < A);
    Rects.Rects[size_t(A)] = Calculado(R) ? R : TRectangulo{0, 0, 0, 0};
  }
  RectsInvalidos = false;
  return Rects;
}

TRectangulo TFigura::GetRectRot(int32_t Reflexion, int32_t Rotacion) const {
  return GetRects().GetRect(Reflexion, Rotacion);
}

// Angulo is written only on success, and an exact fit counts. With a step of 90, a 100 x 40 figure
// in a 50 x 120 area fails at 0 and fits at 90.
bool TFigura::TryAnguloCabe(int32_t MaxLargo, int32_t MaxAncho, int32_t &Angulo) const {
  const int32_t Veces = NumRotaciones180(Rotacion);
  for (int32_t K = 0; K <= Veces; ++K) {
    const int32_t A = K * Rotacion;
    const TRectangulo R = GetRectRot(0, A);
    if (R.Largo() <= MaxLargo && R.Ancho() <= MaxAncho) {
      Angulo = A;
      return true;
    }
  }
  return false;
}

void TFigura::Calcular() const {
  GetUnion();
  GetCreci();
  GetTrapes();
  GetRect();
  GetRectCreci();
  GetArea();
  GetAreaCreci();
  GetPerim();
  GetPerimCreci();
}

// Contornos keeps the holes, so they can be rebuilt later. Call RestaurarHuecos before calling
// this again, because each call records the current identity as the one with holes.
void TFigura::QuitarHuecos() {
  IdConHuecos = Id;
  GetUnion();
  const auto Antes = Union.size();
  std::erase_if(Union, [](const TContorno &C) { return C.Hueco; });
  if (Union.size() == Antes) return;
  // Hodographs are cached by identity, so the changed geometry needs its own to avoid picking up
  // those of the shape with holes.
  Id = NuevoIdFigura();
  IniUnion(false);
}

void TFigura::RestaurarHuecos() {
  if (Id == IdConHuecos) return;
  // This must come before Id is put back, or the hodographs of the original shape would be dropped
  // instead.
  BaseHods.EliminarHods(Id);
  Id = IdConHuecos;
  IniUnion(true);
}

// Two figures equal in both keys compare false either way, as a sort requires.
bool CompararFiguras(const TFigura *A, const TFigura *B) {
  const int64_t AreaA = A->GetRect().Area(), AreaB = B->GetRect().Area();
  if (AreaA != AreaB) return AreaA > AreaB;
  return A->Dueno < B->Dueno;
}

} // namespace MotorUbi

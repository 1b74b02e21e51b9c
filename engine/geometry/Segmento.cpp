// Segmento.cpp - lines and arcs: end points, resolution, measures, polylines,
// transformations, drawing and records.
#include "geometry/Segmento.h"

#include "geometry/Contorno.h"
#include "geometry/Dibujo.h"
#include "geometry/RefCon.h"
#include "model/Flujo.h"
#include "model/VixExcepciones.h"
#include "model/VixGeometria.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"
#include "script/TeskalNombres.h"

#include <cmath>
#include <numbers>

namespace {
// Geometry of contour pieces that store only their start point. Neighbours come from cyclic
// positions in the owning collection, so a segment's end is its successor's start and a change to
// one start point affects two segments. DoCambioGeometria therefore resolves the changed segment
// and its predecessor before it notifies the contour. An arc saves only its signed included angle;
// centre, radius and start angle come from Resolver, which needs the end points, so measures,
// rectangle and drawing are meaningful only after it has run inside a contour.
constexpr double Pi = std::numbers::pi;

int32_t Signo(double V) { return V > 0 ? 1 : (V < 0 ? -1 : 0); }

// Centre of the rectangle of the segment's contour; the origin outside one.
TRPoint CentroContorno(const TSegmento &S) {
  TContorno *C = S.GetContorno();
  return C ? C->GetRect().Centro() : ORIGEN;
}
} // namespace

// --- TSegmento --------------------------------------------------------------------------------

TSegmento *TSegmento::GetSgte() const {
  if (!GetContorno())
    return const_cast<TSegmento *>(this);
  // Positions run from 1 to the count, so the remainder wraps the last one: with 4 segments, ID 4
  // gives 4 % 4 + 1 = 1 and ID 2 gives 3.
  return static_cast<TSegmento *>(Cole->GetItem(ID % Cole->Contador() + 1));
}

TSegmento *TSegmento::GetPrevio() const {
  if (!GetContorno())
    return const_cast<TSegmento *>(this);
  return static_cast<TSegmento *>(Cole->GetItem(ID == 1 ? Cole->Contador() : ID - 1));
}

// An interior contour flips the sign, because there the material lies on the other side of the
// boundary.
int32_t TSegmento::GetSignoFabri() {
  TContorno *C = GetContorno();
  if (!C)
    return 0;
  int32_t S = C->GetOrientacion();
  return C->GetTipoTopol() == ttInterior ? -S : S;
}

// Drops the cached rectangle, which depends on the end points. Subclasses compute their derived
// values first and then call this.
void TSegmento::Resolver() {
  Rect = EMPTYRECT;
  Estado &= static_cast<TEstadoObjeto>(~eoCambioGeometria);
}

void TSegmento::DoCambioGeometria() {
  TConItem::DoCambioGeometria();
  // Resolving needs the end point, which only a contour gives.
  TContorno *C = GetContorno();
  if (!C)
    return;
  Resolver();
  TSegmento *Previo = GetPrevio();
  // The predecessor ends where this segment starts, so its derived values are stale too. In a
  // contour of one segment the predecessor is the segment itself, already resolved.
  if (Previo != this)
    Previo->Resolver();
  C->CambioGeometria();
}

void TSegmento::DoCambioSeleccion() {
  // The segment's own look does not change; the selected references of the
  // contour are drawn with it.
  TContorno *C = GetContorno();
  if (!C)
    return;
  TLoteCambios Lote(Vix);
  TRefsCon *Refs = C->GetRefs();
  for (int32_t I = 1; I <= Refs->Contador(); ++I)
    if (TRefCon *R = Refs->GetItem(I); R && R->GetSeleccionado())
      R->Refrescar();
}

Variant TSegmento::GetProp(int32_t Code) {
  Code &= ~mpSegmento;
  auto Vec = [](const TRPoint &P) { return Variant::Vector(P.X, P.Y); };
  switch (NumeroProp(Code)) {
  case 147: return Variant(static_cast<int32_t>(GetTipo()));
  case 125: return Variant::Objeto(GetSgte());
  case 126: return Variant::Objeto(GetPrevio());
  case 137: return Vec(GetTanIni());
  case 138: return Vec(GetTanFin());
  case 139: return Variant(GetLongitud());
  // These codes have no value on a straight segment, so they answer empty instead of reaching the
  // base class. TArco::GetProp handles its own codes before it delegates here.
  case 140: case 133: case 134: case 142: case 84: return {};
  case 158: {
    ARPoint P = GetPoliLinea();
    Variant V;
    SafePoly(P, static_cast<int32_t>(P.size()) - 1, V);
    return V;
  }
  default: return TConItem::GetProp(Code);
  }
}

void TSegmento::Props(AByte &Codes) const {
  TConItem::Props(Codes);
  for (uint8_t N : {147, 125, 126, 137, 138, 139, 28, 140, 133, 134, 142, 158})
    Codes.push_back(N);
}

void TSegmento::Relaciones(TRelaciones &Rel) const {
  Rel.clear();
  TRelacion Propia;
  Props(Propia.Props);
  FiltrarProps(Propia.Props, {1, 61, 97, 107});
  Propia.Mascara = mpSegmento;
  Propia.Nombre = TTeskal::NombreObj(opSegmento);
  Rel.push_back(Propia);
}

// --- TLinea -----------------------------------------------------------------------------------

double TLinea::GetLongitud() { return edist(GetVec(), GetFin()); }

TRPoint TLinea::GetTanIni() { return GetFin() - GetVec(); }

// The new line holds only its start; where it ends depends on the segment that follows it in the
// contour it is put into.
std::unique_ptr<TSegmento> TLinea::Opuesto() {
  return std::make_unique<TLinea>(Vix, GetFin());
}

void TLinea::DoRect() { Rect = TRRect::Create(GetVec(), GetFin()); }

void TLinea::Dibujar(TDibujo &Dibujo, const TRPoint &Offset, const TTrMat &M) {
  TRPoint P = GetVec() * M + Offset, Q = GetFin() * M + Offset;
  Dibujo.Linea(P.X, P.Y, Q.X, Q.Y);
}

bool TLinea::IgualGeom(TItemGeom &Otro) {
  // A line and an arc from the same point are different geometry, whichever
  // of the two is asked.
  auto *S = dynamic_cast<TSegmento *>(&Otro);
  if (!S || S->GetTipo() != GetTipo())
    return false;
  return GetVec() - CentroContorno(*this) == S->GetVec() - CentroContorno(*S);
}

// --- TArco ------------------------------------------------------------------------------------

TArco::TArco(TVix *Vix, double X, double Y, double AngInc) : TLinea(Vix, X, Y), AngInc(RadianNorm(AngInc)) {}

// A quarter circle gives tan(pi / 8), about 0.414; a clockwise arc gives a negative value.
double TArco::GetBulge() const { return std::tan(AngInc / 4); }

// The arctangent keeps the angle strictly between -2 pi and 2 pi: a bulge of 1 gives 4 * pi / 4 =
// pi. A bulge of 0 is ignored by SetAngInc.
void TArco::SetBulge(double Bulge) { SetAngInc(4 * std::atan(Bulge)); }

void TArco::SetAngInc(double Angulo) {
  if (EQ(Angulo, AngInc, 1e-9) || EQ(Angulo, 0, 1e-9))
    return;
  AngInc = Angulo;
  CambioGeometria();
}

int32_t TArco::GetOrientacion() const { return Signo(AngInc); }

// AngInc is signed, so half of it leads to the middle in either direction: from 0 with -pi / 2 the
// middle is at -pi / 4.
TRPoint TArco::GetPuntoMedio() const {
  double Medio = AngIni + AngInc / 2;
  return Centro + TRPoint{cose(Medio), seno(Medio)} * Radio;
}

// The orientation factor makes the triangle count as positive up to a half circle and negative
// beyond it. With radius 1, a quarter gives 0.785 - 0.5 = 0.285 and three quarters give 2.356 +
// 0.5 = 2.856.
double TArco::GetAreaCuerda() const {
  return areasector(Radio, AngInc) - GetOrientacion() * areatriang(GetVec(), GetFin(), Centro);
}

ARPoint TArco::GetPoliLinea() {
  TContorno *C = GetContorno();
  double Aprox = C ? C->GetAproxLin() : AproxLinAuto(Vix);
  // The tolerance is relative to the radius: 0.01 on a radius of 50 allows 0.5. Its sign tells
  // PoligonalArco on which side of the arc the polyline must lie.
  double Tol = Aprox * Radio;
  if (GetSignoFabri() == -1)
    Tol = -Tol;
  ARPoint P;
  PoligonalArco(Radio, AngIni, AngInc, Tol, Centro, GetVec(), GetFin(), P, false);
  // The end point is dropped because the next segment contributes it as its own start; keeping it
  // would duplicate a vertex at each joint.
  if (!P.empty())
    P.pop_back();
  return P;
}

double TArco::GetLongitud() { return std::fabs(AngInc) * Radio; }

// The radius vector turned a quarter in the direction of travel; its length is the radius. A
// counter-clockwise arc starting right of its centre sets off upwards.
TRPoint TArco::GetTanIni() { return (GetVec() - Centro) < (GetOrientacion() * Pi / 2); }

TRPoint TArco::GetTanFin() { return (GetFin() - Centro) < (GetOrientacion() * Pi / 2); }

// An arc that turns with the contour bulges out of it and one that turns against it cuts in, so
// the required side flips with the arc's own orientation.
int32_t TArco::GetSignoFabri() { return TSegmento::GetSignoFabri() * GetOrientacion(); }

void TArco::Resolver() {
  // The centre must be known before the start angle, which is measured from it.
  AngToCenRad(GetVec(), GetFin(), AngInc, Centro, Radio);
  AngIni = (GetVec() - Centro).GetAngulo();
  TSegmento::Resolver();
}

// The same curve run backwards turns the other way, hence the negated angle.
std::unique_ptr<TSegmento> TArco::Opuesto() { return std::make_unique<TArco>(Vix, GetFin(), -AngInc); }

void TArco::DoRect() {
  TRPoint P = GetVec(), Q = GetFin();
  Rect = TRRect::Create(P, Q);
  // An extreme point of the circle belongs to the arc when it lies on the
  // arc's side of the chord.
  const TLado Lado = static_cast<TLado>(-GetOrientacion());
  // A counter-clockwise arc lies to the right of its chord. From (1, 0) to (-1, 0) around the
  // origin, only (0, 1) is on that side and raises the rectangle to the top. An extreme that
  // coincides with an end point is already included.
  for (TRPoint E : {Centro + TRPoint{0, Radio}, Centro - TRPoint{0, Radio}, Centro + TRPoint{Radio, 0},
                    Centro - TRPoint{Radio, 0}})
    if (posrel(P, Q, E) == Lado)
      Rect = Rect | E;
}

void TArco::Rotar(double Angulo) {
  Centro = Centro < Angulo;
  AngIni += Angulo;
  TLinea::Rotar(Angulo);
}

void TArco::Escalar(double Factor) {
  Centro = Centro * Factor;
  Radio = std::fabs(Radio * Factor);
  TLinea::Escalar(Factor);
}

// Mirroring on an axis at Angulo maps a direction A to 2 * Angulo - A and reverses the turn. With
// the axis at 90 degrees, an arc from 30 by 60 degrees becomes one from 150 by -60.
void TArco::Reflejar(double Angulo) {
  Centro = Centro > Angulo;
  AngInc = -AngInc;
  AngIni = 2 * Angulo - AngIni;
  TLinea::Reflejar(Angulo);
}

void TArco::Dibujar(TDibujo &Dibujo, const TRPoint &Offset, const TTrMat &M) {
  TRPoint C = Centro * M + Offset, P = GetVec() * M + Offset, Q = GetFin() * M + Offset;
  // A mirroring matrix reverses both angles through its sign; its rotation shifts only the start
  // angle, since the included angle is a difference.
  Dibujo.Arco(C.X, C.Y, P.X, P.Y, Q.X, Q.Y, Radio * M.Escala, M.Signo * AngIni + M.Angulo, M.Signo * AngInc);
}

bool TArco::IgualGeom(TItemGeom &Otro) {
  auto *A = dynamic_cast<TArco *>(&Otro);
  return A && TLinea::IgualGeom(Otro) && EQ(AngInc, A->AngInc, 1e-9);
}

Variant TArco::GetProp(int32_t Code) {
  Code &= ~mpSegmento;
  switch (NumeroProp(Code)) {
  case 28: return Variant(GetOrientacion());
  case 140: return Variant(Radio);
  case 133: return Variant(AngIni);
  case 134: return Variant(AngInc);
  case 142: return Variant(GetBulge());
  case 141: return Variant::Vector(Centro.X, Centro.Y);
  default: return TLinea::GetProp(Code);
  }
}

void TArco::SetProp(int32_t Code, const Variant &Value) {
  Code &= ~mpSegmento;
  switch (NumeroProp(Code)) {
  // Only the included angle, directly or as a bulge, can be set here. Radius and start angle
  // follow from the end points.
  case 134: SetAngInc(VarToDbl(Value)); return;
  case 142: SetBulge(VarToDbl(Value)); return;
  default: TLinea::SetProp(Code, Value);
  }
}

void TArco::Write(TWriter &Writer) const {
  TLinea::Write(Writer);
  // Centre, radius and start angle are not saved, because Resolver derives them again. Read must
  // take the fields in this same order.
  Writer.WriteDouble(AngInc);
}

void TArco::Read(TReader &Reader, int32_t Version) {
  TLinea::Read(Reader, Version);
  double A = Reader.ReadDouble();
  // A NaN or infinity would spread into centre, radius and rectangle, so it is refused before the
  // field changes.
  if (!std::isfinite(A))
    throw EArchivoCorrupto();
  AngInc = A;
}

// --- TSegmentos -------------------------------------------------------------------------------

TContorno *TSegmentos::GetContorno() const { return dynamic_cast<TContorno *>(GetOwner()); }

void TSegmentos::Eliminar(int32_t I) {
  TLoteCambios Lote(Vix);
  if (Contador() > 1) {
    // The predecessor is fetched before the deletion, while positions still match, and resolved
    // after it, when its end point is the start of the segment that followed. A lone segment is
    // its own predecessor and would be used after deletion, hence the separate branch.
    TSegmento *Previo = GetItem(I)->GetPrevio();
    TCole::Eliminar(I);
    Previo->Resolver();
  } else {
    TCole::Eliminar(I);
  }
  if (TContorno *C = GetContorno())
    C->CambioGeometria();
}

void TSegmentos::ReasignarIDActual(int32_t &N) {
  TContorno *C = GetContorno();
  // With 5 items, 5 becomes 4. The inner maximum keeps the upper bound at 0 for an empty
  // collection, since clamp needs ordered bounds.
  if (C && C->GetTipoTopol() == ttCable)
    N = std::clamp(N, 0, std::max(0, Contador() - 1));
}

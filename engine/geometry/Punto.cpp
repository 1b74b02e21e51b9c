// Punto.cpp - points: position, selection, transformations and the record.
#include "geometry/Punto.h"

#include "geometry/Contorno.h"
#include "model/Flujo.h"
#include "model/Rtl.h"
#include "model/VixExcepciones.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"

#include <cmath>

// Keeps a position as two Single values and sends moves through SetVec, SetX or SetY, which write
// the fields and then call CambioGeometria, so derived items learn of a change in one place. The
// transformations compute in double on GetVec and narrow the result on the way back. Read is
// different: it fills the fields directly and reports nothing. The contour point adds the way to
// its contour, found through the owner of its collection, and notifies only when that contour may.
TPunto::TPunto(TVix *Vix, double X, double Y)
    : TItemGeom(Vix), X(static_cast<float>(X)), Y(static_cast<float>(Y)) {}

TPunto::TPunto(const TPunto &Source) : TItemGeom(Source), X(Source.X), Y(Source.Y) {}

void TPunto::SetX(float Value) {
  X = Value;
  CambioGeometria();
}

void TPunto::SetY(float Value) {
  Y = Value;
  CambioGeometria();
}

void TPunto::SetVec(const TRPoint &P) {
  X = static_cast<float>(P.X);
  Y = static_cast<float>(P.Y);
  CambioGeometria();
}

void TPunto::SetSeleccionado(bool Value) {
  // The test keeps counters right: TRefCon::DoCambioSeleccion adds or subtracts one per call, so a
  // repeated value would count twice.
  if (Value == Seleccionado)
    return;
  // Stored before the event, so that the handler and DoCambioSeleccion both see the new state.
  Seleccionado = Value;
  if (Vix && Vix->AlSeleccionar)
    Vix->AlSeleccionar(this);
  DoCambioSeleccion();
}

void TPunto::DoRect() { Rect = TRRect{X, Y, X, Y}; }

void TPunto::Rotar(double Angulo) { SetVec(GetVec() < Angulo); }
void TPunto::Escalar(double Factor) { SetVec(GetVec() * Factor); }
void TPunto::Reflejar(double Angulo) { SetVec(GetVec() > Angulo); }
void TPunto::Trasladar(const TRPoint &Desplazamiento) { SetVec(GetVec() + Desplazamiento); }

bool TPunto::IgualGeom(TItemGeom &Otro) {
  auto *P = dynamic_cast<TPunto *>(&Otro);
  return P && GetVec() == P->GetVec();
}

std::string TPunto::Referencia() const {
  auto Medida = [this](float V) { return Vix ? Vix->FormatMedida(V) : Rtl::FloatToStr(V); };
  return "(" + Medida(X) + ", " + Medida(Y) + ")";
}

void TPunto::AlEliminar() {
  // Goes through the setter rather than the field, so that a selected reference also leaves its
  // contour's count.
  SetSeleccionado(false);
  TItemGeom::AlEliminar();
}

Variant TPunto::GetProp(int32_t Code) {
  Code &= ~mpSegmento;
  switch (NumeroProp(Code)) {
  case 149: return Variant::Vector(X, Y);
  case 128: return Variant::Sencillo(X);
  case 129: return Variant::Sencillo(Y);
  default: return TItemGeom::GetProp(Code);
  }
}

void TPunto::SetProp(int32_t Code, const Variant &Value) {
  Code &= ~mpSegmento;
  // A lambda, so that Value is converted only for the codes that are a single length. Without a
  // job there are no user units and the plain number is taken.
  auto Medida = [this, &Value] { return static_cast<float>(Vix ? Vix->UserDim(Value) : VarToDbl(Value)); };
  switch (NumeroProp(Code)) {
  case 149:
    if (!Value.EsVector())
      RaiseCastError();
    // Each coordinate as a length typed alone would be, so that none becomes
    // an infinity as Single.
    SetVec({Vix ? Vix->UserDim(Variant(Value.VecX())) : Value.VecX(),
            Vix ? Vix->UserDim(Variant(Value.VecY())) : Value.VecY()});
    return;
  case 128: SetX(Medida()); return;
  case 129: SetY(Medida()); return;
  default: TItemGeom::SetProp(Code, Value);
  }
}

void TPunto::Props(AByte &Codes) const {
  TItemGeom::Props(Codes);
  for (uint8_t N : {149, 128, 129})
    Codes.push_back(N);
}

void TPunto::Write(TWriter &Writer) const {
  TItemGeom::Write(Writer);
  Writer.WriteSingle(X);
  Writer.WriteSingle(Y);
}

void TPunto::Read(TReader &Reader, int32_t Version) {
  TItemGeom::Read(Reader, Version);
  // Both are read before the check, so a rejected record leaves the old position.
  float NuevoX = Reader.ReadSingle();
  float NuevoY = Reader.ReadSingle();
  // A coordinate that is no number would poison every rectangle and area.
  if (!std::isfinite(NuevoX) || !std::isfinite(NuevoY))
    throw EArchivoCorrupto();
  X = NuevoX;
  Y = NuevoY;
}

// --- TConItem ---------------------------------------------------------------------------------

TContorno *TConItem::GetContorno() const {
  // Either cast gives null for a point outside a collection or in one with another kind of owner.
  auto *Propia = dynamic_cast<TOwnedCole *>(Cole);
  return Propia ? dynamic_cast<TContorno *>(Propia->GetOwner()) : nullptr;
}

bool TConItem::PuedeNotificar() const {
  if (!TPunto::PuedeNotificar())
    return false;
  TContorno *C = GetContorno();
  return !C || C->PuedeNotificar();
}

Variant TConItem::GetProp(int32_t Code) {
  if (NumeroProp(Code) == 61)
    return Variant::Objeto(GetContorno());
  return TPunto::GetProp(Code);
}

void TConItem::Props(AByte &Codes) const {
  TPunto::Props(Codes);
  Codes.push_back(61);
}

// Diseno.cpp - the job's design settings.
#include "model/Diseno.h"

#include "model/Flujo.h"
#include "model/VixExcepciones.h"
#include "model/VixUtils.h"

#include <cmath>

namespace {

// Files before this version have no grips switch.
constexpr int32_t VersionPinzas = 721;

static_assert(sizeof(TRRect) == 32 && sizeof(TRPoint) == 16, "the limits and the grid lie raw in the files");

// The editors step their grid and snap loops by these values: a negative
// step would run them away from their bound and a zero one never advance.
void DoPaso(double &Paso, double Value) {
  if (EQ(Value, 0, 1e-9) || !std::isfinite(Value))
    return;
  Paso = std::fabs(Value);
}

double Leido(double Value) {
  if (!std::isfinite(Value))
    throw EArchivoCorrupto();
  return Value;
}

} // namespace

void TDiseno::SetPasoOrto(double Value) { DoPaso(PasoOrto, Value); }
void TDiseno::SetPasoRadio(double Value) { DoPaso(PasoRadio, Value); }
void TDiseno::SetPasoAng(double Value) { DoPaso(PasoAng, Value); }

void TDiseno::SetPasoRejilla(const TRPoint &Value) {
  DoPaso(PasoRejilla.X, Value.X);
  DoPaso(PasoRejilla.Y, Value.Y);
}

void TDiseno::Write(TWriter &W) const {
  W.Write(&Limites, sizeof Limites);
  W.WriteDouble(PasoOrto);
  W.WriteDouble(PasoRadio);
  W.WriteDouble(PasoAng);
  W.Write(&PasoRejilla, sizeof PasoRejilla);
  W.WriteBoolean(CentroInterior);
  W.WriteInteger(DirArco);
  W.Write(&EstiloCursor, 1);
  W.WriteInteger(static_cast<int32_t>(EstiloCoord));
  W.Write(&EstiloManual, 1);
  W.WriteInteger(AperturaSel);
  W.WriteBoolean(CentroBase);
  W.WriteBoolean(SCU);
  W.WriteBoolean(Pinzas);
}

void TDiseno::Read(TReader &R, int32_t Version) {
  TRRect L;
  R.Read(&L, sizeof L);
  for (double D : {L.X1, L.Y1, L.X2, L.Y2})
    Leido(D);
  Limites = L;
  // Stored steps go through the setters' rule: a zero keeps the default,
  // a negative one is taken as its absolute value.
  DoPaso(PasoOrto, Leido(R.ReadDouble()));
  DoPaso(PasoRadio, Leido(R.ReadDouble()));
  DoPaso(PasoAng, Leido(R.ReadDouble()));
  TRPoint P;
  R.Read(&P, sizeof P);
  SetPasoRejilla(TRPoint{Leido(P.X), Leido(P.Y)});
  CentroInterior = R.ReadBoolean();
  DirArco = R.ReadInteger();
  R.Read(&EstiloCursor, 1);
  int32_t Coord = R.ReadInteger();
  // The style selects how typed coordinates are read: only three exist.
  if (Coord < ecAbs || Coord > ecRelPolar)
    throw EArchivoCorrupto();
  EstiloCoord = static_cast<TEstiloCoord>(Coord);
  R.Read(&EstiloManual, 1);
  AperturaSel = R.ReadInteger();
  CentroBase = R.ReadBoolean();
  SCU = R.ReadBoolean();
  if (Version >= VersionPinzas)
    Pinzas = R.ReadBoolean();
}

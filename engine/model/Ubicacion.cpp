// Ubicacion.cpp - the job's placement settings of free shapes.
#include "model/Ubicacion.h"

#include "model/Flujo.h"
#include "model/Unidades.h"
#include "model/VixExcepciones.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"
#include "nesting/Geometria.h"

#include <algorithm>
#include <cmath>

namespace {

// Files before this version begin with the puzzle sizes: they had no area.
constexpr int32_t VersionArea = 701;
// Files before this version have no arc approximation.
constexpr int32_t VersionAproxLin = 720;

// Smallest arc tolerance kept, applied by both the setter and Read: a tolerance of 0 or below
// becomes 1e-6.
constexpr double AproxLinMin = 1e-6;

// Passes a finite number through and throws on NaN or infinity. Read needs this before its range
// corrections, because neither fabs nor max would get rid of an infinite length or a NaN.
double Leida(double Value) {
  if (!std::isfinite(Value))
    throw EArchivoCorrupto();
  return Value;
}

} // namespace

// --- Getters and setters -------------------------------------------------------------------------

double TUbicacion::Normal(double Value) const { return Vix ? Vix->GetUnidades()->Normaliza(Value) : Value; }

// The fields hold the sizes as they were set; snapping happens on each read, with the job's units
// at that moment. A block without a job returns them unsnapped.
double TUbicacion::GetLargoArea() const { return Normal(LargoArea); }
double TUbicacion::GetAnchoArea() const { return Normal(AnchoArea); }
double TUbicacion::GetLargoPuzle() const { return Normal(LargoPuzle); }
double TUbicacion::GetAnchoPuzle() const { return Normal(AnchoPuzle); }

// Shared body of the four length setters. With 3000 stored, 3000.0000000005 counts as equal and
// sends no notification, while -2500 is stored as 2500.
void TUbicacion::SetDim(double &Field, double Value) {
  if (EQ(Field, Value, 1e-9))
    return;
  Field = std::fabs(Value);
  NotificarCambio();
}

void TUbicacion::SetRotacion(int32_t &Field, int32_t Value) {
  if (Value == Field)
    return;
  Field = MotorUbi::Norm180(Value);
  NotificarCambio();
}

void TUbicacion::SetEntero(int32_t &Field, int32_t Value) {
  if (Value == Field)
    return;
  Field = Value;
  NotificarCambio();
}

void TUbicacion::SetLargoArea(double Value) { SetDim(LargoArea, Value); }
void TUbicacion::SetAnchoArea(double Value) { SetDim(AnchoArea, Value); }
void TUbicacion::SetLargoPuzle(double Value) { SetDim(LargoPuzle, Value); }
void TUbicacion::SetAnchoPuzle(double Value) { SetDim(AnchoPuzle, Value); }
void TUbicacion::SetRotPuzle(int32_t Value) { SetRotacion(RotPuzle, Value); }
void TUbicacion::SetRotRepe(int32_t Value) { SetRotacion(RotRepe, Value); }
void TUbicacion::SetRotRelle(int32_t Value) { SetRotacion(RotRelle, Value); }
void TUbicacion::SetRotManual(int32_t Value) { SetRotacion(RotManual, Value); }
// The limit is applied before the comparison in SetEntero: with 1 stored, setting 0 changes
// nothing and does not notify.
void TUbicacion::SetMulFormas(int32_t Value) { SetEntero(MulFormas, std::max(Value, 1)); }
void TUbicacion::SetEncajeParejas(int32_t Value) { SetEntero(EncajeParejas, Value); }
void TUbicacion::SetFases(int32_t Value) { SetEntero(Fases, Value); }
void TUbicacion::SetRepeticion(int32_t Value) { SetEntero(Repeticion, Value); }
void TUbicacion::SetPuzle(int32_t Value) { SetEntero(Puzle, Value); }
void TUbicacion::SetRelleno(int32_t Value) { SetEntero(Relleno, Value); }

void TUbicacion::SetAproxLin(double Value) {
  if (EQ(AproxLin, Value, 1e-9))
    return;
  AproxLin = std::max(AproxLinMin, Value);
  // The figures are rebuilt after the new tolerance is stored, since they are to use it, and
  // before the notification, so that whoever handles it finds them up to date.
  if (Vix)
    Vix->ActualizarFiguras();
  NotificarCambio();
}

// --- Configuration options ------------------------------------------------------------------------

namespace {

using T = TUbicacion;

// One row of the option table: the option number and how to read and write it. The lambdas in the
// rows capture nothing, so they convert to these plain function pointers.
struct TOpcionUbi {
  int32_t N;
  Variant (*Leer)(T &);
  void (*Escribir)(T &, const Variant &);
};

// Nombre is pasted behind Get and Set, so a row uses the public accessors and keeps their limits
// and notifications. Writing a length also converts it through the job's UserDim, so the block
// must belong to a job.
#define LONGITUD(N, Nombre)                                                                                \
  {N, [](T &O) { return Variant(O.Get##Nombre()); },                                                     \
   [](T &O, const Variant &V) { O.Set##Nombre(O.GetVix()->UserDim(V)); }}
#define ENTERO(N, Nombre)                                                                                  \
  {N, [](T &O) { return Variant(O.Get##Nombre()); }, [](T &O, const Variant &V) { O.Set##Nombre(VarToInt(V)); }}

// Options 73..86; lengths in user units.
const TOpcionUbi OpcionesUbi[] = {
    LONGITUD(73, LargoPuzle),
    LONGITUD(74, AnchoPuzle),
    ENTERO(75, Fases),
    ENTERO(76, Puzle),
    ENTERO(77, Repeticion),
    ENTERO(78, Relleno),
    ENTERO(79, RotPuzle),
    ENTERO(80, RotRepe),
    ENTERO(81, RotRelle),
    ENTERO(82, RotManual),
    ENTERO(83, EncajeParejas), // oEncaje
    ENTERO(84, MulFormas),
    LONGITUD(85, LargoArea),
    LONGITUD(86, AnchoArea),
};

#undef LONGITUD
#undef ENTERO

// Null means that the number is not in the table, and the callers then hand the option to the base
// class.
const TOpcionUbi *BuscarOpcion(int32_t N) {
  for (const TOpcionUbi &O : OpcionesUbi)
    if (O.N == N)
      return &O;
  return nullptr;
}

} // namespace

Variant TUbicacion::GetOpcion(int32_t N) {
  const TOpcionUbi *O = BuscarOpcion(N);
  if (!O)
    return TBloqueConfig::GetOpcion(N);
  return O->Leer(*this);
}

void TUbicacion::SetOpcion(int32_t N, const Variant &Value) {
  const TOpcionUbi *O = BuscarOpcion(N);
  if (!O) {
    TBloqueConfig::SetOpcion(N, Value);
    return;
  }
  O->Escribir(*this, Value);
}

// --- Record ------------------------------------------------------------------------------------------

void TUbicacion::Write(TWriter &W) const {
  // The record has no field names, so Read must take the values in exactly this order. The raw
  // fields are written, not the snapped values of the getters.
  for (double D : {LargoArea, AnchoArea, LargoPuzle, AnchoPuzle})
    W.WriteDouble(D);
  // This order differs from that of the declarations; the list in Read has to stay identical to
  // it.
  for (int32_t N : {MulFormas, EncajeParejas, RotPuzle, RotRepe, RotRelle, RotManual, Fases, Repeticion, Puzle, Relleno})
    W.WriteInteger(N);
  W.WriteDouble(AproxLin);
}

void TUbicacion::Read(TReader &R, int32_t Version) {
  // A version 700 record starts at LargoPuzle, so reading an area there would shift every later
  // value. The area then keeps what the object already held, 3000 by 2000 in a new one.
  if (Version >= VersionArea) {
    LargoArea = Leida(R.ReadDouble());
    AnchoArea = Leida(R.ReadDouble());
  }
  LargoPuzle = Leida(R.ReadDouble());
  AnchoPuzle = Leida(R.ReadDouble());
  for (int32_t *N : {&MulFormas, &EncajeParejas, &RotPuzle, &RotRepe, &RotRelle, &RotManual, &Fases, &Repeticion,
                     &Puzle, &Relleno})
    *N = R.ReadInteger();
  // An older record ends before this value, and the tolerance already held stays.
  if (Version >= VersionAproxLin)
    AproxLin = Leida(R.ReadDouble());

  // The rotation steps divide the full turn, the multiplicity counts copies
  // and the tolerance divides the arcs: what the setters refuse must not come
  // in through a file.
  for (double *D : {&LargoArea, &AnchoArea, &LargoPuzle, &AnchoPuzle})
    *D = std::fabs(*D);
  // The corrections work on the fields directly, so loading neither notifies nor rebuilds figures
  // as the setters would.
  for (int32_t *N : {&RotPuzle, &RotRepe, &RotRelle, &RotManual})
    *N = MotorUbi::Norm180(*N);
  // A multiplicity of 0 or -4 in the file becomes 1.
  MulFormas = std::max(MulFormas, 1);
  AproxLin = std::max(AproxLin, AproxLinMin);
}

// Scales the stored values, so no snapping error is multiplied: with F = 25.4 a length of 100
// becomes 2540. A puzzle size of 0 stays 0 and still takes the area's. F must be positive to keep
// the lengths from turning negative, and the arc tolerance is left as it is.
void TUbicacion::Escalar(double F) {
  for (double *D : {&LargoArea, &AnchoArea, &LargoPuzle, &AnchoPuzle})
    *D *= F;
}

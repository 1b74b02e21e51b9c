// Tecnologia.cpp - the cutting technology of a job.
#include "model/Tecnologia.h"

#include "model/Cadenas.h"
#include "model/Flujo.h"
#include "model/Unidades.h"
#include "model/VixExcepciones.h"
#include "model/VixUtils.h"
#include "nesting/Geometria.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Files before this version stored the lengths as ten doubles, top margin
// before bottom margin, and had no grip for free shapes.
constexpr int32_t VersionLongitudesSingle = 713;
// From this version one single followed the integers; it was dropped again.
constexpr int32_t VersionSingleDescartado = 714;
// From this version the record ends with the piece margin and the overlap switch.
constexpr int32_t VersionMargenPiezas = 722;

constexpr double Infinito = std::numeric_limits<double>::infinity();

// StrToEnum is handed its names as an AString, so the fixed table is copied into one in its own
// order.
AString Nombres(const auto &Tabla) { return AString(Tabla.begin(), Tabla.end()); }

// A length read from a file: a damaged record may hold anything.
float LongitudLeida(double Value) {
  // The test must come before the cast, because converting a double outside float's range is
  // undefined. A stored 1e39 or a NaN ends here instead of turning into a length.
  if (!std::isfinite(Value) || std::fabs(Value) > std::numeric_limits<float>::max())
    throw EArchivoCorrupto();
  return static_cast<float>(Value);
}

// The internal length of a user length, with 0 standing for "no limit".
int32_t Limite(int32_t Value) { return Value == 0 ? SinLimite : Value; }

} // namespace

// --- Getters ---------------------------------------------------------------------------------

bool TTecnologia::EsBarras() const { return Vix && Vix->GetEsBarras(); }

// Snapping happens on reading only and the field keeps its exact value. Without a job there is no
// grid, and the raw value is returned.
float TTecnologia::Normal(float Value) const {
  if (!Vix)
    return Value;
  return static_cast<float>(Vix->GetUnidades()->Normaliza(Value));
}

// EsBarras is false without a job, so a technology on its own follows the sheet rules here and in
// the getters below.
bool TTecnologia::GetRotarPiezas() const { return !EsBarras() && RotarPiezas; }
float TTecnologia::GetSobranteMinimo() const { return Normal(SobranteMinimo); }
float TTecnologia::GetDravoMaximo() const { return EsBarras() ? 0.0f : Normal(DravoMaximo); }
float TTecnologia::GetLongitudAgarre() const { return Normal(LongitudAgarre); }
float TTecnologia::GetAnchoReuti() const { return EsBarras() ? 0.0f : Normal(AnchoReuti); }
float TTecnologia::GetLargoReuti() const { return Normal(LargoReuti); }
float TTecnologia::GetAgarreFormas() const { return Normal(AgarreFormas); }
float TTecnologia::GetMargenPiezas() const { return Normal(MargenPiezas); }
int32_t TTecnologia::GetNivelDravo() const { return EsBarras() ? 0 : NivelDravo; }

// The sign is made here, because SetDistanciaPiezas and Read store the distance without one. A
// stored 4 reads as 4 with the switch off and as -4 with it on.
float TTecnologia::GetDistanciaPiezas() const {
  float D = Normal(DistanciaPiezas);
  return SolaparPiezas ? -D : D;
}

float TTecnologia::GetMargen(TMargen M) const {
  if (!Vix)
    return Margen[M];
  return Vix->GetMargen(Margen, M);
}

std::string TTecnologia::GetMargenes() const { return Vix ? Vix->GetListaMargenes(Margen) : std::string(); }

// --- Setters ---------------------------------------------------------------------------------

void TTecnologia::SetTipoDravo(TTipoDravo Value) {
  if (Value == TipoDravo)
    return;
  // This has to precede the assignment: a refusal leaves by exception, and the stored kind must
  // then still be the one the solution was made for.
  if (Vix)
    ConfirmarLimpiarSolucion(Vix);
  TipoDravo = Value;
  NotificarCambio();
  // Every reference and total that depends on the kind of job is refreshed.
  // Inside a batch this only queues the items, so doing it for every change
  // is cheap, and it is never lost when this block was already queued.
  if (Vix)
    Vix->ActualizarDatos();
}

void TTecnologia::SetHabilitarReuti(bool Value) {
  if (Value == HabilitarReuti)
    return;
  HabilitarReuti = Value;
  NotificarCambio();
}

void TTecnologia::SetRotarPiezas(bool Value) {
  if (Value == RotarPiezas)
    return;
  RotarPiezas = Value;
  NotificarCambio();
}

void TTecnologia::SetReflejarFormas(bool Value) {
  if (Value == ReflejarFormas)
    return;
  ReflejarFormas = Value;
  NotificarCambio();
}

void TTecnologia::SetRotacionFormas(int32_t Value) {
  if (Value == RotacionFormas)
    return;
  // The comparison above takes the angle as given, so 270 over a stored 90 passes it and stores 90
  // again.
  RotacionFormas = MotorUbi::Norm180(Value);
  NotificarCambio();
}

// The change test takes the argument as given, before it is made non-negative.
bool TTecnologia::SetLongitud(float &Field, double Value) {
  // With 5 stored, a new 5 returns false and nothing is notified, while -2 passes the test and is
  // stored as 0.
  if (EQ(Field, Value, 1e-9))
    return false;
  Field = static_cast<float>(std::max(Value, 0.0));
  NotificarCambio();
  return true;
}

void TTecnologia::SetSobranteMinimo(double Value) { SetLongitud(SobranteMinimo, Value); }
void TTecnologia::SetLongitudAgarre(double Value) { SetLongitud(LongitudAgarre, Value); }
void TTecnologia::SetMargenPiezas(double Value) { SetLongitud(MargenPiezas, Value); }
void TTecnologia::SetLargoReuti(double Value) { SetLongitud(LargoReuti, Value); }

void TTecnologia::SetDravoMaximo(double Value) {
  // A bar job reads this limit as 0. Ignoring writes there keeps such a 0 from replacing the sheet
  // value, which has to survive until the job returns to sheets.
  if (!EsBarras())
    SetLongitud(DravoMaximo, Value);
}

void TTecnologia::SetAnchoReuti(double Value) {
  if (!EsBarras())
    SetLongitud(AnchoReuti, Value);
}

void TTecnologia::SetAgarreFormas(double Value) {
  if (!EsBarras())
    SetLongitud(AgarreFormas, Value);
}

void TTecnologia::SetDistanciaPiezas(double Value) {
  if (EQ(DistanciaPiezas, Value, 1e-9))
    return;
  // A distance of -4 is stored as 4; sharing the kerf is chosen through SetSolaparPiezas and not
  // through this sign.
  DistanciaPiezas = static_cast<float>(std::fabs(Value));
  // The grown shapes depend on the distance, so they are rebuilt once the field has its new value
  // and before the change is announced.
  if (Vix)
    Vix->ActualizarFigurasCrecidas();
  NotificarCambio();
}

void TTecnologia::SetSolaparPiezas(bool Value) {
  if (Value == SolaparPiezas)
    return;
  SolaparPiezas = Value;
  // The switch flips the sign of GetDistanciaPiezas, so the shapes need the same rebuild as after
  // a new distance.
  if (Vix)
    Vix->ActualizarFigurasCrecidas();
  NotificarCambio();
}

void TTecnologia::SetNivelDravo(int32_t Value) {
  if (Value == NivelDravo)
    return;
  // A level outside the range is pulled to the nearest end, 300 to 255 and -1 to 0. A stored 0
  // later becomes "no limit" in ParametrosCalculo.
  NivelDravo = std::clamp(Value, 0, 255);
  NotificarCambio();
}

void TTecnologia::SetPiezasPatron(int32_t Value) {
  if (Value == PiezasPatron)
    return;
  PiezasPatron = std::max(Value, 0);
  NotificarCambio();
}

void TTecnologia::SetDravosPatron(int32_t Value) {
  if (Value == DravosPatron)
    return;
  DravosPatron = std::clamp(Value, 0, 65535);
  NotificarCambio();
}

void TTecnologia::SetMargen(TMargen M, double Value) {
  // M indexes the margin array, so a value past mSup is turned away. Without a job the call does
  // nothing.
  if (!Vix || M > mSup)
    return;
  if (Vix->TrySetMargen(Margen, M, std::max(Value, 0.0)))
    NotificarCambio();
}

void TTecnologia::SetMargenes(const std::string &Text) {
  TMargenes Nuevos;
  // The text is parsed into a local set and reaches the fields only through SetMargen, which
  // raises negative values to 0. Unlike SetMargen, this method needs a job.
  Vix->GetValorMargenes(Text, Nuevos);
  // The batch object lives to the end of the method, so all four margin calls fall inside it.
  TLoteCambios Lote(Vix);
  for (TMargen M : {mIzq, mDer, mInf, mSup})
    SetMargen(M, Nuevos[M]);
}

// --- Derived values ---------------------------------------------------------------------------

double TTecnologia::CMUser() const {
  // GetDravoMaximo gives 0 both when no maximum is set and in a bar job, and either case becomes
  // infinity.
  double D = GetDravoMaximo();
  return D > 0 ? D : Infinito;
}

double TTecnologia::LSRUser() const {
  // With the switch off no finite length reaches the limit. This return also comes before Vix is
  // used, so only the other path needs a job.
  if (!HabilitarReuti)
    return Infinito;
  // The job's own minimum is the floor: with MinSob at 50, a stored 20 gives 50 and a stored 80
  // gives 80.
  return std::max(Vix->MinSob(), static_cast<double>(GetLargoReuti()));
}

double TTecnologia::ASRUser() const {
  if (!HabilitarReuti)
    return Infinito;
  // Width does not count for bars, so the limit is 0. Without this case the 0 read from
  // GetAnchoReuti would be raised to MinSob.
  if (EsBarras())
    return 0;
  return std::max(Vix->MinSob(), static_cast<double>(GetAnchoReuti()));
}

void TTecnologia::ParametrosCalculo(TTecnos &T) const {
  // The getters are used instead of the fields, so snapping, the bar-job rules and the negative
  // sign of a shared kerf all reach the internal values.
  T.DistanciaPiezas = Vix->InternalDim(GetDistanciaPiezas());
  // Limite runs after the conversion and turns 0 into SinLimite, so an unset maximum does not
  // forbid every cut.
  T.DravoMaximo = Limite(Vix->InternalDim(GetDravoMaximo()));
  T.NivelDravo = Limite(GetNivelDravo());
  T.DravosPatron = Limite(DravosPatron);
  // Here 0 stays 0: as a minimum it already asks for nothing, while Limite would make it
  // impossible to meet.
  T.SobranteMinimo = Vix->InternalDim(GetSobranteMinimo());
  T.PiezasPatron = Limite(PiezasPatron);
  T.LongitudAgarre = Vix->InternalDim(GetLongitudAgarre());
  T.AgarreFormas = Vix->InternalDim(GetAgarreFormas());
  // The flags are derived from the converted limits and have to follow them. A level of 0 gives
  // SinLimite and false; a level of 3 gives 3 and true.
  T.LimitarNivel = T.NivelDravo != SinLimite;
  T.LimitarPiezas = T.PiezasPatron != SinLimite;
  T.LimitarDravos = T.DravosPatron != SinLimite;
  T.ConAgarreFormas = T.AgarreFormas > 0;
}

// --- Configuration options ------------------------------------------------------------------------

namespace {

using T = TTecnologia;

struct TOpcionTecno {
  int32_t N;
  Variant (*Leer)(T &);
  void (*Escribir)(T &, const Variant &); // none: read only
};

double Longitud(T &O, const Variant &V) { return O.GetVix()->UserDim(V); }
Variant Real(float F) { return Variant(static_cast<double>(F)); }

// Options 9..27, 87, 88 and 91; lengths in user units.
const TOpcionTecno OpcionesTecno[] = {
    {9, [](T &O) { return Variant(int32_t(O.GetTipoDravo())); }, // oTipoDravo
     [](T &O, const Variant &V) {
       // The result is cast straight to the enum, so the name table has to follow the order of
       // TTipoDravo. Reading this option gives the number and not the name.
       O.SetTipoDravo(TTipoDravo(StrToEnum(V.ComoTexto(), Nombres(Cadenas.TiposDravo), 0)));
     }},
    {10, [](T &O) { return Real(O.GetDistanciaPiezas()); }, [](T &O, const Variant &V) { O.SetDistanciaPiezas(Longitud(O, V)); }},
    {11, [](T &O) { return Real(O.GetSobranteMinimo()); }, [](T &O, const Variant &V) { O.SetSobranteMinimo(Longitud(O, V)); }},
    {12, [](T &O) { return Real(O.GetDravoMaximo()); }, [](T &O, const Variant &V) { O.SetDravoMaximo(Longitud(O, V)); }},
    {13, [](T &O) { return Real(O.GetLongitudAgarre()); }, [](T &O, const Variant &V) { O.SetLongitudAgarre(Longitud(O, V)); }},
    {14, [](T &O) { return Variant(O.GetNivelDravo()); }, [](T &O, const Variant &V) { O.SetNivelDravo(VarToInt(V)); }},
    {15, [](T &O) { return Variant(O.GetPiezasPatron()); }, [](T &O, const Variant &V) { O.SetPiezasPatron(VarToInt(V)); }},
    {16, [](T &O) { return Variant(O.GetDravosPatron()); }, [](T &O, const Variant &V) { O.SetDravosPatron(VarToInt(V)); }},
    {17, [](T &O) { return Variant(O.GetRotarPiezas()); }, [](T &O, const Variant &V) { O.SetRotarPiezas(VarToBool(V)); }},
    {18, [](T &O) { return Variant(O.GetRotacionFormas()); }, [](T &O, const Variant &V) { O.SetRotacionFormas(VarToInt(V)); }},
    {19, [](T &O) { return Variant(O.GetReflejarFormas()); }, [](T &O, const Variant &V) { O.SetReflejarFormas(VarToBool(V)); }},
    {20, [](T &O) { return Variant(O.GetMargenes()); }, [](T &O, const Variant &V) { O.SetMargenes(V.ComoTexto()); }},
    {21, [](T &O) { return Variant(O.GetHabilitarReuti()); }, [](T &O, const Variant &V) { O.SetHabilitarReuti(VarToBool(V)); }},
    {22, [](T &O) { return Real(O.GetLargoReuti()); }, [](T &O, const Variant &V) { O.SetLargoReuti(Longitud(O, V)); }},
    {23, [](T &O) { return Real(O.GetAnchoReuti()); }, [](T &O, const Variant &V) { O.SetAnchoReuti(Longitud(O, V)); }},
    {24, [](T &O) { return Real(O.GetMargen(mIzq)); }, [](T &O, const Variant &V) { O.SetMargen(mIzq, Longitud(O, V)); }},
    {25, [](T &O) { return Real(O.GetMargen(mDer)); }, [](T &O, const Variant &V) { O.SetMargen(mDer, Longitud(O, V)); }},
    {26, [](T &O) { return Real(O.GetMargen(mInf)); }, [](T &O, const Variant &V) { O.SetMargen(mInf, Longitud(O, V)); }},
    {27, [](T &O) { return Real(O.GetMargen(mSup)); }, [](T &O, const Variant &V) { O.SetMargen(mSup, Longitud(O, V)); }},
    {87, [](T &O) { return Real(O.GetAgarreFormas()); }, [](T &O, const Variant &V) { O.SetAgarreFormas(Longitud(O, V)); }},
    {88, [](T &O) { return Real(O.GetMargenPiezas()); }, [](T &O, const Variant &V) { O.SetMargenPiezas(Longitud(O, V)); }},
    {91, [](T &O) { return Variant(O.GetSolaparPiezas()); }, [](T &O, const Variant &V) { O.SetSolaparPiezas(VarToBool(V)); }},
};

// The nullptr result makes GetOpcion and SetOpcion pass the number on to TBloqueConfig.
const TOpcionTecno *BuscarOpcion(int32_t N) {
  for (const TOpcionTecno &O : OpcionesTecno)
    if (O.N == N)
      return &O;
  return nullptr;
}

} // namespace

Variant TTecnologia::GetOpcion(int32_t N) {
  const TOpcionTecno *O = BuscarOpcion(N);
  if (!O)
    return TBloqueConfig::GetOpcion(N);
  return O->Leer(*this);
}

void TTecnologia::SetOpcion(int32_t N, const Variant &Value) {
  const TOpcionTecno *O = BuscarOpcion(N);
  if (!O || !O->Escribir) {
    TBloqueConfig::SetOpcion(N, Value);
    return;
  }
  // The rows write through the public setters, so an option gets the same ranges, questions and
  // notifications as a direct call.
  O->Escribir(*this, Value);
}

// --- Record ------------------------------------------------------------------------------------------

void TTecnologia::Write(TWriter &W) const {
  // The order of these calls is the file format and must match the newest branches of Read. Raw
  // fields are written, because the getters' values would lose the sheet settings of a bar job.
  W.WriteInteger(static_cast<int32_t>(TipoDravo));
  W.WriteBoolean(HabilitarReuti);
  W.WriteBoolean(RotarPiezas);
  W.WriteInteger(RotacionFormas);
  W.WriteBoolean(ReflejarFormas);
  for (float F : {SobranteMinimo, DravoMaximo, DistanciaPiezas, LongitudAgarre, AgarreFormas, Margen[mIzq],
                  Margen[mDer], Margen[mInf], Margen[mSup], LargoReuti, AnchoReuti})
    W.WriteSingle(F);
  W.WriteInteger(NivelDravo);
  W.WriteInteger(PiezasPatron);
  W.WriteInteger(DravosPatron);
  // Read looks for these last two values only from version 722 on, so a record written here has to
  // be read with at least that version.
  W.WriteSingle(MargenPiezas);
  W.WriteBoolean(SolaparPiezas);
}

void TTecnologia::Read(TReader &R, int32_t Version) {
  int32_t Tipo = R.ReadInteger();
  // The kind selects every bar-or-sheet rule and names the job's kind: a
  // value that is neither is a damaged record.
  if (Tipo != tcPlanchas && Tipo != tcBarras)
    throw EArchivoCorrupto();
  TipoDravo = static_cast<TTipoDravo>(Tipo);
  HabilitarReuti = R.ReadBoolean();
  RotarPiezas = R.ReadBoolean();
  RotacionFormas = R.ReadInteger();
  ReflejarFormas = R.ReadBoolean();
  if (Version < VersionLongitudesSingle) {
    // This layout has no value for AgarreFormas, so the field keeps what it held before the call.
    float *Campos[] = {&SobranteMinimo, &DravoMaximo, &DistanciaPiezas, &LongitudAgarre, &Margen[mIzq],
                       &Margen[mDer],   &Margen[mSup], &Margen[mInf],    &LargoReuti,     &AnchoReuti};
    for (float *F : Campos)
      *F = LongitudLeida(R.ReadDouble());
  } else {
    float *Campos[] = {&SobranteMinimo, &DravoMaximo,  &DistanciaPiezas, &LongitudAgarre, &AgarreFormas, &Margen[mIzq],
                       &Margen[mDer],   &Margen[mInf], &Margen[mSup],    &LargoReuti,     &AnchoReuti};
    for (float *F : Campos)
      *F = LongitudLeida(R.ReadSingle());
  }
  NivelDravo = R.ReadInteger();
  PiezasPatron = R.ReadInteger();
  DravosPatron = R.ReadInteger();
  if (Version >= VersionMargenPiezas) {
    MargenPiezas = LongitudLeida(R.ReadSingle());
    SolaparPiezas = R.ReadBoolean();
  } else if (Version >= VersionSingleDescartado) {
    // Versions 714 to 721 carry one more single here. Its value is dropped, but it must be
    // consumed or the next read would start in the wrong place. Older versions have nothing to
    // skip.
    R.ReadSingle();
  }

  // What the setters would never store must not come in through a file: the
  // rotation step divides the full turn, the limits size the optimiser's
  // arrays, and a negative length would turn the kerf or a margin inside out.
  RotacionFormas = MotorUbi::Norm180(RotacionFormas);
  // The fields are clamped directly and not through the setters, so loading announces no change.
  NivelDravo = std::clamp(NivelDravo, 0, 255);
  PiezasPatron = std::max(PiezasPatron, 0);
  DravosPatron = std::clamp(DravosPatron, 0, 65535);
  // As in SetDistanciaPiezas the size is kept, so -3 becomes 3, whereas the lengths below turn -3
  // into 0.
  DistanciaPiezas = std::fabs(DistanciaPiezas);
  for (float *F : {&SobranteMinimo, &DravoMaximo, &LongitudAgarre, &AnchoReuti, &LargoReuti, &AgarreFormas,
                   &MargenPiezas, &Margen[mIzq], &Margen[mDer], &Margen[mInf], &Margen[mSup]})
    *F = std::max(*F, 0.0f);
}

void TTecnologia::Escalar(double F) {
  // Counts, level and rotation are not lengths and stay as they are. With F at 25.4 a stored 2
  // becomes 50.8, which is snapped only when a getter reads it.
  for (float *L : {&DistanciaPiezas, &SobranteMinimo, &DravoMaximo, &LongitudAgarre, &AgarreFormas, &Margen[mIzq],
                   &Margen[mDer], &Margen[mInf], &Margen[mSup], &LargoReuti, &AnchoReuti, &MargenPiezas})
    *L = static_cast<float>(*L * F);
}

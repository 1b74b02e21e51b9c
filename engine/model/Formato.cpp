// Formato.cpp - sizes, quantity, colour, group and references shared by pieces and materials.
#include "model/Formato.h"

#include "model/Cadenas.h"
#include "model/Flujo.h"
#include "model/Grupo.h"
#include "model/Rtl.h"
#include "model/Texto.h"
#include "model/Unidades.h"
#include "model/VixExcepciones.h"
#include "model/VixUtils.h"
#include "model/VixUtilsItems.h"
#include "model/Vixorio.h"

#include <climits>
#include <cmath>

namespace {
// Files from 704 to 713 carry one more Boolean in this record that nothing uses.
constexpr int32_t VersionBooleanoExtra = 704, VersionSinBooleanoExtra = 714;
} // namespace

// The copy starts with no group and a zero count. A caller that wants the copy grouped must use
// SetGrupo, which checks that the group belongs to the copy's own Vix.
TFormato::TFormato(const TFormato &Source)
    : TDato(Source), Color(Source.Color), Largo(Source.Largo), Ancho(Source.Ancho), Cantidad(Source.Cantidad),
      Grupo(nullptr), Real(int32_t(0)) {}

// The field keeps the length as entered; normalising happens on each read, so this can differ from
// Largo.
float TFormato::GetLargo() const {
  return Vix ? static_cast<float>(Vix->GetUnidades()->Normaliza(Largo)) : Largo;
}

float TFormato::GetAncho() const {
  // A bar counts as 1 wide whatever Ancho holds; the field itself is left untouched.
  if (Vix && Vix->GetEsBarras())
    return 1.0f;
  return Vix ? static_cast<float>(Vix->GetUnidades()->Normaliza(Ancho)) : Ancho;
}

void TFormato::DoMedida(float &Campo, float Valor) {
  // Tested first because a NaN would fail the comparison below unnoticed, and an infinity would
  // pass it.
  if (!std::isfinite(Valor))
    RaiseValorIncorrecto(Rtl::FloatToStr(Valor));
  Valor = std::fabs(Valor);
  if (std::fabs(static_cast<double>(Valor) - Campo) >= 1e-9) {
    Campo = Valor;
    // Uses the stored count, since GetReal could start a recalculation from inside a setter.
    if (Vix && RealComoDouble() > 0)
      Vix->ActualizarTotales();
  }
  // Runs even when the size is unchanged, unlike in SetCantidad and SetColor.
  NotificarCambio();
}

void TFormato::SetLargo(float Value) { DoMedida(Largo, Value); }

void TFormato::SetAncho(float Value) {
  if (Vix && Vix->GetEsBarras())
    return;
  DoMedida(Ancho, Value);
}

bool TFormato::GetEsNulo() const {
  if (Vix && Vix->GetEsBarras())
    return EQ(GetLargo(), 0, 1e-9);
  return EQ(GetLargo(), 0, 1e-9) || EQ(GetAncho(), 0, 1e-9);
}

double TFormato::GetAreaMed() const {
  if (Vix && Vix->GetEsBarras())
    return GetLargo();
  // Widened before multiplying so the product is not rounded to float.
  return static_cast<double>(GetLargo()) * GetAncho();
}

void TFormato::SetCantidad(int32_t Value) {
  // abs of the smallest integer has no value: it is clamped to the largest.
  int32_t A = Value == INT_MIN ? INT_MAX : std::abs(Value);
  // Compared after dropping the sign: -5 over a stored 5 is no change and sends no notice.
  if (A == Cantidad)
    return;
  Cantidad = A;
  NotificarCambio();
}

void TFormato::SetColor(int32_t Value) {
  if (Value == Color)
    return;
  Color = Value;
  // DoColor runs after the assignment, so an override already sees the new colour.
  DoColor();
  NotificarCambio();
}

void TFormato::SetGrupo(TGrupo *Value) {
  if (Value == Grupo)
    return;
  // Checked before assigning, so a refused group leaves the old one in place. Null is accepted and
  // removes the group.
  if (Value && (!Vix || Value->GetCole() != Vix->GetGrupos()))
    throw EVix(RSObjetoNoInsertado.Texto());
  Grupo = Value;
  NotificarCambio();
}

bool TFormato::GetGrupoOK() const { return !Grupo || Grupo->GetActivo(); }

bool TFormato::GetActivo() const { return Activo && !GetEsNulo() && GetGrupoOK(); }

Variant TFormato::GetReal() const {
  // Pending totals are worked out first, and they may rewrite Real despite the const. Code that
  // adds up the totals must use GetRealSinCalcular instead.
  if (Vix && Vix->Tiene(eActualizarTotales))
    Vix->CalcularTotales();
  return Real;
}

double TFormato::RealComoDouble() const {
  try {
    return Real.ComoDouble();
  } catch (const EVariantError &) {
    // A count that cannot be converted to a number counts as zero.
    return 0;
  }
}

double TFormato::GetArea() const { return Vix ? Vix->GetUnidades()->AreaMedToArea(GetAreaMed()) : GetAreaMed(); }
double TFormato::GetAreaTotal() const { return GetArea() * GetReal().ComoDouble(); }

std::string TFormato::GetListaDims() const {
  if (!Vix)
    return Rtl::FloatToStr(GetLargo());
  std::string R = Vix->FormatMedida(GetLargo());
  if (!Vix->GetEsBarras())
    R += " X " + Vix->FormatMedida(GetAncho());
  return R;
}

void TFormato::RestaurarTecno() {
  DoRestoreTecno();
  NotificarCambio();
}

std::string TFormato::Referencia() const {
  std::string R = TDato::Referencia();
  if (!Vix)
    return R;
  const auto &P = Cadenas.ParametrosRef;
  R = Texto::Reemplazar(R, P[3], GetListaDims(), true, true);
  R = Texto::Reemplazar(R, P[2], Vix->FormatMedida(GetAncho()), true, true);
  R = Texto::Reemplazar(R, P[1], Vix->FormatMedida(GetLargo()), true, true);
  // An omitted or absent group gives empty text, so its marker still disappears. It is replaced
  // last, so size markers inside the group's reference are not filled with this object's sizes.
  std::string G = Grupo && !Vix->Tiene(eOmitirRefGrupos) ? Grupo->Referencia() : std::string();
  return Texto::Reemplazar(R, P[13], G, true, true);
}

Variant TFormato::GetProp(int32_t Code) {
  // The code is passed on with its mpGrupo bit still set. Without a group, reading gives an empty
  // Variant and SetProp does nothing.
  if (Code & mpGrupo)
    return Grupo ? Grupo->GetProp(Code) : Variant();
  switch (NumeroProp(Code)) {
  case 2: return Variant::Sencillo(GetLargo());
  case 3: return Variant::Sencillo(GetAncho());
  case 4: return Variant(Cantidad);
  case 21: return Variant(Color);
  case 33: return GetReal();
  case 36: return Variant(GetArea());
  case 40: return Variant(GetAreaTotal());
  case 41: return Variant::Moneda(GetCostoTotal());
  case 53: return Variant::Objeto(Grupo);
  case 117: return Variant(GetAreaMed());
  case 122: return Variant(GetPerimTotal());
  default: return TDato::GetProp(Code);
  }
}

void TFormato::SetProp(int32_t Code, const Variant &Value) {
  if (Code & mpGrupo) {
    if (Grupo)
      Grupo->SetProp(Code, Value);
    return;
  }
  switch (NumeroProp(Code)) {
  case 2: SetLargo(static_cast<float>(Vix ? Vix->UserDim(Value) : Value.ComoDouble())); return;
  case 3: SetAncho(static_cast<float>(Vix ? Vix->UserDim(Value) : Value.ComoDouble())); return;
  case 4: SetCantidad(VarToInt(Value)); return;
  case 21: SetColor(VarToInt(Value)); return;
  case 53:
    // Without a Vix there is no collection to search, so the group is cleared.
    SetGrupo(Vix ? static_cast<TGrupo *>(VarToItem(Value, *Vix->GetGrupos())) : nullptr);
    return;
  default: TDato::SetProp(Code, Value);
  }
}

void TFormato::Props(AByte &Codes) const {
  TDato::Props(Codes);
  // Each of these codes has a case in GetProp; a new one needs adding in both places.
  for (uint8_t N : {21, 2, 3, 4, 53, 33, 117, 36, 40, 122, 41})
    Codes.push_back(N);
}

void TFormato::Write(TWriter &W) const {
  TDato::Write(W);
  // Raw fields go out, not the normalised getters, in the order Read expects. The count is not
  // stored.
  W.WriteSingle(Largo);
  W.WriteSingle(Ancho);
  W.WriteInteger(Cantidad);
  W.WriteInteger(Color);
  W.WriteInteger(Grupo ? Grupo->GetID() : 0);
}

void TFormato::Read(TReader &R, int32_t Version) {
  TDato::Read(R, Version);
  float L = R.ReadSingle(), A = R.ReadSingle();
  int32_t C = R.ReadInteger();
  Color = R.ReadInteger();
  int32_t IDGrupo = R.ReadInteger();
  if (Version >= VersionBooleanoExtra && Version < VersionSinBooleanoExtra)
    (void)R.ReadBoolean();
  // Sizes and quantity wait in locals until this check passes, then get the setters' sign rules
  // without notices or totals.
  if (!std::isfinite(L) || !std::isfinite(A))
    throw EArchivoCorrupto();
  Largo = std::fabs(L);
  Ancho = std::fabs(A);
  Cantidad = C == INT_MIN ? INT_MAX : std::abs(C);
  Grupo = nullptr;
  if (IDGrupo != 0) {
    // Groups must be loaded before their members: with two groups, ID 3 is rejected as corrupt,
    // and 0 means none.
    if (!Vix || IDGrupo < 1 || IDGrupo > Vix->GetGrupos()->Contador())
      throw EArchivoCorrupto();
    Grupo = Vix->GetGrupo(IDGrupo);
  }
}

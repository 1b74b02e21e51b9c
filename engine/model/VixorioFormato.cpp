// VixorioFormato.cpp - the job's conversions between user, internal and text values.
#include "model/Vixorio.h"

#include "model/Cadenas.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Rtl.h"
#include "model/Salida.h"
#include "model/Tecnologia.h"
#include "model/Texto.h"
#include "model/UbiVix.h"
#include "model/Ubicacion.h"
#include "model/Unidades.h"
#include "model/VixExcepciones.h"

#include <cmath>
#include <limits>

// Converts lengths between user values, internal integers and text, formats job properties by
// code, and rescales the job when its unit changes. InternalDim turns an overflow into INT64_MAX
// so that one range test, which also catches NaN, raises the error naming the value and the limit.
// UserDim goes the other way and also reads typed text. Formato picks a name table or one of the
// Format functions from the code and the value's type, while ConvertirUnidadesA scales the stored
// lengths before it changes the unit settings.
int32_t TVix::InternalDim(double D) const {
  int64_t V;
  try {
    V = Unidades->DoubleToInt(D);
  } catch (const EOverflowDim &) {
    V = INT64_MAX;
  }
  if (V > MaxInternalDim || V < -static_cast<int64_t>(MaxInternalDim) || std::isnan(D))
    throw EOverflowDim(
        Rtl::Fmt(RSOverflowDim.Texto(), FormatMedida(D), FormatMedida(Unidades->GetMaxValue())));
  return static_cast<int32_t>(V);
}

double TVix::UserDim(int32_t I) const { return Unidades->IntToDouble(I); }

namespace {
// Lengths are stored as Single: beyond its range a length would become an
// infinity that no job file may hold.
bool CabeEnSingle(double X) { return std::fabs(X) <= std::numeric_limits<float>::max(); }
} // namespace

// Numbers are taken as they are; text is tried first as a plain number and then as a measure with
// units. Each route ends in CabeEnSingle, which also refuses NaN because its comparison is false.
double TVix::UserDim(const Variant &V) const {
  if (V.EsNumero()) {
    double X = V.ComoDouble();
    if (!CabeEnSingle(X))
      throw EUnidades(Rtl::Fmt(RSUnidades.Texto(), V.ComoTexto()));
    return X;
  }
  std::string T = V.ComoTexto();
  // The first ',' typed by the user is a decimal point.
  std::string Punto = T;
  if (size_t P = Punto.find(','); P != std::string::npos)
    Punto[P] = '.';
  double X;
  if (Rtl::TryStrToFloat(Punto, X) && std::isfinite(X)) {
    if (!CabeEnSingle(X))
      throw EUnidades(Rtl::Fmt(RSUnidades.Texto(), T));
    return X;
  }
  // The unit parser gets the text as typed, not the copy whose comma was replaced.
  X = Unidades->UMToDouble(T);
  if (!CabeEnSingle(X))
    throw EUnidades(Rtl::Fmt(RSUnidades.Texto(), T));
  return X;
}

std::string TVix::FormatMedida(double D) const { return Unidades->DoubleToUM(D); }

std::string TVix::FormatCNC(double D) const {
  // The cut keeps "0." plus one place per digit of precision: 3 gives "0.###". Above 10 the
  // pattern grows no further.
  std::string F = std::string("0.##########").substr(0, 2 + Unidades->GetPrecisionUG());
  return Rtl::FormatFloat(F, D);
}

std::string TVix::FormatNum(double D) const { return Rtl::FormatFloat(Salida->GetFormato(fsNumero), D); }
std::string TVix::FormatPorc(double D) const { return Rtl::FormatFloat(Salida->GetFormato(fsPorcentaje), D * 100); }
// Moneda counts ten-thousandths, so 125000 is formatted as 12.5.
std::string TVix::FormatMone(int64_t Moneda) const {
  return Rtl::FormatFloat(Salida->GetFormato(fsMoneda), static_cast<double>(Moneda) / 10000.0);
}

std::string TVix::FormatArea(double D, bool ComoLongitud) const {
  std::string R = FormatNum(D);
  const std::string &S = Unidades->GetSimboloUC();
  if (!Texto::Recortar(S).empty()) {
    // With the symbol "m" an area ends in "m2", while a length, or any value in a bar job, ends in
    // "m". A blank symbol adds nothing.
    R += S;
    if (!ComoLongitud && !GetEsBarras())
      R += "2";
  }
  return R;
}

namespace {

bool EsCero(const Variant &V) { return V.EsNumero() && std::fabs(V.ComoDouble()) < 1e-9; }

bool EsAuto(const Variant &V) { return V.EsTexto() && Texto::Minusculas(Texto::Recortar(V.RawString())) == "auto"; }

template <size_t N> std::string Nombre(const std::array<std::string, N> &Tabla, const Variant &V) {
  // Only the low seven bits select the name, so 130 reads entry 2. An index beyond the table falls
  // back to the value's own text.
  int64_t I = V.ComoInt64() & 0x7F;
  return I >= 0 && static_cast<size_t>(I) < N ? Tabla[static_cast<size_t>(I)] : V.ComoTexto();
}

std::string TextoPorDefecto(const Variant &V) {
  if (V.GetTipo() == TTipoVar::Single || V.GetTipo() == TTipoVar::Double)
    return Rtl::FloatToStr(V.ComoDouble());
  if (V.GetTipo() == TTipoVar::Currency)
    return Rtl::CurrToStr(V.RawInt());
  return V.ComoTexto();
}

bool EnLista(int32_t N, std::initializer_list<int32_t> L) {
  for (int32_t X : L)
    if (X == N)
      return true;
  return false;
}

// The angle is in radians from the positive X axis, negative below it: (-1, -1) gives -3π/4. The
// near-axis tests come first, so a zero vector returns 0 without reaching the division by M.
double AnguloVector(double X, double Y) {
  double M = std::sqrt(X * X + Y * Y);
  if (std::fabs(Y) < 1e-5)
    return X < 0 ? M_PI : 0;
  if (std::fabs(X) < 1e-5)
    return Y > 0 ? M_PI / 2 : -M_PI / 2;
  return (Y > 0 ? 1 : -1) * std::acos(X / M);
}

} // namespace

std::string TVix::Formato(int32_t Code, const Variant &Value, bool MostrarCero) const {
  if (Code >= 0 && (Code & MASCARA_CONFIG)) {
    int32_t N = Code & 0xFF;
    // Names are looked up before the empty and zero tests, because 0 is a valid entry in these
    // tables and must not come out blank.
    switch (N) {
    case 1: return Nombre(Cadenas.Precisiones[Unidades->GetTipoUM()], Value);
    case 2: return Nombre(Cadenas.Unidades, Value);
    case 7: return Nombre(Cadenas.Precisiones[0], Value);
    case 9: return Nombre(Cadenas.TiposDravo, Value);
    case 62: return Nombre(Cadenas.CriteriosOpt, Value);
    default: break;
    }
    if (Value.EsVacio() || (!MostrarCero && EsCero(Value)))
      return {};
    if (Value.GetTipo() == TTipoVar::Boolean)
      return BoolATexto(Value.RawInt() != 0);
    if (EnLista(N, {8, 10, 11, 12, 13, 22, 23, 24, 25, 26, 27, 73, 74, 85, 86}))
      return FormatMedida(Value.ComoDouble());
    return TextoPorDefecto(Value);
  }

  // A negative code is treated as number 14, which formats as a plain number.
  int32_t N = Code < 0 ? 14 : (Code & 0xFF);
  if (GetEsBarras() && EnLista(N, {3, 87, 110, 112, 114, 116, 120}))
    return {};
  // This must come before the numeric formats, which would try to convert the word "auto" to a
  // number.
  if (GetModoAuto() && EnLista(N, {8, 9, 10, 11, 88, 121, 127, 144, 168, 173, 176, 178}) && EsAuto(Value))
    return "auto";
  switch (N) {
  case 25: return Nombre(Cadenas.CombisGrupo, Value);
  case 84: {
    int64_t D = Value.ComoInt64();
    // The shift by one maps the directions -1, 0 and 1 to entries 0, 1 and 2.
    return D >= -1 && D <= 1 ? Cadenas.DirsDravo[static_cast<size_t>(D + 1)] : Value.ComoTexto();
  }
  case 124: return Nombre(Cadenas.TiposPolo, Value);
  case 145: return Nombre(Cadenas.TiposTopol, Value);
  case 146: return Nombre(Cadenas.TiposStd, Value);
  case 147: return Nombre(Cadenas.TiposSeg, Value);
  case 148: return Nombre(Cadenas.TiposRefCon, Value);
  default: break;
  }
  if (Value.EsVacio() || (!MostrarCero && EsCero(Value)))
    return {};
  if (Value.GetTipo() == TTipoVar::Boolean)
    return BoolATexto(Value.RawInt() != 0);
  if (Value.EsVector()) {
    std::string R = "(" + FormatMedida(Value.VecX()) + ", " + FormatMedida(Value.VecY()) + ")";
    if (N == 137 || N == 138)
      R += " ang " + FormatNum(AnguloVector(Value.VecX(), Value.VecY()) * 180 / M_PI);
    return R;
  }
  // Each row supplies X and Y from its first two columns. Code 0 sends the pair through the vector
  // branch, so two rows read as "(x, y)(x, y)".
  if (N == 159 && Value.EsArreglo() && Value.DimCount() == 2) {
    std::string R;
    for (int32_t Fila = Value.LowBound(1); Fila <= Value.HighBound(1); ++Fila) {
      int32_t C = Value.LowBound(2);
      Variant P = Variant::Vector(Value.Elemento({Fila, C}).ComoDouble(), Value.Elemento({Fila, C + 1}).ComoDouble());
      R += Formato(0, P, MostrarCero);
    }
    return R;
  }
  if (EnLista(N, {2, 3, 8, 9, 10, 11, 82, 83, 86, 87, 109, 110, 111, 112, 113, 114, 117, 119, 120, 121, 128, 129,
                  139, 160, 161, 162, 169, 170, 172, 173, 176}))
    return FormatMedida(Value.ComoDouble());
  if (N >= 36 && N <= 40)
    return FormatArea(Value.ComoDouble(), false);
  if (EnLista(N, {32, 106, 118, 122}))
    return FormatArea(Value.ComoDouble(), true);
  if (EnLista(N, {12, 13, 41, 47, 48, 157}))
    return FormatMone(Value.ComoMoneda());
  if (EnLista(N, {42, 43, 44, 89}))
    return FormatPorc(Value.ComoDouble());
  // These angles are held in radians and shown in degrees: π/2 becomes 90.
  if (EnLista(N, {131, 132, 133, 134, 163, 164}))
    return FormatNum(Value.ComoDouble() * 180 / M_PI);
  if (EnLista(N, {14, 33, 140}))
    return FormatNum(Value.ComoDouble());
  return TextoPorDefecto(Value);
}

void TVix::ConvertirUnidadesA(uint8_t Unidad, uint8_t Precision, const std::string &Simbolo, double F1, double F2) {
  TLoteCambios Lote(this);
  ActualizarTotales();
  // Lengths are multiplied by F2 / F1, so 10 and 1 shrink them to a tenth. With F1 at zero or a
  // ratio that is not finite nothing is scaled, yet the unit, precision and symbol still change.
  if (F1 != 0 && std::isfinite(F2 / F1))
    DoConvertirUnidades(std::fabs(F2 / F1));
  Unidades->SetTipoUM(static_cast<TUnidad>(Unidad));
  Unidades->SetPrecisionUM(Precision);
  Unidades->SetSimboloUM(Simbolo);
  Patrones->SetIDActual(Patrones->GetIDActual());
}

void TVix::DoConvertirUnidades(double F) {
  // Scaling reaches only the objects called here, so a new settings record or list that holds
  // lengths needs its own Escalar call.
  Unidades->Escalar(F);
  Tecnologia->Escalar(F);
  Ubicacion->Escalar(F);
  for (int32_t I = 1; I <= Materiales->Contador(); ++I)
    Materiales->GetItem(I)->Escalar(F);
  for (int32_t I = 1; I <= Piezas->Contador(); ++I)
    Piezas->GetItem(I)->Escalar(F);
  for (int32_t I = 1; I <= Patrones->Contador(); ++I)
    Patrones->GetItem(I)->Escalar(F);
  // Free-shape placements scale their own lengths as they land.
}

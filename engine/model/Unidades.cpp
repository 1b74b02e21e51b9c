// Unidades.cpp - units of measure: the internal grid, formatting and parsing of lengths.
#include "model/Unidades.h"

#include "model/Cadenas.h"
#include "model/Flujo.h"
#include "model/Forma.h"
#include "model/Rtl.h"
#include "model/Texto.h"
#include "model/VixExcepciones.h"
#include "model/Vixorio.h"

#include <cmath>
#include <limits>

namespace {

// Converts lengths between user-unit doubles, typed text and an int64 grid of FactorUM steps per
// unit, and holds the settings behind those conversions. A change of kind or precision recomputes
// FactorUM first and then has the shapes rebuilt, so integers taken under another factor no longer
// measure the same length. The setters drop a value equal to the current one and notify after
// storing. SetOpcion goes through the setters, while Read checks a whole record and then assigns
// the fields directly.
bool EsPies(TUnidad T) { return T == uPiePulgadaDec || T == uPiePulgadaFra; }
bool EsFraccion(TUnidad T) { return T == uFraccionaria || T == uPiePulgadaFra; }

[[noreturn]] void ErrorDimension(const std::string &Text) {
  throw EUnidades(Rtl::Fmt(RSUnidades.Texto(), Text));
}

// An integer of a length text; a failure is the caller's EUnidades.
bool LeerEntero(const std::string &S, int64_t &N) {
  std::string T = Texto::Recortar(S);
  if (T.empty())
    return false;
  for (char C : T)
    if (C < '0' || C > '9')
      return false;
  // N may already hold a number above the cap when this returns false, so a caller must not use N
  // after a failure.
  return Rtl::TryStrToInt64(T, N) && N <= 1000000000000000LL;
}

// The name's index, or a number within range, else the default.
int32_t IndiceEnum(const Variant &V, const std::string *Nombres, int32_t Cuantos, int32_t Defecto) {
  std::string T = V.ComoTexto();
  for (int32_t I = 0; I < Cuantos; ++I)
    if (Texto::MismoTexto(T, Nombres[I]))
      return I;
  int32_t N;
  // Names are tried before numbers. With nine names, "8" gives index 8 and "9" falls back to the
  // default.
  if (Rtl::TryStrToInt(Texto::Recortar(T), N) && N >= 0 && N < Cuantos)
    return N;
  return Defecto;
}

// A * B of a typed length; a product beyond any length the engines can hold
// is an unreadable dimension, never an overflow.
int64_t Producto(int64_t A, int64_t B, const std::string &Text) {
  int64_t R;
  // Only the upper side is tested because the operands, digits read by LeerEntero or the factor,
  // are never negative. At factor 100 the limit of 2^50 steps is about 1.1e13 units.
  if (__builtin_mul_overflow(A, B, &R) || R > (int64_t(1) << 50))
    ErrorDimension(Text);
  return R;
}

double ComoLongitud(TVix *Vix, const Variant &V) { return Vix ? Vix->UserDim(V) : V.ComoDouble(); }

} // namespace

int32_t TUnidades::FactorDe(TUnidad Tipo, uint8_t Precision) {
  int32_t F = 1;
  // Precision 3 gives 8 for the fraction kinds and 1000 for the others; precision 0 gives 1. The
  // setter's cap of 8 keeps the largest, 10^8, inside int32.
  for (uint8_t K = 0; K < Precision; ++K)
    F *= EsFraccion(Tipo) ? 2 : 10;
  return F;
}

// --- Setters ---------------------------------------------------------------------------------

void TUnidades::SetTipoUM(TUnidad Value) {
  if (Value == TipoUM || Value > uPiePulgadaFra)
    return;
  TLoteCambios Lote(Vix);
  TipoUM = Value;
  PrecisionUM = 255; // forces the precision to be taken again, even when it was 0
  // TipoUM has to be stored before this call, since FactorDe reads it. Precision 0 makes the
  // factor 1, which cannot exceed the old one, so the rollback that would restore 255 is not
  // entered.
  SetPrecisionUM(0);
  SimboloUM = EsPies(Value) ? "\"" : "";
  NotificarCambio();
}

void TUnidades::SetPrecisionUM(uint8_t Value) {
  if (Value > 8)
    Value = 8;
  if (Value == PrecisionUM)
    return;
  const uint8_t Anterior = PrecisionUM;
  const int32_t FactorAnterior = FactorUM;
  PrecisionUM = Value;
  FactorUM = FactorDe(TipoUM, PrecisionUM);
  DoCambioPrecision();
  // Only a finer grid makes the integers grow: a length of 5 is 500 steps at factor 100 and 5000
  // at 1000. A coarser one needs no check.
  if (FactorUM > FactorAnterior && Vix && !Vix->Tiene(eLeyendo)) {
    try {
      TAutoCole *Formas = Vix->GetFormas();
      for (int32_t I = 1; I <= Formas->Contador(); ++I)
        static_cast<TForma *>(Formas->GetItem(I))->ComprobarFigura();
    } catch (const EOverflowDim &) {
      // A finer grid that cannot hold a shape is refused, naming the limit,
      // rather than the shape emptied: the old grid stays.
      PrecisionUM = Anterior;
      // Both fields go back before the second rebuild, which must run on the old factor. The
      // rethrow also skips the notification.
      FactorUM = FactorAnterior;
      DoCambioPrecision();
      throw;
    }
  }
  NotificarCambio();
}

void TUnidades::SetSimboloUM(const std::string &Value) {
  if (Value == SimboloUM)
    return;
  SimboloUM = Value;
  NotificarCambio();
}

void TUnidades::SetSimboloUC(const std::string &Value) {
  if (Value == SimboloUC)
    return;
  SimboloUC = Value;
  NotificarCambio();
}

void TUnidades::SetRazonEscalaUC(double Value) {
  // Written as a negated comparison so that NaN is refused along with zero and negatives. The
  // ratio divides in DoubleToUC and AreaMedToArea and must stay above zero.
  if (!(Value > 1e-9) || std::fabs(Value - RazonEscalaUC) < 1e-9 || !std::isfinite(Value))
    return;
  RazonEscalaUC = Value;
  DoCambioEscalaConsumo();
  NotificarCambio();
}

void TUnidades::SetFactorEscalaUG(double Value) {
  if (!std::isfinite(Value) || std::fabs(Value - FactorEscalaUG) < 1e-9)
    return;
  FactorEscalaUG = std::max(Value, 0.0);
  NotificarCambio();
}

void TUnidades::SetPrecisionUG(uint8_t Value) {
  if (Value == PrecisionUG)
    return;
  PrecisionUG = Value;
  NotificarCambio();
}

void TUnidades::DoCambioPrecision() {
  if (!Vix || Vix->Tiene(eLeyendo))
    return;
  TLoteCambios Lote(Vix);
  // Shapes rebuild their figures on the new grid.
  TAutoCole *Formas = Vix->GetFormas();
  for (int32_t I = 1; I <= Formas->Contador(); ++I)
    static_cast<TForma *>(Formas->GetItem(I))->CambioGeometria();
}

void TUnidades::DoCambioEscalaConsumo() {
  if (Vix)
    Vix->ActualizarTotales();
}

void TUnidades::Escalar(double F) {
  // Bypasses the setter's range check, so F must be finite and positive for the ratio to remain a
  // valid divisor.
  RazonEscalaUC *= F;
  FactorEscalaUG *= F;
}

// --- Conversions -------------------------------------------------------------------------------

int64_t TUnidades::DoubleToInt(double X) const {
  // At factor 100, 0.125 becomes 12.5 and rounds to 12. The test below is negated so that NaN
  // throws too, and its bound lies just under 2^63 so that the cast is defined.
  double V = Rtl::RoundDouble(X * FactorUM);
  // Beyond 64 bits no length is meaningful; report it as the overflow it is.
  if (!(std::fabs(V) < 9.2e18))
    throw EOverflowDim(Rtl::Fmt(RSOverflowDim.Texto(), Rtl::FloatToStr(X), DoubleToUM(GetMaxValue())));
  return static_cast<int64_t>(V);
}

double TUnidades::Normaliza(double X) const {
  if (!std::isfinite(X) || std::fabs(X * FactorUM) >= 9.2e18)
    return X;
  return IntToDouble(DoubleToInt(X));
}

std::string TUnidades::DoubleToUM(double X) const {
  // Falls back to the plain number instead of throwing, because DoubleToInt calls this method
  // while it builds its own overflow message.
  if (!std::isfinite(X) || std::fabs(X * FactorUM) >= 9.2e18)
    return Rtl::FloatToStr(X);
  return IntToUM(DoubleToInt(X));
}

double TUnidades::UMToDouble(const std::string &Text) const { return IntToDouble(UMToInt(Text)); }

std::string TUnidades::IntToUM(int64_t N) const {
  if (N == 0)
    return "0";
  std::string Signo;
  uint64_t A = static_cast<uint64_t>(N);
  if (N < 0) {
    Signo = "-";
    // Negating the unsigned copy gives the right magnitude even for INT64_MIN, which has no
    // positive int64.
    A = 0 - A;
  }
  const uint64_t F = static_cast<uint64_t>(FactorUM);
  uint64_t Entero = A / F, Frac = A % F;
  std::string R;
  if (EsPies(TipoUM)) {
    // The whole part counts inches here: 77 becomes 6 feet and leaves 5.
    uint64_t Pies = Entero / 12;
    Entero %= 12;
    if (Pies > 0)
      R = std::to_string(Pies) + "' ";
  }
  if (!EsFraccion(TipoUM)) {
    std::string S = std::to_string(Entero);
    if (PrecisionUM > 0 && Frac != 0) {
      // Adding F puts a 1 in front that keeps the leading zeros. At factor 1000 a remainder of 50
      // gives "1050", trimmed to "105" and shown as ".05".
      std::string D = std::to_string(F + Frac).substr(0, static_cast<size_t>(PrecisionUM) + 1);
      while (!D.empty() && D.back() == '0')
        D.pop_back();
      S += "." + D.substr(1);
    }
    if (S != "0")
      R += S + SimboloUM;
  } else {
    std::string S = Entero ? std::to_string(Entero) : std::string();
    if (PrecisionUM > 0 && Frac != 0) {
      uint64_t Num = Frac, Den = F;
      // Halving is enough to reduce the fraction because FactorDe gives powers of two here: 6/16
      // becomes 3/8. The loop ends because Frac is not zero.
      while (Num % 2 == 0) {
        Num /= 2;
        Den /= 2;
      }
      S += " " + std::to_string(Num) + "/" + std::to_string(Den);
    }
    if (!S.empty())
      R += S + SimboloUM;
  }
  R = Texto::Recortar(R);
  if (R.empty())
    return "0";
  return Signo + R;
}

int64_t TUnidades::UMToInt(const std::string &Text) const {
  std::string T = Texto::Recortar(Text);
  if (T.empty())
    return 0;
  int64_t Signo = 1;
  // The sign comes off once and is applied at the end to feet and inches together, so -6' 5" is
  // -77 inches. LeerEntero refuses any further sign.
  if (T[0] == '-') {
    Signo = -1;
    T.erase(0, 1);
  }
  const int64_t F = FactorUM;
  int64_t Pies = 0;
  if (EsPies(TipoUM)) {
    size_t P = T.find('\'');
    if (P != std::string::npos) {
      int64_t N = 0;
      if (!LeerEntero(T.substr(0, P), N))
        N = 0;
      Pies = N * 12 * F;
      T = T.substr(P + 1);
    }
  }
  std::string Simbolo = Texto::Recortar(SimboloUM);
  // The symbol must go before the digits are read, because LeerEntero accepts nothing else between
  // the trimmed ends.
  if (!Simbolo.empty())
    T = Texto::Reemplazar(T, Simbolo, "", true, true);
  T = Texto::Recortar(T);
  if (T.empty())
    return Signo * Pies;
  int64_t Parte = 0;
  if (!EsFraccion(TipoUM)) {
    // The comma separates decimals only when there is no point, so "1,5" is read but "1,234.5"
    // fails on its whole part.
    size_t P = T.find('.');
    if (P == std::string::npos)
      P = T.find(',');
    if (P == std::string::npos) {
      int64_t N;
      if (!LeerEntero(T, N))
        ErrorDimension(Text);
      Parte = Producto(N, F, Text);
    } else {
      int64_t E = 0;
      if (P > 0 && !LeerEntero(T.substr(0, P), E))
        ErrorDimension(Text);
      int64_t Fr = 0;
      std::string Resto = T.substr(P + 1);
      if (!Resto.empty() && PrecisionUM > 0) {
        // Padding and cutting yield exactly PrecisionUM digits, which are already grid steps: at
        // precision 2, "5" becomes 50 and "129" becomes 12. This truncates, whereas DoubleToInt
        // rounds.
        std::string D = (Resto + "0000000000").substr(0, PrecisionUM);
        if (!LeerEntero(D, Fr))
          ErrorDimension(Text);
        // Digits beyond the precision are dropped, but they must be digits.
        for (char C : Resto)
          if (C < '0' || C > '9')
            ErrorDimension(Text);
      } else if (!Resto.empty()) {
        for (char C : Resto)
          if (C < '0' || C > '9')
            ErrorDimension(Text);
      }
      Parte = Producto(E, F, Text) + Fr;
    }
  } else {
    size_t B = T.find(' ');
    // Turns "5 3/8" into the pieces "5" and "3/8". Further spaces stay in the second piece, where
    // LeerEntero trims them.
    if (B != std::string::npos)
      T[B] = ';';
    std::vector<std::string> L = Texto::Dividir(T, ';');
    if (L.size() > 2)
      ErrorDimension(Text);
    // A lone piece is completed to a pair, since LeerEntero rejects empty text: "3/8" gets a whole
    // part of 0 and "5" gets 0/1.
    if (L.size() == 1) {
      if (L[0].find('/') != std::string::npos)
        L = {"0", L[0]};
      else
        L.push_back("0/1");
    }
    size_t Barra = L[1].find('/');
    if (Barra == std::string::npos)
      ErrorDimension(Text);
    int64_t E, Num, Den;
    if (!LeerEntero(L[0], E) || !LeerEntero(L[1].substr(0, Barra), Num) || !LeerEntero(L[1].substr(Barra + 1), Den))
      ErrorDimension(Text);
    if (Den == 0)
      ErrorDimension(Text); // "1/0" is no length
    // Multiplying before dividing keeps the fraction: at factor 16, 5 3/8 is 80 + 6 = 86 steps. A
    // third truncates to 5 steps.
    Parte = Producto(E, F, Text) + Producto(F, Num, Text) / Den;
  }
  return Signo * (Pies + Parte);
}

double TUnidades::AreaMedToArea(double A) const {
  // In this mode the quantity scales as a length, so the ratio applies once; otherwise it applies
  // squared. AreaIntToMed makes the same split with FactorUM.
  if (Vix && Vix->GetEsBarras())
    return A / RazonEscalaUC;
  return A / (RazonEscalaUC * RazonEscalaUC);
}

double TUnidades::AreaIntToMed(int64_t N) const {
  if (Vix && Vix->GetEsBarras())
    return IntToDouble(N);
  return static_cast<double>(N) / (static_cast<double>(FactorUM) * static_cast<double>(FactorUM));
}

double TUnidades::GetMaxValue() const { return IntToDouble(MaxInternalDim); }

// --- Options and record ----------------------------------------------------------------------------

Variant TUnidades::GetOpcion(int32_t N) {
  switch (N) {
  case 1: return Variant(static_cast<int32_t>(PrecisionUM));
  case 2: return Variant(static_cast<int32_t>(TipoUM));
  case 3: return Variant(SimboloUM);
  case 4: return Variant(RazonEscalaUC);
  case 5: return Variant(SimboloUC);
  case 6: return Variant(FactorEscalaUG);
  case 7: return Variant(static_cast<int32_t>(PrecisionUG));
  case 8: return Variant(GetMaxValue());
  default: return TBloqueConfig::GetOpcion(N);
  }
}

void TUnidades::SetOpcion(int32_t N, const Variant &Value) {
  switch (N) {
  case 1: {
    // The names depend on the current kind, and SetTipoUM resets the precision to 0, so a caller
    // setting both must set option 2 before option 1.
    auto &Nombres = Cadenas.Precisiones[EsFraccion(TipoUM) ? 1 : 0];
    SetPrecisionUM(static_cast<uint8_t>(IndiceEnum(Value, Nombres.data(), 9, 0)));
    return;
  }
  case 2:
    SetTipoUM(static_cast<TUnidad>(IndiceEnum(Value, Cadenas.Unidades.data(), 4, 0)));
    return;
  case 3: SetSimboloUM(Value.ComoTexto()); return;
  case 4: SetRazonEscalaUC(ComoLongitud(Vix, Value)); return;
  case 5: SetSimboloUC(Value.ComoTexto()); return;
  case 6: SetFactorEscalaUG(Value.ComoDouble()); return;
  case 7:
    SetPrecisionUG(static_cast<uint8_t>(IndiceEnum(Value, Cadenas.Precisiones[0].data(), 9, 0)));
    return;
  default: TBloqueConfig::SetOpcion(N, Value);
  }
}

void TUnidades::Write(TWriter &W) const {
  W.WriteInteger(static_cast<int32_t>(TipoUM));
  W.WriteInteger(static_cast<int32_t>(PrecisionUM));
  W.WriteInteger(FactorUM);
  W.WriteString(SimboloUM);
  W.WriteDouble(RazonEscalaUC);
  W.WriteString(SimboloUC);
  W.WriteDouble(FactorEscalaUG);
  W.WriteInteger(static_cast<int32_t>(PrecisionUG));
}

void TUnidades::Read(TReader &R, int32_t) {
  // The order must mirror Write. Everything is read into locals first, so a refused record leaves
  // the current settings untouched.
  int32_t Tipo = R.ReadInteger();
  int32_t Precision = R.ReadInteger();
  int32_t Factor = R.ReadInteger();
  std::string Simbolo = R.ReadString();
  double Razon = R.ReadDouble();
  std::string SimboloC = R.ReadString();
  double FactorG = R.ReadDouble();
  int32_t PrecisionG = R.ReadInteger();
  // The factor divides every conversion and the kind and precision index the
  // string tables: a damaged record must not get that far.
  if (Tipo < uDecimal || Tipo > uPiePulgadaFra || Precision < 0 || Precision > 8 || Factor <= 0 ||
      !(Razon > 0) || !std::isfinite(Razon) || !(FactorG >= 0) || !std::isfinite(FactorG) || PrecisionG < 0 ||
      PrecisionG > 255)
    throw EArchivoCorrupto();
  // Assigned without the setters, so nothing is rebuilt or notified, and the stored factor is used
  // as it is instead of being derived again.
  TipoUM = static_cast<TUnidad>(Tipo);
  PrecisionUM = static_cast<uint8_t>(Precision);
  FactorUM = Factor;
  SimboloUM = Simbolo;
  RazonEscalaUC = Razon;
  SimboloUC = SimboloC;
  FactorEscalaUG = FactorG;
  PrecisionUG = static_cast<uint8_t>(PrecisionG);
}

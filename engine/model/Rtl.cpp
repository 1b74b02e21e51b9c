// Rtl.cpp - locale-independent number formatting, parsing and Format.
#include "model/Rtl.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <locale>
#include <sstream>

namespace Rtl {

namespace {

// Significant digits and decimal exponent of X (X = d.ddd × 10^Exp), rounded
// to Precision digits by the exact shortest-round-trip machinery of to_chars.
struct TDecimal {
  std::string Digitos; // without trailing zeros, at least one digit
  int Exp = 0;
  bool Negativo = false;
};

// The sign is taken off first, so the digits describe |X|: 1250 at Precision 15 gives the digits
// 125 and Exp 3. Precision must be at least 1, which FloatToStr sees to.
TDecimal Descomponer(double X, int Precision) {
  TDecimal D;
  D.Negativo = std::signbit(X);
  X = std::fabs(X);
  if (X == 0) {
    D.Digitos = "0";
    return D;
  }
  char Buf[64];
  auto R = std::to_chars(Buf, Buf + sizeof Buf, X, std::chars_format::scientific, Precision - 1);
  std::string_view T(Buf, R.ptr - Buf);
  size_t E = T.find('e');
  std::string Mant(T.substr(0, E));
  Mant.erase(std::remove(Mant.begin(), Mant.end(), '.'), Mant.end());
  // from_chars takes no leading plus, so the one in e+03 is stepped over; a minus is left for it
  // to read.
  std::from_chars(T.data() + E + 1 + (T[E + 1] == '+'), T.data() + T.size(), D.Exp);
  while (Mant.size() > 1 && Mant.back() == '0')
    Mant.pop_back();
  D.Digitos = Mant;
  return D;
}

bool EsBlanco(char C) { return C == ' ' || C == '\t'; }

// Meant for values that already failed isfinite; anything else would come out as an infinity.
std::string Especial(double X) {
  if (std::isnan(X))
    return "NAN";
  return X < 0 ? "-INF" : "INF";
}

} // namespace

// --- Rounding ----------------------------------------------------------------------

double RoundDouble(double X) {
  // NaN and infinities pass through here; Round refuses them with its own check.
  if (!std::isfinite(X))
    return X;
  // floor goes down for negatives too, which keeps Diff between 0 and 1: -1.3 gives F = -2 and
  // Diff = 0.7, and so -1.
  double F = std::floor(X);
  double Diff = X - F;
  if (Diff > 0.5)
    return F + 1;
  if (Diff < 0.5)
    return F;
  // An exact half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
  return std::fmod(F, 2.0) == 0 ? F : F + 1;
}

int64_t Round(double X) {
  double R = RoundDouble(X);
  // The limits are -2^63 and 2^63, both exact as doubles. The upper one is excluded because
  // int64_t ends at 2^63 - 1, and a cast outside the range is undefined.
  if (!std::isfinite(R) || R < -9223372036854775808.0 || R >= 9223372036854775808.0)
    throw EInvalidOp("Operación de punto flotante no válida");
  return static_cast<int64_t>(R);
}

// Cuts towards zero, so -2.7 gives -2; the range test is the one of Round and for the same reason.
int64_t Trunc(double X) {
  double R = std::trunc(X);
  if (!std::isfinite(R) || R < -9223372036854775808.0 || R >= 9223372036854775808.0)
    throw EInvalidOp("Operación de punto flotante no válida");
  return static_cast<int64_t>(R);
}

// --- Numbers to text --------------------------------------------------------------------

std::string FloatToStr(double X, int Precision) {
  if (!std::isfinite(X))
    return Especial(X);
  if (Precision < 1)
    Precision = 1;
  // Seventeen significant digits are enough to tell any two doubles apart.
  if (Precision > 17)
    Precision = 17;
  TDecimal D = Descomponer(X, Precision);
  std::string R = D.Negativo && D.Digitos != "0" ? "-" : "";
  // Returns before the sign can be used, so negative zero prints as 0.
  if (D.Digitos == "0")
    return "0";
  // Plain notation covers exponents from -4 to Precision - 1, the rest is scientific: 0.0001 stays
  // as it is and 0.00001 becomes 1E-5.
  if (D.Exp >= -5 + 1 && D.Exp <= Precision - 1) {
    if (D.Exp < 0) {
      R += "0.";
      // For 0.0012 the digits are 12 and Exp is -3, so two zeros go between the point and the
      // digits.
      R.append(static_cast<size_t>(-D.Exp - 1), '0');
      R += D.Digitos;
    } else {
      size_t Enteros = static_cast<size_t>(D.Exp) + 1;
      if (D.Digitos.size() <= Enteros) {
        R += D.Digitos;
        // Descomponer removed the trailing zeros, so whole numbers get them back: 1250 has the
        // digits 125 and four integer places, and one zero is added.
        R.append(Enteros - D.Digitos.size(), '0');
      } else {
        R += D.Digitos.substr(0, Enteros);
        R += '.';
        R += D.Digitos.substr(Enteros);
      }
    }
    return R;
  }
  R += D.Digitos[0];
  if (D.Digitos.size() > 1) {
    R += '.';
    R += D.Digitos.substr(1);
  }
  R += 'E';
  R += std::to_string(D.Exp);
  return R;
}

std::string FloatToStrFixed(double X, int Decimals) {
  if (!std::isfinite(X))
    return Especial(X);
  if (Decimals < 0)
    Decimals = 0;
  if (Decimals > 18)
    Decimals = 18;
  // The largest double has 309 integer digits; with sign, point and 18 decimals it still fits.
  char Buf[400];
  auto R = std::to_chars(Buf, Buf + sizeof Buf, X, std::chars_format::fixed, Decimals);
  std::string S(Buf, R.ptr - Buf);
  // "-0.00" is written without its sign.
  if (S[0] == '-' && S.find_first_not_of("-0.") == std::string::npos)
    S.erase(0, 1);
  return S;
}

// Unlike FloatToStr it keeps trailing zeros, and the exponent has a sign and at least three
// digits: 1250 at Precision 3 gives 1.25E+003.
std::string FloatToStrExp(double X, int Precision) {
  if (!std::isfinite(X))
    return Especial(X);
  if (Precision < 1)
    Precision = 1;
  if (Precision > 18)
    Precision = 18;
  char Buf[64];
  auto R = std::to_chars(Buf, Buf + sizeof Buf, X, std::chars_format::scientific, Precision - 1);
  std::string_view T(Buf, R.ptr - Buf);
  size_t E = T.find('e');
  int Exp = 0;
  std::from_chars(T.data() + E + 1 + (T[E + 1] == '+'), T.data() + T.size(), Exp);
  std::string S(T.substr(0, E));
  S += Exp < 0 ? "E-" : "E+";
  std::string Digs = std::to_string(std::abs(Exp));
  while (Digs.size() < 3)
    Digs.insert(Digs.begin(), '0');
  return S + Digs;
}

std::string IntToStr(int64_t N) {
  char Buf[32];
  auto R = std::to_chars(Buf, Buf + sizeof Buf, N);
  return std::string(Buf, R.ptr - Buf);
}

// Digits is a minimum, never a limit: 255 with 4 gives 00FF, and a longer number is written whole.
// to_chars writes lower case, so the letters are raised afterwards.
std::string IntToHex(uint64_t N, int Digits) {
  char Buf[32];
  auto R = std::to_chars(Buf, Buf + sizeof Buf, N, 16);
  std::string S(Buf, R.ptr - Buf);
  for (char &C : S)
    if (C >= 'a' && C <= 'f')
      C = static_cast<char>(C - 32);
  while (static_cast<int>(S.size()) < Digits)
    S.insert(S.begin(), '0');
  return S;
}

// Curr counts ten-thousandths: 125000 gives 12.5 and -5 gives -0.0005. The fraction is padded to
// four digits before its trailing zeros go, or 0.0005 would read as 0.5.
std::string CurrToStr(int64_t Curr) {
  bool Neg = Curr < 0;
  // Negated as unsigned, because the magnitude of the smallest int64_t does not fit in an int64_t.
  uint64_t A = Neg ? 0 - static_cast<uint64_t>(Curr) : static_cast<uint64_t>(Curr);
  std::string S = std::to_string(A / 10000);
  uint64_t Frac = A % 10000;
  if (Frac) {
    std::string F = std::to_string(Frac);
    while (F.size() < 4)
      F.insert(F.begin(), '0');
    while (F.back() == '0')
      F.pop_back();
    S += '.' + F;
  }
  return Neg ? "-" + S : S;
}

// --- Text to numbers ------------------------------------------------------------------

bool TryStrToFloat(std::string_view S, double &X) {
  // Copies the number into T in the form from_chars takes, without plus signs, and checks the
  // syntax on the way. One digit on either side of the point is enough: ".5" and "5." pass, "."
  // fails. X is written only on success.
  size_t I = 0, N = S.size();
  while (I < N && EsBlanco(S[I]))
    ++I;
  while (N > I && EsBlanco(S[N - 1]))
    --N;
  std::string T;
  if (I < N && (S[I] == '+' || S[I] == '-')) {
    if (S[I] == '-')
      T += '-';
    ++I;
  }
  size_t Digitos = 0;
  while (I < N && S[I] >= '0' && S[I] <= '9') {
    T += S[I++];
    ++Digitos;
  }
  if (I < N && S[I] == '.') {
    T += S[I++];
    while (I < N && S[I] >= '0' && S[I] <= '9') {
      T += S[I++];
      ++Digitos;
    }
  }
  if (Digitos == 0)
    return false;
  if (I < N && (S[I] == 'e' || S[I] == 'E')) {
    T += 'e';
    ++I;
    if (I < N && (S[I] == '+' || S[I] == '-')) {
      if (S[I] == '-')
        T += '-';
      ++I;
    }
    size_t Exps = 0;
    while (I < N && S[I] >= '0' && S[I] <= '9') {
      T += S[I++];
      ++Exps;
    }
    if (Exps == 0)
      return false;
  }
  // Something is left after the number, as in "1.5x" or "1 5".
  if (I != N)
    return false;
  double V = 0;
  auto R = std::from_chars(T.data(), T.data() + T.size(), V);
  if (R.ec == std::errc::result_out_of_range) {
    // from_chars leaves V as it was, so the classic stream tells the two
    // apart: it fails on overflow, which is no number the engine can hold,
    // and reads an underflow as the nearest tiny value or zero.
    std::istringstream Lectura(T);
    Lectura.imbue(std::locale::classic());
    V = 0;
    Lectura >> V;
    // Only an underflow may pass, and that lies far below 1; a large value here would come from an
    // overflow.
    if (Lectura.fail() || !std::isfinite(V) || std::fabs(V) >= 1)
      return false;
  } else if (R.ec != std::errc() || R.ptr != T.data() + T.size()) {
    return false;
  }
  X = V;
  return true;
}

double StrToFloat(std::string_view S) {
  double X;
  if (!TryStrToFloat(S, X))
    throw EConvertError("'" + std::string(S) + "' no es un valor de punto flotante válido");
  return X;
}

// Takes leading blanks, one sign, and hexadecimal after $ or 0x. The number must reach the end of
// the text, so blanks after it fail, unlike in TryStrToFloat.
bool TryStrToInt64(std::string_view S, int64_t &N) {
  size_t I = 0;
  while (I < S.size() && EsBlanco(S[I]))
    ++I;
  bool Neg = false;
  if (I < S.size() && (S[I] == '+' || S[I] == '-')) {
    Neg = S[I] == '-';
    ++I;
  }
  int Base = 10;
  if (I < S.size() && S[I] == '$') {
    Base = 16;
    ++I;
  } else if (I + 1 < S.size() && S[I] == '0' && (S[I + 1] == 'x' || S[I + 1] == 'X')) {
    Base = 16;
    I += 2;
  }
  if (I >= S.size())
    return false;
  // Read as unsigned, which refuses a second sign and leaves all 64 bits for hexadecimal and for
  // the magnitude of the smallest negative.
  uint64_t V = 0;
  auto R = std::from_chars(S.data() + I, S.data() + S.size(), V, Base);
  if (R.ec != std::errc() || R.ptr != S.data() + S.size())
    return false;
  if (Base == 16 && !Neg) {
    N = static_cast<int64_t>(V); // hexadecimal may fill the sign bit
    return true;
  }
  if (Neg) {
    // The negative side reaches one further: 9223372036854775808 is accepted after a minus sign
    // and becomes the smallest int64_t.
    if (V > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1)
      return false;
    N = static_cast<int64_t>(0 - V);
  } else {
    if (V > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
      return false;
    N = static_cast<int64_t>(V);
  }
  return true;
}

bool TryStrToInt(std::string_view S, int32_t &N) {
  int64_t V;
  if (!TryStrToInt64(S, V))
    return false;
  bool Hex = S.find('$') != std::string_view::npos || S.find("0x") != std::string_view::npos ||
             S.find("0X") != std::string_view::npos;
  // Hexadecimal may fill all 32 bits, so $FFFFFFFF gives -1, while the decimal 4294967295 fails
  // the range test below. Negative hexadecimal goes through that test as well.
  if (Hex && V >= 0 && V <= 0xFFFFFFFFLL) {
    N = static_cast<int32_t>(static_cast<uint32_t>(V));
    return true;
  }
  if (V < std::numeric_limits<int32_t>::min() || V > std::numeric_limits<int32_t>::max())
    return false;
  N = static_cast<int32_t>(V);
  return true;
}

int32_t StrToInt(std::string_view S) {
  int32_t N;
  if (!TryStrToInt(S, N))
    throw EConvertError("'" + std::string(S) + "' no es un valor entero válido");
  return N;
}

int64_t StrToInt64(std::string_view S) {
  int64_t N;
  if (!TryStrToInt64(S, N))
    throw EConvertError("'" + std::string(S) + "' no es un valor entero válido");
  return N;
}

// Gives the ten-thousandths that CurrToStr prints, with halves going to the even side: "1.23456"
// becomes 12346.
bool TryStrToCurr(std::string_view S, int64_t &Curr) {
  double X;
  if (!TryStrToFloat(S, X))
    return false;
  double V = RoundDouble(X * 10000.0);
  // The limit is 2^63, which keeps the cast in range. The scaling may overflow to infinity, and
  // that fails here too.
  if (!(std::fabs(V) < 9.2233720368547758e18))
    return false;
  Curr = static_cast<int64_t>(V);
  return true;
}

// --- Format ---------------------------------------------------------------------------

namespace {

// As it never returns, the functions and switch branches that end in it need no value after the
// call.
[[noreturn]] void ErrorFormato(std::string_view Fmt) {
  throw EConvertError("Formato '" + std::string(Fmt) + "' inválido o incompatible con el argumento");
}

// A double is not converted: %d with a real argument is an error, while ComoReal does take
// integers.
int64_t ComoEntero(const TArgFormato &A, std::string_view Fmt) {
  if (auto *N = std::get_if<int64_t>(&A))
    return *N;
  ErrorFormato(Fmt);
}

double ComoReal(const TArgFormato &A, std::string_view Fmt) {
  if (auto *D = std::get_if<double>(&A))
    return *D;
  if (auto *N = std::get_if<int64_t>(&A))
    return static_cast<double>(*N);
  ErrorFormato(Fmt);
}

} // namespace

// Expands %[index:][-][width][.precision]type. Arguments are taken in turn, counted from 0, and an
// index moves the turn for what follows: "%1:s %s" takes arguments 1 and 2.
std::string Format(std::string_view Fmt, const std::vector<TArgFormato> &Args) {
  std::string R;
  size_t Siguiente = 0;
  size_t I = 0;
  auto TomarArg = [&]() -> const TArgFormato & {
    if (Siguiente >= Args.size())
      ErrorFormato(Fmt);
    return Args[Siguiente++];
  };
  // Leaves Destino alone when no number is there, so the caller's initial value acts as the
  // default. Numbers stop at a million, which keeps V from overflowing on a long run of digits.
  auto LeerNumero = [&](int &Destino) -> bool {
    if (I < Fmt.size() && Fmt[I] == '*') {
      int64_t V = ComoEntero(TomarArg(), Fmt);
      Destino = static_cast<int>(std::clamp<int64_t>(V, -1000000, 1000000));
      ++I;
      return true;
    }
    bool Hay = false;
    int64_t V = 0;
    while (I < Fmt.size() && Fmt[I] >= '0' && Fmt[I] <= '9') {
      V = std::min<int64_t>(V * 10 + (Fmt[I] - '0'), 1000000);
      ++I;
      Hay = true;
    }
    if (Hay)
      Destino = static_cast<int>(V);
    return Hay;
  };
  while (I < Fmt.size()) {
    char C = Fmt[I++];
    if (C != '%') {
      R += C;
      continue;
    }
    if (I < Fmt.size() && Fmt[I] == '%') {
      R += '%';
      ++I;
      continue;
    }
    // [index:]
    size_t Guardado = I;
    int Indice = -1;
    if (LeerNumero(Indice) && I < Fmt.size() && Fmt[I] == ':') {
      ++I;
      if (Indice < 0 || static_cast<size_t>(Indice) >= Args.size())
        ErrorFormato(Fmt);
      Siguiente = static_cast<size_t>(Indice);
    } else {
      I = Guardado;
    }
    bool Izquierda = false;
    if (I < Fmt.size() && Fmt[I] == '-') {
      Izquierda = true;
      ++I;
    }
    int Ancho = -1, Prec = -1;
    LeerNumero(Ancho);
    if (I < Fmt.size() && Fmt[I] == '.') {
      ++I;
      // A point with no digits after it means precision 0, not the default of the type.
      Prec = 0;
      LeerNumero(Prec);
    }
    if (I >= Fmt.size())
      ErrorFormato(Fmt);
    // Setting this bit turns ASCII capitals into small letters, so %D and %d are the same.
    char Tipo = static_cast<char>(Fmt[I++] | 0x20);
    std::string T;
    switch (Tipo) {
    case 'd': {
      int64_t N = ComoEntero(TomarArg(), Fmt);
      std::string Digs = IntToStr(N < 0 ? 0 : N);
      // The sign is set aside so that zeros go between it and the digits: -5 with %.3d gives -005.
      // Cutting it from the text also works for the smallest int64_t, which can't be negated.
      if (N < 0) {
        Digs = IntToStr(N);
        Digs.erase(0, 1);
      }
      while (Prec > 0 && static_cast<int>(Digs.size()) < Prec)
        Digs.insert(Digs.begin(), '0');
      T = (N < 0 ? "-" : "") + Digs;
      break;
    }
    case 'u': {
      int64_t N = ComoEntero(TomarArg(), Fmt);
      // Keeps the low 32 bits, so -1 prints as 4294967295.
      T = std::to_string(static_cast<uint32_t>(N));
      while (Prec > 0 && static_cast<int>(T.size()) < Prec)
        T.insert(T.begin(), '0');
      break;
    }
    case 'x': {
      int64_t N = ComoEntero(TomarArg(), Fmt);
      // Values that fit in 32 bits print as 32, so -1 gives FFFFFFFF instead of sixteen F's; the
      // rest use all 64.
      uint64_t U = (N >= INT32_MIN && N <= static_cast<int64_t>(UINT32_MAX))
                       ? static_cast<uint32_t>(N)
                       : static_cast<uint64_t>(N);
      T = IntToHex(U, Prec > 0 ? Prec : 0);
      break;
    }
    case 'e':
      T = FloatToStrExp(ComoReal(TomarArg(), Fmt), Prec < 0 ? 15 : Prec);
      break;
    case 'f':
    case 'n':
    case 'm':
      T = FloatToStrFixed(ComoReal(TomarArg(), Fmt), Prec < 0 ? 2 : Prec);
      break;
    case 'g':
      T = FloatToStr(ComoReal(TomarArg(), Fmt), Prec < 0 ? 15 : Prec);
      break;
    case 'p':
      T = IntToHex(static_cast<uint64_t>(ComoEntero(TomarArg(), Fmt)), 8);
      break;
    case 's': {
      const TArgFormato &A = TomarArg();
      if (auto *S = std::get_if<std::string>(&A))
        T = *S;
      else
        ErrorFormato(Fmt);
      // For text the precision is a maximum length, counted in bytes: %.3s cuts "abcdef" to "abc".
      if (Prec >= 0 && static_cast<size_t>(Prec) < T.size())
        T.resize(static_cast<size_t>(Prec));
      break;
    }
    default:
      ErrorFormato(Fmt);
    }
    // The width only pads and never cuts: 42 comes out right-aligned in five places with %5d and
    // left-aligned with %-5d.
    if (Ancho > 0 && static_cast<int>(T.size()) < Ancho) {
      std::string Relleno(static_cast<size_t>(Ancho) - T.size(), ' ');
      T = Izquierda ? T + Relleno : Relleno + T;
    }
    R += T;
  }
  return R;
}

} // namespace Rtl

// --- FormatFloat -------------------------------------------------------------------------

namespace Rtl {

namespace {

// Splits a picture format at the ';' that lie outside quotes.
std::vector<std::string> Secciones(std::string_view F) {
  // Starts with one section, so even an empty format has a first one to look at.
  std::vector<std::string> R(1);
  // Holds the open quote, which only the same character closes. Quotes are copied along with the
  // text because Analizar and Aplicar read them again.
  char Comilla = 0;
  for (char C : F) {
    if (Comilla) {
      if (C == Comilla)
        Comilla = 0;
      R.back() += C;
    } else if (C == '"' || C == '\'') {
      Comilla = C;
      R.back() += C;
    } else if (C == ';') {
      R.emplace_back();
    } else {
      R.back() += C;
    }
  }
  return R;
}

// What one section asks for, gathered before any digit is written, since Aplicar needs the totals
// to place the first digit.
struct TAnalisis {
  int Enteros = 0;      // placeholders before the point
  int CerosEnteros = 0; // digits always written before the point
  int CerosDecimales = 0, Decimales = 0;
  bool Punto = false, Cientifico = false;
  int CerosExponente = 0;
  // When false the section is plain text, and FormatFloat writes it without a number.
  bool HayDigitos = false;
};

// Counts the placeholders outside quotes: "#,##0.0#" gives Enteros 4, CerosEnteros 1, Decimales 2
// and CerosDecimales 1.
TAnalisis Analizar(const std::string &S) {
  TAnalisis A;
  char Comilla = 0;
  bool PrimerCero = false;
  for (size_t I = 0; I < S.size(); ++I) {
    char C = S[I];
    if (Comilla) {
      if (C == Comilla)
        Comilla = 0;
      continue;
    }
    if (C == '"' || C == '\'') {
      Comilla = C;
      continue;
    }
    if (A.Cientifico)
      continue;
    // An E is an exponent only when a sign follows; otherwise it is ordinary text.
    if ((C == 'E' || C == 'e') && I + 1 < S.size() && (S[I + 1] == '+' || S[I + 1] == '-')) {
      A.Cientifico = true;
      size_t K = I + 2;
      while (K < S.size() && S[K] == '0') {
        ++A.CerosExponente;
        ++K;
      }
      continue;
    }
    if (C == '.') {
      if (!A.Punto)
        A.Punto = true;
      continue;
    }
    if (C == '0' || C == '#') {
      A.HayDigitos = true;
      if (A.Punto) {
        ++A.Decimales;
        // The last 0 fixes every decimal before it, so ".#0" always writes two.
        if (C == '0')
          A.CerosDecimales = A.Decimales;
      } else {
        ++A.Enteros;
        if (C == '0')
          PrimerCero = true;
        // From the first 0 on, each placeholder is a digit that must be written: "0##" gives at
        // least three.
        if (PrimerCero)
          ++A.CerosEnteros;
      }
    }
  }
  return A;
}

// Decimal digits of |X| rounded half away from zero at Decimales places:
// integer part and fraction part (exactly Decimales digits).
void DigitosFijos(double X, int Decimales, std::string &Entero, std::string &Fraccion) {
  char Buf[400];
  // Round on the exact decimal expansion, halves away from zero as the old
  // formatter did (it worked on the decimal digits, not the binary value).
  auto R = std::to_chars(Buf, Buf + sizeof Buf, std::fabs(X), std::chars_format::fixed, Decimales + 3);
  std::string T(Buf, R.ptr - Buf);
  size_t P = T.find('.');
  std::string E = T.substr(0, P), F = P == std::string::npos ? std::string() : T.substr(P + 1);
  std::string Todo = E + F.substr(0, static_cast<size_t>(Decimales));
  // The first dropped digit alone decides: 0.125 at two decimals expands to 0.12500, the 5 rounds
  // up and the result is 0.13.
  bool Sube = F.size() > static_cast<size_t>(Decimales) && F[static_cast<size_t>(Decimales)] >= '5';
  if (Sube) {
    // Carries through the nines: 9.99 at one decimal keeps the digits 99, which turn into 00 and
    // get a 1 in front, giving 10.0.
    int K = static_cast<int>(Todo.size()) - 1;
    while (K >= 0) {
      if (Todo[static_cast<size_t>(K)] == '9') {
        Todo[static_cast<size_t>(K)] = '0';
        --K;
      } else {
        ++Todo[static_cast<size_t>(K)];
        break;
      }
    }
    if (K < 0)
      Todo.insert(Todo.begin(), '1');
  }
  Entero = Todo.substr(0, Todo.size() - static_cast<size_t>(Decimales));
  Fraccion = Todo.substr(Todo.size() - static_cast<size_t>(Decimales));
  // Leading zeros go, so a value below 1 has an empty integer part. FormatFloat uses that to spot
  // zero, and Aplicar puts back the zeros the section demands.
  size_t NoCero = Entero.find_first_not_of('0');
  Entero = NoCero == std::string::npos ? std::string() : Entero.substr(NoCero);
}

// Settles all the digits first and then walks the section, putting them in place of its
// placeholders. A must come from Analizar on this same S. The sign of X is ignored; only ConSigno
// writes a minus.
std::string Aplicar(const std::string &S, const TAnalisis &A, double X, bool ConSigno) {
  std::string Entero, Fraccion, Exponente;
  if (A.Cientifico) {
    int Digitos = std::max(1, A.Enteros);
    int Exp = 0;
    if (X != 0) {
      // The mantissa fills the integer placeholders: 12345 with "00.0E+0" has two, so Exp is 4 - 1
      // = 3, M is 12.345 and the result 12.3E+3.
      Exp = static_cast<int>(std::floor(std::log10(std::fabs(X)))) - (Digitos - 1);
      double M = std::fabs(X) / std::pow(10.0, Exp);
      DigitosFijos(M, A.Decimales, Entero, Fraccion);
      // Rounding can add a digit: 9.99 with "0.0E+0" becomes 10.0, so the exponent goes up by one
      // and the result is 1.0E+1.
      if (static_cast<int>(Entero.size()) > Digitos) {
        ++Exp;
        DigitosFijos(std::fabs(X) / std::pow(10.0, Exp), A.Decimales, Entero, Fraccion);
      }
    } else {
      DigitosFijos(0, A.Decimales, Entero, Fraccion);
    }
    std::string D = std::to_string(std::abs(Exp));
    while (static_cast<int>(D.size()) < A.CerosExponente)
      D.insert(D.begin(), '0');
    Exponente = D;
    if (Exp < 0)
      Exponente.insert(Exponente.begin(), '-');
    else
      Exponente.insert(Exponente.begin(), '+');
  } else {
    DigitosFijos(X, A.Decimales, Entero, Fraccion);
  }
  while (static_cast<int>(Entero.size()) < A.CerosEnteros)
    Entero.insert(Entero.begin(), '0');
  // Optional decimals lose their trailing zeros down to the last forced one: 1.5 with "0.0##"
  // stays 1.5.
  while (static_cast<int>(Fraccion.size()) > A.CerosDecimales && !Fraccion.empty() && Fraccion.back() == '0')
    Fraccion.pop_back();

  std::string R = ConSigno ? "-" : "";
  // Integer digits beyond the placeholders all go at the first placeholder.
  int Sobrantes = static_cast<int>(Entero.size()) - A.Enteros;
  size_t IdxEntero = 0, IdxFraccion = 0;
  int PosEntero = 0;
  bool EnFraccion = false, PuntoPuesto = false, Hecho = false;
  char Comilla = 0;
  for (size_t I = 0; I < S.size(); ++I) {
    char C = S[I];
    if (Comilla) {
      if (C == Comilla)
        Comilla = 0;
      else
        R += C;
      continue;
    }
    if (C == '"' || C == '\'') {
      Comilla = C;
      continue;
    }
    if (Hecho)
      continue;
    if ((C == 'E' || C == 'e') && A.Cientifico && I + 1 < S.size() && (S[I + 1] == '+' || S[I + 1] == '-')) {
      bool Mas = S[I + 1] == '+';
      R += C;
      // A minus is always written, a plus only if the section says E+.
      if (Exponente[0] == '-' || Mas)
        R += Exponente[0];
      R += Exponente.substr(1);
      I += 1;
      // The zeros of the exponent are skipped, as they are already part of Exponente.
      while (I + 1 < S.size() && S[I + 1] == '0')
        ++I;
      continue;
    }
    if (C == '.') {
      if (!EnFraccion) {
        EnFraccion = true;
        // The point is written only if decimals follow, so 2 with "0.##" gives 2 and not "2.".
        if (!Fraccion.empty()) {
          R += '.';
          PuntoPuesto = true;
        }
      }
      continue;
    }
    if (C == ',')
      continue; // grouping without a separator
    if (C == '0' || C == '#') {
      if (!EnFraccion) {
        if (PosEntero == 0 && Sobrantes > 0) {
          R += Entero.substr(0, static_cast<size_t>(Sobrantes));
          IdxEntero = static_cast<size_t>(Sobrantes);
        }
        int Restantes = A.Enteros - PosEntero; // placeholders from here on
        ++PosEntero;
        size_t Largo = Entero.size();
        // With fewer digits than placeholders the first ones write nothing: for 5 with "##0" the
        // first two are passed over and the last takes the 5.
        if (Largo >= static_cast<size_t>(Restantes) && IdxEntero < Largo &&
            Largo - IdxEntero >= static_cast<size_t>(Restantes))
          R += Entero[IdxEntero++];
      } else if (IdxFraccion < Fraccion.size()) {
        R += Fraccion[IdxFraccion++];
      }
      continue;
    }
    R += C;
  }
  (void)PuntoPuesto;
  return R;
}

} // namespace

// Chooses the section by the value: the first by default, the second for negatives, the third for
// zero. A section that is missing or empty leaves the earlier choice in force.
std::string FormatFloat(std::string_view Format, double X) {
  if (!std::isfinite(X))
    return Especial(X);
  std::vector<std::string> S = Secciones(Format);
  if (Format.empty())
    return FloatToStr(X);
  const std::string *Sec = &S[0];
  TAnalisis A = Analizar(*Sec);
  bool Signo = X < 0;
  if (Signo && S.size() > 1 && !S[1].empty()) {
    Sec = &S[1];
    A = Analizar(*Sec);
    // The negative section brings its own marking, so no minus is added: -5 with "0;(0)" gives
    // (5).
    Signo = false;
  }
  // A value that rounds to zero takes the zero section, and never a sign.
  std::string E, F;
  // Tested with the decimals of the chosen section: -0.004 with "0.00" has no digit left and
  // prints as 0.00.
  DigitosFijos(X, A.Cientifico ? 0 : A.Decimales, E, F);
  bool EsCero = A.Cientifico ? X == 0 : (E.empty() && F.find_first_not_of('0') == std::string::npos);
  if (EsCero) {
    Signo = false;
    if (S.size() > 2 && !S[2].empty()) {
      Sec = &S[2];
      A = Analizar(*Sec);
    }
  }
  // Without placeholders only the text is written, with its quotes removed: zero with
  // "0.00;;'none'" prints none.
  if (!A.HayDigitos) {
    std::string R;
    char Comilla = 0;
    for (char C : *Sec) {
      if (Comilla) {
        if (C == Comilla)
          Comilla = 0;
        else
          R += C;
      } else if (C == '"' || C == '\'') {
        Comilla = C;
      } else {
        R += C;
      }
    }
    return R;
  }
  return Aplicar(*Sec, A, X, Signo);
}

} // namespace Rtl

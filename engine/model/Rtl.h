// Rtl.h - the engine's own number and format routines.
//
// Numbers are written and read with '.' as decimal separator and no thousands
// separator, never through the C locale. Rounding follows the shop's old
// programs: Round goes half to even, Trunc, div and mod cut toward zero.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Rtl {

// The framework's conversion error ("'abc' no es un valor ... válido").
class EConvertError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Invalid floating-point operation (a NaN or an out-of-range value rounded to an integer).
class EInvalidOp : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// --- Rounding ----------------------------------------------------------------

// Half to even. Raises EInvalidOp for NaN, infinities and values outside int64.
int64_t Round(double X);
// Toward zero. Raises EInvalidOp as Round does.
int64_t Trunc(double X);
// Half to even, staying a double (no range limit).
double RoundDouble(double X);
// Delphi's div and mod on integers (truncating). Division by zero is the caller's check.
inline int64_t Div(int64_t A, int64_t B) { return A / B; }
inline int64_t Mod(int64_t A, int64_t B) { return A % B; }

// --- Numbers to text -----------------------------------------------------------

// General format with Precision significant digits (15 by default): fixed
// notation while the decimal exponent lies in [-4, Precision - 1], else
// scientific ("1E20", "1.5E-7"); "NAN", "INF", "-INF" for the special values.
std::string FloatToStr(double X, int Precision = 15);
// Fixed notation with Decimals digits after the point (half away from zero on
// the exact binary value).
std::string FloatToStrFixed(double X, int Decimals);
// Scientific notation as the format verb %e writes it: "d.ddd...E+ddd".
std::string FloatToStrExp(double X, int Precision);
std::string IntToStr(int64_t N);
std::string IntToHex(uint64_t N, int Digits);
// Currency value (value × 10000) in general format: at most four decimals.
std::string CurrToStr(int64_t Curr);

// The picture formats of the old framework: sections "positive;negative;zero",
// digit placeholders '0' (always a digit) and '#' (a digit when significant),
// '.' the decimal point, ',' thousands grouping (no separator is written: the
// engine writes none), "E+"/"E-" scientific notation, text between quotes
// literal, every other character literal. An empty format gives the general
// number format.
std::string FormatFloat(std::string_view Format, double X);

// --- Text to numbers ------------------------------------------------------------

// Leading and trailing blanks allowed; sign, digits, '.', exponent. No thousands.
bool TryStrToFloat(std::string_view S, double &X);
double StrToFloat(std::string_view S); // EConvertError
// Decimal, or hexadecimal written "$FF" or "0xFF"; leading blanks allowed.
bool TryStrToInt64(std::string_view S, int64_t &N);
bool TryStrToInt(std::string_view S, int32_t &N);
int32_t StrToInt(std::string_view S);     // EConvertError
int64_t StrToInt64(std::string_view S);   // EConvertError
// Currency text to value × 10000 (at most four decimals, rounded half to even).
bool TryStrToCurr(std::string_view S, int64_t &Curr);

// --- Format ------------------------------------------------------------------------

// One argument of Format: an integer, a floating-point number or a text.
using TArgFormato = std::variant<int64_t, double, std::string>;

// The format verbs of the old programs: %[index:][-][width][.precision]type with
// types d, u, e, f, g, n, m, p, s, x, and %% for a percent sign; '*' takes a
// width or precision from the arguments. A bad format or a missing argument
// raises EConvertError, never reads out of bounds.
std::string Format(std::string_view Fmt, const std::vector<TArgFormato> &Args);

inline TArgFormato AArg(int64_t N) { return N; }
inline TArgFormato AArg(int32_t N) { return static_cast<int64_t>(N); }
inline TArgFormato AArg(uint32_t N) { return static_cast<int64_t>(N); }
inline TArgFormato AArg(uint64_t N) { return static_cast<int64_t>(N); }
inline TArgFormato AArg(double D) { return D; }
inline TArgFormato AArg(const std::string &S) { return S; }
inline TArgFormato AArg(std::string_view S) { return std::string(S); }
inline TArgFormato AArg(const char *S) { return std::string(S); }


template <typename... A> std::string Fmt(std::string_view F, A &&...Args) {
  std::vector<TArgFormato> V;
  V.reserve(sizeof...(A));
  (V.push_back(AArg(std::forward<A>(Args))), ...);
  return Format(F, V);
}

} // namespace Rtl

// VixUtils.h - the engine's leaf routines: tolerant comparison of doubles,
// conversions between user text, Variants and numbers, named values and
// delimited lists, parameter codes, sorting and the one-angle trig cache.
//
// Numbers are read and written with '.' and no thousands separator whatever
// the locale. Of a number typed by the user only the first ',' is read as
// '.'. Text routines count characters, not UTF-8 bytes.
#pragma once

#include "model/Variant.h"
#include "model/VixTypes.h"

#include <bitset>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// --- Tolerant comparison ----------------------------------------------------------
//
// The innermost test of the optimiser and the geometry: the tolerance is a
// strict bound, values closer than it are equal.

inline bool EQ(double A, double B, double Tol) { return std::fabs(A - B) < Tol; }
inline bool GT(double A, double B) { return !EQ(A, B, 1e-9) && A > B; }
inline bool LT(double A, double B) { return !EQ(A, B, 1e-9) && A < B; }
inline bool LE(double A, double B) { return !GT(A, B); }
inline bool GE(double A, double B) { return !LT(A, B); }
// A / B as a plain ratio (not per cent); 0 when B is 0 within 1e-9.
inline double Porcentaje(double A, double B) { return EQ(B, 0, 1e-9) ? 0.0 : A / B; }

// --- Numbers and text -----------------------------------------------------------------

// Raises Rtl::EConvertError when the text is no number.
double StringToFloat(std::string_view S);
// False (D unchanged) when the text is no number.
bool TryStringToFloat(std::string_view S, double &D);
double StrToFloatOrZero(std::string_view S);
std::string FloatToString(double D);
// Currency (value x 10000). Every character but digits and '.' is dropped
// first, the minus sign included; what is left must be a number, else
// Rtl::EConvertError (an empty rest too).
int64_t StringToCurr(std::string_view S);
std::string CurrToString(int64_t C);
int32_t StrToIntOrZero(std::string_view S);
int64_t StrToInt64OrZero(std::string_view S);
// The registered Boolean words or a number; False for any other text.
bool StrToBoolOrFalse(std::string_view S);
std::string BoolToBit(bool B);
// False only for the text "0"; every other text, "" included, is True.
bool BitToBool(std::string_view S);
// "" when D is 0 within 1e-9.
std::string ZeroAsEmptyStr(double D);
// "" when V equals the text "0" as Variants compare (so the number 0 too).
std::string ZeroAsEmptyStr(const Variant &V);
// The integer 0 for a blank text, else the text untrimmed.
Variant EmptyStrAsZero(std::string_view S);
// An empty Variant for a blank text, else the text untrimmed.
Variant EmptyStrAsNil(std::string_view S);

// --- Variants ---------------------------------------------------------------------------
//
// A failed conversion raises EValorIncorrecto with the value's text. The
// automatic marker is a text that reads "auto" once trimmed and lower-cased;
// the Auto forms turn it into -1.

bool AutoVarValue(const Variant &V);
bool VarToBool(const Variant &V);
int32_t VarToAutoBool(const Variant &V); // -1, 0 or 1
// A blank text is 0; any other text must be an integer as written.
int32_t VarToInt(const Variant &V);
int32_t VarToAutoInt(const Variant &V);
// A blank text is 0; other texts follow the comma rule. An infinity or NaN
// raises the bad-value error, as a text that is no number does.
double VarToDbl(const Variant &V);
double VarToAutoDbl(const Variant &V);
// Currency (value x 10000); texts through StringToCurr.
int64_t VarToCurr(const Variant &V);
// The integer -1 for the automatic marker, else V.
Variant VarToAutoVar(const Variant &V);
Variant SingleToVar(float S);
// The integer 0 for an empty Variant, else V.
Variant EmptyAsZero(const Variant &V);
// A - trunc(A / B) * B in Variant arithmetic: the sign of A. B = 0 raises
// EVariantZeroDivide.
Variant vmod(const Variant &A, const Variant &B);
// A single-precision array [1..High + 1, 1..2] of Points[0..High]; row i + 1
// holds (X, Y) of point i. High must lie in -1 .. Points.size() - 1, else
// std::out_of_range.
void SafePoly(const ARPoint &Points, int32_t High, Variant &V);
// Unassigned for an empty rectangle; else single precision [1..2, 1..2] with
// rows (X1, Y1) and (X2, Y2).
void SafeRect(const TRRect &R, Variant &V);

// --- Delimited lists ---------------------------------------------------------------------

// A list of texts read from and written to delimited text with strict
// delimiting: blanks belong to the parts, and only the delimiter separates.
// A part may be double-quoted ("" inside stands for one quote); a part that
// holds the delimiter or a quote is quoted when written. Entries of the form
// Name=Value are reached by name, the name compared without case.
class TListaCadenas {
public:
  explicit TListaCadenas(char32_t Delimitador = U',') : Delimitador(Delimitador) {}

  void SetDelimitedText(std::string_view Texto);
  std::string GetDelimitedText() const;

  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  const std::string &operator[](int32_t I) const { return Items.at(static_cast<size_t>(I)); }
  void Add(std::string S) { Items.push_back(std::move(S)); }
  const AString &GetItems() const { return Items; }

  // Index of the first Name=... entry, -1 when none.
  int32_t IndexOfName(std::string_view Nombre) const;
  // "" when there is no such entry.
  std::string GetValue(std::string_view Nombre) const;
  // Replaces or appends Name=Value; an empty Value deletes the entry.
  void SetValue(std::string_view Nombre, std::string_view Valor);

private:
  char32_t Delimitador;
  AString Items;
};

TListaCadenas DelimitedList(std::string_view Texto, char32_t Delim);
// Text with Name=Value set (or removed for an empty Value), joined again.
std::string SetNamedValue(std::string_view Texto, std::string_view Nombre, std::string_view Valor, char32_t Delim);
std::string GetNamedValue(std::string_view Texto, std::string_view Nombre, char32_t Delim);
AString ListToValues(std::string_view Texto, char32_t Delim);

// --- Names and text ------------------------------------------------------------------------

enum TFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = std::bitset<4>; // indexed by TFontStyle

// "B", "I", "S", "U" in that order, each when its style is set.
std::string FontStyleToStr(const TFontStyles &Styles);
// Each upper-case letter B, I, S, U anywhere in S sets its style.
TFontStyles StrToFontStyle(std::string_view S);

// The file name without its folder ('/' or '\' separate), with the first
// occurrence of its extension, ignoring case, removed.
std::string SoloElNombre(std::string_view FileName);
// Adds Ext when the name has no '.', then again when it still has no
// extension, then puts Folder in front when the name has no folder.
std::string CompletarNombre(std::string_view Nombre, std::string_view Carpeta, std::string_view Ext);
// Wildcards '?' (one character) and '*' (a run), ignoring case. Greedy to the
// first occurrence, without backtracking: "A*C" does not match "ABCBC"; an
// empty text matches only an empty pattern.
bool CompararConComodines(std::string_view Patron, std::string_view Texto);
// Index of the first name equal to Text ignoring case; else Text as an
// integer within 0 .. Names.size() - 1; else Default.
int32_t StrToEnum(std::string_view Texto, const AString &Names, int32_t Default);

// Options of PonerDelimitadoresUser, applied in this order.
enum : uint8_t {
  pdPuntoComa = 1 << 0,   // every "\3" becomes ";"
  pdAbreParen = 1 << 1,   // every "\1" becomes "("
  pdCierraParen = 1 << 2, // every "\2" becomes ")"
  pdSaltoLinea = 1 << 3,  // every "\0" becomes CR LF
  pdBlanco = 1 << 4,      // only the first "\4" becomes a blank
  pdSinPuntoComa = 1 << 5 // every ";" is removed, those made by pdPuntoComa too
};
std::string PonerDelimitadoresUser(std::string_view Texto, uint8_t Options);

// --- Parameter codes -------------------------------------------------------------------------

// "#007" for N = 7.
std::string VixParamCodeStr(int32_t N);
// Each code "#nnn", ignoring case, becomes Names[n], for n in order.
std::string VixDecodeParams(std::string_view Texto, const AString &Names);
// Each Names[n], ignoring case, becomes its code, for n in order.
std::string VixCodeParams(std::string_view Texto, const AString &Names);

// --- Arrays ------------------------------------------------------------------------------------

// Sorts Items[Lo..Hi] in place with Antes(A, B) true when A must come before
// B, by Hoare's scheme with the middle element as pivot: not stable, and equal
// elements end where the old program put them. Nothing when Hi <= Lo; bounds
// outside the vector raise std::out_of_range; a comparison that is no strict
// ordering raises std::invalid_argument instead of running away.
template <typename T, typename Compare>
void QuickSort(std::vector<T> &Items, Compare Antes, int64_t Lo, int64_t Hi) {
  if (Hi <= Lo)
    return;
  if (Lo < 0 || Hi >= static_cast<int64_t>(Items.size()))
    throw std::out_of_range("QuickSort: rango fuera del arreglo");
  while (Lo < Hi) {
    const T Pivote = Items[static_cast<size_t>((Lo + Hi) / 2)];
    int64_t I = Lo, J = Hi;
    do {
      // The bounds only matter for a broken comparison; a strict ordering
      // stops at the pivot's value first.
      while (I <= Hi && Antes(Items[static_cast<size_t>(I)], Pivote))
        ++I;
      while (J >= Lo && Antes(Pivote, Items[static_cast<size_t>(J)]))
        --J;
      if (I <= J) {
        std::swap(Items[static_cast<size_t>(I)], Items[static_cast<size_t>(J)]);
        ++I;
        --J;
      }
    } while (I <= J);
    if ((Lo < J && J >= Hi) || (I < Hi && I <= Lo))
      throw std::invalid_argument("QuickSort: la comparación no es un orden estricto");
    // The two parts are independent, so sorting the smaller one first and
    // looping on the larger gives the same result with a stack of log n.
    if (J - Lo < Hi - I) {
      if (Lo < J)
        QuickSort(Items, Antes, Lo, J);
      Lo = I;
    } else {
      if (I < Hi)
        QuickSort(Items, Antes, I, Hi);
      Hi = J;
    }
  }
}

// Over Values[1..Count] (element 0 is not looked at): Min starts at
// 2147483647 and Max at 0, so Max is never negative and Count < 1 leaves the
// start values. Values must hold Count + 1 elements, else std::out_of_range.
void MinMaxInArray(const AInt32 &Values, int32_t Count, int32_t &Min, int32_t &Max);

// A set of at most 32 members as its 32-bit image and back; bits beyond the
// set's members are dropped.
template <size_t N> uint32_t SetToInt(const std::bitset<N> &S) {
  static_assert(N <= 32, "a set image holds at most 32 members");
  return static_cast<uint32_t>(S.to_ulong());
}
template <size_t N> void IntToSet(uint32_t Value, std::bitset<N> &S) {
  static_assert(N <= 32, "a set image holds at most 32 members");
  S = std::bitset<N>(Value);
}

// --- Trigonometric cache -------------------------------------------------------------------------

// Cosine and sine of A (radians). Both are computed together and kept per
// thread; an angle within 1e-9 of the kept one returns the kept values.
double cose(double A);
double seno(double A);

// VixUtils.cpp - conversions, lists, wildcard matching and the trig cache.
#include "model/VixUtils.h"

#include "model/Rtl.h"
#include "model/Texto.h"
#include "model/VixExcepciones.h"

#include <cmath>

namespace {

// Users type decimal commas; only the first one is a decimal point, so that
// "1,000,5" is refused rather than read as something else.
std::string ReglaDeLaComa(std::string_view S) {
  // "1,5" becomes "1.5" and "1,000" becomes "1.000", which is one and not a thousand. "1,000,5"
  // keeps its second comma, and that is what makes the number parser refuse it.
  std::string T(S);
  // ',' is ASCII, so its byte never occurs inside a UTF-8 sequence.
  if (auto P = T.find(','); P != std::string::npos)
    T[P] = '.';
  return T;
}

bool EsBlanco(std::string_view S) { return Texto::Recortar(S).empty(); }

// The text of a value for a message; values that have no text (arrays) show
// their type name rather than raising a second error.
std::string TextoDe(const Variant &V) {
  try {
    return V.ComoTexto();
  } catch (const EVariantError &) {
    return V.NombreTipo();
  }
}

} // namespace

// --- Numbers and text -----------------------------------------------------------------

double StringToFloat(std::string_view S) { return Rtl::StrToFloat(ReglaDeLaComa(S)); }

bool TryStringToFloat(std::string_view S, double &D) {
  // The parsed number goes to a local first, so D keeps its old value when the text is refused.
  double X;
  if (!Rtl::TryStrToFloat(ReglaDeLaComa(S), X))
    return false;
  D = X;
  return true;
}

double StrToFloatOrZero(std::string_view S) {
  double D = 0;
  return TryStringToFloat(S, D) ? D : 0.0;
}

std::string FloatToString(double D) { return Rtl::FloatToStr(D); }

int64_t StringToCurr(std::string_view S) {
  std::string T = ReglaDeLaComa(S);
  std::string Cifras;
  // Currency signs, blanks and letters are dropped before parsing: "$ 12,50" has already become "$
  // 12.50" and leaves "12.50".
  for (char C : T)
    if ((C >= '0' && C <= '9') || C == '.')
      Cifras += C;
  int64_t Curr;
  // The message quotes the text as the user typed it, not the filtered digits.
  if (!Rtl::TryStrToCurr(Cifras, Curr))
    throw Rtl::EConvertError("'" + std::string(S) + "' no es un valor monetario válido");
  return Curr;
}

std::string CurrToString(int64_t C) { return Rtl::CurrToStr(C); }

int32_t StrToIntOrZero(std::string_view S) {
  int32_t N;
  // N has a value only after a successful parse, so the result of the call decides whether it is
  // read.
  return Rtl::TryStrToInt(S, N) ? N : 0;
}

int64_t StrToInt64OrZero(std::string_view S) {
  int64_t N;
  return Rtl::TryStrToInt64(S, N) ? N : 0;
}

bool StrToBoolOrFalse(std::string_view S) {
  bool B;
  // The order of the operands matters: B is read only once the text has been recognised.
  return TryTextoABool(std::string(S), B) && B;
}

std::string BoolToBit(bool B) { return B ? "1" : "0"; }

// Only the exact text "0" is false; "00" and even an empty text are true.
bool BitToBool(std::string_view S) { return S != "0"; }

// Anything within 1e-9 of zero counts as zero, so rounding residue doesn't show up as a number.
std::string ZeroAsEmptyStr(double D) { return EQ(D, 0, 1e-9) ? std::string() : FloatToString(D); }

std::string ZeroAsEmptyStr(const Variant &V) { return Iguales(V, Variant("0")) ? std::string() : V.ComoTexto(); }

// Only blank text is replaced. Other text is carried on as text, without being parsed or checked
// here.
Variant EmptyStrAsZero(std::string_view S) { return EsBlanco(S) ? Variant(int32_t(0)) : Variant(S); }

Variant EmptyStrAsNil(std::string_view S) { return EsBlanco(S) ? Variant() : Variant(S); }

// --- Variants ---------------------------------------------------------------------------

bool AutoVarValue(const Variant &V) {
  // Blanks around the word and its case are ignored, so " Auto " counts too. The type test comes
  // first because RawString is meant for text values.
  return V.EsTexto() && Texto::Minusculas(Texto::Recortar(V.RawString())) == "auto";
}

bool VarToBool(const Variant &V) {
  if (V.EsTexto()) {
    bool B;
    if (!TryTextoABool(V.RawString(), B))
      RaiseValorIncorrecto(V.RawString());
    return B;
  }
  try {
    return V.ComoBool();
  } catch (const EVariantError &) {
    RaiseValorIncorrecto(TextoDe(V));
  }
}

// The three results are -1 for auto, 0 for false and 1 for true. Compare them explicitly, because
// -1 used as a condition is true.
int32_t VarToAutoBool(const Variant &V) {
  if (AutoVarValue(V))
    return -1;
  return VarToBool(V) ? 1 : 0;
}

int32_t VarToInt(const Variant &V) {
  if (V.EsTexto()) {
    // A blank text counts as 0 instead of an error, as in VarToDbl and VarToCurr.
    if (EsBlanco(V.RawString()))
      return 0;
    int32_t N;
    if (!Rtl::TryStrToInt(V.RawString(), N))
      RaiseValorIncorrecto(V.RawString());
    return N;
  }
  try {
    return V.ComoInt();
  } catch (const EVariantError &) {
    RaiseValorIncorrecto(TextoDe(V));
  }
}

// A plain -1 gives the same result as "auto", so this only suits settings whose real values are
// not negative; VarToAutoDbl shares the limit.
int32_t VarToAutoInt(const Variant &V) { return AutoVarValue(V) ? -1 : VarToInt(V); }

double VarToDbl(const Variant &V) {
  if (V.EsTexto()) {
    if (EsBlanco(V.RawString()))
      return 0;
    double D;
    // Parsing may succeed and still give a value that is not finite, so text gets the same test as
    // the numeric branch below.
    if (!TryStringToFloat(V.RawString(), D) || !std::isfinite(D))
      RaiseValorIncorrecto(V.RawString());
    return D;
  }
  double D = 0;
  try {
    D = V.ComoDouble();
  } catch (const EVariantError &) {
    RaiseValorIncorrecto(TextoDe(V));
  }
  // No value of a job is an infinity or no number: the job file refuses them.
  if (!std::isfinite(D))
    RaiseValorIncorrecto(TextoDe(V));
  return D;
}

double VarToAutoDbl(const Variant &V) { return AutoVarValue(V) ? -1.0 : VarToDbl(V); }

int64_t VarToCurr(const Variant &V) {
  if (V.EsTexto()) {
    if (EsBlanco(V.RawString()))
      return 0;
    // The parser's own error is turned into the common incorrect-value error, so callers of these
    // conversions have one kind of failure to handle for bad text.
    try {
      return StringToCurr(V.RawString());
    } catch (const Rtl::EConvertError &) {
      RaiseValorIncorrecto(V.RawString());
    }
  }
  try {
    return V.ComoMoneda();
  } catch (const EVariantError &) {
    RaiseValorIncorrecto(TextoDe(V));
  }
}

// Values other than "auto" pass through unconverted and unchecked.
Variant VarToAutoVar(const Variant &V) { return AutoVarValue(V) ? Variant(int32_t(-1)) : V; }

Variant SingleToVar(float S) { return Variant::Sencillo(S); }

Variant EmptyAsZero(const Variant &V) { return V.EsVacio() ? Variant(int32_t(0)) : V; }

Variant vmod(const Variant &A, const Variant &B) {
  // The remainder is A minus the truncated quotient times B, and it also works on fractions: 7.5
  // and 2 give 3.75, then 3, then 1.5. Truncation goes toward zero, so the result takes the sign
  // of A: -7 and 2 give -1.
  Variant Cociente = A / B;
  int64_t Entero;
  try {
    Entero = Rtl::Trunc(Cociente.ComoDouble());
  } catch (const Rtl::EInvalidOp &) {
    // A quotient beyond 64 bits (or NaN) has no integer part to carry.
    RaiseValorIncorrecto(TextoDe(Cociente));
  }
  return A - Variant(Entero) * B;
}

void SafePoly(const ARPoint &Points, int32_t High, Variant &V) {
  // High is the last index to copy, not a count; -1 means no points. Comparing in 64 bits avoids
  // mixing a signed index with an unsigned size.
  if (High < -1 || static_cast<int64_t>(High) >= static_cast<int64_t>(Points.size()))
    throw std::out_of_range("SafePoly: último índice " + std::to_string(High) + " fuera del arreglo");
  // The array is built apart and moved into V at the end, so V keeps its old value if anything
  // here throws.
  Variant R = Variant::Arreglo({1, 1}, {High + 1, 2}, TTipoVar::Single);
  for (int32_t I = 0; I <= High; ++I) {
    const TRPoint &P = Points[static_cast<size_t>(I)];
    // Rows and columns count from 1: point 0 goes to row 1, with X in column 1 and Y in column 2.
    // Single precision keeps about seven significant digits.
    R.ElementoMut({I + 1, 1}) = Variant::Sencillo(static_cast<float>(P.X));
    R.ElementoMut({I + 1, 2}) = Variant::Sencillo(static_cast<float>(P.Y));
  }
  V = std::move(R);
}

void SafeRect(const TRRect &R, Variant &V) {
  // An empty rectangle becomes an empty Variant. That also keeps the 1.7e308 corners of EMPTYRECT
  // away from the casts to float, which can't hold them.
  if (R.EsVacio()) {
    V = Variant();
    return;
  }
  Variant A = Variant::Arreglo({1, 1}, {2, 2}, TTipoVar::Single);
  // Row 1 is the lower corner and row 2 the upper one, each as X then Y.
  A.ElementoMut({1, 1}) = Variant::Sencillo(static_cast<float>(R.X1));
  A.ElementoMut({1, 2}) = Variant::Sencillo(static_cast<float>(R.Y1));
  A.ElementoMut({2, 1}) = Variant::Sencillo(static_cast<float>(R.X2));
  A.ElementoMut({2, 2}) = Variant::Sencillo(static_cast<float>(R.Y2));
  V = std::move(A);
}

// --- Delimited lists ---------------------------------------------------------------------

namespace {

constexpr char32_t Comillas = U'"';

// Reads a quoted part starting at the opening quote; "" inside is one quote.
// An unterminated part runs to the end of the text.
std::u32string ParteEntreComillas(const std::u32string &T, size_t &P) {
  std::u32string R;
  // P enters on the opening quote and leaves just past the closing one, or at the end of the text,
  // so the caller can go on from there. The quoted text "a""b" yields a"b.
  ++P;
  while (P < T.size()) {
    if (T[P] == Comillas) {
      if (P + 1 < T.size() && T[P + 1] == Comillas) {
        R += Comillas;
        P += 2;
        continue;
      }
      ++P;
      return R;
    }
    R += T[P++];
  }
  return R;
}

} // namespace

void TListaCadenas::SetDelimitedText(std::string_view Texto) {
  Items.clear();
  // Working on code points lets the delimiter be any Unicode character. The parameter named Texto
  // doesn't hide the namespace here, because a name before :: is looked up only among namespaces
  // and types.
  const std::u32string T = Texto::Decodificar(Texto);
  size_t P = 0;
  // An empty text gives no parts at all, while "a;;b" with ';' gives three, the middle one empty.
  // Blanks around a part are kept.
  while (P < T.size()) {
    std::u32string Parte;
    if (T[P] == Comillas) {
      // Text after the closing quote up to the delimiter is a part of its own.
      Parte = ParteEntreComillas(T, P);
    } else {
      size_t Inicio = P;
      while (P < T.size() && T[P] != Delimitador)
        ++P;
      Parte = T.substr(Inicio, P - Inicio);
    }
    Items.push_back(Texto::Codificar(Parte));
    // Skipping the delimiter here is what moves the loop on after an empty part; the branch above
    // consumes nothing when it already stands on a delimiter.
    if (P < T.size() && T[P] == Delimitador) {
      ++P;
      // A trailing delimiter closes an empty last part.
      if (P == T.size())
        Items.emplace_back();
    }
  }
}

std::string TListaCadenas::GetDelimitedText() const {
  // A single empty part must not vanish on the way back.
  if (Items.size() == 1 && Items[0].empty())
    return "\"\"";
  std::u32string R;
  for (size_t K = 0; K < Items.size(); ++K) {
    const std::u32string Parte = Texto::Decodificar(Items[K]);
    if (K > 0)
      R += Delimitador;
    // Only parts holding the delimiter or a quote need quoting. With ';' the parts a;b and c"d are
    // written as "a;b";"c""d", which SetDelimitedText reads back as the same two parts.
    if (Parte.find(Delimitador) == std::u32string::npos && Parte.find(Comillas) == std::u32string::npos) {
      R += Parte;
      continue;
    }
    R += Comillas;
    for (char32_t C : Parte) {
      if (C == Comillas)
        R += Comillas;
      R += C;
    }
    R += Comillas;
  }
  return Texto::Codificar(R);
}

int32_t TListaCadenas::IndexOfName(std::string_view Nombre) const {
  for (size_t K = 0; K < Items.size(); ++K) {
    auto Igual = Items[K].find('=');
    // Items without '=' have no name and are passed over. With repeated names the first one wins,
    // for reading and for writing.
    if (Igual != std::string::npos && Texto::MismoTexto(std::string_view(Items[K]).substr(0, Igual), Nombre))
      return static_cast<int32_t>(K);
  }
  return -1;
}

std::string TListaCadenas::GetValue(std::string_view Nombre) const {
  int32_t I = IndexOfName(Nombre);
  if (I < 0)
    return {};
  const std::string &S = Items[static_cast<size_t>(I)];
  // Only the first '=' separates, so "f=a=b" has the value "a=b".
  return S.substr(S.find('=') + 1);
}

void TListaCadenas::SetValue(std::string_view Nombre, std::string_view Valor) {
  int32_t I = IndexOfName(Nombre);
  // Setting an empty value deletes the entry, and GetValue then returns an empty text for it.
  if (Valor.empty()) {
    if (I >= 0)
      Items.erase(Items.begin() + I);
    return;
  }
  // Nombre must not contain '=', or the entry would later be split inside the name. An existing
  // entry keeps its position but takes the caller's spelling of the name.
  std::string Entrada = std::string(Nombre) + "=" + std::string(Valor);
  if (I < 0)
    Items.push_back(std::move(Entrada));
  else
    Items[static_cast<size_t>(I)] = std::move(Entrada);
}

TListaCadenas DelimitedList(std::string_view Texto, char32_t Delim) {
  TListaCadenas L(Delim);
  L.SetDelimitedText(Texto);
  return L;
}

std::string SetNamedValue(std::string_view Texto, std::string_view Nombre, std::string_view Valor,
                          char32_t Delim) {
  TListaCadenas L = DelimitedList(Texto, Delim);
  L.SetValue(Nombre, Valor);
  // The whole list is written anew, so quotes that a part doesn't need disappear even from entries
  // that were not changed.
  return L.GetDelimitedText();
}

std::string GetNamedValue(std::string_view Texto, std::string_view Nombre, char32_t Delim) {
  return DelimitedList(Texto, Delim).GetValue(Nombre);
}

AString ListToValues(std::string_view Texto, char32_t Delim) { return DelimitedList(Texto, Delim).GetItems(); }

// --- Names and text ------------------------------------------------------------------------

namespace {

// Both conversions share this table, and its order fixes the order of the letters: bold and
// underlined is written "BU".
constexpr struct {
  TFontStyle Estilo;
  char Letra;
} LetrasEstilo[] = {{fsBold, 'B'}, {fsItalic, 'I'}, {fsStrikeOut, 'S'}, {fsUnderline, 'U'}};

bool EsSeparador(char C) { return C == '/' || C == '\\'; }

// Old jobs carry Windows paths, so both separators end a folder.
size_t FinDeCarpeta(std::string_view S) {
  for (size_t K = S.size(); K > 0; --K)
    if (EsSeparador(S[K - 1]))
      return K;
  return 0;
}

// The extension with its '.', "" when the name part has no '.'.
std::string_view Extension(std::string_view S) {
  size_t Carpeta = FinDeCarpeta(S);
  auto Punto = S.rfind('.');
  // In "obras.2024/corte" the last '.' is at 5 and the name starts at 11, so the '.' belongs to
  // the folder. The view returned points into S, which has to outlive it.
  if (Punto == std::string_view::npos || Punto < Carpeta)
    return {};
  return S.substr(Punto);
}

} // namespace

std::string FontStyleToStr(const TFontStyles &Styles) {
  std::string R;
  for (const auto &E : LetrasEstilo)
    if (Styles[E.Estilo])
      R += E.Letra;
  return R;
}

TFontStyles StrToFontStyle(std::string_view S) {
  TFontStyles R;
  for (const auto &E : LetrasEstilo)
    if (S.find(E.Letra) != std::string_view::npos)
      R.set(E.Estilo);
  return R;
}

std::string SoloElNombre(std::string_view FileName) {
  // The folder is cut off first, so that in "a.txt/b.txt" the extension is removed from the name
  // and not matched inside the folder.
  std::string_view Nombre = FileName.substr(FinDeCarpeta(FileName));
  // The first occurrence, as the old program did: "x.txt.txt" keeps one ".txt".
  return Texto::Reemplazar(Nombre, Extension(Nombre), "", false, true);
}

std::string CompletarNombre(std::string_view Nombre, std::string_view Carpeta, std::string_view Ext) {
  std::string R(Nombre);
  // Ext must bring its own '.'; otherwise the test below would still find no extension and append
  // it a second time.
  if (R.find('.') == std::string::npos)
    R += Ext;
  // A '.' in a folder name is no extension ("obras.2024/corte").
  if (Extension(R).empty())
    R += Ext;
  // A name with any separator keeps its own folder, even a relative one. Otherwise the two are
  // simply joined, so Carpeta must end with a separator: "corte" with "/trabajos/" and ".vix"
  // gives "/trabajos/corte.vix".
  if (FinDeCarpeta(R) == 0)
    R = std::string(Carpeta) + R;
  return R;
}

bool CompararConComodines(std::string_view Patron, std::string_view Texto) {
  // Both sides are upper-cased, which makes the match ignore case, and decoded, so that '?' stands
  // for one character and not one byte.
  const std::u32string P = Texto::Decodificar(Texto::Mayusculas(Patron));
  const std::u32string T = Texto::Decodificar(Texto::Mayusculas(Texto));
  size_t I = 0, J = 0;
  while (I < P.size() && J < T.size()) {
    if (P[I] == T[J] || P[I] == U'?') {
      ++I;
      ++J;
      continue;
    }
    if (P[I] != U'*')
      break;
    // Several '*' in a row act as one.
    while (I < P.size() && P[I] == U'*')
      ++I;
    // A '*' that ends the pattern accepts whatever is left of the text, so scanning can stop.
    if (I == P.size()) {
      J = T.size();
      break;
    }
    while (J < T.size() && T[J] != P[I])
      ++J;
  }
  // Both must be used up, because the pattern describes the whole text: "corte" does not match
  // "corte2".
  return I == P.size() && J == T.size();
}

int32_t StrToEnum(std::string_view Texto, const AString &Names, int32_t Default) {
  // Names are tried before numbers, so a name that looks like a number wins over the position it
  // would denote.
  for (size_t K = 0; K < Names.size(); ++K)
    if (Texto::MismoTexto(Texto, Names[K]))
      return static_cast<int32_t>(K);
  int32_t N;
  // A number counts as a 0-based position and must fall inside the list: with three names "2" is
  // accepted and "3" gives Default, which itself is not checked.
  if (Rtl::TryStrToInt(Texto, N) && N >= 0 && static_cast<size_t>(N) < Names.size())
    return N;
  return Default;
}

std::string PonerDelimitadoresUser(std::string_view Texto, uint8_t Options) {
  std::string R(Texto);
  if (Options & pdPuntoComa)
    R = Texto::Reemplazar(R, "\\3", ";");
  if (Options & pdAbreParen)
    R = Texto::Reemplazar(R, "\\1", "(");
  if (Options & pdCierraParen)
    R = Texto::Reemplazar(R, "\\2", ")");
  if (Options & pdSaltoLinea)
    R = Texto::Reemplazar(R, "\\0", "\r\n");
  if (Options & pdBlanco)
    R = Texto::Reemplazar(R, "\\4", " ", false);
  // This runs after the \3 replacement, so with both options set the semicolons that were just
  // inserted are removed as well.
  if (Options & pdSinPuntoComa)
    R = Texto::Reemplazar(R, ";", "");
  return R;
}

// --- Parameter codes -------------------------------------------------------------------------

std::string VixParamCodeStr(int32_t N) { return Rtl::Fmt("#%.3d", N); }

std::string VixDecodeParams(std::string_view Texto, const AString &Names) {
  std::string R(Texto);
  // A parameter's code is its position in Names, at least three digits long: the first is #000 and
  // the sixth #005. Decoding must use the same names in the same order as VixCodeParams did.
  for (size_t N = 0; N < Names.size(); ++N)
    R = Texto::Reemplazar(R, VixParamCodeStr(static_cast<int32_t>(N)), Names[N], true, true);
  return R;
}

std::string VixCodeParams(std::string_view Texto, const AString &Names) {
  std::string R(Texto);
  // Names are replaced one after another in the text already changed, so their order can affect
  // the result.
  for (size_t N = 0; N < Names.size(); ++N)
    R = Texto::Reemplazar(R, Names[N], VixParamCodeStr(static_cast<int32_t>(N)), true, true);
  return R;
}

// --- Arrays ------------------------------------------------------------------------------------

void MinMaxInArray(const AInt32 &Values, int32_t Count, int32_t &Min, int32_t &Max) {
  // These starting values are also the answer when Count is below 1. Max begins at 0 and so never
  // ends up lower, even if all the values are negative.
  Min = 2147483647;
  Max = 0;
  if (Count < 1)
    return;
  // Elements 1 to Count are read and element 0 is skipped, so the array needs Count + 1 entries.
  // For {9, 4, 7} and Count = 2 the results are 4 and 7.
  if (static_cast<size_t>(Count) >= Values.size())
    throw std::out_of_range("MinMaxInArray: " + std::to_string(Count) + " elementos pedidos de un arreglo de " +
                            std::to_string(Values.size()));
  for (size_t K = 1; K <= static_cast<size_t>(Count); ++K) {
    Min = std::min(Min, Values[K]);
    Max = std::max(Max, Values[K]);
  }
}

// --- Trigonometric cache -------------------------------------------------------------------------

namespace {

// Geometry asks for the cosine and then the sine of one angle; one entry per
// thread keeps angle and values consistent without a lock.
struct TCacheTrig {
  // The initial entry is already right for angle 0, so no separate flag is needed to mark an
  // unused cache.
  double Angulo = 0, Coseno = 1, Seno = 0;
};
thread_local TCacheTrig Cache;

const TCacheTrig &Actualizar(double A) {
  // On a hit the stored angle stays the one the values were computed for, so a series of tiny
  // steps can't drift away from it: once the total passes the tolerance, both values are computed
  // anew. They are replaced together and always belong to the same angle.
  if (!EQ(Cache.Angulo, A, 1e-9))
    Cache = {A, std::cos(A), std::sin(A)};
  return Cache;
}

} // namespace

// The number is copied out at once, which matters because the next call on this thread may
// overwrite the entry that the reference points to.
double cose(double A) { return Actualizar(A).Coseno; }

double seno(double A) { return Actualizar(A).Seno; }

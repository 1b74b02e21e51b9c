// VixUtilsTest.cpp - tolerant comparison, conversions, lists, wildcards,
// parameter codes, sorting and the trig cache.
#include "model/VixUtils.h"

#include "model/Rtl.h"
#include "model/VixExcepciones.h"

#include <cmath>
#include <functional>
#include <thread>
#include <gtest/gtest.h>

namespace {

// --- Tolerant comparison ------------------------------------------------------------

struct TCasoBool {
  const char *Nombre;
  // Both values are computed while the table is being built, so an exception in one row would end
  // the test before any row is compared.
  bool Obtenido, Esperado;
};

// Values closer than the tolerance count as equal: LE and GE then hold, GT and LT do not. LE is
// thus the exact opposite of GT, and GE of LT, so a pair of branches written with them leaves no
// gap.
TEST(VixUtils, TolerantComparison) {
  const TCasoBool Casos[] = {
      {"EQ: the bound is strict", EQ(1.0, 1.0 + 1e-9, 1e-9), false},
      {"EQ: closer than the bound", EQ(1.0, 1.0 + 5e-10, 1e-9), true},
      {"GT within 1e-9 is false", GT(1.0 + 5e-10, 1.0), false},
      {"LE within 1e-9 is true", LE(1.0 + 5e-10, 1.0), true},
      {"GT beyond the tolerance", GT(1.0 + 2e-9, 1.0), true},
      {"LT within 1e-9 is false", LT(1.0, 1.0 + 5e-10), false},
      {"GE within 1e-9 is true", GE(1.0, 1.0 + 5e-10), true},
      {"GE below is false", GE(1.0, 1.1), false},
  };
  for (const auto &C : Casos)
    EXPECT_EQ(C.Obtenido, C.Esperado) << C.Nombre;
  // A zero total gives 0 instead of a division by zero.
  EXPECT_EQ(Porcentaje(5, 0), 0);
  EXPECT_EQ(Porcentaje(1, 4), 0.25) << "a ratio, not per cent";
}

// --- Numbers and text ---------------------------------------------------------------

TEST(VixUtils, TextToNumbers) {
  EXPECT_EQ(StringToFloat("3,5"), 3.5);
  EXPECT_EQ(StringToFloat(" -2.25 "), -2.25);
  // Only the first comma is replaced, giving "1.000,5", and the comma that remains makes the text
  // unreadable.
  EXPECT_THROW(StringToFloat("1,000,5"), Rtl::EConvertError) << "only the first comma is a point";
  EXPECT_EQ(StrToFloatOrZero("1,000,5"), 0);
  EXPECT_EQ(StrToFloatOrZero("abc"), 0);
  double D = 7;
  EXPECT_FALSE(TryStringToFloat("", D));
  // The comma is replaced before the exponent is read: 1.5e2 = 150.
  EXPECT_TRUE(TryStringToFloat("1,5e2", D));
  EXPECT_EQ(D, 150);
  // Beyond what a double holds is no number; below it is zero.
  EXPECT_FALSE(TryStringToFloat("1e999", D));
  EXPECT_FALSE(TryStringToFloat("-1e999", D));
  EXPECT_EQ(StrToFloatOrZero("1e999"), 0);
  EXPECT_THROW(StringToFloat("1e309"), Rtl::EConvertError);
  // Overflow and underflow are both range errors to the C library, so the conversion has to tell
  // them apart: too large is refused, too small is accepted as 0.
  EXPECT_TRUE(TryStringToFloat("1e-999", D));
  EXPECT_EQ(D, 0);
  EXPECT_TRUE(TryStringToFloat("1e308", D));
  EXPECT_EQ(D, 1e308);
  EXPECT_EQ(StrToIntOrZero("12"), 12);
  EXPECT_EQ(StrToIntOrZero("3000000000"), 0) << "beyond 32 bits";
  EXPECT_EQ(StrToInt64OrZero("3000000000"), 3000000000);
  // A decimal text is not cut down to 1; it fails as an integer and gives 0.
  EXPECT_EQ(StrToInt64OrZero("1.5"), 0);
}

TEST(VixUtils, Currency) {
  // Currency is a whole number of ten-thousandths: 12.5 * 10000 = 125000. Symbols, letters and
  // blanks are dropped before the number is read.
  EXPECT_EQ(StringToCurr("-12,50 EUR"), 125000) << "the minus sign is lost with the symbols";
  EXPECT_EQ(StringToCurr("$1.5"), 15000);
  EXPECT_THROW(StringToCurr("EUR"), Rtl::EConvertError) << "nothing left to read";
  EXPECT_THROW(StringToCurr("1.2.3"), Rtl::EConvertError);
  EXPECT_EQ(CurrToString(125000), "12.5");
}

TEST(VixUtils, NumbersToText) {
  // The sum is really 0.30000000000000004; the text uses few enough digits to hide that rounding
  // error.
  EXPECT_EQ(FloatToString(0.1 + 0.2), "0.3");
  // Zero is judged with the 1e-9 tolerance, so 5e-10 also turns into an empty text.
  EXPECT_EQ(ZeroAsEmptyStr(5e-10), "");
  EXPECT_EQ(ZeroAsEmptyStr(2.5), "2.5");
  EXPECT_EQ(ZeroAsEmptyStr(Variant(int32_t(0))), "") << "the number 0 equals the text 0";
  EXPECT_EQ(ZeroAsEmptyStr(Variant("0")), "");
  EXPECT_EQ(ZeroAsEmptyStr(Variant("0.0")), "0.0") << "texts compare as texts";
  EXPECT_EQ(ZeroAsEmptyStr(Variant("x")), "x");
}

TEST(VixUtils, BooleansAndBits) {
  EXPECT_TRUE(BitToBool("")) << "only \"0\" is false";
  EXPECT_FALSE(BitToBool("0"));
  // The text is compared as a whole and not read as a number, so "00" is true.
  EXPECT_TRUE(BitToBool("00"));
  EXPECT_EQ(BoolToBit(true), "1");
  EXPECT_EQ(BoolToBit(false), "0");
  EXPECT_TRUE(StrToBoolOrFalse("true"));
  // A number is accepted as well as a word, and any value other than zero, such as this 2, counts
  // as true.
  EXPECT_TRUE(StrToBoolOrFalse("2"));
  EXPECT_FALSE(StrToBoolOrFalse("quizás"));
}

TEST(VixUtils, BlankTexts) {
  EXPECT_EQ(EmptyStrAsZero("  ").GetTipo(), TTipoVar::Integer);
  // Trimming serves only to decide whether the text is blank; a text with content comes back with
  // its blanks.
  EXPECT_EQ(EmptyStrAsZero(" a ").RawString(), " a ") << "untrimmed";
  EXPECT_TRUE(EmptyStrAsNil(" \t").EsVacio());
  EXPECT_EQ(EmptyStrAsNil("x").RawString(), "x");
}

// --- Variants -----------------------------------------------------------------------

TEST(VixUtils, VariantConversions) {
  EXPECT_EQ(VarToDbl(Variant("  ")), 0);
  EXPECT_EQ(VarToDbl(Variant("2,5")), 2.5);
  // The word auto, in any case and with blanks around it, becomes -1 in the numeric results. A
  // real -1 therefore can't be told apart from automatic.
  EXPECT_EQ(VarToAutoDbl(Variant(" AUTO ")), -1.0);
  EXPECT_EQ(VarToAutoInt(Variant(int32_t(7))), 7);
  EXPECT_EQ(VarToAutoInt(Variant("auto")), -1);
  EXPECT_EQ(VarToInt(Variant(" ")), 0);
  // 2.5 lies halfway and goes to the even neighbour 2; rounding halves up would give 3.
  EXPECT_EQ(VarToInt(Variant(2.5)), 2) << "half to even";
  // The result has three states: -1 for automatic, 1 for true and 0 for false.
  EXPECT_EQ(VarToAutoBool(Variant("Auto")), -1);
  EXPECT_EQ(VarToAutoBool(Variant("True")), 1);
  EXPECT_EQ(VarToAutoBool(Variant(0.0)), 0);
  // These are ten-thousandths again, 3.25 * 10000 = 32500; a whole number is scaled in the same
  // way, 2 to 20000.
  EXPECT_EQ(VarToCurr(Variant("3,25")), 32500);
  EXPECT_EQ(VarToCurr(Variant(int32_t(2))), 20000);
  EXPECT_EQ(VarToAutoVar(Variant("auto")).ComoInt(), -1);
  EXPECT_EQ(VarToAutoVar(Variant("x")).RawString(), "x");
  EXPECT_FALSE(AutoVarValue(Variant(int32_t(-1))));
  EXPECT_EQ(EmptyAsZero(Variant()).GetTipo(), TTipoVar::Integer);
  EXPECT_EQ(SingleToVar(0.5f).GetTipo(), TTipoVar::Single);
}

struct TCasoError {
  const char *Nombre;
  // Wrapped in a function so that the call runs inside the try of the loop and not while the table
  // is being built.
  std::function<void()> Llamada;
  // Null means that only the exception type is checked.
  const char *Mensaje;
};

TEST(VixUtils, FailedConversionsNameTheValue) {
  const TCasoError Casos[] = {
      {"VarToDbl of a word", [] { VarToDbl(Variant("abc")); }, "El valor \"abc\" es incorrecto"},
      {"VarToInt of a decimal text", [] { VarToInt(Variant("3.5")); }, "El valor \"3.5\" es incorrecto"},
      {"VarToInt with a trailing blank", [] { VarToInt(Variant("3 ")); }, "El valor \"3 \" es incorrecto"},
      {"VarToBool of a word", [] { VarToBool(Variant("quizás")); }, "El valor \"quizás\" es incorrecto"},
      {"VarToCurr without digits", [] { VarToCurr(Variant("EUR")); }, "El valor \"EUR\" es incorrecto"},
      {"VarToInt beyond 32 bits", [] { VarToInt(Variant(1e12)); }, "El valor \"1000000000000\" es incorrecto"},
      {"VarToDbl of an array", [] { VarToDbl(Variant::Arreglo({1}, {2})); }, nullptr},
  };
  for (const auto &C : Casos) {
    // Written out instead of using EXPECT_THROW because the message is compared too. Another
    // exception type is not caught here and makes the test fail.
    try {
      C.Llamada();
      ADD_FAILURE() << C.Nombre << ": no error";
    } catch (const EValorIncorrecto &E) {
      if (C.Mensaje) {
        EXPECT_EQ(E.Message(), C.Mensaje) << C.Nombre;
      }
    }
  }
}

TEST(VixUtils, Vmod) {
  EXPECT_EQ(vmod(Variant(int32_t(7)), Variant(int32_t(3))).ComoInt(), 1);
  // The quotient is cut towards zero: -7 = -2 * 3 - 1.
  EXPECT_EQ(vmod(Variant(int32_t(-7)), Variant(int32_t(3))).ComoInt(), -1) << "the sign of A";
  EXPECT_DOUBLE_EQ(vmod(Variant(7.5), Variant(2.0)).ComoDouble(), 1.5);
  EXPECT_THROW(vmod(Variant(int32_t(1)), Variant(int32_t(0))), EVariantZeroDivide);
  // The quotient would be 1e310, beyond the range of a double, so no meaningful remainder exists
  // and the value is refused.
  EXPECT_THROW(vmod(Variant(1e300), Variant(1e-10)), EValorIncorrecto);
}

TEST(VixUtils, SafePolyAndSafeRect) {
  Variant V;
  // The 1 is the last point index, counted from 0 and included, so two points are copied and {9,
  // 9} is left out. The array counts from 1: the first index is the point, the second is 1 for X
  // and 2 for Y.
  SafePoly({{1, 2}, {3, 4}, {9, 9}}, 1, V);
  ASSERT_TRUE(V.EsArreglo());
  EXPECT_EQ(V.HighBound(1), 2);
  EXPECT_EQ(V.HighBound(2), 2);
  EXPECT_EQ(V.Elemento({2, 1}).ComoDouble(), 3);
  EXPECT_EQ(V.Elemento({1, 2}).GetTipo(), TTipoVar::Single);
  // The last index must exist: with a single point only 0 would be valid.
  EXPECT_THROW(SafePoly({{1, 2}}, 1, V), std::out_of_range);
  SafeRect(TRRect::Create(1, 2, 3, 4), V);
  EXPECT_EQ(V.Elemento({2, 2}).ComoDouble(), 4);
  // V still holds the previous array here, so an empty rectangle has to clear it, not merely leave
  // it alone.
  SafeRect(EMPTYRECT, V);
  EXPECT_TRUE(V.EsVacio());
}

// --- Lists --------------------------------------------------------------------------

struct TCasoLista {
  const char *Nombre;
  const char *Texto;
  AString Partes;
};

// An empty text has no parts, but once a delimiter appears the empty parts count: "a;;b;" gives
// four, the last from the closing delimiter. Within quotes a delimiter is plain text and a doubled
// quote stands for one.
TEST(VixUtils, DelimitedListReading) {
  const TCasoLista Casos[] = {
      {"empty text", "", {}},
      {"blanks belong to the parts", " a ; b", {" a ", " b"}},
      {"empty parts kept", "a;;b;", {"a", "", "b", ""}},
      {"quoted delimiter", "\"a;b\";c", {"a;b", "c"}},
      {"doubled quote", "\"say \"\"hi\"\"\"", {"say \"hi\""}},
      {"unterminated quote", "\"abc", {"abc"}},
      {"characters, not bytes", "año;€", {"año", "€"}},
  };
  for (const auto &C : Casos)
    EXPECT_EQ(ListToValues(C.Texto, U';'), C.Partes) << C.Nombre;
}

TEST(VixUtils, DelimitedListRoundTrip) {
  TListaCadenas L(U';');
  // The items cover what quoting must protect: a delimiter, quotes, an empty part and outer
  // blanks, next to one that needs nothing.
  for (const char *S : {"a;b", "plain", "with \"quote\"", "", " x "})
    L.Add(S);
  TListaCadenas Leida = DelimitedList(L.GetDelimitedText(), U';');
  EXPECT_EQ(Leida.GetItems(), L.GetItems());
  // ListToValues reads an empty text as no parts at all, so a lone empty part needs something
  // written for it to come back as one.
  TListaCadenas Vacia(U';');
  Vacia.Add("");
  EXPECT_EQ(DelimitedList(Vacia.GetDelimitedText(), U';').Count(), 1) << "a single empty part survives";
}

TEST(VixUtils, NamedValues) {
  EXPECT_EQ(GetNamedValue("a=1;B=2", "b", U';'), "2") << "names ignore case";
  EXPECT_EQ(GetNamedValue("a=1;b=2", "c", U';'), "");
  EXPECT_EQ(GetNamedValue("a =1", "a", U';'), "") << "blanks belong to the name";
  EXPECT_EQ(SetNamedValue("a=1;b=2", "b", "3", U';'), "a=1;b=3");
  // The quotes go round the whole entry, name included, because the list is split at the
  // delimiters before each entry is split at its equals sign.
  EXPECT_EQ(SetNamedValue("a=1", "c", "x;y", U';'), "a=1;\"c=x;y\"");
  EXPECT_EQ(GetNamedValue(SetNamedValue("a=1", "c", "x;y", U';'), "c", U';'), "x;y");
  EXPECT_EQ(SetNamedValue("a=1;b=2", "a", "", U';'), "b=2") << "an empty value removes the entry";
  // Only the first equals sign separates the name; later ones belong to the value.
  EXPECT_EQ(GetNamedValue("k=a=b", "k", U','), "a=b");
}

// --- Names and text -----------------------------------------------------------------

TEST(VixUtils, FontStyles) {
  TFontStyles S;
  S.set(fsUnderline).set(fsBold);
  // Letters come out in the order of the styles, not in the order they were set.
  EXPECT_EQ(FontStyleToStr(S), "BU");
  // Unknown letters are skipped without an error, as is the lower-case b, so only U and S are
  // taken.
  EXPECT_EQ(StrToFontStyle("xUSb"), TFontStyles().set(fsUnderline).set(fsStrikeOut)) << "upper case only";
  EXPECT_EQ(StrToFontStyle(FontStyleToStr(TFontStyles().set())), TFontStyles().set());
  EXPECT_EQ(FontStyleToStr(TFontStyles()), "");
}

// Shared by the file name and the delimiter tests; both texts are built along with the table.
struct TCasoTexto {
  const char *Nombre;
  std::string Obtenido, Esperado;
};

// SoloElNombre removes the first match of the extension, not the one at the end. In "A.Txt.TXT"
// that is ".Txt", so "A.TXT" remains, where cutting the end would leave "A.Txt". CompletarNombre
// adds the folder and the extension independently, each only when missing, and looks for the dot
// after the last slash.
TEST(VixUtils, FileNames) {
  const TCasoTexto Casos[] = {
      {"folder and extension", SoloElNombre("/obras/Corte.VIX"), "Corte"},
      {"Windows folder", SoloElNombre("C:\\Dravo\\plan.vix"), "plan"},
      {"first occurrence of the extension", SoloElNombre("x.txt.txt"), "x.txt"},
      {"extension ignoring case", SoloElNombre("A.Txt.TXT"), "A.TXT"},
      {"no extension", SoloElNombre("dir/nombre"), "nombre"},
      {"adds the extension", CompletarNombre("plan", "/d/", ".vix"), "/d/plan.vix"},
      {"keeps the extension", CompletarNombre("plan.pla", "/d/", ".vix"), "/d/plan.pla"},
      {"dotted folder is no extension", CompletarNombre("obras.24/plan", "/d/", ".vix"), "obras.24/plan.vix"},
      {"keeps the folder", CompletarNombre("/x/plan.vix", "/d/", ".vix"), "/x/plan.vix"},
  };
  for (const auto &C : Casos)
    EXPECT_EQ(C.Obtenido, C.Esperado) << C.Nombre;
}

struct TCasoComodin {
  const char *Patron, *Texto;
  bool Coincide;
  const char *Motivo;
};

// A star stops at the first character that fits what follows it, and that choice is final. For
// "A*C" against "ABCBC" it takes B, then C matches at the third character; the pattern is used up
// with "BC" left over, so the answer is false.
TEST(VixUtils, CompararConComodines) {
  const TCasoComodin Casos[] = {
      {"a?c*", "ABCDE", true, "case is ignored, a final star takes the rest"},
      {"*", "", false, "an empty text matches only the empty pattern"},
      {"", "", true, "both empty"},
      {"A*C", "ABCBC", false, "no backtracking to the last C"},
      {"A*C", "ABBC", true, "star runs to the first C"},
      {"**b", "aab", true, "consecutive stars are one"},
      {"a?", "a", false, "a question mark needs a character"},
      {"ñ*", "Ñandú", true, "characters, not bytes"},
      {"pieza", "piezas", false, "the text must be exhausted"},
  };
  for (const auto &C : Casos)
    EXPECT_EQ(CompararConComodines(C.Patron, C.Texto), C.Coincide) << C.Patron << " / " << C.Texto << ": " << C.Motivo;
}

TEST(VixUtils, StrToEnum) {
  const AString Nombres{"Uno", "Dos", "Tres"};
  // Names are tried without regard to case and give their position. A number is accepted if it is
  // a valid position, here 0 to 2; anything else gives the default, 9.
  EXPECT_EQ(StrToEnum("dos", Nombres, 9), 1);
  EXPECT_EQ(StrToEnum("2", Nombres, 9), 2);
  EXPECT_EQ(StrToEnum("5", Nombres, 9), 9);
  EXPECT_EQ(StrToEnum("-1", Nombres, 9), 9);
  EXPECT_EQ(StrToEnum("cuatro", Nombres, 9), 9);
}

// A mark is a backslash and a digit, and each option enables one replacement. Removing semicolons
// comes after making them: "a;b\\3c" first becomes "a;b;c" and then "abc". The opposite order
// would leave the new one in place.
TEST(VixUtils, PonerDelimitadoresUser) {
  const TCasoTexto Casos[] = {
      {"only the first \\4", PonerDelimitadoresUser("a\\4b\\4c", pdBlanco), "a b\\4c"},
      {"parentheses and semicolons", PonerDelimitadoresUser("f\\1x\\3y\\2", pdPuntoComa | pdAbreParen | pdCierraParen),
       "f(x;y)"},
      {"line breaks", PonerDelimitadoresUser("a\\0b", pdSaltoLinea), "a\r\nb"},
      {"removal includes made semicolons", PonerDelimitadoresUser("a;b\\3c", pdPuntoComa | pdSinPuntoComa), "abc"},
      {"no options", PonerDelimitadoresUser("a\\3b", 0), "a\\3b"},
  };
  for (const auto &C : Casos)
    EXPECT_EQ(C.Obtenido, C.Esperado) << C.Nombre;
}

// --- Parameter codes ----------------------------------------------------------------

TEST(VixUtils, ParameterCodes) {
  const AString Nombres{"Largo", "Ancho"};
  // The code is the name's position padded to three digits.
  EXPECT_EQ(VixParamCodeStr(7), "#007");
  EXPECT_EQ(VixDecodeParams("Pieza #001", Nombres), "Pieza Ancho");
  EXPECT_EQ(VixCodeParams("ancho x LARGO", Nombres), "#001 x #000");
  // Coding ignores case but decoding writes the name as listed, so a round trip restores the text
  // only when the names were written that way.
  EXPECT_EQ(VixDecodeParams(VixCodeParams("Largo+Ancho", Nombres), Nombres), "Largo+Ancho");
}

// --- Arrays -------------------------------------------------------------------------

struct TElemento {
  int Clave;
  // Tells elements with the same key apart, so the final order shows how equal ones moved.
  char Marca;
};

TEST(VixUtils, QuickSortOrdersAndMovesEqualsAsHoare) {
  std::vector<TElemento> V{{3, 'a'}, {1, 'b'}, {3, 'c'}, {2, 'd'}, {1, 'e'}};
  auto Antes = [](const TElemento &A, const TElemento &B) { return A.Clave < B.Clave; };
  // The bounds are included and the pivot is the middle slot, (0 + 4) / 2 = 2, which holds 3c. The
  // scans also stop at elements equal to the pivot, so equal ones can be swapped.
  QuickSort(V, Antes, 0, 4);
  std::string Marcas;
  for (const auto &E : V)
    Marcas += E.Marca;
  // By hand: pivot 3c swaps 3a with 1e and 3c with 2d, then the left part
  // swaps 1e with 1b and the right part 3c with 3a.
  EXPECT_EQ(Marcas, "bedac");
  for (size_t K = 1; K < V.size(); ++K)
    EXPECT_LE(V[K - 1].Clave, V[K].Clave);
}

TEST(VixUtils, QuickSortRanges) {
  std::vector<int> V{5, 4, 3, 2, 1};
  QuickSort(V, std::less<int>(), 1, 3);
  EXPECT_EQ(V, (std::vector<int>{5, 2, 3, 4, 1})) << "only the slots Lo..Hi";
  QuickSort(V, std::less<int>(), 3, 3);
  QuickSort(V, std::less<int>(), 4, 0);
  EXPECT_EQ(V, (std::vector<int>{5, 2, 3, 4, 1})) << "nothing when Hi <= Lo";
  // Hi is an included index, so 5 is one past the last slot of five and must raise before anything
  // outside the array is touched.
  EXPECT_THROW(QuickSort(V, std::less<int>(), 0, 5), std::out_of_range);
  std::vector<int> Iguales(50, 1);
  // With every comparison true, a scan would never meet an element to stop at; only a bounds check
  // ends it.
  QuickSort(Iguales, [](int, int) { return true; }, 0, 49); // a broken comparison stays inside the array
  std::vector<int> Grande(100000);
  // 7919 and 100003 share no factor, so the 100000 values all differ; they come out scrambled but
  // the same on every run.
  for (size_t K = 0; K < Grande.size(); ++K)
    Grande[K] = static_cast<int>((K * 7919) % 100003);
  QuickSort(Grande, std::less<int>(), 0, static_cast<int64_t>(Grande.size()) - 1);
  EXPECT_TRUE(std::is_sorted(Grande.begin(), Grande.end()));
}

TEST(VixUtils, MinMaxInArray) {
  int32_t Min, Max;
  // Elements 1 to 2 are examined and element 0 is skipped, otherwise Max would be 5.
  MinMaxInArray({5, -3, -4}, 2, Min, Max);
  EXPECT_EQ(Min, -4);
  EXPECT_EQ(Max, 0) << "Max starts at 0";
  // A count of 0 examines nothing, so Min keeps its starting value, the largest 32-bit integer.
  MinMaxInArray({5}, 0, Min, Max);
  EXPECT_EQ(Min, 2147483647);
  EXPECT_THROW(MinMaxInArray({5, 6}, 2, Min, Max), std::out_of_range) << "element 2 does not exist";
}

TEST(VixUtils, SetImages) {
  TFontStyles S;
  S.set(fsBold).set(fsStrikeOut);
  // Each member's position is its bit: bold is bit 0 and strikeout bit 3, hence 1001.
  EXPECT_EQ(SetToInt(S), 0b1001u);
  TFontStyles T;
  // All bits but the lowest are set, so every style except bold comes back.
  IntToSet(0xFFFFFFFEu, T);
  EXPECT_EQ(T, TFontStyles().set(fsItalic).set(fsUnderline).set(fsStrikeOut)) << "bits beyond the members dropped";
}

// --- Trigonometric cache ------------------------------------------------------------

TEST(VixUtils, TrigCacheKeepsThePair) {
  // This call has to come first: it stores both cosine and sine for 0.3, and the next check relies
  // on that entry.
  EXPECT_EQ(cose(0.3), std::cos(0.3));
  // Within 1e-9 of the kept angle the kept pair answers: the sine was
  // computed together with the cosine.
  EXPECT_EQ(seno(0.3 + 5e-10), std::sin(0.3));
  // 2e-9 lies outside the tolerance, so the pair is computed again for the new angle.
  EXPECT_EQ(seno(0.3 + 2e-9), std::sin(0.3 + 2e-9));
  EXPECT_EQ(cose(0.0), 1.0);
}

TEST(VixUtils, TrigCacheIsPerThread) {
  // Fills this thread's entry for 1.0, which the last check needs.
  cose(1.0);
  double SenoOtro = 0;
  std::thread Hilo([&] { SenoOtro = seno(2.0); });
  // The join must come before SenoOtro is read, or the two threads would race for it.
  Hilo.join();
  EXPECT_EQ(SenoOtro, std::sin(2.0));
  // If the entry were shared, the other thread's 2.0 would have replaced it and the sine would be
  // computed afresh for 1.0 + 5e-10. That differs by about 2.7e-10, enough for the exact
  // comparison to notice.
  EXPECT_EQ(seno(1.0 + 5e-10), std::sin(1.0)) << "the other thread did not replace this one's entry";
}

} // namespace

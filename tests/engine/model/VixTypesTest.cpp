// VixTypesTest.cpp - plane types, transformations, bit array, quantity list,
// folders and the shared texts.
#include "model/VixTypes.h"

#include "model/Rtl.h"
#include "model/VixUtils.h"

#include <clocale>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <gtest/gtest.h>

namespace {

constexpr double Pi = std::numbers::pi;

// Each coordinate is held to 1e-9, much tighter than the 1e-4 that TRPoint's own == allows, so
// small rotation errors still show.
void ExpectPunto(const TRPoint &P, double X, double Y, const char *Caso) {
  EXPECT_NEAR(P.X, X, 1e-9) << Caso;
  EXPECT_NEAR(P.Y, Y, 1e-9) << Caso;
}

// --- TRPoint ---------------------------------------------------------------------

TEST(TRPoint, RotationAndReflection) {
  // On a point, < rotates by an angle and > reflects about the line through the origin at that
  // angle. Both bind more loosely than /, so Pi / 2 is worked out first.
  ExpectPunto(UNOX < Pi / 2, 0, 1, "rotating (1, 0) a quarter turn");
  ExpectPunto(UNOX > 0.0, 1, 0, "a point on the mirror stays");
  ExpectPunto(UNOY > 0.0, 0, -1, "reflection about the X axis");
  ExpectPunto(UNOX > Pi / 4, 0, 1, "mirror at 45 degrees swaps the axes");
  TRPoint P{3, 4};
  EXPECT_EQ((P < 1e-10).X, 3) << "an angle below 1e-9 leaves the point untouched";
}

TEST(TRPoint, Arithmetic) {
  TRPoint P{1, 2}, Q{3, -1};
  EXPECT_EQ(P * Q, 1.0) << "dot product";
  ExpectPunto(P * 2.0, 2, 4, "scaling");
  ExpectPunto(P / 2.0, 0.5, 1, "division");
  ExpectPunto(-P + Q - P, 1, -5, "negation, sum, difference");
  EXPECT_EQ(P * NOTRANSFORM, P);
  // With the point as a row on the left, (1, 0) picks out the first row of the matrix, (M11, M12)
  // = (cos, sin), here (0, 1).
  ExpectPunto(UNOX * TTrMat::Create(tRotacion, Pi / 2), 0, 1, "row vector times a rotation");
  EXPECT_TRUE((TRPoint{1, 1} == TRPoint{1 + 9e-5, 1 - 9e-5})) << "equal within 1e-4";
  EXPECT_TRUE((TRPoint{1, 1} != TRPoint{1.00011, 1})) << "1.1e-4 apart";
}

struct TCasoAngulo {
  const char *Nombre;
  TRPoint P;
  double Angulo;
};

// The first two rows check snapping to an axis. The plain arctangent of {-1, 0.000001} is about Pi
// - 1e-6, a million times further off than the 1e-12 allowed here, so GetAngulo must answer with
// the axis angle itself.
TEST(TRPoint, GetAngulo) {
  const TCasoAngulo Casos[] = {
      {"almost on the negative X axis", {-1, 0.000001}, Pi},
      {"almost on the negative Y axis", {0.000001, -1}, -Pi / 2},
      {"third quadrant", {-1, -1}, -3 * Pi / 4},
      {"first quadrant", {1, 1}, Pi / 4},
      {"zero vector", {0, 0}, 0},
      {"positive Y axis", {0, 2}, Pi / 2},
  };
  for (const auto &C : Casos)
    EXPECT_NEAR(C.P.GetAngulo(), C.Angulo, 1e-12) << C.Nombre;
}

TEST(TRPoint, ModuloAndAnguloCon) {
  EXPECT_DOUBLE_EQ((TRPoint{3, 4}).GetModulo(), 5);
  EXPECT_EQ(UNOX.AnguloCon(ORIGEN), 0) << "no length, no angle";
  EXPECT_EQ(UNOX.AnguloCon(TRPoint{5, 0}), 0);
  EXPECT_EQ(UNOX.AnguloCon(TRPoint{-2, 0}), Pi);
  EXPECT_NEAR(UNOX.AnguloCon(TRPoint{0, -3}), Pi / 2, 1e-12) << "unsigned";
}

// --- TRRect ----------------------------------------------------------------------

TEST(TRRect, CreateNormalises) {
  TRRect R = TRRect::Create(5, 5, 1, 1);
  EXPECT_EQ(R.X1, 1);
  EXPECT_EQ(R.Y1, 1);
  EXPECT_EQ(R.X2, 5);
  EXPECT_EQ(R.Y2, 5);
  EXPECT_EQ(TRRect::Create(TRPoint{5, 1}, TRPoint{1, 5}), R);
  // Unlike the other two forms of Create, this one does not sort the corners, so an inverted
  // screen rectangle stays inverted and counts as empty.
  TRRect Pantalla = TRRect::Create(TRect{10, 20, 0, 5});
  EXPECT_EQ(Pantalla.X1, 10) << "the screen rectangle is taken as it is";
  EXPECT_TRUE(Pantalla.EsVacio());
}

TEST(TRRect, Measures) {
  TRRect R = TRRect::Create(1, 2, 4, 6);
  // Largo is the extent in X, 4 - 1 = 3, and Ancho the extent in Y, 6 - 2 = 4.
  EXPECT_EQ(R.Largo(), 3);
  EXPECT_EQ(R.Ancho(), 4);
  EXPECT_EQ(R.Area(), 12);
  EXPECT_EQ(R.Centro(), (TRPoint{2.5, 4}));
  EXPECT_EQ(EMPTYRECT.Centro(), ORIGEN);
  EXPECT_EQ(EMPTYRECT.Area(), 0);
  EXPECT_TRUE(TRRect::Create(0, 0, 0, 3).EsLinea());
  EXPECT_FALSE(R.EsLinea());
  EXPECT_TRUE(R.EsInterior(TRPoint{2, 3}));
  EXPECT_FALSE(R.EsInterior(TRPoint{1 + 1e-10, 3})) << "on the border within 1e-9 is not inside";
  // The braces bypass Create, which would sort the corners and hide the inversion.
  EXPECT_FALSE((TRRect{1 + 5e-10, 0, 1, 0}).EsVacio()) << "inverted by less than 1e-9 is not empty";
}

TEST(TRRect, UnionAndIntersection) {
  TRRect R = TRRect::Create(0, 0, 2, 2), S = TRRect::Create(5, 5, 6, 6);
  EXPECT_EQ(EMPTYRECT | R, R) << "EMPTYRECT is the neutral start of a union";
  EXPECT_EQ(R | S, TRRect::Create(0, 0, 6, 6));
  // The larger lower corner is 5 and the smaller upper one 2, so the overlap is inverted on both
  // axes. Multiplying those extents would give (-3) * (-3) = 9, which is why Area has to return 0
  // for an empty rectangle.
  TRRect Disjuntos = R & S;
  EXPECT_TRUE(Disjuntos.EsVacio());
  EXPECT_EQ(Disjuntos.Area(), 0);
  EXPECT_EQ(R & TRRect::Create(1, 1, 3, 3), TRRect::Create(1, 1, 2, 2));
  EXPECT_EQ((EMPTYRECT | TRPoint{3, -1} | TRPoint{1, 2}), TRRect::Create(1, -1, 3, 2));
}

TEST(TRRect, Motions) {
  TRRect R = TRRect::Create(0, 0, 2, 1);
  EXPECT_EQ(-R, TRRect::Create(-2, -1, 0, 0));
  EXPECT_EQ((R + TRPoint{1, 1}), TRRect::Create(1, 1, 3, 2));
  EXPECT_EQ((R - TRPoint{1, 1}), TRRect::Create(-1, -1, 1, 0));
  // The corner (2, 0) goes to (0, 2) and (0, 1) to (-1, 0); the result is the upright box around
  // the turned corners.
  EXPECT_EQ(R < Pi / 2, TRRect::Create(-1, 0, 0, 2));
  // The sign of a scale is dropped, so -2 enlarges to (4, 2) without turning the rectangle over.
  EXPECT_EQ(R * TTrMat::Create(tEscala, -2), TRRect::Create(0, 0, 4, 2));
  EXPECT_EQ(R * NOTRANSFORM, R);
  // Moving nothing must still be nothing, not the whole plane.
  EXPECT_TRUE((EMPTYRECT + TRPoint{1, 1}).EsVacio());
  EXPECT_TRUE((EMPTYRECT < 1.0).EsVacio());
  EXPECT_TRUE((EMPTYRECT * TTrMat::Create(tRotacion, 1.0)).EsVacio());
}

// --- TTrMat ----------------------------------------------------------------------

TEST(TTrMat, Create) {
  TTrMat R = TTrMat::Create(tRotacion, Pi / 6);
  EXPECT_DOUBLE_EQ(R.Angulo, Pi / 6);
  // The sine sits in M12 and its negative in M21, the layout for row vectors; swapping them would
  // reverse every rotation.
  EXPECT_DOUBLE_EQ(R.M12, 0.5);
  EXPECT_DOUBLE_EQ(R.M21, -0.5);
  TTrMat E = TTrMat::Create(tEscala, -3);
  EXPECT_EQ(E.Escala, 3);
  EXPECT_EQ(E.M11, 3);
  // With tNinguna the parameter is ignored: the 7 reaches neither the matrix nor the angle.
  TTrMat N = TTrMat::Create(tNinguna, 7);
  EXPECT_EQ(N.M11, 1);
  EXPECT_EQ(N.Angulo, 0);
}

// Signo is multiplied in a composition, so two reflections give -1 * -1 = 1. At angle 0 the sine
// and cosine are exact, which lets the entries be compared without a tolerance.
TEST(TTrMat, ReflectionComposedTwiceIsIdentity) {
  TTrMat S = TTrMat::Create(tSimetria, 0);
  TTrMat I = S * S;
  EXPECT_EQ(S.Signo, -1);
  EXPECT_EQ(I.Signo, 1);
  EXPECT_EQ(I.M11, 1);
  EXPECT_EQ(I.M12, 0);
  EXPECT_EQ(I.M21, 0);
  EXPECT_EQ(I.M22, 1);
}

TEST(TTrMat, ReflectionMatchesThePointOperator) {
  // The point lies on none of the mirrors tried, so each reflection really moves it: at angle 0 it
  // goes to (2, -0.5), at Pi / 4 to (0.5, 2).
  TRPoint P{2, 0.5};
  for (double A : {0.0, 0.3, Pi / 4, -1.2})
    EXPECT_EQ(P * TTrMat::Create(tSimetria, A), P > A) << A;
}

TEST(TTrMat, CompositionAppliesTheLeftFirst) {
  TTrMat A = TTrMat::Create(tRotacion, Pi / 2), B = TTrMat::Create(tEscala, 2);
  TTrMat C = A * B;
  EXPECT_EQ(UNOX * C, (UNOX * A) * B);
  EXPECT_EQ(C.Escala, 2);
  EXPECT_DOUBLE_EQ(C.Angulo, Pi / 2);
  // Rotation and uniform scaling commute, so this is the check that depends on the order. The X
  // axis mirror leaves (1, 0) alone and the 45 degree one sends it to (0, 1); the other way round
  // it would end at (0, -1).
  TTrMat S = TTrMat::Create(tSimetria, 0) * TTrMat::Create(tSimetria, Pi / 4);
  EXPECT_EQ(UNOX * S, UNOY) << "two reflections make a rotation by twice the angle between the mirrors";
}

// --- TBoolArray ------------------------------------------------------------------

TEST(TBoolArray, Layout) {
  TBoolArray B = TBoolArray::Create(32);
  // The word count is N / 32 + 1 in whole numbers: 32 gives 2, while 31 and 0 give 1.
  ASSERT_EQ(B.Palabras().size(), 2u) << "a multiple of 32 gets one word more";
  EXPECT_EQ(TBoolArray::Create(31).Palabras().size(), 1u);
  EXPECT_EQ(TBoolArray::Create(0).Palabras().size(), 1u);
  B.SetValue(0, true);
  // Index 33 is accepted in an array created for 32 because the second word holds 32 to 63. It
  // falls on the second bit from the top of that word, 0x80000000 >> 1.
  B.SetValue(33, true);
  EXPECT_EQ(B.Palabras()[0], 0x80000000u) << "bit 0 is the top bit of the first word";
  EXPECT_EQ(B.Palabras()[1], 0x40000000u);
  EXPECT_TRUE(B.GetValue(33));
  B.SetValue(33, false);
  EXPECT_FALSE(B.GetValue(33));
  EXPECT_TRUE(TBoolArray().GetIsEmpty());
  EXPECT_FALSE(B.GetIsEmpty());
}

TEST(TBoolArray, NextTrueIndexAndCount) {
  TBoolArray B = TBoolArray::Create(32);
  // The search starts above its argument, so a loop over the set bits begins at -1, passes each
  // result back in and stops on reaching 32 times the word count, here 64.
  EXPECT_EQ(B.NextTrueIndex(31), 64) << "none: 32 times the words";
  EXPECT_EQ(B.NextTrueIndex(-1), 64);
  B.SetValue(5, true);
  B.SetValue(40, true);
  EXPECT_EQ(B.NextTrueIndex(-1), 5);
  EXPECT_EQ(B.NextTrueIndex(5), 40) << "strictly above";
  EXPECT_EQ(B.NextTrueIndex(40), 64);
  EXPECT_EQ(B.NextTrueIndex(63), 64);
  EXPECT_EQ(B.GetTrueCount(), 2);
}

TEST(TBoolArray, WordWiseOperations) {
  TBoolArray A = TBoolArray::Create(40), B = TBoolArray::Create(40);
  A.SetValue(1, true);
  A.SetValue(35, true);
  B.SetValue(35, true);
  B.SetValue(2, true);
  EXPECT_TRUE(A.AtLeastOneIn(B));
  TBoolArray C;
  C.Assign(A);
  // A holds {1, 35} and B {2, 35}, so the AND leaves {35}. The ORs then bring back 1 and 2, which
  // also shows that narrowing C left A's own bits alone.
  C.LogicalAnd(B);
  EXPECT_EQ(C.GetTrueCount(), 1);
  EXPECT_TRUE(C.GetValue(35));
  C.LogicalOr(A);
  C.LogicalOr(B);
  EXPECT_EQ(C.GetTrueCount(), 3);
  B.SetValue(35, false);
  EXPECT_FALSE(A.AtLeastOneIn(B));
}

TEST(TBoolArray, BadIndexRaises) {
  TBoolArray B = TBoolArray::Create(10);
  // The limit is the allocated words, not the size asked for: ten bits take one word, so 32 is the
  // first index out of range. A default array has no word, and even index 0 raises.
  EXPECT_THROW(B.GetValue(32), std::out_of_range);
  EXPECT_THROW(B.SetValue(-1, true), std::out_of_range);
  EXPECT_THROW(TBoolArray::Create(-5), std::out_of_range);
  EXPECT_THROW(TBoolArray().GetValue(0), std::out_of_range);
}

// --- TListaCant ------------------------------------------------------------------

TObjeto *Objeto(int N) {
  // The list only needs distinct addresses as keys, and static storage keeps them the same between
  // calls. No TObjeto lives here, so these pointers must never be dereferenced, and N must stay
  // within 0 to 7.
  static char Memoria[8];
  return reinterpret_cast<TObjeto *>(&Memoria[N]);
}

TEST(TListaCant, Quantities) {
  TListaCant L;
  L.SetCant(Objeto(1), 0);
  EXPECT_EQ(L.Count(), 0) << "zero for an object without entry changes nothing";
  L.SetCant(Objeto(1), 3);
  L.SetCant(Objeto(2), -2);
  L.SetCant(Objeto(3), 7);
  // Setting a quantity again replaces it, 3 becoming 4, and adds no second entry. Negative
  // quantities are kept like any other.
  L.SetCant(Objeto(1), 4);
  EXPECT_EQ(L.Count(), 3);
  EXPECT_EQ(L.GetCant(Objeto(1)), 4);
  EXPECT_EQ(L.GetCant(Objeto(4)), 0);
  // Zero removes an existing entry. Object 3 then slides from index 2 to 1, so its hashed position
  // has to be updated as well.
  L.SetCant(Objeto(2), 0);
  ASSERT_EQ(L.Count(), 2);
  EXPECT_EQ(L.GetItem(0), Objeto(1)) << "insertion order survives a deletion";
  EXPECT_EQ(L.GetItem(1), Objeto(3));
  EXPECT_EQ(L.GetCantItem(1), 7);
  EXPECT_EQ(L.GetCant(Objeto(3)), 7) << "the hash follows the moved entry";
  EXPECT_EQ(L.GetNombre(0).front(), '$');
  EXPECT_THROW(L.GetItem(2), std::out_of_range);
}

// --- Records, constants, folders, texts ------------------------------------------

TEST(VixTypes, ImpresoraIsARawBlock) {
  // The size and offsets are fixed because the record is handled as raw bytes; adding, reordering
  // or resizing a field would shift what follows it.
  EXPECT_EQ(sizeof(TImpresora), 40u);
  EXPECT_EQ(offsetof(TImpresora, PaperOrientation), 20u);
  EXPECT_EQ(offsetof(TImpresora, PaperWidth), 32u);
}

TEST(VixTypes, Constants) {
  EXPECT_TRUE(EMPTYRECT.EsVacio());
  EXPECT_EQ(EMPTYSCRRECT.Right, -2147483647);
  EXPECT_EQ(NOTRANSFORM.Signo, 1);
  EXPECT_EQ(NOTRANSFORM.Escala, 1);
  EXPECT_EQ(MaxInternalDim, 16777215);
}

// Remembers an environment variable on construction and puts it back on destruction, so a test may
// change it freely, even if an ASSERT leaves early. Declare it before the first setenv or
// unsetenv, or it will save the changed value.
class Entorno {
public:
  explicit Entorno(const char *Nombre) : Nombre(Nombre) {
    if (const char *V = std::getenv(Nombre))
      Anterior = V;
  }
  ~Entorno() {
    if (Anterior)
      setenv(Nombre, Anterior->c_str(), 1);
    else
      unsetenv(Nombre);
  }
  const char *Nombre;
  // Holds a copy, since a later setenv may invalidate the pointer from getenv. No value means the
  // variable was unset, which differs from set but empty.
  std::optional<std::string> Anterior;
};

TEST(VixTypes, FoldersFromXdg) {
  Entorno Home("HOME"), Docs("XDG_DOCUMENTS_DIR"), Datos("XDG_DATA_HOME");
  setenv("HOME", "/home/ana", 1);
  unsetenv("XDG_DOCUMENTS_DIR");
  // The trailing slash is given on purpose: the folder must come out with a single separator.
  setenv("XDG_DATA_HOME", "/datos/", 1);
  InicializarCarpetas();
  EXPECT_EQ(MyDocumentsPath, "/home/ana/Documents/Dravo 7/");
  EXPECT_EQ(MyAppDataPath, "/datos/Dravo 7/");
  ASSERT_FALSE(ExePath.empty());
  EXPECT_EQ(ExePath.front(), '/');
  EXPECT_EQ(ExePath.back(), '/');

  setenv("XDG_DOCUMENTS_DIR", "/home/ana/Documentos", 1);
  setenv("XDG_DATA_HOME", "relativa", 1);
  // The paths are worked out anew on each call, so changes to the environment take effect only
  // after calling this again.
  InicializarCarpetas();
  EXPECT_EQ(MyDocumentsPath, "/home/ana/Documentos/Dravo 7/");
  EXPECT_EQ(MyAppDataPath, "/home/ana/.local/share/Dravo 7/") << "a relative XDG value is ignored";
}

TEST(VixTypes, FoldersWithoutHome) {
  Entorno Home("HOME"), Docs("XDG_DOCUMENTS_DIR"), Datos("XDG_DATA_HOME");
  unsetenv("HOME");
  unsetenv("XDG_DOCUMENTS_DIR");
  unsetenv("XDG_DATA_HOME");
  InicializarCarpetas();
  // Either the password database's home or nothing, never a relative folder.
  for (const std::string *Carpeta : {&MyDocumentsPath, &MyAppDataPath}) {
    // Calling front() on an empty string is undefined, so the empty outcome has to be let through
    // first.
    if (!Carpeta->empty()) {
      EXPECT_EQ(Carpeta->front(), '/');
    }
  }
}

TEST(VixTypes, NumbersIgnoreTheLocale) {
  // Copied into a string because the next setlocale may overwrite the text behind the returned
  // pointer.
  std::string Guardado = std::setlocale(LC_ALL, nullptr);
  // German writes a decimal comma and groups with points, so a locale-dependent conversion would
  // show. Without the locale the checks would prove nothing, hence the ASSERT.
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "scripts/deps.sh generates this locale";
  EXPECT_EQ(FloatToString(1.5), "1.5");
  EXPECT_EQ(FloatToString(1234567.25), "1234567.25") << "no thousands separators";
  std::setlocale(LC_ALL, Guardado.c_str());
}

TEST(VixTypes, TranslatableTexts) {
  EXPECT_EQ(RSPatron.Texto(), "Patrón");
  EXPECT_EQ(RSConRef.Texto(), "RefCon");
  EXPECT_EQ(Rtl::Fmt(RSValorIncorrecto.Texto(), "x"), "El valor \"x\" es incorrecto");
  EXPECT_EQ(Rtl::Fmt(RSOKToDelete.Texto(), 3), "¿Seguro desea eliminar 3 elementos?");
  // The lookup by name must return the very same global object, so the addresses are compared.
  EXPECT_EQ(Recursos::Buscar("RSVixFilter"), &RSVixFilter);
  EXPECT_EQ(RSExportReportFilter.Texto().back(), '|') << "the filter list ends in a bar";
}

} // namespace

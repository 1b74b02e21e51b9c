// VariantTest.cpp - conversions, operators and weak naming of the value type.
#include "model/Variant.h"
#include "model/Inicio.h"
#include "model/VixProps.h"

#include <clocale>
#include <gtest/gtest.h>

namespace {

struct TCasoTexto {
  const char *Nombre;
  Variant Valor;
  const char *Texto;
};

// Doubles are written with fifteen significant digits, so 0.1 + 0.2 shows as 0.3. Very large and
// very small values switch to an exponent: 0.0001 is still fixed, 0.00001 is not. A single is
// written from its own precision, so 0.1f gives "0.1". A date at midnight leaves the time out.
TEST(Variant, TextOfEveryKind) {
  const TCasoTexto Casos[] = {
      {"empty", Variant(), ""},
      {"null", Variant::Nulo(), ""},
      {"integer", Variant(int32_t(-42)), "-42"},
      {"int64", Variant(int64_t(1) << 40), "1099511627776"},
      {"double", Variant(1.5), "1.5"},
      {"thousands", Variant(1234567.25), "1234567.25"},
      {"fifteen digits", Variant(0.1 + 0.2), "0.3"},
      {"scientific", Variant(1e20), "1E20"},
      {"small", Variant(0.00001), "1E-5"},
      {"fixed small", Variant(0.0001), "0.0001"},
      {"single", Variant::Sencillo(0.1f), "0.1"},
      {"currency", Variant::Moneda(125000), "12.5"},
      {"vector", Variant::Vector(1, -2.5), "1 -2.5"},
      {"date", Variant::Fecha(FechaHora(2026, 12, 19, 5, 6, 7)), "19/12/2026 05:06:07"},
      {"date only", Variant::Fecha(FechaHora(2000, 2, 29, 0, 0, 0)), "29/02/2000"},
  };
  for (const auto &C : Casos)
    EXPECT_EQ(C.Valor.ComoTexto(), C.Texto) << C.Nombre;
}

TEST(Variant, NumbersIgnoreTheLocale) {
  const char *Anterior = std::setlocale(LC_ALL, nullptr);
  // The text is copied because a later call to setlocale may overwrite the buffer behind the
  // returned pointer.
  std::string Guardado = Anterior ? Anterior : "C";
  // A German locale writes "1,5"; the engine must not follow it.
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "scripts/deps.sh generates this locale";
  EXPECT_EQ(Variant(1.5).ComoTexto(), "1.5");
  EXPECT_DOUBLE_EQ(Variant("2.25").ComoDouble(), 2.25);
  // The locale belongs to the whole process, so without this line the tests that follow would run
  // under the German one.
  std::setlocale(LC_ALL, Guardado.c_str());
}

// Rounding goes half to even, so 2.5 gives 2 and 3.5 gives 4. True converts to -1 and not 1. An
// empty value converts to 0, whereas null throws.
TEST(Variant, Conversions) {
  EXPECT_EQ(Variant("12").ComoInt(), 12);
  EXPECT_EQ(Variant("3.5").ComoInt(), 4);  // half to even
  EXPECT_EQ(Variant(2.5).ComoInt(), 2);
  EXPECT_EQ(Variant(-2.5).ComoInt(), -2);
  EXPECT_EQ(Variant(true).ComoInt(), -1);
  EXPECT_EQ(Variant().ComoInt(), 0);
  EXPECT_THROW(Variant("abc").ComoDouble(), EVariantTypeCastError);
  EXPECT_THROW(Variant(1e300).ComoInt64(), EVariantTypeCastError);
  EXPECT_THROW(Variant::Nulo().ComoDouble(), EVariantTypeCastError);
  EXPECT_EQ(Variant(2.5).ComoMoneda(), 25000);
}

TEST(Variant, BooleanWords) {
  // PalabrasBool gives access to a shared table, so the words are saved here and put back at the
  // end for the other tests.
  TPalabrasBool Guardadas = PalabrasBool();
  PalabrasBool().Verdaderas = {"si", "true", "S", "Y", "1"};
  PalabrasBool().Falsas = {"no", "false", "N", "0", ""};
  // The first true word is the one written, while any listed word is accepted on reading, in
  // either case. A number outside the lists, such as "2", is still read as true.
  EXPECT_EQ(Variant(true).ComoTexto(), "si");
  EXPECT_TRUE(Variant("SI").ComoBool());
  EXPECT_FALSE(Variant("").ComoBool());
  EXPECT_TRUE(Variant("2").ComoBool());
  EXPECT_THROW(Variant("quizá").ComoBool(), EVariantTypeCastError);
  PalabrasBool() = Guardadas;
}

struct TCasoOp {
  const char *Nombre;
  TOpVar Op;
  Variant A, B;
  TTipoVar Tipo;
  const char *Texto;
};

TEST(Variant, ArithmeticAcrossKinds) {
  // The "bool and" row expects the text "no", which exists only once the string tables are loaded.
  IniciarMotor(); // the Boolean words of the string tables
  const TCasoOp Casos[] = {
      {"int+int", TOpVar::Suma, int32_t(2), int32_t(3), TTipoVar::Integer, "5"},
      {"overflow widens", TOpVar::Suma, int32_t(2147483647), int32_t(1), TTipoVar::Int64, "2147483648"},
      {"str+str joins", TOpVar::Suma, "ab", "cd", TTipoVar::String, "abcd"},
      {"str+int adds", TOpVar::Suma, "1.5", int32_t(2), TTipoVar::Double, "3.5"},
      {"empty+str", TOpVar::Suma, Variant(), "x", TTipoVar::String, "x"},
      {"empty+int", TOpVar::Suma, Variant(), int32_t(4), TTipoVar::Integer, "4"},
      {"int/int is real", TOpVar::Division, int32_t(1), int32_t(4), TTipoVar::Double, "0.25"},
      {"div truncates", TOpVar::DivEntera, int32_t(-7), int32_t(2), TTipoVar::Integer, "-3"},
      {"mod keeps sign", TOpVar::Modulo, int32_t(-7), int32_t(2), TTipoVar::Integer, "-1"},
      {"bool and", TOpVar::Y, true, false, TTipoVar::Boolean, "no"},
      {"int and", TOpVar::Y, int32_t(6), int32_t(3), TTipoVar::Integer, "2"},
      {"currency", TOpVar::Suma, Variant::Moneda(15000), int32_t(1), TTipoVar::Currency, "2.5"},
      {"vector sum", TOpVar::Suma, Variant::Vector(1, 2), Variant::Vector(3, 4), TTipoVar::Vector, "4 6"},
      {"vector dot", TOpVar::Producto, Variant::Vector(1, 2), Variant::Vector(3, 4), TTipoVar::Double, "11"},
      {"number*vector", TOpVar::Producto, int32_t(2), Variant::Vector(3, 4), TTipoVar::Vector, "6 8"},
      {"str+vector", TOpVar::Suma, "p=", Variant::Vector(3, 4), TTipoVar::String, "p=3 4"},
  };
  for (const auto &C : Casos) {
    Variant R = OpBinaria(C.Op, C.A, C.B);
    EXPECT_EQ(R.GetTipo(), C.Tipo) << C.Nombre;
    EXPECT_EQ(R.ComoTexto(), C.Texto) << C.Nombre;
  }
  // Null spreads through the arithmetic instead of throwing, unlike its conversion to a number.
  EXPECT_TRUE(OpBinaria(TOpVar::Suma, Variant::Nulo(), int32_t(1)).EsNulo());
  EXPECT_THROW(OpBinaria(TOpVar::Division, int32_t(1), int32_t(0)), EVariantZeroDivide);
  EXPECT_THROW(OpBinaria(TOpVar::Modulo, int32_t(1), int32_t(0)), EVariantZeroDivide);
  EXPECT_THROW(OpBinaria(TOpVar::Suma, Variant::Vector(1, 2), int32_t(1)), EVariantInvalidOpError);
  EXPECT_THROW(OpBinaria(TOpVar::Suma, "abc", int32_t(1)), EVariantTypeCastError);
  // INT64_MIN div -1 and unary minus of INT64_MIN must not trap.
  EXPECT_NO_THROW(OpBinaria(TOpVar::DivEntera, Variant(INT64_MIN), Variant(int64_t(-1))));
  // The negated value, two to the 63rd, does not fit in 64 signed bits, so the result is a double.
  EXPECT_EQ(Negar(Variant(INT64_MIN)).GetTipo(), TTipoVar::Double);
}

// Comparar can throw for kinds that do not match, while Iguales answers false for a text that is
// no number. Vectors have no order, so they are either equal or NoIgual, and tiny differences such
// as 0.00001 are ignored.
TEST(Variant, Comparison) {
  EXPECT_EQ(Comparar(int32_t(1), 1.0), TRelacionVar::Igual);
  EXPECT_EQ(Comparar("10", int32_t(9)), TRelacionVar::Mayor);  // text read as a number
  EXPECT_EQ(Comparar("10", "9"), TRelacionVar::Menor);         // two texts: ordinal
  EXPECT_EQ(Comparar(Variant(), int32_t(0)), TRelacionVar::Menor);
  EXPECT_TRUE(Iguales(Variant(), Variant()));
  EXPECT_FALSE(Iguales(Variant::Nulo(), int32_t(0)));
  EXPECT_TRUE(Iguales(Variant::Vector(1, 2), Variant::Vector(1.00001, 2)));
  EXPECT_EQ(Comparar(Variant::Vector(1, 2), Variant::Vector(3, 4)), TRelacionVar::NoIgual);
  EXPECT_THROW(Comparar(Variant::Vector(1, 2), int32_t(1)), EVariantInvalidOpError);
  EXPECT_TRUE(Iguales(Variant::FunTeskal('P', 3), Variant::FunTeskal('P', 3)));
  EXPECT_FALSE(Iguales(Variant::FunTeskal('P', 3), Variant::FunTeskal('U', 3)));
  EXPECT_FALSE(Iguales("abc", int32_t(1)));
}

TEST(Variant, ArraysAreValues) {
  Variant A = Variant::Arreglo({1}, {3});
  A.ElementoMut(1) = int32_t(10);
  // After the copy, a write to B must not reach A, which still holds 10 when B holds 20.
  Variant B = A;
  B.ElementoMut(1) = int32_t(20);
  EXPECT_EQ(A.Elemento(1).ComoInt(), 10);
  EXPECT_EQ(B.Elemento(1).ComoInt(), 20);
  EXPECT_THROW(A.Elemento(4), EVariantBadIndexError);
  // Growing the array keeps the elements it already had.
  A.Redimensionar(5);
  EXPECT_EQ(A.HighBound(1), 5);
  EXPECT_EQ(A.Elemento(1).ComoInt(), 10);
  Variant M = Variant::Arreglo({1, 1}, {2, 2}, TTipoVar::Single);
  M.ElementoMut({2, 1}) = Variant::Sencillo(3.5f);
  EXPECT_EQ(M.Elemento({2, 1}).ComoTexto(), "3.5");
  EXPECT_EQ(M.NombreTipo(), "Array Single");
  EXPECT_THROW(Variant::Arreglo({1}, {2000000000}), EVariantBadIndexError);
}

TEST(Variant, RedimensionarCountsEveryDimension) {
  Variant A = Variant::Arreglo({1, 1}, {1000, 1});
  // The new upper bound is checked against the product of all dimensions. 67108864 is not refused
  // for its own sake but because the first dimension multiplies it by 1000. Only the last
  // dimension changes, so REDIM to 3 later leaves 1000 x 3 = 3000 elements.
  EXPECT_THROW(A.Redimensionar(67108864), EVariantBadIndexError) << "1000 x 67108864 elements";
  EXPECT_EQ(A.HighBound(2), 1) << "a refused REDIM changes nothing";
  A.Redimensionar(3);
  EXPECT_EQ(A.HighBound(2), 3);
  EXPECT_EQ(A.Elementos()->size(), 3000u);
  EXPECT_THROW(A.Redimensionar(-1), EVariantBadIndexError);
  Variant V = Variant::Arreglo({1}, {10});
  EXPECT_THROW(V.Redimensionar(67108865), EVariantBadIndexError) << "one dimension alone past the bound";
  EXPECT_EQ(V.Elementos()->size(), 10u);
}

TEST(Variant, DeeplyNestedArraysAreFreedWithoutRecursion) {
  // Each array holds the one before it: freeing them by recursion would take
  // far more than a thread's stack.
  Variant A = Variant::Arreglo({1}, {1});
  for (int I = 0; I < 200000; ++I) {
    Variant B = Variant::Arreglo({1}, {1});
    // Moving instead of copying passes the whole chain built so far into B, so each turn adds one
    // level without duplicating the rest.
    B.ElementoMut(1) = std::move(A);
    A = std::move(B);
  }
  // This takes the third array from the outside. Clearing A frees the two levels above it and must
  // stop there, and the rest goes when Compartido leaves scope.
  Variant Compartido = A.Elemento(1).Elemento(1);
  A = Variant();
  EXPECT_TRUE(Compartido.EsArreglo()) << "an array still held elsewhere survives";
}

class TObjetoPrueba : public IDravo {
public:
  // A minimal object, just enough to be held in a Variant. The test uses only its class name and
  // its lifetime.
  Variant GetProp(int32_t) override { return int32_t(7); }
  void SetProp(int32_t, const Variant &) override {}
  Variant GetAProp(int32_t, int32_t) override { return {}; }
  void SetAProp(int32_t, int32_t, const Variant &) override {}
  Variant GetMProp(int32_t, int32_t, int32_t) override { return {}; }
  void SetMProp(int32_t, int32_t, int32_t, const Variant &) override {}
  const char *ClassName() const override { return "TObjetoPrueba"; }
};

// A Variant refers to an object without owning it. Once the object is destroyed, the original and
// its copy both notice: the pointer reads as null, and asking for the text throws instead of
// touching freed memory. A null pointer gives an empty Variant from the start.
TEST(Variant, ObjectValuesNeverDangle) {
  auto Obj = std::make_unique<TObjetoPrueba>();
  Variant V = Variant::Objeto(Obj.get());
  Variant Copia = V;
  EXPECT_EQ(V.GetObjeto(), Obj.get());
  EXPECT_EQ(V.ComoTexto(), "TObjetoPrueba");
  EXPECT_TRUE(Iguales(V, Copia));
  Obj.reset();
  EXPECT_EQ(V.GetObjeto(), nullptr);
  EXPECT_FALSE(Copia.ObjetoVivo());
  EXPECT_THROW(V.ComoTexto(), EVariantTypeCastError);
  EXPECT_TRUE(Variant::Objeto(nullptr).EsVacio());
}

} // namespace

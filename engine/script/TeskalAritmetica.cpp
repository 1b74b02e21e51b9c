// TeskalAritmetica.cpp - built-ins: arithmetic, comparison, logic, mathematics, vectors.
//
// Operators fold the value type's operators from the left, so numbers add,
// texts join and vectors combine by the Variant's rules. The mathematical
// functions work on doubles and refuse a result that is no number or is
// infinite: scripts get the language's floating-point errors, never a silent
// NaN or infinity.
#include "script/TeskalFunciones.h"

#include "script/Teskal.h"
#include "script/TeskalMensajes.h"
#include "script/VarVec.h"

#include "model/Rtl.h"

#include <cmath>
#include <numbers>

namespace TeskalFunciones {

namespace {

void SaltarResto(TTeskal &T) {
  while (!T.Eof())
    T.PasarExpresion();
}

// The value type lets doubles overflow to infinity; scripts get the error.
Variant Finito(Variant V) {
  // The three real types are tested through the same raw double, and a vector by both of its
  // components. Values of other types pass through untouched.
  bool Real = V.GetTipo() == TTipoVar::Double || V.GetTipo() == TTipoVar::Single || V.GetTipo() == TTipoVar::Date;
  if ((Real && !std::isfinite(V.RawDouble())) || (V.EsVector() && !(std::isfinite(V.VecX()) && std::isfinite(V.VecY()))))
    throw EVariantError(RSTeskalDesbordamientoReal.Texto());
  return V;
}

// Combines from the left: dividing 100 by 5 and 2 gives 20 and then 10. Each intermediate result
// is checked, so an overflow is raised at the step that caused it. A single argument comes back as
// it is.
void Plegar(TTeskal &T, Variant &R, TOpVar Op) {
  R = T.Arg();
  while (!T.Eof())
    R = Finito(OpBinaria(Op, R, T.Arg()));
}

// Job objects, windows, files, references and vectors compare only for equality.
bool SinOrden(const Variant &V) {
  switch (V.GetTipo()) {
  case TTipoVar::DravoObj: case TTipoVar::DravoWin: case TTipoVar::TeskalFile:
  case TTipoVar::TeskalRef: case TTipoVar::TeskalFun: case TTipoVar::Vector:
    return true;
  default:
    return false;
  }
}

// True when every argument stands in the relation to the next; all run.
void Cadena(TTeskal &T, Variant &R, bool (*Cumple)(TRelacionVar)) {
  // Neighbours are compared, not each argument with the first: for "less than", 1 3 2 passes 1 < 3
  // and fails 3 < 2, so the result is false. A single argument gives true.
  Variant A = T.Arg();
  bool Todos = true;
  while (!T.Eof()) {
    Variant B = T.Arg();
    if (SinOrden(A) || SinOrden(B))
      throw EVariantInvalidOpError();
    // The loop goes on after a failed pair, so later arguments are still evaluated and a value
    // without order among them still raises its error.
    if (!Cumple(Comparar(A, B)))
      Todos = false;
    // The right side of this pair is the left side of the next; moving it avoids evaluating the
    // argument twice.
    A = std::move(B);
  }
  R = Variant(Todos);
}

// Checks arguments as well as results. Not-a-number and infinity raise different errors, so
// callers test beforehand only the cases that need another one, such as division by zero.
double Real(double X) {
  if (std::isnan(X))
    throw Rtl::EInvalidOp(RSTeskalOperacionReal.Texto());
  if (std::isinf(X))
    throw EVariantError(RSTeskalDesbordamientoReal.Texto());
  return X;
}

// The argument of a function defined only away from zero (1/x, logarithms).
double NoCero(double X) {
  // Negative zero compares equal to 0 and is refused too.
  if (X == 0)
    throw EVariantZeroDivide();
  return X;
}

// The inner check covers the argument, the outer one the result: the square root of -1 is not a
// number and raises the invalid operation, while the exponential of 1000 is infinite and raises
// the overflow.
void Matematica(TTeskal &T, Variant &R, double (*F)(double)) { R = Variant(Real(F(Real(T.ArgReal())))); }

// A negative argument is an invalid operation and zero a division by zero. Without the test for
// zero, the library's minus infinity would be reported by Real as an overflow.
double Logaritmo(double X, double (*F)(double)) {
  if (X < 0)
    throw Rtl::EInvalidOp(RSTeskalOperacionReal.Texto());
  return F(NoCero(X));
}

// Euclid's algorithm: 48 and 18 go to 18 and 12, 12 and 6, 6 and 0, which gives 6. When B is 0 the
// result is A, so two zeros give 0.
uint64_t Mcd64(uint64_t A, uint64_t B) {
  while (B) {
    uint64_t M = A % B;
    A = B;
    B = M;
  }
  return A;
}

// The negation is done unsigned because the lowest int64 has no positive counterpart; it gives
// 2^63 here.
uint64_t Absoluto(int64_t N) { return N < 0 ? 0 - static_cast<uint64_t>(N) : static_cast<uint64_t>(N); }

// Angles keep their sign when normalised to one turn.
double NormalizarGrados(double A) { return std::fmod(A, 360.0); }
double NormalizarRadianes(double A) { return std::fmod(A, 2 * std::numbers::pi); }

} // namespace

void Producto(TTeskal &T, Variant &R) { Plegar(T, R, TOpVar::Producto); }
void Division(TTeskal &T, Variant &R) { Plegar(T, R, TOpVar::Division); }
void Suma(TTeskal &T, Variant &R) { Plegar(T, R, TOpVar::Suma); }
void Y(TTeskal &T, Variant &R) { Plegar(T, R, TOpVar::Y); }
void O(TTeskal &T, Variant &R) { Plegar(T, R, TOpVar::O); }

void Resta(TTeskal &T, Variant &R) {
  R = T.Arg();
  // One argument is negated, more are subtracted from the first: 5 gives -5, and 10 3 2 gives 5.
  if (T.Eof()) {
    R = Negar(R);
    return;
  }
  while (!T.Eof())
    R = Finito(OpBinaria(TOpVar::Resta, R, T.Arg()));
}

void MasUno(TTeskal &T, Variant &R) { R = Finito(OpBinaria(TOpVar::Suma, Variant(1), T.Arg())); }
void MenosUno(TTeskal &T, Variant &R) { R = Finito(OpBinaria(TOpVar::Suma, Variant(-1), T.Arg())); }
// In two's complement the result is -N - 1, so 5 gives -6.
void Complemento(TTeskal &T, Variant &R) { R = Variant(~T.ArgEntero()); }

// (= a b ...): every further argument equals the first
void Igual(TTeskal &T, Variant &R) {
  Variant A = T.Arg();
  bool Todos = true;
  // Every argument is evaluated, even after one that differs.
  while (!T.Eof())
    if (!Iguales(A, T.Arg()))
      Todos = false;
  R = Variant(Todos);
}

// Negates the whole of Igual, so one argument unlike the first is enough: 1 2 1 gives true
// although the first and last are equal.
void Distinto(TTeskal &T, Variant &R) {
  Igual(T, R);
  R = Variant(R.RawInt() == 0);
}

void Menor(TTeskal &T, Variant &R) { Cadena(T, R, [](TRelacionVar X) { return X == TRelacionVar::Menor; }); }
void Mayor(TTeskal &T, Variant &R) { Cadena(T, R, [](TRelacionVar X) { return X == TRelacionVar::Mayor; }); }
void MenorIgual(TTeskal &T, Variant &R) {
  Cadena(T, R, [](TRelacionVar X) { return X == TRelacionVar::Menor || X == TRelacionVar::Igual; });
}
void MayorIgual(TTeskal &T, Variant &R) {
  Cadena(T, R, [](TRelacionVar X) { return X == TRelacionVar::Mayor || X == TRelacionVar::Igual; });
}

// (IGUAL a b [eps]): without eps, the framework's relative tolerance for doubles
void IgualReal(TTeskal &T, Variant &R) {
  // The declarators are evaluated in order, so A takes the first argument and B the second.
  double A = T.ArgReal(), B = T.ArgReal();
  double Eps = T.ArgDef().ComoDouble();
  if (Eps == 0) {
    constexpr double Resolucion = 1e-12;
    // The tolerance grows with the smaller magnitude and never falls below 1e-12, which keeps
    // comparisons near zero usable. For two values around 1000 it is 1e-9, so a difference of
    // 5e-10 counts as equal. An explicit eps of 0 also leads here.
    Eps = std::max(std::min(std::fabs(A), std::fabs(B)) * Resolucion, Resolucion);
  }
  R = Variant(std::fabs(A - B) <= Eps);
}

void Todo(TTeskal &T, Variant &R) {
  // With no arguments the loop doesn't run and the result is true; in Algun it is false.
  while (!T.Eof())
    if (TTeskal::VarIsFalse(T.Arg())) {
      SaltarResto(T);
      R = Variant(false);
      return;
    }
  R = Variant(true);
}

void Algun(TTeskal &T, Variant &R) {
  while (!T.Eof())
    if (!TTeskal::VarIsFalse(T.Arg())) {
      SaltarResto(T);
      R = Variant(true);
      return;
    }
  R = Variant(false);
}

// Since Algun gives false for no arguments, this gives true for none.
void Ningun(TTeskal &T, Variant &R) {
  Algun(T, R);
  R = Variant(R.RawInt() == 0);
}

void No(TTeskal &T, Variant &R) { R = Variant(TTeskal::VarIsFalse(T.Arg())); }

void RCuad(TTeskal &T, Variant &R) { Matematica(T, R, [](double X) { return std::sqrt(X); }); }
void Cuad(TTeskal &T, Variant &R) { Matematica(T, R, [](double X) { return X * X; }); }
void Sen(TTeskal &T, Variant &R) { Matematica(T, R, [](double X) { return std::sin(X); }); }
void Cos(TTeskal &T, Variant &R) { Matematica(T, R, [](double X) { return std::cos(X); }); }
void Tan(TTeskal &T, Variant &R) { Matematica(T, R, [](double X) { return std::tan(X); }); }
// The tangent, not the argument, is tested for zero, so 0 raises a division by zero. Sec and Csc
// guard their divisor in the same way.
void Cot(TTeskal &T, Variant &R) { Matematica(T, R, [](double X) { return 1 / NoCero(std::tan(X)); }); }
void Sec(TTeskal &T, Variant &R) { Matematica(T, R, [](double X) { return 1 / NoCero(std::cos(X)); }); }
void Csc(TTeskal &T, Variant &R) { Matematica(T, R, [](double X) { return 1 / NoCero(std::sin(X)); }); }
void ASen(TTeskal &T, Variant &R) { Matematica(T, R, [](double X) { return std::asin(X); }); }
void ACos(TTeskal &T, Variant &R) { Matematica(T, R, [](double X) { return std::acos(X); }); }
void ATan(TTeskal &T, Variant &R) { Matematica(T, R, [](double X) { return std::atan(X); }); }
void ACot(TTeskal &T, Variant &R) {
  // The limit at 0 is given directly, as 1 / X would divide by zero. Negative arguments give
  // negative angles: -1 gives -pi/4.
  Matematica(T, R, [](double X) { return X == 0 ? std::numbers::pi / 2 : std::atan(1 / X); });
}
// An argument between -1 and 1, other than 0, has a reciprocal outside the domain of acos; the
// result is not a number and Matematica raises the invalid operation. ACsc behaves alike with
// asin.
void ASec(TTeskal &T, Variant &R) { Matematica(T, R, [](double X) { return std::acos(1 / NoCero(X)); }); }
void ACsc(TTeskal &T, Variant &R) { Matematica(T, R, [](double X) { return std::asin(1 / NoCero(X)); }); }
void Exp(TTeskal &T, Variant &R) { Matematica(T, R, [](double X) { return std::exp(X); }); }
void Ln(TTeskal &T, Variant &R) { Matematica(T, R, [](double X) { return Logaritmo(X, std::log); }); }
// Base 2, so 8 gives 3; Ln is the natural logarithm and Lg the one to base 10.
void Log(TTeskal &T, Variant &R) { Matematica(T, R, [](double X) { return Logaritmo(X, std::log2); }); }
void Lg(TTeskal &T, Variant &R) { Matematica(T, R, [](double X) { return Logaritmo(X, std::log10); }); }

void Signo(TTeskal &T, Variant &R) {
  int32_t N = T.ArgEntero();
  R = Variant(N > 0 ? 1 : N < 0 ? -1 : 0);
}

void Techo(TTeskal &T, Variant &R) { R = Variant(Rtl::Trunc(std::ceil(T.ArgReal()))); }
void Piso(TTeskal &T, Variant &R) { R = Variant(Rtl::Trunc(T.ArgReal())); }
void Redon(TTeskal &T, Variant &R) { R = Variant(Rtl::Round(T.ArgReal())); }

void Min(TTeskal &T, Variant &R) {
  R = T.Arg();
  while (!T.Eof()) {
    Variant B = T.Arg();
    // The strict comparison keeps the first of several equal values, here and in Max.
    if (Comparar(B, R) == TRelacionVar::Menor)
      R = std::move(B);
  }
}

void Max(TTeskal &T, Variant &R) {
  R = T.Arg();
  while (!T.Eof()) {
    Variant B = T.Arg();
    if (Comparar(B, R) == TRelacionVar::Mayor)
      R = std::move(B);
  }
}

void Pot(TTeskal &T, Variant &R) {
  double A = T.ArgReal(), B = T.ArgReal();
  // Here pow would return an infinity, which Real would report as an overflow instead of a
  // division by zero. A negative base with a fractional exponent isn't a number and is left to
  // Real.
  if (A == 0 && B < 0)
    throw EVariantZeroDivide();
  R = Variant(Real(std::pow(A, B)));
}

// (MOD a b ...): a - Int(a / b) * b by the value type's arithmetic
void Mod(TTeskal &T, Variant &R) {
  R = T.Arg();
  if (R.EsVacio())
    R = Variant(0);
  while (!T.Eof()) {
    // Held in a variable because the formula uses it twice and an argument can be read only once.
    Variant B = T.Arg();
    double Q = OpBinaria(TOpVar::Division, R, B).ComoDouble();
    // The quotient is cut towards zero, so the remainder takes the sign of the dividend: 7 and 3
    // give 7 - 2 * 3 = 1, -7 and 3 give -1. Further arguments apply to the remainder: 17 10 4
    // gives 7 and then 3.
    R = Finito(OpBinaria(TOpVar::Resta, R, OpBinaria(TOpVar::Producto, Variant(std::trunc(Real(Q))), B)));
  }
}

void Mcd(TTeskal &T, Variant &R) {
  uint64_t A = Absoluto(T.Arg().ComoInt64()), B = Absoluto(T.Arg().ComoInt64());
  uint64_t G = Mcd64(std::max(A, B), std::min(A, B));
  // Only 2^63 can exceed the range, when both arguments are the lowest int64 or one is and the
  // other is 0.
  if (G > static_cast<uint64_t>(INT64_MAX))
    throw EVariantError(RSTeskalDesbordamientoReal.Texto());
  R = Variant(static_cast<int64_t>(G));
}

void Abs(TTeskal &T, Variant &R) {
  R = T.Arg();
  if (R.EsVacio())
    R = Variant(0);
  else if (Comparar(R, Variant(0)) == TRelacionVar::Menor)
    R = Negar(R);
}

// Whole turns are removed before converting: 450 becomes 90 and gives pi/2, -450 gives -pi/2, and
// 360 gives 0. Grado does the same with turns of 2 pi.
void Radian(TTeskal &T, Variant &R) { R = Variant(NormalizarGrados(Real(T.ArgReal())) * std::numbers::pi / 180); }
void Grado(TTeskal &T, Variant &R) { R = Variant(NormalizarRadianes(Real(T.ArgReal())) * 180 / std::numbers::pi); }

void VectorFn(TTeskal &T, Variant &R) { T.ExpVector(R); }

void AngVec(TTeskal &T, Variant &R) {
  Variant V;
  T.ExpVector(V);
  // One vector gives its own angle, two give the angle of the first with the second.
  if (T.Eof()) {
    R = Variant(ObjVector(V).GetAngulo());
    return;
  }
  Variant W;
  T.ExpVector(W);
  R = Variant(ObjVector(V).AnguloCon(ObjVector(W)));
}

void ModVec(TTeskal &T, Variant &R) {
  Variant V;
  T.ExpVector(V);
  R = Variant(ObjVector(V).GetModulo());
}

} // namespace TeskalFunciones

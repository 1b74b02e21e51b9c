// VarVec.cpp - plane vectors as script values.
#include "script/VarVec.h"

#include "model/Rtl.h"
#include "model/Texto.h"

#include <cmath>

double TVector::GetModulo() const { return std::hypot(X, Y); }
double TVector::GetAngulo() const { return std::atan2(Y, X); }
// The cross product over the dot product gives the turn from this vector to V without normalising
// either: from (1, 0) to (0, 1) it is atan2(1, 0), a quarter turn, and swapping the two flips the
// sign.
double TVector::AnguloCon(const TVector &V) const { return std::atan2(X * V.Y - Y * V.X, X * V.X + Y * V.Y); }

TVector &TVector::Suma(const TVector &V) {
  X += V.X;
  Y += V.Y;
  return *this;
}

TVector &TVector::Resta(const TVector &V) {
  X -= V.X;
  Y -= V.Y;
  return *this;
}

TVector &TVector::Multi(double K) {
  X *= K;
  Y *= K;
  return *this;
}

double TVector::Multi(const TVector &V) const { return X * V.X + Y * V.Y; }

TVector &TVector::Rota(double A) {
  // Both new coordinates come from the old X and Y, so they are built together before either is
  // overwritten.
  double C = std::cos(A), S = std::sin(A);
  *this = TVector(X * C - Y * S, X * S + Y * C);
  return *this;
}

TVector &TVector::Refle(double A) {
  // Reflecting about an axis at angle A takes twice that angle: A = 0 turns (x, y) into (x, -y).
  double C = std::cos(2 * A), S = std::sin(2 * A);
  *this = TVector(X * C + Y * S, X * S - Y * C);
  return *this;
}

TVector &TVector::Niega() {
  X = -X;
  Y = -Y;
  return *this;
}

// The same tolerance as the value type's comparison of vectors.
bool TVector::IgualA(const TVector &V) const { return std::fabs(X - V.X) < 1e-4 && std::fabs(Y - V.Y) < 1e-4; }

std::string TVector::GetAsString() const { return Rtl::FloatToStr(X) + " " + Rtl::FloatToStr(Y); }

void VarVectorCreate(double X, double Y, Variant &V) { V = Variant::Vector(X, Y); }
void VarVectorCreate(const TVector &Vec, Variant &V) { V = Variant::Vector(Vec.X, Vec.Y); }
Variant Vector(double X, double Y) { return Variant::Vector(X, Y); }
bool VarIsVector(const Variant &V) { return V.EsVector(); }

namespace {

bool LeerCoordenada(const std::string &S, double &X) {
  std::string T = Texto::Recortar(S);
  if (Rtl::TryStrToFloat(T, X))
    return true;
  for (char &C : T)
    if (C == ',')
      C = '.';
  return Rtl::TryStrToFloat(T, X);
}

} // namespace

Variant VarAsVector(const Variant &V) {
  if (V.EsVector())
    return V;
  if (!V.EsTexto())
    throw EVariantTypeCastError();
  std::string S;
  for (char C : V.RawString())
    if (C != '(' && C != ')')
      S += C;
  // Trimmed before the search, so that the blank left by "( 3 4)" is not taken for the separator;
  // "3 4" then becomes "3,4". A comma always separates: "1,5" is the vector (1, 5), not 1.5.
  S = Texto::Recortar(S);
  size_t Blanco = S.find(' ');
  if (Blanco != std::string::npos)
    S[Blanco] = ',';
  std::vector<std::string> Partes = Texto::Dividir(S, ',');
  double X, Y;
  // X and Y start unset and are used only once both reads have succeeded.
  if (Partes.size() != 2 || !LeerCoordenada(Partes[0], X) || !LeerCoordenada(Partes[1], Y))
    throw EVariantTypeCastError();
  return Variant::Vector(X, Y);
}

// Unlike VarAsVector, converts no text; the result is a copy, so changing it leaves V alone.
TVector ObjVector(const Variant &V) {
  if (!V.EsVector())
    throw EVariantTypeCastError();
  return TVector(V.VecX(), V.VecY());
}

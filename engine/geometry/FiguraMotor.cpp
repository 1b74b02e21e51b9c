// FiguraMotor.cpp - union and grown union of a figure's integer contours.
#include "geometry/FiguraMotor.h"

#include "nesting/Barrido.h"

namespace {
using namespace MotorUbi;

// Keeps integer contours and derives their union and grown union on demand. AddCon invalidates
// both results, SetSangria just the grown one, and the getters rebuild what is out of date, so the
// measures taken from them follow the latest input. The returned references point into the record
// and change with the next rebuild.
int64_t AreaDe(const AContorno &Cs) {
  int64_t Area = 0, Perimetro = 0;
  for (const TContorno &C : Cs) {
    if (!C.Lineal)
      Area += C.GetArea();
    Perimetro += C.GetPerimetro();
  }
  return Area != 0 ? Area : Perimetro;
}
} // namespace

void TFiguraMotor::AddCon(const MotorUbi::ACoordenada &Puntos) {
  TContorno C;
  C.Puntos = Puntos;
  SimplificarContorno(C.Puntos, true);
  C.IniGeom();
  // A closed triangle already takes 4 points, the first one repeated, so a shorter list encloses
  // nothing. The line is then rebuilt from the given points, because the tidying has altered
  // C.Puntos.
  if (C.Puntos.size() < 4 || C.GetArea() == 0) {
    C.Puntos = Puntos;
    if (!C.Puntos.empty() && !(C.Puntos.back() == C.Puntos.front()))
      C.Puntos.push_back(C.Puntos.front());
    C.IniGeom();
    C.Lineal = true;
  }
  Contornos.push_back(std::move(C));
  ConUnion = ConCreci = false;
}

void TFiguraMotor::SetSangria(int32_t D) {
  if (D == Sangria)
    return;
  Sangria = D;
  ConCreci = false;
}

const MotorUbi::AContorno &TFiguraMotor::GetUnion() {
  if (!ConUnion) {
    Union.clear();
    if (!Contornos.empty())
      UnirContornos(Contornos, Union, false);
    ConUnion = true;
  }
  return Union;
}

const MotorUbi::AContorno &TFiguraMotor::GetCreci() {
  if (!ConCreci) {
    // A copy, since Crecer changes contours in place and the cached union must keep its size.
    AContorno Crecidos = GetUnion();
    Creci.clear();
    if (Sangria == 0) {
      Creci = Crecidos;
    } else if (!Crecidos.empty()) {
      for (TContorno &C : Crecidos)
        C.Crecer(Sangria);
      // Grown contours may overlap where the originals did not, hence the second union.
      UnirContornos(Crecidos, Creci, false);
    }
    ConCreci = true;
  }
  return Creci;
}

int64_t TFiguraMotor::GetArea() { return AreaDe(GetUnion()); }
int64_t TFiguraMotor::GetAreaCreci() { return AreaDe(GetCreci()); }

int64_t TFiguraMotor::GetPerimetro() {
  int64_t P = 0;
  for (const TContorno &C : GetUnion())
    P += C.GetPerimetro();
  return P;
}

MotorUbi::TRectangulo TFiguraMotor::GetRect() {
  TRectangulo R;
  for (const TContorno &C : GetUnion())
    R = R | C.GetRect();
  return R;
}

void TFiguraMotor::Calcular() {
  GetUnion();
  GetCreci();
}

// ContornoStdTest.cpp - standard contours: the generators and the
// recognition of circles, rectangles, rounded rectangles and slots.
#include "Geometria.h"

#include <cmath>

using namespace prueba;

namespace {

// A wrong kind ends this helper at once, since the measures of another kind would only add noise.
// The fatal assertion returns from the helper alone, so the calling test goes on to its next case
// and Caso tells which one failed.
void ExpectStd(TContorno &C, TTipoStd Tipo, double Largo, double Ancho, double Radio, double AngDir, double AngInc,
               const TRPoint &Origen, const std::string &Caso, double Tol = 1e-9) {
  const TContornoStd &S = C.GetStd();
  ASSERT_EQ(S.Tipo, Tipo) << Caso;
  EXPECT_NEAR(S.Largo, Largo, Tol) << Caso;
  EXPECT_NEAR(S.Ancho, Ancho, Tol) << Caso;
  EXPECT_NEAR(S.Radio, Radio, Tol) << Caso;
  EXPECT_NEAR(S.AngDir, AngDir, Tol) << Caso;
  EXPECT_NEAR(S.AngInc, AngInc, Tol) << Caso;
  ExpectPunto(S.Origen, Origen, Caso, Tol);
}

// Largo is the longer measure and AngDir its direction, whatever order the generator was given:
// the 4 by 10 rectangle is expected as 10 by 4 turned by pi/2. The slot's area is a 6 by 4 middle
// plus a full circle of radius 2, 24 + 4 pi. The curved slot is a quarter ring between radii 10
// and 6, 16 pi, plus two half caps of radius 2, another 4 pi.
TEST(ContornoStd, GeneratedShapesAreRecognisedAsTheirKind) {
  TVix V;
  struct {
    const char *Nombre;
    std::unique_ptr<TContorno> C;
    TTipoStd Tipo;
    double Largo, Ancho, Radio, AngDir, AngInc;
    TRPoint Origen;
    double Area;
  } Casos[] = {
      {"circle", TContorno::Circulo(&V, 3), stdCirculo, 6, 0, 3, 0, 0, {0, 0}, 9 * Pi},
      {"square: direction of segment 2", TContorno::Rectangulo(&V, 10, 10), stdRectangulo, 10, 10, 0, 0, 0, {0, 0},
       100},
      {"upright rectangle", TContorno::Rectangulo(&V, 4, 10), stdRectangulo, 10, 4, 0, Pi / 2, 0, {0, 0}, 40},
      {"rounded rectangle starting at an arc", TContorno::RectanguloRed(&V, 20, 10, 2), stdRectanguloRed, 20, 10, 2,
       0, 0, {0, 0}, 200 - (4 - Pi) * 4},
      {"slot 10 by 4", TContorno::Elongado(&V, 10, 4, 0), stdElongado, 10, 4, 2, 0, 0, {0, 0}, 24 + 4 * Pi},
      {"slot 4 by 10: the same", TContorno::Elongado(&V, 4, 10, 0), stdElongado, 10, 4, 2, 0, 0, {0, 0}, 24 + 4 * Pi},
      {"turned slot", TContorno::Elongado(&V, 10, 4, Pi / 2), stdElongado, 10, 4, 2, Pi / 2, 0, {0, 0}, 24 + 4 * Pi},
      {"curved slot from 0 to pi/2", TContorno::ElongadoCurvo(&V, 10, 6, 0, Pi / 2), stdElongadoCurvo, 10, 4, 6, 0,
       Pi / 2, {0, 0}, Pi * (100 - 36) / 4 + 4 * Pi},
  };
  for (auto &C : Casos) {
    EXPECT_EQ(C.C->GetTipoTopol(), ttExterior) << C.Nombre;
    EXPECT_EQ(C.C->GetRefs()->Contador(), 0) << C.Nombre;
    // Asked before the area, so the answer is the one the generator left; the same question after
    // GetAreaMed checks that the computed value agrees.
    EXPECT_EQ(C.C->GetOrientacion(), -1) << C.Nombre << ": clockwise, cached";
    ExpectStd(*C.C, C.Tipo, C.Largo, C.Ancho, C.Radio, C.AngDir, C.AngInc, C.Origen, C.Nombre);
    EXPECT_NEAR(C.C->GetAreaMed(), C.Area, 1e-6) << C.Nombre;
    EXPECT_EQ(C.C->GetOrientacion(), -1) << C.Nombre << ": computed";
  }
  // Clockwise travel fixes these two points: the first cap leaves the inner radius at (0, 6), the
  // outer arc follows, and the second cap leaves the outer radius at (10, 0).
  auto Curvo = TContorno::ElongadoCurvo(&V, 10, 6, 0, Pi / 2);
  ExpectPunto(Curvo->GetSeg(1)->GetVec(), {0, 6}, "the cap at e = pi/2 first");
  ExpectPunto(Curvo->GetSeg(3)->GetVec(), {10, 0}, "the cap at e - w = 0");
}

TEST(ContornoStd, NearMissesAreNoStandardShape) {
  TJobGeom J;
  // U and W are both 10 long and opposite sides stay equal, so only the angle, 1e-3 radians off
  // square, can rule this shape out.
  const double d = 1e-3;
  const TRPoint U{-10 * std::sin(d), 10 * std::cos(d)}, W{10, 0};
  struct {
    const char *Nombre;
    std::vector<TVertice> Vertices;
    TTipoTopol Tipo;
  } Casos[] = {
      {"a right angle 1e-3 off", {{0, 0}, {U.X, U.Y}, {U.X + W.X, U.Y + W.Y}, {W.X, W.Y}}, ttExterior},
      {"a circle of two arcs travelled opposite ways", {{-1, 0, -Pi}, {1, 0, Pi}}, ttExterior},
      {"two half circles of different radii", {{-1, 0, -Pi}, {1, 0, -Pi}, {3, 0}}, ttExterior},
      {"rounded corners turned inwards",
       {{-10, 3, Pi / 2}, {-8, 5}, {8, 5, Pi / 2}, {10, 3}, {10, -3, Pi / 2}, {8, -5}, {-8, -5, Pi / 2}, {-10, -3}},
       ttExterior},
      {"an open chain", {{-5, -5}, {-5, 5}, {5, 5}, {5, -5}, {-5, -5}}, ttCable},
      {"a triangle", {{0, 0}, {0, 1}, {1, 0}}, ttExterior},
      {"a rectangle with unequal opposite sides", {{0, 0}, {0, 2}, {3, 2}, {3.5, 0}}, ttExterior},
  };
  for (const auto &C : Casos) {
    auto K = J.Suelto(C.Vertices, C.Tipo);
    EXPECT_EQ(K->GetStd().Tipo, stdNinguno) << C.Nombre;
  }
  // The counterpart of the rejected pair of arcs: it shows that the refusals above come from the
  // shapes and not from the way the loose contours are built.
  auto Circulo = J.Suelto(CirculoHorario());
  EXPECT_EQ(Circulo->GetStd().Tipo, stdCirculo) << "the same circle, both arcs clockwise";
  ExpectPunto(Circulo->GetStd().Origen, {0, 0}, "centre");
}

// The kind is asked for again after each change, so a result kept from an earlier geometry would
// show.
TEST(ContornoStd, RecognitionFollowsGeometryChanges) {
  TJobGeom J;
  TContorno *C = static_cast<TContorno *>(J.Contornos.Agregar(TContorno::Rectangulo(&J.Vix, 10, 6)));
  C->GetRefs()->Agregar(std::make_unique<TRefCon>(&J.Vix, 0.0, 0.0));
  EXPECT_EQ(C->GetStd().Tipo, stdRectangulo);
  EXPECT_EQ(C->GetProp(146).ComoInt(), stdRectangulo);
  EXPECT_NEAR(C->GetProp(160).ComoDouble(), 10, 1e-9);
  C->GetSeg(3)->SetVec({6, 4});
  EXPECT_EQ(C->GetStd().Tipo, stdNinguno) << "a moved corner";
  // Putting the corner back restores the 10 by 6 rectangle, which the rotation and the scaling
  // below start from.
  C->GetSeg(3)->SetVec({5, 3});
  C->Rotar(Pi / 6);
  // Points are kept in single precision.
  ExpectStd(*C, stdRectangulo, 10, 6, 0, Pi / 6, 0, {0, 0}, "turned with the contour", 1e-5);
  C->Escalar(2);
  EXPECT_NEAR(C->GetStd().Largo, 20, 1e-5);
}

} // namespace

// SegmentoTest.cpp - lines and arcs: resolution, bulge, tangents, rectangles,
// polylines, chord areas, transformations, comparison and drawing.
#include "Geometria.h"

#include "model/VixExcepciones.h"
#include "model/VixGeometria.h"

using namespace prueba;

namespace {

TArco *Arco(TContorno *C, int32_t I) { return dynamic_cast<TArco *>(C->GetSeg(I)); }

TEST(Arco, HalfCircleBothWays) {
  struct {
    const char *Nombre;
    double AngInc;
    // Incluido is both the expected midpoint and a point the rectangle must hold. Excluido is its
    // mirror image on the half of the circle the arc does not run through.
    TRPoint Incluido, Excluido;
    double Bulge;
  } Casos[] = {
      {"counter-clockwise runs over the top", Pi, {0, 1}, {0, -1}, 1},
      {"clockwise runs under the bottom", -Pi, {0, -1}, {0, 1}, -1},
  };
  for (const auto &C : Casos) {
    TJobGeom J;
    // The third number of a vertex is the included angle of the arc that leaves it; a vertex
    // without one starts a line. The last segment closes back to the first vertex, so here segment
    // 1 is the arc and segment 2 the diameter.
    TContorno *Con = J.Contorno({{1, 0, C.AngInc}, {-1, 0}}, ttCable);
    TArco *A = Arco(Con, 1);
    ASSERT_NE(A, nullptr);
    ExpectPunto(A->GetCentro(), {0, 0}, C.Nombre);
    EXPECT_NEAR(A->GetRadio(), 1, 1e-9) << C.Nombre;
    EXPECT_NEAR(A->GetAngIni(), 0, 1e-9) << C.Nombre;
    // The bulge is the tangent of a quarter of the included angle: tan(Pi / 4) = 1 for the half
    // turn, and -1 when it runs clockwise.
    EXPECT_NEAR(A->GetBulge(), C.Bulge, 1e-9) << C.Nombre;
    EXPECT_NEAR(A->GetLongitud(), Pi, 1e-9) << C.Nombre;
    EXPECT_EQ(A->GetOrientacion(), C.Bulge > 0 ? 1 : -1) << C.Nombre;
    ExpectPunto(A->GetPuntoMedio(), C.Incluido, C.Nombre);
    EXPECT_NEAR(A->GetAreaCuerda(), Pi / 2, 1e-9) << C.Nombre << ": the chord area is positive";
    // The rectangle has to follow the arc itself. Its end points alone would give zero height and
    // miss Incluido, while the whole circle would take in Excluido.
    TRRect R = A->GetRect();
    EXPECT_TRUE(PtInRRect(C.Incluido, R)) << C.Nombre;
    EXPECT_FALSE(PtInRRect(C.Excluido, R)) << C.Nombre;
    EXPECT_NEAR(R.X1, -1, 1e-9) << C.Nombre;
    EXPECT_NEAR(R.X2, 1, 1e-9) << C.Nombre;
  }
}

TEST(Arco, TangentsAndChordAreaOfAQuarter) {
  TJobGeom J;
  // A quarter of radius 2 about the origin from (2, 0) to (0, 2), then back.
  TContorno *Con = J.Contorno({{2, 0, Pi / 2}, {0, 2}});
  TArco *A = Arco(Con, 1);
  // The tangent is the radius vector turned a quarter in the direction of travel: (2, 0) becomes
  // (0, 2) at the start, and (0, 2) becomes (-2, 0) at the end.
  ExpectPunto(A->GetTanIni(), {0, 2}, "start tangent, as long as the radius");
  ExpectPunto(A->GetTanFin(), {-2, 0}, "end tangent");
  // The quarter disc has area Pi * 4 / 4 = Pi, and the triangle under the chord 2 * 2 / 2 = 2.
  EXPECT_NEAR(A->GetAreaCuerda(), Pi - 2, 1e-9) << "quarter disc less the triangle";
  ExpectPunto(A->GetPuntoMedio(), {std::sqrt(2.0), std::sqrt(2.0)}, "midpoint");
  TSegmento *L = Con->GetSeg(2);
  ExpectPunto(L->GetTanIni(), {2, -2}, "a line's tangent is its chord");
  ExpectPunto(L->GetTanFin(), {2, -2}, "at both ends");
  EXPECT_NEAR(L->GetLongitud(), std::sqrt(8.0), 1e-6);
}

// Whole turns are dropped but the direction stays: 5Pi/2 leaves Pi/2, -5Pi/2 leaves -Pi/2 and a
// full turn leaves 0, while a half turn is kept as it is.
TEST(Arco, ConstructorReducesTheAngleKeepingItsSign) {
  TJobGeom J;
  struct {
    double Dado, Guardado;
  } Casos[] = {{5 * Pi / 2, Pi / 2}, {-5 * Pi / 2, -Pi / 2}, {2 * Pi, 0}, {Pi, Pi}};
  for (const auto &C : Casos)
    EXPECT_NEAR(TArco(&J.Vix, 0.0, 0.0, C.Dado).GetAngInc(), C.Guardado, 1e-12) << C.Dado;
}

TEST(Arco, AngleAndBulgeSetters) {
  TJobGeom J;
  TContorno *Con = J.Contorno({{1, 0, Pi / 2}, {-1, 0}});
  TArco *A = Arco(Con, 1);
  A->SetBulge(1);
  EXPECT_NEAR(A->GetAngInc(), Pi, 1e-12);
  A->SetBulge(-1);
  EXPECT_NEAR(A->GetAngInc(), -Pi, 1e-12);
  // Zero would make the arc straight, so the setter refuses it and the angle of -Pi set just
  // before remains.
  A->SetAngInc(0);
  EXPECT_NEAR(A->GetAngInc(), -Pi, 1e-12) << "an arc never becomes straight this way";
  A->GetRect();
  // The list is emptied once here and not again, so the two counts below add up: none for the
  // ignored change, then one for the real one.
  J.Avisos.clear();
  A->SetAngInc(-Pi + 1e-10);
  EXPECT_EQ(J.AvisosDe(A), 0) << "a change within 1e-9 is ignored";
  // The property number may carry the mask of its kind when set; the plain number 134 reads the
  // same angle back.
  A->SetProp(134 | mpSegmento, Variant(Pi / 3));
  EXPECT_NEAR(A->GetProp(134).ComoDouble(), Pi / 3, 1e-12);
  EXPECT_EQ(J.AvisosDe(A), 1);
  A->SetProp(142, Variant(1.0));
  EXPECT_NEAR(A->GetAngInc(), Pi, 1e-12) << "curvature is the bulge";
}

TEST(Segmento, MovingAPointResolvesTheTwoSegmentsThatMeetThere) {
  TJobGeom J;
  TContorno *Con = J.Contorno({{0, 0, Pi / 3}, {4, 0, Pi / 3}, {4, 4, Pi / 3}, {0, 4, Pi / 3}});
  // Vertex 3 is the end of segment 2 and the start of segment 3, so both arcs need a new centre
  // and radius although only one segment was touched.
  Con->GetSeg(3)->SetVec({6, 6});
  for (int32_t I : {2, 3}) {
    TArco *A = Arco(Con, I);
    TRPoint Centro;
    double Radio = 0;
    // The expected circle is worked out afresh from the arc's present start, end and angle, which
    // exposes a centre or radius left over from before the move.
    AngToCenRad(A->GetVec(), A->GetFin(), A->GetAngInc(), Centro, Radio);
    ExpectPunto(A->GetCentro(), Centro, "segment " + std::to_string(I));
    EXPECT_NEAR(A->GetRadio(), Radio, 1e-9) << I;
    EXPECT_NEAR(edist(A->GetCentro(), A->GetFin()), A->GetRadio(), 1e-6) << "its end is on its circle";
  }
}

TEST(Segmento, NextAndPreviousAreCyclic) {
  TJobGeom J;
  TContorno *Con = J.Contorno(CuadradoAntihorario());
  EXPECT_EQ(Con->GetSeg(4)->GetSgte(), Con->GetSeg(1));
  EXPECT_EQ(Con->GetSeg(1)->GetPrevio(), Con->GetSeg(4));
  // With no contour to supply a neighbour, the segment's start and end are the same point, which
  // is why its length is 0.
  TLinea Suelta(&J.Vix, TRPoint{3, 3});
  EXPECT_EQ(Suelta.GetSgte(), &Suelta) << "outside a contour a segment is its own neighbour";
  EXPECT_EQ(Suelta.GetLongitud(), 0);
  EXPECT_EQ(Con->GetSeg(2)->GetProp(125).GetObjeto(), Con->GetSeg(3));
}

TEST(Segmento, DeletingASegmentResolvesTheOneBefore) {
  TJobGeom J;
  TContorno *Con = J.Contorno({{0, 0, Pi / 2}, {2, 0}, {2, 2}});
  // Removing the vertex (2, 0) leaves an arc from (0, 0) to (2, 2) and a closing line back, of
  // length sqrt(8). The arc's stored end, centre and radius all depend on the vertex that has
  // gone.
  Con->GetSegmentos()->Eliminar(2);
  TArco *A = Arco(Con, 1);
  ExpectPunto(A->GetFin(), {2, 2}, "the arc now ends at the old third point");
  EXPECT_NEAR(edist(A->GetCentro(), {2, 2}), A->GetRadio(), 1e-6);
  EXPECT_NEAR(Con->GetLongitud(), A->GetLongitud() + std::sqrt(8.0), 1e-6) << "the contour's length follows";
}

TEST(Segmento, PolylinesNeverHoldTheEndPoint) {
  TJobGeom J;
  TContorno *Con = J.Contorno({{1, 0, Pi}, {-1, 0}});
  Con->SetAproxLin(0.01);
  ARPoint Linea = Con->GetSeg(2)->GetPoliLinea();
  ASSERT_EQ(Linea.size(), 1u);
  ExpectPunto(Linea[0], {-1, 0}, "a line stands for its start alone");
  ARPoint Curva = Con->GetSeg(1)->GetPoliLinea();
  ASSERT_GT(Curva.size(), 2u);
  ExpectPunto(Curva.front(), {1, 0}, "starts at the arc's start");
  for (const TRPoint &P : Curva) {
    EXPECT_FALSE((P == TRPoint{-1, 0})) << "the end point belongs to the next segment";
    // A convex arc of a counter-clockwise outline lies outside the circle,
    // within the tolerance.
    EXPECT_GE(P.GetModulo(), 1 - 1e-9);
    // The tolerance set above, 0.01, is the furthest a vertex may stray outside the unit circle;
    // 1e-9 only absorbs rounding.
    EXPECT_LE(P.GetModulo(), 1 + 0.01 + 1e-9);
  }
  EXPECT_EQ(Con->GetSeg(1)->GetSignoFabri(), 1);
  // The same arc now bounds a hole, so the approximation must change sides: its vertices may lie
  // on the circle or inside it, but not beyond it.
  Con->SetTipoTopol(ttInterior);
  EXPECT_EQ(Con->GetSeg(1)->GetSignoFabri(), -1) << "a hole keeps its material outside";
  for (const TRPoint &P : Con->GetSeg(1)->GetPoliLinea())
    EXPECT_LE(P.GetModulo(), 1 + 1e-9);
}

TEST(Segmento, ArcsTransformWithTheirContour) {
  struct {
    const char *Nombre;
    // The lambdas capture nothing, so they convert to plain function pointers and each row can
    // carry its own transformation.
    void (*Aplicar)(TContorno &);
    TRPoint Centro;
    // Both mirrors reverse the direction of travel and so the sign of AngInc. In the Y axis the
    // start (4, 0) goes to (-4, 0), which seen from the centre (-3, 0) is at angle Pi.
    double AngIni, AngInc;
  } Casos[] = {
      {"rotate a quarter", [](TContorno &C) { C.Rotar(Pi / 2); }, {0, 3}, Pi / 2, Pi / 2},
      {"scale by 2", [](TContorno &C) { C.Escalar(2); }, {6, 0}, 0, Pi / 2},
      {"mirror in the X axis", [](TContorno &C) { C.Reflejar(0); }, {3, 0}, 0, -Pi / 2},
      {"mirror in the Y axis", [](TContorno &C) { C.Reflejar(Pi / 2); }, {-3, 0}, Pi, -Pi / 2},
  };
  for (const auto &C : Casos) {
    TJobGeom J;
    // A quarter of radius 1 about (3, 0) from (4, 0) to (3, 1).
    TContorno *Con = J.Contorno({{4, 0, Pi / 2}, {3, 1}});
    C.Aplicar(*Con);
    TArco *A = Arco(Con, 1);
    ExpectPunto(A->GetCentro(), C.Centro, C.Nombre, 1e-6);
    // The difference goes through RadianNorm because Pi and -Pi name the same direction.
    EXPECT_NEAR(RadianNorm(A->GetAngIni() - C.AngIni), 0, 1e-6) << C.Nombre;
    EXPECT_NEAR(A->GetAngInc(), C.AngInc, 1e-9) << C.Nombre;
    EXPECT_NEAR(edist(A->GetCentro(), A->GetVec()), A->GetRadio(), 1e-6) << C.Nombre;
    EXPECT_NEAR(edist(A->GetCentro(), A->GetFin()), A->GetRadio(), 1e-6) << C.Nombre;
  }
}

TEST(Segmento, ComparisonIsRelativeToTheContourAndKindSensitive) {
  TJobGeom J;
  TContorno *A = J.Contorno({{0, 0, 1}, {2, 0}, {2, 2}});
  TContorno *B = J.Contorno({{10, 10, 1}, {12, 10}, {12, 12}});
  // These are the vertices of B without the arc, so segment 1 differs from its counterparts only
  // in kind.
  TContorno *Lineas = J.Contorno({{10, 10}, {12, 10}, {12, 12}});
  EXPECT_TRUE(A->GetSeg(1)->IgualGeom(*B->GetSeg(1))) << "same shape elsewhere";
  EXPECT_TRUE(A->GetSeg(2)->IgualGeom(*B->GetSeg(2)));
  EXPECT_FALSE(Lineas->GetSeg(1)->IgualGeom(*A->GetSeg(1))) << "a line is no arc, asked from the line";
  EXPECT_FALSE(A->GetSeg(1)->IgualGeom(*Lineas->GetSeg(1))) << "nor from the arc";
  // The end points stay where they were; the changed angle alone must make the two arcs differ.
  Arco(B, 1)->SetAngInc(1.5);
  EXPECT_FALSE(A->GetSeg(1)->IgualGeom(*B->GetSeg(1)));
}

TEST(Segmento, ReversedSegmentsStartAtTheEnd) {
  TJobGeom J;
  TContorno *Con = J.Contorno({{1, 0, Pi / 2}, {0, 1}});
  // The reversed segment is a new object owned by the caller and lies outside the contour, so only
  // its own start and angle are checked.
  std::unique_ptr<TSegmento> O = Con->GetSeg(1)->Opuesto();
  ExpectPunto(O->GetVec(), {0, 1}, "arc");
  EXPECT_NEAR(static_cast<TArco *>(O.get())->GetAngInc(), -Pi / 2, 1e-12);
  O = Con->GetSeg(2)->Opuesto();
  EXPECT_EQ(O->GetTipo(), tsLinea);
  ExpectPunto(O->GetVec(), {1, 0}, "line");
}

TEST(Segmento, DrawingMapsEveryPoint) {
  TJobGeom J;
  TContorno *Con = J.Contorno({{1, 0, Pi / 2}, {0, 1}});
  TDibujoGrabador D;
  // Mirror in the X axis, then move by (10, 0).
  Con->GetSeg(1)->Dibujar(D, {10, 0}, TTrMat::Create(tSimetria, 0));
  Con->GetSeg(2)->Dibujar(D, {10, 0}, TTrMat::Create(tSimetria, 0));
  ASSERT_EQ(D.Trazos.size(), 2u);
  const auto &A = D.Trazos[0];
  EXPECT_EQ(A.Op, "Arco");
  // Centre, start, end, radius, start angle and included angle, in that order. The end (0, 1) is
  // mirrored to (0, -1) and then moved to (10, -1); the mirror also turns the angle negative.
  std::vector<double> Esperado{10, 0, 11, 0, 10, -1, 1, 0, -Pi / 2};
  ASSERT_EQ(A.Args.size(), Esperado.size());
  for (size_t K = 0; K < Esperado.size(); ++K)
    EXPECT_NEAR(A.Args[K], Esperado[K], 1e-9) << "argument " << K;
  EXPECT_EQ(D.Trazos[1].Op, "Linea");
  // The line runs from (10, -1) to (11, 0): argument 1 is the Y of its start and argument 2 the X
  // of its end.
  EXPECT_NEAR(D.Trazos[1].Args[1], -1, 1e-9);
  EXPECT_NEAR(D.Trazos[1].Args[2], 11, 1e-9);
}

TEST(Segmento, PropertiesOfLinesAndArcs) {
  TJobGeom J;
  TContorno *Con = J.Contorno({{1, 0, Pi}, {-1, 0}});
  TSegmento *L = Con->GetSeg(2);
  TSegmento *A = Con->GetSeg(1);
  EXPECT_THROW(L->GetProp(28), EPropInvalida) << "a line has no orientation";
  EXPECT_EQ(A->GetProp(28).ComoInt(), 1);
  // Unlike property 28, this one exists for a line but has no value, so reading it must not throw.
  EXPECT_TRUE(L->GetProp(140).EsVacio());
  EXPECT_EQ(A->GetProp(147).ComoInt(), 1);
  EXPECT_EQ(L->GetProp(147).ComoInt(), 0);
  EXPECT_EQ(A->GetProp(61).GetObjeto(), Con);
  EXPECT_EQ(L->GetProp(158).HighBound(1), 1) << "one row for the start point";
  EXPECT_NEAR(A->GetProp(141).VecY(), 0, 1e-9) << "an arc's centre";
  TRelaciones Rel;
  L->Relaciones(Rel);
  ASSERT_EQ(Rel.size(), 1u);
  EXPECT_EQ(Rel[0].Mascara, mpSegmento);
  for (uint8_t N : Rel[0].Props)
    EXPECT_TRUE(N != 1 && N != 61 && N != 97 && N != 107) << int(N);
}

} // namespace

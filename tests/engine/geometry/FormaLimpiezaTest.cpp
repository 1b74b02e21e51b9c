// FormaLimpiezaTest.cpp - putting a shape in order: joining cables,
// assigning topology and rectifying arcs.
#include "Geometria.h"

#include "geometry/Forma.h"
#include "model/Pieza.h"
#include "model/Salida.h"
#include "model/Vixorio.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace prueba;

namespace {

// A job whose first piece holds a shape.
struct TJobLimpieza {
  // Declared before Pieza, which the constructor's initialiser list takes from Vix.GetPiezas();
  // members are built in declaration order, so moving Vix lower would use it before it exists.
  TVix Vix;
  // Pieza and Forma are plain pointers to objects held by the job, so they must not outlive Vix
  // and are not deleted here.
  TPieza *Pieza;
  TForma *Forma;

  TJobLimpieza() : Pieza(Vix.GetPiezas()->Agregar()) {
    Pieza->SetForma(std::make_unique<TForma>(&Vix));
    // The unique_ptr has been handed to the piece, so the pointer kept for the tests is read back
    // from it.
    Forma = Pieza->GetForma();
  }

  // A contour of the vertices, placed by Ref (a simple reference at the
  // origin when none).
  TContorno *Contorno(const std::vector<TVertice> &Vertices, TTipoTopol Tipo = ttExterior,
                      std::unique_ptr<TRefCon> Ref = nullptr) {
    auto C = std::make_unique<TContorno>(&Vix);
    C->SetTipoTopol(Tipo);
    // Each vertex is the start of a segment that runs to the next one. An included angle of
    // exactly 0 gives a line and a signed one gives an arc: {{1, 0, Pi}, {-1, 0}} is a half circle
    // from (1, 0) to (-1, 0). In a cable the last vertex only marks the end.
    for (const TVertice &V : Vertices) {
      if (V.AngInc == 0)
        C->GetSegmentos()->Agregar(std::make_unique<TLinea>(&Vix, TRPoint{V.X, V.Y}));
      else
        C->GetSegmentos()->Agregar(std::make_unique<TArco>(&Vix, TRPoint{V.X, V.Y}, V.AngInc));
    }
    // C is empty once moved, so the reference is added through K, the pointer that the list
    // returns.
    auto *K = static_cast<TContorno *>(Forma->GetContornos()->Agregar(std::move(C)));
    K->GetRefs()->Agregar(Ref ? std::move(Ref) : std::make_unique<TRefCon>(&Vix, 0.0, 0.0));
    return K;
  }

  int32_t Contornos() const { return Forma->GetContornos()->Contador(); }
};

// The four corners from (X, Y), without repeating the first: Cuadrado(1, 0, 1) gives (1, 0), (2,
// 0), (2, 1), (1, 1). The closing side is implied by the contour's type.
std::vector<TVertice> Cuadrado(double X, double Y, double Lado) {
  return {{X, Y}, {X + Lado, Y}, {X + Lado, Y + Lado}, {X, Y + Lado}};
}

// The points of the contour's items, in order.
std::vector<TRPoint> Puntos(const TContorno &C) {
  // Only the positions are collected. The arcs' angles are lost, so a line and an arc through the
  // same points look alike; tests that care about the curve check orientation, area or length as
  // well.
  std::vector<TRPoint> P;
  for (int32_t I = 1; I <= C.GetSegmentos()->Contador(); ++I)
    P.push_back(C.GetSeg(I)->GetVec());
  return P;
}

// True when the points run through Esperados in order, cyclically and in
// either direction (for a closed contour), or from either end (for a cable).
bool MismoRecorrido(std::vector<TRPoint> P, const std::vector<TRPoint> &Esperados, bool Cerrado) {
  // Equal sizes are needed before the indexing below, which reads Esperados up to P's length.
  if (P.size() != Esperados.size())
    return false;
  const size_t N = P.size();
  // The first pass tries the points as they come, the second after reversing them. P is taken by
  // value, so the caller's list keeps its order.
  for (int Sentido = 0; Sentido < 2; ++Sentido) {
    // A closed contour may start at any vertex. Points (1, 0), (0, 0), (0, 1), (1, 1) match a
    // square listed as (0, 0), (1, 0), (1, 1), (0, 1) on the second pass with Inicio 2. An open
    // path is tried from index 0 only, because another start would wrap from its end to its
    // beginning.
    for (size_t Inicio = 0; Inicio < (Cerrado ? N : 1); ++Inicio) {
      bool Igual = true;
      for (size_t I = 0; I < N && Igual; ++I)
        Igual = P[(Inicio + I) % N] == Esperados[I];
      if (Igual)
        return true;
    }
    std::reverse(P.begin(), P.end());
  }
  return false;
}

// --- Joining cables -------------------------------------------------------------------------

struct TCable {
  // In the cable's own coordinates; the reference shifts them. Vertex (1, 0) with the reference
  // (5, 5) lies at (6, 5) in the shape.
  std::vector<TVertice> Vertices;
  double X = 0, Y = 0; // the simple reference
};

// The points are in the shape's coordinates, since a joined contour is expected to carry its
// position in its vertices.
struct TContornoEsperado {
  TTipoTopol Tipo;
  std::vector<TRPoint> Puntos;
};

// Each case places its cables in a fresh shape, joins them and pairs the resulting contours with
// the expected ones in whatever order they come out.
TEST(FormaLimpieza, JoinsCablesWhoseEndsMeet) {
  const double H = Pi; // a half circle
  struct {
    const char *Nombre;
    std::vector<TCable> Cables;
    std::vector<TContornoEsperado> Esperados;
  } Casos[] = {
      {"four lines of a square",
       {{{{0, 0}, {1, 0}}}, {{{1, 0}, {1, 1}}}, {{{1, 1}, {0, 1}}}, {{{0, 1}, {0, 0}}}},
       {{ttExterior, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}}}},
      {"a square of lines pointing every way",
       {{{{1, 0}, {0, 0}}}, {{{1, 0}, {1, 1}}}, {{{0, 1}, {1, 1}}}, {{{0, 1}, {0, 0}}}},
       {{ttExterior, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}}}},
      {"ends 0.00005 apart meet",
       {{{{0, 0}, {1, 0.00005}}}, {{{1, 0}, {2, 0}}}},
       {{ttCable, {{0, 0}, {1, 0.00005}, {2, 0}}}}},
      {"ends 0.001 apart do not",
       {{{{0, 0}, {1, 0.001}}}, {{{1, 0}, {2, 0}}}},
       {{ttCable, {{0, 0}, {1, 0.001}}}, {ttCable, {{1, 0}, {2, 0}}}}},
      {"three cables at one point",
       {{{{0, 0}, {1, 0}}}, {{{1, 0}, {2, 0}}}, {{{1, 0}, {1, 1}}}},
       {{ttCable, {{0, 0}, {1, 0}, {2, 0}}}, {ttCable, {{1, 0}, {1, 1}}}}},
      {"reversed chain in the middle",
       {{{{0, 0}, {1, 0}}}, {{{2, 0}, {1, 0}}}, {{{2, 0}, {3, 0}}}, {{{4, 0}, {3, 0}}}},
       {{ttCable, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}}}},
      {"placed by their references",
       {{{{0, 0}, {1, 0}}, 5, 5}, {{{0, 0}, {0, 1}}, 6, 5}},
       {{ttCable, {{5, 5}, {6, 5}, {6, 6}}}}},
      {"two half circles, one reversed",
       {{{{1, 0, -H}, {-1, 0}}}, {{{1, 0, H}, {-1, 0}}}},
       {{ttExterior, {{1, 0}, {-1, 0}}}}},
      {"a polyline and its closing line",
       {{{{0, 0}, {2, 0}, {2, 2}}}, {{{0, 0}, {2, 2}}}},
       {{ttExterior, {{0, 0}, {2, 0}, {2, 2}}}}},
  };
  for (const auto &C : Casos) {
    TJobLimpieza J;
    for (const TCable &K : C.Cables)
      J.Contorno(K.Vertices, ttCable, std::make_unique<TRefCon>(&J.Vix, K.X, K.Y));
    J.Forma->UnirCables();
    // Stopping on a different count makes the pairing below conclusive: with equal counts, a
    // contour that matches nothing leaves some expected entry unclaimed.
    ASSERT_EQ(J.Contornos(), static_cast<int32_t>(C.Esperados.size())) << C.Nombre;
    std::vector<bool> Hallado(C.Esperados.size(), false);
    for (int32_t I = 1; I <= J.Contornos(); ++I) {
      TContorno *K = J.Forma->GetCon(I);
      ASSERT_EQ(K->GetRefs()->Contador(), 1) << C.Nombre;
      EXPECT_EQ(K->GetRef(1)->GetTipo(), rcSimple) << C.Nombre;
      // The original offsets must have moved into the vertices, leaving one reference at the
      // origin. An offset kept here as well would shift the contour twice.
      ExpectPunto(K->GetRef(1)->GetVec(), {0, 0}, C.Nombre);
      EXPECT_EQ(K->GetInstancias(), 1) << C.Nombre;
      // Each contour claims the first free entry that fits. The flag stops two equal contours from
      // both claiming the same entry.
      for (size_t E = 0; E < C.Esperados.size(); ++E)
        if (!Hallado[E] && K->GetTipoTopol() == C.Esperados[E].Tipo &&
            MismoRecorrido(Puntos(*K), C.Esperados[E].Puntos, K->GetTipoTopol() != ttCable)) {
          Hallado[E] = true;
          break;
        }
    }
    for (size_t E = 0; E < C.Esperados.size(); ++E)
      EXPECT_TRUE(Hallado[E]) << C.Nombre << ": contour " << E + 1;
  }
}

// Both halves start at (1, 0) and end at (-1, 0) with opposite turns, so one has to be reversed to
// close the loop. Reversing swaps its ends and must also flip the sign of its angle; swapping the
// ends alone would lay both arcs on the same side and enclose nothing.
TEST(FormaLimpieza, JoinedContourRunsOneWay) {
  TJobLimpieza J;
  const double H = Pi;
  J.Contorno({{1, 0, -H}, {-1, 0}}, ttCable);
  J.Contorno({{1, 0, H}, {-1, 0}}, ttCable);
  J.Forma->UnirCables();
  ASSERT_EQ(J.Contornos(), 1);
  TContorno *K = J.Forma->GetCon(1);
  ASSERT_EQ(K->GetSegmentos()->Contador(), 2);
  // The casts to TArco below are unchecked, so the type is asserted first.
  for (int32_t I = 1; I <= 2; ++I)
    ASSERT_EQ(K->GetSeg(I)->GetTipo(), tsArco);
  auto *A = static_cast<TArco *>(K->GetSeg(1));
  auto *B = static_cast<TArco *>(K->GetSeg(2));
  EXPECT_EQ(A->GetOrientacion(), B->GetOrientacion()) << "the reversed half turns with the other";
  EXPECT_NEAR(K->GetAreaMed(), Pi, 1e-6) << "a whole circle";
  EXPECT_NEAR(K->GetLongitud(), 2 * Pi, 1e-6);
}

TEST(FormaLimpieza, SquareOfCablesBecomesOneOuterContour) {
  TJobLimpieza J;
  // Braced initialisers are evaluated left to right, so the cables enter the shape in order around
  // the square.
  TContorno *Cables[] = {J.Contorno({{0, 0}, {1, 0}}, ttCable), J.Contorno({{1, 0}, {1, 1}}, ttCable),
                         J.Contorno({{1, 1}, {0, 1}}, ttCable), J.Contorno({{0, 1}, {0, 0}}, ttCable)};
  (void)Cables;
  J.Forma->UnirCables();
  ASSERT_EQ(J.Contornos(), 1) << "the four cables are gone";
  TContorno *K = J.Forma->GetCon(1);
  EXPECT_EQ(K->GetTipoTopol(), ttExterior);
  // Eight cable vertices reduce to four: each shared end is stored once, and the last end falls on
  // the first start.
  EXPECT_EQ(K->GetSegmentos()->Contador(), 4);
  EXPECT_NEAR(K->GetAreaMed(), 1, 1e-9);
  EXPECT_NEAR(J.Forma->GetAreaMed(), 1, 1e-9);
  EXPECT_NEAR(J.Forma->GetFig()->GetAreaMed(), 1, 1e-9) << "the figure fills the square";
}

// Three contours that the join must pass over: a cable placed by a matrix, a closed outline and a
// cable without segments. The first ends at (1, 0), exactly on a corner of the square, so a join
// that ignored type or kind of reference would have something to connect.
TEST(FormaLimpieza, MatricesClosedContoursAndEmptyCablesAreLeftAlone) {
  TJobLimpieza J;
  TContorno *Polar = J.Contorno({{0, 0}, {1, 0}}, ttCable,
                                std::make_unique<TMatrizPolar>(&J.Vix, 0, 0, 5, 0, Pi / 2, 4, false));
  TContorno *Cerrado = J.Contorno(Cuadrado(1, 0, 1));
  auto Vacio = std::make_unique<TContorno>(&J.Vix);
  Vacio->SetTipoTopol(ttCable);
  auto *SinSegmentos = static_cast<TContorno *>(J.Forma->GetContornos()->Agregar(std::move(Vacio)));
  SinSegmentos->GetRefs()->Agregar(std::make_unique<TRefCon>(&J.Vix, 0.0, 0.0));
  J.Forma->UnirCables();
  ASSERT_EQ(J.Contornos(), 3);
  // Comparing pointers shows that the same objects stay in the same positions, not equal contours
  // rebuilt in their place.
  EXPECT_EQ(J.Forma->GetCon(1), Polar);
  EXPECT_EQ(Polar->GetRefs()->Contador(), 1);
  EXPECT_EQ(Polar->GetSegmentos()->Contador(), 2);
  EXPECT_EQ(J.Forma->GetCon(2), Cerrado);
  EXPECT_EQ(J.Forma->GetCon(3), SinSegmentos);

  // A shape without contours must go through the join unchanged.
  TJobLimpieza Vacia;
  Vacia.Forma->UnirCables();
  EXPECT_EQ(Vacia.Contornos(), 0);
}

TEST(FormaLimpieza, SimpleReferencesGoAndMatricesStay) {
  // One cable placed twice simply and once by a matrix: the simple copies
  // join their neighbours, the matrix keeps the cable.
  TJobLimpieza J;
  TContorno *C = J.Contorno({{0, 0}, {1, 0}}, ttCable);
  // With the reference at the origin this gives copies from (0, 0) to (1, 0) and from (1, 0) to
  // (2, 0), which meet at (1, 0).
  C->GetRefs()->Agregar(std::make_unique<TRefCon>(&J.Vix, 1.0, 0.0));
  C->GetRefs()->Agregar(std::make_unique<TMatrizRect>(&J.Vix, 0, 10, 2, 2, 0, 2, 1));
  J.Forma->UnirCables();
  ASSERT_EQ(J.Contornos(), 2);
  // The original cable keeps its place in the list with only its matrix left; the chain made from
  // its simple copies comes after it.
  EXPECT_EQ(J.Forma->GetCon(1), C);
  ASSERT_EQ(C->GetRefs()->Contador(), 1);
  EXPECT_EQ(C->GetRef(1)->GetTipo(), rcMatrizRect);
  EXPECT_EQ(C->GetInstancias(), 1);
  TContorno *K = J.Forma->GetCon(2);
  EXPECT_EQ(K->GetTipoTopol(), ttCable);
  EXPECT_TRUE(MismoRecorrido(Puntos(*K), {{0, 0}, {1, 0}, {2, 0}}, false));
}

TEST(FormaLimpieza, SingleSegmentBackToItsStartStaysACable) {
  // A line from a point to itself closes nothing: as an outer contour it
  // would be one degenerate segment.
  TJobLimpieza J;
  J.Contorno({{3, 3}, {3, 3}}, ttCable);
  J.Forma->UnirCables();
  ASSERT_EQ(J.Contornos(), 1);
  EXPECT_EQ(J.Forma->GetCon(1)->GetTipoTopol(), ttCable);
  // Both points stay, although they coincide. Dropping the repeated end, as in a closed chain,
  // would leave a single point.
  EXPECT_EQ(J.Forma->GetCon(1)->GetSegmentos()->Contador(), 2);
}

TEST(FormaLimpieza, JoinedChainEqualToAContourMerges) {
  TJobLimpieza J;
  // Its own vertices are the same as those of the chain that the next two cables form at Y = 0;
  // only the placement differs. The result is therefore one contour with two references.
  J.Contorno({{0, 0}, {1, 0}, {2, 0}}, ttCable, std::make_unique<TRefCon>(&J.Vix, 0.0, 5.0));
  J.Contorno({{0, 0}, {1, 0}}, ttCable);
  J.Contorno({{1, 0}, {2, 0}}, ttCable);
  // The existing cable meets nothing (it lies at Y = 5) and is itself rejoined.
  J.Forma->UnirCables();
  ASSERT_EQ(J.Contornos(), 1);
  TContorno *K = J.Forma->GetCon(1);
  ASSERT_EQ(K->GetRefs()->Contador(), 2) << "both copies stay";
  EXPECT_EQ(K->GetInstancias(), 2);
  // The rectangle reaches from Y = 0 to Y = 5 only if both placements survive the merge.
  TRRect R = J.Forma->GetRect();
  EXPECT_EQ(R, TRRect::Create(0, 0, 2, 5));
}

// --- Assigning topology ---------------------------------------------------------------------

TEST(FormaLimpieza, AssignsOutlinesAndContoursInsideThem) {
  // A square by its lower corner and side, with the type it should end up with.
  struct TCuadrado {
    double X, Y, Lado;
    TTipoTopol Esperado;
  };
  // The cases fix the rules: sharing area with a larger outline makes a contour interior even if
  // it sticks out (8 to 13 against 0 to 10), sharing just an edge does not, nesting does not
  // alternate, and between equals the first in the list is outer.
  struct {
    const char *Nombre;
    std::vector<TCuadrado> Cuadrados;
  } Casos[] = {
      {"a square inside another", {{2, 2, 2, ttInterior}, {0, 0, 10, ttExterior}}},
      {"and a third outside both", {{2, 2, 2, ttInterior}, {0, 0, 10, ttExterior}, {20, 0, 3, ttExterior}}},
      {"two overlapping outlines", {{0, 0, 10, ttExterior}, {8, 8, 5, ttInterior}}},
      {"touching at a side only", {{0, 0, 10, ttExterior}, {10, 0, 5, ttExterior}}},
      {"a hole inside a hole", {{0, 0, 10, ttExterior}, {1, 1, 8, ttInterior}, {2, 2, 2, ttInterior}}},
      {"equal rectangles: the first is outer", {{0, 0, 4, ttExterior}, {0, 0, 4, ttInterior}}},
  };
  for (const auto &C : Casos) {
    TJobLimpieza J;
    std::vector<TContorno *> K;
    // Every square starts as interior, so an outer result can only come from the assignment.
    for (const TCuadrado &Q : C.Cuadrados)
      K.push_back(J.Contorno(Cuadrado(Q.X, Q.Y, Q.Lado), ttInterior));
    // This diagonal crosses the squares at the origin, yet a cable must keep its type.
    TContorno *Cable = J.Contorno({{0, 0}, {5, 5}}, ttCable);
    J.Forma->AsignarTopol(ttInterior);
    for (size_t I = 0; I < K.size(); ++I)
      EXPECT_EQ(K[I]->GetTipoTopol(), C.Cuadrados[I].Esperado) << C.Nombre << ": square " << I + 1;
    EXPECT_EQ(Cable->GetTipoTopol(), ttCable) << C.Nombre;
  }
}

TEST(FormaLimpieza, TopologyUsesEveryReferenceAndSkipsContoursWithout) {
  TJobLimpieza J;
  // A small square placed twice far apart spans more than the big one.
  TContorno *Pequeno = J.Contorno(Cuadrado(0, 0, 1), ttInterior);
  // The copies cover 0 to 1 and 30 to 31, so the rectangle around them is 31 x 31 against the
  // other's 5 x 5. The square at 10 to 15 lies inside that rectangle and becomes interior, though
  // neither copy touches it.
  Pequeno->GetRefs()->Agregar(std::make_unique<TRefCon>(&J.Vix, 30.0, 30.0));
  TContorno *Grande = J.Contorno(Cuadrado(10, 10, 5), ttExterior);
  // Built by hand because the Contorno helper adds a reference to everything it makes.
  auto Suelto = std::make_unique<TContorno>(&J.Vix);
  Suelto->SetTipoTopol(ttInterior);
  for (const TVertice &V : Cuadrado(0, 0, 1))
    Suelto->GetSegmentos()->Agregar(std::make_unique<TLinea>(&J.Vix, TRPoint{V.X, V.Y}));
  auto *SinRefs = static_cast<TContorno *>(J.Forma->GetContornos()->Agregar(std::move(Suelto)));
  J.Forma->AsignarTopol(ttInterior);
  EXPECT_EQ(Pequeno->GetTipoTopol(), ttExterior);
  EXPECT_EQ(Grande->GetTipoTopol(), ttInterior);
  EXPECT_EQ(SinRefs->GetTipoTopol(), ttExterior) << "an empty rectangle overlaps nothing";
}

// --- Rectifying -----------------------------------------------------------------------------

TEST(FormaLimpieza, RectifyReplacesArcsByTheFigureOutline) {
  struct {
    const char *Nombre;
    double X, Y;
  } Casos[] = {{"about the origin", 0, 0}, {"away from it", 40, -20}};
  for (const auto &C : Casos) {
    TJobLimpieza J;
    // Switched on so that the outline encloses the circle, which the area check relies on.
    // Rectifying is expected to leave the option off, as the last check of the loop confirms.
    J.Vix.GetSalida()->SetOpcion(osCrecerFiguras, true);
    // Two half turns in the same direction, from (10, 0) to (-10, 0) and back, make a full circle
    // of radius 10.
    TContorno *Circulo = J.Contorno({{10, 0, -Pi}, {-10, 0, -Pi}}, ttExterior,
                                    std::make_unique<TRefCon>(&J.Vix, C.X, C.Y));
    Circulo->SetAproxLin(0.01);
    TFigura *F = J.Forma->GetFig();
    ASSERT_EQ(F->Contador(), 1) << C.Nombre;
    // The polyline and the centre are stored before rectifying, because that replaces the contours
    // they come from.
    const ARPoint Poli = F->GetCon(1)->GetPoliLinea();
    const TRPoint Centro = J.Forma->GetRect().Centro();
    ASSERT_GT(Poli.size(), 10u) << C.Nombre;
    J.Forma->Rectificar();
    ASSERT_EQ(J.Contornos(), 1) << C.Nombre;
    TContorno *K = J.Forma->GetCon(1);
    EXPECT_EQ(K->GetTipoTopol(), ttExterior) << C.Nombre;
    ASSERT_EQ(K->GetRefs()->Contador(), 1) << C.Nombre;
    ExpectPunto(K->GetRef(1)->GetVec(), {0, 0}, C.Nombre);
    // The figure's polyline repeats its first point at the end, while a closed contour does not,
    // hence one segment fewer than points.
    ASSERT_EQ(static_cast<size_t>(K->GetSegmentos()->Contador()), Poli.size() - 1)
        << C.Nombre << ": the closing point is left out";
    for (int32_t I = 1; I <= K->GetSegmentos()->Contador(); ++I) {
      EXPECT_EQ(K->GetSeg(I)->GetTipo(), tsLinea) << C.Nombre;
      // The figure's points are relative to the centre of the shape's rectangle, so the centre is
      // added to compare them with the design. At the origin the shift is about zero; the case at
      // (40, -20) is the one that would expose a missing shift.
      ExpectPunto(K->GetSeg(I)->GetVec(), Poli[static_cast<size_t>(I - 1)] + Centro, C.Nombre, 1e-4);
    }
    // The polyline keeps the circle inside it, within the tolerance.
    EXPECT_GE(K->GetAreaMed(), Pi * 100) << C.Nombre;
    // The bounds are about 314.2 and 320.5: no smaller than the circle, and no larger than one
    // with a radius 0.1 greater.
    EXPECT_LE(K->GetAreaMed(), Pi * 10.1 * 10.1) << C.Nombre;
    EXPECT_FALSE(J.Vix.GetSalida()->GetOpcion(osCrecerFiguras)) << C.Nombre;
  }
}

TEST(FormaLimpieza, RectifyKeepsHolesAndCables) {
  TJobLimpieza J;
  J.Contorno(Cuadrado(0, 0, 10));
  J.Contorno(Cuadrado(3, 3, 4), ttInterior);
  J.Contorno({{20, 0}, {24, 0}, {24, 2}}, ttCable);
  // Counted beforehand, since rectifying must produce one contour for each contour of this figure.
  const int32_t Figura = J.Forma->GetFig()->Contador();
  J.Forma->Rectificar();
  ASSERT_EQ(J.Contornos(), Figura);
  int32_t Exteriores = 0, Interiores = 0, Cables = 0;
  for (int32_t I = 1; I <= J.Contornos(); ++I) {
    TContorno *K = J.Forma->GetCon(I);
    switch (K->GetTipoTopol()) {
    case ttExterior:
      ++Exteriores;
      EXPECT_EQ(K->GetSegmentos()->Contador(), 4);
      break;
    case ttInterior:
      ++Interiores;
      EXPECT_EQ(K->GetSegmentos()->Contador(), 4);
      break;
    case ttCable:
      ++Cables;
      // An open path has no repeated closing point, so none of its three points may be dropped.
      EXPECT_TRUE(MismoRecorrido(Puntos(*K), {{20, 0}, {24, 0}, {24, 2}}, false)) << "every point of a cable";
      break;
    }
  }
  EXPECT_EQ(Exteriores, 1);
  EXPECT_EQ(Interiores, 1);
  EXPECT_EQ(Cables, 1);
  // The hole is subtracted and the cable adds no area: 100 - 16 = 84. The cable does widen the
  // rectangle checked next, to X = 24.
  EXPECT_NEAR(J.Forma->GetAreaMed(), 100 - 16, 1e-6);
  EXPECT_EQ(J.Forma->GetRect(), TRRect::Create(0, 0, 24, 10));
}

TEST(FormaLimpieza, RectifyWithAnEmptyFigureKeepsTheShape) {
  // A figure that cannot be built (beyond the internal grid) is empty:
  // rectifying must not wipe the design.
  TJobLimpieza J;
  J.Contorno(Cuadrado(0, 0, 10));
  J.Contorno(Cuadrado(0, 0, 10), ttExterior, std::make_unique<TRefCon>(&J.Vix, 400000.0, 0.0));
  // The test means nothing unless the figure is really empty, so this is asserted before
  // rectifying.
  ASSERT_EQ(J.Forma->GetFig()->Contador(), 0);
  J.Forma->Rectificar();
  EXPECT_EQ(J.Contornos(), 2);

  TJobLimpieza Vacia;
  Vacia.Forma->Rectificar();
  EXPECT_EQ(Vacia.Contornos(), 0);
}

} // namespace

namespace {

TEST(FormaLimpieza, EndsCrowdedWithinTheToleranceStillJoin) {
  // Ends whose X differ by less than the tolerance are ordered by Y, which
  // is no strict ordering of the plane: a staircase of such ends must not
  // stop the join.
  for (int32_t N : {3, 8, 40}) {
    TJobLimpieza J;
    for (int32_t I = 0; I < N; ++I) {
      // For N = 3 the left ends are at X = 0.00018, 0.00012 and 0.00006 with Y = 0, 1 and 2.
      // Neighbours count as level in X, but the small steps add up: with N = 40 the first and last
      // are 0.00234 apart, so being level does not carry along the row.
      const double X = (N - I) * 0.00006, Y = I;
      // The left ends are 1 apart in Y, and the growing length keeps the right ends apart in X
      // too, so no pair can join and N cables must remain.
      J.Contorno({{X, Y}, {X + 5 + I, Y}}, ttCable);
    }
    EXPECT_NO_THROW(J.Forma->UnirCables()) << N;
    EXPECT_EQ(J.Contornos(), N) << N << ": no two ends meet";
  }
}

} // namespace

// ContornoTest.cpp - contours: area and orientation, polylines, reversal,
// merging, transformations, change reports, copies, properties and records.
#include "Geometria.h"

#include "model/Flujo.h"
#include "model/Ubicacion.h"
#include "model/VixExcepciones.h"

#include <functional>
#include <random>
#include <string>

using namespace prueba;

namespace {

// The area is unsigned and the direction is told apart by the orientation alone: 1
// counter-clockwise, -1 clockwise. An arc's sign is its own turning direction, so on a
// counter-clockwise outline a positive half turn bulges out. On a side of length 2 it has radius 1
// and adds pi/2 to the square's 4; a negative one takes the same amount away.
TEST(Contorno, AreaAndOrientation) {
  struct {
    const char *Nombre;
    std::vector<TVertice> Vertices;
    double Area;
    int32_t Orientacion;
  } Casos[] = {
      {"unit square counter-clockwise", CuadradoAntihorario(), 1, 1},
      {"unit square clockwise", CuadradoHorario(), 1, -1},
      {"circle of two clockwise half circles", CirculoHorario(), Pi, -1},
      {"square with a side bulging out", {{0, 0}, {2, 0, Pi}, {2, 2}, {0, 2}}, 4 + Pi / 2, 1},
      {"square with a side bulging in", {{0, 0}, {2, 0, -Pi}, {2, 2}, {0, 2}}, 4 - Pi / 2, 1},
  };
  for (const auto &C : Casos) {
    TJobGeom J;
    TContorno *Con = J.Contorno(C.Vertices);
    EXPECT_NEAR(Con->GetAreaMed(), C.Area, 1e-6) << C.Nombre;
    EXPECT_EQ(Con->GetOrientacion(), C.Orientacion) << C.Nombre;
  }
  TJobGeom J;
  TContorno *Circulo = J.Contorno(CirculoHorario());
  EXPECT_NEAR(Circulo->GetLongitud(), 2 * Pi, 1e-9);
  EXPECT_NEAR(Circulo->GetLargo(), 2, 1e-9);
  EXPECT_NEAR(Circulo->GetAncho(), 2, 1e-9);
}

// In an open chain the last vertex is only an end point and starts no segment. The three vertices
// here give two segments, of lengths 3 and 4; counting a closing side of length 5 would give 12
// instead of 7.
TEST(Contorno, OpenChainHasNoAreaNorOrientation) {
  TJobGeom J;
  TContorno *Con = J.Contorno({{0, 0}, {3, 0}, {3, 4}}, ttCable);
  EXPECT_EQ(Con->GetAreaMed(), 0);
  EXPECT_EQ(Con->GetOrientacion(), 0);
  EXPECT_NEAR(Con->GetLongitud(), 7, 1e-9) << "the two segments, not the closing one";
  EXPECT_EQ(Con->GetUltimo(), 2);
  const ARPoint &P = Con->GetPoliLinea();
  ASSERT_EQ(P.size(), 3u);
  ExpectPunto(P[0], {0, 0}, "first");
  ExpectPunto(P[2], {3, 4}, "stored order, end point included");
  TRRect R = Con->GetRect();
  EXPECT_NEAR(R.X2, 3, 1e-9);
  EXPECT_NEAR(R.Y2, 4, 1e-9);
}

// The polyline's direction depends on the kind of contour and not on the order in which the
// vertices were given, so both orders are tried for each kind.
TEST(Contorno, PolylinesRunOutlinesClockwiseAndHolesCounterClockwise) {
  struct {
    const char *Nombre;
    std::vector<TVertice> Vertices;
    TTipoTopol Tipo;
    bool Horaria;
  } Casos[] = {
      {"counter-clockwise outline", CuadradoAntihorario(), ttExterior, true},
      {"clockwise outline", CuadradoHorario(), ttExterior, true},
      {"clockwise hole", CuadradoHorario(), ttInterior, false},
      {"counter-clockwise hole", CuadradoAntihorario(), ttInterior, false},
  };
  for (const auto &C : Casos) {
    TJobGeom J;
    TContorno *Con = J.Contorno(C.Vertices, C.Tipo);
    const ARPoint &P = Con->GetPoliLinea();
    // Four corners and the first one repeated, which lets the sum below run over consecutive pairs
    // without wrapping round.
    ASSERT_EQ(P.size(), 5u) << C.Nombre;
    EXPECT_TRUE(P.front() == P.back()) << C.Nombre << ": closed";
    // Twice the signed area: -2 for a unit square travelled clockwise, 2 for the other direction.
    double Doble = 0;
    for (size_t K = 0; K + 1 < P.size(); ++K)
      Doble += P[K].X * P[K + 1].Y - P[K + 1].X * P[K].Y;
    EXPECT_EQ(Doble < 0, C.Horaria) << C.Nombre;
  }
}

// Each vertex holds its start point and the shape of the side that leaves it, so a reversal must
// do more than turn the list round: the arc's data has to pass to the vertex at its other end. The
// travel (0,0), (4,0), arc, (0,3) becomes (0,0), (0,3), arc, (4,0), with the arc's angle negated.
TEST(Contorno, ReversalKeepsTheGeometry) {
  TJobGeom J;
  TContorno *Triangulo = J.Contorno({{0, 0}, {4, 0, Pi / 2}, {0, 3}});
  double Area = Triangulo->GetAreaMed();
  int32_t Orientacion = Triangulo->GetOrientacion();
  Triangulo->Invertir();
  EXPECT_EQ(Triangulo->GetSegmentos()->Contador(), 3);
  EXPECT_NEAR(Triangulo->GetAreaMed(), Area, 1e-9);
  EXPECT_EQ(Triangulo->GetOrientacion(), -Orientacion);
  ExpectPunto(Triangulo->GetSeg(1)->GetVec(), {0, 0}, "starts where it started");
  auto *A = dynamic_cast<TArco *>(Triangulo->GetSeg(2));
  ASSERT_NE(A, nullptr) << "the arc now leaves from its old end";
  ExpectPunto(A->GetVec(), {0, 3}, "arc start");
  ExpectPunto(A->GetFin(), {4, 0}, "arc end");
  EXPECT_NEAR(A->GetAngInc(), -Pi / 2, 1e-12);
  EXPECT_EQ(Triangulo->GetSeg(3)->GetTipo(), tsLinea);

  // A closed contour can keep its first vertex in place, but a chain has to exchange its ends. The
  // count stays at three because the end point is stored as a segment too.
  TContorno *Cadena = J.Contorno({{0, 0}, {3, 0}, {3, 4}}, ttCable);
  Cadena->Invertir();
  ASSERT_EQ(Cadena->GetSegmentos()->Contador(), 3);
  ExpectPunto(Cadena->GetSeg(1)->GetVec(), {3, 4}, "chain swaps its ends");
  ExpectPunto(Cadena->GetSeg(3)->GetVec(), {0, 0}, "chain end");
  EXPECT_NEAR(Cadena->GetLongitud(), 7, 1e-9);
}

// Contours are equal when their kind and shape match, wherever they lie. The newcomer is then
// dropped and its references pass to the contour already in the list, shifted so that every
// instance stays where it was.
TEST(Contorno, EqualGeometryMergesIntoOneContour) {
  TJobGeom J;
  TContorno *Primero = J.Contorno(CuadradoAntihorario());
  std::unique_ptr<TContorno> Otro = J.Suelto({{10, 5}, {11, 5}, {11, 6}, {10, 6}});
  Otro->GetRefs()->Agregar(std::make_unique<TRefCon>(&J.Vix, 1.0, 2.0));
  // This has to come before the next line, which gives the contour away.
  EXPECT_EQ(J.Contornos.ConIgualGeom(*Otro), Primero);
  // A null result tells the caller that the contour was merged; one that is really added comes
  // back as the same object, as the second half of the test checks.
  EXPECT_EQ(J.Contornos.AgregarGeom(std::move(Otro)), nullptr);
  EXPECT_EQ(J.Contornos.Contador(), 1);
  ASSERT_EQ(Primero->GetRefs()->Contador(), 2);
  // The new square lies (10, 5) away from the first, so its reference (1, 2) becomes (11, 7). It
  // takes place 2, behind the reference the first contour already had.
  ExpectPunto(Primero->GetRef(2)->GetVec(), {11, 7}, "moved by the difference of the centres", 1e-6);
  EXPECT_EQ(Primero->GetInstancias(), 2);

  std::unique_ptr<TContorno> Distinto = J.Suelto({{0, 0}, {2, 0}, {2, 1}, {0, 1}});
  // Kept because the unique pointer is emptied by the move; it is compared with what the list
  // returns.
  TContorno *D = Distinto.get();
  EXPECT_EQ(J.Contornos.AgregarGeom(std::move(Distinto)), D);
  EXPECT_EQ(J.Contornos.Contador(), 2);
  EXPECT_FALSE(J.Contorno(CuadradoAntihorario(), ttInterior)->IgualGeom(*Primero)) << "a hole is no outline";
}

TEST(Contorno, MergingManyAtOnceMatchesMergingOneByOne) {
  // Triangles of a few sizes and turns, moved about, some within the
  // tolerance of each other and some just beyond it, lines and open chains
  // among them: the index must find exactly the contour the scan finds.
  std::mt19937 Azar(7);
  // Builds the same contour for either job from one seed, as a contour is tied to the job it is
  // created for. Legs are 1, 2 or 3 long, some with 5e-5 or 3e-4 added, which gives the near-equal
  // pairs. The whole-number positions must not affect the match, and the reference's x from 0 to 6
  // helps to show where each reference ended up.
  auto Nuevo = [&](TJobGeom &J, uint32_t Semilla) {
    std::mt19937 G(Semilla);
    const double L = 1 + static_cast<int>(G() % 3) + (G() % 4 == 0 ? 5e-5 : G() % 4 == 1 ? 3e-4 : 0);
    const double X = static_cast<double>(G() % 50), Y = static_cast<double>(G() % 50);
    const bool Cable = G() % 5 == 0;
    std::unique_ptr<TContorno> C =
        G() % 2 ? J.Suelto({{X, Y}, {X + L, Y}, {X, Y + 2 * L}}, Cable ? ttCable : ttExterior)
                : J.Suelto({{X, Y}, {X + L, Y, Pi / 2}, {X + L, Y + L}}, Cable ? ttCable : ttExterior);
    C->GetRefs()->Agregar(std::make_unique<TRefCon>(&J.Vix, static_cast<double>(G() % 7), 0.0));
    return C;
  };
  // The generator has a fixed seed, so a failure comes back with the same 600 contours on the next
  // run.
  std::vector<uint32_t> Semillas(600);
  for (uint32_t &S : Semillas)
    S = Azar();
  TJobGeom Uno, Todos;
  std::vector<std::unique_ptr<TContorno>> Lote;
  for (uint32_t S : Semillas) {
    // One job merges at every step while the other only collects its batch in the same order. The
    // order matters: equality within a tolerance does not carry over from pair to pair, so the
    // contour that comes first decides what later ones can join.
    Uno.Contornos.AgregarGeom(Nuevo(Uno, S));
    Lote.push_back(Nuevo(Todos, S));
  }
  Todos.Contornos.AgregarGeomTodos(std::move(Lote));
  // Both lists are indexed together below, which needs equal lengths.
  ASSERT_EQ(Todos.Contornos.Contador(), Uno.Contornos.Contador());
  // Without a single merge the comparison would prove nothing about the index.
  EXPECT_LT(Uno.Contornos.Contador(), 600) << "some merged";
  // Position, geometry and the order of the references must all agree, not just the number of
  // contours left.
  for (int32_t I = 1; I <= Uno.Contornos.Contador(); ++I) {
    TContorno *A = Uno.Contornos[I], *B = Todos.Contornos[I];
    ASSERT_EQ(A->GetRefs()->Contador(), B->GetRefs()->Contador()) << I;
    EXPECT_TRUE(A->IgualGeom(*B)) << I;
    for (int32_t R = 1; R <= A->GetRefs()->Contador(); ++R)
      EXPECT_EQ(A->GetRef(R)->GetVec(), B->GetRef(R)->GetVec()) << I << " " << R;
  }
}

// The steps build on one another. A translation changes only the references, while the mirror, the
// turn and the scaling change the segments as well. The corner (1, 1) goes to (1, -1) in the
// mirror about the x axis and to (-1, 1) after the half turn; scaling by 3 then takes the area
// from 1 to 9 and the length from 4 to 12.
TEST(Contorno, TransformationsMoveSegmentsAndReferences) {
  TJobGeom J;
  TContorno *Con = J.Contorno(CuadradoAntihorario());
  Con->GetRef(1)->SetVec({5, 5});
  Con->Trasladar({1, 2});
  ExpectPunto(Con->GetRef(1)->GetVec(), {6, 7}, "references move");
  ExpectPunto(Con->GetSeg(3)->GetVec(), {1, 1}, "segments stay: they are relative to the references");
  Con->Reflejar(0);
  EXPECT_EQ(Con->GetOrientacion(), -1) << "a mirror turns the travel";
  EXPECT_NEAR(Con->GetAreaMed(), 1, 1e-9);
  ExpectPunto(Con->GetRef(1)->GetVec(), {6, -7}, "reference mirrored", 1e-6);
  Con->Rotar(Pi);
  ExpectPunto(Con->GetSeg(3)->GetVec(), {-1, 1}, "segment turned", 1e-6);
  Con->Escalar(3);
  EXPECT_NEAR(Con->GetAreaMed(), 9, 1e-6);
  EXPECT_NEAR(Con->GetLongitud(), 12, 1e-6);
}

TEST(Contorno, CachesFollowEveryChange) {
  // Two changes before the rectangle is read again: the second is not
  // reported, but the area, length and polyline must still follow it.
  TJobGeom J;
  TContorno *Con = J.Contorno(CuadradoAntihorario());
  EXPECT_NEAR(Con->GetAreaMed(), 1, 1e-9);
  // Two unit sides stay and the two that meet at the moved corner become sqrt(5) long each.
  Con->GetSeg(3)->SetVec({2, 2});
  EXPECT_NEAR(Con->GetLongitud(), 2 + 2 * std::sqrt(5.0), 1e-6);
  EXPECT_EQ(Con->GetPoliLinea().size(), 5u);
  // The length and the polyline were read just above and are held again, so this change has to
  // drop them although it goes unreported. The sides are now 1, 3, sqrt(5) and 1, and the area,
  // last read as 1, is 2.
  Con->GetSeg(3)->SetVec({1, 3});
  EXPECT_NEAR(Con->GetAreaMed(), 2, 1e-6);
  EXPECT_NEAR(Con->GetLongitud(), 5 + std::sqrt(5.0), 1e-6);
  ExpectPunto(Con->GetPoliLinea()[2], {1, 3}, "polyline rebuilt", 1e-6);

  // A contour outside any shape drops its caches too.
  std::unique_ptr<TContorno> Suelto = J.Suelto(CuadradoAntihorario());
  EXPECT_NEAR(Suelto->GetAreaMed(), 1, 1e-9);
  Suelto->GetSeg(3)->SetVec({2, 2});
  EXPECT_NEAR(Suelto->GetAreaMed(), 2, 1e-9);
}

// A change is always notified for the contour itself, but it reaches the shape only if the contour
// has a reference that places it there.
TEST(Contorno, ChangesReachTheShapeOnlyThroughReferences) {
  TJobGeom J;
  TContorno *ConRef = J.Contorno(CuadradoAntihorario());
  auto *SinRef = static_cast<TContorno *>(J.Contornos.Agregar(J.Suelto(CuadradoHorario())));
  // A further change is reported only once the rectangle has been read since the last one, so both
  // are read here. Without this the counts below could miss the changes they are meant to catch.
  ConRef->GetRect();
  SinRef->GetRect();
  // Building the contours has already caused reports, so the counters start afresh.
  J.Forma.Cambios = 0;
  J.Avisos.clear();
  int32_t Serie = ConRef->GetSerie();
  SinRef->GetSeg(1)->SetVec({-1, -1});
  EXPECT_EQ(J.Forma.Cambios, 0) << "a contour without references shows nowhere";
  EXPECT_EQ(J.AvisosDe(SinRef), 1);
  ConRef->GetSeg(1)->SetVec({-1, -1});
  EXPECT_GT(J.Forma.Cambios, 0);
  EXPECT_NE(ConRef->GetSerie(), Serie) << "a new change stamp for its references";
  EXPECT_EQ(J.AvisosDe(ConRef), 1);
  {
    // While the batch is open, notifications are held back. Rotating alters every segment, yet the
    // contour is queued once, and the end of this block delivers it: the count goes from 1 to 2.
    TLoteCambios Lote(&J.Vix);
    // Reading the rectangle again makes the contour ready to report the rotation.
    ConRef->GetRect();
    ConRef->Rotar(1);
    EXPECT_TRUE(ConRef->Estado & eoNotificado) << "queued in the open batch";
  }
  EXPECT_EQ(J.AvisosDe(ConRef), 2) << "one notification for the whole rotation";
}

// There are two ways to copy: Copia takes the geometry alone, and Create also takes the references
// that are selected, here the third of three.
TEST(Contorno, CopiesCarryNoReferencesUnlessSelected) {
  TJobGeom J;
  TContorno *Con = J.Contorno(CuadradoAntihorario());
  Con->GetRefs()->Agregar(std::make_unique<TRefCon>(&J.Vix, 5.0, 0.0));
  Con->GetRefs()->Agregar(std::make_unique<TMatrizRect>(&J.Vix, 0.0, 0.0, 2.0, 2.0, 0.0, 2, 2));
  Con->GetRef(3)->SetSeleccionado(true);
  std::unique_ptr<TObjeto> Copia = Con->Copia();
  auto *C = static_cast<TContorno *>(Copia.get());
  EXPECT_EQ(C->GetRefs()->Contador(), 0);
  EXPECT_TRUE(C->IgualGeom(*Con));
  // The segments are new objects that point back to the copy; pointing to the original would send
  // later changes to the wrong contour.
  EXPECT_EQ(C->GetSeg(1)->GetContorno(), C) << "the copy owns its segments";
  std::unique_ptr<TContorno> Sel = TContorno::Create(*Con);
  ASSERT_EQ(Sel->GetRefs()->Contador(), 1);
  EXPECT_EQ(Sel->GetRef(1)->GetTipo(), rcMatrizRect);
  EXPECT_EQ(Sel->GetInstancias(), 3);
}

// The fourth vertex of this contour starts a side while it is closed, but is a bare end point once
// it is a chain. The current index therefore drops to 3 when the kind changes, and a later request
// for 4 ends at 3 too.
TEST(Contorno, OpenChainsNeverMakeTheirEndPointCurrent) {
  TJobGeom J;
  TContorno *Con = J.Contorno({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  Con->GetSegmentos()->SetIDActual(4);
  Con->SetTipoTopol(ttCable);
  EXPECT_EQ(Con->GetSegmentos()->GetIDActual(), 3);
  Con->GetSegmentos()->SetIDActual(4);
  EXPECT_EQ(Con->GetSegmentos()->GetIDActual(), 3);
}

TEST(Contorno, ReferenceTexts) {
  TJobGeom J;
  // Added only so that the next contour is the second in the list and gets the number 2 in its
  // text.
  J.Contorno(CuadradoAntihorario());
  TContorno *Con = J.Contorno(CuadradoAntihorario());
  EXPECT_EQ(Con->Referencia(), "Forma3-Con2");
  EXPECT_EQ(Con->GetRef(1)->Referencia(), "Forma3-Con2-Ref1");
}

// Properties are reached by number, and a mask added to the number chooses which object answers,
// the contour or its current segment.
TEST(Contorno, Properties) {
  TJobGeom J;
  TContorno *Con = J.Contorno(CuadradoAntihorario());
  struct {
    Variant Valor;
    TTipoTopol Tipo;
  } Casos[] = {{Variant("cable"), ttCable}, {Variant("Interior"), ttInterior}, {Variant(2), ttCable},
               {Variant("nada"), ttExterior}, {Variant(7), ttExterior}};
  // Texts are accepted in any mix of case shown and numbers stand for the kind's value. Unknown
  // values fall back to ttExterior rather than leaving the kind alone: "nada" comes right after a
  // case that set ttCable. The last case also leaves an outline, which the recognition below
  // needs.
  for (const auto &C : Casos) {
    Con->SetProp(145, C.Valor);
    EXPECT_EQ(Con->GetTipoTopol(), C.Tipo) << C.Valor.ComoTexto();
  }
  // The automatic mode is switched on before the tolerance is read as the text "auto".
  J.Vix.SetModoAuto(true);
  EXPECT_EQ(Con->GetProp(144).ComoTexto(), "auto");
  Con->SetProp(144, Variant(0.02));
  EXPECT_DOUBLE_EQ(Con->GetProp(144).ComoDouble(), 0.02);
  Con->SetProp(144, Variant("auto"));
  // The contour's own tolerance holds -1 as the mark for automatic; the one in effect is then
  // taken from the job's placement, as the next line shows.
  EXPECT_DOUBLE_EQ(Con->GetAproxLinPropio(), -1);
  EXPECT_DOUBLE_EQ(Con->GetAproxLin(), J.Vix.GetUbicacion()->GetAproxLin());
  EXPECT_EQ(Con->GetProp(146).ComoInt(), stdRectangulo) << "a unit square is recognised";
  EXPECT_EQ(Con->GetProp(143).ComoInt(), 1);
  EXPECT_NEAR(Con->GetProp(117).ComoDouble(), 1, 1e-9);
  EXPECT_NEAR(Con->GetProp(139 | mpContorno).ComoDouble(), 4, 1e-9);
  // The property with the segment mask is answered by the current segment, so one has to be chosen
  // first.
  Con->GetSegmentos()->SetIDActual(2);
  EXPECT_EQ(Con->GetProp(128 | mpSegmento).ComoDouble(), 1) << "the current segment answers";
  EXPECT_EQ(Con->GetProp(71).GetObjeto(), Con->GetSegmentos());
  TRelaciones Rel;
  Con->Relaciones(Rel);
  ASSERT_EQ(Rel.size(), 3u);
  EXPECT_EQ(Rel[1].Mascara, mpSegmento | mpContorno);
  EXPECT_EQ(Rel[2].Mascara, mpRefCon | mpContorno);
}

// The recording device keeps each stroke with its arguments instead of painting it, so the test
// can read what was asked of it.
TEST(Contorno, DrawingStopsWhenTheDeviceStops) {
  TJobGeom J;
  TContorno *Con = J.Contorno(CirculoHorario());
  TDibujoGrabador D;
  D.SoloSegmentos = true; // else the recognised circle is one circle
  Con->Dibujar(D, {1, 1}, NOTRANSFORM);
  ASSERT_EQ(D.Trazos.size(), 2u);
  EXPECT_EQ(D.Trazos[0].Op, "Arco");
  EXPECT_NEAR(D.Trazos[0].Args[0], 1, 1e-9) << "moved by the offset";
  D.Trazos.clear();
  // The strokes are cleared first, so an empty list means that nothing at all was sent after the
  // stop.
  D.Detenido = true;
  Con->Dibujar(D);
  EXPECT_TRUE(D.Trazos.empty());
}

// A contour that takes itself for a circle, as recognition would.
class TContornoCircular : public TContorno {
public:
  using TContorno::TContorno;
  // Fixes the kind whatever the segments are, so drawing can be tested apart from recognition. The
  // origin given here is (0, 0), although the test's arcs are centred elsewhere.
  void CalcularStd() override { Std = TContornoStd::Create(stdCirculo, 2, 0, 1, 0, 0, ORIGEN); }
};

// The transformation comes before the offset: the centre (2, 2) doubled is (4, 4), and adding (10,
// 0) gives (14, 4). The other order would give 24 for x. The centre has to follow the arcs, since
// the origin set by the override would give 10.
TEST(Contorno, ARecognisedCircleIsDrawnAsOneCircle) {
  TJobGeom J;
  auto Nuevo = std::make_unique<TContornoCircular>(&J.Vix);
  // Half a turn clockwise from (3, 2) leads to (1, 2), and the second arc leads back, which makes
  // a circle of radius 1 about (2, 2).
  Nuevo->GetSegmentos()->Agregar(std::make_unique<TArco>(&J.Vix, TRPoint{3, 2}, -Pi));
  Nuevo->GetSegmentos()->Agregar(std::make_unique<TArco>(&J.Vix, TRPoint{1, 2}, -Pi));
  auto *Con = static_cast<TContorno *>(J.Contornos.Agregar(std::move(Nuevo)));
  Con->GetRefs()->Agregar(std::make_unique<TRefCon>(&J.Vix, 0.0, 0.0));
  TDibujoGrabador D;
  Con->Dibujar(D, {10, 0}, TTrMat::Create(tEscala, 2));
  ASSERT_EQ(D.Trazos.size(), 1u);
  EXPECT_EQ(D.Trazos[0].Op, "Circulo");
  EXPECT_NEAR(D.Trazos[0].Args[0], 14, 1e-9) << "centre (2, 2) scaled and moved";
  EXPECT_NEAR(D.Trazos[0].Args[1], 4, 1e-9);
  EXPECT_NEAR(D.Trazos[0].Args[2], 2, 1e-9) << "radius scaled";
  struct {
    const char *Nombre;
    std::function<void()> Preparar;
  } Casos[] = {
      {"segments only", [&] { D.SoloSegmentos = true; }},
      {"a selected reference", [&] {
         D.SoloSegmentos = false;
         Con->GetRef(1)->SetSeleccionado(true);
       }},
  };
  // The cases share the device and the contour, so their order counts: the second turns the
  // segments-only switch off again, and the selection alone then accounts for the two arcs.
  for (const auto &C : Casos) {
    C.Preparar();
    D.Trazos.clear();
    Con->Dibujar(D);
    EXPECT_EQ(D.Trazos.size(), 2u) << C.Nombre << ": drawn arc by arc";
  }
}

// --- Records --------------------------------------------------------------------------------------

struct TSegGuardado {
  // One segment as it is stored. The angle is written only for kinds from 1 on, so for a line it
  // can keep its default.
  int32_t Tipo;
  float X, Y;
  double AngInc = 0;
};

// A contour record laid out by hand as a file of the given version holds it.
std::string Registro(int32_t Version, int32_t Tipo, double Aprox, int32_t Orientacion,
                     const std::vector<TSegGuardado> &Segs) {
  TWriter W;
  W.WriteBoolean(true);
  W.WriteString("");
  // Files before 704 hold one more integer here, and its value must not matter to the reader.
  if (Version < 704)
    W.WriteInteger(12345);
  W.WriteInteger(Tipo);
  W.WriteDouble(Aprox);
  W.WriteInteger(Orientacion);
  W.WriteInteger(static_cast<int32_t>(Segs.size()));
  for (const TSegGuardado &S : Segs) {
    W.WriteInteger(S.Tipo);
    W.WriteBoolean(true);
    W.WriteString("");
    W.WriteSingle(S.X);
    W.WriteSingle(S.Y);
    // The kind is written whole but judged by its low byte, taken as unsigned, when deciding
    // whether an angle follows.
    if (static_cast<uint8_t>(S.Tipo) >= 1)
      W.WriteDouble(S.AngInc);
  }
  // The number of references, none, closes the record.
  W.WriteInteger(0);
  return std::string(W.Datos());
}

// A counter-clockwise half circle from (1, 0) to (-1, 0), closed by its diameter.
const std::vector<TSegGuardado> SemicirculoYLinea{{1, 1, 0, Pi}, {0, -1, 0}};

// Each case stands on one side of a version limit and checks how the stored kind or tolerance is
// understood. A stored 3 means ttCable in version 700, for example, while from 701 on ttCable is
// stored as 2. A tolerance of -1 means automatic.
TEST(ContornoArchivo, OlderVersions) {
  struct {
    const char *Nombre;
    int32_t Version, TipoGuardado;
    double AproxGuardada;
    TTipoTopol Tipo;
    double Aprox;
  } Casos[] = {
      {"719: an explicit 0.005 was automatic", 719, 0, 0.005, ttExterior, -1},
      {"719: other tolerances stay", 719, 0, 0.01, ttExterior, 0.01},
      {"720: 0.005 is a value of its own", 720, 0, 0.005, ttExterior, 0.005},
      {"703: an unused integer before the kind", 703, 1, 0.02, ttInterior, 0.02},
      {"700: kinds from 2 on were one higher", 700, 3, 0.02, ttCable, 0.02},
      {"701: they are not any more", 701, 2, 0.02, ttCable, 0.02},
  };
  for (const auto &C : Casos) {
    TJobGeom J;
    std::string Bytes = Registro(C.Version, C.TipoGuardado, C.AproxGuardada, 1, SemicirculoYLinea);
    TReader R(Bytes);
    TContorno Con(&J.Vix);
    Con.Read(R, C.Version);
    // All bytes must be used up: a field skipped or read once too often for that version would
    // leave some over or run out.
    EXPECT_TRUE(R.FinDeDatos()) << C.Nombre;
    EXPECT_EQ(Con.GetTipoTopol(), C.Tipo) << C.Nombre;
    EXPECT_DOUBLE_EQ(Con.GetAproxLinPropio(), C.Aprox) << C.Nombre;
    ASSERT_EQ(Con.GetSegmentos()->Contador(), 2) << C.Nombre;
    auto *A = dynamic_cast<TArco *>(Con.GetSeg(1));
    ASSERT_NE(A, nullptr) << C.Nombre;
    // The radius is not in the record. It follows from the chord of length 2 and the angle pi, so
    // it is right only if it was worked out once both end points were known.
    EXPECT_NEAR(A->GetRadio(), 1, 1e-9) << C.Nombre << ": resolved after reading";
    EXPECT_EQ(Con.GetSegmentos()->GetIDActual(), 1) << C.Nombre;
  }
}

// The contour has lines, arcs turning both ways and three kinds of reference, with values unlike
// the defaults, so that a field lost on the way is noticed.
TEST(ContornoArchivo, WriteThenReadGivesTheSameContour) {
  TJobGeom J;
  TContorno *Con = J.Contorno({{0, 0}, {4, 0, Pi / 3}, {4, 3, -Pi / 4}, {0, 3}}, ttInterior);
  Con->SetAproxLin(0.02);
  Con->GetRef(1)->SetVec({1.5f, -2});
  Con->GetRefs()->Agregar(std::make_unique<TMatrizRect>(&J.Vix, 1.0, 2.0, 10.0, 5.0, 0.5, 3, 2));
  auto *Polar = static_cast<TMatrizPolar *>(
      Con->GetRefs()->Agregar(std::make_unique<TMatrizPolar>(&J.Vix, 0.0, 0.0, 20.0, 0.1, 0.7, 5, true)));
  Polar->SetDelta({1, 2});
  Polar->SetAngulo(0.3);
  // The orientation is part of the record, so it is worked out before the contour is written.
  Con->GetOrientacion();
  TWriter W;
  Con->Write(W);
  std::string Bytes(W.Datos());

  TReader R(Bytes);
  // The contour read into starts without references, so the three found afterwards all come from
  // the record.
  auto *Leido = static_cast<TContorno *>(J.Contornos.Agregar(std::make_unique<TContorno>(&J.Vix)));
  Leido->Read(R, TVix::IDVERSION);
  EXPECT_TRUE(R.FinDeDatos());
  EXPECT_TRUE(Leido->IgualGeom(*Con));
  EXPECT_EQ(Leido->GetTipoTopol(), ttInterior);
  EXPECT_DOUBLE_EQ(Leido->GetAproxLinPropio(), 0.02);
  EXPECT_EQ(Leido->GetInstancias(), Con->GetInstancias());
  ASSERT_EQ(Leido->GetRefs()->Contador(), 3);
  for (int32_t I = 1; I <= 3; ++I) {
    EXPECT_TRUE(Leido->GetRef(I)->IgualGeom(*Con->GetRef(I))) << "reference " << I;
    EXPECT_EQ(Leido->GetRef(I)->GetContador(), Con->GetRef(I)->GetContador());
  }
  TWriter Otra;
  Leido->Write(Otra);
  // Comparing the bytes also covers stored fields that the checks above do not ask for.
  EXPECT_EQ(std::string(Otra.Datos()), Bytes) << "what is read writes back identically";
}

TEST(ContornoArchivo, EveryDamagedByteIsReadOrRefused) {
  // Each byte of a sound record with every kind of segment and reference,
  // replaced in turn by a few values: the reader either reads it or refuses
  // it with a reading error, never anything worse.
  TJobGeom J;
  TContorno *Con = J.Contorno({{0, 0}, {4, 0, Pi / 3}, {4, 3}});
  Con->GetRefs()->Agregar(std::make_unique<TMatrizRect>(&J.Vix, 1.0, 2.0, 10.0, 5.0, 0.5, 3, 2));
  Con->GetRefs()->Agregar(std::make_unique<TMatrizPolar>(&J.Vix, 0.0, 0.0, 20.0, 0.1, 0.7, 5, true));
  TWriter W;
  Con->Write(W);
  // The undamaged record stays as it is; every attempt changes one byte of a fresh copy, so the
  // damage never adds up. Where the byte already had the value tried, the record is still sound.
  const std::string Bueno(W.Datos());
  int Leidos = 0, Rechazados = 0;
  for (size_t K = 0; K < Bueno.size(); ++K)
    for (char Valor : {'\x00', '\x7F', '\x80', '\xFF'}) {
      std::string Bytes = Bueno;
      Bytes[K] = Valor;
      TReader R(Bytes);
      TContorno Leido(&J.Vix);
      try {
        Leido.Read(R, TVix::IDVERSION);
        // Counted before the contour is used, so a record that is read but then refused by one of
        // the calls below raises both counters.
        ++Leidos;
        // Reading without an error is not enough: the area, the polyline and the rectangles of the
        // references must also cope with whatever values were let in.
        Leido.GetAreaMed();
        Leido.GetPoliLinea();
        for (int32_t I = 1; I <= Leido.GetRefs()->Contador(); ++I)
          Leido.GetRef(I)->GetRect();
      } catch (const EVix &) {
        // Only these two families of error count as a refusal. Any other exception leaves the loop
        // and fails the test.
        ++Rechazados;
      } catch (const EReadError &) {
        ++Rechazados;
      }
    }
  // Both outcomes have to occur, or the loop would have exercised only one side of the reader.
  EXPECT_GT(Leidos, 0);
  EXPECT_GT(Rechazados, 0);
}

// Two kinds of refusal are told apart: EArchivoCorrupto for a value that was read but cannot be
// right, and EReadError for data that ends too soon. Kind 3, which version 700 still accepts, is
// refused in 727.
TEST(ContornoArchivo, DamagedRecordsAreRefused) {
  struct {
    const char *Nombre;
    std::string Bytes;
  } Casos[] = {
      {"unknown outline kind", Registro(727, 3, 0.01, 1, SemicirculoYLinea)},
      {"negative kind", Registro(727, -1, 0.01, 1, SemicirculoYLinea)},
      {"orientation out of range", Registro(727, 0, 0.01, 7, SemicirculoYLinea)},
      {"tolerance that is no number", Registro(727, 0, std::nan(""), 1, SemicirculoYLinea)},
      {"coordinate that is no number", Registro(727, 0, 0.01, 1, {{0, std::nanf(""), 0}, {0, 1, 1}})},
      {"arc angle that is infinite", Registro(727, 0, 0.01, 1, {{1, 0, 0, INFINITY}, {0, 1, 1}})},
  };
  for (const auto &C : Casos) {
    TJobGeom J;
    TReader R(C.Bytes);
    TContorno Con(&J.Vix);
    EXPECT_THROW(Con.Read(R, 727), EArchivoCorrupto) << C.Nombre;
  }

  TJobGeom J;
  std::string Bueno = Registro(727, 0, 0.01, 1, SemicirculoYLinea);
  // The same contour takes all the failing reads below, so a refused record must leave it fit for
  // another attempt.
  TContorno Con(&J.Vix);
  std::string Cortado = Bueno.substr(0, Bueno.size() - 5);
  TReader R(Cortado);
  EXPECT_THROW(Con.Read(R, 727), EReadError) << "a record cut short";
  // A segment count far beyond the data runs out of data, not of memory.
  TWriter W;
  W.WriteBoolean(true);
  W.WriteString("");
  W.WriteInteger(0);
  W.WriteDouble(0.01);
  W.WriteInteger(0);
  // The record ends right after this count, so the reader must find that the first segment is
  // missing before it sets aside room for two thousand million of them.
  W.WriteInteger(2000000000);
  std::string Enorme(W.Datos());
  TReader RE(Enorme);
  EXPECT_THROW(Con.Read(RE, 727), EReadError);
  TWriter WN;
  WN.WriteBoolean(true);
  WN.WriteString("");
  WN.WriteInteger(0);
  WN.WriteDouble(0.01);
  WN.WriteInteger(0);
  // The same header with a count below zero: this is refused as a wrong value and must not pass
  // for an empty list.
  WN.WriteInteger(-3);
  std::string Negativo(WN.Datos());
  TReader RN(Negativo);
  EXPECT_THROW(Con.Read(RN, 727), EArchivoCorrupto) << "a negative count";
}

// Several sizes are tried because the list of waiting objects grows with the number of contours,
// and each deletion alters it while it is in use.
TEST(Contorno, DeletedInABatchAfterItsSegmentsChanged) {
  // The contour and its queued segment collection both wait for the end of
  // the batch; freeing the contour hands the collection to the same list.
  for (int Contornos : {1, 2, 3, 5, 8}) {
    TJobGeom J;
    std::vector<TContorno *> C;
    for (int I = 0; I < Contornos; ++I)
      C.push_back(J.Contorno(CuadradoAntihorario()));
    // With the rectangles read, the next change of each contour is reported and so joins the
    // batch's queue.
    for (TContorno *K : C)
      K->GetRect();
    {
      TLoteCambios Lote(&J.Vix);
      for (TContorno *K : C) {
        // One vertex is added and the first removed, so the count is four again but the segment
        // collection has changed and is waiting in the batch.
        K->GetSegmentos()->Agregar(std::make_unique<TLinea>(&J.Vix, TRPoint{0.5, 2}));
        K->GetSegmentos()->Eliminar(1);
      }
      // The contours are freed while the batch is still open, so the pointers in C must not be
      // used from here on. The end of this block then delivers the notifications, which must not
      // reach an object that has gone.
      while (J.Contornos.Contador() > 0)
        J.Contornos.Eliminar(1);
    }
    EXPECT_EQ(J.Contornos.Contador(), 0) << Contornos;
  }
}

} // namespace

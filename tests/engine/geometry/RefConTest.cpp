// RefConTest.cpp - contour references and matrices: copies, the copy limit,
// whole-shape transformations, rectangles, drawing, selection and records.
#include "Geometria.h"

#include "model/Flujo.h"
#include "model/VixExcepciones.h"

#include <functional>
#include <string>

using namespace prueba;

namespace {

// Checks where contour references and matrices place their copies, and that counts,
// transformations, rectangles, drawing, selection and records agree with those places. A contour
// holds its references; each yields copies numbered from 1, with a point from GetPunto and a turn
// from GetAnguloObj. Most tests take a contour from the job, add a matrix and compare the result
// with positions worked out by hand. The limit of 10000 applies both to a single matrix and to the
// sum over a contour, and a refused change must leave the old state in place.
void ExpectCopias(const TRefCon &R, const std::vector<TRPoint> &Puntos, const std::vector<double> &Angulos,
                  const std::string &Caso) {
  // Stops on a wrong count, since the loop below indexes the expected list by the actual one.
  ASSERT_EQ(R.GetContador(), static_cast<int32_t>(Puntos.size())) << Caso;
  for (int32_t I = 1; I <= R.GetContador(); ++I) {
    ExpectPunto(R.GetPunto(I), Puntos[static_cast<size_t>(I - 1)], Caso + ", copy " + std::to_string(I), 1e-9);
    // An empty list of angles means that no copy is turned.
    EXPECT_NEAR(R.GetAnguloObj(I), Angulos.empty() ? 0 : Angulos[static_cast<size_t>(I - 1)], 1e-12)
        << Caso << ", copy " << I;
  }
}

TEST(Matriz, RectangularCopiesSkipTheFirstCell) {
  TJobGeom J;
  // Steps of 10 and 5 in 3 columns and 2 rows give 6 cells. The first is left out, so 5 copies
  // remain, numbered along each row.
  TMatrizRect Recta(&J.Vix, 0, 0, 10, 5, 0, 3, 2);
  ExpectCopias(Recta, {{10, 0}, {20, 0}, {0, 5}, {10, 5}, {20, 5}}, {}, "grid");
  // The quarter turn moves the grid and not the copies: the step (10, 0) becomes (0, 10) and (0,
  // 5) becomes (-5, 0), while each copy's own angle stays 0.
  TMatrizRect Girada(&J.Vix, 0, 0, 10, 5, Pi / 2, 3, 2);
  ExpectCopias(Girada, {{0, 10}, {0, 20}, {-5, 0}, {-5, 10}, {-5, 20}}, {}, "turned grid, copies unturned");
  TMatrizRect Una(&J.Vix, 0, 0, 10, 5, 0, 1, 1);
  EXPECT_EQ(Una.GetContador(), 0) << "a single cell places nothing";
}

// Unlike the rectangular matrix, the polar one places all of its copies, the first included, so 4
// means 4.
TEST(Matriz, PolarCopiesOnACircle) {
  TJobGeom J;
  TMatrizPolar Fija(&J.Vix, 0, 0, 10, 0, Pi / 2, 4, false);
  ExpectCopias(Fija, {{10, 0}, {0, 10}, {-10, 0}, {0, -10}}, {}, "unturned");
  TMatrizPolar Girando(&J.Vix, 0, 0, 10, 0, Pi / 2, 4, true);
  ExpectCopias(Girando, {{10, 0}, {0, 10}, {-10, 0}, {0, -10}}, {0, Pi / 2, Pi, 3 * Pi / 2}, "turned with their angle");
  // Copy 2 is turned by Pi / 2, which turns the offset (1, 0) into (0, 1) and moves the copy from
  // (0, 10) to (0, 11).
  Girando.SetDelta({1, 0});
  ExpectPunto(Girando.GetPunto(2), {0, 11}, "the offset turns with the copy");
  TRefCon Simple(&J.Vix, 3.0, 4.0);
  ExpectCopias(Simple, {{3, 4}}, {}, "simple reference");
}

// Negative counts lose their sign and zero becomes 1, so a constructed matrix has at least one
// cell in each direction.
TEST(Matriz, ConstructorsTakeCountsAsTheyCanBe) {
  TJobGeom J;
  EXPECT_EQ(TMatrizRect(&J.Vix, 0, 0, 1, 1, 0, -5, 0).GetCX(), 5);
  EXPECT_EQ(TMatrizRect(&J.Vix, 0, 0, 1, 1, 0, 0, -3).GetCY(), 3);
  EXPECT_EQ(TMatrizRect(&J.Vix, 0, 0, 1, 1, 0, 0, 0).GetCX(), 1);
}

// The limit is tested on cells, before the first one is left out: 101 * 100 = 10100. The product
// and the absolute value of INT32_MIN both exceed 32 bits, so the messages also show that the
// arithmetic is done in a wider type.
TEST(Matriz, TheCopyLimit) {
  TJobGeom J;
  struct {
    const char *Nombre;
    std::function<void()> Crear;
    std::string Mensaje;
  } Casos[] = {
      {"101 x 100 cells", [&] { TMatrizRect(&J.Vix, 0, 0, 1, 1, 0, 101, 100); },
       "Excedido el máximo de 10000 instancias de contorno (10100)"},
      {"a product beyond 32 bits", [&] { TMatrizRect(&J.Vix, 0, 0, 1, 1, 0, 100000, 100000); },
       "Excedido el máximo de 10000 instancias de contorno (10000000000)"},
      {"the smallest integer", [&] { TMatrizRect(&J.Vix, 0, 0, 1, 1, 0, INT32_MIN, 1); },
       "Excedido el máximo de 10000 instancias de contorno (2147483648)"},
      {"10001 polar copies", [&] { TMatrizPolar(&J.Vix, 0, 0, 1, 0, 1, 10001, false); },
       "Excedido el máximo de 10000 instancias de contorno (10001)"},
  };
  for (const auto &C : Casos) {
    try {
      C.Crear();
      // ADD_FAILURE records the error and lets the remaining cases run, where FAIL would end the
      // test.
      ADD_FAILURE() << C.Nombre << " was accepted";
    } catch (const EUbi &E) {
      EXPECT_EQ(E.Message(), C.Mensaje) << C.Nombre;
    }
  }
  EXPECT_EQ(TMatrizPolar(&J.Vix, 0, 0, 1, 0, 1, 0, false).GetCantidad(), 1);
  EXPECT_EQ(TMatrizRect(&J.Vix, 0, 0, 1, 1, 0, 100, 100).GetContador(), 9999) << "10000 cells are allowed";
}

TEST(Matriz, ContoursRefuseCopiesPastTheLimit) {
  TJobGeom J;
  TContorno *Con = J.Contorno(CuadradoAntihorario());
  auto *Recta = static_cast<TMatrizRect *>(
      Con->GetRefs()->Agregar(std::make_unique<TMatrizRect>(&J.Vix, 0.0, 0.0, 1.0, 1.0, 0.0, 100, 100)));
  // The contour's own reference counts 1 and the matrix 100 * 100 - 1 = 9999, so the contour is
  // exactly full.
  ASSERT_EQ(Con->GetInstancias(), 10000);

  EXPECT_THROW(Recta->SetCY(101), EUbi);
  EXPECT_EQ(Recta->GetCY(), 100) << "the matrix stays 100 x 100";
  EXPECT_THROW(Con->GetRefs()->Agregar(std::make_unique<TRefCon>(&J.Vix, 5.0, 5.0)), EUbi);
  EXPECT_EQ(Con->GetRefs()->Contador(), 2) << "the collection is as it was";
  EXPECT_EQ(Con->GetInstancias(), 10000);
  EXPECT_NO_THROW(Con->GetRef(2)->GetVec()) << "no empty slot left behind";

  // 50 * 100 - 1 copies plus the simple reference make 5000, which leaves room for 5000 polar
  // copies.
  Recta->SetCX(50);
  EXPECT_EQ(Con->GetInstancias(), 5000);
  auto *Polar = static_cast<TMatrizPolar *>(
      Con->GetRefs()->Agregar(std::make_unique<TMatrizPolar>(&J.Vix, 0.0, 0.0, 5.0, 0.0, 1.0, 4000, false)));
  EXPECT_EQ(Con->GetInstancias(), 9000);
  EXPECT_THROW(Polar->SetCantidad(5001), EUbi) << "the contour's total would be 10001";
  EXPECT_EQ(Polar->GetCantidad(), 4000);
  // Replacing 4000 by 5000 reaches the limit exactly, so the check must take out the matrix's old
  // count before adding the new one.
  Polar->SetCantidad(5000);
  EXPECT_EQ(Con->GetInstancias(), 10000);
  Con->GetRefs()->Eliminar(1);
  EXPECT_EQ(Con->GetInstancias(), 9999) << "deleting takes the copies out";
  EXPECT_EQ(Con->GetProp(143).ComoInt(), 9999);
}

// Every vertex of every placed copy of the contour, in shape coordinates.
std::vector<TRPoint> Colocados(TContorno &Con) {
  // The order is reference, copy, segment. A transformation that keeps this order lets the test
  // match points by index before and after.
  std::vector<TRPoint> Puntos;
  for (int32_t R = 1; R <= Con.GetRefs()->Contador(); ++R) {
    TRefCon *Ref = Con.GetRef(R);
    for (int32_t I = 1; I <= Ref->GetContador(); ++I)
      for (int32_t S = 1; S <= Con.GetSegmentos()->Contador(); ++S)
        Puntos.push_back(Ref->GetPunto(I) + (Con.GetSeg(S)->GetVec() < Ref->GetAnguloObj(I)));
  }
  return Puntos;
}

// Transforming the contour and then placing its copies must give the same points as placing them
// first and transforming each point. Every one of the 4 transformations runs against every one of
// the 4 kinds of reference.
TEST(Matriz, TransformingTheShapeTransformsEveryCopy) {
  struct TTransf {
    const char *Nombre;
    std::function<void(TContorno &)> Aplicar;
    // The same transformation on a bare point: < turns by an angle, > mirrors in the line at that
    // angle, and * scales.
    std::function<TRPoint(const TRPoint &)> Punto;
  };
  const TTransf Transformaciones[] = {
      {"rotate", [](TContorno &C) { C.Rotar(0.7); }, [](const TRPoint &P) { return P < 0.7; }},
      {"mirror at 0.4", [](TContorno &C) { C.Reflejar(0.4); }, [](const TRPoint &P) { return P > 0.4; }},
      {"mirror in X", [](TContorno &C) { C.Reflejar(0); }, [](const TRPoint &P) { return P > 0.0; }},
      {"scale", [](TContorno &C) { C.Escalar(2.5); }, [](const TRPoint &P) { return P * 2.5; }},
  };
  struct TRef {
    const char *Nombre;
    std::function<std::unique_ptr<TRefCon>(TVix *)> Crear;
  };
  const TRef Referencias[] = {
      {"simple", [](TVix *V) { return std::make_unique<TRefCon>(V, 3.0, 1.0); }},
      {"rectangular",
       [](TVix *V) {
         auto M = std::make_unique<TMatrizRect>(V, 1.0, 2.0, 4.0, 3.0, 0.3, 3, 2);
         // The offset, and for polar matrices the extra angle, are not zero, so a transformation
         // that forgets either one shows up.
         M->SetDelta({0.5, -1});
         return M;
       }},
      {"polar turning copies",
       [](TVix *V) {
         auto M = std::make_unique<TMatrizPolar>(V, 2.0, 1.0, 10.0, 0.2, 0.9, 4, true);
         M->SetDelta({1, 0.5});
         M->SetAngulo(0.25);
         return M;
       }},
      {"polar fixed copies",
       [](TVix *V) {
         auto M = std::make_unique<TMatrizPolar>(V, 2.0, 1.0, 10.0, 0.2, 0.9, 4, false);
         M->SetDelta({1, 0.5});
         M->SetAngulo(0.25);
         return M;
       }},
  };
  for (const TTransf &T : Transformaciones)
    for (const TRef &R : Referencias) {
      // A new job for each pair, because the transformation changes the contour for good.
      TJobGeom J;
      auto *Con = static_cast<TContorno *>(J.Contornos.Agregar(J.Suelto({{0, 0}, {2, 0, 1}, {2, 1}, {0, 1}})));
      Con->GetRefs()->Agregar(R.Crear(&J.Vix));
      std::vector<TRPoint> Antes = Colocados(*Con);
      T.Aplicar(*Con);
      std::vector<TRPoint> Despues = Colocados(*Con);
      ASSERT_EQ(Antes.size(), Despues.size());
      for (size_t K = 0; K < Antes.size(); ++K)
        ExpectPunto(Despues[K], T.Punto(Antes[K]), std::string(T.Nombre) + ", " + R.Nombre, 1e-4);
    }
}

// Mirroring in the X axis turns every angle the other way, so start, step and own angle all change
// sign; a second mirror restores them.
TEST(Matriz, MirroringTwiceGivesThePolarMatrixBack) {
  TJobGeom J;
  TContorno *Con = J.Contorno(CuadradoAntihorario());
  auto *Polar = static_cast<TMatrizPolar *>(
      Con->GetRefs()->Agregar(std::make_unique<TMatrizPolar>(&J.Vix, 1.0, 1.0, 10.0, 0.3, 0.5, 6, true)));
  Polar->SetAngulo(0.2);
  Con->Reflejar(0);
  EXPECT_NEAR(Polar->GetAngIni(), -0.3, 1e-12);
  EXPECT_NEAR(Polar->GetAngInc(), -0.5, 1e-12);
  EXPECT_NEAR(Polar->GetAngulo(), -0.2, 1e-12);
  Con->Reflejar(0);
  EXPECT_NEAR(Polar->GetAngIni(), 0.3, 1e-12);
  EXPECT_NEAR(Polar->GetAngInc(), 0.5, 1e-12);
  EXPECT_NEAR(Polar->GetAngulo(), 0.2, 1e-12);
}

// Copy 1 covers 10..11 by 0..1. The others are the same square turned by 90, 180 and 270 degrees
// about the origin, which reach 11 on the remaining sides and give -11..11 both ways.
TEST(RefCon, RectanglesOfTheCopies) {
  TJobGeom J;
  TContorno *Con = J.Contorno(CuadradoAntihorario());
  TRefCon *Simple = Con->GetRef(1);
  Simple->SetVec({10, 0});
  EXPECT_TRUE(Simple->GetRect() == (TRRect{10, 0, 11, 1}));
  auto *Polar = static_cast<TMatrizPolar *>(
      Con->GetRefs()->Agregar(std::make_unique<TMatrizPolar>(&J.Vix, 0.0, 0.0, 10.0, 0.0, Pi / 2, 4, true)));
  EXPECT_TRUE(Polar->GetRect() == (TRRect{-11, -11, 11, 11})) << "turned copies measure turned contours";
  EXPECT_TRUE(Con->GetRect() == (TRRect{0, 0, 1, 1})) << "measuring left the contour as it was";
  // Moving a corner out to (2, 2) makes the square reach 2 both ways, so rectangles already read
  // must be worked out again: 10 + 2 = 12.
  Con->GetSeg(3)->SetVec({2, 2});
  EXPECT_TRUE(Simple->GetRect() == (TRRect{10, 0, 12, 2})) << "a contour change reaches its references";
  EXPECT_TRUE(Polar->GetRect() == (TRRect{-12, -12, 12, 12}));
}

TEST(RefCon, DrawingTheCopies) {
  TJobGeom J;
  TContorno *Con = J.Contorno(CuadradoAntihorario());
  auto *Recta = static_cast<TMatrizRect *>(
      Con->GetRefs()->Agregar(std::make_unique<TMatrizRect>(&J.Vix, 0.0, 0.0, 2.0, 2.0, 0.0, 3, 2)));
  TDibujoGrabador D;
  // 3 * 2 - 1 = 5 copies of a four-sided contour, hence 20 lines.
  D.RefCon(Recta, ORIGEN, NOTRANSFORM);
  EXPECT_EQ(D.Contornos, 5);
  EXPECT_EQ(D.Trazos.size(), 20u) << "four lines a copy";
  D.Contornos = 0;
  D.RefCon(Recta, {500, 500}, NOTRANSFORM);
  EXPECT_EQ(D.Contornos, 0) << "a reference outside the view is not drawn";
  // The scale comes before the offset: the corner (0, 1) becomes (0, 2) and then (2, 2), where the
  // closing line starts.
  D.RefCon(Con->GetRef(1), {2, 0}, TTrMat::Create(tEscala, 2));
  ASSERT_EQ(D.Contornos, 1);
  EXPECT_NEAR(D.Trazos.back().Args[0], 2, 1e-9) << "the last line starts at the scaled origin";
  EXPECT_NEAR(D.Trazos.back().Args[1], 2, 1e-9);
  D.Contornos = 0;
  // A stopped drawing must skip the whole reference; the flag is cleared again for the last case.
  D.Detenido = true;
  D.RefCon(Recta, ORIGEN, NOTRANSFORM);
  EXPECT_EQ(D.Contornos, 0);
  D.Detenido = false;
  // This matrix belongs to no contour, so DibujarCon is given the one to draw.
  TMatrizPolar Polar(&J.Vix, 0, 0, 10, 0, Pi / 2, 4, true);
  Polar.DibujarCon(D, Con, ORIGEN);
  EXPECT_EQ(D.Contornos, 4) << "an editor draws a contour at every copy";
}

TEST(RefCon, DrawingStaysOutOfDateUntilTheNotificationGoesOut) {
  TJobGeom J;
  TContorno *Con = J.Contorno(CuadradoAntihorario());
  TRefCon *R = Con->GetRef(1);
  // Starts from a rectangle already read and from empty counters, so only the two moves below are
  // measured.
  R->GetRect();
  J.Forma.Cambios = 0;
  J.Avisos.clear();
  {
    // Until the batch closes, the reference stays marked as both invalid and queued. The two moves
    // then give one notification, although the shape hears of each move.
    TLoteCambios Lote(&J.Vix);
    R->SetVec({1, 1});
    R->SetVec({2, 2});
    EXPECT_TRUE(R->Estado & eoInvalidado) << "queued, not yet out";
    EXPECT_TRUE(R->Estado & eoNotificado);
  }
  EXPECT_FALSE(R->Estado & eoInvalidado);
  EXPECT_EQ(J.AvisosDe(R), 1);
  EXPECT_EQ(J.Forma.Cambios, 2) << "every move reaches the shape";
  EXPECT_TRUE(R->GetRect() == (TRRect{2, 2, 3, 3}));
}

// The contour keeps a count of its selected references, and its segments can stay selected only
// while that count is above zero. Here it goes 2, 1, 0, and the last step comes from deleting a
// reference, not from deselecting it.
TEST(RefCon, SelectionIsCountedByTheContour) {
  TJobGeom J;
  TContorno *Con = J.Contorno(CuadradoAntihorario());
  Con->GetRefs()->Agregar(std::make_unique<TRefCon>(&J.Vix, 5.0, 5.0));
  Con->GetRef(1)->SetSeleccionado(true);
  Con->GetRef(2)->SetSeleccionado(true);
  Con->GetSeg(2)->SetSeleccionado(true);
  EXPECT_EQ(Con->GetRefsSeleccionadas(), 2);
  Con->GetRef(1)->SetSeleccionado(false);
  EXPECT_TRUE(Con->GetSeg(2)->GetSeleccionado()) << "a reference is still selected";
  Con->GetRefs()->Eliminar(2);
  EXPECT_EQ(Con->GetRefsSeleccionadas(), 0);
  EXPECT_FALSE(Con->GetSeg(2)->GetSeleccionado()) << "no selected reference, no selected segment";
}

// A reference is active only when its own flag and its contour's are both set, so one without a
// contour is inactive whatever its flag says.
TEST(RefCon, ActivityFollowsTheContour) {
  TJobGeom J;
  TContorno *Con = J.Contorno(CuadradoAntihorario());
  TRefCon *R = Con->GetRef(1);
  EXPECT_TRUE(R->GetActivo());
  Con->SetActivo(false);
  EXPECT_FALSE(R->GetActivo());
  Con->SetActivo(true);
  R->SetActivo(false);
  EXPECT_FALSE(R->GetActivo());
  EXPECT_FALSE(TRefCon(&J.Vix).GetActivo()) << "outside a contour";
}

TEST(RefCon, Properties) {
  TJobGeom J;
  TContorno *Con = J.Contorno(CuadradoAntihorario());
  auto *Recta = static_cast<TMatrizRect *>(
      Con->GetRefs()->Agregar(std::make_unique<TMatrizRect>(&J.Vix, 0.0, 0.0, 10.0, 5.0, 0.0, 3, 2)));
  // Property 130 reads the point of one copy and ignores the mask bit. Copies run (10, 0), (20,
  // 0), (0, 5), so index 3 gives (0, 5).
  Variant V = Recta->GetAProp(130 | mpRefCon, 3);
  EXPECT_EQ(V.VecX(), 0);
  EXPECT_EQ(V.VecY(), 5);
  EXPECT_EQ(Recta->GetAProp(130, 0).VecX(), 10) << "index 0 reads copy 1";
  EXPECT_THROW(Recta->GetAProp(77, 1), EPropInvalida);
  EXPECT_EQ(Recta->GetProp(75).ComoInt(), 5);
  EXPECT_EQ(Recta->GetProp(148).ComoInt(), rcMatrizRect);
  // Property 115 sets the columns and 113 the step between them, which also accepts text.
  Recta->SetProp(115, Variant(4));
  Recta->SetProp(113, Variant("2.5"));
  EXPECT_EQ(Recta->GetCX(), 4);
  EXPECT_EQ(Recta->GetIX(), 2.5f);
  // A property that belongs to another kind of reference reads as empty instead of raising.
  EXPECT_TRUE(Recta->GetProp(140).EsVacio()) << "a radius is the polar matrix's";
  EXPECT_TRUE(Con->GetRef(1)->GetProp(132).EsVacio());
  TMatrizPolar Polar(&J.Vix, 0, 0, 10, 0, 1, 3, false);
  Polar.SetProp(135, Variant(true));
  Polar.SetProp(4, Variant(6));
  EXPECT_TRUE(Polar.GetRotarObj());
  EXPECT_EQ(Polar.GetProp(4).ComoInt(), 6);
  TRelaciones Rel;
  Polar.Relaciones(Rel);
  ASSERT_EQ(Rel.size(), 1u);
  EXPECT_EQ(Rel[0].Mascara, mpRefCon);
  // The list must leave out 75, the number of copies, and 130, the point of a copy, as well as 61.
  for (uint8_t N : Rel[0].Props)
    EXPECT_TRUE(N != 75 && N != 130 && N != 61) << int(N);
}

// A rectangular matrix record with the given counts.
std::string RegistroRecta(float IX, int32_t CX, int32_t CY) {
  // Order and width of the fields must match what TMatrizRect reads, or the counts would be taken
  // from the wrong bytes.
  TWriter W;
  W.WriteBoolean(true);
  W.WriteString("");
  W.WriteSingle(0);
  W.WriteSingle(0);
  W.WriteDouble(0);
  W.WriteDouble(0);
  W.WriteDouble(0);
  W.WriteSingle(IX);
  W.WriteSingle(1);
  W.WriteInteger(CX);
  W.WriteInteger(CY);
  return std::string(W.Datos());
}

// The constructor corrects odd counts, but a record with them is refused: zero and negative
// counts, 200 * 200 = 40000 cells and a NaN step all raise. The sound record gives 3 * 2 - 1 = 5
// copies.
TEST(RefConArchivo, MatrixCountsAreChecked) {
  struct {
    const char *Nombre;
    std::string Bytes;
    bool Valido;
  } Casos[] = {
      {"sound", RegistroRecta(1, 3, 2), true},
      {"no columns: GetPunto would divide by zero", RegistroRecta(1, 0, 2), false},
      {"negative rows", RegistroRecta(1, 3, -2), false},
      {"more cells than the limit", RegistroRecta(1, 200, 200), false},
      {"a step that is no number", RegistroRecta(std::nanf(""), 3, 2), false},
  };
  for (const auto &C : Casos) {
    TJobGeom J;
    TMatrizRect M(&J.Vix);
    TReader R(C.Bytes);
    if (C.Valido) {
      M.Read(R, 727);
      EXPECT_EQ(M.GetContador(), 5) << C.Nombre;
    } else {
      EXPECT_THROW(M.Read(R, 727), EArchivoCorrupto) << C.Nombre;
    }
  }
}

} // namespace

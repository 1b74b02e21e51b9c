// FormaTest.cpp - free shapes: inherited settings, measures, the nesting
// figure, change stamps, copies, drawing and the record.
#include "Geometria.h"

#include "geometry/Forma.h"
#include "model/Flujo.h"
#include "model/Pieza.h"
#include "model/Salida.h"
#include "model/Servicios.h"
#include "model/Tecnologia.h"
#include "model/Unidades.h"
#include "model/VixExcepciones.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

using namespace prueba;

namespace {

// A job whose first piece holds a shape.
struct TJobForma {
  // Declared ahead of the two pointers because members are initialised in declaration order and
  // Pieza is taken from Vix in the initialiser list.
  TVix Vix;
  TPieza *Pieza;
  TForma *Forma;

  TJobForma() : Pieza(Vix.GetPiezas()->Agregar()) {
    Pieza->SetForma(std::make_unique<TForma>(&Vix));
    // The piece has taken ownership of the shape through the unique_ptr, so the pointer is fetched
    // back from it. Forma stays a borrowed pointer and must not be deleted here.
    Forma = Pieza->GetForma();
  }

  // A contour of the vertices in the shape, placed by Ref (a simple
  // reference at the origin when none).
  TContorno *Contorno(const std::vector<TVertice> &Vertices, TTipoTopol Tipo = ttExterior,
                      std::unique_ptr<TRefCon> Ref = nullptr) {
    return Agregar(*Forma, Vertices, Tipo, std::move(Ref));
  }

  // Static, with the shape passed in, so that it also serves a shape that belongs to no piece.
  // Each vertex becomes one line segment, so segment N carries vertex N in the contour's own
  // coordinates, and where the contour ends up depends on its reference alone.
  static TContorno *Agregar(TForma &F, const std::vector<TVertice> &Vertices, TTipoTopol Tipo,
                            std::unique_ptr<TRefCon> Ref) {
    auto C = std::make_unique<TContorno>(F.GetVix());
    C->SetTipoTopol(Tipo);
    for (const TVertice &V : Vertices)
      C->GetSegmentos()->Agregar(std::make_unique<TLinea>(F.GetVix(), TRPoint{V.X, V.Y}));
    // C is emptied by the move, so the reference has to be added through K, the contour as the
    // shape now holds it.
    auto *K = static_cast<TContorno *>(F.GetContornos()->Agregar(std::move(C)));
    K->GetRefs()->Agregar(Ref ? std::move(Ref) : std::make_unique<TRefCon>(F.GetVix(), 0.0, 0.0));
    return K;
  }

  // Changes one output option and leaves the others as they were: the current set is read first,
  // then the single bit is added or masked out.
  void Opcion(TOpcionSalida O, bool Si) {
    const TOpcionesSalida Actual = Vix.GetSalida()->GetOpciones();
    Vix.GetSalida()->SetOpciones(Si ? Actual | ConOpcion(O) : Actual & ~ConOpcion(O));
  }
};

// The corners run from the lowest X and Y along X first, and the closing side is not given as a
// vertex: Cuadrado(2, 2, 5) yields (2, 2), (7, 2), (7, 7), (2, 7).
std::vector<TVertice> Cuadrado(double X, double Y, double Lado) {
  return {{X, Y}, {X + Lado, Y}, {X + Lado, Y + Lado}, {X, Y + Lado}};
}

std::unique_ptr<TRefCon> Simple(TVix &V, double X, double Y) { return std::make_unique<TRefCon>(&V, X, Y); }

// --- Settings -------------------------------------------------------------------------------

TEST(Forma, GapInheritsFromTheTechnologyThenFromThePiece) {
  TVix V;
  // The setting is a distance between two pieces and each shape keeps half of it, so 6 here reads
  // as an indent of 3.
  V.GetTecnologia()->SetDistanciaPiezas(6);
  TForma Suelta(&V);
  EXPECT_FLOAT_EQ(Suelta.GetSangria(), 3) << "half the technology's kerf";
  Suelta.SetSangria(2);
  EXPECT_FLOAT_EQ(Suelta.GetSangria(), 2) << "the own value";

  TPieza *P = V.GetPiezas()->Agregar();
  // The piece's own distance goes ahead of the technology's: 8 gives 4, where the technology's 6
  // would have given 3.
  P->SetDistancia(8);
  P->SetForma(std::make_unique<TForma>(&V));
  EXPECT_FLOAT_EQ(P->GetForma()->GetSangria(), 4) << "half the piece's distance";
  // The dependency also runs the other way. An own indent of 1.5 makes the piece report a distance
  // of 3, and halving that must return 1.5 and not drift.
  P->GetForma()->SetSangria(1.5);
  EXPECT_FLOAT_EQ(P->GetDistancia(), 3) << "the shape's own indent sizes the piece";
  EXPECT_FLOAT_EQ(P->GetForma()->GetSangria(), 1.5) << "and is half of it again";
  // Overlap keeps the size of the distance and turns its sign, so 3 becomes -3.
  P->DoSetSolapar(1);
  EXPECT_FLOAT_EQ(P->GetDistancia(), -3) << "a shared kerf";
}

TEST(Forma, RotationReflectionAndMultiplicities) {
  // The positive results match the greatest common divisor with 360, the finest step that repeated
  // turns can reach: 100 gives 20 and 270 gives 90. Zero and negative values are kept as given.
  struct {
    int32_t Dado, Guardado;
  } Casos[] = {{-5, -5}, {270, 90}, {100, 20}, {0, 0}, {90, 90}};
  for (const auto &C : Casos) {
    TVix V;
    TForma F(&V);
    F.SetRotacion(C.Dado);
    EXPECT_EQ(F.GetRotacionPropia(), C.Guardado) << C.Dado;
  }
  TJobForma J;
  // Inheriting 45 takes three things here: a technology step, a technology that rotates pieces,
  // and a piece that may rotate.
  J.Vix.GetTecnologia()->SetRotacionFormas(45);
  J.Vix.GetTecnologia()->SetRotarPiezas(true);
  J.Pieza->SetPuedeRotar(true);
  EXPECT_EQ(J.Forma->GetRotacion(), 45) << "inherited";
  J.Forma->SetRotacion(90);
  EXPECT_EQ(J.Forma->GetRotacion(), 90);
  // The piece's veto wins over the shape's own 90 when the value is read.
  J.Pieza->SetPuedeRotar(false);
  EXPECT_EQ(J.Forma->GetRotacion(), 0) << "a piece that may not rotate";

  J.Vix.GetTecnologia()->SetReflejarFormas(true);
  EXPECT_TRUE(J.Forma->GetReflexion());
  J.Forma->SetReflexion(false);
  EXPECT_FALSE(J.Forma->GetReflexion());
  // The two multiplicities have different floors: the puzzle one never falls below 1 (0 becomes
  // 1), while the filling one may be 0 (-3 becomes 0).
  J.Forma->SetMulPuzle(0);
  EXPECT_EQ(J.Forma->GetMulPuzle(), 1);
  J.Forma->SetMulRelleno(-3);
  EXPECT_EQ(J.Forma->GetMulRelleno(), 0);
  J.Forma->SetSangria(2);
  // -1 is the stored mark for "not set here". Resetting puts it in all three own values, so
  // reading them falls back to the technology, whose reflection is still on from above.
  J.Forma->RestoreTecno();
  EXPECT_EQ(J.Forma->GetSangriaPropia(), -1);
  EXPECT_EQ(J.Forma->GetRotacionPropia(), -1);
  EXPECT_EQ(J.Forma->GetReflexionPropia(), -1);
  EXPECT_TRUE(J.Forma->GetReflexion()) << "inherits again";
}

TEST(Forma, AutomaticValuesAndProperties) {
  TJobForma J;
  // With this state included, values that the shape has not set itself read as the text "auto".
  J.Vix.Incluir(eFormatoAuto);
  EXPECT_EQ(J.Forma->GetProp(121).ComoTexto(), "auto");
  EXPECT_EQ(J.Forma->GetProp(88).ComoTexto(), "auto");
  EXPECT_EQ(J.Forma->GetProp(127).ComoTexto(), "auto");
  // Setting through a property code follows the same rules as the setter: 270 is stored as 90, and
  // the text "auto" restores the inherit mark -1.
  J.Forma->SetProp(88, Variant(270));
  EXPECT_EQ(J.Forma->GetProp(88).ComoInt(), 90);
  J.Forma->SetProp(88, Variant("auto"));
  EXPECT_EQ(J.Forma->GetRotacionPropia(), -1);
  J.Forma->SetProp(27, Variant(-2));
  EXPECT_EQ(J.Forma->GetMulPuzle(), 1);
  EXPECT_EQ(J.Forma->GetProp(59).GetObjeto(), J.Pieza);
  AByte Codes;
  J.Forma->Props(Codes);
  // Only presence is checked, so codes may be added or reordered without touching this list.
  for (uint8_t N : {70, 177, 121, 88, 127, 175, 123, 27, 62, 156, 59})
    EXPECT_NE(std::find(Codes.begin(), Codes.end(), N), Codes.end()) << int(N);
  // Whatever code the shape announces must also be readable, or a caller that walks the list would
  // fail halfway.
  for (uint8_t N : Codes)
    EXPECT_NO_THROW(J.Forma->GetProp(N)) << int(N);
  TRelaciones Rel;
  J.Forma->Relaciones(Rel);
  ASSERT_GE(Rel.size(), 3u);
  // The first relation is the shape itself with the bare mask. Those after it may carry other
  // bits, but must include the shape's.
  EXPECT_EQ(Rel[0].Mascara, mpForma);
  for (size_t I = 1; I < Rel.size(); ++I)
    EXPECT_TRUE(Rel[I].Mascara & mpForma) << I;
}

// --- Measures -------------------------------------------------------------------------------

TEST(Forma, AreaCountsEveryCopyOfOuterContoursLessHoles) {
  // Area for the first case is 100 - 25 = 75, and for the second 3 * 100 - 25 = 275. The cable
  // adds 3 + 4 = 7 to the length, with no closing side of 5, and nothing to the area.
  struct {
    const char *Nombre;
    bool Polar;
    double Area, Longitud;
  } Casos[] = {
      {"a 2 x 1 matrix on each: one copy each", false, 75, 40 + 20 + 7},
      {"three polar copies of the outline, one hole", true, 275, 3 * 40 + 20 + 7},
  };
  for (const auto &C : Casos) {
    TJobForma J;
    if (C.Polar)
      J.Contorno(Cuadrado(0, 0, 10), ttExterior,
                 std::make_unique<TMatrizPolar>(&J.Vix, 0.0, 0.0, 100.0, 0.0, 2.0, 3, false));
    else
      J.Contorno(Cuadrado(0, 0, 10), ttExterior,
                 std::make_unique<TMatrizRect>(&J.Vix, 0.0, 0.0, 20.0, 20.0, 0.0, 2, 1));
    if (C.Polar)
      J.Contorno(Cuadrado(2, 2, 5), ttInterior);
    else
      J.Contorno(Cuadrado(2, 2, 5), ttInterior,
                 std::make_unique<TMatrizRect>(&J.Vix, 0.0, 0.0, 20.0, 20.0, 0.0, 2, 1));
    J.Contorno({{0, 0}, {3, 0}, {3, 4}}, ttCable);
    EXPECT_NEAR(J.Forma->GetAreaMed(), C.Area, 1e-9) << C.Nombre;
    EXPECT_NEAR(J.Forma->GetLongitud(), C.Longitud, 1e-9) << C.Nombre << ": cables count in the length";
  }
}

TEST(Forma, RectangleJoinsEveryReference) {
  TJobForma J;
  J.Contorno(Cuadrado(0, 0, 10), ttExterior, Simple(J.Vix, 100, 100));
  // The small square spans -10 to -8 in X and 0 to 2 in Y, so it alone sets the lower corner. Had
  // inactive contours been skipped, that corner would be (100, 100).
  TContorno *Apagado = J.Contorno(Cuadrado(0, 0, 2), ttExterior, Simple(J.Vix, -10, 0));
  Apagado->SetActivo(false);
  ExpectPunto({J.Forma->GetRect().X1, J.Forma->GetRect().Y1}, {-10, 0}, "inactive contours count too");
  ExpectPunto({J.Forma->GetRect().X2, J.Forma->GetRect().Y2}, {110, 110}, "upper corner");
}

// --- Figure ---------------------------------------------------------------------------------

TEST(FormaFigura, SquareAtADistanceIsCentredOnItsRectangle) {
  TJobForma J;
  J.Contorno(Cuadrado(0, 0, 10), ttExterior, Simple(J.Vix, 100, 100));
  TFigura *F = J.Forma->GetFig();
  ASSERT_EQ(F->Contador(), 1);
  // The figure is held relative to the centre of its rectangle: the square lies at (100,
  // 100)-(110, 110), so (105, 105) is taken off every point. The design position is still
  // available from the drawing rectangle below.
  EXPECT_EQ(F->GetRect(), TRRect::Create(-5, -5, 5, 5));
  EXPECT_NEAR(F->GetAreaMed(), 100, 1e-9);
  EXPECT_NEAR(F->GetLongitud(), 40, 1e-9);
  EXPECT_EQ(F->GetCon(1)->GetTipoTopol(), ttExterior);
  EXPECT_EQ(J.Forma->GetRectDib(), TRRect::Create(100, 100, 110, 110));
  // Internal units: 100 per unit.
  EXPECT_EQ(J.Forma->LargoFigura(), 1000);
  EXPECT_EQ(J.Forma->AnchoFigura(), 1000);
  // Areas scale by the square of the factor: 1000 * 1000 internal units is 100 square units times
  // 10000.
  EXPECT_EQ(J.Forma->AreaFigura(), 1000000);
  EXPECT_EQ(J.Forma->PerimetroFigura(), 4000);
  EXPECT_FLOAT_EQ(J.Pieza->GetLargo(), 10);
  EXPECT_FLOAT_EQ(J.Pieza->GetAncho(), 10);
  EXPECT_NEAR(J.Pieza->GetAreaMed(), 100, 1e-9);
  EXPECT_TRUE(J.Pieza->GetActivo());
  EXPECT_TRUE(J.Forma->GetPuedeUbicarse());
  // Placing needs this flag as well as a usable figure; the figure itself is unchanged here.
  J.Forma->SetUbicar(false);
  EXPECT_FALSE(J.Forma->GetPuedeUbicarse());
}

TEST(FormaFigura, HoleIsTakenOutAndInactiveCopiesStayOut) {
  // Switching off either the hole's contour or its only reference has the same effect: the hole is
  // not subtracted and the area goes from 84 back to 100.
  struct {
    const char *Nombre;
    bool ContornoApagado, RefApagada;
    int32_t Contornos;
    double Area;
  } Casos[] = {
      {"outline and hole", false, false, 2, 100 - 16},
      {"inactive hole contour", true, false, 1, 100},
      {"inactive hole reference", false, true, 1, 100},
  };
  for (const auto &C : Casos) {
    TJobForma J;
    J.Contorno(Cuadrado(0, 0, 10));
    TContorno *Hueco = J.Contorno(Cuadrado(3, 3, 4), ttInterior);
    if (C.ContornoApagado)
      Hueco->SetActivo(false);
    if (C.RefApagada)
      Hueco->GetRef(1)->SetActivo(false);
    TFigura *F = J.Forma->GetFig();
    ASSERT_EQ(F->Contador(), C.Contornos) << C.Nombre;
    EXPECT_NEAR(F->GetAreaMed(), C.Area, 1e-9) << C.Nombre;
    EXPECT_EQ(J.Forma->AreaFigura(), static_cast<int64_t>(C.Area * 10000)) << C.Nombre;
    if (C.Contornos == 2) {
      EXPECT_EQ(F->GetCon(2)->GetTipoTopol(), ttInterior) << C.Nombre;
    }
  }
}

TEST(FormaFigura, CableGoesThereAndBack) {
  TJobForma J;
  J.Contorno({{0, 0}, {4, 0}, {4, 2}}, ttCable);
  TFigura *F = J.Forma->GetFig();
  // Looks at what the geometry engine was given, before the figure turns it back into contours. An
  // open path of 3 vertices goes in as 5 points, since the far end is not repeated on the way
  // back.
  const MotorUbi::AContorno &Dados = F->GetMotor().GetContornos();
  ASSERT_EQ(Dados.size(), 1u);
  // The rectangle (0, 0)-(4, 2) is centred on (2, 1); 100 units per unit.
  const MotorUbi::ACoordenada Esperados{{-200, -100}, {200, -100}, {200, 100}, {200, -100}, {-200, -100}};
  ASSERT_EQ(Dados[0].Puntos.size(), Esperados.size());
  for (size_t I = 0; I < Esperados.size(); ++I)
    EXPECT_TRUE(Dados[0].Puntos[I] == Esperados[I]) << I;
  // This flag marks the contour as a line with no surface, which is how the return half can be
  // left out of the points, length and area read back below.
  EXPECT_TRUE(Dados[0].Lineal);
  ASSERT_EQ(F->Contador(), 1);
  TContorFig *K = F->GetCon(1);
  EXPECT_EQ(K->GetTipoTopol(), ttCable);
  ASSERT_EQ(K->GetPoliLinea().size(), 3u) << "the outward half";
  ExpectPunto(K->GetPoliLinea()[2], {2, 1}, "last point");
  // 4 + 2, counted once. Including the way back would give 12.
  EXPECT_NEAR(K->GetLongitud(), 6, 1e-9);
  EXPECT_NEAR(F->GetAreaMed(), 0, 1e-9);
  EXPECT_TRUE(J.Forma->GetActivo()) << "a cable is a contour of the figure";
}

TEST(FormaFigura, GrownFigureFollowsTheGap) {
  TJobForma J;
  J.Contorno(Cuadrado(0, 0, 10), ttExterior, Simple(J.Vix, 100, 100));
  J.Pieza->SetDistancia(2); // an indent of 1
  // An indent of 1 on both sides turns the side of 10 into 12, so 1200 * 1200 internal units.
  EXPECT_EQ(J.Forma->AreaFiguraCrecida(), 1440000) << "grown by 100 units on every side";
  EXPECT_NEAR(J.Forma->GetFig()->GetAreaMed(), 100, 1e-9) << "not shown grown";
  // The pointer is kept to show that switching the option does not replace the figure, so a holder
  // of it goes on seeing current data.
  TFigura *Antes = J.Forma->GetFig();
  J.Opcion(osCrecerFiguras, true);
  TFigura *F = J.Forma->GetFig();
  EXPECT_EQ(F, Antes) << "the display option updates the figure in place";
  ASSERT_EQ(F->Contador(), 1);
  EXPECT_NEAR(F->GetAreaMed(), 144, 1e-9);
  EXPECT_EQ(F->GetRect(), TRRect::Create(-6, -6, 6, 6));
  // An indent of 2 gives a side of 14 and an area of 196. F is read directly, without asking the
  // shape again, so the change must reach the existing figure.
  J.Pieza->SetDistancia(4);
  EXPECT_NEAR(F->GetAreaMed(), 196, 1e-9) << "a new gap regrows the shown figure";
  J.Opcion(osCrecerFiguras, false);
  EXPECT_NEAR(J.Forma->GetFig()->GetAreaMed(), 100, 1e-9);
}

TEST(FormaFigura, EmptyShapeAndFailedFigure) {
  TJobForma J;
  // A shape without contours still returns a figure, one with no contours and zero measures, so
  // callers can use it without a null check.
  TFigura *F = J.Forma->GetFig();
  EXPECT_EQ(F->Contador(), 0);
  EXPECT_EQ(F->GetRect(), TRRect::Create(0, 0, 0, 0));
  EXPECT_EQ(F->GetAreaMed(), 0);
  EXPECT_FALSE(J.Forma->GetActivo());
  EXPECT_FALSE(J.Pieza->GetActivo());
  EXPECT_EQ(J.Forma->LargoFigura(), 0);

  // Beyond the internal grid the figure cannot be built: the user is told
  // and the shape goes on, empty and inactive.
  auto &Servicios = dynamic_cast<TServiciosSinPantalla &>(Host());
  // Emptied first so that the count below covers only the messages raised by this failure.
  Servicios.Mostrados.clear();
  J.Contorno(Cuadrado(0, 0, 10));
  // At 100 internal units per unit, 400000 becomes 40 million, past the grid's 16777215. The first
  // square would fit alone, but one contour out of range empties the whole figure.
  J.Contorno(Cuadrado(0, 0, 10), ttExterior, Simple(J.Vix, 400000, 0));
  EXPECT_EQ(J.Forma->GetFig()->Contador(), 0);
  EXPECT_FALSE(J.Forma->GetActivo());
  // One message in total, although the shape has been asked for both its figure and its active
  // state.
  ASSERT_EQ(Servicios.Mostrados.size(), 1u);
  EXPECT_EQ(Servicios.Mostrados[0][0], '!');
}

TEST(FormaFigura, PropertiesOfTheFigureAndItsContours) {
  TJobForma J;
  J.Contorno(Cuadrado(0, 0, 10));
  TFigura *F = J.Forma->GetFig();
  AByte Codes;
  F->Props(Codes);
  // The figure's own codes come last, after the inherited ones, and their order is fixed by the
  // comparison below.
  AByte Propios(Codes.end() - 8, Codes.end());
  EXPECT_EQ(Propios, (AByte{60, 74, 159, 141, 117, 139, 36, 106}));
  for (uint8_t N : Propios)
    EXPECT_NO_THROW(F->GetProp(N)) << int(N);
  EXPECT_EQ(F->GetProp(60).GetObjeto(), J.Forma);
  // The figure's bit joined to a code lets the shape answer on the figure's behalf: code 117 gives
  // the area, 100.
  EXPECT_NEAR(J.Forma->GetProp(mpFigura | 117).ComoDouble(), 100, 1e-9);
  AByte DeContorno;
  F->GetCon(1)->Props(DeContorno);
  for (uint8_t N : DeContorno)
    EXPECT_NO_THROW(F->GetCon(1)->GetProp(N)) << int(N);
  // A figure is derived from its shape, so copying it alone is refused by an exception.
  EXPECT_THROW(F->Copia(), EAccionInvalida);
}

// --- Change stamps ----------------------------------------------------------------------------

TEST(Forma, TranslationKeepsTheFigureRotationDropsIt) {
  TJobForma J;
  J.Contorno(Cuadrado(0, 0, 10));
  TFigura *F = J.Forma->GetFig();
  const int32_t Serie = J.Forma->GetSerie();
  // The figure is stored about its own centre, so a shift changes nothing in it. Keeping the stamp
  // and the pointer avoids rebuilding for a mere move, while the design rectangle does follow.
  J.Forma->Trasladar({5, 5});
  EXPECT_EQ(J.Forma->GetFig(), F);
  EXPECT_EQ(J.Forma->GetSerie(), Serie);
  EXPECT_EQ(J.Forma->GetRect(), TRRect::Create(5, 5, 15, 15));
  J.Forma->Rotar(Pi / 2);
  EXPECT_NE(J.Forma->GetSerie(), Serie);
  EXPECT_EQ(J.Pieza->GetSerie(), J.Forma->GetSerie()) << "the piece takes the stamp";
  // A quarter turn about the origin maps (x, y) to (-y, x), so (5, 5)-(15, 15) becomes (-15,
  // 5)-(-5, 15).
  EXPECT_EQ(J.Forma->GetRect(), TRRect::Create(-15, 5, -5, 15));
  EXPECT_NEAR(J.Forma->GetFig()->GetAreaMed(), 100, 1e-6);
  // Zero would collapse the shape, and a negative factor would mirror it. Both calls leave it as
  // it was, so the later factor of 2 gives an area of 400 and a length of 20.
  J.Forma->Escalar(0);
  J.Forma->Escalar(-2);
  EXPECT_NEAR(J.Forma->GetAreaMed(), 100, 1e-6) << "no factor of 0 or less";
  J.Forma->Escalar(2);
  EXPECT_NEAR(J.Forma->GetAreaMed(), 400, 1e-6);
  EXPECT_FLOAT_EQ(J.Pieza->GetLargo(), 20);
}

TEST(Forma, ANewPrecisionRebuildsTheFigure) {
  TJobForma J;
  J.Contorno(Cuadrado(0, 0, 10));
  // Measuring here makes the figure exist at the old precision, so that the change below has
  // something out of date to replace.
  ASSERT_EQ(J.Forma->LargoFigura(), 10 * J.Vix.GetUnidades()->GetFactorUM());
  ASSERT_EQ(J.Vix.GetFormas()->Contador(), 1);
  J.Vix.GetUnidades()->SetPrecisionUM(3);
  // The internal length changes with the factor, which is a power of ten, while the length in user
  // units stays at 10.
  EXPECT_EQ(J.Forma->LargoFigura(), 10 * J.Vix.GetUnidades()->GetFactorUM());
  EXPECT_FLOAT_EQ(J.Pieza->GetLargo(), 10);
}

TEST(Forma, APrecisionWhoseGridCannotHoldAShapeIsRefusedNamingTheLimit) {
  TJobForma J;
  J.Contorno({{0, 0}, {120, 0}, {120, 80}, {0, 80}});
  TUnidades *U = J.Vix.GetUnidades();
  ASSERT_EQ(U->GetPrecisionUM(), 2);
  auto &S = dynamic_cast<TServiciosSinPantalla &>(Host());
  S.Mostrados.clear();
  // The grid ends at 16777215 internal units. Six decimals leave room for 16.777215 units and
  // eight for 0.16777215, both less than the 120 this shape needs.
  for (const uint8_t Fina : {6, 8}) {
    try {
      U->SetPrecisionUM(Fina);
      FAIL() << "precision " << int(Fina) << " accepted";
    } catch (const EOverflowDim &E) {
      // 16777215 internal units at that precision.
      EXPECT_NE(std::string(E.what()).find(Fina == 6 ? "16.777215" : "0.16777215"), std::string::npos) << E.what();
    }
    // A refusal must leave everything as before: precision, factor and the measures taken from the
    // figure. Otherwise the second round would start from a half-applied change.
    EXPECT_EQ(U->GetPrecisionUM(), 2);
    EXPECT_EQ(U->GetFactorUM(), 100);
    EXPECT_FLOAT_EQ(J.Pieza->GetLargo(), 120);
    EXPECT_FLOAT_EQ(J.Pieza->GetAncho(), 80);
    EXPECT_NEAR(J.Pieza->GetAreaMed(), 9600, 1e-6);
  }
  EXPECT_TRUE(S.Mostrados.empty()) << "the refusal is the caller's to show";
  U->SetPrecisionUM(4);
  // Four decimals give 120 * 10000 = 1200000, well inside the grid.
  EXPECT_EQ(J.Forma->LargoFigura(), 1200000);
  EXPECT_NEAR(J.Pieza->GetAreaMed(), 9600, 1e-6);
  U->SetPrecisionUM(0); // a coarser grid always holds what a finer one did
  EXPECT_EQ(J.Forma->LargoFigura(), 120);
}

TEST(Forma, EqualShapesShareTheirStampOnceCompared) {
  TJobForma A, B;
  A.Contorno(Cuadrado(0, 0, 10));
  A.Contorno(Cuadrado(2, 2, 3), ttInterior);
  // Both contours of B are moved by the same (50, 50), which the comparison ignores: only the
  // layout of the contours relative to each other counts.
  B.Contorno(Cuadrado(50, 50, 10));
  B.Contorno(Cuadrado(52, 52, 3), ttInterior);
  ASSERT_NE(A.Forma->GetSerie(), B.Forma->GetSerie());
  EXPECT_TRUE(A.Forma->IgualGeom(*B.Forma));
  // A successful comparison has a side effect: B takes A's stamp, so equal geometry can afterwards
  // be recognised by the stamp.
  EXPECT_EQ(B.Forma->GetSerie(), A.Forma->GetSerie());
  // Moves the hole alone by 1, which changes its place inside the outline. It happens after the
  // stamps were shared, so an earlier match must not hide the difference.
  B.Forma->GetCon(2)->GetRef(1)->SetVec({1, 0});
  EXPECT_FALSE(A.Forma->IgualGeom(*B.Forma)) << "a reference elsewhere";
}

TEST(Forma, ChangesReachThePieceAndOnlyWithAPiece) {
  TJobForma J;
  TContorno *C = J.Contorno(Cuadrado(0, 0, 10));
  std::vector<TObjeto *> Avisos;
  J.Vix.AlModificar = [&](TObjeto *O) { Avisos.push_back(O); };
  // Asked before the edit so that the measures below have to come from the changed geometry and
  // not from anything worked out here.
  J.Forma->GetRect();
  // Segment 2 holds the vertex (10, 0). Moving it to (12, 0) stretches the outline, and so the
  // piece's length, to 12.
  C->GetSeg(2)->SetVec({12, 0});
  EXPECT_NE(std::find(Avisos.begin(), Avisos.end(), J.Pieza), Avisos.end()) << "the piece hears of it";
  EXPECT_NEAR(J.Pieza->GetLargo(), 12, 1e-6) << "and measures the new figure";
  EXPECT_EQ(J.Forma->Referencia(), J.Pieza->Referencia());

  Avisos.clear();
  EXPECT_TRUE(J.Forma->GetActivo());
  // Shape and piece share one active state: switching the shape off switches the piece off, and on
  // again likewise.
  J.Forma->SetActivo(false);
  EXPECT_FALSE(J.Pieza->GetActivo()) << "the piece takes the flag";
  EXPECT_FALSE(J.Forma->GetActivo());
  J.Forma->SetActivo(true);
  EXPECT_TRUE(J.Pieza->GetActivo());

  TForma Suelta(&J.Vix);
  EXPECT_FALSE(Suelta.Habilitado());
  EXPECT_FALSE(Suelta.PuedeNotificar());
  // rfind from position 0 tests for a prefix. Without a piece the shape names itself, whereas
  // above it answered with the piece's reference.
  EXPECT_EQ(Suelta.Referencia().rfind("Forma", 0), 0u);
  Avisos.clear();
  TContorno *K = TJobForma::Agregar(Suelta, Cuadrado(0, 0, 1), ttExterior, nullptr);
  // Notices from other objects are tolerated, and an empty list passes. What must not appear is
  // the loose shape, its contour, or the reference and segment inside it.
  for (TObjeto *O : Avisos)
    EXPECT_TRUE(O != &Suelta && O != K && O != K->GetRef(1) && O != K->GetSeg(1))
        << O->ClassName() << ": a shape without piece never reports";
  EXPECT_NEAR(Suelta.GetAreaMed(), 1, 1e-9);
}

// --- Copies and records -----------------------------------------------------------------------

TEST(Forma, CopyIsCompleteWithReferences) {
  TJobForma J;
  J.Contorno(Cuadrado(0, 0, 10), ttExterior, std::make_unique<TMatrizRect>(&J.Vix, 0.0, 0.0, 20.0, 20.0, 0.0, 3, 1));
  J.Contorno(Cuadrado(2, 2, 3), ttInterior);
  J.Forma->SetSangria(1.25);
  J.Forma->SetMulRelleno(4);
  std::unique_ptr<TObjeto> C = J.Forma->Copia();
  auto *Copia = static_cast<TForma *>(C.get());
  EXPECT_EQ(Copia->GetPieza(), nullptr);
  ASSERT_EQ(Copia->GetContornos()->Contador(), 2);
  EXPECT_EQ(Copia->GetCon(1)->GetRefs()->Contador(), 1);
  EXPECT_EQ(Copia->GetCon(1)->GetInstancias(), 2);
  // The links to the owner must point at the copy. If they still led to the source, edits in the
  // copy would be reported to the wrong shape.
  EXPECT_EQ(Copia->GetCon(1)->GetForma(), Copia);
  EXPECT_DOUBLE_EQ(Copia->GetSangriaPropia(), 1.25);
  EXPECT_EQ(Copia->GetMulRelleno(), 4);
  EXPECT_NEAR(Copia->GetAreaMed(), J.Forma->GetAreaMed(), 1e-9);
  EXPECT_TRUE(Copia->IgualGeom(*J.Forma));

  // Copying a piece copies its shape too and ties it to the new piece, while a shape copied alone
  // has no piece.
  TPieza Otra(*J.Pieza);
  ASSERT_NE(Otra.GetForma(), nullptr);
  EXPECT_EQ(Otra.GetForma()->GetPieza(), &Otra);
  EXPECT_EQ(Otra.GetForma()->GetContornos()->Contador(), 2);
}

// Returns a string of its own because the writer, and the data it holds, are gone once the
// function ends.
std::string Grabar(const TForma &F) {
  TWriter W;
  F.Write(W);
  return std::string(W.Datos());
}

TEST(FormaArchivo, WriteReadWriteGivesTheSameBytes) {
  TJobForma J;
  J.Contorno(Cuadrado(0, 0, 10), ttExterior, std::make_unique<TMatrizRect>(&J.Vix, 0.0, 0.0, 20.0, 20.0, 0.0, 2, 2));
  J.Contorno(Cuadrado(2, 2, 3), ttInterior);
  J.Contorno({{0, 0}, {3, 0}, {3, 4}}, ttCable);
  J.Forma->SetSangria(0.75);
  J.Forma->SetRotacion(45);
  J.Forma->SetReflexion(true);
  J.Forma->SetPuzle(false);
  J.Forma->SetUbicar(false);
  J.Forma->SetMulPuzle(3);
  J.Forma->SetMulRelleno(2);
  // Has to come before the first write: an orientation found only later would make a second write
  // differ from the first.
  J.Forma->GetFig(); // orientations are cached and stored once known
  const std::string Bytes = Grabar(*J.Forma);

  TForma Leida(&J.Vix);
  TReader R(Bytes);
  Leida.Read(R, TVix::IDVERSION);
  // Reading must use up the record exactly. Bytes left over would shift whatever follows the shape
  // in a larger file.
  EXPECT_TRUE(R.FinDeDatos());
  EXPECT_EQ(Grabar(Leida), Bytes);
  EXPECT_TRUE(Leida.IgualGeom(*J.Forma));
  EXPECT_EQ(Leida.GetContornos()->GetIDActual(), 1);
  EXPECT_EQ(Leida.GetCon(3)->GetTipoTopol(), ttCable);
  EXPECT_EQ(Leida.GetRotacionPropia(), 45);
  EXPECT_FALSE(Leida.GetUbicar());
  // The 2 x 2 matrix counts three copies of 100, the hole takes away 9 and the cable has no area.
  EXPECT_NEAR(Leida.GetAreaMed(), 3 * 100 - 9, 1e-9);

  // The whole job, the piece's shape inside.
  TVix Otro;
  // Inside a job, reading must also link the shape to the new piece, and its bytes must match
  // those of the shape written alone.
  Otro.ReadFromHexStr(J.Vix.WriteToHexStr());
  ASSERT_NE(Otro.GetPieza(1)->GetForma(), nullptr);
  EXPECT_EQ(Otro.GetPieza(1)->GetForma()->GetPieza(), Otro.GetPieza(1));
  EXPECT_EQ(Grabar(*Otro.GetPieza(1)->GetForma()), Bytes);
}

// A shape record laid out by hand as a file of the given version holds it.
std::string RegistroAntiguo(int32_t Version, bool Reflexion, int32_t MulPuzle, int32_t Contornos = 0) {
  // The record has no field marks, so each value is known only by its position. Every version test
  // here must agree with the one in Read, or all later fields are misread.
  TWriter W;
  W.WriteBoolean(true);
  W.WriteString("");
  if (Version >= 722)
    W.WriteBoolean(true);
  W.WriteDouble(-1);
  // The setter would turn 270 into 90, but reading does not apply that rule, so the test below
  // expects 270 back.
  W.WriteInteger(270); // read as stored
  if (Version >= 714) {
    uint8_t B = Reflexion ? 1 : 0;
    W.Write(&B, 1);
  } else {
    W.WriteBoolean(Reflexion);
  }
  if (Version >= 718)
    W.WriteBoolean(true);
  W.WriteBoolean(true);
  W.WriteInteger(MulPuzle);
  W.WriteInteger(0);
  // A reader that failed to skip this integer would take 99 for the count of contours.
  if (Version < 714)
    W.WriteInteger(99);
  W.WriteInteger(Contornos);
  return std::string(W.Datos());
}

TEST(FormaArchivo, OlderVersions) {
  // The versions 713, 717 and 721 each lie just before a change of layout at 714, 718 or 722.
  // Before 718 a multiplicity of 0 switched the puzzle off, so it is read as the flag false with
  // the multiplicity raised to 1.
  struct {
    const char *Nombre;
    int32_t Version;
    bool Reflexion;
    int32_t MulPuzle;
    bool Puzle;
    int32_t MulLeido;
  } Casos[] = {
      {"713: a Boolean reflection and a dropped integer", 713, true, 2, true, 2},
      {"717: a multiplicity of 0 meant no puzzle", 717, false, 0, false, 1},
      {"717: a multiplicity of 3 stays", 717, false, 3, true, 3},
      {"721: every shape was placed", 721, false, 1, true, 1},
      {"727", 727, true, 1, true, 1},
  };
  for (const auto &C : Casos) {
    TVix V;
    TForma F(&V);
    const std::string Bytes = RegistroAntiguo(C.Version, C.Reflexion, C.MulPuzle);
    TReader R(Bytes);
    F.Read(R, C.Version);
    EXPECT_TRUE(R.FinDeDatos()) << C.Nombre;
    EXPECT_EQ(F.GetReflexionPropia(), C.Reflexion ? 1 : 0) << C.Nombre;
    EXPECT_EQ(F.GetPuzle(), C.Puzle) << C.Nombre;
    EXPECT_EQ(F.GetMulPuzle(), C.MulLeido) << C.Nombre;
    EXPECT_EQ(F.GetRotacionPropia(), 270) << C.Nombre;
    EXPECT_TRUE(F.GetUbicar()) << C.Nombre;
  }
}

TEST(FormaArchivo, DamagedRecordsAreRefused) {
  TJobForma J;
  J.Contorno(Cuadrado(0, 0, 10), ttExterior, std::make_unique<TMatrizPolar>(&J.Vix, 0.0, 0.0, 5.0, 0.0, 1.0, 3, true));
  const std::string Bueno = Grabar(*J.Forma);
  int Leidos = 0, Rechazados = 0;
  // Overwrites one byte at a time with the extreme values of signed and unsigned bytes. A damaged
  // record may still read, but if it does not, it must end in one of the two expected exceptions;
  // any other fails the test.
  for (size_t K = 0; K < Bueno.size(); ++K)
    for (char Valor : {'\x00', '\x7F', '\x80', '\xFF'}) {
      std::string Bytes = Bueno;
      Bytes[K] = Valor;
      TReader R(Bytes);
      TForma Leida(&J.Vix);
      try {
        Leida.Read(R, TVix::IDVERSION);
        ++Leidos;
        // A record that reads must also be measurable, since bad geometry may only show when it is
        // used. The count goes up first, so a record that reads and then throws here is counted on
        // both sides.
        Leida.GetAreaMed();
        Leida.GetRect();
      } catch (const EVix &) {
        ++Rechazados;
      } catch (const EReadError &) {
        ++Rechazados;
      }
    }
  EXPECT_GT(Leidos, 0);
  EXPECT_GT(Rechazados, 0);

  TWriter W;
  W.WriteBoolean(true);
  W.WriteString("");
  W.WriteBoolean(true);
  // The record stops right after this value. The expected exception therefore has to come from
  // checking the gap itself, before running out of data on the next field.
  W.WriteDouble(std::numeric_limits<double>::quiet_NaN());
  const std::string SinNumero(W.Datos());
  TReader R(SinNumero);
  TForma F(&J.Vix);
  EXPECT_THROW(F.Read(R, TVix::IDVERSION), EArchivoCorrupto) << "a gap that is not a number";

  const std::string Negativo = RegistroAntiguo(727, false, 1, -1);
  TReader RN(Negativo);
  EXPECT_THROW(F.Read(RN, TVix::IDVERSION), EArchivoCorrupto) << "a negative count of contours";
}

// --- Drawing --------------------------------------------------------------------------------

// Records the world polygons with the brush colour, and the fill brackets.
class TDibujoForma : public TDibujoGrabador {
public:
  using TDibujoGrabador::Poligono;
  // Lays out Args as colour, filled (1 or 0), contour type, then X and Y pairs from index 3 on.
  // The loops in the drawing tests rely on that start and on a step of 2.
  void Poligono(const ARPoint &Puntos, const TRPoint &Offset, const TTrMat &M, const TRRect &R, bool Relleno,
                TTipoTopol Topol) override {
    std::vector<double> A{static_cast<double>(GetBrocha().Color), Relleno ? 1.0 : 0.0, static_cast<double>(Topol)};
    for (const TRPoint &P : Puntos) {
      // The matrix is applied first and the offset added after it, so the offset is not turned or
      // scaled.
      const TRPoint Q = P * M + Offset;
      A.push_back(Q.X);
      A.push_back(Q.Y);
    }
    Trazos.push_back({"Poligono", A});
    TDibujoGrabador::Poligono(Puntos, Offset, M, R, Relleno, Topol);
  }
  void BeginRelle() override {
    Trazos.push_back({"BeginRelle", {static_cast<double>(GetBrocha().Color)}});
    TDibujoGrabador::BeginRelle();
  }
  void EndRelle() override {
    Trazos.push_back({"EndRelle", {}});
    TDibujoGrabador::EndRelle();
  }
  void ComienzaRefCon(TRefCon *Ref, bool &Cancelar) override {
    // Cancels only the chosen reference, yet counts every one it is asked about, including the
    // cancelled. With Omitida left null, a real reference is never skipped.
    Cancelar = Ref == Omitida;
    ++Referencias;
  }
  TRefCon *Omitida = nullptr;
  int Referencias = 0;

  // The result points into Trazos, so it is valid only until Trazos is cleared or grows. Ask again
  // after each new drawing.
  std::vector<const TTrazo *> De(const std::string &Op) const {
    std::vector<const TTrazo *> R;
    for (const TTrazo &T : Trazos)
      if (T.Op == Op)
        R.push_back(&T);
    return R;
  }
};

TEST(FormaDibujo, FigureFillsOutlinesThenHolesInTheBackground) {
  TJobForma J;
  J.Opcion(osColorearFiguras, true);
  // With this option off, the drawing comes from the computed figure and not from the design
  // contours.
  J.Opcion(osGeomDiseno, false);
  J.Pieza->SetColor(0x0000FF);
  J.Contorno(Cuadrado(0, 0, 10), ttExterior, Simple(J.Vix, 100, 100));
  J.Contorno(Cuadrado(3, 3, 4), ttInterior, Simple(J.Vix, 100, 100));
  TDibujoForma D;
  D.Forma(J.Forma, {1, 2}, NOTRANSFORM);
  const auto P = D.De("Poligono");
  ASSERT_EQ(P.size(), 2u);
  EXPECT_EQ(P[0]->Args[0], 0x0000FF) << "the outline in the piece's colour";
  EXPECT_EQ(P[0]->Args[1], 1) << "filled";
  EXPECT_EQ(P[0]->Args[2], ttExterior);
  // A hole is not cut out but painted over, so it must come after the outline, or the outline's
  // fill would cover it.
  EXPECT_EQ(P[1]->Args[0], D.GetColor(clFondo)) << "the hole in the background colour";
  EXPECT_EQ(P[1]->Args[2], ttInterior);
  // Drawn where the design lies, moved by the offset.
  double MinX = 1e9, MaxX = -1e9;
  // Starts at index 3 to pass over colour, fill and type, then takes each X. The figure's -5 to 5
  // returns to 100 to 110 and the offset adds 1.
  for (size_t I = 3; I < P[0]->Args.size(); I += 2) {
    MinX = std::min(MinX, P[0]->Args[I]);
    MaxX = std::max(MaxX, P[0]->Args[I]);
  }
  EXPECT_NEAR(MinX, 101, 1e-9);
  EXPECT_NEAR(MaxX, 111, 1e-9);

  J.Opcion(osColorearFiguras, false);
  TDibujoForma Sin;
  Sin.Forma(J.Forma, ORIGEN, NOTRANSFORM);
  const auto Q = Sin.De("Poligono");
  ASSERT_EQ(Q.size(), 2u);
  EXPECT_EQ(Q[0]->Args[1], 0) << "shapes not coloured: outlines only";
  EXPECT_EQ(Q[1]->Args[1], 0);
}

TEST(FormaDibujo, DesignGeometryFillsEachReferenceAndSkipsCables) {
  TJobForma J;
  J.Opcion(osColorearFiguras, true);
  J.Opcion(osGeomDiseno, true);
  J.Pieza->SetColor(0x00FF00);
  // Added first on purpose, to show that the drawing order depends on the contour type and not on
  // the order of adding.
  J.Contorno({{0, 0}, {5, 0}, {5, 5}}, ttCable);
  J.Contorno(Cuadrado(0, 0, 10), ttExterior, std::make_unique<TMatrizRect>(&J.Vix, 0.0, 0.0, 20.0, 20.0, 0.0, 3, 1));
  TContorno *Hueco = J.Contorno(Cuadrado(3, 3, 4), ttInterior);
  TDibujoForma D;
  D.Omitida = Hueco->GetRef(1);
  D.Forma(J.Forma, ORIGEN, NOTRANSFORM);
  // The cable, the matrix and the hole, which is announced to the device before being left out.
  EXPECT_EQ(D.Referencias, 3) << "a matrix is one reference";
  std::vector<std::string> Orden;
  for (const auto &T : D.Trazos)
    if (T.Op != "Linea")
      Orden.push_back(T.Op + (T.Op == "BeginRelle" ? (T.Args[0] == 0x00FF00 ? ":pieza" : ":fondo") : ""));
  // The hole's fill brackets still appear although its only reference was skipped, because they
  // enclose the contour as a whole.
  EXPECT_EQ(Orden, (std::vector<std::string>{"BeginRelle:pieza", "EndRelle", "BeginRelle:fondo", "EndRelle"}))
      << "the outer matrix, then the hole (left out by the device); the cable last, never filled";
  // The 3 x 1 matrix draws two copies of four sides, and the open cable of three vertices adds two
  // lines. A drawn hole would add four more.
  EXPECT_EQ(D.De("Linea").size(), 2 * 4 + 2u) << "the hole's lines were left out";
}

TEST(FormaDibujo, PiecesUseTheShapesRectangle) {
  TJobForma J;
  J.Opcion(osGeomDiseno, false);
  J.Contorno(Cuadrado(0, 0, 10), ttExterior, Simple(J.Vix, 100, 100));
  TDibujoForma D;
  D.Pieza(J.Pieza);
  EXPECT_EQ(D.GetRealView(), TRRect::Create(100, 100, 110, 110)) << "the view fits the drawn figure";
  ASSERT_EQ(D.De("Poligono").size(), 1u);
  D.Trazos.clear();
  // The design's lower corner (100, 100) has to land on (500, 0), so the piece is shifted by (400,
  // -100) wherever it was designed.
  D.DravoPieza(J.Pieza, 500, 0, false);
  auto P = D.De("Poligono");
  ASSERT_EQ(P.size(), 1u);
  double MinX = 1e9, MinY = 1e9;
  for (size_t I = 3; I < P[0]->Args.size(); I += 2) {
    MinX = std::min(MinX, P[0]->Args[I]);
    MinY = std::min(MinY, P[0]->Args[I + 1]);
  }
  EXPECT_NEAR(MinX, 500, 1e-9) << "the box lands on the block's corner";
  EXPECT_NEAR(MinY, 0, 1e-9);
  D.Trazos.clear();
  // A quarter turn swings the box to the other side of the corner. It has to be shifted back so
  // that it ends at X = 500 and still rests on Y = 0.
  D.DravoPieza(J.Pieza, 500, 0, true);
  P = D.De("Poligono");
  ASSERT_EQ(P.size(), 1u);
  double MaxX = -1e9;
  MinY = 1e9;
  for (size_t I = 3; I < P[0]->Args.size(); I += 2) {
    MaxX = std::max(MaxX, P[0]->Args[I]);
    MinY = std::min(MinY, P[0]->Args[I + 1]);
  }
  EXPECT_NEAR(MaxX, 500, 1e-9) << "turned: left of X";
  EXPECT_NEAR(MinY, 0, 1e-9);
}

} // namespace

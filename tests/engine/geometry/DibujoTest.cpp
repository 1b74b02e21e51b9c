// DibujoTest.cpp - the drawing device on a canvas that records every call.
#include "geometry/Dibujo.h"

#include "engine/model/ArbolFixture.h"
#include "model/Etiqueta.h"
#include "model/Salida.h"
#include "model/Servicios.h"
#include "model/Tecnologia.h"
#include "model/UbiVix.h"
#include "model/Ubicacion.h"
#include "model/VixGeometria.h"
#include "model/Vixorio.h"
#include "nesting/Geometria.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>
#include <gtest/gtest.h>

namespace {

constexpr double Pi = std::numbers::pi;

// One call made on the canvas, with its canvas coordinates and the pen,
// brush and font in force.
struct TLlamada {
  std::string Op;
  std::vector<int32_t> Args;
  MPoint Anillos;
  std::string Texto;
  TPluma Pluma;
  TBrocha Brocha;
  TFuente Fuente;

  // The defaulted parameters let a call be written as briefly as {"QuitarRecorte"}. Pen, brush and
  // font are not parameters: Grabar stamps them afterwards from the canvas state.
  TLlamada(std::string Op, std::vector<int32_t> Args = {}, MPoint Anillos = {}, std::string Texto = {})
      : Op(std::move(Op)), Args(std::move(Args)), Anillos(std::move(Anillos)), Texto(std::move(Texto)) {}
};

// The pen, brush, font and anchor setters only replace the current state and record nothing. The
// size of Llamadas therefore counts drawing, clip and halo calls, and a test can compare it before
// and after a step.
class TLienzoGrabador : public ILienzo {
public:
  std::vector<TLlamada> Llamadas;
  TPluma Pluma;
  TBrocha Brocha;
  TFuente Fuente;
  // Unlike pen, brush and font, the anchor is not copied into the recorded calls. After a drawing
  // it holds the last one set, so a test must read it before anything else writes text.
  TAnclaTexto Ancla;
  // Called after each recorded call, to act in the middle of a drawing.
  std::function<void(const TLlamada &)> AlGrabar;

  // Claims a device, in contrast to the canvas a TDibujo owns by itself, for which CanvasOwnership
  // expects false.
  bool TieneDispositivo() const override { return true; }
  void SetPluma(const TPluma &P) override { Pluma = P; }
  void SetBrocha(const TBrocha &B) override { Brocha = B; }
  void SetFuente(const TFuente &F) override { Fuente = F; }
  void SetAnclaTexto(const TAnclaTexto &A) override { Ancla = A; }
  void MoverA(int32_t X, int32_t Y) override { Grabar({"MoverA", {X, Y}}); }
  void LineaA(int32_t X, int32_t Y) override { Grabar({"LineaA", {X, Y}}); }
  void Rectangulo(const TRect &R) override { Grabar({"Rectangulo", {R.Left, R.Top, R.Right, R.Bottom}}); }
  void Elipse(const TRect &R) override { Grabar({"Elipse", {R.Left, R.Top, R.Right, R.Bottom}}); }
  // The open chain is stored as a single ring in Anillos, so tests can measure chains and polygons
  // with the same code.
  void Polilinea(const APoint &P) override { Grabar({"Polilinea", {}, {P}}); }
  void Poligono(const MPoint &A) override { Grabar({"Poligono", {}, A}); }
  void PintarRegion(const MPoint &A) override { Grabar({"PintarRegion", {}, A}); }
  void SetRecorte(const TRect &R) override { Grabar({"SetRecorte", {R.Left, R.Top, R.Right, R.Bottom}}); }
  void QuitarRecorte() override { Grabar({"QuitarRecorte"}); }
  void EscribirTexto(const TRect &R, int32_t X, int32_t Y, std::string_view T) override {
    Grabar({"EscribirTexto", {R.Left, R.Top, R.Right, R.Bottom, X, Y}, {}, std::string(T)});
  }
  // The flag and the colour share the integer arguments: Args[0] is 1 or 0, Args[1] is the halo
  // colour.
  void SetHalo(bool Activo, TColor Color) override { Grabar({"SetHalo", {Activo, Color}}); }
  // In the 8-point font every character is 6 pixels wide and every line 10
  // high; smaller fonts measure less.
  TPoint MedirTexto(std::string_view T) override {
    // The product is formed before the integer division, so the width is rounded down once for the
    // whole text and not per character. "XX" gives 2 * 8 * 3 / 4 = 12 by 10 at 8 points, and 2 * 6
    // * 3 / 4 = 9 by 8 at 6 points; the expected label boxes further down rest on these sizes.
    return {static_cast<int32_t>(T.size()) * Fuente.Tamano * 3 / 4, Fuente.Tamano + 2};
  }

  // Returns pointers into Llamadas, in recording order. They hold until the next call is recorded
  // or the list is cleared, so a test finishes drawing before it asks for them.
  std::vector<const TLlamada *> De(const std::string &Op) const {
    std::vector<const TLlamada *> R;
    for (const TLlamada &L : Llamadas)
      if (L.Op == Op)
        R.push_back(&L);
    return R;
  }

private:
  // Stamps the current state on the call and stores it before the hook runs, so a hook finds the
  // call already in the list. A hook that draws again may make the vector reallocate, after which
  // its reference argument must not be used.
  void Grabar(TLlamada L) {
    L.Pluma = Pluma;
    L.Brocha = Brocha;
    L.Fuente = Fuente;
    Llamadas.push_back(std::move(L));
    if (AlGrabar)
      AlGrabar(Llamadas.back());
  }
};

// A sheet device on the recorder: world (0, 0)-(100, 50) on canvas
// (0, 0)-(200, 100), so 2 pixels per unit, clipped to the canvas view.
struct TDibujoGrabado {
  // Declared before the device so that it is destroyed after it: the device keeps a pointer to
  // this canvas.
  TLienzoGrabador Lienzo;
  TDibujo Dib{nullptr};
  TDibujoGrabado() {
    Dib.SetCanvas(&Lienzo);
    Dib.SetCanvasView({0, 0, 200, 100});
    Dib.SetCanvasClip({0, 0, 200, 100});
    // The world has the canvas's 2:1 proportions, so 200 / 100 and 100 / 50 both give 2 and no
    // fitting changes the scale.
    Dib.SetRealView({0, 0, 100, 50});
    // Setting the clip above already recorded a SetRecorte. Dropping it lets the tests count calls
    // from zero.
    Lienzo.Llamadas.clear();
  }
};

// --- Views and mapping ------------------------------------------------------------------------

TEST(Dibujo, WorldToCanvasWithYUp) {
  // With this fixture canvas X is 2x and canvas Y is 100 - 2y; the expected values below follow
  // from these two formulas.
  TDibujoGrabado G;
  EXPECT_DOUBLE_EQ(G.Dib.GetEscalaX(), 2);
  EXPECT_DOUBLE_EQ(G.Dib.GetEscalaY(), 2);
  struct TCaso {
    const char *Nombre;
    double Obtenido, Esperado;
  };
  // Integers and doubles are both compared as double so that one table serves them. World X 0.25
  // lies at pixel 0.5, which rounds to the even 0 where rounding half up would give 1. A value
  // beyond the range of int32_t must stop at its maximum, because converting such a double
  // directly is undefined in C++.
  const TCaso Casos[] = {
      {"XCanvas(0)", double(G.Dib.XCanvas(0)), 0},
      {"YCanvas(0) is the bottom", double(G.Dib.YCanvas(0)), 100},
      {"YCanvas(50) is the top", double(G.Dib.YCanvas(50)), 0},
      {"XCanvas rounds half to even", double(G.Dib.XCanvas(0.25)), 0},
      {"XRCanvas keeps the fraction", G.Dib.XRCanvas(0.25), 0.5},
      {"YRCanvas", G.Dib.YRCanvas(10), 80},
      {"XUser", G.Dib.XUser(50), 25},
      {"YUser", G.Dib.YUser(80), 10},
      {"far outside the world saturates", double(G.Dib.XCanvas(1e300)), 2147483647.0},
      {"not a number maps to the view's corner", double(G.Dib.XCanvas(std::nan(""))), 0},
  };
  for (const TCaso &Caso : Casos)
    EXPECT_DOUBLE_EQ(Caso.Obtenido, Caso.Esperado) << Caso.Nombre;
  // The world top becomes the smaller canvas Y: y = 20 gives 100 - 40 = 60 and y = 10 gives 80, so
  // Top and Bottom come out in canvas order.
  EXPECT_EQ(G.Dib.CanvasRect({10, 10, 30, 20}), (TRect{20, 60, 60, 80}));
  TRPoint P = G.Dib.RealPoint({20, 60});
  EXPECT_DOUBLE_EQ(P.X, 10);
  EXPECT_DOUBLE_EQ(P.Y, 20);

  APoint Res;
  // The matrix is applied before the offset. A quarter turn takes (1, 0) to (0, 1), the offset
  // makes it (10, 6), and the canvas point is (20, 100 - 12 = 88). In the other order the point
  // would end up elsewhere.
  G.Dib.CanvasPolygon({{0, 0}, {1, 0}}, {10, 5}, TTrMat::Create(tRotacion, Pi / 2), Res);
  ASSERT_EQ(Res.size(), 2u);
  EXPECT_EQ(Res[1], (TPoint{20, 88}));
  ARPoint RRes;
  G.Dib.CanvasRPolygon({{0.25, 0}}, ORIGEN, NOTRANSFORM, RRes);
  EXPECT_DOUBLE_EQ(RRes[0].X, 0.5);
}

TEST(Dibujo, DegenerateWorldViews) {
  TDibujo Dib(nullptr);
  Dib.SetCanvasView({0, 0, 100, 100});
  Dib.SetRealView(EMPTYRECT);
  // A world without size is replaced by a square of 0.01, so the scale stays a finite 100 / 0.01 =
  // 10000.
  EXPECT_TRUE(Dib.GetRealView() == (TRRect{0, 0, 0.01, 0.01}));
  EXPECT_DOUBLE_EQ(Dib.GetEscalaX(), 100 / 0.01);

  Dib.SetCanvasView({0, 0, 200, 100});
  // A horizontal line at y = 5. Grown by 0.01 on each side it measures 10.02 by 0.02. Height alone
  // would allow 100 / 0.02 = 5000 pixels per unit, so the smaller scale, from the width, applies
  // to both axes.
  Dib.SetRealView({0, 5, 10, 5});
  EXPECT_NEAR(Dib.GetEscalaX(), 200 / 10.02, 1e-9) << "a line grows by 0.01 on every side";
  EXPECT_NEAR(Dib.GetEscalaY(), 200 / 10.02, 1e-9) << "and is then fitted to the canvas proportions";

  Dib.SetCanvasView({0, 0, 0, 0});
  Dib.SetRealView({0, 0, 10, 10});
  EXPECT_TRUE(std::isfinite(Dib.XUser(5))) << "a canvas view without size gives no division by zero";
  EXPECT_TRUE(std::isfinite(Dib.YUser(5)));
  // Scrolling turns pixels into world units by dividing by the scale, so a canvas view without
  // size is a risk here as well as in XUser and YUser.
  Dib.ScrollView({3, 3});
  EXPECT_TRUE(std::isfinite(Dib.GetRealView().X1));
}

TEST(Dibujo, BarJobCentresHalfOnTheCanvas) {
  TVix Vix;
  Vix.GetTecnologia()->SetTipoDravo(tcBarras);
  ASSERT_TRUE(Vix.GetEsBarras());
  TDibujo Dib(&Vix);
  Dib.SetCanvasView({0, 0, 200, 100});
  // The two axes have separate scales for a bar job. Vertically there are 200 * 0.08 = 16 pixels
  // per unit, and the middle of the world, y = 0.5, sits at canvas Y 50. Therefore y = 1 lies half
  // a unit, or 8 pixels, higher, at 42.
  Dib.SetRealView({0, 0, 100, 1});
  EXPECT_DOUBLE_EQ(Dib.GetEscalaY(), 200 * 0.08);
  EXPECT_EQ(Dib.YCanvas(0.5), 50);
  EXPECT_EQ(Dib.YCanvas(1), 42);
  EXPECT_DOUBLE_EQ(Dib.YUser(50), 0.5);
}

TEST(Dibujo, ScrollMovesTheWorldAndPaintsRegions) {
  TDibujoGrabado G;
  // The distance is in pixels. Moving the picture 10 pixels right and 4 up at 2 pixels per unit
  // shifts the world's lower-left corner to (-5, -2), while the scale stays the same.
  G.Dib.ScrollView({10, -4});
  EXPECT_DOUBLE_EQ(G.Dib.GetRealView().X1, -5);
  EXPECT_DOUBLE_EQ(G.Dib.GetRealView().Y1, -2);
  EXPECT_DOUBLE_EQ(G.Dib.GetEscalaX(), 2);
  G.Dib.Poligono(APoint{{0, 0}, {10, 0}, {10, 10}}, true);
  EXPECT_EQ(G.Lienzo.De("PintarRegion").size(), 1u) << "after a scroll filled polygons have no outline";
  EXPECT_TRUE(G.Lienzo.De("Poligono").empty());
  // A null pattern is accepted, and it still ends the mode in which filled polygons go out as
  // regions.
  G.Dib.Patron(nullptr);
  G.Dib.Poligono(APoint{{0, 0}, {10, 0}, {10, 10}}, true);
  EXPECT_EQ(G.Lienzo.De("Poligono").size(), 1u) << "until a pattern has been drawn";
}

TEST(Dibujo, ClipIsNormalisedAndSelectedOnce) {
  TDibujoGrabado G;
  // Left and right as well as top and bottom are swapped here. Once put in order this is the same
  // rectangle as in the next call, which must then select nothing new on the canvas.
  G.Dib.SetCanvasClip({50, 40, 10, 0});
  G.Dib.SetCanvasClip({10, 0, 50, 40});
  EXPECT_EQ(G.Dib.GetCanvasClip(), (TRect{10, 0, 50, 40}));
  ASSERT_EQ(G.Lienzo.De("SetRecorte").size(), 1u);
  EXPECT_EQ(G.Lienzo.De("SetRecorte")[0]->Args, (std::vector<int32_t>{10, 0, 50, 40}));

  TDibujo Propio(nullptr);
  Propio.SetCanvasClip({0, 0, 5, 5});
  EXPECT_EQ(Propio.GetCanvasClip(), (TRect{0, 0, 5, 5})) << "without a device the clip is only recorded";
}

TEST(Dibujo, VisibilityTest) {
  TDibujoGrabado G;
  // The clip covers the upper left quarter of the canvas, which is world x 0 to 50 and y 25 to 50.
  // A rectangle starting at x = 50 lands on pixel 100, the clip's border, and still counts as
  // visible; one starting at x = 60 lands on 120 and does not.
  G.Dib.SetCanvasClip({0, 0, 100, 50});
  struct TCaso {
    const char *Nombre;
    TRRect R;
    bool NoVisible;
  };
  const TCaso Casos[] = {
      {"inside the clip", {10, 30, 20, 40}, false},
      {"touching the clip's border", {50, 30, 60, 40}, false},
      {"right of the clip", {60, 30, 70, 40}, true},
      {"an empty rectangle", EMPTYRECT, true},
  };
  for (const TCaso &Caso : Casos)
    EXPECT_EQ(G.Dib.NoClipping(Caso.R), Caso.NoVisible) << Caso.Nombre;
  // The same rectangle that was reported as not visible in the table above, so only the flag can
  // change the answer.
  G.Dib.DibujarTodo = true;
  EXPECT_FALSE(G.Dib.NoClipping({60, 30, 70, 40})) << "DibujarTodo sees everything";
}

// --- Settings ---------------------------------------------------------------------------------------

TEST(Dibujo, PalettesAndLineWidths) {
  TDibujo Dib(nullptr);
  // Colours hold red in the lowest byte, then green, then blue: 0x00FFFF is red plus green, and
  // 0xFF0000 is blue.
  EXPECT_EQ(Dib.GetColor(clEtiqueta), 0x00FFFF) << "yellow on the screen";
  EXPECT_EQ(Dib.GetColor(clDravo), 0xFF0000);
  Dib.SetPaleta(pPapel);
  EXPECT_EQ(Dib.GetColor(clEtiqueta), 0x000000) << "black on paper";
  EXPECT_EQ(Dib.GetColor(clFondo), 0xFFFFFF);
  EXPECT_EQ(Dib.GetColor(clForma), 0x808000);
  EXPECT_EQ(Dib.EstiloSobrante, ebDiagonalAtras);
  EXPECT_EQ(static_cast<int>(Dib.EstiloSobrante), 5);
  // Three option bits set give binary 111, which is 7.
  EXPECT_EQ(Dib.Opciones.to_ulong(), 7u) << "all three label kinds";

  EXPECT_EQ(Dib.GetAnchoLineaDravos(), 0);
  // The setter keeps widths within 1 to 6, so 0 becomes 1 and 9 becomes 6. The 0 read above is the
  // value before any width was set.
  Dib.SetAnchoLineaDravos(0);
  EXPECT_EQ(Dib.GetAnchoLineaDravos(), 1);
  Dib.SetAnchoLineaDravos(9);
  EXPECT_EQ(Dib.GetAnchoLineaDravos(), 6);
  // The sketch state overrides the width that is read but does not overwrite the stored one. The
  // copy made below reads 6 again as soon as its state is cleared.
  Dib.Estado.set(odMiniatura);
  EXPECT_EQ(Dib.GetAnchoLineaDravos(), 0) << "a sketch draws thin cut lines";

  TDibujo Otro(nullptr);
  Otro.SetCanvasView({0, 0, 10, 10});
  // The configuration takes palette, state and line width along. The canvas view belongs to the
  // place where a device draws, so the target keeps its own.
  Otro.CopiarConfig(Dib);
  EXPECT_EQ(Otro.GetPaleta(), pPapel);
  EXPECT_TRUE(Otro.GetEsquema());
  Otro.Estado.reset();
  EXPECT_EQ(Otro.GetAnchoLineaDravos(), 6);
  EXPECT_EQ(Otro.GetCanvasView(), (TRect{0, 0, 10, 10})) << "the view stays";
}

TEST(Dibujo, PenModes) {
  TDibujoGrabado G;
  G.Dib.XOrMode();
  EXPECT_EQ(G.Lienzo.Pluma, (TPluma{0xFFFFFF, 0, epSolido, mpXor}));
  EXPECT_EQ(G.Lienzo.Brocha.Estilo, ebNinguno);
  // Going back to copy mode changes the pen's mode only. The white colour from XOrMode remains, so
  // code that draws next has to set its own pen.
  G.Dib.CopyMode();
  EXPECT_EQ(G.Lienzo.Pluma, (TPluma{0xFFFFFF, 0, epSolido, mpCopiar}));
  EXPECT_EQ(G.Dib.GetPluma().Modo, mpCopiar);
}

TEST(Dibujo, CanvasOwnership) {
  // Declared before the device, so the canvas is still alive when the device that points to it is
  // destroyed.
  TLienzoGrabador Lienzo;
  TDibujo Dib(nullptr);
  EXPECT_TRUE(Dib.GetCanvasPropio());
  EXPECT_FALSE(Dib.GetCanvas().TieneDispositivo());
  // Set while the device still has its own canvas. SetCanvas must hand this state on, or the new
  // canvas would draw with a pen the device does not know of.
  Dib.SetPluma({0x123456, 3, epPuntos, mpCopiar});
  Dib.SetCanvas(&Lienzo);
  EXPECT_FALSE(Dib.GetCanvasPropio());
  EXPECT_EQ(Lienzo.Pluma, (TPluma{0x123456, 3, epPuntos, mpCopiar})) << "the new canvas takes the device's pen";
  EXPECT_EQ(&Dib.GetCanvas(), &Lienzo);
  // A null canvas brings the device back to one of its own, so GetCanvas can still return a
  // reference.
  Dib.SetCanvas(nullptr);
  EXPECT_TRUE(Dib.GetCanvasPropio());
  Dib.Linea(0, 0, 10, 10); // lost on the own canvas
  EXPECT_TRUE(Lienzo.Llamadas.empty());
}

// --- Primitives -------------------------------------------------------------------------------------

TEST(Dibujo, CanvasRectangleIncludesRightAndBottom) {
  TDibujoGrabado G;
  // The int32_t argument selects the overload in canvas pixels; with doubles the call would mean
  // world units. The canvas excludes the right and bottom edge, so 20 is passed on as 21 to
  // include pixel 20.
  G.Dib.Rectangulo(int32_t{10}, 10, 20, 20);
  G.Dib.Circulo(int32_t{10}, 10, 20, 20);
  ASSERT_EQ(G.Lienzo.Llamadas.size(), 2u);
  EXPECT_EQ(G.Lienzo.Llamadas[0].Args, (std::vector<int32_t>{10, 10, 21, 21}));
  EXPECT_EQ(G.Lienzo.Llamadas[1].Op, "Elipse");
  EXPECT_EQ(G.Lienzo.Llamadas[1].Args, (std::vector<int32_t>{10, 10, 21, 21}));
}

TEST(Dibujo, FillCollectsLinesIntoOnePolygon) {
  TDibujoGrabado G;
  // Between BeginRelle and EndRelle lines are gathered instead of drawn. The three lines have six
  // end points; a start equal to the last stored point is skipped, which leaves four. The closing
  // (0, 0) stays, since it differs from the point before it.
  G.Dib.BeginRelle();
  G.Dib.Linea(int32_t{0}, 0, 10, 0);
  G.Dib.Linea(int32_t{10}, 0, 10, 10);
  G.Dib.Linea(int32_t{10}, 10, 0, 0);
  EXPECT_TRUE(G.Lienzo.Llamadas.empty()) << "nothing is drawn before EndRelle";
  G.Dib.EndRelle();
  ASSERT_EQ(G.Lienzo.Llamadas.size(), 1u);
  EXPECT_EQ(G.Lienzo.Llamadas[0].Op, "Poligono");
  EXPECT_EQ(G.Lienzo.Llamadas[0].Anillos, (MPoint{{{0, 0}, {10, 0}, {10, 10}, {0, 0}}}))
      << "a point shared by consecutive lines is stored once";
  EXPECT_FALSE(G.Dib.GetRellenando());
  EXPECT_TRUE(G.Dib.GetPuntosRelleno().empty());
  G.Dib.BeginRelle();
  G.Dib.EndRelle();
  EXPECT_EQ(G.Lienzo.Llamadas.size(), 1u) << "an empty outline fills nothing";
}

TEST(Dibujo, WorldPolygonsWithHolesAndChains) {
  TDibujoGrabado G;
  // Both rings repeat their first point at the end and run in opposite directions. The hole's
  // second point (20, 30) maps to canvas (40, 40), which is checked below.
  const ARPoint Fuera{{10, 10}, {40, 10}, {40, 40}, {10, 40}, {10, 10}};
  const ARPoint Hueco{{20, 20}, {20, 30}, {30, 30}, {30, 20}, {20, 20}};
  G.Dib.PoliPoligono({Fuera, Hueco}, ORIGEN, NOTRANSFORM, RectPoly(Fuera), true);
  ASSERT_EQ(G.Lienzo.De("Poligono").size(), 1u);
  EXPECT_EQ(G.Lienzo.De("Poligono")[0]->Anillos.size(), 2u) << "both rings in one even-odd fill";
  EXPECT_EQ(G.Lienzo.De("Poligono")[0]->Anillos[1][1], (TPoint{40, 40}));

  G.Lienzo.Llamadas.clear();
  // Filling is requested here, yet the chain type takes precedence and the points go out as a
  // polyline.
  G.Dib.Poligono(Fuera, ORIGEN, NOTRANSFORM, RectPoly(Fuera), true, ttCable);
  EXPECT_EQ(G.Lienzo.De("Polilinea").size(), 1u) << "an open chain is never filled";
  // The offset moves the polygon to x 510 to 540, so canvas 1020 to 1080, far beyond the clip's
  // 200. The count stays at the one chain drawn before.
  G.Dib.Poligono(Fuera, {500, 0}, NOTRANSFORM, RectPoly(Fuera), true, ttExterior);
  EXPECT_EQ(G.Lienzo.Llamadas.size(), 1u) << "outside the clip nothing is drawn";

  // This polygon lies inside the clip and would otherwise be drawn, so an unchanged count can only
  // come from the flag.
  G.Dib.Detenido = true;
  G.Dib.Poligono(Fuera, ORIGEN, NOTRANSFORM, RectPoly(Fuera), true, ttExterior);
  EXPECT_EQ(G.Lienzo.Llamadas.size(), 1u) << "a stopped drawing draws nothing";
}

TEST(Dibujo, StopOnInput) {
  TDibujoGrabado G;
  bool Entrada = false;
  // DoStopOnInput asks this callback whether input is waiting. Without input nothing changes; with
  // input it sets Detenido and also clears DetenerConEntrada, so a request to stop works once and
  // must be made again for the next drawing.
  G.Dib.LeeEntradaPendiente = [&Entrada] { return Entrada; };
  G.Dib.DetenerConEntrada = true;
  G.Dib.DoStopOnInput();
  EXPECT_FALSE(G.Dib.Detenido);
  Entrada = true;
  G.Dib.DoStopOnInput();
  EXPECT_TRUE(G.Dib.Detenido);
  EXPECT_FALSE(G.Dib.DetenerConEntrada);
}

TEST(Dibujo, ArcOutsideTheClipDrawsNothing) {
  TDibujoGrabado G;
  // Centre (500, 25) with radius 10 covers canvas x 980 to 1020, while the clip ends at 200.
  G.Dib.Arco(500, 25, 510, 25, 490, 25, 10, 0, Pi);
  EXPECT_TRUE(G.Lienzo.Llamadas.empty());
}

TEST(Dibujo, StoppingDuringAnArcEndsIt) {
  TDibujoGrabado G;
  int32_t Lineas = 0;
  // The hook runs inside the second LineaA, before the arc goes on to its next piece, so the flag
  // has to be looked at between pieces. Undisturbed, the same arc takes at least three lines, as
  // RecordedDrawingHitsTheCanvas checks.
  G.Lienzo.AlGrabar = [&](const TLlamada &L) {
    if (L.Op == "LineaA" && ++Lineas == 2)
      G.Dib.Detenido = true;
  };
  G.Dib.Arco(50, 25, 60, 25, 40, 25, 10, 0, Pi);
  EXPECT_EQ(Lineas, 2) << "the remaining pieces of the arc are not drawn";
}

TEST(Dibujo, TextAlignment) {
  TDibujoGrabado G;
  // The odd width is intended: the horizontal centre is (10 + 111) / 2 = 60.5, which shows the
  // rounding to 61. Two lines of 10 pixels make a block of 20, so centring between 20 and 80
  // starts the first line at 40.
  const TRect R{10, 20, 111, 80};
  const AString Lineas{"uno", "dos"};
  struct TCaso {
    const char *Nombre;
    std::vector<TAlineacionDib> Flags;
    TAnclaTexto Ancla;
    int32_t X, Y1, Y2; // anchors of the first and the second line
  };
  const TCaso Casos[] = {
      {"left and top", {adIzquierda, adArriba}, {ahIzquierda, avArriba}, 10, 20, 30},
      {"right", {adDerecha}, {ahDerecha, avArriba}, 111, 20, 30},
      {"horizontal centre rounds up an odd sum", {adCentroH}, {ahCentro, avArriba}, 61, 20, 30},
      {"bottom runs upward from the last line", {adAbajo}, {ahIzquierda, avAbajo}, 10, 70, 80},
      {"vertical centre", {adCentroV}, {ahIzquierda, avArriba}, 10, 40, 50},
      {"bottom and centre: centred, upward", {adAbajo, adCentroV}, {ahIzquierda, avAbajo}, 10, 30, 40},
  };
  for (const TCaso &Caso : Casos) {
    // The calls of the previous case must go, since the count of two texts below is meant per
    // case.
    G.Lienzo.Llamadas.clear();
    TAlineacionesDib Al;
    for (TAlineacionDib F : Caso.Flags)
      Al.set(F);
    G.Dib.Texto(R, Lineas, Al);
    const auto Textos = G.Lienzo.De("EscribirTexto");
    ASSERT_EQ(Textos.size(), 2u) << Caso.Nombre;
    // The lines may be written in either order, for instance from the last one upward, so they are
    // told apart by their text and not by their position in the list.
    const TLlamada *Uno = Textos[0]->Texto == "uno" ? Textos[0] : Textos[1];
    const TLlamada *Dos = Uno == Textos[0] ? Textos[1] : Textos[0];
    EXPECT_EQ(G.Lienzo.Ancla, Caso.Ancla) << Caso.Nombre;
    EXPECT_EQ(Uno->Args[4], Caso.X) << Caso.Nombre;
    EXPECT_EQ(Uno->Args[5], Caso.Y1) << Caso.Nombre;
    EXPECT_EQ(Dos->Args[5], Caso.Y2) << Caso.Nombre;
    EXPECT_EQ(Uno->Args[0], R.Left) << Caso.Nombre << ": clipped to the rectangle";
    EXPECT_EQ(G.Lienzo.Brocha.Estilo, ebNinguno) << Caso.Nombre;
  }
  // Starting at -1 shows that both results are written even for an empty text. The width is that
  // of the longest line, 4 * 6 = 24, and the height the sum of both lines, 20.
  int32_t Ancho = -1, Alto = -1;
  G.Dib.TextSize({"a", "abcd"}, Ancho, Alto);
  EXPECT_EQ(Ancho, 24);
  EXPECT_EQ(Alto, 20);
  G.Dib.TextSize({}, Ancho, Alto);
  EXPECT_EQ(Ancho, 0);
  EXPECT_EQ(Alto, 0);
}

// A rectangle, an arc and a text drawn in world units land where the mapping
// puts them, within a pixel.
TEST(Dibujo, RecordedDrawingHitsTheCanvas) {
  TDibujoGrabado G;
  G.Dib.Rectangulo(10.0, 10.0, 30.0, 20.0);
  G.Dib.Arco(50, 25, 60, 25, 40, 25, 10, 0, Pi);
  G.Dib.Texto(G.Dib.CanvasRect({10, 30, 50, 40}), {"Hola"}, TAlineacionesDib().set(adCentroH).set(adCentroV));

  ASSERT_EQ(G.Lienzo.De("Rectangulo").size(), 1u);
  EXPECT_EQ(G.Lienzo.De("Rectangulo")[0]->Args, (std::vector<int32_t>{20, 60, 61, 81}));

  // The arc: canvas centre (100, 50), radius 20, over the upper side (smaller
  // canvas Y), from (120, 50) to (80, 50).
  const auto Movs = G.Lienzo.De("MoverA");
  const auto Lins = G.Lienzo.De("LineaA");
  ASSERT_GE(Lins.size(), 3u);
  EXPECT_EQ(Movs.front()->Args, (std::vector<int32_t>{120, 50}));
  EXPECT_EQ(Lins.back()->Args, (std::vector<int32_t>{80, 50}));
  // Vertices are rounded to whole pixels, which can move them by up to half a pixel in each
  // direction, so the distance to the centre is allowed one pixel of error.
  for (const TLlamada *L : Lins) {
    const double R = std::hypot(L->Args[0] - 100.0, L->Args[1] - 50.0);
    EXPECT_NEAR(R, 20, 1.0) << "vertex (" << L->Args[0] << ", " << L->Args[1] << ")";
    EXPECT_LE(L->Args[1], 50);
  }
  // Each piece is a MoverA and a LineaA of its own. It must start on exactly the pixel where the
  // one before ended, or the arc would show gaps.
  for (size_t I = 1; I < Movs.size(); ++I)
    EXPECT_EQ(Movs[I]->Args, Lins[I - 1]->Args) << "the pieces join";

  const auto Textos = G.Lienzo.De("EscribirTexto");
  ASSERT_EQ(Textos.size(), 1u);
  EXPECT_EQ(Textos[0]->Args, (std::vector<int32_t>{20, 20, 100, 40, 60, 25}));
  EXPECT_EQ(Textos[0]->Texto, "Hola");
}

TEST(Dibujo, WorldLinesAndCircles) {
  TDibujoGrabado G;
  // The horizontal line takes both x and then y, the vertical one both y and then x. The vertical
  // line at x = 50 ends at y = 50, which is canvas (100, 0).
  G.Dib.LineaHor(0, 100, 25);
  G.Dib.LineaVer(0, 50, 50);
  G.Dib.Circulo(50.0, 25.0, 10.0);
  const auto Lins = G.Lienzo.De("LineaA");
  ASSERT_EQ(Lins.size(), 2u);
  EXPECT_EQ(Lins[0]->Args, (std::vector<int32_t>{200, 50}));
  EXPECT_EQ(Lins[1]->Args, (std::vector<int32_t>{100, 0}));
  ASSERT_EQ(G.Lienzo.De("Elipse").size(), 1u);
  // Centre (100, 50) and radius 20 give 80 to 120 and 30 to 70; right and bottom are again one
  // more, as the canvas excludes them.
  EXPECT_EQ(G.Lienzo.De("Elipse")[0]->Args, (std::vector<int32_t>{80, 30, 121, 71}));
}

// --- Job objects -----------------------------------------------------------------------------------

TEST(Dibujo, DarkerColours) {
  // The factor is applied to the red, green and blue bytes one by one, so a factor above 1
  // lightens and has to be held at 255. For 0.6, red 255 becomes 153, which is 0x99.
  struct TCaso {
    TColor Color;
    double Factor;
    TColor Esperado;
  } Casos[] = {
      {0x000064C8, 1.5, 0x000096FF}, // red 200, green 100: 255 (held), 150
      {0x000000FF, 0.6, 0x00000099},
      {static_cast<TColor>(0x80000010), 0.5, static_cast<TColor>(0x80000008)}, // the system-colour byte stays
      {0x00FFFFFF, std::nan(""), 0},                                            // no number: no colour
  };
  for (const TCaso &C : Casos)
    EXPECT_EQ(OscurecerColor(C.Color, C.Factor), C.Esperado) << std::hex << C.Color;
}

// A device whose label hook lets a test act around each label.
class TDibujoPrueba : public TDibujo {
public:
  using TDibujo::TDibujo;
  // Both hooks run while Patron is drawing, when GetArbolEtiquetas returns a tree: the first
  // before the label has looked for a place, the second after it is done. Either may be left
  // empty.
  std::function<void(TEtiqueta *)> AntesEtiqueta, TrasEtiqueta;
  void Etiqueta(TEtiqueta *Eti, const AString &Lineas) override {
    if (AntesEtiqueta)
      AntesEtiqueta(Eti);
    TDibujo::Etiqueta(Eti, Lineas);
    if (TrasEtiqueta)
      TrasEtiqueta(Eti);
  }
};

// A sheet job on the recorder: the 1000 x 500 material fills the canvas
// (0, 0)-(200, 100), 0.2 pixels per unit; what the device was drawing is kept
// beside each call.
struct TPatronGrabado {
  // The order of the members matters. The device takes the address of the job when it is built and
  // later points to the canvas, so both are declared before it and outlive it.
  arbol::TTrabajo T;
  TLienzoGrabador Lienzo;
  TDibujoPrueba Dib{&T.V};
  // Runs parallel to Lienzo.Llamadas, one entry per call, so the same index serves both. They must
  // be cleared together, which is what Limpiar is for.
  std::vector<TObjetoDibujo> Objetos;
  std::function<void()> AlLlamar;

  TPatronGrabado() {
    Dib.SetCanvas(&Lienzo);
    Dib.SetCanvasView({0, 0, 200, 100});
    Dib.SetCanvasClip({0, 0, 200, 100});
    Dib.SetRealView({0, 0, 1000, 500});
    // The hook captures this, so the object must not be copied or moved. It is installed after the
    // clip was set and so has no entry for that call; the Limpiar below brings both lists back to
    // the same length.
    Lienzo.AlGrabar = [this](const TLlamada &) {
      Objetos.push_back(Dib.ObjetoActual);
      if (AlLlamar)
        AlLlamar();
    };
    Limpiar();
  }
  void Limpiar() {
    Lienzo.Llamadas.clear();
    Objetos.clear();
  }
  void EtiquetasInteligentes(bool Si) {
    // Only the one option bit is changed; the job's other output options stay as they were.
    const TOpcionesSalida O = T.V.GetSalida()->GetOpciones();
    T.V.GetSalida()->SetOpciones(Si ? O | ConOpcion(osEtiquetasInte) : O & ~ConOpcion(osEtiquetasInte));
  }
  // Every node without a label, then the given ones.
  void SinEtiquetas() {
    // Overwrites the format of the nodes it visits, so a test calls it before giving a node a
    // label of its own.
    T.P->Recorrer(ocPreOrden, [](TDravo *N) { N->FijarFmtEtiqueta("\\del"); });
  }
};

constexpr TColor Rojo = 0x0000FF, Azul = 0xFF0000;

// A cut at 300 (kerf 4): a block of 2 x 1 pieces of 100 x 50 with steps 104
// on the left; on the right a cut at 250 with a placement below and a remnant
// above. The placement holds one shape of 100 x 50 in its lower-left corner.
// Post-order: block, placement, remnant, then the material.
TEST(DibujoObjetos, PatternInPostOrderEndsWithTheMaterial) {
  TPatronGrabado G;
  TPieza *Q = G.T.Pieza(100, 50);
  TPieza *F = G.T.PiezaConForma(100, 50, 1);
  G.T.Arbol(G.T.Corte(ddVertical, 300, G.T.Bloque(Q, 2, 1, 104, 54),
                      G.T.Corte(ddHorizontal, 250, G.T.Ubi(), G.T.Resto())));
  // The right child of the root is the horizontal cut, and its left child is the lower part, the
  // placement. The pole's (50, 25) is the middle of the 100 x 50 shape, which puts the shape's
  // corner on that of the placement.
  TUbi *U = G.T.Raiz()->GetDer()->GetIzq()->GetUbi();
  U->GetPolos()->Agregar(std::make_unique<TPolo>(F->GetForma(), 50, 25, false, 0));
  G.Limpiar();
  // With the label kinds switched off, the rectangles and shapes can be compared without text
  // among the calls.
  G.Dib.Opciones.reset();
  G.Dib.Patron(G.T.P);

  enum TTipo { Resto, PiezaRoja, Contorno, Material };
  // Canvas X is 0.2x and canvas Y is 100 - 0.2y, rounded, with one added at right and bottom. The
  // second piece runs from x = 104 to 204: 20.8 gives 21, and 40.8 gives 41, so 42. The remnant
  // starts above the kerf at y = 254, which gives 49.2, so its bottom is 49 + 1 = 50.
  struct TEsperado {
    std::vector<int32_t> Args;
    TTipo Tipo;
    const char *Que;
  } Esperado[] = {
      {{41, 0, 61, 101}, Resto, "block: strip right of the pieces (x 204 to 300)"},
      {{0, 0, 61, 91}, Resto, "block: strip above them (y 50 to 500)"},
      {{0, 90, 21, 101}, PiezaRoja, "first piece"},
      {{21, 90, 42, 101}, PiezaRoja, "second piece, one step on"},
      {{0, 0, 61, 101}, Contorno, "block outline"},
      {{81, 50, 201, 101}, Resto, "placement: strip right of its shapes (x 404 to 1000)"},
      {{61, 50, 201, 91}, Resto, "and above them (y 50 to 250)"},
      {{61, 50, 201, 101}, Contorno, "placement outline"},
      {{61, 0, 201, 50}, Resto, "remnant above the kerf"},
      {{61, 0, 201, 50}, Contorno, "remnant outline"},
      {{0, 0, 201, 101}, Material, "the material outline last"},
  };
  const auto Rects = G.Lienzo.De("Rectangulo");
  ASSERT_EQ(Rects.size(), std::size(Esperado));
  ASSERT_EQ(G.Objetos.size(), G.Lienzo.Llamadas.size());
  // Turns a pointer from De into its index in Llamadas. That index finds the matching entry in
  // Objetos and tells which of two calls came first.
  auto Posicion = [&G](const TLlamada *L) { return static_cast<size_t>(L - G.Lienzo.Llamadas.data()); };
  for (size_t I = 0; I < Rects.size(); ++I) {
    const TLlamada &L = *Rects[I];
    const TEsperado &E = Esperado[I];
    const TObjetoDibujo Objeto = G.Objetos[Posicion(Rects[I])];
    EXPECT_EQ(L.Args, E.Args) << E.Que;
    switch (E.Tipo) {
    case Resto:
      EXPECT_EQ(L.Brocha, (TBrocha{Azul, ebDiagonalAtras})) << E.Que << ": remnant colour and hatch";
      EXPECT_EQ(L.Pluma.Estilo, epNinguno) << E.Que;
      break;
    case PiezaRoja:
      EXPECT_EQ(Objeto, odPieza) << E.Que;
      EXPECT_EQ(L.Pluma.Color, Rojo) << E.Que << ": a black piece takes the palette's piece colour";
      EXPECT_EQ(L.Brocha.Estilo, ebNinguno) << E.Que << ": and no fill";
      break;
    case Contorno:
    case Material:
      EXPECT_EQ(Objeto, E.Tipo == Material ? odMaterial : odDravo) << E.Que;
      EXPECT_EQ(L.Pluma, (TPluma{Azul, 0, epSolido, mpCopiar})) << E.Que;
      EXPECT_EQ(L.Brocha.Estilo, ebNinguno) << E.Que;
      break;
    }
  }
  // The placed shape: its outline (304, 0)-(404, 50) as a piece, between the
  // placement's strips and its outline.
  std::vector<const TLlamada *> Formas = G.Lienzo.De("Poligono");
  // Whether the outline goes out as polygon or polyline does not matter here, so both kinds are
  // gathered and must add up to one.
  for (const TLlamada *L : G.Lienzo.De("Polilinea"))
    Formas.push_back(L);
  ASSERT_EQ(Formas.size(), 1u) << "one shape, drawn once";
  const TLlamada &Forma = *Formas[0];
  ASSERT_EQ(Forma.Anillos.size(), 1u);
  // Starts as an inverted box, so the first point sets all four sides. Polygon points are not
  // widened by one as rectangles are, hence a bottom of 100 and not 101.
  TRect Caja{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (const TPoint &Q : Forma.Anillos[0])
    Caja = {std::min(Caja.Left, Q.X), std::min(Caja.Top, Q.Y), std::max(Caja.Right, Q.X), std::max(Caja.Bottom, Q.Y)};
  EXPECT_EQ(Caja, (TRect{61, 90, 81, 100}));
  EXPECT_EQ(G.Objetos[Posicion(&Forma)], odPieza);
  // Rectangle 6 is the placement's second strip and rectangle 7 its outline, so the shape must lie
  // between them in the order of calls.
  EXPECT_GT(Posicion(&Forma), Posicion(Rects[6]));
  EXPECT_LT(Posicion(&Forma), Posicion(Rects[7]));
  // Green and blue are 128 each, and 128 * 0.6 = 76.8 rounds to 77, so the outline is 0x4D4D00.
  // The top byte is masked out of the comparison.
  EXPECT_EQ(Forma.Pluma.Color & 0xFFFFFF, OscurecerColor(0x808000, 0.6) & 0xFFFFFF)
      << "a black shaped piece takes the palette's shape colour";
  EXPECT_FALSE(G.Dib.Dibujando);
  EXPECT_EQ(G.Dib.GetArbolEtiquetas(), nullptr) << "the label tree lives only during the drawing";

  G.Limpiar();
  G.Dib.Estado.set(odMiniatura);
  G.Dib.Patron(G.T.P);
  // Of the eleven rectangles above, four strips and the remnant's hatching drop out. Two pieces,
  // three outlines and the material remain.
  EXPECT_EQ(G.Lienzo.De("Rectangulo").size(), 6u) << "a sketch leaves out remnants and strips";
  EXPECT_EQ(G.Lienzo.De("Poligono").size() + G.Lienzo.De("Polilinea").size(), 1u) << "but keeps the shapes";
}

// A placement's shapes start inside the leaf's margin; a matrix pole draws
// every copy.
TEST(DibujoObjetos, PlacementShapesSitInsideTheLeafMargin) {
  struct TCaso {
    float Margen;
    int32_t CX;
    // A margin of 10 units is 2 pixels, so the box moves from (0, 90)-(20, 100) to (2, 88)-(22,
    // 98). A step of 125 units is 25 pixels, which puts the copies at 2, 27 and 52.
    std::vector<TRect> Cajas; // canvas boxes of the shapes, in drawing order
  } Casos[] = {
      {0, 1, {{0, 90, 20, 100}}},
      {10, 1, {{2, 88, 22, 98}}},
      {10, 3, {{2, 88, 22, 98}, {27, 88, 47, 98}, {52, 88, 72, 98}}}, // steps of 125
  };
  for (const TCaso &C : Casos) {
    SCOPED_TRACE(C.Margen);
    TPatronGrabado G;
    TPieza *F = G.T.PiezaConForma(100, 50, 3);
    G.T.Arbol(G.T.Corte(ddVertical, 900, G.T.Ubi(C.Margen), G.T.Resto()));
    G.T.Raiz()->GetIzq()->GetUbi()->GetPolos()->Agregar(
        std::make_unique<TPoloMatriz>(F->GetForma(), 50, 25, false, 0, 125, 0, C.CX, 1));
    G.Limpiar();
    G.Dib.Opciones.reset();
    G.Dib.Patron(G.T.P);
    std::vector<TRect> Cajas;
    for (const TLlamada &L : G.Lienzo.Llamadas) {
      if (L.Op != "Poligono" && L.Op != "Polilinea")
        continue;
      TRect Caja{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
      for (const TPoint &Q : L.Anillos.at(0))
        Caja = {std::min(Caja.Left, Q.X), std::min(Caja.Top, Q.Y), std::max(Caja.Right, Q.X),
                std::max(Caja.Bottom, Q.Y)};
      Cajas.push_back(Caja);
    }
    EXPECT_EQ(Cajas, C.Cajas);
  }
}

// The area frame: 2 pixels wide, solid, in the cut colour, whatever pen the
// caller and the last pole left (the editors draw selected poles dotted).
TEST(DibujoObjetos, PlacementAreaFrameIsASolidCutLine) {
  TPatronGrabado G;
  G.T.V.GetUbicacion()->SetLargoArea(1000);
  G.T.V.GetUbicacion()->SetAnchoArea(500);
  TPieza *F = G.T.PiezaConForma(100, 50, 1);
  auto *U = static_cast<TUbiVix *>(G.T.V.GetUbisVix()->Agregar());
  U->GetPolos()->Agregar(std::make_unique<TPolo>(F->GetForma(), 50, 25, false, 0));
  G.Limpiar();
  // A dotted XOR pen is left behind on purpose. The frame's expected pen differs from it in
  // colour, width, style and mode, so none of these may be taken over.
  G.Dib.SetPluma({0xFFFFFF, 0, epPuntos, mpXor});
  G.Dib.Ubicacion(U);
  const auto Rects = G.Lienzo.De("Rectangulo");
  ASSERT_EQ(Rects.size(), 1u);
  EXPECT_EQ(Rects[0]->Args, (std::vector<int32_t>{0, 0, 201, 101}));
  EXPECT_EQ(Rects[0]->Pluma, (TPluma{Azul, 2, epSolido, mpCopiar}));
  EXPECT_EQ(Rects[0]->Brocha.Estilo, ebNinguno);
  EXPECT_EQ(G.Lienzo.De("Poligono").size() + G.Lienzo.De("Polilinea").size(), 1u) << "the pole, before the frame";
  // The width of 2 belongs to the frame alone and must not carry over into whatever is drawn next.
  EXPECT_EQ(G.Dib.GetPluma().Ancho, 0);
}

TEST(DibujoObjetos, MaterialTrimsBeforeTheOutline) {
  TPatronGrabado G;
  // The two trims of zero width give no rectangle, so two strips and the outline make three. At
  // 0.2 pixels per unit the left trim is 2 pixels wide, ending at 2 + 1 = 3, and the bottom trim
  // is 1 pixel high, starting at 99.
  const float Refilados[4] = {10, 0, 5, 0}; // left, right, bottom, top
  G.Dib.Material(G.T.M, Refilados);
  const auto Rects = G.Lienzo.De("Rectangulo");
  ASSERT_EQ(Rects.size(), 3u);
  // World (0, 0)-(10, 500), (0, 0)-(1000, 5), then (0, 0)-(1000, 500).
  EXPECT_EQ(Rects[0]->Args, (std::vector<int32_t>{0, 0, 3, 101}));
  EXPECT_EQ(Rects[1]->Args, (std::vector<int32_t>{0, 99, 201, 101}));
  EXPECT_EQ(Rects[2]->Args, (std::vector<int32_t>{0, 0, 201, 101}));
  EXPECT_EQ(Rects[0]->Brocha, (TBrocha{Azul, ebDiagonalAtras}));
  EXPECT_EQ(Rects[2]->Pluma, (TPluma{Azul, 0, epSolido, mpCopiar}));
  EXPECT_EQ(Rects[2]->Brocha.Estilo, ebNinguno);
  EXPECT_EQ(G.Dib.ObjetoActual, odMaterial);
}

// A shape whose figure gives its piece a size (the piece is active).
class TFormaPrueba : public TForma {
public:
  using TForma::TForma;
  // The three sizes agree with each other: 1000 * 500 = 500000.
  int64_t LargoFigura() const override { return 1000; }
  int64_t AnchoFigura() const override { return 500; }
  int64_t AreaFigura() const override { return 500000; }
  bool GetActivo() const override { return true; }
};

TEST(DibujoObjetos, PenAndBrushOfAPiece) {
  // A filled piece gets its outline at 0.6 of the fill colour: 0xFF becomes 0x99 and 0x808000
  // becomes 0x4D4D00. Without a fill the outline keeps the full palette colour.
  struct TCaso {
    const char *Nombre;
    TColor Color;
    bool ConForma, Colorear;
    TPluma Pluma;
    TBrocha Brocha;
  } Casos[] = {
      {"black, no shape: palette colour, no fill", 0, false, true, {Rojo, 0, epSolido, mpCopiar}, {0, ebNinguno}},
      {"red: filled red, darker outline", Rojo, false, true, {0x000099, 0, epSolido, mpCopiar}, {Rojo, ebSolido}},
      {"black shape, shapes coloured", 0, true, true, {0x4D4D00, 0, epSolido, mpCopiar}, {0x808000, ebSolido}},
      {"black shape, shapes not coloured", 0, true, false, {0x808000, 0, epSolido, mpCopiar}, {0, ebNinguno}},
  };
  for (const TCaso &C : Casos) {
    TPatronGrabado G;
    TPieza *Q = G.T.Pieza(100, 50);
    Q->SetColor(C.Color);
    if (C.ConForma)
      Q->SetForma(std::make_unique<TFormaPrueba>(&G.T.V));
    // An inactive piece takes the grey branch tested at the end, and the colours in the table
    // would then never be reached.
    ASSERT_TRUE(Q->GetActivo()) << C.Nombre;
    const TOpcionesSalida O = G.T.V.GetSalida()->GetOpciones();
    G.T.V.GetSalida()->SetOpciones(C.Colorear ? O | ConOpcion(osColorearFiguras) : O & ~ConOpcion(osColorearFiguras));
    G.Dib.SetPluma({0x123456, 3, epNinguno, mpCopiar}); // a clear pen becomes solid
    G.Dib.SetBrocha({0, ebNinguno});
    G.Dib.SetPenBrushPieza(Q);
    EXPECT_EQ(G.Dib.GetPluma(), C.Pluma) << C.Nombre;
    EXPECT_EQ(G.Dib.GetBrocha().Estilo, C.Brocha.Estilo) << C.Nombre;
    // An empty brush paints nothing, so its colour is left open.
    if (C.Brocha.Estilo != ebNinguno) {
      EXPECT_EQ(G.Dib.GetBrocha().Color, C.Brocha.Color) << C.Nombre;
    }
  }
  TPatronGrabado G;
  TPieza *Nula = G.T.Pieza(0, 0);
  Nula->SetColor(Rojo);
  G.Dib.SetPenBrushPieza(Nula);
  EXPECT_EQ(G.Dib.GetBrocha(), (TBrocha{0x808080, ebSolido})) << "an inactive piece is grey";
}

TEST(DibujoObjetos, BlockPiecesAndLonePieces) {
  TPatronGrabado G;
  // Replaces the fixture's scale of 0.2 so that the expected numbers can be read directly as world
  // units.
  G.Dib.SetCanvasView({0, 0, 1000, 500}); // one pixel per unit, canvas Y = 500 - y
  G.Dib.SetRealView({0, 0, 1000, 500});
  TPieza *Q = G.T.Pieza(100, 40);
  // A turned piece swaps its sides and lies to the left of the given x: 500 - 40 = 460, with a
  // height of 100. Unturned it extends to the right of the same point.
  G.Dib.DravoPieza(Q, 500, 0, true);
  G.Dib.DravoPieza(Q, 500, 0, false);
  const auto Rects = G.Lienzo.De("Rectangulo");
  ASSERT_EQ(Rects.size(), 2u);
  EXPECT_EQ(Rects[0]->Args, (std::vector<int32_t>{460, 400, 501, 501})) << "turned: (460, 0)-(500, 100)";
  EXPECT_EQ(Rects[1]->Args, (std::vector<int32_t>{500, 460, 601, 501})) << "(500, 0)-(600, 40)";

  struct TCaso {
    float L, A;
    size_t Rectangulos;
  } Casos[] = {{0, 50, 0}, {100, 0, 0}, {100, 50, 1}};
  // A piece lacking either dimension draws nothing. For 100 x 50 the world view is replaced by the
  // piece itself, whose proportions match the canvas, so the rectangle fills it completely.
  for (const TCaso &C : Casos) {
    G.Limpiar();
    G.Dib.SetCanvasView({0, 0, 200, 100});
    TPieza *P = G.T.Pieza(C.L, C.A);
    G.Dib.Pieza(P);
    ASSERT_EQ(G.Lienzo.De("Rectangulo").size(), C.Rectangulos) << C.L << " x " << C.A;
    if (C.Rectangulos) {
      EXPECT_EQ(G.Lienzo.De("Rectangulo")[0]->Args, (std::vector<int32_t>{0, 0, 201, 101})) << "the view fits the piece";
    }
  }
}

TEST(DibujoObjetos, PatternDrawnInsideADrawingDoesNothing) {
  TPatronGrabado G;
  G.T.Arbol(G.T.Corte(ddVertical, 300, G.T.Resto(), G.T.Resto()));
  G.Dib.Patron(G.T.P);
  const size_t Solo = G.Lienzo.Llamadas.size();
  ASSERT_GT(Solo, 0u);
  G.Limpiar();
  bool Dentro = false;
  // Starts a second drawing from within the first recorded call. The flag is set before the nested
  // call, since the hook would otherwise start one drawing inside another without end if nested
  // drawings were let through.
  G.AlLlamar = [&] {
    if (!Dentro) {
      Dentro = true;
      G.Dib.Patron(G.T.P);
    }
  };
  G.Dib.Patron(G.T.P);
  EXPECT_TRUE(Dentro);
  // The same number of calls as the undisturbed run: the nested call added nothing and did not cut
  // the outer drawing short.
  EXPECT_EQ(G.Lienzo.Llamadas.size(), Solo);
  EXPECT_FALSE(G.Dib.Dibujando);
}

TEST(DibujoObjetos, FrameOfANode) {
  // The frame is drawn in XOR mode over lines in the cut colour, so the pen carries the wanted
  // colour combined with it. On the screen 0x00FF00 xor 0xFF0000 is 0xFFFF00, which turns a blue
  // line green. Blue combined with blue would be 0 and leave the picture unchanged.
  struct TCaso {
    TPaleta Paleta;
    TColor C, Pluma;
  } Casos[] = {
      {pPantalla, Azul, Azul}, // the cut colour itself would give nothing: blue
      {pPantalla, 0x00FF00, 0xFFFF00},
      {pPapel, 0x000000, Azul},
  };
  for (const TCaso &C : Casos) {
    TPatronGrabado G;
    G.Dib.SetPaleta(C.Paleta);
    G.Dib.EnmarcarDravo(G.T.Raiz(), C.C);
    ASSERT_EQ(G.Lienzo.Llamadas.size(), 1u);
    const TLlamada &L = G.Lienzo.Llamadas[0];
    EXPECT_EQ(L.Args, (std::vector<int32_t>{0, 0, 201, 101}));
    EXPECT_EQ(L.Pluma, (TPluma{C.Pluma, 0, epSolido, mpXor})) << std::hex << C.C;
    EXPECT_EQ(L.Brocha.Estilo, ebNinguno);
    EXPECT_EQ(G.Dib.GetPluma().Modo, mpCopiar) << "back to copy afterwards";
  }
}

// Two remnants side by side (canvas x 0..100 and 101..200); their labels
// "XX" (12 x 10 pixels) overlap: inside the left one at its top right, and
// outside the right one at its left.
TEST(DibujoObjetos, LabelsWithoutSmartPlacementStayAtTheirAlignment) {
  TPatronGrabado G;
  G.T.Arbol(G.T.Corte(ddVertical, 500, G.T.Resto(), G.T.Resto()));
  G.SinEtiquetas();
  G.T.Raiz()->GetIzq()->FijarFmtEtiqueta("(align \"TI\" \"RI\")\r\nXX");
  G.T.Raiz()->GetDer()->FijarFmtEtiqueta("(align \"TI\" \"LO\")\r\nXX");
  G.EtiquetasInteligentes(false);
  bool Libre = true;
  // After each label, asks whether a box over the whole canvas could still be inserted. That
  // succeeds only while the tree holds nothing there, and one failure keeps Libre false to the
  // end.
  G.Dib.TrasEtiqueta = [&](TEtiqueta *) { Libre = Libre && G.Dib.GetArbolEtiquetas()->PuedoInsertar({0, 0, 200, 100}); };
  G.Dib.Patron(G.T.P);
  const auto Textos = G.Lienzo.De("EscribirTexto");
  ASSERT_EQ(Textos.size(), 2u);
  // Box, then the anchor: both are right-aligned against the side they face.
  EXPECT_EQ(Textos[0]->Args, (std::vector<int32_t>{86, 1, 98, 11, 98, 1}));
  EXPECT_EQ(Textos[1]->Args, (std::vector<int32_t>{87, 1, 99, 11, 99, 1}));
  EXPECT_EQ(Textos[0]->Texto, "XX");
  EXPECT_EQ(Textos[0]->Fuente.Color, 0x00FFFF) << "a black label font takes the label colour";
  EXPECT_TRUE(Libre) << "nothing is reserved";
  // The node remembers the box its label was given, so the place can be read without searching the
  // recorded text.
  EXPECT_EQ(G.T.Raiz()->GetDer()->RectEtiqueta, (TRect{87, 1, 99, 11}));

  G.Limpiar();
  G.EtiquetasInteligentes(true);
  G.Dib.TrasEtiqueta = nullptr;
  G.Dib.Patron(G.T.P);
  ASSERT_EQ(G.Lienzo.De("EscribirTexto").size(), 2u);
  EXPECT_NE(G.T.Raiz()->GetDer()->RectEtiqueta, (TRect{87, 1, 99, 11})) << "smart labels move out of the way";
}

// A label lies across whatever lines its place holds: its letters are ringed
// by the background colour, and only they (the outlines drawn later are not).
TEST(DibujoObjetos, LabelTextIsRingedByTheBackground) {
  TPatronGrabado G;
  G.T.Arbol(G.T.Corte(ddVertical, 500, G.T.Resto(), G.T.Resto()));
  G.SinEtiquetas();
  G.T.Raiz()->GetIzq()->FijarFmtEtiqueta("XX");
  G.Dib.Patron(G.T.P);
  // Keeps only halo and text calls, with plus and minus for on and off. The sequence shows that
  // the halo is switched off straight after the text.
  std::vector<std::string> Orden;
  for (const TLlamada &L : G.Lienzo.Llamadas)
    if (L.Op == "SetHalo" || L.Op == "EscribirTexto")
      Orden.push_back(L.Op + (L.Op == "SetHalo" ? (L.Args[0] ? "+" : "-") : ""));
  EXPECT_EQ(Orden, (std::vector<std::string>{"SetHalo+", "EscribirTexto", "SetHalo-"}));
  EXPECT_EQ(G.Lienzo.De("SetHalo")[0]->Args[1], G.Dib.GetColor(clFondo));
}

// Outside a pattern's drawing there is no label tree: a smart label takes its
// own place, as nothing can be in its way.
TEST(DibujoObjetos, LabelOutsideAPatternDrawing) {
  TPatronGrabado G;
  G.T.Raiz()->FijarFmtEtiqueta("XX");
  TEtiqueta Eti(G.T.Raiz());
  ASSERT_EQ(Eti.GetTexto(), "XX");
  // Makes sure the label is a smart one; otherwise the test would not touch the case of a missing
  // tree.
  ASSERT_NE(Eti.Inteligente, 0);
  G.Dib.Etiqueta(&Eti, {"XX"});
  ASSERT_EQ(G.Lienzo.De("EscribirTexto").size(), 1u);
  // A text of 12 x 10 in a node of 200 x 100 starts at (200 - 12) / 2 = 94 and (100 - 10) / 2 =
  // 45.
  EXPECT_EQ(G.T.Raiz()->RectEtiqueta, (TRect{94, 45, 106, 55})) << "centred in the node";
}

// The remnant root alone, its label "XX" under a smart set, with every place
// taken: the tree is covered before the label is placed, and the clip holds
// every place tried. The last place for a leaf is entry 21, below the node
// at its left: (2, 102) for a 100-pixel-high node.
TEST(DibujoObjetos, SmartLabelWithEveryPlaceTaken) {
  // As the cases show, A tries other places, R makes the font smaller and H hides a label that
  // finds no room. From (2, 102) the box reaches (14, 112) at 8 points and (11, 110) at 6 points.
  // The size of 0 in the hidden case is not compared, as no text is recorded.
  struct TCaso {
    const char *Smart;
    bool Dibujada;
    TRect Caja;
    int32_t Tamano;
  } Casos[] = {
      {"AR", true, {2, 102, 11, 110}, 6},  // the 21 places, then once more in a font 2 points smaller
      {"A", true, {2, 102, 14, 112}, 8},   // drawn at the last place tried, full size
      {"ARH", false, {2, 102, 11, 110}, 0}, // hidden; the node keeps the last box tried
      {"R", true, {95, 46, 104, 54}, 6},   // no alternatives: its own (centred) place, smaller
  };
  for (const TCaso &C : Casos) {
    TPatronGrabado G;
    G.SinEtiquetas();
    G.T.Raiz()->FijarFmtEtiqueta(std::string("(smart \"") + C.Smart + "\")\r\nXX");
    // Wider than the canvas, because the last place lies below the node, at y 102 to 112, and
    // would fall outside the fixture's clip.
    G.Dib.SetCanvasClip({-100, -100, 300, 200});
    // The tree exists only during the drawing, so it has to be filled from the hook, just before
    // the label looks for its place.
    G.Dib.AntesEtiqueta = [&](TEtiqueta *) { G.Dib.GetArbolEtiquetas()->Insertar(G.Dib.GetCanvasClip()); };
    G.Dib.Patron(G.T.P);
    const auto Textos = G.Lienzo.De("EscribirTexto");
    EXPECT_EQ(G.T.Raiz()->RectEtiqueta, C.Caja) << C.Smart;
    ASSERT_EQ(Textos.size(), C.Dibujada ? 1u : 0u) << C.Smart;
    if (C.Dibujada) {
      EXPECT_EQ(Textos[0]->Fuente.Tamano, C.Tamano) << C.Smart;
      EXPECT_EQ(Textos[0]->Args[0], C.Caja.Left) << C.Smart;
      EXPECT_EQ(Textos[0]->Args[1], C.Caja.Top) << C.Smart;
    }
  }
}

// A label outside the top right corner of a material that fills the canvas:
// fitting shrinks the material so that the label fits too.
TEST(DibujoObjetos, FittingPutsMaterialAndLabelsInsideTheCanvas) {
  TPatronGrabado G;
  G.SinEtiquetas();
  G.T.Raiz()->FijarFmtEtiqueta("(align \"TO\" \"RO\")\r\nXX");
  G.EtiquetasInteligentes(false);
  // Runs through the drawing to measure it and leaves the result in the world view; the canvas
  // view keeps its size. The label starts 2 pixels right of the material and is 12 wide, so the
  // measured right edge is 200 + 2 + 12 = 214.
  G.Dib.Encajar(G.T.P);
  EXPECT_TRUE(G.Lienzo.De("Rectangulo").empty()) << "fitting only measures";
  EXPECT_TRUE(G.Lienzo.De("EscribirTexto").empty());
  // The measuring mode must be off again, or the Patron call below would only measure and draw
  // nothing.
  EXPECT_FALSE(G.Dib.GetMedirEtiquetas());
  EXPECT_EQ(G.Dib.RectEtiquetas, (TRect{0, -9, 214, 100})) << "the canvas and the label that overhangs it";
  EXPECT_EQ(G.Dib.GetCanvasView(), (TRect{0, 0, 200, 100}));

  G.Dib.Patron(G.T.P);
  const TRect Lienzo{0, 0, 200, 100};
  EXPECT_TRUE(Rect1Dentro2(G.Dib.CanvasRect({0, 0, 1000, 500}), Lienzo));
  const auto Textos = G.Lienzo.De("EscribirTexto");
  ASSERT_EQ(Textos.size(), 1u);
  const TRect Caja{Textos[0]->Args[0], Textos[0]->Args[1], Textos[0]->Args[2], Textos[0]->Args[3]};
  EXPECT_TRUE(Rect1Dentro2(Caja, Lienzo)) << Caja.Left << ", " << Caja.Top << ", " << Caja.Right << ", " << Caja.Bottom;

  // On a canvas narrower than the label the material keeps the whole canvas.
  G.T.Raiz()->FijarFmtEtiqueta("(align \"TO\" \"RO\")\r\nXXXXXXXXXX");
  // Ten characters need 60 pixels and the canvas has 20, so no scale can make room for the label.
  // The world view must then stay as it is, and the scale must not drop to zero or below.
  G.Dib.SetCanvasView({0, 0, 20, 10});
  G.Dib.Encajar(G.T.P);
  EXPECT_TRUE(G.Dib.GetRealView() == (TRRect{0, 0, 1000, 500}));
  EXPECT_GT(G.Dib.GetEscalaX(), 0);
}

TEST(DibujoObjetos, TestDrawingOfNestingContours) {
  TDibujoGrabado G;
  TServiciosSinPantalla Servicios;
  // The host is held by pointer and outlasts this test, so it is set back to null below, before
  // the local object goes out of scope.
  SetHost(&Servicios);
  // Five points make four edges: right, up, one of zero length at (10, 10), and the diagonal back
  // down. The edge without length is marked by a square instead of a line, which leaves three
  // lines and one rectangle.
  const std::vector<MotorUbi::TContorno> Contornos{MotorUbi::TContorno({{0, 0}, {10, 0}, {10, 10}, {10, 10}, {0, 0}})};
  DibTestCon(G.Dib, Contornos, 0x0000C8, 2, true, true);
  SetHost(nullptr);
  const auto Lins = G.Lienzo.De("LineaA");
  const auto Rects = G.Lienzo.De("Rectangulo");
  ASSERT_EQ(Lins.size(), 3u);
  ASSERT_EQ(Rects.size(), 1u);
  // Darker means half here: red 0xC8, or 200, becomes 0x64, or 100.
  EXPECT_EQ(Lins[0]->Pluma.Color, 0x000064) << "rightward along Y counts as upward: darker";
  EXPECT_EQ(Lins[1]->Pluma.Color, 0x000064) << "upward";
  EXPECT_EQ(Lins[2]->Pluma.Color, 0x0000C8) << "downward";
  EXPECT_EQ(Lins[2]->Pluma.Ancho, 2);
  // World (10, 10) is canvas (20, 80). Two pixels to each side give 18 to 22 and 78 to 82, and
  // right and bottom are one more.
  EXPECT_EQ(Rects[0]->Args, (std::vector<int32_t>{18, 78, 23, 83})) << "a one-point edge: 5 x 5 pixels round (10, 10)";
  EXPECT_EQ(Rects[0]->Brocha, (TBrocha{0x0000C8, ebSolido}));
  // Four messages for the four edges, the one of zero length included.
  EXPECT_EQ(Servicios.Mostrados, (std::deque<std::string>(4, "iDale")));
}

} // namespace

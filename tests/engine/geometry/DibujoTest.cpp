// DibujoTest.cpp - the drawing device on a canvas that records every call.
#include "geometry/Dibujo.h"

#include "model/Tecnologia.h"
#include "model/Vixorio.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>
#include <gtest/gtest.h>

namespace {

constexpr double Pi = std::numbers::pi;

// One call made on the canvas, with its canvas coordinates.
struct TLlamada {
  std::string Op;
  std::vector<int32_t> Args;
  MPoint Anillos;
  std::string Texto;

  TLlamada(std::string Op, std::vector<int32_t> Args = {}, MPoint Anillos = {}, std::string Texto = {})
      : Op(std::move(Op)), Args(std::move(Args)), Anillos(std::move(Anillos)), Texto(std::move(Texto)) {}
};

class TLienzoGrabador : public ILienzo {
public:
  std::vector<TLlamada> Llamadas;
  TPluma Pluma;
  TBrocha Brocha;
  TAnclaTexto Ancla;
  // Called after each recorded call, to act in the middle of a drawing.
  std::function<void(const TLlamada &)> AlGrabar;

  bool TieneDispositivo() const override { return true; }
  void SetPluma(const TPluma &P) override { Pluma = P; }
  void SetBrocha(const TBrocha &B) override { Brocha = B; }
  void SetFuente(const TFuente &) override {}
  void SetAnclaTexto(const TAnclaTexto &A) override { Ancla = A; }
  void MoverA(int32_t X, int32_t Y) override { Grabar({"MoverA", {X, Y}}); }
  void LineaA(int32_t X, int32_t Y) override { Grabar({"LineaA", {X, Y}}); }
  void Rectangulo(const TRect &R) override { Grabar({"Rectangulo", {R.Left, R.Top, R.Right, R.Bottom}}); }
  void Elipse(const TRect &R) override { Grabar({"Elipse", {R.Left, R.Top, R.Right, R.Bottom}}); }
  void Polilinea(const APoint &P) override { Grabar({"Polilinea", {}, {P}}); }
  void Poligono(const MPoint &A) override { Grabar({"Poligono", {}, A}); }
  void PintarRegion(const MPoint &A) override { Grabar({"PintarRegion", {}, A}); }
  void SetRecorte(const TRect &R) override { Grabar({"SetRecorte", {R.Left, R.Top, R.Right, R.Bottom}}); }
  void QuitarRecorte() override { Grabar({"QuitarRecorte"}); }
  void EscribirTexto(const TRect &R, int32_t X, int32_t Y, std::string_view T) override {
    Grabar({"EscribirTexto", {R.Left, R.Top, R.Right, R.Bottom, X, Y}, {}, std::string(T)});
  }
  // Every character 6 pixels wide, every line 10 high.
  TPoint MedirTexto(std::string_view T) override { return {static_cast<int32_t>(T.size()) * 6, 10}; }

  std::vector<const TLlamada *> De(const std::string &Op) const {
    std::vector<const TLlamada *> R;
    for (const TLlamada &L : Llamadas)
      if (L.Op == Op)
        R.push_back(&L);
    return R;
  }

private:
  void Grabar(TLlamada L) {
    Llamadas.push_back(std::move(L));
    if (AlGrabar)
      AlGrabar(Llamadas.back());
  }
};

// A sheet device on the recorder: world (0, 0)-(100, 50) on canvas
// (0, 0)-(200, 100), so 2 pixels per unit, clipped to the canvas view.
struct TDibujoGrabado {
  TLienzoGrabador Lienzo;
  TDibujo Dib{nullptr};
  TDibujoGrabado() {
    Dib.SetCanvas(&Lienzo);
    Dib.SetCanvasView({0, 0, 200, 100});
    Dib.SetCanvasClip({0, 0, 200, 100});
    Dib.SetRealView({0, 0, 100, 50});
    Lienzo.Llamadas.clear();
  }
};

// --- Views and mapping ------------------------------------------------------------------------

TEST(Dibujo, WorldToCanvasWithYUp) {
  TDibujoGrabado G;
  EXPECT_DOUBLE_EQ(G.Dib.GetEscalaX(), 2);
  EXPECT_DOUBLE_EQ(G.Dib.GetEscalaY(), 2);
  struct TCaso {
    const char *Nombre;
    double Obtenido, Esperado;
  };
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
  EXPECT_EQ(G.Dib.CanvasRect({10, 10, 30, 20}), (TRect{20, 60, 60, 80}));
  TRPoint P = G.Dib.RealPoint({20, 60});
  EXPECT_DOUBLE_EQ(P.X, 10);
  EXPECT_DOUBLE_EQ(P.Y, 20);

  APoint Res;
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
  EXPECT_TRUE(Dib.GetRealView() == (TRRect{0, 0, 0.01, 0.01}));
  EXPECT_DOUBLE_EQ(Dib.GetEscalaX(), 100 / 0.01);

  Dib.SetCanvasView({0, 0, 200, 100});
  Dib.SetRealView({0, 5, 10, 5});
  EXPECT_NEAR(Dib.GetEscalaX(), 200 / 10.02, 1e-9) << "a line grows by 0.01 on every side";
  EXPECT_NEAR(Dib.GetEscalaY(), 200 / 10.02, 1e-9) << "and is then fitted to the canvas proportions";

  Dib.SetCanvasView({0, 0, 0, 0});
  Dib.SetRealView({0, 0, 10, 10});
  EXPECT_TRUE(std::isfinite(Dib.XUser(5))) << "a canvas view without size gives no division by zero";
  EXPECT_TRUE(std::isfinite(Dib.YUser(5)));
  Dib.ScrollView({3, 3});
  EXPECT_TRUE(std::isfinite(Dib.GetRealView().X1));
}

TEST(Dibujo, BarJobCentresHalfOnTheCanvas) {
  TVix Vix;
  Vix.GetTecnologia()->SetTipoDravo(tcBarras);
  ASSERT_TRUE(Vix.GetEsBarras());
  TDibujo Dib(&Vix);
  Dib.SetCanvasView({0, 0, 200, 100});
  Dib.SetRealView({0, 0, 100, 1});
  EXPECT_DOUBLE_EQ(Dib.GetEscalaY(), 200 * 0.08);
  EXPECT_EQ(Dib.YCanvas(0.5), 50);
  EXPECT_EQ(Dib.YCanvas(1), 42);
  EXPECT_DOUBLE_EQ(Dib.YUser(50), 0.5);
}

TEST(Dibujo, ScrollMovesTheWorldAndPaintsRegions) {
  TDibujoGrabado G;
  G.Dib.ScrollView({10, -4});
  EXPECT_DOUBLE_EQ(G.Dib.GetRealView().X1, -5);
  EXPECT_DOUBLE_EQ(G.Dib.GetRealView().Y1, -2);
  EXPECT_DOUBLE_EQ(G.Dib.GetEscalaX(), 2);
  G.Dib.Poligono(APoint{{0, 0}, {10, 0}, {10, 10}}, true);
  EXPECT_EQ(G.Lienzo.De("PintarRegion").size(), 1u) << "after a scroll filled polygons have no outline";
  EXPECT_TRUE(G.Lienzo.De("Poligono").empty());
  G.Dib.Patron(nullptr);
  G.Dib.Poligono(APoint{{0, 0}, {10, 0}, {10, 10}}, true);
  EXPECT_EQ(G.Lienzo.De("Poligono").size(), 1u) << "until a pattern has been drawn";
}

TEST(Dibujo, ClipIsNormalisedAndSelectedOnce) {
  TDibujoGrabado G;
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
  G.Dib.DibujarTodo = true;
  EXPECT_FALSE(G.Dib.NoClipping({60, 30, 70, 40})) << "DibujarTodo sees everything";
}

// --- Settings ---------------------------------------------------------------------------------------

TEST(Dibujo, PalettesAndLineWidths) {
  TDibujo Dib(nullptr);
  EXPECT_EQ(Dib.GetColor(clEtiqueta), 0x00FFFF) << "yellow on the screen";
  EXPECT_EQ(Dib.GetColor(clDravo), 0xFF0000);
  Dib.SetPaleta(pPapel);
  EXPECT_EQ(Dib.GetColor(clEtiqueta), 0x000000) << "black on paper";
  EXPECT_EQ(Dib.GetColor(clFondo), 0xFFFFFF);
  EXPECT_EQ(Dib.GetColor(clForma), 0x808000);
  EXPECT_EQ(Dib.EstiloSobrante, ebDiagonalAtras);
  EXPECT_EQ(static_cast<int>(Dib.EstiloSobrante), 5);
  EXPECT_EQ(Dib.Opciones.to_ulong(), 7u) << "all three label kinds";

  EXPECT_EQ(Dib.GetAnchoLineaDravos(), 0);
  Dib.SetAnchoLineaDravos(0);
  EXPECT_EQ(Dib.GetAnchoLineaDravos(), 1);
  Dib.SetAnchoLineaDravos(9);
  EXPECT_EQ(Dib.GetAnchoLineaDravos(), 6);
  Dib.Estado.set(odMiniatura);
  EXPECT_EQ(Dib.GetAnchoLineaDravos(), 0) << "a sketch draws thin cut lines";

  TDibujo Otro(nullptr);
  Otro.SetCanvasView({0, 0, 10, 10});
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
  G.Dib.CopyMode();
  EXPECT_EQ(G.Lienzo.Pluma, (TPluma{0xFFFFFF, 0, epSolido, mpCopiar}));
  EXPECT_EQ(G.Dib.GetPluma().Modo, mpCopiar);
}

TEST(Dibujo, CanvasOwnership) {
  TLienzoGrabador Lienzo;
  TDibujo Dib(nullptr);
  EXPECT_TRUE(Dib.GetCanvasPropio());
  EXPECT_FALSE(Dib.GetCanvas().TieneDispositivo());
  Dib.SetPluma({0x123456, 3, epPuntos, mpCopiar});
  Dib.SetCanvas(&Lienzo);
  EXPECT_FALSE(Dib.GetCanvasPropio());
  EXPECT_EQ(Lienzo.Pluma, (TPluma{0x123456, 3, epPuntos, mpCopiar})) << "the new canvas takes the device's pen";
  EXPECT_EQ(&Dib.GetCanvas(), &Lienzo);
  Dib.SetCanvas(nullptr);
  EXPECT_TRUE(Dib.GetCanvasPropio());
  Dib.Linea(0, 0, 10, 10); // lost on the own canvas
  EXPECT_TRUE(Lienzo.Llamadas.empty());
}

// --- Primitives -------------------------------------------------------------------------------------

TEST(Dibujo, CanvasRectangleIncludesRightAndBottom) {
  TDibujoGrabado G;
  G.Dib.Rectangulo(int32_t{10}, 10, 20, 20);
  G.Dib.Circulo(int32_t{10}, 10, 20, 20);
  ASSERT_EQ(G.Lienzo.Llamadas.size(), 2u);
  EXPECT_EQ(G.Lienzo.Llamadas[0].Args, (std::vector<int32_t>{10, 10, 21, 21}));
  EXPECT_EQ(G.Lienzo.Llamadas[1].Op, "Elipse");
  EXPECT_EQ(G.Lienzo.Llamadas[1].Args, (std::vector<int32_t>{10, 10, 21, 21}));
}

TEST(Dibujo, FillCollectsLinesIntoOnePolygon) {
  TDibujoGrabado G;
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
  const ARPoint Fuera{{10, 10}, {40, 10}, {40, 40}, {10, 40}, {10, 10}};
  const ARPoint Hueco{{20, 20}, {20, 30}, {30, 30}, {30, 20}, {20, 20}};
  G.Dib.PoliPoligono({Fuera, Hueco}, ORIGEN, NOTRANSFORM, RectPoly(Fuera), true);
  ASSERT_EQ(G.Lienzo.De("Poligono").size(), 1u);
  EXPECT_EQ(G.Lienzo.De("Poligono")[0]->Anillos.size(), 2u) << "both rings in one even-odd fill";
  EXPECT_EQ(G.Lienzo.De("Poligono")[0]->Anillos[1][1], (TPoint{40, 40}));

  G.Lienzo.Llamadas.clear();
  G.Dib.Poligono(Fuera, ORIGEN, NOTRANSFORM, RectPoly(Fuera), true, ttCable);
  EXPECT_EQ(G.Lienzo.De("Polilinea").size(), 1u) << "an open chain is never filled";
  G.Dib.Poligono(Fuera, {500, 0}, NOTRANSFORM, RectPoly(Fuera), true, ttExterior);
  EXPECT_EQ(G.Lienzo.Llamadas.size(), 1u) << "outside the clip nothing is drawn";

  G.Dib.Detenido = true;
  G.Dib.Poligono(Fuera, ORIGEN, NOTRANSFORM, RectPoly(Fuera), true, ttExterior);
  EXPECT_EQ(G.Lienzo.Llamadas.size(), 1u) << "a stopped drawing draws nothing";
}

TEST(Dibujo, StopOnInput) {
  TDibujoGrabado G;
  bool Entrada = false;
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
  G.Dib.Arco(500, 25, 510, 25, 490, 25, 10, 0, Pi);
  EXPECT_TRUE(G.Lienzo.Llamadas.empty());
}

TEST(Dibujo, StoppingDuringAnArcEndsIt) {
  TDibujoGrabado G;
  int32_t Lineas = 0;
  G.Lienzo.AlGrabar = [&](const TLlamada &L) {
    if (L.Op == "LineaA" && ++Lineas == 2)
      G.Dib.Detenido = true;
  };
  G.Dib.Arco(50, 25, 60, 25, 40, 25, 10, 0, Pi);
  EXPECT_EQ(Lineas, 2) << "the remaining pieces of the arc are not drawn";
}

TEST(Dibujo, TextAlignment) {
  TDibujoGrabado G;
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
    G.Lienzo.Llamadas.clear();
    TAlineacionesDib Al;
    for (TAlineacionDib F : Caso.Flags)
      Al.set(F);
    G.Dib.Texto(R, Lineas, Al);
    const auto Textos = G.Lienzo.De("EscribirTexto");
    ASSERT_EQ(Textos.size(), 2u) << Caso.Nombre;
    const TLlamada *Uno = Textos[0]->Texto == "uno" ? Textos[0] : Textos[1];
    const TLlamada *Dos = Uno == Textos[0] ? Textos[1] : Textos[0];
    EXPECT_EQ(G.Lienzo.Ancla, Caso.Ancla) << Caso.Nombre;
    EXPECT_EQ(Uno->Args[4], Caso.X) << Caso.Nombre;
    EXPECT_EQ(Uno->Args[5], Caso.Y1) << Caso.Nombre;
    EXPECT_EQ(Dos->Args[5], Caso.Y2) << Caso.Nombre;
    EXPECT_EQ(Uno->Args[0], R.Left) << Caso.Nombre << ": clipped to the rectangle";
    EXPECT_EQ(G.Lienzo.Brocha.Estilo, ebNinguno) << Caso.Nombre;
  }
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
  for (const TLlamada *L : Lins) {
    const double R = std::hypot(L->Args[0] - 100.0, L->Args[1] - 50.0);
    EXPECT_NEAR(R, 20, 1.0) << "vertex (" << L->Args[0] << ", " << L->Args[1] << ")";
    EXPECT_LE(L->Args[1], 50);
  }
  for (size_t I = 1; I < Movs.size(); ++I)
    EXPECT_EQ(Movs[I]->Args, Lins[I - 1]->Args) << "the pieces join";

  const auto Textos = G.Lienzo.De("EscribirTexto");
  ASSERT_EQ(Textos.size(), 1u);
  EXPECT_EQ(Textos[0]->Args, (std::vector<int32_t>{20, 20, 100, 40, 60, 25}));
  EXPECT_EQ(Textos[0]->Texto, "Hola");
}

TEST(Dibujo, WorldLinesAndCircles) {
  TDibujoGrabado G;
  G.Dib.LineaHor(0, 100, 25);
  G.Dib.LineaVer(0, 50, 50);
  G.Dib.Circulo(50.0, 25.0, 10.0);
  const auto Lins = G.Lienzo.De("LineaA");
  ASSERT_EQ(Lins.size(), 2u);
  EXPECT_EQ(Lins[0]->Args, (std::vector<int32_t>{200, 50}));
  EXPECT_EQ(Lins[1]->Args, (std::vector<int32_t>{100, 0}));
  ASSERT_EQ(G.Lienzo.De("Elipse").size(), 1u);
  EXPECT_EQ(G.Lienzo.De("Elipse")[0]->Args, (std::vector<int32_t>{80, 30, 121, 71}));
}

} // namespace

// Dibujo.cpp - the drawing device: world to canvas mapping and primitives.
#include "geometry/Dibujo.h"

#include "geometry/Contorno.h"
#include "geometry/Ubi.h"
#include "model/Dravo.h"
#include "model/Etiqueta.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Rtl.h"
#include "model/Salida.h"
#include "model/Servicios.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"
#include "nesting/Geometria.h"
#include "script/TeskalClientes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <utility>

namespace {

// Used by the exclusive-or pen as well: white has all 24 colour bits set, so each stroke inverts
// the pixels under it and a second identical stroke restores them.
constexpr TColor Blanco = 0xFFFFFF;

// Initial colours by palette and role (0x00BBGGRR).
constexpr TColor ColoresIniciales[NumPaletas][NumColores] = {
    // fondo, dravo, dravo pieza, sobrante, etiqueta, forma
    {0x000000, 0xFF0000, 0x0000FF, 0xFF0000, 0x00FFFF, 0x808000}, // screen
    {0xFFFFFF, 0x000000, 0x000000, 0x000000, 0x000000, 0x808000}, // paper
};

// Sums are formed in 64 bits and narrowed here at the end, so an overflowing coordinate sticks to
// the nearer 32-bit limit: 3000000000 becomes 2147483647 instead of a negative pixel.
int32_t Saturar(int64_t V) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(V, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Half to even, as a 64-bit value far from overflow: a world coordinate far
// outside the view must land beyond the canvas, not wrap around.
int64_t Redondear(double V) {
  // std::clamp lets a NaN through, and converting a NaN to an integer is undefined, so it has to
  // be caught first.
  if (std::isnan(V))
    return 0;
  // Less than half of the 64-bit range (about 9.2e18), so callers can still add a canvas offset to
  // the result without overflowing.
  constexpr double Limite = 4.0e18;
  return static_cast<int64_t>(Rtl::RoundDouble(std::clamp(V, -Limite, Limite)));
}

int32_t RedondearPixel(double V) { return Saturar(Redondear(V)); }

// (T + B) div 2, truncating toward zero.
int64_t MitadVertical(const TRect &R) { return (int64_t(R.Top) + R.Bottom) / 2; }

} // namespace

// Members are initialised in the order the class declares them. CanvasPropio has to stay declared
// before Canvas, which takes its pointer from it.
TDibujo::TDibujo(TVix *Vix) : Vix(Vix), CanvasPropio(std::make_unique<TMiCanvas>()), Canvas(CanvasPropio.get()) {
  std::copy(&ColoresIniciales[0][0], &ColoresIniciales[0][0] + NumPaletas * NumColores, &Colores[0][0]);
}

// Defined here because the header only forward-declares TArbolEtiquetas, and the unique_ptr
// holding it needs the complete type to delete it.
TDibujo::~TDibujo() = default;

void TDibujo::SetCanvas(ILienzo *Nuevo) {
  // This also covers a caller passing back the device's own canvas: going on would free it in the
  // reset below while Canvas still pointed to it.
  if (Nuevo == Canvas)
    return;
  if (!Nuevo) {
    CanvasPropio = std::make_unique<TMiCanvas>();
    Canvas = CanvasPropio.get();
    return;
  }
  // Canvas is redirected before the own canvas is released, so it never refers to a deleted
  // object.
  Canvas = Nuevo;
  CanvasPropio.reset();
  // The device's pen, brush and font are its own settings: the new canvas
  // takes them, so that GetPluma and friends keep telling the truth.
  Canvas->SetPluma(Pluma);
  Canvas->SetBrocha(Brocha);
  Canvas->SetFuente(Fuente);
}

bool TDibujo::EsBarras() const { return Vix && Vix->GetEsBarras(); }

// --- Views ------------------------------------------------------------------------------

void TDibujo::SetRealView(const TRRect &R) {
  // This is where both scales are computed, from the canvas view as it stands now. A new canvas
  // view must therefore be set before this call, not after it.
  RealView = R;
  if (RealView.EsVacio())
    RealView = {0, 0, 0.01, 0.01};
  else if (RealView.EsLinea())
    RealView = CreceRect(RealView, 0.01);
  AjustarRects(CanvasView, RealView);
  EscalaX = double(LargoRect(CanvasView)) / RealView.Largo();
  // A bar job takes its vertical scale from the canvas length, not from the view's height. With a
  // length of 1000 and a factor of 0.08, one world unit is 80 pixels tall whatever the zoom.
  EscalaY = EsBarras() ? double(LargoRect(CanvasView)) * FactorBarras : double(AnchoRect(CanvasView)) / RealView.Ancho();
}

// The scales keep their old values until SetRealView runs, so coordinates mapped in between mix
// the new origin with the old scale.
void TDibujo::SetCanvasView(const TRect &R) { CanvasView = R; }

void TDibujo::SetCanvasClip(const TRect &R) {
  if (R == CanvasClip)
    return;
  // The clip is stored even when the canvas has no device to select it into, because NoClipping,
  // Arco and the label code test against this copy.
  CanvasClip = NormalizarRect(R);
  if (Canvas->TieneDispositivo())
    Canvas->SetRecorte(CanvasClip);
}

void TDibujo::ScrollView(const TPoint &D) {
  // A canvas view without width or height leaves a scale of 0: nothing can
  // be scrolled by pixels then.
  const double DX = EscalaX != 0 ? D.X / EscalaX : 0;
  // The sign is turned because canvas Y grows downward. At a scale of 200, D = (100, 100) gives DX
  // = 0.5 and DY = -0.5: the world view moves left and up by half a unit, so the content moves
  // right and down.
  const double DY = EscalaY != 0 ? -D.Y / EscalaY : 0;
  RealView = {RealView.X1 - DX, RealView.Y1 - DY, RealView.X2 - DX, RealView.Y2 - DY};
  PintarRegiones = true;
}

bool TDibujo::NoClipping(const TRRect &R) const {
  // Tested before the empty case, so under DibujarTodo even an empty rectangle counts as visible.
  if (DibujarTodo)
    return false;
  if (R.EsVacio())
    return true;
  // RectClipped answers true when the rectangles meet, hence the negation.
  return !RectClipped(CanvasRect(R), CanvasClip);
}

// The callback is tested before it is called, because calling an empty std::function throws.
void TDibujo::DoStopOnInput() {
  if (!DetenerConEntrada || !LeeEntradaPendiente || !LeeEntradaPendiente())
    return;
  // The stop works once: the watch is switched off as it fires. Nothing in this class sets
  // Detenido back to false, so whoever starts the next paint has to do it.
  Detenido = true;
  DetenerConEntrada = false;
}

// --- World <-> canvas ----------------------------------------------------------------------

int32_t TDibujo::XCanvas(double X) const { return Saturar(Redondear((X - RealView.X1) * EscalaX) + CanvasView.Left); }

// In a bar job the world is centred on Y = 0.5. With a scale of 80 and the canvas middle at 300, Y
// = 1 maps to 260 and Y = 0 to 340, whatever RealView holds.
int32_t TDibujo::YCanvas(double Y) const {
  if (EsBarras())
    return Saturar(Redondear((0.5 - Y) * EscalaY) + MitadVertical(CanvasView));
  // The distance from the bottom edge is rounded first and subtracted afterwards, which turns the
  // upward world axis into the downward canvas one.
  return Saturar(CanvasView.Bottom - Redondear((Y - RealView.Y1) * EscalaY));
}

// Left unrounded and unsaturated, for CanvasRPolygon, whose points keep their fractions of a
// pixel.
double TDibujo::XRCanvas(double X) const { return CanvasView.Left + (X - RealView.X1) * EscalaX; }

double TDibujo::YRCanvas(double Y) const { return CanvasView.Bottom - (Y - RealView.Y1) * EscalaY; }

// The inverse of XCanvas up to rounding. With the canvas left at 0, a scale of 200 and X1 = 1,
// pixel 300 gives 2.5. A scale of 0 has no inverse, so the view's left edge is returned instead of
// dividing by zero.
double TDibujo::XUser(int32_t I) const {
  if (EscalaX == 0)
    return RealView.X1;
  return (double(I) - CanvasView.Left) / EscalaX + RealView.X1;
}

// Undoes whichever form YCanvas used, so the two must change together, also in a descendant that
// overrides one of them.
double TDibujo::YUser(int32_t I) const {
  if (EscalaY == 0)
    return EsBarras() ? 0.5 : RealView.Y1;
  if (EsBarras())
    return (double(MitadVertical(CanvasView)) - I) / EscalaY + 0.5;
  return RealView.Y1 - (double(I) - CanvasView.Bottom) / EscalaY;
}

TPoint TDibujo::CanvasPoint(const TRPoint &P) const { return {XCanvas(P.X), YCanvas(P.Y)}; }

TRect TDibujo::CanvasRect(const TRRect &R) const {
  return NormalizarRect({XCanvas(R.X1), YCanvas(R.Y1), XCanvas(R.X2), YCanvas(R.Y2)});
}

TRPoint TDibujo::CanvasRPoint(const TPoint &P) const { return {double(XCanvas(P.X)), double(YCanvas(P.Y))}; }

TRRect TDibujo::CanvasRRect(const TRect &R) const {
  const TRect N = NormalizarRect(R);
  return {double(XCanvas(N.Left)), double(YCanvas(N.Top)), double(XCanvas(N.Right)), double(YCanvas(N.Bottom))};
}

TRPoint TDibujo::RealPoint(const TPoint &P) const { return {XUser(P.X), YUser(P.Y)}; }

// Res is emptied but keeps its capacity, so a caller drawing many polygons can pass the same
// vector each time.
void TDibujo::CanvasPolygon(const ARPoint &Puntos, const TRPoint &Offset, const TTrMat &M, APoint &Res) const {
  Res.clear();
  Res.reserve(Puntos.size());
  for (const TRPoint &P : Puntos)
    Res.push_back(CanvasPoint(P * M + Offset));
}

void TDibujo::CanvasRPolygon(const ARPoint &Puntos, const TRPoint &Offset, const TTrMat &M, ARPoint &Res) const {
  // Source and result have the same type here, so they must be different vectors: clearing a
  // shared one would lose the points before they are read.
  Res.clear();
  Res.reserve(Puntos.size());
  for (const TRPoint &P : Puntos) {
    const TRPoint Q = P * M + Offset;
    Res.push_back({XRCanvas(Q.X), YRCanvas(Q.Y)});
  }
}

// --- Pens, brushes, fonts, palettes -------------------------------------------------------

void TDibujo::SetPluma(const TPluma &Value) {
  // The copy kept here is what SetCanvas hands to a replacement canvas. A pen set directly on the
  // canvas would bypass it and be lost at the change.
  Pluma = Value;
  Canvas->SetPluma(Pluma);
}

void TDibujo::SetBrocha(const TBrocha &Value) {
  Brocha = Value;
  Canvas->SetBrocha(Brocha);
}

void TDibujo::SetFuente(const TFuente &Value) {
  Fuente = Value;
  Canvas->SetFuente(Fuente);
}

void TDibujo::XOrMode() {
  SetPluma({Blanco, 0, epSolido, mpXor});
  // The style alone is cleared; the brush keeps its colour, so code that later changes just the
  // style gets the earlier colour back.
  SetBrocha({Brocha.Color, ebNinguno});
}

void TDibujo::CopyMode() {
  SetPluma({Blanco, 0, epSolido, mpCopiar});
  SetBrocha({Brocha.Color, ebNinguno});
}

void TDibujo::SetAnchoLineaDravos(int32_t N) { AnchoLineaDravos = std::clamp(N, 1, 6); }

int32_t TDibujo::GetAnchoLineaDravos() const { return GetEsquema() ? 0 : AnchoLineaDravos; }

void TDibujo::CopiarConfig(const TDibujo &Otro) {
  Estado = Otro.Estado;
  Paleta = Otro.Paleta;
  std::copy(&Otro.Colores[0][0], &Otro.Colores[0][0] + NumPaletas * NumColores, &Colores[0][0]);
  EstiloSobrante = Otro.EstiloSobrante;
  FactorBarras = Otro.FactorBarras;
  AnchoLineaDravos = Otro.AnchoLineaDravos;
  Opciones = Otro.Opciones;
}

// --- Text -----------------------------------------------------------------------------------

void TDibujo::TextSize(const AString &Lineas, int32_t &Ancho, int32_t &Alto) const {
  // The height of "A" serves as the pitch for every line, empty ones included, and Texto steps by
  // the same value. Three lines at 16 pixels make 48, computed in 64 bits and saturated.
  const int64_t H = Canvas->MedirTexto("A").Y;
  Alto = Saturar(H * static_cast<int64_t>(Lineas.size()));
  Ancho = 0;
  for (const std::string &Linea : Lineas)
    Ancho = std::max(Ancho, Canvas->MedirTexto(Linea).X);
}

void TDibujo::Texto(const TRect &R, const AString &Lineas, const TAlineacionesDib &Alineacion) {
  const int64_t H = Canvas->MedirTexto("A").Y;
  const int64_t Cuantas = static_cast<int64_t>(Lineas.size());
  TAnclaTexto Ancla;
  int64_t X = R.Left, Y = R.Top;
  bool HaciaArriba = false;
  if (Alineacion[adIzquierda])
    X = R.Left;
  if (Alineacion[adDerecha]) {
    X = R.Right;
    Ancla.Horz = ahDerecha;
  }
  if (Alineacion[adCentroH]) {
    const int64_t Suma = int64_t(R.Left) + R.Right;
    // Adding the remainder rounds an odd sum away from zero: edges 10 and 15 sum to 25 and give
    // 13, not 12.
    X = Suma / 2 + Suma % 2;
    Ancla.Horz = ahCentro;
  }
  if (Alineacion[adArriba])
    Y = R.Top;
  // Text anchored at its bottom is placed from the last line upward. With Bottom = 100 and lines
  // of 16 pixels, three lines go to 100, 84 and 68, so the last one rests on the edge.
  if (Alineacion[adAbajo]) {
    Y = R.Bottom;
    Ancla.Vert = avAbajo;
    HaciaArriba = true;
  }
  // Centres the whole block. For Top = 10, Bottom = 100 and three lines of 16 pixels, the first
  // starts at 10 + (90 - 48) / 2 = 31. A block taller than the box gives a negative offset and
  // starts above it.
  if (Alineacion[adCentroV])
    Y = R.Top + ((int64_t(R.Bottom) - R.Top) - Cuantas * H) / 2;
  Canvas->SetAnclaTexto(Ancla);
  // The brush stays clear after the call, so a caller that fills something next has to set its
  // brush again.
  SetBrocha({Brocha.Color, ebNinguno});
  if (HaciaArriba) {
    for (auto Linea = Lineas.rbegin(); Linea != Lineas.rend(); ++Linea, Y -= H)
      Canvas->EscribirTexto(R, Saturar(X), Saturar(Y), *Linea);
    return;
  }
  for (auto Linea = Lineas.begin(); Linea != Lineas.end(); ++Linea, Y += H)
    Canvas->EscribirTexto(R, Saturar(X), Saturar(Y), *Linea);
}

// --- Canvas primitives --------------------------------------------------------------------

void TDibujo::Linea(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  if (!Rellenando) {
    Canvas->MoverA(X1, Y1);
    Canvas->LineaA(X2, Y2);
    return;
  }
  // A vertex shared by two consecutive lines is stored once: (0,0)-(5,0) followed by (5,0)-(5,5)
  // leaves three points. Where a line does not start at the last point, both its ends are kept and
  // the outline bridges the gap.
  if (PuntosRelleno.empty() || !(PuntosRelleno.back() == TPoint{X1, Y1}))
    PuntosRelleno.push_back({X1, Y1});
  PuntosRelleno.push_back({X2, Y2});
}

void TDibujo::Rectangulo(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  // The canvas leaves the right and bottom edges out, so both grow by one. The sum is made in 64
  // bits because a coordinate already saturated at the 32-bit maximum would overflow.
  Canvas->Rectangulo({X1, Y1, Saturar(int64_t(X2) + 1), Saturar(int64_t(Y2) + 1)});
}

void TDibujo::Circulo(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  Canvas->Elipse({X1, Y1, Saturar(int64_t(X2) + 1), Saturar(int64_t(Y2) + 1)});
}

void TDibujo::Poligono(const APoint &Puntos, bool Relleno) {
  if (!Relleno) {
    Canvas->Polilinea(Puntos);
    return;
  }
  // After a scroll only the uncovered strip is repainted, and an outline
  // drawn there would cut the filled area into visible pieces.
  if (PintarRegiones)
    Canvas->PintarRegion(MPoint{Puntos});
  else
    Canvas->Poligono(MPoint{Puntos});
}

void TDibujo::PoliPoligono(const MPoint &Anillos, bool Relleno) {
  if (!Relleno) {
    for (const APoint &Anillo : Anillos)
      Canvas->Polilinea(Anillo);
    return;
  }
  if (PintarRegiones)
    Canvas->PintarRegion(Anillos);
  else
    Canvas->Poligono(Anillos);
}

// --- World primitives -------------------------------------------------------------------------

void TDibujo::Linea(double X1, double Y1, double X2, double Y2) {
  // The mapped values are integers, so this reaches the canvas overload and does not call itself.
  // That overload is virtual and also does the fill collecting, so world lines take part in both.
  Linea(XCanvas(X1), YCanvas(Y1), XCanvas(X2), YCanvas(Y2));
}

void TDibujo::Arco(double Cx, double Cy, double X1, double Y1, double X2, double Y2, double Radio, double AngIni,
                   double AngInc) {
  // The box of the full circle, not of the arc, serves both the clip test and the clamping below.
  // Its corners are ordered with min and max wherever they are used, since YCanvas may be
  // overridden with another orientation.
  const int32_t A = XCanvas(Cx - Radio), B = YCanvas(Cy + Radio);
  const int32_t C = XCanvas(Cx + Radio), D = YCanvas(Cy - Radio);
  if (!RectClipped(std::min(A, C), std::min(B, D), std::max(A, C), std::max(B, D), CanvasClip))
    return;
  // The ends come from the given points rather than from the angles, so an arc meets its
  // neighbours in an outline on exactly the same pixel.
  const TPoint Inicio{XCanvas(X1), YCanvas(Y1)};
  const TPoint Fin{XCanvas(X2), YCanvas(Y2)};
  const TRPoint Centro{double(XCanvas(Cx)), double(YCanvas(Cy))};
  ARPoint Poly;
  // Half a pixel outside: the flattening costs by the arc's size on the
  // canvas, and the mirror turns world angles into the downward canvas.
  PoligonalArco(Radio * EscalaX, AngIni, AngInc, 0.5, Centro, {double(Inicio.X), double(Inicio.Y)},
                {double(Fin.X), double(Fin.Y)}, Poly, true);
  // The circumscribed vertices lie outside the circle and may leave its box;
  // held inside it, the arc never paints beyond what the clip test saw.
  TPoint Anterior = Inicio;
  // The first and last vertices are skipped because Inicio and Fin stand in for them. Writing the
  // test as I + 1 < size keeps an empty result from wrapping the unsigned count.
  for (size_t I = 1; I + 1 < Poly.size(); ++I) {
    if (Detenido)
      return;
    const TPoint V{std::clamp(RedondearPixel(Poly[I].X), std::min(A, C), std::max(A, C)),
                   std::clamp(RedondearPixel(Poly[I].Y), std::min(B, D), std::max(B, D))};
    Linea(Anterior.X, Anterior.Y, V.X, V.Y);
    Anterior = V;
  }
  if (Detenido)
    return;
  // When the flattening yields no inner vertex, this single chord from Inicio to Fin is the whole
  // arc.
  Linea(Anterior.X, Anterior.Y, Fin.X, Fin.Y);
}

void TDibujo::Rectangulo(double X1, double Y1, double X2, double Y2) {
  const TRect R = CanvasRect(TRRect::Create(X1, Y1, X2, Y2));
  Rectangulo(R.Left, R.Top, R.Right, R.Bottom);
}

void TDibujo::Circulo(double Cx, double Cy, double Radio) {
  const TRect R = CanvasRect({Cx - Radio, Cy - Radio, Cx + Radio, Cy + Radio});
  Circulo(R.Left, R.Top, R.Right, R.Bottom);
}

void TDibujo::Poligono(const ARPoint &Puntos, const TRPoint &Offset, const TTrMat &M, const TRRect &R, bool Relleno,
                       TTipoTopol Topol) {
  // Input is polled before the clip test, so a long run of polygons outside the clip can still be
  // interrupted.
  DoStopOnInput();
  if (Detenido)
    return;
  // Testing the mapped bounding box first saves transforming every point of a polygon that cannot
  // be seen. It relies on R really enclosing Puntos.
  if (NoClipping(R * M + Offset))
    return;
  APoint Res;
  CanvasPolygon(Puntos, Offset, M, Res);
  Poligono(Res, Relleno && Topol != ttCable);
}

void TDibujo::PoliPoligono(const std::vector<ARPoint> &Anillos, const TRPoint &Offset, const TTrMat &M,
                           const TRRect &R, bool Relleno) {
  DoStopOnInput();
  if (Detenido)
    return;
  if (NoClipping(R * M + Offset))
    return;
  // All the rings go to the canvas in one call. Drawn one by one, a hole would be filled like an
  // outline.
  MPoint Res(Anillos.size());
  for (size_t I = 0; I < Anillos.size(); ++I)
    CanvasPolygon(Anillos[I], Offset, M, Res[I]);
  PoliPoligono(Res, Relleno);
}

void TDibujo::LineaHor(double X1, double X2, double Y) { Linea(X1, Y, X2, Y); }

void TDibujo::LineaVer(double Y1, double Y2, double X) { Linea(X, Y1, X, Y2); }

void TDibujo::BeginRelle() {
  PuntosRelleno.clear();
  Rellenando = true;
}

void TDibujo::EndRelle() {
  // The fill mode ends before the polygon is drawn: a descendant whose
  // Poligono draws lines must not feed them back into the outline, and a
  // failure must not leave the device collecting.
  APoint Puntos = std::move(PuntosRelleno);
  // A vector that has been moved from is valid but its content is unspecified, so it is emptied
  // explicitly before the next collection.
  PuntosRelleno.clear();
  Rellenando = false;
  if (!Puntos.empty())
    Poligono(Puntos, true);
}

// --- Job objects ------------------------------------------------------------------------------

namespace {

constexpr TColor Gris = 0x808080;
constexpr TColor Azul = 0xFF0000;

bool OpcionSalida(const TVix *V, TOpcionSalida O) {
  // Without a job, or with a job that has no output settings, the default options decide.
  const TOpcionesSalida Opciones = V && V->GetSalida() ? V->GetSalida()->GetOpciones() : OpcionesSalidaDef;
  return (Opciones & ConOpcion(O)) != 0;
}


// Places tried after a label's own alignment: 1 to 21 for leaves, 22 to 26
// for horizontal cuts, 27 to 31 for vertical cuts.
constexpr TAlineacionesEti Alternativas[31] = {
    ConjuntoAlineaciones(eaBottom, eaLeft, eaInV, eaInH),   // 1
    ConjuntoAlineaciones(eaBottom, eaCenH, eaInV, eaInH),   // 2
    ConjuntoAlineaciones(eaLeft, eaCenV, eaInV, eaInH),     // 3
    ConjuntoAlineaciones(eaCenV, eaCenH, eaInV, eaInH),     // 4
    ConjuntoAlineaciones(eaTop, eaLeft, eaInV, eaInH),      // 5
    ConjuntoAlineaciones(eaBottom, eaRight, eaInV, eaInH),  // 6
    ConjuntoAlineaciones(eaTop, eaCenH, eaInV, eaInH),      // 7
    ConjuntoAlineaciones(eaRight, eaCenV, eaInV, eaInH),    // 8
    ConjuntoAlineaciones(eaTop, eaRight, eaInV, eaInH),     // 9
    ConjuntoAlineaciones(eaTop, eaRight, eaInV, eaOutH),    // 10
    ConjuntoAlineaciones(eaRight, eaCenV, eaInV, eaOutH),   // 11
    ConjuntoAlineaciones(eaBottom, eaRight, eaInV, eaOutH), // 12
    ConjuntoAlineaciones(eaBottom, eaLeft, eaInV, eaOutH),  // 13
    ConjuntoAlineaciones(eaLeft, eaCenV, eaInV, eaOutH),    // 14
    ConjuntoAlineaciones(eaTop, eaLeft, eaInV, eaOutH),     // 15
    ConjuntoAlineaciones(eaTop, eaLeft, eaOutV, eaInH),     // 16
    ConjuntoAlineaciones(eaTop, eaCenH, eaOutV, eaInH),     // 17
    ConjuntoAlineaciones(eaTop, eaRight, eaOutV, eaInH),    // 18
    ConjuntoAlineaciones(eaBottom, eaRight, eaOutV, eaInH), // 19
    ConjuntoAlineaciones(eaBottom, eaCenH, eaOutV, eaInH),  // 20
    ConjuntoAlineaciones(eaBottom, eaLeft, eaOutV, eaInH),  // 21
    ConjuntoAlineaciones(eaRight, eaCenV, eaCutV, eaOutH),  // 22
    ConjuntoAlineaciones(eaLeft, eaCenV, eaCutV, eaOutH),   // 23
    ConjuntoAlineaciones(eaCenV, eaCenH, eaCutV, eaInH),    // 24
    ConjuntoAlineaciones(eaRight, eaCenV, eaCutV, eaInH),   // 25
    ConjuntoAlineaciones(eaLeft, eaCenV, eaCutV, eaInH),    // 26
    ConjuntoAlineaciones(eaTop, eaCenH, eaOutV, eaCutH),    // 27
    ConjuntoAlineaciones(eaBottom, eaCenH, eaOutV, eaCutH), // 28
    ConjuntoAlineaciones(eaCenV, eaCenH, eaInV, eaCutH),    // 29
    ConjuntoAlineaciones(eaTop, eaCenH, eaInV, eaCutH),     // 30
    ConjuntoAlineaciones(eaBottom, eaCenH, eaInV, eaCutH),  // 31
};

bool Tiene(TAlineacionesEti A, TAlineacionEti E) { return (A & ConAlineacion(E)) != 0; }

// The label box of size W by H at alignment A, against the node's canvas
// rectangle B and the kerf strip K (B itself for a leaf). The earlier element
// of each group wins.
TRect CajaEtiqueta(TAlineacionesEti A, const TRect &B, const TRect &K, int64_t W, int64_t H, int64_t H1,
                   int64_t H2) {
  // Outside (OutV) is measured from the node and CutV from the kerf strip. For B.Top = 50, H = 16,
  // H1 = 1 and H2 = 2, a top label starts at 52 inside the node and at 50 - 16 - 1 + 2 = 35
  // outside it.
  int64_t Arriba = 0, Izquierda = 0;
  if (Tiene(A, eaTop))
    Arriba = Tiene(A, eaOutV) ? B.Top - H - H1 + 2 : Tiene(A, eaCutV) ? K.Top - H - H1 + 2 : B.Top + H2;
  else if (Tiene(A, eaBottom))
    Arriba = Tiene(A, eaOutV) ? B.Bottom + H2 + 1 : Tiene(A, eaCutV) ? K.Bottom + H2 + 1 : B.Bottom - H - H1 + 1;
  else if (Tiene(A, eaCenV))
    Arriba = Tiene(A, eaCutV) ? (int64_t(K.Top) + K.Bottom - H) / 2 : (int64_t(B.Top) + B.Bottom - H) / 2;
  // The same scheme across. With B from 50 to 150 and W = 40, a centred label starts at (50 + 150
  // - 40) / 2 = 80, and one inside at the right, with H1 = 1, at 150 - 40 - 1 - 1 = 108.
  if (Tiene(A, eaLeft))
    Izquierda = Tiene(A, eaOutH) ? B.Left - W - H1 - 1 : Tiene(A, eaCutH) ? K.Left - W - H1 - 1 : B.Left + H2 + 1;
  else if (Tiene(A, eaRight))
    Izquierda = Tiene(A, eaOutH) ? B.Right + H2 + 1 : Tiene(A, eaCutH) ? K.Right + H2 + 1 : B.Right - W - H1 - 1;
  else if (Tiene(A, eaCenH))
    Izquierda = Tiene(A, eaCutH) ? (int64_t(K.Left) + K.Right - W) / 2 : (int64_t(B.Left) + B.Right - W) / 2;
  return {Saturar(Izquierda), Saturar(Arriba), Saturar(Izquierda + W), Saturar(Arriba + H)};
}

// How the lines sit in their box: against the node's side they face.
TAlineacionesDib AlineacionTexto(TAlineacionesEti A) {
  TAlineacionesDib R;
  // One flag is set for each axis. A label outside the left of its node has that side on its
  // right, so its lines are pushed right; one inside the right edge gets the same flag for the
  // same reason.
  if ((Tiene(A, eaLeft) && Tiene(A, eaOutH)) || (Tiene(A, eaRight) && Tiene(A, eaInH)) ||
      (Tiene(A, eaLeft) && Tiene(A, eaCutH)))
    R.set(adDerecha);
  else if (Tiene(A, eaCenH))
    R.set(adCentroH);
  else
    R.set(adIzquierda);
  // Bottom alignment makes Texto build the lines upward, so a label above a node or cut keeps its
  // last line next to it.
  if ((Tiene(A, eaTop) && Tiene(A, eaOutV)) || (Tiene(A, eaBottom) && Tiene(A, eaInV)) ||
      (Tiene(A, eaTop) && Tiene(A, eaCutV)))
    R.set(adAbajo);
  else if (Tiene(A, eaCenV))
    R.set(adCentroV);
  else
    R.set(adArriba);
  return R;
}

TRect Unir(const TRect &A, const TRect &B) {
  return {std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
          std::max(A.Bottom, B.Bottom)};
}

} // namespace

void TDibujo::ComienzaRefCon(TRefCon *, bool &) {}
void TDibujo::FinalizaRefCon(TRefCon *, bool) {}
void TDibujo::Contorno(TContorno *Con, const TRPoint &Offset, const TTrMat &M) { Con->Dibujar(*this, Offset, M); }

void TDibujo::RefCon(TRefCon *Ref, const TRPoint &Offset, const TTrMat &M) {
  DoStopOnInput();
  // The reference's own rectangle is carried through the same mapping as its geometry before the
  // test, so a turned reference is judged where it will actually appear.
  if (Detenido || NoClipping(Ref->GetRect() * M + Offset))
    return;
  Ref->Dibujar(*this, Offset, M);
}

void TDibujo::Segmento(TSegmento *Seg, const TRPoint &Offset, const TTrMat &M) { Seg->Dibujar(*this, Offset, M); }
void TDibujo::Forma(TForma *F, const TRPoint &Offset, const TTrMat &M) {
  if (!F)
    return;
  // The colours are set before the shape draws because its primitives use whatever pen and brush
  // are current. With no piece, SetPenBrushPieza returns at once and the caller's settings stay.
  SetPenBrushPieza(F->GetPieza());
  F->Dibujar(*this, Offset, M);
}
void TDibujo::Polo(TPolo *P, const TRPoint &Offset, const TTrMat &M) {
  if (!P)
    return;
  DoStopOnInput();
  if (Detenido || NoClipping(P->GetRectDib() * M + Offset))
    return;
  P->Dibujar(*this, Offset, M);
}

void TDibujo::Ubicacion(TUbi *Ubi) {
  if (!Ubi)
    return;
  Ubi->Dibujar(*this, ORIGEN, NOTRANSFORM);
  // The strip uncovered by a scroll is painted by now, so later polygons get their outlines again.
  PintarRegiones = false;
  // A solid copy pen of its own: the last pole may have left a dotted pen
  // (a selected pole in the editor) or a clear one.
  SetPluma({GetColor(clDravo), 2, epSolido, mpCopiar});
  SetBrocha({Brocha.Color, ebNinguno});
  const TRRect A = Ubi->GetRectArea();
  Rectangulo(A.X1, A.Y1, A.X2, A.Y2);
  SetPluma({GetColor(clDravo), 0, epSolido, mpCopiar});
}

void TDibujo::DravoPieza(TPieza *P, double X, double Y, bool Rotada) {
  if (!P)
    return;
  const double L = P->GetLargo(), A = P->GetAncho();
  if (TForma *F = P->GetForma()) {
    // The L by A box centred on the shape lands where the rectangle would.
    const TRPoint C = F->GetRect().Centro();
    // The corner of the L by A box in the shape's own coordinates. A shape centred at (30, 20)
    // with L = 40 and A = 20 gives O = (10, 10); at X = 100, Y = 0 the unturned offset is (90,
    // -10), which brings that corner to (100, 0).
    const TRPoint O{C.X - L / 2, C.Y - A / 2};
    // A quarter turn counter-clockwise takes (x, y) to (-y, x), so this offset puts corner O back
    // on (X, Y) and the opposite one on (X - A, Y + L), the same strip as the turned rectangle
    // below.
    if (Rotada)
      Forma(F, {X + O.Y, Y - O.X}, TTrMat::Create(tRotacion, std::numbers::pi / 2));
    else
      Forma(F, {X - O.X, Y - O.Y}, NOTRANSFORM);
    return;
  }
  if (Rotada)
    Rectangulo(X - A, Y, X, Y + L);
  else
    Rectangulo(X, Y, X + L, Y + A);
}

void TDibujo::Sobrante(double X1, double Y1, double X2, double Y2) {
  if (!GetEsquema())
    Rectangulo(X1, Y1, X2, Y2);
}

void TDibujo::SetPenBrushPieza(TPieza *P) {
  if (!P)
    return;
  TPluma Pl = Pluma;
  Pl.Ancho = 0;
  if (Pl.Estilo == epNinguno)
    Pl.Estilo = epSolido;
  // An inactive piece is grey whatever its own colour is. Since that grey is not 0, an inactive
  // plain piece is also filled.
  Pl.Color = P->GetActivo() ? P->GetColor() : Gris;
  const bool ConForma = P->GetForma() != nullptr;
  // Colour 0 stands for a piece without a colour of its own. This has to be decided before the
  // palette colour replaces the 0, or uncoloured rectangles would count as coloured and be filled.
  const bool Relleno = ConForma ? OpcionSalida(P->GetVix(), osColorearFiguras) : Pl.Color != 0;
  if (Pl.Color == 0)
    Pl.Color = GetColor(ConForma ? clForma : clDravoPieza);
  TBrocha Br = Brocha;
  if (Relleno) {
    if (Br.Estilo == ebNinguno)
      Br.Estilo = ebSolido;
    Br.Color = Pl.Color;
    // The brush has already taken the full colour; darkening the pen earlier would darken the fill
    // too.
    Pl.Color = OscurecerColor(Pl.Color, 0.6);
  } else {
    Br.Estilo = ebNinguno;
  }
  SetPluma(Pl);
  SetBrocha(Br);
}

void TDibujo::Pieza(TPieza *P) {
  if (!P)
    return;
  const double L = P->GetLargo(), A = P->GetAncho();
  // Checked before SetRealView, which would otherwise widen a line or an empty rectangle into a
  // view and show a piece that has no area.
  if (EQ(L, 0, 1e-9) || EQ(A, 0, 1e-9))
    return;
  SetPenBrushPieza(P);
  if (TForma *F = P->GetForma()) {
    SetRealView(F->GetRectDib());
    Forma(F, ORIGEN, NOTRANSFORM);
    return;
  }
  SetRealView(TRRect::Create(0, 0, L, A));
  // The literals are doubles on purpose: with plain 0 the call would be ambiguous between the
  // canvas and the world overloads.
  Rectangulo(0.0, 0.0, L, A);
}

void TDibujo::Material(TMaterial *M, const float *Refilados) {
  if (!M)
    return;
  ObjetoActual = odMaterial;
  const double L = M->GetLargo(), A = M->GetAncho();
  if (Refilados) {
    SetBrocha({GetColor(clSobrante), EstiloSobrante});
    // The strips are painted without a border; just the pen's style changes. The outline drawn at
    // the end sets a complete pen again.
    SetPluma({Pluma.Color, Pluma.Ancho, epNinguno, Pluma.Modo});
    // Each trim runs the full side of the sheet, so neighbouring strips overlap in the corners. A
    // trim of 0 draws nothing.
    if (GT(Refilados[mIzq], 0))
      Sobrante(0, 0, Refilados[mIzq], A);
    if (GT(Refilados[mDer], 0))
      Sobrante(L - Refilados[mDer], 0, L, A);
    if (GT(Refilados[mInf], 0))
      Sobrante(0, 0, L, Refilados[mInf]);
    if (GT(Refilados[mSup], 0))
      Sobrante(0, A - Refilados[mSup], L, A);
  }
  // The outline comes after the trims because their fills would otherwise cover its inner edge.
  SetPluma({GetColor(clDravo), GetAnchoLineaDravos(), epSolido, mpCopiar});
  SetBrocha({Brocha.Color, ebNinguno});
  Rectangulo(0.0, 0.0, L, A);
}

void TDibujo::Patron(TPatron *P) {
  // Guards against a label script that starts another drawing. The return comes before Fin exists,
  // so a refused call does not clear the flags or the label tree of the drawing in progress.
  if (Dibujando)
    return;
  Dibujando = true;
  // The device is left ready for the next drawing whatever a node or a label script does.
  struct TFin {
    TDibujo &D;
    // Runs on every way out, exceptions included. Without it a throwing label would leave
    // Dibujando set and each later pattern would be refused.
    ~TFin() {
      D.ArbolEtiquetas.reset();
      D.Dibujando = false;
      D.PintarRegiones = false;
    }
  } Fin{*this};
  ErroresEtiquetas.clear();
  if (!P)
    return;
  TUsoVix Uso(P->GetVix());
  // While Encajar is measuring, the cut tree and the material are skipped, since label positions
  // depend on the view and the nodes and not on what is painted.
  if (!GetMedirEtiquetas()) {
    P->Recorrer(ocPostOrden, [this](TDravo *N) { DibujarSP(N); });
    const float Refilados[4] = {P->GetMargen(mIzq), P->GetMargen(mDer), P->GetMargen(mInf), P->GetMargen(mSup)};
    Material(P->GetMaterial(), Refilados);
  }
  if (GetEsquema())
    return;
  ObjetoActual = odEtiqueta;
  // Each drawing starts with a fresh tree, so labels placed in the previous one do not block their
  // own positions now.
  ArbolEtiquetas = std::make_unique<TArbolEtiquetas>(CanvasClip);
  // Every label of the drawing, and every label their scripts read, on one budget.
  TAmbitoPresupuesto Presupuesto(TTeskalCliente::MaxPasosCalculo, TTeskalCliente::MaxBytesCalculo);
  P->RecorrerDD([this](TDravo *N) { return DibujarEti(N); });
}

void TDibujo::AnotarErrorEtiqueta(const std::string &Formato, const std::string &Mensaje) {
  if (ErroresEtiquetas.size() >= MaxErroresEtiquetas)
    return;
  for (const TErrorEtiqueta &E : ErroresEtiquetas)
    if (E.Formato == Formato)
      return;
  ErroresEtiquetas.push_back({Formato, Mensaje});
}

void TDibujo::DibujarSP(TDravo *Nodo) {
  if (Nodo && !Detenido)
    Nodo->Dibujar(*this);
}

bool TDibujo::DibujarEti(TDravo *Nodo) {
  if (!Nodo || Detenido)
    return false;
  // The order of the tests matters: a cut is recognised first, placements share the switch of
  // pieces, and whatever is left counts as a remnant.
  const bool Mostrar = Nodo->GetEsDravo()                    ? Opciones[teDravos]
                       : Nodo->GetEsPieza() || Nodo->GetEsUbi() ? Opciones[tePiezas]
                                                                : Opciones[teSobrantes];
  if (Mostrar)
    Nodo->DibujarEti(*this);
  return false;
}

TRect TDibujo::GetDravoRect(TDravo *Nodo) const {
  const TDravo::TDD D = Nodo->GetDD();
  // World Y2 is the upper edge, so it becomes the canvas top. The node must not be null here;
  // callers such as EnmarcarDravo and Etiqueta check it beforehand.
  return {XCanvas(D.X1), YCanvas(D.Y2), XCanvas(D.X2), YCanvas(D.Y1)};
}

void TDibujo::EnmarcarDravo(TDravo *Nodo, TColor C) {
  if (!Nodo)
    return;
  // Against the cut colour itself the exclusive-or would vanish.
  TColor Color = GetColor(clDravo) ^ C;
  if (Color == 0)
    Color = Azul;
  SetPluma({Color, GetAnchoLineaDravos(), epSolido, mpXor});
  SetBrocha({Brocha.Color, ebNinguno});
  // The canvas rectangle takes in the right and bottom borders.
  const TRect R = GetDravoRect(Nodo);
  Rectangulo(R.Left, R.Top, R.Right, R.Bottom);
  // The pen goes back to copy mode so that the next drawing does not invert what is under it.
  SetPluma({Color, GetAnchoLineaDravos(), epSolido, mpCopiar});
}

// Measures the text, tries boxes until the label tree accepts one, stores the box in the node,
// then either adds it to the measured area or draws it. For a cut line of width 3 the gaps are H1
// = 2 and H2 = 3, the odd pixel going to the right and lower side.
void TDibujo::Etiqueta(TEtiqueta *Eti, const AString &Lineas) {
  TDravo *N = Eti ? Eti->GetNodo() : nullptr;
  if (!N)
    return;
  // The stored width, also in a sketch: the gap to the line is the same.
  const int64_t W0 = AnchoLineaDravos, H1 = W0 / 2 + 1, H2 = W0 / 2 + W0 % 2 + 1;
  const TRect B = GetDravoRect(N);
  TRect K = B;
  if (N->GetEsDravo()) {
    // The kerf strip starts at the cut's distance from the node's lower or left edge. For a
    // vertical cut with X1 = 100, P = 600 and a kerf of 4, it spans 700 to 704. For a horizontal
    // one the far side comes first, because it is the upper one on the canvas.
    const TDravo::TDD D = N->GetDD();
    const double P = N->GetDim(), Kerf = N->GetPatron() ? N->GetPatron()->GetAnchoDravo() : 0;
    if (N->GetEsDravoVer())
      K = {XCanvas(D.X1 + P), B.Top, XCanvas(D.X1 + P + Kerf), B.Bottom};
    else
      K = {B.Left, YCanvas(D.Y1 + P + Kerf), B.Right, YCanvas(D.Y1 + P)};
  }
  // With smart labels off S is 0, and the label takes its own alignment without consulting or
  // filling the tree.
  TEtiInteligente S = OpcionSalida(Eti->GetVix(), osEtiquetasInte) ? Eti->Inteligente : 0;
  TFuente F = Eti->Font;
  // Font colour 0 means that no colour was chosen, so the palette decides and the label stays
  // legible on both screen and paper.
  if (F.Color == 0)
    F.Color = GetColor(clEtiqueta);
  SetFuente(F);
  // Both at 0 means that no alternatives are tried: the loop reaches Ultima right after the
  // label's own alignment.
  int32_t Primera = 0, Ultima = 0;
  if (S & ConOpcionEti(eiAutoAlinear)) {
    if (N->GetEsDravoHor())
      Primera = 22, Ultima = 26;
    else if (N->GetEsDravoVer())
      Primera = 27, Ultima = 31;
    else
      Primera = 1, Ultima = 21;
  }
  // Measured after SetFuente, because the canvas measures with the font currently selected.
  int32_t W = 0, H = 0;
  TextSize(Lineas, W, H);
  bool Hallada = false;
  TAlineacionesEti A = Eti->Alineaciones;
  TRect E, Prueba;
  for (int32_t I = 0;;) {
    A = I == 0 ? Eti->Alineaciones : Alternativas[I - 1];
    E = CajaEtiqueta(A, B, K, W, H, H1, H2);
    // Overwritten at each attempt, so the node keeps the last box tried, even when the label ends
    // up hidden.
    N->RectEtiqueta = E;
    // The box tested is slightly shorter than the one drawn, so labels may come close vertically
    // without counting as a collision: 100 to 120 is tested as 102 to 117.
    Prueba = {E.Left, E.Top + 2, E.Right, E.Bottom - 3};
    // Without a tree (a label drawn outside a pattern) nothing is in the way.
    if (S == 0 || !ArbolEtiquetas || ArbolEtiquetas->PuedoInsertar(Prueba)) {
      Hallada = true;
      break;
    }
    if (I == Ultima) {
      if (!(S & ConOpcionEti(eiReducirFuente)))
        break;
      // Held at 1 point: a smaller size would mean no text at all, or
      // (negative) a height in pixels.
      F.Tamano = std::max(1, std::abs(F.Tamano) - 2);
      SetFuente(F);
      TextSize(Lineas, W, H);
      // Clearing the flag allows one reduction per label. The next time Ultima is reached the loop
      // ends, which guarantees that it finishes.
      S &= static_cast<TEtiInteligente>(~ConOpcionEti(eiReducirFuente));
      I = 0;
    }
    // Index 0 is the label's own alignment; from there the search jumps to the first entry for
    // this kind of node. For a horizontal cut the sequence is 0, 22, 23 and so on to 26.
    if (++I == 1)
      I = Primera;
  }
  // A label that found no free place is dropped only with eiOcultar; otherwise it is drawn at the
  // last place tried, over whatever is there.
  if (!Hallada && (S & ConOpcionEti(eiOcultar)))
    return;
  if (S != 0 && ArbolEtiquetas)
    ArbolEtiquetas->Insertar(Prueba);
  // Placement has run exactly as in a real drawing, the reservation included, so the measured
  // boxes also reflect how labels push each other aside.
  if (GetMedirEtiquetas()) {
    RectEtiquetas = Unir(RectEtiquetas, E);
    return;
  }
  if (DibujarTodo || RectClipped(E, CanvasClip)) {
    // Labels often lie across cut and piece lines: a band of the background
    // round the letters keeps them readable.
    Canvas->SetHalo(true, GetColor(clFondo));
    Texto(E, Lineas, AlineacionTexto(A));
    // The halo is a canvas setting, so it is switched off again before other text is written.
    Canvas->SetHalo(false, GetColor(clFondo));
  }
}

void TDibujo::Encajar(TPatron *P) {
  if (!P || Dibujando)
    return;
  const TMaterial *M = P->GetMaterial();
  // Without a material the rectangle is empty and SetRealView falls back to its tiny default view,
  // so the scales remain usable.
  SetRealView(TRRect::Create(0, 0, M ? M->GetLargo() : 0, M ? M->GetAncho() : 0));
  const TRRect W0 = RealView;
  const TRect C = CanvasView;
  // Starts as the fitted view in pixels and grows by each label's box, so whatever sticks out
  // beyond CanvasView below was added by labels.
  RectEtiquetas = CanvasRect(W0);
  Estado.set(odMedirEtiquetas);
  // The flag must not outlive a failure: left set, every later Patron would measure and paint
  // nothing.
  try {
    Patron(P);
  } catch (...) {
    Estado.reset(odMedirEtiquetas);
    throw;
  }
  Estado.reset(odMedirEtiquetas);
  const TRect &RE = RectEtiquetas;
  if (EsBarras()) {
    SetRealView(TRRect::Create(XUser(RE.Left), YUser(RE.Bottom), XUser(RE.Right), YUser(RE.Top)));
    return;
  }
  // How far the labels overhang each side. On a canvas from 0 to 800, a label reaching 860 gives
  // DR = 60 and a reduced right edge of 740.
  const int64_t DL = int64_t(C.Left) - RE.Left, DT = int64_t(C.Top) - RE.Top;
  const int64_t DR = int64_t(RE.Right) - C.Right, DB = int64_t(RE.Bottom) - C.Bottom;
  const TRect Reducida{Saturar(C.Left + DL), Saturar(C.Top + DT), Saturar(C.Right - DR), Saturar(C.Bottom - DB)};
  // Labels that overhang more than the canvas holds leave no room for the
  // material: the view stays fitted to it alone.
  if (Reducida.Right <= Reducida.Left || Reducida.Bottom <= Reducida.Top)
    return;
  // The reduced view is temporary. The material is fitted into it to obtain the smaller scale, and
  // the whole canvas is then read back in world units: 4 units on 740 pixels make 185 per unit, so
  // 800 pixels span about 4.32.
  SetCanvasView(Reducida);
  SetRealView(W0);
  const TRRect W1 = TRRect::Create(XUser(C.Left), YUser(C.Bottom), XUser(C.Right), YUser(C.Top));
  // The real canvas view has to be back before the last SetRealView, which derives the final
  // scales from it.
  SetCanvasView(C);
  SetRealView(W1);
}

void DibTestCon(TDibujo &Dib, const std::vector<MotorUbi::TContorno> &Contornos, TColor Color, int32_t Ancho,
                bool Marcar, bool Pausa) {
  const TVix *V = Dib.GetVix();
  // Contour coordinates are engine integers; the job converts them to user units, and without a
  // job they are used as they are.
  auto Usuario = [V](int32_t I) { return V ? V->UserDim(I) : double(I); };
  Dib.SetPluma({Color, Ancho, epSolido, mpCopiar});
  Dib.SetBrocha({Color, ebSolido});
  for (const MotorUbi::TContorno &Con : Contornos) {
    // Only consecutive points are joined. A contour shows its closing edge if its first point is
    // repeated at the end; an empty or one-point contour draws nothing.
    for (size_t I = 0; I + 1 < Con.Puntos.size(); ++I) {
      const double X1 = Usuario(Con.Puntos[I].X), Y1 = Usuario(Con.Puntos[I].Y);
      const double X2 = Usuario(Con.Puntos[I + 1].X), Y2 = Usuario(Con.Puntos[I + 1].Y);
      // The shade shows the direction of travel: (0,0) to (0,10) is dark and the way back is
      // plain. For a horizontal edge, running to the right counts as upward.
      const bool Sube = Y1 < Y2 || (Y1 == Y2 && X1 < X2);
      TPluma Pl = Dib.GetPluma();
      Pl.Color = Sube ? OscurecerColor(Color, 0.5) : Color;
      Dib.SetPluma(Pl);
      // An edge of one point would be invisible as a line. The mark is made in canvas integers, so
      // it keeps its size at any zoom.
      if (Marcar && X1 == X2 && Y1 == Y2) {
        const int32_t X = Dib.XCanvas(X1), Y = Dib.YCanvas(Y1);
        Dib.Rectangulo(X - 2, Y - 2, X + 2, Y + 2);
      } else {
        Dib.Linea(X1, Y1, X2, Y2);
      }
      if (Pausa)
        Host().MsgInfo("Dale");
    }
  }
}

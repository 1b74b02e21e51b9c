// Dibujo.cpp - the drawing device: world to canvas mapping and primitives.
#include "geometry/Dibujo.h"

#include "geometry/Contorno.h"
#include "model/Rtl.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr TColor Blanco = 0xFFFFFF;

// Initial colours by palette and role (0x00BBGGRR).
constexpr TColor ColoresIniciales[NumPaletas][NumColores] = {
    // fondo, dravo, dravo pieza, sobrante, etiqueta, forma
    {0x000000, 0xFF0000, 0x0000FF, 0xFF0000, 0x00FFFF, 0x808000}, // screen
    {0xFFFFFF, 0x000000, 0x000000, 0x000000, 0x000000, 0x808000}, // paper
};

int32_t Saturar(int64_t V) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(V, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Half to even, as a 64-bit value far from overflow: a world coordinate far
// outside the view must land beyond the canvas, not wrap around.
int64_t Redondear(double V) {
  if (std::isnan(V))
    return 0;
  constexpr double Limite = 4.0e18;
  return static_cast<int64_t>(Rtl::RoundDouble(std::clamp(V, -Limite, Limite)));
}

int32_t RedondearPixel(double V) { return Saturar(Redondear(V)); }

// (T + B) div 2, truncating toward zero.
int64_t MitadVertical(const TRect &R) { return (int64_t(R.Top) + R.Bottom) / 2; }

} // namespace

TDibujo::TDibujo(TVix *Vix) : Vix(Vix), CanvasPropio(std::make_unique<TMiCanvas>()), Canvas(CanvasPropio.get()) {
  std::copy(&ColoresIniciales[0][0], &ColoresIniciales[0][0] + NumPaletas * NumColores, &Colores[0][0]);
}

TDibujo::~TDibujo() = default;

void TDibujo::SetCanvas(ILienzo *Nuevo) {
  if (Nuevo == Canvas)
    return;
  if (!Nuevo) {
    CanvasPropio = std::make_unique<TMiCanvas>();
    Canvas = CanvasPropio.get();
    return;
  }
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
  RealView = R;
  if (RealView.EsVacio())
    RealView = {0, 0, 0.01, 0.01};
  else if (RealView.EsLinea())
    RealView = CreceRect(RealView, 0.01);
  AjustarRects(CanvasView, RealView);
  EscalaX = double(LargoRect(CanvasView)) / RealView.Largo();
  EscalaY = EsBarras() ? double(LargoRect(CanvasView)) * FactorBarras : double(AnchoRect(CanvasView)) / RealView.Ancho();
}

void TDibujo::SetCanvasView(const TRect &R) { CanvasView = R; }

void TDibujo::SetCanvasClip(const TRect &R) {
  if (R == CanvasClip)
    return;
  CanvasClip = NormalizarRect(R);
  if (Canvas->TieneDispositivo())
    Canvas->SetRecorte(CanvasClip);
}

void TDibujo::ScrollView(const TPoint &D) {
  // A canvas view without width or height leaves a scale of 0: nothing can
  // be scrolled by pixels then.
  const double DX = EscalaX != 0 ? D.X / EscalaX : 0;
  const double DY = EscalaY != 0 ? -D.Y / EscalaY : 0;
  RealView = {RealView.X1 - DX, RealView.Y1 - DY, RealView.X2 - DX, RealView.Y2 - DY};
  PintarRegiones = true;
}

bool TDibujo::NoClipping(const TRRect &R) const {
  if (DibujarTodo)
    return false;
  if (R.EsVacio())
    return true;
  return !RectClipped(CanvasRect(R), CanvasClip);
}

void TDibujo::DoStopOnInput() {
  if (!DetenerConEntrada || !LeeEntradaPendiente || !LeeEntradaPendiente())
    return;
  Detenido = true;
  DetenerConEntrada = false;
}

// --- World <-> canvas ----------------------------------------------------------------------

int32_t TDibujo::XCanvas(double X) const { return Saturar(Redondear((X - RealView.X1) * EscalaX) + CanvasView.Left); }

int32_t TDibujo::YCanvas(double Y) const {
  if (EsBarras())
    return Saturar(Redondear((0.5 - Y) * EscalaY) + MitadVertical(CanvasView));
  return Saturar(CanvasView.Bottom - Redondear((Y - RealView.Y1) * EscalaY));
}

double TDibujo::XRCanvas(double X) const { return CanvasView.Left + (X - RealView.X1) * EscalaX; }

double TDibujo::YRCanvas(double Y) const { return CanvasView.Bottom - (Y - RealView.Y1) * EscalaY; }

double TDibujo::XUser(int32_t I) const {
  if (EscalaX == 0)
    return RealView.X1;
  return (double(I) - CanvasView.Left) / EscalaX + RealView.X1;
}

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

void TDibujo::CanvasPolygon(const ARPoint &Puntos, const TRPoint &Offset, const TTrMat &M, APoint &Res) const {
  Res.clear();
  Res.reserve(Puntos.size());
  for (const TRPoint &P : Puntos)
    Res.push_back(CanvasPoint(P * M + Offset));
}

void TDibujo::CanvasRPolygon(const ARPoint &Puntos, const TRPoint &Offset, const TTrMat &M, ARPoint &Res) const {
  Res.clear();
  Res.reserve(Puntos.size());
  for (const TRPoint &P : Puntos) {
    const TRPoint Q = P * M + Offset;
    Res.push_back({XRCanvas(Q.X), YRCanvas(Q.Y)});
  }
}

// --- Pens, brushes, fonts, palettes -------------------------------------------------------

void TDibujo::SetPluma(const TPluma &Value) {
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
    X = Suma / 2 + Suma % 2;
    Ancla.Horz = ahCentro;
  }
  if (Alineacion[adArriba])
    Y = R.Top;
  if (Alineacion[adAbajo]) {
    Y = R.Bottom;
    Ancla.Vert = avAbajo;
    HaciaArriba = true;
  }
  if (Alineacion[adCentroV])
    Y = R.Top + ((int64_t(R.Bottom) - R.Top) - Cuantas * H) / 2;
  Canvas->SetAnclaTexto(Ancla);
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
  if (PuntosRelleno.empty() || !(PuntosRelleno.back() == TPoint{X1, Y1}))
    PuntosRelleno.push_back({X1, Y1});
  PuntosRelleno.push_back({X2, Y2});
}

void TDibujo::Rectangulo(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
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
  Linea(XCanvas(X1), YCanvas(Y1), XCanvas(X2), YCanvas(Y2));
}

void TDibujo::Arco(double Cx, double Cy, double X1, double Y1, double X2, double Y2, double Radio, double AngIni,
                   double AngInc) {
  const int32_t A = XCanvas(Cx - Radio), B = YCanvas(Cy + Radio);
  const int32_t C = XCanvas(Cx + Radio), D = YCanvas(Cy - Radio);
  if (!RectClipped(std::min(A, C), std::min(B, D), std::max(A, C), std::max(B, D), CanvasClip))
    return;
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
  DoStopOnInput();
  if (Detenido)
    return;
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
  PuntosRelleno.clear();
  Rellenando = false;
  if (!Puntos.empty())
    Poligono(Puntos, true);
}

// --- Job objects ------------------------------------------------------------------------------

void TDibujo::ComienzaRefCon(TRefCon *, bool &) {}
void TDibujo::FinalizaRefCon(TRefCon *, bool) {}
void TDibujo::DravoPieza(TPieza *, double, double, bool) {}
void TDibujo::Sobrante(double, double, double, double) {}
void TDibujo::Etiqueta(TEtiqueta *, const AString &) {}
void TDibujo::SetPenBrushPieza(TPieza *) {}
void TDibujo::Contorno(TContorno *Con, const TRPoint &Offset, const TTrMat &M) { Con->Dibujar(*this, Offset, M); }

void TDibujo::RefCon(TRefCon *Ref, const TRPoint &Offset, const TTrMat &M) {
  DoStopOnInput();
  if (Detenido || NoClipping(Ref->GetRect() * M + Offset))
    return;
  Ref->Dibujar(*this, Offset, M);
}

void TDibujo::Segmento(TSegmento *Seg, const TRPoint &Offset, const TTrMat &M) { Seg->Dibujar(*this, Offset, M); }
void TDibujo::Forma(TForma *, const TRPoint &, const TTrMat &) {}
void TDibujo::Polo(TPolo *, const TRPoint &, const TTrMat &) {}
void TDibujo::Ubicacion(TUbi *) { PintarRegiones = false; }
void TDibujo::Patron(TPatron *) { PintarRegiones = false; }
void TDibujo::Pieza(TPieza *) {}
void TDibujo::Material(TMaterial *, const float *) {}

// ExcelDib.cpp - pattern and placement drawings as worksheet shapes.
#include "reports/ExcelDib.h"

#include "reports/Excel.h"

#include <algorithm>

namespace {

// Each drawing call appends one TFiguraXls to the sheet in Hoja, so the order of the calls is the
// order of the shapes. Lines, rectangles and filled outlines copy the pen and brush as they stand
// at that moment, and texts copy the font, so these must be set before drawing. With no sheet set
// the calls do nothing. Colours pass through SinMarca, which keeps their low 24 bits and drops any
// flag above them.
int32_t SinMarca(TColor C) { return static_cast<int32_t>(static_cast<uint32_t>(C) & 0xFFFFFFu); }

} // namespace

TExcelDib::TExcelDib(TVix *Vix) : TDibujo(Vix) {
  DibujarTodo = true;
  SinMarcasPantalla = true;
}

// The pen and brush of the device as a shape's line and fill.
static void AplicarFormato(const TExcelDib &D, TFiguraXls &F) {
  const TPluma &P = D.GetPluma();
  F.ColorLinea = SinMarca(P.Color);
  // Pen widths are in pixels: at 96 per inch, a width of 2 gives 1.5 points.
  F.GrosorLinea = D.PuntosDePixeles(P.Ancho);
  F.LineaGuiones = P.Estilo == epGuiones || P.Estilo == epPuntos;
  F.LineaVisible = P.Estilo != epNinguno;
  const TBrocha &B = D.GetBrocha();
  F.ColorFondoTrama = SinMarca(B.Color);
  switch (B.Estilo) {
  case ebSolido:
    F.Relleno = TFiguraXls::rxSolido;
    F.ColorRelleno = SinMarca(B.Color);
    break;
  case ebNinguno: F.Relleno = TFiguraXls::rxNinguno; break;
  default: {
    // The value of B.Estilo is the index, so the table must follow the order of that enum and
    // reach its last style.
    static constexpr int32_t Tramas[] = {0, 0, 13, 14, 25, 26, 34, 41};
    F.Relleno = TFiguraXls::rxTrama;
    F.Trama = Tramas[B.Estilo];
    break;
  }
  }
}

void TExcelDib::Linea(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  if (!Hoja || (X1 == X2 && Y1 == Y2))
    return;
  TFiguraXls F;
  F.Tipo = TFiguraXls::fxLinea;
  F.Puntos = {{X1, Y1}, {X2, Y2}};
  AplicarFormato(*this, F);
  // AplicarFormato has just copied the brush's fill, which a line must not carry.
  F.Relleno = TFiguraXls::rxNinguno;
  F.LineaVisible = true; // a line keeps its default where the pen says none
  Hoja->Figuras.push_back(std::move(F));
}

void TExcelDib::Rectangulo(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  if (!Hoja)
    return;
  TFiguraXls F;
  F.Tipo = TFiguraXls::fxRectangulo;
  F.Puntos = {{X1, Y1}, {X2, Y2}};
  AplicarFormato(*this, F);
  Hoja->Figuras.push_back(std::move(F));
}

void TExcelDib::Poligono(const ARPoint &Puntos, const TRPoint &Offset, const TTrMat &M, const TRRect &,
                         bool Relleno, TTipoTopol Topol) {
  if (!Hoja || Puntos.size() < 2 || Detenido)
    return;
  ARPoint Canvas;
  CanvasRPolygon(Puntos, Offset, M, Canvas);
  TFiguraXls F;
  F.Tipo = TFiguraXls::fxPolilinea;
  for (const TRPoint &P : Canvas)
    F.Puntos.emplace_back(P.X, P.Y);
  // Only filled outlines take the device's format; open chains keep the sheet's default.
  F.Formato = Relleno && Topol != ttCable;
  if (F.Formato)
    AplicarFormato(*this, F);
  Hoja->Figuras.push_back(std::move(F));
}

void TExcelDib::Texto(const TRect &R, const AString &Lineas, const TAlineacionesDib &A) {
  if (!Hoja || Lineas.empty())
    return;
  TFiguraXls F;
  F.Tipo = TFiguraXls::fxTexto;
  // Both edges count: from 0 to 95 at 96 pixels per inch is 96 pixels, or 72 points, and 1 more
  // makes 73. The height gets 2 more.
  double Ancho = std::max(1.0, PuntosDePixeles(R.Right - R.Left + 1) + 1.0);
  double Alto = std::max(1.0, PuntosDePixeles(R.Bottom - R.Top + 1) + 2.0);
  F.Puntos = {{R.Left, R.Top}, {R.Left + Ancho, R.Top + Alto}};
  F.AlineacionH = A[adIzquierda] ? -1 : A[adDerecha] ? 1 : 0;
  F.AlineacionV = A[adArriba] ? -1 : A[adAbajo] ? 1 : 0;
  // The line feed goes between lines only; the writer splits the text at it into paragraphs.
  for (size_t I = 0; I < Lineas.size(); ++I)
    F.Texto += (I ? "\n" : "") + Lineas[I];
  const TFuente &Fuente = GetFuente();
  F.Fuente = Fuente.Nombre;
  F.TamanoFuente = Fuente.Tamano;
  F.FuenteNegrita = Fuente.Estilo[fsBold];
  F.FuenteCursiva = Fuente.Estilo[fsItalic];
  F.ColorFuente = SinMarca(Fuente.Color);
  F.LineaVisible = false;
  Hoja->Figuras.push_back(std::move(F));
}

// ExcelDib.h - TExcelDib, the drawing device that turns a pattern or a
// placement into a worksheet's drawing objects.
//
// The engine's ordinary drawing runs unchanged; the four primitives in which
// it ends (text, line, rectangle, world polygon) become text boxes, lines,
// rectangles and polylines of the sheet. Canvas coordinates are points on the
// sheet. Circles and arcs drawn as such by the base class leave nothing there.
#pragma once

#include "geometry/Dibujo.h"

class THojaXls;
class TVix;

class TExcelDib : public TDibujo {
public:
  // Draws every object whatever the clip, and leaves out the screen-only marks.
  explicit TExcelDib(TVix *Vix);

  using TDibujo::Linea;
  using TDibujo::Poligono;
  using TDibujo::Rectangulo;
  void Texto(const TRect &R, const AString &Lineas, const TAlineacionesDib &Alineacion) override;
  void Linea(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override;
  void Rectangulo(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override;
  void Poligono(const ARPoint &Puntos, const TRPoint &Offset, const TTrMat &M, const TRRect &R, bool Relleno,
                TTipoTopol Topol) override;

  // A length of n pixels in points, at the resolution of the device's canvas.
  float PuntosDePixeles(double N) const { return static_cast<float>(N * 72.0 / PixelesPorPulgada); }

  THojaXls *Hoja = nullptr; // the sheet drawn on; not owned
  double PixelesPorPulgada = 96;
};

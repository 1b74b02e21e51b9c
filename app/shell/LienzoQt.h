// LienzoQt.h - the engine's canvas on a QPainter: the screen, pictures and printing.
#pragma once

#include "geometry/Lienzo.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPoint>

class TLienzoQt final : public ILienzo {
public:
  // The painter stays the caller's; it must outlive the canvas.
  explicit TLienzoQt(QPainter &Painter) : P(Painter) {}

  bool TieneDispositivo() const override { return true; }
  void SetPluma(const TPluma &Pluma) override;
  void SetBrocha(const TBrocha &Brocha) override;
  void SetFuente(const TFuente &Fuente) override;
  void SetAnclaTexto(const TAnclaTexto &A) override { Ancla = A; }
  void MoverA(int32_t X, int32_t Y) override { Actual = QPoint(X, Y); }
  void LineaA(int32_t X, int32_t Y) override;
  void Rectangulo(const TRect &R) override;
  void Elipse(const TRect &R) override;
  void Polilinea(const APoint &Puntos) override;
  void Poligono(const MPoint &Anillos) override;
  void PintarRegion(const MPoint &Anillos) override;
  void SetRecorte(const TRect &R) override;
  void QuitarRecorte() override { P.setClipping(false); }
  void EscribirTexto(const TRect &Recorte, int32_t X, int32_t Y, std::string_view Texto) override;
  TPoint MedirTexto(std::string_view Texto) override;
  void SetHalo(bool Activo, TColor C) override {
    ConHalo = Activo;
    HaloColor = Color(C);
  }

  // For drawings recorded for paper at a scale of their own: fonts sized in
  // pixels, Valor to the point (0, the default: the device's own points),
  // and no line thinner than one pixel, so that the drawing keeps its sizes
  // on whatever device plays it back.
  void SetPixelesPorPunto(double Valor) { PixelesPorPunto = Valor; }
  // For a drawing shown at a zoom not known while it is drawn (a print
  // preview): every line is drawn at least one pixel of the screen wide,
  // Unidades of the drawing to a pixel at full size (0, the default: lines
  // keep the drawing's own widths and thin out with the zoom).
  void SetLineasPantalla(double Unidades) { UnidadesPixel = Unidades; }

  // 0x00BBGGRR of the engine as a QColor.
  static QColor Color(TColor C) { return QColor(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF); }

private:
  void AplicarModo();
  QPainter &P;
  QPoint Actual;
  TAnclaTexto Ancla;
  TModoPluma Modo = mpCopiar;
  QColor TextoColor;
  bool ConHalo = false;
  QColor HaloColor;
  double PixelesPorPunto = 0;
  double UnidadesPixel = 0;
};

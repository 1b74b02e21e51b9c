// DibScreen.h - the drawing device of the graphic editors.
//
// Besides painting on the editor's view it draws rubber bands into a one-bit
// mask that the editor combines with the screen by exclusive-or, and it hit
// tests everything it draws: the editors select objects by drawing them
// again in test mode, where every primitive is tested against the
// selection figure instead of being painted.
#pragma once

#include "geometry/Dibujo.h"

#include <QImage>

class TPunto;

class TDibScreen : public TDibujo {
public:
  // The mask is sized once, to the screen, so resizing never reallocates it.
  explicit TDibScreen(TVix *Vix, int AnchoPantalla = 0, int AltoPantalla = 0);

  using TDibujo::Circulo;
  using TDibujo::Linea;
  using TDibujo::Poligono;
  using TDibujo::Rectangulo;

  // --- Rubber band -----------------------------------------------------------------------
  void LimpiarGoma();
  void ComenzarGoma();
  void TerminarGoma();
  const QImage &GetMascara() const { return Mascara; }
  // What the band drew since the mask was cleared; empty: nothing to show.
  const TRect &GetRectGoma() const { return RectGoma; }
  bool GetEnGoma() const { return EnGoma; }

  // --- Hit test ----------------------------------------------------------------------------
  enum TModoSeleccion : uint8_t { msClic, msRectangulo, msLinea };
  // Ignored while a test is under way.
  void SetModoSeleccion(TModoSeleccion Modo);
  TModoSeleccion GetModoSeleccion() const { return ModoSeleccion; }
  virtual void ComenzarSeleccion(const TPoint &P1, const TPoint &P2);
  void FinalizarSeleccion();
  bool GetSeleccionando() const { return Seleccionando; }
  // Called by the primitives on a hit.
  virtual void Marcar();
  TPunto *PuntoActual = nullptr;  // the object whose drawing is under way
  TPunto *UltimoMarcado = nullptr; // the last object marked in this test
  bool Alternar = false;           // a hit toggles instead of selecting
  TPoint LineaSel[2]{};
  TRect RectSel{};

  // --- Primitives ----------------------------------------------------------------------------
  void Linea(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override;
  void Rectangulo(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override;
  void Circulo(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override;
  void Poligono(const APoint &Puntos, bool Relleno) override;

private:
  bool SegmentoTocado(const TPoint &A, const TPoint &B, bool Poligonal) const;
  void CrecerGoma(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);

  QImage Mascara;
  TRect RectGoma;
  bool EnGoma = false, Seleccionando = false;
  TModoSeleccion ModoSeleccion = msClic;
  TRect ClipGuardado{};
};

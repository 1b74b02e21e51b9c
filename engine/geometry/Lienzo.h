// Lienzo.h - the abstract canvas that the drawing device paints on.
//
// The engine draws through this interface only; the program implements it on
// QPainter, the tests with a canvas that records every call. Coordinates are
// canvas pixels with the Y axis downward. Colours are 0x00BBGGRR integers.
#pragma once

#include "model/VixTypes.h"
#include "model/VixUtils.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using TColor = int32_t; // 0x00BBGGRR

// Each of red, green and blue times Factor, rounded half to even and held to
// 0..255; the fourth byte (a system-colour marker) is kept. Below 1 darkens.
inline TColor OscurecerColor(TColor Color, double Factor) {
  const uint32_t C = static_cast<uint32_t>(Color);
  uint32_t R = C & 0xFF000000u;
  for (int Byte = 0; Byte < 3; ++Byte) {
    const double V = std::nearbyint(double((C >> (8 * Byte)) & 0xFFu) * Factor);
    // Written so that a factor that is not a number gives 0, never a bad cast.
    R |= static_cast<uint32_t>(V > 255 ? 255 : V >= 0 ? V : 0) << (8 * Byte);
  }
  return static_cast<TColor>(R);
}

using MPoint = std::vector<APoint>; // rings of one polygon

// The order follows the pen styles of the old drawings, whose values the
// settings records keep.
enum TEstiloPluma : uint8_t { epSolido, epGuiones, epPuntos, epGuionPunto, epGuionPuntoPunto, epNinguno };
// mpXor combines the pen with the pixels by exclusive-or, so that drawing the
// same line twice restores the picture (rubber bands, frames).
enum TModoPluma : uint8_t { mpCopiar, mpXor };
// The order follows the brush styles of the old drawings: the remnant hatch
// is stored as 5, ebDiagonalAtras.
enum TEstiloBrocha : uint8_t {
  ebSolido,
  ebNinguno,
  ebHorizontal,
  ebVertical,
  ebDiagonalAdelante,
  ebDiagonalAtras,
  ebCruz,
  ebCruzDiagonal
};

// Width 0 is the thinnest line the device can draw (one pixel on a screen).
struct TPluma {
  TColor Color = 0;
  int32_t Ancho = 1;
  TEstiloPluma Estilo = epSolido;
  TModoPluma Modo = mpCopiar;
  friend bool operator==(const TPluma &, const TPluma &) = default;
};

struct TBrocha {
  TColor Color = 0xFFFFFF;
  TEstiloBrocha Estilo = ebSolido;
  friend bool operator==(const TBrocha &, const TBrocha &) = default;
};

// Size in points.
struct TFuente {
  std::string Nombre = "Arial";
  int32_t Tamano = 8;
  TFontStyles Estilo;
  TColor Color = 0;
  friend bool operator==(const TFuente &, const TFuente &) = default;
};

// Which point of the written text lies at the anchor given to EscribirTexto.
enum TAnclaHorz : uint8_t { ahIzquierda, ahDerecha, ahCentro };
enum TAnclaVert : uint8_t { avArriba, avAbajo };
struct TAnclaTexto {
  TAnclaHorz Horz = ahIzquierda;
  TAnclaVert Vert = avArriba;
  friend bool operator==(const TAnclaTexto &, const TAnclaTexto &) = default;
};

class ILienzo {
public:
  virtual ~ILienzo() = default;

  // False for a canvas with nothing behind it: it accepts every call, shows
  // nothing and keeps no clip.
  virtual bool TieneDispositivo() const = 0;

  virtual void SetPluma(const TPluma &Pluma) = 0;
  virtual void SetBrocha(const TBrocha &Brocha) = 0;
  virtual void SetFuente(const TFuente &Fuente) = 0;
  virtual void SetAnclaTexto(const TAnclaTexto &Ancla) = 0;

  // A line from the current position to (X, Y), which becomes the current
  // position; the end pixel itself is not drawn.
  virtual void MoverA(int32_t X, int32_t Y) = 0;
  virtual void LineaA(int32_t X, int32_t Y) = 0;
  // Outline in the pen, inside in the brush; Right and Bottom are excluded.
  virtual void Rectangulo(const TRect &R) = 0;
  virtual void Elipse(const TRect &R) = 0;
  virtual void Polilinea(const APoint &Puntos) = 0;
  // Closed, outlined in the pen and filled in the brush. With several rings
  // the fill follows the even-odd rule, so inner rings are holes.
  virtual void Poligono(const MPoint &Anillos) = 0;
  // Filled in the brush by the even-odd rule, with no outline.
  virtual void PintarRegion(const MPoint &Anillos) = 0;

  // Later drawing shows only inside R (borders included); QuitarRecorte lifts it.
  virtual void SetRecorte(const TRect &R) = 0;
  virtual void QuitarRecorte() = 0;

  // Texto written at (X, Y) by the current anchor and font, shown only inside
  // Recorte.
  virtual void EscribirTexto(const TRect &Recorte, int32_t X, int32_t Y, std::string_view Texto) = 0;
  // While Activo, written text is ringed by a thin band of Color first, so a
  // line under it never runs through its letters. A canvas may ignore it.
  virtual void SetHalo(bool Activo, TColor Color) {
    (void)Activo;
    (void)Color;
  }
  // Width (X) and height (Y) in pixels of Texto in the current font.
  virtual TPoint MedirTexto(std::string_view Texto) = 0;
};

// The canvas a drawing device makes for itself: no device behind it, so all
// drawing on it is lost and texts measure 0 by 0.
class TMiCanvas final : public ILienzo {
public:
  bool TieneDispositivo() const override { return false; }
  void SetPluma(const TPluma &) override {}
  void SetBrocha(const TBrocha &) override {}
  void SetFuente(const TFuente &) override {}
  void SetAnclaTexto(const TAnclaTexto &) override {}
  void MoverA(int32_t, int32_t) override {}
  void LineaA(int32_t, int32_t) override {}
  void Rectangulo(const TRect &) override {}
  void Elipse(const TRect &) override {}
  void Polilinea(const APoint &) override {}
  void Poligono(const MPoint &) override {}
  void PintarRegion(const MPoint &) override {}
  void SetRecorte(const TRect &) override {}
  void QuitarRecorte() override {}
  void EscribirTexto(const TRect &, int32_t, int32_t, std::string_view) override {}
  TPoint MedirTexto(std::string_view) override { return {}; }
};

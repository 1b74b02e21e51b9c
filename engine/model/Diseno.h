// Diseno.h - TDiseno, the drawing aids of the job's graphic editors: drawing
// limits, snap steps, grid, cursor, coordinate and manual placement styles.
//
// Changes of these settings never make the job need saving.
#pragma once

#include "model/BloqueConfig.h"
#include "model/VixTypes.h"

#include <cstdint>

// Cursor aids, a set held in one byte (bit n is member n).
enum TEstiloCursor : uint8_t { cForzar, cRejilla, cOrto, cExtender };
using TEstilosCursor = uint8_t;
enum TEstiloCoord : uint8_t { ecAbs, ecRelRect, ecRelPolar };
// Manual placement styles, a set held in one byte: exact (with the half-kerf
// and no overlap of pieces), inside the area.
enum TEstiloManual : uint8_t { umExacta, umDentro };
using TEstilosManual = uint8_t;

class TDiseno : public TBloqueConfig {
  DRAVO_CLASE(TDiseno)
public:
  explicit TDiseno(TVix *Vix) : TBloqueConfig(Vix) {}

  double GetPasoOrto() const { return PasoOrto; }
  double GetPasoRadio() const { return PasoRadio; }
  double GetPasoAng() const { return PasoAng; } // degrees
  const TRPoint &GetPasoRejilla() const { return PasoRejilla; }
  // The rectangular increments in both directions.
  TRPoint PasoXY() const { return TRPoint{PasoOrto, PasoOrto}; }

  // A step of 0 (within 1e-9) keeps the old one; a negative step is taken as
  // its absolute value, so every step stays positive. No notification.
  void SetPasoOrto(double Value);
  void SetPasoRadio(double Value);
  void SetPasoAng(double Value);
  // Each coordinate as a step: a zero coordinate keeps the old interval.
  void SetPasoRejilla(const TRPoint &Value);

  bool ModificaGuardado() const override { return false; }

  void Write(TWriter &Writer) const override;
  // EArchivoCorrupto for a value that is no number or an unknown coordinate
  // style; zero or negative steps are taken as the setters take them.
  void Read(TReader &Reader, int32_t Version) override;

  // Written directly by the graphic editors and the options dialog.
  TRRect Limites = TRRect{-10, -10, 1000, 1000};
  bool CentroInterior = false; // an arc from radius and point has its centre inside the chord
  int32_t DirArco = 1;         // 1 counter-clockwise, -1 clockwise
  TEstilosCursor EstiloCursor = 0;
  TEstiloCoord EstiloCoord = ecAbs;
  TEstilosManual EstiloManual = 1 << umExacta;
  int32_t AperturaSel = 4; // size of the selection box
  bool CentroBase = false; // the base point of a selection is its centre
  bool SCU = true;         // the user coordinate system is active
  bool Pinzas = true;      // grips are active

protected:
  double PasoOrto = 5;
  double PasoRadio = 1;
  double PasoAng = 1;
  TRPoint PasoRejilla = TRPoint{20, 20};
};

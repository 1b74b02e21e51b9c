// Forma.h - TForma, the free shape of a piece.
//
// The shape's geometry (contours, nesting figure) comes with the geometry
// unit; the piece reaches it only through the measures below.
#pragma once

#include "model/Objeto.h"

class TPieza;

class TForma : public TItem {
  DRAVO_CLASE(TForma)
public:
  explicit TForma(TVix *Vix) : TItem(Vix) {}
  explicit TForma(TCole *Cole) : TItem(Cole) {}

  TPieza *GetPieza() const { return Pieza; }
  void SetPieza(TPieza *P) { Pieza = P; }

  // Measures of the nesting figure, internal units.
  virtual int64_t LargoFigura() const { return 0; }
  virtual int64_t AnchoFigura() const { return 0; }
  virtual int64_t AreaFigura() const { return 0; }
  virtual int64_t AreaFiguraCrecida() const { return 0; }
  virtual int64_t PerimetroFigura() const { return 0; }
  // Design measures, user units.
  virtual double GetLongitud() const { return 0; }
  virtual double GetAreaMed() const { return 0; }
  virtual float GetSangria() const { return -1; }
  virtual int32_t GetRotacion() const { return 0; }
  virtual void ActualizarFig(bool /*Crecida*/) {}
  virtual void RestoreTecno() {}
  virtual void Escalar(double /*F*/) {}
  // Contours report changes of their geometry to their shape; rebuilding the
  // shape's caches and figure comes with the shape's own geometry.
  virtual void CambioGeometria() {}

private:
  TPieza *Pieza = nullptr;
};

// Figura.h - TFigura, the nesting figure of a free shape: every placed copy
// of its active contours as integer contours handed to the engine's figure
// record, and the union (or the grown union) taken back as figure contours
// (TContorFig) in user units, relative to the centre of the shape's
// rectangle, so that a translated shape keeps its figure.
#pragma once

#include "geometry/FiguraMotor.h"
#include "geometry/ItemGeom.h"
#include "model/VixGeometria.h"

#include <memory>

class TForma;
class TFigura;

// One contour of the union, in figure coordinates. Never notifies.
class TContorFig : public TItemTopol {
  DRAVO_CLASE(TContorFig)
public:
  explicit TContorFig(TVix *Vix) : TItemTopol(Vix) {}
  explicit TContorFig(TCole *Cole) : TItemTopol(Cole) {}
  // From the engine contour E: a cable keeps the outward half of its
  // there-and-back list.
  TContorFig(TFigura *Figura, const MotorUbi::TContorno &E);
  TContorFig(const TContorFig &Source) = default;

  TTipoTopol GetTipoTopol() const { return TipoTopol; }
  const ARPoint &GetPoliLinea() const { return PoliLinea; }
  TFigura *GetFigura() const { return Figura; }

  // The measures are fixed at construction, and kept when the collection
  // takes the contour.
  void DoCambioGeometria() override {}
  void DoRect() override {}
  void DoAreaMed() override {}
  void DoLongitud() override {}
  void NotificarCambio() override {}
  Variant GetProp(int32_t Code) override;
  void Props(AByte &Codes) const override;
  void Relaciones(TRelaciones &Rel) const override;

private:
  TTipoTopol TipoTopol = ttExterior;
  ARPoint PoliLinea;
  TFigura *Figura = nullptr;
};

class TContorsFig : public TColeDe<TContorFig> {
  DRAVO_CLASE(TContorsFig)
public:
  using TColeDe<TContorFig>::TColeDe;
  void NotificarCambio() override {}
};

class TFigura : public TObjeto {
public:
  // With Calcular, every active copy of the shape's active contours goes to
  // the engine record (EOverflowDim beyond the internal grid); without, the
  // figure stays empty.
  TFigura(TForma *Forma, bool Calcular);
  TFigura(const TFigura &) = delete;
  ~TFigura() override;
  const char *ClassName() const override { return "TFigura"; }
  // Figures are never copied: a copied shape builds its own.
  std::unique_ptr<TObjeto> Copia() const override;
  void Asignar(const TObjeto &Source) override;
  bool ModificaGuardado() const override { return false; }

  // Rebuilds the contours and measures from the engine record.
  void Actualizar();
  // The gap only, unless grown figures are shown.
  void ActualizarCrecida();

  TForma *GetForma() const { return Forma; }
  TFiguraMotor &GetMotor() { return Motor; }
  TContorsFig *GetContornos() const { return Contornos.get(); }
  int32_t Contador() const { return Contornos->Contador(); }
  TContorFig *GetCon(int32_t I) const { return Contornos->GetItem(I); }
  const TRRect &GetRect() const { return Rect; }
  double GetLongitud() const { return Longitud; }
  double GetAreaMed() const { return AreaMed; }
  double GetArea() const;
  double GetPerimetro() const;

  Variant GetProp(int32_t Code) override;
  void Props(AByte &Codes) const override;
  void Relaciones(TRelaciones &Rel) const override;

private:
  TForma *Forma;
  TFiguraMotor Motor;
  std::unique_ptr<TContorsFig> Contornos;
  TRRect Rect{0, 0, 0, 0};
  double Longitud = 0;
  double AreaMed = 0;
};

// ItemGeom.h - TItemGeom, the root of every drawable piece of geometry;
// TItemTopol, geometry with an area and a length; TOwnedCole, a collection
// owned by an item.
//
// A geometric item caches its bounding rectangle and reports a change of its
// geometry through one entry, CambioGeometria: the first change after the
// rectangle was read goes out as a change notification, later ones only drop
// the caches until somebody reads the rectangle again.
#pragma once

#include "model/Objeto.h"
#include "model/VixTypes.h"

#include <cstdint>
#include <memory>

class TDibujo;

class TItemGeom : public TItem {
public:
  explicit TItemGeom(TVix *Vix);
  explicit TItemGeom(TCole *Cole);
  // The copy has no cached rectangle and keeps the source's change stamp.
  TItemGeom(const TItemGeom &Source);
  const char *ClassName() const override { return "TItemGeom"; }

  // The cached rectangle, computed by DoRect when missing; a rectangle that
  // stays empty reads as (0, 0, 0, 0). Reading it re-arms the change report.
  virtual TRRect GetRect();
  // Fills the cached rectangle (Rect); here it leaves it empty.
  virtual void DoRect() {}
  // The one entry for geometry changes. Nothing while the job reads a file.
  // Outside a collection, or when a change is already reported and the
  // rectangle not read since, only the caches are dropped.
  virtual void CambioGeometria();
  // Drops the caches; descendants pass the change up to their owners.
  virtual void DoCambioGeometria();
  // True while the item belongs to a collection.
  virtual bool Habilitado() const { return Cole != nullptr; }

  // Transformations about the origin; EAccionInvalida here.
  virtual void Rotar(double Angulo);
  virtual void Escalar(double Factor);
  // Mirror in the line through the origin at Angulo.
  virtual void Reflejar(double Angulo);
  virtual void Trasladar(const TRPoint &Desplazamiento);
  // Every point drawn as point * M + Offset; EAccionInvalida here.
  virtual void Dibujar(TDibujo &Dibujo, const TRPoint &Offset, const TTrMat &M);
  void Dibujar(TDibujo &Dibujo) { Dibujar(Dibujo, ORIGEN, NOTRANSFORM); }
  void Dibujar(TDibujo &Dibujo, const TRPoint &Offset) { Dibujar(Dibujo, Offset, NOTRANSFORM); }
  // Adds the cached rectangle to the job's pending redraw area, so that the
  // views repaint where the item was drawn; without one (never measured, or
  // changed since) the whole drawing.
  virtual void Refrescar();
  // Same geometry; False here.
  virtual bool IgualGeom(TItemGeom &Otro);

  int32_t GetSerie() const { return Serie; }

  Variant GetProp(int32_t Code) override;
  void Props(AByte &Codes) const override;
  void NotificarCambio() override;
  void DoActivar() override;
  void AlInsertar() override;

protected:
  TRRect Rect = EMPTYRECT;
  int32_t Serie;
};

// Geometry that has an area and a length: contours, shapes, placements.
class TItemTopol : public TItemGeom {
public:
  using TItemGeom::TItemGeom;
  const char *ClassName() const override { return "TItemTopol"; }

  // Fill the caches (Longitud, AreaMed); 0 here.
  virtual void DoLongitud() { Longitud = 0; }
  virtual void DoAreaMed() { AreaMed = 0; }
  // The caches, computed when 0 (0 means not computed).
  virtual double GetLongitud();
  virtual double GetAreaMed();
  // Area and length agree within 1e-4.
  virtual bool IgualTopol(TItemTopol &Otro);
  // GetAreaMed in the job's area unit, GetLongitud in its consumption unit.
  double GetArea();
  double GetPerimetro();
  // X and Y sizes of the rectangle.
  double GetLargo() { return GetRect().Largo(); }
  double GetAncho() { return GetRect().Ancho(); }

  void DoCambioGeometria() override;
  Variant GetProp(int32_t Code) override;
  void Props(AByte &Codes) const override;

protected:
  double AreaMed = 0;
  double Longitud = 0;
};

// A collection owned by an item instead of the job: segments and references
// of a contour, contours of a shape. The owner is not owned.
class TOwnedCole : public TCole {
public:
  TOwnedCole(TVix *Vix, TObjeto *Owner) : TCole(Vix), Owner(Owner) {}
  // Deep copy without owner: the new owner sets itself.
  TOwnedCole(const TOwnedCole &Source) : TCole(Source) {}
  const char *ClassName() const override { return "TOwnedCole"; }

  TObjeto *GetOwner() const { return Owner; }
  void SetOwner(TObjeto *Value) { Owner = Value; }
  bool PuedeNotificar() const override;

private:
  TObjeto *Owner = nullptr;
};

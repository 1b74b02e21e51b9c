// Segmento.h - segments of a contour: TLinea (straight) and TArco (circular,
// given by its signed included angle), and the contour's TSegmentos.
//
// A segment stores only its start point. Its end point is the point of the
// next segment of the same contour (the first after the last), so moving one
// point reshapes the two segments that meet there. An arc keeps its centre,
// radius and start angle resolved from its two end points and AngInc.
#pragma once

#include "geometry/Punto.h"

#include <memory>

enum TTipoSegmento : uint8_t { tsLinea, tsArco };

class TSegmento : public TConItem {
public:
  using TConItem::TConItem;
  const char *ClassName() const override { return "TSegmento"; }

  // The points that stand for the segment in its contour's polyline: the
  // start point first, the end point never.
  virtual ARPoint GetPoliLinea() = 0;
  virtual double GetLongitud() = 0;
  virtual TTipoSegmento GetTipo() const = 0;
  // Tangent vectors, not normalised.
  virtual TRPoint GetTanIni() = 0;
  virtual TRPoint GetTanFin() = 0;
  // The side on which the polyline must lie so that the approximated piece
  // contains the true one: -1 inside, 1 outside, 0 for open contours.
  virtual int32_t GetSignoFabri();
  // Recomputes what derives from the two end points.
  virtual void Resolver();
  // A new segment of the same job that runs the other way, starting at this
  // segment's end point.
  virtual std::unique_ptr<TSegmento> Opuesto() = 0;

  // Next and previous segment of the contour, cyclically; the segment itself
  // outside a contour.
  TSegmento *GetSgte() const;
  TSegmento *GetPrevio() const;
  // The end point (GetSgte's point).
  TRPoint GetFin() const { return GetSgte()->GetVec(); }

  void DoCambioGeometria() override;
  void DoCambioSeleccion() override;
  Variant GetProp(int32_t Code) override;
  void Props(AByte &Codes) const override;
  void Relaciones(TRelaciones &Rel) const override;
};

class TLinea : public TSegmento {
  DRAVO_CLASE(TLinea)
public:
  using TSegmento::TSegmento;

  ARPoint GetPoliLinea() override { return {GetVec()}; }
  double GetLongitud() override;
  TTipoSegmento GetTipo() const override { return tsLinea; }
  TRPoint GetTanIni() override;
  TRPoint GetTanFin() override { return GetTanIni(); }
  std::unique_ptr<TSegmento> Opuesto() override;

  void DoRect() override;
  using TItemGeom::Dibujar;
  void Dibujar(TDibujo &Dibujo, const TRPoint &Offset, const TTrMat &M) override;
  // Same kind and the same start point relative to the centre of its
  // contour's rectangle, so equal contours at different places compare equal.
  bool IgualGeom(TItemGeom &Otro) override;
};

class TArco : public TLinea {
  DRAVO_CLASE(TArco)
public:
  explicit TArco(TVix *Vix) : TLinea(Vix) {}
  explicit TArco(TCole *Cole) : TLinea(Cole) {}
  // AngInc is reduced by RadianNorm: the sign stays, 2 pi becomes 0.
  TArco(TVix *Vix, double X, double Y, double AngInc);
  TArco(TVix *Vix, const TRPoint &P, double AngInc) : TArco(Vix, P.X, P.Y, AngInc) {}
  TArco(const TArco &Source) = default;

  double GetRadio() const { return Radio; }
  double GetAngIni() const { return AngIni; }
  double GetAngInc() const { return AngInc; }
  TRPoint GetCentro() const { return Centro; }
  // tan(AngInc / 4): 1 for a counter-clockwise half circle.
  double GetBulge() const;
  void SetBulge(double Bulge);
  // Ignored within 1e-9 of the current angle, and for 0: an arc never
  // becomes straight this way.
  void SetAngInc(double Angulo);
  // Sign of AngInc.
  int32_t GetOrientacion() const;
  TRPoint GetPuntoMedio() const;
  // Area between chord and arc, always positive.
  double GetAreaCuerda() const;

  ARPoint GetPoliLinea() override;
  double GetLongitud() override;
  TTipoSegmento GetTipo() const override { return tsArco; }
  TRPoint GetTanIni() override;
  TRPoint GetTanFin() override;
  int32_t GetSignoFabri() override;
  void Resolver() override;
  std::unique_ptr<TSegmento> Opuesto() override;

  void DoRect() override;
  // The derived fields follow the transformation at once.
  void Rotar(double Angulo) override;
  void Escalar(double Factor) override;
  void Reflejar(double Angulo) override;
  using TItemGeom::Dibujar;
  void Dibujar(TDibujo &Dibujo, const TRPoint &Offset, const TTrMat &M) override;
  bool IgualGeom(TItemGeom &Otro) override;

  Variant GetProp(int32_t Code) override;
  void SetProp(int32_t Code, const Variant &Value) override;
  void Write(TWriter &Writer) const override;
  void Read(TReader &Reader, int32_t Version) override;

private:
  double Radio = 0;
  double AngIni = 0;
  double AngInc = 0;
  TRPoint Centro;
};

// The segments of a contour.
class TSegmentos : public TOwnedCole {
  DRAVO_CLASE(TSegmentos)
public:
  using TOwnedCole::TOwnedCole;

  TSegmento *GetItem(int32_t I) const { return static_cast<TSegmento *>(TCole::GetItem(I)); }
  TSegmento *operator[](int32_t I) const { return GetItem(I); }
  // The segment before I takes the end point that follows it now.
  void Eliminar(int32_t I) override;
  // The last item of an open contour is only an end point: never current.
  void ReasignarIDActual(int32_t &N) override;
  bool EsItemValido(const TItem *Item) const override { return dynamic_cast<const TSegmento *>(Item) != nullptr; }
  // A new segment is a line.
  std::unique_ptr<TItem> CrearItem() override { return std::make_unique<TLinea>(this); }

  TContorno *GetContorno() const;
};

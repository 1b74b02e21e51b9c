// Punto.h - TPunto, the geometric item at one position, and TConItem, the
// point that lives inside a contour (segments and contour references).
//
// Coordinates are user units stored as Single; computations widen them to
// double (GetVec).
#pragma once

#include "geometry/ItemGeom.h"

class TContorno;

class TPunto : public TItemGeom {
  DRAVO_CLASE(TPunto)
public:
  explicit TPunto(TVix *Vix) : TItemGeom(Vix) {}
  explicit TPunto(TCole *Cole) : TItemGeom(Cole) {}
  TPunto(TVix *Vix, double X, double Y);
  TPunto(TVix *Vix, const TRPoint &P) : TPunto(Vix, P.X, P.Y) {}
  // The copy is not selected.
  TPunto(const TPunto &Source);

  float GetX() const { return X; }
  float GetY() const { return Y; }
  // No equality test: every call reports a change.
  void SetX(float Value);
  void SetY(float Value);
  TRPoint GetVec() const { return {X, Y}; }
  void SetVec(const TRPoint &P);

  bool GetSeleccionado() const { return Seleccionado; }
  // A real change fires the job's AlSeleccionar, then DoCambioSeleccion.
  void SetSeleccionado(bool Value);
  virtual void DoCambioSeleccion() { Refrescar(); }

  void DoRect() override;
  void Rotar(double Angulo) override;
  void Escalar(double Factor) override;
  void Reflejar(double Angulo) override;
  void Trasladar(const TRPoint &Desplazamiento) override;
  using TItemGeom::Dibujar;
  // A point alone draws nothing.
  void Dibujar(TDibujo &, const TRPoint &, const TTrMat &) override {}
  // Positions equal within 1e-4.
  bool IgualGeom(TItemGeom &Otro) override;

  std::string Referencia() const override;
  void AlEliminar() override;
  Variant GetProp(int32_t Code) override;
  void SetProp(int32_t Code, const Variant &Value) override;
  void Props(AByte &Codes) const override;
  void Write(TWriter &Writer) const override;
  void Read(TReader &Reader, int32_t Version) override;

protected:
  float X = 0, Y = 0;
  bool Seleccionado = false;
};

// A point of a collection owned by a contour.
class TConItem : public TPunto {
public:
  using TPunto::TPunto;
  const char *ClassName() const override { return "TConItem"; }

  // The contour that owns the item's collection; none outside a collection.
  TContorno *GetContorno() const;

  bool PuedeNotificar() const override;
  Variant GetProp(int32_t Code) override;
  void Props(AByte &Codes) const override;
};

// Polo.h - poles: the placed copies of a free shape in a placement.
// TPolo puts one copy of a shape with its centre at the pole's point, turned
// by whole degrees and possibly mirrored; TPoloMatriz puts CX by CY copies at
// the steps IX, IY. TPolos is the placement's collection; entering and
// leaving it keeps the placement's shape counts right.
#pragma once

#include "geometry/Punto.h"
#include "model/Variant.h"

#include <cstdint>
#include <memory>

class TForma;
class TUbi;

enum TTipoPolo : uint8_t { tpSimple, tpMatriz };

// A pole's shape, named weakly: a pole that a script keeps outside every
// placement outlives the piece it shows when the piece is deleted, and then
// has no shape rather than a dangling one.
class TFormaDebil {
public:
  TFormaDebil &operator=(TForma *F);
  TForma *get() const { return Ancla && Ancla->Ptr.load(std::memory_order_acquire) ? Forma : nullptr; }
  operator TForma *() const { return get(); }
  TForma *operator->() const { return get(); }

private:
  TForma *Forma = nullptr;
  std::shared_ptr<TAncla> Ancla;
};

class TPolo : public TPunto {
  DRAVO_CLASE(TPolo)
public:
  explicit TPolo(TVix *Vix) : TPunto(Vix) {}
  explicit TPolo(TCole *Cole) : TPunto(Cole) {}
  // EAccionInvalida without shape or when the shape has no piece. The
  // rotation is stored as given.
  TPolo(TForma *Forma, double X, double Y, bool Reflexion, int32_t Rotacion);
  TPolo(const TPolo &Source) = default;

  virtual TTipoPolo GetTipo() const { return tpSimple; }
  virtual int32_t GetContador() const { return 1; }
  // Where copy I puts the shape's centre (0-based).
  virtual TRPoint GetPunto(int32_t /*I*/) const { return GetVec(); }

  TForma *GetForma() const { return Forma; }
  // While a job file is read, a pole of the job's own placements may name a
  // piece that comes later in the file: it waits without shape until the
  // placement resolves it. False when the piece has no shape or is missing.
  bool ResolverForma();
  // The placement that owns the pole's collection; none outside one.
  TUbi *GetUbi() const;
  int32_t GetRotacion() const { return Rotacion; }
  bool GetReflexion() const { return Reflexion; }
  int32_t GetIDPuzle() const { return IDPuzle; }
  void SetIDPuzle(int32_t N);
  void SetRotacion(int32_t N);
  void SetReflexion(bool B);
  // The rectangle of one copy grown by the shape's gap, joined to GetRect:
  // what the drawing tests against the clip.
  TRRect GetRectDib();

  // Recomputed when the shape's change stamp moved.
  TRRect GetRect() override;
  void DoRect() override;
  void DoCambioGeometria() override;
  // The drawn area (the cached rectangle grown by the gap), as GetRectDib
  // gives it, without measuring anything anew.
  void Refrescar() override;
  // Whole degrees: the angle is rounded, the point turns about the origin.
  void Rotar(double Angulo) override;
  void Reflejar(double Angulo) override;
  using TItemGeom::Dibujar;
  void Dibujar(TDibujo &Dibujo, const TRPoint &Offset, const TTrMat &M) override;
  // Same shape, rotation and reflection; the position is not compared.
  bool IgualGeom(TItemGeom &Otro) override;

  bool GetActivo() const override;
  // In the new job the pole places the shape of the piece with the same
  // change stamp, or of a copy of its piece made there.
  void SetVix(TVix *NuevoVix) override;
  void AlInsertar() override;
  void AlEliminar() override;
  std::string Referencia() const override;
  Variant GetProp(int32_t Code) override;
  void SetProp(int32_t Code, const Variant &Value) override;
  Variant GetAProp(int32_t Code, int32_t Index) override;
  void Props(AByte &Codes) const override;
  void Relaciones(TRelaciones &Rel) const override;
  void Write(TWriter &Writer) const override;
  void Read(TReader &Reader, int32_t Version) override;

protected:
  // The rectangle of the copy at the pole's point.
  TRRect RectCopia();
  // One copy at the pole's point, moved by Offset.
  void DibujarCopia(TDibujo &Dibujo, const TRPoint &Offset, const TTrMat &M);

  int32_t Rotacion = 0;
  bool Reflexion = false;
  TFormaDebil Forma;
  int32_t IDPuzle = 0;
  int32_t IDPiezaPendiente = 0;
};

class TPoloMatriz : public TPolo {
  DRAVO_CLASE(TPoloMatriz)
public:
  using TPolo::TPolo;
  TPoloMatriz(TForma *Forma, double X, double Y, bool Reflexion, int32_t Rotacion, double IX, double IY, int32_t CX,
              int32_t CY);
  TPoloMatriz(const TPoloMatriz &Source) = default;

  TTipoPolo GetTipo() const override { return tpMatriz; }
  int32_t GetContador() const override { return CX * CY; }
  // Copy I lies at the point + ((I mod CX) * IX, (I div CX) * IY).
  TRPoint GetPunto(int32_t I) const override;

  float GetIX() const { return IX; }
  float GetIY() const { return IY; }
  int32_t GetCX() const { return CX; }
  int32_t GetCY() const { return CY; }
  void SetIX(double V);
  void SetIY(double V);
  // At least 1, and CX x CY at most the largest Integer; the placement's
  // counts follow.
  void SetCX(int32_t N);
  void SetCY(int32_t N);

  void DoRect() override;
  void Escalar(double Factor) override;
  using TItemGeom::Dibujar;
  void Dibujar(TDibujo &Dibujo, const TRPoint &Offset, const TTrMat &M) override;

  std::string Referencia() const override;
  Variant GetProp(int32_t Code) override;
  void SetProp(int32_t Code, const Variant &Value) override;
  void Write(TWriter &Writer) const override;
  void Read(TReader &Reader, int32_t Version) override;

private:
  void SetCuenta(int32_t &Campo, int32_t N);
  static int32_t Acotada(int32_t N, int32_t Otra);

  float IX = 0, IY = 0;
  int32_t CX = 1, CY = 1;
};

// The poles of a placement; the owner is the placement.
class TPolos : public TOwnedCole {
  DRAVO_CLASE(TPolos)
public:
  using TOwnedCole::TOwnedCole;
  TPolo *GetItem(int32_t I) const { return static_cast<TPolo *>(TCole::GetItem(I)); }
  bool EsItemValido(const TItem *Item) const override { return dynamic_cast<const TPolo *>(Item) != nullptr; }
  std::unique_ptr<TItem> CrearItem() override { return std::make_unique<TPolo>(this); }
};

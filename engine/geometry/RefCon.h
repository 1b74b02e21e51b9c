// RefCon.h - contour references: the points at which a shape places copies
// of a contour. TRefCon places one unturned copy; TMatrizRect copies on a
// rotated rectangular grid; TMatrizPolar copies on a circle, optionally
// turning each copy with its angle.
//
// Everything else (rectangles, figures, areas, drawing, export) only asks a
// reference four things: its kind, how many copies, where copy i goes and by
// what angle copy i is turned. Copies are numbered 1 to GetContador. A
// contour places at most MaxInstanciasContorno copies in total.
#pragma once

#include "geometry/Punto.h"

#include <cstdint>
#include <memory>

enum TTipoRefCon : uint8_t { rcSimple, rcMatrizRect, rcMatrizPolar };

inline constexpr int32_t MaxInstanciasContorno = 10000;

class TRefCon : public TConItem {
  DRAVO_CLASE(TRefCon)
public:
  using TConItem::TConItem;

  virtual TTipoRefCon GetTipo() const { return rcSimple; }
  virtual int32_t GetContador() const { return 1; }
  // Where copy I puts the contour's origin.
  virtual TRPoint GetPunto(int32_t /*I*/) const { return GetVec(); }
  // The turn of copy I, radians.
  virtual double GetAnguloObj(int32_t /*I*/) const { return 0; }
  // Draws Con at every copy of this reference, moved by Offset (the editors
  // draw a contour being edited this way).
  void DibujarCon(TDibujo &Dibujo, TContorno *Con, const TRPoint &Offset);

  // Recomputed when the contour's change stamp moved since the last time.
  TRRect GetRect() override;
  void DoRect() override;
  void DoCambioGeometria() override;
  void DoCambioSeleccion() override;
  using TItemGeom::Dibujar;
  void Dibujar(TDibujo &Dibujo, const TRPoint &Offset, const TTrMat &M) override;
  // Same kind and the same point within 1e-4.
  bool IgualGeom(TItemGeom &Otro) override;

  // Active when set itself and its contour is active.
  bool GetActivo() const override;
  void DoActivar() override;
  void AlEliminar() override;
  std::string Referencia() const override;
  Variant GetProp(int32_t Code) override;
  Variant GetAProp(int32_t Code, int32_t Index) override;
  void Props(AByte &Codes) const override;
  void Relaciones(TRelaciones &Rel) const override;
};

// Base of the repetition matrices: an offset of the copies and an angle.
class TMatriz : public TRefCon {
public:
  using TRefCon::TRefCon;
  const char *ClassName() const override { return "TMatriz"; }

  double GetAngulo() const { return Angulo; }
  TRPoint GetDelta() const { return Delta; }
  // No equality test: every call reports a change.
  void SetAngulo(double Value);
  void SetDelta(const TRPoint &Value);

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

protected:
  TRPoint Delta;
  double Angulo = 0;
};

// Copies on a grid of CX columns and CY rows, IX and IY apart, turned by
// Angulo as a whole; the copies themselves are never turned. The first cell
// (column 0, row 0) holds no copy, so the matrix places CX * CY - 1.
class TMatrizRect : public TMatriz {
  DRAVO_CLASE(TMatrizRect)
public:
  explicit TMatrizRect(TVix *Vix) : TMatriz(Vix) {}
  explicit TMatrizRect(TCole *Cole) : TMatriz(Cole) {}
  // Counts taken as max(1, |n|); more than MaxInstanciasContorno cells
  // raise EUbi.
  TMatrizRect(TVix *Vix, double X, double Y, double IX, double IY, double Angulo, int32_t CX, int32_t CY);
  TMatrizRect(const TMatrizRect &Source) = default;

  float GetIX() const { return IX; }
  float GetIY() const { return IY; }
  int32_t GetCX() const { return CX; }
  int32_t GetCY() const { return CY; }
  // Ignored within 1e-9 of the current step.
  void SetIX(float Value);
  void SetIY(float Value);
  // At least 1; a change past the copy limit (of the matrix or of its
  // contour) raises EUbi and changes nothing.
  void SetCX(int32_t Value);
  void SetCY(int32_t Value);

  TTipoRefCon GetTipo() const override { return rcMatrizRect; }
  int32_t GetContador() const override { return CX * CY - 1; }
  TRPoint GetPunto(int32_t I) const override;
  double GetAnguloObj(int32_t) const override { return 0; }

  void Rotar(double Angulo) override;
  void Escalar(double Factor) override;
  void Reflejar(double Angulo) override;
  bool IgualGeom(TItemGeom &Otro) override;
  Variant GetProp(int32_t Code) override;
  void SetProp(int32_t Code, const Variant &Value) override;
  void Write(TWriter &Writer) const override;
  void Read(TReader &Reader, int32_t Version) override;

private:
  void CambiarCuenta(int32_t NuevoCX, int32_t NuevoCY);

  float IX = 0, IY = 0;
  int32_t CX = 1, CY = 1;
};

// Cantidad copies on a circle of radius Radio, the first at AngIni, AngInc
// apart; with RotarObj each copy is also turned by its angle.
class TMatrizPolar : public TMatriz {
  DRAVO_CLASE(TMatrizPolar)
public:
  explicit TMatrizPolar(TVix *Vix) : TMatriz(Vix) {}
  explicit TMatrizPolar(TCole *Cole) : TMatriz(Cole) {}
  // Cantidad taken as at least 1; more than MaxInstanciasContorno raises EUbi.
  TMatrizPolar(TVix *Vix, double X, double Y, double Radio, double AngIni, double AngInc, int32_t Cantidad,
               bool RotarObj);
  TMatrizPolar(const TMatrizPolar &Source) = default;

  double GetRadio() const { return Radio; }
  double GetAngIni() const { return AngIni; }
  double GetAngInc() const { return AngInc; }
  int32_t GetCantidad() const { return Cantidad; }
  bool GetRotarObj() const { return RotarObj; }
  // Ignored within 1e-9 of the current value.
  void SetRadio(double Value);
  void SetAngIni(double Value);
  void SetAngInc(double Value);
  // At least 1; past the copy limit raises EUbi and changes nothing.
  void SetCantidad(int32_t Value);
  void SetRotarObj(bool Value);

  TTipoRefCon GetTipo() const override { return rcMatrizPolar; }
  int32_t GetContador() const override { return Cantidad; }
  TRPoint GetPunto(int32_t I) const override;
  double GetAnguloObj(int32_t I) const override;

  void Rotar(double Angulo) override;
  void Escalar(double Factor) override;
  void Reflejar(double Angulo) override;
  bool IgualGeom(TItemGeom &Otro) override;
  Variant GetProp(int32_t Code) override;
  void SetProp(int32_t Code, const Variant &Value) override;
  void Write(TWriter &Writer) const override;
  void Read(TReader &Reader, int32_t Version) override;

private:
  double AnguloCopia(int32_t I) const { return AngIni + (I - 1) * AngInc; }
  // Changes a real (not derived) value and reports it, unless within 1e-9.
  void CambiarValor(double &Campo, double Value);

  double Radio = 0;
  double AngIni = 0;
  double AngInc = 0;
  int32_t Cantidad = 1;
  bool RotarObj = false;
};

// The references of a contour. The contour's copy total follows every
// insertion, replacement and deletion, and refuses one past the limit.
class TRefsCon : public TOwnedCole {
  DRAVO_CLASE(TRefsCon)
public:
  using TOwnedCole::TOwnedCole;

  TRefCon *GetItem(int32_t I) const { return static_cast<TRefCon *>(TCole::GetItem(I)); }
  TRefCon *operator[](int32_t I) const { return GetItem(I); }
  // Refuses a reference past the copy limit before anything moves: the
  // collection stays as it was and the reference is discarded.
  TItem *Insertar(int32_t Pos, std::unique_ptr<TItem> Item = nullptr) override;
  void Sustituir(int32_t I, std::unique_ptr<TItem> Item) override;
  void Eliminar(int32_t I) override;
  bool EsItemValido(const TItem *Item) const override { return dynamic_cast<const TRefCon *>(Item) != nullptr; }
  std::unique_ptr<TItem> CrearItem() override { return std::make_unique<TRefCon>(this); }

  TContorno *GetContorno() const;
};

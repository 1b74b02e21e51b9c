// Forma.h - TForma, the free shape of a piece: contours placed by their
// references, the nesting settings of the piece and the nesting figure.
//
// Outer contours add material, holes remove it, open cables are marks. The
// piece owns its shape; the shape reports its geometry changes only while a
// piece holds it. The figure is built on first use and dropped on every
// geometry change except translations, since it is relative to the centre
// of the shape's rectangle.
#pragma once

#include "geometry/Contorno.h"
#include "geometry/Figura.h"
#include "geometry/ItemGeom.h"

#include <cstdint>
#include <memory>
#include <vector>

class TPieza;

class TForma : public TItemTopol {
  DRAVO_CLASE(TForma)
public:
  explicit TForma(TVix *Vix);
  explicit TForma(TCole *Cole);
  // The settings; the contours come with Asignar.
  TForma(const TForma &Source);
  ~TForma() override;

  TPieza *GetPieza() const { return Pieza; }
  void SetPieza(TPieza *P) { Pieza = P; }
  TContornos *GetContornos() const { return Contornos.get(); }
  // 1-based; the collection's index error outside it.
  TContorno *GetCon(int32_t I) const { return Contornos->GetItem(I); }

  // --- Figure -------------------------------------------------------------------------------
  // Built on first use; a failed build is shown to the user and leaves an
  // empty figure (the shape is then inactive).
  TFigura *GetFig();
  // Builds the figure now and lets a coordinate beyond the internal grid
  // raise (EOverflowDim, naming the limit) instead of leaving it empty: for
  // the callers that can still refuse the change that caused it.
  void ComprobarFigura();
  void LimpiarFig();
  // Only the gap (Crecida) or the display option changed.
  virtual void ActualizarFig(bool Crecida);
  // Where the figure is drawn: its rectangle about the shape's centre.
  TRRect GetRectDib();
  bool GetPuedeUbicarse() const { return GetActivo() && Ubicar; }
  // Measures of the figure in internal units (0 without figure contours).
  virtual int64_t LargoFigura() const;
  virtual int64_t AnchoFigura() const;
  virtual int64_t AreaFigura() const;
  virtual int64_t AreaFiguraCrecida() const;
  virtual int64_t PerimetroFigura() const;

  // --- Settings -----------------------------------------------------------------------------
  // Half the gap: the piece's distance / 2 with a piece, else the own
  // value, or half the technology's kerf while it is negative.
  virtual float GetSangria() const;
  double GetSangriaPropia() const { return Sangria; }
  void SetSangria(double Value);
  virtual int32_t GetRotacion() const;
  int32_t GetRotacionPropia() const { return Rotacion; }
  void SetRotacion(int32_t Value);
  bool GetReflexion() const;
  int8_t GetReflexionPropia() const { return Reflexion; }
  void SetReflexion(bool Value) { DoSetReflexion(Value ? 1 : 0); }
  void DoSetReflexion(int8_t Value);
  bool GetPuzle() const { return Puzle; }
  void SetPuzle(bool Value);
  bool GetRelleno() const { return Relleno; }
  void SetRelleno(bool Value);
  int32_t GetMulPuzle() const { return MulPuzle; }
  void SetMulPuzle(int32_t Value);
  int32_t GetMulRelleno() const { return MulRelleno; }
  void SetMulRelleno(int32_t Value);
  bool GetUbicar() const { return Ubicar; }
  void SetUbicar(bool Value);
  virtual void RestoreTecno();

  // --- Clean-up ---------------------------------------------------------------------------
  // One end of a cable placed by a simple reference, in shape coordinates.
  struct TExtremoCable {
    TRefCon *Ref = nullptr;
    TRPoint Punto;
    TExtremoCable *Pareja = nullptr;
    int32_t Posicion = 0;
    bool Usado = false;
  };
  // Joins the simply placed cables whose ends meet (within 1e-4) into
  // chains; a chain that closes becomes an outer contour. Cables placed by
  // matrices are left alone.
  void UnirCables();
  // The order of the ends: by X, and by Y where the X differ by less than 1e-4.
  static bool ComparaCable(const TExtremoCable &A, const TExtremoCable &B);
  // The closed contour of the largest rectangle is outer, every closed
  // contour whose rectangle overlaps it becomes Tipo; the rest is classified
  // again the same way.
  void AsignarTopol(TTipoTopol Tipo);
  // Replaces the contours by the straight outlines of the figure and switches
  // grown figures off. Nothing when the figure is empty.
  void Rectificar();

  // --- Drawing ------------------------------------------------------------------------------
  using TItemGeom::Dibujar;
  void Dibujar(TDibujo &Dibujo, const TRPoint &Offset, const TTrMat &M) override;
  void DibujarFig(TDibujo &Dibujo, const TRPoint &Offset, const TTrMat &M);
  void DibujarDise(TDibujo &Dibujo, const TRPoint &Offset, const TTrMat &M);

  // --- Geometry -----------------------------------------------------------------------------
  void DoCambioGeometria() override;
  void DoRect() override;
  void DoAreaMed() override;
  void DoLongitud() override;
  // Same stamp, or the same measures, contours and references; equal shapes
  // then share the stamp.
  bool IgualGeom(TItemGeom &Otro) override;
  // Nothing for a factor of 0 or less.
  void Escalar(double Factor) override;
  void Rotar(double Angulo) override;
  void Reflejar(double Angulo) override;
  // Keeps the stamp and the figure.
  void Trasladar(const TRPoint &Desplazamiento) override;

  bool GetActivo() const override;
  void SetActivo(bool Value) override;
  bool Habilitado() const override { return Pieza != nullptr; }
  bool PuedeNotificar() const override;
  void NotificarCambio() override;
  void SetVix(TVix *NuevoVix) override;
  void Asignar(const TObjeto &Source) override;
  std::string Referencia() const override;
  Variant GetProp(int32_t Code) override;
  void SetProp(int32_t Code, const Variant &Value) override;
  void Props(AByte &Codes) const override;
  void Relaciones(TRelaciones &Rel) const override;
  void Write(TWriter &Writer) const override;
  void Read(TReader &Reader, int32_t Version) override;

private:
  TFigura *Figura() const { return const_cast<TForma *>(this)->GetFig(); }
  void CambioFigura();

  TPieza *Pieza = nullptr;
  double Sangria = -1;
  bool Puzle = true;
  bool Relleno = true;
  int32_t Rotacion = -1;
  int8_t Reflexion = -1;
  int32_t MulPuzle = 1;
  int32_t MulRelleno = 0;
  bool Ubicar = true;
  std::unique_ptr<TFigura> Fig;
  std::unique_ptr<TContornos> Contornos;
  bool Moviendo = false;
};

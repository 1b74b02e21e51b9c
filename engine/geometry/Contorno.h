// Contorno.h - TContorno, one outline, hole or open chain of a free shape,
// and TContornos, the contours of a shape.
//
// A contour is a cyclic list of segments in its own coordinates; its
// references place copies of it in the shape. It measures itself (signed
// area with arcs, orientation, length, rectangle) and gives the polyline the
// nesting engine uses: outer outlines clockwise, holes counter-clockwise,
// arcs approximated to AproxLin times their radius. Every derived value is
// cached and dropped on the next geometry change, except the orientation,
// which stands until the area is computed again.
#pragma once

#include "geometry/ContornoStd.h"
#include "geometry/ItemGeom.h"
#include "geometry/RefCon.h"
#include "geometry/Segmento.h"
#include "model/VixGeometria.h"

#include <cstdint>
#include <memory>

class TForma;

// The placement settings' arc tolerance of a job (0.005 without a job).
double AproxLinAuto(const TVix *Vix);

class TContorno : public TItemTopol {
  DRAVO_CLASE(TContorno)
public:
  explicit TContorno(TVix *Vix);
  explicit TContorno(TCole *Cole);
  // The geometry and its caches, without references (see Create).
  TContorno(const TContorno &Source);
  ~TContorno() override;
  // A copy of Fuente with copies of its selected references only.
  static std::unique_ptr<TContorno> Create(const TContorno &Fuente);
  // Standard contours of the job, centred on the origin, outer and
  // clockwise, without references and in no collection.
  static std::unique_ptr<TContorno> Circulo(TVix *Vix, double R);
  static std::unique_ptr<TContorno> Rectangulo(TVix *Vix, double L, double A);
  static std::unique_ptr<TContorno> RectanguloRed(TVix *Vix, double L, double A, double R);
  // A slot of the larger dimension by the smaller, turned by Angulo.
  static std::unique_ptr<TContorno> Elongado(TVix *Vix, double D1, double D2, double Angulo);
  // A curved slot between the radii R1 (outer) and R2 (inner), from AngIni
  // through AngInc.
  static std::unique_ptr<TContorno> ElongadoCurvo(TVix *Vix, double R1, double R2, double AngIni, double AngInc);

  TSegmentos *GetSegmentos() const { return Segmentos.get(); }
  TRefsCon *GetRefs() const { return Refs.get(); }
  // 1-based; EIDIncorrecto outside the collection.
  TSegmento *GetSeg(int32_t I) const { return Segmentos->GetItem(I); }
  TRefCon *GetRef(int32_t I) const { return Refs->GetItem(I); }
  // The segments that close the figure: all of them, less the end point of
  // an open chain.
  int32_t GetUltimo() const;
  // The shape that owns the contour's collection, or none.
  TForma *GetForma() const;

  TTipoTopol GetTipoTopol() const { return TipoTopol; }
  void SetTipoTopol(TTipoTopol Value);
  // 1 counter-clockwise, -1 clockwise; 0 for an open chain.
  int32_t GetOrientacion();
  // The own tolerance, or the placement settings' one while it is negative.
  double GetAproxLin() const;
  double GetAproxLinPropio() const { return AproxLin; }
  void SetAproxLin(double Value);
  const TContornoStd &GetStd();
  // Recognises the standard shape: exact in the number, kind and order of
  // the segments, within 1e-4 in lengths and angles.
  virtual void CalcularStd();
  // Closed, outer outlines clockwise and holes counter-clockwise; an open
  // chain in stored order, its end point included.
  const ARPoint &GetPoliLinea();
  // The copies placed by all references.
  int32_t GetInstancias();
  // The total with Sale's copies out and Entra's in (either may be none);
  // past the limit raises EUbi and keeps the total.
  void ActualizarInstancias(const TRefCon *Sale, const TRefCon *Entra);
  void ActualizarInstancias(int64_t Salen, int64_t Entran);
  int32_t GetRefsSeleccionadas() const { return RefsSeleccionadas; }
  // Kept by the references as they are selected and deselected.
  void CambiarRefsSeleccionadas(int32_t Delta) { RefsSeleccionadas += Delta; }
  // Runs through the same points the other way.
  void Invertir();

  void DoLongitud() override;
  void DoAreaMed() override;
  double GetAreaMed() override;
  bool IgualTopol(TItemTopol &Otro) override;
  // Same kind, area, length and segments, in the same order.
  bool IgualGeom(TItemGeom &Otro) override;
  void DoCambioGeometria() override;
  void DoRect() override;
  void Rotar(double Angulo) override;
  void Escalar(double Factor) override;
  void Reflejar(double Angulo) override;
  // Moves the references; the segments are relative to them.
  void Trasladar(const TRPoint &Desplazamiento) override;
  using TItemGeom::Dibujar;
  void Dibujar(TDibujo &Dibujo, const TRPoint &Offset, const TTrMat &M) override;

  Variant GetProp(int32_t Code) override;
  void SetProp(int32_t Code, const Variant &Value) override;
  void Props(AByte &Codes) const override;
  void Relaciones(TRelaciones &Rel) const override;
  std::string Referencia() const override;
  void AlEliminar() override;
  void DoActivar() override;
  bool PuedeNotificar() const override;
  void SetVix(TVix *NuevoVix) override;
  void Write(TWriter &Writer) const override;
  void Read(TReader &Reader, int32_t Version) override;

protected:
  // Filled by CalcularStd.
  TContornoStd Std;

private:
  // The owning shape is told that its geometry changed.
  void AvisarForma();

  int32_t Orientacion = 0;
  TTipoTopol TipoTopol = ttExterior;
  int32_t Instancias = 0;
  double AproxLin = -1;
  ARPoint PoliLinea;
  std::unique_ptr<TSegmentos> Segmentos;
  std::unique_ptr<TRefsCon> Refs;
  int32_t RefsSeleccionadas = 0;
};

// The contours of a shape.
class TContornos : public TOwnedCole {
  DRAVO_CLASE(TContornos)
public:
  using TOwnedCole::TOwnedCole;

  TContorno *GetItem(int32_t I) const { return static_cast<TContorno *>(TCole::GetItem(I)); }
  TContorno *operator[](int32_t I) const { return GetItem(I); }
  // The first contour of equal geometry, or none.
  TContorno *ConIgualGeom(TContorno &C) const;
  // Appends C, or, when a contour of equal geometry is there, gives that one
  // C's references (displaced to keep every copy where it was) and drops C.
  // Returns C when appended, none when merged.
  TContorno *AgregarGeom(std::unique_ptr<TContorno> C);
  // AgregarGeom of each contour in turn, with the same result, but the equal
  // contours are looked up in an index of their measures instead of compared
  // with every contour: for the many contours of an imported drawing.
  void AgregarGeomTodos(std::vector<std::unique_ptr<TContorno>> Nuevos);
  bool EsItemValido(const TItem *Item) const override { return dynamic_cast<const TContorno *>(Item) != nullptr; }
  std::unique_ptr<TItem> CrearItem() override { return std::make_unique<TContorno>(this); }

private:
  // Gives E the references of C, its equal.
  void Fusionar(TContorno &E, TContorno &C);
};

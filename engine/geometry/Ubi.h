// Ubi.h - TUbi, a placement: free shapes laid out by poles on a rectangular
// area. It counts the copies of each shape, measures its yield, draws its
// poles and stores them. The job's placements (TUbiVix) and those of the
// cut-tree leaves (TUbiDravo) derive from it.
//
#pragma once

#include "geometry/ItemGeom.h"
#include "geometry/Polo.h"
#include "nesting/Ubicacion.h"

#include <cstdint>
#include <memory>
#include <vector>

class TForma;
class TMotorUbi;

class TUbi : public TItemTopol {
public:
  explicit TUbi(TVix *Vix);
  explicit TUbi(TCole *Cole);
  // Copies of the poles in a collection of this placement, and the counts.
  TUbi(const TUbi &Source);
  ~TUbi() override;
  const char *ClassName() const override { return "TUbi"; }

  // The placement area, lower-left corner at the origin.
  virtual TRRect GetRectArea() const = 0;
  // Counts Delta times the copies of Polo into the shape counts.
  virtual void ActualizarTotales(int32_t Delta, TPolo *Polo);

  TPolos *GetPolos() const { return Polos.get(); }
  // 1-based.
  TPolo *GetPolo(int32_t I) const { return Polos->GetItem(I); }
  int32_t GetCantFormas() const { return Formas.Count(); }
  // 0-based entries of the shape counts.
  TForma *GetFormaUbi(int32_t I) const;
  int32_t GetCantUbi(int32_t I) const { return Formas.GetCantItem(I); }
  int32_t GetMulForma(const TForma *F) const;
  int32_t GetTotalFormas() const { return TotalFormas; }
  bool GetSeleccion() const { return Seleccion; }

  double GetLargoArea() const { return GetRectArea().Largo(); }
  double GetAnchoArea() const { return GetRectArea().Ancho(); }
  // Measured area of the poles over the area, or over the own rectangle;
  // 0 when that reference area is 0.
  double GetAprovArea();
  double GetAprov();
  TRRect GetRectExt();
  double GetOX() { return GetRect().X1; }
  double GetOY() { return GetRect().Y1; }
  // "shape x count" for every shape, joined by ", ".
  std::string GetListaFormas() const;
  int32_t MaxIDPuzle() const;

  // --- Editing ------------------------------------------------------------------------------
  // The selected poles form one puzzle with a new identifier.
  void CrearPuzleSel();
  // Deletes every pole of F.
  void EliminaForma(TForma *F);
  // Launches the placement calculation of this placement (its progress
  // window, or only its task-bar icon), unless the job is launching or
  // running a calculation.
  void Calcular(bool EnSegundoPlano);
  // The same, recomputing only the selected poles inside R.
  void CalcularSeleccion(const TRRect &R);
  // The running calculation of this placement, or none.
  TMotorUbi *GetMotor() const { return Motor; }
  // The way Delta that brings the selected poles, as one group, to the
  // nearest position where they overlap no other pole (EXACTA) and stay in
  // the area (DENTRO); the poles are not moved. True with (0, 0) when there
  // is nothing to avoid; False when nothing is selected or no place is free.
  // Both operations report the nesting engine's progress to the application
  // object (TAplDravo::ProgresoMotorUbi), whose display may cancel them by
  // raising: nothing is changed then. The no-fit regions they compute stay
  // cached under the shapes' identities for the next edit.
  bool AjustarPolosSel(TRPoint &Delta);
  // Replaces every selected pole by a matrix of copies repeated toward
  // Hasta, at steps where the copies do not overlap. False, with nothing
  // changed, when no pole is selected.
  bool RepetirPolosSel(const TRPoint &Hasta);
  // One pole for every result record of the nesting engine (internal units,
  // Figura the piece's ID); records of a new puzzle (-1) share one new
  // identifier. A record naming no piece with a shape is skipped. In
  // selection mode the new poles are selected.
  void AsignarPolosCalc(const MotorUbi::AUbicacion &Res);

  // --- Geometry -----------------------------------------------------------------------------
  void DoRect() override;
  void DoCambioGeometria() override;
  void DoLongitud() override;
  void DoAreaMed() override;
  // The poles scale; the area keeps its size.
  void Escalar(double Factor) override;
  using TItemGeom::Dibujar;
  // The poles through the device, largest first while shapes are coloured.
  void Dibujar(TDibujo &Dibujo, const TRPoint &Offset, const TTrMat &M) override;

  void SetVix(TVix *NuevoVix) override;
  void DoActivar() override;
  void AlEliminar() override;
  std::string Referencia() const override;
  Variant GetProp(int32_t Code) override;
  void SetProp(int32_t Code, const Variant &Value) override;
  void Props(AByte &Codes) const override;
  void Relaciones(TRelaciones &Rel) const override;
  void Write(TWriter &Writer) const override;
  void Read(TReader &Reader, int32_t Version) override;
  // Gives the poles that wait for a piece read later their shape and counts
  // them; EArchivoCorrupto when one names no piece with a shape.
  void ResolverPolos();

protected:
  friend class TMotorUbi;
  TMotorUbi *Motor = nullptr; // not owned
  std::unique_ptr<TPolos> Polos;
  bool Seleccion = false;
  int32_t SelX1 = 0, SelY1 = 0, SelX2 = 0, SelY2 = 0;
  // Pole indexes in drawing order (0 unused); empty until a drawing builds it.
  std::vector<int32_t> Orden;
  TListaCant Formas;
  int32_t TotalFormas = 0;
};

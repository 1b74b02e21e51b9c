// UbiDravo.h - TUbiDravo, the placement of free shapes in a cut-tree leaf.
//
// Its area is the leaf less its margins; changes of its contents reach the
// pattern's piece totals. The cut tree reaches it through the members below.
#pragma once

#include "geometry/Ubi.h"
#include "model/VixTypes.h"

#include <utility>
#include <vector>

class TDravo;
class TPieza;

class TUbiDravo : public TUbi {
  DRAVO_CLASE(TUbiDravo)
public:
  explicit TUbiDravo(TVix *Vix) : TUbi(Vix) {}
  explicit TUbiDravo(TCole *Cole) : TUbi(Cole) {}
  // The copy hangs nowhere.
  TUbiDravo(const TUbiDravo &Source) : TUbi(Source) {}
  TDravo *GetDravo() const { return Dravo; }
  void SetDravo(TDravo *D) { Dravo = D; }

  // (0, 0) to the leaf's size less twice its margin; (0, 0, 0, 0) without leaf.
  TRRect GetRectArea() const override;
  void ActualizarTotales(int32_t Delta, TPolo *Polo) override;
  // The pieces of the placed shapes with their quantities, in shape-list order.
  virtual std::vector<std::pair<TPieza *, int32_t>> PiezasColocadas() const;
  virtual int32_t GetMulPieza(const TPieza *Pieza) const;
  // Deletes every pole whose shape belongs to Pieza.
  virtual void EliminaPieza(TPieza *Pieza);
  // Joining two placement leaves: takes every shape of Otra's quantity list
  // and every placed shape of Otra, moved by (DX, DY), behind this placement's
  // own, and tells itself its geometry changed. Otra is freed afterwards.
  virtual void Absorber(TUbiDravo &Otra, double DX, double DY);

  // A placement in a cut tree sends no change notifications of its own.
  void NotificarCambio() override {}
  // Only in a leaf of a pattern.
  bool Habilitado() const override;
  // Without poles the content is (0, 0, 0, 0), so that the leaf keeps its
  // whole room as spare, as the cut tree has always shown an empty placement.
  void DoRect() override;
  void DoCambioGeometria() override;
  Variant GetInheritedProp(int32_t Code, bool &Found) override;
  void Asignar(const TObjeto &Source) override;

private:
  TDravo *Dravo = nullptr;
};

// UbiDravo.h - TUbiDravo, the placement of free shapes in a cut-tree leaf.
//
// The placement's shapes and their nesting come with the geometry unit; the
// cut tree reaches it only through the members below.
#pragma once

#include "model/Objeto.h"
#include "model/VixTypes.h"

class TDravo;
class TPieza;

class TUbiDravo : public TItem {
  DRAVO_CLASE(TUbiDravo)
public:
  explicit TUbiDravo(TVix *Vix) : TItem(Vix) {}
  explicit TUbiDravo(TCole *Cole) : TItem(Cole) {}
  TDravo *GetDravo() const { return Dravo; }
  void SetDravo(TDravo *D) { Dravo = D; }

  // The content rectangle in the placement's own coordinates.
  virtual TRRect GetRect() const { return TRRect::Create(0, 0, 0, 0); }
  virtual int32_t GetTotalFormas() const { return 0; }
  // The pieces of the placed shapes with their quantities, in shape-list order.
  virtual std::vector<std::pair<TPieza *, int32_t>> PiezasColocadas() const { return {}; }
  virtual int32_t GetMulPieza(const TPieza * /*Pieza*/) const { return 0; }
  virtual void Escalar(double /*F*/) {}
  virtual void EliminaPieza(TPieza * /*Pieza*/) {}
  // Joining two placement leaves: takes every shape of Otra's quantity list
  // and every placed shape of Otra, moved by (DX, DY), behind this placement's
  // own, and tells itself its geometry changed. Otra is freed afterwards.
  virtual void Absorber(TUbiDravo & /*Otra*/, double /*DX*/, double /*DY*/) {}

private:
  TDravo *Dravo = nullptr;
};

// Totales.h - the job's objects whose change notifications only tell the
// views something: TTotales (the totals changed) and TUpdateRect (which part
// of the drawing to repaint).
#pragma once

#include "model/Objeto.h"

#include <optional>

class TTotales : public TObjeto {
  DRAVO_CLASE(TTotales)
public:
  explicit TTotales(TVix *Vix) : TObjeto(Vix) {}
};

// The job's pending redraw area, in the world coordinates of whatever the
// refreshed items belong to. Areas invalidated inside a change batch add up
// until the batch releases its notifications; the views read the area in
// their change handler, and once the notification is out the area is gone.
class TUpdateRect : public TObjeto {
  DRAVO_CLASE(TUpdateRect)
public:
  explicit TUpdateRect(TVix *Vix) : TObjeto(Vix) {}
  ~TUpdateRect() override { Inicializar(); }

  // Adds R to the pending area, then notifies.
  void Invalidar(const TRRect &R);
  // The whole drawing is to be repainted, then notifies. A whole drawing
  // pending in a batch stays whole whatever areas follow.
  void Invalidar();
  // Nothing pending.
  void Inicializar();
  // The pending area; none when the whole drawing is to be repainted (or
  // when nothing is pending).
  const std::optional<TRRect> &GetArea() const { return Area; }
  bool GetTodo() const { return Todo; }

  void NotificarCambio() override;
  // Repainting never makes the job need saving.
  bool ModificaGuardado() const override { return false; }

private:
  std::optional<TRRect> Area;
  bool Todo = false;
};

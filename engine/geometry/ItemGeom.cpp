// ItemGeom.cpp - cached rectangles, change reports, areas and lengths.
#include "geometry/ItemGeom.h"

#include "model/Totales.h"
#include "model/Unidades.h"
#include "model/VixExcepciones.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"

namespace {
// The cache marker is EMPTYRECT itself, not any empty rectangle: a computed
// rectangle is never left empty (GetRect turns it into (0, 0, 0, 0)).
bool SinCalcular(const TRRect &R) {
  return R.X1 == EMPTYRECT.X1 && R.Y1 == EMPTYRECT.Y1 && R.X2 == EMPTYRECT.X2 && R.Y2 == EMPTYRECT.Y2;
}
} // namespace

// --- TItemGeom --------------------------------------------------------------------------------

TItemGeom::TItemGeom(TVix *Vix) : TItem(Vix), Serie(SiguienteSerie()) {}
TItemGeom::TItemGeom(TCole *Cole) : TItem(Cole), Serie(SiguienteSerie()) {}
TItemGeom::TItemGeom(const TItemGeom &Source) : TItem(Source), Serie(Source.Serie) {}

TRRect TItemGeom::GetRect() {
  if (SinCalcular(Rect)) {
    DoRect();
    if (Rect.EsVacio())
      Rect = TRRect{0, 0, 0, 0};
  }
  Estado &= static_cast<TEstadoObjeto>(~eoCambioGeometria);
  return Rect;
}

void TItemGeom::CambioGeometria() {
  if (Vix && Vix->Tiene(eLeyendo))
    return;
  // The caches go on every change: a second change before the rectangle is
  // read again must not leave an area or a polyline of the first one behind.
  if ((Estado & eoCambioGeometria) || !Habilitado()) {
    DoCambioGeometria();
    return;
  }
  Estado |= eoCambioGeometria;
  DoCambioGeometria();
  NotificarCambio();
}

void TItemGeom::DoCambioGeometria() { Rect = EMPTYRECT; }

void TItemGeom::Rotar(double) { RaiseAccionInvalida(ClassName()); }
void TItemGeom::Escalar(double) { RaiseAccionInvalida(ClassName()); }
void TItemGeom::Reflejar(double) { RaiseAccionInvalida(ClassName()); }
void TItemGeom::Trasladar(const TRPoint &) { RaiseAccionInvalida(ClassName()); }
void TItemGeom::Dibujar(TDibujo &, const TRPoint &, const TTrMat &) { RaiseAccionInvalida(ClassName()); }

bool TItemGeom::IgualGeom(TItemGeom &) { return false; }

void TItemGeom::Refrescar() {
  // A running calculation owns the solution and no view is told anything
  // until it ends: nothing to keep (and no other thread touches the area).
  TUpdateRect *Area = Vix && !Vix->Tiene(eCalculando) ? Vix->GetUpdateRect() : nullptr;
  if (!Area)
    return;
  if (SinCalcular(Rect))
    Area->Invalidar();
  else
    Area->Invalidar(Rect);
}

Variant TItemGeom::GetProp(int32_t Code) {
  switch (NumeroProp(Code)) {
  case 159: {
    Variant V;
    SafeRect(GetRect(), V);
    return V;
  }
  case 141: {
    TRPoint C = GetRect().Centro();
    return Variant::Vector(C.X, C.Y);
  }
  default: return TItem::GetProp(Code);
  }
}

void TItemGeom::Props(AByte &Codes) const {
  TItem::Props(Codes);
  Codes.push_back(159);
  Codes.push_back(141);
}

void TItemGeom::NotificarCambio() {
  TItem::NotificarCambio();
  // Still queued in the open batch: the drawing is out of date until the
  // notification really goes out.
  if (!(Estado & eoNotificado))
    Estado &= static_cast<TEstadoObjeto>(~eoInvalidado);
}

void TItemGeom::DoActivar() {
  Estado |= eoInvalidado;
  TItem::DoActivar();
}

void TItemGeom::AlInsertar() {
  CambioGeometria();
  TItem::AlInsertar();
}

// --- TItemTopol -------------------------------------------------------------------------------

double TItemTopol::GetLongitud() {
  if (Longitud == 0)
    DoLongitud();
  return Longitud;
}

double TItemTopol::GetAreaMed() {
  if (AreaMed == 0) {
    DoAreaMed();
    Estado &= static_cast<TEstadoObjeto>(~eoCambioGeometria);
  }
  return AreaMed;
}

bool TItemTopol::IgualTopol(TItemTopol &Otro) {
  return EQ(GetAreaMed(), Otro.GetAreaMed(), 1e-4) && EQ(GetLongitud(), Otro.GetLongitud(), 1e-4);
}

double TItemTopol::GetArea() {
  return Vix ? Vix->GetUnidades()->AreaMedToArea(GetAreaMed()) : GetAreaMed();
}

double TItemTopol::GetPerimetro() {
  return Vix ? Vix->GetUnidades()->DoubleToUC(GetLongitud()) : GetLongitud();
}

void TItemTopol::DoCambioGeometria() {
  AreaMed = 0;
  Longitud = 0;
  TItemGeom::DoCambioGeometria();
}

Variant TItemTopol::GetProp(int32_t Code) {
  switch (NumeroProp(Code)) {
  case 2: return Variant(GetLargo());
  case 3: return Variant(GetAncho());
  case 117: return Variant(GetAreaMed());
  case 139: return Variant(GetLongitud());
  case 36: return Variant(GetArea());
  case 106: return Variant(GetPerimetro());
  default: return TItemGeom::GetProp(Code);
  }
}

void TItemTopol::Props(AByte &Codes) const {
  TItemGeom::Props(Codes);
  for (uint8_t N : {2, 3, 117, 139, 36, 106})
    Codes.push_back(N);
}

// --- TOwnedCole -------------------------------------------------------------------------------

bool TOwnedCole::PuedeNotificar() const {
  // Handed to the job to be freed when the batch ends: its owner may be gone.
  if ((Estado & eoEliminado) || !TObjeto::PuedeNotificar())
    return false;
  if (auto *Geom = dynamic_cast<const TItemGeom *>(Owner))
    return Geom->PuedeNotificar();
  return true;
}

// UbiVix.cpp - the job's placements: area size, description and record.
#include "model/UbiVix.h"

#include "model/Flujo.h"
#include "model/Rtl.h"
#include "model/Ubicacion.h"
#include "model/VixExcepciones.h"
#include "model/VixProps.h"
#include "model/VixTypes.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"

#include <cmath>

// Gives each placement of the job its own area size and description. The size is taken from the
// job's placement settings at construction, so later changes of those settings do not reach it,
// and a record read from a file replaces it. Both SetDesc and the property access change the
// description by the same path, so either notifies.
TUbiVix::TUbiVix(TVix *Vix) : TUbi(Vix) { AreaDeLaConfiguracion(); }
TUbiVix::TUbiVix(TCole *Cole) : TUbi(Cole) { AreaDeLaConfiguracion(); }

void TUbiVix::AreaDeLaConfiguracion() {
  if (Vix && Vix->GetUbicacion()) {
    LargoArea = Vix->GetUbicacion()->GetLargoArea();
    AnchoArea = Vix->GetUbicacion()->GetAnchoArea();
  }
}

void TUbiVix::SetDesc(const std::string &Value) {
  if (Value == Desc)
    return;
  Desc = Value;
  NotificarCambio();
}

std::string TUbiVix::Referencia() const {
  // Without a description, the placement with ID 3 is shown as the RSUbicacion text, a space and
  // "3".
  return Desc.empty() ? RSUbicacion.Texto() + " " + Rtl::IntToStr(ID) : Desc;
}

Variant TUbiVix::GetInheritedProp(int32_t Code, bool &Found) {
  if (NumeroProp(Code) == 6) {
    Found = true;
    return Variant(Desc);
  }
  Found = false;
  return {};
}

void TUbiVix::SetInheritedProp(int32_t Code, const Variant &Value, bool &Found) {
  Found = NumeroProp(Code) == 6;
  if (Found)
    SetDesc(Value.ComoTexto());
}

void TUbiVix::Write(TWriter &Writer) const {
  TUbi::Write(Writer);
  Writer.WriteDouble(LargoArea);
  Writer.WriteDouble(AnchoArea);
  Writer.WriteString(Desc);
}

void TUbiVix::Read(TReader &Reader, int32_t Version) {
  TUbi::Read(Reader, Version);
  // Read into locals first, so that a damaged size throws before either area field changes. The
  // order is that of Write.
  const double L = Reader.ReadDouble();
  const double A = Reader.ReadDouble();
  // The area divides the yield and bounds the nesting: a size that is no
  // number or below 0 is damage.
  if (!std::isfinite(L) || !std::isfinite(A) || L < 0 || A < 0)
    throw EArchivoCorrupto();
  LargoArea = L;
  AnchoArea = A;
  Desc = Reader.ReadString();
}

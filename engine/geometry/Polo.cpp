// Polo.cpp - poles: the placed shape, its rectangle, turns, drawing and record.
#include "geometry/Polo.h"

#include "geometry/Dibujo.h"
#include "geometry/Forma.h"
#include "geometry/Ubi.h"
#include "model/Flujo.h"
#include "model/Pieza.h"
#include "model/Rtl.h"
#include "model/VixExcepciones.h"
#include "model/VixGeometria.h"
#include "model/VixProps.h"
#include "model/VixUtils.h"
#include "model/Totales.h"
#include "model/Vixorio.h"
#include "script/Teskal.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {
// From 726 a pole names its shape by the ID of the shape's piece; before, by
// its index in the file's table of stand-alone shapes.
constexpr int32_t VersionFormaPorPieza = 726;

// The sign of N is kept, so the result lies between -359 and 359: 450 gives 90 and -450 gives -90.
// The 64-bit argument lets callers add or double angles before reducing them.
int32_t RestoGrados(int64_t N) { return static_cast<int32_t>(N % 360); }

// The shape of V's piece that stands for F's piece: the same change stamp.
TForma *BuscarFormaPorSerie(TVix *V, const TForma *F) {
  // Pieces are numbered from 1. Those without a shape are passed over and the first match wins. F
  // must belong to a piece, which the caller checks beforehand.
  TPiezas *Ps = V->GetPiezas();
  for (int32_t I = 1; I <= Ps->Contador(); ++I)
    if (TPieza *P = Ps->GetItem(I); P && P->GetForma() && P->GetSerie() == F->GetPieza()->GetSerie())
      return P->GetForma();
  return nullptr;
}
} // namespace

// --- TPolo ------------------------------------------------------------------------------------

TFormaDebil &TFormaDebil::operator=(TForma *F) {
  // The pointer and its anchor are replaced together, and a null shape clears both.
  Forma = F;
  Ancla = F ? F->Ancla(F) : nullptr;
  return *this;
}

TPolo::TPolo(TForma *AForma, double X, double Y, bool AReflexion, int32_t ARotacion)
    : TPunto(AForma ? AForma->GetVix() : nullptr, X, Y) {
  // The base is built before this check runs, which is why the initializer tolerates a null shape.
  // A shape that belongs to no piece is refused as well, since Write names the shape by its piece.
  if (!AForma || !AForma->GetPieza())
    RaiseAccionInvalida("TPolo");
  Forma = AForma;
  Reflexion = AReflexion;
  Rotacion = ARotacion;
  Serie = Forma->GetSerie();
}

// The way up runs from the pole to its collection and from there to the collection's owner. The
// result is null when the pole is in no collection, in one that is not a TOwnedCole, or in one
// whose owner is not a placement.
TUbi *TPolo::GetUbi() const {
  auto *Propia = dynamic_cast<TOwnedCole *>(Cole);
  return Propia ? dynamic_cast<TUbi *>(Propia->GetOwner()) : nullptr;
}

void TPolo::SetIDPuzle(int32_t N) {
  if (N == IDPuzle)
    return;
  // The most negative Integer has no absolute value: it stops at the largest.
  IDPuzle = N == INT32_MIN ? INT32_MAX : (N < 0 ? -N : N);
  NotificarCambio();
}

void TPolo::SetRotacion(int32_t N) {
  // The turn is made by Rotar with the difference, so going from 90 to 30 turns by -60 and the
  // change follows the same path as any other rotation.
  const int32_t R = RestoGrados(N);
  if (R != Rotacion)
    Rotar(radian(static_cast<double>(R) - Rotacion));
}

void TPolo::SetReflexion(bool B) {
  // A mirror in the X axis toggles the flag and also negates the angle: a pole at 30 ends at -30.
  if (B != Reflexion)
    Reflejar(0);
}

void TPolo::Rotar(double Angulo) {
  // The angle is rounded to whole degrees, and the base turns by that rounded value rather than by
  // Angulo, so that position and Rotacion stay in step. A turn of 44.6 degrees counts as 45 for
  // both.
  const int64_t D = Rtl::Round(grado(Angulo));
  Rotacion = RestoGrados(Rotacion + D);
  TPunto::Rotar(radian(static_cast<double>(D)));
}

void TPolo::Reflejar(double Angulo) {
  const int64_t D = Rtl::Round(grado(Angulo));
  // Mirroring in a line at D takes an angle A to 2D - A, whether or not the copy was already
  // mirrored. With the line at 45, a pole at 30 goes to 60.
  Rotacion = RestoGrados(2 * D - Rotacion);
  Reflexion = !Reflexion;
  TPunto::Reflejar(radian(static_cast<double>(D)));
}

TRRect TPolo::GetRect() {
  // An edit of the shape is noticed here, by its change stamp. Only the cached rectangle is
  // dropped, with no change report, and the base call then measures it again through DoRect.
  if (Forma && Forma->GetSerie() != Serie) {
    Serie = Forma->GetSerie();
    Rect = EMPTYRECT;
  }
  return TPunto::GetRect();
}

TRRect TPolo::RectCopia() {
  // Without a shape, as while its piece is still pending, the rectangle shrinks to the point
  // itself.
  if (!Forma)
    return TRRect{X, Y, X, Y};
  // The figure's contours are relative to the centre of the shape's
  // rectangle: the copy mirrors them about its X axis, turns them and puts
  // the centre on the point.
  TTrMat T = TTrMat::Create(tRotacion, radian(Rotacion));
  // Points are multiplied from the left, so the leftmost matrix acts first: the mirror comes
  // before the turn. Swapping the factors would turn mirrored copies the wrong way.
  if (Reflexion)
    T = TTrMat::Create(tSimetria, 0) * T;
  TFigura *F = Forma->GetFig();
  TRRect R = EMPTYRECT;
  for (int32_t I = 1; I <= F->Contador(); ++I)
    for (const TRPoint &P : F->GetCon(I)->GetPoliLinea())
      R = R | (P * T);
  // With no contours R is still the EMPTYRECT marker, which must not be shifted as if it were a
  // measure. A zero rectangle leaves just the point.
  if (F->Contador() == 0)
    R = TRRect{0, 0, 0, 0};
  return R + GetVec();
}

void TPolo::DoRect() { Rect = RectCopia(); }

TRRect TPolo::GetRectDib() {
  const TRRect R = GetRect();
  const double G = Forma ? Forma->GetSangria() : 0;
  // The union with R means that a negative G never shrinks the result: a side from 0 to 10 becomes
  // -2 to 12 with G = 2, and stays 0 to 10 with G = -2.
  return R | TRRect{R.X1 - G, R.Y1 - G, R.X2 + G, R.Y2 + G};
}

void TPolo::Refrescar() {
  // The cached rectangle is used as it stands, since it tells where the pole was last drawn;
  // measuring now would give the new place. When it is missing, or there is no area to mark, the
  // base decides.
  if (Rect.X1 > Rect.X2 || !Vix || !Vix->GetUpdateRect() || Vix->Tiene(eCalculando)) {
    TPunto::Refrescar();
    return;
  }
  const double G = Forma ? Forma->GetSangria() : 0;
  Vix->GetUpdateRect()->Invalidar(Rect | TRRect{Rect.X1 - G, Rect.Y1 - G, Rect.X2 + G, Rect.Y2 + G});
}

void TPolo::DoCambioGeometria() {
  // This must come before the base call, which drops the rectangle that Refrescar needs. In the
  // other order every change would repaint the whole drawing.
  Refrescar();
  Estado |= eoInvalidado;
  TPunto::DoCambioGeometria();
  if (TUbi *U = GetUbi())
    U->CambioGeometria();
}

void TPolo::DibujarCopia(TDibujo &Dibujo, const TRPoint &Offset, const TTrMat &M) {
  // The caller makes sure that Forma is set.
  const TRPoint C = Forma->GetRect().Centro();
  TTrMat T = TTrMat::Create(tRotacion, radian(Rotacion));
  if (Reflexion)
    T = TTrMat::Create(tSimetria, 0) * T;
  const TTrMat T2 = T * M;
  // The offset cancels the shape's centre, so that the centre lands on the pole's point. Without
  // turn or offset, a centre at (10, 5) and a pole at (100, 50) give P = (90, 45), and the centre
  // is drawn at (100, 50).
  const TRPoint P = GetVec() * M + ((-C) * T2) + Offset;
  // An inactive pole draws its shape as inactive, whatever the piece says,
  // and the piece gets its flag back even when the drawing fails.
  TPieza *Pieza = Forma->GetPieza();
  // The flag is touched only if the piece's own one is on, so putting back true is always right.
  const bool Apagar = !GetActivo() && Pieza && Pieza->GetActivoPropio();
  struct TRestaurar {
    TPieza *P;
    bool Apagada;
    ~TRestaurar() {
      if (Apagada)
        P->FijarActivoPropio(true);
    }
  } Restaurar{Pieza, Apagar};
  if (Apagar)
    Pieza->FijarActivoPropio(false);
  Dibujo.Forma(Forma, P, T2);
}

void TPolo::Dibujar(TDibujo &Dibujo, const TRPoint &Offset, const TTrMat &M) {
  if (Forma)
    DibujarCopia(Dibujo, Offset, M);
}

bool TPolo::IgualGeom(TItemGeom &Otro) {
  auto *P = dynamic_cast<TPolo *>(&Otro);
  // The position is left out on purpose of the comparison: two poles of the same shape object with
  // equal turn and mirror match wherever they lie.
  return P && P->Forma == Forma && P->Rotacion == Rotacion && P->Reflexion == Reflexion;
}

bool TPolo::GetActivo() const {
  // A pole is active only if its own flag, its shape and its placement, when it has one, all are.
  // Without a shape it is inactive.
  if (!Activo || !Forma || !Forma->GetActivo())
    return false;
  const TUbi *U = GetUbi();
  return !U || U->GetActivo();
}

bool TPolo::ResolverForma() {
  if (Forma)
    return true;
  // This completes a Read that found no piece yet. A pending ID of 0 means that nothing is
  // waiting. On failure the ID is kept, so the call can be repeated once the piece exists.
  if (!Vix || IDPiezaPendiente < 1 || IDPiezaPendiente > Vix->GetPiezas()->Contador())
    return false;
  TForma *F = Vix->GetPieza(IDPiezaPendiente)->GetForma();
  if (!F)
    return false;
  Forma = F;
  Serie = F->GetSerie();
  IDPiezaPendiente = 0;
  // A rectangle measured while the shape was missing covered only the point.
  Rect = EMPTYRECT;
  return true;
}

void TPolo::SetVix(TVix *NuevoVix) {
  TPunto::SetVix(NuevoVix);
  // Nothing is to be done when the pole leaves its job or its shape already belongs to the new
  // one. Otherwise the shape must be exchanged for one of the new job.
  if (!NuevoVix || !Forma || !Forma->GetPieza() || Forma->GetVix() == NuevoVix)
    return;
  TForma *Nueva = BuscarFormaPorSerie(NuevoVix, Forma);
  if (!Nueva) {
    // Copia returns a TObjeto, so ownership is moved by hand to a TPieza pointer before the new
    // job's list takes it over.
    std::unique_ptr<TObjeto> C = Forma->GetPieza()->Copia();
    std::unique_ptr<TPieza> Copia(static_cast<TPieza *>(C.release()));
    Copia->Estado &= static_cast<TEstadoObjeto>(~eoCopiado);
    Copia->SetVix(NuevoVix);
    Nueva = NuevoVix->GetPiezas()->Agregar(std::move(Copia))->GetForma();
  }
  if (!Nueva)
    return;
  // The placement's counts move from the old shape to the new one; the job's
  // totals are not this pole's business here.
  TUbi *U = GetUbi();
  // The qualified call runs TUbi's own version whatever the class of U. The subtraction has to
  // happen while Forma is still the old shape, and the addition after the exchange.
  if (U)
    U->TUbi::ActualizarTotales(-1, this);
  Forma = Nueva;
  Serie = Nueva->GetSerie();
  Rect = EMPTYRECT;
  if (U)
    U->TUbi::ActualizarTotales(+1, this);
}

void TPolo::AlInsertar() {
  TUbi *U = GetUbi();
  if (U)
    U->ActualizarTotales(+1, this);
  TPunto::AlInsertar();
  if (U)
    U->CambioGeometria();
}

void TPolo::AlEliminar() {
  // The area is marked while the rectangle is still cached, and the placement is looked up before
  // the base call because it is needed again afterwards.
  Refrescar();
  TUbi *U = GetUbi();
  if (U)
    U->ActualizarTotales(-1, this);
  TPunto::AlEliminar();
  // The placement's rectangle and drawing order counted this pole.
  if (U)
    U->CambioGeometria();
}

std::string TPolo::Referencia() const {
  return TPunto::Referencia() + " " + Rtl::IntToStr(Rotacion) + " " + (Forma ? Forma->Referencia() : std::string());
}

Variant TPolo::GetProp(int32_t Code) {
  Code &= ~mpPolo;
  // The shape is tested before the piece, so a code with both marks goes to the shape, which
  // receives the remaining marks and can forward it.
  if (Code & mpForma)
    return Forma ? Forma->GetProp(Code) : Variant();
  if (Code & mpPieza)
    return Forma && Forma->GetPieza() ? Forma->GetPieza()->GetProp(Code) : Variant();
  switch (NumeroProp(Code)) {
  case 51: return Variant::Objeto(GetUbi());
  case 50: return Variant(IDPuzle);
  case 124: return Variant(static_cast<int32_t>(GetTipo()));
  case 88: return Variant(Rotacion);
  case 127: return Variant(Reflexion);
  case 60: return Variant::Objeto(Forma);
  // These belong to matrices or have no value here; a single pole answers them with an empty value
  // instead of asking the base.
  case 113: case 114: case 115: case 116: case 132: return {};
  case 75: return Variant(GetContador());
  case 130: return GetAProp(Code, 0);
  default: return TPunto::GetProp(Code);
  }
}

void TPolo::SetProp(int32_t Code, const Variant &Value) {
  Code &= ~mpPolo;
  if (Code & mpForma) {
    if (Forma)
      Forma->SetProp(Code, Value);
    return;
  }
  switch (NumeroProp(Code)) {
  case 50: SetIDPuzle(VarToInt(Value)); return;
  case 88: SetRotacion(VarToInt(Value)); return;
  case 127: SetReflexion(VarToBool(Value)); return;
  default: TPunto::SetProp(Code, Value);
  }
}

Variant TPolo::GetAProp(int32_t Code, int32_t Index) {
  Code &= ~mpPolo;
  if (NumeroProp(Code) == 130) {
    const TRPoint P = GetPunto(std::max(0, Index));
    return Variant::Vector(P.X, P.Y);
  }
  return TPunto::GetAProp(Code, Index);
}

void TPolo::Props(AByte &Codes) const {
  TPunto::Props(Codes);
  for (uint8_t N : {51, 50, 124, 88, 127, 60, 113, 114, 115, 116, 75, 130})
    Codes.push_back(N);
}

void TPolo::Relaciones(TRelaciones &Rel) const {
  Rel.clear();
  TRelacion Propia;
  Props(Propia.Props);
  FiltrarProps(Propia.Props, {1, 51, 75, 97, 107, 130});
  Propia.Mascara = mpPolo;
  Propia.Nombre = TTeskal::NombreObj(opPolo);
  Rel.push_back(Propia);
  // The piece's own properties and those of its shape, reached through the pole.
  TPieza P(Vix);
  TRelaciones RP;
  P.Relaciones(RP);
  for (size_t I = 0; I < RP.size(); ++I) {
    // The first relation is kept whatever its mask; later ones are dropped if they carry any of
    // these bits.
    if (I > 0 && (RP[I].Mascara & 0x1F0000))
      continue;
    TRelacion R = RP[I];
    // Adding the mark to the existing ones lets GetProp strip it and still see whether shape or
    // piece is meant.
    R.Mascara |= mpPolo;
    R.Nombre = TTeskal::NombreObj(opPolo) + "." + R.Nombre;
    Rel.push_back(R);
  }
}

void TPolo::Write(TWriter &Writer) const {
  TPunto::Write(Writer);
  Writer.WriteInteger(Rotacion);
  Writer.WriteBoolean(Reflexion);
  // The order of the fields must match Read. A pole without a shape writes 0, which Read refuses.
  Writer.WriteInteger(Forma && Forma->GetPieza() ? Forma->GetPieza()->GetID() : 0);
  Writer.WriteInteger(IDPuzle);
}

void TPolo::Read(TReader &Reader, int32_t Version) {
  TPunto::Read(Reader, Version);
  const int32_t Rot = Reader.ReadInteger();
  const bool Ref = Reader.ReadBoolean();
  const int32_t Id = Reader.ReadInteger();
  const int32_t Puzle = Reader.ReadInteger();
  TForma *F = nullptr;
  if (!Vix)
    throw EArchivoCorrupto();
  IDPiezaPendiente = 0;
  if (Version >= VersionFormaPorPieza) {
    if (Id < 1)
      throw EArchivoCorrupto();
    // The job reads its own placements before its pieces.
    if (Id > Vix->GetPiezas()->Contador() && Vix->Tiene(eLeyendo)) {
      // The piece may still come, so its ID is kept for ResolverForma. With 5 pieces present, ID 7
      // waits here while the job is being read and is damage at any other time.
      Rotacion = RestoGrados(Rot);
      Reflexion = Ref;
      IDPuzle = Puzle == INT32_MIN ? INT32_MAX : std::abs(Puzle);
      Forma = nullptr;
      IDPiezaPendiente = Id;
      Rect = EMPTYRECT;
      return;
    }
    if (Id > Vix->GetPiezas()->Contador())
      throw EArchivoCorrupto();
    F = Vix->GetPieza(Id)->GetForma();
  } else if (Id >= 1 && static_cast<size_t>(Id) <= Vix->FormasTemporales.size()) {
    // The stored index counts from 1, so 1 is element 0. One out of range leaves F null and is
    // refused below, like a piece without a shape.
    F = Vix->FormasTemporales[static_cast<size_t>(Id - 1)].get();
  }
  if (!F)
    throw EArchivoCorrupto();
  Rotacion = RestoGrados(Rot);
  Reflexion = Ref;
  // The identifier is kept as its absolute value; the most negative number
  // stops at the largest, as SetIDPuzle does.
  IDPuzle = Puzle == INT32_MIN ? INT32_MAX : std::abs(Puzle);
  Forma = F;
  Serie = F->GetSerie();
  Rect = EMPTYRECT;
}

// --- TPoloMatriz ------------------------------------------------------------------------------

TPoloMatriz::TPoloMatriz(TForma *AForma, double X, double Y, bool AReflexion, int32_t ARotacion, double AIX,
                         double AIY, int32_t ACX, int32_t ACY)
    : TPolo(AForma, X, Y, AReflexion, ARotacion), IX(static_cast<float>(AIX)), IY(static_cast<float>(AIY)) {
  // CX is bounded first and CY then against the result, so 100000 by 100000 becomes 100000 by
  // 21474.
  CX = Acotada(ACX, 1);
  CY = Acotada(ACY, CX);
}

int32_t TPoloMatriz::Acotada(int32_t N, int32_t Otra) {
  // The copies are counted in one Integer: CX x CY stops at its largest value.
  return std::clamp(N, 1, INT32_MAX / std::max(1, Otra));
}

TRPoint TPoloMatriz::GetPunto(int32_t I) const {
  // Copies are numbered from 0 along X first: with CX = 3, copy 4 is in column 1 of row 1. The
  // steps follow the axes and do not turn with the pole.
  return GetVec() + TRPoint{static_cast<double>(I % CX) * IX, static_cast<double>(I / CX) * IY};
}

void TPoloMatriz::SetIX(double V) {
  if (std::fabs(V - IX) < 1e-9)
    return;
  IX = static_cast<float>(V);
  CambioGeometria();
}

void TPoloMatriz::SetIY(double V) {
  if (std::fabs(V - IY) < 1e-9)
    return;
  IY = static_cast<float>(V);
  CambioGeometria();
}

void TPoloMatriz::SetCuenta(int32_t &Campo, int32_t N) {
  if (N == Campo)
    return;
  // The placement must subtract this pole with its old count and add it with the new one, so the
  // field changes between the two calls. N arrives already bounded.
  if (TUbi *U = GetUbi()) {
    U->ActualizarTotales(-1, this);
    Campo = N;
    U->ActualizarTotales(+1, this);
  } else {
    Campo = N;
  }
  CambioGeometria();
}

void TPoloMatriz::SetCX(int32_t N) { SetCuenta(CX, Acotada(N, CY)); }
void TPoloMatriz::SetCY(int32_t N) { SetCuenta(CY, Acotada(N, CX)); }

void TPoloMatriz::DoRect() {
  const TRRect R = RectCopia();
  // The first and last copies are enough, because the steps are constant and the others lie
  // between them. Negative steps work too: 4 columns at -10 shift the last copy by -30.
  Rect = R | (R + TRPoint{static_cast<double>(CX - 1) * IX, static_cast<double>(CY - 1) * IY});
}

void TPoloMatriz::Escalar(double Factor) {
  // The steps go first, so that a change reported from the base call already finds the new
  // spacing.
  IX = static_cast<float>(IX * Factor);
  IY = static_cast<float>(IY * Factor);
  TPolo::Escalar(Factor);
}

void TPoloMatriz::Dibujar(TDibujo &Dibujo, const TRPoint &Offset, const TTrMat &M) {
  if (!Forma)
    return;
  // Both loops test the stop flag, so a stop ends the whole matrix after the copy in hand.
  for (int32_t I = 0; I < CX && !Dibujo.Detenido; ++I)
    for (int32_t J = 0; J < CY && !Dibujo.Detenido; ++J)
      DibujarCopia(Dibujo, Offset + TRPoint{static_cast<double>(I) * IX, static_cast<double>(J) * IY}, M);
}

std::string TPoloMatriz::Referencia() const {
  return TPolo::Referencia() + " " + Rtl::IntToStr(CX) + "x" + Rtl::IntToStr(CY);
}

Variant TPoloMatriz::GetProp(int32_t Code) {
  switch (NumeroProp(Code & ~mpPolo)) {
  // A code marked for the shape or the piece is not answered here, even with the same number; it
  // goes on to TPolo, which forwards it.
  case 113: if (!(Code & (mpForma | mpPieza))) return Variant::Sencillo(IX); break;
  case 114: if (!(Code & (mpForma | mpPieza))) return Variant::Sencillo(IY); break;
  case 115: if (!(Code & (mpForma | mpPieza))) return Variant(CX); break;
  case 116: if (!(Code & (mpForma | mpPieza))) return Variant(CY); break;
  default: break;
  }
  return TPolo::GetProp(Code);
}

void TPoloMatriz::SetProp(int32_t Code, const Variant &Value) {
  if (!(Code & (mpForma | mpPieza))) {
    switch (NumeroProp(Code & ~mpPolo)) {
    // With a job, its UserDim interprets the value; without one it is taken as a plain number.
    case 113: SetIX(Vix ? Vix->UserDim(Value) : VarToDbl(Value)); return;
    case 114: SetIY(Vix ? Vix->UserDim(Value) : VarToDbl(Value)); return;
    case 115: SetCX(VarToInt(Value)); return;
    case 116: SetCY(VarToInt(Value)); return;
    default: break;
    }
  }
  TPolo::SetProp(Code, Value);
}

void TPoloMatriz::Write(TWriter &Writer) const {
  TPolo::Write(Writer);
  Writer.WriteSingle(IX);
  Writer.WriteSingle(IY);
  Writer.WriteInteger(CX);
  Writer.WriteInteger(CY);
}

void TPoloMatriz::Read(TReader &Reader, int32_t Version) {
  TPolo::Read(Reader, Version);
  // The values are checked in locals before any field changes. The product is taken in 64 bits,
  // since 65536 by 65536 would not fit an Integer and could slip past the limit.
  const float NuevoIX = Reader.ReadSingle();
  const float NuevoIY = Reader.ReadSingle();
  const int32_t NuevoCX = Reader.ReadInteger();
  const int32_t NuevoCY = Reader.ReadInteger();
  // Steps that are no number poison every rectangle; a count below 1 would
  // make copies out of nothing, and the product of the counts must stay an
  // Integer, since the placement counts copies in one.
  if (!std::isfinite(NuevoIX) || !std::isfinite(NuevoIY) || NuevoCX < 1 || NuevoCY < 1 ||
      static_cast<int64_t>(NuevoCX) * NuevoCY > INT32_MAX)
    throw EArchivoCorrupto();
  IX = NuevoIX;
  IY = NuevoIY;
  CX = NuevoCX;
  CY = NuevoCY;
}

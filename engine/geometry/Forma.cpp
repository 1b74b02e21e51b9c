// Forma.cpp - free shapes: settings with inheritance, the figure, measures,
// transformations, drawing, copies, properties and the record.
#include "geometry/Forma.h"

#include "geometry/Dibujo.h"
#include "model/Flujo.h"
#include "model/Pieza.h"
#include "model/Rtl.h"
#include "model/Salida.h"
#include "model/Servicios.h"
#include "model/Tecnologia.h"
#include "model/VixExcepciones.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"
#include "nesting/BaseHods.h"
#include "nesting/Geometria.h"
#include "script/TeskalNombres.h"

#include <cmath>
#include <exception>
#include <vector>

namespace {
// Before 714 the reflection was a Boolean and an unused integer followed the
// refill multiplicity; before 718 there was no puzzle flag (a multiplicity
// below 1 meant no puzzle); before 722 every shape was placed.
constexpr int32_t VersionReflexionTriestado = 714, VersionPuzle = 718, VersionUbicar = 722;

// Copia returns the base type, so ownership is released and taken up again as T. The cast is
// unchecked: the copy must really be a T.
template <class T> std::unique_ptr<T> CopiaDe(const T &Fuente) {
  std::unique_ptr<TObjeto> C = Fuente.Copia();
  return std::unique_ptr<T>(static_cast<T *>(C.release()));
}

bool Opcion(const TVix *Vix, TOpcionSalida O) { return Vix && Vix->GetSalida() && Vix->GetSalida()->GetOpcion(O); }

// Propio is true when the setting is inherited: callers pass the test for a negative stored value.
// Scripts in automatic mode then read "auto" rather than the number in force.
Variant Auto(const TVix *Vix, bool Propio, const Variant &Efectivo) {
  if (Vix && Vix->GetModoAuto() && Propio)
    return Variant("auto");
  return Efectivo;
}
} // namespace

// --- Construction -----------------------------------------------------------------------------

TForma::TForma(TVix *Vix) : TItemTopol(Vix), Contornos(std::make_unique<TContornos>(Vix, this)) {}
TForma::TForma(TCole *Cole) : TItemTopol(Cole), Contornos(std::make_unique<TContornos>(Vix, this)) {}

// Settings come along, contours do not: the new shape starts with an empty collection of its own,
// and Asignar is what fills one from another shape.
TForma::TForma(const TForma &Source)
    : TItemTopol(Source), Sangria(Source.Sangria), Puzle(Source.Puzle), Relleno(Source.Relleno),
      Rotacion(Source.Rotacion), Reflexion(Source.Reflexion), MulPuzle(Source.MulPuzle),
      MulRelleno(Source.MulRelleno), Ubicar(Source.Ubicar), Contornos(std::make_unique<TContornos>(Vix, this)) {}

TForma::~TForma() {
  // A queued collection outlives the shape until the batch ends.
  Contornos->SetOwner(nullptr);
  DeleteAndNil(Contornos);
  LimpiarFig();
}

// Source must be a TForma, as the cast below is unchecked. The settings copied by the copy
// constructor are not touched here; this brings over the base data, the contours with their
// references, and the stamp.
void TForma::Asignar(const TObjeto &Source) {
  TItemTopol::Asignar(Source);
  const auto &F = static_cast<const TForma &>(Source);
  // Kept aside because adding contours can give this shape a new stamp through DoCambioGeometria.
  // Putting the source's back at the end lets IgualGeom answer at once for the pair.
  const int32_t SerieFuente = F.Serie;
  LimpiarFig();
  Contornos->Limpiar();
  // Every reference comes along: a shape copy places every copy the source does.
  for (int32_t I = 1; I <= F.Contornos->Contador(); ++I) {
    TContorno *C = F.GetCon(I);
    std::unique_ptr<TContorno> Nuevo = CopiaDe(*C);
    // The references go in before the contour joins the collection, so it arrives there complete.
    for (int32_t J = 1; J <= C->GetRefs()->Contador(); ++J)
      Nuevo->GetRefs()->Agregar(CopiaDe(*C->GetRef(J)));
    Contornos->Agregar(std::move(Nuevo));
  }
  Contornos->SetIDActual(F.Contornos->GetIDActual());
  // Same geometry, same stamp.
  Serie = SerieFuente;
  // Drops a figure that may have been built while the contours were coming in.
  LimpiarFig();
}

// --- Figure -----------------------------------------------------------------------------------

TFigura *TForma::GetFig() {
  // Built on first use and kept until LimpiarFig. When the build throws, the message is shown and
  // an empty figure takes its place, so the same error is not reported at each call and callers
  // still get a valid pointer. An empty figure makes GetActivo false.
  if (!Fig) {
    try {
      Fig = std::make_unique<TFigura>(this, true);
    } catch (const std::exception &E) {
      Host().MsgError(E.what());
      Fig = std::make_unique<TFigura>(this, false);
    }
  }
  return Fig.get();
}

// Unlike GetFig, lets the exception reach the caller. The new figure is finished before the old
// one is dropped, so a failure leaves the shape as it was.
void TForma::ComprobarFigura() {
  auto Nueva = std::make_unique<TFigura>(this, true);
  LimpiarFig();
  Fig = std::move(Nueva);
}

void TForma::LimpiarFig() {
  // The no-fit regions cached under the figure's identity describe geometry
  // that is gone: they leave the engine's shared base with the figure.
  if (Fig)
    MotorUbi::EliminarHods(Fig->GetMotor().GetId());
  Fig.reset();
}

// Crecida tells that just the gap has changed. Without a figure there is nothing to refresh,
// because the next GetFig reads the current settings anyway.
void TForma::ActualizarFig(bool Crecida) {
  if (!Fig)
    return;
  if (Crecida)
    Fig->ActualizarCrecida();
  else
    Fig->Actualizar();
  if (!Vix || Opcion(Vix, osGeomDiseno))
    return;
  // A gap that is not on show changes neither the drawn contours nor their measures, so totals and
  // placements are left alone.
  if (Crecida && !Opcion(Vix, osCrecerFiguras))
    return;
  CambioFigura();
}

// Totals are brought up to date at once, while the placements are left to an event queued in the
// job.
void TForma::CambioFigura() {
  if (!Vix)
    return;
  Vix->ActualizarTotales();
  Vix->Incluir(eActualizarUbicaciones);
}

// The figure's rectangle is relative to the shape's centre; adding the centre returns it to the
// shape's coordinates. With a centre at (50, 20), a left edge at -10 lands on 40.
TRRect TForma::GetRectDib() { return GetFig()->GetRect() + GetRect().Centro(); }

int64_t TForma::LargoFigura() const {
  TFiguraMotor &M = Figura()->GetMotor();
  // The union is tested first so that a figure without contours measures 0, whatever its empty
  // rectangle would give. These sizes are in internal units.
  return M.GetUnion().empty() ? 0 : M.GetRect().Largo();
}

int64_t TForma::AnchoFigura() const {
  TFiguraMotor &M = Figura()->GetMotor();
  return M.GetUnion().empty() ? 0 : M.GetRect().Ancho();
}

int64_t TForma::AreaFigura() const { return Figura()->GetMotor().GetArea(); }
int64_t TForma::AreaFiguraCrecida() const { return Figura()->GetMotor().GetAreaCreci(); }
int64_t TForma::PerimetroFigura() const { return Figura()->GetMotor().GetPerimetro(); }

// --- Settings ---------------------------------------------------------------------------------

float TForma::GetSangria() const {
  // The piece's distance wins over the shape's own gap, and the technology's is the last resort.
  // Distances between pieces are halved because both neighbours grow: 10 apart means 5 on each
  // side.
  if (Pieza)
    return Pieza->GetDistancia() / 2;
  if (Sangria >= 0)
    return static_cast<float>(Sangria);
  return Vix ? Vix->GetTecnologia()->GetDistanciaPiezas() / 2 : 0;
}

// Compares with the stored value, not with the one in force. A negative value means inherit. While
// the shape has a piece the value is stored, but GetSangria goes on answering from the piece.
void TForma::SetSangria(double Value) {
  if (std::fabs(Value - Sangria) < 1e-9)
    return;
  Sangria = Value;
  // The figure takes the new gap before listeners are told, so they do not read measures made with
  // the old one.
  ActualizarFig(true);
  NotificarCambio();
}

int32_t TForma::GetRotacion() const {
  // A piece that may not turn overrides both the shape's own step and the technology's.
  if (Pieza && !Pieza->GetPuedeRotar())
    return 0;
  if (Rotacion >= 0)
    return Rotacion;
  return Vix ? Vix->GetTecnologia()->GetRotacionFormas() : 0;
}

void TForma::SetRotacion(int32_t Value) {
  if (Value == Rotacion)
    return;
  // Negative values skip the normalising, which could turn the mark for an inherited step into a
  // real angle.
  Rotacion = Value >= 0 ? MotorUbi::Norm180(Value) : Value;
  NotificarCambio();
}

// Three states in one number: negative inherits from the technology, 0 is no and anything above is
// yes.
bool TForma::GetReflexion() const {
  if (Reflexion >= 0)
    return Reflexion != 0;
  return Vix && Vix->GetTecnologia()->GetReflejarFormas();
}

// Neither reflection nor rotation refreshes the figure: its contours are built without them, and
// CrearFigsCalc passes both to the engine separately.
void TForma::DoSetReflexion(int8_t Value) {
  if (Value == Reflexion)
    return;
  Reflexion = Value;
  NotificarCambio();
}

void TForma::SetPuzle(bool Value) {
  if (Value == Puzle)
    return;
  Puzle = Value;
  NotificarCambio();
}

void TForma::SetRelleno(bool Value) {
  if (Value == Relleno)
    return;
  Relleno = Value;
  NotificarCambio();
}

void TForma::SetMulPuzle(int32_t Value) {
  if (Value == MulPuzle)
    return;
  // At least one: 0 or a negative count is stored as 1. Having no puzzle is said with Puzle, not
  // with the count.
  MulPuzle = std::max(1, Value);
  NotificarCambio();
}

void TForma::SetMulRelleno(int32_t Value) {
  if (Value == MulRelleno)
    return;
  // Here 0 is a legal count, and negatives are raised to it.
  MulRelleno = std::max(0, Value);
  NotificarCambio();
}

void TForma::SetUbicar(bool Value) {
  if (Value == Ubicar)
    return;
  Ubicar = Value;
  NotificarCambio();
}

void TForma::RestoreTecno() {
  Sangria = -1;
  Rotacion = -1;
  Reflexion = -1;
  NotificarCambio();
}

// --- Geometry ---------------------------------------------------------------------------------

void TForma::DoCambioGeometria() {
  TItemTopol::DoCambioGeometria();
  // The figure is relative to the rectangle's centre: a translation keeps it.
  if (Moviendo)
    return;
  // The new stamp says that this geometry no longer equals any it was compared with, and the piece
  // carries the same one.
  Serie = SiguienteSerie();
  if (Pieza)
    Pieza->SetSerie(Serie);
  // The old figure goes before CambioFigura, so totals that ask for the figure build it from the
  // new geometry.
  LimpiarFig();
  CambioFigura();
}

// Rect is widened here, not reset, so its starting value has to be set before the call. Inactive
// contours and references count too.
void TForma::DoRect() {
  for (int32_t I = 1; I <= Contornos->Contador(); ++I) {
    TContorno *C = GetCon(I);
    for (int32_t J = 1; J <= C->GetRefs()->Contador(); ++J)
      Rect = Rect | C->GetRef(J)->GetRect();
  }
}

// A contour weighs as many times as it is placed: an outline of 100 placed twice with a hole of 10
// placed four times gives 200 - 40 = 160. Cables are left out. Overlaps are not discounted, unlike
// in the figure's area, which comes from the union.
void TForma::DoAreaMed() {
  double E = 0, H = 0;
  for (int32_t I = 1; I <= Contornos->Contador(); ++I) {
    TContorno *C = GetCon(I);
    if (C->GetTipoTopol() == ttExterior)
      E += C->GetAreaMed() * C->GetInstancias();
    else if (C->GetTipoTopol() == ttInterior)
      H += C->GetAreaMed() * C->GetInstancias();
  }
  AreaMed = std::fabs(E - H);
}

void TForma::DoLongitud() {
  double L = 0;
  for (int32_t I = 1; I <= Contornos->Contador(); ++I)
    L += GetCon(I)->GetLongitud() * GetCon(I)->GetInstancias();
  Longitud = L;
}

// Equal stamps settle the matter without looking at the geometry. Otherwise contours and
// references are compared by position, so the same contours in another order count as different.
bool TForma::IgualGeom(TItemGeom &Otro) {
  auto *F = dynamic_cast<TForma *>(&Otro);
  if (!F)
    return false;
  if (F->Serie == Serie)
    return true;
  if (!IgualTopol(*F) || Contornos->Contador() != F->Contornos->Contador())
    return false;
  for (int32_t I = 1; I <= Contornos->Contador(); ++I) {
    TContorno *A = GetCon(I), *B = F->GetCon(I);
    if (!A->IgualGeom(*B) || A->GetRefs()->Contador() != B->GetRefs()->Contador())
      return false;
    for (int32_t J = 1; J <= A->GetRefs()->Contador(); ++J)
      if (!A->GetRef(J)->IgualGeom(*B->GetRef(J)))
        return false;
  }
  // Sharing the stamp makes the next comparison of the two immediate, until one of them changes.
  F->Serie = Serie;
  return true;
}

void TForma::Escalar(double Factor) {
  // Zero, negative and tiny factors are ignored, as they would collapse or turn over the shape.
  if (Factor <= 1e-9)
    return;
  // The batch lasts until Lote leaves scope, so the contours' changes are handled as a group.
  TLoteCambios Lote(Vix);
  for (int32_t I = 1; I <= Contornos->Contador(); ++I)
    GetCon(I)->Escalar(Factor);
}

void TForma::Rotar(double Angulo) {
  TLoteCambios Lote(Vix);
  for (int32_t I = 1; I <= Contornos->Contador(); ++I)
    GetCon(I)->Rotar(Angulo);
}

void TForma::Reflejar(double Angulo) {
  TLoteCambios Lote(Vix);
  for (int32_t I = 1; I <= Contornos->Contador(); ++I)
    GetCon(I)->Reflejar(Angulo);
}

void TForma::Trasladar(const TRPoint &Desplazamiento) {
  TLoteCambios Lote(Vix);
  // While set, DoCambioGeometria returns before renewing the stamp or dropping the figure, which
  // stays right because it is relative to the centre.
  Moviendo = true;
  try {
    for (int32_t I = 1; I <= Contornos->Contador(); ++I)
      GetCon(I)->Trasladar(Desplazamiento);
  } catch (...) {
    // The flag must fall on failure as well; left up, later real changes would keep an outdated
    // figure.
    Moviendo = false;
    throw;
  }
  Moviendo = false;
}

// --- Drawing ----------------------------------------------------------------------------------

void TForma::Dibujar(TDibujo &Dibujo, const TRPoint &Offset, const TTrMat &M) {
  if (Opcion(Vix, osGeomDiseno))
    DibujarDise(Dibujo, Offset, M);
  else
    DibujarFig(Dibujo, Offset, M);
}

namespace {
// Filling takes both a brush with a style and the output option; the option is off without a job.
bool Rellenar(TDibujo &Dibujo, const TVix *Vix) {
  return Dibujo.GetBrocha().Estilo != ebNinguno && Opcion(Vix, osColorearFiguras);
}

// Holes are painted in the background over the filled outer contours.
void BrochaFondo(TDibujo &Dibujo) {
  TBrocha B = Dibujo.GetBrocha();
  B.Color = Dibujo.GetColor(clFondo);
  Dibujo.SetBrocha(B);
}

// A stopped drawing ends before the next reference. BeginRelle and EndRelle stay paired, and
// FinalizaRefCon is called even for a cancelled reference, with Cancelar telling it so. Cables are
// not filled, having no inside.
void DibujarRefs(TDibujo &Dibujo, TContorno *C, const TRPoint &Offset, const TTrMat &M, bool Relleno) {
  const bool Rellenar = Relleno && C->GetTipoTopol() != ttCable;
  for (int32_t J = 1; J <= C->GetRefs()->Contador() && !Dibujo.Detenido; ++J) {
    TRefCon *R = C->GetRef(J);
    if (Rellenar)
      Dibujo.BeginRelle();
    bool Cancelar = false;
    Dibujo.ComienzaRefCon(R, Cancelar);
    if (!Cancelar)
      R->Dibujar(Dibujo, Offset, M);
    Dibujo.FinalizaRefCon(R, Cancelar);
    if (Rellenar)
      Dibujo.EndRelle();
  }
}
} // namespace

void TForma::DibujarFig(TDibujo &Dibujo, const TRPoint &Offset, const TTrMat &M) {
  const bool Relleno = Rellenar(Dibujo, Vix);
  // The figure's points start from the shape's centre, so the transformed centre is added to the
  // offset to put them in place.
  const TRPoint C = GetRect().Centro() * M;
  TFigura *F = GetFig();
  std::vector<TContorFig *> Pila;
  auto Dibujar = [&](TContorFig *K) {
    Dibujo.Poligono(K->GetPoliLinea(), Offset + C, M, K->GetRect(), Relleno, K->GetTipoTopol());
  };
  // Outer contours are drawn at once; holes and cables wait in Pila, or a later filled outline
  // could cover them.
  for (int32_t I = 1; I <= F->Contador(); ++I) {
    TContorFig *K = F->GetCon(I);
    if (K->GetTipoTopol() == ttExterior)
      Dibujar(K);
    else
      Pila.push_back(K);
  }
  if (Relleno)
    BrochaFondo(Dibujo);
  // Goes through the waiting contours from last to first.
  for (auto It = Pila.rbegin(); It != Pila.rend(); ++It)
    Dibujar(*It);
}

// The same two passes as DibujarFig, but over the designed contours, one reference at a time and
// without the union. No centre is added, as these references are in the shape's own coordinates.
void TForma::DibujarDise(TDibujo &Dibujo, const TRPoint &Offset, const TTrMat &M) {
  const bool Relleno = Rellenar(Dibujo, Vix);
  std::vector<TContorno *> Pila;
  for (int32_t I = 1; I <= Contornos->Contador(); ++I) {
    TContorno *C = GetCon(I);
    if (C->GetTipoTopol() == ttExterior)
      DibujarRefs(Dibujo, C, Offset, M, Relleno);
    else
      Pila.push_back(C);
  }
  if (Relleno)
    BrochaFondo(Dibujo);
  for (auto It = Pila.rbegin(); It != Pila.rend(); ++It)
    DibujarRefs(Dibujo, *It, Offset, M, Relleno);
}

// --- Life in the job --------------------------------------------------------------------------

bool TForma::GetActivo() const {
  // The piece's own activity: the piece asks its shape in turn.
  const bool Propio = Pieza ? Pieza->TFormato::GetActivo() : TItemTopol::GetActivo();
  // A shape with nothing to place is not active, whatever its flag says. Asking may build the
  // figure, and report an error if that fails; the test is skipped when the flag is already off.
  return Propio && Figura()->Contador() > 0;
}

void TForma::SetActivo(bool Value) {
  // Compared with the activity in force, which also depends on the figure, not with the flag
  // alone.
  if (Value == GetActivo())
    return;
  if (!Pieza) {
    TItemTopol::SetActivo(Value);
    return;
  }
  // With a piece the activity belongs to the piece; the shape is marked invalid and passes the
  // value on.
  Estado |= eoInvalidado;
  Pieza->SetActivo(Value);
  NotificarCambio();
}

// A shape without a piece answers false; otherwise the piece decides.
bool TForma::PuedeNotificar() const { return Pieza && Pieza->PuedeNotificar(); }

void TForma::NotificarCambio() {
  TItemTopol::NotificarCambio();
  if (Pieza)
    Pieza->NotificarCambio();
}

void TForma::SetVix(TVix *NuevoVix) {
  TItemTopol::SetVix(NuevoVix);
  // The contours keep a job pointer of their own and must move along with the shape.
  Contornos->SetVix(NuevoVix);
}

std::string TForma::Referencia() const {
  if (Pieza)
    return Pieza->Referencia();
  return RSForma.Texto() + Rtl::IntToStr(ID);
}

// --- Properties -------------------------------------------------------------------------------

Variant TForma::GetProp(int32_t Code) {
  Code &= ~mpForma;
  // The contour bit is looked at before the figure's. Nested codes leave here with the shape's bit
  // already cleared.
  if (Code & mpContorno)
    return Contornos->GetProp(Code);
  if (Code & mpFigura)
    return GetFig()->GetProp(Code);
  switch (NumeroProp(Code)) {
  case 70: return Variant::Objeto(Contornos.get());
  case 177: return Variant(Ubicar);
  // For these three settings a negative stored value is what marks them as inherited.
  case 121: return Auto(Vix, Sangria < 0, Variant::Sencillo(GetSangria()));
  case 88: return Auto(Vix, Rotacion < 0, Variant(GetRotacion()));
  case 127: return Auto(Vix, Reflexion < 0, Variant(GetReflexion()));
  case 175: return Variant(Puzle);
  case 123: return Variant(Relleno);
  case 27: return Variant(MulPuzle);
  case 62: return Variant(MulRelleno);
  case 156: return Variant::Objeto(GetFig());
  case 59: return Variant::Objeto(Pieza);
  default: return TItemTopol::GetProp(Code);
  }
}

void TForma::SetProp(int32_t Code, const Variant &Value) {
  Code &= ~mpForma;
  if (Code & mpContorno) {
    Contornos->SetProp(Code, Value);
    return;
  }
  if (Code & mpFigura) {
    GetFig()->SetProp(Code, Value);
    return;
  }
  switch (NumeroProp(Code)) {
  case 177: SetUbicar(VarToBool(Value)); return;
  // An automatic value is stored as -1, the mark for inherit. Other values go through the job's
  // units when there is a job, and are taken as plain numbers otherwise.
  case 121: SetSangria(AutoVarValue(Value) ? -1.0 : (Vix ? Vix->UserDim(Value) : VarToDbl(Value))); return;
  case 88: SetRotacion(VarToAutoInt(Value)); return;
  case 127: DoSetReflexion(static_cast<int8_t>(VarToAutoBool(Value))); return;
  case 175: SetPuzle(VarToBool(Value)); return;
  case 123: SetRelleno(VarToBool(Value)); return;
  case 27: SetMulPuzle(VarToInt(Value)); return;
  case 62: SetMulRelleno(VarToInt(Value)); return;
  default: TItemTopol::SetProp(Code, Value);
  }
}

void TForma::Props(AByte &Codes) const {
  TItemTopol::Props(Codes);
  for (uint8_t N : {70, 177, 121, 88, 127, 175, 123, 27, 62, 156, 59})
    Codes.push_back(N);
}

void TForma::Relaciones(TRelaciones &Rel) const {
  Rel.clear();
  TRelacion Propia;
  Props(Propia.Props);
  FiltrarProps(Propia.Props, {1, 70, 97, 107});
  Propia.Mascara = mpForma;
  Propia.Nombre = TTeskal::NombreObj(opForma);
  Rel.push_back(Propia);
  TContorno C(Vix);
  // Without a shape and without calculation the figure costs nothing; it and C serve just to list
  // their relations, which then get the shape's bit added.
  TFigura F(nullptr, false);
  for (const TObjeto *Parte : {static_cast<const TObjeto *>(&C), static_cast<const TObjeto *>(&F)}) {
    TRelaciones De;
    Parte->Relaciones(De);
    for (TRelacion &R : De) {
      R.Mascara |= mpForma;
      Rel.push_back(R);
    }
  }
}

// --- Record -----------------------------------------------------------------------------------

void TForma::Write(TWriter &W) const {
  // The order of the fields is the format, and Read has to follow it step by step. Stored values
  // are written, not those in force, so an inherited setting is still inherited after loading.
  TItem::Write(W);
  W.WriteBoolean(Ubicar);
  W.WriteDouble(Sangria);
  W.WriteInteger(Rotacion);
  // The signed value travels as one byte: -1 is written as 255, and the cast in Read turns it back
  // into -1.
  uint8_t B = static_cast<uint8_t>(Reflexion);
  W.Write(&B, 1);
  W.WriteBoolean(Puzle);
  W.WriteBoolean(Relleno);
  W.WriteInteger(MulPuzle);
  W.WriteInteger(MulRelleno);
  W.WriteInteger(Contornos->Contador());
  for (int32_t I = 1; I <= Contornos->Contador(); ++I)
    GetCon(I)->Write(W);
}

void TForma::Read(TReader &R, int32_t Version) {
  TItem::Read(R, Version);
  // Older records have no such field, so Ubicar keeps the value it had before reading.
  if (Version >= VersionUbicar)
    Ubicar = R.ReadBoolean();
  const double S = R.ReadDouble();
  // The gap grows every figure: a value that is not a number poisons them all.
  if (!std::isfinite(S))
    throw EArchivoCorrupto();
  Sangria = S;
  Rotacion = R.ReadInteger();
  if (Version >= VersionReflexionTriestado) {
    uint8_t B;
    R.Read(&B, 1);
    Reflexion = static_cast<int8_t>(B);
  } else {
    Reflexion = R.ReadBoolean() ? 1 : 0;
  }
  if (Version >= VersionPuzle)
    Puzle = R.ReadBoolean();
  Relleno = R.ReadBoolean();
  MulPuzle = R.ReadInteger();
  // An old record with a multiplicity of 0 becomes no puzzle with a count of 1, which keeps the
  // minimum that SetMulPuzle imposes.
  if (Version < VersionPuzle && MulPuzle < 1) {
    Puzle = false;
    MulPuzle = 1;
  }
  MulRelleno = R.ReadInteger();
  // The value is thrown away, but must be read for the next fields to line up.
  if (Version < VersionReflexionTriestado)
    R.ReadInteger();
  // The old figure and contours go before the new ones come in, so reading into a used shape does
  // not mix both.
  LimpiarFig();
  Contornos->Limpiar();
  const int32_t N = R.ReadInteger();
  if (N < 0)
    throw EArchivoCorrupto();
  for (int32_t I = 0; I < N; ++I) {
    // A false count, however large, stops where the data ends instead of creating contours up to
    // N.
    if (R.FinDeDatos())
      throw EArchivoCorrupto();
    auto C = std::make_unique<TContorno>(Vix);
    C->Read(R, Version);
    Contornos->Agregar(std::move(C));
  }
  if (N > 0)
    Contornos->SetIDActual(1);
  // The qualified call runs the base step alone: this class's override, with its new stamp and its
  // update of totals and placements, is passed over. The figure is built when first asked for.
  TItemTopol::DoCambioGeometria();
}

// Pieza.cpp - pieces: sizes and shapes, rotation and overlap rules, gaps,
// margins, edge bands, costs and the record.
#include "model/Pieza.h"

#include "model/Cinta.h"
#include "model/Flujo.h"
#include "model/Grupo.h"
#include "model/Rtl.h"
#include "model/Salida.h"
#include "model/Tecnologia.h"
#include "model/Totales.h"
#include "model/Unidades.h"
#include "model/VixExcepciones.h"
#include "model/VixUtils.h"
#include "model/VixUtilsItems.h"
#include "model/Vixorio.h"
#include "script/TeskalNombres.h"

#include <cmath>

namespace {
// Older files store the rotation flag as a Boolean; only from this version
// does the record carry the gap, the margin and the overlap flag; files up to
// 725 refer to shapes stored apart.
constexpr int32_t VersionRotacionTriestado = 714, VersionDistancias = 722, VersionFormaPropia = 726;
// The order matches TCanto, so index K means the same side here and in Cintas. GetProp and SetProp
// test these masks to route a code to a band, and Relaciones hands them out.
constexpr int32_t MascarasCanto[4] = {mpCintaIzq, mpCintaDer, mpCintaInf, mpCintaSup};
} // namespace

// A new piece draws its own Serie; only the copy constructor starts with the stamp of another
// piece.
TPieza::TPieza(TVix *Vix) : TFormato(Vix), Serie(SiguienteSerie()) {}
TPieza::TPieza(TCole *Cole) : TFormato(Cole), Serie(SiguienteSerie()) {}

// The copy keeps the Serie of its source, so both count as the same piece until a size setter or
// SetSerie changes one of them. The shape is cloned, because each piece is the sole owner of its
// shape.
TPieza::TPieza(const TPieza &Source)
    : TFormato(Source), CostoNeto(0), PuedeRotar(Source.PuedeRotar), Distancia(Source.Distancia),
      Margen(Source.Margen), Solapar(Source.Solapar), Serie(Source.Serie) {
  if (Source.Forma) {
    std::unique_ptr<TObjeto> C = Source.Forma->Copia();
    Forma.reset(static_cast<TForma *>(C.release()));
    // The clone must name this piece as its owner: SetForma rejects a shape that belongs to
    // another piece.
    Forma->SetPieza(this);
    Forma->Estado &= static_cast<TEstadoObjeto>(~eoCopiado);
  }
}

TPieza::~TPieza() = default;

// --- Sizes ------------------------------------------------------------------------------------

float TPieza::GetLargo() const {
  // The size stored in TFormato counts for plain pieces, for bars and outside a job. In the other
  // cases the shape's figure gives it, in internal integer units that only the job can convert.
  if (!Forma || (Vix && Vix->GetEsBarras()) || !Vix)
    return TFormato::GetLargo();
  return static_cast<float>(Vix->GetUnidades()->IntToDouble(Forma->LargoFigura()));
}

float TPieza::GetAncho() const {
  if (!Forma || (Vix && Vix->GetEsBarras()) || !Vix)
    return TFormato::GetAncho();
  return static_cast<float>(Vix->GetUnidades()->IntToDouble(Forma->AnchoFigura()));
}

void TPieza::SetLargo(float Value) {
  // With a shape the size is derived, so a direct write is refused. Each accepted write draws a
  // new Serie, since a piece of another size is no longer the same one across jobs.
  if (Forma)
    throw EVix(RSSoloLecturaForma.Texto());
  TFormato::SetLargo(Value);
  Serie = SiguienteSerie();
}

void TPieza::SetAncho(float Value) {
  if (Forma)
    throw EVix(RSSoloLecturaForma.Texto());
  TFormato::SetAncho(Value);
  Serie = SiguienteSerie();
}

double TPieza::GetAreaMed() const {
  if (!Forma || !Vix || Vix->GetEsBarras())
    return TFormato::GetAreaMed();
  // With this option the area comes from the shape itself, without it from the figure, converted
  // from internal units. GetLongitud makes the same choice, so that area and perimeter describe
  // the same geometry.
  if (Vix->GetSalida()->GetOpcion(osGeomDiseno))
    return Forma->GetAreaMed();
  return Vix->GetUnidades()->AreaIntToMed(Forma->AreaFigura());
}

double TPieza::GetLongitud() const {
  // A bar counts its length alone, while a plain 600 × 400 piece gives the whole outline, 2 × (600
  // + 400) = 2000.
  if (Vix && Vix->GetEsBarras())
    return GetLargo();
  if (!Forma || !Vix)
    return 2.0 * (static_cast<double>(GetLargo()) + GetAncho());
  if (Vix->GetSalida()->GetOpcion(osGeomDiseno))
    return Forma->GetLongitud();
  return Vix->GetUnidades()->IntToDouble(Forma->PerimetroFigura());
}

double TPieza::GetPerimetro() const { return Vix ? Vix->GetUnidades()->DoubleToUC(GetLongitud()) : GetLongitud(); }
double TPieza::GetPerimTotal() { return GetPerimetro() * GetReal().ComoDouble(); }

// The result is in internal units and the piece must be in a job. For bars it is a length, not an
// area.
int64_t TPieza::AreaCalc() const {
  if (Vix->GetEsBarras())
    return Vix->InternalDim(GetLargo());
  // One factor is widened to 64 bits before the product: 100000 × 100000 is 10000000000, more than
  // 32 bits can hold.
  if (!Forma)
    return static_cast<int64_t>(Vix->InternalDim(GetAncho())) * Vix->InternalDim(GetLargo());
  return Forma->AreaFigura();
}

double TPieza::GetAprov() { return Vix ? Porcentaje(GetAreaTotal(), Vix->GetAreaAprov()) : 0; }

int64_t TPieza::GetCostoTotal() {
  if (!Vix)
    return 0;
  return static_cast<int64_t>(Rtl::RoundDouble(static_cast<double>(Vix->GetCostoMats()) * GetAprov()));
}

int64_t TPieza::GetCostoNeto() {
  // The net cost is worked out on demand: while the totals are marked as pending, the whole job is
  // recalculated before the field is read. GetCostoNetoSinCalcular skips this step.
  if (Vix && Vix->Tiene(eActualizarTotales))
    Vix->CalcularTotales();
  return CostoNeto;
}

// Negative while pieces are still missing: 8 made of 10 ordered gives -2.
Variant TPieza::GetRealVsOrden() const { return GetReal() - Variant(Cantidad); }

void TPieza::Escalar(double F) {
  if (Forma) {
    Forma->Escalar(F);
    return;
  }
  // The fields are written directly, so unlike SetLargo and SetAncho this draws no new Serie: the
  // piece is the same one in another unit.
  Largo = static_cast<float>(Largo * F);
  Ancho = static_cast<float>(Ancho * F);
}

// --- Rules -----------------------------------------------------------------------------------------

bool TPieza::GetPuedeRotar() const {
  if (!Vix || Vix->GetEsBarras())
    return false;
  if (!Forma && EQ(GetLargo(), GetAncho(), 1e-9))
    return false; // a square piece gains nothing by turning
  if (PuedeRotar < 0)
    return Vix->GetTecnologia()->GetRotarPiezas();
  return PuedeRotar != 0;
}

void TPieza::DoSetPuedeRotar(int8_t Value) {
  // All negative values become -1, so that setting -5 on a piece that already inherits compares
  // equal below and announces no change.
  if (Value < 0)
    Value = -1;
  if (Value == PuedeRotar)
    return;
  PuedeRotar = Value;
  NotificarCambio();
}

bool TPieza::GetRotar90() const {
  if (!GetPuedeRotar())
    return false;
  if (!Forma)
    return true;
  int32_t Paso = Forma->GetRotacion();
  // A quarter turn must be a whole number of the shape's steps: 45 fits twice, but 60 leaves 30
  // and 180 leaves 90, so both give false. Zero is tested first because the remainder would divide
  // by it.
  return Paso != 0 && 90 % Paso == 0;
}

bool TPieza::GetSolapar() const {
  if (Solapar < 0)
    return Vix && Vix->GetTecnologia()->GetSolaparPiezas();
  return Solapar != 0;
}

void TPieza::DoSetSolapar(int8_t Value) {
  if (Value < 0)
    Value = -1;
  if (Value == Solapar)
    return;
  Solapar = Value;
  // Overlap changes the sign of GetDistancia, so the shape's figure is refreshed before the change
  // is announced.
  if (Forma)
    Forma->ActualizarFig(true);
  NotificarCambio();
}

// The first source that is set wins: the shape's indent, then the piece's own distance, then the
// technology's. Zero is a valid own distance; only a negative one inherits. An indent of 2.5 gives
// a distance of 5.
float TPieza::GetDistancia() const {
  float D;
  // The shape's own indent: its effective one is half of this distance.
  if (Forma && Forma->GetSangriaPropia() >= 0)
    D = static_cast<float>(2 * Forma->GetSangriaPropia());
  else if (Distancia >= 0)
    D = Vix ? static_cast<float>(Vix->GetUnidades()->Normaliza(Distancia)) : Distancia;
  else
    D = Vix ? std::fabs(Vix->GetTecnologia()->GetDistanciaPiezas()) : 0;
  // Overlap is expressed as a negative gap. TryDistribucion adds it to the size, so a piece of 100
  // with a distance of 4 advances 104, or 96 when it overlaps.
  return GetSolapar() ? -D : D;
}

void TPieza::SetDistancia(float Value) {
  if (std::fabs(static_cast<double>(Value) - Distancia) < 1e-9)
    return;
  Distancia = Value;
  if (Forma)
    Forma->ActualizarFig(true);
  NotificarCambio();
}

float TPieza::GetMargen() const {
  if (!Vix)
    return Margen;
  const TUnidades *U = Vix->GetUnidades();
  double M = Margen >= 0 ? U->Normaliza(Margen) : Vix->GetTecnologia()->GetMargenPiezas();
  // The margin must cover half of what this piece's gap exceeds the technology's. With gaps of 10
  // and 4, H is (10 - 4) / 2 = 3, so a margin of 2 is raised to 3 and one of 5 stays.
  double H = (static_cast<double>(GetDistancia()) - Vix->GetTecnologia()->GetDistanciaPiezas()) / 2;
  if (M < H - 1e-9) {
    M = U->Normaliza(H);
    // If normalising has lowered H, one internal unit is added so that rounding does not leave the
    // margin short.
    if (H > M + 1e-9)
      M += U->IntToDouble(1);
  }
  return static_cast<float>(M);
}

void TPieza::SetMargen(float Value) {
  if (std::fabs(static_cast<double>(Value) - Margen) < 1e-9)
    return;
  Margen = Value;
  NotificarCambio();
}

// --- Shape -------------------------------------------------------------------------------------------

void TPieza::SetForma(std::unique_ptr<TForma> Value) {
  if (Value.get() == Forma.get())
    return;
  if (Value && Value->GetPieza() && Value->GetPieza() != this)
    RaiseAccionInvalida(Value->ClassName());
  if (Vix)
    Vix->DescartarFormas();
  // The job drops its references while the old shape is still in place, and the shape loses its
  // link to the piece before it is released.
  if (Forma) {
    if (Vix)
      Vix->EliminaRefPieza(this);
    // A queued shape outlives the piece until the batch ends.
    Forma->SetPieza(nullptr);
    DeleteAndNil(Forma);
  }
  Forma = std::move(Value);
  // A null value removes the shape. The piece then announces the change itself, as there is no
  // shape left to do it.
  if (!Forma) {
    NotificarCambio();
    return;
  }
  Forma->SetPieza(this);
  if (Forma->GetVix() != Vix)
    Forma->SetVix(Vix);
  Forma->Estado &= static_cast<TEstadoObjeto>(~eoCopiado);
  Forma->NotificarCambio();
}

void TPieza::SetVix(TVix *NuevoVix) {
  TFormato::SetVix(NuevoVix);
  // The shape keeps its own job pointer, which must follow the piece's.
  if (Forma)
    Forma->SetVix(NuevoVix);
}

// --- Edge bands ----------------------------------------------------------------------------------------

void TPieza::ActualizarTotalCinta(TCanto C, int32_t Signo) {
  TCinta *Cinta = Cintas[C];
  if (!Cinta || !Vix)
    return;
  // The band's old figures leave the job's totals before AgregarCantos alters them and the new
  // ones enter afterwards. Without this pair the job's totals would drift from the band's.
  Vix->ActualizarTotalCinta(Cinta, -1);
  // Left and right bands run along the width, bottom and top ones along the length. For a left
  // band on a width of 600, with 4 pieces made and Signo -1, AgregarCantos receives -2400 and -4.
  double Lado = C == cIzq || C == cDer ? GetAncho() : GetLargo();
  Variant N = GetReal() * Variant(Signo);
  Cinta->AgregarCantos(Lado * N.ComoDouble(), N);
  Vix->ActualizarTotalCinta(Cinta, +1);
}

void TPieza::SetCinta(TCanto C, TCinta *Cinta) {
  if (Cinta == Cintas[C])
    return;
  // A band must come from this job's own collection: the record stores just its ID, which Read
  // looks up there.
  if (Cinta && (!Vix || Cinta->GetCole() != Vix->GetCintas()))
    throw EVix(RSObjetoNoInsertado.Texto());
  // Sides of pieces already made are counted in the old band. ActualizarTotalCinta works on
  // whatever Cintas[C] holds, so the removal must run before the swap and the addition after it.
  if (RealComoDouble() > 0) {
    ActualizarTotalCinta(C, -1);
    Cintas[C] = Cinta;
    ActualizarTotalCinta(C, +1);
    NotificarCambio();
    Vix->GetObjetoTotales()->NotificarCambio();
    return;
  }
  Cintas[C] = Cinta;
  NotificarCambio();
}

std::string TPieza::GetRefCinta(TCanto C) const { return Cintas[C] ? Cintas[C]->Referencia() : std::string(); }

std::string TPieza::GetListaCintas() const {
  // A side without a band leaves its place empty: bands A on the left and B at the bottom give
  // "A,,B,".
  return GetRefCinta(cIzq) + "," + GetRefCinta(cDer) + "," + GetRefCinta(cInf) + "," + GetRefCinta(cSup);
}

bool TPieza::GetCanteada() const { return Cintas[0] || Cintas[1] || Cintas[2] || Cintas[3]; }

void TPieza::InicializarTotales() {
  Real = int32_t(0);
  CostoNeto = 0;
}

// --- Life in the job ----------------------------------------------------------------------------------

bool TPieza::GetActivo() const { return TFormato::GetActivo() && (!Forma || Forma->GetActivo()); }

void TPieza::DoActivar() { TFormato::DoActivar(); }
void TPieza::DoColor() { TFormato::DoColor(); }

void TPieza::DoRestoreTecno() {
  PuedeRotar = -1;
  if (Forma)
    Forma->RestoreTecno();
}

void TPieza::AlInsertar() {
  if (Forma && Vix)
    Vix->DescartarFormas();
  TFormato::AlInsertar();
}

void TPieza::AlEliminar() {
  // References to the piece go first, while it still has its shape; the base class finishes the
  // removal last.
  if (Vix)
    Vix->EliminaRefPieza(this);
  if (Forma) {
    Forma->SetPieza(nullptr);
    DeleteAndNil(Forma);
    if (Vix)
      Vix->DescartarFormas();
  }
  TFormato::AlEliminar();
}

std::string TPieza::GetFormatoRef() const { return Vix ? Vix->GetSalida()->GetFormatoSal(fsRefPieza) : std::string(); }

std::string TPieza::Referencia() const {
  std::string R = TFormato::Referencia();
  // A piece without a reference of its own is named by the word for piece and its ID.
  return R.empty() ? RSPieza.Texto() + Rtl::IntToStr(ID) : R;
}

// --- Properties -------------------------------------------------------------------------------------------

namespace {
Variant Tri(const TVix *Vix, int8_t Propio, bool Efectivo) {
  // In automatic mode an inherited setting reads as "auto" instead of its effective value, so the
  // reader can tell it from one set on the piece.
  if (Vix && Vix->GetModoAuto() && Propio < 0)
    return Variant("auto");
  return Variant(Efectivo);
}
} // namespace

Variant TPieza::GetProp(int32_t Code) {
  // The piece's own bit is dropped first. A band or shape bit that remains sends the code to that
  // object, and if the piece has none the answer is an empty Variant.
  Code &= ~mpPieza;
  for (int K = 0; K < 4; ++K)
    if (Code & MascarasCanto[K])
      return Cintas[K] ? Cintas[K]->GetProp(Code) : Variant();
  if (Code & mpForma)
    return Forma ? Forma->GetProp(Code) : Variant();
  switch (NumeroProp(Code)) {
  case 7: return Variant(GetRotar90());
  case 34: return GetRealVsOrden();
  case 42: return Variant(GetAprov());
  // Codes 54 to 57 follow TCanto: 56 - 54 = 2 is cInf.
  case 54: case 55: case 56: case 57: return Variant::Objeto(Cintas[NumeroProp(Code) - 54]);
  case 60: return Variant::Objeto(Forma.get());
  case 106: return Variant(GetPerimetro());
  case 139: return Variant(GetLongitud());
  case 157: return Variant::Moneda(GetCostoNeto());
  case 168: return Tri(Vix, PuedeRotar, GetPuedeRotar());
  case 178: return Tri(Vix, Solapar, GetSolapar());
  case 173:
    if (Vix && Vix->GetModoAuto() && Margen < 0)
      return Variant("auto");
    return Variant::Sencillo(GetMargen());
  case 176:
    if (Vix && Vix->GetModoAuto() && Distancia < 0)
      return Variant("auto");
    return Variant::Sencillo(GetDistancia());
  default: return TFormato::GetProp(Code);
  }
}

void TPieza::SetProp(int32_t Code, const Variant &Value) {
  Code &= ~mpPieza;
  for (int K = 0; K < 4; ++K)
    if (Code & MascarasCanto[K]) {
      // The write reaches the band itself, so other pieces that use the same band see it too.
      // Without a band the value is dropped.
      if (Cintas[K])
        Cintas[K]->SetProp(Code, Value);
      return;
    }
  if (Code & mpForma) {
    if (Forma)
      Forma->SetProp(Code, Value);
    return;
  }
  switch (NumeroProp(Code)) {
  case 54: case 55: case 56: case 57:
    // Outside a job the band passed is null, which clears the side.
    SetCinta(static_cast<TCanto>(NumeroProp(Code) - 54),
             Vix ? static_cast<TCinta *>(VarToItem(Value, *Vix->GetCintas())) : nullptr);
    return;
  case 60: {
    // A value that holds no shape leaves F null, and SetForma then removes the current shape.
    auto *F = dynamic_cast<TForma *>(VarAsIDravo(Value));
    if (F && F->GetPieza() != nullptr && F->GetPieza() != this)
      RaiseAccionInvalida(F->ClassName());
    // A shape handed by a script lives elsewhere: the piece takes a copy.
    std::unique_ptr<TForma> Copia;
    if (F) {
      std::unique_ptr<TObjeto> C = F->Copia();
      Copia.reset(static_cast<TForma *>(C.release()));
    }
    SetForma(std::move(Copia));
    return;
  }
  case 168: DoSetPuedeRotar(static_cast<int8_t>(VarToAutoBool(Value))); return;
  case 178: DoSetSolapar(static_cast<int8_t>(VarToAutoBool(Value))); return;
  // Automatic is stored as -1, which GetMargen takes as inherited. Other values are read as user
  // dimensions inside a job and as plain numbers outside one.
  case 173: SetMargen(AutoVarValue(Value) ? -1.0f : static_cast<float>(Vix ? Vix->UserDim(Value) : VarToDbl(Value))); return;
  case 176: SetDistancia(AutoVarValue(Value) ? -1.0f : static_cast<float>(Vix ? Vix->UserDim(Value) : VarToDbl(Value))); return;
  default: TFormato::SetProp(Code, Value);
  }
}

void TPieza::Props(AByte &Codes) const {
  TFormato::Props(Codes);
  for (uint8_t N : {139, 106, 168, 176, 173, 178, 60, 54, 55, 56, 57, 42, 157, 34})
    Codes.push_back(N);
}

// Describes what can be reached from a piece: its own properties, then those of its group, its
// four bands and its shape. The temporary objects serve only to be asked for theirs. Each mask
// includes mpPieza, the bit that GetProp and SetProp strip before routing.
void TPieza::Relaciones(TRelaciones &Rel) const {
  Rel.clear();
  TRelacion Propia;
  Props(Propia.Props);
  FiltrarProps(Propia.Props, {1, 21, 97, 107});
  Propia.Mascara = mpPieza;
  Propia.Nombre = TTeskal::NombreObj(opPieza);
  Rel.push_back(Propia);
  TGrupo G(Vix);
  TRelaciones RG;
  G.Relaciones(RG);
  RG[0].Mascara |= mpPieza;
  Rel.push_back(RG[0]);
  TCinta C(Vix);
  TRelaciones RC;
  C.Relaciones(RC);
  const int32_t Objetos[4] = {opCintaIzq, opCintaDer, opCintaInf, opCintaSup};
  for (int K = 0; K < 4; ++K) {
    // One band description is copied for the four sides; the mask and the name tell them apart.
    TRelacion R = RC[0];
    R.Mascara = MascarasCanto[K] | mpPieza;
    R.Nombre = TTeskal::NombreObj(Objetos[K]);
    Rel.push_back(R);
  }
  TForma F(Vix);
  TRelaciones RF;
  F.Relaciones(RF);
  for (TRelacion &R : RF) {
    R.Mascara |= mpPieza;
    Rel.push_back(R);
  }
}

// --- Record -----------------------------------------------------------------------------------------------

void TPieza::Write(TWriter &W) const {
  // Read takes the fields in this same order, so a change here needs a matching change there and a
  // new version limit.
  TFormato::Write(W);
  // Inherited, -1, is stored as byte 255, and Read recovers the sign through int8_t.
  uint8_t B = static_cast<uint8_t>(PuedeRotar);
  W.Write(&B, 1);
  W.WriteSingle(Distancia);
  W.WriteSingle(Margen);
  B = static_cast<uint8_t>(Solapar);
  W.Write(&B, 1);
  for (TCinta *C : Cintas)
    W.WriteInteger(C ? C->GetID() : 0);
  W.WriteBoolean(Forma != nullptr);
  if (Forma)
    Forma->Write(W);
}

void TPieza::Read(TReader &R, int32_t Version) {
  TFormato::Read(R, Version);
  if (Version >= VersionRotacionTriestado) {
    uint8_t B;
    R.Read(&B, 1);
    // Any byte ends up as one of the three states: 255 becomes -1, and 5 becomes 1.
    PuedeRotar = static_cast<int8_t>(B) < 0 ? -1 : static_cast<int8_t>(B > 1 ? 1 : B);
  } else {
    PuedeRotar = R.ReadBoolean() ? 1 : 0;
  }
  // For older records the three fields keep what they held, which in a new piece is -1, inherited.
  if (Version >= VersionDistancias) {
    Distancia = R.ReadSingle();
    Margen = R.ReadSingle();
    uint8_t B;
    R.Read(&B, 1);
    Solapar = static_cast<int8_t>(B) < 0 ? -1 : static_cast<int8_t>(B > 1 ? 1 : B);
    // NaN or infinity would spoil every later size calculation, so the record is rejected.
    if (!std::isfinite(Distancia) || !std::isfinite(Margen))
      throw EArchivoCorrupto();
  }
  for (TCinta *&C : Cintas) {
    int32_t Id = R.ReadInteger();
    C = nullptr;
    if (Id == 0)
      continue;
    // IDs count from 1 and 0 means no band. The job's bands must be loaded before its pieces, or a
    // valid ID would fail this test.
    if (!Vix || Id < 1 || Id > Vix->GetCintas()->Contador())
      throw EArchivoCorrupto();
    C = Vix->GetCinta(Id);
  }
  std::unique_ptr<TForma> F;
  if (Version < VersionFormaPropia) {
    int32_t Indice = R.ReadInteger();
    if (Indice != 0) {
      // The index counts from 1, so 3 refers to slot 2. An empty slot is an error too: a shape is
      // moved out when a piece takes it, so a second piece naming the same index is rejected.
      if (!Vix || Indice < 1 || static_cast<size_t>(Indice) > Vix->FormasTemporales.size() ||
          !Vix->FormasTemporales[static_cast<size_t>(Indice - 1)])
        throw EArchivoCorrupto();
      F = std::move(Vix->FormasTemporales[static_cast<size_t>(Indice - 1)]);
    }
  } else if (R.ReadBoolean()) {
    F = std::make_unique<TForma>(Vix);
    F->Read(R, Version);
  }
  // The new shape replaces the old one only after it has been read in full, so a failure above
  // leaves the old shape in place.
  Forma = std::move(F);
  if (Forma)
    Forma->SetPieza(this);
}

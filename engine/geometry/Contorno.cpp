// Contorno.cpp - contours: measures, polyline, transformations, reversal,
// drawing, merging of equal contours and the record.
#include "geometry/Contorno.h"

#include "geometry/Dibujo.h"
#include "model/Cadenas.h"
#include "model/Flujo.h"
#include "model/Forma.h"
#include "model/Rtl.h"
#include "model/Ubicacion.h"
#include "model/VixExcepciones.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"
#include "script/TeskalNombres.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace {
// Files before 704 store an integer that nothing reads before the kind;
// before 701 the kinds from the open chain on were numbered one higher;
// before 720 the automatic arc tolerance was written out as 0.005.
constexpr int32_t VersionSinEnteroPrevio = 704, VersionTiposTopol = 701, VersionAproxAuto = 720;
constexpr double AproxLinPorDefecto = 0.005;

const TCadenaRecurso RSCon{"RSCon", "Con"};

// Copia hands back a plain TObjeto, so ownership is released and taken up again under the wanted
// type. The cast is unchecked: it holds only while Copia returns an object of Fuente's own class.
template <class T> std::unique_ptr<T> CopiaDe(const T &Fuente) {
  std::unique_ptr<TObjeto> C = Fuente.Copia();
  return std::unique_ptr<T>(static_cast<T *>(C.release()));
}
} // namespace

// Without a job, or with a job that has no location settings, the tolerance falls back to 0.005.
double AproxLinAuto(const TVix *Vix) {
  return Vix && Vix->GetUbicacion() ? Vix->GetUbicacion()->GetAproxLin() : AproxLinPorDefecto;
}

// --- Construction -----------------------------------------------------------------------------

TContorno::TContorno(TVix *Vix)
    : TItemTopol(Vix), Segmentos(std::make_unique<TSegmentos>(Vix, this)),
      Refs(std::make_unique<TRefsCon>(Vix, this)) {}

TContorno::TContorno(TCole *Cole)
    : TItemTopol(Cole), Segmentos(std::make_unique<TSegmentos>(Vix, this)),
      Refs(std::make_unique<TRefsCon>(Vix, this)) {}

// The copy owns a new set of segments but starts with no references; Create adds the selected ones
// afterwards.
TContorno::TContorno(const TContorno &Source)
    : TItemTopol(Source), Std(Source.Std), Orientacion(Source.Orientacion), TipoTopol(Source.TipoTopol),
      AproxLin(Source.AproxLin), PoliLinea(Source.PoliLinea),
      Segmentos(std::make_unique<TSegmentos>(*Source.Segmentos)), Refs(std::make_unique<TRefsCon>(Vix, this)) {
  // The copied segments must belong to this contour, not to the source.
  Segmentos->SetOwner(this);
  Segmentos->Estado &= static_cast<TEstadoObjeto>(~eoCopiado);
}

TContorno::~TContorno() {
  // A queued collection outlives the contour until the batch ends: it must
  // not point back at it.
  Refs->SetOwner(nullptr);
  Segmentos->SetOwner(nullptr);
  DeleteAndNil(Refs);
  DeleteAndNil(Segmentos);
}

// Copies the contour together with its selected references only. The references are cloned as
// well, so Fuente keeps its own.
std::unique_ptr<TContorno> TContorno::Create(const TContorno &Fuente) {
  std::unique_ptr<TContorno> C = CopiaDe(Fuente);
  for (int32_t I = 1; I <= Fuente.Refs->Contador(); ++I)
    if (TRefCon *R = Fuente.GetRef(I); R && R->GetSeleccionado())
      C->Refs->Agregar(CopiaDe(*R));
  return C;
}

// --- Queries ----------------------------------------------------------------------------------

int32_t TContorno::GetUltimo() const {
  // A cable stores its end point as one extra segment at the end, which is neither measured nor
  // drawn: 4 stored segments give 3. The max keeps an empty cable at 0 instead of -1.
  int32_t N = Segmentos->Contador();
  return TipoTopol == ttCable ? std::max(0, N - 1) : N;
}

// Null when the contour is in no collection, or in one whose owner is not a shape; callers have to
// test for it.
TForma *TContorno::GetForma() const {
  auto *Propia = dynamic_cast<TOwnedCole *>(Cole);
  return Propia ? dynamic_cast<TForma *>(Propia->GetOwner()) : nullptr;
}

void TContorno::SetTipoTopol(TTipoTopol Value) {
  if (Value == TipoTopol)
    return;
  // The kind is stored before anything else because GetUltimo depends on it. When 5 segments with
  // the 5th current become a cable, GetUltimo falls to 4 and the current one moves to 4.
  TipoTopol = Value;
  CambioGeometria();
  if (Segmentos->GetIDActual() > GetUltimo())
    Segmentos->SetIDActual(GetUltimo());
}

int32_t TContorno::GetOrientacion() {
  if (TipoTopol == ttCable)
    return 0;
  // Zero stands both for "not calculated yet" and for a contour without area, so the latter is
  // measured again at each call. A cable never gets this far.
  if (Orientacion == 0) {
    DoAreaMed();
    Estado &= static_cast<TEstadoObjeto>(~eoCambioGeometria);
  }
  return Orientacion;
}

// A negative AproxLin means automatic: the value then follows the job's settings instead of being
// fixed in the contour.
double TContorno::GetAproxLin() const { return AproxLin >= 0 ? AproxLin : AproxLinAuto(Vix); }

void TContorno::SetAproxLin(double Value) {
  if (EQ(Value, AproxLin, 1e-9))
    return;
  AproxLin = Value;
  CambioGeometria();
}

// Recognition waits until somebody asks. DoCambioGeometria sets the kind back to stdNoCalculado,
// which makes the next call calculate again.
const TContornoStd &TContorno::GetStd() {
  if (Std.Tipo == stdNoCalculado)
    CalcularStd();
  return Std;
}

// The result is kept until the next geometry change, which empties it, so a caller must not hold
// the reference across a change.
const ARPoint &TContorno::GetPoliLinea() {
  if (!PoliLinea.empty())
    return PoliLinea;
  ARPoint P;
  for (int32_t I = 1; I <= GetUltimo(); ++I) {
    ARPoint S = GetSeg(I)->GetPoliLinea();
    P.insert(P.end(), S.begin(), S.end());
  }
  // The end of the line is added by hand. A cable takes the start point of its last stored
  // segment, while a closed contour repeats its first point.
  if (TipoTopol == ttCable) {
    if (Segmentos->Contador() > 0)
      P.push_back(GetSeg(Segmentos->Contador())->GetVec());
  } else if (!P.empty()) {
    P.push_back(P.front());
    // Only the polyline is turned, never the segments: whatever the drawing order, an exterior
    // ends with orientation -1 and an interior with 1, which with Y upwards is clockwise and
    // counterclockwise.
    int32_t O = GetOrientacion();
    if ((TipoTopol == ttExterior && O == 1) || (TipoTopol == ttInterior && O == -1))
      InvertPoly(P);
  }
  PoliLinea = std::move(P);
  return PoliLinea;
}

int32_t TContorno::GetInstancias() {
  // Zero means not counted yet. References counting 1 and 12 give 13; the sum runs in 64 bits and
  // is clamped, so that many large matrices cannot wrap around.
  if (Instancias == 0) {
    int64_t Total = 0;
    for (int32_t I = 1; I <= Refs->Contador(); ++I)
      if (TRefCon *R = GetRef(I))
        Total += R->GetContador();
    Instancias = static_cast<int32_t>(std::clamp<int64_t>(Total, 0, INT32_MAX));
  }
  return Instancias;
}

// Either reference may be null and then counts as 0, so one call serves adding, removing and
// replacing.
void TContorno::ActualizarInstancias(const TRefCon *Sale, const TRefCon *Entra) {
  ActualizarInstancias(Sale ? Sale->GetContador() : 0, Entra ? Entra->GetContador() : 0);
}

void TContorno::ActualizarInstancias(int64_t Salen, int64_t Entran) {
  // Adjusts the stored count without walking the references: from 13, with 12 leaving and 4
  // entering, it becomes 5. The limit is tested before the new count is stored.
  int64_t Total = GetInstancias() - Salen + Entran;
  if (Total > MaxInstanciasContorno)
    RaiseMaxInstancias(Total);
  Instancias = static_cast<int32_t>(std::max<int64_t>(Total, 0));
}

void TContorno::Invertir() {
  TLoteCambios Lote(Vix);
  const int32_t N = Segmentos->Contador();
  // The opposites first, each from the untouched contour; then the old
  // segments go from the last one, which moves none of the others (going
  // from the first would move every segment left once per segment).
  std::vector<std::unique_ptr<TSegmento>> Opuestos;
  // For a cable through A, B and C the stored segments are A-B, B-C and the end point C. The loop
  // skips that end point and gives C-B and B-A, and a line placed at A becomes the new end point.
  if (TipoTopol == ttCable) {
    if (N == 0)
      return;
    for (int32_t I = N - 1; I >= 1; --I)
      Opuestos.push_back(GetSeg(I)->Opuesto());
    Opuestos.push_back(std::make_unique<TLinea>(Vix, GetSeg(1)->GetVec()));
  } else {
    for (int32_t I = N; I >= 1; --I)
      Opuestos.push_back(GetSeg(I)->Opuesto());
  }
  for (int32_t I = N; I >= 1; --I)
    Segmentos->Eliminar(I);
  for (std::unique_ptr<TSegmento> &S : Opuestos)
    Segmentos->Agregar(std::move(S));
  // The sign is turned by hand because DoCambioGeometria leaves Orientacion alone. An unknown
  // orientation, 0, stays unknown.
  if (TipoTopol != ttCable)
    Orientacion = -Orientacion;
}

// --- Measures ---------------------------------------------------------------------------------

void TContorno::DoLongitud() {
  double L = 0;
  for (int32_t I = 1; I <= GetUltimo(); ++I)
    L += GetSeg(I)->GetLongitud();
  Longitud = L;
}

void TContorno::DoAreaMed() {
  // The trapezoid sum over the chords, then each arc's area between chord and
  // arc, added when the arc turns with the contour and removed otherwise.
  double Cuerdas = 0, Arcos = 0;
  for (int32_t I = 1; I <= Segmentos->Contador(); ++I) {
    TSegmento *S = GetSeg(I);
    TRPoint P = S->GetVec(), Q = S->GetFin();
    // For the corners (0,0), (4,0), (4,3), (0,3) the terms are 0, 0, 4 * 6 = 24 and 0, so the area
    // is 12 and the orientation 1. Walked backwards, the same rectangle sums to -12 and gives -1.
    Cuerdas += (P.X - Q.X) * (Q.Y + P.Y);
    // In a circle made of two half arcs the two chords cancel out, and the whole area comes from
    // this term.
    if (auto *A = dynamic_cast<TArco *>(S))
      Arcos += A->GetOrientacion() * A->GetAreaCuerda();
  }
  double Total = Cuerdas / 2 + Arcos;
  Orientacion = Total > 0 ? 1 : (Total < 0 ? -1 : 0);
  AreaMed = std::fabs(Total);
}

// DoAreaMed would find some area between a cable's chords too, but an open line encloses none.
double TContorno::GetAreaMed() { return TipoTopol == ttCable ? 0 : TItemTopol::GetAreaMed(); }

bool TContorno::IgualTopol(TItemTopol &Otro) {
  auto *C = dynamic_cast<TContorno *>(&Otro);
  return C && C->TipoTopol == TipoTopol && TItemTopol::IgualTopol(Otro);
}

bool TContorno::IgualGeom(TItemGeom &Otro) {
  auto *C = dynamic_cast<TContorno *>(&Otro);
  // The equal count lets the loop use one index for both. Segments are compared in their stored
  // order, so the same outline begun at another segment does not count as equal.
  if (!C || !IgualTopol(*C) || C->Segmentos->Contador() != Segmentos->Contador())
    return false;
  for (int32_t I = 1; I <= Segmentos->Contador(); ++I)
    if (!GetSeg(I)->IgualGeom(*C->GetSeg(I)))
      return false;
  return true;
}

void TContorno::DoCambioGeometria() {
  // The cached measures, the recognised figure and the polyline are dropped before the early
  // return, because a contour without references can still be asked for them.
  TItemTopol::DoCambioGeometria();
  Std.Tipo = stdNoCalculado;
  PoliLinea.clear();
  // A contour without references shows nowhere in its shape.
  if (Refs->Contador() == 0)
    return;
  Serie = SiguienteSerie();
  AvisarForma();
}

void TContorno::DoRect() {
  // The loop only widens Rect, so Rect has to be empty when it starts.
  for (int32_t I = 1; I <= GetUltimo(); ++I)
    Rect = Rect | GetSeg(I)->GetRect();
}

// --- Transformations ----------------------------------------------------------------------------

void TContorno::Rotar(double Angulo) {
  if (EQ(Angulo, 0, 1e-9))
    return;
  TLoteCambios Lote(Vix);
  // Runs to Contador and not to GetUltimo: a cable's end point has to turn with the rest. Escalar
  // and Reflejar do the same.
  for (int32_t I = 1; I <= Segmentos->Contador(); ++I)
    GetSeg(I)->Rotar(Angulo);
  for (int32_t I = 1; I <= Refs->Contador(); ++I)
    GetRef(I)->Rotar(Angulo);
}

void TContorno::Escalar(double Factor) {
  TLoteCambios Lote(Vix);
  for (int32_t I = 1; I <= Segmentos->Contador(); ++I)
    GetSeg(I)->Escalar(Factor);
  for (int32_t I = 1; I <= Refs->Contador(); ++I)
    GetRef(I)->Escalar(Factor);
}

void TContorno::Reflejar(double Angulo) {
  TLoteCambios Lote(Vix);
  for (int32_t I = 1; I <= Segmentos->Contador(); ++I)
    GetSeg(I)->Reflejar(Angulo);
  for (int32_t I = 1; I <= Refs->Contador(); ++I)
    GetRef(I)->Reflejar(Angulo);
  // A mirror image runs the other way round, and no geometry notice recalculates the sign.
  Orientacion = -Orientacion;
}

void TContorno::Trasladar(const TRPoint &Desplazamiento) {
  // The segments give the outline and the references its places, so moving the contour touches the
  // references alone.
  TLoteCambios Lote(Vix);
  for (int32_t I = 1; I <= Refs->Contador(); ++I)
    GetRef(I)->Trasladar(Desplazamiento);
}

void TContorno::Dibujar(TDibujo &Dibujo, const TRPoint &Offset, const TTrMat &M) {
  // A recognised circle is one circle, unless a selected reference asks to
  // see its segments.
  auto *Arco = Segmentos->Contador() > 0 ? dynamic_cast<TArco *>(GetSeg(1)) : nullptr;
  if (Arco && GetStd().Tipo == stdCirculo && !Dibujo.SoloSegmentos && RefsSeleccionadas == 0) {
    // The centre goes through the whole transformation, but the radius is a length and takes only
    // its scale.
    TRPoint C = GetRect().Centro() * M + Offset;
    Dibujo.Circulo(C.X, C.Y, Arco->GetRadio() * M.Escala);
    return;
  }
  for (int32_t I = 1; I <= GetUltimo() && !Dibujo.Detenido; ++I)
    Dibujo.Segmento(GetSeg(I), Offset, M);
}

// --- Properties -------------------------------------------------------------------------------

Variant TContorno::GetProp(int32_t Code) {
  // The contour's own bit is removed first. A remaining segment or reference bit sends the code
  // down to that collection, and only a code with neither is answered here by its number.
  Code &= ~mpContorno;
  if (Code & mpSegmento)
    return Segmentos->GetProp(Code);
  if (Code & mpRefCon)
    return Refs->GetProp(Code);
  switch (NumeroProp(Code)) {
  case 71: return Variant::Objeto(Segmentos.get());
  case 72: return Variant::Objeto(Refs.get());
  case 28: return Variant(GetOrientacion());
  case 145: return Variant(static_cast<int32_t>(TipoTopol));
  case 146: return Variant(static_cast<int32_t>(GetStd().Tipo));
  case 160: return Variant(GetStd().Largo);
  case 161: return Variant(GetStd().Ancho);
  case 162: return Variant(GetStd().Radio);
  case 163: return Variant(GetStd().AngDir);
  case 164: return Variant(GetStd().AngInc);
  case 165: return Variant::Vector(GetStd().Origen.X, GetStd().Origen.Y);
  // The text "auto" appears only in the job's automatic mode; otherwise the tolerance in force is
  // returned as a number, even when it is automatic.
  case 144:
    if (Vix && Vix->GetModoAuto() && AproxLin < 0)
      return Variant("auto");
    return Variant(GetAproxLin());
  case 158: {
    const ARPoint &P = GetPoliLinea();
    Variant V;
    SafePoly(P, static_cast<int32_t>(P.size()) - 1, V);
    return V;
  }
  case 143: return Variant(GetInstancias());
  default: return TItemTopol::GetProp(Code);
  }
}

void TContorno::SetProp(int32_t Code, const Variant &Value) {
  Code &= ~mpContorno;
  if (Code & mpSegmento) {
    Segmentos->SetProp(Code, Value);
    return;
  }
  if (Code & mpRefCon) {
    Refs->SetProp(Code, Value);
    return;
  }
  switch (NumeroProp(Code)) {
  case 145: {
    // The position of a name in this list becomes the enum value, so the texts must keep the order
    // of TTipoTopol. ttExterior is the fallback.
    AString Nombres(Cadenas.TiposTopol.begin(), Cadenas.TiposTopol.end());
    SetTipoTopol(static_cast<TTipoTopol>(StrToEnum(Value.ComoTexto(), Nombres, ttExterior)));
    return;
  }
  case 144: SetAproxLin(VarToAutoDbl(Value)); return;
  default: TItemTopol::SetProp(Code, Value);
  }
}

void TContorno::Props(AByte &Codes) const {
  TItemTopol::Props(Codes);
  // Each number listed here has its own case in GetProp; a new property needs both.
  for (uint8_t N : {71, 72, 28, 145, 146, 160, 161, 162, 163, 164, 165, 144, 158, 143})
    Codes.push_back(N);
}

void TContorno::Relaciones(TRelaciones &Rel) const {
  Rel.clear();
  TRelacion Propia;
  Props(Propia.Props);
  FiltrarProps(Propia.Props, {1, 71, 72, 97, 107});
  Propia.Mascara = mpContorno;
  Propia.Nombre = TTeskal::NombreObj(opContorno);
  Rel.push_back(Propia);
  // A temporary line and reference serve as samples to ask which properties such parts offer.
  TLinea Linea(Vix);
  TRefCon Ref(Vix);
  for (const TObjeto *Parte : {static_cast<const TObjeto *>(&Linea), static_cast<const TObjeto *>(&Ref)}) {
    TRelaciones De;
    Parte->Relaciones(De);
    for (TRelacion &R : De) {
      // The added bit marks the path through the contour; GetProp and SetProp strip it before they
      // pass the code on.
      R.Mascara |= mpContorno;
      Rel.push_back(R);
    }
  }
}

std::string TContorno::Referencia() const {
  // Inside a shape the name is the shape's own, a dash, the contour text and the number, such as
  // "-Con3" after the shape's name.
  if (TForma *F = GetForma())
    return F->Referencia() + "-" + RSCon.Texto() + Rtl::IntToStr(ID);
  return TItemTopol::Referencia();
}

// --- Life cycle -------------------------------------------------------------------------------

void TContorno::AvisarForma() {
  if (TForma *F = GetForma()) {
    F->Estado |= eoInvalidado;
    F->CambioGeometria();
  }
}

void TContorno::AlEliminar() {
  // The references go first: once there are none, DoCambioGeometria returns early, and geometry
  // notices from the removal of segments do not reach the shape.
  Refs->Limpiar();
  Segmentos->Limpiar();
  TItemTopol::AlEliminar();
}

void TContorno::DoActivar() {
  AvisarForma();
  TItemTopol::DoActivar();
}

bool TContorno::PuedeNotificar() const {
  if (!TItemTopol::PuedeNotificar())
    return false;
  // A contour inside a shape stays silent while its shape does; one outside a shape follows the
  // base rule alone.
  TForma *F = GetForma();
  return !F || F->PuedeNotificar();
}

void TContorno::SetVix(TVix *NuevoVix) {
  TItemTopol::SetVix(NuevoVix);
  Segmentos->SetVix(NuevoVix);
  Refs->SetVix(NuevoVix);
}

// --- Record -------------------------------------------------------------------------------------

void TContorno::Write(TWriter &Writer) const {
  TItemTopol::Write(Writer);
  Writer.WriteInteger(static_cast<int32_t>(TipoTopol));
  // The raw value is written, not GetAproxLin, so that an automatic tolerance is still automatic
  // when read back.
  Writer.WriteDouble(AproxLin);
  Writer.WriteInteger(Orientacion);
  Writer.WriteInteger(Segmentos->Contador());
  for (int32_t I = 1; I <= Segmentos->Contador(); ++I) {
    // The kind precedes each record because Read must choose the class before it can read the
    // contents. References follow the same pattern.
    Writer.WriteInteger(static_cast<int32_t>(GetSeg(I)->GetTipo()));
    GetSeg(I)->Write(Writer);
  }
  Writer.WriteInteger(Refs->Contador());
  for (int32_t I = 1; I <= Refs->Contador(); ++I) {
    Writer.WriteInteger(static_cast<int32_t>(GetRef(I)->GetTipo()));
    GetRef(I)->Write(Writer);
  }
}

void TContorno::Read(TReader &Reader, int32_t Version) {
  TItemTopol::Read(Reader, Version);
  if (Version < VersionSinEnteroPrevio)
    Reader.ReadInteger();
  int32_t Tipo = Reader.ReadInteger();
  // In these files a stored 3 becomes 2, while 0 and 1 stay. The range test comes after the shift,
  // since an old kind may lie one above ttCable.
  if (Version < VersionTiposTopol && Tipo >= 2)
    --Tipo;
  if (Tipo < ttExterior || Tipo > ttCable)
    throw EArchivoCorrupto();
  double Aprox = Reader.ReadDouble();
  if (!std::isfinite(Aprox))
    throw EArchivoCorrupto();
  // A tolerance of 0.005 in such a file always turns automatic, since the record cannot tell
  // whether it was chosen.
  if (Version < VersionAproxAuto && EQ(Aprox, AproxLinPorDefecto, 1e-9))
    Aprox = -1;
  int32_t Orient = Reader.ReadInteger();
  // The orientation multiplies tolerances and signs: only -1, 0 and 1 mean anything.
  if (Orient < -1 || Orient > 1)
    throw EArchivoCorrupto();
  TipoTopol = static_cast<TTipoTopol>(Tipo);
  AproxLin = Aprox;
  Orientacion = Orient;

  Refs->Limpiar();
  Segmentos->Limpiar();
  int32_t N = Reader.ReadInteger();
  if (N < 0)
    throw EArchivoCorrupto();
  for (int32_t I = 0; I < N; ++I) {
    // The kind is taken as a byte, as it always was: 1 and above make an arc.
    std::unique_ptr<TSegmento> S;
    // By the byte rule 256 becomes 0 and makes a line, while 257 makes an arc, and so does -1,
    // which becomes 255.
    if (static_cast<uint8_t>(Reader.ReadInteger()) >= 1)
      S = std::make_unique<TArco>(Vix);
    else
      S = std::make_unique<TLinea>(Vix);
    S->Read(Reader, Version);
    Segmentos->Agregar(std::move(S));
  }
  // A second pass, so that each segment finds its neighbours already in the list.
  for (int32_t I = 1; I <= Segmentos->Contador(); ++I)
    GetSeg(I)->Resolver();
  Segmentos->SetIDActual(1);

  int32_t M = Reader.ReadInteger();
  if (M < 0)
    throw EArchivoCorrupto();
  for (int32_t I = 0; I < M; ++I) {
    std::unique_ptr<TRefCon> R;
    // Kinds other than the simple and the rectangular one are read as polar; none is rejected.
    switch (Reader.ReadInteger()) {
    case rcSimple: R = std::make_unique<TRefCon>(Vix); break;
    case rcMatrizRect: R = std::make_unique<TMatrizRect>(Vix); break;
    default: R = std::make_unique<TMatrizPolar>(Vix); break;
    }
    R->Read(Reader, Version);
    Refs->Agregar(std::move(R));
  }
  // The base version is called directly: loading drops the caches, as the next two lines do for
  // this class, but takes no new series number and sends the shape no notice.
  TItemTopol::DoCambioGeometria();
  Std.Tipo = stdNoCalculado;
  PoliLinea.clear();
}

// --- TContornos -------------------------------------------------------------------------------

TContorno *TContornos::ConIgualGeom(TContorno &C) const {
  // Returns the first match in list order and skips C itself, so a contour already in the list can
  // be looked up.
  for (int32_t I = 1; I <= Contador(); ++I)
    if (TContorno *E = GetItem(I); E && E != &C && E->IgualGeom(C))
      return E;
  return nullptr;
}

TContorno *TContornos::AgregarGeom(std::unique_ptr<TContorno> C) {
  TContorno *E = ConIgualGeom(*C);
  if (!E)
    return static_cast<TContorno *>(Agregar(std::move(C)));
  // The references move over to the equal contour and C is destroyed on return. The null result
  // means "merged", not a failure.
  Fusionar(*E, *C);
  return nullptr;
}

void TContornos::Fusionar(TContorno &E, TContorno &C) {
  TLoteCambios Lote(Vix);
  // Equal geometry relative to the rectangle centres: moving each reference
  // by the centres' difference keeps every copy where it was.
  const TRPoint Desplazamiento = C.GetRect().Centro() - E.GetRect().Centro();
  for (int32_t I = 1; I <= C.GetRefs()->Contador(); ++I) {
    TRefCon *R = C.GetRef(I);
    std::unique_ptr<TRefCon> Copia = CopiaDe(*R);
    // With centres (10,10) for E and (50,10) for C the difference is (40,0). An unrotated
    // reference of C at (5,5) goes to (45,5) in E, and both show the centre at (55,15).
    Copia->SetVec(R->GetVec() + Desplazamiento);
    E.GetRefs()->Agregar(std::move(Copia));
  }
}

namespace {

// Equal contours (IgualGeom) have as many segments, and lengths and offsets of
// the first segment from the rectangle's centre within the comparison's
// tolerance of each other (absolute, below the cell's width): their cells are
// the same or neighbours. Cells are doubles, so that no coordinate overflows
// them; where a double no longer tells neighbouring cells apart, a difference
// below the tolerance is none.
constexpr double AnchoCeldaGeom = 1e-3;

// Serves as a map key, compared field by field in this order. A NaN would break that order, which
// is why CeldaGeom gives no cell for one.
struct TCeldaGeom {
  int32_t Segmentos;
  double Longitud, X, Y;
  auto operator<=>(const TCeldaGeom &) const = default;
};

// The cell of C, or none when a measure is no finite number: such a contour equals no other.
std::optional<TCeldaGeom> CeldaGeom(TContorno &C) {
  const double L = C.GetLongitud();
  TRPoint D{0, 0};
  // Measured from the centre, equal contours in different places get the same offset. A contour
  // without segments keeps (0,0).
  if (C.GetSegmentos()->Contador() > 0)
    D = C.GetSeg(1)->GetVec() - C.GetRect().Centro();
  if (!std::isfinite(L) || !std::isfinite(D.X) || !std::isfinite(D.Y) || !std::isfinite(C.GetAreaMed()))
    return std::nullopt;
  // A length of 12.3456 falls in cell 12345 and 12.3461 in 12346. Rounding is downwards, so an
  // offset of -0.0004 falls in cell -1 and the cells around zero are as wide as the others.
  return TCeldaGeom{C.GetSegmentos()->Contador(), std::floor(L / AnchoCeldaGeom), std::floor(D.X / AnchoCeldaGeom),
                    std::floor(D.Y / AnchoCeldaGeom)};
}

} // namespace

void TContornos::AgregarGeomTodos(std::vector<std::unique_ptr<TContorno>> Nuevos) {
  // Positions in the list, so that the first equal contour is the one
  // ConIgualGeom would find.
  std::map<TCeldaGeom, std::vector<int32_t>> Indice;
  auto Indexar = [&](int32_t I) {
    if (auto K = CeldaGeom(*GetItem(I)))
      Indice[*K].push_back(I);
  };
  for (int32_t I = 1; I <= Contador(); ++I)
    Indexar(I);
  std::vector<int32_t> Candidatos;
  for (std::unique_ptr<TContorno> &C : Nuevos) {
    TContorno *Igual = nullptr;
    if (auto K = CeldaGeom(*C)) {
      Candidatos.clear();
      // Two nearly equal values can lie on both sides of a cell border, as 0.9999 in cell 999 and
      // 1.0001 in cell 1000, so all 27 combinations are looked up. The number of segments has to
      // match exactly.
      for (double DL : {-1.0, 0.0, 1.0})
        for (double DX : {-1.0, 0.0, 1.0})
          for (double DY : {-1.0, 0.0, 1.0}) {
            auto It = Indice.find({K->Segmentos, K->Longitud + DL, K->X + DX, K->Y + DY});
            if (It != Indice.end())
              Candidatos.insert(Candidatos.end(), It->second.begin(), It->second.end());
          }
      std::sort(Candidatos.begin(), Candidatos.end());
      // With very large measures, adding 1 leaves the double unchanged, and the same cell is then
      // found more than once.
      Candidatos.erase(std::unique(Candidatos.begin(), Candidatos.end()), Candidatos.end());
      // The cells only narrow the choice; IgualGeom decides, as it does for a single contour.
      for (int32_t I : Candidatos)
        if (GetItem(I)->IgualGeom(*C)) {
          Igual = GetItem(I);
          break;
        }
    }
    if (Igual) {
      // Merging adds references and leaves the segments of Igual alone, so its entry in the index
      // stays valid.
      Fusionar(*Igual, *C);
      continue;
    }
    Agregar(std::move(C));
    // Indexed at once by its position at the end of the list, so that a later equal contour of the
    // same batch merges with it. C has been moved from and can no longer be used here.
    Indexar(Contador());
  }
}

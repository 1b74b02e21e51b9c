// RefCon.cpp - contour references and repetition matrices: copies, limits,
// rectangles, transformations, drawing and records.
#include "geometry/RefCon.h"

#include "geometry/Contorno.h"
#include "geometry/Dibujo.h"
#include "model/Flujo.h"
#include "model/Forma.h"
#include "model/Rtl.h"
#include "model/VixExcepciones.h"
#include "model/VixGeometria.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"
#include "script/TeskalNombres.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// Places copies of a contour: a simple reference puts one at its point, a matrix puts several, and
// the two kinds of matrix compute where each lies. Drawing, rectangles and indexed properties all
// ask GetPunto and GetAnguloObj for copy I, counted from 1, so these two define the layout. A
// change climbs from the reference to the contour's shape. The contour keeps the total of copies
// under MaxInstanciasContorno, so a count is announced to it before it is stored. Transformations
// alter the matrix's own fields first and then call the base class, which moves the point.
const TCadenaRecurso RSRef{"RSRef", "Ref"};

// True only when no value is an infinity or a NaN; the Read methods use it to reject a record
// before storing its fields.
bool Finitos(std::initializer_list<double> Valores) {
  return std::all_of(Valores.begin(), Valores.end(), [](double V) { return std::isfinite(V); });
}

Variant ComoVector(const TRPoint &P) { return Variant::Vector(P.X, P.Y); }

TRPoint VectorDe(const Variant &Value) {
  if (!Value.EsVector())
    RaiseCastError();
  return {Value.VecX(), Value.VecY()};
}
} // namespace

// --- TRefCon ----------------------------------------------------------------------------------

void TRefCon::DibujarCon(TDibujo &Dibujo, TContorno *Con, const TRPoint &Offset) {
  // Detenido is tested before each copy, so a stopped drawing ends in the middle of a large
  // matrix.
  for (int32_t I = 1; I <= GetContador() && !Dibujo.Detenido; ++I)
    Dibujo.Contorno(Con, GetPunto(I) + Offset, TTrMat::Create(tRotacion, GetAnguloObj(I)));
}

TRRect TRefCon::GetRect() {
  // The change stamp remembers the contour's stamp of the cached rectangle:
  // a contour change invalidates every reference without visiting them.
  if (TContorno *C = GetContorno(); C && C->GetSerie() != Serie) {
    // Emptied, not just marked, because DoRect joins copies onto what Rect holds; an old rectangle
    // would otherwise stay inside the new one.
    Rect = EMPTYRECT;
    Serie = C->GetSerie();
  }
  return TConItem::GetRect();
}

void TRefCon::DoRect() {
  TContorno *C = GetContorno();
  if (!C) {
    // Without a contour there is nothing to measure, and the rectangle shrinks to the point.
    TConItem::DoRect();
    return;
  }
  for (int32_t I = 1; I <= GetContador(); ++I) {
    const double A = RadianNorm(GetAnguloObj(I));
    // The cheap path: a copy that is not turned has the contour's own rectangle, moved to its
    // point, so nothing is duplicated.
    if (std::fabs(A) < 1e-9) {
      Rect = Rect | (C->GetRect() + GetPunto(I));
      continue;
    }
    // A turned copy measures a turned contour. The temporary copy belongs to
    // no job, so turning it reports nothing.
    std::unique_ptr<TObjeto> Obj = C->Copia();
    auto *Girado = static_cast<TContorno *>(Obj.get());
    Girado->SetVix(nullptr);
    Girado->Rotar(A);
    Rect = Rect | (Girado->GetRect() + GetPunto(I));
  }
}

// Refrescar runs before the item is marked invalid and the base class handles the change. The
// shape is told last; a reference without a contour, or whose contour has no shape, stops there.
void TRefCon::DoCambioGeometria() {
  Refrescar();
  Estado |= eoInvalidado;
  TConItem::DoCambioGeometria();
  if (TContorno *C = GetContorno())
    if (TForma *F = C->GetForma())
      F->CambioGeometria();
}

// Runs after Seleccionado has changed, so the field already tells which way to count.
void TRefCon::DoCambioSeleccion() {
  if (TContorno *C = GetContorno()) {
    // Never below 0: a reference selected before it joined the contour.
    if (Seleccionado)
      C->CambiarRefsSeleccionadas(1);
    else if (C->GetRefsSeleccionadas() > 0)
      C->CambiarRefsSeleccionadas(-1);
    // When the last selected reference is released, the contour's segments are released too. The
    // count must already be lowered here, or the last one would never be noticed.
    if (!Seleccionado && C->GetRefsSeleccionadas() == 0) {
      TSegmentos *Segs = C->GetSegmentos();
      for (int32_t I = 1; I <= Segs->Contador(); ++I)
        if (TSegmento *S = Segs->GetItem(I))
          S->SetSeleccionado(false);
    }
  }
  TConItem::DoCambioSeleccion();
}

// Draws the single copy of a simple reference, with M as its only turn; matrices override this to
// walk through their copies.
void TRefCon::Dibujar(TDibujo &Dibujo, const TRPoint &Offset, const TTrMat &M) {
  if (TContorno *C = GetContorno())
    Dibujo.Contorno(C, GetVec() * M + Offset, M);
}

bool TRefCon::IgualGeom(TItemGeom &Otro) {
  // A simple reference and a matrix at the same point place different copies.
  auto *R = dynamic_cast<TRefCon *>(&Otro);
  return R && R->GetTipo() == GetTipo() && GetVec() == R->GetVec();
}

bool TRefCon::GetActivo() const {
  // A reference is active only through its contour: outside one it is inactive whatever its own
  // flag says.
  TContorno *C = GetContorno();
  return Activo && C && C->GetActivo();
}

void TRefCon::DoActivar() {
  TConItem::DoActivar();
  if (TContorno *C = GetContorno())
    C->DoActivar();
}

void TRefCon::AlEliminar() {
  // Refreshed first, while the reference is still in place; the base class then deselects it,
  // which still has to find the contour to lower its count.
  Refrescar();
  TConItem::AlEliminar();
}

std::string TRefCon::Referencia() const {
  if (TContorno *C = GetContorno())
    return C->Referencia() + "-" + RSRef.Texto() + Rtl::IntToStr(ID);
  return TConItem::Referencia();
}

Variant TRefCon::GetProp(int32_t Code) {
  // The mask is removed first, so that a code addressed through a reference matches the same cases
  // as a plain one.
  Code &= ~mpRefCon;
  switch (NumeroProp(Code)) {
  case 148: return Variant(static_cast<int32_t>(GetTipo()));
  case 75: return Variant(GetContador());
  case 130: case 131: return GetAProp(Code, 1);
  // These belong to the matrices, which answer their own before falling back here. Props lists
  // them for references of either kind, so a simple reference gives an empty value instead of
  // passing them to the base class.
  case 132: case 136: case 113: case 114: case 115: case 116: case 4: case 140: case 133: case 134: case 135:
    return {};
  default: return TConItem::GetProp(Code);
  }
}

Variant TRefCon::GetAProp(int32_t Code, int32_t Index) {
  Code &= ~mpRefCon;
  switch (NumeroProp(Code)) {
  // An index below 1 reads the first copy, because copies are counted from 1.
  case 130: return ComoVector(GetPunto(std::max(1, Index)));
  case 131: return Variant(GetAnguloObj(std::max(1, Index)));
  default: return TConItem::GetAProp(Code, Index);
  }
}

void TRefCon::Props(AByte &Codes) const {
  TConItem::Props(Codes);
  for (uint8_t N : {148, 75, 130, 131, 132, 136, 113, 114, 115, 116, 4, 140, 133, 134, 135})
    Codes.push_back(N);
}

void TRefCon::Relaciones(TRelaciones &Rel) const {
  Rel.clear();
  TRelacion Propia;
  // The full list is taken and then cut down to the codes that apply, so a code added to the
  // filter must also be one that Props gives.
  Props(Propia.Props);
  FiltrarProps(Propia.Props, {1, 61, 75, 97, 107, 130});
  Propia.Mascara = mpRefCon;
  Propia.Nombre = TTeskal::NombreObj(opRefCon);
  Rel.push_back(Propia);
}

// --- TMatriz ----------------------------------------------------------------------------------

void TMatriz::SetAngulo(double Value) {
  Angulo = Value;
  CambioGeometria();
}

void TMatriz::SetDelta(const TRPoint &Value) {
  Delta = Value;
  CambioGeometria();
}

void TMatriz::Rotar(double A) {
  // Written to the field, not through SetDelta, so that no change is reported while the point is
  // still in its old place. Delta is a displacement and turns with the matrix.
  Delta = Delta < A;
  TRefCon::Rotar(A);
}

void TMatriz::Escalar(double Factor) {
  Delta = Delta * Factor;
  TRefCon::Escalar(Factor);
}

void TMatriz::Reflejar(double A) {
  Delta = Delta > A;
  TRefCon::Reflejar(A);
}

void TMatriz::Dibujar(TDibujo &Dibujo, const TRPoint &Offset, const TTrMat &M) {
  TContorno *C = GetContorno();
  if (!C)
    return;
  // The point goes through M before Offset is added, while the copy's own turn is applied before
  // M. Swapping the factors would give a wrong picture when M mirrors.
  for (int32_t I = 1; I <= GetContador() && !Dibujo.Detenido; ++I)
    Dibujo.Contorno(C, GetPunto(I) * M + Offset, TTrMat::Create(tRotacion, GetAnguloObj(I)) * M);
}

bool TMatriz::IgualGeom(TItemGeom &Otro) {
  auto *M = dynamic_cast<TMatriz *>(&Otro);
  return M && TRefCon::IgualGeom(Otro) && Delta == M->Delta && Angulo == M->Angulo;
}

Variant TMatriz::GetProp(int32_t Code) {
  Code &= ~mpRefCon;
  switch (NumeroProp(Code)) {
  case 132: return Variant(Angulo);
  case 136: return ComoVector(Delta);
  default: return TRefCon::GetProp(Code);
  }
}

void TMatriz::SetProp(int32_t Code, const Variant &Value) {
  Code &= ~mpRefCon;
  switch (NumeroProp(Code)) {
  case 132: SetAngulo(VarToDbl(Value)); return;
  case 136: SetDelta(VectorDe(Value)); return;
  default: TRefCon::SetProp(Code, Value);
  }
}

void TMatriz::Write(TWriter &Writer) const {
  TRefCon::Write(Writer);
  Writer.WriteDouble(Angulo);
  Writer.WriteDouble(Delta.X);
  Writer.WriteDouble(Delta.Y);
}

void TMatriz::Read(TReader &Reader, int32_t Version) {
  TRefCon::Read(Reader, Version);
  double A = Reader.ReadDouble();
  double DX = Reader.ReadDouble();
  double DY = Reader.ReadDouble();
  // Checked before any field of the matrix is stored, so a bad record leaves Angulo and Delta as
  // they were.
  if (!Finitos({A, DX, DY}))
    throw EArchivoCorrupto();
  Angulo = A;
  Delta = {DX, DY};
}

// --- TMatrizRect ------------------------------------------------------------------------------

TMatrizRect::TMatrizRect(TVix *Vix, double X, double Y, double IX, double IY, double Angulo, int32_t CX,
                         int32_t CY)
    : TMatriz(Vix, X, Y), IX(static_cast<float>(IX)), IY(static_cast<float>(IY)) {
  // In 64 bits: |INT32_MIN| and the product of two large counts overflow 32.
  const int64_t Columnas = std::max<int64_t>(1, std::llabs(CX));
  const int64_t Filas = std::max<int64_t>(1, std::llabs(CY));
  if (Columnas * Filas > MaxInstanciasContorno)
    RaiseMaxInstancias(Columnas * Filas);
  // The parameters hide the fields of the same name, so this-> is needed to reach the fields.
  this->CX = static_cast<int32_t>(Columnas);
  this->CY = static_cast<int32_t>(Filas);
  this->Angulo = Angulo;
}

TRPoint TMatrizRect::GetPunto(int32_t I) const {
  // Cells run along a row first. With CX = 3, IX = 10 and IY = 20, copy 4 is column 1, row 1, so
  // its cell is (10, 20). Only the cell turns by Angulo; Delta is added as it stands. Cell 0 would
  // lie at the point plus Delta, but copies start at 1.
  const TRPoint Celda{static_cast<double>(I % CX) * IX, static_cast<double>(I / CX) * IY};
  return GetVec() + Delta + (Celda < Angulo);
}

void TMatrizRect::SetIX(float Value) {
  if (EQ(Value, IX, 1e-9))
    return;
  IX = Value;
  CambioGeometria();
}

void TMatrizRect::SetIY(float Value) {
  if (EQ(Value, IY, 1e-9))
    return;
  IY = Value;
  CambioGeometria();
}

void TMatrizRect::SetCX(int32_t Value) { CambiarCuenta(Value, CY); }
void TMatrizRect::SetCY(int32_t Value) { CambiarCuenta(CX, Value); }

// Both count setters end here, each passing the other count unchanged, so the product is always
// tested with the final pair.
void TMatrizRect::CambiarCuenta(int32_t NuevoCX, int32_t NuevoCY) {
  NuevoCX = std::max(1, NuevoCX);
  NuevoCY = std::max(1, NuevoCY);
  if (NuevoCX == CX && NuevoCY == CY)
    return;
  // Multiplied in 64 bits, since two valid 32-bit counts can overflow before the limit is tested.
  // The contour is told one less than the cells, as cell 0 is no copy: 4 by 3 gives 12 cells and
  // 11 copies.
  const int64_t Celdas = static_cast<int64_t>(NuevoCX) * NuevoCY;
  if (Celdas > MaxInstanciasContorno)
    RaiseMaxInstancias(Celdas);
  // The contour's total first: it may refuse, and then nothing has changed.
  if (TContorno *C = GetContorno())
    C->ActualizarInstancias(GetContador(), Celdas - 1);
  CX = NuevoCX;
  CY = NuevoCY;
  CambioGeometria();
}

void TMatrizRect::Rotar(double A) {
  // The grid's direction turns along with its point and Delta, so the cells keep their places
  // relative to each other.
  Angulo += A;
  TMatriz::Rotar(A);
}

void TMatrizRect::Escalar(double Factor) {
  IX = static_cast<float>(IX * Factor);
  IY = static_cast<float>(IY * Factor);
  TMatriz::Escalar(Factor);
}

void TMatrizRect::Reflejar(double A) {
  // Mirroring reverses the sense of the grid, which a turn alone cannot express: the row step
  // changes sign and the direction goes from Angulo to 2A - Angulo. With A = 0, a grid at 30
  // degrees ends at -30 with its rows on the other side.
  IY = -IY;
  Angulo = 2 * A - Angulo;
  TMatriz::Reflejar(A);
}

bool TMatrizRect::IgualGeom(TItemGeom &Otro) {
  auto *M = dynamic_cast<TMatrizRect *>(&Otro);
  return M && TMatriz::IgualGeom(Otro) && CX == M->CX && CY == M->CY && EQ(IX, M->IX, 1e-9) &&
         EQ(IY, M->IY, 1e-9);
}

Variant TMatrizRect::GetProp(int32_t Code) {
  Code &= ~mpRefCon;
  switch (NumeroProp(Code)) {
  case 113: return Variant::Sencillo(IX);
  case 114: return Variant::Sencillo(IY);
  case 115: return Variant(CX);
  case 116: return Variant(CY);
  default: return TMatriz::GetProp(Code);
  }
}

void TMatrizRect::SetProp(int32_t Code, const Variant &Value) {
  Code &= ~mpRefCon;
  // The steps are lengths and follow the job's units; the counts below are plain integers and do
  // not use this.
  auto Medida = [this, &Value] { return static_cast<float>(Vix ? Vix->UserDim(Value) : VarToDbl(Value)); };
  switch (NumeroProp(Code)) {
  case 113: SetIX(Medida()); return;
  case 114: SetIY(Medida()); return;
  case 115: SetCX(VarToInt(Value)); return;
  case 116: SetCY(VarToInt(Value)); return;
  default: TMatriz::SetProp(Code, Value);
  }
}

void TMatrizRect::Write(TWriter &Writer) const {
  TMatriz::Write(Writer);
  Writer.WriteSingle(IX);
  Writer.WriteSingle(IY);
  Writer.WriteInteger(CX);
  Writer.WriteInteger(CY);
}

void TMatrizRect::Read(TReader &Reader, int32_t Version) {
  TMatriz::Read(Reader, Version);
  float NuevoIX = Reader.ReadSingle();
  float NuevoIY = Reader.ReadSingle();
  int32_t NuevoCX = Reader.ReadInteger();
  int32_t NuevoCY = Reader.ReadInteger();
  // A count below 1 would divide by zero in GetPunto and count copies
  // backwards; more cells than the limit never come from a sound file.
  if (!Finitos({NuevoIX, NuevoIY}) || NuevoCX < 1 || NuevoCY < 1 ||
      static_cast<int64_t>(NuevoCX) * NuevoCY > MaxInstanciasContorno)
    throw EArchivoCorrupto();
  IX = NuevoIX;
  IY = NuevoIY;
  CX = NuevoCX;
  CY = NuevoCY;
}

// --- TMatrizPolar -----------------------------------------------------------------------------

TMatrizPolar::TMatrizPolar(TVix *Vix, double X, double Y, double Radio, double AngIni, double AngInc,
                           int32_t Cantidad, bool RotarObj)
    : TMatriz(Vix, X, Y), Radio(Radio), AngIni(AngIni), AngInc(AngInc), RotarObj(RotarObj) {
  // Here every counted item is a copy, so the limit applies to Cantidad itself, without the cell
  // that the rectangular matrix leaves out.
  const int32_t N = std::max(1, Cantidad);
  if (N > MaxInstanciasContorno)
    RaiseMaxInstancias(N);
  this->Cantidad = N;
}

TRPoint TMatrizPolar::GetPunto(int32_t I) const {
  // The copy lies on the circle at angle A, and Delta turns as the copied contour does. With Radio
  // 10, A a quarter turn from X to Y, Angulo 0 and Delta (1, 0), the offset is (0, 11) when
  // RotarObj is set and (1, 10) when it is not.
  const double A = AnguloCopia(I);
  return GetVec() + (TRPoint{Radio, 0} < A) + (Delta < (RotarObj ? A + Angulo : Angulo));
}

double TMatrizPolar::GetAnguloObj(int32_t I) const { return RotarObj ? AnguloCopia(I) + Angulo : Angulo; }

// Shared by the radius and both angles: a difference within 1e-9 is ignored, so setting the same
// value again reports no change.
void TMatrizPolar::CambiarValor(double &Campo, double Value) {
  if (EQ(Value, Campo, 1e-9))
    return;
  Campo = Value;
  CambioGeometria();
}

void TMatrizPolar::SetRadio(double Value) { CambiarValor(Radio, Value); }
void TMatrizPolar::SetAngIni(double Value) { CambiarValor(AngIni, Value); }
void TMatrizPolar::SetAngInc(double Value) { CambiarValor(AngInc, Value); }

void TMatrizPolar::SetCantidad(int32_t Value) {
  Value = std::max(1, Value);
  if (Value == Cantidad)
    return;
  if (Value > MaxInstanciasContorno)
    RaiseMaxInstancias(Value);
  // Told while Cantidad still holds the old count; if the contour refuses, the matrix is
  // unchanged.
  if (TContorno *C = GetContorno())
    C->ActualizarInstancias(Cantidad, Value);
  Cantidad = Value;
  CambioGeometria();
}

void TMatrizPolar::SetRotarObj(bool Value) {
  if (Value == RotarObj)
    return;
  RotarObj = Value;
  CambioGeometria();
}

void TMatrizPolar::Rotar(double A) {
  AngIni += A;
  // The copies' own turn already includes the turned contour.
  if (RotarObj)
    Angulo -= A;
  TMatriz::Rotar(A);
}

void TMatrizPolar::Escalar(double Factor) {
  Radio *= Factor;
  TMatriz::Escalar(Factor);
}

void TMatrizPolar::Reflejar(double A) {
  AngIni = 2 * A - AngIni;
  AngInc = -AngInc;
  // Chosen so that each copy's own turn changes sign, as its contour is mirrored too. In degrees,
  // with A = 20, copy angle 50 and Angulo 10 the turn is 60; the copy angle becomes -10 and Angulo
  // -50, giving -60.
  Angulo = RotarObj ? -(2 * A + Angulo) : -Angulo;
  TMatriz::Reflejar(A);
}

bool TMatrizPolar::IgualGeom(TItemGeom &Otro) {
  auto *M = dynamic_cast<TMatrizPolar *>(&Otro);
  return M && TMatriz::IgualGeom(Otro) && Cantidad == M->Cantidad && RotarObj == M->RotarObj &&
         EQ(Radio, M->Radio, 1e-9) && EQ(AngIni, M->AngIni, 1e-9) && EQ(AngInc, M->AngInc, 1e-9);
}

Variant TMatrizPolar::GetProp(int32_t Code) {
  Code &= ~mpRefCon;
  switch (NumeroProp(Code)) {
  case 4: return Variant(Cantidad);
  case 140: return Variant(Radio);
  case 133: return Variant(AngIni);
  case 134: return Variant(AngInc);
  case 135: return Variant(RotarObj);
  default: return TMatriz::GetProp(Code);
  }
}

void TMatrizPolar::SetProp(int32_t Code, const Variant &Value) {
  Code &= ~mpRefCon;
  switch (NumeroProp(Code)) {
  case 4: SetCantidad(VarToInt(Value)); return;
  case 140: SetRadio(VarToDbl(Value)); return;
  case 133: SetAngIni(VarToDbl(Value)); return;
  case 134: SetAngInc(VarToDbl(Value)); return;
  case 135: SetRotarObj(VarToBool(Value)); return;
  default: TMatriz::SetProp(Code, Value);
  }
}

void TMatrizPolar::Write(TWriter &Writer) const {
  TMatriz::Write(Writer);
  Writer.WriteDouble(Radio);
  Writer.WriteDouble(AngIni);
  Writer.WriteDouble(AngInc);
  Writer.WriteInteger(Cantidad);
  Writer.WriteBoolean(RotarObj);
}

void TMatrizPolar::Read(TReader &Reader, int32_t Version) {
  TMatriz::Read(Reader, Version);
  double NuevoRadio = Reader.ReadDouble();
  double NuevoAngIni = Reader.ReadDouble();
  double NuevoAngInc = Reader.ReadDouble();
  // The fields are read in the order Write puts them, and all before the check, so a rejected
  // record changes none of them.
  int32_t N = Reader.ReadInteger();
  bool Rotar = Reader.ReadBoolean();
  if (!Finitos({NuevoRadio, NuevoAngIni, NuevoAngInc}) || N < 1 || N > MaxInstanciasContorno)
    throw EArchivoCorrupto();
  Radio = NuevoRadio;
  AngIni = NuevoAngIni;
  AngInc = NuevoAngInc;
  Cantidad = N;
  RotarObj = Rotar;
}

// --- TRefsCon ---------------------------------------------------------------------------------

TContorno *TRefsCon::GetContorno() const { return dynamic_cast<TContorno *>(GetOwner()); }

TItem *TRefsCon::Insertar(int32_t Pos, std::unique_ptr<TItem> Item) {
  // The collection's insertion moves items before it fills the slot, so the
  // limit is checked here, while nothing has moved yet.
  auto *R = dynamic_cast<TRefCon *>(Item.get());
  TContorno *C = GetContorno();
  // Only a reference that is not yet in a collection is tested here; anything else goes straight
  // to the base class. The count is read before Item is moved away.
  if (R && C && !R->GetCole()) {
    const int64_t Total = static_cast<int64_t>(C->GetInstancias()) + R->GetContador();
    if (Total > MaxInstanciasContorno)
      RaiseMaxInstancias(Total);
  }
  return TCole::Insertar(Pos, std::move(Item));
}

void TRefsCon::Sustituir(int32_t I, std::unique_ptr<TItem> Item) {
  // Positions count from 1, while Items counts from 0. The contour gets the old and the new
  // reference together, before the old one is replaced and while Item still owns the new one.
  if (TContorno *C = GetContorno())
    C->ActualizarInstancias(dynamic_cast<TRefCon *>(Items[static_cast<size_t>(I - 1)].get()),
                            dynamic_cast<TRefCon *>(Item.get()));
  TCole::Sustituir(I, std::move(Item));
}

void TRefsCon::Eliminar(int32_t I) {
  // Once removed, the reference can no longer report the change, so the collection tells the shape
  // itself, through the contour that owns it.
  TCole::Eliminar(I);
  if (TContorno *C = GetContorno())
    if (TForma *F = C->GetForma())
      F->CambioGeometria();
}

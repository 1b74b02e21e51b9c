// Ubi.cpp - placements: shape counts, measures, drawing order and the record.
#include "geometry/Ubi.h"

#include "geometry/Dibujo.h"
#include "model/VixUtilsFiguras.h"
#include "geometry/Forma.h"
#include "model/Diseno.h"
#include "model/Servicios.h"
#include "nesting/BaseHods.h"
#include "nesting/MotorUbi.h"
#include "nesting/Solape.h"
#include "model/Flujo.h"
#include "model/Pieza.h"
#include "model/Rtl.h"
#include "model/Salida.h"
#include "model/Unidades.h"
#include "model/VixExcepciones.h"
#include "model/VixProps.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"
#include "script/Teskal.h"

#include <algorithm>
#include <climits>
#include <numeric>

namespace {
// Manages a placement: a collection of poles, each putting one or more copies of a shape on an
// area, with running copy counts per shape and in total. Lengths and areas are computed from those
// counts rather than pole by pole, so the counts must follow every change to the poles.
// Interactive moves and repetitions convert the selection to the internal integer units of the
// nesting engine, work on forbidden regions there and convert the result back. Calculated results
// come in through AsignarPolosCalc. Poles read from a record get their shapes, and with them their
// counts, in ResolverPolos.
bool OpcionSalida(const TVix *Vix, TOpcionSalida O) {
  return Vix && Vix->GetSalida() && Vix->GetSalida()->GetOpcion(O);
}

// Counts stay within an Integer: a sum beyond it stops at the bound.
int32_t SumaAcotada(int64_t A, int64_t B) {
  return static_cast<int32_t>(std::clamp<int64_t>(A + B, INT32_MIN, INT32_MAX));
}

// An empty area gives a ratio of 0 instead of a division by zero.
double Razon(double A, double B) { return B == 0 ? 0 : A / B; }
} // namespace

TUbi::TUbi(TVix *Vix) : TItemTopol(Vix), Polos(std::make_unique<TPolos>(Vix, this)) {}
TUbi::TUbi(TCole *Cole) : TItemTopol(Cole), Polos(std::make_unique<TPolos>(Vix, this)) {}

TUbi::TUbi(const TUbi &Source)
    : TItemTopol(Source), Polos(std::make_unique<TPolos>(*Source.Polos)), Formas(Source.Formas),
      TotalFormas(Source.TotalFormas) {
  // The copied poles were taken in without owner, so they counted nothing:
  // the counts come with the source's.
  Polos->SetOwner(this);
  Polos->Estado &= static_cast<TEstadoObjeto>(~eoCopiado);
}

TUbi::~TUbi() {
  // A queued collection outlives the placement until the batch ends.
  Polos->SetOwner(nullptr);
  DeleteAndNil(Polos);
}

// --- Counts -----------------------------------------------------------------------------------

void TUbi::ActualizarTotales(int32_t Delta, TPolo *Polo) {
  // A pole whose shape is not known yet counts nothing; ResolverPolos counts it once the shape is
  // found.
  if (!Polo || !Polo->GetForma())
    return;
  // Delta is the sign of the change: removing a matrix of 12 copies with -1 takes 12 off. The
  // product is formed in 64 bits so that it cannot overflow before SumaAcotada bounds it.
  const int64_t N = static_cast<int64_t>(Polo->GetContador()) * Delta;
  TForma *F = Polo->GetForma();
  Formas.SetCant(F, SumaAcotada(Formas.GetCant(F), N));
  TotalFormas = SumaAcotada(TotalFormas, N);
}

TForma *TUbi::GetFormaUbi(int32_t I) const { return static_cast<TForma *>(Formas.GetItem(I)); }
int32_t TUbi::GetMulForma(const TForma *F) const { return Formas.GetCant(F); }

// Gives 0 when there are no poles, so the result plus one is an unused group number.
int32_t TUbi::MaxIDPuzle() const {
  int32_t M = 0;
  for (int32_t I = 1; I <= Polos->Contador(); ++I)
    M = std::max(M, GetPolo(I)->GetIDPuzle());
  return M;
}

std::string TUbi::GetListaFormas() const {
  std::string S;
  // The shape list is indexed from 0, unlike the poles, which start at 1. The result reads like "A
  // x3, B x2".
  for (int32_t I = 0; I < Formas.Count(); ++I) {
    if (!S.empty())
      S += ", ";
    S += GetFormaUbi(I)->Referencia() + " x" + Rtl::IntToStr(Formas.GetCantItem(I));
  }
  return S;
}

// --- Measures ---------------------------------------------------------------------------------

double TUbi::GetAprovArea() {
  const TUnidades *U = Vix ? Vix->GetUnidades() : nullptr;
  // Length times width comes out in squared length units and is converted to the unit of GetArea
  // before the two are divided.
  const double A = GetLargoArea() * GetAnchoArea();
  return Razon(GetArea(), U ? U->AreaMedToArea(A) : A);
}

double TUbi::GetAprov() {
  const TUnidades *U = Vix ? Vix->GetUnidades() : nullptr;
  // Same ratio as GetAprovArea, but against the extent of the placement itself rather than the
  // whole area.
  const double A = GetLargo() * GetAncho();
  return Razon(GetArea(), U ? U->AreaMedToArea(A) : A);
}

TRRect TUbi::GetRectExt() { return GetRect() | GetRectArea(); }

void TUbi::DoRect() {
  TRRect R = EMPTYRECT;
  for (int32_t I = 1; I <= Polos->Contador(); ++I)
    R = R | GetPolo(I)->GetRect();
  // Without poles the rectangle falls back to the area, so an empty placement still has an extent.
  Rect = Polos->Contador() > 0 ? R : GetRectArea();
}

void TUbi::DoLongitud() {
  // The output option chooses whether the shape as designed or its figure is measured; DoAreaMed
  // makes the same choice, which keeps both measures on the same geometry.
  const bool Diseno = OpcionSalida(Vix, osGeomDiseno);
  double L = 0;
  for (int32_t I = 0; I < Formas.Count(); ++I) {
    TForma *F = GetFormaUbi(I);
    // Each distinct shape is measured once and multiplied by its copies: 3 copies of length 40 add
    // 120.
    L += Formas.GetCantItem(I) * (Diseno ? F->GetLongitud() : F->GetFig()->GetLongitud());
  }
  Longitud = L;
}

void TUbi::DoAreaMed() {
  const bool Diseno = OpcionSalida(Vix, osGeomDiseno);
  double A = 0;
  for (int32_t I = 0; I < Formas.Count(); ++I) {
    TForma *F = GetFormaUbi(I);
    A += Formas.GetCantItem(I) * (Diseno ? F->GetAreaMed() : F->GetFig()->GetAreaMed());
  }
  AreaMed = A;
}

void TUbi::DoCambioGeometria() {
  // The order may depend on the poles' sizes. An empty order never has the size Dibujar expects,
  // so the next drawing rebuilds it.
  Orden.clear();
  TItemTopol::DoCambioGeometria();
}

void TUbi::Escalar(double Factor) {
  TLoteCambios Lote(Vix);
  for (int32_t I = 1; I <= Polos->Contador(); ++I)
    GetPolo(I)->Escalar(Factor);
}

// --- Editing ----------------------------------------------------------------------------------

void TUbi::CrearPuzleSel() {
  // Only unselected poles count, because the selected ones are about to lose their numbers. With 1
  // and 3 unselected and 7 selected, the new group gets 4.
  int32_t M = 0;
  for (int32_t I = 1; I <= Polos->Contador(); ++I)
    if (!GetPolo(I)->GetSeleccionado())
      M = std::max(M, GetPolo(I)->GetIDPuzle());
  TLoteCambios Lote(Vix);
  for (int32_t I = 1; I <= Polos->Contador(); ++I)
    if (GetPolo(I)->GetSeleccionado())
      GetPolo(I)->SetIDPuzle(M + 1);
}

void TUbi::EliminaForma(TForma *F) {
  if (!F || GetMulForma(F) == 0)
    return;
  TLoteCambios Lote(Vix);
  // Runs backwards because a deletion shifts the positions of the poles after it; going forwards
  // would skip one.
  for (int32_t I = Polos->Contador(); I >= 1; --I)
    if (GetPolo(I)->GetForma() == F)
      Polos->Eliminar(I);
}

void TUbi::Calcular(bool EnSegundoPlano) {
  // Does nothing while a calculation or optimisation is running, so two jobs never work on the
  // poles at once.
  if (!Vix || Vix->Tiene(eOptimizando | eCalculando))
    return;
  TMotorCalc::Vixoar(std::make_unique<TMotorUbi>(this), EnSegundoPlano);
}

void TUbi::CalcularSeleccion(const TRRect &R) {
  if (!Vix || Vix->Tiene(eOptimizando | eCalculando))
    return;
  // The corners are sorted, so the rectangle may be given in any drag direction, and converted
  // before any member changes.
  const int32_t X1 = Vix->InternalDim(std::min(R.X1, R.X2)), X2 = Vix->InternalDim(std::max(R.X1, R.X2));
  const int32_t Y1 = Vix->InternalDim(std::min(R.Y1, R.Y2)), Y2 = Vix->InternalDim(std::max(R.Y1, R.Y2));
  // AsignarPolosCalc reads this flag to select the poles it adds, so it is withdrawn if the
  // calculation throws; otherwise a later result would come out selected.
  Seleccion = true;
  SelX1 = X1;
  SelY1 = Y1;
  SelX2 = X2;
  SelY2 = Y2;
  try {
    Calcular(false);
  } catch (...) {
    Seleccion = false;
    throw;
  }
}

// Finds the move that brings the selected group to the nearest allowed position. True with a zero
// Delta means that no move is needed; false means no selection, no job, or no free place found.
// The caller applies Delta; nothing is moved here.
bool TUbi::AjustarPolosSel(TRPoint &Delta) {
  Delta = ORIGEN;
  std::vector<TPolo *> Sel;
  TRRect S = EMPTYRECT;
  // The widest gap among the selected shapes, used only to enlarge the search box.
  double G = 0;
  for (int32_t I = 1; I <= Polos->Contador(); ++I)
    if (TPolo *P = GetPolo(I); P->GetSeleccionado()) {
      Sel.push_back(P);
      S = S | P->GetRect();
      if (P->GetForma())
        G = std::max<double>(G, P->GetForma()->GetSangria());
    }
  if (Sel.empty() || !Vix)
    return false;
  // Without a design, only the exact style applies.
  const TEstilosManual Estilos = Vix->GetDiseno() ? Vix->GetDiseno()->EstiloManual : TEstilosManual(1 << umExacta);
  const bool Exacta = Estilos & (1 << umExacta), Dentro = Estilos & (1 << umDentro);
  if (!Exacta && !Dentro)
    return true;
  // The destructor restores the cursor on each return and also when the progress display throws.
  struct TEspera {
    TEspera() { Host().CursorEspera(true); }
    ~TEspera() { Host().CursorEspera(false); }
  } Espera;
  const auto Interno = [this](const TRRect &R) {
    return MotorUbi::TRectangulo::Create(Vix->InternalDim(R.X1), Vix->InternalDim(R.Y1), Vix->InternalDim(R.X2),
                                         Vix->InternalDim(R.Y2));
  };
  // The search box: the group may go its own size (and the gap) either way.
  const TRRect Z{S.X1 - S.Largo() - G, S.Y1 - S.Ancho() - G, S.X2 + S.Largo() + G, S.Y2 + S.Ancho() + G};
  const MotorUbi::TRectangulo RS = Interno(S);
  const int32_t MedioX = Vix->InternalDim(S.Largo() / 2), MedioY = Vix->InternalDim(S.Ancho() / 2);
  // The corners are added in 64 bits, since two large coordinates could overflow before the
  // halving.
  const MotorUbi::TCoordenada C{static_cast<int32_t>((int64_t(RS.X1) + RS.X2) / 2),
                                static_cast<int32_t>((int64_t(RS.Y1) + RS.Y2) / 2)};
  MotorUbi::TRectangulo Caja = Interno(Z);
  MotorUbi::THodografo HodArea, HodPolos;
  const TRRect A = GetRectArea();
  if (Dentro) {
    // Forbidden centres: beyond the area shrunk by the half sizes.
    const MotorUbi::TRectangulo AI = Interno(A);
    Caja = AI;
    // The forbidden region for the group's centre is an outer rectangle with a hole. For an area
    // of 1000 by 600 and a group of 200 by 100, the outer one spans -100 to 1100 and -50 to 650,
    // and the hole, where the centre may be, 100 to 900 and 50 to 550.
    HodArea.AddRect(MotorUbi::TRectangulo::Create(AI.X1 - MedioX, AI.Y1 - MedioY, AI.X2 + MedioX, AI.Y2 + MedioY),
                    false);
    // A group larger than the area gets no hole, so every centre in the outer rectangle stays
    // forbidden.
    if (int64_t(AI.X2) - AI.X1 >= 2 * int64_t(MedioX) && int64_t(AI.Y2) - AI.Y1 >= 2 * int64_t(MedioY))
      HodArea.AddRect(MotorUbi::TRectangulo::Create(AI.X1 + MedioX, AI.Y1 + MedioY, AI.X2 - MedioX, AI.Y2 - MedioY),
                      true);
  }
  bool HayFijos = false;
  MotorUbi::AUbicacion Moviles, Fijas;
  MotorUbi::AFigura Figs;
  if (Exacta) {
    std::vector<TPolo *> Fijos;
    // Only unselected poles that meet the search box can obstruct the move; leaving out the rest
    // keeps the region small.
    for (int32_t I = 1; I <= Polos->Contador(); ++I)
      if (TPolo *P = GetPolo(I); !P->GetSeleccionado() && !(P->GetRect() & Z).EsVacio())
        Fijos.push_back(P);
    HayFijos = !Fijos.empty();
    if (HayFijos) {
      std::vector<TForma *> Formas;
      CrearPolosCalc(Formas, Sel, Moviles);
      CrearPolosCalc(Formas, Fijos, Fijas);
      // The shapes' own identities: the regions stay cached for the next
      // move until a shape's geometry changes.
      CrearFigsCalc(Formas, Figs, 1);
      // The region is computed with the matrices still compact. They are expanded afterwards into
      // single placements for the overlap check in Libre.
      MotorUbi::CalcularHod(Figs, Fijas, Moviles, HodPolos, ProgresoAplicacion());
      MotorUbi::DesglosarMatrices(Moviles, Moviles);
      MotorUbi::DesglosarMatrices(Fijas, Fijas);
    } else if (!Dentro || (S.X1 >= A.X1 && S.Y1 >= A.Y1 && S.X2 <= A.X2 && S.Y2 <= A.Y2))
      return true;
  }
  // No forbidden region at all means the present position is free, so Delta stays zero.
  if (HodArea.Contornos.empty() && HodPolos.Contornos.empty())
    return true;
  // The group's hodograph holds translations; its centre's positions are them plus C.
  MotorUbi::THodografo Region =
      HodPolos.Contornos.empty() ? HodArea : MotorUbi::THodografo::Union({HodPolos + C, HodArea}, HodArea.Contornos.empty() ? 0 : 1);
  // The search takes its window's half sizes for the group's: the window is
  // the search box, and the bounding box grows by what the box adds to the
  // group, so the group's own rectangle is what must stay inside it.
  const MotorUbi::TRectangulo Ventana = Interno(Z);
  // With a group 200 wide and a gap of 10, the window is 620 wide: half is 310, so the extra is
  // 310 - 100 = 210. An area from 0 to 1000 grows to -210 to 1210, and taking off the window's
  // half leaves centres from 100 to 900, just where the group fits.
  const int32_t ExtraX = (Ventana.X2 - Ventana.X1) / 2 - MedioX, ExtraY = (Ventana.Y2 - Ventana.Y1) / 2 - MedioY;
  Caja = MotorUbi::TRectangulo::Create(Caja.X1 - ExtraX, Caja.Y1 - ExtraY, Caja.X2 + ExtraX, Caja.Y2 + ExtraY);
  // A place on the region's edge passes the exact overlap check too.
  std::function<bool(MotorUbi::TCoordenada)> Libre;
  // Without fixed poles Libre stays empty, as there is nothing to overlap.
  if (HayFijos)
    Libre = [&](MotorUbi::TCoordenada Q) {
      MotorUbi::TUbicacion Paso;
      // Q is a position of the group's centre, so the translation to apply to its poles is the
      // difference from the present centre C.
      Paso.Pos = Q - C;
      return !MotorUbi::SolapaAlguna(Figs, MotorUbi::ComponerUbis(Moviles, Paso), Fijas);
    };
  MotorUbi::TCoordenada Q;
  if (!MotorUbi::MasCercanoEnHod(Region, C, Ventana, Caja, Q, Libre))
    return false;
  Delta = TRPoint{Vix->UserDim(Q.X - C.X), Vix->UserDim(Q.Y - C.Y)};
  return true;
}

// Replaces each selected pole by matrices that fill the space from the selection to the given
// point, using the tightest steps CalcularRepeticion derives from the group's region against
// itself.
bool TUbi::RepetirPolosSel(const TRPoint &Hasta) {
  std::vector<TPolo *> Sel;
  TRRect S = EMPTYRECT;
  for (int32_t I = 1; I <= Polos->Contador(); ++I)
    if (GetPolo(I)->GetSeleccionado()) {
      Sel.push_back(GetPolo(I));
      S = S | GetPolo(I)->GetRect();
    }
  if (Sel.empty() || !Vix)
    return false;
  struct TEspera {
    TEspera() { Host().CursorEspera(true); }
    ~TEspera() { Host().CursorEspera(false); }
  } Espera;
  std::vector<TForma *> Formas;
  MotorUbi::AUbicacion Ubis;
  CrearPolosCalc(Formas, Sel, Ubis);
  MotorUbi::AFigura Figs;
  CrearFigsCalc(Formas, Figs, 1);
  MotorUbi::THodografo Hod;
  // Nothing changes before the region is known: a cancel (an exception of
  // the progress display) leaves the placement as it was.
  MotorUbi::CalcularHod(Figs, Ubis, Ubis, Hod, ProgresoAplicacion());
  // The span to fill covers the selection and the target point. In the inside style it is clipped
  // to the area, so the repetition does not go past the border.
  TRRect R = S | TRRect{Hasta.X, Hasta.Y, Hasta.X, Hasta.Y};
  if (Vix->GetDiseno() && (Vix->GetDiseno()->EstiloManual & (1 << umDentro)))
    R = R & GetRectArea();
  const MotorUbi::TRectangulo RS = MotorUbi::TRectangulo::Create(Vix->InternalDim(S.X1), Vix->InternalDim(S.Y1),
                                                                 Vix->InternalDim(S.X2), Vix->InternalDim(S.Y2));
  int32_t IX, IY, CX, CY;
  MotorUbi::CalcularRepeticion(Hod, RS, Vix->InternalDim(R.Largo()), Vix->InternalDim(R.Ancho()), IX, IY, CX, CY);
  // The steps get their direction from the side of the selection's X1, Y1 corner on which the
  // point lies: a point to the left gives a negative column step.
  const double Signo[2] = {Hasta.X < S.X1 ? -1.0 : Hasta.X > S.X1 ? 1.0 : 0.0,
                           Hasta.Y < S.Y1 ? -1.0 : Hasta.Y > S.Y1 ? 1.0 : 0.0};
  const double PasoX = Signo[0] * Vix->UserDim(IX), PasoY = Signo[1] * Vix->UserDim(IY);
  TLoteCambios Lote(Vix);
  for (TPolo *P : Sel) {
    // Each copy of a selected matrix becomes a matrix of its own: 2 copies repeated 3 by 2 give
    // two matrices with 12 copies in all.
    for (int32_t K = 0; K < P->GetContador(); ++K) {
      const TRPoint Q = P->GetPunto(K);
      Polos->Agregar(std::make_unique<TPoloMatriz>(P->GetForma(), Q.X, Q.Y, P->GetReflexion(), P->GetRotacion(),
                                                   PasoX, PasoY, CX, CY));
    }
    // The old pole is deleted only after its copies were read. Its ID is asked for at this moment
    // because earlier deletions may have shifted it.
    Polos->Eliminar(P->GetID());
  }
  return true;
}

void TUbi::AsignarPolosCalc(const MotorUbi::AUbicacion &Res) {
  if (!Vix)
    return;
  TLoteCambios Lote(Vix);
  // Taken once before the loop, so all results marked -1 share one new group: with 4 as the
  // highest number they all get 5.
  const int32_t Nuevo = MaxIDPuzle() + 1;
  for (const MotorUbi::TUbicacion &U : Res) {
    // Figura is the position of a piece, counted from 1. Results outside the list, or whose piece
    // has no shape, are skipped.
    if (U.Figura < 1 || U.Figura > Vix->GetPiezas()->Contador())
      continue;
    TForma *F = Vix->GetPieza(U.Figura)->GetForma();
    if (!F)
      continue;
    const double X = Vix->UserDim(U.Pos.X), Y = Vix->UserDim(U.Pos.Y);
    const bool Refl = (U.Reflexion & 1) != 0;
    std::unique_ptr<TPolo> P;
    // One cell or fewer makes a plain pole; a matrix is built only for real repetition. The 64-bit
    // product cannot overflow.
    if (static_cast<int64_t>(U.Cols) * U.Rows < 2)
      P = std::make_unique<TPolo>(F, X, Y, Refl, U.Rotacion);
    else
      P = std::make_unique<TPoloMatriz>(F, X, Y, Refl, U.Rotacion, Vix->UserDim(U.DX), Vix->UserDim(U.DY), U.Cols,
                                        U.Rows);
    P->SetIDPuzle(U.IDPuzle == -1 ? Nuevo : U.IDPuzle);
    // Agregar takes ownership, so the pole is selected through the returned pointer after it has
    // joined the placement.
    TPolo *Agregado = static_cast<TPolo *>(Polos->Agregar(std::move(P)));
    if (Seleccion)
      Agregado->SetSeleccionado(true);
  }
}

// --- Drawing ----------------------------------------------------------------------------------

void TUbi::Dibujar(TDibujo &Dibujo, const TRPoint &Offset, const TTrMat &M) {
  const int32_t N = Polos->Contador();
  // Index 0 is unused so that the order counts from 1 like the poles. A size other than N + 1
  // means that the order was cleared or the number of poles changed.
  if (static_cast<int32_t>(Orden.size()) != N + 1) {
    Orden.assign(static_cast<size_t>(N) + 1, 0);
    std::iota(Orden.begin() + 1, Orden.end(), 1);
    // Largest first, so that smaller filled shapes stay visible.
    if (OpcionSalida(Vix, osColorearFiguras)) {
      // The areas are collected beforehand, so sorting does not ask for rectangles on each
      // comparison.
      std::vector<double> Areas(static_cast<size_t>(N) + 1, 0);
      for (int32_t I = 1; I <= N; ++I)
        Areas[static_cast<size_t>(I)] = GetPolo(I)->GetRect().Area();
      // Being stable, the sort keeps the placement order among equal sizes: areas 5, 20, 5 are
      // drawn as 2, 1, 3.
      std::stable_sort(Orden.begin() + 1, Orden.end(), [&Areas](int32_t A, int32_t B) {
        return Areas[static_cast<size_t>(A)] > Areas[static_cast<size_t>(B)];
      });
    }
    Estado &= static_cast<TEstadoObjeto>(~eoCambioGeometria);
  }
  // The drawing can be interrupted between poles through Detenido.
  for (int32_t I = 1; I <= N && !Dibujo.Detenido; ++I)
    Dibujo.Polo(GetPolo(Orden[static_cast<size_t>(I)]), Offset, M);
}

// --- Object -----------------------------------------------------------------------------------

void TUbi::SetVix(TVix *NuevoVix) {
  TItemTopol::SetVix(NuevoVix);
  Polos->SetVix(NuevoVix);
}

void TUbi::DoActivar() {
  TItemTopol::DoActivar();
  Refrescar();
}

void TUbi::AlEliminar() {
  Polos->Limpiar();
  TItemTopol::AlEliminar();
}

std::string TUbi::Referencia() const { return GetListaFormas(); }

Variant TUbi::GetProp(int32_t Code) {
  // Codes with the pole bit go to the collection unchanged, mask included; SetProp routes them the
  // same way.
  if (Code & mpPolo)
    return Polos->GetProp(Code);
  Code &= ~mpUbicacion;
  switch (NumeroProp(Code)) {
  case 169: return Variant(GetLargoArea());
  case 170: return Variant(GetAnchoArea());
  case 73: return Variant::Objeto(Polos.get());
  case 109: return Variant(GetOX());
  case 110: return Variant(GetOY());
  case 166: return Variant(GetCantFormas());
  case 167: return Variant(TotalFormas);
  case 42: return Variant(GetAprov());
  case 89: return Variant(GetAprovArea());
  default: return TItemTopol::GetProp(Code);
  }
}

void TUbi::SetProp(int32_t Code, const Variant &Value) {
  if (Code & mpPolo) {
    Polos->SetProp(Code, Value);
    return;
  }
  TItemTopol::SetProp(Code & ~mpUbicacion, Value);
}

void TUbi::Props(AByte &Codes) const {
  TItemTopol::Props(Codes);
  for (uint8_t N : {169, 170, 73, 109, 110, 166, 167, 42, 89, 93, 6})
    Codes.push_back(N);
}

void TUbi::Relaciones(TRelaciones &Rel) const {
  Rel.clear();
  TRelacion Propia;
  Props(Propia.Props);
  FiltrarProps(Propia.Props, {73, 93, 97, 107});
  Propia.Mascara = mpUbicacion;
  Propia.Nombre = TTeskal::NombreObj(opUbicacion);
  Rel.push_back(Propia);
  // A temporary pole serves only to list what poles offer. Its relations get the placement bit
  // added so that they are addressed through a placement.
  TPolo P(Vix);
  TRelaciones RP;
  P.Relaciones(RP);
  for (TRelacion &R : RP) {
    R.Mascara |= mpUbicacion;
    Rel.push_back(R);
  }
}

void TUbi::Write(TWriter &Writer) const {
  TItemTopol::Write(Writer);
  Writer.WriteInteger(Polos->Contador());
  for (int32_t I = 1; I <= Polos->Contador(); ++I) {
    // The kind goes before each record because Read must know which class to create before it can
    // read the rest.
    Writer.WriteInteger(static_cast<int32_t>(GetPolo(I)->GetTipo()));
    GetPolo(I)->Write(Writer);
  }
}

void TUbi::Read(TReader &Reader, int32_t Version) {
  TItemTopol::Read(Reader, Version);
  // The old poles go first and the counts are reset after them, so reading starts from zero
  // whatever the placement held.
  Polos->Limpiar();
  Formas.Clear();
  TotalFormas = 0;
  Orden.clear();
  const int32_t N = Reader.ReadInteger();
  if (N < 0)
    throw EArchivoCorrupto();
  for (int32_t I = 0; I < N; ++I) {
    // Every record takes at least one byte: a count beyond the data is damage.
    if (Reader.FinDeDatos())
      throw EArchivoCorrupto();
    std::unique_ptr<TPolo> P;
    // Any kind other than tpSimple is read as a matrix.
    if (Reader.ReadInteger() == tpSimple)
      P = std::make_unique<TPolo>(Vix);
    else
      P = std::make_unique<TPoloMatriz>(Vix);
    P->Read(Reader, Version);
    // The placement counts its copies in one Integer.
    if (static_cast<int64_t>(TotalFormas) + P->GetContador() > INT32_MAX)
      throw EArchivoCorrupto();
    Polos->Agregar(std::move(P));
  }
}

void TUbi::ResolverPolos() {
  for (int32_t I = 1; I <= Polos->Contador(); ++I) {
    TPolo *P = GetPolo(I);
    // Poles that already have a shape were counted when they were added; passing over them keeps a
    // repeated call from counting twice.
    if (P->GetForma())
      continue;
    // A pole whose shape cannot be found makes the whole record count as damaged.
    if (!P->ResolverForma())
      throw EArchivoCorrupto();
    // These poles were added without a shape and counted nothing then, so their copies are added
    // now. The qualified call runs this class's version even if a subclass overrides it.
    TUbi::ActualizarTotales(+1, P);
  }
}

// Patron.cpp - cutting patterns: tree walks, repetitions, totals, references, record.
#include "model/Patron.h"

#include "model/Cadenas.h"
#include "model/Flujo.h"
#include "model/Grupo.h"
#include "model/Material.h"
#include "model/Pieza.h"
#include "model/Cinta.h"
#include "model/Rtl.h"
#include "model/Salida.h"
#include "model/Tecnologia.h"
#include "model/Texto.h"
#include "model/Totales.h"
#include "model/Unidades.h"
#include "model/VixExcepciones.h"
#include "model/VixUtils.h"
#include "script/TeskalNombres.h"

#include <cmath>

namespace {
// From 713 the record carries its own kerf, margins and formula; up to 725 a
// table of the tree's placements precedes the tree.
constexpr int32_t VersionMargenesPropios = 713, VersionUbiPropia = 726;
} // namespace

// --- Construction ---------------------------------------------------------------------------------

TPatron::TPatron(TVix *Vix) : TItem(Vix) { Iniciar(); }
TPatron::TPatron(TCole *Cole) : TItem(Cole) { Iniciar(); }

// Makes M the job's current material before Iniciar runs, because Iniciar takes the material from
// there. M stays current afterwards. With a null Vix or M, this acts like the plain constructors.
TPatron::TPatron(TVix *Vix, TMaterial *M) : TItem(Vix) {
  if (Vix && M)
    Vix->GetMateriales()->SetActual(M);
  Iniciar();
}

// Sets up in stages: each pattern gets a root, one with a job also gets the technology's kerf, and
// only one built outside a read takes material, margins and formula.
void TPatron::Iniciar() {
  Raiz = std::make_unique<TDravo>(this);
  if (!Vix)
    return;
  AnchoDravo = Vix->GetTecnologia()->GetDistanciaPiezas();
  // Read supplies the material itself, so a current one must not be demanded here while the job is
  // being read.
  if (Vix->Tiene(eLeyendo))
    return;
  TMaterial *M = Vix->GetMateriales()->GetActual();
  if (!M)
    throw ENoMaterialPatron();
  if (M->GetEsNulo())
    throw EMaterialNulo(Rtl::Fmt(RSMaterialNulo.Texto(), M->GetID()));
  Material = M;
  for (TMargen L : {mIzq, mDer, mInf, mSup})
    Margenes[L] = M->GetMargen(L);
  if (M->GetGrupo())
    Formula = M->GetGrupo()->GetFormula();
}

// The node lists and the drawing record are left empty in the copy, since they point into the
// source's tree. The piece list can be copied because it refers to pieces and not to nodes.
TPatron::TPatron(const TPatron &S)
    : TItem(S), Material(S.Material), RepTeorica(S.RepTeorica), RepExacta(S.RepExacta), RepExceso(S.RepExceso),
      RepDefecto(S.RepDefecto), RepTrivial(S.RepTrivial), IndFiltro(0), Piezas(S.Piezas),
      PiezasHechas(S.PiezasHechas), AnchoDravo(S.AnchoDravo), Formula(S.Formula) {
  for (int K = 0; K < 4; ++K)
    Margenes[K] = S.Margenes[K];
  // The tree is duplicated, and SetPat then ties the copied nodes to this pattern in place of the
  // source.
  Raiz = std::make_unique<TDravo>(*S.Raiz);
  Raiz->SetPat(this);
}

TPatron::~TPatron() {
  Dravos.reset();
  Ubicaciones.reset();
  NodoDD = nullptr;
  // The tree's nodes must not try to reach a pattern that is going away.
  Recorrer(ocPreOrden, [](TDravo *N) { N->Patron = nullptr; });
  Raiz.reset();
}

// Takes ownership of R and releases the former tree. A null R is replaced by a fresh root, because
// the other methods use Raiz without checking it.
void TPatron::SetRaiz(std::unique_ptr<TDravo> R) {
  Raiz = std::move(R);
  if (!Raiz)
    Raiz = std::make_unique<TDravo>(this);
  Raiz->SetPat(this);
  InvalidarCaches();
}

// --- Tree -------------------------------------------------------------------------------------------

void TPatron::InvalidarCaches() {
  Dravos.reset();
  Ubicaciones.reset();
  Piezas.clear();
  PiezasHechas = false;
  // Clearing NodoDD is enough to retire DD: UpdateDDFor reuses the record only when NodoDD is the
  // node asked for.
  NodoDD = nullptr;
}

void TPatron::OlvidarNodo(const TDravo *Nodo) {
  if (NodoDD == Nodo)
    NodoDD = nullptr;
  // A listed node costs all the caches and not just its own entry, as the placement list is
  // derived from the node list and the IDs follow its order.
  if (Dravos && Dravos->PosicionDe(Nodo))
    InvalidarCaches();
}

// Built on first use and kept until the caches are dropped. Building it also numbers the nodes
// from 1 in preorder: a root cut into two leaves gets 1, its left child 2 and its right child 3.
TAutoCole *TPatron::GetDravos() {
  if (!Dravos) {
    Dravos = std::make_unique<TAutoCole>(Vix);
    int32_t N = 0;
    Recorrer(ocPreOrden, [&](TDravo *D) {
      Dravos->AddItem(D);
      D->FijarID(++N);
    });
  }
  return Dravos.get();
}

// Follows the order of the node list but skips nodes without a placement, so a position here is
// not a node ID. If only nodes 3 and 5 have one, they are found at 1 and 2.
TAutoCole *TPatron::GetUbis() {
  if (!Ubicaciones) {
    Ubicaciones = std::make_unique<TAutoCole>(Vix);
    TAutoCole *L = GetDravos();
    for (int32_t I = 1; I <= L->Contador(); ++I)
      if (TUbiDravo *U = static_cast<TDravo *>(L->GetItem(I))->GetUbi())
        Ubicaciones->AddItem(U);
  }
  return Ubicaciones.get();
}

TUbiDravo *TPatron::UbiEn(int32_t I) { return static_cast<TUbiDravo *>(GetUbis()->GetItem(I)); }

TDravo *TPatron::GetActualORaiz() {
  TItem *A = GetDravos()->GetActual();
  return A ? static_cast<TDravo *>(A) : Raiz.get();
}

// The separate flag lets an empty list count as a finished result. The reference returned is to
// the cache itself, which InvalidarCaches empties.
const std::vector<TPieza *> &TPatron::GetPiezas() {
  if (!PiezasHechas) {
    Piezas = Raiz->GetPiezas();
    PiezasHechas = true;
  }
  return Piezas;
}

void TPatron::EliminaRefPieza(TPieza *Pieza) {
  // Blocks of the piece become remnants.
  bool Cambio = false;
  Recorrer(ocPreOrden, [&](TDravo *D) {
    if (D->GetPieza() == Pieza) {
      // Done once, at the first block found: ActualizarTotales walks the whole tree, so a second
      // call would subtract the pattern again.
      if (!Cambio)
        ActualizarTotales(-1);
      Cambio = true;
      D->InternalData(0, 0, 0, 0, 0, 0, nullptr, false, nullptr, D->GetMargenNodo());
    }
    if (D->GetUbi())
      D->GetUbi()->EliminaPieza(Pieza);
  });
  if (Cambio) {
    InvalidarCaches();
    ActualizarTotales(+1);
    NotificarCambio();
  }
}

// Kerf, margins and tree must scale by the same factor to keep the layout in proportion. The
// material is not touched. The drawing record is dropped because its rectangle has the old scale.
void TPatron::Escalar(double F) {
  AnchoDravo = static_cast<float>(AnchoDravo * F);
  for (float &M : Margenes)
    M = static_cast<float>(M * F);
  Raiz->Escalar(F);
  NodoDD = nullptr;
}

// --- Walks -------------------------------------------------------------------------------------------

namespace {

// The record of each node visited is the pattern's cached one while the
// callback runs, so that the node's own GetDD inside it needs no new walk.
bool PreordenDD(TDravo *N, TDravo::TDD R, float K, const TDravoDDCallBack &F, const TDravo *&Nodo,
                TDravo::TDD &DD) {
  Nodo = N;
  DD = R;
  if (F(N)) {
    // The callback may have walked for another node meanwhile.
    Nodo = N;
    DD = R;
    return true;
  }
  if (!N->GetEsDravo())
    return false;
  // Both children start from the parent's rectangle, and the cut moves one side of each, leaving
  // the kerf between them. With X from 10 to 1000, a vertical cut at 300 and a kerf of 4, A spans
  // 10 to 310 and B 314 to 1000.
  TDravo::TDD A = R, B = R;
  if (N->GetDir() == ddVertical) {
    A.X2 = R.X1 + N->GetDim();
    B.X1 = R.X1 + N->GetDim() + K;
  } else {
    A.Y2 = R.Y1 + N->GetDim();
    B.Y1 = R.Y1 + N->GetDim() + K;
  }
  // The first callback to return true ends the walk, leaving Nodo and DD on that node. The right
  // branch is entered only if the left one found nothing.
  return PreordenDD(N->GetIzq(), A, K, F, Nodo, DD) || PreordenDD(N->GetDer(), B, K, F, Nodo, DD);
}

// Children are fetched when they are needed, so a preorder callback that changes N's children also
// changes what is walked next.
void RecorrerNodo(TDravo *N, TOrdenDravos O, const TDravoCallBack &F) {
  if (!N)
    return;
  if (O == ocPreOrden)
    F(N);
  RecorrerNodo(N->GetIzq(), O, F);
  if (O == ocSimetrico)
    F(N);
  RecorrerNodo(N->GetDer(), O, F);
  if (O == ocPostOrden)
    F(N);
}

} // namespace

// Walks the tree in preorder with each node's rectangle at hand, until the callback returns true.
// NodoDD and DD are passed by reference, so the callback sees the current node's record through
// the pattern.
bool TPatron::RecorrerDD(const TDravoDDCallBack &Callback) {
  NodoDD = nullptr;
  DD = TDravo::TDD();
  double L = Material ? Material->GetLargo() : 0, A = Material ? Material->GetAncho() : 0;
  // The root covers the material less its margins: 2440 by 1220 with margins of 10 gives X from 10
  // to 2430 and Y from 10 to 1210. Without a material the size counts as 0.
  TDravo::TDD R{Margenes[mIzq], Margenes[mInf], L - Margenes[mDer], A - Margenes[mSup]};
  bool Ok = PreordenDD(Raiz.get(), R, AnchoDravo, Callback, NodoDD, DD);
  // A walk without a match ends on an arbitrary last node, so its record is cleared and cannot be
  // taken for an answer.
  if (!Ok) {
    NodoDD = nullptr;
    DD = TDravo::TDD();
  }
  return Ok;
}

// Leaves DD holding the rectangle of Nodo, at no cost if the record is already its own. Otherwise
// the tree is walked from the root, and EDravoLibre is thrown when no node in it matches.
void TPatron::UpdateDDFor(const TDravo *Nodo) {
  if (NodoDD == Nodo && Nodo)
    return;
  if (!RecorrerDD([Nodo](TDravo *N) { return N->Found(Nodo); }))
    throw EDravoLibre();
}

void TPatron::Recorrer(TOrdenDravos Orden, const TDravoCallBack &Callback) {
  RecorrerNodo(Raiz.get(), Orden, Callback);
}

std::string TPatron::GetMargenes() const { return Vix ? Vix->GetListaMargenes(Margenes) : std::string(); }

// --- Repetitions ----------------------------------------------------------------------------------------

double TPatron::RepeticionActual() const {
  // A pattern without a job uses the exact repetition, which starts at 1 while the other four
  // start at 0.
  switch (Vix ? Vix->GetRedondeo() : rExacto) {
  case rTeorico: return RepTeorica;
  case rDefecto: return RepDefecto;
  case rExceso: return RepExceso;
  case rTrivial: return RepTrivial;
  default: return RepExacta;
  }
}

// The theoretical repetition can be fractional and is returned as a double. The other kinds are
// stored as int32_t, so the cast back from RepeticionActual loses nothing.
Variant TPatron::GetRepeticion() const {
  if (Vix && Vix->GetRedondeo() == rTeorico)
    return Variant(RepTeorica);
  return Variant(static_cast<int32_t>(RepeticionActual()));
}

// The test is written as !(Valor > 0) so that NaN becomes 0 too. Only the theoretical kind keeps
// its fraction.
void TPatron::FijarRepeticion(TRedondeo Tipo, double Valor) {
  // Negative repetitions would make negative totals: none is fewer than 0.
  if (!(Valor > 0))
    Valor = 0;
  // Converting a double outside the range of int32_t is undefined, hence the cap first. The cast
  // truncates, so 2.9 is stored as 2.
  int32_t Entero = Valor >= 2147483647.0 ? 2147483647 : static_cast<int32_t>(Valor);
  switch (Tipo) {
  case rTeorico: RepTeorica = Valor; break;
  case rDefecto: RepDefecto = Entero; break;
  case rExceso: RepExceso = Entero; break;
  case rTrivial: RepTrivial = Entero; break;
  default: RepExacta = Entero; break;
  }
}

// Going through FijarRepeticion gives each value the lower limit of 0, including those that Read
// takes from a file.
void TPatron::FijarRepeticiones(double Teorica, int32_t Exacta, int32_t Exceso, int32_t Defecto, int32_t Trivial) {
  FijarRepeticion(rTeorico, Teorica);
  FijarRepeticion(rExacto, Exacta);
  FijarRepeticion(rExceso, Exceso);
  FijarRepeticion(rDefecto, Defecto);
  FijarRepeticion(rTrivial, Trivial);
}

void TPatron::CopiarRepeticiones(const TPatron &Origen) {
  RepTeorica = Origen.RepTeorica;
  RepExacta = Origen.RepExacta;
  RepExceso = Origen.RepExceso;
  RepDefecto = Origen.RepDefecto;
  RepTrivial = Origen.RepTrivial;
}

void TPatron::SetRepeticion(const Variant &Value) {
  TRedondeo Tipo = Vix ? Vix->GetRedondeo() : rExacto;
  double Nuevo = Tipo == rTeorico ? VarToDbl(Value) : static_cast<double>(VarToInt(Value));
  // Limited before the comparison, so that setting -1 on a pattern already at 0 changes nothing
  // and notifies nobody.
  if (!(Nuevo > 0))
    Nuevo = 0;
  if (Nuevo == RepeticionActual())
    return;
  // The old share must come off while the old repetition is still in force, and the new one goes
  // on after it is stored. From 3 to 5, the totals lose 3 units and gain 5.
  ActualizarTotales(-1);
  FijarRepeticion(Tipo, Nuevo);
  ActualizarTotales(+1);
  NotificarCambio();
  if (Vix)
    Vix->GetObjetoTotales()->NotificarCambio();
}

void TPatron::MaximaRepeticion() {
  // Starting from 0 takes this pattern's own units and pieces out of the totals, so what is read
  // below is what the rest of the job leaves. Without a material or a job it stays at 0.
  SetRepeticion(Variant(int32_t(0)));
  if (!Material || !Vix)
    return;
  int64_t R = -Material->GetRealVsDisp().ComoInt64();
  TPiezas *Ps = Vix->GetPiezas();
  for (int32_t I = 1; I <= Ps->Contador(); ++I) {
    int32_t M = GetMulPieza(I);
    // A piece that the pattern does not contain sets no limit.
    if (M <= 0)
      continue;
    int64_t Faltan = -Ps->GetItem(I)->GetRealVsOrden().ComoInt64();
    // Whole division keeps the piece from being exceeded: with R at 10, 17 pieces still needed and
    // 5 per unit, R becomes 3. A piece already over its order gives a negative quotient, raised to
    // 0.
    R = std::max<int64_t>(0, std::min<int64_t>(R, Faltan / M));
  }
  SetRepeticion(Variant(static_cast<int32_t>(std::clamp<int64_t>(R, 0, 2147483647))));
}

bool TPatron::NuloOK() const {
  return (Vix && Vix->GetSalida()->GetOpcion(osPatronesNulos)) || RepeticionActual() > 0;
}

// --- Totals ---------------------------------------------------------------------------------------------

void TPatron::ActualizarTotalesPieza(int32_t Signo, TPieza *Pieza, double N) {
  // Only an active pattern that belongs to a list, with a job and a material, has a share in the
  // totals. These conditions must be the same when the share is added and when it is removed.
  if (!Pieza || !Cole || !Activo || !Vix || !Material)
    return;
  // Stale totals are summed afresh on their next read, which drops whatever
  // was added into them meanwhile: adding is wasted work.
  if (Vix->Tiene(eActualizarTotales))
    return;
  // Q is the signed number of pieces: 5 repetitions of 6 pieces with Signo -1 give -30, so one
  // formula serves both to add and to subtract.
  double Q = RepeticionActual() * Signo * N;
  // Whole amounts stay integers while they fit in an int32_t, and others become doubles: 2.5
  // repetitions of 3 pieces give 7.5.
  Variant VQ = Q == std::floor(Q) && std::fabs(Q) < 2e9 ? Variant(static_cast<int32_t>(Q)) : Variant(Q);
  double Area = Pieza->GetArea();
  Pieza->SetReal(Pieza->GetRealSinCalcular() + VQ);
  Pieza->SetCostoNeto(Pieza->GetCostoNetoSinCalcular() +
                      static_cast<int64_t>(Rtl::RoundDouble(static_cast<double>(Material->GetCostoUA()) * Area * Q)));
  TMaterial::TEstadistica &E = Material->Estadistica;
  E.TotalPiezas = E.TotalPiezas + VQ;
  E.AreaAprov += Area * Q;
  E.PerimTotal = E.PerimTotal + Variant(Pieza->GetPerimetro() * Q);
  // The job's totals take the same amounts as the material's statistics above, and both must be
  // changed together to stay in step.
  TVix::TTotalesVix &T = Vix->Totales;
  T.TotalPiezas = T.TotalPiezas + VQ;
  T.AreaAprov += Area * Q;
  T.PerimTotal = T.PerimTotal + Variant(Pieza->GetPerimetro() * Q);
  if (Pieza->GetForma())
    return;
  for (TCanto C : {cIzq, cDer, cInf, cSup}) {
    TCinta *Cinta = Pieza->GetCinta(C);
    if (!Cinta)
      continue;
    // The tape's present figures leave the job's total before AgregarCantos changes them, and the
    // new ones go in afterwards.
    Vix->ActualizarTotalCinta(Cinta, -1);
    // The left and right edges run along the piece's Ancho, the lower and upper along its Largo.
    // For a piece with Largo 600 and Ancho 400 and a Q of 10, the left tape gets 4000 and the
    // lower one 6000.
    double Lado = C == cIzq || C == cDer ? Pieza->GetAncho() : Pieza->GetLargo();
    Cinta->AgregarCantos(Q * Lado, VQ);
    Vix->ActualizarTotalCinta(Cinta, +1);
  }
}

// Adds (+1) or removes (-1) all that the pattern contributes. The amounts are read from the tree
// and repetitions as they stand, so an edit has to come between a call with -1 and a call with +1.
void TPatron::ActualizarTotales(int32_t Signo) {
  if (!Cole || !Activo || !Vix || !Material || Vix->Tiene(eActualizarTotales))
    return;
  // A block counts CX by CY pieces, so 3 by 2 gives 6 per unit. A placement gives its own count
  // for each piece.
  Recorrer(ocPreOrden, [&](TDravo *D) {
    if (D->GetPieza())
      ActualizarTotalesPieza(Signo, D->GetPieza(), static_cast<double>(D->GetCX()) * D->GetCY());
    if (D->GetUbi())
      for (auto &[P, N] : D->GetUbi()->PiezasColocadas())
        ActualizarTotalesPieza(Signo, P, N);
  });
  double R = RepeticionActual() * Signo;
  Variant VR = R == std::floor(R) && std::fabs(R) < 2e9 ? Variant(static_cast<int32_t>(R)) : Variant(R);
  double Reuti = GetAreaReuti(), Long = Raiz->GetLongDravos();
  int32_t Cortes = Raiz->GetCantDravos();
  TMaterial::TEstadistica &E = Material->Estadistica;
  Material->SetReal(Material->GetRealSinCalcular() + VR);
  E.AreaReuti += Reuti * R;
  // Counts patterns and not units, so it moves by one whatever the repetition.
  E.CantPatrones += Signo;
  E.CantDravos = E.CantDravos + Variant(static_cast<int64_t>(Rtl::RoundDouble(Cortes * R)));
  E.LongDravos = E.LongDravos + Variant(Long * R);
  TVix::TTotalesVix &T = Vix->Totales;
  T.AreaTotal += Material->GetArea() * R;
  T.AreaReuti += Reuti * R;
  T.TotalMats = T.TotalMats + VR;
  T.CostoMats += static_cast<int64_t>(Rtl::RoundDouble(static_cast<double>(Material->GetCosto()) * R));
  T.CantDravos = T.CantDravos + Variant(static_cast<int64_t>(Rtl::RoundDouble(Cortes * R)));
  T.LongDravos += Long * R;
}

// --- Measures -----------------------------------------------------------------------------------------------

double TPatron::GetAreaAprov() const { return Raiz->GetAreaAprov(); }
double TPatron::GetAreaReuti() const { return Raiz->GetAreaReuti(); }
// All that is not used by pieces counts here, so the reusable area is part of this figure as well
// as having its own.
double TPatron::GetAreaSobra() const { return (Material ? Material->GetArea() : 0) - GetAreaAprov(); }
double TPatron::GetAprov() const { return Porcentaje(GetAreaAprov(), Material ? Material->GetArea() : 0); }
double TPatron::GetSobra() const { return Porcentaje(GetAreaSobra(), Material ? Material->GetArea() : 0); }
double TPatron::GetReuti() const { return Porcentaje(GetAreaReuti(), Material ? Material->GetArea() : 0); }

// --- Navigation ---------------------------------------------------------------------------------------------

TPatron *TPatron::Proximo() const {
  // IDs serve as positions in the list, counted from 1. Empty slots and patterns hidden by the
  // filter are passed over, and null means there is none further on.
  if (!Cole)
    return nullptr;
  for (int32_t I = ID + 1; I <= Cole->Contador(); ++I)
    if (TItem *P = Cole->GetItem(I); P && static_cast<TPatron *>(P)->Activo)
      return static_cast<TPatron *>(P);
  return nullptr;
}

TPatron *TPatron::Anterior() const {
  if (!Cole)
    return nullptr;
  for (int32_t I = ID - 1; I >= 1; --I)
    if (TItem *P = Cole->GetItem(I); P && static_cast<TPatron *>(P)->Activo)
      return static_cast<TPatron *>(P);
  return nullptr;
}

int32_t TPatron::GetIndFiltro() const {
  // The filter positions are only marked stale when the list changes, so they are brought up to
  // date before one is read.
  if (Cole && Vix)
    Vix->ActualizarIndsFiltro();
  return IndFiltro;
}

void TPatron::SetActivo(bool) { RaiseAccionInvalida(ClassName()); }

void TPatron::IDCambiado(int32_t NewID) {
  if (Vix)
    Vix->InvalidarIndsFiltro();
  TItem::IDCambiado(NewID);
}

// Notifications are held back while a change bracket is open on the tree.
bool TPatron::PuedeNotificar() const { return ContadorCambios == 0 && TItem::PuedeNotificar(); }

void TPatron::SetVix(TVix *NuevoVix) {
  TItem::SetVix(NuevoVix);
  // The nodes are handed the new job as well, so that the tree and its pattern refer to the same
  // one.
  Raiz->SetVix(NuevoVix);
}

// --- Reference ---------------------------------------------------------------------------------------------

std::string TPatron::GetFormatoRef() const {
  return Vix ? Vix->GetSalida()->GetFormatoSal(fsRefPatron) : std::string();
}

std::string TPatron::Referencia() const {
  std::string R = TItem::Referencia();
  if (Vix) {
    const auto &P = Cadenas.ParametrosRef;
    std::string RefMat;
    if (Material) {
      // The flag is cleared afterwards only if it was not set on entry, so that a caller who had
      // set it still finds it set.
      bool Tenia = Vix->Tiene(eOmitirRefGrupos);
      Vix->Incluir(eOmitirRefGrupos);
      RefMat = Material->Referencia();
      if (!Tenia)
        Vix->Excluir(eOmitirRefGrupos);
    }
    // The replacements work one after another on the same string, so a placeholder inside the
    // material's reference is itself replaced by a later step.
    R = Texto::Reemplazar(R, P[6], RefMat, true, true);
    R = Texto::Reemplazar(R, P[7], Vix->FormatNum(RepeticionActual()), true, true);
    R = Texto::Reemplazar(R, P[8], Vix->FormatMedida(AnchoDravo), true, true);
    R = Texto::Reemplazar(R, P[13], Formula, true, true);
    R = Texto::Reemplazar(R, P[9], Vix->FormatMedida(Margenes[mIzq]), true, true);
    R = Texto::Reemplazar(R, P[10], Vix->FormatMedida(Margenes[mDer]), true, true);
    R = Texto::Reemplazar(R, P[11], Vix->FormatMedida(Margenes[mInf]), true, true);
    R = Texto::Reemplazar(R, P[12], Vix->FormatMedida(Margenes[mSup]), true, true);
  }
  // A format that yields nothing but blanks falls back to the pattern's generic name and its ID.
  if (Texto::Recortar(R).empty())
    return RSPatron.Texto() + Rtl::IntToStr(ID);
  return R;
}

// --- Properties ---------------------------------------------------------------------------------------------

Variant TPatron::GetProp(int32_t Code) {
  Code &= ~mpPatron;
  // With the sign bit set, the remaining bits are a piece ID and the answer is how many of that
  // piece one unit holds: 0x80000005 asks for piece 5.
  if (Code < 0)
    return Variant(GetMulPieza(Code & 0x7FFFFFFF));
  // The qualifier bits are tried in this order, and the first one set passes the code on to the
  // material, the node list or the placement list.
  if (Code & mpMaterial)
    return Material ? Material->GetProp(Code) : Variant();
  if (Code & mpDravo)
    return GetDravos()->GetProp(Code);
  if (Code & mpUbicacion)
    return GetUbis()->GetProp(Code);
  switch (NumeroProp(Code)) {
  case 14: return GetRepeticion();
  case 172: return Variant(static_cast<double>(AnchoDravo));
  case 52: return Variant::Objeto(Material);
  case 53: return Variant(Formula);
  case 174: return Variant(GetMargenes());
  // Codes 8 to 11 are consecutive and index Margenes from 0 to 3.
  case 8: case 9: case 10: case 11: return Variant::Sencillo(Margenes[NumeroProp(Code) - 8]);
  case 79: return Variant::Objeto(GetUbis());
  case 78: return Variant::Objeto(GetDravos());
  case 80: return Variant::Objeto(Raiz.get());
  case 95: return Variant::Objeto(GetActualORaiz());
  case 46: return Variant(Raiz->GetTotalPiezas());
  case 29: return Variant(Raiz->GetCantDravos());
  case 118: return Variant(Raiz->GetLongDravos());
  case 122: return Variant(Raiz->GetPerimPiezas());
  case 37: return Variant(GetAreaAprov());
  case 38: return Variant(GetAreaSobra());
  case 39: return Variant(GetAreaReuti());
  case 42: return Variant(GetAprov());
  case 43: return Variant(GetSobra());
  case 44: return Variant(GetReuti());
  default: return TItem::GetProp(Code);
  }
}

Variant TPatron::GetAProp(int32_t Code, int32_t Index) {
  if (NumeroProp(Code & ~mpPatron) == 94)
    return Variant(GetMulPieza(Index));
  return TItem::GetAProp(Code, Index);
}

void TPatron::SetProp(int32_t Code, const Variant &Value) {
  Code &= ~mpPatron;
  // Only the bare code is taken, with no bits above the low byte. It goes through SetRepeticion,
  // so the totals and notifications follow the change.
  if (NumeroProp(Code) == 14 && !(Code & ~0xFF)) {
    SetRepeticion(Value);
    return;
  }
  TItem::SetProp(Code, Value);
}

void TPatron::Props(AByte &Codes) const {
  TItem::Props(Codes);
  // These are the codes that GetProp answers itself, plus 94, which needs a piece ID as index and
  // is served by GetAProp. A code added there belongs here too.
  for (uint8_t N : {14, 172, 52, 53, 174, 8, 9, 10, 11, 79, 78, 80, 95, 94, 46, 29, 118, 122, 37, 38, 39, 42, 43, 44})
    Codes.push_back(N);
}

void TPatron::Relaciones(TRelaciones &Rel) const {
  Rel.clear();
  TRelacion Propia;
  Props(Propia.Props);
  FiltrarProps(Propia.Props, {1, 52, 78, 79, 94, 95, 97, 107});
  Propia.Mascara = mpPatron;
  Propia.Nombre = TTeskal::NombreObj(opPatron);
  Rel.push_back(Propia);
  // The material and the node below are temporary objects, built only to ask each class for its
  // relations.
  TMaterial M(Vix);
  TRelaciones RM;
  M.Relaciones(RM);
  TDravo D(static_cast<TCole *>(nullptr));
  TRelaciones RD;
  D.Relaciones(RD);
  for (TRelaciones *L : {&RM, &RD})
    for (TRelacion R : *L) {
      // The added bit makes the code one to be asked of a pattern: GetProp strips it and uses the
      // bits left to reach the material or the nodes.
      R.Mascara |= mpPatron;
      Rel.push_back(R);
    }
}

// --- Record ----------------------------------------------------------------------------------------------------

void TPatron::Write(TWriter &W) const {
  // The order and types of the fields must match Read. The material is stored as its ID, with 0
  // for none.
  TItem::Write(W);
  W.WriteInteger(Material ? Material->GetID() : 0);
  W.WriteDouble(RepTeorica);
  W.WriteInteger(RepExacta);
  W.WriteInteger(RepExceso);
  W.WriteInteger(RepDefecto);
  W.WriteInteger(RepTrivial);
  W.WriteSingle(AnchoDravo);
  for (float M : Margenes)
    W.WriteSingle(M);
  W.WriteString(Formula);
  Raiz->Write(W);
}

void TPatron::Read(TReader &R, int32_t Version) {
  TItem::Read(R, Version);
  int32_t IdMaterial = R.ReadInteger();
  // The material is found by its position, so the job's materials have to be loaded before its
  // patterns.
  if (!Vix || IdMaterial < 1 || IdMaterial > Vix->GetMateriales()->Contador())
    throw EArchivoCorrupto();
  Material = Vix->GetMaterial(IdMaterial);
  double T = R.ReadDouble();
  int32_t Ex = R.ReadInteger(), Exc = R.ReadInteger(), Def = R.ReadInteger(), Tri = R.ReadInteger();
  if (!std::isfinite(T))
    throw EArchivoCorrupto();
  FijarRepeticiones(T, Ex, Exc, Def, Tri);
  // For older records the kerf, margins and formula keep the values the object already had.
  if (Version >= VersionMargenesPropios) {
    AnchoDravo = R.ReadSingle();
    for (float &M : Margenes)
      M = R.ReadSingle();
    Formula = R.ReadString();
    if (!std::isfinite(AnchoDravo) || !std::isfinite(Margenes[0]) || !std::isfinite(Margenes[1]) ||
        !std::isfinite(Margenes[2]) || !std::isfinite(Margenes[3]))
      throw EArchivoCorrupto();
  }
  if (Version < VersionUbiPropia) {
    int32_t N = R.ReadInteger();
    // A count greater than the bytes left cannot be genuine, so it is refused before the loop
    // starts: 1000 placements with 40 bytes to go fails at once.
    if (N < 0 || static_cast<size_t>(N) > R.Size() - R.Position())
      throw EArchivoCorrupto();
    TablaUbis.clear();
    for (int32_t K = 0; K < N; ++K) {
      auto U = std::make_unique<TUbiDravo>(Vix);
      U->Read(R, Version);
      TablaUbis.push_back(std::move(U));
    }
  }
  Raiz = std::make_unique<TDravo>(this);
  Raiz->Read(R, Version);
  // The table is needed only while the nodes are being read; whatever they did not take is
  // released here.
  TablaUbis.clear();
  InvalidarCaches();
}

// --- TPatrones ----------------------------------------------------------------------------------------------------

std::unique_ptr<TItem> TPatrones::CrearItem() { return std::make_unique<TPatron>(static_cast<TCole *>(this)); }

// Keeps N if that pattern is visible, else looks down to 1 and only then upwards. With N at 4 and
// only 2 and 5 visible, N becomes 2. It becomes 0 when none is visible, and an N out of range is
// left alone.
void TPatrones::ReasignarIDActual(int32_t &N) {
  if (N < 1 || N > Contador())
    return;
  auto Visible = [this](int32_t I) {
    TPatron *P = GetItem(I);
    return P && P->GetActivo();
  };
  if (Visible(N))
    return;
  for (int32_t I = N - 1; I >= 1; --I)
    if (Visible(I)) {
      N = I;
      return;
    }
  for (int32_t I = N + 1; I <= Contador(); ++I)
    if (Visible(I)) {
      N = I;
      return;
    }
  N = 0;
}

void TPatrones::ContadorCambiado() {
  if (Vix)
    Vix->InvalidarIndsFiltro();
  TCole::ContadorCambiado();
}

void TPatrones::Sustituir(int32_t I, std::unique_ptr<TItem> Item) {
  if (Vix && Vix->Tiene(eLeyendo)) {
    TCole::Sustituir(I, std::move(Item));
    return;
  }
  // The old pattern gives up its share while it is still in the list, since ActualizarTotales
  // ignores one without a collection.
  if (TPatron *Viejo = GetItem(I))
    Viejo->ActualizarTotales(-1);
  // The pointer is taken before the move, which leaves Item empty. The new share is added only
  // once the pattern is in the list.
  TPatron *Nuevo = static_cast<TPatron *>(Item.get());
  TCole::Sustituir(I, std::move(Item));
  if (Nuevo)
    Nuevo->ActualizarTotales(+1);
  if (Vix)
    Vix->ActualizarTotales();
}

std::unique_ptr<TItem> TPatrones::Sacar(int32_t I) {
  TPatron *P = GetItem(I);
  if (!P)
    return nullptr;
  const bool Leyendo = Vix && Vix->Tiene(eLeyendo);
  // The share has to come off before the removal, for a pattern outside the list no longer changes
  // the totals. Nothing is adjusted while the job is being read.
  if (!Leyendo)
    P->ActualizarTotales(-1);
  std::unique_ptr<TItem> Item = TCole::Sacar(I);
  P->SetIndFiltro(0);
  if (Vix && !Leyendo)
    Vix->ActualizarTotales();
  return Item;
}

void TPatrones::Limpiar() {
  // The batch lasts until the function returns, so it also covers the reset of the filter counts.
  TLoteCambios Lote(Vix);
  TCole::Limpiar();
  if (Vix)
    Vix->ReiniciarCuentasFiltro(true);
}

void TPatrones::Purgar() {
  TLoteCambios Lote(Vix);
  TCole::Purgar();
  if (Vix)
    Vix->ReiniciarCuentasFiltro(false);
}

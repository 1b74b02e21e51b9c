// Dravo.cpp - cut-tree nodes: geometry, measures, texts, label parameters, properties, record, drawing.
#include "model/Dravo.h"

#include "geometry/Dibujo.h"
#include "model/Cadenas.h"
#include "model/Etiqueta.h"
#include "model/Flujo.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Rtl.h"
#include "model/Tecnologia.h"
#include "model/Texto.h"
#include "model/Unidades.h"
#include "model/VixExcepciones.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"
#include "script/TeskalNombres.h"

#include <cmath>

namespace {
// Below 713 cut positions are Doubles and leaves carry no margin; from 722 to
// 726 a block stores its kerf instead of its steps; up to 725 a leaf refers to
// its placement by index in the pattern's table.
constexpr int32_t VersionSingles = 713, VersionKerfBloque = 722, VersionPasos = 727, VersionUbiPropia = 726;
} // namespace

// The pattern is not owned, and the node does not enter itself in it. The job comes from the
// pattern, so a null pattern gives a node without a job.
TDravo::TDravo(const TPatron *P)
    : TItem(P ? P->GetVix() : nullptr), Patron(const_cast<TPatron *>(P)) {}

TDravo::TDravo(TCole *Cole) : TItem(Cole) {}

// Copies the whole subtree, but Patron stays null in each copied node. Until SetPat is called on
// the copy, asking for its rectangle throws EDravoLibre. The piece is shared by pointer, while the
// placement is duplicated.
TDravo::TDravo(const TDravo &S)
    : TItem(S), Patron(nullptr), Pieza(S.Pieza), Rotar90(S.Rotar90), Dir(S.Dir), Dim(S.Dim), Margen(S.Margen),
      IX(S.IX), IY(S.IY), CX(S.CX), CY(S.CY), FmtEtiqueta(S.FmtEtiqueta) {
  if (S.Ubi) {
    std::unique_ptr<TObjeto> C = S.Ubi->Copia();
    Ubi.reset(static_cast<TUbiDravo *>(C.release()));
    // The copied placement must point back to this node, not to the source's.
    Ubi->SetDravo(this);
    Ubi->Estado &= static_cast<TEstadoObjeto>(~eoCopiado);
  }
  if (S.Izq)
    Izq = std::make_unique<TDravo>(*S.Izq);
  if (S.Der)
    Der = std::make_unique<TDravo>(*S.Der);
}

TDravo::~TDravo() {
  // The pattern's caches hold plain pointers to nodes: none may outlive its node.
  if (Patron)
    Patron->OlvidarNodo(this);
}

// --- Structure ------------------------------------------------------------------------------------

void TDravo::SetPat(TPatron *P) {
  // Passes the pattern down the subtree. A changed job is handed on by SetVix, which already
  // reaches the descendants, so their own SetPat calls then find it equal. A null pattern detaches
  // the nodes but leaves their job as it was.
  Patron = P;
  if (P && P->GetVix() != Vix)
    SetVix(P->GetVix());
  if (Izq)
    Izq->SetPat(P);
  if (Der)
    Der->SetPat(P);
}

void TDravo::SetVix(TVix *NuevoVix) {
  TItem::SetVix(NuevoVix);
  if (Ubi)
    Ubi->SetVix(NuevoVix);
  if (Izq)
    Izq->SetVix(NuevoVix);
  if (Der)
    Der->SetVix(NuevoVix);
}

// Replaces the whole content of the node in one go and takes ownership of the placement. The label
// format and the other data are cleared because they belonged to the old content; the children are
// left as they are, and no notification is sent from here.
void TDravo::InternalData(int32_t ADir, float ADim, int32_t ACX, int32_t ACY, float AIX, float AIY, TPieza *APieza,
                          bool ARotar90, std::unique_ptr<TUbiDravo> AUbi, float AMargen) {
  Dir = ADir;
  Dim = ADim;
  CX = ACX;
  CY = ACY;
  IX = AIX;
  IY = AIY;
  Pieza = APieza;
  Rotar90 = ARotar90;
  Ubi = std::move(AUbi);
  if (Ubi)
    Ubi->SetDravo(this);
  Margen = AMargen;
  FmtEtiqueta.clear();
  OtrosDatos.clear();
}

void TDravo::SetHijos(std::unique_ptr<TDravo> AIzq, std::unique_ptr<TDravo> ADer) {
  // The former children are destroyed here. The new ones receive this node's pattern, which may be
  // null while a tree is still being built.
  Izq = std::move(AIzq);
  Der = std::move(ADer);
  if (Izq)
    Izq->SetPat(Patron);
  if (Der)
    Der->SetPat(Patron);
}

// Ownership of both children passes to the caller and this node is left without any. The detached
// nodes keep their pointer to the pattern.
void TDravo::ChildrenOff(std::unique_ptr<TDravo> &AIzq, std::unique_ptr<TDravo> &ADer) {
  AIzq = std::move(Izq);
  ADer = std::move(Der);
}

void TDravo::ClearChildren() {
  Izq.reset();
  Der.reset();
}

// Nodes store no link to their parent, so it is searched for by walking the pattern's tree, at a
// cost that grows with the number of nodes. The root gives null, as does a node that is not in the
// tree.
TDravo *TDravo::GetPadre() const {
  if (!Patron || !Patron->GetRaiz())
    return nullptr;
  TDravo *Padre = nullptr;
  Patron->Recorrer(ocPreOrden, [&](TDravo *N) {
    if (N->Izq.get() == this || N->Der.get() == this)
      Padre = N;
  });
  return Padre;
}

bool TDravo::GetEsReutilizable() const {
  if (!GetEsSobrante() || !Vix)
    return false;
  const TTecnologia *T = Vix->GetTecnologia();
  double L = T->LSRUser(), A = T->ASRUser();
  // Both sizes are sorted before they are compared, so the orientation does not matter: a remnant
  // of 300 x 1200 meets a minimum of 1000 x 250, since 1200 covers 1000 and 300 covers 250.
  double Mayor = std::max(GetLargo(), GetAncho()), Menor = std::min(GetLargo(), GetAncho());
  return GE(Mayor, std::max(L, A)) && GE(Menor, std::min(L, A));
}

int32_t TDravo::GetTipo() const {
  if (GetEsDravoVer())
    return spDravoVer;
  if (GetEsDravoHor())
    return spDravoHor;
  if (GetEsPieza())
    return spDravoPieza;
  if (GetEsUbi())
    return spDravoUbi;
  return GetEsReutilizable() ? spDravoReuti : spDravoSobra;
}

// --- Geometry -------------------------------------------------------------------------------------

const TDravo::TDD &TDravo::GetDD() const {
  if (!Patron)
    throw EDravoLibre();
  // The node does not store its rectangle: the pattern works it out into a record of its own, and
  // the result is a reference to that record. Asking for another node may overwrite it, so copy
  // the values before measuring elsewhere.
  Patron->UpdateDDFor(this);
  return Patron->GetDDRecord();
}

namespace {
bool Barras(const TVix *V) { return V && V->GetEsBarras(); }
} // namespace

double TDravo::GetLargo() const {
  const TDD &D = GetDD();
  return D.X2 - D.X1;
}

double TDravo::GetAncho() const {
  // A bar has no width of its own; 1 stands in for it. The test comes before GetDD, so this case
  // needs no pattern.
  if (Barras(Vix))
    return 1.0;
  const TDD &D = GetDD();
  return D.Y2 - D.Y1;
}

double TDravo::GetOX() const { return GetDD().X1 + Margen; }
double TDravo::GetOY() const { return GetDD().Y1 + Margen; }

double TDravo::GetLPX() const {
  if (!Pieza)
    return 0;
  return Rotar90 ? Pieza->GetAncho() : Pieza->GetLargo();
}

double TDravo::GetLPY() const {
  if (!Pieza)
    return 0;
  return Rotar90 ? Pieza->GetLargo() : Pieza->GetAncho();
}

double TDravo::GetLX() const {
  // IX is the step from one piece to the next, not the gap between them. Three pieces of 400 with
  // a step of 405 take 400 + 2 * 405 = 1210.
  if (Pieza)
    return GetLPX() + (CX - 1) * static_cast<double>(IX);
  if (Ubi)
    return Ubi->GetRect().X2;
  return 0;
}

double TDravo::GetLY() const {
  if (Pieza)
    return GetLPY() + (CY - 1) * static_cast<double>(IY);
  if (Ubi)
    return Ubi->GetRect().Y2;
  return 0;
}

double TDravo::GetSX() const {
  if (!Pieza && !Ubi)
    return 0;
  // The margin counts on both sides: a length of 1300 with a margin of 5 and a block of 1210
  // leaves 80. The maximum with 0 keeps rounding of the Single fields from giving a slightly
  // negative remainder.
  return std::max(0.0, GetLargo() - 2.0 * Margen - GetLX());
}

double TDravo::GetSY() const {
  if ((!Pieza && !Ubi) || Barras(Vix))
    return 0;
  return std::max(0.0, GetAncho() - 2.0 * Margen - GetLY());
}

double TDravo::GetDimO() const {
  // Dim is the size of one side of the cut and the kerf lies between the two sides: a length of
  // 1000 with Dim 600 and a kerf of 4 leaves 396 for the other.
  double K = Patron ? Patron->GetAnchoDravo() : 0;
  if (GetEsDravoVer())
    return GetLargo() - (Dim + K);
  if (GetEsDravoHor())
    return GetAncho() - (Dim + K);
  return 0;
}

double TDravo::GetAreaMed() const { return Barras(Vix) ? GetLargo() : GetLargo() * GetAncho(); }
double TDravo::GetArea() const { return Vix ? Vix->GetUnidades()->AreaMedToArea(GetAreaMed()) : GetAreaMed(); }

// --- Measures -------------------------------------------------------------------------------------

double TDravo::GetAreaMedPiezas() const {
  // The sums stay in unconverted units through the recursion; GetAreaAprov converts the final
  // figure once.
  if (GetEsDravo())
    return Izq->GetAreaMedPiezas() + Der->GetAreaMedPiezas();
  if (Pieza)
    return Pieza->GetAreaMed() * CX * CY;
  if (Ubi) {
    double S = 0;
    for (auto &[P, N] : Ubi->PiezasColocadas())
      if (P)
        S += P->GetAreaMed() * N;
    return S;
  }
  return 0;
}

double TDravo::GetAreaAprov() const {
  double A = GetAreaMedPiezas();
  return Vix ? Vix->GetUnidades()->AreaMedToArea(A) : A;
}

double TDravo::GetAreaReuti() const {
  if (GetEsDravo())
    return Izq->GetAreaReuti() + Der->GetAreaReuti();
  // GetArea has already converted this value, so unlike the piece areas the sum needs no
  // conversion afterwards.
  return GetEsReutilizable() ? GetArea() : 0;
}

double TDravo::GetLongPiezas() const {
  if (GetEsDravo())
    return Izq->GetLongPiezas() + Der->GetLongPiezas();
  if (Pieza)
    return Pieza->GetLongitud() * CX * CY;
  if (Ubi) {
    double S = 0;
    for (auto &[P, N] : Ubi->PiezasColocadas())
      if (P)
        S += P->GetLongitud() * N;
    return S;
  }
  return 0;
}

double TDravo::GetPerimPiezas() const {
  double L = GetLongPiezas();
  return Vix ? Vix->GetUnidades()->DoubleToUC(L) : L;
}

// An inner node is one cut plus those of its children. A block needs CX + CY cuts, less one in
// each direction where its last piece ends on the edge and leaves no remainder: 3 x 2 pieces with
// a remainder in X alone need 4. Placements count none, and neither do blocks while the job has
// eAjustando.
int32_t TDravo::GetCantDravos() const {
  if (GetEsDravo())
    return 1 + Izq->GetCantDravos() + Der->GetCantDravos();
  if (!Pieza || (Vix && Vix->Tiene(eAjustando)))
    return 0;
  int32_t N = CX + CY;
  if (EQ(GetSX(), 0, 1e-9))
    --N;
  if (EQ(GetSY(), 0, 1e-9))
    --N;
  return N;
}

double TDravo::GetLongMedDravos() const {
  if (GetEsDravo()) {
    // A vertical cut runs across the width and a horizontal one along the length.
    double Propia = GetEsDravoVer() ? GetAncho() : GetLargo();
    return Propia + Izq->GetLongMedDravos() + Der->GetLongMedDravos();
  }
  if (!Pieza)
    return 0;
  double LX = GetLX(), LY = GetLY();
  // CX cuts of the block's height and CY cuts of its length, less those that fall on the edge. A
  // block of 1210 x 500 with 3 x 2 pieces and no remainder in Y gives 3 * 500 + 2 * 1210 - 1210 =
  // 2710.
  double L = CX * LY + CY * LX;
  if (EQ(GetSX(), 0, 1e-9))
    L -= LY;
  if (EQ(GetSY(), 0, 1e-9))
    L -= LX;
  return L;
}

double TDravo::GetLongDravos() const {
  double L = GetLongMedDravos();
  return Vix ? Vix->GetUnidades()->DoubleToUC(L) : L;
}

int32_t TDravo::GetTotalPiezas() const {
  if (GetEsDravo())
    return Izq->GetTotalPiezas() + Der->GetTotalPiezas();
  if (Pieza)
    return CX * CY;
  if (Ubi)
    return Ubi->GetTotalFormas();
  return 0;
}

int32_t TDravo::GetCantReuti() const {
  if (GetEsDravo())
    return Izq->GetCantReuti() + Der->GetCantReuti();
  return GetEsReutilizable() ? 1 : 0;
}

int32_t TDravo::GetMulPieza(int32_t IDPieza) const {
  // Numbers start at 1, so the negative form that GetIDPiezaRot returns for a rotated piece counts
  // as no piece here.
  if (IDPieza < 1)
    return 0;
  if (GetEsDravo())
    return Izq->GetMulPieza(IDPieza) + Der->GetMulPieza(IDPieza);
  if (Pieza && Pieza->GetID() == IDPieza)
    return CX * CY;
  // The upper bound is checked before the job is asked for the piece, so a number beyond the list
  // gives 0.
  if (Ubi && Vix && IDPieza <= Vix->GetPiezas()->Contador())
    return Ubi->GetMulPieza(Vix->GetPieza(IDPieza));
  return 0;
}

// Lists each piece once, in the order the leaves are met from left to right. Vistos is indexed by
// piece number, grows on demand and is passed through the recursion, so a piece already seen in
// another branch is not added again.
void TDravo::AgregarPiezas(std::vector<TPieza *> &L, std::vector<bool> &Vistos) const {
  auto Tomar = [&](TPieza *P) {
    if (!P)
      return;
    size_t I = static_cast<size_t>(std::max(0, P->GetID()));
    if (I >= Vistos.size())
      Vistos.resize(I + 1);
    if (Vistos[I])
      return;
    Vistos[I] = true;
    L.push_back(P);
  };
  if (GetEsDravo()) {
    Izq->AgregarPiezas(L, Vistos);
    Der->AgregarPiezas(L, Vistos);
    return;
  }
  Tomar(Pieza);
  if (Ubi)
    for (auto &[P, N] : Ubi->PiezasColocadas())
      Tomar(P);
}

std::vector<TPieza *> TDravo::GetPiezas() const {
  std::vector<TPieza *> L;
  std::vector<bool> Vistos;
  AgregarPiezas(L, Vistos);
  return L;
}

int32_t TDravo::GetIDPieza() const { return Pieza ? Pieza->GetID() : 0; }
// The sign carries the rotation: piece 7 gives 7 upright and -7 rotated, and a leaf without a
// piece gives 0.
int32_t TDravo::GetIDPiezaRot() const { return Rotar90 ? -GetIDPieza() : GetIDPieza(); }

// --- Texts -----------------------------------------------------------------------------------------

std::string TDravo::GetListaDims() const {
  // The list texts use the job's measure format directly, so the node must belong to a job.
  std::string R = Vix->FormatMedida(GetLargo());
  if (!Barras(Vix))
    R += " X " + Vix->FormatMedida(GetAncho());
  return R;
}

std::string TDravo::GetListaDravo() const {
  // Brings the direction to -1, 0 or 1 and then to index 0, 1 or 2 of the names.
  int32_t D = std::clamp(Dir, -1, 1);
  std::string R = Cadenas.DirsDravo[static_cast<size_t>(D + 1)];
  if (GetEsDravo())
    R += ", " + Vix->FormatMedida(Dim);
  return R;
}

std::string TDravo::GetListaSobrantes() const {
  if (GetEsDravo())
    return {};
  std::string R = Vix->FormatMedida(GetSX());
  if (!Barras(Vix))
    R += ", " + Vix->FormatMedida(GetSY());
  return R;
}

std::string TDravo::GetListaOrigen() const {
  std::string R = "(" + Vix->FormatMedida(GetOX());
  if (!Barras(Vix))
    R += ", " + Vix->FormatMedida(GetOY());
  return R + ")";
}

std::string TDravo::GetListaPiezas() const {
  std::string R;
  for (TPieza *P : GetPiezas()) {
    if (!R.empty())
      R += ", ";
    // GetPiezas names each piece once; its quantity comes from a second walk that sums every leaf
    // holding it.
    R += P->Referencia() + " x" + Rtl::IntToStr(GetMulPieza(P->GetID()));
  }
  return R;
}

std::string TDravo::GetRefPiezas() const {
  if (Pieza)
    return Pieza->Referencia();
  if (!Ubi)
    return {};
  std::string R;
  for (auto &[P, N] : Ubi->PiezasColocadas()) {
    if (!P)
      continue;
    if (!R.empty())
      R += "\r\n";
    R += P->Referencia();
  }
  return R;
}

std::string TDravo::Referencia() const { return TEtiqueta(const_cast<TDravo *>(this)).GetTexto(); }

// --- Labels -------------------------------------------------------------------------------------------

std::string TDravo::GetFormatoEtiqueta() const {
  // The stored and the returned forms differ: an empty field reads as "\def", while a stored
  // "\del" reads as an empty format. Any other text is decoded with the parameter names from
  // Cadenas.
  if (FmtEtiqueta.empty())
    return "\\def";
  if (FmtEtiqueta == "\\del")
    return {};
  AString Nombres(Cadenas.ParametrosEti.begin(), Cadenas.ParametrosEti.end());
  return VixDecodeParams(FmtEtiqueta, Nombres);
}

// Accepts a name or a number. The position of a name in ParametrosEti is its code in Parametro, so
// the list and the cases there must keep the same order; the limit of 22 is the last case. Unknown
// text gives -1.
int32_t TDravo::CodigoParametro(const std::string &Name) {
  for (size_t I = 0; I < Cadenas.ParametrosEti.size(); ++I)
    if (Texto::MismoTexto(Name, Cadenas.ParametrosEti[I]))
      return static_cast<int32_t>(I);
  int32_t N;
  if (Rtl::TryStrToInt(Name, N) && N >= 0 && N <= 22)
    return N;
  return -1;
}

Variant TDravo::Parametro(int32_t Code) const {
  // Keeps eOmitirRefGrupos set in the job while the value is worked out. The destructor clears it
  // on each way out, exceptions included, but only if it was not set before, so a nested call does
  // not end the flag of an outer one.
  struct TBandera {
    TVix *V;
    bool Tenia;
    explicit TBandera(TVix *V) : V(V), Tenia(V && V->Tiene(eOmitirRefGrupos)) {
      if (V)
        V->Incluir(eOmitirRefGrupos);
    }
    ~TBandera() {
      if (V && !Tenia)
        V->Excluir(eOmitirRefGrupos);
    }
  } Bandera(Vix);
  Variant R;
  auto Canto = [&](TCanto C) { return Pieza ? Variant(Pieza->GetRefCinta(C)) : Variant(); };
  switch (Code) {
  case 0: R = GetEsDravo() ? Variant(Dir) : Variant(); break;
  case 1: R = Variant(static_cast<double>(Dim)); break;
  case 2: R = Variant(GetDimO()); break;
  case 3: R = Variant(GetLargo()); break;
  case 4: R = Variant(GetAncho()); break;
  case 5: R = Variant(GetListaDims()); break;
  case 6: R = Variant(GetOX()); break;
  case 7: R = Variant(GetOY()); break;
  case 8: R = Variant(GetEsPieza()); break;
  case 9: R = Rotar90 ? Variant("*") : Variant(); break;
  case 10: R = Variant(GetLPX()); break;
  case 11: R = Variant(GetLPY()); break;
  case 12: R = Pieza ? Variant(CX) : Variant(); break;
  case 13: R = Pieza ? Variant(CY) : Variant(); break;
  case 14: R = Variant(GetSX()); break;
  case 15: R = Variant(GetSY()); break;
  case 16: R = Variant(GetEsUbi()); break;
  case 17: R = Pieza || Ubi ? Variant(GetRefPiezas()) : Variant(); break;
  case 18: R = Canto(cIzq); break;
  case 19: R = Canto(cDer); break;
  case 20: R = Canto(cInf); break;
  case 21: R = Canto(cSup); break;
  // The 0 of a job without bars becomes an empty value in the tests below, so the parameter prints
  // 1 or nothing.
  case 22: R = Variant::Entero(TTipoVar::Byte, Vix && Vix->GetEsBarras() ? 1 : 0); break;
  default: return {};
  }
  // Zero measures and empty texts print nothing.
  if (R.EsTexto() && R.RawString().empty())
    return {};
  if (R.EsNumero() && R.ComoDouble() == 0)
    return {};
  if (R.GetTipo() == TTipoVar::Boolean && R.RawInt() == 0)
    return {};
  return R;
}

// --- Properties -----------------------------------------------------------------------------------------

Variant TDravo::GetProp(int32_t Code) {
  Code &= ~mpDravo;
  // Codes can be chained: once this node's own mask is removed, a remaining placement or piece
  // mask sends the rest of the code to that object. A leaf without one answers with an empty
  // value.
  if (Code & mpUbicacion)
    return Ubi ? Ubi->GetProp(Code) : Variant();
  if (Code & mpPieza)
    return Pieza ? Pieza->GetProp(Code) : Variant();
  switch (NumeroProp(Code)) {
  case 20: return Variant(GetTipo());
  case 2: return Variant(GetLargo());
  case 3: return Variant(GetAncho());
  case 36: return Variant(GetArea());
  case 82: return Variant(static_cast<double>(Dim));
  case 83: return Variant(GetDimO());
  case 84: return Variant(Dir);
  case 85: return Variant(GetIDPieza());
  case 7: return Variant(Rotar90);
  case 109: return Variant(GetOX());
  case 110: return Variant(GetOY());
  case 111: return Variant(GetLX());
  case 112: return Variant(GetLY());
  case 119: return Variant(GetLPX());
  case 120: return Variant(GetLPY());
  case 115: return Variant(CX);
  case 116: return Variant(CY);
  case 113: return Variant(static_cast<double>(IX));
  case 114: return Variant(static_cast<double>(IY));
  case 86: return Variant(GetSX());
  case 87: return Variant(GetSY());
  case 173: return Variant(static_cast<double>(Margen));
  case 46: return Variant(GetTotalPiezas());
  case 29: return Variant(GetCantDravos());
  case 118: return Variant(GetLongDravos());
  case 37: return Variant(GetAreaAprov());
  case 38: return Variant(GetAreaSobra());
  case 39: return Variant(GetAreaReuti());
  case 122: return Variant(GetPerimPiezas());
  case 59: return Variant::Objeto(Pieza);
  case 51: return Variant::Objeto(Ubi.get());
  case 58: return Variant::Objeto(Patron);
  case 90: return Variant::Objeto(Izq.get());
  case 91: return Variant::Objeto(Der.get());
  case 92: return Variant(GetFormatoEtiqueta());
  default: return TItem::GetProp(Code);
  }
}

Variant TDravo::GetAProp(int32_t Code, int32_t Index) {
  // The index is a piece number, and the answer is how many of that piece lie below this node.
  if (NumeroProp(Code & ~mpDravo) == 94)
    return Variant(GetMulPieza(Index));
  return TItem::GetAProp(Code, Index);
}

void TDravo::Props(AByte &Codes) const {
  TItem::Props(Codes);
  Codes.erase(std::remove(Codes.begin(), Codes.end(), uint8_t(1)), Codes.end());
  // Each of these needs a case in GetProp, except 94, which takes an index and is answered by
  // GetAProp.
  for (uint8_t N : {20, 2, 3, 36, 82, 83, 84, 85, 7, 109, 110, 111, 112, 119, 120, 115, 116, 113, 114, 86, 87,
                    173, 94, 46, 29, 118, 37, 38, 39, 122, 59, 51, 58, 90, 91, 92})
    Codes.push_back(N);
}

void TDravo::Relaciones(TRelaciones &Rel) const {
  Rel.clear();
  const std::string Nombre = TTeskal::NombreObj(opDravo);
  TRelacion Propia;
  Props(Propia.Props);
  FiltrarProps(Propia.Props, {29, 58, 90, 91, 92, 94, 97, 118, 122});
  Propia.Mascara = mpDravo;
  Propia.Nombre = Nombre;
  Rel.push_back(Propia);
  // A temporary piece serves only to supply its list of relations, which is then offered again as
  // reached through a node.
  TPieza P(Vix);
  TRelaciones RP;
  P.Relaciones(RP);
  for (size_t K = 0; K < RP.size(); ++K) {
    // The first relation, the piece's own, is kept whatever its mask; later ones that carry any of
    // these mask bits are left out.
    if (K > 0 && (RP[K].Mascara & 0x1F0000))
      continue;
    // The added mask is the one GetProp removes before it forwards the code to the piece.
    RP[K].Mascara |= mpDravo;
    RP[K].Nombre = Nombre + "." + RP[K].Nombre;
    Rel.push_back(RP[K]);
  }
  // The placement's relations come with the placements.
}

// --- Record ---------------------------------------------------------------------------------------------

void TDravo::Write(TWriter &W) const {
  TItem::Write(W);
  W.WriteString(FmtEtiqueta);
  W.WriteInteger(Dir);
  // A cut stores just its dimension; the other leaf fields, the margin included, are written for
  // leaves alone. Read makes the same choice from the direction, so the two must agree.
  if (GetEsDravo()) {
    W.WriteSingle(Dim);
  } else {
    W.WriteBoolean(Ubi != nullptr);
    if (Ubi) {
      Ubi->Write(W);
    } else {
      // Number 0 marks an empty leaf, and then none of the block's fields follow.
      W.WriteInteger(Pieza ? Pieza->GetID() : 0);
      if (Pieza) {
        W.WriteInteger(CX);
        W.WriteInteger(CY);
        W.WriteBoolean(Rotar90);
        W.WriteSingle(IX);
        W.WriteSingle(IY);
      }
    }
    W.WriteSingle(Margen);
  }
  // Each child is preceded by a flag for its presence, and its whole subtree is written before the
  // next flag.
  W.WriteBoolean(Izq != nullptr);
  if (Izq)
    Izq->Write(W);
  W.WriteBoolean(Der != nullptr);
  if (Der)
    Der->Write(W);
}

void TDravo::Read(TReader &R, int32_t Version) {
  TItem::Read(R, Version);
  FmtEtiqueta = R.ReadString();
  Dir = R.ReadInteger();
  // A direction other than 0 means a cut; it is reduced to its sign, so that the rest of the code
  // meets just -1 and 1.
  bool EsCorte = Dir != 0;
  if (EsCorte) {
    Dir = Dir < 0 ? -1 : 1;
    Dim = Version >= VersionSingles ? R.ReadSingle() : static_cast<float>(R.ReadDouble());
  } else {
    bool TieneUbi = false;
    if (Version >= VersionUbiPropia) {
      TieneUbi = R.ReadBoolean();
      if (TieneUbi) {
        Ubi = std::make_unique<TUbiDravo>(Vix);
        Ubi->Read(R, Version);
        // The pieces are read already: every pole must name one.
        Ubi->ResolverPolos();
        Ubi->SetDravo(this);
      }
    } else {
      int32_t Indice = R.ReadInteger();
      if (Indice != 0) {
        // Indices count from 1. An entry that is already empty is refused too: the placement is
        // moved out of the table below, so two leaves cannot claim the same one.
        if (!Patron || Indice < 1 || static_cast<size_t>(Indice) > Patron->TablaUbis.size() ||
            !Patron->TablaUbis[static_cast<size_t>(Indice - 1)])
          throw EArchivoCorrupto();
        Ubi = std::move(Patron->TablaUbis[static_cast<size_t>(Indice - 1)]);
        Ubi->SetDravo(this);
        TieneUbi = true;
      }
    }
    if (!TieneUbi) {
      int32_t IdPieza = R.ReadInteger();
      if (IdPieza != 0) {
        if (!Vix || IdPieza < 1 || IdPieza > Vix->GetPiezas()->Contador())
          throw EArchivoCorrupto();
        Pieza = Vix->GetPieza(IdPieza);
        CX = R.ReadInteger();
        CY = R.ReadInteger();
        // The counts multiply areas and bound the drawing loops, so negative ones are refused;
        // zero is accepted.
        if (CX < 0 || CY < 0)
          throw EArchivoCorrupto();
        Rotar90 = R.ReadBoolean();
        if (Version >= VersionPasos) {
          IX = R.ReadSingle();
          IY = R.ReadSingle();
        } else {
          // Files without steps give the kerf, either their own from 722 on or the pattern's
          // before that. The step is the piece's size plus this kerf: 400 and 4 give 404. GetLPX
          // and GetLPY depend on Pieza and Rotar90, which must therefore be set by now.
          double S = Version >= VersionKerfBloque ? R.ReadSingle() : (Patron ? Patron->GetAnchoDravo() : 0);
          IX = static_cast<float>(GetLPX() + S);
          IY = static_cast<float>(GetLPY() + S);
        }
      }
    }
    if (Version >= VersionSingles)
      Margen = R.ReadSingle();
  }
  // One check after all the branches covers the values just read as well as the computed steps,
  // before the children are read.
  if (!std::isfinite(Dim) || !std::isfinite(Margen) || !std::isfinite(IX) || !std::isfinite(IY))
    throw EArchivoCorrupto();
  if (R.ReadBoolean()) {
    // The child is built with this node's pattern because it needs the job to look up pieces and,
    // in older files, the pattern's table of placements.
    Izq = std::make_unique<TDravo>(Patron);
    Izq->Read(R, Version);
  }
  if (R.ReadBoolean()) {
    Der = std::make_unique<TDravo>(Patron);
    Der->Read(R, Version);
  }
  // A cut has both children or none: anything else is no tree the engines can walk.
  if ((Izq == nullptr) != (Der == nullptr) || (EsCorte && !Izq))
    throw EArchivoCorrupto();
}

void TDravo::Escalar(double F) {
  // Scales every length held in the subtree. The counts CX and CY stay, and the piece's own
  // measures are not touched here.
  Dim = static_cast<float>(Dim * F);
  IX = static_cast<float>(IX * F);
  IY = static_cast<float>(IY * F);
  Margen = static_cast<float>(Margen * F);
  if (Ubi)
    Ubi->Escalar(F);
  if (Izq)
    Izq->Escalar(F);
  if (Der)
    Der->Escalar(F);
}

void TDravo::SetProp(int32_t Code, const Variant &Value) {
  Code &= ~mpDravo;
  // Codes that still carry a mask for another object are left to the base class; the cases below
  // are this node's own properties.
  if (Code & ~0xFF) {
    TItem::SetProp(Code, Value);
    return;
  }
  switch (NumeroProp(Code)) {
  case 51: {
    auto *U = dynamic_cast<TUbiDravo *>(Value.GetObjeto());
    // Only an empty value clears the placement; anything else must be one.
    if (!U && !Value.EsVacio())
      RaiseTipoIncorrecto(ClassName());
    // Assigning the placement the leaf already holds changes nothing; going on would replace it
    // with a copy of itself.
    if (U == Ubi.get())
      return;
    // A placement held by another node is refused, while a free one may be assigned.
    if (U && U->GetDravo() && U->GetDravo() != this)
      RaiseAccionInvalida(U->ClassName());
    // A script holds the placement without owning it: the leaf takes a copy.
    std::unique_ptr<TUbiDravo> Copia;
    if (U) {
      std::unique_ptr<TObjeto> C = U->Copia();
      Copia.reset(static_cast<TUbiDravo *>(C.release()));
      Copia->Estado &= static_cast<TEstadoObjeto>(~eoCopiado);
      // The copy is detached from any node before SetUbi takes it over.
      Copia->SetDravo(nullptr);
    }
    SetUbi(std::move(Copia));
    return;
  }
  case 82: SetDim(static_cast<float>(Vix->UserDim(Value))); return;
  case 92: SetFormatoEtiqueta(Value.ComoTexto()); return;
  case 113: SetIX(static_cast<float>(Vix->UserDim(Value))); return;
  case 114: SetIY(static_cast<float>(Vix->UserDim(Value))); return;
  case 115: SetCX(VarToInt(Value)); return;
  case 116: SetCY(VarToInt(Value)); return;
  case 173: SetMargen(static_cast<float>(Vix->UserDim(Value))); return;
  default: TItem::SetProp(Code, Value); return;
  }
}

// --- Drawing -------------------------------------------------------------------------------------

namespace {
// Remnants are filled in the remnant colour and hatch, with no outline of their own.
void PincelSobrante(TDibujo &Dib) {
  Dib.SetBrocha({Dib.GetColor(clSobrante), Dib.EstiloSobrante});
  TPluma P = Dib.GetPluma();
  P.Estilo = epNinguno;
  Dib.SetPluma(P);
}
} // namespace

void TDravo::Dibujar(TDibujo &Dib) {
  // A cut paints nothing itself; what is seen of it are the outlines of the leaves below.
  if (GetEsDravo())
    return;
  // A copy rather than a reference, because the pattern's record can change when another rectangle
  // is asked for during the drawing.
  const TDD D = GetDD();
  if (Pieza || Ubi) {
    // The remainders are painted before the pieces. The strip in X lies along the far edge over
    // the full height and the one in Y over the full length, so they overlap in the corner.
    PincelSobrante(Dib);
    const double SX = GetSX(), SY = GetSY();
    if (GT(SX, 0))
      Dib.Sobrante(D.X2 - SX, D.Y1, D.X2, D.Y2);
    if (GT(SY, 0))
      Dib.Sobrante(D.X1, D.Y2 - SY, D.X2, D.Y2);
    Dib.ObjetoActual = odPieza;
    // PincelSobrante has switched the outline off and a fill on; both are reversed before pieces
    // are drawn.
    Dib.SetBrocha({Dib.GetBrocha().Color, ebNinguno});
    TPluma P = Dib.GetPluma();
    P.Estilo = epSolido;
    Dib.SetPluma(P);
    if (Pieza) {
      Dib.SetPenBrushPieza(Pieza);
      // A rotated piece is anchored at its far edge in X, one piece dimension further on: with a
      // margin of 5 and a rotated size of 400, the first anchor lies 405 from the leaf's left
      // side.
      const double X0 = D.X1 + Margen + (Rotar90 ? GetLPX() : 0);
      // A bar has no width to keep a margin in.
      const double Y0 = D.Y1 + (Barras(Vix) ? 0 : Margen);
      // Detenido is looked at before each piece, so that a large block can be abandoned midway.
      for (int32_t I = 0; I < CX && !Dib.Detenido; ++I)
        for (int32_t J = 0; J < CY && !Dib.Detenido; ++J)
          Dib.DravoPieza(Pieza, X0 + I * double(IX), Y0 + J * double(IY), Rotar90);
    }
    // The placement's area starts inside the leaf's margin.
    if (Ubi)
      Ubi->Dibujar(Dib, {D.X1 + Margen, D.Y1 + Margen});
  } else if (!Dib.GetEsquema()) {
    // An empty leaf is filled whole as a remnant, but left unfilled in a schematic drawing.
    Dib.ObjetoActual = odDravo;
    PincelSobrante(Dib);
    Dib.Sobrante(D.X1, D.Y1, D.X2, D.Y2);
  }
  // The outline comes last so that the fills do not cover it, and without a brush so that it does
  // not cover them.
  Dib.ObjetoActual = odDravo;
  Dib.SetPluma({Dib.GetColor(clDravo), Dib.GetAnchoLineaDravos(), epSolido, mpCopiar});
  Dib.SetBrocha({Dib.GetBrocha().Color, ebNinguno});
  Dib.Rectangulo(D.X1, D.Y1, D.X2, D.Y2);
}

void TDravo::DibujarEti(TDibujo &Dib) {
  TEtiqueta Eti(this);
  // The text must be produced before the error is asked for. An error is noted together with the
  // resolved format and does not stop the drawing: whatever lines there are still get printed, and
  // a label without lines is skipped.
  const AString Lineas = TEtiqueta::LineasDibujo(Eti.GetTexto());
  if (!Eti.GetError().empty())
    Dib.AnotarErrorEtiqueta(Eti.ResolverDef(Eti.Formato), Eti.GetError());
  if (!Lineas.empty())
    Dib.Etiqueta(&Eti, Lineas);
}

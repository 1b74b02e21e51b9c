// DravoAjuste.cpp - tidying a cut tree into its normal form, and its remnants.
//
// The passes regroup chains of cuts in one direction, order siblings by a
// sort key, join compatible neighbours and try rotations that save cuts,
// repeating until a whole round joins or rotates nothing. Every join and every
// accepted rotation removes at least one cut, so the rounds end; the loops
// that only reorder or move cuts back are bounded as well (TPresupuesto).
#include "model/Dravo.h"

#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Salida.h"
#include "model/Tecnologia.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"

#include <cmath>
#include <exception>
#include <memory>

namespace {

// Sets the job's eAjustando for its lifetime and puts back what was there.
class TBanderaAjuste {
public:
  explicit TBanderaAjuste(TVix *V) : Vix(V), Tenia(V && V->Tiene(eAjustando)) {
    if (Vix)
      Vix->Incluir(eAjustando);
  }
  ~TBanderaAjuste() {
    if (Vix && !Tenia)
      Vix->Excluir(eAjustando);
  }
  TBanderaAjuste(const TBanderaAjuste &) = delete;
  TBanderaAjuste &operator=(const TBanderaAjuste &) = delete;

private:
  TVix *Vix;
  bool Tenia;
};

int32_t ContarNodos(const TDravo *N) { return N ? 1 + ContarNodos(N->GetIzq()) + ContarNodos(N->GetDer()) : 0; }

// The number of steps one tidying may take. A legitimate run of a tree of n
// nodes restarts its passes O(n) times per join and reorders like an insertion
// sort, far below this; the bound only stops a run that would never end (a
// cut moved back by less than its Single can resolve, a cycle of reorders).
class TPresupuesto {
public:
  explicit TPresupuesto(const TDravo *Raiz) {
    int64_t N = ContarNodos(Raiz);
    Restante = 10000 + 100 * N * N;
  }
  bool Gastar() { return Restante-- > 0; }
  bool Agotado() const { return Restante <= 0; }

private:
  int64_t Restante;
};

// DoDiminish while CanDiminish, stopping when a step changes nothing: a move
// back smaller than the position's Single resolution leaves the cut where it
// was, and CanDiminish would then hold forever.
void DisminuirMientras(TDravo *X, TPresupuesto &P) {
  while (X && X->CanDiminish() && P.Gastar()) {
    float Dim = X->GetDim();
    const TDravo *Izq = X->GetIzq(), *Der = X->GetDer();
    X->DoDiminish();
    if (X->GetDim() == Dim && X->GetIzq() == Izq && X->GetDer() == Der)
      return;
  }
}

class TAjuste {
public:
  TAjuste(TVix *V, TPresupuesto &P) : Vix(V), Presupuesto(P) {}

  // Step 2 of the tidying: passes by kind and by size until a round changes nothing.
  void Repetir(TDravo *N) {
    for (;;) {
      bool Cambio = Pasada(N, 0);
      Cambio = Pasada(N, 1) || Cambio;
      if (!Cambio || Presupuesto.Agotado())
        return;
    }
  }

private:
  TVix *Vix;
  TPresupuesto &Presupuesto;

  bool Pasada(TDravo *X, int32_t Tag);
  bool Simplificar(TDravo *X);
  bool Rotacion(TDravo *X);
};

// One pass over X; True when a join, a fit or a rotation changed X or a node
// below it (reordering alone is no change).
bool TAjuste::Pasada(TDravo *X, int32_t Tag) {
  if (!X)
    return false;
  bool Cambio = false;
  while (Presupuesto.Gastar()) {
    DisminuirMientras(X, Presupuesto);
    if (Pasada(X->GetIzq(), Tag))
      Cambio = true;
    if (Pasada(X->GetDer(), Tag))
      Cambio = true;
    if (X->CanExtend()) {
      if (TDravo::ComparaAjuste(X->GetIzq(), X->GetDer()->GetIzq(), Tag)) {
        X->DoExtend();
        if (X->GetIzq()->CanSwitchChildren()) {
          X->GetIzq()->DoSwitchChildren();
          continue;
        }
        if (X->CanDiminish())
          X->DoDiminish();
      }
    } else if (TDravo::ComparaAjuste(X->GetIzq(), X->GetDer(), Tag) && X->CanSwitchChildren()) {
      X->DoSwitchChildren();
      continue;
    }
    if (Simplificar(X)) {
      Cambio = true;
      continue;
    }
    if (X->CanExtend()) {
      X->DoExtend();
      if (Simplificar(X->GetIzq())) {
        Cambio = true;
        continue;
      }
      if (X->CanDiminish())
        X->DoDiminish();
    }
    break;
  }
  return Cambio;
}

// True when X was changed by a join or by a rotation that saved cuts.
bool TAjuste::Simplificar(TDravo *X) {
  if (Vix && Vix->GetSalida()->GetOpcion(osEncajarUbicaciones) && X->CanFitChildren()) {
    X->DoFitChildren();
    return true;
  }
  if (X->CanJointChildren()) {
    X->DoJointChildren();
    return true;
  }
  return Rotacion(X);
}

bool TAjuste::Rotacion(TDravo *X) {
  if (!EQ(Vix->GetTecnologia()->GetLongitudAgarre(), 0, 1e-9) || !X->GetEsDravo())
    return false;
  TDravo *A = X->GetIzq(), *B = X->GetDer();
  if (!A->GetEsDravo() || !B->GetEsDravo() || A->GetDir() != -X->GetDir() || B->GetDir() != -X->GetDir())
    return false;
  int32_t Antes = X->GetCantDravos(), Despues = Antes;
  TDravo Copia(*X);
  DisminuirMientras(X->GetIzq(), Presupuesto);
  DisminuirMientras(X->GetDer(), Presupuesto);
  while (Presupuesto.Gastar()) {
    if (X->CanRotate()) {
      X->DoRotate();
      Repetir(X->GetIzq());
      Repetir(X->GetDer());
      Despues = X->GetCantDravos();
      break;
    }
    TDravo *I = X->GetIzq(), *D = X->GetDer();
    if (GT(I->GetDim(), D->GetDim()) && D->CanExtend()) {
      D->DoExtend();
      continue;
    }
    if (GT(D->GetDim(), I->GetDim()) && I->CanExtend()) {
      I->DoExtend();
      continue;
    }
    break;
  }
  if (Despues < Antes)
    return true;
  X->DoReemplazar(Copia);
  return false;
}

// Remnant measure of OrdenarSobrante: the largest remnant of the subtree.
double MedidaSobrante(const TDravo *N) {
  if (!N)
    return 0;
  if (N->GetEsSobrante())
    return N->GetLargo() + N->GetAncho();
  if (N->GetEsDravo())
    return std::max(MedidaSobrante(N->GetIzq()), MedidaSobrante(N->GetDer()));
  return 0;
}

void Ordenar(TDravo *X, TPresupuesto &P) {
  if (!X || !X->GetEsDravo())
    return;
  DisminuirMientras(X, P);
  if (GT(MedidaSobrante(X->GetIzq()), MedidaSobrante(X->GetDer())) && X->CanSwitchChildren()) {
    X->DoSwitchChildren();
    DisminuirMientras(X, P);
  }
  Ordenar(X->GetIzq(), P);
  Ordenar(X->GetDer(), P);
  DisminuirMientras(X, P);
}

void Unir(TDravo *X, bool Flag) {
  if (!X || !X->GetEsDravo())
    return;
  Unir(X->GetIzq(), Flag);
  Unir(X->GetDer(), Flag);
  if (!X->GetEsDravo() || !X->CanJointChildren())
    return;
  const TDravo *A = X->GetIzq(), *B = X->GetDer();
  bool Juntar = Flag ? A->GetEsFinal() && B->GetEsFinal() && (A->GetEsSobrante() || B->GetEsSobrante())
                     : A->GetEsSobrante() && B->GetEsSobrante();
  if (Juntar)
    X->DoJointChildren();
}

struct TUmbrales {
  double Mayor, Menor;
  bool SinOcupada; // the occupied area counts as 0
};

bool Califica(double A, double B, const TUmbrales &U) {
  return GE(std::min(A, B), U.Menor) && GE(std::max(A, B), U.Mayor);
}

void CortarHoja(TDravo *X, const TUmbrales &U) {
  TVix *V = X->GetVix();
  double MinSob = V->MinSob(), K = X->GetPatron() ? X->GetPatron()->GetAnchoDravo() : 0;
  // A spare below one internal unit cannot be measured, let alone cut off:
  // the cut right after the block would leave a remnant of negative length.
  auto Tira = [&](double S) { return GE(S, MinSob) ? S - K : 0.0; };
  double SX = Tira(X->GetSX()), SY = Tira(X->GetSY());
  if (LE(std::max(SX, SY), 0))
    return;
  double L = X->GetLargo(), W = X->GetAncho(), CM = V->GetTecnologia()->CMUser();
  double AX = SX * W, AY = SY * L;
  double Ocupada = U.SinOcupada ? 0 : X->GetLX() * X->GetLY();
  if (GT(W, CM) || !(Califica(SX, W, U) || GE(AX, Ocupada)))
    AX = 0;
  if (GT(L, CM) || !(Califica(SY, L, U) || GE(AY, Ocupada)))
    AY = 0;
  if (EQ(std::max(AX, AY), 0, 1e-9) || std::max(AX, AY) < 0)
    return;
  if (GE(AX, AY))
    X->DoCutVertical(0);
  else
    X->DoCutHorizontal(0);
}

void Cortar(TDravo *X, const TUmbrales &U) {
  if (X->GetEsDravo()) {
    Cortar(X->GetIzq(), U);
    Cortar(X->GetDer(), U);
    return;
  }
  if (!X->GetEsSobrante())
    CortarHoja(X, U);
}

} // namespace

// --- Public wrappers ----------------------------------------------------------------------------------

void TDravo::AjustarDravos() {
  TCambioDravo Cambio(*this);
  DoAjustarDravos();
}

void TDravo::AjustarSobrante(double) {
  TCambioDravo Cambio(*this);
  DoAjustarSobrante(false);
}

void TPatron::AjustarDravos() { GetRaiz()->AjustarDravos(); }
void TPatron::AjustarSobrante(double D) { GetRaiz()->AjustarSobrante(D); }

void TVix::AjustarSobrante(double Value) {
  TLoteCambios Lote(this);
  for (TPatron *P = PrimerPatron(); P; P = P->Proximo())
    P->AjustarSobrante(Value);
}

void TVix::AjustarPatrones() {
  TLoteCambios Lote(this);
  for (TPatron *P = PrimerPatron(); P; P = P->Proximo())
    P->AjustarDravos();
}

// --- Workers ------------------------------------------------------------------------------------------------

bool TDravo::ComparaAjuste(const TDravo *PI, const TDravo *PD, int32_t Tag) {
  if (!PI || !PD)
    return false;
  auto Clave = [Tag](const TDravo *N) -> double {
    if (Tag == 0) {
      // A cut at position 0 gets the signed infinity of the division.
      if (N->GetEsDravo())
        return static_cast<double>(N->GetDir()) / N->GetDim() + 10;
      if (N->GetEsPieza()) {
        TVix *V = N->GetVix();
        int32_t Piezas = V ? V->GetPiezas()->Contador() : 1;
        return static_cast<double>(N->GetIDPiezaRot()) / std::max(1, Piezas);
      }
      return 100;
    }
    if (Tag == 1)
      return N->GetEsSobrante() ? 1.7e308 : N->GetLargo() + N->GetAncho();
    return 0;
  };
  return Clave(PI) > Clave(PD);
}

void TDravo::DoAjustarDravos() {
  TBanderaAjuste Bandera(Vix);
  TPresupuesto Presupuesto(this);
  TAjuste(Vix, Presupuesto).Repetir(this);
}

void TDravo::DoAjustarSobrante(bool) {
  TBanderaAjuste Bandera(Vix);
  UnirSobrante(true);
  CortarSobrante(false);
  OrdenarSobrante();
}

void TDravo::UnirSobrante(bool Flag) { Unir(this, Flag); }

void TDravo::CortarSobrante(bool Flag) {
  TUmbrales U{};
  if (Flag) {
    U.Mayor = U.Menor = Vix->MinSob();
    U.SinOcupada = true;
  } else {
    const TTecnologia *T = Vix->GetTecnologia();
    U.Mayor = std::max(T->LSRUser(), T->ASRUser());
    U.Menor = std::min(T->LSRUser(), T->ASRUser());
    U.SinOcupada = false;
  }
  Cortar(this, U);
}

void TDravo::OrdenarSobrante() {
  TPresupuesto Presupuesto(this);
  Ordenar(this, Presupuesto);
}

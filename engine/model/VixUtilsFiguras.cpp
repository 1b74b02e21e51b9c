// VixUtilsFiguras.cpp - shapes and poles as nesting records; curve sampling.
#include "model/VixUtilsFiguras.h"

#include "geometry/Figura.h"
#include "model/AplDravo.h"
#include "model/Servicios.h"
#include "geometry/Forma.h"
#include "geometry/Polo.h"
#include "model/Pieza.h"
#include "model/Vixorio.h"
#include "script/TeskalClientes.h"

#include <algorithm>
#include <climits>

namespace {

// Builds the record by value. The contours and the identity are taken only when the shape has a
// figure, while the other fields are filled either way. The puzzle multiple is computed in 64 bits
// before it is clamped: 100000 with a Factor of 100000 gives 2147483647, and a negative product
// gives 0.
MotorUbi::TFigura FiguraDe(TForma &F, int32_t Factor) {
  MotorUbi::TFigura Fig;
  // The shape's own figure holds every placed copy of its contours in
  // internal units: the engine's figure starts from the same contours.
  if (TFigura *Propia = F.GetFig()) {
    for (const MotorUbi::TContorno &C : Propia->GetMotor().GetContornos())
      Fig.AddCon(C.Puntos);
    // Same contours, same identity: what the engine caches for the shape
    // serves every later call until its geometry changes.
    Fig.SetId(Propia->GetMotor().GetId());
  }
  Fig.Dueno = F.GetPieza() ? F.GetPieza()->GetID() : 0;
  TVix *Vix = F.GetVix();
  Fig.SetSangria(Vix ? Vix->InternalDim(F.GetSangria()) : 0);
  Fig.SetRotacion(F.GetRotacion());
  Fig.SetReflexion(F.GetReflexion() ? 1 : 0);
  Fig.Puzle = F.GetPuzle();
  Fig.Relleno = F.GetRelleno();
  // Capped at the largest Integer: a large factor must not wrap around.
  Fig.MulPuzle = static_cast<int32_t>(std::clamp<int64_t>(int64_t(F.GetMulPuzle()) * Factor, 0, INT32_MAX));
  Fig.MulRelleno = F.GetMulRelleno();
  return Fig;
}

// Without a TVix there is no unit conversion, so the result is 0 whatever D is.
int32_t Interna(const TVix *Vix, double D) { return Vix ? Vix->InternalDim(D) : 0; }

} // namespace

// Every pointer in Formas is dereferenced, so the list must hold no null.
void CrearFigsCalc(const TListaFormas &Formas, MotorUbi::AFigura &Figs, int32_t Factor) {
  Figs.clear();
  Figs.reserve(Formas.size());
  for (TForma *F : Formas)
    Figs.push_back(FiguraDe(*F, Factor));
}

void CrearPolosCalc(TListaFormas &Formas, const std::vector<TPolo *> &Polos, MotorUbi::AUbicacion &Ubis) {
  Ubis.clear();
  Ubis.reserve(Polos.size());
  for (TPolo *P : Polos) {
    MotorUbi::TUbicacion U;
    const TVix *Vix = P->GetVix();
    TRPoint Pos = P->GetVec();
    U.Pos.Y = Interna(Vix, Pos.Y);
    U.Pos.X = Interna(Vix, Pos.X);
    U.Rotacion = P->GetRotacion();
    U.Reflexion = P->GetReflexion() ? 1 : 0;
    // Shapes are matched by pointer. With Formas {A, B}, poles of B, C and B get figures 1, 2 and
    // 1, and Formas grows to {A, B, C}. Entries are only appended, so indexes already written stay
    // valid.
    auto I = std::find(Formas.begin(), Formas.end(), P->GetForma());
    if (I == Formas.end())
      I = Formas.insert(Formas.end(), P->GetForma());
    U.Figura = static_cast<int32_t>(I - Formas.begin());
    U.IDPuzle = P->GetIDPuzle();
    // Both tests are needed: a TPoloMatriz of another type is placed as a single pole and keeps
    // the default steps and counts of TUbicacion.
    if (auto *M = dynamic_cast<const TPoloMatriz *>(P); M && M->GetTipo() == tpMatriz) {
      U.DX = Interna(Vix, M->GetIX());
      U.DY = Interna(Vix, M->GetIY());
      U.Cols = M->GetCX();
      U.Rows = M->GetCY();
    }
    Ubis.push_back(U);
  }
}

void CrearPolosCalc(TListaFormas &Formas, const TPolos &Polos, MotorUbi::AUbicacion &Ubis) {
  std::vector<TPolo *> Lista;
  // TPolos counts from 1, so Contador() itself is a valid index.
  for (int32_t I = 1; I <= Polos.Contador(); ++I)
    Lista.push_back(Polos.GetItem(I));
  CrearPolosCalc(Formas, Lista, Ubis);
}

ARPoint InterpolaCurva(TForma *Forma, const TRPoint &P, double Desde, double Hasta, double Paso,
                       const std::string &Codigo) {
  ARPoint Puntos;
  TTeskalCurva Curva(Forma, Desde, Hasta, Paso);
  Curva.Interpola(Codigo, P, Puntos);
  return Puntos;
}

MotorUbi::TCallBackProgreso ProgresoAplicacion() {
  if (!AplDravo)
    return nullptr;
  return [](MotorUbi::TEstadoProgreso E, const MotorUbi::TInfoProgreso &I, bool &Cancelado) {
    // The global is read again at each report because the callback may run after the application
    // object has gone. A dropped report leaves Cancelado as the engine passed it.
    if (AplDravo && Host().EsHiloPrincipal())
      AplDravo->ProgresoMotorUbi(int32_t(E), I.Total, I.Actual, I.Texto, Cancelado);
  };
}

// Call this after CrearFigsCalc, which copies the shapes' identities into the figures.
void IdentidadesPropias(MotorUbi::AFigura &Figs) {
  for (MotorUbi::TFigura &F : Figs)
    F.SetId(MotorUbi::NuevoIdFigura());
}

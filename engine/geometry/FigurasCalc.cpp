// FigurasCalc.cpp - conversion of shapes and poles into nesting records.
#include "geometry/FigurasCalc.h"

#include "geometry/Figura.h"
#include "geometry/Forma.h"
#include "geometry/Polo.h"
#include "model/Pieza.h"
#include "model/Vixorio.h"

#include <algorithm>
#include <climits>

// Translates shapes and poles from the job's model into the engine's plain records, converting
// user sizes to internal units. CrearFigsCalc takes the contours that the shape's figure already
// holds as integers, building that figure if needed. CrearPolosCalc ties a pole to its shape by
// index, so figures must be made from the same list, after the poles have extended it.
void CrearFigsCalc(const std::vector<TForma *> &Formas, MotorUbi::AFigura &Figs, int32_t Factor) {
  Figs.clear();
  Figs.reserve(Formas.size());
  for (TForma *F : Formas) {
    TVix *Vix = F->GetVix();
    MotorUbi::TFigura G;
    for (const MotorUbi::TContorno &C : F->GetFig()->GetMotor().GetContornos()) G.AddCon(C.Puntos);
    G.SetSangria(Vix->InternalDim(F->GetSangria()));
    G.SetRotacion(F->GetRotacion());
    G.SetReflexion(F->GetReflexion() ? 1 : 0);
    G.Puzle = F->GetPuzle();
    G.Relleno = F->GetRelleno();
    // The product is taken in 64 bits: 100000 by 50000 is 5000000000, which is stored as
    // 2147483647 instead of wrapping. A negative product becomes 0.
    G.MulPuzle = int32_t(std::clamp<int64_t>(int64_t(F->GetMulPuzle()) * Factor, 0, INT32_MAX));
    G.MulRelleno = F->GetMulRelleno();
    G.Dueno = F->GetPieza() ? F->GetPieza()->GetID() : 0;
    Figs.push_back(std::move(G));
  }
}

void CrearPolosCalc(std::vector<TForma *> &Formas, const std::vector<TPolo *> &Polos, MotorUbi::AUbicacion &Ubis) {
  Ubis.clear();
  for (TPolo *P : Polos) {
    TVix *Vix = P->GetVix();
    auto Hallada = std::find(Formas.begin(), Formas.end(), P->GetForma());
    // Inserting may move the vector's storage, so the iterator is taken again from insert. The
    // stored index stays valid because shapes are added at the end.
    if (Hallada == Formas.end()) Hallada = Formas.insert(Formas.end(), P->GetForma());
    MotorUbi::TUbicacion U;
    const TRPoint V = P->GetVec();
    U.Pos = {Vix->InternalDim(V.X), Vix->InternalDim(V.Y)};
    U.Rotacion = P->GetRotacion();
    U.Reflexion = P->GetReflexion() ? 1 : 0;
    U.Figura = int32_t(Hallada - Formas.begin());
    U.IDPuzle = P->GetIDPuzle();
    if (P->GetTipo() == tpMatriz) {
      // The type tag checked above is what makes this unchecked cast valid.
      const auto *M = static_cast<const TPoloMatriz *>(P);
      U.DX = Vix->InternalDim(M->GetIX());
      U.DY = Vix->InternalDim(M->GetIY());
      U.Cols = M->GetCX();
      U.Rows = M->GetCY();
    }
    Ubis.push_back(U);
  }
}

void CrearPolosCalc(std::vector<TForma *> &Formas, const TPolos &Polos, MotorUbi::AUbicacion &Ubis) {
  std::vector<TPolo *> Lista;
  for (int32_t I = 1; I <= Polos.Contador(); ++I) Lista.push_back(Polos.GetItem(I));
  CrearPolosCalc(Formas, Lista, Ubis);
}

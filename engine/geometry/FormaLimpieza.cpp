// FormaLimpieza.cpp - putting a drawn shape in order: loose cables joined
// into chains and closed contours, outlines told from the contours inside
// them, arcs replaced by the straight outlines of the figure.
#include "geometry/Forma.h"

#include "model/Salida.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {
template <class T> std::unique_ptr<T> CopiaDe(const T &Fuente) {
  std::unique_ptr<TObjeto> C = Fuente.Copia();
  return std::unique_ptr<T>(static_cast<T *>(C.release()));
}

TRPoint Primero(const TContorno &C) { return C.GetSeg(1)->GetVec(); }
TRPoint Ultimo(const TContorno &C) { return C.GetSeg(C.GetSegmentos()->Contador())->GetVec(); }

// The cable of the end's reference, without references, in shape coordinates.
std::unique_ptr<TContorno> CableEnForma(const TForma::TExtremoCable &E) {
  std::unique_ptr<TContorno> C = CopiaDe(*E.Ref->GetContorno());
  const TRPoint D = E.Ref->GetVec();
  for (int32_t I = 1; I <= C->GetSegmentos()->Contador(); ++I)
    C->GetSeg(I)->Trasladar(D);
  return C;
}

// Appends the cable S to the chain K at the end they share, turning either
// round as needed; K's end point gives way to S's first segment.
void Anexar(TContorno &K, std::unique_ptr<TContorno> S) {
  if (Primero(K) == Primero(*S) || Primero(K) == Ultimo(*S))
    K.Invertir();
  if (!(Ultimo(K) == Primero(*S)))
    S->Invertir();
  K.GetSegmentos()->Eliminar(K.GetSegmentos()->Contador());
  for (int32_t I = 1; I <= S->GetSegmentos()->Contador(); ++I)
    K.GetSegmentos()->Agregar(CopiaDe(*S->GetSeg(I)));
}

struct TRectCon {
  TContorno *Con;
  TRRect Rect;
};

void Clasificar(std::vector<TRectCon> Lista, TTipoTopol Tipo) {
  while (!Lista.empty()) {
    size_t Mayor = 0;
    double Area = 0;
    for (size_t I = 0; I < Lista.size(); ++I)
      if (Lista[I].Rect.Area() > Area + 1e-9) {
        Mayor = I;
        Area = Lista[I].Rect.Area();
      }
    const TRRect Contorno = Lista[Mayor].Rect;
    Lista[Mayor].Con->SetTipoTopol(ttExterior);
    std::vector<TRectCon> Fuera;
    for (size_t I = 0; I < Lista.size(); ++I) {
      if (I == Mayor)
        continue;
      const TRRect Comun = Lista[I].Rect & Contorno;
      if (!Comun.EsVacio() && !Comun.EsLinea())
        Lista[I].Con->SetTipoTopol(Tipo);
      else
        Fuera.push_back(Lista[I]);
    }
    Lista = std::move(Fuera);
  }
}
} // namespace

// --- Joining cables ---------------------------------------------------------------------------

bool TForma::ComparaCable(const TExtremoCable &A, const TExtremoCable &B) {
  if (std::fabs(A.Punto.X - B.Punto.X) >= 1e-4)
    return A.Punto.X < B.Punto.X;
  return A.Punto.Y < B.Punto.Y;
}

void TForma::UnirCables() {
  // Two records per simply placed cable, the start and the end; a cable
  // without segments has no ends.
  std::vector<TExtremoCable> Extremos;
  for (int32_t I = 1; I <= Contornos->Contador(); ++I) {
    TContorno *C = GetCon(I);
    if (C->GetTipoTopol() != ttCable || C->GetSegmentos()->Contador() == 0)
      continue;
    for (int32_t J = 1; J <= C->GetRefs()->Contador(); ++J) {
      TRefCon *R = C->GetRef(J);
      if (R->GetTipo() != rcSimple)
        continue;
      Extremos.push_back({R, Primero(*C) + R->GetVec()});
      Extremos.push_back({R, Ultimo(*C) + R->GetVec()});
    }
  }
  if (Extremos.empty())
    return;
  std::vector<TExtremoCable *> Orden;
  Orden.reserve(Extremos.size());
  for (size_t I = 0; I < Extremos.size(); I += 2) {
    Extremos[I].Pareja = &Extremos[I + 1];
    Extremos[I + 1].Pareja = &Extremos[I];
    Orden.push_back(&Extremos[I]);
    Orden.push_back(&Extremos[I + 1]);
  }

  TLoteCambios Lote(Vix);
  QuickSort(Orden, [](const TExtremoCable *A, const TExtremoCable *B) { return ComparaCable(*A, *B); }, 0,
            static_cast<int64_t>(Orden.size()) - 1);
  const int32_t N = static_cast<int32_t>(Orden.size());
  for (int32_t P = 0; P < N; ++P)
    Orden[static_cast<size_t>(P)]->Posicion = P;

  auto Usar = [](TExtremoCable *E) {
    E->Usado = true;
    E->Pareja->Usado = true;
  };
  // From position P and point Q to the neighbouring free end at the same
  // point, then on from that cable's other end.
  auto Recorrer = [&](int32_t P, TRPoint Q, std::vector<std::unique_ptr<TContorno>> &Lista) {
    for (;;) {
      TExtremoCable *Sgte = nullptr;
      for (int32_t V : {P + 1, P - 1})
        if (V >= 0 && V < N) {
          TExtremoCable *E = Orden[static_cast<size_t>(V)];
          if (!E->Usado && E->Punto == Q) {
            Sgte = E;
            break;
          }
        }
      if (!Sgte)
        return;
      Usar(Sgte);
      Lista.push_back(CableEnForma(*Sgte));
      P = Sgte->Pareja->Posicion;
      Q = Sgte->Pareja->Punto;
    }
  };

  std::vector<std::unique_ptr<TContorno>> Cadenas;
  for (int32_t P = 0; P < N; ++P) {
    TExtremoCable *R = Orden[static_cast<size_t>(P)];
    if (R->Usado)
      continue;
    Usar(R);
    std::unique_ptr<TContorno> C = CableEnForma(*R);
    std::vector<std::unique_ptr<TContorno>> A, B;
    Recorrer(R->Posicion, R->Punto, A);
    Recorrer(R->Pareja->Posicion, R->Pareja->Punto, B);
    std::unique_ptr<TContorno> K;
    if (!A.empty()) {
      K = std::move(A.front());
      for (size_t I = 1; I < A.size(); ++I)
        Anexar(*K, std::move(A[I]));
      Anexar(*K, std::move(C));
    } else {
      K = std::move(C);
    }
    for (std::unique_ptr<TContorno> &S : B)
      Anexar(*K, std::move(S));
    Cadenas.push_back(std::move(K));
  }

  // The cables live on in the chains: their simple references go, and with
  // the last reference the cable itself.
  for (const TExtremoCable *E : Orden) {
    if (E > E->Pareja)
      continue;
    TContorno *C = E->Ref->GetContorno();
    TRefsCon *Refs = C->GetRefs();
    for (int32_t J = 1; J <= Refs->Contador(); ++J)
      if (Refs->GetItem(J) == E->Ref) {
        Refs->Eliminar(J);
        break;
      }
    if (Refs->Contador() == 0)
      for (int32_t I = 1; I <= Contornos->Contador(); ++I)
        if (GetCon(I) == C) {
          Contornos->Eliminar(I);
          break;
        }
  }

  for (std::unique_ptr<TContorno> &K : Cadenas) {
    // A chain closes when its ends meet; a single segment from a point back
    // to itself encloses nothing and stays a cable.
    const int32_t Items = K->GetSegmentos()->Contador();
    if (Items > 2 && Primero(*K) == Ultimo(*K)) {
      K->GetSegmentos()->Eliminar(Items);
      K->SetTipoTopol(ttExterior);
    }
    K->GetRefs()->Agregar(std::make_unique<TRefCon>(Vix, 0.0, 0.0));
  }
  Contornos->AgregarGeomTodos(std::move(Cadenas));
  CambioGeometria();
}

// --- Assigning topology -----------------------------------------------------------------------

void TForma::AsignarTopol(TTipoTopol Tipo) {
  std::vector<TRectCon> Lista;
  for (int32_t I = 1; I <= Contornos->Contador(); ++I) {
    TContorno *C = GetCon(I);
    if (C->GetTipoTopol() == ttCable)
      continue;
    TRRect R = EMPTYRECT;
    for (int32_t J = 1; J <= C->GetRefs()->Contador(); ++J)
      R = R | C->GetRef(J)->GetRect();
    Lista.push_back({C, R});
  }
  TLoteCambios Lote(Vix);
  Clasificar(std::move(Lista), Tipo);
}

// --- Rectifying -------------------------------------------------------------------------------

void TForma::Rectificar() {
  TFigura *F = GetFig();
  // An empty figure (one that could not be built, or of inactive contours
  // only) would wipe the whole design: the shape stays as it is.
  if (!F || F->Contador() == 0)
    return;
  const TRPoint Centro = GetRect().Centro();
  struct TCopia {
    TTipoTopol Tipo;
    ARPoint Puntos;
  };
  std::vector<TCopia> Copias;
  for (int32_t I = 1; I <= F->Contador(); ++I)
    Copias.push_back({F->GetCon(I)->GetTipoTopol(), F->GetCon(I)->GetPoliLinea()});

  TLoteCambios Lote(Vix);
  Contornos->Limpiar();
  LimpiarFig();
  for (TCopia &K : Copias) {
    ARPoint &P = K.Puntos;
    if (K.Tipo != ttCable && P.size() > 1 && P.front() == P.back())
      P.pop_back();
    auto *C = static_cast<TContorno *>(Contornos->Agregar(std::make_unique<TContorno>(Vix)));
    for (const TRPoint &Q : P)
      C->GetSegmentos()->Agregar(std::make_unique<TLinea>(Vix, Q + Centro));
    C->SetTipoTopol(K.Tipo);
    C->GetRefs()->Agregar(std::make_unique<TRefCon>(Vix, 0.0, 0.0));
  }
  if (Vix && Vix->GetSalida())
    Vix->GetSalida()->SetOpcion(osCrecerFiguras, false);
  CambioGeometria();
}

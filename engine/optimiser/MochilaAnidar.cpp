// MochilaAnidar.cpp - shapes nested into the holes of larger shapes before
// the patterns are searched, and put back into the hosts' placements once
// the patterns are known.
//
// The nested copies are taken out of the job's ordered quantities while the
// patterns are searched, so that the hosts are cut alone; the driver gives
// the quantities back and puts the layouts into the patterns afterwards.
#include "optimiser/Mochila.h"

#include "geometry/Forma.h"
#include "geometry/Polo.h"
#include "model/Calculo.h"
#include "model/Dravo.h"
#include "model/Objeto.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/UbiDravo.h"
#include "model/Ubicacion.h"
#include "model/VixExcepciones.h"
#include "model/VixUtilsFiguras.h"
#include "model/Vixorio.h"
#include "nesting/DescriptorUbi.h"
#include "nesting/Excepciones.h"
#include "optimiser/ProgresoCalculo.h"

#include <algorithm>
#include <deque>
#include <functional>

namespace {

// Area of the largest hole of the grown figure (0 without holes).
int64_t MayorHueco(const MotorUbi::TFigura &F) {
  int64_t Mayor = 0;
  for (const MotorUbi::TContorno &C : F.GetCreci())
    if (C.Hueco || C.GetArea() < 0)
      Mayor = std::max(Mayor, std::abs(C.GetArea()));
  return Mayor;
}

// One nesting run of AnidarFormas: a cancel passes on; after any other
// failure, a force included, D holds what the run placed before it stopped.
void Anidar(MotorUbi::AFigura &Figs, MotorUbi::TDescriptorUbi &D) {
  try {
    MotorUbi::CalcularUbi(Figs, D, nullptr);
  } catch (const ECalculoAbortado &) {
    throw;
  } catch (const MotorUbi::ECanceladoUsuario &) {
    throw ECalculoAbortado();
  } catch (const std::exception &) {
  }
}

} // namespace

bool EnHueco(const MotorUbi::TFigura &F, MotorUbi::TCoordenada P) {
  for (const MotorUbi::TContorno &C : F.GetCreci())
    if ((C.Hueco || C.GetArea() < 0) && C.EsPuntoInterior(P))
      return true;
  return false;
}

MotorUbi::TUbicacion UbiEnMarco(const MotorUbi::TUbicacion &H, const MotorUbi::TUbicacion &U) {
  MotorUbi::TUbicacion N = U;
  N.Pos = ((U.Pos - H.Pos) < MotorUbi::gn(-H.Rotacion)) > H.Reflexion;
  N.Rotacion = MotorUbi::gn((U.Rotacion - H.Rotacion) * MotorUbi::fs(H.Reflexion));
  N.Reflexion = (U.Reflexion + H.Reflexion) % 2;
  return N;
}

void TMochila::AnidarFormas() {
  if (PiezasForma.empty() || !Vix->GetCalculo()->GetOpcion(ocAnidarFormas))
    return;
  PiezasAnid = Piezas;
  CantAnid.assign(Piezas.size(), 0);
  for (size_t I = 1; I < Piezas.size(); ++I)
    CantAnid[I] = Piezas[I]->GetCantidad();
  if (Progreso) {
    Progreso->IniciarCantGen(0);
    Progreso->IniProceso(pcAnidandoFormas);
  }
  const TUbicacion &Ajustes = *Vix->GetUbicacion();
  AInt32 Pendientes = Faltan;
  AInt32 Anidadas(Piezas.size(), 0);
  // Records a layout of the host H (placements in its frame, inside its
  // holes, Figura the optimiser index) for as many hosts as its pieces
  // allow; False when it holds nothing or no host can take it.
  const auto Registrar = [&](int32_t H, MotorUbi::AUbicacion Capa) {
    if (Capa.empty())
      return false;
    AInt32 Cuenta(Piezas.size(), 0);
    for (const MotorUbi::TUbicacion &U : Capa)
      ++Cuenta[static_cast<size_t>(U.Figura)];
    int32_t Veces = Pendientes[static_cast<size_t>(H)];
    for (size_t K = 1; K < Cuenta.size(); ++K)
      if (Cuenta[K] > 0)
        Veces = std::min(Veces, Pendientes[K] / Cuenta[K]);
    if (Veces <= 0)
      return false;
    Pendientes[static_cast<size_t>(H)] -= Veces;
    for (size_t K = 1; K < Cuenta.size(); ++K)
      if (Cuenta[K] > 0) {
        Pendientes[K] -= Cuenta[K] * Veces;
        Anidadas[K] += Cuenta[K] * Veces;
        AreaAnidada += Piezas[K]->GetAreaMed() * Cuenta[K] * Veces;
      }
    TAnidamiento A;
    A.Ubicaciones = std::move(Capa);
    for (MotorUbi::TUbicacion &U : A.Ubicaciones)
      U.Figura = Piezas[static_cast<size_t>(U.Figura)]->GetID();
    A.Cant = Veces;
    Anidamiento[Piezas[static_cast<size_t>(H)]->GetID()].push_back(std::move(A));
    if (Progreso)
      Progreso->IncrementarCantGen(1);
    return true;
  };
  // One recording of a layout the user drew (its host's own placement first,
  // Figura the position in PiezasForma), filled first with the other shapes
  // still pending that fit the host's holes. False when its pieces no
  // longer last or nothing was recorded.
  const auto RegistrarDibujada = [&](int32_t H, const MotorUbi::AUbicacion &Dibujo) {
    const MotorUbi::TFigura &Huesped = FigsPza[static_cast<size_t>(H)];
    AInt32 Uso(Piezas.size(), 0);
    MotorUbi::AUbicacion Colocadas = Dibujo;
    for (MotorUbi::TUbicacion &U : Colocadas) {
      U.Figura = PiezasForma[static_cast<size_t>(U.Figura)];
      ++Uso[static_cast<size_t>(U.Figura)];
    }
    for (size_t K = 1; K < Uso.size(); ++K)
      if (Uso[K] > Pendientes[K])
        return false;
    // The host's rectangle, turned and mirrored as drawn, at the origin.
    const MotorUbi::TRectangulo RH =
        Huesped.GetRectRot(Colocadas[0].Reflexion, Colocadas[0].Rotacion) + Colocadas[0].Pos;
    for (MotorUbi::TUbicacion &U : Colocadas)
      U.Pos = U.Pos - MotorUbi::TCoordenada{RH.X1, RH.Y1};
    MotorUbi::AFigura Figs;
    AInt32 EnFigs(Piezas.size(), -1);
    const auto Figura = [&](int32_t K) {
      if (EnFigs[static_cast<size_t>(K)] < 0) {
        EnFigs[static_cast<size_t>(K)] = static_cast<int32_t>(Figs.size());
        Figs.push_back(FigsPza[static_cast<size_t>(K)]);
        Figs.back().Relleno = false;
      }
      return EnFigs[static_cast<size_t>(K)];
    };
    for (const MotorUbi::TUbicacion &U : Colocadas)
      Figura(U.Figura);
    const int64_t Hueco = MayorHueco(Huesped);
    int32_t Rellenos = 0;
    for (int32_t K : PiezasForma) {
      const int32_t Exceso = Pendientes[static_cast<size_t>(K)] - Uso[static_cast<size_t>(K)];
      if (K == H || Exceso <= 0 || FigsPza[static_cast<size_t>(K)].GetAreaCreci() > Hueco)
        continue;
      MotorUbi::TFigura &F = Figs[static_cast<size_t>(Figura(K))];
      F.Relleno = true;
      F.MulRelleno = Exceso;
      ++Rellenos;
    }
    if (Rellenos > 0) {
      MotorUbi::TDescriptorUbi D;
      D.Create();
      D.Fases = fsRelleno;
      D.LargoArea = static_cast<int32_t>(RH.Largo());
      D.AnchoArea = static_cast<int32_t>(RH.Ancho());
      D.Relleno = Ajustes.GetRelleno();
      D.RotRelle = Ajustes.GetRotRelle();
      D.Fijas = Colocadas;
      for (MotorUbi::TUbicacion &U : D.Fijas)
        U.Figura = EnFigs[static_cast<size_t>(U.Figura)];
      Anidar(Figs, D);
      // Figura the figures' Dueno: the optimiser index.
      MotorUbi::DesglosarMatrices(D.Ubis, Colocadas);
    }
    if (Colocadas.empty() || Colocadas.front().Figura != H)
      return false;
    MotorUbi::AUbicacion Capa;
    for (size_t I = 1; I < Colocadas.size(); ++I) {
      MotorUbi::TUbicacion N = UbiEnMarco(Colocadas.front(), Colocadas[I]);
      N.Rect = FigsPza[static_cast<size_t>(N.Figura)].GetRectRot(N.Reflexion, N.Rotacion) + N.Pos;
      if (EnHueco(Huesped, N.Pos))
        Capa.push_back(N);
    }
    return Registrar(H, std::move(Capa));
  };
  for (size_t iHuesped = 0; iHuesped < PiezasForma.size(); ++iHuesped) {
    const int32_t H = PiezasForma[iHuesped];
    const MotorUbi::TFigura &Huesped = FigsPza[static_cast<size_t>(H)];
    const int64_t Hueco = MayorHueco(Huesped);
    if (Hueco <= 0)
      continue;
    const int32_t Propias = Pendientes[static_cast<size_t>(H)];
    // The layouts the user drew for this host first, each as long as its
    // pieces last.
    std::deque<MotorUbi::AUbicacion> Dibujadas;
    if (iHuesped < AnidUser.size())
      Dibujadas.assign(AnidUser[iHuesped].begin(), AnidUser[iHuesped].end());
    while (!Dibujadas.empty()) {
      if (!RegistrarDibujada(H, Dibujadas.front()))
        Dibujadas.pop_front();
    }
    while (Pendientes[static_cast<size_t>(H)] > 0) {
      // The host alone, unturned, and every later shape still pending that
      // fits its largest hole.
      MotorUbi::AFigura Figs{Huesped};
      Figs[0].MulPuzle = 1;
      Figs[0].SetRotacion(0);
      Figs[0].SetReflexion(0);
      Figs[0].Puzle = true;
      Figs[0].Relleno = false;
      for (size_t J = iHuesped + 1; J < PiezasForma.size(); ++J) {
        const int32_t K = PiezasForma[J];
        const MotorUbi::TFigura &F = FigsPza[static_cast<size_t>(K)];
        if (Pendientes[static_cast<size_t>(K)] <= 0 || F.GetAreaCreci() > Hueco)
          continue;
        Figs.push_back(F);
        Figs.back().MulPuzle = Pendientes[static_cast<size_t>(K)];
        Figs.back().Puzle = true;
        Figs.back().Relleno = false;
      }
      if (Figs.size() < 2)
        break;
      MotorUbi::TDescriptorUbi D;
      D.Create();
      D.Fases = fsPuzle;
      const MotorUbi::TRectangulo R = Huesped.GetRect();
      D.LargoArea = static_cast<int32_t>(R.Largo());
      D.AnchoArea = static_cast<int32_t>(R.Ancho());
      D.Puzle = Ajustes.GetPuzle();
      D.RotPuzle = Ajustes.GetRotPuzle();
      D.EncajeParejas = Ajustes.GetEncajeParejas();
      D.LimiteEstricto = true;
      Anidar(Figs, D);
      // The host's placement gives the frame; the others inside its holes
      // form the layout.
      auto Propia = std::find_if(D.Ubis.begin(), D.Ubis.end(),
                                 [H](const MotorUbi::TUbicacion &U) { return U.Figura == H; });
      if (Propia == D.Ubis.end())
        break;
      const MotorUbi::TCoordenada Origen = Propia->Pos;
      MotorUbi::AUbicacion Capa;
      for (const MotorUbi::TUbicacion &U : D.Ubis) {
        if (&U == &*Propia)
          continue;
        MotorUbi::TUbicacion N = U;
        N.Pos = U.Pos - Origen;
        N.Rect = U.Rect - Origen;
        if (EnHueco(Huesped, N.Rect.Centro()))
          Capa.push_back(N);
      }
      if (!Registrar(H, std::move(Capa)))
        break;
    }
    // The host is still cut: its count only bounded the layouts.
    Pendientes[static_cast<size_t>(H)] = Propias;
  }
  // Their positions in PiezasForma do not outlive a new choice of pieces.
  AnidUser.clear();
  if (Progreso) {
    Progreso->IniciarCantGen(0);
    Progreso->FinProceso();
  }
  if (Anidamiento.empty())
    return;
  {
    TLoteCambios Lote(Vix);
    for (size_t K = 1; K < Anidadas.size(); ++K)
      if (Anidadas[K] > 0)
        Piezas[K]->SetCantidad(Piezas[K]->GetCantidad() - Anidadas[K]);
  }
  std::vector<int32_t> Huespedes;
  for (const auto &[ID, L] : Anidamiento)
    Huespedes.push_back(ID);
  ElegirPiezas();
  // The hosts are cut without their holes: nothing else goes into them.
  for (int32_t K : PiezasForma)
    if (std::count(Huespedes.begin(), Huespedes.end(), Piezas[static_cast<size_t>(K)]->GetID())) {
      FigsPza[static_cast<size_t>(K)].QuitarHuecos();
      IdsPropios.push_back(FigsPza[static_cast<size_t>(K)].GetId());
    }
  // Workers copy the figures: their caches are filled here, once.
  for (int32_t K : PiezasForma) {
    FigsPza[static_cast<size_t>(K)].Calcular();
    FigsPza[static_cast<size_t>(K)].GetRects();
  }
}

void TMochila::QuitarAnidamiento() {
  if (PiezasAnid.empty() || AreaAnidada <= 0)
    return;
  TLoteCambios Lote(Vix);
  for (size_t K = 1; K < PiezasAnid.size(); ++K)
    if (PiezasAnid[K]->GetCantidad() != CantAnid[K])
      PiezasAnid[K]->SetCantidad(CantAnid[K]);
}

int32_t TMochila::AnidarPatron(TPatron &Patron) {
  int32_t Repe = Patron.GetRepExacta();
  const std::function<void(TDravo *)> Recorrer = [&](TDravo *N) {
    if (N->GetEsDravo()) {
      Recorrer(N->GetIzq());
      Recorrer(N->GetDer());
      return;
    }
    TUbiDravo *Ubi = N->GetUbi();
    if (!Ubi)
      return;
    TListaFormas Formas;
    MotorUbi::AUbicacion Polos, Copias;
    CrearPolosCalc(Formas, *Ubi->GetPolos(), Polos);
    MotorUbi::DesglosarMatrices(Polos, Copias);
    MotorUbi::AUbicacion Nuevas;
    for (const MotorUbi::TUbicacion &C : Copias) {
      TPieza *Pieza = Formas[static_cast<size_t>(C.Figura)]->GetPieza();
      auto Lista = Pieza ? Anidamiento.find(Pieza->GetID()) : Anidamiento.end();
      if (Lista == Anidamiento.end() || Lista->second.empty())
        continue;
      TAnidamiento &A = Lista->second.front();
      for (MotorUbi::TUbicacion U : MotorUbi::ComponerUbis(A.Ubicaciones, C)) {
        U.IDPuzle = C.IDPuzle;
        Nuevas.push_back(U);
      }
      ++A.Usadas;
      Repe = std::min(Repe, A.Cant / A.Usadas);
      if (A.Cant == A.Usadas)
        Lista->second.pop_front();
    }
    if (!Nuevas.empty())
      Ubi->AsignarPolosCalc(Nuevas);
  };
  Recorrer(Patron.GetRaiz());
  for (auto Lista = Anidamiento.begin(); Lista != Anidamiento.end();) {
    for (auto A = Lista->second.begin(); A != Lista->second.end();) {
      A->Cant -= A->Usadas * Repe;
      A->Usadas = 0;
      A = A->Cant <= 0 ? Lista->second.erase(A) : std::next(A);
    }
    Lista = Lista->second.empty() ? Anidamiento.erase(Lista) : std::next(Lista);
  }
  Patron.InvalidarCaches();
  return Repe;
}

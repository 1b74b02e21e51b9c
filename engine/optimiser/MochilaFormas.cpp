// MochilaFormas.cpp - blocks of free shapes for the knapsack: one per
// placeable shape and the nesting engine's blocks of several shapes, their
// arrangements (the engine's repetitions of the block over the largest
// material) and the candidate rectangles cut from them.
#include "optimiser/Mochila.h"

#include "geometry/Forma.h"
#include "model/Calculo.h"
#include "model/Dravo.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/UbiDravo.h"
#include "model/Ubicacion.h"
#include "model/VixExcepciones.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"
#include "nesting/DescriptorUbi.h"
#include "nesting/Excepciones.h"
#include "optimiser/ProgresoCalculo.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <thread>
#include <unordered_map>

namespace {

// The nesting engine's progress as the calculation's (its cancel and force
// check points included).
MotorUbi::TCallBackProgreso ProgresoNesting(TProgresoCalculo *Progreso) {
  // Without a progress object the result is an empty callback; CalcularArreglosFormas relies on
  // this for its helper threads, which pass null.
  if (!Progreso)
    return nullptr;
  return [Progreso](MotorUbi::TEstadoProgreso E, const MotorUbi::TInfoProgreso &I, bool &Cancelado) {
    TInfoProgreso Info;
    Info.Texto = I.Texto;
    Info.Total = I.Total;
    Info.Actual = I.Actual;
    Info.Extra = I.Extra;
    Progreso->ProgresoUbi(static_cast<TEstadoProgreso>(E), Info, Cancelado);
  };
}

// The rectangle of one copy of a block: its shapes composed into the copy.
MotorUbi::TRectangulo RectCopia(const MotorUbi::AFigura &Figs, const MotorUbi::AUbicacion &Bloque,
                                MotorUbi::TUbicacion Copia) {
  // The copy arrives by value, so reducing it to a single column and row leaves the caller's
  // matrix as it was and the rectangle covers just the first copy.
  Copia.Cols = Copia.Rows = 1;
  MotorUbi::TRectangulo R;
  for (const MotorUbi::TUbicacion &U : MotorUbi::ComponerUbis(Bloque, Copia))
    R = R | (Figs[static_cast<size_t>(U.Figura)].GetRectRot(U.Reflexion, U.Rotacion) + U.Pos);
  return R;
}

} // namespace

bool TMochila::LlevaRelleno() const { return !PiezasForma.empty() && Vix->GetCalculo()->GetOpcion(ocRellenarPatrones); }

// Shapes get one block each before any combining, so every one keeps a block of its own even when
// combining is switched off, forced to stop or yields nothing.
void TMochila::CrearPuzlesForma() {
  for (int32_t iPieza : PiezasForma) {
    auto P = std::make_unique<TPuzle>();
    P->Tipo = tpForma;
    MotorUbi::TUbicacion U;
    U.Figura = iPieza;
    U.Rect = FigsPza[iPieza].GetRect();
    P->Formas.push_back(U);
    P->Rect = U.Rect;
    Puzles.push_back(std::move(P));
  }
  if (PiezasForma.empty() || !Vix->GetCalculo()->GetOpcion(ocCombinarFormas))
    return;
  if (Progreso)
    Progreso->IniProceso(pcCombinandoFormas);
  MotorUbi::AFigura Figs;
  for (int32_t iPieza : PiezasForma) {
    Figs.push_back(FigsPza[iPieza]);
    Figs.back().Puzle = Piezas[iPieza]->GetForma()->GetPuzle();
    // The engine is told how many copies are still wanted, taken from Faltan rather than from the
    // original demand.
    Figs.back().MulPuzle = Faltan[iPieza];
  }
  MotorUbi::MUbicacion Bloques;
  try {
    MotorUbi::CalcularPuzles(Figs, LargoMax, AnchoMax, Vix->GetUbicacion()->GetRotPuzle(),
                             std::max(2, Vix->GetCalculo()->GetNivelCombi()), Vix->GetTecnologia()->GetPiezasPatron(),
                             Bloques, ProgresoNesting(Progreso));
  } catch (const MotorUbi::ECanceladoUsuario &) {
    // The engine's cancel is turned into the calculation's own exception, which leaves the method
    // before any combined block is added.
    throw ECalculoAbortado();
  } catch (const ECalculoForzado &) {
    // Forced: the shapes go on alone; the next check point forces again.
    Bloques.clear();
  }
  for (MotorUbi::AUbicacion &B : Bloques) {
    auto P = std::make_unique<TPuzle>();
    P->Tipo = tpFormas;
    // The block's rectangle is the union of its shapes' rectangles and has to be worked out before
    // B is moved from below.
    MotorUbi::TRectangulo R;
    for (const MotorUbi::TUbicacion &U : B)
      R = R | U.Rect;
    P->Formas = std::move(B); // Figura is already the piece index (the figures' Dueno)
    P->Rect = R;
    Puzles.push_back(std::move(P));
  }
  if (Progreso)
    Progreso->FinProceso();
}

// Renumbers the figures by their position in P.Piezas. RectCopia indexes Figs by Figura, and
// AsignarRedravoForma goes back through P.Piezas, so both depend on this order.
void TMochila::AsignarFigs(const TPuzle &P, MotorUbi::AFigura &Figs) const {
  Figs.clear();
  for (size_t I = 0; I < P.Piezas.size(); ++I) {
    Figs.push_back(FigsPza[static_cast<size_t>(P.Piezas[I])]);
    Figs.back().Indice = static_cast<int32_t>(I);
    Figs.back().Dueno = static_cast<int32_t>(I);
  }
}

void TMochila::CalcularArreglosForma(TPuzle &P, TProgresoCalculo *Informe) {
  const TUbicacion &Ajustes = *Vix->GetUbicacion();
  MotorUbi::TDescriptorUbi D;
  D.Create();
  D.LargoArea = LargoMax - 2 * P.Margen;
  D.AnchoArea = AnchoMax - 2 * P.Margen;
  D.RotPuzle = Ajustes.GetRotPuzle();
  D.RotRepe = Ajustes.GetRotRepe();
  // Incremental repetition is added and the other three modes are removed whatever the settings
  // say.
  D.Repeticion = (Ajustes.GetRepeticion() | rpIncre) &
                 ~(rpVoraz | rpFractal | rpTrivial);
  D.Fijas = P.Formas;
  // A lone shape still needs its block worked out before it is repeated, while a tpFormas block
  // comes already combined and is only repeated.
  D.Fases = P.Tipo == tpForma ? (fsPuzle | fsRepeticion)
            : P.Tipo == tpUbi ? fsOrdenarPolos
                              : fsRepeticion;
  MotorUbi::AFigura Figs;
  AsignarFigs(P, Figs);
  const size_t Formas = P.Formas.size();
  // The arrangements from Pendiente on are not candidates yet; a batch turns
  // them into candidates and frees those that none uses.
  size_t Pendiente = 0;
  int32_t Llegada = 0;
  bool Lotes = false;
  // When the margins use up the whole material the engine is not called, but the steps after it
  // still run, so the count of pending blocks goes down all the same.
  if (D.LargoArea > 0 && D.AnchoArea > 0) {
    try {
      MotorUbi::CalcularUbi(Figs, D, ProgresoNesting(Informe), [&](const MotorUbi::TDescriptorUbi &R) {
        if (R.UbisPuzle.size() != Formas)
          throw MotorUbi::EPuzleSinFiguras();
        P.Formas = R.UbisPuzle;
        P.Rect = R.RectPuzle;
        auto Ubi = std::make_unique<TUbiBloque>();
        Ubi->Puzle = &P;
        Ubi->Copias = R.UbisRepe;
        // Each copy's rectangle is rebuilt from its shapes, because CandidatosDeCopias later takes
        // the candidate sizes from its far corner.
        for (MotorUbi::TUbicacion &C : Ubi->Copias)
          C.Rect = RectCopia(Figs, R.UbisPuzle, C);
        MotorUbi::NormalizarUbi(Ubi->Copias);
        if (P.Ubis.size() == P.Ubis.capacity())
          P.Ubis.reserve(P.Ubis.size() + 5000);
        P.Ubis.push_back(std::move(Ubi));
        // A batch size of 0 acts as 1. With a batch of 100, the first one runs at 100
        // arrangements; if 30 are kept, Pendiente becomes 30 and the next one runs at 130.
        if (P.Ubis.size() - Pendiente >= std::max<size_t>(1, LoteArreglos)) {
          CandidatosDeCopias(P, Pendiente, Llegada);
          P.Ubis.erase(std::remove_if(P.Ubis.begin() + static_cast<std::ptrdiff_t>(Pendiente), P.Ubis.end(),
                                      [](const auto &U) { return !U->Usado; }),
                       P.Ubis.end());
          Pendiente = P.Ubis.size();
          Lotes = true;
        }
      });
    } catch (const ECalculoAbortado &) {
      // Caught ahead of the general handler below, which would otherwise be able to take an abort
      // for a block that merely ended early.
      throw;
    } catch (const MotorUbi::ECanceladoUsuario &) {
      throw ECalculoAbortado();
    } catch (const std::exception &) {
      // The block ends with the arrangements found so far (a force among
      // the causes: the next check point forces again).
    }
  }
  // Handles what the last batch left over, or everything when no batch was filled.
  CandidatosDeCopias(P, Pendiente, Llegada);
  // Each batch was turned into candidates on its own, so candidates of different batches still
  // have to be compared with each other.
  if (Lotes)
    FiltrarCandidatosForma(P);
  // The counters are shared by the threads, and the progress call stays under the same lock, since
  // helper threads reach it too through the member Progreso.
  std::lock_guard<std::mutex> Cerrojo(Seccion);
  CantUbis += static_cast<int32_t>(P.Ubis.size());
  --PuzlesPendientes;
  if (Progreso)
    Progreso->UbicacionesCalculadas(CantUbis, PuzlesPendientes);
}

void TMochila::CalcularArreglosFormas() {
  std::vector<TPuzle *> Formas;
  // The comparison relies on the order of the enumeration: the shape types must come from tpForma
  // on, as AsignarRedravo also assumes.
  for (auto &P : Puzles)
    if (P->Tipo >= tpForma)
      Formas.push_back(P.get());
  if (Formas.empty())
    return;
  size_t Siguiente = 0;
  std::exception_ptr Fallo;
  // Each thread takes the next block under the lock and computes it outside, so no block is taken
  // twice and the long work runs in parallel.
  const auto Trabajar = [&](TProgresoCalculo *Informe) {
    while (true) {
      TPuzle *P;
      {
        std::lock_guard<std::mutex> Cerrojo(Seccion);
        if (Siguiente >= Formas.size())
          return;
        P = Formas[Siguiente++];
        P->Tomado = true;
      }
      // An exception that left a thread's function would end the program, so it is stored here and
      // raised again after the joins. Only the first one is kept.
      try {
        CalcularArreglosForma(*P, Informe);
      } catch (...) {
        // The others stop after their current block.
        std::lock_guard<std::mutex> Cerrojo(Seccion);
        if (!Fallo)
          Fallo = std::current_exception();
        Siguiente = Formas.size();
        return;
      }
    }
  };
  // The calling thread counts as one: 8 processors and 3 blocks give N = 3, that is, two helpers
  // and the caller.
  const size_t N = std::max<size_t>(1, std::min<size_t>(size_t(std::max(1, MotorUbi::Procesadores.load())), Formas.size()));
  std::vector<std::thread> Hilos;
  for (size_t I = 1; I < N; ++I)
    Hilos.emplace_back(Trabajar, nullptr);
  Trabajar(Progreso);
  // Fallo is read below without the lock, which holds only because every helper has finished by
  // then.
  for (std::thread &H : Hilos)
    H.join();
  if (!Fallo)
    return;
  // Raised again to sort it by type: a force ends here, and anything else goes on to the caller.
  try {
    std::rethrow_exception(Fallo);
  } catch (const ECalculoForzado &) {
    // The blocks computed so far stay; the next check point forces again.
  }
}

// Offers one candidate per single copy of the arrangements from Desde on. Cant is first a rough
// count, enough to sort and screen, and CandidatosExactos is given a function that counts the real
// copies.
void TMochila::CandidatosDeCopias(TPuzle &P, size_t Desde, int32_t &Llegada) {
  // The rough count treats the block as a square of its longer side: a 30 by 20 block counts as 30
  // by 30.
  const int32_t Lado = static_cast<int32_t>(std::max(P.Rect.Largo(), P.Rect.Ancho()));
  ARedravo Provisionales;
  const size_t N = P.Ubis.size() > Desde ? P.Ubis.size() - Desde : 0;
  std::vector<MotorUbi::AUbicacion> Sueltas(N);
  std::unordered_map<const TUbiBloque *, size_t> Posicion;
  for (size_t K = 0; K < N; ++K) {
    TUbiBloque *Ubi = P.Ubis[Desde + K].get();
    Posicion.emplace(Ubi, K);
    MotorUbi::DesglosarMatrices(Ubi->Copias, Sueltas[K]);
    for (const MotorUbi::TUbicacion &C : Sueltas[K]) {
      TRedravo R;
      R.Ubi = Ubi;
      // Numbered as they come; beyond the range they tie (never reached).
      R.Indice = Llegada;
      Llegada = Llegada < INT32_MAX ? Llegada + 1 : Llegada;
      // The candidate runs from the origin to the copy's far corner, not just over the copy: one
      // spanning 40 to 70 in length gives 70, and a copy spanning 0 to 30 may then count inside it
      // as well.
      R.Largo = C.Rect.X2;
      R.Ancho = C.Rect.Y2;
      int32_t Cols, Filas;
      MotorUbi::DistriRect(R.Largo, R.Ancho, Lado, Lado, Lado + P.Distancia, Lado + P.Distancia, Cols, Filas);
      R.Cant = Cols * Filas;
      if (CantsOK(R))
        Provisionales.push_back(R);
    }
  }
  CandidatosExactos(
      P, Provisionales,
      [&Sueltas, &Posicion](const TRedravo &R) {
        // The copies of the arrangement that lie inside the candidate.
        int32_t N = 0;
        for (const MotorUbi::TUbicacion &C : Sueltas[Posicion.at(R.Ubi)])
          N += C.Rect.X2 <= R.Largo && C.Rect.Y2 <= R.Ancho;
        return N;
      },
      true);
}

void TMochila::FiltrarCandidatosForma(TPuzle &P) {
  for (auto &U : P.Ubis)
    U->Usado = false;
  // In the order the first filter saw them in: by their provisional counts.
  APRedravo Todos;
  for (TRedravo &R : P.Redravos) {
    std::swap(R.Cant, R.CantOrden);
    Todos.push_back(&R);
  }
  QuickSort(Todos, AntesPorTamanoYLlegada, 0, static_cast<int64_t>(Todos.size()) - 1);
  for (TRedravo *R : Todos)
    std::swap(R->Cant, R->CantOrden);
  FiltrarDominados(Todos);
  ARedravo Quedan;
  Quedan.reserve(Todos.size());
  for (TRedravo *R : Todos) {
    // Marking the arrangements of the survivors is what keeps them: the erase at the end frees the
    // rest, by which time no candidate left in P.Redravos points to them.
    R->Ubi->Usado = true;
    Quedan.push_back(*R);
  }
  P.Redravos.swap(Quedan);
  std::erase_if(P.Ubis, [](const auto &U) { return !U->Usado; });
}

void TMochila::AsignarRedravoForma(const TRedravo &R, TDravo *Nodo) const {
  const TPuzle &P = *R.Ubi->Puzle;
  // The usable area leaves out the spare and both margins: a length of 1000 with a spare of 40 and
  // a margin of 10 gives 940.
  const MotorUbi::TRectangulo Area =
      MotorUbi::TRectangulo::Create(0, 0, R.Largo - R.SobLargo - 2 * P.Margen, R.Ancho - R.SobAncho - 2 * P.Margen);
  MotorUbi::AUbicacion Dentro, Formas;
  MotorUbi::RecortarUbi(R.Ubi->Copias, Area, Dentro);
  MotorUbi::ArmarUbis(P.Formas, Dentro, {}, Formas);
  // Figura goes from a position in P.Piezas to the piece's index and then to its ID, which is what
  // the pattern's node receives.
  for (MotorUbi::TUbicacion &U : Formas)
    U.Figura = Piezas[static_cast<size_t>(P.Piezas[static_cast<size_t>(U.Figura)])]->GetID();
  auto Ubi = std::make_unique<TUbiDravo>(Vix);
  Ubi->AsignarPolosCalc(Formas);
  Nodo->InternalData(ddFinal, 0, 0, 0, 0, 0, nullptr, false, std::move(Ubi), static_cast<float>(Vix->UserDim(P.Margen)));
}

// Returns whether the pattern changed, in which case its value is out of date and the caller has
// to work it out again, as CalcularPatron does.
bool TMochila::RellenarPatron(TPatron &Patron, const ADouble &Y, const AInt32 *Ref) const {
  if (PiezasForma.empty())
    return false;
  ARelleno Relleno;
  for (int32_t iPieza : PiezasForma) {
    const size_t K = static_cast<size_t>(iPieza);
    TRelleno R;
    R.Pieza = Piezas[K];
    // The piece's dual value stands in for its area, so the fill is given the prices of the linear
    // programme.
    R.Area = Y[K];
    if (!LE(Y[K], 0) && R.Pieza->GetForma()->GetRelleno()) {
      // Copies in Ref do not count as new. With 10 still wanted, 7 in the pattern and 2 in Ref, 5
      // are new and 5 may be added; without Ref only 3 may. A surplus gives 0.
      const int32_t Nuevas = Patron.GetMulPieza(R.Pieza->GetID()) - (Ref ? (*Ref)[K] : 0);
      R.Cantidad = std::max(0, Faltan[K] - Nuevas);
    }
    Relleno.push_back(R);
  }
  // The fill reports nothing of its own: pricing and completion keep their
  // progress and their check points.
  TProgresoRellenoCalculo Silencio(nullptr);
  const bool Cambio = Patron.GetRaiz()->DoRellenar(Relleno);
  if (Cambio)
    Patron.InvalidarCaches();
  return Cambio;
}

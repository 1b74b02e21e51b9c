// BaseHods.cpp - the shared cache of pair hodographs and the parallel union.
//
// Only the reverse pair is looked up besides the pair itself: the region of
// A moving around B is the point reflection of B moving around A, so one
// computation serves both orders.
#include "nesting/BaseHods.h"

#include <chrono>
#include <exception>
#include <thread>

namespace MotorUbi {

TBaseHods BaseHods;

namespace {

int32_t Refl(int32_t R) { return R % 2 != 0 ? 1 : 0; }
size_t Entrada(int32_t Reflexion, int32_t Angulo) { return size_t(Refl(Reflexion) * 360 + gn(Angulo)); }

std::string Clave(int32_t IdMovil, int32_t IdFija, int32_t Reflexion, int32_t Angulo) {
  return std::to_string(IdMovil) + "-" + std::to_string(IdFija) + "-" + std::to_string(Reflexion) + "-" +
         std::to_string(Angulo);
}

// How long a thread waits before it looks again for a hodograph that
// another thread is computing.
constexpr auto EsperaPendiente = std::chrono::milliseconds(10);

} // namespace

// --- Tables (Cerrojo held by the callers of the Id forms) -------------------------

void TBaseHods::PonerId(int32_t IdMovil, int32_t IdFija, int32_t Reflexion, int32_t Angulo, const THodografo &Hod) {
  std::unique_ptr<THodRotados> &Bloque = Tabla[IdMovil][IdFija];
  if (!Bloque) Bloque = std::make_unique<THodRotados>();
  const size_t E = Entrada(Reflexion, Angulo);
  Bloque->Hods[E] = Hod;
  Bloque->Calculados.set(E);
}

bool TBaseHods::LeerId(int32_t IdMovil, int32_t IdFija, int32_t Reflexion, int32_t Angulo, THodografo &Hod) {
  const auto Fijas = Tabla.find(IdMovil);
  if (Fijas == Tabla.end()) return false;
  const auto Bloque = Fijas->second.find(IdFija);
  if (Bloque == Fijas->second.end()) return false;
  const size_t E = Entrada(Reflexion, Angulo);
  if (!Bloque->second->Calculados.test(E)) return false;
  Hod = Bloque->second->Hods[E];
  return true;
}

void TBaseHods::Eliminar(int32_t IdFigura) {
  for (auto &[IdMovil, Fijas] : Tabla) Fijas.erase(IdFigura);
  Tabla.erase(IdFigura);
  Sangrias.erase(IdFigura);
}

void TBaseHods::Poner(const TFigura &Movil, const TFigura &Fija, int32_t Reflexion, int32_t Angulo,
                      const THodografo &Hod) {
  std::lock_guard Guarda(Cerrojo);
  PonerId(Movil.GetId(), Fija.GetId(), Reflexion, Angulo, Hod);
}

bool TBaseHods::Leer(const TFigura &Movil, const TFigura &Fija, int32_t Reflexion, int32_t Angulo, THodografo &Hod) {
  std::lock_guard Guarda(Cerrojo);
  return LeerId(Movil.GetId(), Fija.GetId(), Reflexion, Angulo, Hod);
}

// --- Serving hodographs ------------------------------------------------------------------

void TBaseHods::Obtener(const TFigura &Movil, const TFigura &Fija, int32_t Reflexion, int32_t Angulo,
                        THodografo &Hod) {
  const int32_t R = Refl(Reflexion), A = gn(Angulo);
  const int32_t IdMovil = Movil.GetId(), IdFija = Fija.GetId();
  if (Leer(Movil, Fija, R, A, Hod)) return;
  const int32_t S = R ? -1 : 1;
  THodografo Inverso;
  if (Leer(Fija, Movil, R, -A * S, Inverso)) {
    Hod = (Inverso > R) < (A + 180);
    Poner(Movil, Fija, R, A, Hod);
    return;
  }
  const std::string Llave = Clave(IdMovil, IdFija, R, A);
  // Wait while another thread computes it. When that thread failed (the key
  // is gone and nothing was stored) this one computes it itself.
  while (true) {
    {
      std::lock_guard Guarda(Cerrojo);
      if (LeerId(IdMovil, IdFija, R, A, Hod)) return;
      if (Pendientes.insert(Llave).second) break;
    }
    std::this_thread::sleep_for(EsperaPendiente);
  }
  THodografo Nuevo;
  try {
    HodografoPareja(Fija, Movil, R, Nuevo, A);
  } catch (...) {
    std::lock_guard Guarda(Cerrojo);
    Pendientes.erase(Llave);
    throw;
  }
  ++Calculados;
  {
    std::lock_guard Guarda(Cerrojo);
    PonerId(IdMovil, IdFija, R, A, Nuevo);
    Pendientes.erase(Llave);
  }
  Hod = std::move(Nuevo);
}

void TBaseHods::ObtenerHodografo(const TFigura &Movil, const TFigura &Fija, int32_t ReflMovil, int32_t AngMovil,
                                 int32_t ReflFija, int32_t AngFija, THodografo &Hod) {
  // Undo the fixed figure's orientation on both, take the relative region,
  // then apply that orientation to the region.
  const int32_t S = Refl(ReflFija) ? -1 : 1;
  THodografo Relativo;
  Obtener(Movil, Fija, ReflMovil + ReflFija, (AngMovil - AngFija) * S, Relativo);
  Hod = (Relativo > ReflFija) < AngFija;
}

// --- Figures -----------------------------------------------------------------------------

void TBaseHods::RegistrarFiguras(const AFigura &Figs) {
  std::lock_guard Guarda(Cerrojo);
  for (const TFigura &F : Figs) {
    const auto Conocida = Sangrias.find(F.GetId());
    if (Conocida != Sangrias.end() && Conocida->second != F.GetSangria()) Eliminar(F.GetId());
    Sangrias.try_emplace(F.GetId(), F.GetSangria());
  }
}

void TBaseHods::EliminarHods(const AFigura &Figs) {
  std::lock_guard Guarda(Cerrojo);
  for (const TFigura &F : Figs) Eliminar(F.GetId());
}

void TBaseHods::EliminarHods(int32_t IdFigura) {
  std::lock_guard Guarda(Cerrojo);
  Eliminar(IdFigura);
}

void TBaseHods::Limpiar() {
  std::lock_guard Guarda(Cerrojo);
  Tabla.clear();
  Sangrias.clear();
}

bool TBaseHods::Registrada(int32_t IdFigura) {
  std::lock_guard Guarda(Cerrojo);
  return Sangrias.contains(IdFigura);
}

bool TBaseHods::Tiene(int32_t IdFigura) {
  std::lock_guard Guarda(Cerrojo);
  if (Sangrias.contains(IdFigura) || Tabla.contains(IdFigura)) return true;
  for (const auto &[IdMovil, Fijas] : Tabla)
    if (Fijas.contains(IdFigura)) return true;
  return false;
}

TBaseHods::TMedida TBaseHods::Medir() {
  std::lock_guard Guarda(Cerrojo);
  TMedida M;
  M.Figuras = int64_t(Sangrias.size());
  for (const auto &[IdMovil, Fijas] : Tabla)
    for (const auto &[IdFija, Bloque] : Fijas) {
      ++M.Pares;
      M.Bytes += int64_t(sizeof(THodRotados));
      for (size_t E = 0; E < Bloque->Hods.size(); ++E) {
        if (!Bloque->Calculados.test(E)) continue;
        ++M.Hodografos;
        const AContorno &C = Bloque->Hods[E].Contornos;
        M.Bytes += int64_t(C.capacity() * sizeof(TContorno));
        for (const TContorno &K : C) M.Bytes += int64_t(K.Puntos.capacity() * sizeof(TCoordenada));
      }
    }
  return M;
}

void EliminarHods(const AFigura &Figs) { BaseHods.EliminarHods(Figs); }
void EliminarHods(int32_t IdFigura) { BaseHods.EliminarHods(IdFigura); }

// --- Parallel union ------------------------------------------------------------------------

namespace {

// The shared job of one parallel union.
struct TDescParal {
  const MHodografo *Jobs = nullptr;
  AHodografo Results;
  std::vector<char> Tomados;
  std::mutex Cerrojo;
  TProgreso *Progreso = nullptr;
  int32_t ActualInicial = 0; // the reporter's count when the union started
};

// One worker: takes the next free list under the lock and unites it outside.
// On a failure it marks every list from its position on as taken, so the
// others stop soon, and hands the failure back.
void TrabajarUnion(TDescParal &Desc, bool Informa, std::exception_ptr &Fallo) {
  const size_t N = Desc.Tomados.size();
  size_t Pos = 0;
  try {
    while (true) {
      size_t I;
      {
        std::lock_guard Guarda(Desc.Cerrojo);
        while (Pos < N && Desc.Tomados[Pos]) ++Pos;
        if (Pos >= N) return;
        Desc.Tomados[Pos] = 1;
        I = Pos;
      }
      const AHodografo &Lista = (*Desc.Jobs)[I];
      Desc.Results[I] = THodografo::Union(Lista, int32_t(Lista.size()) - 1);
      // Counted from where the reporter stood when the union began, so the
      // count never passes the reporter's total.
      if (Informa && Desc.Progreso) Desc.Progreso->EnCurso(Desc.ActualInicial + int32_t(I) + 1, 0);
    }
  } catch (...) {
    std::lock_guard Guarda(Desc.Cerrojo);
    for (size_t K = Pos; K < N; ++K) Desc.Tomados[K] = 1;
    Fallo = std::current_exception();
  }
}

} // namespace

int32_t TrabajadoresUnion(size_t Jobs) {
  const int64_t Hilos = std::min<int64_t>(Procesadores.load(), int64_t(Jobs));
  return int32_t(std::max<int64_t>(1, Hilos));
}

void UnionParalela(const MHodografo &Jobs, TProgreso *Progreso, AHodografo &Results) {
  TDescParal Desc;
  Desc.Jobs = &Jobs;
  Desc.Results.resize(Jobs.size());
  Desc.Tomados.assign(Jobs.size(), 0);
  Desc.Progreso = Progreso;
  Desc.ActualInicial = Progreso ? Progreso->Info.Actual : 0;
  const int32_t N = TrabajadoresUnion(Jobs.size());
  std::vector<std::exception_ptr> Fallos(static_cast<size_t>(N));
  std::vector<std::thread> Hilos;
  std::exception_ptr FalloArranque;
  try {
    for (int32_t K = 0; K < N; ++K)
      Hilos.emplace_back(TrabajarUnion, std::ref(Desc), K == N - 1, std::ref(Fallos[size_t(K)]));
  } catch (...) {
    // A thread that could not start: stop the others before they take more.
    FalloArranque = std::current_exception();
    std::lock_guard Guarda(Desc.Cerrojo);
    std::fill(Desc.Tomados.begin(), Desc.Tomados.end(), 1);
  }
  for (std::thread &H : Hilos) H.join();
  if (FalloArranque) std::rethrow_exception(FalloArranque);
  for (const std::exception_ptr &F : Fallos)
    if (F) std::rethrow_exception(F);
  Results = std::move(Desc.Results);
}

} // namespace MotorUbi

// BaseHods.h - the process-wide cache of pair hodographs, and the parallel
// union of many lists of hodographs.
//
// A pair hodograph costs a full sweep of both figures' trapezoids, so each
// one is computed once per pair of figure identities, relative reflection
// and angle, and served from memory afterwards to every calculation and
// every thread. The tables are guarded by one lock; hodographs are computed
// outside it, and a thread that needs one that another thread is computing
// waits for it.
#pragma once

#include "nesting/Figura.h"
#include "nesting/Hodografo.h"
#include "nesting/Progreso.h"

#include <bitset>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace MotorUbi {

// The 720 hodographs of one pair, by reflection and angle, with a mark of
// which ones are computed (an empty hodograph may be a computed one).
struct THodRotados {
  std::array<THodografo, 720> Hods;
  std::bitset<720> Calculados;
};

class TBaseHods {
public:
  // The hodograph of Movil at (AngMovil, ReflMovil) around Fija at (AngFija,
  // ReflFija), in Fija's frame placed at the origin. An orientation means:
  // mirror first, then turn.
  void ObtenerHodografo(const TFigura &Movil, const TFigura &Fija, int32_t ReflMovil, int32_t AngMovil,
                        int32_t ReflFija, int32_t AngFija, THodografo &Hod);
  // The relative hodograph of Movil (mirrored by Reflexion, turned by
  // Angulo) around Fija unturned, computed when neither it nor its reverse
  // pair is stored. Angles are taken mod 360, reflections mod 2.
  void Obtener(const TFigura &Movil, const TFigura &Fija, int32_t Reflexion, int32_t Angulo, THodografo &Hod);
  void Poner(const TFigura &Movil, const TFigura &Fija, int32_t Reflexion, int32_t Angulo, const THodografo &Hod);
  // A copy of the stored hodograph; false when it is not computed.
  bool Leer(const TFigura &Movil, const TFigura &Fija, int32_t Reflexion, int32_t Angulo, THodografo &Hod);

  // Drops every hodograph of a figure whose kerf changed since it was
  // registered, then registers the figures not known yet.
  void RegistrarFiguras(const AFigura &Figs);
  // Drops every hodograph in which a figure takes part (moving or fixed) and
  // forgets its kerf.
  void EliminarHods(const AFigura &Figs);
  void EliminarHods(int32_t IdFigura);
  // Everything, as when the process started.
  void Limpiar();

  // How many pair hodographs this base has computed itself.
  int64_t GetCalculados() const { return Calculados; }
  // Whether the kerf of a figure identity is registered.
  bool Registrada(int32_t IdFigura);
  // Whether the base holds anything of a figure identity: its kerf, or a
  // pair in which it moves or stays.
  bool Tiene(int32_t IdFigura);

  // What the base holds: registered identities, pairs, computed hodographs
  // and the bytes they take (the pairs' tables and the hodographs' contours).
  struct TMedida {
    int64_t Figuras = 0, Pares = 0, Hodografos = 0, Bytes = 0;
    bool operator==(const TMedida &) const = default;
  };
  TMedida Medir();

private:
  using THodFijas = std::unordered_map<int32_t, std::unique_ptr<THodRotados>>; // by fixed figure
  std::unordered_map<int32_t, THodFijas> Tabla;                               // by moving figure
  std::unordered_map<int32_t, int32_t> Sangrias;
  std::unordered_set<std::string> Pendientes;
  std::mutex Cerrojo;
  std::atomic<int64_t> Calculados{0};

  void PonerId(int32_t IdMovil, int32_t IdFija, int32_t Reflexion, int32_t Angulo, const THodografo &Hod);
  bool LeerId(int32_t IdMovil, int32_t IdFija, int32_t Reflexion, int32_t Angulo, THodografo &Hod);
  void Eliminar(int32_t IdFigura); // with Cerrojo held
};

// The only instance, shared by every calculation of the process.
extern TBaseHods BaseHods;

// The job model's call when shapes change or go: their hodographs leave the
// shared base.
void EliminarHods(const AFigura &Figs);
void EliminarHods(int32_t IdFigura);

// A run's figures whose hodographs leave the shared base with them, whatever
// way the run ends.
struct TLimpiarHods {
  const AFigura &Figs;
  ~TLimpiarHods() { EliminarHods(Figs); }
};

// Results[i] := THodografo::Union of the whole list Jobs[i], the lists shared
// out to max(1, min(Procesadores, lists)) worker threads; only the last
// worker reports progress. The first failure of a worker (a cancel among
// them) is raised again here once every worker has ended.
void UnionParalela(const MHodografo &Jobs, TProgreso *Progreso, AHodografo &Results);
// The number of workers UnionParalela starts for a number of lists.
int32_t TrabajadoresUnion(size_t Jobs);

} // namespace MotorUbi

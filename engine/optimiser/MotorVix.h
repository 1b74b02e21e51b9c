// MotorVix.h - TMotorVix, the calculation thread of the bar and sheet
// optimiser.
//
// Phases, in order: placement of blocks (fcUbicaciones), the theoretical
// solution by column generation over the knapsack and the pattern linear
// programme (fcTeorica), rounding of repetitions (fcRedondeo), completion of
// missing pieces (fcCompletamiento), finishing (fcFinalizacion). Patterns are
// written straight into the job's collection after its first Base patterns;
// the job's history records the run.
#pragma once

#include "model/VixTypes.h"
#include "optimiser/MotorCalc.h"
#include "optimiser/ProgresoCalculo.h"

#include <chrono>
#include <exception>
#include <memory>
#include <vector>

class TMochila;
class TSimplex;
class TPatron;
class TMaterial;

class TMotorVix : public TMotorCalc, public TProgresoCalculo {
public:
  explicit TMotorVix(TVix *AVix);
  ~TMotorVix() override;

  // Consecutive failures of the linear programme at one acceleration that
  // are retried by rebuilding it; one more is a failure like any other.
  static constexpr int32_t ReintentosSimplex = 3;

  void SetPatronCalculado(int32_t i, std::unique_ptr<TPatron> P);
  std::unique_ptr<TPatron> ExtraerPatron(int32_t i);

  // Integer repetitions of the computed patterns from their theoretical
  // ones: rounded down (never below 0), rounded up one more, exact the
  // rounded-down, trivial the nearest; all the nearest for a whole value; all
  // 0 for a theoretical repetition of 0.
  void RepeticionesEnteras();

  std::chrono::system_clock::time_point Inicio{};
  std::chrono::steady_clock::time_point InicioTeo{};
  // Set when the theoretical phase ends: its programme was solved to the
  // end with a pricing that misses no pattern, so its objective is a lower
  // bound on any whole solution.
  bool LpExacto = false;

  // The best whole solution the theoretical phase has come by so far, looked
  // for twice a second once the programme meets the order (phase 2, no
  // artificial variable above 0): the basic solution rounded down, then
  // copies of the basic or buffered patterns that cut the most missing area,
  // within every material's units. The lowest cost in the programme's units
  // is kept, with the units of every material of the calculation in its
  // order. The displays read it in the main thread while the calculation
  // waits; emptied when the phase starts.
  struct TEnteraTeorica {
    bool Hay = false;
    double Costo = 0;
    std::vector<std::pair<TMaterial *, int64_t>> Unidades;
  };
  TEnteraTeorica MejorEntera;
  std::chrono::steady_clock::time_point UltimaEntera{};

protected:
  void Inicializar() override;
  void Ejecutar() override;
  void Resumir() override;

private:
  // Steps of Ejecutar, in order.
  void Comenzar();
  void FaseUbicaciones();
  void FaseTeorica();
  void Teorica();
  void FaseRedondeo();
  void FaseCompletamiento();
  // The shapes nested in holes go back into the hosts' patterns, and the
  // job's quantities are given back (also after a failure).
  void FaseAnidamiento();
  void FaseFinalizacion();
  void AnteFallo(const std::string &Mensaje);

  // Theoretical phase helpers.
  void CrearSimplex();
  void BuclePrecios();
  void ReconstruirSimplex();
  // Every computed pattern's theoretical repetition := its row's value; only
  // the rows the last pivot moved when SoloMovidas (the others kept theirs).
  void RefrescarRepeticiones(bool SoloMovidas = false);
  void CostosFase(int32_t Fase);
  void AnotarEntera();
  void InstantaneaReducir();
  AInt32 Columna(TPatron *P, int32_t iHolgura) const;

protected:
  // Offers a column to the linear programme (its Actualiza).
  virtual bool ActualizarPrograma(const AInt32 &Col, double Precio, int32_t &Fila, int32_t iHolgura);

private:

  // The pieces of a pattern the theoretical phase keeps, read once from its tree.
  using AMulPiezas = std::vector<std::pair<int32_t, int32_t>>;
  struct TGuardado {
    std::unique_ptr<TPatron> Patron;
    AMulPiezas Piezas;
  };
  struct TPiezasFila {
    const TPatron *Patron = nullptr; // the row's pattern they were read from
    AMulPiezas Piezas;
    // Mochila->RedondeaCero(Piezas): the missing pieces do not change while
    // the theoretical phase runs, the only time the rows' pieces are kept.
    bool RedondeaCero = false;
  };
  TPiezasFila &PiezasDeFila(int32_t i, TPatron *P);
  // The pattern's column (its pieces as MulPiezas lists them, 1 in its
  // material's row): the same as Columna, without walking the tree per piece.
  AInt32 ColumnaDePiezas(const AMulPiezas &Piezas, int32_t iMaterial) const;

  std::unique_ptr<TMochila> Mochila;
  std::unique_ptr<TSimplex> Simplex;
  std::vector<TGuardado> Buffer;
  std::vector<TPiezasFila> PiezasFilas; // by computed pattern
  // The snapshot: copies of the computed patterns, each with its row and
  // the row's generation (bumped whenever the row takes another pattern),
  // so that a copy whose pattern only changed repetitions is kept.
  struct TCopiaFila {
    std::unique_ptr<TPatron> Patron;
    int32_t Fila = 0;
    uint64_t Generacion = 0;
  };
  std::vector<TCopiaFila> Instantanea;
  std::vector<uint64_t> GeneracionFilas;
  void FilaCambiada(int32_t i);
  int64_t TechoInstantanea = -1;
  int32_t CerosInstantanea = 0;
  double AreaPedido = 0;
  double CostoGrande = 0;
  int32_t NivelFinal = 1;
  bool Convergio = false; // the last pricing loop ended for want of a better column
  int32_t Faltantes = 0;
  std::exception_ptr Guardada;
};

// ArbolSegmentos.h - segment tree over the sorted sweep positions: the second
// pass of the sweep, which decides from cover counts what lies inside.
//
// Position 0 is minus infinity and never covered; positions 1..n are real.
// Node 1 covers [1, n]; a node [Lo, Hi] with Hi - Lo > 1 has the children
// [Lo, M] and [M, Hi], M = (Lo + Hi) >> 1 being its midpoint; a node with
// Hi - Lo = 1 is a leaf whose midpoint is Lo.
#pragma once

#include <cstdint>
#include <vector>

namespace MotorUbi {

// What the tree needs of a piece: its index range [Inferior, Superior]
// (equal for the zero-width pieces of the counting mode), its slope class
// (0 runs upwards, 3 downwards) and its end flags (bit 0 lower, bit 1 upper).
struct TPiezaSegmentos {
  int32_t Inferior = 0;
  int32_t Superior = 0;
  uint8_t Clase = 0;
  uint8_t Extremos = 0;
};

// Receiver of the outline that the plain and counting modes report.
class ISumideroContorno {
public:
  virtual ~ISumideroContorno() = default;
  virtual void AgregarTramo(int32_t Lo, int32_t Hi, TPiezaSegmentos *Pieza, int32_t Marca) = 0;
  // Returns the new vertex's index, never 0.
  virtual int32_t AgregarVertice(int32_t Posicion, TPiezaSegmentos *Pieza, int32_t Marca) = 0;
  virtual void Enlazar(int32_t A, int32_t B) = 0;
};

enum class TStatus : uint8_t { Empty, Full, Partial };

enum TModoSegmentos { msPlano = 0, msTrapecios = 1, msCuenta = 2 };

// An inside run of the trapezoid mode between the piece that began its cover
// and the piece that ended it.
struct TTramoDescubierto {
  int32_t Lo;
  int32_t Hi;
  TPiezaSegmentos *Izquierda;
  TPiezaSegmentos *Derecha;
};

class TArbolSegmentos {
public:
  // P positions (index 0 included). Sumidero receives the outline in the
  // plain and counting modes.
  void Construir(int32_t P, TModoSegmentos Modo, ISumideroContorno *Sumidero = nullptr);

  // Plain mode: changes the cover by D (+1 or -1); reports a run with mark 0
  // where the cover leaves 0 and one with mark 3 where it comes back to 0.
  void Cambiar(TPiezaSegmentos *Pieza, int32_t D);

  // Trapezoid mode.
  void Cubrir(TPiezaSegmentos *Pieza);
  void Descubrir(TPiezaSegmentos *Pieza);
  // In the order in which they became uncovered.
  const std::vector<TTramoDescubierto> &GetTramos() const { return Tramos; }

  // Counting mode. EHodoCorrupto when the pieces do not close.
  void PonerLado(TPiezaSegmentos *Pieza);
  void QuitarLado(TPiezaSegmentos *Pieza);
  void EmitirLado(TPiezaSegmentos *Pieza);
  void QuitarPunto(TPiezaSegmentos *Pieza);
  void PonerPunto(TPiezaSegmentos *Pieza);
  void EmitirPunto(TPiezaSegmentos *Pieza);

private:
  TModoSegmentos Modo = msPlano;
  ISumideroContorno *Sumidero = nullptr;
  std::vector<int32_t> Lo, Hi, Cuenta;
  std::vector<TPiezaSegmentos *> Dueno;
  std::vector<TStatus> Estado;
  std::vector<int32_t> Pasa, ExtremoA, ExtremoB, VerticeA, VerticeB;
  std::vector<TTramoDescubierto> Tramos;

  void ConstruirNodo(int32_t K, int32_t L, int32_t H);
  bool EsHoja(int32_t K) const { return Hi[K] - Lo[K] <= 1; }
  int32_t Medio(int32_t K) const { return EsHoja(K) ? Lo[K] : (Lo[K] + Hi[K]) >> 1; }
  bool Cubierto(int32_t K, const TPiezaSegmentos *P) const {
    return P->Inferior <= Lo[K] && Hi[K] <= P->Superior;
  }
  void Recalcular(int32_t K);
  void Bajar(int32_t K);
  void Alternar(int32_t K, TPiezaSegmentos *Pieza);
  void AlternarRanura(int32_t K, TPiezaSegmentos *Pieza, bool RanuraA);
  void ReglaMedio(int32_t K, const TPiezaSegmentos *Pieza, int32_t Signo);
  void ReglaEmision(int32_t K, TPiezaSegmentos *Pieza);
  int32_t NodoDelPunto(int32_t L, bool BajarLlenos, bool ParaEnLlenos, std::vector<int32_t> &Camino);

  void DoCambiar(int32_t K, TPiezaSegmentos *P, int32_t D);
  void DoCubrir(int32_t K, TPiezaSegmentos *P);
  void DoDescubrir(int32_t K, TPiezaSegmentos *P);
  void DoPonerLado(int32_t K, TPiezaSegmentos *P);
  void DoQuitarLado(int32_t K, TPiezaSegmentos *P);
  void DoEmitirLado(int32_t K, TPiezaSegmentos *P);
};

} // namespace MotorUbi

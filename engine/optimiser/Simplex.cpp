// Simplex.cpp - revised simplex with an explicit basis inverse over cutting
// patterns.
//
// The table keeps the product form's result, not its factors: row 0 holds the
// objective and the duals, column 0 the basic values, the rest B^-1. Entering
// a column a costs m x nnz(a) to transform it (patterns cut few piece kinds,
// hence the list of non-zero rows) and one elimination per row whose entry of
// B^-1 a is not zero. The work column is kept negated, -B^-1 a, so that the
// elimination is a plain "row += multiplier x pivot row".
#include "optimiser/Simplex.h"

#include "model/Rtl.h"
#include "model/VixExcepciones.h"
#include "model/VixUtils.h"

#include <cmath>
#include <stdexcept>

namespace {

// Entries of the transformed column below this (in row units) come from
// cancellation, not from the column; making them exactly 0 lets the
// elimination skip their rows instead of smearing noise through the table.
constexpr double CeroTrabajo = 1e-18;
// The optimiser's "no value yet": the ratio test starts from it.
constexpr double SinValor = 1.7e308;

// A row can limit the entering column only when its entry of B^-1 a is
// positive by at least the comparison tolerance (1e-9) of LT; smaller pivots
// would blow up the inverse. Trabajo holds the entry negated.
bool EsPivoteAdmisible(double TrabajoFila) { return LT(TrabajoFila, 0); }

// A ratio replaces the best one only when it is lower by at least the
// comparison tolerance (1e-9): ties keep the earlier, lower row.
bool MejoraCociente(double Cociente, double Mejor) { return LT(Cociente, Mejor); }

// Destino[j] += Multiplicador x Pivote[j] for j in 0..N-1: a multiply and
// an add of doubles each, never fused, so that every processor gives the
// same table. Four at a time where the processor has the vector
// instructions (chosen once, at run time): the table is larger than a
// core's cache and the elimination is most of a pivot.
using FSumarMultiplo = void (*)(double *__restrict, const double *__restrict, double, int32_t);

void SumarMultiploEscalar(double *__restrict Destino, const double *__restrict Pivote, double Multiplicador,
                          int32_t N) {
  for (int32_t j = 0; j < N; ++j)
    Destino[j] += Multiplicador * Pivote[j];
}

#if defined(__x86_64__) && defined(__GNUC__)
// The target adds AVX2 only, not FMA: the compiler cannot fuse the two.
__attribute__((target("avx2"))) void SumarMultiploAvx2(double *__restrict Destino, const double *__restrict Pivote,
                                                       double Multiplicador, int32_t N) {
  for (int32_t j = 0; j < N; ++j)
    Destino[j] += Multiplicador * Pivote[j];
}

FSumarMultiplo ElegirSumarMultiplo() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") ? SumarMultiploAvx2 : SumarMultiploEscalar;
}
#else
FSumarMultiplo ElegirSumarMultiplo() { return SumarMultiploEscalar; }
#endif

const FSumarMultiplo SumarMultiplo = ElegirSumarMultiplo();

void ExigirLargo(size_t Largo, int32_t CantFilas, const char *Que) {
  if (Largo < static_cast<size_t>(CantFilas) + 1)
    throw std::invalid_argument(std::string("TSimplex: ") + Que + " needs one entry per row plus entry 0");
}

} // namespace

TSimplex::TSimplex(int32_t m, const AInt32 &b, const ADouble &c, int32_t k) {
  if (m < 0 || k < 0 || k > m)
    throw std::invalid_argument("TSimplex: rows and availability rows out of range");
  ExigirLargo(b.size(), m, "b");
  ExigirLargo(c.size(), m, "c");
  CantFilas = m;
  CantHolguras = k;
  CantDemandas = m - k;
  Trabajo.assign(m + 1, 0.0);
  NoNulos.assign(m + 1, 0);
  NoNulosPivote.assign(m + 1, 0);
  Tabla.assign(static_cast<size_t>(m + 1) * (m + 1), 0.0);
  Basicas.assign(m + 1, vbArtificial);
  double Objetivo = 0.0;
  for (int32_t iFila = 1; iFila <= m; ++iFila) {
    // The starting column of the row is b[i] e_i at level 1. A pending
    // quantity of 0 would make that column empty and its inverse a division
    // by zero, so such a row starts with e_i at level 0 instead.
    double Escala = b[iFila] != 0 ? b[iFila] : 1.0;
    double Nivel = b[iFila] != 0 ? 1.0 : 0.0;
    Celda(iFila, iFila) = 1.0 / Escala;
    Celda(iFila, 0) = Nivel;
    Celda(0, iFila) = c[iFila] / Escala;
    Objetivo += c[iFila] * Nivel;
    Basicas[iFila] = iFila <= CantDemandas ? vbArtificial : vbHolgura;
  }
  Celda(0, 0) = Objetivo;
}

TSimplex::TSimplex(const TSimplex &Source)
    : Trabajo(Source.CantFilas + 1, 0.0), NoNulos(Source.CantFilas + 1, 0), NoNulosPivote(Source.CantFilas + 1, 0),
      Tabla(Source.Tabla),
      CantFilas(Source.CantFilas), CantHolguras(Source.CantHolguras), CantDemandas(Source.CantDemandas),
      Iteraciones(Source.Iteraciones), Basicas(Source.Basicas), Fase(Source.Fase) {}

bool TSimplex::Actualiza(const AInt32 &Col, double Costo, int32_t &Fila, int32_t Tipo) {
  ExigirLargo(Col.size(), CantFilas, "the entering column");
  ++Iteraciones;
  RecogerNoNulos(Col);
  TransformarColumna(Col);
  Fila = ElegirFilaSalida();
  if (Fila == 0)
    return false;
  ComprobarEmpeoramiento(Fila, Costo);
  LibreUnaVez = false;
  Basicas[Fila] = Tipo != 0 ? vbHolgura : vbPatron;
  Pivotar(Fila, Costo);
  return true;
}

void TSimplex::RecogerNoNulos(const AInt32 &Col) {
  CantNoNulos = 0;
  for (int32_t iFila = 1; iFila <= CantFilas; ++iFila)
    if (Col[iFila] != 0)
      NoNulos[++CantNoNulos] = iFila;
}

void TSimplex::TransformarColumna(const AInt32 &Col) {
  for (int32_t iFila = 1; iFila <= CantFilas; ++iFila) {
    double Suma = 0.0;
    for (int32_t iNoNulo = 1; iNoNulo <= CantNoNulos; ++iNoNulo) {
      int32_t iColumna = NoNulos[iNoNulo];
      Suma += Col[iColumna] * Celda(iFila, iColumna);
    }
    Trabajo[iFila] = std::fabs(Suma) < CeroTrabajo ? 0.0 : -Suma;
  }
}

// Minimum ratio x_i / alpha_i over the admissible rows; 0 when none.
int32_t TSimplex::ElegirFilaSalida() const {
  double Mejor = SinValor;
  int32_t Fila = 0;
  for (int32_t iFila = 1; iFila <= CantFilas; ++iFila) {
    if (!EsPivoteAdmisible(Trabajo[iFila]))
      continue;
    double Cociente = -Celda(iFila, 0) / Trabajo[iFila];
    if (MejoraCociente(Cociente, Mejor)) {
      Mejor = Cociente;
      Fila = iFila;
    }
  }
  return Fila;
}

// The step theta x d is the change of z. With a genuinely improving column it
// is at most 0; a clearly positive one means the reduced cost does not belong
// to this table (stale duals, drift), and pivoting would corrupt the basis.
// A non-finite cost would fill the table with NaN whatever the flags say.
void TSimplex::ComprobarEmpeoramiento(int32_t Fila, double Costo) const {
  if (!std::isfinite(Costo))
    throw ESimplex();
  if (LibreSiempre || LibreUnaVez)
    return;
  double Paso = (-Celda(Fila, 0) / Trabajo[Fila]) * Costo;
  if (Paso > MaximoEmpeoramiento)
    throw ESimplex();
}

void TSimplex::Pivotar(int32_t Fila, double Costo) {
  Trabajo[0] = Costo;
  double Divisor = Trabajo[Fila];
  CantNoNulosPivote = 0;
  for (int32_t iColumna = 0; iColumna <= CantFilas; ++iColumna) {
    double &Celdita = Celda(Fila, iColumna);
    Celdita = -Celdita / Divisor;
    if (Celdita != 0.0)
      NoNulosPivote[static_cast<size_t>(CantNoNulosPivote++)] = iColumna;
  }
  // Row 0 is eliminated like the others: adding Costo times the new pivot
  // row makes the entering column's reduced cost 0 and moves z by the step.
  FilasMovidas.clear();
  for (int32_t iFila = 0; iFila <= CantFilas; ++iFila)
    if (iFila == Fila) {
      FilasMovidas.push_back(iFila);
    } else if (Trabajo[iFila] != 0.0) {
      EliminarFila(iFila, Fila);
      if (iFila > 0)
        FilasMovidas.push_back(iFila);
    }
}

// Adding a multiple of a zero entry leaves an entry as it is (the table
// holds no negative zeros: its entries start as +0 or a value, and a sum
// that cancels gives +0), so only the pivot row's non-zero columns are
// touched, unless nearly all are and the plain loop is cheaper.
void TSimplex::EliminarFila(int32_t iFila, int32_t Fila) {
  double Multiplicador = Trabajo[iFila];
  double *__restrict Destino = Tabla.data() + static_cast<size_t>(iFila) * Ancho();
  const double *__restrict Pivote = Tabla.data() + static_cast<size_t>(Fila) * Ancho();
  if (4 * static_cast<int64_t>(CantNoNulosPivote) > 3 * static_cast<int64_t>(Ancho())) {
    SumarMultiplo(Destino, Pivote, Multiplicador, Ancho());
    return;
  }
  const int32_t *Columnas = NoNulosPivote.data();
  for (int32_t i = 0; i < CantNoNulosPivote; ++i) {
    int32_t iColumna = Columnas[i];
    Destino[iColumna] += Multiplicador * Pivote[iColumna];
  }
}

void TSimplex::Multiplicadores(ADouble &Y) const {
  if (Y.size() < static_cast<size_t>(CantFilas) + 1)
    Y.resize(CantFilas + 1, 0.0);
  for (int32_t iFila = 1; iFila <= CantFilas; ++iFila)
    Y[iFila] = Celda(0, iFila);
}

double TSimplex::ValorOptimo() const { return Celda(0, 0); }

void TSimplex::RetirarCopias(int32_t iFila, double Veces, double Costo) {
  if (iFila < 1 || iFila > CantFilas)
    throw std::out_of_range("TSimplex::RetirarCopias: no such row");
  // b' = b - Veces a, a = B e_iFila: B^-1 b' = x - Veces e_iFila.
  Celda(iFila, 0) -= Veces;
  Celda(0, 0) -= Veces * Costo;
}

void TSimplex::ValoresOptimos(ADouble &V) const {
  if (V.size() < static_cast<size_t>(CantFilas) + 1)
    V.resize(CantFilas + 1, 0.0);
  for (int32_t iFila = 0; iFila <= CantFilas; ++iFila)
    V[iFila] = Celda(iFila, 0);
}

double TSimplex::GetMulVariable(int32_t iFila) const {
  if (iFila < 0 || iFila > CantFilas)
    throw std::out_of_range("TSimplex::GetMulVariable: no such row");
  return Celda(iFila, 0);
}

TVarBasica TSimplex::GetBasica(int32_t iFila) const {
  if (iFila < 1 || iFila > CantFilas)
    throw std::out_of_range("TSimplex::GetBasica: no such row");
  return Basicas[iFila];
}

void TSimplex::ActualizaCbBi(const ADouble &c) {
  ExigirLargo(c.size(), CantFilas, "c");
  for (int32_t iColumna = 1; iColumna <= CantFilas; ++iColumna) {
    double Dual = 0.0;
    for (int32_t iFila = 1; iFila <= CantFilas; ++iFila)
      Dual += c[iFila] * Celda(iFila, iColumna);
    Celda(0, iColumna) = Dual;
  }
  double Objetivo = 0.0;
  for (int32_t iFila = 1; iFila <= CantFilas; ++iFila)
    Objetivo += c[iFila] * Celda(iFila, 0);
  Celda(0, 0) = Objetivo;
}

double TSimplex::GetDesvMedia() const {
  double Suma = 0.0;
  int32_t CantPatrones = 0;
  for (int32_t iFila = 1; iFila <= CantDemandas; ++iFila) {
    if (Basicas[iFila] != vbPatron)
      continue;
    double Valor = Celda(iFila, 0);
    Suma += std::fabs(Valor - Rtl::RoundDouble(Valor));
    ++CantPatrones;
  }
  return CantPatrones == 0 ? 0.0 : Suma / CantPatrones;
}

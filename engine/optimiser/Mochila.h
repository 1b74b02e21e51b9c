// Mochila.h - TMochila, the pattern generator of the bar and sheet optimiser:
// its records, its set-up from the job, and the steps that price and build
// patterns.
//
// The constructor takes from the job, once, everything the optimiser works
// on: the pieces still to cut, the materials that may be used, their sizes in
// internal units and the technology's limits. Later steps read these arrays
// and never the job's collections again, except to build patterns.
//
// Every size is an integer on the internal grid; 2147483647 stands for no
// limit and 1.7e308 for no value yet; arrays indexed by piece or material are
// 1-based with an unused entry 0. A piece or material taking part keeps its
// position here in its Tag (0 for items that do not take part).
//
// Steps, in the order the driver runs them:
//   set-up (constructor): ElegirPiezas, ElegirMateriales, ElegirPuzlesUser;
//   CalcularPuzles: the blocks the knapsack can place and their candidates;
//   CalcularPatron: pricing by the knapsack over guillotine cut trees
//     (MochilaPatron.cpp, filled by the TCalcParal workers).
#pragma once

#include "model/Tecnologia.h"
#include "model/VixTypes.h"
#include "nesting/Figura.h"
#include "nesting/Geometria.h"
#include "nesting/Ubicacion.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class TVix;
class TPieza;
class TMaterial;
class TPatron;
class TDravo;
class TProgresoCalculo;
struct TDescCalc;
struct TNodoComp;
class TBusquedaComp;
class TPiscinaCalc;

enum TTipoPuzle : uint8_t { tpPiezaStd, tpPieza, tpForma, tpUser, tpUbi, tpFormas };

struct TPuzle;

// One placement of a block's arrangement: a grid of one piece (its position
// in the puzzle's Piezas as Figura), at steps PasoX, PasoY from the origin.
struct TUbicacionPieza {
  int32_t Figura = 0;
  int32_t Angulo = 0; // 0 or 90 degrees
  int32_t Largo = 0, Ancho = 0;
  int32_t PasoX = 0, PasoY = 0;
  int32_t Columnas = 1, Filas = 1;
};
using AUbicacionPieza = std::vector<TUbicacionPieza>;

// One arrangement of a block: a grid of a plain piece, or (shape blocks)
// copies of the block's shapes, each copy with the rectangle of one unit and
// matrices allowed, normalised to the origin.
struct TUbiBloque {
  TPuzle *Puzle = nullptr;
  AUbicacionPieza Ubicaciones;
  MotorUbi::AUbicacion Copias;
  bool Usado = false;

  size_t Colocaciones() const { return Ubicaciones.size() + Copias.size(); }
};

// A candidate rectangle for the knapsack.
struct TRedravo {
  TUbiBloque *Ubi = nullptr;
  int32_t Largo = 0, Ancho = 0; // margins included
  int32_t Cant = 0;             // copies of the arrangement inside
  int32_t CantOrden = 0;        // the provisional count that ordered it for the dominance filter
  int32_t Indice = 0;
  bool Descartado = false;
  int32_t SobLargo = 0, SobAncho = 0;
  int32_t MaxRepe = 0;

  double Valor() const;
  int64_t Area() const { return static_cast<int64_t>(Largo) * Ancho; }
  int64_t AreaPiezas() const;
  double Aprov() const;
};
// A > B: worth more, then better yield, then fewer placements.
bool operator>(const TRedravo &A, const TRedravo &B);
// The order of candidates for the dominance filter: shortest, then
// narrowest, then best.
bool AntesPorTamano(const TRedravo *A, const TRedravo *B);
// The same, and equal ones by their Indice: for the candidates of a shape
// block, numbered as they come, a total order, so that filtering them in
// batches keeps what filtering them all at once keeps.
bool AntesPorTamanoYLlegada(const TRedravo *A, const TRedravo *B);
using ARedravo = std::vector<TRedravo>;
using APRedravo = std::vector<TRedravo *>;

struct TPuzle {
  TTipoPuzle Tipo = tpPiezaStd;
  AInt32 Piezas; // optimiser indices, one per distinct piece
  AInt32 Cants;  // copies of each
  AUbicacionPieza Ubicaciones;
  // The shapes of a shape block (Tipo tpForma and above): Figura is a piece
  // index until AsignarPiezas, then the position in Piezas.
  MotorUbi::AUbicacion Formas;
  MotorUbi::TRectangulo Rect{};
  double Valor = 1.0;
  int64_t AreaPiezas = 0;
  std::vector<std::unique_ptr<TUbiBloque>> Ubis;
  ARedravo Redravos;
  int32_t Distancia = -2147483647 - 1;
  int32_t Margen = 0;
  bool Tomado = false;

  bool Usado() const { return !Redravos.empty(); }
  double Aprov() const;
};

// A layout of shapes nested in the holes of a host shape: placements
// relative to the host (Figura the pieces' IDs), how many hosts may still
// receive it, and how many the pattern being processed used.
struct TAnidamiento {
  MotorUbi::AUbicacion Ubicaciones;
  int32_t Cant = 0;
  int32_t Usadas = 0;
};
// By host piece ID, in the order found.
using MAnidamiento = std::map<int32_t, std::deque<TAnidamiento>>;

class TMochila {
public:
  // Takes the job's pieces, materials and limits. ENoPiezasCalculo,
  // ENoMatsCalculo or ECostosNulos when there is nothing to calculate;
  // EOverflowDim for a size beyond the internal grid.
  // Progreso receives the reports and check points of the later steps; it
  // may be none when only the set-up and the tests are used.
  TMochila(TVix *AVix, TProgresoCalculo *AProgreso);
  ~TMochila();
  TMochila(const TMochila &) = delete;
  TMochila &operator=(const TMochila &) = delete;

  // --- Blocks ---------------------------------------------------------------------------
  // Builds one block per piece cut as a rectangle, its arrangements (one,
  // and a second one turned by 90 degrees when the piece may turn), one per
  // placeable shape and, with ocCombinarFormas, the nesting engine's blocks
  // of several shapes, whose arrangements are the engine's repetitions of
  // the block; then their candidates. Blocks that fit no material are
  // dropped. Then Redravos lists every candidate. A cancel reaches the
  // caller as ECalculoAbortado.
  void CalcularPuzles();
  // A shape block's arrangements are turned into candidates this many at a
  // time, and those that no candidate uses are freed at once, so that the
  // engine's many repetition results never pile up. The candidates do not
  // depend on it.
  size_t LoteArreglos = 1000;

  // --- Pricing --------------------------------------------------------------------------
  // Y[1..nP] are the duals of the piece rows, Y[nP+1..nP+nM] those of the
  // material rows. Patron: a new pattern owned by the caller, or none when no
  // material was chosen; Valor its reduced cost (1.7e308 when none). Fase is
  // the linear programme's phase. A cancel or force raised by a progress
  // report reaches the caller after every worker has ended, and nothing is
  // built then. ECalculo when the table does not fit in memory
  // (MaximoBytesTabla) or the lattice outgrows its 16-bit indices.
  void CalcularPatron(const ADouble &Y, std::unique_ptr<TPatron> &Patron, double &Valor, int32_t Fase,
                      bool Rellenar);
  void ValorarPuzles(const ADouble &Y);
  // Fills the pattern's free room with the placeable shapes still missing,
  // valued by Y (piece entries); Ref, when given, holds the copies of each
  // piece the pattern had before the caller's change, which are not counted
  // as new. True when the pattern changed. Nothing without shapes.
  bool RellenarPatron(TPatron &Patron, const ADouble &Y, const AInt32 *Ref) const;
  double ValorarFase(double V, int32_t Fase, int32_t iMaterial, const ADouble &Y) const;
  double ValorarPatron(TPatron *Patron, int32_t Fase, const ADouble &Y) const;
  bool RedondeaCero(TPatron *Patron) const;
  // The pattern's pieces that take part, as (optimiser index, copies), in the
  // order of its piece list: what pricing a kept pattern needs, without
  // walking its tree again.
  using AMulPiezas = std::vector<std::pair<int32_t, int32_t>>;
  AMulPiezas MulPiezas(TPatron *Patron) const;
  double ValorarPiezas(const AMulPiezas &Piezas, int32_t iMaterial, int32_t Fase, const ADouble &Y) const;
  bool RedondeaCero(const AMulPiezas &Piezas) const;
  void PuntosReticulados(const APRedravo &Cands, AInt32 &X, AInt32 &Y, bool Reducir) const;

  // Largest table of one pricing call, in bytes; a larger one is refused with
  // ECalculo rather than left to fail inside the allocator.
  static inline int64_t MaximoBytesTabla = int64_t(4) << 30;

  // --- Bars piece by piece (MochilaBarras.cpp) -------------------------------------------
  // A bar job of plain pieces whose technology limits neither cuts, levels,
  // distinct pieces nor grip is priced by an exact bounded knapsack over the
  // bar's length instead of the lattice (set by CalcularPuzles).
  bool GetPorPiezaBarras() const { return PorPiezaBarras; }
  // Every pricing call so far saw every pattern (bars piece by piece), so
  // the linear programme priced with it is the exact one.
  bool GetPreciosExactos() const { return PorPiezaBarras; }
  // The most valuable bar for the values Y[1..nP] (the pieces' duals) with at
  // most Cotas[1..nP] copies of each piece: its material (as the lattice
  // chooses one: least reduced cost for Fase, then the better yield), its
  // copies Cants[1..nP] and its reduced cost Valor. False when no material
  // was chosen.
  bool MochilaBarra(const ADouble &Y, const AInt32 &Cotas, int32_t Fase, int32_t &iMaterial, AInt32 &Cants,
                    double &Valor) const;
  // A pattern of material iMaterial that cuts Cants[1..nP] copies of each
  // piece one after the other, longest first (as many as fit).
  std::unique_ptr<TPatron> PatronBarra(int32_t iMaterial, const AInt32 &Cants) const;
  // The length one copy of the piece takes in a bar, kerf not included (0
  // when it takes no part).
  int32_t LargoBarra(int32_t iPieza) const;

  // --- Completion of bars piece by piece (CompletarBarras.cpp) ------------------------------
  // Completar's new bar: on a material with units left (chosen as Completar
  // chooses one), the longest missing piece that fits and, of the other
  // missing pieces, those that fill the rest most, by an exact bounded
  // subset sum over its length. False when no missing piece fits.
  bool CompletarBarra(std::unique_ptr<TPatron> &Patron);
  // Saves bars of the solution (a bar is a copy of a computed pattern of
  // plain pieces in its current repetition), one at a time while it can,
  // material by material: the one to three emptiest bars are emptied into
  // the others' remnants (each other bar, then pairs of them, refilled most
  // from their pieces and the emptied ones') until what is left fits fewer
  // bars; failing that, the material's pieces are packed again by an exact
  // search into one bar less. Moves that save no bar are undone. Changed
  // bars become copies of the job's pattern that cuts the same, else new
  // patterns; the totals are updated. Bounded by counts of work. True when
  // a bar was saved.
  bool VaciarBarras();

  // --- Rounding (Redondeo.cpp) ------------------------------------------------------------
  // Improves the rounded-down and rounded-up repetitions of the computed
  // patterns by a bounded search over one-copy changes; leaves the job in
  // rExceso. A force ends a direction quietly; a cancel passes on.
  void Redondear();
  // Re-solves what the rounded-down patterns leave by column generation and
  // diving (RedondeoResidual.cpp): the rounded-down repetitions change and
  // new patterns join the job's computed ones. Nothing for jobs with shapes.
  void RedondearResiduo();
  double DesvMedia(const AInt32 &V) const;
  void ActualizarFaltantePzas();
  void ActualizarDispMat();
  static double AprovSimple(TPatron *Patron);

  // --- Completion (Completamiento.cpp) --------------------------------------------------------
  // Analizar: places missing pieces into the remnants of the given copy of a
  // pattern. Otherwise: builds in Patron a new pattern, on the best material
  // with units left, carrying as many missing pieces as fit. True when
  // Patron holds a useful result; on False Patron is none or as given.
  bool Completar(std::unique_ptr<TPatron> &Patron, bool Analizar);

  // --- Accessors ------------------------------------------------------------------------
  int32_t GetCantPiezas() const { return static_cast<int32_t>(Piezas.size()) - 1; }
  int32_t GetCantMats() const { return static_cast<int32_t>(Materiales.size()) - 1; }
  int32_t GetCantPuzles() const { return static_cast<int32_t>(Puzles.size()); }
  int32_t GetCantRedravos() const { return static_cast<int32_t>(Redravos.size()); }
  bool GetHayAnidamiento() const { return !Anidamiento.empty(); }
  // Some placeable shape takes part and the patterns are to be filled.
  bool LlevaRelleno() const;

  // --- Shapes nested in holes (MochilaAnidar.cpp) -----------------------------------------
  // With ocAnidarFormas: smaller shapes nested into the holes of larger ones
  // before the blocks are built; the nested copies leave the job's ordered
  // quantities until QuitarAnidamiento gives them back, and the hosts take
  // part without their holes.
  void AnidarFormas();
  void QuitarAnidamiento();
  // Puts the layouts into the hosts placed in the pattern; the result is
  // how many of its repetitions received them.
  int32_t AnidarPatron(TPatron &Patron);

  // --- Tests shared by the knapsack, rounding and completion ------------------------------
  bool EsLargoMat(int32_t N) const;
  bool EsAnchoMat(int32_t N) const;
  bool SobOK(const TRedravo &R, int32_t DX, int32_t DY) const;
  bool AgaOK(const TRedravo &R, int32_t W) const;
  int32_t ReducirSob(int32_t A, int32_t B) const;
  bool CantsOK(const TRedravo &R) const;
  void CalcRepe(TRedravo &R) const;
  // I[v] := index of the largest point of the ascending lattice P not above v.
  static void IndicesRet(const AInt32 &P, std::vector<uint16_t> &I);

  // --- Records (read by the other steps and the tests) ---------------------------------------
  TVix *Vix;
  TProgresoCalculo *Progreso;
  std::vector<TPieza *> Piezas;        // 1..nP
  std::vector<TMaterial *> Materiales; // 1..nM
  std::vector<std::unique_ptr<TPuzle>> Puzles;
  int32_t LargoMin = 0, AnchoMin = 0, AnchoMax = 0, LargoMax = 0;
  AInt32 LargoMat, AnchoMat; // 1..nM, usable sizes
  AInt32 LargoPza, AnchoPza; // 1..nP
  AInt32 Faltan;             // 1..nP
  AInt32 Disponibles;        // 1..nM
  // What the calculation set out to cut and could use, before any pattern
  // of its own: the pieces' Faltan and the materials' Disponibles as the
  // set-up found them.
  AInt32 Pedido, DisponiblesPedido;
  double CostoMax = 0;
  TTecnos Tecnos;
  APRedravo Redravos;
  AInt32 PiezasRect;
  AInt32 PiezasForma;
  // 1..nP: the nesting figure of each piece of PiezasForma (Dueno its
  // optimiser index), empty for the others.
  MotorUbi::AFigura FigsPza;
  // Every identity the calculation's figures took (their own, and the
  // hosts' without holes): their hodographs leave the shared base with the
  // knapsack.
  AInt32 IdsPropios;
  AInt32 LargosMat, AnchosMat; // 0-based, distinct, ascending
  double AreaAnidada = 0; // user area units
  MAnidamiento Anidamiento;
  std::vector<TPieza *> PiezasAnid;
  AInt32 CantAnid;
  // What the user drew on the job's placement sheets: blocks of shapes
  // (Figura the piece's ID, so that they outlive a new choice of pieces),
  // and, by position in PiezasForma, the layouts drawn with that shape as
  // host (its own placement first; Figura the position in PiezasForma).
  std::vector<MotorUbi::AUbicacion> PuzlesUser;
  std::vector<std::vector<MotorUbi::AUbicacion>> AnidUser;
  // Arrangements computed and blocks still to arrange, for the progress,
  // changed under Seccion by the shape workers.
  int32_t CantUbis = 0, PuzlesPendientes = 0;
  std::mutex Seccion;

private:
  // The pricing's threads, started by the first pricing call.
  std::unique_ptr<TPiscinaCalc> Piscina;
  // The pricing's table, kept with its room from one call to the next.
  std::unique_ptr<TDescCalc> Tabla;

  void ElegirPiezas();
  void ElegirMateriales();
  void ElegirPuzlesUser();
  void CrearPuzles();
  void AsignarPiezas(TPuzle &P);
  void CalcularArreglos(TPuzle &P);
  void CandidatosDeArreglos(TPuzle &P);
  // Provisional candidates sorted by size, each given its exact count of
  // copies, then the dominance filter: the survivors become P's.
  // The provisional candidates' exact counts, their repetitions and the
  // dominance filter; the survivors are appended to P's candidates and
  // mark their arrangements used. PorLlegada: ties by Indice.
  void CandidatosExactos(TPuzle &P, ARedravo &Provisionales, const std::function<int32_t(const TRedravo &)> &Copias,
                         bool PorLlegada = false);
  // Shape blocks (MochilaFormas.cpp).
  void CrearPuzlesForma();
  // User blocks (MochilaUser.cpp).
  void CrearPuzlesUser();
  void AsignarFigs(const TPuzle &P, MotorUbi::AFigura &Figs) const;
  // The shape blocks' arrangements, shared out to max(1, min(Procesadores,
  // blocks)) workers; only the first reports progress. A force ends the
  // work with what was computed; any other failure, a cancel included, is
  // raised here once every worker has ended.
  void CalcularArreglosFormas();
  void CalcularArreglosForma(TPuzle &P, TProgresoCalculo *Informe);
  // The candidates of P's arrangements Desde and after; Llegada numbers
  // them as they come.
  void CandidatosDeCopias(TPuzle &P, size_t Desde, int32_t &Llegada);
  // All of P's candidates filtered again together, then the arrangements
  // left without a candidate freed (after batches).
  void FiltrarCandidatosForma(TPuzle &P);
  void AsignarRedravoForma(const TRedravo &R, TDravo *Nodo) const;

  // Bars piece by piece: whether they are, and each piece's candidate of one copy.
  void PrepararBarras();
  bool PorPiezaBarras = false;
  std::vector<const TRedravo *> UnaPieza;

  // Pricing steps (MochilaPatron.cpp).
  void PrepararCandidatos(APRedravo &Cands) const;
  void PrepararTabla(TDescCalc &D, const APRedravo &Cands) const;
  void ElegirMaterial(const TDescCalc &D, const ADouble &Y, int32_t Fase, int32_t &iMaterial, double &Valor) const;
  void ReconstruirCelda(const TDescCalc &D, int32_t iX, int32_t iY, TDravo *Nodo) const;
  void AsignarRedravo(const TRedravo &R, TDravo *Nodo) const;
  int64_t AreaPiezasCelda(const TDescCalc &D, int32_t iX, int32_t iY) const;

  // Completion steps (Completamiento.cpp).
  bool AnalizarSobrante(TPatron &Patron, TBusquedaComp &B, const ADouble &Pesos);
  void EscribirSobreOrigen(const TNodoComp &N);

  friend class TCalcParal;
};

// Placement U brought into the frame of the host placement H: where U lies
// for H unturned, unmirrored, at the origin (the inverse of ComponerUbi).
MotorUbi::TUbicacion UbiEnMarco(const MotorUbi::TUbicacion &H, const MotorUbi::TUbicacion &U);
// Whether P lies inside a hole of the figure grown by the kerf.
bool EnHueco(const MotorUbi::TFigura &F, MotorUbi::TCoordenada P);

// Keeps the candidates that no earlier (no longer) and no wider candidate
// beats or equals in value; Cands must be sorted shortest, then narrowest,
// then best first. Value is Cant x the puzzle's Valor.
void FiltrarDominados(APRedravo &Cands);

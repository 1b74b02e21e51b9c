// DescCalc.h - TDescCalc, the table of one pricing call, shared by the
// workers that fill it (TCalcParal) and by the steps around them.
//
// Cell (ix, iy) holds the best guillotine arrangement of candidates for the
// rectangle PuntosX[ix] x PuntosY[iy]. It needs the cells of its column in
// earlier rows and of its row in earlier columns, so the table is filled in
// blocks of AltoBloque rows by AnchoBanda columns, row by row inside a
// block, each block once the block to its left and the block below it are
// finished. Ownership of writes: a cell, its Niveles and Tipos entries, its
// copies in Columnas and Filas, the tails of ListaY[ix] and its copies for
// row ix and of ListaX[iy] and its copies for column iy are written only by
// the worker of the cell's block; readers of other blocks pass through the
// acquire and release of the blocks' dependency counts.
#pragma once

#include "optimiser/Mochila.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <type_traits>
#include <vector>

// Marks the end of a list of first parts (lattices stay below it).
inline constexpr uint16_t FinLista = 65535;
// Largest number of points of a lattice (16-bit indices, the end mark excluded).
inline constexpr int32_t MaximoPuntosRet = 65534;

#pragma pack(push, 1)
// The table holds NX x NY cells, so no alignment gaps.
struct TCeldaMoc {
  double Valor = 0;       // sum of the values of the candidates in it
  int32_t Primera = 0;    // cut: lattice index of the first part; leaf: candidate + 1, 0 none
  int8_t Direccion = 0;   // 1 vertical cut, -1 horizontal cut, 0 leaf
  uint16_t CantDravos = 0; // cuts inside
  int32_t SobLargo = 0, SobAncho = 0;
};
#pragma pack(pop)
static_assert(sizeof(TCeldaMoc) == 23, "a pricing cell has no gaps");
static_assert(std::is_trivially_copyable_v<TCeldaMoc>, "an empty pricing cell is all zero bytes");

// What the cuts along one axis read of a finished cell for every try: its
// value, its spare along that axis (the length in a column's copy, the
// width in a row's), its cuts and its direction, a quarter of a cache line,
// copied by column and by row. The table's own cell is read once, for the
// cut that wins.
struct TCeldaValor {
  double Valor;
  int32_t Sob;
  uint16_t CantDravos;
  int8_t Direccion;
  uint8_t Libre;
};
static_assert(sizeof(TCeldaValor) == 16, "four copied cells a cache line");


struct TDescCalc {
  const TMochila *Mochila = nullptr;
  TProgresoCalculo *Progreso = nullptr;
  const APRedravo *Cands = nullptr; // the leaves' candidates, best first
  AInt32 PuntosX, PuntosY;
  int32_t CantX = 0, CantY = 0;
  std::vector<TCeldaMoc> Celdas; // ix * CantY + iy
  // The finished cells' values and spares again, each written by its
  // column's worker after the cell: by column (iy * CantX + ix) for the
  // vertical cuts, which walk a column the table spreads over CantY cells a
  // step, and by row (ix * CantY + iy) for the horizontal ones, in a third
  // less memory than the table's. Both empty when they did not fit.
  std::vector<TCeldaValor> Columnas, Filas;
  // The lists of first parts again (ListaX[iy] from iy * CantX, ListaY[ix]
  // from ix * CantY, 0-based), written with them, present with the copies:
  // each part's value and what it takes of the size it is cut from (its
  // point less its spare along the axis, plus the kerf).
  std::vector<double> ValoresX, ValoresY;
  std::vector<int32_t> UsosX, UsosY;
  // The cells' spares across the cuts of their column (the width, by
  // column) and of their row (the length, by row), which the winning cut
  // reads of its parts.
  std::vector<int32_t> SobrasX, SobrasY;
  // Frees the copies: the cuts read the table itself.
  void SoltarCopias() {
    Columnas = {};
    Filas = {};
    ValoresX = {};
    ValoresY = {};
    UsosX = {};
    UsosY = {};
    SobrasX = {};
    SobrasY = {};
  }
  // 1-based lists, each ended by FinLista: ListaX[iy] (ListaXDe) and
  // ListaY[ix] (ListaYDe), each with its counts (PasoLista).
  std::vector<uint16_t> ListaX, ListaY;
  std::vector<uint16_t> IndX, IndY;
  // Per cell: cut levels used (only when they are limited), pieces used as a
  // bit set of PalabrasTipos words (only when distinct pieces are limited).
  std::vector<uint8_t> Niveles;
  std::vector<uint64_t> Tipos;
  // While the leaves are placed, by row (iy * CantX + ix): 0 an empty cell,
  // 1 a leaf, 2 a leaf with spare both ways.
  std::vector<uint8_t> Hojas;
  int32_t PalabrasTipos = 0;
  // The blocks: block (bx, by), numbered bx * BloquesY + by, holds the rows
  // from 1 + bx * AltoBloque and the columns from 1 + by * AnchoBanda (row 0
  // and column 0 are the border).
  int32_t AltoBloque = 1, AnchoBanda = 1, BloquesX = 0, BloquesY = 0;
  // Per block: how many of its two neighbours (left, below) are unfinished.
  std::unique_ptr<std::atomic<uint8_t>[]> Pendientes;
  // Blocks whose neighbours are finished and that no worker took yet, and
  // how many blocks are finished; both under Seccion. A worker waits on
  // Listos for either to change.
  std::vector<int32_t> Cola;
  size_t PrimeroCola = 0;
  int32_t Hechos = 0;
  std::condition_variable Listos;
  int32_t Esperando = 0;
  // Blocks in the queue plus 1 once every block is finished, as a waiting
  // worker reads it before it sleeps (written under Seccion).
  std::atomic<int32_t> Avisos{0};

  // Guards the queue, the count of finished blocks and Error.
  std::mutex Seccion;
  std::exception_ptr Error;
  // Set when a worker failed: waiting workers stop waiting.
  std::atomic<bool> Fallo{false};

  TCeldaMoc &Celda(int32_t iX, int32_t iY) { return Celdas[static_cast<size_t>(iX) * CantY + iY]; }
  const TCeldaMoc &Celda(int32_t iX, int32_t iY) const { return Celdas[static_cast<size_t>(iX) * CantY + iY]; }
  uint8_t NivelesDe(int32_t iX, int32_t iY) const {
    return Niveles.empty() ? 0 : Niveles[static_cast<size_t>(iX) * CantY + iY];
  }
  uint64_t *TiposDe(int32_t iX, int32_t iY) {
    return Tipos.data() + (static_cast<size_t>(iX) * CantY + iY) * PalabrasTipos;
  }
  uint16_t *ListaXDe(int32_t iY) { return ListaX.data() + static_cast<size_t>(iY) * PasoLista(CantX); }
  uint16_t *ListaYDe(int32_t iX) { return ListaY.data() + static_cast<size_t>(iX) * PasoLista(CantY); }
  // A list of up to N - 1 entries: its next free position, the entries, the
  // end mark, then the count of first parts the cell before used (at N +
  // 1), and a cache line's room so that no two workers write one line.
  static size_t PasoLista(int32_t N) { return static_cast<size_t>(N) + 2 + 32; }
};

// Fills cell (iX, iY) from the finished cells before it, then its lists.
void LlenarCelda(TDescCalc &D, int32_t iX, int32_t iY);

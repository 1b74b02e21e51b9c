// ReporteTabla.cpp - building a report's table: master-detail levels, selection,
// groups with partial summaries, sorting, totals and the summary area.
#include "model/Reporte.h"

#include "model/Rtl.h"
#include "model/Servicios.h"
#include "model/Texto.h"
#include "model/VixExcepciones.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"
#include "script/TeskalClientes.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

// One node of the level tree: the detail collection of one relation under its master.
// Master and collection are held weakly: a script run between records may
// delete them, and then the run fails with the cast error instead of reading
// freed memory.
struct TReporte::TNodo {
  Variant Maestro;
  Variant Cole;
  // Set once the collection has been fetched for the current master; Vaciar clears it, so the next
  // master fetches its own.
  bool Abierta = false;
  // Number of the last item taken. Items count from 1, so 0 means none yet, and Paso increments it
  // before each read.
  int32_t Cursor = 0;
  // Row of MasterDetail that leads here from the parent node; the root keeps -1.
  int32_t Relacion = -1;
  int32_t CodigoCole = 0;
  // Depth in the tree, 0 for the root. Columns copy it, and GetTablaF compares it with the level
  // of a row.
  int32_t Nivel = 0;
  std::vector<int32_t> Campos; // column indices
  std::vector<std::unique_ptr<TNodo>> Hijos;
};

namespace {

constexpr size_t BloqueFilas = 100;
constexpr size_t BloqueResumen = 10;

// Property numbers of enumerated kinds whose 0 is a value worth showing.
bool CeroSignificativo(int32_t N) {
  switch (N) {
  case 25: case 84: case 124: case 145: case 146: case 147: case 148: return true;
  default: return false;
  }
}

// Looks through an accumulator to its result in slot 0, so that plain and accumulated cells can be
// handled alike.
const Variant &Elemento0(const Variant &V) { return V.EsArreglo() ? V.Elemento(0) : V; }

// Slot 0 is the figure shown (average or deviation), slot 1 the running sum and slot 2 the count.
// The result has to stay in slot 0, where Elemento0 and GetTabla look for it.
Variant Acumulador(const Variant &A, const Variant &B, const Variant &C) {
  Variant R = Variant::Arreglo({0}, {2});
  R.ElementoMut(0) = A;
  R.ElementoMut(1) = B;
  R.ElementoMut(2) = C;
  return R;
}

// What a cell becomes from its first value.
Variant Inicio(TRepFuncionDominio F, const Variant &V) {
  switch (F) {
  case fdContar: return Variant(int32_t(1));
  // The average of one value is the value itself: 10 starts as {10, 10, 1}.
  case fdPromedio: return Acumulador(V, V, Variant(int32_t(1)));
  // One value has no spread: 10 starts as {0, 10, 1}.
  case fdDesvStd: return Acumulador(Variant(0.0), V, Variant(int32_t(1)));
  default: return V;
  }
}

// A cell with one more value.
Variant Acumular(TRepFuncionDominio F, const Variant &Celda, const Variant &Valor) {
  // When a total runs over grouped rows the value may be an accumulator, and only its result
  // counts. Group averages 15 and 40 therefore total to 27.5, however many records each group had.
  const Variant &V = Elemento0(Valor);
  switch (F) {
  // Counts rows, not contents: the value is never looked at, so an empty cell adds one too.
  case fdContar: return Celda + Variant(int32_t(1));
  case fdSumar: return Celda + V;
  case fdPromedio: {
    if (!Celda.EsArreglo())
      return Acumular(F, Inicio(F, Celda), V);
    Variant Cuenta = Celda.Elemento(2) + Variant(int32_t(1));
    Variant Suma = Celda.Elemento(1) + V;
    // Adding 20 to {10, 10, 1} gives a sum of 30 and a count of 2, stored as {15, 30, 2}.
    return Acumulador(Suma / Cuenta, Suma, Cuenta);
  }
  case fdMinimo: return Variant(std::min(Celda.ComoInt(), V.ComoInt()));
  case fdMaximo: return Variant(std::max(Celda.ComoInt(), V.ComoInt()));
  case fdDesvStd: {
    if (!Celda.EsArreglo())
      return Acumular(F, Inicio(F, Celda), V);
    const double N = Celda.Elemento(2).ComoDouble(), S = Celda.Elemento(1).ComoDouble();
    const double Dev = Celda.Elemento(0).ComoDouble(), X = V.ComoDouble();
    const double M = S / N;
    const double N2 = N + 1, S2 = S + X, M2 = S2 / N2;
    // Rebuilds the sum of squares without the old values: the old sum is Dev² * N, the second term
    // shifts it to the new mean and the third adds X. For 10 and then 20, M is 10 and M2 is 15, so
    // Q is 0 + 25 + 25 = 50 and the new deviation is sqrt(50 / 2) = 5.
    const double Q = Dev * Dev * N + N * (M2 - M) * (M2 - M) + (X - M2) * (X - M2);
    return Acumulador(Variant(std::sqrt(Q / N2)), Variant(S2), Variant(static_cast<int32_t>(N2)));
  }
  default: return Celda;
  }
}

// Runs on every exit of Ejecutar.
struct TFinEjecucion {
  TTeskalReporte *&Interprete;
  std::string &Prefijo;
  ~TFinEjecucion() {
    Interprete = nullptr;
    Prefijo.clear();
    Host().CursorEspera(false);
  }
};

} // namespace

// Works in two phases. AlIniciar is compiled and run first, and its code becomes Prefijo, which
// later scripts of the run carry in front; then ConstruirTabla fills the table. Errors of the
// first phase go out as they are, standard ones of the second are wrapped in EReporte, and either
// way Cerrar drops the unfinished result.
void TReporte::Ejecutar() {
  NoEnEjecucion();
  Cerrar();
  // Two cells follow the columns: the record number at index C and the level at C + 1.
  const size_t Ancho = Campos.size() + 2;
  // Row 0 is kept for the totals, so records start at row 1.
  Tabla.assign(BloqueFilas, std::vector<Variant>(Ancho));
  for (auto &F : Campos) {
    // Code from an earlier run has that run's Prefijo built in, so it must be compiled again.
    F->Codigo.clear();
    F->Compilado = false;
    if (F->ResumenParcial != fdNinguna)
      CamposParcial.push_back(F.get());
    // The order of the columns sets the sort priority: ComparaRegistros tries the leftmost Ordenar
    // column first.
    if (F->Ordenar)
      CamposOrden.push_back(F.get());
  }
  TUsoVix Uso(Vix);
  // One budget for the whole run: every cell, and the labels they read.
  TAmbitoPresupuesto Presupuesto(TTeskalCliente::MaxPasosReporte, TTeskalCliente::MaxBytesCalculo);
  TTeskalReporte Cliente(this);
  // Scripts read the row at ContadorReg, so that counter must already stand on the row when a
  // script runs for it.
  Cliente.LeerColumna = [this](int32_t Col) { return GetTabla(ContadorReg, Col); };
  Interprete = &Cliente;
  Host().CursorEspera(true);
  // Declared after Cliente and so destroyed before it, which keeps Interprete from pointing at a
  // dead object.
  TFinEjecucion Fin{Interprete, Prefijo};
  try {
    Prefijo = Cliente.Compila(AlIniciar, true);
    Cliente.RunAgain(Prefijo, 0);
  } catch (...) {
    Cerrar();
    throw;
  }
  try {
    ConstruirTabla();
  } catch (const std::exception &E) {
    Cerrar();
    throw EReporte(Rtl::Fmt(RSReporteError.Texto(), E.what()));
  } catch (...) {
    Cerrar();
    throw;
  }
}

// Codigo has to begin with Prefijo, as each caller builds it. The length passed along marks where
// the caller's own code starts, after the AlIniciar part that Ejecutar has already run.
Variant TReporte::Correr(const std::string &Codigo) {
  return Interprete->RunAgain(Codigo, static_cast<int32_t>(Prefijo.size()));
}

// The stages depend on their order: columns are hung on a tree of relations, Paso walks it and
// yields one row at a time, rows are filtered and grouped, and only then come sorting, totals and
// the summary area.
void TReporte::ConstruirTabla() {
  const int32_t C = GetContadorCampos();

  // The level tree.
  TNodo Raiz;
  Raiz.Maestro = Variant::Objeto(Vix);
  Raiz.CodigoCole = ColeOrigen();
  for (int32_t I = 0; I < C; ++I) {
    TRepCampo *F = Campos[static_cast<size_t>(I)].get();
    TNodo *N = &Raiz;
    // P gathers the mask bits already used by the relations on the way down; R is what is left of
    // the column's mask.
    int32_t P = 0;
    // Each relation consumes its master's bits, so the walk ends within the mask's bits.
    for (;;) {
      const int32_t R = F->Mascara & ~P;
      // The value left by the last turn is relative to the node where the column ends; Paso joins
      // it with Numero to read the property from that node's item.
      F->MascaraResto = R;
      const int32_t K = MasterDetailIndex(R);
      // The column stays here when no relation matches or when the match would use no new bit.
      // Without the second test such a relation would be followed forever.
      if (K < 0 || (MasterDetail[K].Maestro & ~P) == 0) {
        F->Nivel = N->Nivel;
        N->Campos.push_back(I);
        break;
      }
      TNodo *Hijo = nullptr;
      // Columns that share a relation share a node, so their cells come from the same detail item.
      for (auto &H : N->Hijos)
        if (H->Relacion == K)
          Hijo = H.get();
      if (!Hijo) {
        auto Nuevo = std::make_unique<TNodo>();
        Nuevo->Nivel = N->Nivel + 1;
        Nuevo->Relacion = K;
        Nuevo->CodigoCole = MasterDetail[K].PropLista;
        Hijo = Nuevo.get();
        N->Hijos.push_back(std::move(Nuevo));
      }
      N = Hijo;
      P |= MasterDetail[K].Maestro;
    }
  }
  std::vector<std::vector<TNodo *>> Niveles;
  {
    std::vector<TNodo *> Pila{&Raiz};
    while (!Pila.empty()) {
      TNodo *N = Pila.back();
      Pila.pop_back();
      if (Niveles.size() <= static_cast<size_t>(N->Nivel))
        Niveles.resize(static_cast<size_t>(N->Nivel) + 1);
      Niveles[static_cast<size_t>(N->Nivel)].push_back(N);
      // Pushed in reverse so that the nodes come off the stack from left to right.
      for (auto It = N->Hijos.rbegin(); It != N->Hijos.rend(); ++It)
        Pila.push_back(It->get());
    }
  }
  const int32_t Profundo = static_cast<int32_t>(Niveles.size()) - 1;

  std::vector<Variant> Reg(static_cast<size_t>(C) + 2);
  // Resets a node and all below it, with their cells in Reg, so that values of the previous item
  // don't linger in later rows.
  auto Vaciar = [&](TNodo *N0) {
    std::vector<TNodo *> Pila{N0};
    while (!Pila.empty()) {
      TNodo *N = Pila.back();
      Pila.pop_back();
      N->Maestro = Variant();
      N->Cole = Variant();
      N->Abierta = false;
      N->Cursor = 0;
      for (int32_t I : N->Campos)
        Reg[static_cast<size_t>(I)] = Variant();
      for (auto &H : N->Hijos)
        Pila.push_back(H.get());
    }
  };

  // One record: the level of the row, -1 at the end.
  auto Paso = [&]() -> int32_t {
    // The shallowest level that moved becomes the level of the row. An item with two details gives
    // a row of level 0 and then one of level 1; the next item starts again with 0.
    int32_t NivelRegistro = INT32_MAX;
    // Starts at the deepest level and climbs only when nothing moves there, so details run out
    // before their master advances.
    int32_t L = Profundo;
    while (L >= 0) {
      bool Movio = false;
      for (TNodo *N : Niveles[static_cast<size_t>(L)]) {
        if (N->Maestro.EsVacio())
          continue;
        if (!N->Abierta) {
          IDravo *D = VarAsIDravo(VarAsIDravo(N->Maestro)->GetProp(N->CodigoCole));
          // A property whose object is not a container leaves Cole empty, which is handled just
          // below.
          N->Cole = dynamic_cast<IContenedor *>(D) ? Variant::Objeto(D) : Variant();
          N->Abierta = true;
          N->Cursor = 0;
          if (N->Cole.EsVacio()) {
            // One row with empty cells for this node.
            Vaciar(N);
            // Counts as movement so that the master still gets its row. Vaciar has also emptied
            // Maestro, so the next call passes over this node.
            Movio = true;
            continue;
          }
        }
        IDravo *Obj = nullptr;
        IContenedor *Cole = dynamic_cast<IContenedor *>(VarAsIDravo(N->Cole));
        const int32_t Cuenta = Cole->GetContador();
        while (!Obj && N->Cursor < Cuenta) {
          ++N->Cursor;
          IDravo *O = Cole->GetIItem(N->Cursor);
          // The report's filter applies to the main collection only; detail items are taken
          // without it.
          if (L > 0 || FiltroOK(dynamic_cast<TItem *>(O)))
            Obj = O;
        }
        // This node is used up and goes blank while its neighbours on the level may still move. If
        // none does, the walk climbs to the next master.
        if (!Obj) {
          Vaciar(N);
          continue;
        }
        Movio = true;
        for (int32_t I : N->Campos) {
          TRepCampo *F = Campos[static_cast<size_t>(I)].get();
          // Calculated columns are left alone here; GuardarFila works them out once the row is in
          // the table.
          if (!F->GetCalculado())
            Reg[static_cast<size_t>(I)] = Obj->GetProp(F->MascaraResto | F->Numero);
        }
        for (auto &H : N->Hijos) {
          // What the child had open belonged to the previous item, so it is reset before it gets
          // its new master.
          Vaciar(H.get());
          H->Maestro = Variant::Objeto(Obj);
        }
      }
      if (!Movio) {
        --L;
        continue;
      }
      NivelRegistro = std::min(NivelRegistro, L);
      if (L == Profundo)
        return NivelRegistro;
      const auto &Siguiente = Niveles[static_cast<size_t>(L) + 1];
      // No node below has a master to read from, so the row is complete with those cells empty.
      if (std::none_of(Siguiente.begin(), Siguiente.end(), [](TNodo *N) { return !N->Maestro.EsVacio(); }))
        return NivelRegistro;
      ++L;
    }
    return -1;
  };

  // The rows.
  std::string CodigoSeleccion;
  if (!AlSeleccionar.empty())
    CodigoSeleccion = Prefijo + Interprete->Compila(CodificaAlias(AlSeleccionar), true);
  // Lowest level among the rows rejected since the last kept one. If the level 0 row of an item is
  // rejected and its level 1 row is kept, that row takes level 0, and the master's cells still
  // show on it.
  int32_t NivelRechazado = INT32_MAX;
  for (;;) {
    int32_t Nivel = Paso();
    if (Nivel < 0)
      break;
    // Advanced before the selection script runs, because the script reads row ContadorReg. A
    // rejected row hands the number back and the next record overwrites it.
    const int32_t R = ++ContadorReg;
    if (static_cast<size_t>(R) >= Tabla.size())
      Tabla.resize(Tabla.size() + BloqueFilas, std::vector<Variant>(static_cast<size_t>(C) + 2));
    // Taken after the resize, which may move the rows.
    std::vector<Variant> &Fila = Tabla[static_cast<size_t>(R)];
    // Reg lives on between steps, so a detail row repeats the cells of its master; GetTablaF
    // decides whether to show them.
    Fila = Reg;
    Fila[static_cast<size_t>(C)] = Variant(R);
    Fila[static_cast<size_t>(C) + 1] = Variant(Nivel);
    if (!AlSeleccionar.empty() && !VarToBool(Correr(CodigoSeleccion))) {
      --ContadorReg;
      NivelRechazado = std::min(NivelRechazado, Nivel);
      continue;
    }
    Fila[static_cast<size_t>(C) + 1] = Variant(std::min(Nivel, NivelRechazado));
    NivelRechazado = INT32_MAX;
    GuardarFila();
  }

  Tabla.resize(static_cast<size_t>(ContadorReg) + 1);
  if (!CamposOrden.empty() && ContadorReg > 1) {
    std::vector<int32_t> Orden;
    for (int32_t I = 1; I <= ContadorReg; ++I)
      Orden.push_back(I);
    // Row numbers are sorted instead of rows, and each row is then moved once to its place. Row 0
    // isn't a record and stays out.
    QuickSort(Orden, [this](int32_t A, int32_t B) { return ComparaRegistros(A, B); }, 0,
              static_cast<int64_t>(Orden.size()) - 1);
    std::vector<std::vector<Variant>> Ordenada(Tabla.size());
    Ordenada[0] = std::move(Tabla[0]);
    for (size_t I = 0; I < Orden.size(); ++I)
      Ordenada[I + 1] = std::move(Tabla[static_cast<size_t>(Orden[I])]);
    Tabla = std::move(Ordenada);
  }
  // The map holds row numbers, which sorting may have just changed.
  Grupos.clear();
  CamposOrden.clear();
  ContadorFila = ContadorReg;

  // Totals come first because ColocarResumenes reads them from row 0; AlFinalizar runs last, with
  // both in place.
  CalcularTotales();
  ColocarResumenes();
  if (!AlFinalizar.empty())
    Correr(Prefijo + Interprete->Compila(AlFinalizar, true));
  // IncFilas may have left spare rows; only the rows in use stay.
  Tabla.resize(static_cast<size_t>(ContadorFila) + 1);
}

// Finishes the row at ContadorReg. It is kept if it opens a group or nothing is grouped; otherwise
// its partial summaries are folded into the group's first row and the row is given back. Grouped
// cells A and 5 make the key #A#5.
void TReporte::GuardarFila() {
  const int32_t R = ContadorReg;
  const size_t C = Campos.size();
  std::string Clave;
  auto Evaluar = [&](TRepCampo *F, size_t I) {
    if (F->GetNumerado())
      return;
    if (!F->ExpTeskal.empty()) {
      if (!F->Compilado) {
        F->Codigo = Prefijo + Interprete->Compila(CodificaAlias(F->ExpTeskal), true);
        F->Compilado = true;
      }
      Variant V = Correr(F->Codigo);
      Tabla[static_cast<size_t>(R)][I] = V;
    }
    if (F->Agrupar)
      Clave += "#" + Tabla[static_cast<size_t>(R)][I].ComoTexto();
  };
  // Two passes, so that a calculated column can read the final value of any other kind of column
  // wherever it stands. Among calculated ones, only those to the left are ready. The key is put
  // together in this same order.
  for (size_t I = 0; I < C; ++I)
    if (!Campos[I]->GetCalculado())
      Evaluar(Campos[I].get(), I);
  for (size_t I = 0; I < C; ++I)
    if (Campos[I]->GetCalculado())
      Evaluar(Campos[I].get(), I);
  std::vector<Variant> &Fila = Tabla[static_cast<size_t>(R)];
  Fila[C] = Variant(R);
  // Even an empty grouped cell adds its #, so an empty key means that no evaluated column groups.
  if (Clave.empty())
    return;
  auto It = Grupos.find(Clave);
  if (It == Grupos.end()) {
    // The first row of a group stays in the table and its summary cells turn into accumulators for
    // the rows that follow.
    Grupos.emplace(Clave, R);
    for (TRepCampo *F : CamposParcial) {
      const size_t K = static_cast<size_t>(IndiceCampo(F));
      Fila[K] = Inicio(F->ResumenParcial, Fila[K]);
    }
    return;
  }
  std::vector<Variant> &Grupo = Tabla[static_cast<size_t>(It->second)];
  for (TRepCampo *F : CamposParcial) {
    const size_t K = static_cast<size_t>(IndiceCampo(F));
    Grupo[K] = Acumular(F->ResumenParcial, Grupo[K], Fila[K]);
  }
  // Its figures now live in the group's row, so the slot is wiped and reused for the next record.
  Fila.assign(C + 2, Variant());
  --ContadorReg;
}

// Folds each totalled column from row 1 down into row 0: for a sum over 5, 7 and 8 it starts at 5
// and ends at 20. Without records it returns early and stores no totals.
void TReporte::CalcularTotales() {
  TotalColumnas = 0;
  if (ContadorReg <= 0)
    return;
  for (size_t I = 0; I < Campos.size(); ++I) {
    const TRepFuncionDominio F = Campos[I]->ResumenTotal;
    if (F == fdNinguna)
      continue;
    ++TotalColumnas;
    Variant T = Inicio(F, Elemento0(Tabla[1][I]));
    for (int32_t R = 2; R <= ContadorReg; ++R)
      T = Acumular(F, T, Tabla[static_cast<size_t>(R)][I]);
    Tabla[0][I] = T;
  }
}

// The first pass settles the value, column and row of each summary; the second writes them under
// the records once IncFilas has made room.
void TReporte::ColocarResumenes() {
  int32_t Visibles = 0;
  for (size_t I = 0; I < Campos.size(); ++I) {
    TRepCampo *F = Campos[I].get();
    if (TRepResumen *S = F->EtiTotal) {
      S->Fila = 0;
      // Hidden columns don't count: with the first of three hidden, the total of the third goes to
      // position 1.
      S->Columna = Visibles;
      S->Valor = Variant(GetTablaF(0, static_cast<int32_t>(I)));
    }
    if (F->Visible)
      ++Visibles;
  }
  int32_t UltimaCol = 0, UltimaFila = -1, Filas = 0;
  for (auto &P : Resumenes) {
    TRepResumen *S = P.get();
    if (!S->Visible)
      continue;
    const bool Libre = !S->Campo;
    if (Libre)
      S->Valor = S->GetCalculado() ? Correr(Prefijo + Interprete->Compila(S->Texto, true)) : Variant(S->Texto);
    if (S->XPos >= 0) {
      // With 3 visible columns an XPos of 7 becomes 2; with none visible the outer max still gives
      // 0.
      S->Columna = std::max(0, std::min(S->XPos, Visibles - 1));
      UltimaCol = S->Columna;
    } else if (Libre) {
      S->Columna = UltimaCol;
    }
    if (S->YPos >= 0) {
      S->Fila = S->YPos;
      UltimaFila = S->Fila;
    } else if (Libre) {
      // A free summary without a row goes under the last one placed. UltimaFila starts at -1, so
      // the first lands on row 0.
      S->Fila = UltimaFila + 1;
      UltimaFila = S->Fila;
    } else {
      // A column total without a row stays on the first summary row and leaves UltimaFila alone,
      // so it doesn't push the free ones down.
      S->Fila = 0;
    }
    Filas = std::max(Filas, S->Fila + 1);
  }
  IncFilas(Filas);
  for (auto &P : Resumenes) {
    TRepResumen *S = P.get();
    // Summary row 0 is the one right after the last record. If two summaries share a cell, the
    // later one stays.
    if (S->Visible)
      Tabla[static_cast<size_t>(ContadorReg + 1 + S->Fila)][static_cast<size_t>(S->Columna)] = S->Valor;
  }
}

// The size test counts row 0 as well, hence the + 1. New rows get the full width and a few spares,
// so small additions don't resize each time.
void TReporte::IncFilas(int32_t N) {
  ContadorFila += N;
  if (Tabla.size() < static_cast<size_t>(ContadorFila) + 1)
    Tabla.resize(static_cast<size_t>(ContadorFila) + BloqueResumen, std::vector<Variant>(Campos.size() + 2));
}

bool TReporte::ComparaRegistros(int32_t A, int32_t B) const {
  const std::vector<Variant> &FA = Tabla.at(static_cast<size_t>(A)), &FB = Tabla.at(static_cast<size_t>(B));
  const size_t C = FA.size() - 2;
  // Record numbers break ties, so equal rows keep the order in which they were read, even when
  // sorting downwards.
  const bool Defecto = FA[C].ComoInt64() < FB[C].ComoInt64();
  for (TRepCampo *F : CamposOrden) {
    const size_t K = static_cast<size_t>(IndiceCampo(F));
    const Variant &VA = Elemento0(FA[K]), &VB = Elemento0(FB[K]);
    int Rel;
    // Numbers compare by value, so 9 goes before 10; if either side isn't a number, both compare
    // as text.
    if (VA.EsNumero() && VB.EsNumero()) {
      TRelacionVar R = Comparar(VA, VB);
      Rel = R == TRelacionVar::Menor ? -1 : R == TRelacionVar::Mayor ? 1 : 0;
    } else {
      Rel = Texto::CompararCadenas(VA.ComoTexto(), VB.ComoTexto());
    }
    // The first column that differs decides, and the descending order just turns the answer round.
    if (Rel < 0)
      return DirOrden == doAscendente;
    if (Rel > 0)
      return DirOrden == doDescendente;
  }
  return Defecto;
}

// --- Reading the table --------------------------------------------------------------------------

void TReporte::ComprobarCelda(int32_t Row, int32_t Col) const {
  // The last test also catches a row narrower than the current list of columns.
  if (Row < 0 || static_cast<size_t>(Row) >= Tabla.size() || Col < 0 || Col >= GetContadorCampos() ||
      static_cast<size_t>(Col) + 2 > Tabla[static_cast<size_t>(Row)].size())
    throw std::out_of_range(Rtl::Fmt("TReporte: celda [%d, %d] fuera de rango", int64_t(Row), int64_t(Col)));
}

// Indexes without checks, so ComprobarCelda has to pass first, as it does in GetTabla.
const Variant &TReporte::Celda(int32_t Row, int32_t Col) const {
  return Tabla[static_cast<size_t>(Row)][static_cast<size_t>(Col)];
}

// Gives the value behind a cell. A numbered column yields the row number up to the last record;
// past that the cells belong to the summary area and yield what was placed there.
Variant TReporte::GetTabla(int32_t Row, int32_t Col) const {
  ComprobarCelda(Row, Col);
  const TRepCampo *F = Campos[static_cast<size_t>(Col)].get();
  if (F->GetNumerado() && Row <= ContadorReg)
    return Variant(Row);
  const Variant &V = Celda(Row, Col);
  // An average or deviation total in row 0 is an accumulator too.
  if (V.EsArreglo() && (F->ResumenParcial != fdNinguna || (Row == 0 && F->ResumenTotal != fdNinguna)))
    return V.Elemento(0);
  return V;
}

// The level is the last cell of the row. Rows with no integer there, such as the totals and the
// summary area, give 0.
int32_t TReporte::NivelReg(int32_t Row) const {
  if (Row < 0 || static_cast<size_t>(Row) >= Tabla.size() || Tabla[static_cast<size_t>(Row)].empty())
    throw std::out_of_range(Rtl::Fmt("TReporte: fila %d fuera de rango", int64_t(Row)));
  const Variant &V = Tabla[static_cast<size_t>(Row)].back();
  return V.EsEntero() ? static_cast<int32_t>(V.RawInt()) : 0;
}

// The range check stands outside the try, so a wrong cell throws, while a value that fails to
// format shows as <error>.
std::string TReporte::GetTablaF(int32_t Row, int32_t Col) const {
  ComprobarCelda(Row, Col);
  try {
    const Variant V = GetTabla(Row, Col);
    if (V.EsVacio())
      return {};
    // Column totals in the summary area were formatted when they were placed, so the column's own
    // format is not applied to them again.
    if (Row > ContadorReg)
      return V.ComoTexto();
    const TRepCampo &F = *Campos[static_cast<size_t>(Col)];
    // A master's cell shows only on the row where that master is new: a level 0 column is blank on
    // a level 1 row unless RepetirEnDetalles is set.
    if (NivelReg(Row) > F.Nivel && !F.RepetirEnDetalles)
      return {};
    // Rounding residue below 1e-9 counts as zero too, and is blanked unless MostrarNulos is set or
    // the property has a meaningful zero.
    if (!CeroSignificativo(F.Numero) && V.EsNumero() && !F.MostrarNulos && std::fabs(V.ComoDouble()) < 1e-9)
      return {};
    if (!Vix)
      return V.ComoTexto();
    switch (F.FormatoSal) {
    case fsrMedida: return Vix->FormatMedida(V.ComoDouble());
    case fsrArea: return Vix->FormatArea(V.ComoDouble(), false);
    case fsrLongitud: return Vix->FormatArea(V.ComoDouble(), true);
    case fsrMoneda: return Vix->FormatMone(V.ComoMoneda());
    case fsrPorcentaje: return Vix->FormatPorc(V.ComoDouble());
    case fsrNumero: return Vix->FormatNum(V.ComoDouble());
    case fsrUsuario:
      return F.FormatoSalUser.empty() ? V.ComoTexto() : Rtl::FormatFloat(F.FormatoSalUser, V.ComoDouble());
    default: return Vix->Formato(F.GetCodigo(), V, true);
    }
  } catch (...) {
    return "<error>";
  }
}

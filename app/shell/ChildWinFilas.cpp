// ChildWinFilas.cpp - what the main window's row, navigation and sorting
// commands do on the active job window, their tests, and the window's
// status text.
#include "shell/ChildWin.h"

#include "grid/Inspector.h"
#include "grid/MiGrid.h"
#include "shell/CajaPintura.h"

#include "geometry/Dibujo.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Recursos.h"
#include "model/Rtl.h"
#include "model/Texto.h"
#include "model/UbiVix.h"
#include "model/VixExcepciones.h"
#include "model/VixTypes.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"

#include <QApplication>

#include <algorithm>
#include <cmath>

// Runs row, navigation and sorting commands on the sheet held in Hoja, and tells beforehand
// whether they can run. RejillaActual, ColeccionActual, FilasDatos and ItemDeFila turn the sheet
// into a grid, a collection and rows, and the tests and commands build on them so that they agree
// on what a row is. Rows count from 1, and on the pattern sheets they are the patterns that pass
// the filter. The commands that change data first call ComprobarEdicion and then work inside a
// TLoteCambios. TextoEstado words the same state for the user.
const TCadenaRecurso RSNoHayPiezas{"RSNoHayPiezas", "No hay piezas"};
const TCadenaRecurso RSNoHayMateriales{"RSNoHayMateriales", "No hay materiales"};
const TCadenaRecurso RSNoHayCintas{"RSNoHayCintas", "No hay cintas"};
const TCadenaRecurso RSNoHayGrupos{"RSNoHayGrupos", "No hay grupos"};
const TCadenaRecurso RSNoHayPatrones{"RSNoHayPatrones", "No hay patrones"};
const TCadenaRecurso RSNoHayRegistros{"RSNoHayRegistros", "No hay registros"};
const TCadenaRecurso RSNoHayUbicaciones{"RSNoHayUbicaciones", "No hay ubicaciones"};
const TCadenaRecurso RSFiltroAplicado{"RSFiltroAplicado", "(filtro aplicado)"};
const TCadenaRecurso RSElementosSeleccionados{"RSElementosSeleccionados", "%d elementos (%d seleccionados)"};
const TCadenaRecurso RSDe{"RSDeTotal", "de"};
const TCadenaRecurso RSPaginaDe{"RSPaginaDe", "pág"};
const TCadenaRecurso RSRegistro{"RSRegistroDe", "Registro"};
const TCadenaRecurso RSValorNoNumero{"RSValorNoNumero", "El valor \"%s\" es incorrecto"};

// The solution and pattern sheets share one grid. A command that works on grid rows must therefore
// also test for tbPatrones, as a non-null grid does not rule that sheet out. Sheets not listed,
// reports among them, give null.
TMiGrid *TChildWin::RejillaActual() const {
  switch (Hoja) {
  case tbPiezas: return sgPiezas;
  case tbMateriales: return sgMateriales;
  case tbCintas: return sgCintas;
  case tbGrupos: return sgGrupos;
  case tbSolucion:
  case tbPatrones: return sgResultados;
  case tbUbicaciones: return sgUbis;
  default: return nullptr;
  }
}

// The comparison relies on the four item sheets standing first in the sheet enumeration. A new
// sheet placed among them would need a grid with a collection, because the result of RejillaActual
// is used here without a test.
TCole *TChildWin::ColeccionActual() const {
  if (Hoja <= tbGrupos)
    return RejillaActual()->ColeccionAsociada;
  if (Hoja == tbSolucion || Hoja == tbPatrones)
    return Documento.GetPatrones();
  if (Hoja == tbUbicaciones)
    return Documento.GetUbisVix();
  return nullptr;
}

// The rows a command acts on: items of the grid, or the patterns that pass the filter.
int32_t TChildWin::FilasDatos() const {
  if (Hoja == tbSolucion || Hoja == tbPatrones)
    return InsPatron->GetContadorObjetos();
  TCole *C = ColeccionActual();
  return C ? C->Contador() : 0;
}

// Header and totals rows give null instead of an item, so a caller may pass a grid row as it comes
// but must test the result.
TItem *TChildWin::ItemDeFila(int32_t Fila) const {
  if (Hoja == tbSolucion || Hoja == tbPatrones)
    return PatronDeFila(Fila);
  TCole *C = ColeccionActual();
  return C && Fila >= 1 && Fila <= C->Contador() ? C->GetItem(Fila) : nullptr;
}

// On the pattern sheets a current pattern is not enough: a current material is needed as well.
bool TChildWin::HayActual() const {
  if (Hoja <= tbGrupos)
    return ColeccionActual()->GetIDActual() > 0;
  if (Hoja == tbSolucion || Hoja == tbPatrones)
    return PatronActual() && Documento.GetMateriales()->GetIDActual() > 0;
  if (Hoja == tbUbicaciones)
    return Documento.GetUbisVix()->GetIDActual() > 0;
  return false;
}

bool TChildWin::PuedeAdicionar() const {
  if (Hoja <= tbGrupos || Hoja == tbUbicaciones)
    return true;
  if (Hoja == tbSolucion || Hoja == tbPatrones)
    return Documento.GetMateriales()->GetIDActual() > 0;
  return false;
}

// The locations sheet has no inspector to ask, so having at least one location counts as a
// selection.
bool TChildWin::HaySeleccion() const {
  if (Hoja <= tbGrupos)
    return RejillaActual()->InspectorAsociado->HaySeleccion();
  if (Hoja == tbSolucion || Hoja == tbPatrones)
    return InsPatron->HaySeleccion();
  if (Hoja == tbUbicaciones)
    return Documento.GetUbisVix()->Contador() > 0;
  return false;
}

bool TChildWin::EnRejillaOPatron() const {
  return qobject_cast<TMiGrid *>(ControlActivo()) != nullptr || HayPatronActual();
}

// Climbs from the focused widget through its parents to the first grid. If that grid is in another
// window the search ends with null, so a job window does not answer for a grid that is not its
// own.
QWidget *TChildWin::ControlActivo() const {
  // The grid whose view holds the focus counts as the active control.
  for (QWidget *W = QApplication::focusWidget(); W; W = W->parentWidget())
    if (auto *G = qobject_cast<TMiGrid *>(W))
      return G->window() == window() ? G : nullptr;
  return nullptr;
}

// True when the selection spans whole rows of an item grid. It may start at column 0 or 1: with 8
// visible columns, 1 to 7 is complete and 2 to 7 is not.
bool TChildWin::FilasCompletas() const {
  auto *G = qobject_cast<TMiGrid *>(ControlActivo());
  if (!G || Hoja > tbGrupos || G != RejillaActual())
    return false;
  TRangoCeldas S = G->Seleccion();
  return S.Left <= 1 && S.Right >= G->ContadorVisibles() - 1;
}

// On the pattern sheet the position within the filter is compared with the number shown: with 6
// patterns shown, position 6 has no next one. On the report sheet an open preview answers by
// pages, before the record grid is asked.
bool TChildWin::HaySiguiente() const {
  if (Hoja == tbPatrones) {
    TPatron *P = PatronActual();
    return P && P->GetIndFiltro() < InsPatron->GetContadorObjetos();
  }
  if (Hoja == tbReportes) {
    if (GetReporteMostrado())
      return HayPaginaSiguiente();
    return ReporteMostrado && sgReporte->GetContadorFilas() > sgReporte->Row();
  }
  TMiGrid *G = RejillaActual();
  return G && G->GetContadorFilas() > G->Row();
}

bool TChildWin::HayAnterior() const {
  if (Hoja == tbPatrones) {
    TPatron *P = PatronActual();
    return P && P->GetIndFiltro() > 1;
  }
  if (Hoja == tbReportes) {
    if (GetReporteMostrado())
      return HayPaginaAnterior();
    return ReporteMostrado && sgReporte->Row() > 1;
  }
  TMiGrid *G = RejillaActual();
  return G && G->Row() > 1;
}

bool TChildWin::HayElementos() const { return FilasDatos() > 0; }

bool TChildWin::HayPatrones() const { return Documento.GetPatrones()->Contador() > 0; }

bool TChildWin::PuedeRepetir() const {
  return (Hoja == tbSolucion || Hoja == tbPatrones) && InsPatron->HaySeleccion();
}

// There must be a row above the selection, and the selection may not reach into the totals rows,
// which have no item to move.
bool TChildWin::PuedeSubir() const {
  TMiGrid *G = RejillaActual();
  if (!G || Hoja == tbPatrones)
    return false;
  TRangoCeldas S = G->Seleccion();
  return S.Top >= 2 && S.Bottom <= FilasDatos();
}

bool TChildWin::PuedeBajar() const {
  TMiGrid *G = RejillaActual();
  if (!G || Hoja == tbPatrones)
    return false;
  return G->Seleccion().Bottom < FilasDatos();
}

// Gives the field code of a column, 0 for the first column of an item grid and -1 when there is no
// field. The results and locations grids hold the code in the column itself; the others hold the
// index of an inspector row, which is looked up there. Callers treat 0 differently: OrdenarHoja
// sorts by it, while Multiplicar skips it.
int32_t TChildWin::CodigoColumna(TMiGrid *G, TCampo *C) const {
  if (!C)
    return -1;
  if (G == sgResultados || G == sgUbis)
    return C->GetIDUsuario();
  if (C->Indice() == 0)
    return 0;
  TPropiedad *P = G->InspectorAsociado ? G->InspectorAsociado->Propiedad(C->GetIDUsuario()) : nullptr;
  return P ? P->GetIDUsuario() : -1;
}

// One unsuitable column in the selection refuses the command. That includes column 0 of an item
// grid, whose code 0 is outside the accepted numbers.
bool TChildWin::PuedeMultiplicar() const {
  TMiGrid *G = RejillaActual();
  if (!G || Hoja == tbPatrones || FilasDatos() == 0)
    return false;
  TRangoCeldas S = G->Seleccion();
  for (int32_t Col = std::max(S.Left, 0); Col <= S.Right; ++Col) {
    int32_t Codigo = CodigoColumna(G, G->CampoVisible(Col));
    if (Codigo < 0 || (Codigo & static_cast<int32_t>(0x80000000)))
      return false;
    int32_t N = Codigo & 0xFF;
    // The low byte must be 2 to 4 or 8 to 14, and above it only the bits of 0xF00000 may be set.
    // Code 0x100003 passes; 0x1003 leaves 0x1000 over and is refused.
    if (!((N >= 2 && N <= 4) || (N >= 8 && N <= 14)) || (Codigo & ~0xFF & ~0x200000 & ~0xF00000))
      return false;
  }
  // With an empty range the loop checks nothing, so it is refused here.
  return S.Right >= S.Left;
}

// --- Navigation, sorting, moving ------------------------------------------------------------

void TChildWin::Navegar(int32_t Paso) {
  // Paso: 1 next, -1 previous, 0 first, 2 last.
  if (Hoja == tbReportes && GetReporteMostrado()) {
    // The preview shown over the report grid walks its pages.
    switch (Paso) {
    case 0: PrimeraPagina(); break;
    case 2: UltimaPagina(); break;
    default: Paso > 0 ? PaginaSiguiente() : PaginaAnterior(); break;
    }
    return;
  }
  if (Hoja == tbPatrones) {
    TPatron *P = PatronActual();
    TPatron *Destino = Paso == 0   ? Documento.PrimerPatron()
                       : Paso == 2 ? Documento.UltimoPatron()
                       : !P        ? nullptr
                       : Paso > 0  ? P->Proximo()
                                   : P->Anterior();
    // With no neighbour in that direction, or no current pattern to step from, the current one
    // stays.
    if (Destino)
      Documento.GetPatrones()->SetIDActual(Destino->GetID());
  } else if (TMiGrid *G = Hoja == tbReportes ? sgReporte : RejillaActual()) {
    int32_t Fila = Paso == 0 ? 1 : Paso == 2 ? G->GetContadorFilas() : G->Row() + Paso;
    // Stepping past an end stays on the end: next on row 5 of 5 gives 6, cut back to 5. The inner
    // max keeps the upper limit at 1 for an empty grid, since std::clamp needs a lower limit no
    // greater than the upper one.
    G->SetRow(std::clamp(Fila, 1, std::max(1, G->GetContadorFilas())));
  }
  if (AlCambiarEstado)
    AlCambiarEstado();
}

// Sorts by the grid's current column. A selection of two or more data rows limits the sort to
// them: rows 3 to 7 sort among themselves. With less, the whole collection is sorted.
void TChildWin::OrdenarHoja(int32_t Direccion) {
  ComprobarEdicion();
  TMiGrid *G = RejillaActual();
  TCole *Cole = ColeccionActual();
  if (!G || !Cole || Hoja == tbPatrones)
    return;
  DireccionOrden = Direccion;
  bool Resultados = G == sgResultados;
  if (Resultados)
    VaciarDeshacer();
  int32_t Codigo = CodigoColumna(G, G->CampoVisible(G->Col()));
  if (Codigo < 0)
    return;
  TRangoCeldas S = G->Seleccion();
  int32_t Primero = std::max(S.Top, 1), Ultimo = std::min(S.Bottom, FilasDatos());
  if (Ultimo <= Primero) {
    Primero = 1;
    // The limits passed to OrdenarPor are positions in the collection, so the full range ends at
    // Contador and not at the filtered count of FilasDatos.
    Ultimo = Cole->Contador();
  } else if (Resultados) {
    // Rows are filtered patterns: the range runs between the patterns shown.
    Primero = PatronDeFila(Primero)->GetID();
    Ultimo = PatronDeFila(Ultimo)->GetID();
  }
  TLoteCambios Lote(&Documento);
  Cole->OrdenarPor(Codigo, Primero, Ultimo, Direccion, Resultados ? 1 : 0);
}

void TChildWin::Mover(int32_t Paso) {
  ComprobarEdicion();
  TMiGrid *G = RejillaActual();
  if (!G || Hoja == tbPatrones)
    return;
  TRangoCeldas S = G->Seleccion();
  int32_t Arriba = std::max(S.Top, 1), Abajo = std::min(S.Bottom, FilasDatos());
  // The block moves as a whole or not at all: with 5 data rows, rows 4 and 5 cannot go down.
  if (Abajo < Arriba || (Paso < 0 && Arriba < 2) || (Paso > 0 && Abajo >= FilasDatos()))
    return;
  bool Resultados = G == sgResultados;
  {
    TLoteCambios Lote(&Documento);
    // The items are gathered before the first one moves, because a change of ID changes which item
    // a row gives.
    std::vector<TItem *> Items;
    for (int32_t F = Arriba; F <= Abajo; ++F)
      Items.push_back(ItemDeFila(F));
    // Going down, the lowest item moves first. For rows 2 and 3, item 3 goes to 4 and then item 2
    // to 3; starting with item 2, the two would only trade places with each other.
    if (Paso > 0)
      std::reverse(Items.begin(), Items.end());
    for (TItem *I : Items) {
      int32_t Destino = I->GetID() + Paso;
      if (auto *P = dynamic_cast<TPatron *>(I)) {
        // A pattern changes places with the next one the filter shows.
        TPatron *Otro = Paso < 0 ? P->Anterior() : P->Proximo();
        if (!Otro)
          continue;
        // The neighbour's ID is used because the next ID may belong to a pattern that the filter
        // hides.
        Destino = Otro->GetID();
      }
      I->SetID(Destino);
    }
  }
  // The selection moves along with the block, so repeating the command carries the same items
  // further.
  S.Top += Paso;
  S.Bottom += Paso;
  G->SetSeleccion(S);
  SeleccionarDesdeGrid(G);
  if (Resultados)
    VaciarDeshacer();
}

// The factor is read before anything changes: empty text does nothing, and text that is not a
// number throws with no cell touched. Totals rows are cut off by FilasDatos.
void TChildWin::Multiplicar(const std::string &Texto) {
  ComprobarEdicion();
  std::string T = Texto::Recortar(Texto);
  if (T.empty())
    return;
  double Factor = 0;
  if (!TryStringToFloat(T, Factor))
    throw EVix(Rtl::Fmt(RSValorNoNumero.Texto(), T));
  TMiGrid *G = RejillaActual();
  if (!G)
    return;
  TRangoCeldas S = G->Seleccion();
  int32_t Arriba = std::max(S.Top, 1), Abajo = std::min(S.Bottom, FilasDatos());
  TLoteCambios Lote(&Documento);
  for (int32_t F = Arriba; F <= Abajo; ++F) {
    TItem *Item = ItemDeFila(F);
    if (!Item)
      continue;
    for (int32_t Col = std::max(S.Left, 1); Col <= S.Right; ++Col) {
      int32_t Codigo = CodigoColumna(G, G->CampoVisible(Col));
      if (Codigo <= 0)
        continue;
      double V = Factor * Item->GetProp(Codigo).ComoDouble();
      int32_t N = Codigo & 0xFF;
      // Whole-number fields stay whole: the nearest, halves to the even one.
      if (N == 4 || (N == 14 && Documento.GetRedondeo() != rTeorico))
        Item->SetProp(Codigo, Variant(static_cast<int32_t>(Rtl::RoundDouble(V))));
      else
        Item->SetProp(Codigo, Variant(V));
    }
  }
}

// In automatic mode Texto is ignored and each selected pattern sets its own repetition through
// MaximaRepeticion. Otherwise the number is read once, before the batch opens, and given to all
// the selected patterns.
void TChildWin::Repetir(bool Automatica, const std::string &Texto) {
  ComprobarEdicion();
  if (!InsPatron->HaySeleccion())
    return;
  Variant Valor;
  if (!Automatica) {
    std::string T = Texto::Recortar(Texto);
    if (T.empty())
      return;
    double N = 0;
    if (!TryStringToFloat(T, N))
      throw EVix(Rtl::Fmt(RSValorNoNumero.Texto(), T));
    Valor = Variant(N);
  }
  TLoteCambios Lote(&Documento);
  for (int32_t I = InsPatron->Primero(); I <= InsPatron->Ultimo(); ++I)
    if (TPatron *P = PatronDeFila(I)) {
      if (Automatica)
        P->MaximaRepeticion();
      else
        P->SetRepeticion(Valor);
    }
}

// The range check keeps the index within the eight options handled here; other types are ignored,
// and EtiquetaMarcada reads them as not marked.
void TChildWin::MarcarEtiquetas(int32_t Tipo, bool Mostrar) {
  if (Tipo < 0 || Tipo > 7)
    return;
  Documento.GetDibujo()->Opciones[static_cast<size_t>(Tipo)] = Mostrar;
  pbPatron->update();
}

bool TChildWin::EtiquetaMarcada(int32_t Tipo) const {
  return Tipo >= 0 && Tipo <= 7 && Documento.GetDibujo()->Opciones[static_cast<size_t>(Tipo)];
}

// Insertar has an effect on the item sheets alone. The solution sheet looks the row up, and the
// pattern sheet gives the current pattern whatever the row.
TItem *TChildWin::ObjetoDeFila(int32_t Fila, bool Insertar) {
  if (Hoja <= tbGrupos) {
    TCole *C = ColeccionActual();
    if (Insertar)
      return C->Insertar(Fila);
    return Fila >= 1 && Fila <= C->Contador() ? C->GetItem(Fila) : nullptr;
  }
  if (Hoja == tbSolucion)
    return PatronDeFila(Fila);
  if (Hoja == tbPatrones)
    return PatronActual();
  return nullptr;
}

// --- Status text ---------------------------------------------------------------------------

std::string TChildWin::TextoEstado() const {
  // Gives texts such as "Registro 3 de 12".
  auto Posicion = [](const std::string &Tipo, int32_t I, int32_t N) {
    return Tipo + " " + std::to_string(I) + " " + RSDe.Texto() + " " + std::to_string(N);
  };
  if (Hoja <= tbGrupos) {
    // Both tables are indexed by Hoja, so their order must follow the sheet enumeration: pieces,
    // materials, tapes, groups, from 0.
    static const TCadenaRecurso *const Vacias[] = {&RSNoHayPiezas, &RSNoHayMateriales, &RSNoHayCintas,
                                                   &RSNoHayGrupos};
    static const TCadenaRecurso *const Tipos[] = {&RSPieza, &RSMaterial, &RSCinta, &RSGrupo};
    TCole *C = ColeccionActual();
    TMiInspector *Ins = RejillaActual()->InspectorAsociado;
    if (C->Contador() == 0)
      return Vacias[Hoja]->Texto();
    if (Ins->HayVarios())
      return Ins->Resumen();
    if (C->GetIDActual() < 1)
      return {};
    return Posicion(Tipos[Hoja]->Texto(), C->GetIDActual(), C->Contador());
  }
  if (Hoja == tbSolucion || Hoja == tbPatrones) {
    int32_t F = InsPatron->GetContadorObjetos();
    std::string T;
    TPatron *P = PatronActual();
    // Position and count are both taken within the filter. The filter note is added after any of
    // these cases, so an empty list also shows that a filter may be the reason.
    if (F == 0)
      T = RSNoHayPatrones.Texto();
    else if (InsPatron->HayVarios())
      T = InsPatron->Resumen();
    else if (P && P->GetActivo())
      T = Posicion(RSPatron.Texto(), P->GetIndFiltro(), F);
    if (Documento.GetFiltroAplicado())
      T += " " + RSFiltroAplicado.Texto();
    return T;
  }
  if (Hoja == tbReportes) {
    if (GetContadorPaginasPreview() > 0)
      return Posicion(RSPaginaDe.Texto(), GetPaginaPreview(), GetContadorPaginasPreview());
    if (ReporteMostrado)
      return Posicion(RSRegistro.Texto(), sgReporte->Row(), sgReporte->GetContadorFilas());
    return RSNoHayRegistros.Texto();
  }
  TUbisVix *U = Documento.GetUbisVix();
  if (U->Contador() == 0)
    return RSNoHayUbicaciones.Texto();
  // Without a current location the text counts the selected rows, cut to the data: with 10
  // locations and rows 8 to 11 selected, 10 - 8 + 1 gives 3. A selection outside the data would
  // come out negative and is raised to 0.
  if (U->GetIDActual() < 1) {
    TRangoCeldas S = sgUbis->Seleccion();
    int32_t Sel = std::max(0, std::min(S.Bottom, U->Contador()) - std::max(S.Top, 1) + 1);
    return Rtl::Fmt(RSElementosSeleccionados.Texto(), U->Contador(), Sel);
  }
  return Posicion(RSUbicacion.Texto(), U->GetIDActual(), U->Contador());
}

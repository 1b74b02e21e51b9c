// ChildWinPortapapeles.cpp - the job window's item commands: add, insert and
// delete items, and copy, cut and paste grid cells and cut subtrees. A cut
// subtree travels as a small job of its own in hexadecimal text, marked
// "%DRAVO%", with the stamps of its pieces so that pasting finds them again.
#include "shell/ChildWin.h"

#include "grid/Inspector.h"
#include "grid/MiGrid.h"

#include "model/Dravo.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Recursos.h"
#include "model/Rtl.h"
#include "model/Servicios.h"
#include "model/VixExcepciones.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"

#include <QApplication>
#include <QClipboard>

#include <sstream>

// Each command that changes the job calls ComprobarEdicion first and then acts on the collection,
// grid or node current in the sheet on show. Eliminar, PegarDravo and the cell paste in Pegar make
// their changes inside a TLoteCambios on Documento. Copying and pasting meet only in the
// clipboard's text: text that starts with the mark goes from CopiarDravo to PegarDravo, and other
// text is split into rows and cells for the current grid. Cortar is Copiar followed by a removal.
const TCadenaRecurso RSSeguroEliminar{"RSSeguroEliminarElementos", "¿Seguro desea eliminar %d elementos?"};
const TCadenaRecurso RSSeguroEliminarUno{"RSSeguroEliminarElemento", "¿Seguro desea eliminar el elemento?"};
const TCadenaRecurso RSNoCabe{"RSSemiproductoNoCabe", "El semiproducto copiado no cabe en el seleccionado"};

namespace {
constexpr const char *MarcaDravo = "%DRAVO%";
}

// Sheets up to tbGrupos, and tbUbicaciones, work on their own collection; on the others, adding
// and inserting act on the patterns. Eliminar does not come through here, as it goes by the grid
// on show.
TCole *TChildWin::ColeccionComandos() const {
  if (Hoja <= tbGrupos || Hoja == tbUbicaciones)
    return ColeccionActual();
  return Documento.GetPatrones();
}

void TChildWin::Adicionar() {
  ComprobarEdicion();
  ColeccionComandos()->Agregar();
}

void TChildWin::Insertar() {
  ComprobarEdicion();
  TCole *C = ColeccionComandos();
  // Positions count from 1, so a current ID of 0, as Eliminar leaves in an emptied collection,
  // inserts at the front.
  C->Insertar(std::max(1, C->GetIDActual()));
}

void TChildWin::Eliminar(bool Preguntar) {
  ComprobarEdicion();
  TMiGrid *G = RejillaActual();
  if (!G)
    return;
  TRangoCeldas S = G->Seleccion();
  // The selection is clipped to the data rows: rows 3 to 8 over 5 rows of data become 3 to 5, so N
  // is 3. A selection wholly outside the data gives N below 1 and deletes nothing.
  int32_t Arriba = std::max(S.Top, 1), Abajo = std::min(S.Bottom, FilasDatos());
  int32_t N = Abajo - Arriba + 1;
  if (N < 1)
    return;
  std::string Pregunta = N == 1 ? RSSeguroEliminarUno.Texto() : Rtl::Fmt(RSSeguroEliminar.Texto(), N);
  if (Preguntar && Host().MsgConfirmar(Pregunta, mrNo, false) != mrYes)
    return;
  TCole *C = ColeccionActual();
  {
    TLoteCambios Lote(&Documento);
    if (G == sgResultados) {
      std::vector<TItem *> Patrones;
      // The patterns are looked up for the whole range before the first is deleted, since a
      // deletion could change which pattern a row stands for. Rows without a pattern give null and
      // are passed over.
      for (int32_t F = Arriba; F <= Abajo; ++F)
        Patrones.push_back(PatronDeFila(F));
      for (TItem *P : Patrones)
        if (P)
          P->Eliminar();
    } else {
      // The collection closes up after each deletion: the same row each time.
      for (int32_t K = 0; K < N && Arriba <= C->Contador(); ++K)
        C->Eliminar(Arriba);
    }
  }
  // The item that moved up into the first deleted row becomes current, or the last one if the end
  // was deleted. Deleting rows 3 to 5 of 5 leaves 2 items and makes 2 current; an emptied
  // collection gets 0.
  C->SetIDActual(std::min(Arriba, C->Contador()));
}

// Builds a job with one material, one pattern and the pieces the current node uses, and returns
// the mark followed by its hexadecimal text. Without a current node the result is empty, which
// Copiar takes as nothing to copy.
std::string TChildWin::CopiarDravo() const {
  TDravo *N = NodoActual();
  if (!N)
    return {};
  TVix Copia;
  TMaterial *M = Copia.GetMateriales()->Agregar();
  // The material takes the node's size because PegarDravo reads it back to test the fit and place
  // its cuts.
  M->SetLargo(static_cast<float>(N->GetLargo()));
  M->SetAncho(static_cast<float>(N->GetAncho()));
  Copia.GetMateriales()->SetIDActual(1);
  // The subtree's pieces, in the source's order, with their stamps.
  std::vector<TPieza *> Usadas;
  N->GetPatron()->Recorrer(ocPreOrden, [&](TDravo *) {});
  std::string Series;
  // Flags are indexed by piece ID, which starts at 1, so slot 0 stays unused. A piece placed
  // several times sets the same flag and is copied once.
  std::vector<bool> Vistas(static_cast<size_t>(Documento.GetPiezas()->Contador()) + 1);
  std::function<void(TDravo *)> Marcar = [&](TDravo *X) {
    if (!X)
      return;
    if (TPieza *P = X->GetPieza())
      if (P->GetID() >= 1 && static_cast<size_t>(P->GetID()) < Vistas.size())
        Vistas[static_cast<size_t>(P->GetID())] = true;
    Marcar(X->GetIzq());
    Marcar(X->GetDer());
  };
  Marcar(N);
  for (int32_t I = 1; I <= Documento.GetPiezas()->Contador(); ++I)
    if (Vistas[static_cast<size_t>(I)]) {
      TPieza *P = Documento.GetPiezas()->GetItem(I);
      auto C = std::make_unique<TPieza>(*P);
      // Only the duplicate loses the eoCopiado bit; the job's own piece keeps its state.
      C->Estado &= static_cast<TEstadoObjeto>(~eoCopiado);
      C->SetVix(&Copia);
      Copia.GetPiezas()->Agregar(std::move(C));
      // The stamps are written in the order the pieces are added, as in "12;7;", because
      // PegarDravo matches them by position.
      Series += std::to_string(P->GetSerie()) + ";";
    }
  TPatron *Pat = Copia.GetPatrones()->Agregar(std::make_unique<TPatron>(&Copia, M));
  Pat->GetRaiz()->Reemplazar(*N);
  Copia.SetOtrosDatos(Series);
  return MarcaDravo + Copia.WriteToHexStr();
}

void TChildWin::Copiar() {
  // A focused grid takes precedence and copies its cells. Otherwise the subtree is copied, and
  // without one the clipboard keeps what it had.
  if (auto *G = qobject_cast<TMiGrid *>(ControlActivo())) {
    G->CopiarSeleccion();
    return;
  }
  std::string T = CopiarDravo();
  if (!T.empty())
    QApplication::clipboard()->setText(QString::fromStdString(T));
}

void TChildWin::Cortar() {
  ComprobarEdicion();
  // Copying has to come first, while the node or rows still hold their content. The rows then go
  // without a question.
  Copiar();
  if (Hoja >= tbSolucion) {
    if (TDravo *N = NodoActual())
      N->Clear();
  } else {
    Eliminar(false);
  }
}

bool TChildWin::PuedePegar() const {
  QString T = QApplication::clipboard()->text();
  if (T.isEmpty() || T.startsWith("%FORMA%") || T.startsWith("%POLOS%"))
    return false;
  // Marked text needs only a current pattern, whichever sheet is on show; plain text needs a
  // focused grid in a sheet before tbSolucion.
  if (T.startsWith(MarcaDravo))
    return HayPatronActual();
  return Hoja < tbSolucion && qobject_cast<TMiGrid *>(ControlActivo()) != nullptr;
}

void TChildWin::PegarDravo(const std::string &Texto) {
  TVix Copia;
  // Skips the 7 characters of the mark.
  Copia.ReadFromHexStr(Texto.substr(7));
  TDravo *Destino = NodoActual();
  if (!Destino || Copia.GetMateriales()->Contador() < 1 || Copia.GetPatrones()->Contador() < 1)
    return;
  double L = Copia.GetMaterial(1)->GetLargo(), A = Copia.GetMaterial(1)->GetAncho();
  // The size is tested before Clear, so a refused paste leaves the target as it was.
  if (GT(L, Destino->GetLargo()) || GT(A, Destino->GetAncho()))
    throw EVix(RSNoCabe.Texto());
  TLoteCambios Lote(&Documento);
  Destino->Clear();
  // Cuts the target down to the copied size where it is larger and can be cut. For a 40 by 30
  // subtree in a 100 by 60 node, a vertical cut at 40 is followed by a horizontal one at 30 in its
  // left node. Where no cut is made, the node is used as it stands.
  if (GT(Destino->GetLargo(), L) && Destino->CanCutVer() && Destino->CutVertical(L))
    Destino = Destino->GetIzq();
  if (GT(Destino->GetAncho(), A) && Destino->CanCutHor() && Destino->CutHorizontal(A))
    Destino = Destino->GetIzq();
  // The pieces get back the stamps they had where they were copied.
  TPatron *Pat = Copia.GetPatron(1);
  const std::vector<TPieza *> &Piezas = Pat->GetPiezas();
  std::stringstream Series(Copia.GetOtrosDatos());
  std::string Numero;
  // Stops at the shorter of the two lists; a number that cannot be read leaves its piece's stamp
  // alone.
  for (size_t K = 0; K < Piezas.size() && std::getline(Series, Numero, ';'); ++K) {
    int32_t S = 0;
    if (Rtl::TryStrToInt(Numero, S))
      Piezas[K]->SetSerie(S);
  }
  Destino->Reemplazar(*Pat->GetRaiz());
}

void TChildWin::Pegar() {
  ComprobarEdicion();
  std::string T = QApplication::clipboard()->text().toStdString();
  if (T.rfind(MarcaDravo, 0) == 0) {
    PegarDravo(T);
    return;
  }
  TMiGrid *G = RejillaActual();
  if (!G || Hoja >= tbSolucion)
    return;
  auto Filas = TReglasGrid::PartirTexto(T);
  TRangoCeldas S = G->Seleccion();
  int32_t Top = std::max(S.Top, 1), Left = std::max(S.Left, 1);
  TRangoCeldas Escrito{Left, Top, Left, Top};
  {
    TLoteCambios Lote(&Documento);
    TCole *C = ColeccionActual();
    for (size_t K = 0; K < Filas.size(); ++K) {
      int32_t Fila = Top + static_cast<int32_t>(K);
      // Rows past the selection or past the end of the collection are asked for as new. With rows
      // 2 and 3 selected, a third pasted row goes to row 4 with Nueva true.
      bool Nueva = Fila > S.Bottom || Fila > C->Contador();
      TItem *Obj = ObjetoDeFila(Fila, Nueva);
      if (!Obj)
        continue;
      for (size_t J = 0; J < Filas[K].size(); ++J) {
        int32_t Col = Left + static_cast<int32_t>(J);
        TCampo *Campo = G->CampoVisible(Col);
        // A value over a read-only or absent column is dropped, not moved along, so the later
        // values keep their columns.
        if (!Campo || Campo->GetEstilo() == ecSoloLectura)
          continue;
        TPropiedad *P = G->InspectorAsociado->Propiedad(Campo->GetIDUsuario());
        if (P && P->GetIDUsuario() > 0 && !P->SoloLectura())
          EscribirPropiedad(Obj, P->GetIDUsuario(), Filas[K][J]);
        Escrito.Right = std::max(Escrito.Right, Col);
      }
      Escrito.Bottom = Fila;
    }
  }
  // Selects the range the paste covered, once the batch has ended.
  G->SetSeleccion(Escrito);
  SeleccionarDesdeGrid(G);
}

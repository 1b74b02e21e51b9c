// ChildWin.h - the body of a job window: the item sheets with their grids,
// the inspectors bound to them, and the observer of the job's events.
//
// Neither the grids nor the inspectors hold data: every cell and value is
// read and written here, through the job objects' numbered properties, and
// every change comes back as the job's change event at the end of a batch.
#pragma once

#include <QWidget>

#include <array>

#include <cstdint>
#include <string>

class QPainter;
class QRect;
class QTabWidget;
class TCampo;
class TCole;
class TItem;
class TMiGrid;
class TMiInspector;
class TMotorCalc;
class TObjeto;
class TPropiedad;
class TVix;

class TChildWin : public QWidget {
  Q_OBJECT
public:
  // Binds itself to the job's events; the job must outlive the binding
  // (Desenlazar, or the destructor, undoes it).
  TChildWin(TVix &Vix, QWidget *Padre = nullptr);
  ~TChildWin() override;
  // Leaves the job's events alone from now on.
  void Desenlazar();

  TVix &Vix() const { return Documento; }
  TMiGrid *sgPiezas = nullptr, *sgMateriales = nullptr, *sgCintas = nullptr, *sgGrupos = nullptr;
  TMiInspector *InsPieza = nullptr, *InsMaterial = nullptr, *InsCinta = nullptr, *InsGrupo = nullptr;
  QTabWidget *pcVistas = nullptr, *pcInspector = nullptr;
  QWidget *pnInspector = nullptr;

  // The change observer, for the job's AlModificar.
  void VixAlModificar(TObjeto *Obj);
  void VixAntesCalcular(TMotorCalc *Motor);
  void VixAlCalcular(TMotorCalc *Motor);
  // Enables or disables the inspector panel and the sheets together.
  void HabilitarEdicion(bool Habilitar);
  // Deletes the items of the selected rows of a grid, in one change batch.
  void EliminarFilas(TMiGrid *Grid);
  // Sorts the grid's collection by its current column (Direccion 1 or -1).
  void Ordenar(TMiGrid *Grid, int32_t Direccion);
  // The text to the object's property: the model converts and validates.
  void EscribirPropiedad(TObjeto *Obj, int32_t Codigo, const std::string &Texto);

  // The sheet index of the current sheet (0 pieces, 1 materials, 2 edge bands, 3 groups).
  int32_t HojaActual() const;
  void MostrarHoja(int32_t Indice);

private:
  // Every sheet's grid, in sheet order.
  std::array<TMiGrid *, 4> Grids() const { return {sgPiezas, sgMateriales, sgCintas, sgGrupos}; }
  void CrearFilasInspector(TMiInspector *Ins, TItem &Muestra);
  void EnlazarGrid(TMiInspector *Ins, TMiGrid *Grid, TCole *Cole);
  void EnlazarEventos(TMiInspector *Ins, TMiGrid *Grid, TCole *Cole);
  void ActualizarFilas(TMiGrid *Grid);
  void ActualizarItem(TItem *Item, TMiGrid *Grid);
  void RefrescarTodo();
  void SeleccionarDesdeGrid(TMiGrid *Grid);
  TMiGrid *GridDe(const TCole *Cole) const;
  // Refuses any edit while a calculation runs on the job.
  void ComprobarEdicion() const;
  std::string LeerPropiedad(TObjeto *Obj, TPropiedad &Prop);
  // Boolean cells as check boxes: a false one empty, a true one ticked.
  void DibujarCasilla(TMiGrid *Grid, std::string &Valor, const QRect &R, QPainter &Lienzo, bool &Hecho);

  TVix &Documento;
  bool Enlazado = true, Sincronizando = false;
};

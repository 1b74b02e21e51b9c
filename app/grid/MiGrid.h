// MiGrid.h - TMiGrid, the program's virtual data grid: a category header over
// a table view whose rows are a bare count and whose cells are read from and
// written to the owner through the events of TReglasGrid.
#pragma once

#include "grid/Campos.h"
#include "shell/MiDclGlobals.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QWidget>

#include <functional>

class QItemSelection;
class QPainter;
class QStyleOptionViewItem;
class TCole;
class TMiGrid;
class TMiInplaceEdit;
class TMiInspector;

// The item model the view draws: every cell goes through the grid's rules.
class TModeloGrid : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit TModeloGrid(TMiGrid *Grid);
  int rowCount(const QModelIndex &Padre = {}) const override;
  int columnCount(const QModelIndex &Padre = {}) const override;
  QVariant data(const QModelIndex &I, int Rol) const override;
  QVariant headerData(int Seccion, Qt::Orientation O, int Rol) const override;
  Qt::ItemFlags flags(const QModelIndex &I) const override;
  void Reiniciar();
  void FilaCambiada(int Fila);
  void TodoCambiado();
  // Grows or shrinks the rows to N, keeping an open editor where it is.
  void CambiarFilas(int Antes, int N, const std::function<void()> &Aplicar);

private:
  TMiGrid *Grid;
};

// The table itself: keys, clicks on the fixed column, Enter moves.
class TVistaGrid : public TBaseGrid {
  Q_OBJECT
public:
  explicit TVistaGrid(TMiGrid *Grid);
  // Closes an open editor without committing.
  void Cerrar();
  bool Editando() const { return state() == EditingState; }

protected:
  void keyPressEvent(QKeyEvent *E) override;
  void mouseReleaseEvent(QMouseEvent *E) override;
  void mouseMoveEvent(QMouseEvent *E) override;
  void paintEvent(QPaintEvent *E) override;
  void closeEditor(QWidget *Editor, QAbstractItemDelegate::EndEditHint Pista) override;
  void scrollContentsBy(int DX, int DY) override;

private:
  // Tab and Shift+Tab: one column along the current row (Lado 1 or -1).
  void MoverEnFila(int Lado);
  TMiGrid *Grid;
  QPersistentModelIndex CeldaHint; // the cell of the last truncation hint
  bool SaltarHint = false;
  friend class TMiGrid;
};

// The strip of category sections above the columns.
class TCabeceraGrid : public QWidget {
  Q_OBJECT
public:
  explicit TCabeceraGrid(TMiGrid *Grid);
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *E) override;
  void mouseMoveEvent(QMouseEvent *E) override;
  void mousePressEvent(QMouseEvent *E) override;
  void mouseReleaseEvent(QMouseEvent *E) override;

private:
  // The section whose right border lies within 3 pixels of x, -1 when none.
  int SeccionEnBorde(int X) const;
  QRect RectSeccion(int S) const;
  TMiGrid *Grid;
  int Arrastrando = -1;
};

class TMiGrid : public QWidget, public TReglasGrid {
  Q_OBJECT
public:
  explicit TMiGrid(QWidget *Padre = nullptr);
  ~TMiGrid() override;

  void SetContadorFilas(int32_t N) override;
  // Current cell in grid numbering (row 1 = first data row).
  int32_t Row() const;
  int32_t Col() const;
  void SetRow(int32_t Fila);
  void SetCelda(int32_t Columna, int32_t Fila);
  // The selection's bounding rectangle, or the current cell without one.
  TRangoCeldas Seleccion() const;
  void SetSeleccion(const TRangoCeldas &R);
  void RefrescarFila(int32_t Fila);
  void Refrescar();
  bool EnEdicion() const;
  // Opens the editor on the current cell, as Enter or a double-click does.
  void AbrirEdicion();
  void CerrarEdicion();
  // Selected cells to the clipboard as tab-separated rows.
  void CopiarSeleccion();
  // Widens Campo's design width to hold its caption in the header's font:
  // design widths were meant for a much smaller font. Call before the
  // design is kept (GuardarDefecto), so a width the user stores still wins.
  void AnchoParaTitulo(TCampo &Campo) const;
  // Widens every visible column to its caption and to the texts of its
  // first rows (at most Filas), in the fonts they are drawn in; it never
  // narrows one, and the widths are not the user's: no AlCambiarAncho.
  void AnchoParaContenido(int32_t Filas = 500);
  // The context the column and category captions are translated in where
  // they are shown; none shows them as written. The fields keep their own
  // captions, which stay the keys of stored designs and lookups.
  const char *ContextoTitulos = nullptr;
  // A caption as the header shows it.
  QString TituloVisible(const std::string &Titulo) const;

  TVistaGrid *Vista() const { return VistaTabla; }
  TMiInplaceEdit *Editor() const { return Delegado; }

  // Colours of ordinary text, of selected cells and of the current row's other cells.
  QColor ColorTexto{Qt::black}, ColorSeleccion{0xA6, 0xCA, 0xF0}, ColorActual{0xFF, 0xFF, 0xE1};

  // Events besides those of the rules.
  // Every cell drawn, after its colours are set and before its text; Hecho
  // skips the default text.
  std::function<void(int32_t Fila, TCampo &Campo, std::string &Valor, const QRect &R, QPainter &Lienzo,
                     bool Seleccionada, bool &Hecho)>
      AlDibujarCampo;
  std::function<void(int32_t Fila, TCampo &Campo)> AlPulsarEllipsis;
  TEventoNotificarGrid AlCambiarSeleccion, AlQuererAdicionar, AlActualizar;
  // How a failed commit is shown; the application's message box when unset.
  std::function<void(const std::string &)> AlMostrarError;

  // Owner slots the grid never reads.
  TMiInspector *InspectorAsociado = nullptr;
  TCole *ColeccionAsociada = nullptr;

private:
  friend class TModeloGrid;
  friend class TVistaGrid;
  friend class TCabeceraGrid;
  bool ConfirmarTexto(const QModelIndex &I, const QString &Texto);
  bool DibujarCelda(QPainter *P, const QStyleOptionViewItem &Opcion, const QModelIndex &I);
  void ColumnasCambiadas();
  void SeleccionCambiada();

  TModeloGrid *Modelo = nullptr;
  TVistaGrid *VistaTabla = nullptr;
  TCabeceraGrid *Cabecera = nullptr;
  TMiInplaceEdit *Delegado = nullptr;
  TRangoCeldas SeleccionPrevia{-1, -1, -1, -1};
  int32_t Ancla = -1;
  bool Confirmando = false, UltimaConfirmacion = true, AplicandoAnchos = false;
};

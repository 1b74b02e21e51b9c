// Inspector.h - TMiInspector, the program's property inspector: an object
// selector above a name/value grid whose rows and values come from the rules
// of TReglasInspector and the owner's events.
#pragma once

#include "grid/Propiedades.h"
#include "shell/MiDclGlobals.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QIcon>
#include <QWidget>

class QComboBox;
class QPainter;
class QRect;
class TMiGrid;
class TMiInplaceEdit;
class TMiInspector;

class TModeloInspector : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit TModeloInspector(TMiInspector *Inspector);
  int rowCount(const QModelIndex &Padre = {}) const override;
  int columnCount(const QModelIndex &Padre = {}) const override;
  QVariant data(const QModelIndex &I, int Rol) const override;
  Qt::ItemFlags flags(const QModelIndex &I) const override;
  void Reiniciar();
  void FilaCambiada(int Fila);

private:
  TMiInspector *Inspector;
};

// The name/value grid: values stale since the last change are re-read on paint.
class TInspGrid : public TBaseGrid {
  Q_OBJECT
public:
  explicit TInspGrid(TMiInspector *Inspector);

protected:
  void paintEvent(QPaintEvent *E) override;
  void keyPressEvent(QKeyEvent *E) override;
  void mousePressEvent(QMouseEvent *E) override;
  void mouseMoveEvent(QMouseEvent *E) override;
  void mouseReleaseEvent(QMouseEvent *E) override;
  void mouseDoubleClickEvent(QMouseEvent *E) override;
  void resizeEvent(QResizeEvent *E) override;

private:
  void Enter();
  // Within 3 pixels of the border between the caption and value columns.
  bool EnBorde(int X) const;
  TMiInspector *Inspector;
  bool ArrastrandoBorde = false;
};

class TMiInspector : public QWidget, public TReglasInspector {
  Q_OBJECT
public:
  explicit TMiInspector(QWidget *Padre = nullptr);
  ~TMiInspector() override;

  bool GetSelectorVisible() const;
  void SetSelectorVisible(bool Visible);
  // Re-reads the stale values now (what the next paint would do).
  void Refrescar() { RefrescarSiViejos(); }
  // The text a row's value cell shows (through AlMostrarProp).
  QString TextoValor(int32_t Fila) const;
  // Moves to a row's value and opens its editor unless the row is read-only.
  void MostrarPropiedad(int32_t Indice);
  void AbrirEdicion(int32_t Fila);
  void SetAnchoNombres(int Ancho);
  // The context the row captions are translated in where they are shown;
  // none shows them as written. The rows keep their own captions, which stay
  // the keys of stored designs and lookups.
  const char *ContextoTitulos = nullptr;
  // A row's caption as its caption cell shows it.
  QString TituloVisible(const std::string &Titulo) const;

  QComboBox *Selector() const { return CajaSelector; }
  TInspGrid *Grid() const { return Rejilla; }
  std::function<void(const std::string &)> AlMostrarError;
  // The object list's thumbnails: drawn by AlDibujarItem for objects Desde to
  // Hasta, which must all be valid; kept until drawn again.
  void DibujarIconos(int32_t Desde, int32_t Hasta);
  void SetIcono(int32_t I, const QIcon &Icono);
  // Draws an object's thumbnail for the object list (none: names only).
  std::function<void(TObjeto *Obj, QPainter &Lienzo, const QRect &R, bool Seleccionado)> AlDibujarItem;
  // Colour cues of a row's value for the object shown (none: the default colours).
  std::function<void(TObjeto *Obj, TPropiedad &Prop, QColor &Fondo, QColor &Texto)> AlColorearProp;

  // Owner slot the inspector never reads.
  TMiGrid *GridAsociado = nullptr;

private:
  friend class TModeloInspector;
  friend class TInspGrid;
  bool ConfirmarTexto(const QModelIndex &I, const QString &Texto);
  void RellenarSelector();

  std::vector<QIcon> Iconos;
  QComboBox *CajaSelector = nullptr;
  TInspGrid *Rejilla = nullptr;
  TModeloInspector *Modelo = nullptr;
  TMiInplaceEdit *Delegado = nullptr;
  bool Confirmando = false;
};

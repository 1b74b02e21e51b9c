// EditorGra.h - the base of the graphic editors: canvas, view, rubber band,
// the one-byte state machine of their commands, selection, undo, redo and
// the clipboard frame.
//
// An editor edits an object of an open job in place: there is no copy and
// no "apply". What is edited, and how it is drawn, selected, changed and
// copied, comes from the derived editor through the virtual operations
// below. Overlays (rubber band, cross-hair, grips) are state: every paint
// draws the objects, then combines the rubber band's mask with the screen by
// exclusive-or, so a repaint never loses them.
#pragma once

#include "model/VixTypes.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QMouseEvent;
class QPainter;
class QScrollBar;
class QToolBar;
class QWheelEvent;
class TCajaPintura;
class TCommandCombo;
class TDibScreen;
class TObjeto;
class TPunto;
class TVix;

class TEditorGra : public QWidget {
  Q_OBJECT
public:
  // State codes the base knows; the derived editors number their own steps.
  enum : uint8_t {
    esInactivo = 0,
    esMover = 37, esCopiar = 39, esRotar = 41, esEscalar = 43, esReflejar = 46, esMatrizRect = 48,
    esMatrizPol = 52, esBaseUbi = 57,
    esSelRect1 = 58, esSelRect2 = 59, esSelLinea1 = 60, esSelLinea2 = 61,
    esZoom1 = 62, esZoom2 = 63, esEncuadre = 64, esEncuadreDer = 65, esPegar = 66,
  };

  explicit TEditorGra(QWidget *Padre = nullptr);
  ~TEditorGra() override;

  bool Editando() const { return VixEditado != nullptr; }
  TVix *GetVixEditado() const { return VixEditado; }
  TDibScreen *GetDib() const { return Dib.get(); }
  TCajaPintura *Lienzo() const { return pbLienzo; }
  TCommandCombo *Entrada() const { return cbInput; }
  QLabel *Coordenadas() const { return stCoord; }
  QToolBar *BarraEditar() const { return tbrEditar; }
  // The editor's actions by name ("AEUndo", "AVZoomAll", ...).
  QAction *Accion(const QString &Nombre) const;
  // Enables every action by its rule; run after each step.
  void ActualizarAcciones();

  // --- State machine --------------------------------------------------------------------
  uint8_t GetEstado() const { return Estado; }
  void SetEstado(uint8_t Codigo);
  // A click, a typed point or a command that takes the cursor point.
  void Aceptar();
  // Esc: clears the selection when idle, gives an interrupted command back
  // after a view state, else ends the command.
  virtual void Cancelar();
  // Ends the edit: the command is cancelled, the selection cleared, the
  // device and the stacks freed, and the editor leaves its job window.
  void Cerrar();

  // --- Cursor ---------------------------------------------------------------------------
  // The cursor to a canvas point; the world point follows, snapped by the editor.
  virtual void MoverCursor(int32_t X, int32_t Y);
  const TRPoint &GetPuntoReal() const { return PuntoReal; }
  void SetPuntoReal(const TRPoint &P) { PuntoReal = P; }

  // --- View -----------------------------------------------------------------------------
  void SetVista(const TRRect &R, bool Apilar);
  void ZoomTodo();
  void Encajar();
  void Zoom(double Factor);
  void ZoomEn(const QPoint &Punto, double Factor);
  void ZoomPrevio();
  void ZoomVentana(const TPoint &C1, const TPoint &C2);
  bool PuedeZoom(double Factor) const;
  // The scroll bars over the union of the objects' extents and the view,
  // in canvas pixels: page = the view, position = its left (top) edge.
  void AjustarBarras();
  QScrollBar *BarraH() const { return sbH; }
  QScrollBar *BarraV() const { return sbV; }

  // --- Selection --------------------------------------------------------------------------
  bool HaySeleccion() const { return !Seleccion.empty(); }
  const std::vector<TPunto *> &GetSeleccion() const { return Seleccion; }
  TRRect GetRectSeleccion();
  void InvalidarRectSeleccion() { RectSeleccionValido = false; }
  // The hit test of the device's selection mode between two canvas points.
  void Seleccionar(const TPoint &P1, const TPoint &P2);
  // The job window calls this for every selection change of an edited object.
  virtual void AlSeleccionarPunto(TPunto *Punto);
  virtual void QuitarSeleccion();
  void EliminarSeleccion();
  void DescomponerSeleccion();

  // --- Undo and clipboard ------------------------------------------------------------------
  // A copy of Obj made by its own class's copy constructor.
  void ApilarDeshacer(TObjeto *Obj);
  void ApilarRehacer(TObjeto *Obj);
  virtual void Deshacer();
  void Rehacer();
  virtual bool PuedeDeshacer() const;
  bool PuedeRehacer() const { return Estado == esInactivo && !PilaRehacer.empty(); }
  void Cortar();
  // The clipboard text without the editor's prefix into the scratch job,
  // then the insertion point is asked.
  void PegarPortapapeles();
  bool PuedePegar() const;
  void InsertarPegado(const TRPoint &Delta);
  TVix *GetVixPegado() const { return VixPegado.get(); }

  // The world rectangle grown by 5 pixels is repainted.
  void Invalidar(const TRRect &R);
  void InvalidarTodo();

  // Docking into the job window, set by the main window.
  std::function<void(TEditorGra *)> AlAcoplar, AlDesacoplar;
  // The main window's options command ("Opciones...").
  std::function<void()> AlOpciones;
  // The editor's main menu as it joins the main window's menu bar while
  // docked: "Editar", "Seleccionar", "Vista", "Herramientas" and "Cerrar".
  std::vector<QAction *> MenuPrincipal() const;

protected:
  // --- What the derived editor supplies ------------------------------------------------------
  virtual TRRect GetRectTodo() = 0;
  virtual TRRect GetRectObjetos() = 0;
  virtual void MostrarPaso(uint8_t &Codigo) = 0;
  virtual void AlCambiarEstado();
  virtual void DibujarGomaPaso() = 0;
  virtual void MostrarRejilla() {}
  virtual void OcultarRejilla() {}
  virtual void AjustarCursor() {}
  virtual void MostrarCoordenadas();
  virtual void SetMensaje(const QString &Texto) = 0;
  virtual void AceptarPunto() {}
  virtual void AlCambiarSeleccion() { SeleccionCambiada = false; }
  virtual void SeleccionarTodo(bool Invertir) = 0;
  virtual void DibujarSeleccionables() = 0;
  virtual bool HayObjetos() = 0;
  virtual QMenu *AsignarMenuContextual();
  virtual void Pintar(QPainter &P) = 0;
  // Exclusive-or overlays drawn over the picture (cross-hair, grips).
  virtual void PintarIndicadores(QPainter &P);
  virtual void CancelarComando() {}
  // False once the edited object is gone (its job closed under the editor):
  // the edit then ends without touching it.
  virtual bool ObjetoVivo() const { return true; }
  // Ends the edit at once when the edited object is gone; true when it is.
  bool Abandonado();
  void Editar(std::unique_ptr<TDibScreen> ADib, TVix *AVix);
  virtual void Terminar();
  virtual bool Descomponer() = 0;
  virtual bool PuedeEliminar() { return HaySeleccion(); }
  virtual void Eliminar() = 0;
  virtual void Restaurar(std::unique_ptr<TObjeto> Copia, bool Rehacer) = 0;
  virtual bool EsPortapapeles(const std::string &Prefijo) const = 0;
  virtual void Copiar() = 0;
  virtual void Pegar(const TRPoint &Delta) = 0;
  // A click on the canvas; the base accepts it outside the idle state.
  virtual void Clic();
  // Whether the derived editor's action named is enabled; the base's rules
  // come first.
  virtual bool AccionHabilitada(const QString &Nombre);
  // The top stack copy, for the derived editor's Restaurar.
  std::unique_ptr<TObjeto> TomarCopia(bool DeRehacer);
  QAction *NuevaAccion(const QString &Nombre, const QString &Titulo, const QKeySequence &Atajo,
                       std::function<void()> Ejecutar, QToolBar *Barra = nullptr);

  // The base point's steps: the command's first step, which may take its point at once.
  static bool PideBase(uint8_t Codigo);

  uint8_t Estado = esInactivo;
  uint8_t EstadoPrevio = esInactivo;
  std::unique_ptr<TDibScreen> Dib;
  TVix *VixEditado = nullptr;
  TPoint EsquinaZoom{}, EsquinaZoom2{};
  TPoint PuntoCanvas{}, PuntoPulsado{};
  TRPoint PuntoReal{}, PuntoBase{}, PrimerPuntoSel{};
  bool VistaInicial = false, BotonPulsado = false, SeleccionCambiada = false, Arrastrando = false;
  Qt::MouseButton BotonArrastre = Qt::NoButton;
  std::vector<TPunto *> Seleccion;
  std::vector<TRRect> VistasPrevias;

  TCommandCombo *cbInput = nullptr;
  QLabel *stCoord = nullptr;
  QToolBar *tbrZoom = nullptr, *tbrEditar = nullptr;
  class QHBoxLayout *FilaBarras = nullptr; // the tool bars' row
  class QHBoxLayout *FilaEstado = nullptr; // the status row
  bool Desplazando = false;                // a scroll bar is being dragged
  QMenu *PMZoom = nullptr, *PMSeleccionar = nullptr;
  QMenu *MenuEditar = nullptr, *MenuSeleccionar = nullptr, *MenuVista = nullptr, *MenuHerramientas = nullptr;
  // The drawing aids' toggles, under "Herramientas".
  QMenu *MenuOpciones = nullptr;

private:
  void PintarLienzo(QPainter &P);
  void Redimensionar();
  void Pulsar(QMouseEvent *E);
  void MoverRaton(QMouseEvent *E);
  void Soltar(QMouseEvent *E);
  void Rueda(QWheelEvent *E);
  void ConfigurarLienzo();
  void Desplazar(bool Horizontal, int Posicion);

  QScrollBar *sbH = nullptr, *sbV = nullptr;
  bool AjustandoBarras = false;

  TCajaPintura *pbLienzo = nullptr;
  TRRect RectSeleccion{};
  bool RectSeleccionValido = false;
  std::vector<std::unique_ptr<TObjeto>> PilaDeshacer, PilaRehacer;
  std::unique_ptr<TVix> VixPegado;
  std::map<QString, QAction *> Acciones;
};

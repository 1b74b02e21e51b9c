// EditorForma.h - the shape editor: the free shape of one piece edited in
// place, contour by contour.
//
// Contours are drawn step by step (lines, arcs by centre and angle, by radius
// and point, tangent, through three points, freehand, curves from a script)
// or added as standard figures (circles, rectangles, slots); the contour
// copies (references) are selected, moved, copied, rotated, scaled and
// reflected; single vertices and arcs are stretched through their grips.
// Points and values are typed on the command line, with Teskal expressions
// in parentheses. Every change is one change batch of the job and pushes a
// copy of the shape onto the editor's own undo stack.
#pragma once

#include "editors/EditorGra.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TContorno;
class TDibForma;
class TForma;
class TRefCon;
class TSegmento;

class TEditorForma : public TEditorGra {
  Q_OBJECT
public:
  // Steps of the shape editor's commands.
  enum : uint8_t {
    esContorno = 1, esLinea = 2, esArcoCentro = 3, esArcoRadio = 4, esArcoTan = 5, esArco2Puntos = 6,
    esArcoAngulo = 7, esArcoRadioPunto = 8, esArcoPunto = 9, esArcoTanPunto = 10, esArco3Punto = 11,
    esManoComienzo = 12, esManoFin = 13,
    esCirculoCentro = 14, esCirculoRadio = 15, esCirculo2P1 = 16, esCirculo2P2 = 17,
    esCirculo3P1 = 18, esCirculo3P2 = 19, esCirculo3P3 = 20,
    esCirculoTan1 = 21, esCirculoTan2 = 22, esCirculoTan3 = 23,
    esRect1 = 24, esRect2 = 25, esElon1 = 26, esElon2 = 27, esElon3 = 28,
    esElonCurvo1 = 29, esElonCurvo2 = 30, esElonCurvo3 = 31,
    esRectRed1 = 32, esRectRed2 = 33, esRectRed3 = 34,
    esCurvaCodigo = 35, esCurvaIntervalo = 36,
    esMover2 = 38, esCopiar2 = 40, esRotar2 = 42, esEscalar2 = 44, esEscalar3 = 45, esReflejar2 = 47,
    esMatrizIncremento = 49, esMatrizCantidad = 50, esMatrizAngulo = 51,
    esPolarRadio = 53, esPolarAngulo = 54, esPolarRotar = 55, esPolarCantidad = 56,
    esEstirar = 67, esSCU = 68,
  };
  // Grip kinds.
  enum TTipoPinza : uint8_t { tpVertice, tpArco, tpCentro };
  struct TPinza {
    TTipoPinza Tipo;
    TSegmento *Segmento;
    TRefCon *Ref;
    TRPoint Punto;
  };

  explicit TEditorForma(QWidget *Padre = nullptr);
  ~TEditorForma() override;

  // Starts editing the shape of a piece; the shape must belong to a job.
  void Editar(TForma *AForma);
  TForma *GetFormaEditada() const { return FormaEditada; }
  // The edited shape while it still exists: its job may free it under the edit.
  TForma *GetFormaViva() const { return ObjetoVivo() ? FormaEditada : nullptr; }
  TContorno *GetContornoEnCurso() const { return ContornoEnCurso.get(); }
  const std::vector<TPinza> &GetPinzas() const { return Pinzas; }
  int32_t GetPinzaActiva() const { return PinzaActiva; }
  QToolBar *BarraDibujar() const { return tbrDibujar; }
  QToolBar *BarraFormato() const { return tbFormato; }
  bool RejillaMostrada() const { return RejillaVisible; }
  // The canvas point where the coordinate-origin icon is drawn (its lower
  // left corner); none while the icon is off.
  bool PosicionIconoSCU(QPoint &Esquina) const;

  // The command line: a point (x,y  *x,y  r<a  *r<a) or the step's values,
  // with Teskal groups in parentheses. Raises "Entrada incorrecta" and
  // changes nothing when the line cannot be read.
  void ProcesarEntrada(const std::string &Linea);
  // The cursor to a world point, snapped when asked.
  void IrAPunto(const TRPoint &P, bool Ajustar);
  // The reference point of relative input in the current step.
  TRPoint OrigenRelativo() const;

  // The job window's inspectors follow the edit.
  std::function<void(TForma *)> AlInspeccionarForma;
  std::function<void(const std::vector<TContorno *> &)> AlInspeccionarContornos;
  // With no reference selected: every contour of the shape, the current one shown.
  std::function<void(TForma *)> AlCargarContornos;
  // The script file of a curve when its code is left empty (none: the open dialog).
  std::function<QString()> PedirArchivoCurva;

  void Cancelar() override;
  bool PuedeDeshacer() const override;
  // While a contour is drawn, undo takes back its last segment.
  void Deshacer() override;
  // References go to the selection; segments (the contours' points, marked
  // by a click on a selected copy) to the list of selected points.
  void AlSeleccionarPunto(TPunto *Punto) override;
  // Clears the selected points too.
  void QuitarSeleccion() override;
  // The selected points, in the order they were selected: only segments still
  // in the edited shape and still selected.
  std::vector<TSegmento *> PuntosSeleccionados() const;
  bool HayPuntosSeleccionados() const { return !PuntosSeleccionados().empty(); }
  // The selected references, in the order they were selected.
  std::vector<TRefCon *> RefsSeleccionadas() const;
  // The selected points changed: the contour inspector reads them again.
  std::function<void()> AlCambiarPuntos;

  static constexpr const char *Prefijo = "%FORMA%";

protected:
  TRRect GetRectTodo() override;
  TRRect GetRectObjetos() override;
  void MostrarPaso(uint8_t &Codigo) override;
  void AlCambiarEstado() override;
  void DibujarGomaPaso() override;
  void AjustarCursor() override;
  void MostrarCoordenadas() override;
  void SetMensaje(const QString &Texto) override;
  void AceptarPunto() override;
  void AlCambiarSeleccion() override;
  void SeleccionarTodo(bool Invertir) override;
  void DibujarSeleccionables() override;
  bool HayObjetos() override;
  QMenu *AsignarMenuContextual() override;
  void Pintar(QPainter &P) override;
  void PintarIndicadores(QPainter &P) override;
  void CancelarComando() override;
  void MostrarRejilla() override;
  void OcultarRejilla() override;
  void Terminar() override;
  bool ObjetoVivo() const override;
  bool Descomponer() override;
  bool PuedeEliminar() override;
  void Eliminar() override;
  void Restaurar(std::unique_ptr<TObjeto> Copia, bool Rehacer) override;
  bool EsPortapapeles(const std::string &Prefijo) const override;
  void Copiar() override;
  void Pegar(const TRPoint &Delta) override;
  void Clic() override;
  bool AccionHabilitada(const QString &Nombre) override;

private:
  TDibForma *DibForma() const;
  bool DibujandoContorno() const;
  int32_t SegmentosDibujados() const;
  // The contour in progress.
  void ComenzarContorno(const TRPoint &P);
  void AgregarSegmento(std::unique_ptr<TSegmento> Seg);
  void AgregarArco(double Angulo);
  void TerminarContorno(bool Agregar);
  void CerrarContorno(bool Cable);
  // Closes with the mirror image of what was drawn about the line from the
  // first vertex to the current end.
  void CerrarConSimetria();
  void DeshacerSegmento();
  // A contour into the shape with a new reference at P, inside one batch.
  void AgregarContorno(std::unique_ptr<TContorno> C, const TRPoint &P);
  void AgregarFigura(const TRPoint &P);
  // The preview of the step from the point given; false when it has none.
  bool CalcularPaso(const TRPoint &P);
  void DibujarSeleccionMovida(const TRPoint &Offset, const TTrMat &M);
  // Edits of the selection.
  void TrasladarSeleccion(const TRPoint &Delta, bool Copiando);
  void TransformarSeleccion(TTransformacion Tipo, const TRPoint &Desplazamiento, double Valor);
  void Estirar(const TRPoint &P);
  void EliminarRefsSeleccionadas();
  // The active grip's contour opened at the grip: drawing goes on from its
  // vertex, and completing the contour replaces the contour's segments.
  void Romper();
  void ReemplazarRoto(std::unique_ptr<TContorno> C);
  void PintarRejilla(QPainter &P);
  void CrearPinzas();
  void ArcoDePaso(ARPoint &Puntos) const;
  void IniciarCurva();
  void ValoresPaso(const std::vector<std::string> &Valores, const std::string &Texto);

  TForma *FormaEditada = nullptr;
  std::shared_ptr<struct TAncla> AnclaForma;
  std::unique_ptr<TContorno> ContornoEnCurso;
  std::unique_ptr<TContorno> Figura;
  TRPoint UltimoPunto{}, SegundoPunto{}, Centro{}, PuntoFinal{}, Tangente{};
  double Radio = 0, Radio2 = 0, AnguloInicial = 0, Angulo = 0, Escala = 1;
  // The preview repetition matrix of states 50, 51 and 56.
  std::unique_ptr<class TMatriz> Matriz;
  TRPoint Incremento{};
  int32_t CantidadX = 1, CantidadY = 1;
  bool RotarObjetos = true;
  void AplicarMatriz();
  void DibujarMatriz();
  std::vector<TPinza> Pinzas;
  int32_t PinzaActiva = -1, PinzaBajoCursor = -1;
  TRefCon *RefPinzas = nullptr;
  std::string CodigoCurva, IntervaloCurva;
  std::function<void(TObjeto *)> SeleccionPrevia;
  std::vector<TSegmento *> SegmentosSeleccionados;
  QToolBar *tbrDibujar = nullptr, *tbFormato = nullptr;
  bool RejillaVisible = false;
  QMenu *PMDibujo = nullptr, *PMEdicion = nullptr, *PMContorno = nullptr;
};

// EditorUbi.h - the placement editor: the poles of one placement of free
// shapes moved, copied, dropped, trimmed and grouped into puzzles by hand,
// with an optional snap to the nearest place where they overlap nothing
// (EXACTA) and stay inside the area (DENTRO).
#pragma once

#include "editors/EditorGra.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TDibUbi;
class TForma;
class TPolo;
class TUbi;

class TEditorUbi : public TEditorGra {
  Q_OBJECT
public:
  enum : uint8_t { esMover2 = 38, esCopiar2 = 40, esRotar2 = 42, esReflejar2 = 47 };

  explicit TEditorUbi(QWidget *Padre = nullptr);
  ~TEditorUbi() override;

  void Editar(TUbi *AUbi);
  TUbi *GetUbi() const { return Ubi; }

  // New poles for the shapes, laid out in rows from P (lower-left corner).
  // Shown is how many shapes the job window lists: it sets the row length.
  void SoltarFormas(const TRPoint &P, const std::vector<TForma *> &Formas, int32_t Mostradas);
  // Deletes every pole not wholly inside the area.
  void RecortarPolos();
  void CrearPuzle();
  void SeleccionarPuzles();
  // Every pole of the shapes the job window's shape inspector has selected.
  void SeleccionarFormas();
  // The pole collection's current pole.
  void SeleccionarPoloActual();

  // The shapes the job window's shape inspector has selected, and how many it shows.
  std::function<std::vector<TForma *>()> FormasSeleccionadas;
  std::function<int32_t()> FormasMostradas;
  // The job window's inspectors follow the edit: the placement when it
  // starts, the distinct shapes of the selected poles, and every shape of
  // the job (all selected) when nothing is selected any more.
  std::function<void(TUbi *)> AlInspeccionarUbi;
  std::function<void(const std::vector<TPolo *> &)> AlInspeccionarPolos;
  std::function<void()> AlInspeccionarTodas;
  // After every paint: the job window's preview frames the view anew.
  std::function<void()> AlPintarVista;
  // Runs a step whose nesting may take long (the nearest free place, a
  // repetition) so that a key cancels its progress; without it the step
  // just runs. A cancel is an exception out of the step, which leaves the
  // placement as it was before the step.
  std::function<void(const std::function<void()> &)> Cancelable;
  std::vector<TPolo *> PolosSeleccionados() const;

  void AlSeleccionarPunto(TPunto *Punto) override;

  static constexpr const char *Prefijo = "%POLOS%";
  // The drag of shapes from the job window's shapes inspector.
  static constexpr const char *TipoArrastreForma = "application/x-dravo-forma";

protected:
  TRRect GetRectTodo() override;
  TRRect GetRectObjetos() override;
  void MostrarPaso(uint8_t &Codigo) override;
  void AlCambiarEstado() override;
  void DibujarGomaPaso() override;
  void SetMensaje(const QString &Texto) override;
  void AceptarPunto() override;
  void SeleccionarTodo(bool Invertir) override;
  void DibujarSeleccionables() override;
  bool HayObjetos() override;
  void Pintar(QPainter &P) override;
  bool ObjetoVivo() const override;
  void Terminar() override;
  bool Descomponer() override;
  void Eliminar() override;
  void Restaurar(std::unique_ptr<TObjeto> Copia, bool Rehacer) override;
  bool EsPortapapeles(const std::string &Prefijo) const override;
  void Copiar() override;
  void Pegar(const TRPoint &Delta) override;
  bool AccionHabilitada(const QString &Nombre) override;
  void Clic() override;
  void AlCambiarSeleccion() override;
  void CancelarComando() override;
  QMenu *AsignarMenuContextual() override;

  void dragEnterEvent(class QDragEnterEvent *E) override;
  void dropEvent(class QDropEvent *E) override;

private:
  // Through Cancelable when it is set.
  void Largo(const std::function<void()> &Paso);
  void TrasladarSeleccion(const TRPoint &D);
  void MoverOCopiar();
  void Estilo(int Bit);
  // Degrees 0..359, cut down to the job's manual rotation step.
  int32_t AnguloManual(double Radianes) const;
  void Transformar();
  // The turn (or mirror) of the current step, and the point it acts about.
  TTrMat Giro() const;
  TRPoint CentroGiro() const { return PuntoBase + Desplazamiento; }

  TUbi *Ubi = nullptr;
  int32_t Angulo = 0;
  // A rotation or reflection started while moving or copying: the move so
  // far waits in Desplazamiento and the interrupted step in EstadoInterrumpido.
  TRPoint Desplazamiento{};
  uint8_t EstadoInterrumpido = 0;
  class QMenu *PMUbi = nullptr;
  std::shared_ptr<struct TAncla> AnclaUbi;
  std::function<void(TObjeto *)> SeleccionPrevia;
};

// EditorUbi.h - the placement editor: the poles of one placement of free
// shapes moved, copied, dropped, trimmed and grouped into puzzles by hand,
// with an optional snap to the nearest place where they overlap nothing
// (EXACTA) and stay inside the area (DENTRO).
#pragma once

#include "editores/EditorGra.h"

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

  // The shapes the job window's shape inspector has selected, and how many it shows.
  std::function<std::vector<TForma *>()> FormasSeleccionadas;
  std::function<int32_t()> FormasMostradas;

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
  QMenu *AsignarMenuContextual() override;
  QMenu *PMUbi = nullptr;

  void dragEnterEvent(class QDragEnterEvent *E) override;
  void dropEvent(class QDropEvent *E) override;

private:
  std::vector<TPolo *> PolosSeleccionados() const;
  void TrasladarSeleccion(const TRPoint &D);
  void MoverOCopiar();
  void Estilo(int Bit);
  // Degrees 0..359, cut down to the job's manual rotation step.
  int32_t AnguloManual(double Radianes) const;
  void Transformar();

  TUbi *Ubi = nullptr;
  int32_t Angulo = 0;
  std::shared_ptr<struct TAncla> AnclaUbi;
  std::function<void(TObjeto *)> SeleccionPrevia;
};

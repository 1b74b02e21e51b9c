// DlgEtiqueta.h - the label layout dialog: where a label sits against its
// cut piece, its smart placement, its font and its format script.
//
// Every control rewrites one directive of the label's script at once and the
// label is shown again with the text it now produces. "OK" writes the script
// back to where the label came from (a node, or the job's default of its
// kind); "Cancelar" leaves it there unchanged: the label is the caller's copy.
#pragma once

#include "geometry/Lienzo.h"
#include "model/Etiqueta.h"

#include <QDialog>

#include <functional>
#include <vector>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

class TDlgEtiqueta : public QDialog {
  Q_OBJECT
public:
  explicit TDlgEtiqueta(QWidget *Padre = nullptr);

  // The label to edit (the caller's, which outlives the showing).
  void Preparar(TEtiqueta *AEtiqueta);
  void MostrarEtiqueta();
  TEtiqueta *GetEtiqueta() const { return Etiqueta; }
  // The caller extends a node's format to its subtree when this is ticked.
  bool Propagar() const;

  // The program's font dialog and the console as the script's editor;
  // each true when the user confirmed.
  std::function<bool(TFuente &)> ElegirFuente;
  std::function<bool(TFormatoSalida Tipo, QString &Texto)> EditarScript;
  std::function<bool()> ConsolaVisible;

  // The controls, by the alignment member each radio button stands for.
  QRadioButton *Radio(TAlineacionEti A) const { return Radios[A]; }
  QCheckBox *ckbEIActivar = nullptr, *ckbEIAlinear = nullptr, *ckbEIFont = nullptr, *ckbEIOcultar = nullptr;
  QCheckBox *ckbPropagar = nullptr;
  QPlainTextEdit *meFormato = nullptr, *meTexto = nullptr;
  QPushButton *btRestaurar = nullptr, *btFuente = nullptr, *btEditar = nullptr, *btOK = nullptr;
  QTabWidget *pcPaginas = nullptr;
  QWidget *tsTexto = nullptr;

protected:
  void showEvent(QShowEvent *E) override;
  // A script typed by hand takes effect when the user leaves it.
  bool eventFilter(QObject *O, QEvent *E) override;

private:
  // A member of one group of three alignments replaces the others.
  void Alinear(TAlineacionEti A);
  void Inteligente(TOpcionEti O, bool Activa);

  TEtiqueta *Etiqueta = nullptr;
  bool Cargando = false;
  TAlineacionesEti Trabajo = 0;
  QRadioButton *Radios[eaCutH + 1] = {};
};

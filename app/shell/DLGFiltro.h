// DLGFiltro.h - the pattern filter of one job window's solution, and the
// two small modal forms of the job commands: the other-data editor and the
// ideal consumption of a material.
#pragma once

#include <QDialog>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class TChildWin;
class TVix;

class TDLGFiltro : public QDialog {
  Q_OBJECT
public:
  explicit TDLGFiltro(QWidget *Padre = nullptr);
  // The job window served; none once the dialog closes.
  TChildWin *Ventana = nullptr;
  // The button last pressed: 0 apply, 1 update, 2 selection, 3 remove.
  int32_t Accion = 0;
  // The field list from the visible columns of the window's results grid.
  void LlenarCampos();
  // Opens the dialog for a window, without making it modal.
  void Mostrar(TChildWin *Ventana);
  void Filtrar(int32_t Accion);

  QComboBox *cbMaterial, *cbPiezas, *cbCampo, *cbRelacion, *cbCriterio;
  QCheckBox *ckbNegarMaterial, *ckbNegarPiezas, *ckbNegarCampo;
  QRadioButton *rbYPiezas, *rbOPiezas, *rbYCampo, *rbOCampo;
  QPushButton *BtAplicar, *btEliminar, *btActualizar, *btSeleccion, *BtCerrar;

protected:
  void closeEvent(QCloseEvent *E) override;
  void hideEvent(QHideEvent *E) override;
  bool eventFilter(QObject *O, QEvent *E) override;

private:
  void Habilitar();
  void AgregarCriterio();
};

class TFrmOtrosDatos : public QDialog {
  Q_OBJECT
public:
  explicit TFrmOtrosDatos(QWidget *Padre = nullptr);
  // The text name=value;name=value;... in rows, and back.
  void SetDatos(const QString &Texto);
  QString GetDatos() const;
  // The value of the current row in the large editor.
  void ExpandirValor();
  QTableWidget *vlDatos;
  QPlainTextEdit *meValor;

protected:
  void resizeEvent(QResizeEvent *E) override;
  bool eventFilter(QObject *O, QEvent *E) override;
};

class TDlgConsumo : public QDialog {
  Q_OBJECT
public:
  explicit TDlgConsumo(QWidget *Padre = nullptr);
  void Preparar(TVix &Vix);
  void Elegir(int Indice);
  QComboBox *cbMaterial;
  QLabel *stCantidad, *Label1;

private:
  TVix *Vix = nullptr;
};

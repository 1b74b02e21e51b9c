// DlgRepeticion.h - the small modal dialogs of the job commands: the new
// repetition of patterns, the factor of a multiplication, the calculation
// history and the conversion to other length units. Each is made once and
// keeps what the user typed from one use to the next.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TUnidades;
class TVix;

class TDlgRepeticion : public QDialog {
  Q_OBJECT
public:
  explicit TDlgRepeticion(QWidget *Padre = nullptr);
  QCheckBox *ckbAuto;
  QLabel *lbValor;
  QLineEdit *Edit1;
  void ckbAutoClick();
};

class TDlgMultiplicar : public QDialog {
  Q_OBJECT
public:
  explicit TDlgMultiplicar(QWidget *Padre = nullptr);
  QLineEdit *Edit1;

protected:
  void showEvent(QShowEvent *E) override;
};

class TDlgHistorico : public QDialog {
  Q_OBJECT
public:
  explicit TDlgHistorico(QWidget *Padre = nullptr);
  // The job's history in the memo; OK gives it back only when it was edited.
  void Mostrar(TVix &Vix);
  void OKBtnClick();
  QPlainTextEdit *meHis;
  QLabel *LbVixorio;

private:
  TVix *Vix = nullptr;
};

class TDlgConvertirUnidades : public QDialog {
  Q_OBJECT
public:
  explicit TDlgConvertirUnidades(QWidget *Padre = nullptr);
  void Preparar(const TUnidades &Unidades);
  // Converts the job with the chosen unit and scales; a scale that is no
  // number, or a current scale of 0, is refused before the job changes.
  void Aplicar(TVix &Vix);
  void cbTipoSelect();
  QLabel *stTipo, *stPrecision, *stSimbolo;
  QComboBox *cbTipo, *cbPrecision, *cbSimbolo;
  QLineEdit *edEscalaA, *edEscalaN;
};

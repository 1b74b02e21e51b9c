// FrmCalc.h - the progress windows of a job's calculation.
//
// Each job window keeps at most one, of the kind its last calculation needed,
// from one calculation to the next. It shows the state and elapsed time,
// cancels, hides behind a notification-area icon, and does the chosen things
// when the calculation ends: save the job, power the computer off, or end the
// program. The engine calls it only in the main thread.
#pragma once

#include "optimiser/VistaCalculo.h"

#include <QDialog>
#include <QTimer>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;
class QSystemTrayIcon;
class QTreeWidget;
class TMotorVix;
class TVix;

class TFrmCalc : public QDialog, public IVistaCalculo {
  Q_OBJECT
public:
  // Vix: the job shown; Padre: its job window, over which the window is centred.
  TFrmCalc(TVix *Vix, QWidget *Padre);
  ~TFrmCalc() override;

  void InitForm(TMotorCalc *Motor) override;
  void Mostrar(bool EnSegundoPlano) override;
  void CalculoConcluido() override;

  // Hides the main window and this one behind an icon (true), or brings them back.
  void ShowInTaskBar(bool EnBarra);
  void SetTaskBarHint(const QString &Texto);
  QString TaskBarHint() const { return Tip; }
  bool EnSegundoPlano() const { return EnBandeja; }
  // One second of the elapsed-time clock.
  virtual void Timer1Timer();
  QString TextoTiempo() const;

  // What the end of a calculation may ask of the program: end it (true: and
  // power off). Set by the main window.
  static std::function<void(bool Apagar)> Terminar;
  // Running calculations that asked to power off, and to end the program.
  static int ContadorApagar, ContadorSalir;

  QCheckBox *ckbGuardar, *ckbApagar, *ckbSalir;
  QPushButton *btSegundoPlano, *btCancelar;
  QLabel *lbEstado;
  QProgressBar *pbProgreso;

protected:
  void closeEvent(QCloseEvent *E) override;
  void reject() override;
  virtual void ckbApagarClick();
  void ckbSalirClick();

  TVix *Vix;
  TMotorCalc *Motor = nullptr;
  QGroupBox *gbFinal;

private:
  void btCancelarClick();
  void DevolverFoco();

  QLabel *lbTiempo;
  QTimer Timer1;
  int Horas = 0, Minutos = 0, Segundos = 0;
  QSystemTrayIcon *Icono = nullptr;
  QString Tip;
  bool EnBandeja = false;
  bool Apagar = false, Salir = false; // what this window counts in the shared counters
};

// The bar and sheet optimiser's window: phase line, material consumption,
// Force and acceleration.
class TFrmCalcVix : public TFrmCalc {
  Q_OBJECT
public:
  TFrmCalcVix(TVix *Vix, QWidget *Padre);

  void InitForm(TMotorCalc *Motor) override;
  void CalculoConcluido() override;
  void SynFaseIniciada() override;
  void SynFaseConcluida() override;
  void SynProcesoIniciado() override;
  void SynProcesoConcluido() override;
  void SynProgresoCalculo(uint8_t Modo, int32_t Total, int32_t Pos) override;
  void SynPatronCalculado() override;
  void SynUbicacionesCalculadas() override;
  void SynActualizarCantGen() override;
  void SynCambioAcel(int32_t Nivel) override;
  void SynMostrarProceso(const std::string &Texto, int32_t Variantes) override;
  void SynBotonForzar(bool Habilitado) override;
  void ActualizarConsumo();
  void Timer1Timer() override;

  QTreeWidget *lwFases, *lwMateriales;
  QPushButton *btForzar;
  QSlider *trbAcel;

protected:
  void ckbApagarClick() override;

private:
  void Celda(int Columna, const QString &Texto);
  void TipProceso(const QString &Resto);
  void AjustarFases();
  void BarraTeorica();
  // The theoretical phase has no known number of steps: the bar follows its
  // time limit when it has one, else it shows that work goes on. Its
  // pricing runs are too short to show steps of their own.
  bool EnTeorica = false;
  int SegundosTeo = 0;
  TMotorVix *MotorVix = nullptr;
  QTimer TimerAcel;
  bool RefrescarConsumo = true;
  bool AcelDelMotor = false;
};

// The nesting engine's window: the count of placements.
class TFrmCalcUbi : public TFrmCalc {
  Q_OBJECT
public:
  TFrmCalcUbi(TVix *Vix, QWidget *Padre);
  void InitForm(TMotorCalc *Motor) override;
  void CalculoConcluido() override;
  void SynProgresoUbicacion(int32_t Estado, int32_t Total, int32_t Actual, int32_t Extra,
                            const std::string &Texto) override;
  QLabel *stCantUbi;
};

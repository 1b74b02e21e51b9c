// MiStatusBar.h - the main window's status bar, also the progress display of long work.
//
// During a progress the first panel shows the operation's text, inverted from
// the left in proportion to the progress. A cancellable progress stops at the
// next progress call after a key press, by raising EProgresoCancelado there,
// so the exception unwinds the work that reported the progress.
#pragma once

#include "model/AplDravo.h"
#include "model/VixExcepciones.h"

#include <QPixmap>
#include <QStatusBar>

#include <utility>

class QLabel;

class EProgresoCancelado : public EVix {
public:
  EProgresoCancelado();
};

class TPanelProgreso;

class TMiStatusBar : public QStatusBar {
  Q_OBJECT
public:
  explicit TMiStatusBar(QWidget *Padre = nullptr);
  ~TMiStatusBar() override;

  void PermitirCancelar() { CancelarPermitido = true; }
  void IniciarProgreso(const QString &Texto, bool Cancelable);
  void FijarMaximo(int N) { Maximo = N; }
  // Raises EProgresoCancelado when a key was pressed during a cancellable progress.
  void AvanzarProgreso(int Posicion);
  void AvanzarUno() { AvanzarProgreso(Posicion + 1); }
  void TerminarProgreso();

  bool EnProgreso() const { return Progresando; }
  // True while any progress of the process runs: windows refuse to close then.
  static bool OperacionEnCurso();
  // True while main-thread work lets the event loop run (a progress step or
  // the engine's message pump): idle chores must wait for the work to end.
  static bool Bombeando();
  // Held around every processEvents of main-thread work.
  class TBombeo {
  public:
    TBombeo();
    ~TBombeo();
    TBombeo(const TBombeo &) = delete;
    TBombeo &operator=(const TBombeo &) = delete;
  };
  bool RepintarPendiente = false;

  // The long hint of what the pointer is over; empty brings the panel's text back.
  void MostrarHint(const QString &Hint);

  void SetImagen(const QPixmap &P);
  // Panel texts (0: hint or progress, 1: the job's status).
  void SetPanel(int I, const QString &Texto);
  QString GetPanel(int I) const;
  void SetAnchoPanel1(int Ancho);
  // The pixels of panel 0's text inverted so far.
  int AnchoInvertido() const { return Invertido; }
  int AnchoTexto() const { return AnchoCompleto; }

protected:
  bool eventFilter(QObject *Objeto, QEvent *Evento) override;

private:
  void DescartarTeclas();

  TPanelProgreso *Panel0;
  QLabel *Panel1;
  QLabel *Logo;
  QString TextoGuardado;
  int Maximo = 0, Posicion = 0, AnchoCompleto = 0, Invertido = 0;
  bool Cancelable = false, CancelarPermitido = false, Progresando = false;
  bool Descartando = false, TeclaPulsada = false, HintMostrado = false;
  QString TextoAntesDelHint;
};

// While it lives, every progress that the application object starts may be
// cancelled by a key on the status bar, even when its starter does not ask
// for it: long work that reports one progress per stage of the nesting
// engine (filling, a move in the placement editor), each stage cancellable.
class TCancelableMientras {
public:
  TCancelableMientras(TAplDravo &A, TMiStatusBar &Barra) : Apl(A), Anterior(A.MostrarProgreso) {
    Apl.MostrarProgreso = [this, &Barra](char Estado, int32_t Cuenta, const std::string &Msg, bool Cancelar) {
      if (Estado == 'I')
        Barra.PermitirCancelar();
      if (Anterior)
        Anterior(Estado, Cuenta, Msg, Cancelar);
    };
  }
  ~TCancelableMientras() { Apl.MostrarProgreso = std::move(Anterior); }
  TCancelableMientras(const TCancelableMientras &) = delete;
  TCancelableMientras &operator=(const TCancelableMientras &) = delete;

private:
  TAplDravo &Apl;
  TEventoProgreso Anterior;
};

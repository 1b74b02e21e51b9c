// MiStatusBar.cpp - hints, the inverted-text progress and the cancel key.
#include "shell/MiStatusBar.h"

#include "model/Recursos.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>

#include <cmath>

namespace {
// Shows hints and progress in the status bar and holds back user input while work runs in the main
// thread. Starting a progress saves the panel text and installs a filter on the whole application;
// each advance moves the inverted strip and pumps events. A key press caught by the filter makes
// an advance end the progress and throw. Starting resets the maximum to 0, so it must be set
// afterwards for the strip to move.
const TCadenaRecurso RSProgresoCancelado{"RSProgresoCancelado", "Cancelado usuario"};
}

EProgresoCancelado::EProgresoCancelado() : EVix(RSProgresoCancelado.Texto()) {}

namespace {
// Both counts are shared by all status bars in the process; counting, unlike a flag, copes with
// several progresses or nested pumps.
int ProgresosEnCurso = 0;
int Bombeos = 0;

bool EsEntradaDeUsuario(QEvent::Type T) {
  switch (T) {
  case QEvent::KeyPress:
  case QEvent::KeyRelease:
  case QEvent::ShortcutOverride:
  case QEvent::Shortcut:
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonRelease:
  case QEvent::MouseButtonDblClick:
  case QEvent::Wheel:
  case QEvent::TouchBegin:
  case QEvent::ContextMenu:
  case QEvent::Close:
    return true;
  default:
    return false;
  }
}
} // namespace

// Panel 0: plain text, or during a progress the text inverted up to the progress.
class TPanelProgreso : public QWidget {
public:
  explicit TPanelProgreso(QWidget *Padre) : QWidget(Padre) { setMinimumHeight(16); }
  QString Texto;
  int Invertido = 0;
  bool Progreso = false;

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter P(this);
    QRect Texto1 = rect().adjusted(1, 0, 0, 0);
    P.drawText(Texto1, Qt::AlignLeft | Qt::AlignVCenter, Texto);
    if (!Progreso || Invertido <= 0)
      return;
    int AnchoT = fontMetrics().horizontalAdvance(Texto);
    int Alto = fontMetrics().height();
    int Y = (height() - Alto) / 2;
    // Clipped to the text: Invertido 150 over a text 120 wide fills 120.
    QRect Inv(1, Y, std::min(Invertido, AnchoT), Alto);
    // XOR with white flips the colours already painted, so the text must be drawn first.
    P.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    P.fillRect(Inv, Qt::white);
  }
};

TMiStatusBar::TMiStatusBar(QWidget *Padre) : QStatusBar(Padre) {
  setFixedHeight(20 + 4);
  Panel0 = new TPanelProgreso(this);
  Panel1 = new QLabel(this);
  Logo = new QLabel(this);
  addWidget(Panel0, 1);
  addPermanentWidget(Panel1);
  addPermanentWidget(Logo);
  Panel1->setMinimumWidth(80);
}

void TMiStatusBar::MostrarHint(const QString &Hint) {
  if (Progresando)
    return; // the progress holds panel 0
  if (!Hint.isEmpty()) {
    // Only the first hint saves the text; a second one would otherwise save the first hint as the
    // text to restore.
    if (!HintMostrado)
      TextoAntesDelHint = Panel0->Texto;
    HintMostrado = true;
    SetPanel(0, Hint);
    return;
  }
  if (HintMostrado)
    SetPanel(0, TextoAntesDelHint);
  HintMostrado = false;
}

TMiStatusBar::~TMiStatusBar() {
  // A bar destroyed in mid-progress must give back its count, or OperacionEnCurso would stay true.
  if (Progresando) {
    qApp->removeEventFilter(this);
    --ProgresosEnCurso;
  }
}

bool TMiStatusBar::OperacionEnCurso() { return ProgresosEnCurso > 0; }
bool TMiStatusBar::Bombeando() { return Bombeos > 0; }
// Tied to scope, so the count also falls when an exception leaves the pump.
TMiStatusBar::TBombeo::TBombeo() { ++Bombeos; }
TMiStatusBar::TBombeo::~TBombeo() { --Bombeos; }

void TMiStatusBar::SetImagen(const QPixmap &P) { Logo->setPixmap(P); }

void TMiStatusBar::SetPanel(int I, const QString &Texto) {
  if (I == 0) {
    Panel0->Texto = Texto;
    Panel0->update();
  } else {
    Panel1->setText(Texto);
  }
}

QString TMiStatusBar::GetPanel(int I) const { return I == 0 ? Panel0->Texto : Panel1->text(); }

void TMiStatusBar::SetAnchoPanel1(int Ancho) { Panel1->setFixedWidth(Ancho); }

bool TMiStatusBar::eventFilter(QObject *Objeto, QEvent *Evento) {
  if (!Progresando || !EsEntradaDeUsuario(Evento->type()))
    return QStatusBar::eventFilter(Objeto, Evento);
  // While work runs in the main thread, no click, key or close request may
  // reach a window: the work would find its job closed under it. A key press
  // only remembers that the user asked to cancel.
  if (Evento->type() == QEvent::KeyPress && Cancelable && !Descartando)
    TeclaPulsada = true;
  // A close event starts out accepted; swallowing it alone would let the sender take the close as
  // agreed.
  if (Evento->type() == QEvent::Close)
    Evento->ignore();
  return true;
}

void TMiStatusBar::DescartarTeclas() {
  // Pumps waiting keys into the filter without counting them as a cancel. It relies on Progresando
  // being set and the filter installed, otherwise those keys would reach the windows.
  Descartando = true;
  TBombeo Bombeo;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  Descartando = false;
  TeclaPulsada = false;
}

void TMiStatusBar::IniciarProgreso(const QString &Texto, bool ConCancelar) {
  // Read before TerminarProgreso, which clears CancelarPermitido.
  bool Cancelar = ConCancelar || CancelarPermitido;
  // Ending the running progress restores the panel, so the text saved below is the plain one.
  if (Progresando)
    TerminarProgreso();
  Maximo = 0;
  Posicion = 0;
  TextoGuardado = Panel0->Texto;
  Progresando = true;
  ++ProgresosEnCurso;
  qApp->installEventFilter(this);
  Cancelable = Cancelar;
  if (Cancelar) {
    Panel0->Texto = Texto + tr("(pulse una tecla para cancelar)");
    DescartarTeclas();
  } else {
    Panel0->Texto = Texto;
  }
  // Measured once the text is final, including the cancel notice.
  AnchoCompleto = Panel0->fontMetrics().horizontalAdvance(Panel0->Texto);
  Invertido = 0;
  Panel0->Invertido = 0;
  Panel0->Progreso = true;
  Panel1->clear();
  Panel0->update();
}

void TMiStatusBar::AvanzarProgreso(int Pos) {
  if (!Progresando)
    return;
  if (Cancelable && TeclaPulsada) {
    // Discard while the filter still stands, then restore the panel, and only then throw, so the
    // handler finds the bar idle.
    DescartarTeclas();
    TerminarProgreso();
    throw EProgresoCancelado();
  }
  Posicion = Pos;
  // With AnchoCompleto 200, Maximo 50 and Posicion 10 the strip is 40 pixels. A Maximo below 1
  // gives 0 and avoids the division.
  int Nuevo = Maximo >= 1 ? static_cast<int>(std::nearbyint(double(AnchoCompleto) / Maximo * Posicion)) : 0;
  if (Nuevo != Invertido) {
    Invertido = Nuevo;
    Panel0->Invertido = Nuevo;
    Panel0->update();
  }
  // Repaints and timers run; user input is held back (the filter eats what
  // arrives, and the window system's queue keeps the rest for later).
  {
    TBombeo Bombeo;
    // A cancelable progress must let input through to the filter, or the key would never be
    // noticed.
    QCoreApplication::processEvents(Cancelable ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
  }
  // Checked again because the key may have arrived during the pump just above.
  if (Cancelable && TeclaPulsada) {
    DescartarTeclas();
    TerminarProgreso();
    throw EProgresoCancelado();
  }
}

void TMiStatusBar::TerminarProgreso() {
  if (!Progresando)
    return;
  Progresando = false;
  --ProgresosEnCurso;
  qApp->removeEventFilter(this);
  Panel0->Progreso = false;
  Panel0->Texto = TextoGuardado;
  Panel0->update();
  RepintarPendiente = true;
  // The permission lasts for one progress only.
  CancelarPermitido = false;
  TeclaPulsada = false;
}

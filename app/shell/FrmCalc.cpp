// FrmCalc.cpp - the progress windows.
#include "shell/FrmCalc.h"
#include "shell/Ventanas.h"

#include "model/Calculo.h"
#include "model/Material.h"
#include "model/Servicios.h"
#include "model/Vixorio.h"
#include "optimiser/MotorVix.h"

#include <QApplication>
#include <algorithm>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <chrono>

// Shared by all progress windows and empty until the program sets it. CalculoConcluido passes true
// when the computer is to be shut down, false for leaving the program only.
std::function<void(bool)> TFrmCalc::Terminar;
// The windows still waiting to shut down; the one that brings it to 0 triggers the end.
// ContadorSalir does the same for leaving the program.
int TFrmCalc::ContadorApagar = 0;
int TFrmCalc::ContadorSalir = 0;

namespace {
QString Q(const std::string &S) { return QString::fromStdString(S); }
// Finds the frame by class among the top-level windows. The result may be null, and callers must
// allow for it.
QWidget *VentanaPrincipal() {
  for (QWidget *W : QApplication::topLevelWidgets())
    if (W->inherits("QMainWindow"))
      return W;
  return nullptr;
}
// Columns of the phase line.
enum { colFase, colArea, colAprov, colVariantes, colProceso };

// An empty bar: Qt shows a range of 0..0 as busy, not as empty.
void VaciarBarra(QProgressBar *Barra) {
  Barra->setRange(0, 100);
  Barra->setValue(0);
}

// A full bar: the work it measured is done.
void LlenarBarra(QProgressBar *Barra) {
  Barra->setRange(0, 100);
  Barra->setValue(100);
}
} // namespace

// Builds the window once for many calculations. Each run goes through InitForm, Mostrar, the
// clock's ticks and CalculoConcluido.
TFrmCalc::TFrmCalc(TVix *V, QWidget *Padre) : QDialog(Padre, Qt::Tool), Vix(V) {
  setWindowTitle(tr("Calculando"));
  lbEstado = new QLabel(tr("Estado del cálculo:"), this);
  pbProgreso = new QProgressBar(this);
  pbProgreso->setValue(0);
  auto *gbTiempo = new QGroupBox(tr("Tiempo transcurrido"), this);
  lbTiempo = new QLabel("00:00:00", gbTiempo);
  lbTiempo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto *LT = new QHBoxLayout(gbTiempo);
  LT->addWidget(lbTiempo);
  LT->addWidget(new QLabel(tr("(hh:mm:ss)"), gbTiempo));
  gbFinal = new QGroupBox(tr("Cuando finalice"), this);
  ckbGuardar = new QCheckBox(tr("&Guardar"), gbFinal);
  ckbApagar = new QCheckBox(tr("&Apagar el equipo"), gbFinal);
  ckbSalir = new QCheckBox(tr("&Salir de Dravo"), gbFinal);
  auto *LF = new QVBoxLayout(gbFinal);
  LF->addWidget(ckbGuardar);
  LF->addWidget(ckbApagar);
  LF->addWidget(ckbSalir);
  btSegundoPlano = new QPushButton(tr("Segundo plano"), this);
  btCancelar = new QPushButton(tr("&Cancelar"), this);
  // Rows 2 to 9 stay free for the derived windows, which put their own controls between the bar
  // and the clock.
  auto *L = new QGridLayout(this);
  L->addWidget(lbEstado, 0, 0, 1, 2);
  L->addWidget(pbProgreso, 1, 0, 1, 2);
  L->addWidget(gbTiempo, 10, 0);
  L->addWidget(gbFinal, 10, 1, 2, 1);
  L->addWidget(btSegundoPlano, 12, 0);
  L->addWidget(btCancelar, 12, 1);
  Timer1.setInterval(1000);
  connect(&Timer1, &QTimer::timeout, this, &TFrmCalc::Timer1Timer);
  connect(btCancelar, &QPushButton::clicked, this, &TFrmCalc::btCancelarClick);
  connect(btSegundoPlano, &QPushButton::clicked, this, [this] { ShowInTaskBar(true); });
  // Uses toggled and not clicked, so that boxes set from code, as TFrmCalcVix::InitForm does,
  // update the counters too.
  connect(ckbApagar, &QCheckBox::toggled, this, [this] { ckbApagarClick(); });
  connect(ckbSalir, &QCheckBox::toggled, this, [this] { ckbSalirClick(); });
  // Without a tray there is no icon to bring the windows back, so InitForm then disables
  // btSegundoPlano.
  if (QSystemTrayIcon::isSystemTrayAvailable()) {
    Icono = new QSystemTrayIcon(QApplication::windowIcon(), this);
    connect(Icono, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason R) {
      if (R == QSystemTrayIcon::Trigger)
        ShowInTaskBar(false);
    });
  }
}

// CalculoConcluido clears the flag whose count it takes off, so that count is not subtracted a
// second time here.
TFrmCalc::~TFrmCalc() {
  // A window that goes away no longer counts for the end of the others.
  if (Apagar)
    --ContadorApagar;
  if (Salir)
    --ContadorSalir;
}

// Makes a used window ready for another run: clock at zero, bar empty, buttons usable again after
// CalculoConcluido disabled or renamed them. The engine is only pointed to, not owned.
void TFrmCalc::InitForm(TMotorCalc *M) {
  Motor = M;
  lbTiempo->setText("00:00:00");
  btSegundoPlano->setEnabled(Icono != nullptr);
  gbFinal->setEnabled(true);
  for (QCheckBox *C : {ckbGuardar, ckbApagar, ckbSalir})
    C->setEnabled(true);
  // Shutting down already includes leaving, so the two are not offered together.
  ckbSalir->setEnabled(!ckbApagar->isChecked());
  btCancelar->setText(tr("&Cancelar"));
  btCancelar->setEnabled(true);
  Horas = Minutos = Segundos = 0;
  SetTaskBarHint(QApplication::applicationDisplayName() + ": " + (Vix ? Q(Vix->GetNombre()) : QString()));
  Timer1.start();
  VaciarBarra(pbProgreso);
}

// Shows the window in front or sends it to the tray. A request for the front is ignored while it
// is in the tray, where the user sent it.
void TFrmCalc::Mostrar(bool EnSegundo) {
  if (EnSegundo) {
    // Shown first because ShowInTaskBar does nothing without a tray icon; the window then simply
    // stays visible.
    show();
    ShowInTaskBar(true);
    return;
  }
  if (EnBandeja)
    return;
  ColocarEnPantalla(this, parentWidget());
  show();
  raise();
}

// Counts ticks of the one-second timer instead of reading a clock. At 00:59:59 the next tick
// carries twice and gives 01:00:00.
void TFrmCalc::Timer1Timer() {
  if (++Segundos == 60) {
    Segundos = 0;
    if (++Minutos == 60) {
      Minutos = 0;
      ++Horas;
    }
  }
  lbTiempo->setText(TextoTiempo());
}

QString TFrmCalc::TextoTiempo() const {
  return QString("%1:%2:%3").arg(Horas, 2, 10, QChar('0')).arg(Minutos, 2, 10, QChar('0')).arg(Segundos, 2, 10, QChar('0'));
}

// Disabled at once so the stop is asked for only once; CalculoConcluido enables it again as the
// close button.
void TFrmCalc::btCancelarClick() {
  btCancelar->setEnabled(false);
  close();
}

// QDialog answers Escape with reject. Sending it to close lets closeEvent decide, so Escape cannot
// hide the window of a running calculation.
void TFrmCalc::reject() { close(); }

// Does not call QDialog::closeEvent, because that calls reject on a visible dialog and reject
// leads back to close.
void TFrmCalc::closeEvent(QCloseEvent *E) {
  // While the calculation runs, closing only asks it to stop.
  if (Vix && Vix->Tiene(eCalculando)) {
    // The request returns at once and the window stays open; CalculoConcluido later turns the
    // button into the one that really closes.
    if (Motor)
      Motor->Terminate();
    E->ignore();
    return;
  }
  // Leaving the tray is what shows the main window again; without it the program would stay hidden
  // after this window closed.
  if (EnBandeja)
    ShowInTaskBar(false);
  E->accept(); // hidden, kept for the next calculation
  DevolverFoco();
}

void TFrmCalc::DevolverFoco() {
  // Left alone, the window system gives the keys to whatever it likes (often
  // another job window, or none): they go back to the job window the user
  // was in when this window closed.
  auto *Principal = qobject_cast<QMainWindow *>(VentanaPrincipal());
  QMdiArea *Mdi = Principal ? Principal->findChild<QMdiArea *>() : nullptr;
  if (!Mdi)
    return;
  // While this window had the keys the frame was inactive and the area had no
  // active window, only a current one; with none, this window's own job.
  QPointer<QMdiSubWindow> Activa = Mdi->currentSubWindow();
  if (!Activa)
    for (QWidget *W = parentWidget(); W && !Activa; W = W->parentWidget())
      Activa = qobject_cast<QMdiSubWindow *>(W);
  QPointer<QMdiArea> Area = Mdi;
  // Delayed until control is back in the event loop, when this window has finished closing. With
  // Principal as context, the call is dropped if the frame is destroyed first.
  QTimer::singleShot(0, Principal, [Principal, Area, Activa] {
    if (!Principal->isVisible())
      return;
    // A hidden window of the program may still count as the frame's own
    // active one, which activateWindow would then leave as it is.
    if (QWindow *W = Principal->windowHandle())
      W->requestActivate();
    if (!Area || !Activa)
      return;
    Area->setActiveSubWindow(Activa); // its own last focus comes back with it
    QWidget *Foco = QApplication::focusWidget();
    // Steps in only if activation left the focus outside the job window: first choice is the
    // widget that last had it there, then the content itself.
    if (!Foco || !Activa->isAncestorOf(Foco)) {
      QWidget *Ultimo = Activa->widget()->focusWidget();
      (Ultimo ? Ultimo : Activa->widget())->setFocus(Qt::ActiveWindowFocusReason);
    }
  });
}

// Moves the program into the tray or back. The main window goes along with this one, and both
// return together. Asking for the present state, or for the tray without an icon, changes nothing.
void TFrmCalc::ShowInTaskBar(bool EnBarra) {
  if (EnBarra == EnBandeja || (EnBarra && !Icono))
    return;
  EnBandeja = EnBarra;
  QWidget *Principal = VentanaPrincipal();
  if (EnBarra) {
    Icono->setToolTip(Tip);
    Icono->show();
    hide();
    if (Principal)
      Principal->hide();
    return;
  }
  if (Icono)
    Icono->hide();
  if (Principal)
    Principal->show();
  show();
}

// Keeps the text even while the icon is hidden, so ShowInTaskBar has the latest one at hand.
// Longer texts are cut at 127 characters.
void TFrmCalc::SetTaskBarHint(const QString &Texto) {
  Tip = Texto.left(127);
  if (Icono && EnBandeja)
    Icono->setToolTip(Tip);
}

// The comparison with Apagar makes repeated calls harmless to the counter. Ticking also ticks
// ckbGuardar, so the work is saved before the shutdown; unticking leaves that box as it is.
void TFrmCalc::ckbApagarClick() {
  bool Marcado = ckbApagar->isChecked();
  if (Marcado == Apagar)
    return;
  Apagar = Marcado;
  if (Marcado) {
    ++ContadorApagar;
    ckbGuardar->setChecked(true);
  } else {
    --ContadorApagar;
  }
  ckbSalir->setEnabled(!Marcado);
}

void TFrmCalc::ckbSalirClick() {
  bool Marcado = ckbSalir->isChecked();
  if (Marcado == Salir)
    return;
  Salir = Marcado;
  if (Marcado) {
    ckbGuardar->setChecked(true);
    ++ContadorSalir;
  } else {
    --ContadorSalir;
  }
}

// Runs once when the engine stops, whatever the outcome. Saving comes before the counters, so a
// failed save throws past them and the program is not ended with unsaved work.
void TFrmCalc::CalculoConcluido() {
  Timer1.stop();
  // A calculation that ran to its end reads 100 %; one that failed or was
  // stopped shows an empty bar.
  if (Motor && !Motor->GetFallido() && !Motor->GetTerminado())
    LlenarBarra(pbProgreso);
  else
    VaciarBarra(pbProgreso);
  btSegundoPlano->setEnabled(false);
  gbFinal->setEnabled(false);
  setWindowTitle(tr("Terminado"));
  btCancelar->setText(tr("&Cerrar"));
  btCancelar->setEnabled(true);
  if (EnBandeja)
    SetTaskBarHint(tr("Terminado"));
  if (ckbGuardar->isChecked() && Vix)
    Vix->Guardar(); // a failure is shown by the frame, and nothing below runs
  bool Fin = false, Apagado = false;
  if (Apagar) {
    Apagar = false;
    // With two windows marked, the first to finish leaves 1 and nothing happens; the second leaves
    // 0, and both Fin and Apagado become true.
    Apagado = Fin = --ContadorApagar == 0;
  } else if (Salir) {
    Salir = false;
    Fin = --ContadorSalir == 0;
  }
  // A calculation that failed says why in a message of its own: its window
  // would only stay behind it.
  if (Motor && Motor->GetFallido())
    close();
  if (!Fin || !Terminar)
    return;
  // The engine is still alive here and its job busy: the end runs once the
  // frame has freed it, when every job window can really close.
  Host().Encolar([Apagado] {
    // Captures only the flag, not the window, which may be gone by now. The hook is tested again
    // because it may have changed while the call was queued.
    if (Terminar)
      Terminar(Apagado);
  });
}

// --- Optimiser's window -------------------------------------------------------------------

TFrmCalcVix::TFrmCalcVix(TVix *V, QWidget *Padre) : TFrmCalc(V, Padre) {
  // The phase list has a single row that Celda overwrites. It must exist before AjustarFases,
  // which measures its height.
  lwFases = new QTreeWidget(this);
  lwFases->setRootIsDecorated(false);
  lwFases->setHeaderLabels({tr("Fase"), tr("Area"), tr("Aprov"), tr("Variantes"), tr("Proceso")});
  new QTreeWidgetItem(lwFases, QStringList{QString(), QString(), QString(), QString(), QString()});
  AjustarFases();
  auto *Consumo = new QLabel(tr("Consumo de material:"), this);
  lwMateriales = new QTreeWidget(this);
  lwMateriales->setRootIsDecorated(false);
  lwMateriales->setHeaderLabels({tr("Material"), tr("Optimo"), tr("Real")});
  lwMateriales->setToolTip(tr("Pulse para alternar actualización del consumo"));
  btForzar = new QPushButton(tr("&Forzar >>"), this);
  btForzar->setToolTip(tr("Ir al siguiente proceso del cálculo"));
  btForzar->setEnabled(false);
  trbAcel = new QSlider(Qt::Horizontal, this);
  trbAcel->setRange(0, 10);
  trbAcel->setTickPosition(QSlider::NoTicks);
  ckbGuardar->setText(tr("&Guardar el vixorio"));
  // The base constructor installed a QGridLayout, which this cast relies on; rows 2 to 5 fall in
  // the gap it left.
  auto *L = static_cast<QGridLayout *>(layout());
  L->addWidget(lwFases, 2, 0, 1, 2);
  L->addWidget(Consumo, 3, 0, 1, 2);
  L->addWidget(lwMateriales, 4, 0, 1, 2);
  L->addWidget(trbAcel, 5, 0);
  L->addWidget(btForzar, 5, 1);
  auto Pista = [this] { trbAcel->setToolTip(tr("Aceleración %1|Acelera el cálculo en el proceso actual").arg(trbAcel->value())); };
  Pista();
  // A move by the user goes to the engine. One made by SynCambioAcel only updates the hint, or the
  // engine would be told its own change.
  connect(trbAcel, &QSlider::valueChanged, this, [this, Pista](int Nivel) {
    Pista();
    if (!AcelDelMotor && MotorVix)
      MotorVix->Acelerar(Nivel);
  });
  connect(btForzar, &QPushButton::clicked, this, [this] {
    if (MotorVix)
      MotorVix->SetForced(true);
  });
  // Repeats at each interval until CalculoConcluido stops it, setting the engine to its initial
  // acceleration level each time.
  connect(&TimerAcel, &QTimer::timeout, this, [this] {
    if (MotorVix)
      MotorVix->SetNivelAcel(MotorVix->GetAcelInicial());
  });
  // A click on any row freezes or resumes the figures of all materials; InitForm switches them on
  // again.
  connect(lwMateriales, &QTreeWidget::itemClicked, this, [this] { RefrescarConsumo = !RefrescarConsumo; });
}

void TFrmCalcVix::AjustarFases() {
  // Every column as wide as the longest text it may hold in the font in use,
  // and the row with its header in full view: nothing hides behind a scroll bar.
  QFontMetrics MC(lwFases->header()->font()), MF(lwFases->font());
  int Margen = 2 * lwFases->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, lwFases) + 12;
  // Measures in both fonts, since a column holds its caption as well as its values, and keeps the
  // wider result.
  auto Ancho = [&](const QStringList &Textos) {
    int A = 0;
    for (const QString &T : Textos)
      A = std::max({A, MC.horizontalAdvance(T), MF.horizontalAdvance(T)});
    return A + Margen;
  };
  QStringList Fases{tr("Fase"), Q(RSDone.Texto())}, Procesos{tr("Proceso")};
  for (TFaseCalculo F : {fcUbicaciones, fcTeorica, fcRedondeo, fcCompletamiento, fcFinalizacion})
    Fases << Q(NombreFase(F));
  // Walks the processes by number, so they must stay consecutive between these two for each name
  // to be measured.
  for (int P = pcAnidandoFormas; P <= pcComprobandoFaltante; ++P)
    Procesos << Q(NombreProceso(static_cast<TProcesoCalculo>(P)));
  // A cost as the engine gives it has up to 15 digits.
  int Anchos[] = {Ancho(Fases), Ancho({tr("Area"), tr("Costo"), tr("Quedan Puzles"), tr("Quedan Piezas"), "-0.00000000000000"}),
                  Ancho({tr("Aprov"), "100.00%"}), Ancho({tr("Variantes"), "0000000"}), Ancho(Procesos)};
  QHeaderView *H = lwFases->header();
  H->setStretchLastSection(true);
  H->setSectionsMovable(false);
  int Total = 0;
  for (int C = 0; C < 5; ++C) {
    lwFases->setColumnWidth(C, Anchos[C]);
    Total += Anchos[C];
  }
  lwFases->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lwFases->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  int Marco = 2 * lwFases->frameWidth();
  // With the scroll bars off, anything narrower would cut columns out of reach, hence the minimum
  // of all columns plus the frame.
  lwFases->setMinimumWidth(Total + Marco);
  // The size hint is -1 when there is no row to measure; the font's height then serves instead.
  int Fila = std::max(lwFases->sizeHintForRow(0), MF.height() + 4);
  lwFases->setFixedHeight(H->sizeHint().height() + Fila + Marco);
}

// Adds the optimiser's part after the base reset. MotorVix is null when M is another kind of
// engine, and the handlers that read it test for that.
void TFrmCalcVix::InitForm(TMotorCalc *M) {
  TFrmCalc::InitForm(M);
  MotorVix = dynamic_cast<TMotorVix *>(M);
  EnTeorica = false;
  setWindowTitle(tr("Optimizando..."));
  lwFases->clear();
  new QTreeWidgetItem(lwFases, QStringList{QString(), QString(), QString(), QString(), QString()});
  pbProgreso->setValue(0);
  lwMateriales->clear();
  if (Vix) {
    // Materials count from 1, and inactive ones get no row.
    for (int32_t I = 1; I <= Vix->GetMateriales()->Contador(); ++I) {
      TMaterial *Mat = Vix->GetMaterial(I);
      if (!Mat->GetActivo())
        continue;
      auto *Fila = new QTreeWidgetItem(lwMateriales, QStringList{Q(Mat->Referencia()), QString(), QString()});
      // The row carries the material's address for ActualizarConsumo, so materials must not be
      // deleted while their rows are in use. The list is rebuilt at each run.
      Fila->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void *>(Mat)));
    }
    TCalculo *C = Vix->GetCalculo();
    TimerAcel.setInterval(C->GetAutoAcelSegs() * 1000);
    // Zero seconds must not start the timer: an interval of 0 fires without pause.
    if (C->GetOpcion(ocAutoAcelerar) && C->GetAutoAcelSegs() > 0)
      TimerAcel.start();
    // Set before the other two, because turning either of them on ticks it. In the opposite order,
    // a job without the save option would untick it again.
    ckbGuardar->setChecked(C->GetOpcion(ocGuardarAlTerminar));
    ckbApagar->setChecked(C->GetOpcion(ocApagarAlTerminar));
    ckbSalir->setChecked(C->GetOpcion(ocSalirAlTerminar));
  }
  RefrescarConsumo = true;
  lwMateriales->header()->setStretchLastSection(false);
  lwMateriales->header()->setSectionResizeMode(0, QHeaderView::Stretch);
}

void TFrmCalcVix::ckbApagarClick() {
  TFrmCalc::ckbApagarClick();
  ckbSalir->setEnabled(!ckbApagar->isChecked());
}

// The engine's controls are switched off first, since saving in the base may throw and would leave
// the acceleration timer running.
void TFrmCalcVix::CalculoConcluido() {
  EnTeorica = false;
  btForzar->setEnabled(false);
  trbAcel->setEnabled(false);
  TimerAcel.stop();
  TFrmCalc::CalculoConcluido();
}

// Writes into the only row; without one, nothing happens.
void TFrmCalcVix::Celda(int Columna, const QString &Texto) {
  if (QTreeWidgetItem *Fila = lwFases->topLevelItem(0))
    Fila->setText(Columna, Texto);
}

void TFrmCalcVix::TipProceso(const QString &Resto) {
  QString Nombre = Vix ? Q(Vix->GetNombre()) : QString();
  SetTaskBarHint(QApplication::applicationDisplayName() + ": " + Nombre + "\r" + Resto);
}

// Shows the new phase. Outside fcTeorica the slider returns to 0, which also reaches the engine if
// it stood elsewhere.
void TFrmCalcVix::SynFaseIniciada() {
  if (!MotorVix)
    return;
  TFaseCalculo F = MotorVix->Fase;
  Celda(colFase, Q(NombreFase(F)));
  // A steady clock, so a change of the system time does not distort the measured phase.
  if (F == fcTeorica)
    MotorVix->InicioTeo = std::chrono::steady_clock::now();
  else
    trbAcel->setValue(0);
  EnTeorica = F == fcTeorica;
  if (EnTeorica)
    BarraTeorica();
  trbAcel->setEnabled(F == fcTeorica || F == fcRedondeo || F == fcCompletamiento);
  btForzar->setEnabled(F != fcUbicaciones);
}

// Gives the bar back to SynProgresoCalculo before filling it.
void TFrmCalcVix::SynFaseConcluida() {
  EnTeorica = false;
  // "hecho" beside a full bar.
  LlenarBarra(pbProgreso);
  Celda(colFase, Q(RSDone.Texto()));
  ActualizarConsumo();
}

// The second column means different things over time, so its caption follows the process. The
// comparisons depend on the order of the process values; a process outside these ranges keeps the
// caption already there.
void TFrmCalcVix::SynProcesoIniciado() {
  if (!MotorVix)
    return;
  TProcesoCalculo P = MotorVix->Proceso;
  QTreeWidgetItem *Cabecera = lwFases->headerItem();
  if (P == pcCalculandoUbicaciones)
    Cabecera->setText(colArea, tr("Quedan Puzles"));
  else if (P >= pcCumplimentandoPedidoNivel1 && P <= pcCumplimentandoPedidoNivel3)
    Cabecera->setText(colArea, tr("Quedan Piezas"));
  else if (P >= pcOptimizandoNivel1 && P <= pcCompletandoSolucionEntera)
    Cabecera->setText(colArea, Vix && Vix->GetCalculo()->GetCriteOpt() == coMinimizarCosto ? tr("Costo") : tr("Area"));
  Celda(colProceso, Q(NombreProceso(P)));
  TipProceso(Q(NombreProceso(P)));
}

// After nesting or combining shapes the figures are cleared along with the name; after other
// processes the last ones stay visible.
void TFrmCalcVix::SynProcesoConcluido() {
  if (MotorVix && (MotorVix->Proceso == pcAnidandoFormas || MotorVix->Proceso == pcCombinandoFormas))
    for (int C : {colArea, colAprov, colVariantes})
      Celda(C, QString());
  Celda(colProceso, QString());
}

// Mode 0 opens a stage of Total steps, mode 1 moves within it and other modes empty the bar.
void TFrmCalcVix::SynProgresoCalculo(uint8_t Modo, int32_t Total, int32_t Pos) {
  if (EnTeorica)
    return; // the phase's own measure keeps the bar
  switch (Modo) {
  case 0:
    if (Total > 0) {
      pbProgreso->setRange(0, Total);
      pbProgreso->setValue(0);
    } else {
      VaciarBarra(pbProgreso);
    }
    break;
  case 1:
    // Qt ignores a value outside the range, so an overshoot is clamped: 45 of 40 shows a full bar.
    pbProgreso->setValue(std::clamp(Pos, pbProgreso->minimum(), pbProgreso->maximum()));
    break;
  default:
    VaciarBarra(pbProgreso);
    break;
  }
}

// With a time limit the bar measures seconds: 5 minutes give a range of 0 to 300. Without one its
// end is unknown, and the 0..0 range shows it as busy.
void TFrmCalcVix::BarraTeorica() {
  SegundosTeo = 0;
  TCalculo *C = Vix ? Vix->GetCalculo() : nullptr;
  if (C && C->GetOpcion(ocLimitarTiempoTeo) && C->GetTiempoTeoMins() > 0)
    pbProgreso->setRange(0, C->GetTiempoTeoMins() * 60);
  else
    pbProgreso->setRange(0, 0);
  pbProgreso->setValue(0);
}

void TFrmCalcVix::Timer1Timer() {
  TFrmCalc::Timer1Timer();
  // A maximum of 0 marks the busy bar, which has no position to move. The phase may outlast its
  // limit; the bar then stays full.
  if (EnTeorica && pbProgreso->maximum() > 0)
    pbProgreso->setValue(std::min(++SegundosTeo, pbProgreso->maximum()));
}

// In the theoretical phase patterns come too fast to show each one, so the view changes at most
// every 100 ms; in other phases each pattern is shown.
void TFrmCalcVix::SynPatronCalculado() {
  if (!MotorVix)
    return;
  auto Ahora = TProgresoCalculo::TReloj::now();
  if (MotorVix->Fase == fcTeorica && Ahora - MotorVix->UltimaVista <= std::chrono::milliseconds(100))
    return;
  MotorVix->UltimaVista = Ahora;
  // The yield is a fraction: 0.8734 reads as 87.34%.
  QString Aprov = QString::number(MotorVix->GetAprov() * 100, 'f', 2) + "%";
  Celda(colAprov, Aprov);
  QTreeWidgetItem *Fila = lwFases->topLevelItem(0);
  TipProceso((Fila ? Fila->text(colProceso) : QString()) + ", " + Aprov);
  Celda(colArea, QString::number(MotorVix->GetCosto(), 'g', 15));
  Celda(colVariantes, QString::number(MotorVix->Variantes));
  ActualizarConsumo();
}

// Limited to one refresh per 100 ms in every phase. UltimaVista is shared with SynPatronCalculado,
// so a refresh by either one postpones this one. A count of 0 leaves the cell blank.
void TFrmCalcVix::SynActualizarCantGen() {
  if (!MotorVix)
    return;
  auto Ahora = TProgresoCalculo::TReloj::now();
  if (Ahora - MotorVix->UltimaVista <= std::chrono::milliseconds(100))
    return;
  MotorVix->UltimaVista = Ahora;
  QString V = MotorVix->Variantes ? QString::number(MotorVix->Variantes) : QString();
  Celda(colVariantes, V);
  QTreeWidgetItem *Fila = lwFases->topLevelItem(0);
  TipProceso((Fila ? Fila->text(colProceso) : QString()) + ", " + V);
}

// Puts the remaining count in the column that SynProcesoIniciado captions "Quedan Puzles" while
// locations are calculated.
void TFrmCalcVix::SynUbicacionesCalculadas() {
  if (!MotorVix)
    return;
  Celda(colArea, QString::number(MotorVix->Restantes));
  Celda(colVariantes, QString::number(MotorVix->Variantes));
  QTreeWidgetItem *Fila = lwFases->topLevelItem(0);
  TipProceso((Fila ? Fila->text(colProceso) : QString()) + ", " + QString::number(MotorVix->Restantes));
}

void TFrmCalcVix::SynCambioAcel(int32_t Nivel) {
  AcelDelMotor = true; // the engine moved it: no call back into the engine
  // The slider emits valueChanged before setValue returns, so the flag covers exactly this move.
  trbAcel->setValue(Nivel);
  AcelDelMotor = false;
}

// A count of 0 or less means no news: the previous one stays.
void TFrmCalcVix::SynMostrarProceso(const std::string &Texto, int32_t Variantes) {
  Celda(colProceso, Q(Texto));
  if (Variantes > 0)
    Celda(colVariantes, QString::number(Variantes));
}

void TFrmCalcVix::SynBotonForzar(bool Habilitado) { btForzar->setEnabled(Habilitado); }

// Both columns take the same figure of the material. It goes to "Optimo" during the theoretical
// phase and to "Real" afterwards, so the first stays for comparison.
void TFrmCalcVix::ActualizarConsumo() {
  if (!RefrescarConsumo || !Vix)
    return;
  int Columna = MotorVix && MotorVix->Fase == fcTeorica ? 1 : 2;
  for (int I = 0; I < lwMateriales->topLevelItemCount(); ++I) {
    QTreeWidgetItem *Fila = lwMateriales->topLevelItem(I);
    auto *Mat = static_cast<TMaterial *>(Fila->data(0, Qt::UserRole).value<void *>());
    QString Texto = Q(Vix->FormatNum(Mat->GetReal().ComoDouble()));
    // Compared first so that unchanged cells are not repainted at each refresh.
    if (Fila->text(Columna) != Texto)
      Fila->setText(Columna, Texto);
  }
}

// --- Nesting engine's window --------------------------------------------------------------

TFrmCalcUbi::TFrmCalcUbi(TVix *V, QWidget *Padre) : TFrmCalc(V, Padre) {
  // Holds the count that arrives as Extra, in the first free row under the bar.
  stCantUbi = new QLabel(this);
  stCantUbi->setAlignment(Qt::AlignCenter);
  stCantUbi->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  ckbGuardar->setText(tr("&Guardar el vixorio"));
  static_cast<QGridLayout *>(layout())->addWidget(stCantUbi, 2, 0, 1, 2);
}

// The title is set at each run because CalculoConcluido leaves it as finished.
void TFrmCalcUbi::InitForm(TMotorCalc *M) {
  TFrmCalc::InitForm(M);
  setWindowTitle(tr("Ubicando..."));
}

// Follows the stages of the nesting engine, each with its own range and text.
void TFrmCalcUbi::SynProgresoUbicacion(int32_t Estado, int32_t Total, int32_t Actual, int32_t Extra,
                                       const std::string &Texto) {
  switch (Estado) {
  case 0: // a stage starts
    // The range starts at 1 and ends no lower, so a Total of 0 gives 1..1 and not the 0..0 that Qt
    // shows as busy.
    pbProgreso->setMinimum(1);
    pbProgreso->setMaximum(std::max(1, Total));
    pbProgreso->setValue(pbProgreso->minimum());
    stCantUbi->clear();
    lbEstado->setText(QString::fromStdString(Texto));
    // Paints at once instead of waiting for the event loop.
    lbEstado->repaint();
    SetTaskBarHint(QCoreApplication::applicationName() + ": " + QString::fromStdString(Vix ? Vix->GetNombre() : "") +
                   "\r" + QString::fromStdString(Texto));
    break;
  case 1: // a step
    pbProgreso->setValue(std::clamp(Actual, pbProgreso->minimum(), pbProgreso->maximum()));
    // An Extra of 0 brings no new count, so the last one stays on view.
    if (Extra != 0)
      stCantUbi->setText(QString::number(Extra));
    break;
  default: // the stage ends
    pbProgreso->setValue(pbProgreso->minimum());
    lbEstado->setText(QString::fromStdString(Texto));
    break;
  }
}

// Cleared before the base method, whose save may throw.
void TFrmCalcUbi::CalculoConcluido() {
  stCantUbi->clear();
  TFrmCalc::CalculoConcluido();
}

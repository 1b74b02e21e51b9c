// OpcionesCalculo.cpp - the pages "Cálculo", "Ubicación" and "Diseño" of the
// options dialog: the job's calculation, free-shape placement and drawing aids.
#include "options/DlgOpciones.h"

#include "options/DlgOpcionesComun.h"

#include "shell/Guardia.h"

#include "model/Calculo.h"
#include "model/Diseno.h"
#include "model/Recursos.h"
#include "model/Rtl.h"
#include "model/Texto.h"
#include "model/Ubicacion.h"
#include "model/Unidades.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

// Builds the controls of three option pages, loads them from the job and keeps them in step with
// it. The Crear methods wire each control to write straight into the job's calculation, placement
// or drawing object, reached through Vix when the handler runs. The Cargar methods copy the job's
// values into the controls. For calculation and placement they end in the matching Cambiar method,
// which works out what is enabled and shows choices that depend on other settings. Cargando must
// be non-zero during a load, or the spin box and text handlers would write the values back into
// the job.
const TCadenaRecurso RSNivelBueno{"RSNivelBueno", "Optimización buena, Rendimiento superior"};
const TCadenaRecurso RSNivelSuperior{"RSNivelSuperior", "Optimización superior, Rendimiento eficiente (recomendado)"};
const TCadenaRecurso RSNivelMaximo{"RSNivelMaximo", "Optimización máxima, Rendimiento inferior"};

using namespace Opciones;

namespace {

// The three criterion bits of a placement word and their radio index.
constexpr int32_t BitsCriterio = crUnionMin | crInterMax | crRadioMin;
// Tests the bits in radio order, so the first one set wins: a word with both crUnionMin and
// crInterMax gives 0. A word with none of the three gives -1, which leaves the radio group without
// a choice.
int IndiceCriterio(int32_t W) { return W & crUnionMin ? 0 : W & crInterMax ? 1 : W & crRadioMin ? 2 : -1; }
int32_t ConCriterio(int32_t W, int I) { return (W & ~BitsCriterio) | (crUnionMin << I); }
// The repetition strategies in their radio order: "Trivial", "Incre", "Voraz", "Fractal".
constexpr int32_t Estrategias[4] = {rpTrivial, rpIncre, rpVoraz, rpFractal};
// The mask that clears the old strategy before a new one is set. Strategies are looked up in the
// table instead of shifted, so their bits need not be adjacent, but a strategy added to the table
// must be added here too.
constexpr int32_t BitsEstrategia = rpTrivial | rpIncre | rpVoraz | rpFractal;
// Gives the first strategy in table order whose bit is set, or -1 when the word has none.
int IndiceEstrategia(int32_t W) {
  for (int I = 0; I < 4; ++I)
    if (W & Estrategias[I])
      return I;
  return -1;
}
// Changes one bit and keeps the others: W = 5 with Bit = 2 gives 7 when Si is true, and 7 with Bit
// = 2 gives 5 when it is false.
int32_t ConBit(int32_t W, int32_t Bit, bool Si) { return Si ? W | Bit : W & ~Bit; }

// Shows a number as the box's settled text. The cleared modified flag matters because a box made
// by Caja commits when it is left modified; a value put there by the program must not count as
// typed.
void Numero(QLineEdit *E, double N) {
  E->setText(Q(Rtl::FloatToStr(N)));
  E->setModified(false);
}

} // namespace

// --- "Cálculo" -------------------------------------------------------------------------------

QWidget *TDlgOpciones::CrearCalculo() {
  // Looks the calculation up at each call. The page is built while Vix may still be null, so a
  // pointer taken here would be useless; the handlers must not run before a job is set.
  auto C = [this] { return Vix->GetCalculo(); };
  // Makes the click handler of one option. C and O are captured by value because the handler
  // outlives this method.
  auto Opcion = [C](TOpcionCalculo O) { return [C, O](bool Si) { C()->SetOpcion(O, Si); }; };
  ckbCalculoST = Casilla(tr("Solución Teórica"), Opcion(ocFaseTeo));
  ckbCalculoR = Casilla(tr("Redondeo"), Opcion(ocFaseRed));
  ckbCalculoC = Casilla(tr("Completamiento"), Opcion(ocFaseComp));
  ckbCalculoMPA = Casilla(tr("Mantener patrones actuales"), Opcion(ocMantenerPatrones));
  ckbAutoAcel = Casilla(tr("Auto cada "), Opcion(ocAutoAcelerar));
  ckbRellePats = Casilla(tr("Rellenar patrones"), Opcion(ocRellenarPatrones));
  ckbBufferPats = Casilla(tr("Buffer de patrones"), Opcion(ocBufferPatrones));
  ckbCombiFormas = Casilla(tr("Combinar"), Opcion(ocCombinarFormas));
  ckbAnidarFormas = Casilla(tr("Anidar"), Opcion(ocAnidarFormas));
  ckbTiempoTeo = Casilla(tr("Limitar tiempo"), Opcion(ocLimitarTiempoTeo));
  ckbReducirPats = Casilla(tr("Reducir patrones"), Opcion(ocReducirPatrones));
  ckbAlVuelo = Casilla(tr("al vuelo"), Opcion(ocRellenarAlVuelo));

  // Listens to clicked, not toggled: setChecked during a load or refresh emits no click, and
  // neither does the partner button that loses its mark. One user choice therefore makes one write
  // to the job.
  auto Radio = [this](const QString &T, std::function<void()> F) {
    auto *R = new QRadioButton(T);
    connect(R, &QRadioButton::clicked, this, [F] { Proteger(F); });
    return R;
  };
  rbMinArea = Radio(tr("Minimizar el consumo"), [C] { C()->SetCriteOpt(coMinimizarConsumo); });
  rbMinCosto = Radio(tr("M&inimizar el costo"), [C] { C()->SetCriteOpt(coMinimizarCosto); });
  rbDesvStd = Radio(tr("Minimizar desviación del pedido"), [C] { C()->SetCriteRed(crMinimizarDesvPedido); });
  rbDifAreas = Radio(tr("Minimizar desviación del área"), [C] { C()->SetCriteRed(crMinimizarDesvArea); });
  rbMaxAreaOcu = Radio(tr("Maximizar área completada"), [C] { C()->SetCriteComp(ccMaximizarAreaCompletada); });
  rbPonCostoAprov = Radio(tr("Ponderar costo y aprovechamiento"), [C] { C()->SetCriteComp(ccPonderarCostoAprov); });

  // E is the address of the dialog's member, not the box itself, because the box does not exist
  // until Caja returns; the handler follows it at commit time. The value is read back after being
  // set, so the box shows what the job holds. Text that is no integer raises EConvertError in
  // Entero before the setter runs, and the job keeps its value.
  auto Cota = [this](QLineEdit **E, void (TCalculo::*Poner)(int32_t), int32_t (TCalculo::*Leer)() const) {
    *E = Caja([this, E, Poner, Leer](const std::string &X) {
      (Vix->GetCalculo()->*Poner)(Entero(X));
      Numero(*E, (Vix->GetCalculo()->*Leer)());
    });
  };
  Cota(&ledCotaComp, &TCalculo::SetCotaComp, &TCalculo::GetCotaComp);
  Cota(&ledCotaRed, &TCalculo::SetCotaRed, &TCalculo::GetCotaRed);
  Cota(&ledCotaRet, &TCalculo::SetCotaRet, &TCalculo::GetCotaRet);
  Cota(&lbedAutoAcelSegs, &TCalculo::SetAutoAcelSegs, &TCalculo::GetAutoAcelSegs);
  Cota(&lbedTiempoTeo, &TCalculo::SetTiempoTeoMins, &TCalculo::GetTiempoTeoMins);
  // This number lives in the dialog's ProcesadoresPrevios, not in the calculation. Unreadable text
  // falls back to the last good number and the result is at least 1: after a 4, typing "abc" shows
  // 4 again, while typing "0" gives 1.
  lbedProcesadores = Caja([this](const std::string &X) {
    int32_t N = 0;
    if (!Rtl::TryStrToInt(Texto::Recortar(X), N))
      N = ProcesadoresPrevios;
    ProcesadoresPrevios = std::max<int32_t>(1, N);
    Numero(lbedProcesadores, ProcesadoresPrevios);
  });

  udCombi = ArribaAbajo(2, 50);
  // A plain line edit instead of a Caja box, so the level is stored at each change of the text.
  // The text handler is the one place that writes the level to the job; the spin box merely
  // changes the text and lets that handler do the rest.
  edCombi = new QLineEdit;
  connect(edCombi, &QLineEdit::textChanged, this, [this, C](const QString &T) {
    int32_t N = 0;
    // Text that is empty or not yet an integer leaves the job's level as it was. Vix is checked
    // here because C() dereferences it.
    if (Cargando || !Vix || !Rtl::TryStrToInt(Texto::Recortar(S(T)), N))
      return;
    Proteger([&] { C()->SetNivelCombi(N); });
    // Without the blocker the spin box would rewrite the text while the user types. On the way to
    // "12" the text is "1"; if the job then returns 1, the spin box settles on its minimum of 2
    // and would put "2" in the box under the cursor.
    QSignalBlocker B(udCombi);
    udCombi->setValue(C()->GetNivelCombi());
  });
  connect(udCombi, &QSpinBox::valueChanged, this, [this](int N) {
    if (!Cargando)
      edCombi->setText(QString::number(N));
  });
  udNivelInicial = ArribaAbajo(1, 3);
  udNivelFinal = ArribaAbajo(1, 3);
  udAcel = ArribaAbajo(0, 10);
  connect(udNivelInicial, &QSpinBox::valueChanged, this, [this, C](int N) {
    if (!Cargando && Vix)
      Proteger([&] { C()->SetNivelInicial(N); });
  });
  // Not guarded by Cargando here, since NivelFinalCambiado has to update the note and the limit of
  // the initial level even during a load.
  connect(udNivelFinal, &QSpinBox::valueChanged, this, [this](int N) { NivelFinalCambiado(N); });
  connect(udAcel, &QSpinBox::valueChanged, this, [this, C](int N) {
    if (!Cargando && Vix)
      Proteger([&] { C()->SetAceleracion(N); });
  });
  lbNota = new QLabel(Q(RSNivelSuperior.Texto()));

  // Radio buttons exclude one another within the same parent, so each pair of criteria needs a
  // group box of its own. Putting two pairs in one box would let a rounding choice clear the
  // optimization choice.
  gbCriterio = new QGroupBox(tr("Criterio de Optimización"));
  auto *L1 = new QVBoxLayout(gbCriterio);
  L1->addWidget(rbMinArea);
  L1->addWidget(rbMinCosto);
  gbRedondeo = new QGroupBox(tr("Criterio de Redondeo"));
  auto *L2 = new QVBoxLayout(gbRedondeo);
  L2->addWidget(rbDesvStd);
  L2->addWidget(rbDifAreas);
  gbCompletamiento = new QGroupBox(tr("Criterio de Completamiento"));
  auto *L3 = new QVBoxLayout(gbCompletamiento);
  L3->addWidget(rbMaxAreaOcu);
  L3->addWidget(rbPonCostoAprov);
  gbTeorica = new QGroupBox(tr("Solución Teórica"));
  auto *L4 = new QFormLayout(gbTeorica);
  L4->addRow(tr("Inicial"), udNivelInicial);
  L4->addRow(tr("Final"), udNivelFinal);
  L4->addRow(lbNota);
  L4->addRow(tr("Aceleración"), udAcel);
  L4->addRow(Fila({ckbAutoAcel, lbedAutoAcelSegs, new QLabel(tr("segs"))}));
  L4->addRow(Fila({ckbTiempoTeo, lbedTiempoTeo, new QLabel(tr("mins"))}));
  L4->addRow(Fila({ckbCombiFormas, edCombi, udCombi, ckbAnidarFormas}));
  auto *GF = new QGroupBox(tr("Fases"));
  auto *LF = new QVBoxLayout(GF);
  // The casts give the braced list a single element type, as Fila returns a plain QWidget. The
  // order of the list is the order on screen.
  for (QWidget *W : {static_cast<QWidget *>(ckbCalculoST), static_cast<QWidget *>(ckbCalculoR),
                     static_cast<QWidget *>(ckbCalculoC), static_cast<QWidget *>(ckbCalculoMPA),
                     Fila({ckbRellePats, ckbAlVuelo}), static_cast<QWidget *>(ckbBufferPats),
                     static_cast<QWidget *>(ckbReducirPats)})
    LF->addWidget(W);
  auto *GC = new QGroupBox(tr("Cotas"));
  auto *LC = new QFormLayout(GC);
  LC->addRow(tr("Completamiento"), ledCotaComp);
  LC->addRow(tr("Redondeo"), ledCotaRed);
  LC->addRow(tr("Puntos de Dravo"), ledCotaRet);
  LC->addRow(tr("Procesadores"), lbedProcesadores);
  // The page has no parent yet: the layouts make the controls its descendants, and whoever
  // receives the page must take ownership of it.
  auto *P = new QWidget;
  auto *L = new QGridLayout(P);
  L->addWidget(GF, 0, 0);
  L->addWidget(gbTeorica, 0, 1, 2, 1);
  L->addWidget(gbCriterio, 1, 0);
  L->addWidget(gbRedondeo, 2, 0);
  L->addWidget(gbCompletamiento, 2, 1);
  L->addWidget(GC, 3, 0);
  return P;
}

// Refreshes the note and the limit first, then stores the level. Lowering the maximum may lower
// the initial level's spin box, whose own handler stores that value before the final level is
// stored. With initial 3, moving the final level from 3 to 1 stores initial 1 and then final 1.
void TDlgOpciones::NivelFinalCambiado(int Nivel) {
  const TCadenaRecurso *Notas[3] = {&RSNivelBueno, &RSNivelSuperior, &RSNivelMaximo};
  // Levels run from 1 to 3 and the array from 0 to 2, so level 2 picks RSNivelSuperior. The clamp
  // keeps the index inside the array for other values.
  lbNota->setText(Q(Notas[std::clamp(Nivel, 1, 3) - 1]->Texto()));
  // The initial level cannot go above the final one.
  udNivelInicial->setMaximum(Nivel);
  // During a load the job is the source, so the method stops once the controls are adjusted.
  if (Cargando || !Vix)
    return;
  Proteger([&] { Vix->GetCalculo()->SetNivelFinal(Nivel); });
}

// Derives what is enabled from the options, without changing the options themselves: a disabled
// control keeps its value. CargarCalculo ends here, so a new dependency between controls belongs
// in this method and not in the click handlers.
void TDlgOpciones::CambiarCalculo(TCalculo *C) {
  bool Teo = C->GetOpcion(ocFaseTeo);
  gbCriterio->setEnabled(Teo);
  gbTeorica->setEnabled(Teo);
  gbRedondeo->setEnabled(C->GetOpcion(ocFaseRed));
  // The bound sits in the "Cotas" box, outside gbRedondeo, so disabling that group does not reach
  // it. The completion bound needs its own call for the same reason.
  ledCotaRed->setEnabled(C->GetOpcion(ocFaseRed));
  gbCompletamiento->setEnabled(C->GetOpcion(ocFaseComp));
  ledCotaComp->setEnabled(C->GetOpcion(ocFaseComp));
  // This box lies inside gbTeorica, so it is usable when both its own option and the theoretical
  // phase are on. The same holds for the time limit and the combination level.
  lbedAutoAcelSegs->setEnabled(C->GetOpcion(ocAutoAcelerar));
  lbedTiempoTeo->setEnabled(C->GetOpcion(ocLimitarTiempoTeo));
  edCombi->setEnabled(C->GetOpcion(ocCombinarFormas));
  udCombi->setEnabled(C->GetOpcion(ocCombinarFormas));
  ckbAlVuelo->setEnabled(C->GetOpcion(ocRellenarPatrones));
  rbMaxAreaOcu->setChecked(C->GetCriteComp() == ccMaximizarAreaCompletada);
  rbPonCostoAprov->setChecked(C->GetCriteComp() == ccPonderarCostoAprov);
  // The levels follow the job: lowering the final level may lower the initial one.
  udNivelFinal->setValue(C->GetNivelFinal());
  // Comes before setting the initial level, which would otherwise be cut to an old, lower limit.
  // It cannot be left to NivelFinalCambiado: the spin box signals changes only, so a final level
  // of 1 in a box already at 1 would leave the maximum at 3.
  udNivelInicial->setMaximum(C->GetNivelFinal());
  udNivelInicial->setValue(C->GetNivelInicial());
}

// Needs Vix set and Cargando raised by the caller, since setting the spin boxes fires their
// handlers. The completion criterion and the initial level are not set here but in the closing
// call to CambiarCalculo.
void TDlgOpciones::CargarCalculo() {
  TCalculo *C = Vix->GetCalculo();
  // Repeats the pairing of box and option made in CrearCalculo. An option added there must be
  // added here as well, or its box would not show the job's state.
  const std::pair<QCheckBox *, TOpcionCalculo> Casillas[] = {
      {ckbCalculoST, ocFaseTeo},         {ckbCalculoR, ocFaseRed},          {ckbCalculoC, ocFaseComp},
      {ckbCalculoMPA, ocMantenerPatrones}, {ckbAutoAcel, ocAutoAcelerar},   {ckbRellePats, ocRellenarPatrones},
      {ckbBufferPats, ocBufferPatrones}, {ckbCombiFormas, ocCombinarFormas}, {ckbAnidarFormas, ocAnidarFormas},
      {ckbTiempoTeo, ocLimitarTiempoTeo}, {ckbReducirPats, ocReducirPatrones}, {ckbAlVuelo, ocRellenarAlVuelo}};
  for (const auto &[Casilla, O] : Casillas)
    Casilla->setChecked(C->GetOpcion(O));
  // The call that passes true clears its partner. Passing false to the marked button of an
  // exclusive pair has no effect in Qt, so the two calls work in either order.
  rbMinArea->setChecked(C->GetCriteOpt() == coMinimizarConsumo);
  rbMinCosto->setChecked(C->GetCriteOpt() == coMinimizarCosto);
  rbDesvStd->setChecked(C->GetCriteRed() == crMinimizarDesvPedido);
  rbDifAreas->setChecked(C->GetCriteRed() == crMinimizarDesvArea);
  udCombi->setValue(C->GetNivelCombi());
  // Set apart from the spin box, because the handler that normally links the two does nothing
  // while Cargando is raised.
  edCombi->setText(QString::number(C->GetNivelCombi()));
  udAcel->setValue(C->GetAceleracion());
  udNivelFinal->setValue(C->GetNivelFinal());
  // Written directly because the spin box emits nothing when the level equals the value it already
  // has. A job at level 1 opened on a box still at 1 would otherwise keep the note for level 2 set
  // at creation.
  lbNota->setText(Q((C->GetNivelFinal() == 1   ? RSNivelBueno
                     : C->GetNivelFinal() == 3 ? RSNivelMaximo
                                               : RSNivelSuperior)
                        .Texto()));
  Numero(ledCotaComp, C->GetCotaComp());
  Numero(ledCotaRed, C->GetCotaRed());
  Numero(ledCotaRet, C->GetCotaRet());
  Numero(lbedAutoAcelSegs, C->GetAutoAcelSegs());
  Numero(lbedTiempoTeo, C->GetTiempoTeoMins());
  CambiarCalculo(C);
}

// --- "Ubicación" -----------------------------------------------------------------------------

QWidget *TDlgOpciones::CrearUbicacion() {
  auto U = [this] { return Vix->GetUbicacion(); };
  auto Dim = [this](const std::string &X) { return Vix->UserDim(Variant(X)); };
  // Works as Cota does on the calculation page, but for lengths: the text is converted by the
  // job's UserDim and the stored value is shown again through MostrarMedida.
  auto Largo = [this, U, Dim](QLineEdit **E, void (TUbicacion::*Poner)(double), double (TUbicacion::*Leer)() const) {
    *E = Caja([this, E, U, Dim, Poner, Leer](const std::string &X) {
      (U()->*Poner)(Dim(X));
      MostrarMedida(*E, (U()->*Leer)());
    });
  };
  Largo(&edLargoAU, &TUbicacion::SetLargoArea, &TUbicacion::GetLargoArea);
  Largo(&edAnchoAU, &TUbicacion::SetAnchoArea, &TUbicacion::GetAnchoArea);
  Largo(&edLargoRC, &TUbicacion::SetLargoPuzle, &TUbicacion::GetLargoPuzle);
  Largo(&edAnchoRc, &TUbicacion::SetAnchoPuzle, &TUbicacion::GetAnchoPuzle);
  edAproxLin = Caja([this, U](const std::string &X) {
    U()->SetAproxLin(RealVariante(X));
    Numero(edAproxLin, U()->GetAproxLin());
  });
  // At least one copy: a blank box reads as 0 and becomes 1, as does -3. Text that is no number
  // raises EConvertError before anything is stored.
  edCopiasFig = Caja([this, U](const std::string &X) {
    U()->SetMulFormas(std::max(1, EnteroVariante(X)));
    Numero(edCopiasFig, U()->GetMulFormas());
  });
  // Kept within 0 to 100, so 150 is stored as 100 and a blank box as 0.
  edEncaje = Caja([this, U](const std::string &X) {
    U()->SetEncajeParejas(std::clamp(EnteroVariante(X), 0, 100));
    Numero(edEncaje, U()->GetEncajeParejas());
  });

  // The word is read when the click happens, not when the handler is made, so bits changed
  // meanwhile by other controls survive. The handler holds copies of what it needs; the helpers
  // below capture by reference because they are used only while the page is being built.
  auto Bit = [U](int32_t (TUbicacion::*Leer)() const, void (TUbicacion::*Poner)(int32_t), int32_t B) {
    return [U, Leer, Poner, B](bool Si) { (U()->*Poner)(ConBit((U()->*Leer)(), B, Si)); };
  };
  auto Fases = [&](int32_t B) { return Bit(&TUbicacion::GetFases, &TUbicacion::SetFases, B); };
  auto Repe = [&](int32_t B) { return Bit(&TUbicacion::GetRepeticion, &TUbicacion::SetRepeticion, B); };
  auto Puzle = [&](int32_t B) { return Bit(&TUbicacion::GetPuzle, &TUbicacion::SetPuzle, B); };
  ckbOrdenarFormas = Casilla(tr("Ordenar formas"), Fases(fsOrdenarFormas));
  ckbOrdenarPolos = Casilla(tr("Ordenar polos"), Fases(fsOrdenarPolos));
  ckbRepe = Casilla(tr("Calcular"), Fases(fsRepeticion));
  ckbRelleno = Casilla(tr("Calcular"), Fases(fsRelleno));
  ckbExtPUZHor = Casilla(tr("Auto extender"), Puzle(pzExtenderLargo));
  ckbExtPUZVer = Casilla(tr("Auto extender"), Puzle(pzExtenderAncho));
  ckbIncrRect = Casilla(tr("Incrementos rectangulares"), Repe(rpIncrRect));
  ckbEmpa = Casilla(tr("Emparejar figura"), Repe(rpEmparejar));
  ckbBestYield = Casilla(tr("Mejor aprovechamiento"), Repe(rpMejorAprov));
  ckbCicloRot = Casilla(tr("Cíclica"), Repe(rpCicloRot));
  rbPuzle = new QRadioButton(tr("Calcular"));
  rbPuzleDise = new QRadioButton(tr("Manual"));
  // Both buttons share one handler that looks at rbPuzle. Qt has already moved the mark when
  // clicked is emitted, so a click on rbPuzleDise finds rbPuzle unmarked and clears fsPuzle.
  for (QRadioButton *R : {rbPuzle, rbPuzleDise})
    connect(R, &QRadioButton::clicked, this,
            [this, U] { Proteger([&] { U()->SetFases(ConBit(U()->GetFases(), fsPuzle, rbPuzle->isChecked())); }); });

  // The order is the index that ConCriterio and IndiceCriterio work with; moving a title without
  // changing them would store another criterion.
  const QStringList Criterios{tr("Unión min"), tr("Inter max"), tr("Radio min")};
  auto Criterio = [U](int32_t (TUbicacion::*Leer)() const, void (TUbicacion::*Poner)(int32_t)) {
    return [U, Leer, Poner](int I) { (U()->*Poner)(ConCriterio((U()->*Leer)(), I)); };
  };
  rgCriteRC = new TGrupoRadio(tr("Criterio"), Criterios);
  rgCriteRC->AlElegir = Criterio(&TUbicacion::GetPuzle, &TUbicacion::SetPuzle);
  rgCriteREP = new TGrupoRadio(tr("Criterio"), Criterios);
  rgCriteREP->AlElegir = Criterio(&TUbicacion::GetRepeticion, &TUbicacion::SetRepeticion);
  rgCriteRelle = new TGrupoRadio(tr("Criterio"), Criterios);
  rgCriteRelle->AlElegir = Criterio(&TUbicacion::GetRelleno, &TUbicacion::SetRelleno);
  rgEstraRep = new TGrupoRadio(tr("Estrategia"), {tr("Trivial"), tr("Incre"), tr("Voraz"), tr("Fractal")});
  // Drops the previous strategy and sets the chosen one, leaving the criterion and the other
  // repetition bits in place. The titles above must keep the order of Estrategias.
  rgEstraRep->AlElegir = [U](int I) {
    U()->SetRepeticion((U()->GetRepeticion() & ~BitsEstrategia) | Estrategias[I]);
  };

  // R is the address of the member, so one helper can both create the box and connect it.
  auto Rotacion = [this, U](TPasoRotacion **R, void (TUbicacion::*Poner)(int32_t), int32_t (TUbicacion::*Leer)() const) {
    *R = new TPasoRotacion;
    connect(*R, &QSpinBox::valueChanged, this, [this, R, U, Poner, Leer](int N) {
      if (Cargando || !Vix)
        return;
      Proteger([&] { (U()->*Poner)(N); });
      // The job may hold a value other than the one sent, so the box is set from the getter. The
      // blocker stops that correction from running this handler again.
      QSignalBlocker B(*R);
      (*R)->setValue((U()->*Leer)());
    });
  };
  Rotacion(&edRotManual, &TUbicacion::SetRotManual, &TUbicacion::GetRotManual);
  Rotacion(&edRotPuzle, &TUbicacion::SetRotPuzle, &TUbicacion::GetRotPuzle);
  Rotacion(&edRotRepe, &TUbicacion::SetRotRepe, &TUbicacion::GetRotRepe);
  Rotacion(&edRotRelle, &TUbicacion::SetRotRelle, &TUbicacion::GetRotRelle);

  auto *GG = new QGroupBox(tr("General"));
  auto *LG = new QFormLayout(GG);
  LG->addRow(tr("Largo"), edLargoAU);
  LG->addRow(tr("Ancho"), edAnchoAU);
  LG->addRow(ckbOrdenarFormas);
  LG->addRow(ckbOrdenarPolos);
  LG->addRow(tr("Aprox lineal"), edAproxLin);
  LG->addRow(tr("Rot manual"), edRotManual);
  auto *GP = new QGroupBox(tr("Puzle"));
  auto *LP = new QFormLayout(GP);
  LP->addRow(Fila({rbPuzle, rbPuzleDise}));
  LP->addRow(tr("Multiplicidad formas"), edCopiasFig);
  LP->addRow(tr("Dureza encaje de parejas"), edEncaje);
  LP->addRow(rgCriteRC);
  gbDimMaxPUZ = new QGroupBox(tr("Dimensiones máximas"));
  auto *LD = new QFormLayout(gbDimMaxPUZ);
  LD->addRow(tr("Largo"), Fila({edLargoRC, ckbExtPUZHor}));
  LD->addRow(tr("Ancho"), Fila({edAnchoRc, ckbExtPUZVer}));
  LP->addRow(gbDimMaxPUZ);
  LP->addRow(tr("Rotación"), edRotPuzle);
  auto *GR = new QGroupBox(tr("Repetición"));
  auto *LR = new QFormLayout(GR);
  LR->addRow(ckbRepe);
  LR->addRow(Fila({rgEstraRep, rgCriteREP}));
  LR->addRow(ckbIncrRect);
  LR->addRow(ckbEmpa);
  LR->addRow(ckbBestYield);
  LR->addRow(ckbCicloRot);
  LR->addRow(tr("Rotación"), edRotRepe);
  auto *GRe = new QGroupBox(tr("Relleno"));
  auto *LRe = new QFormLayout(GRe);
  LRe->addRow(ckbRelleno);
  LRe->addRow(rgCriteRelle);
  LRe->addRow(tr("Rotación"), edRotRelle);
  auto *P = new QWidget;
  auto *L = new QGridLayout(P);
  L->addWidget(GG, 0, 0);
  L->addWidget(GP, 0, 1, 2, 1);
  L->addWidget(GR, 0, 2, 2, 1);
  L->addWidget(GRe, 1, 0);
  return P;
}

// Enables controls by phase and strategy and leaves the words themselves unchanged, so switching a
// phase off and on again brings back its former settings. With fsRepeticion and rpIncre set, the
// strategy group and its three check boxes are enabled, while the criterion and the cyclic
// rotation are not.
void TDlgOpciones::CambiarUbicacion(TUbicacion *U) {
  int32_t F = U->GetFases(), R = U->GetRepeticion();
  bool Puzle = F & fsPuzle, Repe = F & fsRepeticion, Relleno = F & fsRelleno;
  for (QWidget *W : {static_cast<QWidget *>(edCopiasFig), static_cast<QWidget *>(edEncaje),
                     static_cast<QWidget *>(gbDimMaxPUZ), static_cast<QWidget *>(rgCriteRC),
                     static_cast<QWidget *>(edRotPuzle)})
    W->setEnabled(Puzle);
  rgEstraRep->setEnabled(Repe);
  edRotRepe->setEnabled(Repe);
  rgCriteRelle->setEnabled(Relleno);
  edRotRelle->setEnabled(Relleno);
  bool VorazFractal = Repe && (R & (rpVoraz | rpFractal));
  rgCriteREP->setEnabled(VorazFractal);
  ckbCicloRot->setEnabled(VorazFractal);
  bool Incre = Repe && (R & rpIncre);
  ckbIncrRect->setEnabled(Incre);
  ckbEmpa->setEnabled(Incre);
  ckbBestYield->setEnabled(Incre);
  // The words as they now are: a choice may have changed other bits.
  rgCriteRC->SetIndice(IndiceCriterio(U->GetPuzle()));
  rgCriteREP->SetIndice(IndiceCriterio(R));
  rgCriteRelle->SetIndice(IndiceCriterio(U->GetRelleno()));
  rgEstraRep->SetIndice(IndiceEstrategia(R));
}

// Expects Vix set and Cargando raised, because the rotation boxes fire their handlers when set.
// The four radio groups get their choice in the closing call to CambiarUbicacion. The length boxes
// are not touched here.
void TDlgOpciones::CargarUbicacion() {
  TUbicacion *U = Vix->GetUbicacion();
  int32_t F = U->GetFases(), R = U->GetRepeticion(), P = U->GetPuzle();
  ckbOrdenarFormas->setChecked(F & fsOrdenarFormas);
  ckbOrdenarPolos->setChecked(F & fsOrdenarPolos);
  ckbRepe->setChecked(F & fsRepeticion);
  ckbRelleno->setChecked(F & fsRelleno);
  rbPuzle->setChecked(F & fsPuzle);
  rbPuzleDise->setChecked(!(F & fsPuzle));
  ckbExtPUZHor->setChecked(P & pzExtenderLargo);
  ckbExtPUZVer->setChecked(P & pzExtenderAncho);
  ckbIncrRect->setChecked(R & rpIncrRect);
  ckbEmpa->setChecked(R & rpEmparejar);
  ckbBestYield->setChecked(R & rpMejorAprov);
  ckbCicloRot->setChecked(R & rpCicloRot);
  Numero(edAproxLin, U->GetAproxLin());
  Numero(edCopiasFig, U->GetMulFormas());
  Numero(edEncaje, U->GetEncajeParejas());
  edRotManual->setValue(U->GetRotManual());
  edRotPuzle->setValue(U->GetRotPuzle());
  edRotRepe->setValue(U->GetRotRepe());
  edRotRelle->setValue(U->GetRotRelle());
  CambiarUbicacion(U);
}

// --- "Diseño" --------------------------------------------------------------------------------

QWidget *TDlgOpciones::CrearDiseno() {
  auto D = [this] { return Vix->GetDiseno(); };
  auto Unidad = [this](const std::string &X) { return Vix->GetUnidades()->UMToDouble(X); };
  // Takes a pointer to one coordinate of the rectangle, so the four corner boxes share one
  // handler. Limites is a plain field, written without a setter, and true is passed to
  // MostrarMedida because 0 is an ordinary coordinate.
  auto Limite = [this, D, Unidad](QLineEdit **E, double TRRect::*Campo) {
    *E = Caja([this, E, D, Unidad, Campo](const std::string &X) {
      D()->Limites.*Campo = Unidad(X);
      MostrarMedida(*E, D()->Limites.*Campo, true);
    });
  };
  Limite(&edLimX1, &TRRect::X1);
  Limite(&edLimY1, &TRRect::Y1);
  Limite(&edLimX2, &TRRect::X2);
  Limite(&edLimY2, &TRRect::Y2);
  // The grid step is stored as a point, so the other coordinate is read and passed along. With a
  // step of (10, 20), typing 5 here stores (5, 20).
  edIntXReji = Caja([this, D, Unidad](const std::string &X) {
    D()->SetPasoRejilla(TRPoint{Unidad(X), D()->GetPasoRejilla().Y});
    MostrarMedida(edIntXReji, D()->GetPasoRejilla().X);
  });
  edIntYReji = Caja([this, D, Unidad](const std::string &X) {
    D()->SetPasoRejilla(TRPoint{D()->GetPasoRejilla().X, Unidad(X)});
    MostrarMedida(edIntYReji, D()->GetPasoRejilla().Y);
  });
  edPasoOrto = Caja([this, D, Unidad](const std::string &X) {
    D()->SetPasoOrto(Unidad(X));
    MostrarMedida(edPasoOrto, D()->GetPasoOrto());
  });
  edPasoRadial = Caja([this, D, Unidad](const std::string &X) {
    D()->SetPasoRadio(Unidad(X));
    MostrarMedida(edPasoRadial, D()->GetPasoRadio());
  });
  // An angle is not a length, so it bypasses the unit conversion of the boxes above and is shown
  // with FormatNum.
  edPasoAng = Caja([this, D](const std::string &X) {
    D()->SetPasoAng(StringToFloat(X));
    edPasoAng->setText(Q(Vix->FormatNum(D()->GetPasoAng())));
  });
  // E is a bit position, not a mask: an enumerator of value 2 stands for the bit 4. CargarDiseno
  // tests the same shifted bits, so the two must change together.
  auto Cursor = [D](TEstiloCursor E) {
    return [D, E](bool Si) { D()->EstiloCursor = static_cast<TEstilosCursor>(ConBit(D()->EstiloCursor, 1 << E, Si)); };
  };
  ckbFrzc = Casilla(tr("Resolución activada"), Cursor(cForzar));
  ckbReji = Casilla(tr("Rejilla activada"), Cursor(cRejilla));
  ckbOrto = Casilla(tr("Modo ortogonal"), Cursor(cOrto));
  ckbExtc = Casilla(tr("Extender"), Cursor(cExtender));
  auto Manual = [D](TEstiloManual E) {
    return [D, E](bool Si) { D()->EstiloManual = static_cast<TEstilosManual>(ConBit(D()->EstiloManual, 1 << E, Si)); };
  };
  ckbUbiExacta = Casilla(tr("Exacta con sangría y sin solapamiento de las piezas"), Manual(umExacta));
  ckbUbiDentro = Casilla(tr("Dentro del área"), Manual(umDentro));
  rbDirPos = new QRadioButton(tr("Positiva"));
  rbDirNeg = new QRadioButton(tr("Negativa"));
  connect(rbDirPos, &QRadioButton::clicked, this, [D] { D()->DirArco = 1; });
  connect(rbDirNeg, &QRadioButton::clicked, this, [D] { D()->DirArco = -1; });
  ckbCentroInt = Casilla(tr("Centro interior a la cuerda al dibujar con radio y punto"),
                         [D](bool Si) { D()->CentroInterior = Si; });
  rgEstiloCoord = new TGrupoRadio(tr("Coordenadas"), {tr("Absoluta"), tr("Relativa"), tr("Polar relativa")});
  // The index is cast straight to the enumeration and CargarDiseno passes the enumeration back as
  // an index, so the titles must follow the order of TEstiloCoord.
  rgEstiloCoord->AlElegir = [D](int I) { D()->EstiloCoord = static_cast<TEstiloCoord>(I); };
  ckbCentroBase = Casilla(tr("Punto base en el centro"), [D](bool Si) { D()->CentroBase = Si; });
  udAperSel = ArribaAbajo(2, 10);
  connect(udAperSel, &QSpinBox::valueChanged, this, [this, D](int N) {
    if (!Cargando && Vix)
      D()->AperturaSel = N;
  });
  ckbPinzas = Casilla(tr("Activar pinzamientos"), [D](bool Si) { D()->Pinzas = Si; });
  ckbSCU = Casilla(tr("Activar"), [D](bool Si) { D()->SCU = Si; });

  auto *GL = new QGroupBox(tr("Límites"));
  auto *LL = new QFormLayout(GL);
  LL->addRow(tr("Esqna inf-izq"), Fila({new QLabel("X"), edLimX1, new QLabel("Y"), edLimY1}));
  LL->addRow(tr("Esqna sup-der"), Fila({new QLabel("X"), edLimX2, new QLabel("Y"), edLimY2}));
  auto *GR = new QGroupBox(tr("Resolución"));
  auto *LR = new QFormLayout(GR);
  LR->addRow(tr("Rectangular"), edPasoOrto);
  LR->addRow(tr("Radial"), edPasoRadial);
  LR->addRow(tr("Angular"), edPasoAng);
  LR->addRow(tr("Intervalo en X"), edIntXReji);
  LR->addRow(tr("Intervalo en Y"), edIntYReji);
  auto *GC = new QGroupBox(tr("Cursor"));
  auto *LC = new QVBoxLayout(GC);
  for (QWidget *W : {ckbFrzc, ckbReji, ckbOrto, ckbExtc, ckbPinzas, ckbCentroBase})
    LC->addWidget(W);
  LC->addWidget(Fila({new QLabel(tr("Tamaño del cuadro de selección")), udAperSel}));
  auto *GU = new QGroupBox(tr("Ubicación manual"));
  auto *LU = new QVBoxLayout(GU);
  LU->addWidget(ckbUbiExacta);
  LU->addWidget(ckbUbiDentro);
  auto *GA = new QGroupBox(tr("Arcos"));
  auto *LA = new QVBoxLayout(GA);
  LA->addWidget(Fila({rbDirPos, rbDirNeg}));
  LA->addWidget(ckbCentroInt);
  auto *GS = new QGroupBox(tr("SCU"));
  auto *LS = new QVBoxLayout(GS);
  LS->addWidget(ckbSCU);
  auto *P = new QWidget;
  auto *L = new QGridLayout(P);
  L->addWidget(GL, 0, 0);
  L->addWidget(GR, 1, 0);
  L->addWidget(GC, 0, 1, 2, 1);
  L->addWidget(GU, 2, 0);
  L->addWidget(GA, 2, 1);
  L->addWidget(rgEstiloCoord, 3, 0);
  L->addWidget(GS, 3, 1);
  return P;
}

// Fills the controls that do not show lengths; the limits and the linear steps are not set here.
// Vix must be set and Cargando raised.
void TDlgOpciones::CargarDiseno() {
  TDiseno *D = Vix->GetDiseno();
  ckbFrzc->setChecked(D->EstiloCursor & (1 << cForzar));
  ckbReji->setChecked(D->EstiloCursor & (1 << cRejilla));
  ckbOrto->setChecked(D->EstiloCursor & (1 << cOrto));
  ckbExtc->setChecked(D->EstiloCursor & (1 << cExtender));
  ckbUbiExacta->setChecked(D->EstiloManual & (1 << umExacta));
  ckbUbiDentro->setChecked(D->EstiloManual & (1 << umDentro));
  // The buttons store 1 or -1, but the sign is what decides here, so a 0 shows as positive.
  rbDirPos->setChecked(D->DirArco >= 0);
  rbDirNeg->setChecked(D->DirArco < 0);
  ckbCentroInt->setChecked(D->CentroInterior);
  rgEstiloCoord->SetIndice(D->EstiloCoord);
  ckbCentroBase->setChecked(D->CentroBase);
  // The box holds 2 to 10. A stored value outside that range appears clamped, and the job keeps
  // its own value because the handler does not write during a load.
  udAperSel->setValue(D->AperturaSel);
  ckbPinzas->setChecked(D->Pinzas);
  ckbSCU->setChecked(D->SCU);
  edPasoAng->setText(Q(Vix->FormatNum(D->GetPasoAng())));
  edPasoAng->setModified(false);
}

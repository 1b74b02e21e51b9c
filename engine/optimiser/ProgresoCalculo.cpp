// ProgresoCalculo.cpp - reports, check points and user control of the optimiser.
#include "optimiser/ProgresoCalculo.h"

#include "model/Cadenas.h"
#include "model/Patron.h"
#include "model/Calculo.h"
#include "model/Rtl.h"
#include "model/Servicios.h"
#include "model/VixExcepciones.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"

#include <algorithm>

namespace {
// Indexed by the value of TFaseCalculo, so the texts keep the enumerators' order: fcRedondeo is 2
// and finds "Redondeo". A new phase needs its text at the same position.
const char *const FasesDef[] = {"Ubicaciones", "Solución Teórica", "Redondeo", "Completamiento", "Finalización"};
// One text for each TProcesoCalculo value, in the same order; a process inserted into the
// enumeration without its text here would shift the names after it.
const char *const ProcesosDef[] = {"Anidando formas",
                                   "Combinando formas",
                                   "Calculando ubicaciones",
                                   "Cumplimentando pedido, nivel 1",
                                   "Cumplimentando pedido, nivel 2",
                                   "Cumplimentando pedido, nivel 3",
                                   "Cumplimentando pedido, relleno",
                                   "Optimizando, nivel 1",
                                   "Optimizando, nivel 2",
                                   "Optimizando, nivel 3",
                                   "Redondeando por defecto",
                                   "Redondeando por exceso",
                                   "Analizando sobrante",
                                   "Completando solución entera",
                                   "Ajustando dravos y sobrantes",
                                   "Ordenando patrones",
                                   "Comprobando faltante de piezas"};
} // namespace

std::string NombreFase(TFaseCalculo F) {
  const std::string &S = Cadenas.FasesCal[F];
  return S.empty() ? FasesDef[F] : S;
}

std::string NombreProceso(TProcesoCalculo P) {
  const std::string &S = Cadenas.ProcesosCal[P];
  return S.empty() ? ProcesosDef[P] : S;
}

// Terminado is kept as a reference, so the flag must outlive this object; a later cancel request
// is seen through it without any call here.
TProgresoCalculo::TProgresoCalculo(TVix *AVix, const std::atomic<bool> &ATerminado, IVistaCalculo *AVista)
    : Vix(AVix), Terminado(ATerminado), Vista(AVista) {}

void TProgresoCalculo::Mostrar(const std::function<void(IVistaCalculo &)> &F) {
  if (!Vista || !Vista->Visible())
    return;
  // Capturing F by reference, and the callers' locals inside it, is sound only because this call
  // waits for the main thread to finish. An asynchronous hand-over would leave them dangling.
  Host().Sincronizar([this, &F] { F(*Vista); });
}

// --- Reports --------------------------------------------------------------------------------

void TProgresoCalculo::IniFase(TFaseCalculo F) {
  Variantes = 0;
  // Set before the display is told. PatronGenerado and Acelerar choose their behaviour by this
  // value, which stays in place after FinFase.
  Fase = F;
  Vix->MensajeHis("", "");
  Vix->EventoHis(Rtl::Fmt("Fase %s iniciada", NombreFase(F)));
  Mostrar([](IVistaCalculo &V) { V.SynFaseIniciada(); });
}

void TProgresoCalculo::FinFase() {
  Vix->EventoHis(Rtl::Fmt("Fase %s concluida", NombreFase(Fase)));
  Mostrar([](IVistaCalculo &V) { V.SynFaseConcluida(); });
}

void TProgresoCalculo::IniProceso(TProcesoCalculo P) {
  // A text still pending from the previous process must not appear under the new one.
  SubProceso.clear();
  Proceso = P;
  Vix->EventoHis(Rtl::Fmt("Proceso %s iniciado", NombreProceso(P)));
  Mostrar([](IVistaCalculo &V) { V.SynProcesoIniciado(); });
}

void TProgresoCalculo::FinProceso() {
  Vix->EventoHis(Rtl::Fmt("Proceso %s concluido", NombreProceso(Proceso)));
  Mostrar([](IVistaCalculo &V) { V.SynProcesoConcluido(); });
}

// Only stores the text. IncrementarProgreso shows it at its first displayed step, so a sub-process
// that ends before then never shows it.
void TProgresoCalculo::IniSubProceso(const std::string &Texto) { SubProceso = Texto; }

void TProgresoCalculo::FinSubProceso(int32_t N) {
  SubProceso.clear();
  std::string Nombre = NombreProceso(Proceso);
  Mostrar([&Nombre, N](IVistaCalculo &V) { V.SynMostrarProceso(Nombre, N); });
}

void TProgresoCalculo::IniciarProgreso(int32_t N) {
  ProgModo = 0;
  ProgTotal = N;
  ProgPos = 0;
  ProgInicio = TReloj::now();
  Mostrar([N](IVistaCalculo &V) { V.SynProgresoCalculo(0, N, 0); });
}

void TProgresoCalculo::IncrementarProgreso(int32_t N) {
  // Checked ahead of the display limits, so a cancel or a force is noticed at every step, shown or
  // not. When it raises, the position has not moved.
  Forzar();
  ProgModo = 1;
  // A nonzero N is the new position, not an amount to add: from 7, N = 0 gives 8 and N = 20 gives
  // 20.
  ProgPos = N != 0 ? N : ProgPos + 1;
  const TReloj::time_point Ahora = TReloj::now();
  // The cast drops fractions, so 4.9 seconds count as 4 and the step is still not displayed.
  auto Pasados = std::chrono::duration_cast<std::chrono::seconds>(Ahora - ProgInicio);
  if (Pasados.count() < SegundosSinPasos)
    return;
  // Steps come thousands a second and a display shows one at most every
  // tenth of a second: handing each to the main thread would cost the
  // calculation a wait per step.
  if (Ahora - UltimoPasoMostrado <= std::chrono::milliseconds(100))
    return;
  UltimoPasoMostrado = Ahora;
  // A pending sub-process text is shown once, at the first displayed step.
  std::string Texto;
  // The swap empties SubProceso, which is what limits the text to one showing. It is used up even
  // when the view is hidden at that moment.
  std::swap(Texto, SubProceso);
  int32_t Total = ProgTotal, Pos = ProgPos;
  Mostrar([&Texto, Total, Pos](IVistaCalculo &V) {
    if (!Texto.empty())
      V.SynMostrarProceso(Texto, 0);
    V.SynProgresoCalculo(1, Total, Pos);
  });
}

void TProgresoCalculo::FinalizarProgreso() {
  ProgModo = 2;
  Mostrar([](IVistaCalculo &V) { V.SynProgresoCalculo(2, 0, 0); });
}

void TProgresoCalculo::PatronGenerado(bool Nuevo) {
  if (Nuevo)
    ++Variantes;
  // The theoretical phase takes up to thousands of columns a second and a
  // display shows a pattern at most every tenth of a second: handing each
  // one to the main thread would cost the calculation a wait per column.
  if (Fase == fcTeorica) {
    TReloj::time_point Ahora = TReloj::now();
    if (Ahora - UltimoPatronMostrado <= std::chrono::milliseconds(100))
      return;
    // Kept apart from UltimoPasoMostrado, so that patterns and progress steps do not hold back
    // each other's display.
    UltimoPatronMostrado = Ahora;
  }
  Mostrar([](IVistaCalculo &V) { V.SynPatronCalculado(); });
}

void TProgresoCalculo::UbicacionesCalculadas(int32_t V, int32_t R) {
  Forzar();
  Variantes = V;
  Restantes = R;
  Mostrar([](IVistaCalculo &W) { W.SynUbicacionesCalculadas(); });
}

void TProgresoCalculo::IniciarCantGen(int32_t N) { Variantes = N; }

void TProgresoCalculo::IncrementarCantGen(int32_t N) {
  Forzar();
  Variantes += N;
  Mostrar([](IVistaCalculo &V) { V.SynActualizarCantGen(); });
}

void TProgresoCalculo::ProgresoUbi(TEstadoProgreso Estado, const TInfoProgreso &Info, bool & /*Cancelado*/) {
  switch (Estado) {
  case epInicio:
    IniSubProceso(Info.Texto);
    IniciarProgreso(Info.Total);
    break;
  case epEnCurso:
    IncrementarProgreso(Info.Actual);
    break;
  case epFinal:
    FinalizarProgreso();
    FinSubProceso(Info.Extra);
    break;
  }
}

void TProgresoCalculo::Forzar() {
  // A cancel wins over a force.
  if (Terminado.load(std::memory_order_acquire))
    throw ECalculoAbortado();
  // The flag is not cleared here: each later check point raises again until someone calls
  // SetForced(false), as the rounding does once it has caught the exception.
  if (Forced.load()) {
    Vix->EventoHis("Cálculo forzado");
    throw ECalculoForzado();
  }
}

// --- Values for the displays ----------------------------------------------------------------

double TProgresoCalculo::GetCosto() {
  double C;
  // Relies on the enumerators' order: processes up to the third order-filling level report the
  // programme's objective, later ones the job's own area or material cost.
  if (Proceso <= pcCumplimentandoPedidoNivel3)
    C = Objetivo;
  else if (Vix->GetCalculo()->GetCriteOpt() == coMinimizarConsumo)
    C = Vix->GetAreaTotal();
  else
    C = static_cast<double>(Vix->GetCostoMats()) / 10000.0;
  return std::max(0.0, C);
}

double TProgresoCalculo::GetAprov() { return Porcentaje(Vix->GetAreaAprov() + AreaAnidada, Vix->GetAreaTotal()); }

// --- User requests ----------------------------------------------------------------------------

void TProgresoCalculo::SetForced(bool B) {
  // The exchange stores and compares in one atomic step, so a repeated request does not reach the
  // display again.
  if (Forced.exchange(B) == B)
    return;
  Mostrar([B](IVistaCalculo &V) { V.SynBotonForzar(!B); });
}

void TProgresoCalculo::Acelerar(int32_t L) {
  const TCalculo *C = Vix->GetCalculo();
  switch (Fase) {
  case fcTeorica:
    // Both the current level and the initial one take L.
    SetNivelAcel(L);
    AcelInicial.store(L);
    break;
  case fcRedondeo:
    // A higher L lowers the limit: with GetCotaRed() at 1000, L = 3 gives 7 * 100 = 700 and L = 10
    // gives 0, raised to 10. The rounding search counts this many leaves per progress step, so a
    // lower limit brings it sooner to the position where it forces its own end.
    LimiteRed.store(std::max<int32_t>(10, static_cast<int32_t>(Rtl::Round((10 - L) * (C->GetCotaRed() / 10.0)))));
    break;
  case fcCompletamiento:
    LimiteComp.store(
        std::max<int32_t>(100, static_cast<int32_t>(Rtl::Round((10 - L) * (C->GetCotaComp() / 10.0)))));
    break;
  default:
    return;
  }
  Vix->EventoHis(Rtl::Fmt("Acelerado dinámicamente a: %d", L));
}

void TProgresoCalculo::SetNivelAcel(int32_t N) {
  if (NivelAcel.exchange(N) == N)
    return;
  // A negative level, such as the initial -1, is stored without being displayed.
  if (N >= 0)
    Mostrar([N](IVistaCalculo &V) { V.SynCambioAcel(N); });
}

// --- Computed patterns ----------------------------------------------------------------------

int32_t TProgresoCalculo::GetContadorPatrones() const { return Vix->GetPatrones()->Contador() - Base; }

// With Base at 12, i = 1 is the job's pattern 13; i = 0 would reach a pattern that was there
// before the calculation.
TPatron *TProgresoCalculo::GetPatronCalculado(int32_t i) const { return Vix->GetPatrones()->GetItem(Base + i); }

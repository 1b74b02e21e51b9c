// Vixorio.cpp - the job document: batches, state, settings, lookups, margins.
#include "model/Vixorio.h"

#include "geometry/Dibujo.h"

#include "model/Calculo.h"
#include "model/Cinta.h"
#include "model/Diseno.h"
#include "model/Forma.h"
#include "model/Grupo.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Reporte.h"
#include "model/Rtl.h"
#include "model/Salida.h"
#include "model/Tecnologia.h"
#include "model/Texto.h"
#include "model/UbiVix.h"
#include "model/Ubicacion.h"
#include "model/Unidades.h"
#include "model/VixExcepciones.h"
#include "model/Inicio.h"
#include "model/Totales.h"

#include <chrono>
#include <cmath>
#include <ctime>

// The start-up runs before the first job's settings are built.
static bool IniciarAntes() {
  IniciarMotor();
  return true;
}

// Members are built in declaration order, and Iniciado is declared ahead of the settings blocks,
// so IniciarMotor has finished when TUnidades is constructed. Moving that field below them in the
// class would undo this.
TVix::TVix()
    : Iniciado(IniciarAntes()), Unidades(std::make_unique<TUnidades>(this)), Tecnologia(std::make_unique<TTecnologia>(this)),
      Calculo(std::make_unique<TCalculo>(this)), Salida(std::make_unique<TSalida>(this)),
      Ubicacion(std::make_unique<TUbicacion>(this)), Diseno(std::make_unique<TDiseno>(this)),
      Piezas(std::make_unique<TPiezas>(this)), UbisVix(std::make_unique<TUbisVix>(this)),
      Materiales(std::make_unique<TMateriales>(this)), Cintas(std::make_unique<TCintas>(this)),
      Grupos(std::make_unique<TGrupos>(this)), Patrones(std::make_unique<TPatrones>(this)),
      Reportes(std::make_unique<TReportes>(this)), ObjTotales(std::make_unique<TTotales>(this)),
      UpdateRect(std::make_unique<TUpdateRect>(this)) {}

TVix::~TVix() {
  SoltarAncla();
  // Whatever is still queued will never be notified.
  LiberarCola(false);
  // Released by hand instead of in reverse declaration order: reports and patterns go before the
  // pieces, and the settings blocks after the collections. The queue containers are emptied last,
  // because objects being destroyed may still reach them through Desencolar or PorLiberar.
  Reportes.reset();
  Patrones.reset();
  UbisVix.reset();
  Piezas.reset();
  Formas.reset();
  Materiales.reset();
  Cintas.reset();
  Grupos.reset();
  Unidades.reset();
  Tecnologia.reset();
  Calculo.reset();
  Salida.reset();
  Ubicacion.reset();
  Diseno.reset();
  UpdateRect.reset();
  ObjTotales.reset();
  Cola.clear();
  Eliminados.clear();
  PosEliminados.clear();
}

// --- Change batch ----------------------------------------------------------------------------

void TVix::ComenzarActualizacion() { ++UpdateCount; }

void TVix::Encolar(TObjeto *Obj) { Cola.push_back(Obj); }

void TVix::Desencolar(TObjeto *Obj) {
  // Entries are nulled, not erased, so a delivery in progress keeps its place; LiberarCola skips
  // nulls. Both queues are searched because a current-item holder may already have been moved to
  // the second one.
  for (auto &P : Cola)
    if (P == Obj)
      P = nullptr;
  for (auto &P : ColaActuales)
    if (P == Obj)
      P = nullptr;
}

void TVix::PorLiberar(std::unique_ptr<TObjeto> Obj) {
  if (!Obj)
    return;
  // Only an object marked as queued has to outlive this call, since the queue still holds its raw
  // pointer. The eoEliminado mark is not set here, yet LiberarCola needs it to free the object
  // instead of notifying it.
  if (!(Obj->Estado & eoNotificado)) {
    // Not queued: nothing waits for it.
    Obj.reset();
    return;
  }
  // The index is taken before the push, so it is the slot the object is about to occupy.
  PosEliminados[Obj.get()] = Eliminados.size();
  Eliminados.push_back(std::move(Obj));
}

void TVix::LiberarCola(bool Notificar) {
  // Objects queued while the queue is released are taken too, also after the
  // current-item holders have begun: those are set aside and notified after
  // every other object waiting at the time.
  std::deque<TObjeto *> &Actuales = ColaActuales;
  auto Tratar = [this, Notificar](TObjeto *Obj) {
    if (!Obj)
      return;
    // The mark is cleared before the notification, so a handler that changes the object again can
    // queue it anew.
    Obj->Estado &= static_cast<TEstadoObjeto>(~eoNotificado);
    // A deleted object is freed without being notified, whatever the value of Notificar.
    if (Obj->Estado & eoEliminado) {
      if (auto P = PosEliminados.find(Obj); P != PosEliminados.end()) {
        // Out of the list before it goes: its destructor may hand its own
        // queued collections to the list.
        std::unique_ptr<TObjeto> Libre = std::move(Eliminados[P->second]);
        PosEliminados.erase(P);
        Libre.reset();
      }
      return;
    }
    if (Notificar)
      Obj->NotificarCambio();
  };
  for (;;) {
    if (!Cola.empty()) {
      TObjeto *Obj = Cola.front();
      Cola.pop_front();
      // With a queue of A, H, B, where H is a TItemActual, the order of treatment is A, B, H. If
      // treating B queues C, C also comes before H, because the second queue is read only while
      // the first is empty. Deleted holders are not set aside.
      if (Obj && dynamic_cast<TItemActual *>(Obj) && !(Obj->Estado & eoEliminado))
        Actuales.push_back(Obj);
      else
        Tratar(Obj);
    } else if (!Actuales.empty()) {
      // A holder freed while it waited here was nulled by its destructor.
      TObjeto *Obj = Actuales.front();
      Actuales.pop_front();
      Tratar(Obj);
    } else {
      break;
    }
  }
  // The slots of the freed objects go; the ones still waiting keep theirs.
  std::erase(Eliminados, nullptr);
  PosEliminados.clear();
  // Erasing the empty slots shifts the later ones, so each index is recomputed: with slots 0 to 2
  // and slot 1 freed, the object from slot 2 is now found at 1.
  for (size_t I = 0; I < Eliminados.size(); ++I)
    PosEliminados[Eliminados[I].get()] = I;
}

void TVix::FinalizarActualizacion() {
  // A call without an open batch is ignored, so the count never goes below zero here.
  if (UpdateCount <= 0)
    return;
  // Only the outermost of nested batches delivers: with a count of 2, the first call leaves 1 and
  // returns.
  if (--UpdateCount > 0)
    return;
  // A batch opened and closed by an observer while the queue is delivered
  // (reading a shape's length builds its figure in a batch of its own): what
  // it queued is taken by the delivery under way, which must not find its
  // queue emptied and its objects freed under it.
  if (Tiene(eNotificando))
    return;
  Incluir(eNotificando);
  try {
    LiberarCola(true);
  } catch (...) {
    // A change handler failed: the rest of the queue is discarded without
    // notifying, but every entry loses its queued mark (so it notifies
    // again next time) and every object waiting for deletion is freed.
    for (auto *C : {&Cola, &ColaActuales}) {
      for (TObjeto *Obj : *C)
        if (Obj)
          Obj->Estado &= static_cast<TEstadoObjeto>(~eoNotificado);
      C->clear();
    }
    for (auto &E : Eliminados)
      if (E)
        E->Estado &= static_cast<TEstadoObjeto>(~eoNotificado);
    // Freed outside the list: a destructor may hand its own children to it.
    std::vector<std::unique_ptr<TObjeto>> Libres = std::move(Eliminados);
    Eliminados.clear();
    PosEliminados.clear();
    Libres.clear();
    // The flag has to be off before the exception leaves; otherwise every later batch would return
    // at the eNotificando test above and its queue would never be delivered.
    Excluir(eNotificando);
    throw;
  }
  Excluir(eNotificando);
  // Tested after eNotificando is cleared, so that the batch opened by ActualizarUbicaciones can
  // deliver its own queue.
  if (Tiene(eActualizarUbicaciones))
    ActualizarUbicaciones();
}

void TVix::NotificarCambio() {
  if (AlModificar)
    AlModificar(nullptr);
}

// --- Settings -----------------------------------------------------------------------------------

void TVix::SetUnidades(const TUnidades &Value) { Clonar(this, Value, Unidades); }
void TVix::SetTecnologia(const TTecnologia &Value) { Clonar(this, Value, Tecnologia); }
void TVix::SetCalculo(const TCalculo &Value) { Clonar(this, Value, Calculo); }
void TVix::SetSalida(const TSalida &Value) { Clonar(this, Value, Salida); }
void TVix::SetUbicacion(const TUbicacion &Value) { Clonar(this, Value, Ubicacion); }
void TVix::SetDiseno(const TDiseno &Value) { Clonar(this, Value, Diseno); }

// --- Collections -----------------------------------------------------------------------------------

TAutoCole *TVix::GetFormas() {
  // The list is kept until DescartarFormas drops it. Pieces without a shape are skipped, so its
  // positions are not piece numbers: if only pieces 1 and 3 have shapes, shape 2 belongs to piece
  // 3.
  if (!Formas) {
    Formas = std::make_unique<TAutoCole>(this);
    for (int32_t I = 1; I <= Piezas->Contador(); ++I)
      if (TForma *F = Piezas->GetItem(I)->GetForma())
        Formas->AddItem(F);
  }
  return Formas.get();
}

void TVix::DescartarFormas() { Formas.reset(); }

TPieza *TVix::GetPieza(int32_t I) const { return Piezas->GetItem(I); }
TMaterial *TVix::GetMaterial(int32_t I) const { return Materiales->GetItem(I); }
TCinta *TVix::GetCinta(int32_t I) const { return Cintas->GetItem(I); }
TGrupo *TVix::GetGrupo(int32_t I) const { return Grupos->GetItem(I); }
TPatron *TVix::GetPatron(int32_t I) const { return Patrones->GetItem(I); }
TUbiVix *TVix::GetUbi(int32_t I) const { return UbisVix->GetItem(I); }
TReporte *TVix::GetReporte(int32_t I) const { return Reportes->GetItem(I); }
// The static cast relies on GetFormas putting nothing but TForma objects into the list.
TForma *TVix::GetForma(int32_t I) { return static_cast<TForma *>(GetFormas()->GetItem(I)); }

// --- Paths and names -----------------------------------------------------------------------------------

bool TVix::GetEsBarras() const { return Tecnologia->GetTipoDravo() == tcBarras; }

namespace {

std::string SinCarpeta(const std::string &Path) {
  size_t P = Path.find_last_of("/\\");
  return P == std::string::npos ? Path : Path.substr(P + 1);
}

std::string Extension(const std::string &Path) {
  // The folder is removed first so that a dot in it is not taken for an extension: "jobs.v2/plan"
  // yields "". The result includes the dot, and only the last one counts: "a.b.pla" yields ".pla".
  std::string N = SinCarpeta(Path);
  size_t P = N.rfind('.');
  return P == std::string::npos ? std::string() : N.substr(P);
}

} // namespace

std::string TVix::GetRuta() const {
  size_t P = Archivo.find_last_of("/\\");
  // The separator stays at the end, so a file name can be appended directly: "jobs/plan.pla"
  // yields "jobs/".
  return P == std::string::npos ? std::string() : Archivo.substr(0, P + 1);
}

std::string TVix::GetNombre() const {
  if (Archivo.empty())
    return Titulo;
  std::string N = SinCarpeta(Archivo);
  std::string E = Extension(Archivo);
  // Both parts come from the same file name and the extension includes its dot, so the lengths
  // subtract exactly: "plan.pla" keeps 8 - 4 = 4 characters, "plan".
  return N.substr(0, N.size() - E.size());
}

bool TVix::GetEsPlantilla() const { return Texto::MismoTexto(Extension(Archivo), ".pla"); }

void TVix::SetRedondeo(TRedondeo Value) {
  if (Value != Redondeo)
    Redondeo = Value;
  // This runs even when the value is unchanged. During an optimisation only the totals are
  // refreshed and the pattern filter is left alone.
  if (Tiene(eOptimizando))
    ActualizarTotales();
  else
    QuitarFiltro();
}

void TVix::SetNotas(const std::string &Text) {
  // Setting the same text again keeps the saved mark and notifies nobody.
  if (Text == Notas)
    return;
  Notas = Text;
  Excluir(eGuardado);
  NotificarCambio();
}

void TVix::SetOtrosDatos(const std::string &Text) {
  // Unlike SetNotas there is no comparison, so every call clears the saved mark and notifies, even
  // with identical text.
  OtrosDatos = Text;
  Excluir(eGuardado);
  NotificarCambio();
}

void TVix::SetModoConfig(bool Value) {
  if (Value) {
    Incluir(eConfigurando);
    // Entering the mode discards updates pending from before. Leaving it runs nothing; the updates
    // collected meanwhile wait for ActualizarConfig.
    ConfigPendiente = 0;
  } else {
    Excluir(eConfigurando);
  }
}

void TVix::SetModoAuto(bool Value) {
  if (Value)
    Incluir(eFormatoAuto);
  else
    Excluir(eFormatoAuto);
}

int32_t TVix::GetHoja() {
  int32_t Codigo = 0;
  // One event serves both directions through its reference argument: the handler gets 0 here and
  // may replace it, while SetHoja passes the code to set. A SetHoja(0) therefore looks the same to
  // the handler as a read. Without a handler the result is 0.
  if (LeeCambiaHoja)
    LeeCambiaHoja(Codigo);
  return Codigo;
}

void TVix::SetHoja(int32_t Codigo) {
  if (LeeCambiaHoja)
    LeeCambiaHoja(Codigo);
}

// --- History -----------------------------------------------------------------------------------------

void TVix::EventoHis(const std::string &Msg) {
  std::time_t T = std::time(nullptr);
  std::tm Local{};
  localtime_r(&T, &Local);
  char Buf[16];
  // The text takes 8 characters plus the terminator, well inside the 16 bytes.
  std::snprintf(Buf, sizeof Buf, "%02d:%02d:%02d", Local.tm_hour, Local.tm_min, Local.tm_sec);
  Historia.push_back("[" + std::string(Buf) + "] " + Msg);
}

void TVix::MensajeHis(const std::string &Title, const std::string &Value) {
  Historia.push_back(Value.empty() ? Title : Title + ": " + Value);
}

void TVix::SetHis(const AString &Lines) {
  Historia = Lines;
  Excluir(eGuardado);
}

// --- Configuration updates ------------------------------------------------------------------------------

void TVix::ActualizarConfig() {
  TLoteCambios Lote(this);
  // Work is decided from this copy, so flags raised during the notifications below do not change
  // what this call does.
  uint16_t Pendiente = ConfigPendiente;
  ConfigPendiente = 0;
  // Clears the pending flags on every way out, including the early return and exceptions. It is
  // declared after Lote and so destroyed before it: flags added while the method runs are dropped
  // before the batch closes.
  struct TVaciar {
    uint16_t &P;
    ~TVaciar() { P = 0; }
  } Vaciar{ConfigPendiente};
  // The solution is cleared before the settings blocks notify, and also in configuration mode,
  // unlike the updates after the return below.
  if (Pendiente & cpLimpiarSol)
    ConfirmarLimpiarSolucion(this);
  Unidades->NotificarCambio();
  Tecnologia->NotificarCambio();
  Calculo->NotificarCambio();
  Salida->NotificarCambio();
  Diseno->NotificarCambio();
  Ubicacion->NotificarCambio();
  // The settings blocks have been notified by now even if nothing was pending. In configuration
  // mode the updates below would only set their pending flags again.
  if (GetModoConfig() || Pendiente == 0)
    return;
  // The flags are independent bits: a pending value of 9 (8 + 1) updates the figures and then
  // removes the filter.
  if (Pendiente & cpActualizarFiguras)
    ActualizarFiguras();
  if (Pendiente & cpActualizarFigurasCrecidas)
    ActualizarFigurasCrecidas();
  if (Pendiente & cpQuitarFiltro)
    QuitarFiltro();
  if (Pendiente & cpActualizarDatos)
    ActualizarDatos();
}

void TVix::ActualizarDatos() {
  if (GetModoConfig()) {
    // The request is only recorded while configuring; ActualizarConfig carries it out once the
    // mode is off.
    ConfigPendiente |= cpActualizarDatos;
    return;
  }
  TLoteCambios Lote(this);
  TCole *Coles[] = {Piezas.get(), Materiales.get(), Cintas.get(), Grupos.get(), Patrones.get()};
  // Collections notify ahead of their items, and the open batch holds delivery back until both
  // loops are done.
  for (TCole *C : Coles)
    C->NotificarCambio();
  for (TCole *C : Coles)
    for (int32_t I = 1; I <= C->Contador(); ++I)
      C->GetItem(I)->NotificarCambio();
}

void TVix::ActualizarFiguras() {
  if (GetModoConfig()) {
    ConfigPendiente |= cpActualizarFiguras;
    return;
  }
  TLoteCambios Lote(this);
  // F is valid only while the cached list lives: nothing in the loop may cause DescartarFormas to
  // be called, as that frees it.
  TAutoCole *F = GetFormas();
  for (int32_t I = 1; I <= F->Contador(); ++I) {
    GetForma(I)->ActualizarFig(false);
    F->GetItem(I)->NotificarCambio();
  }
}

void TVix::ActualizarFigurasCrecidas() {
  if (GetModoConfig()) {
    ConfigPendiente |= cpActualizarFigurasCrecidas;
    return;
  }
  TLoteCambios Lote(this);
  TAutoCole *F = GetFormas();
  for (int32_t I = 1; I <= F->Contador(); ++I) {
    GetForma(I)->ActualizarFig(true);
    F->GetItem(I)->NotificarCambio();
  }
}

void TVix::ActualizarUbicaciones() {
  TLoteCambios Lote(this);
  // Cleared while the batch is still open, so that the closing batch does not find the flag set
  // and call this method again.
  Excluir(eActualizarUbicaciones);
}

void TVix::ActualizarGrupos() {
  // A slot is empty for a moment while its group is being deleted.
  for (int32_t I = 1; I <= Grupos->Contador(); ++I)
    if (TGrupo *G = Grupos->GetItem(I))
      G->VaciarActivos();
}

void TVix::EliminaRefPieza(TPieza *Pieza) {
  TLoteCambios Lote(this);
  for (int32_t I = 1; I <= Patrones->Contador(); ++I)
    Patrones->GetItem(I)->EliminaRefPieza(Pieza);
}


TPatron *TVix::PrimerPatron() const {
  // Empty slots and inactive patterns are passed over; with no active pattern the result is null.
  for (int32_t I = 1; I <= Patrones->Contador(); ++I)
    if (TPatron *P = Patrones->GetItem(I); P && P->GetActivo())
      return P;
  return nullptr;
}

TPatron *TVix::UltimoPatron() const {
  for (int32_t I = Patrones->Contador(); I >= 1; --I)
    if (TPatron *P = Patrones->GetItem(I); P && P->GetActivo())
      return P;
  return nullptr;
}

// --- Margins and distribution ------------------------------------------------------------------------

double TVix::MinSob() const { return Unidades->IntToDouble(1); }

float TVix::GetMargen(const TMargenes &Margins, TMargen M) const {
  // Bars have no mInf or mSup margin: reading gives 0 whatever the array holds, and TrySetMargen
  // refuses to write them.
  if (GetEsBarras() && (M == mInf || M == mSup))
    return 0;
  return static_cast<float>(Unidades->Normaliza(Margins[M]));
}

bool TVix::TrySetMargen(TMargenes &Margins, TMargen M, double Value) const {
  if (GetEsBarras() && (M == mInf || M == mSup))
    return false;
  // Compared before the store, which happens in either case: writing 0.5 over 0.5 returns false,
  // writing 0.75 over it returns true.
  bool Cambia = std::fabs(static_cast<double>(Margins[M]) - Value) >= 1e-9;
  Margins[M] = static_cast<float>(Value);
  return Cambia;
}

std::string TVix::GetListaMargenes(const TMargenes &Margins) const {
  // For bars only the first two entries, mIzq and mDer, are listed; this depends on the order of
  // TMargen.
  int N = GetEsBarras() ? 2 : 4;
  std::string R;
  for (int K = 0; K < N; ++K) {
    if (K)
      R += ", ";
    // A negative margin reads "auto" only in automatic mode; otherwise it is formatted as a
    // number.
    if (GetModoAuto() && Margins[K] < 0)
      R += "auto";
    else
      R += FormatMedida(Margins[K]);
  }
  return R;
}

void TVix::GetValorMargenes(const std::string &Text, TMargenes &Margins) const {
  // Zeroed first so that margins missing from the text end as 0, while parts beyond the fourth are
  // ignored: "10, auto" gives 10, -1, 0, 0. The -1 is what GetListaMargenes shows as "auto" in
  // automatic mode.
  for (float &M : Margins)
    M = 0;
  std::vector<std::string> Partes = Texto::Dividir(Text, ',');
  for (size_t K = 0; K < Partes.size() && K < 4; ++K) {
    std::string P = Texto::Recortar(Partes[K]);
    if (Texto::MismoTexto(P, "auto")) {
      Margins[K] = -1;
      continue;
    }
    Margins[K] = static_cast<float>(UserDim(Variant(P)));
  }
}

namespace {

// One axis of CalcularDistribucion; false when no piece fits.
bool DistribuirEje(int32_t L, int32_t P, int32_t SobranteMinimo, int32_t Agarre, int32_t &N, int32_t &S) {
  if (P <= 0 || L < 0) {
    // A step of zero or less would divide by zero: nothing can be laid out.
    N = 0;
    S = std::max(L, 0);
    return false;
  }
  N = L / P;
  // From here on N * P + S equals L: each pass of the loop gives up one piece and adds its step to
  // the remnant. N falls every time, so the loop ends.
  S = L - N * P;
  while (N >= 1) {
    // A remnant that exists but is below the minimum costs a piece. With L = 1000, P = 300 and a
    // minimum of 150, N = 3 leaves 100, so the result becomes N = 2 and S = 400. A remnant of
    // exactly 0 is accepted.
    if (SobranteMinimo >= 1 && S >= 1 && S < SobranteMinimo) {
      --N;
      S += P;
      continue;
    }
    // The larger of remnant and step must reach Agarre. Continuing with N = 2 and S = 400, an
    // Agarre of 350 is met, but 500 is not and leads to N = 1, S = 700. A single piece that fills
    // the length exactly is exempt, and values below 1 switch the test off.
    if (Agarre < 1 || (N < 2 && S < 1) || std::max(S, P) >= Agarre)
      break;
    --N;
    S += P;
  }
  return N != 0;
}

} // namespace

bool TVix::CalcularDistribucion(int32_t LX, int32_t LY, int32_t PX, int32_t PY, int32_t &NX, int32_t &NY,
                                int32_t &SX, int32_t &SY, const TTecnos &Tecnos) const {
  // When the X axis fails, NY and SY are left unwritten, so callers may read them only after a
  // true result.
  if (!DistribuirEje(LX, PX, Tecnos.SobranteMinimo, Tecnos.LongitudAgarre, NX, SX))
    return false;
  // Bars are laid out along X alone: one row, no remnant in Y, and LY and PY are not looked at.
  if (GetEsBarras()) {
    NY = 1;
    SY = 0;
    return true;
  }
  return DistribuirEje(LY, PY, Tecnos.SobranteMinimo, Tecnos.LongitudAgarre, NY, SY);
}

TDibujo *TVix::GetDibujo() {
  // Created at the first request and then kept. The destructor body does not reset it, so it is
  // destroyed afterwards with the remaining members.
  if (!Dibujo)
    Dibujo = std::make_unique<TDibujo>(this);
  return Dibujo.get();
}

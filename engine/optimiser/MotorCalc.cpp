// MotorCalc.cpp - the calculation thread frame.
#include "optimiser/MotorCalc.h"

#include "model/Servicios.h"
#include "model/Vixorio.h"

std::function<IVistaCalculo *(TVix *, const std::type_info &)> TMotorCalc::ProveedorVistas;

namespace {
TVistaCalculoNula VistaNula;
} // namespace

std::string MensajeExcepcion(const std::exception_ptr &E) {
  try {
    std::rethrow_exception(E);
  } catch (const std::exception &X) {
    return X.what();
  } catch (...) {
    return "Error desconocido";
  }
}

TMotorCalc::TMotorCalc(TVix *AVix) : Vix(AVix), Vista(&VistaNula) {}

TMotorCalc::~TMotorCalc() {
  // A thread still joinable here means the engine is freed by its own end
  // handler, which runs after the body returned; join only waits for the
  // last instructions of the thread.
  if (Hilo.joinable())
    Hilo.join();
  if (Vix)
    Vix->Excluir(eOptimizando);
  if (HiloEspera)
    HiloEspera->Reanudar();
}

void TMotorCalc::PrepararVista() {
  IVistaCalculo *V = ProveedorVistas ? ProveedorVistas(Vix, typeid(*this)) : nullptr;
  Vista = V ? V : &VistaNula;
  Vista->InitForm(this);
}

void TMotorCalc::Vixoar(std::unique_ptr<TMotorCalc> Motor, bool EnSegundoPlano) {
  TVix *V = Motor->Vix;
  V->Incluir(eOptimizando);
  // On a failure the unique_ptr frees the engine, whose destructor clears
  // eOptimizando again.
  Motor->Inicializar();
  if (V->AntesCalcular)
    V->AntesCalcular(Motor.get());
  Motor->Vista->Mostrar(EnSegundoPlano);
  TMotorCalc *Propio = Motor.release();
  Propio->Hilo = std::thread([Propio] { Propio->Execute(); });
}

void TMotorCalc::Execute() {
  Vix->Incluir(eCalculando);
  try {
    Ejecutar();
  } catch (...) {
    Fatal = std::current_exception();
  }
  Vix->Excluir(eCalculando);
  // The end handler runs in the main thread and frees the engine there.
  Host().Encolar([this] {
    if (Hilo.joinable())
      Hilo.join();
    MyOwnTerminate();
    delete this;
  });
}

void TMotorCalc::Reportar(const std::string &Mensaje) { Host().MsgError(Mensaje); }

void TMotorCalc::MyOwnTerminate() {
  // Each of the three closing steps runs even when an earlier one failed;
  // their failures are shown and go no further.
  auto Protegido = [this](const std::function<void()> &F) {
    try {
      F();
    } catch (...) {
      Reportar(MensajeExcepcion(std::current_exception()));
    }
  };
  Protegido([this] { Resumir(); });
  Protegido([this] { Vista->CalculoConcluido(); });
  Protegido([this] {
    if (Vix->AlCalcular)
      Vix->AlCalcular(this);
  });
  if (!Fatal)
    return;
  std::string Mensaje = MensajeExcepcion(Fatal);
  if (HiloEspera && HiloEspera->TieneResultado())
    HiloEspera->SetResultado(Mensaje);
  if (!Silencioso)
    Reportar(Mensaje);
}

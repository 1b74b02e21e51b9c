// TeskalAS.cpp - the script thread, its end in the main thread and its wait for calculations.
#include "script/TeskalAS.h"

#include "script/Teskal.h"

#include "model/Servicios.h"

TTeskalAS::TTeskalRunFinishedCallBack TTeskalAS::FRunFinishedCallBack;
std::atomic<int32_t> TTeskalAS::FVivos{0};

TTeskalAS *TTeskalAS::Create(const std::string &Source, IDravo *Host, bool Coded) {
  auto *H = new TTeskalAS(Source, Host, Coded);
  // Started only once the object is whole; from here on it frees itself.
  H->FHilo = std::thread([H] { H->Execute(); });
  H->FId = H->FHilo.get_id();
  return H;
}

TTeskalAS::TTeskalAS(const std::string &Source, IDravo *Host, bool Coded)
    : FCodigo(Source), FInterprete(std::make_unique<TTeskal>(Host)), FCoded(Coded) {
  FInterprete->SetHiloScript(this);
  ++FVivos;
}

TTeskalAS::~TTeskalAS() {
  if (FHilo.joinable())
    FHilo.join();
  --FVivos;
}

void TTeskalAS::Terminate() {
  if (FInterprete)
    FInterprete->Detener();
}

void TTeskalAS::Execute() {
  // Values that name job objects are read in the main thread.
  SetLectorObjetos([](const std::function<void()> &Leer) { Host().Sincronizar(Leer); });
  try {
    FResultado = FInterprete->Run(FCodigo, FCoded);
  } catch (...) {
    FExcepcion = std::current_exception();
    FResultado = Variant(MensajeExcepcion(FExcepcion));
  }
  // The end runs in the main thread, which owns the object from then on.
  Host().Encolar([this] {
    if (FHilo.joinable())
      FHilo.join();
    MyOnTerminate();
    delete this;
  });
}

void TTeskalAS::MyOnTerminate() {
  // Each step runs even when one before it failed; the object is freed anyway.
  auto Protegido = [](const std::function<void()> &F) {
    try {
      F();
    } catch (...) {
      Host().MsgError(MensajeExcepcion(std::current_exception()));
    }
  };
  if (FExcepcion)
    Protegido([this] { Host().MsgError(FResultado.ComoTexto()); });
  Protegido([this] {
    if (TTeskal::FConsoleCallBack)
      TTeskal::FConsoleCallBack(FInterprete->TextoResultado(FResultado));
  });
  Protegido([this] {
    if (FRunFinishedCallBack)
      FRunFinishedCallBack(*this);
  });
  // Objects the script made and never inserted go with the interpreter, here
  // in the main thread.
  Protegido([this] { FInterprete.reset(); });
}

// --- Waiting for a calculation ----------------------------------------------------------

void TTeskalAS::EsperarCalculo(const std::function<bool(IHiloEspera *Espera)> &Lanzar, Variant &R) {
  {
    std::lock_guard<std::mutex> L(FCerrojo);
    FEsperando = true;
    FHayMensaje = false;
    FMensaje.clear();
  }
  bool Lanzado = false;
  try {
    FInterprete->SincronizarLlamada([&] { Lanzado = Lanzar(this); });
  } catch (...) {
    std::lock_guard<std::mutex> L(FCerrojo);
    FEsperando = false;
    throw;
  }
  std::unique_lock<std::mutex> L(FCerrojo);
  if (!Lanzado)
    FEsperando = false;
  // The calculation's end sets the message, then its engine's destruction
  // wakes this thread; the main thread is never held meanwhile.
  FCondicion.wait(L, [this] { return !FEsperando; });
  R = FHayMensaje ? Variant(FMensaje) : Variant();
}

void TTeskalAS::SetResultado(const std::string &Texto) {
  std::lock_guard<std::mutex> L(FCerrojo);
  FMensaje = Texto;
  FHayMensaje = true;
}

void TTeskalAS::Reanudar() {
  std::lock_guard<std::mutex> L(FCerrojo);
  FEsperando = false;
  FCondicion.notify_all();
}

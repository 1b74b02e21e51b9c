// AplSinVentanas.cpp - the application object of a run without windows.
#include "model/AplSinVentanas.h"

#include "model/Texto.h"
#include "model/Vixorio.h"

#include <filesystem>

TAplSinVentanas::TAplSinVentanas() {
  CrearVixo = [this](TVix *&Vix, const std::string &Archivo) { Vix = Crear(Archivo); };
  LeerVixo = [this](int32_t Ind, TVix *&Vix) {
    Vix = Ind >= 0 && Ind < ContadorTrabajos() ? Trabajos[static_cast<size_t>(Ind)].get() : nullptr;
  };
  VixoActual = [this](TVix *&Vix) { Vix = Actual; };
  ContarVixos = [this](int32_t &N) { N = ContadorTrabajos(); };
  ActivarVixo = [this](TVix *Vix) {
    for (const auto &T : Trabajos)
      if (T.get() == Vix)
        Actual = Vix;
  };
}

// The jobs go before the application object's own clean-up, as job windows
// close before the program's frame.
TAplSinVentanas::~TAplSinVentanas() {
  Actual = nullptr;
  Trabajos.clear();
}

TVix *TAplSinVentanas::Crear(const std::string &Archivo) {
  auto Vix = std::make_unique<TVix>();
  if (!Archivo.empty()) {
    std::string Ext = std::filesystem::path(Archivo).extension().string();
    if (Texto::MismoTexto(Ext, ExtPlantilla()))
      Vix->Nuevo(Archivo);
    else
      Vix->Abrir(Archivo);
  }
  Trabajos.push_back(std::move(Vix));
  Actual = Trabajos.back().get();
  return Actual;
}

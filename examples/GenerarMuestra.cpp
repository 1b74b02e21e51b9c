// GenerarMuestra.cpp - writes the sample job examples use: a small kitchen
// cabinet cut from two boards. Usage: dravo_muestra FILE.vix [--optimizar]
// With --optimizar the job is saved with its cutting patterns calculated.
#include "model/Inicio.h"
#include "model/Material.h"
#include "model/Pieza.h"
#include "model/Servicios.h"
#include "model/Unidades.h"
#include "model/Vixorio.h"

#include <cstdio>
#include <string>
#include <exception>

// Builds the job in memory, calculates it when asked, and writes it to the given path as the last
// step, so a failure before then writes nothing. Returns 2 for wrong arguments, 1 for a
// calculation that does not end or an exception, and 0 once the job is saved.
int main(int argc, char **argv) {
  bool Optimizar = argc == 3 && std::string(argv[2]) == "--optimizar";
  if (argc != 2 && !Optimizar) {
    std::fprintf(stderr, "usage: %s FILE.vix [--optimizar]\n", argv[0]);
    return 2;
  }
  try {
    IniciarMotor();
    TVix V;
    struct {
      const char *Codigo;
      float Largo, Ancho;
    } Tableros[] = {{"melamina 18", 2440, 1830}, {"fondo 3", 2440, 1220}};
    for (const auto &T : Tableros) {
      TMaterial *M = V.GetMateriales()->Agregar();
      M->SetCodigo(T.Codigo);
      M->SetLargo(T.Largo);
      M->SetAncho(T.Ancho);
      M->SetCantidad(5);
    }
    struct {
      const char *Codigo;
      float Largo, Ancho;
      int Cantidad;
    } Piezas[] = {{"costado", 720, 560, 4}, {"base", 764, 560, 2}, {"estante", 762, 540, 4},
                  {"puerta", 716, 396, 4}, {"fondo", 796, 716, 2}};
    // The quantities add up to 16 pieces, and no piece is tied here to either board.
    for (const auto &P : Piezas) {
      TPieza *Pz = V.GetPiezas()->Agregar();
      Pz->SetCodigo(P.Codigo);
      Pz->SetLargo(P.Largo);
      Pz->SetAncho(P.Ancho);
      Pz->SetCantidad(P.Cantidad);
    }
    V.SetNotas("Mueble bajo de cocina, ejemplo de Dravo");
    if (Optimizar) {
      TServiciosSinPantalla Servicios;
      SetHost(&Servicios);
      V.Optimizar(false);
      // Optimizar may return with work still pending, so the host is pumped until both state flags
      // are clear; saving earlier could miss the patterns.
      bool Listo = Servicios.BombearHasta([&] { return !V.Tiene(eOptimizando | eCalculando); }, 120000);
      // The host is a local of this block, so it is unregistered before it goes out of scope,
      // whether or not the wait succeeded.
      SetHost(nullptr);
      if (!Listo) {
        std::fprintf(stderr, "the calculation did not end\n");
        return 1;
      }
    }
    V.Guardar(argv[1]);
  } catch (const std::exception &E) {
    std::fprintf(stderr, "%s\n", E.what());
    return 1;
  }
  return 0;
}

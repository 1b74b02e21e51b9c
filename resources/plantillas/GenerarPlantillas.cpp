// GenerarPlantillas.cpp - writes the program's three job templates of the
// new-job dialog into a folder: Planchas.pla (sheets), Barras.pla (bars) and
// Formas.pla (free shapes nested on sheets). Usage: dravo_plantillas FOLDER
// They are written by the job model itself, so they always match its format.
#include "model/Inicio.h"
#include "model/Tecnologia.h"
#include "model/Vixorio.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  try {
    IniciarMotor();
    std::string Carpeta = std::string(argv[1]) + "/";
    {
      TVix Planchas;
      Planchas.Guardar(Carpeta + "Planchas.pla");
    }
    {
      TVix Barras;
      Barras.GetTecnologia()->SetTipoDravo(tcBarras);
      Barras.Guardar(Carpeta + "Barras.pla");
    }
    {
      // Shapes turn by quarter turns and may be flipped: what cut-out parts
      // of a board usually allow.
      TVix Formas;
      Formas.GetTecnologia()->SetRotacionFormas(90);
      Formas.GetTecnologia()->SetReflejarFormas(true);
      Formas.Guardar(Carpeta + "Formas.pla");
    }
  } catch (const std::exception &E) {
    std::fprintf(stderr, "%s\n", E.what());
    return 1;
  }
  return 0;
}

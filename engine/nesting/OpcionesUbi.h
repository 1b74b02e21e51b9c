// OpcionesUbi.h - option bits of a placement calculation, shared by the
// job's placement settings and the nesting driver.
#pragma once

#include <cstdint>

// Fases, Puzle, Repeticion and Relleno words, as the nesting driver reads them.
enum : int32_t {
  fsPuzle = 1,            // Fases: compute the puzzle
  fsRepeticion = 2,       // Fases: repeat the puzzle over the area
  fsRelleno = 4,          // Fases: fill the remaining spaces
  fsOrdenarPolos = 8,     // Fases: sort the placements by their upper-right corners
  fsOrdenarFormas = 8192, // Fases: sort the shapes by decreasing rectangular area
  rpIncre = 1,
  rpVoraz = 2,
  rpFractal = 4,
  rpTrivial = 8,
  rpIncrRect = 16,
  rpEmparejar = 32,  // repeat the figure with its 180-degree rotation
  rpMejorAprov = 64, // maximise yield instead of the number of figures
  rpCicloRot = 128,
  crUnionMin = 256, // Repeticion, Puzle, Relleno: least union
  crInterMax = 512, // greatest intersection
  crRadioMin = 1024, // least radius
  pzExtenderLargo = 4096,
  pzExtenderAncho = 8192,
  pzExtender = 12288,
};

// ImportDXF.h - reads the contours of a text DXF drawing into a free shape.
//
// Lines, arcs, circles and polylines (with bulges) of the ENTITIES section
// become contours; blocks are kept and their INSERTs expanded with scale,
// rotation and column/row arrays. Loose lines and arcs are then joined into
// outlines and the holes found. Only X and Y are read; the drawing's numbers
// become user units of the job.
#pragma once

#include "model/VixExcepciones.h"

#include <cstdint>
#include <string>
#include <string_view>

class TForma;

// A damaged or absurd drawing; the message names the line where reading stopped.
class EDXF : public EVix {
public:
  using EVix::EVix;
};

// Bounds that keep a hostile drawing from exhausting memory through nested
// inserts: entities of one block after expansion, and vertices in all, where
// every entity read or copied counts as CargaEntidadDXF vertices besides its
// own (what its record costs), so that circles multiply within bounds too.
inline constexpr int64_t MaxEntidadesDXF = 100000;
inline constexpr int64_t MaxVerticesDXF = 4000000;
inline constexpr int64_t CargaEntidadDXF = 4;
// The largest drawing file read: far beyond any real one, within memory.
inline constexpr uint64_t MaxBytesDXF = 256ull * 1024 * 1024;

// Adds the contours of the file to Forma. The whole file is read before any
// contour is made, so a damaged file (EDXF) leaves the shape as it was.
// A coordinate, radius or spacing beyond the largest length of the shape's
// job (TUnidades::GetMaxValue), read or after the inserts' scales, is damage
// too, named by its line. A file that cannot be read (missing, no regular
// file, larger than MaxBytes) raises EVix.
void ImportarDXF(TForma &Forma, const std::string &Archivo, uint64_t MaxBytes = MaxBytesDXF);
// The same from the file's text.
void ImportarDXFTexto(TForma &Forma, std::string_view Texto);

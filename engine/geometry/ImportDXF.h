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
// inserts: entities of one block after expansion, vertices in all.
inline constexpr int64_t MaxEntidadesDXF = 100000;
inline constexpr int64_t MaxVerticesDXF = 4000000;

// Adds the contours of the file to Forma. The whole file is read before any
// contour is made, so a damaged file (EDXF) leaves the shape as it was.
// A file that cannot be read raises EVix.
void ImportarDXF(TForma &Forma, const std::string &Archivo);
// The same from the file's text.
void ImportarDXFTexto(TForma &Forma, std::string_view Texto);

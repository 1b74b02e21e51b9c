// Figura.h - a free shape prepared for nesting: its contours, the rules for
// placing it, and the derived geometry the search reads again and again
// (union, union grown by the kerf, its trapezoids, rectangles for every
// angle, areas, perimeters), each computed on first use and cached.
#pragma once

#include "nesting/Barrido.h"
#include "nesting/Geometria.h"

#include <array>
#include <vector>

namespace MotorUbi {

// Bounding rectangles of the union turned by 0..89 degrees.
struct TRectRotados {
  std::array<TRectangulo, 90> Rects;

  // The placed figure's rectangle (mirrored by Reflexion, then turned).
  TRectangulo GetRect(int32_t Reflexion, int32_t Rotacion) const;
  // Entry A mod 90, A normalised to 0..359 first.
  TRectangulo GetRect90(int32_t A) const;
  void SetRect90(int32_t A, const TRectangulo &R);
};

using ARectRotados = std::vector<TRectRotados>;

// A figure placed with rotation a and reflection r is mirrored first
// (Y := -Y when r is odd), then turned by a about its own origin.
//
// The caches are filled by whoever asks first; before a figure is read by
// several threads, Calcular (and GetRects, when workers need it) fills them.
// Copying a figure copies its identity and its caches.
class TFigura {
public:
  // Fields that the job model and the placement driver set directly.
  int32_t MulPuzle = 1;   // copies in a puzzle; read through GetMulPuzle
  int32_t MulRelleno = 0; // copies for filling; 0 = no limit
  bool Puzle = true;      // may go into puzzles
  bool Relleno = true;    // may fill the remaining area
  int32_t Indice = 0;     // position in the engine's figure array
  int32_t Dueno = 0;      // owner reference of the job model, copied into results

  TFigura();

  int32_t GetId() const { return Id; }
  // Takes the identity AId (of the shape's own figure, or a new one for a
  // run that keeps its hodographs to itself). The hodographs cached for the
  // old identity are not this figure's any more.
  void SetId(int32_t AId) { Id = IdConHuecos = AId; }
  int32_t GetIdConHuecos() const { return IdConHuecos; }
  int32_t GetSangria() const { return Sangria; }
  int32_t GetRotacion() const { return Rotacion; }
  int32_t GetReflexion() const { return Reflexion; }
  const AContorno &GetContornos() const { return Contornos; }

  // Appends a contour: tidied with collinear points removed; when fewer than
  // three corners remain, the given points tidied without that, marked Lineal.
  void AddCon(const ACoordenada &Puntos);
  // The kerf; a negative one shrinks the shape.
  void SetSangria(int32_t D);
  void SetRotacion(int32_t Paso);   // stored as Norm180(Paso)
  void SetReflexion(int32_t R);     // stored as R mod 2
  int32_t GetRotaciones() const;    // NumRotaciones of the step
  int32_t GetMulPuzle() const;      // at least 1
  int32_t GetMulRelleno() const;    // 0 means no limit: 2147483647

  const AContorno &GetUnion() const;
  const AContorno &GetCreci() const;   // the union grown by the kerf
  const ATrapecio &GetTrapes() const;  // trapezoids of the grown shape
  // Signed sum over the union (holes negative); a figure of lines only
  // reports its perimeter.
  int64_t GetArea() const;
  int64_t GetAreaCreci() const;
  int64_t GetPerim() const;
  int64_t GetPerimCreci() const;
  // (0, 0, 0, 0) without contours.
  TRectangulo GetRect() const;
  TRectangulo GetRectCreci() const;
  const TRectRotados &GetRects() const;
  // Bounding rectangle of the figure mirrored by Reflexion and turned by
  // Rotacion; exact for every angle the rotated-rectangle table holds.
  TRectangulo GetRectRot(int32_t Reflexion, int32_t Rotacion) const;
  // The first angle k*Rotacion (k = 0..NumRotaciones180) whose unmirrored
  // rectangle fits MaxLargo x MaxAncho.
  bool TryAnguloCabe(int32_t MaxLargo, int32_t MaxAncho, int32_t &Angulo) const;

  // Fills every cache except the rotated rectangles.
  void Calcular() const;
  // Takes the holes out of the union (a new identity when there were some);
  // RestaurarHuecos puts them back with the old identity and drops the
  // cached hodographs of the hole-less geometry.
  void QuitarHuecos();
  void RestaurarHuecos();

  void IniUnion(bool BorrarUnion);
  void IniCreci(bool BorrarCreci);

private:
  int32_t Id;
  int32_t IdConHuecos;
  int32_t Sangria = 0;
  int32_t Rotacion = 0;
  int32_t Reflexion = 0;
  AContorno Contornos;

  mutable int64_t AreaFig = 0; // 0 = not computed (also for the caches below)
  mutable int64_t AreaCreci = 0;
  mutable int64_t PerimFig = 0;
  mutable int64_t PerimCreci = 0;
  mutable ATrapecio Trapecios; // empty = not computed (also for the arrays below)
  mutable AContorno Union;
  mutable AContorno Creci;
  mutable TRectangulo RectFig;   // the empty rectangle = not computed
  mutable TRectangulo RectCreci;
  mutable TRectRotados Rects;
  mutable bool RectsInvalidos = true;

  void DoUnion() const;
  void DoCreci() const;
};

using AFigura = std::vector<TFigura>;
using APFigura = std::vector<TFigura *>;

// The figure order of a calculation: the larger bounding-rectangle area
// first, equal areas by the smaller Dueno.
bool CompararFiguras(const TFigura *A, const TFigura *B);

} // namespace MotorUbi

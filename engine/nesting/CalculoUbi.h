// CalculoUbi.h - the working state of one CalcularUbi call and its phases
// (puzzle, repetition, filling); private to the nesting engine.
#pragma once

#include "nesting/DescriptorUbi.h"

#include <memory>

namespace MotorUbi {

class TCalculoUbi {
public:
  TCalculoUbi(AFigura &Figs, TDescriptorUbi &Desc, const TCallBackProgreso &Progreso, const TCallBackRepe &Repe);
  void Ejecutar();

private:
  AFigura &Figs;
  TDescriptorUbi &Desc;
  TProgreso Informe;
  TCallBackRepe Repe;

  std::vector<int32_t> FigsPuzle, FigsRelleno; // indices into Figs
  int32_t LimLargo = 0, LimAncho = 0;
  int32_t Criterio = crUnionMin;
  int32_t ReflexPuzle = 0, ReflexRepe = 0;
  int32_t SangriaMax = 0;
  int64_t AreaTotal = 0, AreaFiguras = 0, AreaCrecida = 0;
  THodsOrientados HodsRepe;       // the puzzle around itself
  TRectRotados RectsPuzle;        // the puzzle's rectangle per angle
  TCicloRot Ciclo;
  // The judge of repetition candidates.
  int64_t MejorCantidad = 0;
  double MejorAprov = 0;
  int64_t MejorArea = 0;

  // --- Driver (CalcularUbi.cpp) ---
  void Preparar();
  void PuzleSinArmar();
  void ArmarResultado();

  // --- Hodographs of groups of placements ---
  // Appends, for every moving placement (in the frame of an object turned
  // by (R, A) as a whole and placed at the origin) and every fixed one, the
  // region of the object's origin where that pair overlaps.
  void PiezasHod(const AUbicacion &Fijas, const AUbicacion &Moviles, int32_t R, int32_t A, AHodografo &Piezas) const;
  // The rectangle of a group of placements turned by (R, A) as a whole.
  TRectangulo RectGrupo(const AUbicacion &Ubis, int32_t R, int32_t A) const;

  // --- Puzzle (Puzle.cpp) ---
  void ArmarPuzle();
  bool CabeFigura(const TFigura &F, int32_t &Angulo);

  // --- Repetition (Repeticion.cpp) ---
  void HodografosRepeticion();
  void RectsRotadosPuzle();
  void RepetirPuzle();
  void ProbarRepeticion(const AUbicacion &Copias, const TRectangulo &R, int32_t PasoX, int32_t PasoY, int32_t Cols,
                        int32_t Rows);
  void ProbarMatriz(const AUbicacion &Copias, const TRectangulo &R, const THodografo &H);
  // An oblique lattice of the unit Copias (rectangles set) with steps Incr1
  // and Incr2, clipped to the area copy by copy.
  void ProbarEnrejado(const AUbicacion &Copias, const TRectangulo &R, TCoordenada Incr1, TCoordenada Incr2);
  void EnrejadoOblicuo(const AUbicacion &Unidad, const TRectangulo &R, TCoordenada Incr1, TCoordenada Incr2,
                       AUbicacion &Lista, TRectangulo &Rect) const;
  void RepeticionTrivial();
  void RepeticionIncremental();
  void RepeticionVoraz();
  void RepeticionFractal();

  // --- Filling (Relleno.cpp) ---
  void RellenarArea();
};

} // namespace MotorUbi

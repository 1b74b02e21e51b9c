// Ubicacion.h - TUbicacion, the job's settings for the nesting of free
// shapes: the area, the puzzle, repetition and fill methods, the rotation
// steps and the linear approximation of arcs. (The nesting engine's own
// placement record is MotorUbi::TUbicacion.)
#pragma once

#include "model/BloqueConfig.h"
#include "nesting/OpcionesUbi.h"

#include <cstdint>


class TUbicacion : public TBloqueConfig {
  DRAVO_CLASE(TUbicacion)
public:
  explicit TUbicacion(TVix *Vix) : TBloqueConfig(Vix) {}

  // Lengths are read snapped to the unit grid.
  double GetLargoArea() const;
  double GetAnchoArea() const;
  double GetLargoPuzle() const; // 0 takes the area's
  double GetAnchoPuzle() const; // 0 takes the area's
  int32_t GetMulFormas() const { return MulFormas; }
  int32_t GetEncajeParejas() const { return EncajeParejas; }
  int32_t GetRotPuzle() const { return RotPuzle; }
  int32_t GetRotRepe() const { return RotRepe; }
  int32_t GetRotRelle() const { return RotRelle; }
  int32_t GetRotManual() const { return RotManual; } // 0 admits every angle
  int32_t GetFases() const { return Fases; }
  int32_t GetRepeticion() const { return Repeticion; }
  int32_t GetPuzle() const { return Puzle; }
  int32_t GetRelleno() const { return Relleno; }
  double GetAproxLin() const { return AproxLin; }

  // Store the absolute value unless equal within 1e-9.
  void SetLargoArea(double Value);
  void SetAnchoArea(double Value);
  void SetLargoPuzle(double Value);
  void SetAnchoPuzle(double Value);
  // Rotation steps are stored as 0 or a divisor of 180.
  void SetRotPuzle(int32_t Value);
  void SetRotRepe(int32_t Value);
  void SetRotRelle(int32_t Value);
  void SetRotManual(int32_t Value);
  void SetMulFormas(int32_t Value); // at least 1
  void SetEncajeParejas(int32_t Value);
  void SetFases(int32_t Value);
  void SetRepeticion(int32_t Value);
  void SetPuzle(int32_t Value);
  void SetRelleno(int32_t Value);
  // At least 1e-6; every shape rebuilds its figure with the new approximation.
  void SetAproxLin(double Value);

  Variant GetOpcion(int32_t N) override;
  void SetOpcion(int32_t N, const Variant &Value) override;
  void Write(TWriter &Writer) const override;
  // EArchivoCorrupto for a length or tolerance that is no number; the rest is
  // brought into the setters' ranges.
  void Read(TReader &Reader, int32_t Version) override;
  // Multiplies the area and puzzle sizes (a whole-job change of unit); no notification.
  void Escalar(double F);

protected:
  double LargoArea = 3000;
  double AnchoArea = 2000;
  double LargoPuzle = 0;
  double AnchoPuzle = 0;
  int32_t MulFormas = 1;
  int32_t EncajeParejas = 50;
  int32_t RotPuzle = 180;
  int32_t RotRepe = 180;
  int32_t RotRelle = 180;
  int32_t RotManual = 0;
  int32_t Fases = fsPuzle | fsRepeticion | fsOrdenarFormas;
  int32_t Repeticion = rpIncre | rpEmparejar | crRadioMin;
  int32_t Puzle = crUnionMin;
  int32_t Relleno = crUnionMin;
  double AproxLin = 0.005;

private:
  double Normal(double Value) const;
  void SetDim(double &Field, double Value);
  void SetRotacion(int32_t &Field, int32_t Value);
  void SetEntero(int32_t &Field, int32_t Value);
};

// Unidades.h - TUnidades, the job's units of measure.
//
// How lengths are typed and shown (decimal, fractional, feet and inches), the
// grid of internal integers the engines compute on (one internal unit is one
// part in FactorUM of a user unit), the consumption unit of totals and the
// scale of the CNC and graphic output unit.
#pragma once

#include "model/BloqueConfig.h"

#include <cstdint>
#include <string>

enum TUnidad : uint8_t { uDecimal, uFraccionaria, uPiePulgadaDec, uPiePulgadaFra };

class TUnidades : public TBloqueConfig {
  DRAVO_CLASE(TUnidades)
public:
  explicit TUnidades(TVix *Vix) : TBloqueConfig(Vix) {}

  TUnidad GetTipoUM() const { return TipoUM; }
  uint8_t GetPrecisionUM() const { return PrecisionUM; }
  int32_t GetFactorUM() const { return FactorUM; }
  const std::string &GetSimboloUM() const { return SimboloUM; }
  double GetRazonEscalaUC() const { return RazonEscalaUC; }
  const std::string &GetSimboloUC() const { return SimboloUC; }
  double GetFactorEscalaUG() const { return FactorEscalaUG; }
  uint8_t GetPrecisionUG() const { return PrecisionUG; }

  void SetTipoUM(TUnidad Value);
  void SetPrecisionUM(uint8_t Value); // 0..8
  void SetSimboloUM(const std::string &Value);
  void SetRazonEscalaUC(double Value);
  void SetSimboloUC(const std::string &Value);
  void SetFactorEscalaUG(double Value);
  void SetPrecisionUG(uint8_t Value);

  // --- Conversions (F = FactorUM) -----------------------------------------------
  int64_t DoubleToInt(double X) const; // X × F rounded half to even; EOverflowDim beyond int64
  double IntToDouble(int64_t N) const { return static_cast<double>(N) / FactorUM; }
  double Normaliza(double X) const;    // X snapped to the grid of the precision
  std::string DoubleToUM(double X) const;
  double UMToDouble(const std::string &Text) const;
  std::string IntToUM(int64_t N) const;
  int64_t UMToInt(const std::string &Text) const; // EUnidades for an unreadable text
  double DoubleToUC(double X) const { return X / RazonEscalaUC; }
  double UCToDouble(double X) const { return X * RazonEscalaUC; }
  double IntToUC(int64_t N) const { return DoubleToUC(IntToDouble(N)); }
  double DoubleToUG(double X) const { return X * FactorEscalaUG; }
  double UGToDouble(double X) const { return X / FactorEscalaUG; }
  virtual double AreaMedToArea(double A) const;
  double AreaIntToMed(int64_t N) const;
  double GetMaxValue() const;

  Variant GetOpcion(int32_t N) override;
  void SetOpcion(int32_t N, const Variant &Value) override;
  void Write(TWriter &Writer) const override;
  void Read(TReader &Reader, int32_t Version) override;

  // Multiplies the two scales (a whole-job change of unit); no notification.
  void Escalar(double F);

private:
  TUnidad TipoUM = uDecimal;
  uint8_t PrecisionUM = 2;
  int32_t FactorUM = 100;
  std::string SimboloUM;
  double RazonEscalaUC = 1000.0;
  std::string SimboloUC = " m";
  double FactorEscalaUG = 1.0;
  uint8_t PrecisionUG = 2;

  void DoCambioPrecision();
  void DoCambioEscalaConsumo();
  static int32_t FactorDe(TUnidad Tipo, uint8_t Precision);
};

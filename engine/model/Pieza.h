// Pieza.h - TPieza, a piece wanted, and the job's TPiezas.
#pragma once

#include "model/Formato.h"
#include "model/Forma.h"

#include <memory>

class TCinta;
class TDravo;

enum TCanto : uint8_t { cIzq, cDer, cInf, cSup };

class TPieza : public TFormato {
  DRAVO_CLASE(TPieza)
public:
  explicit TPieza(TVix *Vix);
  explicit TPieza(TCole *Cole);
  TPieza(const TPieza &Source);
  ~TPieza() override;

  // Sizes: a shaped piece measures its nesting figure.
  float GetLargo() const override;
  float GetAncho() const override;
  void SetLargo(float Value) override;
  void SetAncho(float Value) override;
  double GetAreaMed() const override;
  double GetLongitud() const;
  double GetPerimetro() const;
  double GetPerimTotal() override;
  int64_t AreaCalc() const;
  double GetAprov();
  int64_t GetCostoTotal() override;
  int64_t GetCostoNeto();
  void SetCostoNeto(int64_t C) { CostoNeto = C; }
  int64_t GetCostoNetoSinCalcular() const { return CostoNeto; }
  int32_t GetOrden() const { return Cantidad; }
  Variant GetRealVsOrden() const;

  // Rotation and overlap: 0 no, 1 yes, -1 inherit from the technology.
  bool GetPuedeRotar() const;
  void SetPuedeRotar(bool Value) { DoSetPuedeRotar(Value ? 1 : 0); }
  void DoSetPuedeRotar(int8_t Value);
  int8_t GetPuedeRotarPropio() const { return PuedeRotar; }
  bool GetRotar90() const;
  bool GetSolapar() const;
  void SetSolapar(bool Value) { DoSetSolapar(Value ? 1 : 0); }
  void DoSetSolapar(int8_t Value);
  int8_t GetSolaparPropio() const { return Solapar; }

  float GetDistancia() const;
  float GetDistanciaPropia() const { return Distancia; }
  void SetDistancia(float Value);
  float GetMargen() const;
  float GetMargenPropio() const { return Margen; }
  void SetMargen(float Value);

  TForma *GetForma() const { return Forma.get(); }
  void SetForma(std::unique_ptr<TForma> Value);
  TCinta *GetCinta(TCanto C) const { return Cintas[C]; }
  void SetCinta(TCanto C, TCinta *Cinta);
  std::string GetRefCinta(TCanto C) const;
  std::string GetListaCintas() const;
  bool GetCanteada() const;
  // Adds (Signo +1) or removes (-1) this piece's banded sides from its bands' totals.
  void ActualizarTotalCinta(TCanto C, int32_t Signo);
  void InicializarTotales();

  int32_t GetSerie() const { return Serie; }
  // The stamp that identifies the piece across jobs: a pasted copy gets its
  // own back, and a change of the shape's geometry gives a new one.
  void SetSerie(int32_t Value) { Serie = Value; }
  // A whole-job change of unit: the size, or the shape that sizes the piece.
  void Escalar(double F);

  // A block of CX × CY pieces in a cut-tree leaf.
  bool TryDistribucion(TDravo *Dravo, bool Rotar, int32_t &CX, int32_t &CY);
  virtual int32_t GetMaximaRepeticion(TDravo *Dravo);
  virtual double GetMaximoAprov(TDravo *Dravo, bool Rotar);

  bool GetActivo() const override;
  void DoActivar() override;
  void DoColor() override;
  void DoRestoreTecno() override;
  void AlInsertar() override;
  void AlEliminar() override;
  void SetVix(TVix *NuevoVix) override;
  std::string GetFormatoRef() const override;
  std::string Referencia() const override;
  Variant GetProp(int32_t Code) override;
  void SetProp(int32_t Code, const Variant &Value) override;
  void Props(AByte &Codes) const override;
  void Relaciones(TRelaciones &Rel) const override;
  void Write(TWriter &Writer) const override;
  void Read(TReader &Reader, int32_t Version) override;

private:
  std::unique_ptr<TForma> Forma;
  int64_t CostoNeto = 0;
  int8_t PuedeRotar = -1;
  TCinta *Cintas[4] = {nullptr, nullptr, nullptr, nullptr};
  float Distancia = -1, Margen = -1;
  int8_t Solapar = -1;
  int32_t Serie;
};

class TPiezas : public TColeDe<TPieza> {
  DRAVO_CLASE(TPiezas)
public:
  explicit TPiezas(TVix *Vix) : TColeDe<TPieza>(Vix) {}
};

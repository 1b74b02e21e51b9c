// Formato.h - TFormato, what pieces and materials share: sizes, quantity,
// colour, group, and the quantity the solution makes or uses.
#pragma once

#include "model/Objeto.h"

class TGrupo;

class TFormato : public TDato {
public:
  explicit TFormato(TVix *Vix) : TDato(Vix) {}
  explicit TFormato(TCole *Cole) : TDato(Cole) {}
  TFormato(const TFormato &Source);
  const char *ClassName() const override { return "TFormato"; }

  virtual bool GetEsNulo() const;
  virtual float GetLargo() const;
  virtual float GetAncho() const;
  virtual void SetLargo(float Value);
  virtual void SetAncho(float Value);
  virtual double GetAreaMed() const;
  virtual double GetPerimTotal() = 0;
  virtual int64_t GetCostoTotal() = 0;
  virtual void DoRestoreTecno() = 0;
  virtual void DoColor() {}

  int32_t GetCantidad() const { return Cantidad; }
  void SetCantidad(int32_t Value);
  int32_t GetColor() const { return Color; }
  void SetColor(int32_t Value);
  TGrupo *GetGrupo() const { return Grupo; }
  void SetGrupo(TGrupo *Value);
  bool GetGrupoOK() const;
  bool GetActivo() const override;
  // The own flag, set without notice: a drawing that shows a copy as
  // inactive clears it for its time and restores it.
  bool GetActivoPropio() const { return Activo; }
  void FijarActivoPropio(bool Value) { Activo = Value; }
  Variant GetReal() const;
  double GetArea() const;
  double GetAreaTotal() const;
  std::string GetListaDims() const;
  void RestaurarTecno();
  // The solution's count (written by the totals).
  void SetReal(const Variant &V) { Real = V; }
  // The stored count, for the totals while they add up (no recomputation).
  const Variant &GetRealSinCalcular() const { return Real; }
  double RealComoDouble() const;

  std::string Referencia() const override;
  Variant GetProp(int32_t Code) override;
  void SetProp(int32_t Code, const Variant &Value) override;
  void Props(AByte &Codes) const override;
  void Write(TWriter &Writer) const override;
  void Read(TReader &Reader, int32_t Version) override;

protected:
  void DoMedida(float &Campo, float Valor);

  int32_t Color = 0;
  float Largo = 0, Ancho = 0;
  int32_t Cantidad = 0;
  TGrupo *Grupo = nullptr;
  Variant Real = int32_t(0);
};

// Grupo.h - TGrupo, a group of pieces and materials switched on and off
// together, elemental or a combination of sub-groups, and the job's TGrupos.
#pragma once

#include "model/Objeto.h"

enum TCombinacionGrupo : uint8_t { cgInter, cgUnion, cgIdent, cgNinguna };

class TGrupo;
using TGrupoArray = std::vector<TGrupo *>;

class TGrupo : public TDato {
  DRAVO_CLASE(TGrupo)
public:
  explicit TGrupo(TVix *Vix) : TDato(Vix) {}
  explicit TGrupo(TCole *Cole) : TDato(Cole) {}
  TGrupo(const TGrupo &Source);

  bool GetEsElemental() const { return SubGrupos.empty(); }
  bool GetEsIdentidad() const { return SubGrupos.size() == 1; }
  TCombinacionGrupo GetCombinacion() const;
  void SetCombinacion(TCombinacionGrupo Value);
  const TGrupoArray &GetSubGrupos() const { return SubGrupos; }
  void SetSubGrupos(const TGrupoArray &Value);
  // Takes the sub-groups as a file stored them (the code already holds the formula).
  void CargarSubGrupos(const TGrupoArray &Value) {
    SubGrupos = Value;
    VaciarActivos();
  }
  const TGrupoArray &GetSubGruposActivos();
  void VaciarActivos() { Activos.clear(); ActivosHechos = false; }
  std::string GetListaSubGrupos() const;
  // Raises EHerenciaCircular (and breaks the cycle) when the sub-groups loop.
  bool GetActivo() const override;
  void SetActivo(bool Value) override;
  std::string GetFormula();

  // IDs read from the file, resolved once every group is read.
  AInt32 IDsLeidos;
  // References read from an old text file, resolved by AsignarHerencia.
  std::string HerenciaTexto;

  std::string GetFormatoRef() const override;
  std::string Referencia() const override;
  void AlEliminar() override;
  Variant GetProp(int32_t Code) override;
  void SetProp(int32_t Code, const Variant &Value) override;
  void Props(AByte &Codes) const override;
  void Relaciones(TRelaciones &Rel) const override;
  void Write(TWriter &Writer) const override;
  void Read(TReader &Reader, int32_t Version) override;

  // Removes G from the sub-groups, notifying when it was there.
  void QuitarSubGrupo(TGrupo *G);

private:
  bool HerenciaActiva() const;
  int32_t Precedencia();
  [[noreturn]] void Circular() const;

  TGrupoArray SubGrupos;
  TGrupoArray Activos;
  bool ActivosHechos = false;
  uint8_t Combinacion = cgInter;
  mutable bool GuardaFormula = false, GuardaPrecedencia = false, GuardaActivo = false;
};

class TGrupos : public TColeDe<TGrupo> {
  DRAVO_CLASE(TGrupos)
public:
  explicit TGrupos(TVix *Vix) : TColeDe<TGrupo>(Vix) {}
  void ContadorCambiado() override;
  void AsignarHerencia();
  void Leido() override;
};

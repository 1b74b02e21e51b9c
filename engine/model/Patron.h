// Patron.h - TPatron, a cutting pattern, and the job's TPatrones.
//
// A pattern says how one unit of a material is cut (its guillotine cut tree,
// kerf and margins) and how many units are cut that way: five repetitions,
// of which the job's rounding kind selects the current one.
#pragma once

#include "model/Dravo.h"
#include "model/Objeto.h"
#include "model/Vixorio.h"

#include <functional>
#include <memory>
#include <vector>

class TMaterial;
class TPieza;

enum TOrdenDravos : uint8_t { ocPreOrden, ocSimetrico, ocPostOrden };
using TDravoCallBack = std::function<void(TDravo *)>;
using TDravoDDCallBack = std::function<bool(TDravo *)>;

class TPatron : public TItem {
  DRAVO_CLASE(TPatron)
public:
  // A pattern of the current material (not while reading): ENoMaterialPatron
  // without one, EMaterialNulo for a material of null size.
  explicit TPatron(TVix *Vix);
  explicit TPatron(TCole *Cole);
  TPatron(TVix *Vix, TMaterial *Material);
  TPatron(const TPatron &Source);
  ~TPatron() override;

  // --- Tree -------------------------------------------------------------------------------
  TDravo *GetRaiz() const { return Raiz.get(); }
  void SetRaiz(std::unique_ptr<TDravo> R);
  TAutoCole *GetDravos();
  TAutoCole *GetUbis();
  TUbiDravo *GetUbi(int32_t I) { return UbiEn(I); }
  TDravo *GetActualORaiz();
  const std::vector<TPieza *> &GetPiezas();
  int32_t GetMulPieza(int32_t IDPieza) const { return Raiz->GetMulPieza(IDPieza); }
  void EliminaRefPieza(TPieza *Pieza);
  void Escalar(double F);
  // Drops the caches that depend on the tree's shape (end of a change bracket).
  void InvalidarCaches();
  // A node of the tree is being freed: the caches must not keep it.
  void OlvidarNodo(const TDravo *Nodo);

  // --- Walks --------------------------------------------------------------------------------
  bool RecorrerDD(const TDravoDDCallBack &Callback);
  void UpdateDDFor(const TDravo *Nodo);
  void Recorrer(TOrdenDravos Orden, const TDravoCallBack &Callback);
  const TDravo::TDD &GetDDRecord() const { return DD; }

  // --- Material, kerf and margins --------------------------------------------------------------
  TMaterial *GetMaterial() const { return Material; }
  void SetMaterial(TMaterial *M) { Material = M; }
  float GetAnchoDravo() const { return AnchoDravo; }
  void SetAnchoDravo(float V) { AnchoDravo = V; }
  float GetMargen(TMargen M) const { return Margenes[M]; }
  void SetMargenDirecto(TMargen M, float V) { Margenes[M] = V; }
  std::string GetMargenes() const;
  const std::string &GetFormula() const { return Formula; }

  // --- Repetitions and totals ----------------------------------------------------------------------
  Variant GetRepeticion() const;
  void SetRepeticion(const Variant &Value);
  double GetRepTeorica() const { return RepTeorica; }
  int32_t GetRepExacta() const { return RepExacta; }
  int32_t GetRepExceso() const { return RepExceso; }
  int32_t GetRepDefecto() const { return RepDefecto; }
  int32_t GetRepTrivial() const { return RepTrivial; }
  // Raw setters for the optimiser (no totals, no notification).
  void FijarRepeticiones(double Teorica, int32_t Exacta, int32_t Exceso, int32_t Defecto, int32_t Trivial);
  // Origen's five repetitions as they stand (no notification, no totals).
  void CopiarRepeticiones(const TPatron &Origen);
  void FijarRepeticion(TRedondeo Tipo, double Valor);
  double RepeticionActual() const;
  void MaximaRepeticion();
  bool NuloOK() const;
  void ActualizarTotales(int32_t Signo);
  void ActualizarTotalesPieza(int32_t Signo, TPieza *Pieza, double N);

  // --- Measures -------------------------------------------------------------------------------------
  double GetAreaAprov() const;
  double GetAreaReuti() const;
  double GetAreaSobra() const;
  double GetAprov() const;
  double GetSobra() const;
  double GetReuti() const;

  // --- Navigation -----------------------------------------------------------------------------------
  TPatron *Proximo() const;
  TPatron *Anterior() const;
  int32_t GetIndFiltro() const;
  void SetIndFiltro(int32_t I) { IndFiltro = I; }
  // The job's filter sets the visibility; nothing else may.
  void SetActivo(bool Value) override;
  void FijarActivo(bool Value) { Activo = Value; }
  void IDCambiado(int32_t NewID) override;
  bool PuedeNotificar() const override;
  void SetVix(TVix *NuevoVix) override;

  // --- Change bracket of the cut tree ---------------------------------------------------------------
  int32_t ContadorCambios = 0;

  // === Editing and tidying of the cut tree =======================================================
  // True when a shape at height Y keeps clear of the grip zone above the lower margin.
  bool ZonaAgarreOk(float Y) const;
  // The root's AjustarDravos / AjustarSobrante, inside its change bracket.
  void AjustarDravos();
  void AjustarSobrante(double D);
  // The root's Rellenar.
  bool Rellenar();
  // The tree changed its shape or its pieces: drops the node, placement and
  // piece lists, and the drawing-data record unless it is Nodo's own (whose
  // rectangle an edit of its content never moves).
  void CambioArbol(const TDravo *Nodo);
  // The current item of the node list, when the list is built; else none.
  TDravo *DravoActual() const;
  // The current node when the outermost bracket opened: an edit may rebuild
  // the node list, and the bracket's end must still find the node current.
  const TDravo *DravoActualCambio = nullptr;

  std::string GetFormatoRef() const override;
  std::string Referencia() const override;
  Variant GetProp(int32_t Code) override;
  void SetProp(int32_t Code, const Variant &Value) override;
  Variant GetAProp(int32_t Code, int32_t Index) override;
  void Props(AByte &Codes) const override;
  void Relaciones(TRelaciones &Rel) const override;
  void Write(TWriter &Writer) const override;
  void Read(TReader &Reader, int32_t Version) override;

  // Placements of files older than 726, taken by the leaves while reading.
  std::vector<std::unique_ptr<TUbiDravo>> TablaUbis;

private:
  void Iniciar();
  TUbiDravo *UbiEn(int32_t I);

  std::unique_ptr<TAutoCole> Dravos, Ubicaciones;
  std::unique_ptr<TDravo> Raiz;
  TMaterial *Material = nullptr;
  double RepTeorica = 0;
  int32_t RepExacta = 1, RepExceso = 0, RepDefecto = 0, RepTrivial = 0;
  int32_t IndFiltro = 0;
  std::vector<TPieza *> Piezas;
  bool PiezasHechas = false;
  float AnchoDravo = 0;
  TMargenes Margenes = {0, 0, 0, 0};
  std::string Formula;
  mutable const TDravo *NodoDD = nullptr;
  mutable TDravo::TDD DD;
};

class TPatrones : public TColeDe<TPatron> {
  DRAVO_CLASE(TPatrones)
public:
  explicit TPatrones(TVix *Vix) : TColeDe<TPatron>(Vix) {}
  void ReasignarIDActual(int32_t &N) override;
  void ContadorCambiado() override;
  void Sustituir(int32_t I, std::unique_ptr<TItem> Item) override;
  // Also drops the pattern's share of the job's totals.
  std::unique_ptr<TItem> Sacar(int32_t I) override;
  void Limpiar() override;
  void Purgar() override;
  std::unique_ptr<TItem> CrearItem() override;
};

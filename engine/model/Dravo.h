// Dravo.h - TDravo, one node of a pattern's guillotine cut tree.
//
// A node is a cut (a direction, a position and two children) or a leaf: a
// block of identical pieces in a grid, a placement of free shapes, or a
// remnant. X runs along the material's length and Y along its width; a cut's
// position is measured from its own node's lower-left corner and the pattern's
// kerf lies between the two children, belonging to neither. Node rectangles
// are not stored: they follow from the root, which is the material less the
// pattern's margins.
#pragma once

#include "model/Objeto.h"
#include "model/UbiDravo.h"

#include <memory>
#include <vector>

class TPatron;
class TPieza;
class TDibujo;

enum TDirDravo : int32_t { ddHorizontal = -1, ddFinal = 0, ddVertical = 1 };

// Kind codes of GetTipo.
enum : int32_t { spDravoVer = 1, spDravoHor = 2, spDravoPieza = 4, spDravoUbi = 8, spDravoSobra = 16, spDravoReuti = 32 };

class TDravo : public TItem {
  DRAVO_CLASE(TDravo)
public:
  explicit TDravo(const TPatron *Patron);
  explicit TDravo(TCole *Cole); // a bare node without pattern until SetPat
  TDravo(const TDravo &Source); // deep copy, detached (no pattern)
  ~TDravo() override;

  // --- Structure ------------------------------------------------------------------
  TPatron *GetPatron() const { return Patron; }
  void SetPat(TPatron *P);
  TDravo *GetIzq() const { return Izq.get(); }
  TDravo *GetDer() const { return Der.get(); }
  void InternalData(int32_t Dir, float Dim, int32_t CX, int32_t CY, float IX, float IY, TPieza *Pieza,
                    bool Rotar90, std::unique_ptr<TUbiDravo> Ubi, float Margen);
  void SetHijos(std::unique_ptr<TDravo> Izq, std::unique_ptr<TDravo> Der);
  // Gives up both children without freeing them.
  void ChildrenOff(std::unique_ptr<TDravo> &Izq, std::unique_ptr<TDravo> &Der);
  void ClearChildren();
  TDravo *GetPadre() const;
  bool Found(const TDravo *SP) const { return SP == this; }
  // The pre-order position, set when the pattern lists its nodes.
  void FijarID(int32_t N) { ID = N; }

  // --- Content ----------------------------------------------------------------------
  int32_t GetDir() const { return Dir; }
  float GetDim() const { return Dim; }
  float GetMargenNodo() const { return Margen; }
  float GetIX() const { return IX; }
  float GetIY() const { return IY; }
  int32_t GetCX() const { return CX; }
  int32_t GetCY() const { return CY; }
  bool GetRotar90() const { return Rotar90; }
  TPieza *GetPieza() const { return Pieza; }
  TUbiDravo *GetUbi() const { return Ubi.get(); }
  // Raw setters for the edit workers and the tidying (no checks, no notification).
  void FijarDim(float V) { Dim = V; }
  void FijarMargen(float V) { Margen = V; }
  void FijarPasos(float X, float Y) { IX = X; IY = Y; }
  void FijarCuentas(int32_t X, int32_t Y) { CX = X; CY = Y; }

  bool GetEsDravo() const { return Izq != nullptr; }
  bool GetEsFinal() const { return Izq == nullptr; }
  bool GetEsDravoVer() const { return GetEsDravo() && Dir == 1; }
  bool GetEsDravoHor() const { return GetEsDravo() && Dir == -1; }
  bool GetEsPieza() const { return Pieza != nullptr; }
  bool GetEsUbi() const { return Ubi != nullptr; }
  bool GetEsSobrante() const { return GetEsFinal() && !Pieza && !Ubi; }
  bool GetEsReutilizable() const;
  int32_t GetTipo() const;

  // --- Geometry (user units) ------------------------------------------------------------
  struct TDD {
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  };
  const TDD &GetDD() const;
  double GetLargo() const;
  double GetAncho() const;
  double GetOX() const;
  double GetOY() const;
  double GetLPX() const;
  double GetLPY() const;
  double GetLX() const;
  double GetLY() const;
  double GetSX() const;
  double GetSY() const;
  double GetDimO() const;
  double GetAreaMed() const;
  double GetArea() const;

  // --- Measures over the subtree -----------------------------------------------------------
  double GetAreaMedPiezas() const;
  double GetAreaAprov() const;
  double GetAreaSobra() const { return GetArea() - GetAreaAprov(); }
  double GetAreaReuti() const;
  double GetLongPiezas() const;
  double GetPerimPiezas() const;
  int32_t GetCantDravos() const;
  double GetLongMedDravos() const;
  double GetLongDravos() const;
  int32_t GetTotalPiezas() const;
  int32_t GetCantReuti() const;
  int32_t GetMulPieza(int32_t IDPieza) const;
  std::vector<TPieza *> GetPiezas() const;
  int32_t GetIDPieza() const;
  int32_t GetIDPiezaRot() const;

  // --- Texts ---------------------------------------------------------------------------------
  std::string GetListaDims() const;
  std::string GetListaDravo() const;
  std::string GetListaSobrantes() const;
  std::string GetListaOrigen() const;
  std::string GetListaPiezas() const;
  std::string GetRefPiezas() const;
  // The text of the node's label (TEtiqueta::GetTexto).
  std::string Referencia() const override;

  // --- Labels -----------------------------------------------------------------------------------
  std::string GetFormatoEtiqueta() const;
  const std::string &GetFmtEtiquetaGuardado() const { return FmtEtiqueta; }
  void FijarFmtEtiqueta(const std::string &Guardado) { FmtEtiqueta = Guardado; }
  Variant Parametro(int32_t Code) const;
  static int32_t CodigoParametro(const std::string &Name);
  // Where the drawing device last laid out the label (canvas pixels).
  TRect RectEtiqueta{0, 0, 0, 0};

  // A node announces its changes through its pattern.
  void NotificarCambio() override {}
  void SetVix(TVix *NuevoVix) override;
  Variant GetProp(int32_t Code) override;
  void SetProp(int32_t Code, const Variant &Value) override;
  Variant GetAProp(int32_t Code, int32_t Index) override;
  void Props(AByte &Codes) const override;
  void Relaciones(TRelaciones &Rel) const override;
  void Write(TWriter &Writer) const override;
  void Read(TReader &Reader, int32_t Version) override;
  // A whole-job change of unit: positions, steps and margins.
  void Escalar(double F);

private:
  TPatron *Patron = nullptr;
  TPieza *Pieza = nullptr;
  std::unique_ptr<TUbiDravo> Ubi;
  bool Rotar90 = false;
  int32_t Dir = 0;
  float Dim = 0, Margen = 0, IX = 0, IY = 0;
  int32_t CX = 0, CY = 0;
  std::unique_ptr<TDravo> Izq, Der;
  std::string FmtEtiqueta;

  void AgregarPiezas(std::vector<TPieza *> &L, std::vector<bool> &Vistos) const;
  friend class TPatron;
};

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
#include "nesting/Progreso.h"

#include <memory>
#include <vector>

class TPatron;
class TPieza;
class TDibujo;

// One shape that filling may still place: the piece whose shape it is, its
// weight (larger first) and how many more copies may go in. Filling lowers
// Cantidad as it places copies, so later leaves place fewer.
struct TRelleno {
  TPieza *Pieza = nullptr;
  double Area = 0;
  int32_t Cantidad = 0;
};
using ARelleno = std::vector<TRelleno>;
using APRelleno = std::vector<TRelleno *>;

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

  // --- Drawing ----------------------------------------------------------------------------------
  // A leaf: its remnant strips, its pieces, its remnant fill, then its
  // outline in the cut colour. A cut draws nothing: its children do.
  void Dibujar(TDibujo &Dibujo);
  // The node's label, handed to TDibujo::Etiqueta when it has any line.
  void DibujarEti(TDibujo &Dibujo);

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

  // === Editing: change bracket, checked edits and their workers ===============================
  // Every change of a tree happens between ComenzarCambio and FinalizarCambio
  // (brackets nest on the pattern's change counter). The outermost level fires
  // the job's AlAjustar, takes the pattern out of the job's totals and, at the
  // end, puts it back, drops the pattern's caches and notifies the pattern and
  // the totals object once. ComenzarCambio raises EAccionInvalida for a node
  // without pattern. Use TCambioDravo rather than calling the pair by hand.
  void ComenzarCambio();
  void FinalizarCambio();

  // Tests. All are False for a node without pattern.
  bool CanCut() const { return CanCutVer() || CanCutHor(); }
  bool CanCutVer() const;
  bool CanCutHor() const;
  bool CanExtend() const;
  bool CanSwitchChildren() const;
  bool CanDiminish() const;
  bool CanRotate() const { return CanRotateToHor() || CanRotateToVer(); }
  bool CanRotateToHor() const;
  bool CanRotateToVer() const;
  bool CanJointChildren() const;
  bool CanDimCut() const { return GetEsDravo(); }
  // How far the subtree can give back spare along X (Y); False for a remnant
  // and when the amount is below one internal unit. D is set in every case but the remnant.
  bool CanReduceSX(double &D) const;
  bool CanReduceSY(double &D) const;
  // Can the cut move back over the spare at the end of its first child.
  bool CanReduceSI() const;
  // Lowest y1 of the leaves below that hold shapes; +infinity when none or
  // when the technology keeps no grip zone for shapes.
  double MinAgarre() const;

  // Checked edits: the test, then the worker inside the bracket. Those that
  // return bool say whether the worker ran (False: the test refused, nothing
  // changed, nothing was announced). All raise EAccionInvalida for a node without pattern.
  // A remnant's cut position 0 means the middle. A position that would leave
  // either child with a negative size raises EAccionInvalida.
  bool CutVertical(double Dim);
  bool CutHorizontal(double Dim);
  bool JointChildren();
  bool SwitchChildren();
  bool Extend();
  bool Diminish();
  bool Rotate();
  bool RotateToVer();
  bool RotateToHor();
  bool Clear();
  // Makes this node a copy of Source, which may belong to another pattern or
  // job, or even to this node's own tree.
  void Reemplazar(const TDravo &Source);
  // A block of the job's piece |ID| (turned when ID < 0) as large as the leaf
  // allows. EAccionInvalida for a cut, the lookup's error for an unknown ID,
  // ERotacionPieza when the piece may not turn, ETecno when no block fits.
  void DistribuirPieza(int32_t IDPieza);
  // Takes the placement (none clears the leaf, keeping its margin).
  // EAccionInvalida when it already hangs at another node; it is then left
  // to its owner.
  void SetUbi(std::unique_ptr<TUbiDravo> Ubi);
  // Leaves only; the value is snapped to the unit grid and kept at least 0.
  void SetMargen(float Value);
  // Cuts only; the absolute value. EAccionInvalida when a node below would
  // get a negative size.
  void SetDim(float Value);
  // The absolute value; like every length setter it ignores changes below 1e-9.
  void SetIX(float Value);
  void SetIY(float Value);
  // Piece blocks only (else EAccionInvalida); the absolute value.
  void SetCX(int32_t Value);
  void SetCY(int32_t Value);
  // The text \def gives the job's default format, an empty text no label.
  void SetFormatoEtiqueta(const std::string &Text);
  void PropagarEtiqueta();

  // Workers: no tests, no bracket, no notification. The optimiser and the
  // tidying call them directly; a node of the wrong kind (a cut given to
  // DoCutVertical, a leaf to DoExtend) is left as it is.
  void DoCutVertical(double Dim);
  void DoCutHorizontal(double Dim);
  void DoJointChildren();
  void DoSwitchChildren();
  void DoExtend();
  void DoDiminish();
  void DoRotate();
  void DoRotateToVer();
  void DoRotateToHor();
  void DoClear();
  void DoReemplazar(const TDravo &Source);
  void DoDistribuirPieza(TPieza *Pieza, bool Rotar90, int32_t CX, int32_t CY);
  void DoSetUbi(std::unique_ptr<TUbiDravo> Ubi);
  void DoSetMargen(float Value) { Margen = Value; }
  void DoPropagarEtiqueta();

  // === Tidying of the tree and its remnants ===================================================
  // AjustarDravos and AjustarSobrante run DoAjustarDravos and
  // DoAjustarSobrante(False) inside the bracket (D is not used). The Do...
  // routines set the job's eAjustando while they run.
  void AjustarDravos();
  void AjustarSobrante(double D);
  void DoAjustarDravos();
  void DoAjustarSobrante(bool Flag);
  // Joins neighbouring leaves: with Flag a remnant into its neighbouring
  // leaf, without it only remnant with remnant.
  void UnirSobrante(bool Flag);
  // Cuts the spare beside blocks and placements off as remnants: with Flag
  // any measurable strip, without it strips worth reusing or as large as the block.
  void CortarSobrante(bool Flag);
  // Moves the larger remnants second.
  void OrdenarSobrante();
  // True when PI's sort key is greater than PD's (Tag 0 by kind, Tag 1 by
  // size); False when either is none.
  static bool ComparaAjuste(const TDravo *PI, const TDravo *PD, int32_t Tag);

  // === Filling and fitting placements with free shapes ========================================
  // Fills the free room of every placement leaf of the subtree with copies of
  // the job's placeable shapes still missing, inside the change bracket and
  // under the wait cursor. False, with nothing done, for a job without free
  // shapes, a pattern whose repetition is 0 (or rounds to 0) and when no
  // piece is missing. The nesting engine's errors (EUbica, a cancel among
  // them) reach the caller; leaves filled before the error keep their shapes.
  bool Rellenar();
  // The worker over the caller's candidates (any order; their Cantidad is
  // consumed). Runs in the caller's bracket; True when some leaf got shapes.
  bool DoRellenar(ARelleno &Relleno);
  // Sort test of candidates: those with copies left first, then the larger Area.
  static bool ComparaRelleno(const TRelleno *X, const TRelleno *Y);
  // A cut whose two children are placements of equal margins.
  bool CanFitChildren() const;
  // Slides the second placement's shapes toward the first along the cut axis
  // as far as they go without overlapping, then joins the two leaves (the
  // plain join when no such position exists). FitChildren runs the test and
  // the worker in the bracket and says whether it ran.
  bool FitChildren();
  void DoFitChildren();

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
  // Editing helpers.
  void ExigirPatron() const;
  double Kerf() const;
  void CambioEstructura();
  void DoCut(int32_t ADir, double ADim);
  void DoRotateTo(int32_t ADir);
  bool CanRotateTo(int32_t ADir) const;
  bool CanReduce(int32_t Eje, double &D) const;
  void UnirVacios();
  void CopiarDe(const TDravo &Source);
  void FijarCuenta(int32_t &Campo, int32_t Value);
  void FijarPaso(float &Campo, float Value);
  bool Ejecutar(bool Puede, void (TDravo::*Worker)());
  friend class TPatron;
};

// While it lives, filling and fitting in this thread report the nesting
// engine's progress to Progreso when the job runs a calculation (the
// calculation thread's own reporter); outside a calculation they report
// through the application object. Without one, a calculation's filling
// reports nothing.
class TProgresoRellenoCalculo {
public:
  explicit TProgresoRellenoCalculo(MotorUbi::TCallBackProgreso Progreso);
  ~TProgresoRellenoCalculo();
  TProgresoRellenoCalculo(const TProgresoRellenoCalculo &) = delete;
  TProgresoRellenoCalculo &operator=(const TProgresoRellenoCalculo &) = delete;
  static const MotorUbi::TCallBackProgreso &Actual();

private:
  MotorUbi::TCallBackProgreso Anterior;
};

// Keeps one level of a node's change bracket open for its lifetime; the
// bracket is closed (and the pattern's totals restored) on every way out.
class TCambioDravo {
public:
  explicit TCambioDravo(TDravo &Dravo);
  ~TCambioDravo() noexcept(false);
  TCambioDravo(const TCambioDravo &) = delete;
  TCambioDravo &operator=(const TCambioDravo &) = delete;

private:
  TDravo &Dravo;
  int Excepciones;
};

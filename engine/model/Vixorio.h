// Vixorio.h - TVix, the job document.
//
// One TVix per open job (plus short-lived scratch documents). It owns the six
// settings blocks and the item collections, runs the change batch that queues
// and releases change notifications, keeps the job's state word (a running
// calculation thread sets bits in it, so every change is one atomic
// read-modify-write), answers its numbered properties, and reaches the program
// only through its events.
#pragma once

#include "model/Objeto.h"
#include "model/VixProps.h"

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TUnidades;
class TTecnologia;
class TCalculo;
class TSalida;
class TUbicacion;
class TDiseno;
class TPiezas;
class TUbisVix;
class TMateriales;
class TCintas;
class TGrupos;
class TPatrones;
class TReportes;
class TPieza;
class TMaterial;
class TCinta;
class TGrupo;
class TPatron;
class TUbiVix;
class TReporte;
class TForma;
class TMotorCalc;
class TDibujo;
class TUpdateRect;
struct TTecnos;

// State word of a job.
enum TEstadoVixFlag : uint16_t {
  eGuardado = 0x1,
  eCerrando = 0x2,
  eLeyendo = 0x4,
  eEscribiendo = 0x8,
  eCargando = 0x10,
  eGuardando = 0x20,
  eOptimizando = 0x40,
  eCalculando = 0x80,
  eAjustando = 0x100,
  eConfigurando = 0x200,
  eActualizarTotales = 0x400,
  eActualizarUbicaciones = 0x800,
  eOmitirRefGrupos = 0x1000,
  eFormatoAuto = 0x2000,
  eNotificando = 0x4000,
};

// Pending configuration updates.
enum TConfigPendienteFlag : uint16_t {
  cpQuitarFiltro = 1,
  cpActualizarDatos = 2,
  cpLimpiarSol = 4,
  cpActualizarFiguras = 8,
  cpActualizarFigurasCrecidas = 16,
  cpRotarPiezas = 32,
  cpReflejarFormas = 64,
  cpRotacionFormas = 128,
  cpMargenesMaterial = 256,
};

enum TRedondeo : uint8_t { rExacto, rDefecto, rExceso, rTeorico, rTrivial };

enum TMargen : uint8_t { mIzq, mDer, mInf, mSup };
using TMargenes = float[4];

using TEventoNotificar = std::function<void()>;
using TEventoNotificarObj = std::function<void(TObjeto *)>;
using TEventoCalculo = std::function<void(TMotorCalc *)>;
using TEventoPatron = std::function<void(TPatron *)>;
using TEventoHoja = std::function<void(int32_t &)>;
using TEventoSeleccion = std::function<void(TCole *, TItemArray &)>;

class TVix : public IDravo {
public:
  TVix();
  ~TVix() override;
  TVix(const TVix &) = delete;
  TVix &operator=(const TVix &) = delete;
  const char *ClassName() const override { return "TVix"; }
  std::string TextoVariant() override { return GetNombre(); }

  // --- State ---------------------------------------------------------------------
  uint16_t GetEstado() const { return Estado.load(); }
  bool Tiene(uint16_t Flags) const { return (Estado.load() & Flags) != 0; }
  void Incluir(uint16_t Flags) { Estado.fetch_or(Flags); }
  void Excluir(uint16_t Flags) { Estado.fetch_and(static_cast<uint16_t>(~Flags)); }
  int32_t GetUpdateCount() const { return UpdateCount; }
  // True while one of the job's patterns is drawn, a label of it is computed
  // or one of its reports is built: closing or reloading the job then would
  // free what that code walks. Counted, since these nest (TUsoVix).
  bool GetEnUso() const { return EnUso.load() > 0; }
  void ComenzarUso() { EnUso.fetch_add(1); }
  void FinalizarUso() { EnUso.fetch_sub(1); }

  // --- Change batch ------------------------------------------------------------------
  void ComenzarActualizacion();
  void FinalizarActualizacion();
  // Queues an object of the open batch (TObjeto::NotificarCambio).
  void Encolar(TObjeto *Obj);
  // Forgets a queued object that is being destroyed by its owner.
  void Desencolar(TObjeto *Obj);
  // Takes an object whose deletion waits for the end of the batch.
  void PorLiberar(std::unique_ptr<TObjeto> Obj);
  // Fires AlModificar with none: the whole job changed.
  void NotificarCambio();

  // --- Settings blocks -----------------------------------------------------------------
  TUnidades *GetUnidades() const { return Unidades.get(); }
  TTecnologia *GetTecnologia() const { return Tecnologia.get(); }
  TCalculo *GetCalculo() const { return Calculo.get(); }
  TSalida *GetSalida() const { return Salida.get(); }
  TUbicacion *GetUbicacion() const { return Ubicacion.get(); }
  TDiseno *GetDiseno() const { return Diseno.get(); }
  void SetUnidades(const TUnidades &Value);
  void SetTecnologia(const TTecnologia &Value);
  void SetCalculo(const TCalculo &Value);
  void SetSalida(const TSalida &Value);
  void SetUbicacion(const TUbicacion &Value);
  void SetDiseno(const TDiseno &Value);

  // --- Collections -------------------------------------------------------------------------
  TPiezas *GetPiezas() const { return Piezas.get(); }
  TUbisVix *GetUbisVix() const { return UbisVix.get(); }
  TMateriales *GetMateriales() const { return Materiales.get(); }
  TCintas *GetCintas() const { return Cintas.get(); }
  TGrupos *GetGrupos() const { return Grupos.get(); }
  TPatrones *GetPatrones() const { return Patrones.get(); }
  TReportes *GetReportes() const { return Reportes.get(); }
  // The free shapes of the pieces, in piece order; built on first use.
  TAutoCole *GetFormas();
  // The job's own drawing device: its configuration is the one reports,
  // exports and editors copy, its world view the area the pattern view shows.
  TDibujo *GetDibujo();
  // Discards the free-shape list (a piece gained or lost its shape).
  void DescartarFormas();

  TPieza *GetPieza(int32_t I) const;
  TMaterial *GetMaterial(int32_t I) const;
  TCinta *GetCinta(int32_t I) const;
  TGrupo *GetGrupo(int32_t I) const;
  TPatron *GetPatron(int32_t I) const;
  TUbiVix *GetUbi(int32_t I) const;
  TReporte *GetReporte(int32_t I) const;
  TForma *GetForma(int32_t I);

  // --- Paths and names -----------------------------------------------------------------------
  bool GetEsBarras() const;
  const std::string &GetArchivo() const { return Archivo; }
  void SetArchivo(const std::string &Path) { Archivo = Path; }
  const std::string &GetPlantilla() const { return Plantilla; }
  void SetPlantilla(const std::string &Path) { Plantilla = Path; }
  std::string GetRuta() const;
  std::string GetNombre() const;
  bool GetEsPlantilla() const;
  // The caption of the owner window, the name of a job without a file.
  std::string Titulo;
  double FechaArchivo = 0; // date-time of the file, 0 when unknown
  bool VersionVieja = false; // read from an old text file
  int32_t VersionTexto = 0;  // version of the old text file being read

  TRedondeo GetRedondeo() const { return Redondeo; }
  void SetRedondeo(TRedondeo Value);
  const std::string &GetNotas() const { return Notas; }
  void SetNotas(const std::string &Text);
  const std::string &GetOtrosDatos() const { return OtrosDatos; }
  void SetOtrosDatos(const std::string &Text);

  bool GetModoConfig() const { return Tiene(eConfigurando); }
  void SetModoConfig(bool Value);
  uint16_t GetConfigPendiente() const { return ConfigPendiente; }
  void AgregarPendiente(uint16_t Flags) { ConfigPendiente |= Flags; }
  bool GetModoAuto() const { return Tiene(eFormatoAuto); }
  void SetModoAuto(bool Value);

  int32_t GetHoja();
  void SetHoja(int32_t Codigo);

  // --- History of the last calculation -------------------------------------------------------
  const AString &GetHis() const { return Historia; }
  void EventoHis(const std::string &Msg);
  void MensajeHis(const std::string &Title, const std::string &Value);
  void SetHis(const AString &Lines);

  // --- Configuration updates -----------------------------------------------------------------
  void ActualizarConfig();
  void ActualizarDatos();
  void ActualizarFiguras();
  void ActualizarFigurasCrecidas();
  void ActualizarUbicaciones();
  void ActualizarGrupos();
  void EliminaRefPieza(TPieza *Pieza);
  // Tidies the cut trees (AjustarPatrones) or their remnants (AjustarSobrante)
  // of every visible pattern, in one change batch.
  void AjustarSobrante(double Value);
  void AjustarPatrones();
  // Fills every visible pattern, in order, with the free shapes still
  // missing (TPatron::Rellenar); each becomes the current pattern as it is
  // filled, so the views follow. Nothing without free shapes. True when some
  // pattern got shapes; the nesting engine's errors stop the walk and reach
  // the caller, the patterns filled before keep their shapes.
  bool Rellenar();

  // --- Totals of the visible patterns (recomputed lazily) ----------------------------------
  void InicializarTotales();
  // Marks the totals stale and tells the views.
  void ActualizarTotales();
  void CalcularTotales();
  double GetAreaTotal();
  double GetAreaAprov();
  double GetAreaReuti();
  double GetAreaSobra() { return GetAreaTotal() - GetAreaAprov(); }
  int64_t GetCostoMats();   // Currency
  int64_t GetCostoCintas(); // Currency
  int64_t GetCostoTotal() { return GetCostoMats() + GetCostoCintas(); }
  Variant GetTotalMats();
  Variant GetTotalPiezas();
  Variant GetPerimTotal();
  Variant GetCantDravos();
  double GetLongDravos();
  Variant GetTotalCantos();
  double GetLongCantos();
  double GetAprov();
  double GetSobra();
  double GetReuti();
  // Takes a band's contribution out (N = -1) or puts it back (N = +1).
  void ActualizarTotalCinta(TCinta *Cinta, int32_t N);
  // Totals the patterns add into (TPatron.ActualizarTotales).
  struct TTotalesVix {
    double AreaTotal = 0, AreaAprov = 0, AreaReuti = 0;
    int64_t CostoMats = 0, CostoCintas = 0;
    Variant TotalMats = int32_t(0), TotalPiezas = int32_t(0), PerimTotal = int32_t(0), CantDravos = int32_t(0);
    double LongDravos = 0;
    Variant TotalCantos = int32_t(0);
    double LongCantos = 0;
  } Totales;
  // The object whose notification tells the views that the totals changed.
  TObjeto *GetObjetoTotales() const { return ObjTotales.get(); }
  // The pending redraw area: geometry adds the rectangles it occupied or
  // occupies (TItemGeom::Refrescar), the views read it when it notifies.
  TUpdateRect *GetUpdateRect() const { return UpdateRect.get(); }

  // --- Pattern filter ------------------------------------------------------------------------
  enum TFiltroCondicionMaterial : uint8_t { fcmNoConsiderar, fcmActivo, fcmGrupoActivo };
  enum TFiltroCondicionPiezas : uint8_t { fcpNoConsiderar, fcpActivas, fcpUnaActiva, fcpGruposActivos, fcpUnGrupoActivo };
  enum TFiltroCondicionCampo : uint8_t { fccIgualA, fccMenorQue, fccMayorQue, fccComo, fccNoConsiderar };
  enum : uint8_t { fnMaterial = 1, fnPiezas = 2, fnCampo = 4 };   // TFiltroNegaciones
  enum : uint8_t { fcaPiezas = 1, fcaCampo = 2 };                 // TFiltroCombinacionesAnd
  void FiltrarPatrones(const std::function<bool(TPatron *)> &Func);
  void FiltrarPatrones(const AInt32 &IDs, TFiltroCondicionMaterial CondMaterial, TFiltroCondicionPiezas CondPiezas,
                       TFiltroCondicionCampo CondCampo, uint8_t Negaciones, uint8_t CombinacionesAnd, int32_t Code,
                       const std::string &Text);
  virtual void QuitarFiltro();
  bool QuitarFiltroFunc(TPatron *P) const;
  void ActualizarIndsFiltro();
  void InvalidarIndsFiltro() { IndsFiltroViejos = true; }
  void ReiniciarCuentasFiltro(bool Ambas);
  int32_t GetContadorFiltro();
  bool GetFiltroAplicado() const;
  int32_t ContadorVisibles = 0, ContadorNulos = 0;

  // --- Remnants list and totals by kind --------------------------------------------------------
  struct TSobrante {
    TMaterial *Material = nullptr;
    Variant Largo, Ancho, Cantidad;
    double Area = 0;
  };
  using TSobrantes = std::vector<TSobrante>; // used from index 1
  void Sobrantes(TSobrantes &Lista, int32_t &Contador, Variant &Cantidad, double &Area);
  enum TTotal : uint8_t {
    toReal, toPiezas, toMateriales, toDravos, toCantos, toCosto, toCostoMateriales, toCostoCintas, toArea,
    toAreaAprov, toAreaSobra, toAreaReuti, toAprov, toSobra, toReuti, toPerim, toLongDravos, toLongCantos, toNinguno
  };
  static TTotal TotalVix(int32_t Code);
  virtual Variant Total(int32_t Code);
  virtual Variant Total(TTotal Kind, bool AsText, bool BlankZero);
  // The first and last visible patterns; TPatron::Proximo and Anterior walk between them.
  TPatron *PrimerPatron() const;
  TPatron *UltimoPatron() const;

  // --- Units and value formatting ---------------------------------------------------------
  // A user length to internal units; EOverflowDim above MaxInternalDim.
  int32_t InternalDim(double D) const;
  double UserDim(int32_t I) const;
  // A number as it is, else a text read as a number, else as a length with units (EUnidades).
  double UserDim(const Variant &V) const;
  std::string FormatMedida(double D) const;
  std::string FormatCNC(double D) const;
  std::string FormatNum(double D) const;
  std::string FormatPorc(double D) const;
  std::string FormatMone(int64_t Moneda) const; // value × 10000
  std::string FormatArea(double D, bool ComoLongitud) const;
  // The display text of a property or configuration value.
  std::string Formato(int32_t Code, const Variant &Value, bool MostrarCero) const;
  // Changes the unit of the whole job, multiplying every stored length by |F2 / F1|.
  void ConvertirUnidadesA(uint8_t Unidad, uint8_t Precision, const std::string &Simbolo, double F1, double F2);
  virtual void DoConvertirUnidades(double F);

  // --- Margins and distribution --------------------------------------------------------------
  double MinSob() const;
  float GetMargen(const TMargenes &Margins, TMargen M) const;
  bool TrySetMargen(TMargenes &Margins, TMargen M, double Value) const;
  std::string GetListaMargenes(const TMargenes &Margins) const;
  void GetValorMargenes(const std::string &Text, TMargenes &Margins) const;
  // How many pieces of step PX by PY fit in LX by LY, keeping every remnant
  // strip empty or at least the smallest remnant and the last strip grippable.
  bool CalcularDistribucion(int32_t LX, int32_t LY, int32_t PX, int32_t PY, int32_t &NX, int32_t &NY,
                            int32_t &SX, int32_t &SY, const TTecnos &Tecnos) const;

  // --- Job file, hexadecimal text and job operations -----------------------------------------
  static constexpr int32_t IDVERSION = 727;
  void Write(TWriter &Writer) const;
  // Replaces the content (the job must be empty: callers run Cerrar first).
  // ETryOldVersion when the data is no typed value stream, EVersionMasNueva,
  // EArchivoCorrupto for anything damaged.
  void Read(TReader &Reader, int32_t Version = 0);
  std::string WriteToHexStr() const;
  void ReadFromHexStr(const std::string &Text);
  // Fills the job from an old text file (its name already set) or its bytes;
  // EArchivoCorrupto for anything damaged.
  void ReadOldTextFormat();
  void ReadOldTextFromStr(const std::string &Datos);
  // Empties the job (collections, totals, file date, notes); refused while a calculation runs.
  void Cerrar();
  void Abrir(const std::string &Archivo);
  void Nuevo(const std::string &Plantilla);
  void Guardar(const std::string &Archivo = "");
  void Renombrar(const std::string &Archivo);
  // Launches the bar and sheet optimisation; nothing while a calculation runs.
  void Optimizar(bool EnSegundoPlano);
  // The job's command for puzzles: the placeable shapes with a quantity
  // packed into blocks by the nesting engine, laid out in rows on new
  // free-shape placements, each block one new puzzle of its placement.
  void CalcularPuzles();
  // Every visible pattern into one DXF drawing, laid out row by row.
  void ExportarDXF(const std::string &Archivo);
  // A new piece (the current one) whose shape is read from a DXF drawing; a
  // drawing without contours adds nothing. A failed reading changes nothing.
  void ImportarDXF(const std::string &Archivo);
  // Shapes of files older than 726, which pieces take by index while reading.
  std::vector<std::unique_ptr<TForma>> FormasTemporales;

  // --- Properties ------------------------------------------------------------------------------
  Variant GetProp(int32_t Code) override;
  void SetProp(int32_t Code, const Variant &Value) override;
  Variant GetAProp(int32_t Code, int32_t Index) override;
  void SetAProp(int32_t Code, int32_t Index, const Variant &Value) override;
  Variant GetMProp(int32_t Code, int32_t Row, int32_t Column) override;
  void SetMProp(int32_t Code, int32_t Row, int32_t Column, const Variant &Value) override;
  void Props(AByte &Codes) const;
  Variant GetConfig(int32_t Option);
  void SetConfig(int32_t Option, const Variant &Value);

  // --- Events ------------------------------------------------------------------------------------
  TEventoNotificarObj AlModificar;
  TEventoNotificar AlCargar;
  TEventoNotificar AlImportar;
  TEventoNotificar AlGuardar;
  TEventoNotificar AlRenombrar;
  TEventoNotificar AlCerrar;
  TEventoCalculo AntesCalcular;
  TEventoCalculo AlCalcular;
  TEventoNotificarObj AlInsertar;
  TEventoNotificarObj AlEliminar;
  TEventoPatron AlAjustar;
  TEventoHoja LeeCambiaHoja;
  TEventoNotificarObj AlSeleccionar;
  TEventoSeleccion LeeSeleccion;
  // The job's window and its calculation window, as scripts see them.
  IVentanaDravo *Ventana = nullptr;
  IVentanaDravo *VentanaCalculo = nullptr;

private:
  std::deque<TObjeto *> Cola;
  std::deque<TObjeto *> ColaActuales; // current-item holders, notified last
  // Objects deleted while queued, freed when the queue reaches them; a freed
  // one leaves an empty slot, and PosEliminados finds each one's slot, so a
  // batch that deletes many objects frees them in linear time.
  std::vector<std::unique_ptr<TObjeto>> Eliminados;
  std::unordered_map<const TObjeto *, size_t> PosEliminados;
  std::atomic<uint16_t> Estado{eGuardado};
  std::atomic<int32_t> EnUso{0};
  int32_t UpdateCount = 0;
  uint16_t ConfigPendiente = 0;
  bool Iniciado;

  std::unique_ptr<TUnidades> Unidades;
  std::unique_ptr<TTecnologia> Tecnologia;
  std::unique_ptr<TCalculo> Calculo;
  std::unique_ptr<TSalida> Salida;
  std::unique_ptr<TUbicacion> Ubicacion;
  std::unique_ptr<TDiseno> Diseno;

  std::unique_ptr<TPiezas> Piezas;
  std::unique_ptr<TUbisVix> UbisVix;
  std::unique_ptr<TMateriales> Materiales;
  std::unique_ptr<TCintas> Cintas;
  std::unique_ptr<TGrupos> Grupos;
  std::unique_ptr<TPatrones> Patrones;
  std::unique_ptr<TReportes> Reportes;
  std::unique_ptr<TAutoCole> Formas;
  std::unique_ptr<TObjeto> ObjTotales;
  std::unique_ptr<TUpdateRect> UpdateRect;
  std::unique_ptr<TDibujo> Dibujo;
  bool IndsFiltroViejos = true;

  AString Historia;
  std::string Archivo, Plantilla, Notas, OtrosDatos;
  TRedondeo Redondeo = rExacto;

  void LiberarCola(bool Notificar);
  // The common walk of both filter forms.
  void AplicarFiltro(bool SoloVisibles, const std::function<bool(TPatron *)> &Decidir);
};

// Marks a job in use for the guard's lifetime (TVix::GetEnUso); none for no job.
class TUsoVix {
public:
  explicit TUsoVix(TVix *V) : Vix(V) {
    if (Vix)
      Vix->ComenzarUso();
  }
  ~TUsoVix() {
    if (Vix)
      Vix->FinalizarUso();
  }
  TUsoVix(const TUsoVix &) = delete;
  TUsoVix &operator=(const TUsoVix &) = delete;

private:
  TVix *Vix;
};

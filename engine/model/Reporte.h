// Reporte.h - TReporte and TReportes: a report definition and the job's reports.
//
// A report lists one collection of the job (pieces, materials, edge bands,
// groups or patterns): the objects that pass its filter flags and selection
// script, one row each, with the columns the user chose (any numbered
// property of the object or of a related object, or a script's value).
// Columns may be sorted, grouped with partial summaries and totalled; free
// summaries go below the table. Ejecutar builds the table; GetTabla and
// GetTablaF read it. A definition is saved on its own in a ".rpz" file.
#pragma once

#include "geometry/Lienzo.h"
#include "model/Objeto.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TReporte;
class TRepCampo;
class TTeskalReporte;
class TWriter;
class TReader;

// The values are stored as integers in report files.
enum TRepAlineacion : uint8_t { alIzq, alDer, alCen };
enum TRepTipoAncho : uint8_t { taAuto, taManual, taExtender };
enum TRepFormatoSal : uint8_t {
  fsrImplicito, fsrMedida, fsrArea, fsrLongitud, fsrMoneda, fsrPorcentaje, fsrNumero, fsrUsuario
};
enum TRepTipoFormato : uint8_t {
  tfTitulo, tfSubtitulo, tfTituloCampo, tfCategoriaCampo, tfDetalleCampo, tfEtiquetaResumen
};
enum TRepFuncionDominio : uint8_t { fdNinguna, fdContar, fdSumar, fdPromedio, fdMinimo, fdMaximo, fdDesvStd };
enum TRepDirOrden : uint8_t { doAscendente, doDescendente };

using TRepSubtitulos = int32_t; // 1..3
using TRepNombresFmt = std::array<std::string, 6>;

// The text format of one report element.
class TRepFormato {
public:
  TRepFormato();

  TFuente Font;
  TRepTipoAncho TipoAncho = taManual;
  TRepAlineacion Alineacion = alIzq;
  int32_t ColorFondo = 0xFFFFFF;
  int32_t Ancho = 70; // pixels
  bool Marco = false;

  // taAuto for a manual width of 0.
  TRepTipoAncho GetTipoAncho() const;
  void CopiarDe(const TRepFormato &Otro);
  void SetFont(const TFuente &F) { Font = F; }
  friend bool operator==(const TRepFormato &, const TRepFormato &) = default;
};

// One summary cell below the table: a free text (or script) or a column's total.
class TRepResumen {
public:
  explicit TRepResumen(TReporte *Reporte);

  TReporte *GetReporte() const { return Reporte; }
  TRepCampo *GetCampo() const { return Campo; }
  bool GetEsTotalColumna() const { return Campo != nullptr; }

  int32_t GetXPos() const { return XPos; }
  int32_t GetYPos() const { return YPos; }
  void SetXPos(int32_t Value);
  // At most 1000.
  void SetYPos(int32_t Value);
  TRepFormato *GetFormato() const { return Formato.get(); }
  void SetFormato(std::unique_ptr<TRepFormato> F) { Formato = std::move(F); }

  // True only for a calculated free summary.
  bool GetCalculado() const { return Calculado && !Campo; }
  bool GetCalculadoGuardado() const { return Calculado; }
  void SetCalculado(bool Value);
  // A total reads "Total <alias>"; a free summary its own text.
  std::string GetTexto() const;
  const std::string &GetTextoPropio() const { return Texto; }
  void SetTexto(const std::string &Value);
  bool GetVisible() const { return Visible; }
  void SetVisible(bool Value);
  // The first 20 characters of the text, "..." when it is longer.
  std::string GetNombre() const;

  Variant Valor;        // the value shown, computed with the table
  int32_t Fila = 0;     // placement in the summary area, computed with the table
  int32_t Columna = 0;

private:
  void Cambio();

  TReporte *Reporte;
  TRepCampo *Campo = nullptr;
  int32_t XPos = -1, YPos = -1;
  std::unique_ptr<TRepFormato> Formato;
  bool Calculado = false;
  std::string Texto;
  bool Visible = false;
  friend class TReporte;
  friend class TRepCampo;
};

// One column: a property of the source object (or of a related one) or a script.
class TRepCampo {
public:
  // The property number of a column whose value comes from its script alone.
  static constexpr int32_t PropCalculado = 150;

  TRepCampo(TReporte *Reporte, int32_t Numero, int32_t Mascara);

  TReporte *GetReporte() const { return Reporte; }
  int32_t GetIndice() const;

  int32_t GetNumero() const { return Numero; }
  int32_t GetMascara() const { return Mascara; }
  int32_t GetCodigo() const { return Mascara | Numero; }
  void SetNumero(int32_t Value);
  void SetMascara(int32_t Value);
  bool GetCalculado() const { return Numero == PropCalculado; }
  // "#" or "(#)" alone: the column shows the row number.
  bool GetNumerado() const;

  TRepResumen *GetEtiTotal() const { return EtiTotal; }
  TRepFuncionDominio GetResumenTotal() const { return ResumenTotal; }
  // Adds, replaces or removes the column's total summary.
  void SetResumenTotal(TRepFuncionDominio F);

  TRepFormato *GetFormatoTitulo() const { return FormatoTitulo.get(); }
  TRepFormato *GetFormatoDetalle() const { return FormatoDetalle.get(); }
  TRepFormato *GetFormatoCategoria() const { return FormatoCategoria.get(); }

  // The title, or the user name of the property when empty.
  std::string GetTitulo() const;
  const std::string &GetTituloPropio() const { return Titulo; }
  void SetTitulo(const std::string &Value);
  const std::string &GetCategoria() const { return Categoria; }
  void SetCategoria(const std::string &Value);
  // An empty alias is first set to the script name of the property.
  std::string GetAlias();
  const std::string &GetAliasPropio() const { return Alias; }
  // Unique among the report's columns, ignoring case: a number is appended.
  void SetAlias(const std::string &Value);

  bool GetRepetirEnDetalles() const { return RepetirEnDetalles; }
  void SetRepetirEnDetalles(bool Value);
  const std::string &GetExpTeskal() const { return ExpTeskal; }
  void SetExpTeskal(const std::string &Value); // trimmed
  bool GetAgrupar() const { return Agrupar; }
  void SetAgrupar(bool Value);
  bool GetVisible() const { return Visible; }
  void SetVisible(bool Value);
  bool GetMostrarNulos() const { return MostrarNulos; }
  void SetMostrarNulos(bool Value);
  bool GetOrdenar() const { return Ordenar; }
  void SetOrdenar(bool Value);
  TRepFuncionDominio GetResumenParcial() const { return ResumenParcial; }
  void SetResumenParcial(TRepFuncionDominio Value);
  TRepFormatoSal GetFormatoSal() const { return FormatoSal; }
  void SetFormatoSal(TRepFormatoSal Value);
  const std::string &GetFormatoSalUser() const { return FormatoSalUser; }
  void SetFormatoSalUser(const std::string &Value);

  // While a table is built: the level of the column and what is left of its
  // mask below the master-detail relations above it.
  int32_t GetNivel() const { return Nivel; }
  int32_t GetMascaraResto() const { return MascaraResto; }

private:
  void Cambio();

  TReporte *Reporte;
  int32_t Numero, Mascara;
  TRepResumen *EtiTotal = nullptr;
  TRepFuncionDominio ResumenTotal = fdNinguna;
  std::unique_ptr<TRepFormato> FormatoTitulo, FormatoDetalle, FormatoCategoria;
  std::string Titulo, Categoria, Alias;
  bool RepetirEnDetalles = false;
  std::string ExpTeskal;
  bool Agrupar = false, Visible = true, MostrarNulos = false, Ordenar = false;
  TRepFuncionDominio ResumenParcial = fdNinguna;
  TRepFormatoSal FormatoSal = fsrImplicito;
  std::string FormatoSalUser;

  // Run time of one Ejecutar.
  std::string Codigo;
  bool Compilado = false;
  int32_t Nivel = 0;
  int32_t MascaraResto = 0;
  int32_t IndiceTotal = -1; // while a file is read
  friend class TReporte;
};

class TReporte : public TItem {
  DRAVO_CLASE(TReporte)
public:
  // The version written in report files.
  static constexpr int32_t IDVERSREP = 102;

  explicit TReporte(TVix *Vix);
  explicit TReporte(TCole *Cole);
  TReporte(const TReporte &Source);
  ~TReporte() override;

  // The display names of the six kinds of format, in the interface language.
  static TRepNombresFmt NombresFmt;
  static void CargarCadenas();
  // The item class of source i (as the class name), "" for none.
  static const char *ClaseOrigen(int32_t I);

  // --- Definition ---------------------------------------------------------------------------
  int32_t GetOrigen() const { return Origen; }
  // Empties the columns and the summaries and sets the filter for the source.
  void SetOrigen(int32_t Value);
  // The job's property that lists the source (63..67).
  int32_t ColeOrigen() const;
  int32_t GetFiltro() const { return Filtro; }
  void SetFiltro(int32_t Value);
  // The set filter bits, in order: 1 consumed or used, 2 active, 4 grouped, 8 edge-banded.
  bool FiltroOK(TItem *Item) const;
  TRepDirOrden DirOrden = doAscendente;
  bool Sombrear = true;

  std::string GetTitulo() const;
  const std::string &GetTituloPropio() const { return Titulo; }
  void SetTitulo(const std::string &Value);
  std::string GetSubTitulo(TRepSubtitulos I) const;
  void SetSubTitulo(TRepSubtitulos I, const std::string &Value);
  // Archivo, or the title + ".rpz" for a report never saved.
  std::string GetArchivo() const;
  bool GetEsNuevo() const { return Archivo.empty(); }

  const std::string &GetAlIniciar() const { return AlIniciar; }
  const std::string &GetAlSeleccionar() const { return AlSeleccionar; }
  const std::string &GetAlFinalizar() const { return AlFinalizar; }
  void SetAlIniciar(const std::string &Value);    // trimmed
  void SetAlSeleccionar(const std::string &Value); // trimmed
  void SetAlFinalizar(const std::string &Value);

  const TImpresora &GetImpresora() const { return Impresora; }
  void SetImpresora(const TImpresora &P);

  bool GetGuardado() const { return Guardado; }
  void Modificado() { Guardado = false; }

  // --- Columns and summaries ------------------------------------------------------------------
  int32_t AgregarCampo(int32_t Numero, int32_t Mascara);
  void EliminarCampo(int32_t I);
  void MoverCampo(int32_t From, int32_t To);
  TRepCampo *GetCampo(int32_t I) const;
  int32_t GetContadorCampos() const { return static_cast<int32_t>(Campos.size()); }
  int32_t AgregarResumen();
  void EliminarResumen(int32_t I);
  void MoverResumen(int32_t From, int32_t To);
  TRepResumen *GetResumen(int32_t I) const;
  int32_t GetContadorResumenes() const { return static_cast<int32_t>(Resumenes.size()); }
  int32_t IndiceResumen(const TRepResumen *R) const;
  int32_t IndiceCampo(const TRepCampo *C) const;
  // None for a request out of range or an element without format.
  TRepFormato *GetFormato(TRepTipoFormato Tipo, int32_t I) const;

  // Column aliases in scripts: "[alias]" to "[index]" and back.
  std::string CodificaAlias(const std::string &Text);
  std::string DecodificaAlias(const std::string &Text);

  // --- Running ----------------------------------------------------------------------------------
  virtual void Ejecutar();
  virtual void Leer(const std::string &FileName);
  virtual void Guardar(const std::string &FileName);
  virtual void Limpiar();
  // Drops the built table.
  virtual void Cerrar();

  int32_t GetContadorReg() const { return ContadorReg; }
  int32_t GetContadorFila() const { return ContadorFila; }
  // Row 0 the totals, 1..ContadorReg the data, then the summary area; the
  // columns 0..count + 1 (the sequence number and the level last).
  Variant GetTabla(int32_t Row, int32_t Col) const;
  std::string GetTablaF(int32_t Row, int32_t Col) const;
  int32_t NivelReg(int32_t Row) const;
  void IncFilas(int32_t N);
  // True when row slot A goes before row slot B.
  bool ComparaRegistros(int32_t A, int32_t B) const;

  // --- Object model ------------------------------------------------------------------------
  void NotificarCambio() override {}
  std::string Referencia() const override { return GetTitulo(); }
  void Eliminar() override;
  Variant GetProp(int32_t Code) override;
  Variant GetAProp(int32_t Code, int32_t Index) override;
  Variant GetMProp(int32_t Code, int32_t Row, int32_t Column) override;
  void Props(AByte &Codes) const override;

  // The report's whole definition in file form (what Guardar writes).
  void EscribirDefinicion(TWriter &W) const;
  // Replaces the definition by one in file form; EArchivoCorrupto when damaged.
  void LeerDefinicion(TReader &R);

private:
  friend class TRepCampo;
  struct TNodo;
  void Inicializar();
  // Refuses what would free the table or the columns under a run in progress.
  void NoEnEjecucion() const;
  void BorrarCampos();
  const Variant &Celda(int32_t Row, int32_t Col) const;
  void ComprobarCelda(int32_t Row, int32_t Col) const;
  Variant Correr(const std::string &Codigo);
  void ConstruirTabla();
  void GuardarFila();
  void CalcularTotales();
  void ColocarResumenes();

  int32_t Origen = 0;
  int32_t Filtro = 1;
  std::vector<std::unique_ptr<TRepCampo>> Campos;
  std::vector<std::unique_ptr<TRepResumen>> Resumenes;
  std::string Titulo;
  std::array<std::string, 3> SubTitulos;
  std::array<std::unique_ptr<TRepFormato>, 4> Formatos; // title, subtitles 1..3
  std::string Archivo;
  TImpresora Impresora;
  std::string AlIniciar, AlSeleccionar, AlFinalizar;
  bool Guardado = true;
  int32_t Version = IDVERSREP;

  // The built table and what building it needs.
  std::vector<std::vector<Variant>> Tabla;
  int32_t ContadorReg = 0, ContadorFila = 0;
  int32_t TotalColumnas = 0;
  std::unordered_map<std::string, int32_t> Grupos;
  std::vector<TRepCampo *> CamposOrden, CamposParcial;
  TTeskalReporte *Interprete = nullptr;
  std::string Prefijo;
};

class TReportes : public TColeDe<TReporte> {
  DRAVO_CLASE(TReportes)
public:
  explicit TReportes(TVix *Vix) : TColeDe<TReporte>(Vix) {}
  void NotificarCambio() override {}
};

// Campos.h - the data grid's rules without a display: field descriptions
// (TCampo, TCampos), the visible columns and category sections they give, and
// the arithmetic of cells, ranges, clicks, copies and edits (TReglasGrid).
//
// The grid holds no data: every cell is read and written through the owner's
// events. The widget TMiGrid draws what these rules decide.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

enum TEstiloCampo { ecSimple, ecEllipsis, ecLista, ecSiNo, ecSoloLectura };

class TCampos;
class TReglasGrid;

// One column description.
class TCampo {
public:
  explicit TCampo(TCampos *Coleccion);

  const std::string &GetNombre() const { return Nombre; }
  void SetNombre(const std::string &Valor);
  const std::string &GetCategoria() const { return Categoria; }
  void SetCategoria(const std::string &Valor);
  // Below 1 is stored as 70.
  int32_t GetAncho() const { return Ancho; }
  void SetAncho(int32_t Valor);
  // A fixed field always reads ecSoloLectura and Visible.
  TEstiloCampo GetEstilo() const;
  void SetEstilo(TEstiloCampo Valor);
  bool GetVisible() const;
  void SetVisible(bool Valor);
  // When the stored value is -1 and NombreID is set, the grid's
  // AlLeerIDUsuario is asked once and its answer kept.
  int32_t GetIDUsuario();
  void SetIDUsuario(int32_t Valor) { IDUsuario = Valor; }
  const std::string &GetNombreID() const { return NombreID; }
  void SetNombreID(const std::string &Valor) { NombreID = Valor; }
  bool GetNulos() const { return Nulos; }
  void SetNulos(bool Valor);
  int32_t Tag = 0;

  // "Categoria.Nombre", or the name alone without a category.
  std::string NombreCompleto() const;
  // Split at the first '.'; without one the category becomes empty.
  void SetNombreCompleto(const std::string &Texto);
  void GuardarDefecto();
  void RestaurarDefecto();

  int32_t Indice() const;
  bool EsFijo() const;
  // The field's column, -1 when hidden.
  int32_t IndiceVisible() const;

private:
  void Cambio(bool DeTodos);

  TCampos *Coleccion;
  std::string Nombre, Categoria, NombreID;
  int32_t Ancho = 70;
  TEstiloCampo Estilo = ecSimple;
  bool Visible = true, Nulos = false;
  int32_t IDUsuario;
  std::string DefNombreCompleto;
  bool DefVisible = true, DefNulos = false;
  int32_t DefAncho = 70;
};

// The owned list of fields (0-based, like the grid's columns). Any change
// rebuilds the grid's visible columns, once per update bracket.
class TCampos {
public:
  explicit TCampos(TReglasGrid *Grid) : Grid(Grid) {}
  int32_t Contador() const { return static_cast<int32_t>(Items.size()); }
  TCampo *operator[](int32_t I) const { return Items.at(static_cast<size_t>(I)).get(); }
  TCampo *Agregar();
  void Eliminar(int32_t I);
  void Limpiar();
  int32_t IndiceDe(const TCampo *C) const;
  void ComenzarActualizacion() { ++Actualizando; }
  void FinalizarActualizacion();
  TReglasGrid *GetGrid() const { return Grid; }
  void Cambio();

private:
  TReglasGrid *Grid;
  std::vector<std::unique_ptr<TCampo>> Items;
  int Actualizando = 0;
  bool Pendiente = false;
};

// A section of the category header over visible columns.
struct TMiHeaderSection {
  std::string Texto;
  int Alineacion = 0; // -1 left, 0 centred, 1 right
  int32_t PrimeraColumna = 0, UltimaColumna = 0;
  int32_t Ancho = 0;
};

// A rectangle of cells (the grid's selection), inclusive.
struct TRangoCeldas {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TRangoCeldas &) const = default;
};

using TEventoLeerCampo = std::function<void(int32_t Fila, TCampo &Campo, std::string &Valor)>;
using TEventoEscribirCampo = std::function<void(int32_t Fila, TCampo &Campo, const std::string &Valor)>;
using TEventoLeerLista = std::function<void(TCampo &Campo, std::vector<std::string> &Valores)>;
using TEventoCampo = std::function<void(TCampo &Campo)>;
using TEventoLeerIDUsuario = std::function<void(const std::string &NombreID, int32_t &ID)>;
using TEventoNotificarGrid = std::function<void()>;

// How the in-place editor of a field looks.
enum TTipoEditor { teNormal, teEllipsis, teLista };

class TReglasGrid {
public:
  TReglasGrid();
  virtual ~TReglasGrid() = default;

  TCampos Campos{this};
  // Clamped to 0 .. field count - 1.
  int32_t GetCamposFijos() const;
  void SetCamposFijos(int32_t N);
  bool GetCategorizar() const { return Categorizar; }
  void SetCategorizar(bool Valor);
  // Data rows; setting n gives max(2, n + 1) grid rows, so 0 reads 1.
  int32_t GetContadorFilas() const { return Filas - 1; }
  virtual void SetContadorFilas(int32_t N);
  int32_t Filas = 2;   // grid rows with the title row
  int32_t LeftCol = 0; // first non-fixed column on screen
  int32_t AnchoLinea = 1;

  // Visible fields in column order, and the fixed columns the grid shows.
  int32_t ContadorVisibles() const { return static_cast<int32_t>(Visibles.size()); }
  TCampo *CampoVisible(int32_t I) const;
  int32_t ColumnasFijas() const { return Fijas; }
  TCampo *CampoPorID(int32_t ID) const;
  const std::vector<TMiHeaderSection> &Secciones() const { return SeccionesCabecera; }

  // Rebuilds the visible columns and the category sections.
  void ActualizarCampos();
  // Section widths over the columns on screen (fixed, or at or right of LeftCol).
  void ActualizarAnchosCabecera();
  // The width each column of section S takes when its right edge is dragged
  // to Derecha; IzquierdaCelda is the left edge of its first column on screen.
  void RedimensionarSeccion(int32_t S, int32_t Derecha, int32_t IzquierdaCelda);

  // Row 0 gives the title; other rows ask AlLeerCampo; empty beyond the columns.
  std::string LeerCelda(int32_t Columna, int32_t Fila);
  // AlEscribirCampo, unless the field reads ecSoloLectura.
  void EscribirCelda(int32_t Columna, int32_t Fila, const std::string &Texto);
  // Writes Texto into every cell of the range, column by column and top to
  // bottom inside a column, between ComienzaEscritura and FinalizaEscritura
  // (the end event runs also when a write fails). False with the message
  // when a write failed; earlier cells keep what was written.
  bool ConfirmarRango(const TRangoCeldas &Rango, const std::string &Texto, std::string &Error);

  // The in-place editor and its list for the field of a column.
  TTipoEditor TipoEditor(int32_t Columna) const;
  std::vector<std::string> ListaEditor(int32_t Columna);
  bool EsSoloLectura(int32_t Columna) const;
  // A typed character opens the editor unless the field is read-only;
  // Enter and a double-click always open it (read-only on such a field).
  bool AbreConTecla(int32_t Columna) const { return !EsSoloLectura(Columna); }

  // Where Enter moves after a commit of a single cell.
  void MoverTrasEnter(int32_t &Columna, int32_t &Fila) const;

  // A click released on cell (C, R) of the fixed column or the title row:
  // whole rows or columns. False when nothing happens (the corner).
  struct TClicFijo {
    bool MoverAncla;
    int32_t AnclaCol, AnclaFila, Col, Fila;
  };
  bool ClicFijo(int32_t C, int32_t R, bool Shift, TClicFijo &Resultado) const;

  // Selected cells as text: tabs between the cells of a row, CR LF between
  // rows. Tabs and line breaks inside a cell become blanks so that the text
  // pastes back as the same rows.
  std::string CopiarTexto(const TRangoCeldas &Rango);
  // The rows and cells of such a text (a last empty line is no row).
  static std::vector<std::vector<std::string>> PartirTexto(const std::string &Texto);

  // The item range a sort acts on: the selected rows within the items, or
  // every item when that spans fewer than two rows. False for no items.
  static bool RangoOrden(int32_t Top, int32_t Bottom, int32_t Contador, int32_t &Primero, int32_t &Ultimo);

  // Events of the owner.
  TEventoLeerCampo AlLeerCampo;
  TEventoEscribirCampo AlEscribirCampo;
  TEventoLeerLista AlLeerLista;
  TEventoCampo AlCambiarAncho;
  TEventoLeerIDUsuario AlLeerIDUsuario;
  TEventoNotificarGrid ComienzaEscritura, FinalizaEscritura;
  // The visible columns changed (the widget rebuilds its header).
  TEventoNotificarGrid AlCambiarColumnas;
  // A field's width changed (column I of the widget must follow).
  std::function<void(int32_t Columna, int32_t Ancho)> AlAnchoColumna;

private:
  friend class TCampo;
  void AnchoCambiado(TCampo &Campo);

  std::vector<TCampo *> Visibles;
  std::vector<TMiHeaderSection> SeccionesCabecera;
  int32_t CamposFijosAsignados = 0, Fijas = 0;
  bool Categorizar = false, ActualizandoCabecera = false;
};

// Propiedades.h - the property inspector's rules without a display: row
// descriptions (TPropiedad, TPropiedades) arranged as a tree of categories and
// containers, the inspected objects and their selected range, and the reading
// and writing of one value over that range (TReglasInspector).
//
// The inspector stores no object data: values come from AlLeerProp and go to
// AlEscribirProp. The widget TMiInspector draws what these rules decide.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TObjeto;
class TReglasInspector;

enum TEstiloProp { epSimple, epEllipsis, epLista, epSiNo, epCategoria, epSoloLectura, epIterador };

class TPropiedad {
public:
  explicit TPropiedad(TReglasInspector *Inspector);

  const std::string &GetNombre() const { return Nombre; }
  void SetNombre(const std::string &Valor);
  std::string Ayuda;
  // True also for every epCategoria row.
  bool GetContenedor() const { return Contenedor || Estilo == epCategoria; }
  void SetContenedor(bool Valor);
  int32_t GetNivel() const { return Nivel; }
  void SetNivel(int32_t Valor);
  TEstiloProp GetEstilo() const { return Estilo; }
  void SetEstilo(TEstiloProp Valor) { Estilo = Valor; } // notifies nothing
  bool GetVisible() const { return Visible; }
  void SetVisible(bool Valor);
  bool GetContraido() const { return Contraido; }
  void SetContraido(bool Valor);
  int32_t Tag = 0;
  // -1 with a NombreID asks the inspector's AlLeerIDUsuario once.
  int32_t GetIDUsuario();
  void SetIDUsuario(int32_t Valor) { IDUsuario = Valor; }
  std::string NombreID;
  bool GetNulos() const { return Nulos; }
  void SetNulos(bool Valor) { Nulos = Valor; }

  // The value text shown (the common value of the selected objects).
  const std::string &GetValor() const { return Valor; }
  int32_t IterPos = 0, IterMax = 0;

  int32_t Indice() const;
  // x of the caption text.
  int32_t Sangria() const { return Nivel < 1 ? 15 : 15 + 4 * Nivel; }
  bool SoloLectura() const;
  bool TieneHijosVisibles() const;
  // Re-reads the value over the selected objects.
  void LeerValor();
  // Writes a new value to every selected object; nothing when it is already shown.
  void EscribirValor(const std::string &Texto);
  void GuardarDefecto();
  void RestaurarDefecto();

private:
  friend class TReglasInspector;
  void CambioLista();
  void CambioFila();

  TReglasInspector *Inspector;
  std::string Nombre, Valor;
  bool Contenedor = false, Visible = true, Contraido = false, Nulos = false;
  int32_t Nivel = 0;
  TEstiloProp Estilo = epSimple;
  int32_t IDUsuario = -1;
  std::string DefNombre;
  bool DefVisible = true, DefNulos = false;
};

using TEventoAsignarObjeto = std::function<void(TObjeto *Obj, std::string &Desc)>;
using TEventoSeleccionarObjeto = std::function<void(TObjeto *Obj)>;
using TEventoLeerPropiedad = std::function<void(TObjeto *Obj, TPropiedad &Prop, std::string &Valor)>;
using TEventoEscribirPropiedad = std::function<void(TObjeto *Obj, TPropiedad &Prop, const std::string &Valor)>;
using TEventoPropiedad = std::function<void(TPropiedad &Prop)>;
using TEventoLeerListaProp = std::function<void(TPropiedad &Prop, std::vector<std::string> &Valores)>;
using TEventoRangoIterador = std::function<void(TObjeto *Obj, TPropiedad &Prop, int32_t &Pos, int32_t &Max)>;
using TEventoLeerIDUsuarioProp = std::function<void(const std::string &NombreID, int32_t &ID)>;
using TEventoNotificarInsp = std::function<void()>;

class TReglasInspector {
public:
  // The owner's code for the kind of objects shown; the rules never read it.
  int32_t Tag = 0;
  TReglasInspector() = default;
  virtual ~TReglasInspector() = default;

  // --- Rows ----------------------------------------------------------------------------
  int32_t ContadorPropiedades() const { return static_cast<int32_t>(Propiedades.size()); }
  TPropiedad *Propiedad(int32_t I) const;
  TPropiedad *AgregarPropiedad(const std::string &Nombre = {}, int32_t ID = -1, TEstiloProp Estilo = epSimple,
                               int32_t Nivel = 0);
  void LimpiarPropiedades();
  void ComenzarActualizacion() { ++Actualizando; }
  void FinalizarActualizacion();
  // Rows shown, in grid order.
  int32_t ContadorFilas() const { return static_cast<int32_t>(Filas.size()); }
  TPropiedad *PropiedadEnFila(int32_t Fila) const;
  int32_t FilaDe(const TPropiedad *P) const;
  TPropiedad *PropiedadPorID(int32_t ID) const;
  void ReconstruirFilas();

  // --- Objects and selection -------------------------------------------------------------
  int32_t GetContadorObjetos() const { return static_cast<int32_t>(Objetos.size()); }
  void SetContadorObjetos(int32_t N);
  void SetObjeto(int32_t I, TObjeto *Obj, const char *Clase = "TObjeto");
  TObjeto *GetObjeto(int32_t I) const;
  const std::string &Descripcion(int32_t I) const;
  void SeleccionarRango(int32_t Primero, int32_t Ultimo);
  int32_t Primero() const { return PrimeroSel; }
  int32_t Ultimo() const { return UltimoSel; }
  bool HaySeleccion() const { return PrimeroSel <= UltimoSel; }
  bool HayVarios() const { return PrimeroSel < UltimoSel; }
  bool HayUnico() const { return HaySeleccion() && PrimeroSel == UltimoSel; }
  // The selector's summary line and its current item (-1 none).
  const std::string &Resumen() const { return TextoResumen; }
  int32_t ItemSelector() const { return Item; }
  // A line of the selector chosen by the user (0-based; the summary is the last).
  void ElegirItem(int32_t I);

  // --- Values --------------------------------------------------------------------------
  // Marks the values stale when I = 0 or I lies in the selection.
  void Actualizar(int32_t I);
  bool Viejos() const { return ValoresViejos; }
  // On paint, when stale: re-reads every shown row (errors swallowed), then AlActualizar.
  bool RefrescarSiViejos();
  void RefrescarValores();
  // Commits Texto on a row: false with the message when a write failed.
  bool ConfirmarValor(TPropiedad &P, const std::string &Texto, std::string &Error);
  std::vector<std::string> ListaEditor(TPropiedad &P);
  // The row and its enclosing containers are shown and expanded; returns the row
  // to move to (-1 when it cannot be shown) and whether the editor opens.
  int32_t MostrarPropiedad(int32_t Indice, bool &AbrirEditor);
  // Enter on a row without a modified editor: containers fold and unfold.
  bool AlternarContenedor(TPropiedad &P);

  // --- Events --------------------------------------------------------------------------
  TEventoAsignarObjeto AlAsignarObj;
  TEventoSeleccionarObjeto AlSeleccionarObj;
  TEventoLeerPropiedad AlLeerProp;
  TEventoEscribirPropiedad AlEscribirProp;
  TEventoPropiedad ComienzaEscritura, FinalizaEscritura;
  TEventoLeerPropiedad AlMostrarProp;
  TEventoPropiedad AlPulsarOpciones;
  TEventoLeerListaProp AlLeerLista;
  TEventoRangoIterador AlIterar;
  TEventoLeerIDUsuarioProp AlLeerIDUsuario;
  TEventoNotificarInsp AlActualizar;
  // The widget's hooks: a row changed, the shown rows changed, values went stale.
  std::function<void(int32_t Fila)> AlCambiarFila;
  TEventoNotificarInsp AlCambiarFilas, AlInvalidar, AlCambiarSelector;

private:
  friend class TPropiedad;
  void Resumir();

  std::vector<std::unique_ptr<TPropiedad>> Propiedades;
  std::vector<TPropiedad *> Filas;
  struct TEntrada {
    TObjeto *Obj = nullptr;
    std::string Desc;
  };
  std::vector<TEntrada> Objetos;
  int32_t PrimeroSel = 0, UltimoSel = -1, Item = -1;
  std::string TextoResumen;
  bool ValoresViejos = false, Seleccionando = false, Refrescando = false, Reconstruyendo = false;
  int Actualizando = 0;
  bool Pendiente = false;
};

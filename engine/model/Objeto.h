// Objeto.h - the base object model of a job: TObjeto, TItem, TCole and friends.
//
// Every object of a job belongs to one document (TVix) and reports each change
// to it: inside an open change batch the object is queued once, otherwise the
// document's AlModificar event fires at once. Collections are 1-based and own
// their items; an item queued in the open batch that is deleted is only marked
// and freed when the batch ends.
#pragma once

#include "model/Variant.h"
#include "model/VixProps.h"
#include "model/VixTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

class TVix;
class TCole;
class TWriter;
class TReader;

// State flags of every object (one byte).
enum : uint8_t {
  eoNotificado = 0x01,      // queued in the document's change queue of the open batch
  eoCopiado = 0x02,         // a fresh copy not yet attached; never notifies
  eoEliminado = 0x04,       // deletion pending: freed when the batch ends
  eoInvalidado = 0x08,      // cached geometry must be rebuilt
  eoCambioGeometria = 0x10, // the geometry changed since the last rebuild
};
using TEstadoObjeto = uint8_t;

// Declares the class name and the virtual copy of a concrete job class.
#define DRAVO_CLASE(Clase)                                                                                \
public:                                                                                                   \
  const char *ClassName() const override { return #Clase; }                                               \
  std::unique_ptr<TObjeto> Copia() const override {                                                       \
    auto C = std::make_unique<Clase>(*this);                                                              \
    C->Asignar(*this);                                                                                    \
    return C;                                                                                             \
  }

class TObjeto : public IDravo {
public:
  explicit TObjeto(TVix *Vix);
  // Copy: same document, no queue membership; the copy is detached (eoCopiado).
  TObjeto(const TObjeto &Source);
  TObjeto &operator=(const TObjeto &) = delete;
  ~TObjeto() override;

  // Class name and virtual copy (DRAVO_CLASE).
  const char *ClassName() const override { return "TObjeto"; }
  virtual std::unique_ptr<TObjeto> Copia() const;
  // Completes a copy made by the copy constructor: here only marks it detached.
  virtual void Asignar(const TObjeto &Source);

  TVix *GetVix() const { return Vix; }
  TEstadoObjeto Estado = 0;

  // Numbered properties (codes of VixProps). Unknown or read-only numbers raise EPropInvalida.
  Variant GetProp(int32_t Code) override;
  void SetProp(int32_t Code, const Variant &Value) override;
  Variant GetAProp(int32_t Code, int32_t Index) override;
  void SetAProp(int32_t Code, int32_t Index, const Variant &Value) override;
  Variant GetMProp(int32_t Code, int32_t Row, int32_t Column) override;
  void SetMProp(int32_t Code, int32_t Row, int32_t Column, const Variant &Value) override;
  // Values some classes inherit from their settings; Found is false here.
  virtual Variant GetInheritedProp(int32_t Code, bool &Found);
  virtual void SetInheritedProp(int32_t Code, const Variant &Value, bool &Found);

  // The property numbers and the related objects this class offers.
  virtual void Props(AByte &Codes) const;
  virtual void Relaciones(TRelaciones &Rel) const;

  virtual void NotificarCambio();
  virtual bool PuedeNotificar() const;
  // False for changes that never make the job need saving (the current item).
  virtual bool ModificaGuardado() const { return true; }
  // Re-homes the object to another document without notifying.
  virtual void SetVix(TVix *NuevoVix) { Vix = NuevoVix; }

  virtual void Write(TWriter &Writer) const;
  virtual void Read(TReader &Reader, int32_t Version);

protected:
  TVix *Vix;
  friend class TVix;
};

class TItem : public TObjeto {
public:
  explicit TItem(TVix *Vix);
  explicit TItem(TCole *Cole); // with the collection's document; not inserted
  TItem(const TItem &Source);
  const char *ClassName() const override { return "TItem"; }
  std::unique_ptr<TObjeto> Copia() const override;

  TCole *GetCole() const { return Cole; }
  int32_t GetID() const { return ID; }
  void SetID(int32_t NewID);
  virtual void IDCambiado(int32_t NewID);

  virtual bool GetActivo() const { return Activo; }
  virtual void SetActivo(bool Value);
  virtual void DoActivar() {}
  virtual bool PuedePurgarse() const { return !GetActivo(); }

  int32_t Tag = 0; // free for callers; never stored, never notified
  const std::string &GetOtrosDatos() const { return OtrosDatos; }
  void SetOtrosDatos(const std::string &Text);

  bool PuedeNotificar() const override;
  virtual void AlInsertar();
  virtual void AlEliminar();
  // Deletes the item from its collection, or frees it when it has none.
  virtual void Eliminar();

  virtual std::string GetFormatoRef() const { return {}; }
  virtual std::string Referencia() const;
  std::string TextoVariant() override { return Referencia(); }

  Variant GetProp(int32_t Code) override;
  void SetProp(int32_t Code, const Variant &Value) override;
  void Props(AByte &Codes) const override;
  void Write(TWriter &Writer) const override;
  void Read(TReader &Reader, int32_t Version) override;

protected:
  TCole *Cole = nullptr;
  int32_t ID = 0;
  bool Activo = true;
  std::string OtrosDatos;
  friend class TCole;
  friend class TAutoCole;
};

// An item with a code and a description: base of bands, groups, pieces and materials.
class TDato : public TItem {
public:
  using TItem::TItem;
  const char *ClassName() const override { return "TDato"; }
  std::unique_ptr<TObjeto> Copia() const override;

  const std::string &GetCodigo() const { return Codigo; }
  const std::string &GetDesc() const { return Desc; }
  void SetCodigo(const std::string &Text);
  void SetDesc(const std::string &Text);

  std::string Referencia() const override;
  Variant GetProp(int32_t Code) override;
  void SetProp(int32_t Code, const Variant &Value) override;
  void Props(AByte &Codes) const override;
  void Write(TWriter &Writer) const override;
  void Read(TReader &Reader, int32_t Version) override;

protected:
  std::string Codigo, Desc;
};

// The holder of a collection's current item; its notification tells the
// views that the current item changed.
class TItemActual : public TObjeto {
public:
  explicit TItemActual(TCole *Cole);
  TItemActual(const TItemActual &Source) = default;
  const char *ClassName() const override { return "TItemActual"; }
  std::unique_ptr<TObjeto> Copia() const override;
  TCole *GetCole() const { return Cole; }
  bool PuedeNotificar() const override;
  bool ModificaGuardado() const override { return false; }

private:
  TCole *Cole;
  friend class TCole;
};

using TObjetoArray = std::vector<TObjeto *>;
using TItemArray = std::vector<TItem *>;
using TDatoArray = std::vector<TDato *>;

// An owning 1-based collection of items of one class.
class TCole : public TObjeto, public IContenedor {
public:
  explicit TCole(TVix *Vix);
  TCole(const TCole &Source); // deep copy: copies of every item
  ~TCole() override;
  const char *ClassName() const override { return "TCole"; }
  std::unique_ptr<TObjeto> Copia() const override;

  int32_t Contador() const { return static_cast<int32_t>(Items.size()); }
  int32_t GetContador() override { return Contador(); }
  IDravo *GetIItem(int32_t Index) override { return GetItem(Index); }
  void SetContador(int32_t N);
  virtual void ContadorCambiado();

  // 1 <= I <= Contador, else EIDIncorrecto.
  TItem *GetItem(int32_t I) const;
  TItem *operator[](int32_t I) const { return GetItem(I); }

  // Inserts Item (a new item of the collection's class when none) at Pos;
  // a position outside 1..count+1 appends. Returns the item, owned by the collection.
  virtual TItem *Insertar(int32_t Pos, std::unique_ptr<TItem> Item = nullptr);
  TItem *Agregar(std::unique_ptr<TItem> Item = nullptr) { return Insertar(0, std::move(Item)); }
  virtual void Eliminar(int32_t I);
  // Replaces position I (the old item is deleted); an empty Item empties the position.
  virtual void Sustituir(int32_t I, std::unique_ptr<TItem> Item);
  // Takes the item at position I out without freeing it (the position
  // stays, empty): the collection lets it go as Sustituir does (AlEliminar),
  // and it leaves detached, like a fresh copy, out of any change batch. None
  // for an empty position.
  virtual std::unique_ptr<TItem> Sacar(int32_t I);
  // Swaps the items at I and J.
  virtual void Mover(int32_t I, int32_t J);
  void SetItem(int32_t I, std::unique_ptr<TItem> Item);
  virtual void Limpiar();
  virtual void Purgar();
  // Sorts positions From..To (To 0 = count) with a comes-before predicate.
  using TComparaItems = std::function<bool(TItem *, TItem *)>;
  virtual void Ordenar(int32_t From, int32_t To, const TComparaItems &Compare);
  void OrdenarPor(int32_t Code, int32_t From, int32_t To, int32_t Direction, int32_t ActiveOrder);
  virtual bool ComparaCampo(TItem *P1, TItem *P2);
  // The first item whose trimmed reference equals the trimmed text, ignoring case.
  TItem *Buscar(const std::string &Text) const;

  int32_t GetIDActual() const;
  TItem *GetActual() const;
  void SetIDActual(int32_t N);
  void SetActual(TItem *Item);
  virtual void ReasignarIDActual(int32_t & /*N*/) {}
  // Called by the job file reader once the whole list has been read (items
  // that refer to each other resolve their IDs here).
  virtual void Leido() {}
  TItemActual *GetItemActual() const { return Actual.get(); }
  TItemArray GetSeleccion();

  // True when Item is of the collection's item class (or a descendant).
  virtual bool EsItemValido(const TItem *Item) const = 0;
  virtual std::unique_ptr<TItem> CrearItem() = 0;

  Variant GetProp(int32_t Code) override;
  void SetProp(int32_t Code, const Variant &Value) override;
  Variant GetAProp(int32_t Code, int32_t Index) override;
  void SetAProp(int32_t Code, int32_t Index, const Variant &Value) override;
  void Props(AByte &Codes) const override;
  void SetVix(TVix *NuevoVix) override;

  int32_t GetDireccionOrden() const { return DireccionOrden; }
  int32_t GetOrdenActivo() const { return OrdenActivo; }
  int32_t GetCodigoOrden() const { return CodigoOrden; }

protected:
  void IndiceCambiado(int32_t I);
  // Removes the item at position I from the array without deleting it.
  std::unique_ptr<TItem> Extraer(int32_t I);

  std::vector<std::unique_ptr<TItem>> Items; // position I lives at index I - 1
  std::unique_ptr<TItemActual> Actual;
  int32_t IDActual = 0;
  int32_t DireccionOrden = 0, OrdenActivo = 0, CodigoOrden = 0;
};

// A collection of items of class T.
template <class T> class TColeDe : public TCole {
public:
  using TCole::TCole;
  T *GetItem(int32_t I) const { return static_cast<T *>(TCole::GetItem(I)); }
  T *operator[](int32_t I) const { return GetItem(I); }
  T *GetActual() const { return static_cast<T *>(TCole::GetActual()); }
  T *Agregar(std::unique_ptr<T> Item = nullptr) { return static_cast<T *>(TCole::Agregar(std::move(Item))); }
  T *Insertar(int32_t Pos, std::unique_ptr<TItem> Item = nullptr) override {
    return static_cast<T *>(TCole::Insertar(Pos, std::move(Item)));
  }
  bool EsItemValido(const TItem *Item) const override { return dynamic_cast<const T *>(Item) != nullptr; }
  std::unique_ptr<TItem> CrearItem() override { return std::make_unique<T>(this); }
};

// A non-owning list of items that belong elsewhere; filled only by AddItem.
// The items keep their own collection and ID: the list never re-points them
// (the old behaviour left items pointing at lists that were long gone).
class TAutoCole : public TCole {
public:
  explicit TAutoCole(TVix *Vix) : TCole(Vix) {}
  TAutoCole(const TAutoCole &) = delete;
  ~TAutoCole() override;
  const char *ClassName() const override { return "TAutoCole"; }
  std::unique_ptr<TObjeto> Copia() const override;

  void AddItem(TItem *Item);
  TItem *Insertar(int32_t, std::unique_ptr<TItem>) override;
  void Eliminar(int32_t) override;
  void Limpiar() override;
  void Purgar() override;
  bool EsItemValido(const TItem *) const override { return true; }
  std::unique_ptr<TItem> CrearItem() override { return nullptr; }
  // Position of Item in this list (1-based), 0 when absent.
  int32_t PosicionDe(const TItem *Item) const;
};

// --- Shared routines -----------------------------------------------------------------

// Frees the object, or, when it is queued in the open batch, marks it
// eoEliminado and hands it to its document, which frees it when the batch ends.
void DeleteAndNil(std::unique_ptr<TObjeto> Obj);
template <class T> void DeleteAndNil(std::unique_ptr<T> &Obj) {
  DeleteAndNil(std::unique_ptr<TObjeto>(Obj.release()));
}

// Raises ECopiaInvalida unless both objects are of exactly the same class.
void ComprobarCopia(const TObjeto &Target, const TObjeto &Source);

// Replaces Target by a copy of Source attached to Vix and notified.
template <class T> void Clonar(TVix *Vix, const T &Source, std::unique_ptr<T> &Target);

// A fresh value of the process-wide change stamp.
int32_t SiguienteSerie();

// Before a settings change that invalidates the solution: asks to clear it
// (ELimpiarSolucion unless the answer is Yes); in configuration mode only records it.
void ConfirmarLimpiarSolucion(TVix *Vix);

// Opens a change batch on a document and closes it whatever happens.
class TLoteCambios {
public:
  explicit TLoteCambios(TVix *Vix);
  ~TLoteCambios() noexcept(false);
  TLoteCambios(const TLoteCambios &) = delete;
  TLoteCambios &operator=(const TLoteCambios &) = delete;

private:
  TVix *Vix;
  int Excepciones;
};

template <class T> void Clonar(TVix *Vix, const T &Source, std::unique_ptr<T> &Target) {
  // Copy first: the source may be the target itself.
  std::unique_ptr<TObjeto> Nuevo = Source.Copia();
  std::unique_ptr<T> Copia(static_cast<T *>(Nuevo.release()));
  Copia->Estado &= static_cast<TEstadoObjeto>(~eoCopiado);
  Copia->SetVix(Vix);
  if (Target)
    DeleteAndNil(Target);
  Target = std::move(Copia);
  Target->NotificarCambio();
}

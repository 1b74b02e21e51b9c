// VixProps.h - property codes, object-path masks, field names, relations, and
// the two interfaces through which job objects travel inside Variants.
//
// A property code is 32 bits: bits 0-7 the property number (0..178) or, with
// the configuration bit, the configuration option (1..91); bits 12-30 the
// object path (masks of the objects passed through); bit 26 the configuration
// object; bit 30 the job itself.
#pragma once

#include "model/Variant.h"
#include "model/VixTypes.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

// Every job object and every job document. Objects are owned by their job,
// never by the interfaces: there is no reference counting.
class IDravo : public TAnclado {
public:
  virtual ~IDravo() { SoltarAncla(); }
  IDravo *GetObj() { return this; }
  virtual Variant GetProp(int32_t Code) = 0;
  virtual void SetProp(int32_t Code, const Variant &Value) = 0;
  virtual Variant GetAProp(int32_t Code, int32_t Index) = 0;
  virtual void SetAProp(int32_t Code, int32_t Index, const Variant &Value) = 0;
  virtual Variant GetMProp(int32_t Code, int32_t Row, int32_t Column) = 0;
  virtual void SetMProp(int32_t Code, int32_t Row, int32_t Column, const Variant &Value) = 0;
  // The class's own name ("TPieza"), used in messages.
  virtual const char *ClassName() const = 0;
  // The text of a job-object value: a job's name, an item's reference text,
  // otherwise the class name.
  virtual std::string TextoVariant() { return ClassName(); }
};

// Every collection and the application object.
class IContenedor {
public:
  virtual ~IContenedor() = default;
  virtual IDravo *GetIItem(int32_t Index) = 0;
  virtual int32_t GetContador() = 0;
};

// --- Code layout -------------------------------------------------------------------------

constexpr int32_t MASCARA_CONFIG = 0x4000000;
constexpr int32_t MASCARA_VIX = 0x40000000;

// Object kinds of the scripting language's object table.
enum TObjetoProp : int32_t {
  opColeccion = 0, opVixorio, opPieza, opMaterial, opCinta, opGrupo, opPatron, opDravo, opReporte,
  opUbicacion, opForma, opPolo, opContorno, opSegmento, opRefCon, opCintaIzq, opCintaDer, opCintaInf,
  opCintaSup, opPiezas, opMateriales, opCintas, opGrupos, opPatrones, opFormas, opPolos, opContornos,
  opSegmentos, opRefsCon, opDravos, opContorFig, opContorsFig, opFigura, opConfig, opVector, opAplicacion
};

// Path mask of object kind n (0..35).
int32_t MascaraObjeto(int32_t N);

// Path masks of the objects.
constexpr int32_t mpVixorio = 0x40000000, mpPieza = 0x400000, mpMaterial = 0x800000, mpCinta = 0xF0000,
                  mpCintaIzq = 0x80000, mpCintaDer = 0x40000, mpCintaInf = 0x20000, mpCintaSup = 0x10000,
                  mpGrupo = 0x100000, mpPatron = 0x200000, mpDravo = 0x10000000, mpUbicacion = 0x20000000,
                  mpForma = 0x8000000, mpPolo = 0x2000, mpContorno = 0x2000000, mpSegmento = 0x8000,
                  mpRefCon = 0x4000, mpFigura = 0x1000000, mpContorFig = 0x1000, mpConfig = 0x4000000,
                  mpColeccion = 0x3AFFF000;

inline int32_t NumeroProp(int32_t Code) { return Code & 0xFF; }

// --- Relations --------------------------------------------------------------------------

// One related object that a class offers to reports and grids.
struct TRelacion {
  AByte Props;      // property numbers of the related object (already filtered)
  int32_t Mascara;  // its path mask
  std::string Nombre; // its display name
};
using TRelaciones = std::vector<TRelacion>;

// --- Names and codes ---------------------------------------------------------------------

IDravo *VarAsIDravo(const Variant &Value); // none for empty; cast error otherwise
inline IDravo *IDravoAsObj(IDravo *I) { return I; }

int32_t CodigoProp(const std::string &Name);   // EPropInvalida when unknown
int32_t CodigoConfig(const std::string &Name); // EPropInvalida when unknown
int32_t CodigoObj(const std::string &Name);    // EPropInvalida when unknown
std::string NombreObj(int32_t N);

// The code of a dotted field name ("Patrón.Material.Largo").
int32_t MascaraProp(const std::string &Name);
// The dotted field name of a code, objects in the fixed field-name order.
std::string NombreCampo(int32_t Code);
// Removes the excluded numbers from a list of property numbers, keeping order.
void FiltrarProps(AByte &Codes, const std::set<int> &Excluded);
// The first master-detail row whose detail path lies wholly in the code, or -1.
int32_t MasterDetailIndex(int32_t Code);

struct TMasterDetail {
  int32_t Detalle;   // path of the detail object
  int32_t PropLista; // property (with the master's path) that lists the details
  int32_t Maestro;   // path of the master
};
extern const TMasterDetail MasterDetail[8];

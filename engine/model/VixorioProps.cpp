// VixorioProps.cpp - the job document's numbered properties and configuration options.
#include "model/Vixorio.h"

#include "model/Calculo.h"
#include "model/Cinta.h"
#include "model/Grupo.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Reporte.h"
#include "model/Salida.h"
#include "model/Tecnologia.h"
#include "model/UbiVix.h"
#include "model/Ubicacion.h"
#include "model/Unidades.h"
#include "model/VixExcepciones.h"

namespace {

// The collection that answers a code carrying an object's mask, tested in
// this order; Solo lectura marks the lists the document only reads through.
struct TRuta {
  // Also the key ColeDeMascara switches on, so a mask added to the table needs its case there.
  int32_t Mascara;
  bool SoloLectura;
};
// The first row whose mask shares a bit with the code wins and the rest are not looked at, so the
// order matters for a code that carries more than one mask.
constexpr TRuta Rutas[] = {{mpPieza, false},    {mpForma, true},   {mpMaterial, false}, {mpCinta, false},
                           {mpGrupo, false},    {mpPatron, false}, {mpUbicacion, true}};

} // namespace

// The settings block that answers configuration option N, or none.
static TBloqueConfig *BloqueDeOpcion(TVix &V, int32_t N) {
  // The blocks share one numbering, so an option keeps its document-wide number when it is passed
  // on. Numbers 87, 88 and 91 go to the technology block; 89, 90, 0 and those above 91 have no
  // block.
  if (N >= 1 && N <= 8)
    return V.GetUnidades();
  if ((N >= 9 && N <= 27) || N == 87 || N == 88 || N == 91)
    return V.GetTecnologia();
  if (N >= 28 && N <= 45)
    return V.GetSalida();
  if (N >= 46 && N <= 72)
    return V.GetCalculo();
  if (N >= 73 && N <= 86)
    return V.GetUbicacion();
  return nullptr;
}

Variant TVix::GetConfig(int32_t Option) {
  TBloqueConfig *B = BloqueDeOpcion(*this, Option);
  // The raise has to leave the function, since B is dereferenced right after it.
  if (!B)
    RaiseInvalidConfig(Option, ClassName());
  return B->GetOpcion(Option);
}

void TVix::SetConfig(int32_t Option, const Variant &Value) {
  TBloqueConfig *B = BloqueDeOpcion(*this, Option);
  if (!B)
    RaiseInvalidConfig(Option, ClassName());
  B->SetOpcion(Option, Value);
}

// GetProp and SetProp use the result without testing it, so nullptr must stay out of reach for the
// masks listed in Rutas.
static TCole *ColeDeMascara(TVix &V, int32_t Mascara) {
  switch (Mascara) {
  case mpPieza: return V.GetPiezas();
  case mpForma: return V.GetFormas();
  case mpMaterial: return V.GetMateriales();
  case mpCinta: return V.GetCintas();
  case mpGrupo: return V.GetGrupos();
  case mpPatron: return V.GetPatrones();
  case mpUbicacion: return V.GetUbisVix();
  default: return nullptr;
  }
}

// Takes the document's own mask off, then tries the collection masks, the configuration flag and
// last the document's own numbers. A code with MASCARA_CONFIG and 28 in its low byte, for example,
// ends in GetConfig(28), which the output block answers.
Variant TVix::GetProp(int32_t Code) {
  Code &= ~MASCARA_VIX;
  for (const TRuta &R : Rutas)
    if (Code & R.Mascara)
      return ColeDeMascara(*this, R.Mascara)->GetProp(Code);
  if (Code & MASCARA_CONFIG)
    return GetConfig(Code & 0xFF);
  switch (NumeroProp(Code)) {
  case 15: return Variant(static_cast<int32_t>(Redondeo));
  case 16: return Variant(GetNombre());
  case 17: return Variant(Archivo);
  case 18: return Variant(Plantilla);
  case 19: return Variant(GetRuta());
  case 24: return Variant::Fecha(FechaArchivo);
  // Numbers 49 and 97 both answer with the document itself.
  case 49: return Variant::Objeto(this);
  case 63: return Variant::Objeto(Piezas.get());
  case 64: return Variant::Objeto(Materiales.get());
  case 65: return Variant::Objeto(Cintas.get());
  case 66: return Variant::Objeto(Grupos.get());
  case 67: return Variant::Objeto(Patrones.get());
  case 68: return Variant::Objeto(Reportes.get());
  case 69: return Variant::Objeto(GetFormas());
  case 79: return Variant::Objeto(UbisVix.get());
  case 97: return Variant::Objeto(this);
  case 108: return Variant(OtrosDatos);
  case 151: return Variant(GetHoja());
  case 152: return Variant::Ventana(Ventana);
  case 153: return Variant::Ventana(VentanaCalculo);
  default: RaiseInvalidProp(Code, ClassName());
  }
}

// Follows the same route as GetProp, but of the document's own numbers it accepts 15, 108 and 151;
// the others raise, even those that can be read.
void TVix::SetProp(int32_t Code, const Variant &Value) {
  Code &= ~MASCARA_VIX;
  for (const TRuta &R : Rutas)
    if (Code & R.Mascara) {
      // A write through a read-only list raises instead of being dropped in silence.
      if (R.SoloLectura)
        RaiseInvalidProp(Code, ClassName());
      ColeDeMascara(*this, R.Mascara)->SetProp(Code, Value);
      return;
    }
  if (Code & MASCARA_CONFIG) {
    SetConfig(Code & 0xFF, Value);
    return;
  }
  switch (NumeroProp(Code)) {
  case 15: {
    int32_t R = Value.ComoInt();
    // Checked before the cast, so that no number outside the enumeration reaches SetRedondeo.
    if (R < rExacto || R > rTrivial)
      RaiseValorIncorrecto(Value.ComoTexto());
    SetRedondeo(static_cast<TRedondeo>(R));
    return;
  }
  case 108: SetOtrosDatos(Value.ComoTexto()); return;
  case 151: SetHoja(Value.ComoInt()); return;
  default: RaiseInvalidProp(Code, ClassName());
  }
}

Variant TVix::GetAProp(int32_t Code, int32_t Index) {
  // Property 96 is the configuration seen as an array, with the option number as index: index 40
  // reads option 40. A code with bits above the low byte, other than the document's mask, is
  // refused.
  if (NumeroProp(Code) == 96 && !(Code & ~MASCARA_VIX & ~0xFF))
    return GetConfig(Index);
  RaiseInvalidAProp(Code, ClassName());
}

void TVix::SetAProp(int32_t Code, int32_t Index, const Variant &Value) {
  if (NumeroProp(Code) == 96 && !(Code & ~MASCARA_VIX & ~0xFF)) {
    SetConfig(Index, Value);
    return;
  }
  RaiseInvalidAProp(Code, ClassName());
}

// The document has no property with two indexes, so both accessors raise for whatever code they
// get.
Variant TVix::GetMProp(int32_t Code, int32_t, int32_t) { RaiseInvalidAProp(Code, ClassName()); }
void TVix::SetMProp(int32_t Code, int32_t, int32_t, const Variant &) { RaiseInvalidAProp(Code, ClassName()); }

// Appends to Codes without clearing it, so what the caller already has there stays in front.
void TVix::Props(AByte &Codes) const {
  for (uint8_t N : {151, 152, 153, 16, 19, 17, 18, 24, 96, 108, 69, 63, 64, 65, 66, 67, 68, 79, 29, 118, 30,
                    46, 45, 31, 32, 40, 122, 37, 38, 39, 42, 43, 44, 48, 47, 41, 15})
    Codes.push_back(N);
}

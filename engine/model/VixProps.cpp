// VixProps.cpp - masks, dotted field names, master-detail rows.
#include "model/VixProps.h"

#include "model/Rtl.h"
#include "model/Texto.h"
#include "model/VixExcepciones.h"
#include "script/TeskalNombres.h"

namespace {

// Path mask of each object kind, in the order of the object table.
constexpr int32_t Mascaras[36] = {
    mpColeccion, mpVixorio, mpPieza, mpMaterial, mpCinta, mpGrupo, mpPatron, mpDravo, 0,
    mpUbicacion, mpForma, mpPolo, mpContorno, mpSegmento, mpRefCon, mpCintaIzq, mpCintaDer, mpCintaInf,
    mpCintaSup, mpPieza, mpMaterial, mpCinta, mpGrupo, mpPatron, mpForma, mpPolo, mpContorno,
    mpSegmento, mpRefCon, mpDravo, mpContorFig, mpContorFig, mpFigura, mpConfig, 0, 0};

// The objects of a dotted field name, in the order they are named.
struct TParNombre {
  int32_t Mascara;
  int32_t Objeto;
};
// The order here fixes the order of the prefixes NombreCampo writes, since a mask holds a set of
// objects and not the sequence in which they were named.
constexpr TParNombre OrdenCampos[15] = {
    {mpVixorio, opVixorio}, {mpPatron, opPatron},     {mpMaterial, opMaterial}, {mpDravo, opDravo},
    {mpUbicacion, opUbicacion}, {mpPolo, opPolo},     {mpPieza, opPieza},       {mpForma, opForma},
    {mpContorno, opContorno}, {mpSegmento, opSegmento}, {mpRefCon, opRefCon},   {mpGrupo, opGrupo},
    {mpCinta, opCinta},       {mpFigura, opFigura},   {mpContorFig, opContorFig}};

} // namespace

// In each row the third column is the second without its low-byte property number, and the second
// names one object fewer than the first. Row order matters, because MasterDetailIndex stops at the
// first match.
const TMasterDetail MasterDetail[8] = {
    {mpDravo | mpPatron, mpPatron | 78, mpPatron},
    {mpUbicacion | mpDravo | mpPolo, mpUbicacion | mpDravo | 73, mpUbicacion | mpDravo},
    {mpForma | mpContorno | mpPieza | mpPolo, mpForma | mpPieza | mpPolo | 70, mpForma | mpPieza | mpPolo},
    {mpForma | mpFigura | mpPieza | mpPolo | mpContorFig, mpForma | mpFigura | mpPieza | mpPolo | 74,
     mpForma | mpFigura | mpPieza | mpPolo},
    {mpDravo | mpForma | mpContorno | mpPieza, mpDravo | mpForma | mpPieza | 70, mpDravo | mpForma | mpPieza},
    {mpDravo | mpForma | mpFigura | mpPieza | mpContorFig, mpDravo | mpForma | mpFigura | mpPieza | 74,
     mpDravo | mpForma | mpFigura | mpPieza},
    {mpContorno | mpSegmento, mpContorno | 71, mpContorno},
    {mpContorno | mpRefCon, mpContorno | 72, mpContorno},
};

// An object number outside 0 to 35 gives 0, so in MascaraProp such a prefix adds no bits instead
// of reading past the table.
int32_t MascaraObjeto(int32_t N) { return N >= 0 && N < 36 ? Mascaras[N] : 0; }

IDravo *VarAsIDravo(const Variant &Value) {
  // An empty value is a legitimate "no object" and gives null; a value of another type, or a
  // reference whose object is gone, raises instead.
  if (Value.EsVacio())
    return nullptr;
  if (Value.GetTipo() == TTipoVar::DravoObj) {
    IDravo *Obj = Value.GetObjeto();
    if (!Obj)
      RaiseCastError(); // the object is gone
    return Obj;
  }
  RaiseCastError();
}

int32_t CodigoProp(const std::string &Name) { return TTeskal::CodigoProp(Name); }

int32_t CodigoConfig(const std::string &Name) {
  int32_t C = TTeskal::CodigoConfig(Name);
  // Stopping a negative code here matters to MascaraProp: ORed into a mask, -1 would set all 32
  // bits.
  if (C < 0)
    throw EPropInvalida(Rtl::Fmt(RSPropNoDefinida.Texto(), Name));
  return C;
}

int32_t CodigoObj(const std::string &Name) { return TTeskal::CodigoObj(Name); }
std::string NombreObj(int32_t N) { return TTeskal::NombreObj(N); }

int32_t MascaraProp(const std::string &Name) {
  std::vector<std::string> Partes = Texto::Dividir(Texto::Recortar(Name), '.');
  int32_t Mascara = 0;
  // All parts but the last are objects; writing K + 1 on the left avoids an unsigned wrap. Order
  // and repeats vanish in the OR.
  for (size_t K = 0; K + 1 < Partes.size(); ++K)
    Mascara |= MascaraObjeto(CodigoObj(Texto::Recortar(Partes[K])));
  const std::string Ultima = Texto::Recortar(Partes.back());
  // The prefixes must be gathered first, as they decide which name table the last part is looked
  // up in.
  if (Mascara & MASCARA_CONFIG)
    return Mascara | CodigoConfig(Ultima);
  return Mascara | CodigoProp(Ultima);
}

std::string NombreCampo(int32_t Code) {
  std::string R;
  for (const TParNombre &P : OrdenCampos)
    if ((Code & P.Mascara) == P.Mascara) {
      R += NombreObj(P.Objeto) + ".";
      // Clearing the matched bits keeps a later entry from using them again, and the configuration
      // test below sees only what is left.
      Code &= ~P.Mascara;
    }
  if (Code & MASCARA_CONFIG)
    return R + NombreObj(opConfig) + "." + TTeskal::NombreConfig(Code & 0xFF);
  return R + TTeskal::NombreProp(Code & 0xFF);
}

void FiltrarProps(AByte &Codes, const std::set<int> &Excluded) {
  if (Excluded.empty())
    return;
  AByte R;
  // Survivors keep their order and their duplicates.
  for (uint8_t C : Codes)
    if (!Excluded.count(C))
      R.push_back(C);
  Codes = std::move(R);
}

int32_t MasterDetailIndex(int32_t Code) {
  // Bits beyond the row's own are ignored, so several rows can fit: a code with mpDravo, mpForma,
  // mpContorno, mpPieza and mpPolo fits rows 2 and 4, and gets 2.
  for (int32_t I = 0; I < 8; ++I)
    if ((Code & MasterDetail[I].Detalle) == MasterDetail[I].Detalle)
      return I;
  return -1;
}

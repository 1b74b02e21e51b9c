// Calculo.cpp - the job's calculation settings.
#include "model/Calculo.h"

#include "model/Cadenas.h"
#include "model/Flujo.h"
#include "model/VixExcepciones.h"
#include "model/VixUtils.h"

#include <algorithm>
#include <climits>

namespace {

// Files before this version had no filling, buffering or nesting options
// (they behave as if on) and a combining option that meant something else.
constexpr int32_t VersionOpcionesRelleno = 701;
// Files from 701 to this version carry one more Integer after the levels.
constexpr int32_t VersionEnteroDescartado = 718;
// Files before this version have no meaningful combination level.
constexpr int32_t VersionNivelCombi = 720;

// Equals the initialiser of NivelCombi in the class, so a file too old to carry a usable level
// loads with the same level a new block starts with.
constexpr int32_t NivelCombiDef = 5;

// The companion criteria have no display names of their own: scripts use
// the enumeration's names or numbers.
const AString NombresCriteRed{"crMinimizarDesvPedido", "crMinimizarDesvArea"};
// Both lists follow the order of their enumerations, so a name's index is the enumerator's value.
// A new enumerator needs its name at the same position.
const AString NombresCriteComp{"ccMaximizarAreaCompletada", "ccPonderarCostoAprov"};

} // namespace

// --- Options ----------------------------------------------------------------------------------

void TCalculo::SetOpciones(TOpcionesCalculo Value) {
  // SetOpcion relies on this test: setting a bit that is already set gives the same word, and then
  // nobody is notified.
  if (Value == Opciones)
    return;
  Opciones = Value;
  NotificarCambio();
}

// The set has 16 bits, so a number above 15 is no member. Testing it first also keeps the shift
// within the width of the word.
bool TCalculo::GetOpcion(TOpcionCalculo O) const { return O <= 15 && (Opciones & (1u << O)) != 0; }

void TCalculo::SetOpcion(TOpcionCalculo O, bool On) {
  if (O > 15)
    return;
  auto Bit = static_cast<TOpcionesCalculo>(1u << O);
  // The operators work on int, where ~Bit has all the high bits set, so the result is cut back to
  // 16 bits. Clearing ocFaseRed (bit 1) in the default 1383 gives 1381. Storing through
  // SetOpciones leaves the change test and the notification in one place.
  SetOpciones(On ? static_cast<TOpcionesCalculo>(Opciones | Bit) : static_cast<TOpcionesCalculo>(Opciones & ~Bit));
}

// --- Criteria -----------------------------------------------------------------------------------

void TCalculo::SetCriteOpt(TCriterioOptimizacion Value) {
  if (Value == CriteOpt)
    return;
  CriteOpt = Value;
  // A change of objective overwrites the completion criterion, even one chosen by hand; setting
  // the same objective again returns above and leaves it alone. A caller that wants another
  // pairing must call SetCriteComp after this method.
  CriteComp = Value == coMinimizarCosto ? ccPonderarCostoAprov : ccMaximizarAreaCompletada;
  NotificarCambio();
}

void TCalculo::SetCriteRed(TCriterioRedondeo Value) {
  if (Value == CriteRed)
    return;
  CriteRed = Value;
  NotificarCambio();
}

void TCalculo::SetCriteComp(TCriterioCompletamiento Value) {
  if (Value == CriteComp)
    return;
  CriteComp = Value;
  NotificarCambio();
}

// --- Numbers ------------------------------------------------------------------------------------

void TCalculo::SetEntero(int32_t &Field, int32_t Value, int32_t Min, int32_t Max) {
  // Field is one of this object's own members, passed by reference so that all the bounded numbers
  // but NivelFinal share this code. Min must not exceed Max, as std::clamp requires.
  if (Value == Field)
    return;
  Field = std::clamp(Value, Min, Max);
  NotificarCambio();
}

void TCalculo::SetAceleracion(int32_t Value) { SetEntero(Aceleracion, Value, 0, 10); }
void TCalculo::SetNivelCombi(int32_t Value) { SetEntero(NivelCombi, Value, 2, INT_MAX); }
// The upper bound is the current NivelFinal, so the result depends on the order of calls: with
// NivelFinal at 2, asking for 3 stores 2. To raise both levels, set NivelFinal first.
void TCalculo::SetNivelInicial(int32_t Value) { SetEntero(NivelInicial, Value, 1, NivelFinal); }
void TCalculo::SetTiempoTeoMins(int32_t Value) { SetEntero(TiempoTeoMins, Value, 0, INT_MAX); }
void TCalculo::SetCotaRet(int32_t Value) { SetEntero(CotaRet, Value, 100, 10000); }
void TCalculo::SetCotaComp(int32_t Value) { SetEntero(CotaComp, Value, 100, 10000); }
void TCalculo::SetCotaRed(int32_t Value) { SetEntero(CotaRed, Value, 100, 10000); }
void TCalculo::SetAutoAcelSegs(int32_t Value) { SetEntero(AutoAcelSegs, Value, 0, INT_MAX); }

void TCalculo::SetNivelFinal(int32_t Value) {
  if (Value == NivelFinal)
    return;
  // The final level is settled first because it bounds the initial one. With both at 3, a final
  // level of 1 pulls the initial one down to 1 as well, and a single notification covers both
  // changes.
  NivelFinal = std::clamp(Value, 1, 3);
  NivelInicial = std::clamp(NivelInicial, 1, NivelFinal);
  NotificarCambio();
}

// --- Configuration options ------------------------------------------------------------------------

namespace {

using T = TCalculo;

// One row for each option number. The lambdas capture nothing, so they convert to plain function
// pointers; a null pointer leaves that access to the base class.
struct TOpcionCalc {
  int32_t N;
  Variant (*Leer)(T &);
  void (*Escribir)(T &, const Variant &);
};

// A Boolean option is the member of the option set of the same name.
#define OPCION(N, Miembro)                                                                                 \
  {N, [](T &O) { return Variant(O.GetOpcion(Miembro)); },                                                \
   [](T &O, const Variant &V) { O.SetOpcion(Miembro, VarToBool(V)); }}
// Pastes the name onto Get and Set, so a row needs both accessors under that name. Script values
// go through the setter and are brought into range there.
#define ENTERO(N, Nombre)                                                                                  \
  {N, [](T &O) { return Variant(O.Get##Nombre()); }, [](T &O, const Variant &V) { O.Set##Nombre(VarToInt(V)); }}

// Options 46..72.
const TOpcionCalc OpcionesCalc[] = {
    OPCION(46, ocFaseTeo),
    OPCION(47, ocFaseRed),
    OPCION(48, ocFaseComp),
    OPCION(49, ocMantenerPatrones),
    OPCION(50, ocRellenarPatrones),
    OPCION(51, ocCombinarFormas),
    OPCION(52, ocAnidarFormas),
    ENTERO(53, NivelCombi),
    OPCION(54, ocRellenarAlVuelo),
    ENTERO(55, Aceleracion),
    OPCION(56, ocAutoAcelerar), // oAutoAcel
    ENTERO(57, AutoAcelSegs),
    OPCION(58, ocLimitarTiempoTeo),
    ENTERO(59, TiempoTeoMins),
    ENTERO(60, NivelInicial),
    ENTERO(61, NivelFinal),
    {62, [](T &O) { return Variant(int32_t(O.GetCriteOpt())); },
     [](T &O, const Variant &V) {
       // The list is built anew at each write, so the text is matched against what Cadenas holds
       // at that moment.
       AString Nombres(Cadenas.CriteriosOpt.begin(), Cadenas.CriteriosOpt.end());
       O.SetCriteOpt(TCriterioOptimizacion(StrToEnum(V.ComoTexto(), Nombres, 0)));
     }},
    {63, [](T &O) { return Variant(int32_t(O.GetCriteRed())); },
     [](T &O, const Variant &V) { O.SetCriteRed(TCriterioRedondeo(StrToEnum(V.ComoTexto(), NombresCriteRed, 0))); }},
    {64, [](T &O) { return Variant(int32_t(O.GetCriteComp())); },
     [](T &O, const Variant &V) {
       O.SetCriteComp(TCriterioCompletamiento(StrToEnum(V.ComoTexto(), NombresCriteComp, 0)));
     }},
    ENTERO(65, CotaRet),
    ENTERO(66, CotaComp),
    ENTERO(67, CotaRed),
    OPCION(68, ocReducirPatrones),
    {69, nullptr, nullptr}, // oBufferPatrones: neither read nor written by scripts
    OPCION(70, ocApagarAlTerminar),
    OPCION(71, ocSalirAlTerminar),
    OPCION(72, ocGuardarAlTerminar),
};

#undef OPCION
#undef ENTERO

// Null for a number outside the table. Row 69 is found but has null functions, which is why the
// callers test the row and then its pointer.
const TOpcionCalc *BuscarOpcion(int32_t N) {
  for (const TOpcionCalc &O : OpcionesCalc)
    if (O.N == N)
      return &O;
  return nullptr;
}

} // namespace

Variant TCalculo::GetOpcion(int32_t N) {
  const TOpcionCalc *O = BuscarOpcion(N);
  if (!O || !O->Leer)
    return TBloqueConfig::GetOpcion(N);
  return O->Leer(*this);
}

void TCalculo::SetOpcion(int32_t N, const Variant &Value) {
  const TOpcionCalc *O = BuscarOpcion(N);
  if (!O || !O->Escribir) {
    TBloqueConfig::SetOpcion(N, Value);
    return;
  }
  O->Escribir(*this, Value);
}

// --- Record ------------------------------------------------------------------------------------------

void TCalculo::Write(TWriter &W) const {
  // Low byte first, whatever the byte order of the machine: the default 1383 is 0x0567 and is
  // written as 0x67, 0x05.
  uint8_t Bytes[2] = {static_cast<uint8_t>(Opciones & 0xFF), static_cast<uint8_t>(Opciones >> 8)};
  W.Write(Bytes, 2);
  // This order is the file format and Read must follow it. The three bounds go as CotaComp,
  // CotaRed, CotaRet, which is not the order in which the class declares them.
  for (int32_t N : {int32_t(CriteOpt), int32_t(CriteRed), int32_t(CriteComp), NivelInicial, NivelFinal, NivelCombi,
                    Aceleracion, CotaComp, CotaRed, CotaRet, AutoAcelSegs, TiempoTeoMins})
    W.WriteInteger(N);
}

void TCalculo::Read(TReader &R, int32_t Version) {
  uint8_t Bytes[2];
  R.Read(Bytes, 2);
  // Fields are assigned directly, without the setters, so loading sends no notification from here.
  Opciones = static_cast<TOpcionesCalculo>(Bytes[0] | (Bytes[1] << 8));
  if (Version < VersionOpcionesRelleno) {
    // Bits 5, 6 and 8 are switched on and bit 7 off: a stored 7, the three phases alone, becomes
    // 359.
    Opciones |= ConOpcion(ocRellenarPatrones) | ConOpcion(ocBufferPatrones) | ConOpcion(ocAnidarFormas);
    Opciones &= static_cast<TOpcionesCalculo>(~ConOpcion(ocCombinarFormas));
  }
  // All three are read as full integers and checked before any is stored. Casting first would let
  // 256 wrap to 0 in the one-byte enumerations and pass as valid.
  int32_t Opt = R.ReadInteger();
  int32_t Red = R.ReadInteger();
  int32_t Comp = R.ReadInteger();
  // The criteria select the optimiser's objective and index the names shown.
  if (Opt < coMinimizarConsumo || Opt > coMinimizarCosto || Red < crMinimizarDesvPedido ||
      Red > crMinimizarDesvArea || Comp < ccMaximizarAreaCompletada || Comp > ccPonderarCostoAprov)
    throw EArchivoCorrupto();
  CriteOpt = static_cast<TCriterioOptimizacion>(Opt);
  CriteRed = static_cast<TCriterioRedondeo>(Red);
  CriteComp = static_cast<TCriterioCompletamiento>(Comp);
  NivelInicial = R.ReadInteger();
  NivelFinal = R.ReadInteger();
  NivelCombi = R.ReadInteger();
  // The value is not used, but it must be consumed, or each later field would be read one place
  // too early.
  if (Version >= VersionOpcionesRelleno && Version <= VersionEnteroDescartado)
    R.ReadInteger();
  // The level was still read above, since older files do hold an Integer there; only its value is
  // replaced.
  if (Version < VersionNivelCombi)
    NivelCombi = NivelCombiDef;
  Aceleracion = R.ReadInteger();
  CotaComp = R.ReadInteger();
  CotaRed = R.ReadInteger();
  CotaRet = R.ReadInteger();
  AutoAcelSegs = R.ReadInteger();
  TiempoTeoMins = R.ReadInteger();
  Acotar();
}

// The optimiser sizes its work and its arrays by these numbers: an old or
// damaged file must not bring values the setters would refuse.
void TCalculo::Acotar() {
  // These ranges repeat those of the setters, so a changed limit must be changed in both places.
  Aceleracion = std::clamp(Aceleracion, 0, 10);
  NivelCombi = std::max(NivelCombi, 2);
  // Before NivelInicial, which takes it as upper bound: a stored 0 here would give std::clamp an
  // upper bound below its lower one.
  NivelFinal = std::clamp(NivelFinal, 1, 3);
  NivelInicial = std::clamp(NivelInicial, 1, NivelFinal);
  TiempoTeoMins = std::max(TiempoTeoMins, 0);
  CotaRet = std::clamp(CotaRet, 100, 10000);
  CotaComp = std::clamp(CotaComp, 100, 10000);
  CotaRed = std::clamp(CotaRed, 100, 10000);
  AutoAcelSegs = std::max(AutoAcelSegs, 0);
}

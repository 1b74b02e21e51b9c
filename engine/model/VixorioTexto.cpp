// VixorioTexto.cpp - jobs of the old INI-style text format, read and never written.
//
// Sections in the order read: Opciones, Grupos, Materiales, CintasCantear,
// Piezas and the solution (Patrones, or Solucion below version 500). Item
// lines are fields split at ";"; pattern lines are a header and a cut tree.
// An option whose value does not read takes its default, as the old INI
// reader did, and the job's history names it; anything else that does not
// fit (the structure of the file, values out of their range, item and
// pattern lines) refuses the whole file as damaged.
#include "model/Vixorio.h"

#include "model/Calculo.h"
#include "model/Cinta.h"
#include "model/Dravo.h"
#include "model/Grupo.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/LecturaSegura.h"
#include "model/Rtl.h"
#include "model/Salida.h"
#include "model/Tecnologia.h"
#include "model/Texto.h"
#include "model/Unidades.h"
#include "model/VixExcepciones.h"
#include "model/VixUtils.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace {

// Thresholds of the text format's own versions.
constexpr int32_t VersionPatrones = 500;      // solution section, new tree syntax, new check keys
constexpr int32_t VersionResiduoHasta = 502;  // the minimum remnant key is ResiduoMinimo
constexpr int32_t VersionMedidasEnteras = 510; // dimensions as internal integers from here ...
constexpr int32_t VersionMedidasReales = 530;  // ... to here; settings as integers below
constexpr int32_t VersionTrivial = 540;       // the header carries the trivial repetition
constexpr int32_t VersionCostoUnidad = 560;   // the material cost is per unit, no longer per area
constexpr int32_t VersionFormatos = 600;      // stored formats and the pattern's active flag
// Deeper trees than any saw makes are damage, not a reason to exhaust the stack.
constexpr int ProfundidadMaxima = 1000;

// Being noreturn, it lets the readers below use a parsed number right after the test that guards
// it.
[[noreturn]] void Corrupto() { throw EArchivoCorrupto(); }

const TCadenaRecurso RSOpcionIlegible{"RSOpcionIlegible",
                                      "Valor ilegible de la opción %s: se toma el valor por defecto"};

// The framework's in-memory INI reader: names compared without case, the
// first of repeated keys wins, ';' starts a comment line.
class TIniTexto {
public:
  // Text before the first section and lines without "=" are ignored rather than refused. A section
  // header that comes twice continues the section already begun.
  explicit TIniTexto(const std::string &Datos) {
    std::map<std::string, std::string> *Actual = nullptr;
    for (const std::string &Crudo : Texto::DividirLineas(Datos)) {
      std::string L = Texto::Recortar(Crudo);
      if (L.empty() || L[0] == ';')
        continue;
      if (L[0] == '[' && L.back() == ']') {
        // The pointer stays good while more sections are added, because a std::map does not move
        // its elements.
        Actual = &Secciones[Clave(L.substr(1, L.size() - 2))];
        continue;
      }
      // The line splits at its first "=", so a value may contain more of them: "A=b=c" gives key A
      // and value "b=c".
      size_t Igual = L.find('=');
      if (!Actual || Igual == std::string::npos)
        continue;
      Actual->emplace(Clave(L.substr(0, Igual)), Texto::Recortar(L.substr(Igual + 1)));
    }
  }

  // Points into the map, so the result is good until the key is removed; nullptr tells a missing
  // key from an empty value.
  const std::string *Buscar(const std::string &Seccion, const std::string &Nombre) const {
    auto S = Secciones.find(Clave(Seccion));
    if (S == Secciones.end())
      return nullptr;
    auto K = S->second.find(Clave(Nombre));
    return K == S->second.end() ? nullptr : &K->second;
  }
  // A key that is present but empty gives the empty text, not Def, unlike the number readers.
  std::string Leer(const std::string &Seccion, const std::string &Nombre, const std::string &Def) const {
    const std::string *V = Buscar(Seccion, Nombre);
    return V ? *V : Def;
  }
  // Later reads of a removed key fall back to their default; the version conversion relies on this
  // to retire values it has already handled.
  void Quitar(const std::string &Seccion, const std::string &Nombre) {
    auto S = Secciones.find(Clave(Seccion));
    if (S != Secciones.end())
      S->second.erase(Clave(Nombre));
  }
  bool TieneSeccion(const std::string &Seccion) const { return Secciones.count(Clave(Seccion)) != 0; }
  // Counts distinct keys, a repeated one once and the count key included. LeerCole and
  // LeerSolucion use it as a ceiling for the number of lines a section claims.
  size_t Claves(const std::string &Seccion) const {
    auto S = Secciones.find(Clave(Seccion));
    return S == Secciones.end() ? 0 : S->second.size();
  }

  // An empty value reads as a missing one; a value that is present must
  // read (the options read their own, Entero of TLectorTexto).
  int32_t Entero(const std::string &Seccion, const std::string &Nombre, int32_t Def) const {
    const std::string *V = Buscar(Seccion, Nombre);
    if (!V || V->empty())
      return Def;
    int32_t N;
    if (!Rtl::TryStrToInt(*V, N))
      Corrupto();
    return N;
  }
  // The default goes through the range test too, so Def must lie between Min and Max.
  int32_t Entero(const std::string &Seccion, const std::string &Nombre, int32_t Def, int32_t Min,
                 int32_t Max) const {
    int32_t N = Entero(Seccion, Nombre, Def);
    if (N < Min || N > Max)
      Corrupto();
    return N;
  }

private:
  // Names are stored and looked up through this same key, so " Opciones " and "OPCIONES" meet in
  // one entry.
  static std::string Clave(const std::string &S) { return Texto::Mayusculas(Texto::Recortar(S)); }
  std::map<std::string, std::map<std::string, std::string>> Secciones;
};

// Whatever is not exactly "0" counts as set, an empty field included.
bool Bit(const std::string &S) { return S != "0"; }

// "." or "," as the decimal separator; 0 when it does not parse.
double NumeroOCero(const std::string &S) {
  double D;
  if (!Rtl::TryStrToFloat(Texto::Reemplazar(S, ",", "."), D) || !std::isfinite(D))
    return 0;
  return D;
}

// Currency (value × 10000), refusing what the type cannot hold.
int64_t Moneda(double D) {
  // 12.5 becomes 125000. The limit lies just below the largest int64_t, about 9.22e18, and the
  // negated comparison also refuses a NaN, for which a plain ">=" would be false.
  double C = Rtl::RoundDouble(D * 10000.0);
  if (!(std::fabs(C) < 9.2e18))
    Corrupto();
  return static_cast<int64_t>(C);
}

// Refuses what does not fit a single, such as 1e39, but returns D with its double precision; the
// narrowing is left to whoever stores it.
double Simple(double D) {
  if (!std::isfinite(static_cast<float>(D)))
    Corrupto();
  return D;
}

// For numbers whose misreading as 0 would silently change their meaning, such as references to
// other items.
int32_t EnteroEstricto(const std::string &S) {
  int32_t N;
  if (!Rtl::TryStrToInt(S, N))
    Corrupto();
  return N;
}

// Fills the document directly while it walks the parsed text, so it is meant for one reading of
// one job. Leer sets the order: options first, because version and units decide how later numbers
// read, then the items, then the patterns that refer to them. Failures leave as exceptions, which
// ReadOldTextFromStr turns into a single error.
class TLectorTexto {
public:
  TLectorTexto(TVix &Vix, const std::string &Datos) : Vix(Vix), Ini(Datos) {}

  void Leer() {
    // Every old job has its options: without them the file is no job at all,
    // and opening it as an empty one would let a save overwrite it.
    if (!Ini.TieneSeccion("Opciones"))
      Corrupto();
    TUnidades *U = Vix.GetUnidades();
    // The lengths of the file are read on the coarsest grid until its own
    // precision is known.
    U->SetPrecisionUM(0);
    LeerOpciones();
    TCalculo *C = Vix.GetCalculo();
    // LeerOpciones has no key for these two options, so they are set here whatever the job had
    // before.
    C->SetOpcion(ocBufferPatrones, false);
    C->SetOpcion(ocReducirPatrones, false);
    // Groups come first because materials and pieces name their group by number; tapes likewise
    // precede the pieces that use them. A lookup made before its collection is read would find
    // nothing.
    LeerCole("Grupos", *Vix.GetGrupos(), [this](TItem *I, int P, const std::string &T) { CampoGrupo(I, P, T); });
    // CampoGrupo merely keeps the inheritance field as text; this step waits until the whole
    // collection of groups exists.
    Vix.GetGrupos()->AsignarHerencia();
    LeerCole("Materiales", *Vix.GetMateriales(),
             [this](TItem *I, int P, const std::string &T) { CampoMaterial(I, P, T); });
    LeerCole("CintasCantear", *Vix.GetCintas(),
             [this](TItem *I, int P, const std::string &T) { CampoCinta(I, P, T); });
    LeerCole("Piezas", *Vix.GetPiezas(), [this](TItem *I, int P, const std::string &T) { CampoPieza(I, P, T); });
    LeerSolucion();
    // The filter still sees the file's version: from 600 the patterns keep the visibility they stored.
    Vix.QuitarFiltro();
    Vix.VersionTexto = TVix::IDVERSION;
  }

private:
  TVix &Vix;
  TIniTexto Ini;
  // Version of the file, set at the start of LeerOpciones and tested by nearly every reader after
  // it. A file without one counts as 0, hence as the oldest kind, and one above IDVERSION is
  // refused.
  int32_t V = 0;

  // --- Opciones -------------------------------------------------------------------------------

  // Keys whose values did not read, each told once.
  mutable std::set<std::string> Ilegibles;
  // The set is mutable because the const readers report through here. A key can be read twice, as
  // TipoUnidad is in files below 500, and the second failure adds nothing to the history.
  void Ilegible(const char *K) const {
    if (Ilegibles.insert(Texto::Mayusculas(K)).second)
      Vix.EventoHis(Rtl::Fmt(RSOpcionIlegible.Texto(), K));
  }

  // An empty value reads as a missing one; one that does not read takes the
  // default too, and is told.
  int32_t Entero(const char *K, int32_t Def) const {
    const std::string *T = Ini.Buscar("Opciones", K);
    if (!T || T->empty())
      return Def;
    int32_t N;
    if (Rtl::TryStrToInt(*T, N))
      return N;
    Ilegible(K);
    return Def;
  }
  // A value that reads but lies outside its range is damage.
  int32_t Entero(const char *K, int32_t Def, int32_t Min, int32_t Max) const {
    // An unreadable value has already become the default by now, so what gets refused here is a
    // number that was read and does not fit.
    int32_t N = Entero(K, Def);
    if (N < Min || N > Max)
      Corrupto();
    return N;
  }
  // A nonzero integer means true. A word in its place does not read as a number, so it gives the
  // default and an entry in the history.
  bool Logico(const char *K, bool Def) const { return Entero(K, Def ? 1 : 0) != 0; }
  // Accepts a comma or a point as the decimal separator; an infinity or a NaN counts as
  // unreadable.
  double Numero(const char *K, double Def) const {
    const std::string *T = Ini.Buscar("Opciones", K);
    if (!T || T->empty())
      return Def;
    double D;
    if (Rtl::TryStrToFloat(Texto::Reemplazar(*T, ",", "."), D) && std::isfinite(D))
      return D;
    Ilegible(K);
    return Def;
  }
  // Lengths are kept as singles: one beyond them is no length.
  double Longitud(const char *K, double Def) const { return Simple(Numero(K, Def)); }
  std::string Cadena(const char *K, const std::string &Def) const { return Ini.Leer("Opciones", K, Def); }
  void Quitar(const char *K) { Ini.Quitar("Opciones", K); }

  // A length stored in internal units by the files below 530.
  double Interna(const char *K, int32_t Def) const { return Vix.UserDim(Entero(K, Def)); }
  // Brings a current setting into internal units, so that it can serve as the default of Interna,
  // which converts it back.
  int32_t InternaActual(double D) const { return Vix.InternalDim(D); }

  // Nearly every read takes the job's present value as its default, so a missing key leaves that
  // setting as it was. Convertir depends on this: it stores a converted value, removes the key,
  // and the later read finds its own result as the default.
  void LeerOpciones() {
    TUnidades *U = Vix.GetUnidades();
    TTecnologia *T = Vix.GetTecnologia();
    TCalculo *C = Vix.GetCalculo();
    TSalida *S = Vix.GetSalida();

    // The version decides how every other value of the file reads: one that
    // does not read is damage, not a default.
    V = Ini.Entero("Opciones", "VersionId", 0, 0, TVix::IDVERSION);
    Vix.VersionTexto = V;
    // Range tests come before the casts to enumerations and bytes, here and below, so no number
    // outside the type gets through.
    int32_t Tipo = Entero("TipoUnidad", U->GetTipoUM(), uDecimal, uPiePulgadaFra);
    U->SetTipoUM(static_cast<TUnidad>(Tipo));
    U->SetPrecisionUM(static_cast<uint8_t>(Entero("Precision", U->GetPrecisionUM(), 0, 8)));
    // Feet and inches of the oldest files are always shown with the inch sign.
    if (V < VersionPatrones && Entero("TipoUnidad", 0) >= uPiePulgadaDec) {
      U->SetSimboloUM("\"");
      // With the key gone, the next read takes the inch sign just set as its default; otherwise
      // the file's own name would replace it.
      Quitar("NombreUnidad");
    }
    U->SetSimboloUM(PonerDelimitadoresUser(Cadena("NombreUnidad", U->GetSimboloUM()), pdPuntoComa | pdBlanco));

    // Runs after the precision is set, because it converts internal units, and before the
    // remaining reads, which would otherwise take old values at face value.
    Convertir();

    double Razon = Numero("RazonEscalaUC", U->GetRazonEscalaUC());
    if (!(Razon > 0))
      Corrupto();
    U->SetRazonEscalaUC(Razon);
    U->SetSimboloUC(PonerDelimitadoresUser(Cadena("NombreUC", U->GetSimboloUC()), pdBlanco | pdSinPuntoComa));
    // Zero is accepted here, while the ratio above must be greater than zero.
    double FactorG = Numero("FactorEscalaUG", U->GetFactorEscalaUG());
    if (FactorG < 0)
      Corrupto();
    U->SetFactorEscalaUG(FactorG);
    U->SetPrecisionUG(static_cast<uint8_t>(Entero("PrecisionUG", U->GetPrecisionUG(), 0, 255)));

    T->SetTipoDravo(static_cast<TTipoDravo>(Entero("Barras", T->GetTipoDravo(), tcPlanchas, tcBarras)));
    T->SetHabilitarReuti(Logico("SobranteReutilizable", T->GetHabilitarReuti()));
    T->SetRotarPiezas(Logico("RotarPiezas", T->GetRotarPiezas()));
    T->SetSobranteMinimo(Longitud("SobranteMinimo", T->GetSobranteMinimo()));
    T->SetDravoMaximo(Longitud("DravoMaximo", T->GetDravoMaximo()));
    T->SetDistanciaPiezas(Longitud("AnchoDravo", T->GetDistanciaPiezas()));
    T->SetLongitudAgarre(Longitud("LongitudAgarre", T->GetLongitudAgarre()));
    T->SetLargoReuti(Longitud("LargoReutilizable", T->GetLargoReuti()));
    T->SetAnchoReuti(Longitud("AnchoReutilizable", T->GetAnchoReuti()));
    T->SetNivelDravo(Entero("NivelDravo", T->GetNivelDravo(), 0, 255));
    T->SetPiezasPatron(Entero("PiezasPatron", T->GetPiezasPatron(), 0, SinLimite));
    T->SetDravosPatron(Entero("DravosPatron", T->GetDravosPatron(), 0, 65535));
    T->SetMargen(mIzq, Longitud("MargenIzq", T->GetMargen(mIzq)));
    T->SetMargen(mDer, Longitud("MargenDer", T->GetMargen(mDer)));
    T->SetMargen(mSup, Longitud("MargenSup", T->GetMargen(mSup)));
    T->SetMargen(mInf, Longitud("MargenInf", T->GetMargen(mInf)));

    C->SetOpcion(ocFaseTeo, Logico("SolucionTeorica", C->GetOpcion(ocFaseTeo)));
    C->SetOpcion(ocFaseRed, Logico("Redondear", C->GetOpcion(ocFaseRed)));
    C->SetOpcion(ocFaseComp, Logico("Completar", C->GetOpcion(ocFaseComp)));
    C->SetOpcion(ocMantenerPatrones, Logico("MantenerPatronesActuales", C->GetOpcion(ocMantenerPatrones)));
    C->SetOpcion(ocAutoAcelerar, Logico("AutoAcelerarCalculo", C->GetOpcion(ocAutoAcelerar)));
    C->SetNivelFinal(Entero("NivelOptimizacionFinal", C->GetNivelFinal()));
    C->SetNivelInicial(Entero("NivelOptimizacionInicial", C->GetNivelInicial()));
    C->SetAceleracion(Entero("Aceleracion", C->GetAceleracion()));
    C->SetCotaComp(Entero("CotaCompletamiento", C->GetCotaComp()));
    C->SetCotaRed(Entero("CotaRedondeo", C->GetCotaRed()));
    C->SetCriteRed(static_cast<TCriterioRedondeo>(
        Entero("CriterioRedondeo", C->GetCriteRed(), crMinimizarDesvPedido, crMinimizarDesvArea)));
    C->SetCriteComp(static_cast<TCriterioCompletamiento>(
        Entero("CriterioCompletamiento", C->GetCriteComp(), ccMaximizarAreaCompletada, ccPonderarCostoAprov)));
    C->SetCriteOpt(static_cast<TCriterioOptimizacion>(
        Entero("CriterioOptimizacion", C->GetCriteOpt(), coMinimizarConsumo, coMinimizarCosto)));
    C->SetAutoAcelSegs(Entero("AutoAcelerarSegs", C->GetAutoAcelSegs()));

    // For files below 600, Convertir has removed the reference and label formats, so those keep
    // the job's own text. The currency, percentage and number formats are read from files of any
    // version.
    static const std::pair<const char *, TFormatoSalida> Formatos[] = {
        {"FormatoRefPieza", fsRefPieza},       {"FormatoRefMaterial", fsRefMaterial},
        {"FormatoRefGrupo", fsRefGrupo},       {"FormatoRefPatron", fsRefPatron},
        {"FormatoEtiDravo", fsEtiDravo},       {"FormatoEtiPieza", fsEtiPieza},
        {"FormatoEtiSobrante", fsEtiSobrante}, {"FormatoEtiGeneral", fsEtiGeneral},
        {"FormatoMoneda", fsMoneda},           {"FormatoPorcentaje", fsPorcentaje},
        {"FormatoNumero", fsNumero}};
    for (const auto &[Clave, F] : Formatos)
      S->SetFormato(F, PonerDelimitadoresUser(Cadena(Clave, S->GetFormato(F)), pdSaltoLinea));
    S->SetOpcion(osPatronesNulos, Logico("ActivarPatronesNulos", S->GetOpcion(osPatronesNulos)));
    S->SetOpcion(osAjustarDravos, Logico("AutoAjustePatrones", S->GetOpcion(osAjustarDravos)));
    S->SetOpcion(osEtiquetasInte, Logico("EtiquetasInteligentes", S->GetOpcion(osEtiquetasInte)));
    // A local copy: the output block sees nothing until SetImpresora gets the complete set, with
    // rows and columns already raised to at least 1.
    TImpresora I = S->GetImpresora();
    I.FilasPagina = Entero("FilasPagina", I.FilasPagina);
    I.ColumnasPagina = Entero("ColumnasPagina", I.ColumnasPagina);
    I.PrinterIndex = Entero("PrinterIndex", I.PrinterIndex);
    I.PaperSize = Entero("PaperSize", I.PaperSize);
    I.OutputBin = Entero("OutputBin", I.OutputBin);
    I.PaperOrientation = Entero("PaperOrientation", I.PaperOrientation);
    I.PaperLength = Numero("PaperLength", I.PaperLength);
    I.PaperWidth = Numero("PaperWidth", I.PaperWidth);
    // Page rows and columns divide the printed pages.
    I.FilasPagina = std::max(1, I.FilasPagina);
    I.ColumnasPagina = std::max(1, I.ColumnasPagina);
    S->SetImpresora(I);

    Vix.SetPlantilla(Cadena("Plantilla", Vix.GetPlantilla()));
  }

  // The settings of older versions, step by step; a discarded key leaves the
  // job's value to the later steps.
  void Convertir() {
    TUnidades *U = Vix.GetUnidades();
    TTecnologia *T = Vix.GetTecnologia();
    // Below 510 the limits have a switch of their own. With the switch off or missing, the limit's
    // value is dropped from the text even if present, so the block for files below 530 falls back
    // to its default for it.
    if (V < VersionMedidasEnteras) {
      // The scale ratio under its older key. It goes into the units, and LeerOpciones later takes
      // it as the default for RazonEscalaUC.
      double Razon = Numero("EquivalenciaUA", U->GetRazonEscalaUC());
      if (!(Razon > 0))
        Corrupto();
      U->SetRazonEscalaUC(Razon);
      U->SetSimboloUC(Cadena("NombreUA", U->GetSimboloUC()));
      if (V < VersionPatrones) {
        if (!Logico("ChequearSobranteMinimo", false))
          Quitar("SobranteMinimo");
      } else if (!Logico("ChequearResiduoMinimo", false))
        Quitar("ResiduoMinimo");
      if (!Logico("ChequearDravoMaximo", false))
        Quitar("DravoMaximo");
      if (!Logico("ChequearAnchoDravo", false))
        Quitar("AnchoDravo");
      if (!Logico("ChequearAgarre", false))
        Quitar("LongitudAgarre");
      if (!Logico("ChequearNivelDravo", false))
        Quitar("NivelDravo");
      // One switch governs the four margins, and the list of materials with margin is taken over
      // when it is on.
      if (!Logico("ChequearMargenes", false))
        for (const char *K : {"MargenIzq", "MargenDer", "MargenSup", "MargenInf"})
          Quitar(K);
      else
        T->SetMargenes(Cadena("MaterialesConMargen", ""));
    }
    // Applies to the files below 510 as well, after their switches have been dealt with. Lengths
    // here are integers in internal units and pass through UserDim before they are stored.
    if (V < VersionMedidasReales) {
      // From 500 to 502, both included, the minimum stands under ResiduoMinimo, and a missing key
      // gives 0. Outside that span the key is SobranteMinimo, and a missing one keeps the job's
      // value.
      if (V >= VersionPatrones && V <= VersionResiduoHasta)
        T->SetSobranteMinimo(Interna("ResiduoMinimo", 0));
      else
        T->SetSobranteMinimo(Interna("SobranteMinimo", InternaActual(T->GetSobranteMinimo())));
      // A stored maximum at or above MaxInternalDim turns into 0, the same as a missing key.
      int32_t Maximo = Entero("DravoMaximo", 0);
      T->SetDravoMaximo(Maximo >= MaxInternalDim ? 0 : Vix.UserDim(Maximo));
      T->SetDistanciaPiezas(Interna("AnchoDravo", InternaActual(T->GetDistanciaPiezas())));
      T->SetLargoReuti(Interna("LargoReutilizable", 0));
      T->SetAnchoReuti(Interna("AnchoReutilizable", 0));
      int32_t Nivel = Entero("NivelDravo", T->GetNivelDravo(), 0, 255);
      // 255 is stored as 0; levels from 0 to 254 pass unchanged.
      T->SetNivelDravo(Nivel == 255 ? 0 : Nivel);
      T->SetPiezasPatron(Entero("PiezasPatron", T->GetPiezasPatron(), 0, SinLimite));
      T->SetMargen(mIzq, Interna("MargenIzq", 0));
      T->SetMargen(mDer, Interna("MargenDer", 0));
      T->SetMargen(mSup, Interna("MargenSup", 0));
      T->SetMargen(mInf, Interna("MargenInf", 0));
      // Without this removal LeerOpciones would read the same integers again as user lengths: if
      // UserDim turns 1850 into 18.5, the second read would put 1850 back.
      for (const char *K : {"ResiduoMinimo", "SobranteMinimo", "DravoMaximo", "AnchoDravo", "LargoReutilizable",
                            "AnchoReutilizable", "NivelDravo", "PiezasPatron", "MargenIzq", "MargenDer",
                            "MargenSup", "MargenInf"})
        Quitar(K);
    }
    TCalculo *C = Vix.GetCalculo();
    if (V < VersionPatrones) {
      // Those files count the rounding criteria from 1.
      int32_t Criterio = Entero("CriterioRedondeo", C->GetCriteRed() + 1) - 1;
      // Tested after the shift, so a 1 in the file gives criterion 0. The default had 1 added
      // first, so a missing key leaves the criterion unchanged.
      if (Criterio < crMinimizarDesvPedido || Criterio > crMinimizarDesvArea)
        Corrupto();
      C->SetCriteRed(static_cast<TCriterioRedondeo>(Criterio));
      // A second read in LeerOpciones would take the number without the shift and overwrite the
      // criterion just set.
      Quitar("CriterioRedondeo");
    }
    if (V < VersionFormatos)
      for (const char *K : {"FormatoRefPieza", "FormatoRefMaterial", "FormatoRefCinta", "FormatoRefGrupo",
                            "FormatoRefPatron", "FormatoEtiDravo", "FormatoEtiPieza", "FormatoEtiSobrante",
                            "FormatoEtiGeneral"})
        Quitar(K);
    if (V < VersionMedidasEnteras) {
      TSalida *S = Vix.GetSalida();
      // The older name of this option; the later read of ActivarPatronesNulos takes the result as
      // its default.
      S->SetOpcion(osPatronesNulos, Logico("FiltrarPatronesNulos", S->GetOpcion(osPatronesNulos)));
      Quitar("FiltrarPatronesNulos");
    }
  }

  // --- Items ------------------------------------------------------------------------------------

  using TCampo = std::function<void(TItem *, int, const std::string &)>;

  // Reads lines "1" to "N" in order, so an item's place in the file follows its number. The item
  // joins the collection first, then Campo receives its fields one by one with their position from
  // 0; positions a callback does not know are ignored.
  void LeerCole(const std::string &Seccion, TCole &Cole, const TCampo &Campo) {
    int32_t N = Ini.Entero(Seccion, "N", 0);
    // Every item has its line: a count beyond them is damage, not work.
    if (N < 0 || static_cast<size_t>(N) > Ini.Claves(Seccion))
      Corrupto();
    for (int32_t K = 1; K <= N; ++K) {
      TItem *Item = Cole.Agregar();
      TListaCadenas Campos = DelimitedList(Ini.Leer(Seccion, std::to_string(K), ""), U';');
      for (int32_t P = 0; P < Campos.Count(); ++P)
        Campo(Item, P, Texto::Recortar(Campos[P]));
      // Sent once the fields are in, not after each of them.
      Item->NotificarCambio();
    }
  }

  // Item lengths change form with the version: internal integers from 510 up to but not including
  // 530, user numbers in older and newer files. This differs from the settings, which are integers
  // in all files below 530. An empty field is 0.
  double LeerDim(const std::string &T) const {
    if (T.empty())
      return 0;
    if (V >= VersionMedidasEnteras && V < VersionMedidasReales)
      return Vix.UserDim(StrToIntOrZero(T));
    double D;
    if (Rtl::TryStrToFloat(Texto::Reemplazar(T, ",", "."), D))
      return Simple(D);
    // Text that is no plain number goes to the units block, which reads it in the job's own
    // notation.
    return Simple(Vix.GetUnidades()->UMToDouble(T));
  }
  // An unreadable quantity becomes 0 instead of refusing the file.
  static int32_t LeerCant(const std::string &T) { return StrToIntOrZero(T); }

  TGrupo *LeerGrupo(const std::string &T) const { return Vix.GetGrupo(EnteroEstricto(T)); }
  TCinta *LeerCinta(const std::string &T) const {
    // Zero stands for no tape on that side, so it must not reach the lookup; text that is no
    // number is damage.
    int32_t N = EnteroEstricto(T);
    return N == 0 ? nullptr : Vix.GetCinta(N);
  }

  void CampoGrupo(TItem *I, int P, const std::string &T) {
    auto *G = static_cast<TGrupo *>(I);
    // Position 2 has no case, so its text is skipped.
    switch (P) {
    case 0: G->SetCodigo(T); break;
    case 1: G->SetDesc(T); break;
    case 3: G->SetActivo(Bit(T)); break;
    case 4: G->HerenciaTexto = T; break;
    case 5: {
      int32_t N = EnteroEstricto(T);
      if (N < cgInter || N > cgNinguna)
        Corrupto();
      G->SetCombinacion(static_cast<TCombinacionGrupo>(N));
      break;
    }
    case 6: G->SetOtrosDatos(PonerDelimitadoresUser(T, pdPuntoComa | pdSaltoLinea)); break;
    default: break;
    }
  }

  // Positions 0 to 5 and 11, shared by materials and pieces.
  bool CampoFormato(TFormato *F, int P, const std::string &T) {
    // The result tells the caller whether the position was taken; on false, CampoMaterial and
    // CampoPieza try their own.
    switch (P) {
    case 0: F->SetLargo(static_cast<float>(LeerDim(T))); return true;
    case 1: F->SetAncho(static_cast<float>(LeerDim(T))); return true;
    case 2: F->SetCantidad(LeerCant(T)); return true;
    case 3: F->SetCodigo(T); return true;
    case 4: F->SetDesc(T); return true;
    case 5: F->SetActivo(Bit(T)); return true;
    case 11:
      // An empty field leaves the item in the group it got when it was created.
      if (!T.empty())
        F->SetGrupo(LeerGrupo(T));
      return true;
    default: return false;
    }
  }

  void CampoMaterial(TItem *I, int P, const std::string &T) {
    auto *M = static_cast<TMaterial *>(I);
    // Position 11 is the group and is handled here, although it comes after the material's own
    // fields 6 to 10.
    if (CampoFormato(M, P, T))
      return;
    switch (P) {
    case 6: {
      double Costo = NumeroOCero(T);
      if (V >= VersionCostoUnidad)
        M->SetCosto(Moneda(Costo));
      else {
        // The price per area needs the material's area. That works because LeerCole delivers
        // length and width, positions 0 and 1, before the cost at 6; another order would use an
        // area not yet read.
        int64_t PorArea = Moneda(Costo);
        // Area times price must also fit the currency type: with area 2 and price 3.5 the product
        // is 2 × 35000 = 70000.
        if (!(std::fabs(M->GetArea() * static_cast<double>(PorArea)) < 9.2e18))
          Corrupto();
        M->SetCostoUA(PorArea);
      }
      break;
    }
    case 7: M->SetMargen(mIzq, static_cast<float>(LeerDim(T))); break;
    case 8: M->SetMargen(mDer, static_cast<float>(LeerDim(T))); break;
    // The file puts the bottom before the top, here as in the tape fields of the pieces.
    case 9: M->SetMargen(mInf, static_cast<float>(LeerDim(T))); break;
    case 10: M->SetMargen(mSup, static_cast<float>(LeerDim(T))); break;
    default: break;
    }
  }

  void CampoCinta(TItem *I, int P, const std::string &T) {
    auto *C = static_cast<TCinta *>(I);
    switch (P) {
    case 0: C->SetCodigo(T); break;
    case 1: C->SetDesc(T); break;
    // An unreadable cost becomes 0, while one too large for the currency type refuses the file.
    case 2: C->SetCosto(Moneda(NumeroOCero(T))); break;
    case 3: C->SetOtrosDatos(PonerDelimitadoresUser(T, pdPuntoComa | pdSaltoLinea)); break;
    default: break;
    }
  }

  void CampoPieza(TItem *I, int P, const std::string &T) {
    auto *Pz = static_cast<TPieza *>(I);
    if (CampoFormato(Pz, P, T))
      return;
    switch (P) {
    // From position 6 on, the fields mean something else than in a material: rotation here, cost
    // there.
    case 6: Pz->SetPuedeRotar(Bit(T)); break;
    case 7: Pz->SetCinta(cIzq, LeerCinta(T)); break;
    case 8: Pz->SetCinta(cDer, LeerCinta(T)); break;
    case 9: Pz->SetCinta(cInf, LeerCinta(T)); break;
    case 10: Pz->SetCinta(cSup, LeerCinta(T)); break;
    default: break;
    }
  }

  // --- Solution ---------------------------------------------------------------------------------

  void LeerSolucion() {
    // Below 500 the section, its count key and its line keys have other names: "CantPatrones" and
    // "Patron1" instead of "N" and "1".
    bool Viejo = V < VersionPatrones;
    std::string Seccion = Viejo ? "Solucion" : "Patrones";
    int32_t N = Ini.Entero(Seccion, Viejo ? "CantPatrones" : "N", 0);
    if (N < 0 || static_cast<size_t>(N) > Ini.Claves(Seccion))
      Corrupto();
    Vix.SetRedondeo(static_cast<TRedondeo>(Ini.Entero(Seccion, "Redondeo", 0, rExacto, rTrivial)));
    for (int32_t K = 1; K <= N; ++K)
      LeerPatron(Ini.Leer(Seccion, (Viejo ? "Patron" : "") + std::to_string(K), ""));
  }

  // The first "(" separates the header from the cut tree. Header and material are resolved before
  // the pattern is added, so a bad header adds none; the tree is then read straight into the root
  // of the new pattern.
  void LeerPatron(const std::string &Linea) {
    size_t Arbol = Linea.find('(');
    if (Arbol == std::string::npos)
      throw ECadenaPatron();
    std::vector<std::string> Campos = Texto::Dividir(Linea.substr(0, Arbol), ';');
    for (std::string &C : Campos)
      C = Texto::Recortar(C);
    // The material's place depends on the version: 6 below 500, 4 up to 539, 5 from 540, where the
    // trivial repetition takes place 4. From 600 the active flag follows at 6. A file of 450 thus
    // needs 7 fields, one of 520 needs 5, one of 550 needs 6 and one of 600 needs 7.
    size_t CampoMaterial = V < VersionPatrones ? 6 : V < VersionTrivial ? 4 : 5;
    size_t Necesarios = std::max<size_t>(CampoMaterial, V >= VersionFormatos ? 6 : 3) + 1;
    if (Campos.size() < Necesarios)
      throw ECadenaPatron();
    double Teorica;
    int32_t Exceso, Defecto, Exacta, Trivial = 0, IdMaterial;
    // Header numbers are read strictly, with no default. Trivial stays 0 in files below 540, which
    // have no field for it.
    if (!Rtl::TryStrToFloat(Texto::Reemplazar(Campos[0], ",", "."), Teorica) || !std::isfinite(Teorica) ||
        !Rtl::TryStrToInt(Campos[1], Exceso) || !Rtl::TryStrToInt(Campos[2], Defecto) ||
        !Rtl::TryStrToInt(Campos[3], Exacta) || !Rtl::TryStrToInt(Campos[CampoMaterial], IdMaterial) ||
        (V >= VersionTrivial && !Rtl::TryStrToInt(Campos[4], Trivial)))
      throw ECadenaPatron();
    TMaterial *M = Vix.GetMaterial(IdMaterial);
    TPatron *P = Vix.GetPatrones()->Agregar();
    P->SetMaterial(M);
    // The file gives excess, shortfall, exact, while this call takes exact, excess, shortfall; the
    // two orders must not be mixed up.
    P->FijarRepeticiones(Teorica, Exacta, Exceso, Defecto, Trivial);
    P->FijarActivo(V >= VersionFormatos ? Bit(Campos[6]) : true);
    std::string_view Resto(Linea);
    // The reading position, passed by reference through the whole recursion; it starts on the
    // opening parenthesis and each node leaves it just past its closing one.
    size_t I = Arbol;
    if (V >= VersionPatrones)
      Leer(*P, *P->GetRaiz(), Resto, I, 0);
    else {
      // Filled with the root's own corner, which is not needed here; inside the recursion a parent
      // uses its first child's.
      int32_t X, Y;
      Leer400(*P, *P->GetRaiz(), Resto, I, X, Y, 0);
    }
    // The nodes were written directly, so what the pattern had cached before the tree was read no
    // longer holds.
    P->InvalidarCaches();
  }

  static int32_t EnteroPatron(std::string_view T) {
    int32_t N;
    if (!Rtl::TryStrToInt(Texto::Recortar(T), N))
      throw ECadenaPatron();
    return N;
  }

  // A field of the tree up to its ";".
  static int32_t CampoArbol(std::string_view S, size_t &I) {
    size_t F = S.find(';', I);
    if (F == std::string_view::npos)
      throw ECadenaPatron();
    int32_t N = EnteroPatron(S.substr(I, F - I));
    I = F + 1;
    return N;
  }

  void Bloque(TDravo &D, int32_t IdPieza, int32_t CX, int32_t CY) const {
    // INT32_MIN is refused because std::abs cannot represent its positive value.
    if (CX < 0 || CY < 0 || IdPieza == INT32_MIN)
      throw ECadenaPatron();
    // The sign of the piece number carries the rotation. For -3, with a piece 3 of 600 by 400 and
    // a distance of 4, the sides swap and the steps become 404 and 604.
    bool Rotar = IdPieza < 0;
    TPieza *Pz = Vix.GetPieza(std::abs(IdPieza));
    float Paso = Pz->GetDistancia();
    float IX = (Rotar ? Pz->GetAncho() : Pz->GetLargo()) + Paso;
    float IY = (Rotar ? Pz->GetLargo() : Pz->GetAncho()) + Paso;
    D.InternalData(ddFinal, 0, CX, CY, IX, IY, Pz, Rotar, nullptr, D.GetMargenNodo());
  }

  // "(" a ";" b ";" c ";" d ";" children ")".
  void Leer(TPatron &P, TDravo &D, std::string_view S, size_t &I, int Nivel) {
    // The depth is tested on entry, before a node reads or recurses, so a file with endless
    // nesting stops with an error instead of using up the stack.
    if (Nivel > ProfundidadMaxima || I >= S.size() || S[I] != '(')
      throw ECadenaPatron();
    ++I;
    int32_t A = CampoArbol(S, I), B = CampoArbol(S, I), C = CampoArbol(S, I);
    CampoArbol(S, I);
    // The first field decides the meaning of the next two. "(3;2;4;0;)" is a leaf with piece 3, 2
    // by 4; with 0 in front, the second is the cut's direction and the third its position. Two
    // zeros leave the node empty, and the fourth field is read past.
    if (A != 0)
      Bloque(D, A, B, C);
    else if (B != 0) {
      if (B != ddVertical && B != ddHorizontal)
        throw ECadenaPatron();
      D.InternalData(B, static_cast<float>(Vix.UserDim(C)), 0, 0, 0, 0, nullptr, false, nullptr,
                     D.GetMargenNodo());
      // The children stay owned here until both are read, so an error in either frees them and D
      // never gets half a cut.
      auto Izq = std::make_unique<TDravo>(&P), Der = std::make_unique<TDravo>(&P);
      Leer(P, *Izq, S, I, Nivel + 1);
      Leer(P, *Der, S, I, Nivel + 1);
      D.SetHijos(std::move(Izq), std::move(Der));
    }
    if (I >= S.size() || S[I] != ')')
      throw ECadenaPatron();
    ++I;
  }

  // "(" X ";" Y ";" dir ";" - ";" - ";" piece ";" cx ";" cy [";"] children ")".
  void Leer400(TPatron &P, TDravo &D, std::string_view S, size_t &I, int32_t &X, int32_t &Y, int Nivel) {
    if (Nivel > ProfundidadMaxima || I >= S.size() || S[I] != '(')
      throw ECadenaPatron();
    ++I;
    // The fields run up to the next "(", which even a leaf has because it writes its empty
    // children. A ";" before it just adds an empty field, hence the test for at least 8.
    size_t Fin = S.find('(', I);
    if (Fin == std::string_view::npos)
      throw ECadenaPatron();
    std::vector<std::string> Campos = Texto::Dividir(S.substr(I, Fin - I), ';');
    if (Campos.size() < 8)
      throw ECadenaPatron();
    I = Fin;
    // Handed back to the parent, which takes the position of its cut from them.
    X = EnteroPatron(Campos[0]);
    Y = EnteroPatron(Campos[1]);
    int32_t Dir = EnteroPatron(Campos[2]);
    if (Dir != ddFinal) {
      if (Dir != ddVertical && Dir != ddHorizontal)
        throw ECadenaPatron();
      auto Izq = std::make_unique<TDravo>(&P), Der = std::make_unique<TDravo>(&P);
      int32_t XI, YI, XD, YD;
      Leer400(P, *Izq, S, I, XI, YI, Nivel + 1);
      // A cut has two children: one is a damaged tree.
      if (I >= S.size() || S[I] != '(')
        throw ECadenaPatron();
      Leer400(P, *Der, S, I, XD, YD, Nivel + 1);
      // In this syntax a cut does not give its own position: it comes from the first child, its X
      // for a vertical cut and its Y for a horizontal one. The node can therefore be filled only
      // after that child is read.
      D.InternalData(Dir, static_cast<float>(Vix.UserDim(Dir == ddVertical ? XI : YI)), 0, 0, 0, 0, nullptr,
                     false, nullptr, D.GetMargenNodo());
      D.SetHijos(std::move(Izq), std::move(Der));
    } else {
      int32_t IdPieza = EnteroPatron(Campos[5]);
      // Piece 0 leaves the leaf empty, and its two count fields are then not read.
      if (IdPieza != 0)
        Bloque(D, IdPieza, EnteroPatron(Campos[6]), EnteroPatron(Campos[7]));
      // A leaf writes its two empty children.
      if (S.size() - I < 4)
        throw ECadenaPatron();
      I += 4;
    }
    if (I >= S.size() || S[I] != ')')
      throw ECadenaPatron();
    ++I;
  }
};

} // namespace

// The whole file is loaded first and then takes the same path as text already in memory.
void TVix::ReadOldTextFormat() {
  ReadOldTextFromStr(LeerArchivoSeguro(Archivo, "%s"));
}

// Marks the document as being read, and the local guard removes the mark on return and on an
// exception alike. Lote is declared after the guard, so it is destroyed first, while the mark is
// still set.
void TVix::ReadOldTextFromStr(const std::string &Datos) {
  Incluir(eLeyendo);
  struct TFin {
    TVix *V;
    ~TFin() { V->Excluir(eLeyendo); }
  } Fin{this};
  TLoteCambios Lote(this);
  try {
    // The text is converted to UTF-8 before it is split, so keys and values are handled in one
    // encoding from here on.
    TLectorTexto(*this, Texto::Cp1252AUtf8(Datos)).Leer();
  } catch (const std::exception &) {
    // A pattern line that does not parse, a number that names no item, a
    // value out of range: to the user it is all a damaged file.
    VersionTexto = 0;
    throw EArchivoCorrupto();
  }
  // Reached only after a complete read, since the handler above always throws.
  for (TCole *C : {static_cast<TCole *>(Piezas.get()), static_cast<TCole *>(Materiales.get()),
                   static_cast<TCole *>(Cintas.get()), static_cast<TCole *>(Grupos.get()),
                   static_cast<TCole *>(Patrones.get())})
    C->SetIDActual(1);
  // Set last, so a refused file does not mark the document as an old one.
  VersionVieja = true;
}

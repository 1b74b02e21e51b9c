// ChildWinInspectores.cpp - what each inspector of the job window shows and
// accepts: the rows of the item inspectors, the computed rows, the value
// lists of list rows, the colour cues, the pattern inspector's edits of the
// current node, and the layout of a bar job.
#include "shell/ChildWin.h"

#include "grid/Inspector.h"
#include "grid/MiGrid.h"
#include "shell/FilasInspector.h"
#include "shell/Globales.h"
#include "shell/LienzoQt.h"

#include "model/Cadenas.h"
#include "model/Cinta.h"
#include "model/Dravo.h"
#include "model/Grupo.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Recursos.h"
#include "model/Rtl.h"
#include "model/Tecnologia.h"
#include "model/Texto.h"
#include "model/Unidades.h"
#include "model/VixExcepciones.h"
#include "model/VixProps.h"
#include "model/VixTypes.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"

#include <QColor>

#include <algorithm>
#include <cstdlib>

// Builds the inspector rows of a job window and answers for them by property code. CrearFilasItems
// ties each row to a property; the code found there then decides the text LeerItem shows, the
// values the list methods offer, the colours ColorearItem sets and the change EscribirPatron
// makes. In most of them the low byte of the code selects the field and higher bits tell whose
// field it is. Negative codes mark rows with no property of their own. AjustarVistaBarras hides
// the rows and columns that a bar job does not use.
const TCadenaRecurso RSValorPropIncorrecto{"RSValorPropIncorrecto", "Valor de propiedad incorrecto o no permitido"};
const TCadenaRecurso RSListaNinguno{"RSNingunoLista", "Ninguno"};
const TCadenaRecurso RSListaNo{"RSNoLista", "no"};
const TCadenaRecurso RSListaSi{"RSSiLista", "si"};
const TCadenaRecurso RSListaAuto{"RSAutoLista", "auto"};

namespace {

// Zero and the 18 divisors of 180. LeerListaItem and LeerListaVix both offer them, as texts.
const char *const Rotaciones[] = {"0", "1", "2", "3", "4", "5", "6", "9", "10", "12",
                                  "15", "18", "20", "30", "36", "45", "60", "90", "180"};

} // namespace

// Each entry gives the title, the property name, the kind of editor and the depth, then a flag
// and, for some rows, a code of its own. QT_TRANSLATE_NOOP only marks the title for translation
// and leaves the literal as it is. Row order matters beyond looks: the item grids' columns refer
// to a row by its index, so a row put in the middle shifts the indexes of those after it.
void TChildWin::CrearFilasItems() {
  CrearFilasInspector(InsPieza, {
                      {QT_TRANSLATE_NOOP("TChildWin", "Formato"), nullptr, epCategoria, 0, false},
                      {QT_TRANSLATE_NOOP("TChildWin", "Largo"), "Largo", epSimple, 1, false},
                      {QT_TRANSLATE_NOOP("TChildWin", "Ancho"), "Ancho", epSimple, 1, false},
                      {QT_TRANSLATE_NOOP("TChildWin", "Cantidad"), "Cantidad", epSimple, 1, false},
                      {QT_TRANSLATE_NOOP("TChildWin", "Código"), "Codigo", epSimple, 1, false},
                      {QT_TRANSLATE_NOOP("TChildWin", "Descripción"), "Desc", epSimple, 1, false},
                      {QT_TRANSLATE_NOOP("TChildWin", "Activo"), "Activo", epSiNo, 1, true},
                      {QT_TRANSLATE_NOOP("TChildWin", "Puede rotar"), "PuedeRotar", epLista, 1, true},
                      {QT_TRANSLATE_NOOP("TChildWin", "Grupo"), "Grupo", epLista, 1, false},
                      {QT_TRANSLATE_NOOP("TChildWin", "Area"), "Area", epSoloLectura, 1, false},
                      {QT_TRANSLATE_NOOP("TChildWin", "Perímetro"), "Perimetro", epSoloLectura, 1, false},
                      {QT_TRANSLATE_NOOP("TChildWin", "Color"), "Color", epEllipsis, 1, false},
                      {QT_TRANSLATE_NOOP("TChildWin", "Distancia"), "Distancia", epLista, 1, true},
                      {QT_TRANSLATE_NOOP("TChildWin", "Margen"), "Margen", epLista, 1, true},
                      {QT_TRANSLATE_NOOP("TChildWin", "Solapar"), "Solapar", epLista, 1, true},
                      {QT_TRANSLATE_NOOP("TChildWin", "Otros datos"), "OtrosDatos", epEllipsis, 1, false},
                      {QT_TRANSLATE_NOOP("TChildWin", "Tapacantos"), nullptr, epCategoria, 0, false, -100},
                      {QT_TRANSLATE_NOOP("TChildWin", "Cinta Izq"), "CintaIzq", epLista, 1, false},
                      {QT_TRANSLATE_NOOP("TChildWin", "Cinta Der"), "CintaDer", epLista, 1, false},
                      {QT_TRANSLATE_NOOP("TChildWin", "Cinta Inf"), "CintaInf", epLista, 1, false},
                      {QT_TRANSLATE_NOOP("TChildWin", "Cinta Sup"), "CintaSup", epLista, 1, false},
                      {QT_TRANSLATE_NOOP("TChildWin", "Forma"), nullptr, epCategoria, 0, false, -101},
                      {QT_TRANSLATE_NOOP("TChildWin", "Ubicar"), "Forma.Ubicar", epSiNo, 1, true},
                      {QT_TRANSLATE_NOOP("TChildWin", "Sangría"), "Forma.Sangria", epLista, 1, true},
                      {QT_TRANSLATE_NOOP("TChildWin", "Rotación"), "Forma.Rotacion", epLista, 1, true},
                      {QT_TRANSLATE_NOOP("TChildWin", "Reflexión"), "Forma.Reflexion", epLista, 1, true},
                      {QT_TRANSLATE_NOOP("TChildWin", "Puzle"), "Forma.Puzle", epSiNo, 1, true},
                      {QT_TRANSLATE_NOOP("TChildWin", "Relleno"), "Forma.Relleno", epSiNo, 1, true},
                      {QT_TRANSLATE_NOOP("TChildWin", "Otros datos"), "Forma.OtrosDatos", epEllipsis, 1, false},
                      {QT_TRANSLATE_NOOP("TChildWin", "Resultados"), nullptr, epCategoria, 0, false},
                      {QT_TRANSLATE_NOOP("TChildWin", "Real"), "Real", epSoloLectura, 1, false},
                      {QT_TRANSLATE_NOOP("TChildWin", "Real vs Orden"), "RealVsOrden", epSoloLectura, 1, false},
                      {QT_TRANSLATE_NOOP("TChildWin", "Area total"), "AreaTotal", epSoloLectura, 1, false},
                      {QT_TRANSLATE_NOOP("TChildWin", "Perim total"), "PerimTotal", epSoloLectura, 1, false},
                      {QT_TRANSLATE_NOOP("TChildWin", "Aprov"), "Aprov", epSoloLectura, 1, false},
                      {QT_TRANSLATE_NOOP("TChildWin", "Costo total"), "CostoTotal", epSoloLectura, 1, false},
                      {QT_TRANSLATE_NOOP("TChildWin", "Costo neto"), "CostoNeto", epSoloLectura, 1, false},
                  });
  // Márgenes is both a heading and a property, with its four sides one level deeper. Dravos and
  // Piezas name no property: their codes -20 and -21 lead LeerItem to put their text together from
  // several values.
  CrearFilasInspector(InsMaterial, {
                         {QT_TRANSLATE_NOOP("TChildWin", "Formato"), nullptr, epCategoria, 0, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Largo"), "Largo", epSimple, 1, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Ancho"), "Ancho", epSimple, 1, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Cantidad"), "Cantidad", epSimple, 1, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Código"), "Codigo", epSimple, 1, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Descripción"), "Desc", epSimple, 1, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Activo"), "Activo", epSiNo, 1, true},
                         {QT_TRANSLATE_NOOP("TChildWin", "Costo"), "Costo", epSimple, 1, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Grupo"), "Grupo", epLista, 1, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Area"), "Area", epSoloLectura, 1, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Costo/uA"), "CostoUA", epSimple, 1, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Color"), "Color", epEllipsis, 1, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Márgenes"), "Margenes", epCategoria, 1, true},
                         {QT_TRANSLATE_NOOP("TChildWin", "Izquierdo"), "MargenIzq", epLista, 2, true},
                         {QT_TRANSLATE_NOOP("TChildWin", "Derecho"), "MargenDer", epLista, 2, true},
                         {QT_TRANSLATE_NOOP("TChildWin", "Inferior"), "MargenInf", epLista, 2, true},
                         {QT_TRANSLATE_NOOP("TChildWin", "Superior"), "MargenSup", epLista, 2, true},
                         {QT_TRANSLATE_NOOP("TChildWin", "Otros datos"), "OtrosDatos", epEllipsis, 1, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Resultados"), nullptr, epCategoria, 0, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Real"), "Real", epSoloLectura, 1, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Patrones"), "CantPatrones", epSoloLectura, 1, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Dravos"), nullptr, epSoloLectura, 1, false, -20},
                         {QT_TRANSLATE_NOOP("TChildWin", "Piezas"), nullptr, epSoloLectura, 1, false, -21},
                         {QT_TRANSLATE_NOOP("TChildWin", "Area total"), "AreaTotal", epSoloLectura, 1, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Area sobra"), "AreaSobra", epSoloLectura, 1, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Area reuti"), "AreaReuti", epSoloLectura, 1, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Aprov"), "Aprov", epSoloLectura, 1, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Sobra"), "Sobra", epSoloLectura, 1, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Reuti"), "Reuti", epSoloLectura, 1, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Costo total"), "CostoTotal", epSoloLectura, 1, false},
                     });
  // Titles do not always match property names: Cantidad is LongCantos here, though it is Cantidad
  // for pieces and materials. Code must look a row up by property and not by title.
  CrearFilasInspector(InsCinta, {
                      {QT_TRANSLATE_NOOP("TChildWin", "Tapacanto"), nullptr, epCategoria, 0, false},
                      {QT_TRANSLATE_NOOP("TChildWin", "Código"), "Codigo", epSimple, 1, false},
                      {QT_TRANSLATE_NOOP("TChildWin", "Descripción"), "Desc", epSimple, 1, false},
                      {QT_TRANSLATE_NOOP("TChildWin", "Costo/uC"), "Costo", epSimple, 1, false},
                      {QT_TRANSLATE_NOOP("TChildWin", "Otros datos"), "OtrosDatos", epEllipsis, 1, false},
                      {QT_TRANSLATE_NOOP("TChildWin", "Resultados"), nullptr, epCategoria, 0, false},
                      {QT_TRANSLATE_NOOP("TChildWin", "Cantos"), "TotalCantos", epSoloLectura, 1, false},
                      {QT_TRANSLATE_NOOP("TChildWin", "Cantidad"), "LongCantos", epSoloLectura, 1, false},
                      {QT_TRANSLATE_NOOP("TChildWin", "Costo total"), "CostoTotal", epSoloLectura, 1, false},
                  });
  CrearFilasInspector(InsGrupo, {
                      {QT_TRANSLATE_NOOP("TChildWin", "Característica"), nullptr, epCategoria, 0, false},
                      {QT_TRANSLATE_NOOP("TChildWin", "Código"), "Codigo", epSimple, 1, false},
                      {QT_TRANSLATE_NOOP("TChildWin", "Descripción"), "Desc", epSimple, 1, false},
                      {QT_TRANSLATE_NOOP("TChildWin", "Activo"), "Activo", epSiNo, 1, true},
                      {QT_TRANSLATE_NOOP("TChildWin", "Otros datos"), "OtrosDatos", epEllipsis, 1, false},
                      {QT_TRANSLATE_NOOP("TChildWin", "Herencia"), nullptr, epCategoria, 0, false},
                      {QT_TRANSLATE_NOOP("TChildWin", "Subgrupos"), "RefSubgrupos", epEllipsis, 1, false},
                      {QT_TRANSLATE_NOOP("TChildWin", "Combinación"), "Combinacion", epLista, 1, false},
                      {QT_TRANSLATE_NOOP("TChildWin", "Fórmula"), "Formula", epSoloLectura, 1, false},
                  });
}

// An item row: inherited values read "auto" while the job is in automatic mode.
std::string TChildWin::LeerItem(TObjeto *Obj, TPropiedad &P) {
  int32_t Codigo = P.GetIDUsuario();
  if (!Obj)
    return {};
  // These rows join several properties with " / ": two for -20, three for -21. If one of them
  // cannot be read the whole row is empty, so half a result is not shown.
  if (Codigo == -20 || Codigo == -21) {
    try {
      if (Codigo == -20)
        return Documento.FormatNum(Obj->GetProp(29).ComoDouble()) + " / " +
               Documento.FormatArea(Obj->GetProp(118).ComoDouble(), true);
      return Documento.FormatNum(Obj->GetProp(46).ComoDouble()) + " / " +
             Documento.FormatArea(Obj->GetProp(37).ComoDouble(), false) + " / " +
             Documento.FormatArea(Obj->GetProp(122).ComoDouble(), true);
    } catch (const std::exception &) {
      return {};
    }
  }
  // The remaining negative codes, such as -100 and -101 of two piece headings, have no value to
  // show.
  if (Codigo < 0)
    return {};
  // The destructor ends automatic mode on each way out, also when GetProp or Formato throws. It
  // sets the mode to false and does not bring back an earlier state, so the mode is expected to be
  // off on entry. The return text is built while the guard still lives, so reading and formatting
  // both see the mode on.
  struct TAuto {
    TVix &V;
    explicit TAuto(TVix &X) : V(X) { V.SetModoAuto(true); }
    ~TAuto() { V.SetModoAuto(false); }
  } Auto(Documento);
  try {
    return Documento.Formato(Codigo, Obj->GetProp(Codigo), P.GetNulos());
  } catch (const std::exception &) {
    return {}; // a value that cannot be read now shows nothing
  }
}

// The low byte alone selects the list, so an item's field gets the same values whatever object
// bits its code carries. A code with no case leaves Valores as the caller passed it.
void TChildWin::LeerListaItem(TPropiedad &P, std::vector<std::string> &Valores) {
  int32_t Codigo = P.GetIDUsuario();
  if (Codigo < 0)
    return;
  switch (Codigo & 0xFF) {
  case 127:
  case 168:
  case 178:
    Valores = {RSListaNo.Texto(), RSListaSi.Texto(), RSListaAuto.Texto()};
    break;
  case 8: case 9: case 10: case 11: case 121: case 144: case 173: case 176:
    Valores = {RSListaAuto.Texto()};
    break;
  case 53:
    // "Ninguno" takes the first place, so an entry's index equals the group's ID: index 0 is no
    // group, index 3 is group 3. The tape list below is built the same way.
    Valores = {RSListaNinguno.Texto()};
    for (int32_t I = 1; I <= Documento.GetGrupos()->Contador(); ++I)
      Valores.push_back(Documento.GetGrupos()->GetItem(I)->Referencia());
    break;
  case 54: case 55: case 56: case 57:
    Valores = {RSListaNinguno.Texto()};
    for (int32_t I = 1; I <= Documento.GetCintas()->Contador(); ++I)
      Valores.push_back(Documento.GetCintas()->GetItem(I)->Referencia());
    break;
  case 88:
    // In a bar job the list is cut to no rotation, without even "auto".
    if (Documento.GetEsBarras()) {
      Valores = {"0"};
    } else {
      Valores.assign(std::begin(Rotaciones), std::end(Rotaciones));
      Valores.push_back(RSListaAuto.Texto());
    }
    break;
  default:
    break;
  }
}

// Lists for the job's own rows. Codes without the mpConfig bit are left alone, and the field is
// taken from the low 16 bits, not from the low byte as in LeerListaItem.
void TChildWin::LeerListaVix(TPropiedad &P, std::vector<std::string> &Valores) {
  int32_t Codigo = P.GetIDUsuario();
  if (Codigo < 0 || !(Codigo & mpConfig))
    return;
  const TCadenas &C = Cadenas;
  switch (Codigo & 0xFFFF) {
  case 1:
    // The precisions offered depend on the job's unit of measure, and the remainder keeps the
    // index from 0 to 3. Case 7 below takes the first list whatever the unit.
    Valores.assign(C.Precisiones[static_cast<size_t>(Documento.GetUnidades()->GetTipoUM()) % 4].begin(),
                   C.Precisiones[static_cast<size_t>(Documento.GetUnidades()->GetTipoUM()) % 4].end());
    break;
  case 2: Valores.assign(C.Unidades.begin(), C.Unidades.end()); break;
  case 3: Valores.assign(C.SimbolosUM.begin(), C.SimbolosUM.end()); break;
  case 5: Valores.assign(C.SimbolosUC.begin(), C.SimbolosUC.end()); break;
  case 7: Valores.assign(C.Precisiones[0].begin(), C.Precisiones[0].end()); break;
  case 9: Valores.assign(C.TiposDravo.begin(), C.TiposDravo.end()); break;
  // The same angles as for an item but without "auto", which LeerListaItem adds to its own list.
  case 18:
    if (Documento.GetEsBarras())
      Valores = {"0"};
    else
      Valores.assign(std::begin(Rotaciones), std::end(Rotaciones));
    break;
  case 62: Valores.assign(C.CriteriosOpt.begin(), C.CriteriosOpt.end()); break;
  case 88: Valores = {RSListaAuto.Texto()}; break;
  default: break;
  }
}

// Offers values for the current node of the pattern, or for the root when no node is current.
// Directions depend on the cuts the node allows; pieces are offered for a final node alone.
// EscribirPatron has to understand the texts made here.
void TChildWin::LeerListaPatron(TPropiedad &P, std::vector<std::string> &Valores) {
  int32_t Codigo = P.GetIDUsuario();
  TPatron *Pat = PatronActual();
  TDravo *N = Pat ? Pat->GetActualORaiz() : nullptr;
  if (Codigo < 0 || !N)
    return;
  if (Codigo == MascaraProp("Dravo.Dir")) {
    // The index is shifted by one from the direction value. EscribirPatron compares with the same
    // shifted entries, so both must change together.
    if (N->CanCutVer())
      Valores.push_back(Cadenas.DirsDravo[ddVertical + 1]);
    if (N->CanCutHor())
      Valores.push_back(Cadenas.DirsDravo[ddHorizontal + 1]);
  } else if (Codigo == MascaraProp("Dravo.IDPieza") && N->GetEsFinal()) {
    TPiezas *Piezas = Documento.GetPiezas();
    for (int32_t I = 1; I <= Piezas->Contador(); ++I) {
      TPieza *Pz = Piezas->GetItem(I);
      if (!Pz->GetActivo())
        continue;
      // A piece may appear twice, as it is and turned; the turned entry is tried only when the
      // piece allows a 90 degree turn.
      for (bool Rotada : {false, true}) {
        if (Rotada && !Pz->GetRotar90())
          continue;
        double A = 0;
        try {
          A = Pz->GetMaximoAprov(N, Rotada);
        } catch (const std::exception &) {
          // A piece whose fit cannot be worked out counts as not fitting and is left out, without
          // stopping the list for the others.
          A = 0;
        }
        // A fit of 0.8345 for a piece with reference Mesa gives "Mesa %83.45", or "Mesa* %83.45"
        // when turned. The star and the " %" are what EscribirPatron looks for to get back to the
        // piece.
        if (A > 0)
          Valores.push_back(Pz->Referencia() + (Rotada ? "* %" : " %") + Rtl::FormatFloat("0.00", A * 100));
      }
    }
    // The sort is stable, so entries that compare as equal stay in piece order, with the unturned
    // one first.
    std::stable_sort(Valores.begin(), Valores.end(),
                     [](const std::string &X, const std::string &Y) { return CompararPorcentaje(X, Y) < 0; });
  }
}

// The pattern inspector's writes: the pattern's own rows, then the current node's.
void TChildWin::EscribirPatron(TPatron *Pat, int32_t Codigo, const std::string &Texto) {
  ComprobarEdicion();
  if (!Pat || Codigo < 1)
    return;
  // Without the mpDravo bit the code belongs to the pattern, which gets the text untrimmed. The
  // rest go to the current node, or to the root if there is none.
  if (!(Codigo & mpDravo)) {
    Pat->SetProp(Codigo, Variant(Texto));
    return;
  }
  TDravo *N = Pat->GetActualORaiz();
  if (!N)
    return;
  int32_t Num = Codigo & 0xFF;
  std::string T = Texto::Recortar(Texto);
  switch (Num) {
  case 84: { // direction
    // Takes the text from the list or the bare numbers 1 and -1. Anything else throws before the
    // node is cut.
    if (T == Cadenas.DirsDravo[ddVertical + 1] || T == "1")
      N->CutVertical(0);
    else if (T == Cadenas.DirsDravo[ddHorizontal + 1] || T == "-1")
      N->CutHorizontal(0);
    else
      throw EVix(RSValorPropIncorrecto.Texto());
    return;
  }
  case 85: { // the piece of a leaf
    // On a node that is not final the edit is dropped without an error. On a final one, empty text
    // clears the node.
    if (!N->GetEsFinal())
      return;
    if (T.empty()) {
      N->Clear();
      return;
    }
    int32_t ID = 0;
    char *Fin = nullptr;
    long Entero = std::strtol(T.c_str(), &Fin, 10);
    // The text is an ID only if all of it is a number other than zero: "12" is piece 12 and "-12"
    // the same piece turned. "12 %80.00" is not read to its end, so it goes on as a reference.
    if (Fin && *Fin == '\0' && Entero != 0) {
      ID = static_cast<int32_t>(Entero);
    } else {
      std::string Ref = T;
      if (size_t Pct = Ref.find('%'); Pct != std::string::npos) {
        // Cuts off the percentage that the list added, together with the space before it: "Mesa*
        // %83.45" becomes "Mesa*". Without that space the cut falls at the percent sign.
        size_t Corte = Ref.rfind(" %", Pct);
        Ref = Ref.substr(0, Corte == std::string::npos ? Pct : Corte);
      }
      Ref = Texto::Recortar(Ref);
      // A final star means turned. It is taken off before the search, since it is not part of the
      // reference, and comes back as a negative ID.
      bool Rotada = !Ref.empty() && Ref.back() == '*';
      if (Rotada)
        Ref = Texto::Recortar(Ref.substr(0, Ref.size() - 1));
      TItem *Pz = Ref.empty() ? nullptr : Documento.GetPiezas()->Buscar(Ref);
      if (!Pz)
        throw EVix(RSValorPropIncorrecto.Texto());
      ID = Rotada ? -Pz->GetID() : Pz->GetID();
    }
    // Covers typed numbers as well as references. The sign is ignored for the range: with 8
    // pieces, -8 is accepted and 9 throws.
    if (ID == 0 || std::abs(ID) > Documento.GetPiezas()->Contador())
      throw EVix(RSValorPropIncorrecto.Texto());
    N->DistribuirPieza(ID);
    return;
  }
  case 7: { // the block turned or not
    // Turning needs a piece in the node. The same piece is laid out again, with a negative ID for
    // turned and a positive one for not turned, the convention used for case 85.
    if (!N->GetEsPieza())
      return;
    bool Si = false;
    if (!TryTextoABool(T, Si))
      throw EVix(RSValorPropIncorrecto.Texto());
    int32_t ID = N->GetPieza()->GetID();
    N->DistribuirPieza(Si ? -ID : ID);
    return;
  }
  case 113: case 114: case 115: case 116:
    // These four fields are accepted only on a node that holds a piece, and the text goes in as a
    // whole number.
    if (!N->GetEsPieza())
      return;
    N->SetProp(Codigo, Variant(static_cast<int32_t>(Rtl::StrToInt(T))));
    return;
  default:
    N->SetProp(Codigo, Variant(Texto));
    return;
  }
}

// Fondo and Texto come in with the colours in use and are changed only when a rule applies, so a
// row without a cue keeps them. An exception while reading a value is swallowed: a missing colour
// must not stop the drawing of the row.
void TChildWin::ColorearItem(TObjeto *Obj, TPropiedad &P, QColor &Fondo, QColor &Texto) {
  int32_t Codigo = P.GetIDUsuario();
  if (!Obj || Codigo < 0)
    return;
  try {
    int32_t Num = Codigo & 0xFF;
    // Besides the low 16 bits, the code may carry only the piece and material bits, so field 21 of
    // other objects is not taken for a colour. A value of 0 leaves the background as it was.
    if (Num == 21 && !(Codigo & ~0xFFFF & ~(mpPieza | mpMaterial))) {
      int32_t C = static_cast<int32_t>(Obj->GetProp(21).ComoDouble());
      if (C != 0)
        Fondo = TLienzoQt::Color(C);
    } else if (Num == 33 && dynamic_cast<TPieza *>(Obj)) {
      // Red means fewer than ordered, blue more: against an order of 10, 8 is red and 12 is blue.
      // The margin of 1e-9 keeps a rounding error in the doubles from colouring an exact match.
      double Real = Obj->GetProp(33).ComoDouble(), Orden = Obj->GetProp(4).ComoDouble();
      if (Real < Orden - 1e-9)
        Texto = Qt::red;
      else if (Real > Orden + 1e-9)
        Texto = Qt::blue;
    } else if (Num == 52 && dynamic_cast<TPatron *>(Obj)) {
      // A pattern has no colour of its own here; the row takes the one of its material, if there
      // is a material and its colour is not 0.
      if (TMaterial *M = static_cast<TPatron *>(Obj)->GetMaterial())
        if (int32_t C = static_cast<int32_t>(M->GetProp(21).ComoDouble()); C != 0)
          Fondo = TLienzoQt::Color(C);
    }
  } catch (const std::exception &) {
  }
}

// Does its work only when the layout changes: DisposicionBarras remembers 0 or 1 from the last
// call. AplicarEntorno sets it to -1 to force a new pass, as it must after the masks have set
// visibility.
void TChildWin::AjustarVistaBarras(bool Barras) {
  if (DisposicionBarras == (Barras ? 1 : 0))
    return;
  DisposicionBarras = Barras ? 1 : 0;
  const TFieldSpace &Mascaras = Globales().Mascaras;
  // A field the user hid stays hidden; in a bar job these fields have no meaning.
  auto Visible = [&](uint32_t Clave, uint32_t Oculto) {
    // A bar job hides the field without looking at the mask, and the mask itself is not altered.
    // Leaving the bar layout can therefore bring back the user's choice; a field with no mask is
    // shown.
    if (Barras)
      return false;
    const TFieldConfig *M = Mascaras.Buscar(Clave);
    return !M || !M->TieneOpciones(Oculto);
  };
  auto Aplicar = [&](TMiInspector *Ins, TMiGrid *G, std::initializer_list<const char *> Nombres) {
    Ins->ComenzarActualizacion();
    for (const char *Nombre : Nombres) {
      int32_t Codigo = MascaraProp(Nombre);
      uint32_t Clave = static_cast<uint32_t>(Codigo) | static_cast<uint32_t>(Ins->Tag);
      // A name that has no row in this inspector is passed over, and its column with it.
      if (TPropiedad *P = Ins->PropiedadPorID(Codigo)) {
        P->SetVisible(Visible(Clave, TFieldConfig::foOcultoInspector));
        // The column holds the row's index and not its property code, so it is found by comparing
        // with Indice. Column 0 is skipped because it stands for no row. Row and column are hidden
        // by separate options of one mask.
        if (G)
          for (int32_t I = 1; I < G->Campos.Contador(); ++I)
            if (G->Campos[I]->GetIDUsuario() == P->Indice())
              G->Campos[I]->SetVisible(Visible(Clave, TFieldConfig::foOcultoRejilla));
      }
    }
    Ins->FinalizarActualizacion();
  };
  Aplicar(InsPieza, sgPiezas,
          {"Ancho", "PuedeRotar", "Perimetro", "PerimTotal", "CintaIzq", "CintaDer", "CintaInf", "CintaSup",
           "Forma.Ubicar", "Forma.Sangria", "Forma.Rotacion", "Forma.Reflexion", "Forma.Puzle", "Forma.Relleno",
           "Forma.OtrosDatos"});
  Aplicar(InsMaterial, sgMateriales, {"Ancho", "MargenInf", "MargenSup"});
  // This column is reached by its position, so moving the result columns means changing the 4
  // here. The count is tested first because the grid may have fewer columns.
  if (sgResultados->Campos.Contador() > 4) {
    uint32_t Clave = static_cast<uint32_t>(sgResultados->Campos[4]->GetIDUsuario()) | 0x200000u;
    sgResultados->Campos[4]->SetVisible(Visible(Clave, TFieldConfig::foOcultoRejilla));
  }
  // No grid is passed: the results columns hold field codes and not row indexes, so the search by
  // Indice would not work on them.
  Aplicar(InsPatron, nullptr, {"Dravo.CY", "Dravo.Rotar90", "Dravo.Ancho", "Dravo.OY", "Dravo.SY"});
  // The job's own rows follow the job's kind alone.
  InsVix->ComenzarActualizacion();
  // No mask is consulted for these rows, so they all come back when the job stops being a bar job.
  for (const char *Nombre : {"Config.oDravoMax", "Config.oNivelDravo", "Config.oRotarPiezas", "Config.oReflejarFormas",
                             "Config.oRotacionFormas", "Config.oAgarreFormas", "Config.oMargenInf",
                             "Config.oMargenSup", "Config.oAnchoReuti", "CostoTotal", "CostoCintas"})
    if (TPropiedad *P = InsVix->PropiedadPorID(MascaraProp(Nombre)))
      P->SetVisible(!Barras);
  InsVix->FinalizarActualizacion();
  AjustarBarras();
}

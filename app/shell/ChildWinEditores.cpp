// ChildWinEditores.cpp - the job window while a graphic editor edits one of
// its objects: the editor in place of the sheets, and the shape and contour
// inspectors that follow the editor's selection.
#include "shell/ChildWin.h"

#include "editors/DibScreen.h"
#include "editors/EditorUbi.h"
#include "grid/Inspector.h"
#include "shell/CajaPintura.h"
#include "shell/FilasInspector.h"

#include "geometry/Contorno.h"
#include "geometry/Dibujo.h"
#include "geometry/Forma.h"
#include "geometry/Polo.h"
#include "geometry/RefCon.h"
#include "geometry/Segmento.h"
#include "geometry/Ubi.h"
#include "model/Cadenas.h"
#include "model/Pieza.h"
#include "model/Recursos.h"
#include "model/Rtl.h"
#include "model/Totales.h"
#include "model/UbiVix.h"
#include "model/VixGeometria.h"
#include "model/VixProps.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"

#include <QMimeData>
#include <QStyle>
#include <QSplitter>
#include <QTabWidget>

#include <algorithm>
#include <numeric>

namespace {

const TCadenaRecurso RSPolosSeleccionados{"RSPolosSeleccionados", "%d seleccionados"};

// The angle properties take degrees in the inspector and store radians.
bool EsAngulo(int32_t Codigo) {
  const int32_t N = Codigo & 0xFF;
  return (N >= 131 && N <= 134) || N == 163 || N == 164;
}

// Rows of the contour inspector that the shape editor's selected points
// (segments) or selected references answer, when it has any.
bool DePuntos(int32_t Codigo) { return Codigo > 0 && (Codigo & mpSegmento); }
bool DeRefs(int32_t Codigo) { return Codigo > 0 && (Codigo & mpRefCon) && !(Codigo & mpSegmento); }

// Computed rows of the shape inspector.
enum : int32_t { cfPieza = -2, cfContornos = -3 };

// The inspector lists the distinct objects given, in first-seen order, all selected.
template <typename T> void Listar(TMiInspector *Ins, const std::vector<T *> &Objetos, const char *Clase) {
  std::vector<T *> Distintos;
  for (T *O : Objetos)
    if (O && std::find(Distintos.begin(), Distintos.end(), O) == Distintos.end())
      Distintos.push_back(O);
  if (Distintos.empty()) {
    Ins->SetContadorObjetos(0);
    return;
  }
  const auto N = static_cast<int32_t>(Distintos.size());
  Ins->SetContadorObjetos(0);
  Ins->SetContadorObjetos(N);
  for (int32_t I = 0; I < N; ++I)
    Ins->SetObjeto(I + 1, Distintos[static_cast<size_t>(I)], Clase);
  Ins->SeleccionarRango(1, N);
  Ins->RefrescarValores();
}

// The job in automatic mode while a value is read: inherited values read "auto".
struct TModoAuto {
  TVix &V;
  explicit TModoAuto(TVix &X) : V(X) { V.SetModoAuto(true); }
  ~TModoAuto() { V.SetModoAuto(false); }
};

} // namespace

void TChildWin::CrearFilasFormas() {
  CrearFilasInspector(InsForma, {
                                    {QT_TRANSLATE_NOOP("TChildWin", "Forma"), nullptr, epCategoria, 0, false},
                                    {QT_TRANSLATE_NOOP("TChildWin", "Ubicar"), "Ubicar", epSiNo, 1, true},
                                    {QT_TRANSLATE_NOOP("TChildWin", "Sangría"), "Sangria", epLista, 1, true},
                                    {QT_TRANSLATE_NOOP("TChildWin", "Rotación"), "Rotacion", epLista, 1, true},
                                    {QT_TRANSLATE_NOOP("TChildWin", "Reflexión"), "Reflexion", epLista, 1, true},
                                    {QT_TRANSLATE_NOOP("TChildWin", "Puzle"), "Puzle", epSiNo, 1, true},
                                    {QT_TRANSLATE_NOOP("TChildWin", "Relleno"), "Relleno", epSiNo, 1, true},
                                    {QT_TRANSLATE_NOOP("TChildWin", "Copias en puzle"), "MulPuzle", epSimple, 1, true},
                                    {QT_TRANSLATE_NOOP("TChildWin", "Copias en relleno"), "MulRelleno", epSimple, 1, true},
                                    {QT_TRANSLATE_NOOP("TChildWin", "Otros datos"), "OtrosDatos", epEllipsis, 1, false},
                                    {QT_TRANSLATE_NOOP("TChildWin", "Medidas"), nullptr, epCategoria, 0, false},
                                    {QT_TRANSLATE_NOOP("TChildWin", "Pieza"), nullptr, epSoloLectura, 1, false, cfPieza},
                                    {QT_TRANSLATE_NOOP("TChildWin", "Contornos"), nullptr, epSoloLectura, 1, false, cfContornos},
                                    {QT_TRANSLATE_NOOP("TChildWin", "Largo"), "Largo", epSoloLectura, 1, false},
                                    {QT_TRANSLATE_NOOP("TChildWin", "Ancho"), "Ancho", epSoloLectura, 1, false},
                                    {QT_TRANSLATE_NOOP("TChildWin", "Area"), "Area", epSoloLectura, 1, false},
                                    {QT_TRANSLATE_NOOP("TChildWin", "Perímetro"), "Perimetro", epSoloLectura, 1, false},
                                });
  CrearFilasInspector(
      InsCon, {
                  {QT_TRANSLATE_NOOP("TChildWin", "Contorno"), nullptr, epCategoria, 0, false},
                  {QT_TRANSLATE_NOOP("TChildWin", "Tipo"), "TipoTopol", epLista, 1, true},
                  {QT_TRANSLATE_NOOP("TChildWin", "Aproximación"), "AproxLineal", epLista, 1, true},
                  {QT_TRANSLATE_NOOP("TChildWin", "Orientación"), "Orientacion", epSoloLectura, 1, true},
                  {QT_TRANSLATE_NOOP("TChildWin", "Copias"), "Instancias", epSoloLectura, 1, false},
                  {QT_TRANSLATE_NOOP("TChildWin", "Largo"), "Largo", epSoloLectura, 1, false},
                  {QT_TRANSLATE_NOOP("TChildWin", "Ancho"), "Ancho", epSoloLectura, 1, false},
                  {QT_TRANSLATE_NOOP("TChildWin", "Area"), "Area", epSoloLectura, 1, false},
                  {QT_TRANSLATE_NOOP("TChildWin", "Perímetro"), "Perimetro", epSoloLectura, 1, false},
                  {QT_TRANSLATE_NOOP("TChildWin", "Otros datos"), "OtrosDatos", epEllipsis, 1, false},
                  {QT_TRANSLATE_NOOP("TChildWin", "Figura estándar"), nullptr, epCategoria, 0, false},
                  {QT_TRANSLATE_NOOP("TChildWin", "Tipo"), "TipoStd", epSoloLectura, 1, true},
                  {QT_TRANSLATE_NOOP("TChildWin", "Largo"), "StdLargo", epSoloLectura, 1, false},
                  {QT_TRANSLATE_NOOP("TChildWin", "Ancho"), "StdAncho", epSoloLectura, 1, false},
                  {QT_TRANSLATE_NOOP("TChildWin", "Radio"), "StdRadio", epSoloLectura, 1, false},
                  {QT_TRANSLATE_NOOP("TChildWin", "Ángulo de dirección"), "StdAngDir", epSoloLectura, 1, false},
                  {QT_TRANSLATE_NOOP("TChildWin", "Ángulo incluido"), "StdAngInc", epSoloLectura, 1, false},
                  {QT_TRANSLATE_NOOP("TChildWin", "Segmentos"), "Segmento.IDActual", epIterador, 0, false},
                  {QT_TRANSLATE_NOOP("TChildWin", "Tipo"), "Segmento.TipoSeg", epSoloLectura, 1, true},
                  {"X", "Segmento.X", epSimple, 1, true},
                  {"Y", "Segmento.Y", epSimple, 1, true},
                  {QT_TRANSLATE_NOOP("TChildWin", "Longitud"), "Segmento.Longitud", epSoloLectura, 1, false},
                  {QT_TRANSLATE_NOOP("TChildWin", "Ángulo incluido"), "Segmento.AngInc", epSimple, 1, false},
                  {QT_TRANSLATE_NOOP("TChildWin", "Curvatura"), "Segmento.Curvatura", epSimple, 1, false},
                  {QT_TRANSLATE_NOOP("TChildWin", "Radio"), "Segmento.Radio", epSoloLectura, 1, false},
                  {QT_TRANSLATE_NOOP("TChildWin", "Centro"), "Segmento.Centro", epSoloLectura, 1, false},
                  {QT_TRANSLATE_NOOP("TChildWin", "Referencias"), "RefCon.IDActual", epIterador, 0, false},
                  {QT_TRANSLATE_NOOP("TChildWin", "Activo"), "RefCon.Activo", epSiNo, 1, true},
                  {QT_TRANSLATE_NOOP("TChildWin", "Tipo"), "RefCon.TipoRCon", epSoloLectura, 1, true},
                  {"X", "RefCon.X", epSimple, 1, true},
                  {"Y", "RefCon.Y", epSimple, 1, true},
                  {QT_TRANSLATE_NOOP("TChildWin", "Ángulo"), "RefCon.AngMat", epSimple, 1, false},
                  {"IX", "RefCon.IX", epSimple, 1, false},
                  {"IY", "RefCon.IY", epSimple, 1, false},
                  {"CX", "RefCon.CX", epSimple, 1, false},
                  {"CY", "RefCon.CY", epSimple, 1, false},
                  {QT_TRANSLATE_NOOP("TChildWin", "Cantidad"), "RefCon.Cantidad", epSimple, 1, false},
                  {QT_TRANSLATE_NOOP("TChildWin", "Radio"), "RefCon.Radio", epSimple, 1, false},
                  {QT_TRANSLATE_NOOP("TChildWin", "Ángulo inicial"), "RefCon.AngIni", epSimple, 1, false},
                  {QT_TRANSLATE_NOOP("TChildWin", "Ángulo de paso"), "RefCon.AngInc", epSimple, 1, false},
                  {QT_TRANSLATE_NOOP("TChildWin", "Rotar copias"), "RefCon.RotarObj", epSiNo, 1, true},
              });
  AjustarAnchoNombres({InsForma, InsCon});
}

void TChildWin::AjustarAnchoNombres(std::initializer_list<TMiInspector *> Inspectores) {
  // Wide enough for the longest caption at its level, in the font in use.
  int Ancho = 0;
  for (TMiInspector *Ins : Inspectores)
    for (int32_t I = 0; I < Ins->ContadorPropiedades(); ++I) {
      TPropiedad *P = Ins->Propiedad(I);
      QFont F = Ins->Grid()->font();
      F.setBold(P->GetEstilo() == epCategoria);
      Ancho = std::max(Ancho, QFontMetrics(F).horizontalAdvance(Ins->TituloVisible(P->GetNombre())) +
                                  P->Sangria() + 12);
    }
  for (TMiInspector *Ins : Inspectores)
    Ins->SetAnchoNombres(Ancho);
}

int TChildWin::AnchoInspectorEditor() const {
  // The captions, a value such as a point's two coordinates, the scroll bar.
  QWidget *Ins = Acoplado && Acoplado->objectName() == "EditorUbi" ? static_cast<QWidget *>(InsUbi)
                                                                   : static_cast<QWidget *>(InsCon);
  const auto *I = static_cast<TMiInspector *>(Ins);
  return I->Grid()->columnWidth(0) + I->fontMetrics().horizontalAdvance("(00000.00, 00000.00)") +
         style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 24;
}

std::string TChildWin::LeerSeleccion(TPropiedad &P, const std::vector<TObjeto *> &Objetos) {
  const int32_t Codigo = P.GetIDUsuario();
  if ((Codigo & 0xFF) == 76 || Objetos.empty())
    return {};
  TModoAuto Auto(Documento);
  std::string Valor;
  for (size_t I = 0; I < Objetos.size(); ++I) {
    std::string T;
    try {
      T = Documento.Formato(Codigo, Objetos[I]->GetProp(Codigo), P.GetNulos());
    } catch (const std::exception &) {
    }
    if (I == 0)
      Valor = T;
    else if (T != Valor)
      return {};
  }
  return Valor;
}

void TChildWin::EscribirSeleccion(TPropiedad &P, const std::string &Texto, const std::vector<TObjeto *> &Objetos) {
  const int32_t Codigo = P.GetIDUsuario();
  for (TObjeto *O : Objetos)
    if (EsAngulo(Codigo))
      O->SetProp(Codigo, Variant(radian(StringToFloat(Texto))));
    else
      EscribirPropiedad(O, Codigo, Texto);
}

std::vector<TObjeto *> TChildWin::SeleccionEditor(int32_t Codigo) const {
  std::vector<TObjeto *> Objetos;
  if (DePuntos(Codigo) && PuntosEditados)
    for (TSegmento *S : PuntosEditados())
      Objetos.push_back(S);
  else if (DeRefs(Codigo) && RefsEditadas)
    for (TRefCon *R : RefsEditadas())
      Objetos.push_back(R);
  return Objetos;
}

void TChildWin::EscribirForma(TObjeto *Obj, TPropiedad &P, const std::string &Valor) {
  const int32_t Codigo = P.GetIDUsuario();
  if (EsAngulo(Codigo))
    Obj->SetProp(Codigo, Variant(radian(StringToFloat(Valor))));
  else
    EscribirPropiedad(Obj, Codigo, Valor);
}

void TChildWin::EnlazarInspectoresForma() {
  if (InsForma->ContadorPropiedades() == 0)
    CrearFilasFormas();
  for (TMiInspector *Ins : {InsForma, InsCon}) {
    Ins->AlAsignarObj = [](TObjeto *Obj, std::string &Desc) {
      if (auto *Item = dynamic_cast<TItem *>(Obj))
        Desc = Item->Referencia();
    };
    // Moving along the segments or references changes nothing to undo;
    // any other write is one undo step of the editor, its command ended first.
    Ins->ComienzaEscritura = [this](TPropiedad &P) {
      ComprobarEdicion();
      if ((P.GetIDUsuario() & 0xFF) != 76 && AntesEscribirForma)
        AntesEscribirForma();
      Documento.ComenzarActualizacion();
    };
    Ins->FinalizaEscritura = [this](TPropiedad &) { Documento.FinalizarActualizacion(); };
    Ins->AlPulsarOpciones = [this, Ins](TPropiedad &P) { PulsarOpciones(Ins, P); };
  }

  InsForma->AlLeerProp = [this](TObjeto *Obj, TPropiedad &P, std::string &Valor) {
    Valor.clear();
    auto *F = dynamic_cast<TForma *>(Obj);
    if (!F)
      return;
    switch (P.GetIDUsuario()) {
    case cfPieza:
      if (F->GetPieza())
        Valor = F->GetPieza()->Referencia();
      return;
    case cfContornos:
      Valor = std::to_string(F->GetContornos()->Contador());
      return;
    default:
      Valor = LeerItem(Obj, P);
    }
  };
  InsForma->AlLeerLista = [this](TPropiedad &P, std::vector<std::string> &V) { LeerListaItem(P, V); };
  InsForma->AlEscribirProp = [this](TObjeto *Obj, TPropiedad &P, const std::string &Valor) {
    EscribirForma(Obj, P, Valor);
  };
  InsForma->AlActualizar = [this] {
    if (pcInspector->currentIndex() == tbForma)
      pbPreview->update();
  };
  InsForma->AlSeleccionarObj = [this](TObjeto *Obj) {
    auto *F = dynamic_cast<TForma *>(Obj);
    TAutoCole *Formas = Documento.GetFormas();
    const int32_t ID = F ? Formas->PosicionDe(F) : 0;
    if (Formas->GetIDActual() != ID)
      Formas->SetIDActual(ID);
    // The shape being edited brings its contours into the contour inspector.
    if (F && FormaEditada && FormaEditada() == F && !(RefsEditadas && !RefsEditadas().empty()))
      CargarInspector(InsCon, F->GetContornos());
  };

  InsCon->AlLeerProp = [this](TObjeto *Obj, TPropiedad &P, std::string &Valor) {
    const int32_t Codigo = P.GetIDUsuario();
    if (const std::vector<TObjeto *> Sel = SeleccionEditor(Codigo); !Sel.empty()) {
      Valor = LeerSeleccion(P, Sel);
      return;
    }
    Valor = LeerItem(Obj, P);
  };
  InsCon->AlEscribirProp = [this](TObjeto *Obj, TPropiedad &P, const std::string &Valor) {
    const int32_t Codigo = P.GetIDUsuario();
    if ((Codigo & 0xFF) != 76)
      if (const std::vector<TObjeto *> Sel = SeleccionEditor(Codigo); !Sel.empty()) {
        // Every selected point or reference once, whatever contours are listed.
        if (Obj == InsCon->GetObjeto(InsCon->Primero()))
          EscribirSeleccion(P, Valor, Sel);
        return;
      }
    EscribirForma(Obj, P, Valor);
  };
  InsCon->AlLeerLista = [this](TPropiedad &P, std::vector<std::string> &V) {
    // The contour's kind by name; its approximation "auto" as the items' lists give it.
    if ((P.GetIDUsuario() & 0xFF) == 145 && !(P.GetIDUsuario() & (mpSegmento | mpRefCon)))
      V.assign(Cadenas.TiposTopol.begin(), Cadenas.TiposTopol.end());
    else
      LeerListaItem(P, V);
  };
  InsCon->AlIterar = [this](TObjeto *Obj, TPropiedad &P, int32_t &Pos, int32_t &Max) {
    Pos = Max = 0;
    auto *C = dynamic_cast<TContorno *>(Obj);
    if (!C)
      return;
    const int32_t Codigo = P.GetIDUsuario();
    if (DePuntos(Codigo)) {
      Max = C->GetUltimo();
      Pos = HayPuntosSeleccionados && HayPuntosSeleccionados() ? 0 : C->GetSegmentos()->GetIDActual();
    } else if (DeRefs(Codigo)) {
      Max = C->GetRefs()->Contador();
      Pos = RefsEditadas && !RefsEditadas().empty() ? 0 : C->GetRefs()->GetIDActual();
    }
  };
  InsCon->AlMostrarProp = [this](TObjeto *, TPropiedad &P, std::string &Valor) {
    const int32_t Codigo = P.GetIDUsuario();
    if ((Codigo & 0xFF) != 76)
      return;
    if (const size_t N = SeleccionEditor(Codigo).size(); N > 0)
      Valor = Rtl::Fmt(RSPolosSeleccionados.Texto(), static_cast<int64_t>(N));
  };
  InsCon->AlSeleccionarObj = [this](TObjeto *Obj) {
    SegmentoResaltado = nullptr;
    if (auto *C = dynamic_cast<TContorno *>(Obj)) {
      if (TCole *Cole = C->GetCole(); Cole && Cole->GetIDActual() != C->GetID())
        Cole->SetIDActual(C->GetID());
      for (TCole *Hijos : {static_cast<TCole *>(C->GetSegmentos()), static_cast<TCole *>(C->GetRefs())})
        if (Hijos->GetIDActual() < 1 && Hijos->Contador() > 0)
          Hijos->SetIDActual(1);
    }
    if (pcInspector->currentIndex() == tbContorno)
      pbPreview->update();
  };
  InsCon->AlActualizar = [this] {
    if (pcInspector->currentIndex() == tbContorno)
      pbPreview->update();
  };
}

void TChildWin::CargarInspector(TMiInspector *Ins, TCole *Cole) {
  const int32_t N = Cole ? Cole->Contador() : 0;
  Ins->SetContadorObjetos(0);
  Ins->SetContadorObjetos(N);
  for (int32_t I = 1; I <= N; ++I) {
    TItem *Item = Cole->GetItem(I);
    Ins->SetObjeto(I, Item, Item->ClassName());
  }
  if (N == 0)
    return;
  // The collection's current item is the one shown; with none, the first.
  const int32_t Actual = Cole->GetIDActual() >= 1 ? Cole->GetIDActual() : 1;
  Ins->SeleccionarRango(Actual, Actual);
  Ins->RefrescarValores();
}

void TChildWin::RecargarContornos() {
  TForma *F = FormaEditada ? FormaEditada() : nullptr;
  if (!F)
    return;
  std::vector<TContorno *> Contornos;
  if (RefsEditadas)
    for (TRefCon *R : RefsEditadas())
      Contornos.push_back(R->GetContorno());
  if (Contornos.empty())
    CargarInspector(InsCon, F->GetContornos());
  else
    Listar(InsCon, Contornos, "TContorno");
}

void TChildWin::AcoplarEditor(QWidget *Editor) {
  if (Acoplado == Editor)
    return;
  if (Acoplado)
    DesacoplarEditor(Acoplado);
  Acoplado = Editor;
  EnlazarInspectoresForma();
  if (Editor->objectName() == "EditorUbi" && InsUbi->ContadorPropiedades() == 0)
    EnlazarInspectorUbi();
  // The editor stands where the sheets stood. The split is the editor's own:
  // the window's comes back when the editor goes, whatever was dragged meanwhile.
  TamanosVistas = spInspector->sizes();
  const int Total = std::accumulate(TamanosVistas.begin(), TamanosVistas.end(), 0);
  const int AnchoVistas = TamanosVistas.value(spInspector->indexOf(pnInspector));
  const int32_t Indice = spInspector->indexOf(pcVistas);
  pcVistas->hide();
  spInspector->insertWidget(Indice < 0 ? 0 : Indice, Editor);
  Editor->show();
  if (pnInspector->isVisibleTo(this)) {
    const int Ancho =
        std::min(Total / 2, AnchoInspectorSuyo > 0 ? AnchoInspectorSuyo
                                                   : std::max(AnchoVistas, AnchoInspectorEditor()));
    QList<int> T;
    for (int I = 0; I < spInspector->count(); ++I)
      T << (spInspector->widget(I) == Editor ? Total - Ancho : spInspector->widget(I) == pnInspector ? Ancho : 0);
    spInspector->setSizes(T);
  }
  PestanaAntesEditor = pcInspector->currentIndex();
  // The placement editor shows its placement and the shapes to drop.
  const bool Ubi = Editor->objectName() == "EditorUbi";
  for (int32_t I = 0; I < NumPestanas; ++I)
    pcInspector->setTabVisible(I, I == tbForma || I == (Ubi ? tbUbi : tbContorno));
  pcInspector->setCurrentIndex(Ubi ? tbUbi : tbForma);
}

void TChildWin::DesacoplarEditor(QWidget *Editor) {
  if (Acoplado != Editor || !Editor)
    return;
  Acoplado = nullptr;
  if (const int I = spInspector->indexOf(pnInspector); I >= 0 && pnInspector->isVisibleTo(this))
    AnchoInspectorSuyo = spInspector->sizes().value(I);
  Editor->hide();
  Editor->setParent(nullptr);
  pcVistas->show();
  if (TamanosVistas.size() == spInspector->count())
    spInspector->setSizes(TamanosVistas);
  InsForma->SetContadorObjetos(0);
  InsCon->SetContadorObjetos(0);
  InsUbi->SetContadorObjetos(0);
  AplicarInspectores();
  if (PestanaAntesEditor >= 0)
    pcInspector->setCurrentIndex(PestanaAntesEditor);
  PestanaAntesEditor = -1;
}

void TChildWin::InspeccionarForma(TForma *Forma) {
  if (!Forma) {
    InsForma->SetContadorObjetos(0);
    return;
  }
  if (InsForma->ContadorPropiedades() == 0)
    CrearFilasFormas();
  InsForma->SetContadorObjetos(0);
  InsForma->SetContadorObjetos(1);
  InsForma->SetObjeto(1, Forma, "TForma");
  InsForma->SeleccionarRango(1, 1);
  InsForma->RefrescarValores();
}

void TChildWin::InspeccionarContornos(const std::vector<TContorno *> &Contornos) {
  if (InsCon->ContadorPropiedades() == 0)
    CrearFilasFormas();
  TLoteCambios Lote(&Documento);
  Listar(InsCon, Contornos, "TContorno");
}

void TChildWin::InspeccionarFormasVix() {
  if (InsForma->ContadorPropiedades() == 0)
    CrearFilasFormas();
  std::vector<TForma *> Formas;
  for (int32_t I = 1; I <= Documento.GetPiezas()->Contador(); ++I)
    if (TForma *F = Documento.GetPieza(I)->GetForma())
      Formas.push_back(F);
  Listar(InsForma, Formas, "TForma");
}

int32_t TChildWin::FormasListadas() const { return InsForma->GetContadorObjetos(); }

std::vector<TForma *> TChildWin::FormasInspeccionadas() const {
  std::vector<TForma *> Formas;
  if (InsForma->HaySeleccion())
    for (int32_t I = InsForma->Primero(); I <= InsForma->Ultimo(); ++I)
      if (auto *F = dynamic_cast<TForma *>(InsForma->GetObjeto(I)))
        Formas.push_back(F);
  return Formas;
}

// --- The placement inspector while the placement editor edits ----------------------------------------

void TChildWin::EnlazarInspectorUbi() {
  CrearFilasInspector(InsUbi, {
                          {QT_TRANSLATE_NOOP("TChildWin", "General"), nullptr, epCategoria, 0, false},
                          {QT_TRANSLATE_NOOP("TChildWin", "Activo"), "Activo", epSiNo, 1, true},
                          {QT_TRANSLATE_NOOP("TChildWin", "Area"), nullptr, epSoloLectura, 1, false, -2},
                          {QT_TRANSLATE_NOOP("TChildWin", "Otros datos"), "OtrosDatos", epEllipsis, 1, false},
                          {QT_TRANSLATE_NOOP("TChildWin", "Ubicación"), nullptr, epCategoria, 0, false},
                          {QT_TRANSLATE_NOOP("TChildWin", "OX"), "OX", epSoloLectura, 1, true},
                          {QT_TRANSLATE_NOOP("TChildWin", "OY"), "OY", epSoloLectura, 1, true},
                          {QT_TRANSLATE_NOOP("TChildWin", "Largo"), "Largo", epSoloLectura, 1, true},
                          {QT_TRANSLATE_NOOP("TChildWin", "Ancho"), "Ancho", epSoloLectura, 1, true},
                          {QT_TRANSLATE_NOOP("TChildWin", "Polos"), "Polo.IDActual", epIterador, 1, false},
                          {QT_TRANSLATE_NOOP("TChildWin", "ID"), "Polo.ID", epSoloLectura, 2, false},
                          {QT_TRANSLATE_NOOP("TChildWin", "Activo"), "Polo.Activo", epSiNo, 2, true},
                          {QT_TRANSLATE_NOOP("TChildWin", "IDPuzle"), "Polo.IDPuzle", epSimple, 2, false},
                          {"X", "Polo.X", epSimple, 2, true},
                          {"Y", "Polo.Y", epSimple, 2, true},
                          {QT_TRANSLATE_NOOP("TChildWin", "Rotación"), "Polo.Rotacion", epSimple, 2, true},
                          {QT_TRANSLATE_NOOP("TChildWin", "Reflexión"), "Polo.Reflexion", epSiNo, 2, true},
                          {QT_TRANSLATE_NOOP("TChildWin", "Forma"), "Polo.Forma", epSoloLectura, 2, false},
                          {QT_TRANSLATE_NOOP("TChildWin", "Rect"), "Polo.Rect", epSoloLectura, 2, false},
                          {QT_TRANSLATE_NOOP("TChildWin", "Centro"), "Polo.Centro", epSoloLectura, 2, false},
                          {QT_TRANSLATE_NOOP("TChildWin", "Tipo"), "Polo.TipoPolo", epSoloLectura, 2, false},
                          {QT_TRANSLATE_NOOP("TChildWin", "IX"), "Polo.IX", epSimple, 2, false},
                          {QT_TRANSLATE_NOOP("TChildWin", "IY"), "Polo.IY", epSimple, 2, false},
                          {QT_TRANSLATE_NOOP("TChildWin", "CX"), "Polo.CX", epSimple, 2, false},
                          {QT_TRANSLATE_NOOP("TChildWin", "CY"), "Polo.CY", epSimple, 2, false},
                          {QT_TRANSLATE_NOOP("TChildWin", "Resultados"), nullptr, epCategoria, 0, false},
                          {QT_TRANSLATE_NOOP("TChildWin", "Formas"), nullptr, epSoloLectura, 1, false, -3},
                          {QT_TRANSLATE_NOOP("TChildWin", "Aprov"), "Aprov", epSoloLectura, 1, false},
                          {QT_TRANSLATE_NOOP("TChildWin", "Aprov área"), "AprovArea", epSoloLectura, 1, false},
                      });
  // A pole row reads the common value of the editor's selected poles, or
  // the current pole's when none is selected.
  const auto EsPolo = [](int32_t C) { return C > 0 && (C & mpPolo) && (C & 0xFF) != 76; };
  InsUbi->AlAsignarObj = [](TObjeto *Obj, std::string &Desc) {
    if (auto *Item = dynamic_cast<TItem *>(Obj))
      Desc = Item->Referencia();
  };
  InsUbi->AlLeerProp = [this, EsPolo](TObjeto *Obj, TPropiedad &P, std::string &Valor) {
    Valor.clear();
    auto *U = dynamic_cast<TUbi *>(Obj);
    if (!U)
      return;
    const int32_t C = P.GetIDUsuario();
    if (C == -3) {
      Valor = std::to_string(U->GetTotalFormas()) + " / " + Documento.FormatArea(U->GetAreaMed(), false) + " / " +
              Documento.FormatArea(U->GetLongitud(), true) + " / " + U->GetListaFormas();
      return;
    }
    if (C == -2) {
      Valor = Documento.FormatMedida(U->GetLargoArea()) + " X " + Documento.FormatMedida(U->GetAnchoArea());
      return;
    }
    const std::vector<TPolo *> Sel = PolosSeleccionados();
    if (!EsPolo(C) || Sel.empty()) {
      Valor = LeerPropiedad(Obj, P);
      return;
    }
    const int32_t Propia = C & ~mpPolo;
    for (size_t I = 0; I < Sel.size(); ++I) {
      std::string T;
      try {
        T = Documento.Formato(Propia, Sel[I]->GetProp(Propia), P.GetNulos());
      } catch (const std::exception &) {
      }
      if (I == 0)
        Valor = T;
      else if (T != Valor) {
        Valor.clear();
        return;
      }
    }
  };
  InsUbi->AlEscribirProp = [this, EsPolo](TObjeto *Obj, TPropiedad &P, const std::string &Valor) {
    const int32_t C = P.GetIDUsuario();
    const std::vector<TPolo *> Sel = PolosSeleccionados();
    if (!EsPolo(C) || Sel.empty()) {
      EscribirPropiedad(Obj, C, Valor);
      return;
    }
    for (TPolo *Polo : Sel)
      EscribirPropiedad(Polo, C & ~mpPolo, Valor);
  };
  InsUbi->ComienzaEscritura = [this](TPropiedad &P) {
    ComprobarEdicion();
    // Moving along the poles changes nothing to undo.
    if ((P.GetIDUsuario() & 0xFF) != 76 && AntesEscribirForma)
      AntesEscribirForma();
    Documento.ComenzarActualizacion();
  };
  InsUbi->FinalizaEscritura = [this](TPropiedad &) { Documento.FinalizarActualizacion(); };
  InsUbi->AlIterar = [this](TObjeto *Obj, TPropiedad &, int32_t &Pos, int32_t &Max) {
    auto *U = dynamic_cast<TUbi *>(Obj);
    Max = U ? U->GetPolos()->Contador() : 0;
    Pos = !U || !PolosSeleccionados().empty() ? 0 : U->GetPolos()->GetIDActual();
  };
  InsUbi->AlMostrarProp = [this](TObjeto *, TPropiedad &P, std::string &Valor) {
    if ((P.GetIDUsuario() & 0xFF) != 76)
      return;
    if (const size_t N = PolosSeleccionados().size(); N > 0)
      Valor = Rtl::Fmt(RSPolosSeleccionados.Texto(), static_cast<int64_t>(N));
  };
  AjustarAnchoNombres({InsUbi});
}

void TChildWin::InspeccionarUbi(TUbi *Ubi) {
  if (InsUbi->ContadorPropiedades() == 0)
    EnlazarInspectorUbi();
  if (!Ubi) {
    InsUbi->SetContadorObjetos(0);
    return;
  }
  InsUbi->SetContadorObjetos(1);
  InsUbi->SetObjeto(1, Ubi, "TUbi");
  InsUbi->SeleccionarRango(1, 1);
  InsUbi->RefrescarValores();
  InspeccionarFormasVix();
}

void TChildWin::InspeccionarFormasPolos(const std::vector<TPolo *> &Polos) {
  std::vector<TForma *> Formas;
  for (TPolo *P : Polos)
    if (P)
      Formas.push_back(P->GetForma());
  {
    TLoteCambios Lote(&Documento);
    Listar(InsForma, Formas, "TForma");
  }
  InsUbi->Actualizar(0);
  pbPreview->update();
}

void TChildWin::InspeccionarTodasFormas() {
  InspeccionarFormasVix();
  InsUbi->Actualizar(0);
  pbPreview->update();
}

// --- The job's pending redraw area ---------------------------------------------------------------

void TChildWin::RepintarArea() {
  const std::optional<TRRect> &Area = Documento.GetUpdateRect()->GetArea();
  if (auto *E = dynamic_cast<TEditorGra *>(Acoplado); E && E->GetVixEditado() == &Documento) {
    if (Area)
      E->Invalidar(*Area);
    else
      E->InvalidarTodo();
    if (dynamic_cast<TEditorUbi *>(E) && pcInspector->currentIndex() == tbUbi)
      pbPreview->update();
    return;
  }
  pbPatron->update();
  TUbiVix *U = Calculando() ? nullptr : Documento.GetUbisVix()->GetActual();
  if (!Area || !U) {
    pbUbi->update();
    return;
  }
  // The view's own mapping, on a device of the moment: the thumbnail's
  // device keeps the views of its last paint.
  TDibujo D(&Documento);
  VistaUbi(D, *U);
  const TRect C = D.CanvasRect(*Area);
  pbUbi->update(QRect(QPoint(C.Left - 5, C.Top - 5), QPoint(C.Right + 5, C.Bottom + 5)));
}

// --- The preview of the editors' pages ---------------------------------------------------------------

TEditorUbi *TChildWin::EditorDelPreview() const {
  auto *E = dynamic_cast<TEditorUbi *>(Acoplado);
  return E && E->Editando() && E->GetVixEditado() == &Documento && E->GetUbi() ? E : nullptr;
}

void TChildWin::PintarPreviewEditor(QPainter &P) {
  TDibujo *D = DibujoPreview.get();
  switch (pcInspector->currentIndex()) {
  case tbUbi:
    // The placement being edited, with the frame of what the editor shows.
    if (TEditorUbi *E = EditorDelPreview()) {
      TUbi *U = E->GetUbi();
      const TRRect R = U->GetRectExt();
      D->SetRealView(R);
      D->Ubicacion(U);
      MostrarMarcoVista(P, R, E->GetDib());
    }
    break;
  case tbForma:
    if (InsForma->HaySeleccion())
      if (auto *F = dynamic_cast<TForma *>(InsForma->GetObjeto(InsForma->Primero()))) {
        if (F->GetPieza())
          D->Pieza(F->GetPieza());
        else if (F->GetRect().Largo() > 0 && F->GetRect().Ancho() > 0) {
          D->SetRealView(F->GetRect());
          D->Forma(F, ORIGEN, TTrMat{});
        }
      }
    break;
  case tbContorno:
    if (InsCon->HaySeleccion())
      if (auto *C = dynamic_cast<TContorno *>(InsCon->GetObjeto(InsCon->Primero()));
          C && C->GetRect().Largo() > 0 && C->GetRect().Ancho() > 0) {
        D->SetRealView(C->GetRect());
        D->Contorno(C, ORIGEN, TTrMat{});
      }
    break;
  default:
    break;
  }
}

bool TChildWin::DatosArrastreForma(QMimeData &Datos, const QByteArray &Dueno) const {
  if (pcInspector->currentIndex() != tbForma || !EditorDelPreview() || !InsForma->HaySeleccion())
    return false;
  Datos.setData(TEditorUbi::TipoArrastreForma, Dueno);
  return true;
}

void TChildWin::VistaEditorCambiada() {
  if (pcInspector->currentIndex() == tbUbi)
    pbPreview->update();
}

void TChildWin::ArrastrarMarcoEditor(const QPoint &A, const QPoint &B) {
  TEditorUbi *E = EditorDelPreview();
  if (!E)
    return;
  // The same world distance: the editor's view moves with the frame.
  TDibujo *Pre = DibujoPreview.get();
  const TRPoint WA = Pre->RealPoint(TPoint{A.x(), A.y()}), WB = Pre->RealPoint(TPoint{B.x(), B.y()});
  E->SetVista(E->GetDib()->GetRealView() - (WA - WB), false);
}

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
#include "geometry/Ubi.h"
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
#include <QSplitter>
#include <QTabWidget>

#include <algorithm>

namespace {

const TCadenaRecurso RSPolosSeleccionados{"RSPolosSeleccionados", "%d seleccionados"};

// The angle properties take degrees in the inspector and store radians.
bool EsAngulo(int32_t Codigo) {
  const int32_t N = Codigo & 0xFF;
  return (N >= 131 && N <= 134) || N == 163 || N == 164;
}

// One row per property of the object's class, named as the scripts name it.
void FilasDe(TMiInspector *Ins, TObjeto &Muestra) {
  if (Ins->ContadorPropiedades() > 0)
    return;
  AByte Codigos;
  Muestra.Props(Codigos);
  Ins->ComenzarActualizacion();
  for (uint8_t C : Codigos) {
    std::string Nombre;
    try {
      Nombre = NombreCampo(C);
    } catch (const std::exception &) {
      continue;
    }
    if (Nombre.empty())
      continue;
    TPropiedad *P = Ins->AgregarPropiedad(Nombre, -1, epSimple, 1);
    P->SetIDUsuario(C);
    P->GuardarDefecto();
  }
  Ins->FinalizarActualizacion();
}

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
  FilasDe(Ins, *Distintos.front());
  const auto N = static_cast<int32_t>(Distintos.size());
  Ins->SetContadorObjetos(N);
  for (int32_t I = 0; I < N; ++I)
    Ins->SetObjeto(I + 1, Distintos[static_cast<size_t>(I)], Clase);
  Ins->SeleccionarRango(1, N);
  Ins->RefrescarValores();
}

} // namespace

void TChildWin::EnlazarInspectoresForma() {
  for (TMiInspector *Ins : {InsForma, InsCon}) {
    Ins->AlAsignarObj = [](TObjeto *Obj, std::string &Desc) {
      if (auto *Item = dynamic_cast<TItem *>(Obj))
        Desc = Item->Referencia();
    };
    Ins->AlLeerProp = [this](TObjeto *Obj, TPropiedad &P, std::string &Valor) {
      Valor = LeerPropiedad(Obj, P);
      if (EsAngulo(P.GetIDUsuario()) && !Valor.empty())
        try {
          Valor = Documento.FormatNum(grado(Obj->GetProp(P.GetIDUsuario()).ComoDouble()));
        } catch (const std::exception &) {
        }
    };
    Ins->ComienzaEscritura = [this](TPropiedad &) {
      ComprobarEdicion();
      if (AntesEscribirForma)
        AntesEscribirForma();
      Documento.ComenzarActualizacion();
    };
    Ins->FinalizaEscritura = [this](TPropiedad &) { Documento.FinalizarActualizacion(); };
    Ins->AlEscribirProp = [this](TObjeto *Obj, TPropiedad &P, const std::string &Valor) {
      const int32_t Codigo = P.GetIDUsuario();
      if (EsAngulo(Codigo))
        Obj->SetProp(Codigo, Variant(radian(StringToFloat(Valor))));
      else
        EscribirPropiedad(Obj, Codigo, Valor);
    };
  }
}

void TChildWin::AcoplarEditor(QWidget *Editor) {
  if (Acoplado == Editor)
    return;
  if (Acoplado)
    DesacoplarEditor(Acoplado);
  Acoplado = Editor;
  EnlazarInspectoresForma();
  // The editor stands where the sheets stood.
  const int32_t Indice = spInspector->indexOf(pcVistas);
  pcVistas->hide();
  spInspector->insertWidget(Indice < 0 ? 0 : Indice, Editor);
  Editor->show();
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
  Editor->hide();
  Editor->setParent(nullptr);
  pcVistas->show();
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
  FilasDe(InsForma, *Forma);
  InsForma->SetContadorObjetos(1);
  InsForma->SetObjeto(1, Forma, "TForma");
  InsForma->SeleccionarRango(1, 1);
  InsForma->RefrescarValores();
}

void TChildWin::InspeccionarContornos(const std::vector<TContorno *> &Contornos) {
  TLoteCambios Lote(&Documento);
  Listar(InsCon, Contornos, "TContorno");
}

void TChildWin::InspeccionarFormasVix() {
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

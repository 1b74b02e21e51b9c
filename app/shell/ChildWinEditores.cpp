// ChildWinEditores.cpp - the job window while a graphic editor edits one of
// its objects: the editor in place of the sheets, and the shape and contour
// inspectors that follow the editor's selection.
#include "shell/ChildWin.h"

#include "grid/Inspector.h"
#include "shell/FilasInspector.h"

#include "geometry/Contorno.h"
#include "geometry/Forma.h"
#include "model/Pieza.h"
#include "model/Rtl.h"
#include "model/VixGeometria.h"
#include "model/VixProps.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"

#include <QSplitter>
#include <QTabWidget>

#include <algorithm>

namespace {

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
  std::vector<TContorno *> Distintos;
  for (TContorno *C : Contornos)
    if (C && std::find(Distintos.begin(), Distintos.end(), C) == Distintos.end())
      Distintos.push_back(C);
  if (Distintos.empty()) {
    InsCon->SetContadorObjetos(0);
    return;
  }
  TLoteCambios Lote(&Documento);
  FilasDe(InsCon, *Distintos.front());
  InsCon->SetContadorObjetos(static_cast<int32_t>(Distintos.size()));
  for (size_t I = 0; I < Distintos.size(); ++I)
    InsCon->SetObjeto(static_cast<int32_t>(I) + 1, Distintos[I], "TContorno");
  InsCon->SeleccionarRango(1, static_cast<int32_t>(Distintos.size()));
  InsCon->RefrescarValores();
}

void TChildWin::InspeccionarFormasVix() {
  std::vector<TForma *> Formas;
  for (int32_t I = 1; I <= Documento.GetPiezas()->Contador(); ++I)
    if (TForma *F = Documento.GetPieza(I)->GetForma())
      Formas.push_back(F);
  if (Formas.empty()) {
    InsForma->SetContadorObjetos(0);
    return;
  }
  FilasDe(InsForma, *Formas.front());
  InsForma->SetContadorObjetos(static_cast<int32_t>(Formas.size()));
  for (size_t I = 0; I < Formas.size(); ++I)
    InsForma->SetObjeto(static_cast<int32_t>(I) + 1, Formas[I], "TForma");
  InsForma->SeleccionarRango(1, static_cast<int32_t>(Formas.size()));
  InsForma->RefrescarValores();
}

std::vector<TForma *> TChildWin::FormasInspeccionadas() const {
  std::vector<TForma *> Formas;
  if (InsForma->HaySeleccion())
    for (int32_t I = InsForma->Primero(); I <= InsForma->Ultimo(); ++I)
      if (auto *F = dynamic_cast<TForma *>(InsForma->GetObjeto(I)))
        Formas.push_back(F);
  return Formas;
}

// ChildWinEntorno.cpp - the program's settings applied to a job window: the
// colours of titles, views, grids and drawings, and the user's field masks
// on every inspector row and grid column.
#include "shell/ChildWin.h"

#include "grid/Inspector.h"
#include "grid/MiGrid.h"
#include "shell/CajaPintura.h"
#include "shell/FilasInspector.h"
#include "shell/Globales.h"
#include "shell/LienzoQt.h"

#include "geometry/Dibujo.h"
#include "model/Tecnologia.h"
#include "model/VixProps.h"
#include "model/Vixorio.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QSettings>

#include <set>

namespace {

// The mask of a field: found, or read from the store, or made from the field's design.
enum TOrigenMascara { omDefecto, omCambiada, omNueva };
// Looks in the shared field space first and takes the answer from the mask's own state. On a miss
// it reads the settings file for this one key, and a mask found there counts as changed, so the
// caller puts it over the field. If neither has it, the design becomes the mask. The result tells
// the caller what to do: restore the default, apply the mask, or leave the field alone.
TOrigenMascara BuscarMascara(uint32_t Clave, const TFieldConfig &Diseno, TFieldConfig *&M) {
  TFieldSpace &Espacio = Globales().Mascaras;
  M = Espacio.Buscar(Clave);
  if (M)
    return M->GetEstado() == TFieldConfig::emDefecto   ? omDefecto
           : M->GetEstado() == TFieldConfig::emCambiado ? omCambiada
                                                         : omNueva;
  QSettings S(RutaAjustes(), QSettings::IniFormat);
  LeerMascaras(Espacio, S, Clave);
  M = Espacio.Buscar(Clave);
  if (M) {
    // What the user stored stays; the field's design becomes its default.
    M->AsignarDefecto(Diseno.GetTitulo(), Diseno.GetAncho(), Diseno.GetOpciones());
    return omCambiada;
  }
  // The space takes ownership of a fresh copy, so the caller's Diseno may be a local that dies on
  // return.
  M = Espacio.Agregar(Clave, std::make_unique<TFieldConfig>(Diseno));
  return omNueva;
}

constexpr uint32_t fRejilla = TFieldConfig::foRejilla, fInspector = TFieldConfig::foInspector,
                   fOcultoRejilla = TFieldConfig::foOcultoRejilla, fOcultoInspector = TFieldConfig::foOcultoInspector,
                   fCeros = TFieldConfig::foMostrarCeros;

} // namespace

// A top byte of 0xFF marks a system colour, and the low byte then picks the palette role:
// 0xFF000005 gives Base, and a number not in the list gives Window. Other values are plain colours
// of which the low 24 bits count. The palette is read on each call for a system colour, so a
// changed theme takes effect when the settings are applied again.
QColor ColorEntorno(uint32_t C) {
  if ((C >> 24) != 0xFF)
    return TLienzoQt::Color(static_cast<TColor>(C & 0xFFFFFF));
  // A system colour: the platform's colour of the same role.
  const QPalette P = QApplication::palette();
  switch (C & 0xFF) {
  case 5: return P.color(QPalette::Base);
  case 8: return P.color(QPalette::Text);
  case 13: return P.color(QPalette::Highlight);
  case 14: return P.color(QPalette::HighlightedText);
  case 15: return P.color(QPalette::Button);
  case 23: return P.color(QPalette::ToolTipText);
  case 24: return P.color(QPalette::ToolTipBase);
  default: return P.color(QPalette::Window);
  }
}

// The order matters. The main drawing is filled before the two others copy it, and the masks go on
// before the bar layout, because the masks may show fields that a bar job must hide.
void TChildWin::AplicarEntorno() {
  const TEntorno &E = Globales().Entorno;
  // Title panels.
  QColor Fondo = ColorEntorno(E.GetColor(1)), Letra = ColorEntorno(E.GetColor(2));
  for (QLabel *T : {pnTituloPiezas, pnTituloMateriales, pnTituloCintas, pnTituloGrupos, pnTituloSolucion,
                    pnTituloPatrones, pnTituloUbis, pnTituloReportes}) {
    QPalette P = T->palette();
    P.setColor(QPalette::Window, Fondo);
    P.setColor(QPalette::WindowText, Letra);
    // A label does not paint its own Window colour unless it fills its background; without this
    // the title colour would not show.
    T->setAutoFillBackground(true);
    T->setPalette(P);
  }
  // The drawing panels and the job's device.
  QColor FondoDibujo = ColorEntorno(E.GetColor(8));
  for (QWidget *W : {static_cast<QWidget *>(pbPatron), static_cast<QWidget *>(pbUbi),
                     static_cast<QWidget *>(pbPreview)}) {
    QPalette P = W->palette();
    P.setColor(QPalette::Base, FondoDibujo);
    W->setPalette(P);
  }
  TDibujo *D = Documento.GetDibujo();
  int32_t Relleno = E.GetRellenoSobrante();
  // Values from 0 to 7 are taken as they are and the rest become 5: 7 stays 7, while -1 and 9 both
  // give 5.
  D->EstiloSobrante = static_cast<TEstiloBrocha>(Relleno >= 0 && Relleno <= 7 ? Relleno : 5);
  D->FactorBarras = E.GetAnchoBarra();
  D->SetAnchoLineaDravos(E.GetAnchoLinea());
  // Packs red into the low byte: red 0x11, green 0x22 and blue 0x33 give 0x332211.
  auto AColor = [](QColor C) { return static_cast<TColor>(C.red() | (C.green() << 8) | (C.blue() << 16)); };
  // Settings numbers for palette colours 1 to 5, on screen and on paper. They are not consecutive,
  // hence the tables: the fourth colour reads setting 9 for the screen and 15 for paper.
  const int Pantalla[] = {5, 6, 7, 9, 17}, Papel[] = {12, 13, 14, 15, 18};
  D->SetColorPaleta(pPantalla, clFondo, AColor(FondoDibujo));
  D->SetColorPaleta(pPapel, clFondo, 0xFFFFFF);
  for (int I = 0; I < 5; ++I) {
    D->SetColorPaleta(pPantalla, static_cast<TVixColor>(I + 1), AColor(ColorEntorno(E.GetColor(Pantalla[I]))));
    D->SetColorPaleta(pPapel, static_cast<TVixColor>(I + 1), AColor(ColorEntorno(E.GetColor(Papel[I]))));
  }
  D->SetPaleta(pPantalla);
  for (TDibujo *Otro : {DibujoPreview.get(), DibujoItems.get()}) {
    // The thumbnail flag belongs to each drawing, so it is kept across the copy of the main
    // drawing's configuration.
    bool Miniatura = Otro->Estado[odMiniatura];
    Otro->CopiarConfig(*D);
    Otro->Estado[odMiniatura] = Miniatura;
  }
  // Grids.
  for (TMiGrid *G : {sgPiezas, sgMateriales, sgCintas, sgGrupos, sgResultados, sgUbis}) {
    G->ColorSeleccion = ColorEntorno(E.GetColor(3));
    G->ColorActual = ColorEntorno(E.GetColor(4));
    G->Refrescar();
  }
  // Field masks.
  const std::pair<TMiInspector *, TMiGrid *> Pares[] = {
      {InsPieza, sgPiezas}, {InsMaterial, sgMateriales}, {InsCinta, sgCintas}, {InsGrupo, sgGrupos},
      {InsPatron, sgResultados}};
  // The inspector goes before its grid, so a mask shared by a row and a column is looked up first
  // with the row's design, whose width is 0. AplicarMascarasGrid therefore ignores a width of 0.
  for (const auto &[Ins, G] : Pares) {
    AplicarMascarasInspector(Ins);
    AplicarMascarasGrid(G);
  }
  // -1 matches neither layout, so AjustarVistaBarras cannot return early and hides or shows the
  // fields again after the masks.
  DisposicionBarras = -1;
  AjustarVistaBarras(Documento.GetTecnologia()->GetTipoDravo() == tcBarras);
  AplicarHojas();
  AplicarInspectores();
  pbPatron->update();
  pbPreview->update();
}

void TChildWin::AplicarMascarasInspector(TMiInspector *Ins) {
  Ins->ComenzarActualizacion();
  for (int32_t I = 0; I < Ins->ContadorPropiedades(); ++I) {
    TPropiedad *P = Ins->Propiedad(I);
    int32_t Codigo = P->GetIDUsuario();
    if (Codigo <= 0)
      continue;
    // The key joins the row's code and the inspector's tag. AplicarMascarasGrid, GuardarAncho and
    // AjustarVistaBarras build it the same way; a change here must be made there too, or a row and
    // its column would stop sharing a mask.
    uint32_t Clave = static_cast<uint32_t>(Codigo) | static_cast<uint32_t>(Ins->Tag);
    // A row's design: cut-node rows of the pattern inspector have no column.
    uint32_t Opciones = fInspector | (P->GetNulos() ? fCeros : 0) | (P->GetVisible() ? 0 : fOcultoInspector) |
                        (OcultoPorDefecto(Codigo) ? fOcultoRejilla : 0);
    if (Ins != InsPatron || !(Codigo & 0x10000000))
      Opciones |= fRejilla;
    TFieldConfig Diseno(P->GetNombre(), 0, Opciones);
    TFieldConfig *M = nullptr;
    switch (BuscarMascara(Clave, Diseno, M)) {
    case omDefecto:
      P->RestaurarDefecto();
      break;
    case omCambiada:
      P->SetNombre(M->GetTitulo());
      P->SetNulos(M->TieneOpciones(fCeros));
      P->SetVisible(!M->TieneOpciones(fOcultoInspector));
      break;
    // The mask was just made from this row, so there is nothing to apply.
    case omNueva:
      break;
    }
  }
  Ins->FinalizarActualizacion();
}

void TChildWin::AplicarMascarasGrid(TMiGrid *G) {
  bool Resultados = G == sgResultados;
  int32_t Tag = Resultados ? tbSolucion : G->Campos[0]->Tag;
  const TEntorno &E = Globales().Entorno;
  bool Totales = !E.GetOcultarTotales(Tag);
  // Totals need extra rows below the data: two for patterns, one for items. With 10 patterns the
  // grid gets 12 rows, with 10 pieces 11.
  if (Resultados)
    G->SetContadorFilas(InsPatron->GetContadorObjetos() + (Totales ? 2 : 0));
  else
    G->SetContadorFilas(G->ColeccionAsociada->Contador() + (Totales ? 1 : 0));
  G->SetCategorizar(!E.GetOcultarCategorias(Tag));
  TMiInspector *Ins = G->InspectorAsociado;
  // In the results grid the columns from 16 on are piece columns, which have no mask of their own;
  // GuardarAncho gives them one common width.
  int32_t N = Resultados ? std::min(16, G->Campos.Contador()) : G->Campos.Contador();
  G->Campos.ComenzarActualizacion();
  for (int32_t I = 0; I < N; ++I) {
    TCampo *C = G->Campos[I];
    uint32_t Clave = 0;
    if (Resultados) {
      Clave = static_cast<uint32_t>(C->GetIDUsuario()) | 0x200000u;
    } else if (I == 0) {
      // The first column has no inspector row behind it, so the tag alone is its key.
      Clave = static_cast<uint32_t>(Ins->Tag);
    } else if (TPropiedad *P = Ins->Propiedad(C->GetIDUsuario())) {
      Clave = static_cast<uint32_t>(P->GetIDUsuario()) | static_cast<uint32_t>(Ins->Tag);
    } else {
      continue;
    }
    TFieldConfig Diseno(C->GetNombre(), C->GetAncho(),
                        fRejilla | (C->GetNulos() ? fCeros : 0) | (C->GetVisible() ? 0 : fOcultoRejilla));
    TFieldConfig *M = nullptr;
    switch (BuscarMascara(Clave, Diseno, M)) {
    case omDefecto:
      C->RestaurarDefecto();
      break;
    case omCambiada:
      C->SetNombre(M->GetTitulo());
      C->SetNulos(M->TieneOpciones(fCeros));
      C->SetVisible(!M->TieneOpciones(fOcultoRejilla));
      if (M->GetAncho() > 0)
        C->SetAncho(M->GetAncho());
      break;
    case omNueva:
      break;
    }
  }
  G->Campos.FinalizarActualizacion();
}

// Keeps a column's width in its mask. The key must come out as in AplicarMascarasGrid, otherwise
// the width would be stored under a key that is not read back for that column. A column that leads
// to no key is left unsaved.
void TChildWin::GuardarAncho(TMiGrid *G, TCampo &C) {
  uint32_t Clave = 0;
  if (G == sgResultados) {
    if (C.Indice() >= 16) {
      // Every piece column shares one width.
      if (TFieldConfig *M = Globales().Mascaras.Buscar(0))
        M->SetAncho(C.GetAncho());
      for (int32_t I = 16; I < G->Campos.Contador(); ++I)
        if (G->Campos[I] != &C)
          G->Campos[I]->SetAncho(C.GetAncho());
      return;
    }
    Clave = static_cast<uint32_t>(C.GetIDUsuario()) | 0x200000u;
  } else if (TMiInspector *Ins = G->InspectorAsociado) {
    if (C.Indice() == 0)
      Clave = static_cast<uint32_t>(Ins->Tag);
    else if (TPropiedad *P = Ins->Propiedad(C.GetIDUsuario()))
      Clave = static_cast<uint32_t>(P->GetIDUsuario()) | static_cast<uint32_t>(Ins->Tag);
    else
      return;
  } else {
    return;
  }
  TFieldConfig Diseno(C.GetNombre(), C.GetAncho(), fRejilla | (C.GetNulos() ? fCeros : 0));
  TFieldConfig *M = nullptr;
  // The origin does not matter here: whether the mask was found, read or made, the new width is
  // written to it.
  BuscarMascara(Clave, Diseno, M);
  if (M)
    M->SetAncho(C.GetAncho());
}

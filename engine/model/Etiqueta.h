// Etiqueta.h - labels of cut-tree nodes and the free-space tree that lays them out.
//
// A label's text is a Teskal script: literal text, label parameters of the
// node ("#LAR", "#PZA", ...) and forms, among them the directives align,
// smart and font that set how the label is placed and drawn. TEtiqueta runs
// the script for one node (or for one job-wide default) and can rewrite the
// directives from edited values. TArbolEtiquetas records the rectangles the
// drawing device has used, so that no label is drawn over another.
#pragma once

#include "geometry/Lienzo.h"
#include "model/Objeto.h"
#include "model/Salida.h"
#include "model/VixTypes.h"

#include <cstdint>
#include <memory>
#include <string>

class TDravo;
class TVix;

// Alignment of a label: where it sits (top, bottom, left, right, centred) and
// against what (inside the node, outside it, on the cut line), per axis.
enum TAlineacionEti : uint8_t {
  eaTop, eaBottom, eaLeft, eaRight, eaCenV, eaCenH, eaInV, eaOutV, eaCutV, eaInH, eaOutH, eaCutH
};
// A set of TAlineacionEti: bit n is member n (16 bits in the script's view).
using TAlineacionesEti = uint16_t;
constexpr TAlineacionesEti ConAlineacion(TAlineacionEti A) { return static_cast<TAlineacionesEti>(1u << A); }
template <typename... T> constexpr TAlineacionesEti ConjuntoAlineaciones(T... A) { return (ConAlineacion(A) | ... | 0); }

// Smart placement of a label: move it where it fits, shrink its font, hide it.
enum TOpcionEti : uint8_t { eiAutoAlinear, eiReducirFuente, eiOcultar };
// A set of TOpcionEti: bit n is member n (one byte).
using TEtiInteligente = uint8_t;
constexpr TEtiInteligente ConOpcionEti(TOpcionEti O) { return static_cast<TEtiInteligente>(1u << O); }
inline constexpr TEtiInteligente EtiInteligenteTodas =
    ConOpcionEti(eiAutoAlinear) | ConOpcionEti(eiReducirFuente) | ConOpcionEti(eiOcultar);

class TEtiqueta : public TObjeto {
public:
  // The label of a node, in the node's job; EEtiqueta for no node.
  explicit TEtiqueta(TDravo *Dravo);
  // The job-wide default label of one kind (fsEtiDravo .. fsEtiGeneral).
  TEtiqueta(TVix *Vix, TFormatoSalida Kind);
  const char *ClassName() const override { return "TEtiqueta"; }

  TFuente Font;
  TAlineacionesEti Alineaciones = 0;
  TEtiInteligente Inteligente = EtiInteligenteTodas;
  // The format as the user sees it: parameter names, "\def" for the default.
  std::string Formato;

  TDravo *GetNodo() const { return Nodo; }
  TFormatoSalida GetTipo() const { return Tipo; }
  // True for a job-level label (no node).
  bool GetEsImplicita() const { return Nodo == nullptr; }

  // Alignment, smart options and font as a label without directives has them.
  void SetDefaults();
  // Text with every "\def" (case-sensitive) replaced by the job's default
  // format: the general one when set, else the one of this label's kind. A
  // label without a job has empty defaults.
  std::string ResolverDef(const std::string &Text) const;
  // Runs the format; the directives it holds set Alineaciones, Font and
  // Inteligente (defaults first). Any failure of the script gives "<error>"
  // (and GetError says why), and so does a label whose script asks, while it
  // runs, for its own node's label text. A label text that another label's
  // script asks for runs on the budget of the run that asked.
  std::string GetTexto();
  // The message of the failure behind the last "<error>" of GetTexto; empty
  // after a text, or when the label asked for its own text.
  const std::string &GetError() const { return Error; }
  // The lines of Text a drawing measures and shows: at most
  // MaxLineasDibujo lines and MaxCaracteresDibujo characters in all, a cut
  // text ending in "…". A script can print 64 MiB, and measuring millions
  // of lines would freeze the drawing.
  static AString LineasDibujo(const std::string &Text);
  static constexpr size_t MaxCaracteresDibujo = 4096, MaxLineasDibujo = 64;
  // Writes Formato back: to the node, or to the job's output settings.
  void Aplicar();
  // A node label goes back to the default format; a job-level label stays.
  void Restaurar();
  void SetFont(const TFuente &F) { Font = F; }

  // Rewrite the directive of that name in front of Formato (any earlier
  // top-level one removed). FormatAlign writes nothing for the empty set,
  // FormatSmart nothing for all three options.
  void FormatAlign(TAlineacionesEti Set);
  void FormatSmart(TEtiInteligente Set);
  void FormatFont(const TFuente &F);
  // Removes the top-level forms of Formato whose head is Name (ignoring case),
  // then folds double line breaks and drops one trailing line break. Forms
  // inside other forms stay; an unclosed "(" ends the search.
  void EliminarFunc(const std::string &Name);

private:
  TDravo *Nodo = nullptr;
  TFormatoSalida Tipo = fsEtiGeneral;
  std::string Error;
};

// One node of the free-space tree: a leaf (free or covered by labels) or a
// split at an x (Dir 1) or y (Dir -1) coordinate into two owned children.
class TNodoEtiqueta {
public:
  TNodoEtiqueta(const TRect &Rect, bool Ocupado, int32_t Pos, int8_t Dir);
  // Frees the whole subtree without recursion: a tree after many labels can
  // be deeper than the native stack allows.
  ~TNodoEtiqueta();
  TNodoEtiqueta(const TNodoEtiqueta &) = delete;
  TNodoEtiqueta &operator=(const TNodoEtiqueta &) = delete;

  // True when R, clipped to this node, meets no covered leaf. A rectangle
  // given with its corners swapped is taken with them in order.
  bool PuedoInsertar(const TRect &R) const;
  // Covers R (clipped to this node) with occupied leaves, splitting free
  // leaves at R's edges; a rectangle outside the node changes nothing.
  void Insertar(const TRect &R);

  TRect Rect;
  int32_t Pos = 0;
  int8_t Dir = 0;
  bool Ocupado = false;
  std::unique_ptr<TNodoEtiqueta> Hijo1, Hijo2;
};

class TArbolEtiquetas {
public:
  // A tree whose root is a free leaf over Rect (corners put in order).
  explicit TArbolEtiquetas(const TRect &Rect);
  bool PuedoInsertar(const TRect &R) const { return Raiz->PuedoInsertar(R); }
  void Insertar(const TRect &R) { Raiz->Insertar(R); }
  const TNodoEtiqueta &GetRaiz() const { return *Raiz; }

private:
  std::unique_ptr<TNodoEtiqueta> Raiz;
};

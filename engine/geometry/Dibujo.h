// Dibujo.h - the drawing device: a world rectangle mapped onto a canvas.
//
// TDibujo maps a rectangle of the job's world (user units, Y upward) onto a
// rectangle of a canvas (pixels, Y downward), keeps the screen and paper
// colour sets and offers the primitives in canvas integers and world doubles.
// Every job object draws itself through these primitives, so a descendant
// that overrides them (the DXF writer, the spreadsheet drawer, the editors'
// screen device) turns every drawing into something else.
//
// The "Job objects" section draws patterns (cut tree, material, trims,
// remnants, labels laid out without overlap) and pieces; shapes, contours and
// placements keep empty hooks until their geometry exists.
#pragma once

#include "geometry/Lienzo.h"
#include "model/VixGeometria.h"
#include "model/VixTypes.h"

#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TVix;
class TPieza;
class TMaterial;
class TPatron;
class TUbi;
class TForma;
class TPolo;
class TContorno;
class TRefCon;
class TSegmento;
class TEtiqueta;
class TDravo;
class TArbolEtiquetas;
namespace MotorUbi {
struct TContorno;
}

enum TPaleta : uint8_t { pPantalla, pPapel };
inline constexpr int32_t NumPaletas = 2;

// Colour roles of a palette.
enum TVixColor : uint8_t {
  clFondo,      // background
  clDravo,      // cut lines and frames
  clDravoPieza, // pieces
  clSobrante,   // remnants and trims
  clEtiqueta,   // label text
  clForma       // shapes
};
inline constexpr int32_t NumColores = 6;

// What the device is drawing now; descendants read it (the DXF writer picks
// its layer from it).
enum TObjetoDibujo : uint8_t { odNinguno, odMaterial, odDravo, odPieza, odEtiqueta };

// Elements of the device's state (Estado), the drawing-option byte that job
// windows copy.
enum TOpcionDibujo : uint8_t {
  odMedirEtiquetas, // a pattern is drawn only to lay out its labels
  odMiniatura       // sketch (thumbnails): no remnants, no labels, thin cut lines
};
using TEstadoDibujo = std::bitset<2>; // indexed by TOpcionDibujo

// Label kinds that a pattern drawing shows (Opciones); bits 3 to 7 are kept
// for further kinds and copied as they are.
enum TTipoEtiqueta : uint8_t {
  teDravos,   // labels of cuts
  tePiezas,   // labels of pieces and placements
  teSobrantes // labels of reusable remnants
};
using TOpcionesDibujo = std::bitset<8>; // indexed by TTipoEtiqueta

// Alignment flags of Texto. Of each axis the flag latest in this order wins.
enum TAlineacionDib : uint8_t { adIzquierda, adDerecha, adCentroH, adArriba, adAbajo, adCentroV };
using TAlineacionesDib = std::bitset<6>; // indexed by TAlineacionDib

// The operations keep the old names, several of them overloaded for canvas
// integers and world doubles. A descendant that overrides one overload must
// bring the others back into scope (using TDibujo::Linea;).
class TDibujo {
public:
  // Vix may be null: the device then draws as for a sheet job.
  explicit TDibujo(TVix *Vix);
  virtual ~TDibujo();
  TDibujo(const TDibujo &) = delete;
  TDibujo &operator=(const TDibujo &) = delete;

  TVix *GetVix() const { return Vix; }

  // --- Canvas ---------------------------------------------------------------------------
  ILienzo &GetCanvas() const { return *Canvas; }
  // Draws on Canvas from now on (not owned), handing it the device's pen,
  // brush and font; the own canvas is freed when it is replaced. Null goes
  // back to a new own canvas. The clip is not selected again.
  void SetCanvas(ILienzo *Nuevo);
  // True while the device draws on the canvas it made for itself.
  bool GetCanvasPropio() const { return CanvasPropio != nullptr; }

  // --- Views ------------------------------------------------------------------------------
  // World view := R, fitted to the canvas view's proportions about its
  // centre. An empty R becomes (0, 0)-(0.01, 0.01) and a line grows by 0.01 on
  // every side, so the scales are always finite and positive.
  virtual void SetRealView(const TRRect &R);
  // Stored as given; callers follow with SetRealView.
  virtual void SetCanvasView(const TRect &R);
  // Stored normalised and selected into the canvas when it has a device;
  // nothing when R equals the stored clip.
  virtual void SetCanvasClip(const TRect &R);
  const TRRect &GetRealView() const { return RealView; }
  const TRect &GetCanvasView() const { return CanvasView; }
  const TRect &GetCanvasClip() const { return CanvasClip; }
  double GetEscalaX() const { return EscalaX; } // pixels per user unit
  double GetEscalaY() const { return EscalaY; }
  // The content moved by D pixels: the world view moves the other way, the
  // scales stay, and filled polygons are painted as regions from now on.
  void ScrollView(const TPoint &D);
  // True when R need not be drawn: empty, or its canvas rectangle misses the
  // clip (borders included). Always False under DibujarTodo.
  bool NoClipping(const TRRect &R) const;
  // Stops the drawing when DetenerConEntrada is set and LeeEntradaPendiente
  // reports input waiting: Detenido := True, DetenerConEntrada := False.
  void DoStopOnInput();

  // --- World <-> canvas ----------------------------------------------------------------------
  // Rounded half to even and held to the 32-bit range (a NaN maps to the
  // view's corner). In a bar job world Y = 0.5 is the canvas view's middle.
  int32_t XCanvas(double X) const;
  virtual int32_t YCanvas(double Y) const;
  double XRCanvas(double X) const;
  // No bar form.
  virtual double YRCanvas(double Y) const;
  double XUser(int32_t I) const;
  virtual double YUser(int32_t I) const;
  TPoint CanvasPoint(const TRPoint &P) const;
  // Both corners mapped, then normalised.
  TRect CanvasRect(const TRRect &R) const;
  // The integers taken as world coordinates through XCanvas and YCanvas.
  TRPoint CanvasRPoint(const TPoint &P) const;
  TRRect CanvasRRect(const TRect &R) const;
  TRPoint RealPoint(const TPoint &P) const;
  // Each point p becomes CanvasPoint(p * M + Offset).
  void CanvasPolygon(const ARPoint &Puntos, const TRPoint &Offset, const TTrMat &M, APoint &Res) const;
  void CanvasRPolygon(const ARPoint &Puntos, const TRPoint &Offset, const TTrMat &M, ARPoint &Res) const;

  // --- Pens, brushes, fonts, palettes -------------------------------------------------------
  void SetPluma(const TPluma &Pluma);
  void SetBrocha(const TBrocha &Brocha);
  void SetFuente(const TFuente &Fuente);
  const TPluma &GetPluma() const { return Pluma; }
  const TBrocha &GetBrocha() const { return Brocha; }
  const TFuente &GetFuente() const { return Fuente; }
  // White exclusive-or pen of width 0 and a clear brush (rubber bands).
  void XOrMode();
  // White copy pen of width 0 and a clear brush.
  void CopyMode();
  void SetPaleta(TPaleta Value) { Paleta = Value; }
  TPaleta GetPaleta() const { return Paleta; }
  // In the current palette.
  void SetColor(TVixColor Rol, TColor C) { Colores[Paleta][Rol] = C; }
  TColor GetColor(TVixColor Rol) const { return Colores[Paleta][Rol]; }
  void SetColorPaleta(TPaleta P, TVixColor Rol, TColor C) { Colores[P][Rol] = C; }
  TColor GetColorPaleta(TPaleta P, TVixColor Rol) const { return Colores[P][Rol]; }
  // Stored clamped to 1..6.
  void SetAnchoLineaDravos(int32_t N);
  // 0 (the thinnest pen) while the sketch option is set.
  int32_t GetAnchoLineaDravos() const;
  bool GetEsquema() const { return Estado[odMiniatura]; }
  bool GetMedirEtiquetas() const { return Estado[odMedirEtiquetas]; }
  // Takes Otro's state, palette, colours, remnant style, bar factor, cut line
  // width and label kinds; the views, clip, canvas and flags stay.
  void CopiarConfig(const TDibujo &Otro);

  // --- Text -----------------------------------------------------------------------------------
  // Alto := lines * the height of "A"; Ancho := the widest line (0 for none).
  void TextSize(const AString &Lineas, int32_t &Ancho, int32_t &Alto) const;
  // Lines written in R, clipped to it, aligned by the flags; with adAbajo the
  // lines run upward from the last one.
  virtual void Texto(const TRect &R, const AString &Lineas, const TAlineacionesDib &Alineacion);

  // --- Canvas primitives --------------------------------------------------------------------
  // Between BeginRelle and EndRelle lines are only collected.
  virtual void Linea(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  // The box (X1, Y1)-(X2, Y2) with its right and bottom borders included.
  virtual void Rectangulo(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  virtual void Circulo(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  // Not filled: an open polyline. Filled: a polygon in the pen and brush, or
  // only the brush's region while PintarRegiones is set.
  virtual void Poligono(const APoint &Puntos, bool Relleno);
  // Several rings together, filled by the even-odd rule (holes); not filled,
  // each ring is a polyline.
  virtual void PoliPoligono(const MPoint &Anillos, bool Relleno);

  // --- World primitives -------------------------------------------------------------------------
  virtual void Linea(double X1, double Y1, double X2, double Y2);
  // The arc about (Cx, Cy) from (X1, Y1) to (X2, Y2), starting at angle
  // AngIni and sweeping the signed AngInc (radians, counter-clockwise in the
  // world), flattened to half a pixel. Nothing when the circle's box misses
  // the clip; stops at once when Detenido is set.
  virtual void Arco(double Cx, double Cy, double X1, double Y1, double X2, double Y2, double Radio, double AngIni,
                    double AngInc);
  virtual void Rectangulo(double X1, double Y1, double X2, double Y2);
  virtual void Circulo(double Cx, double Cy, double Radio);
  // Puntos * M + Offset; R is the points' world bounding rectangle, tested
  // with NoClipping after the same mapping. Open chains (ttCable) are never
  // filled. Nothing once Detenido.
  virtual void Poligono(const ARPoint &Puntos, const TRPoint &Offset, const TTrMat &M, const TRRect &R, bool Relleno,
                        TTipoTopol Topol);
  // Rings of one polygon (an outline and its holes), as the world Poligono.
  virtual void PoliPoligono(const std::vector<ARPoint> &Anillos, const TRPoint &Offset, const TTrMat &M,
                            const TRRect &R, bool Relleno);
  virtual void LineaHor(double X1, double X2, double Y);
  virtual void LineaVer(double Y1, double Y2, double X);
  // Collect the lines drawn in between and fill them as one polygon.
  virtual void BeginRelle();
  virtual void EndRelle();

  // --- Job objects ------------------------------------------------------------------------------
  // Around each reference a shape draws: a descendant sets Cancelar to
  // leave the reference out, and is told the flag again once it is done.
  // The hooks of placed shapes and placements draw nothing until that
  // geometry exists.
  virtual void ComienzaRefCon(TRefCon *Ref, bool &Cancelar);
  virtual void FinalizaRefCon(TRefCon *Ref, bool Cancelado);
  // One piece of a block whose lower-left corner is (X, Y); turned, it lies
  // in the strip left of X: (X - width, Y)-(X, Y + length).
  virtual void DravoPieza(TPieza *Pieza, double X, double Y, bool Rotada);
  // A remnant rectangle in the pen and brush the caller set; none in a sketch.
  virtual void Sobrante(double X1, double Y1, double X2, double Y2);
  // Places the label of its node (own alignment, then the alternatives when
  // the job's smart labels are on), reserves it in the label tree and draws it.
  virtual void Etiqueta(TEtiqueta *Eti, const AString &Lineas);
  // Pen and brush of a piece: its colour (grey when inactive), filled when
  // coloured, the outline darker than the fill.
  virtual void SetPenBrushPieza(TPieza *Pieza);
  virtual void Contorno(TContorno *Con, const TRPoint &Offset, const TTrMat &M);
  virtual void RefCon(TRefCon *Ref, const TRPoint &Offset, const TTrMat &M);
  virtual void Segmento(TSegmento *Seg, const TRPoint &Offset, const TTrMat &M);
  // The shape in its piece's pen and brush.
  virtual void Forma(TForma *F, const TRPoint &Offset, const TTrMat &M);
  virtual void Polo(TPolo *P, const TRPoint &Offset, const TTrMat &M);
  virtual void Ubicacion(TUbi *Ubi);
  // The whole pattern in the current view: the cut tree in post-order, the
  // material and trims, then the labels. Does nothing while a pattern is
  // being drawn.
  virtual void Patron(TPatron *Pat);
  // The piece alone, the view fitted to it; nothing for a piece without area.
  virtual void Pieza(TPieza *P);
  // The material's trims as remnants, then its outline. Margenes: four trims
  // in TMargen order (left, right, bottom, top), or null.
  virtual void Material(TMaterial *Mat, const float *Margenes);

  // Fits the view to the pattern with its labels, so that the material and
  // every label lie inside the canvas. Nothing while a pattern is being drawn.
  void Encajar(TPatron *Pat);
  // The node's world rectangle on the canvas (left, top, right, bottom).
  TRect GetDravoRect(TDravo *Nodo) const;
  // An exclusive-or frame round the node: drawn twice, the picture is back.
  void EnmarcarDravo(TDravo *Nodo, TColor C);
  // The per-node steps of Patron: the node's drawing, and its label when its
  // kind of label is shown. DibujarEti always answers False (walk on).
  void DibujarSP(TDravo *Nodo);
  bool DibujarEti(TDravo *Nodo);
  // The tree of label rectangles; it exists only while a pattern's labels are placed.
  TArbolEtiquetas *GetArbolEtiquetas() const { return ArbolEtiquetas.get(); }
  // Labels that failed in the last pattern drawn show "<error>"; this keeps
  // why: the first message of each failing format, in the order met, at
  // most MaxErroresEtiquetas formats.
  struct TErrorEtiqueta {
    std::string Formato, Mensaje;
  };
  static constexpr size_t MaxErroresEtiquetas = 8;
  const std::vector<TErrorEtiqueta> &GetErroresEtiquetas() const { return ErroresEtiquetas; }
  void AnotarErrorEtiqueta(const std::string &Formato, const std::string &Mensaje);

  // --- Settings and flags ---------------------------------------------------------------------------
  bool SoloSegmentos = false;     // standard circles drawn segment by segment
  bool Detenido = false;          // the paint was interrupted; every loop stops
  bool DetenerConEntrada = false; // DoStopOnInput watches the input
  bool DibujarTodo = false;       // NoClipping and label placement see everything
  bool PintarRegiones = false;    // filled canvas polygons painted as regions
  bool SinMarcasPantalla = false; // leave out the marks drawn only on screens
  TEstadoDibujo Estado;
  TEstiloBrocha EstiloSobrante = ebDiagonalAtras;
  double FactorBarras = 0.08; // bar height in pixels per pixel of canvas width
  TOpcionesDibujo Opciones{0b111};
  TPluma PlumaResaltado{0xFFFFFF, 2, epSolido, mpCopiar}; // highlighted items
  TRect RectEtiquetas;       // the material and its laid-out labels, in pixels
  bool Dibujando = false;    // a pattern is being drawn
  TObjetoDibujo ObjetoActual = odNinguno;
  // Answers whether keyboard or mouse input waits; the program sets it.
  std::function<bool()> LeeEntradaPendiente;

  const APoint &GetPuntosRelleno() const { return PuntosRelleno; }
  bool GetRellenando() const { return Rellenando; }

private:
  bool EsBarras() const;

  TVix *Vix;
  std::unique_ptr<TMiCanvas> CanvasPropio;
  ILienzo *Canvas;
  TRect CanvasView{1, 1, -1, -1};
  TRect CanvasClip = EMPTYSCRRECT;
  TRRect RealView = EMPTYRECT;
  double EscalaX = 1, EscalaY = 1;
  TPaleta Paleta = pPantalla;
  TColor Colores[NumPaletas][NumColores];
  int32_t AnchoLineaDravos = 0;
  TPluma Pluma;
  TBrocha Brocha;
  TFuente Fuente;
  APoint PuntosRelleno;
  bool Rellenando = false;
  std::unique_ptr<TArbolEtiquetas> ArbolEtiquetas;
  std::vector<TErrorEtiqueta> ErroresEtiquetas;
};

// Draws contours of the nesting engine for inspection: each edge as a world
// line in Color, darker when it runs upward; with Marcar an edge of one point
// as a filled 5 by 5 pixel square; with Pausa a notice after every edge.
void DibTestCon(TDibujo &Dibujo, const std::vector<MotorUbi::TContorno> &Contornos, TColor Color, int32_t Ancho,
                bool Marcar, bool Pausa);

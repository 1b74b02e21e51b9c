// VixTypes.h - value types and constants shared by the whole engine.
//
// Plane points and rectangles in doubles with their operators, the 2D
// transformation handed to every drawing operation, a bit array, an
// object-to-quantity list, the dynamic array types, the program and data
// folders, and the translatable texts shared by the engine and the program.
//
// Tolerances: coordinates are equal within 1e-4; emptiness, degeneration and
// the zero tests of angles use 1e-9; the axis tests of GetAngulo use 1e-5.
#pragma once

#include "model/Recursos.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class TObjeto;

// Dynamic arrays (one dimension: A...; arrays of arrays: M...).
using ABool = std::vector<bool>;
using AByte = std::vector<uint8_t>;
using AWord16 = std::vector<uint16_t>;
using AWord32 = std::vector<uint32_t>;
using AInt16 = std::vector<int16_t>;
using AInt32 = std::vector<int32_t>;
using ADouble = std::vector<double>;
using AString = std::vector<std::string>;
using AObject = std::vector<TObjeto *>;
using MWord16 = std::vector<AWord16>;
using MWord32 = std::vector<AWord32>;
using MInt16 = std::vector<AInt16>;
using MInt32 = std::vector<AInt32>;
using MDouble = std::vector<ADouble>;

constexpr int32_t MaxInternalDim = 16777215; // 2^24 - 1: largest internal unit value

// --- Integer point and rectangle of the windowing system ------------------------

struct TPoint {
  int32_t X = 0, Y = 0;
  friend bool operator==(const TPoint &, const TPoint &) = default;
};

struct TRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  friend bool operator==(const TRect &, const TRect &) = default;
};

using APoint = std::vector<TPoint>;
using ARect = std::vector<TRect>;

// --- Plane point -------------------------------------------------------------------

struct TTrMat;

// A point or vector in doubles. Equality is tolerant (1e-4 per coordinate).
struct TRPoint {
  double X = 0, Y = 0;

  static constexpr TRPoint Create(double X, double Y) { return TRPoint{X, Y}; }

  // Length of the vector.
  double GetModulo() const;
  // Direction in (-pi, pi]; a coordinate within 1e-5 of 0 counts as 0, so the
  // zero vector gives 0.
  double GetAngulo() const;
  // Unsigned angle in [0, pi] to Q; 0 when either vector has no length.
  double AnguloCon(const TRPoint &Q) const;
};

constexpr TRPoint operator-(const TRPoint &P) { return {-P.X, -P.Y}; }
constexpr TRPoint operator+(const TRPoint &P, const TRPoint &Q) { return {P.X + Q.X, P.Y + Q.Y}; }
constexpr TRPoint operator-(const TRPoint &P, const TRPoint &Q) { return {P.X - Q.X, P.Y - Q.Y}; }
// Dot product.
constexpr double operator*(const TRPoint &P, const TRPoint &Q) { return P.X * Q.X + P.Y * Q.Y; }
constexpr TRPoint operator*(const TRPoint &P, double D) { return {P.X * D, P.Y * D}; }
constexpr TRPoint operator/(const TRPoint &P, double D) { return {P.X / D, P.Y / D}; }
// P as a row vector times the matrix.
TRPoint operator*(const TRPoint &P, const TTrMat &M);
// P rotated about the origin by A radians (counter-clockwise).
TRPoint operator<(const TRPoint &P, double A);
// P reflected about the line through the origin at angle A.
TRPoint operator>(const TRPoint &P, double A);
bool operator==(const TRPoint &P, const TRPoint &Q);

using ARPoint = std::vector<TRPoint>;

// --- Plane rectangle ---------------------------------------------------------------

// Lower corner (X1, Y1), upper corner (X2, Y2). A rectangle whose lower
// coordinate exceeds the upper one by 1e-9 or more is empty; the inverted
// EMPTYRECT is the neutral start of a union.
struct TRRect {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;

  // Normalised: the lower corner takes the minima.
  static TRRect Create(double X1, double Y1, double X2, double Y2);
  static TRRect Create(const TRPoint &P1, const TRPoint &P2);
  // Left, top, right, bottom taken as X1, Y1, X2, Y2, not normalised.
  static TRRect Create(const TRect &R);

  double Largo() const { return X2 - X1; }
  double Ancho() const { return Y2 - Y1; }
  double Area() const;   // 0 when empty
  TRPoint Centro() const; // ORIGEN when empty
  bool EsVacio() const;
  bool EsLinea() const;
  // Strictly inside, with the 1e-9 tolerance against the border.
  bool EsInterior(const TRPoint &P) const;
};

bool operator==(const TRRect &R, const TRRect &S);
TRRect operator-(const TRRect &R);
// Translations; an empty rectangle stays as it is.
TRRect operator+(const TRRect &R, const TRPoint &P);
TRRect operator-(const TRRect &R, const TRPoint &P);
// Bounding box of the corners rotated by A; an empty rectangle stays as it is.
TRRect operator<(const TRRect &R, double A);
// Bounding box of the corners mapped by M; an empty rectangle stays as it is.
TRRect operator*(const TRRect &R, const TTrMat &M);
// Intersection (may be empty).
TRRect operator&(const TRRect &R, const TRRect &S);
// Union, without a special case for empty operands (EMPTYRECT is neutral).
TRRect operator|(const TRRect &R, const TRRect &S);
// R extended to contain P.
TRRect operator|(const TRRect &R, const TRPoint &P);

using ARRect = std::vector<TRRect>;

// --- 2D transformation --------------------------------------------------------------

enum TTransformacion : int32_t { tNinguna, tRotacion, tSimetria, tEscala };

// A linear map applied to row vectors: P' = P x M. Angulo accumulates the
// rotation, Signo is -1 after an odd number of reflections, Escala the scale.
struct TTrMat {
  double M11 = 1, M12 = 0, M21 = 0, M22 = 1;
  double Angulo = 0;
  int32_t Signo = 1;
  double Escala = 1;

  // tRotacion by Value radians, tSimetria about the line at angle Value,
  // tEscala by |Value|; tNinguna ignores Value.
  static TTrMat Create(TTransformacion Tipo, double Value);
};

// Composition: A applied first, then B.
TTrMat operator*(const TTrMat &A, const TTrMat &B);

// --- Bit array -----------------------------------------------------------------------

// Bit i lies in word i div 32 under the mask 0x80000000 >> (i mod 32): the
// most significant bit of a word is the lowest index. The words are the whole
// state, so arrays copy and compare as their words.
class TBoolArray {
public:
  TBoolArray() = default;
  // Count div 32 + 1 words, all false. Count < 0 raises std::out_of_range.
  static TBoolArray Create(int32_t Count);

  bool GetIsEmpty() const { return Valores.empty(); }
  // Number of bits held: 32 times the number of words.
  int32_t Capacidad() const { return static_cast<int32_t>(Valores.size() * 32); }
  // Index outside 0 .. Capacidad() - 1 raises std::out_of_range.
  bool GetValue(int32_t I) const;
  void SetValue(int32_t I, bool Value);
  // Smallest true index above I (I may be -1); Capacidad() when there is none.
  int32_t NextTrueIndex(int32_t I) const;
  int32_t GetTrueCount() const;
  // Word-wise with an array of the same length. Words the other lacks count
  // as all false.
  void LogicalAnd(const TBoolArray &Other);
  void LogicalOr(const TBoolArray &Other);
  bool AtLeastOneIn(const TBoolArray &Other) const;
  void Assign(const TBoolArray &Other) { Valores = Other.Valores; }

  const AWord32 &Palabras() const { return Valores; }
  friend bool operator==(const TBoolArray &, const TBoolArray &) = default;

private:
  AWord32 Valores;
};

// --- Object to quantity list ----------------------------------------------------------

// Maps objects (by identity) to non-zero quantities; entries keep their
// insertion order, and deleting one moves the later ones down by one.
// The key of an object is "$" and its address in hexadecimal, compared
// without case.
class TListaCant {
public:
  TListaCant() = default;
  virtual ~TListaCant() = default;

  // 0 for an object without entry.
  int32_t GetCant(const TObjeto *Obj) const;
  // N = 0 removes the object's entry (nothing when it has none).
  void SetCant(TObjeto *Obj, int32_t N);
  int32_t Count() const { return static_cast<int32_t>(Entradas.size()); }
  // 0-based; an index outside 0 .. Count() - 1 raises std::out_of_range.
  int32_t GetCantItem(int32_t I) const;
  TObjeto *GetItem(int32_t I) const;
  const std::string &GetNombre(int32_t I) const;
  void Clear();

protected:
  virtual std::string GetKey(const TObjeto *Obj) const;

private:
  struct TEntrada {
    std::string Clave;
    TObjeto *Obj; // kept beside the key, so that GetItem does not depend on GetKey's form
    int32_t Cant;
  };
  int32_t IndexOf(const std::string &Clave) const;
  void ReindexarDesde(size_t Desde);
  const TEntrada &Entrada(int32_t I) const;

  std::vector<TEntrada> Entradas;
  std::unordered_map<std::string, size_t> Indice; // upper-cased key -> position
};

// --- Printer settings -------------------------------------------------------------------

// Stored in files as one raw block of its 40 bytes.
#pragma pack(push, 4)
struct TImpresora {
  int32_t FilasPagina = 0;
  int32_t ColumnasPagina = 0;
  int32_t PrinterIndex = 0;
  int32_t PaperSize = 0;
  int32_t OutputBin = 0;
  int32_t PaperOrientation = 0;
  double PaperLength = 0;
  double PaperWidth = 0;
};
#pragma pack(pop)
static_assert(sizeof(TImpresora) == 40, "TImpresora is a raw 40-byte block of the files");
static_assert(offsetof(TImpresora, PaperLength) == 24, "no padding between the integers and the doubles");

// --- Constants --------------------------------------------------------------------------

inline constexpr TRPoint ORIGEN{0, 0};
inline constexpr TRPoint UNOX{1, 0};
inline constexpr TRPoint UNOY{0, 1};
inline constexpr TRRect EMPTYRECT{1.7e308, 1.7e308, -1.7e308, -1.7e308};
inline constexpr TRect EMPTYSCRRECT{2147483647, 2147483647, -2147483647, -2147483647};
inline constexpr TTrMat NOTRANSFORM{1, 0, 0, 1, 0, 1, 1};

// --- Folders of the process ----------------------------------------------------------------

// Program folder, the user's documents folder + "Dravo 7/" and the user's
// application-data folder + "Dravo 7/", each with its final '/'. Empty until
// InicializarCarpetas runs; a folder that cannot be found stays empty.
extern std::string ExePath;
extern std::string MyDocumentsPath;
extern std::string MyAppDataPath;

// Fills the three folders: the program's from /proc/self/exe; documents from
// $XDG_DOCUMENTS_DIR, else $HOME/Documents; application data from
// $XDG_DATA_HOME, else $HOME/.local/share. Relative XDG values are ignored,
// as the XDG rules ask; without HOME the password database's home is used.
// Called once by the engine's start-up, before anything reads the folders.
void InicializarCarpetas();

// --- Translatable texts ---------------------------------------------------------------------

extern const TCadenaRecurso RSCargandoPlugins, RSExportacionExistosa, RSPieza, RSMaterial, RSCinta, RSGrupo,
    RSPatron, RSDravo, RSReporte, RSForma, RSContorno, RSSegmento, RSConRef, RSPolo, RSUbicacion, RSVixorio,
    RSSobrante, RSArchivoCorrupto, RSOKToDelete, RSArchivoExistente, RSArchivoNoEncontrado,
    RSCanceladoUsuario, RSCalculoCancelado, RSCancelar, RSCerrar, RSNuevo, RSPrograma, RSDone,
    RSFinalizarCalculo, RSValorIncorrecto, RSPag, RSGenerandoReporte, RSExportandoReporte,
    RSImprimiendoReporte, RSConfigurarPagina, RSExportarReporte, RSVistaPreliminar, RSExcelFilter,
    RSOpenReportFilter, RSExportReportFilter, RSDXFFilter, RSVixFilter;

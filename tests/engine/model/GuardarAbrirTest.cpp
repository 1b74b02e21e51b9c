// GuardarAbrirTest.cpp - every job that saves opens again with the same
// content: jobs filled at random through the numbered properties and the
// shapes' geometry, extreme values included, are saved and opened again.
#include "geometry/Contorno.h"
#include "geometry/Forma.h"
#include "geometry/RefCon.h"
#include "geometry/Segmento.h"
#include "model/Cinta.h"
#include "model/Flujo.h"
#include "model/Grupo.h"
#include "model/Material.h"
#include "model/Pieza.h"
#include "model/VixExcepciones.h"
#include "model/VixProps.h"
#include "model/Vixorio.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <random>

namespace {

namespace fs = std::filesystem;

// The job in the form Write gives it, so that two jobs, or a job and a file, can be compared byte
// for byte without a field by field comparison. The writer is flushed before its data is taken.
std::string Bytes(const TVix &V) {
  TWriter W;
  V.Write(W);
  W.FlushBuffer();
  return std::string(W.Datos());
}

// Binary mode keeps line ends and control bytes as they are on disk. A file that cannot be opened
// gives an empty string, not an error.
std::string Leer(const fs::path &P) {
  std::ifstream F(P, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(F), {});
}

// Values a user, a script or an import may hand to a setter.
class TAzar {
public:
  // The seed fixes the generator, so a seed printed by a failure can be run again. The
  // distributions are left to the standard library by the C++ standard, so another library may
  // build another job from the same seed.
  explicit TAzar(uint32_t Semilla) : G(Semilla) {}
  // Both bounds are included, so Entero(0, 1) is a coin toss and array indexes need the size minus
  // one.
  int32_t Entero(int32_t Desde, int32_t Hasta) { return std::uniform_int_distribution<int32_t>(Desde, Hasta)(G); }
  double Numero() {
    // The list straddles the limits of narrower types: 3e38 still fits a float and 3.5e38 does
    // not, 1e-40 fits one only as a denormal, and 2147483648.0 is one more than the largest
    // int32_t. Negative zero, the infinities and NaN are there because they survive or fail
    // comparisons in their own ways.
    static const double Extremos[] = {0, -0.0, 1, -1, 0.5, 1e-40, 1e20, 3e38, 3.5e38, 1e39, 1e300, -1e300,
                                      std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                      std::numeric_limits<double>::quiet_NaN(), 167772.15, 2147483648.0};
    // One draw in three takes an extreme; the others fall between -100 and 5000.
    if (Entero(0, 2) == 0)
      return Extremos[Entero(0, std::size(Extremos) - 1)];
    return std::uniform_real_distribution<double>(-100, 5000)(G);
  }
  // The five kinds of value have equal odds and ignore the type a property expects, so setters
  // also meet text where they want a number and the other way round.
  Variant Valor() {
    // Empty text, control characters, separators and quotes, characters outside a one-byte code
    // page, and text that reads as a number.
    static const char *Textos[] = {"", "tablero", "ñ € «»", "\x01\n\r\t", "😀 no está en 1252", "=;[]\"'",
                                   "0", "-1", "1e39", "nan"};
    switch (Entero(0, 4)) {
    case 0: return Variant(Numero());
    case 1: {
      static const int32_t Enteros[] = {0, 1, -1, 2, 3, 255, 256, 65535, 65536, std::numeric_limits<int32_t>::max(),
                                        std::numeric_limits<int32_t>::min()};
      return Variant(Enteros[Entero(0, std::size(Enteros) - 1)]);
    }
    case 2: return Variant(std::string(Textos[Entero(0, std::size(Textos) - 1)]));
    // At least 256 characters, one more than a one-byte length can count.
    case 3: return Variant(std::string(static_cast<size_t>(Entero(256, 2000)), 'x'));
    default: return Variant(Entero(0, 1) == 1);
    }
  }
  // Numbered properties set at random; a setter may refuse any of them.
  void Propiedades(IDravo &O, int32_t Veces, int32_t Mascara = 0) {
    // The try is inside the loop, so a refused value costs one turn and the remaining draws still
    // run.
    for (int32_t I = 0; I < Veces; ++I)
      try {
        // The mask is joined by OR to a number from 1 to 178. C++ does not fix which argument
        // draws from the generator first, so the job built from a seed may also differ between
        // compilers.
        O.SetProp(Mascara | Entero(1, 178), Valor());
      } catch (const std::exception &) {
      }
  }

private:
  std::mt19937 G;
};

// A shape of ordinary contours whose points, segments and references then
// take random properties, as a script or the inspector would set them.
void FormaAlAzar(TVix &V, TPieza &P, TAzar &A) {
  auto F = std::make_unique<TForma>(&V);
  // One to three contours, each built whole (line, arc, line and one reference) before random
  // properties touch it.
  for (int32_t K = A.Entero(1, 3); K > 0; --K) {
    auto C = std::make_unique<TContorno>(&V);
    C->GetSegmentos()->Agregar(std::make_unique<TLinea>(&V, TRPoint{0, 0}));
    C->GetSegmentos()->Agregar(std::make_unique<TArco>(&V, TRPoint{10, 0}, 1.0));
    C->GetSegmentos()->Agregar(std::make_unique<TLinea>(&V, TRPoint{10, 10}));
    if (A.Entero(0, 1) == 0)
      C->GetRefs()->Agregar(std::make_unique<TRefCon>(&V, 5.0, 5.0));
    else
      C->GetRefs()->Agregar(std::make_unique<TMatrizRect>(&V, 0, 0, 20, 20, 0, 2, 3));
    // The move below leaves C empty, so the plain pointer is taken first; the shape's collection
    // owns the contour from then on.
    TContorno *Con = C.get();
    F->GetContornos()->Agregar(std::move(C));
    A.Propiedades(*Con, 4, mpContorno);
    // Segments and references are numbered from 1, so the loops include Contador().
    for (int32_t I = 1; I <= Con->GetSegmentos()->Contador(); ++I) {
      A.Propiedades(*Con->GetSeg(I), 3, mpSegmento);
      // A point given as a vector of any two numbers.
      try {
        Con->GetSeg(I)->SetProp(mpSegmento | 149, Variant::Vector(A.Numero(), A.Numero()));
      } catch (const std::exception &) {
      }
    }
    for (int32_t I = 1; I <= Con->GetRefs()->Contador(); ++I)
      A.Propiedades(*Con->GetRef(I), 4, mpRefCon);
  }
  // The shape's own properties come last, when its contours are already in it, and then the piece
  // takes ownership of the shape.
  A.Propiedades(*F, 4, mpForma);
  P.SetForma(std::move(F));
}

void LlenarAlAzar(TVix &V, TAzar &A) {
  for (int32_t I = A.Entero(0, 2); I > 0; --I)
    A.Propiedades(*V.GetCintas()->Agregar(), 6);
  for (int32_t I = A.Entero(0, 2); I > 0; --I)
    A.Propiedades(*V.GetGrupos()->Agregar(), 6);
  for (int32_t I = A.Entero(1, 2); I > 0; --I)
    A.Propiedades(*V.GetMateriales()->Agregar(), 10);
  // Pieces come after bands, groups and materials, so their random properties are set in a job
  // that already holds whatever of these was drawn. About half of the pieces also get a random
  // shape.
  for (int32_t I = A.Entero(1, 4); I > 0; --I) {
    TPieza *P = V.GetPiezas()->Agregar();
    A.Propiedades(*P, 12);
    if (A.Entero(0, 1) == 0)
      FormaAlAzar(V, *P, A);
  }
  // The job's own properties and its settings.
  A.Propiedades(V, 4);
  // The same draws with MASCARA_CONFIG on the property number, against 4 without a mask just
  // before.
  A.Propiedades(V, 20, MASCARA_CONFIG);
}

// For each seed a known file is written, a random job is saved over it, and the result is opened
// and compared. A refused save is checked for leaving the old file intact, yet it still fails the
// test at the end, where the count of saved jobs must be 100.
TEST(GuardarAbrir, EveryJobThatSavesOpensAgainWithTheSameContent) {
  const fs::path Carpeta = fs::temp_directory_path() / "dravo-guardar-abrir";
  // Leftovers of an interrupted run are removed, so the test starts from an empty folder.
  fs::remove_all(Carpeta);
  fs::create_directories(Carpeta);
  const std::string Archivo = (Carpeta / "azar.vix").string();
  int32_t Guardados = 0;
  std::map<std::string, int32_t> Rechazos;
  for (uint32_t Semilla = 1; Semilla <= 100; ++Semilla) {
    {
      // The braces end this job before its file is read back, and free the name Previo for the
      // string below.
      TVix Previo;
      Previo.GetPiezas()->Agregar()->SetCodigo("previo");
      Previo.Guardar(Archivo);
    }
    const std::string Previo = Leer(Archivo);
    TVix V;
    TAzar A(Semilla);
    LlenarAlAzar(V, A);
    try {
      V.Guardar(Archivo);
    } catch (const EVix &E) {
      // Refused with its reason: the file already there is untouched.
      ++Rechazos[E.what()];
      // A save that wrote to the file before refusing would show up here as a difference from the
      // earlier bytes.
      EXPECT_EQ(Leer(Archivo), Previo) << "seed " << Semilla << ": " << E.what();
      continue;
    }
    ++Guardados;
    const std::string Guardado = Leer(Archivo);
    // The job is written again after the save, so this also shows that saving left it giving the
    // same bytes.
    EXPECT_EQ(Guardado, Bytes(V)) << "seed " << Semilla;
    TVix Abierto;
    try {
      // A fresh job reads the file, so nothing of V can hide a value that was lost on the way.
      Abierto.Abrir(Archivo);
    } catch (const std::exception &E) {
      // The failure is recorded without stopping, so the remaining seeds still run and report
      // their own numbers.
      ADD_FAILURE() << "seed " << Semilla << ": a saved job does not open: " << E.what();
      continue;
    }
    // Writing the opened job again catches values that read without error but come back changed,
    // such as a clipped text or a rounded number.
    EXPECT_EQ(Bytes(Abierto), Guardado) << "seed " << Semilla << ": the job opened is not the job saved";
  }
  // The reasons are grouped by message, so one cause met by many seeds prints as one line with its
  // count.
  for (const auto &[Razon, N] : Rechazos)
    std::printf("refused %d times: %s\n", N, Razon.c_str());
  // Whatever the setters take, the file can hold.
  EXPECT_EQ(Guardados, 100);
  fs::remove_all(Carpeta);
}

// A save that could not be read back has to fail as a whole: the file, the job in memory, the
// job's name and the folder stay as they were.
TEST(GuardarAbrir, AJobItsReaderWouldRefuseIsNotSavedAndTheFileStays) {
  const fs::path Carpeta = fs::temp_directory_path() / "dravo-guardar-ilegible";
  fs::remove_all(Carpeta);
  fs::create_directories(Carpeta);
  const std::string Archivo = (Carpeta / "trabajo.vix").string();
  TVix V;
  TPieza *P = V.GetPiezas()->Agregar();
  // This save succeeds and gives the later checks their starting point: the bytes on disk and the
  // job's file name.
  V.Guardar(Archivo);
  const std::string Previo = Leer(Archivo);
  // A coordinate beyond Single's range, put there by the model's own API.
  auto F = std::make_unique<TForma>(&V);
  auto C = std::make_unique<TContorno>(&V);
  C->GetSegmentos()->Agregar(std::make_unique<TLinea>(&V, TRPoint{0, 0}));
  // 1e39 is above the largest finite float, about 3.4e38.
  C->GetSegmentos()->Agregar(std::make_unique<TLinea>(&V, TRPoint{1e39, 0}));
  C->GetRefs()->Agregar(std::make_unique<TRefCon>(&V, 0.0, 0.0));
  F->GetContornos()->Agregar(std::move(C));
  P->SetForma(std::move(F));
  // Taken once the shape is in place, so the comparison below sees what the refused save did and
  // not the new shape.
  const std::string Antes = Bytes(V);
  try {
    V.Guardar(Archivo);
    ADD_FAILURE() << "saved";
  } catch (const EVix &E) {
    // The message must give the reason and also name the file.
    EXPECT_NE(std::string(E.what()).find("no se podría volver a abrir"), std::string::npos) << E.what();
    EXPECT_NE(std::string(E.what()).find(Archivo), std::string::npos) << E.what();
  }
  EXPECT_EQ(Leer(Archivo), Previo);
  EXPECT_EQ(Bytes(V), Antes) << "the job in memory is unchanged";
  // Saving under another name leaves no file and keeps the job's name.
  EXPECT_THROW(V.Guardar((Carpeta / "otro.vix").string()), EVix);
  EXPECT_FALSE(fs::exists(Carpeta / "otro.vix"));
  EXPECT_EQ(V.GetArchivo(), Archivo);
  // One entry means that trabajo.vix stands alone: neither refused save left a temporary file
  // behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(Carpeta), fs::directory_iterator()), 1);
  fs::remove_all(Carpeta);
}

} // namespace

// LectorInstancias.h - public bin packing and cutting stock instances, read
// into jobs of the bar and sheet optimiser.
//
// Three text formats of the literature:
//   orlib  OR-Library bin packing (Falkenauer): the count of problems, then
//          per problem its name, "capacity items best", and one size a line;
//   bpp    the Dresden BPP files (Wäscher, Schwerin, hard28): a quoted name,
//          the count of distinct sizes, the capacity, then "size count" rows;
//   2bp    two-dimensional bin packing with demands (Clautiaux): "width
//          height count", then "width height profit demand" per item; one
//          instance a file, named by the file.
// The benchmark program and the end-to-end tests read through here, so that
// both calculate exactly the same job.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TVix;

namespace banco {

enum class TFormato { Desconocido, OrLib, Bpp, Bp2 };

// The format's name on the command line ("orlib", "bpp", "2bp"), and back;
// an unknown name reads as Desconocido.
const char *NombreFormato(TFormato F);
TFormato FormatoDeNombre(const std::string &Nombre);
// Guesses the format from a file's text; Desconocido when none fits.
TFormato AdivinarFormato(const std::string &Texto);

struct TArticulo {
  double Largo = 0, Ancho = 0;
  int32_t Cantidad = 0;
};

struct TInstancia {
  std::string Nombre;
  bool Barras = true;
  double Largo = 0, Ancho = 0; // the stock; Ancho is 1 for bars
  // Distinct sizes with their quantities, in the file's order of first appearance.
  std::vector<TArticulo> Articulos;
  // Best known number of stock units the file states, -1 when it states none.
  int32_t Mejor = -1;
  // Decimals that make every size of the file exact.
  int32_t Decimales = 0;

  int32_t TotalPiezas() const;
  // The area bound: ceil(total piece area / stock area), lengths for bars.
  int32_t CotaArea() const;
};

// Reads every instance of a file. F Desconocido guesses the format; the
// second form takes the text itself, with Origen naming it (for 2bp, the
// instance's name is Origen's file name without folder and extension).
// std::runtime_error for an unreadable file or a damaged instance.
std::vector<TInstancia> LeerArchivo(const std::string &Ruta, TFormato F = TFormato::Desconocido);
std::vector<TInstancia> LeerTexto(const std::string &Texto, const std::string &Origen,
                                  TFormato F = TFormato::Desconocido);

struct TAjustesTrabajo {
  bool Rotar = false;    // sheets: may pieces turn
  double Kerf = 0;       // distance between pieces (the saw's width)
  double Margen = 0;     // of every side of the material
  int32_t Aceleracion = -1; // -1 keeps the calculation's default
  int32_t CotaRedondeo = 0; // the rounding's bound (100..10000); 0 keeps the default
};

// Fills an empty job with the instance: units decimal at the instance's
// precision, one material of unlimited quantity, the pieces with their
// quantities; everything else at its default.
void CrearTrabajo(TVix &V, const TInstancia &I, const TAjustesTrabajo &A = {});

} // namespace banco

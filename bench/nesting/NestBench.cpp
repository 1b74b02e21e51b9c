// NestBench.cpp - dravo-nest-bench: the nesting engine on the ESICUP 2D
// irregular strip-packing sets.
//
// Every instance is nested onto its strip as a user would: the shortest
// length that takes every piece (Tira.h), and beside it one placement run
// over a length that holds every piece side by side. The pieces are puzzle
// figures with their quantities and allowed turns, the puzzle phase over
// the whole area. Each result is checked independently of the search, for
// every two placed shapes whose rectangles meet: the kernel's union of the
// two must have the sum of their areas, and the outlines must not overlap
// by an exact test that shares nothing with the kernel
// (SolapeIndependiente.h); every shape must lie inside the area.
//
// With --repeat each piece is instead repeated alone over a square of the
// strip's width by the incremental repetition (oblique lattices too, unless
// --axis-only), and the copies are checked alike.
#include "nesting/Barrido.h"
#include "nesting/BaseHods.h"
#include "nesting/DescriptorUbi.h"
#include "nesting/Excepciones.h"
#include "SolapeIndependiente.h"
#include "Tira.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace MotorUbi;

namespace {

struct TPunto {
  double X = 0, Y = 0;
};

struct TPiezaEsicup {
  std::vector<TPunto> Puntos;
  int32_t Cantidad = 1;
  std::set<int32_t> Angulos;
};

struct TInstancia {
  std::string Nombre;
  double Ancho = 0, Largo = 0; // of the board
  std::vector<TPiezaEsicup> Piezas;
  int32_t Decimales = 0;
};

std::string Atributo(const std::string &Etiqueta, const std::string &Nombre) {
  const std::string Clave = " " + Nombre + "=\"";
  const size_t P = Etiqueta.find(Clave);
  if (P == std::string::npos) return "";
  const size_t Ini = P + Clave.size(), Fin = Etiqueta.find('"', Ini);
  return Etiqueta.substr(Ini, Fin - Ini);
}

// Decimal places a coordinate needs (trailing zeros dropped).
int32_t Decimales(std::string S) {
  while (!S.empty() && S.back() == ' ') S.pop_back();
  const size_t P = S.find('.');
  if (P == std::string::npos) return 0;
  size_t Fin = S.size();
  while (Fin > P + 1 && S[Fin - 1] == '0') --Fin;
  return int32_t(Fin - P - 1);
}

// The tags named Nombre between the first Desde and the next Hasta.
std::vector<std::string> Etiquetas(const std::string &Texto, size_t Desde, size_t Hasta, const std::string &Nombre) {
  std::vector<std::string> R;
  const std::string Abre = "<" + Nombre;
  for (size_t P = Texto.find(Abre, Desde); P != std::string::npos && P < Hasta; P = Texto.find(Abre, P + 1)) {
    const char Siguiente = Texto[P + Abre.size()];
    if (Siguiente != ' ' && Siguiente != '>' && Siguiente != '/') continue;
    R.push_back(Texto.substr(P, Texto.find('>', P) - P + 1));
  }
  return R;
}

bool Leer(const std::string &Archivo, TInstancia &I, std::string &Error) {
  std::ifstream F(Archivo, std::ios::binary);
  if (!F) {
    Error = "no se puede abrir";
    return false;
  }
  std::stringstream S;
  S << F.rdbuf();
  const std::string T = S.str();
  const size_t Problema = T.find("<problem>"), FinProblema = T.find("</problem>");
  const size_t Poligonos = T.find("<polygons>"), FinPoligonos = T.find("</polygons>");
  if (Problema == std::string::npos || FinProblema == std::string::npos || Poligonos == std::string::npos ||
      FinPoligonos == std::string::npos) {
    Error = "no es un archivo de anidado ESICUP";
    return false;
  }
  const size_t N = T.find("<name>");
  I.Nombre = N == std::string::npos ? Archivo : T.substr(N + 6, T.find("</name>") - N - 6);
  // Polygons: their segments' start points, in order.
  std::map<std::string, std::vector<TPunto>> Poligono;
  for (size_t P = T.find("<polygon ", Poligonos); P != std::string::npos && P < FinPoligonos;
       P = T.find("<polygon ", P + 1)) {
    const std::string Cabecera = T.substr(P, T.find('>', P) - P + 1);
    const size_t Fin = T.find("</polygon>", P);
    std::vector<TPunto> Puntos;
    for (const std::string &Seg : Etiquetas(T, P, Fin, "segment")) {
      Puntos.push_back({std::atof(Atributo(Seg, "x0").c_str()), std::atof(Atributo(Seg, "y0").c_str())});
      I.Decimales = std::max({I.Decimales, Decimales(Atributo(Seg, "x0")), Decimales(Atributo(Seg, "y0"))});
    }
    Poligono[Atributo(Cabecera, "id")] = Puntos;
  }
  const size_t Lote = T.find("<lot>", Problema);
  // The board: its polygon's extent.
  for (const std::string &C : Etiquetas(T, Problema, Lote, "component")) {
    const auto &P = Poligono[Atributo(C, "idPolygon")];
    double X1 = 1e300, X2 = -1e300, Y1 = 1e300, Y2 = -1e300;
    for (const TPunto &Q : P) {
      X1 = std::min(X1, Q.X);
      X2 = std::max(X2, Q.X);
      Y1 = std::min(Y1, Q.Y);
      Y2 = std::max(Y2, Q.Y);
    }
    I.Largo = X2 - X1;
    I.Ancho = Y2 - Y1;
    break;
  }
  for (size_t P = T.find("<piece ", Lote); P != std::string::npos && P < FinProblema; P = T.find("<piece ", P + 1)) {
    const std::string Cabecera = T.substr(P, T.find('>', P) - P + 1);
    const size_t Fin = T.find("</piece>", P);
    TPiezaEsicup Pieza;
    Pieza.Cantidad = std::atoi(Atributo(Cabecera, "quantity").c_str());
    for (const std::string &E : Etiquetas(T, P, Fin, "enumeration"))
      Pieza.Angulos.insert(((std::atoi(Atributo(E, "angle").c_str()) % 360) + 360) % 360);
    for (const std::string &C : Etiquetas(T, P, Fin, "component")) {
      const double DX = std::atof(Atributo(C, "xOffset").c_str()), DY = std::atof(Atributo(C, "yOffset").c_str());
      for (TPunto Q : Poligono[Atributo(C, "idPolygon")]) Pieza.Puntos.push_back({Q.X + DX, Q.Y + DY});
    }
    if (Pieza.Puntos.size() >= 3 && Pieza.Cantidad > 0) I.Piezas.push_back(Pieza);
  }
  if (I.Piezas.empty() || I.Ancho <= 0) {
    Error = "sin piezas o sin tablero";
    return false;
  }
  return true;
}

// The engine turns by whole steps: the largest set of turns the piece
// allows that a step describes.
int32_t Paso(const std::set<int32_t> &Angulos) {
  for (int32_t P : {90, 180}) {
    bool Todos = true;
    for (int32_t A = 0; A < 360; A += P) Todos = Todos && Angulos.count(A);
    if (Todos) return P;
  }
  return 0;
}

struct TOpciones {
  // Every position passes an exact overlap check: shapes may touch.
  int32_t Sangria = 0;
  // The shortest strip that takes every piece, and the one run over a
  // length that holds every piece side by side.
  bool Tira = true;
  bool Libre = true;
  int32_t Hilos = 2;
  double Escala = 0; // 0: chosen per instance
  bool Detalle = false;
  // Every placement of every result to the error stream, so that two builds
  // can be compared placement by placement.
  bool Posiciones = false;
  // Each piece alone repeated over a square of the strip's width, by the
  // incremental strategy (axis matrices only with SoloEjes).
  bool Repetir = false;
  bool SoloEjes = false;
};

int64_t AreaContornos(const AContorno &C) {
  int64_t A = 0;
  for (const TContorno &K : C) A += K.GetArea();
  return A;
}

THodografo Colocada(const TFigura &F, const TUbicacion &U) {
  THodografo H;
  for (const TContorno &C : F.GetUnion()) H.Contornos.push_back(((C > U.Reflexion) < U.Rotacion) + U.Pos);
  return H;
}

struct TTotalesModo {
  int64_t Colocadas = 0, Pedidas = 0, Solapes = 0;
  double Segundos = 0, Aprovechamiento = 0;
  int32_t Instancias = 0;
};

struct TTotales {
  int64_t Colocadas = 0, Pedidas = 0, Solapes = 0;
  double Segundos = 0;
  std::map<std::string, TTotalesModo> Modos;
};

// The independent check of one result, on the figures as they were read:
// the overlapping pairs and the shapes outside the area.
int64_t Comprobar(const AFigura &Originales, const TDescriptorUbi &D, bool Detalle, size_t &Colocadas,
                  int64_t &AreaColocada, bool Posiciones = false) {
  AUbicacion Sueltas, Copia = D.Ubis;
  DesglosarMatrices(Copia, Sueltas);
  if (Posiciones)
    for (const TUbicacion &U : Sueltas)
      std::fprintf(stderr, "at fig %d x %d y %d rot %d refl %d\n", U.Figura, U.Pos.X, U.Pos.Y, U.Rotacion,
                   U.Reflexion);
  std::vector<THodografo> Formas;
  std::vector<TRectangulo> Rects;
  int64_t Solapes = 0;
  AreaColocada = 0;
  for (const TUbicacion &U : Sueltas) {
    const TFigura &F = Originales[size_t(U.Figura - 1)];
    Formas.push_back(Colocada(F, U));
    Rects.push_back(Formas.back().GetRect());
    AreaColocada += F.GetArea();
    const TRectangulo &R = Rects.back();
    if (R.X1 < 0 || R.Y1 < 0 || R.X2 > D.LargoArea || R.Y2 > D.AnchoArea) {
      ++Solapes;
      if (Detalle) std::fprintf(stderr, "outside %d,%d-%d,%d\n", R.X1, R.Y1, R.X2, R.Y2);
    }
  }
  for (size_t A = 0; A < Formas.size(); ++A)
    for (size_t B = A + 1; B < Formas.size(); ++B) {
      const TRectangulo X = Rects[A] & Rects[B];
      if (X.X1 >= X.X2 || X.Y1 >= X.Y2) continue;
      // The kernel's union by the non-zero winding rule (the union a figure
      // is made of), not the hodograph outline.
      AContorno Ambos = Formas[A].Contornos, Union;
      Ambos.insert(Ambos.end(), Formas[B].Contornos.begin(), Formas[B].Contornos.end());
      UnirContornos(Ambos, Union, false);
      const int64_t Falta =
          AreaContornos(Formas[A].Contornos) + AreaContornos(Formas[B].Contornos) - AreaContornos(Union);
      const bool Cruzan = SolapeIndependiente::Solapan(Formas[A].Contornos, Formas[B].Contornos);
      if (Falta > 0 || Cruzan) {
        ++Solapes;
        if (Detalle)
          std::fprintf(stderr, "overlap %zu %zu area %lld fig %d rot %d / fig %d rot %d\n", A, B, (long long)Falta,
                       Sueltas[A].Figura, Sueltas[A].Rotacion, Sueltas[B].Figura, Sueltas[B].Rotacion);
      }
    }
  Colocadas = Sueltas.size();
  return Solapes;
}

void RepetirPiezas(const TInstancia &I, const AFigura &Originales, double Escala, const TOpciones &O,
                   TTotales &Totales) {
  const int32_t Lado = int32_t(std::llround(I.Ancho * Escala));
  size_t Colocadas = 0;
  int64_t Solapes = 0, AreaColocada = 0;
  double Segundos = 0;
  for (size_t K = 0; K < Originales.size(); ++K) {
    AFigura Figs{Originales[K]};
    Figs[0].MulPuzle = 1;
    TDescriptorUbi D;
    D.Create();
    D.Fases = fsPuzle | fsRepeticion;
    D.Puzle = crUnionMin;
    D.Repeticion = rpIncre | rpEmparejar | crRadioMin | (O.SoloEjes ? rpIncrRect : 0);
    D.RotRepe = Figs[0].GetRotacion();
    D.LargoArea = D.AnchoArea = Lado;
    const auto Inicio = std::chrono::steady_clock::now();
    try {
      CalcularUbi(Figs, D, nullptr);
    } catch (const EUbica &E) {
      std::fprintf(stderr, "%s piece %zu: %s\n", I.Nombre.c_str(), K + 1, E.what());
    }
    Segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - Inicio).count();
    EliminarHods(Figs);
    size_t N = 0;
    int64_t A = 0;
    Solapes += Comprobar(Originales, D, O.Detalle, N, A, O.Posiciones);
    Colocadas += N;
    AreaColocada += A;
  }
  std::string Nombre = I.Nombre;
  std::replace(Nombre.begin(), Nombre.end(), ' ', '_');
  const double Aprov = Lado > 0 ? 100.0 * double(AreaColocada) / (double(Lado) * Lado * double(Originales.size())) : 0;
  std::printf("instance=%s pieces=%zu copies=%zu utilisation=%.2f overlaps=%lld seconds=%.2f\n", Nombre.c_str(),
              Originales.size(), Colocadas, Aprov, (long long)Solapes, Segundos);
  std::fflush(stdout);
  Totales.Colocadas += int64_t(Colocadas);
  Totales.Solapes += Solapes;
  Totales.Segundos += Segundos;
}

void Correr(const std::string &Archivo, const TOpciones &O, TTotales &Totales) {
  TInstancia I;
  std::string Error;
  if (!Leer(Archivo, I, Error)) {
    std::fprintf(stderr, "%s: %s\n", Archivo.c_str(), Error.c_str());
    return;
  }
  // Every coordinate an integer, and at least a thousand units across the
  // strip so that the one-unit kerf is small beside the shapes.
  // Every coordinate an integer where the data allow, at least a thousand
  // units across the strip so that the kerf is small beside the shapes, and a layout (estimated at 40 % use) within 2^20 units: the
  // sweep loses regions beyond that (see bench/README.md).
  double AreaDatos = 0;
  for (const TPiezaEsicup &P : I.Piezas) {
    double A = 0;
    for (size_t K = 0; K + 1 < P.Puntos.size(); ++K)
      A += P.Puntos[K].X * P.Puntos[K + 1].Y - P.Puntos[K + 1].X * P.Puntos[K].Y;
    A += P.Puntos.back().X * P.Puntos.front().Y - P.Puntos.front().X * P.Puntos.back().Y;
    AreaDatos += std::fabs(A) / 2 * P.Cantidad;
  }
  const double Estimado = std::max(I.Ancho, 2.5 * AreaDatos / I.Ancho);
  double Escala = std::pow(10.0, I.Decimales);
  while (I.Ancho * Escala < 1000) Escala *= 10;
  while (Estimado * Escala > 1e6 && Escala > 1e-6) Escala /= 10;
  if (O.Escala > 0) Escala = O.Escala;
  AFigura Figs;
  double Largo = 0;
  int64_t Pedidas = 0, AreaPiezas = 0;
  for (size_t K = 0; K < I.Piezas.size(); ++K) {
    const TPiezaEsicup &P = I.Piezas[K];
    ACoordenada C;
    double X1 = 1e300, X2 = -1e300, Y1 = 1e300, Y2 = -1e300;
    for (const TPunto &Q : P.Puntos) {
      C.push_back({int32_t(std::llround(Q.X * Escala)), int32_t(std::llround(Q.Y * Escala))});
      X1 = std::min(X1, Q.X);
      X2 = std::max(X2, Q.X);
      Y1 = std::min(Y1, Q.Y);
      Y2 = std::max(Y2, Q.Y);
    }
    C.push_back(C.front());
    if (TContorno(C).GetArea() < 0) InvertirPuntos(C);
    TFigura F;
    F.AddCon(C);
    F.SetSangria(O.Sangria);
    F.SetRotacion(Paso(P.Angulos));
    F.MulPuzle = P.Cantidad;
    F.Relleno = false;
    F.Dueno = int32_t(K) + 1;
    Figs.push_back(F);
    Largo += std::max(X2 - X1, Y2 - Y1) * P.Cantidad;
    Pedidas += P.Cantidad;
    AreaPiezas += Figs.back().GetArea() * P.Cantidad;
  }
  const AFigura Originales = Figs;
  Procesadores = O.Hilos;
  if (O.Repetir) return RepetirPiezas(I, Originales, Escala, O, Totales);
  TDescriptorUbi D = Tira::Modelo(int32_t(std::llround(I.Ancho * Escala)));
  const int32_t LargoLibre =
      int32_t(std::min<double>(MaxInternalDim, std::ceil(std::max(Largo, I.Largo) * Escala) + 10));
  std::string Nombre = I.Nombre;
  std::replace(Nombre.begin(), Nombre.end(), ' ', '_');
  const auto Informar = [&](const char *Modo, const Tira::TCorrida &C, int32_t Corridas, double Segundos) {
    size_t Colocadas = 0;
    int64_t AreaColocada = 0;
    const int64_t Solapes = Comprobar(Originales, C.Desc, O.Detalle, Colocadas, AreaColocada, O.Posiciones);
    const double LargoUsado = double(C.Desc.RectTotal.Largo()) / Escala;
    const double Aprov =
        LargoUsado > 0 ? 100.0 * double(AreaColocada) / (double(C.Desc.RectTotal.Largo()) * C.Desc.AnchoArea) : 0;
    std::printf("instance=%s mode=%s placed=%zu asked=%lld length=%.3f utilisation=%.2f overlaps=%lld runs=%d "
                "seconds=%.2f\n",
                Nombre.c_str(), Modo, Colocadas, (long long)Pedidas, LargoUsado, Aprov, (long long)Solapes, Corridas,
                Segundos);
    if (!C.Fallo.empty()) std::fprintf(stderr, "%s %s: %s\n", Nombre.c_str(), Modo, C.Fallo.c_str());
    std::fflush(stdout);
    TTotalesModo &T = Totales.Modos[Modo];
    T.Colocadas += int64_t(Colocadas);
    T.Pedidas += Pedidas;
    T.Solapes += Solapes;
    T.Segundos += Segundos;
    T.Aprovechamiento += Aprov;
    ++T.Instancias;
  };
  if (O.Tira) {
    const auto Inicio = std::chrono::steady_clock::now();
    const Tira::TResultado R = Tira::TiraMinima(Figs, D, LargoLibre);
    Informar("strip", R.Corrida, R.Corridas,
             std::chrono::duration<double>(std::chrono::steady_clock::now() - Inicio).count());
  }
  if (O.Libre) {
    D.LargoArea = LargoLibre;
    const auto Inicio = std::chrono::steady_clock::now();
    const Tira::TCorrida C = Tira::Correr(Figs, D);
    Informar("unbounded", C, 1, std::chrono::duration<double>(std::chrono::steady_clock::now() - Inicio).count());
  }
  EliminarHods(Figs);
  (void)AreaPiezas;
}

} // namespace

int main(int argc, char **argv) {
  TOpciones O;
  std::vector<std::string> Archivos;
  for (int K = 1; K < argc; ++K) {
    if (std::strcmp(argv[K], "--kerf") == 0 && K + 1 < argc)
      O.Sangria = std::atoi(argv[++K]);
    else if (std::strcmp(argv[K], "--scale") == 0 && K + 1 < argc)
      O.Escala = std::atof(argv[++K]);
    else if (std::strcmp(argv[K], "--detail") == 0)
      O.Detalle = true;
    else if (std::strcmp(argv[K], "--positions") == 0)
      O.Posiciones = true;
    else if (std::strcmp(argv[K], "--mode") == 0 && K + 1 < argc) {
      const std::string M = argv[++K];
      O.Tira = M == "strip" || M == "both";
      O.Libre = M == "unbounded" || M == "both";
    } else if (std::strcmp(argv[K], "--repeat") == 0)
      O.Repetir = true;
    else if (std::strcmp(argv[K], "--axis-only") == 0)
      O.SoloEjes = true;
    else if (std::strcmp(argv[K], "--threads") == 0 && K + 1 < argc)
      O.Hilos = std::max(1, std::atoi(argv[++K]));
    else
      Archivos.push_back(argv[K]);
  }
  if (Archivos.empty()) {
    std::fprintf(stderr, "uso: dravo-nest-bench [--kerf N] [--threads N] [--scale S] [--mode strip|unbounded|both] "
                         "[--detail] [--positions] [--repeat [--axis-only]] ARCHIVO...\n");
    return 2;
  }
  TTotales T;
  for (const std::string &A : Archivos) Correr(A, O, T);
  int64_t Solapes = T.Solapes;
  for (const auto &[Modo, M] : T.Modos) {
    std::fprintf(stderr, "total mode=%s placed=%lld asked=%lld overlaps=%lld mean_utilisation=%.2f seconds=%.2f\n",
                 Modo.c_str(), (long long)M.Colocadas, (long long)M.Pedidas, (long long)M.Solapes,
                 M.Instancias > 0 ? M.Aprovechamiento / M.Instancias : 0.0, M.Segundos);
    Solapes += M.Solapes;
  }
  if (T.Modos.empty())
    std::fprintf(stderr, "total placed=%lld asked=%lld overlaps=%lld seconds=%.2f\n", (long long)T.Colocadas,
                 (long long)T.Pedidas, (long long)T.Solapes, T.Segundos);
  return Solapes == 0 ? 0 : 1;
}

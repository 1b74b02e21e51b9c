// dravo-bench - the bar and sheet optimiser on public instance sets.
//
// Every instance becomes a real job that runs the whole calculation (the
// job's Optimizar, headless) to its end; one line per instance tells what
// the solution uses against the linear programme's bound and the file's
// best known value:
//
//   instance=NAME kind=bars|sheets stock=USED lp=LP bound=B best=BEST missing=N patterns=P seconds=S
//
// With --solution the line also carries a fingerprint of the whole solution
// (every pattern's cut tree and repetitions, the history without its clock
// times), so that two builds can be shown to give the same solution.
//
// A summary of the run goes to the error stream, so that the lines stay
// easy to compare and to parse.
#include "LectorInstancias.h"

#include "model/Calculo.h"
#include "model/Dravo.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Servicios.h"
#include "model/Vixorio.h"
#include "nesting/Geometria.h"
#include "optimiser/MotorVix.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Reads the theoretical phase's final objective while the calculation thread
// waits on the phase's end: the driver resets it in the next phases. Only the
// theoretical phase hands its displays to the main thread; the others would
// only cost hand-offs.
class TVistaBanco : public IVistaCalculo {
public:
  bool Visible() const override { return Motor && Motor->Fase == fcTeorica; }
  void InitForm(TMotorCalc *M) override {
    Motor = dynamic_cast<TMotorVix *>(M);
    Objetivo = NAN;
    Exacto = false;
  }
  void Mostrar(bool) override {}
  void CalculoConcluido() override { Motor = nullptr; }
  void SynFaseConcluida() override {
    if (Motor && Motor->Fase == fcTeorica) {
      Objetivo = Motor->Objetivo;
      Exacto = Motor->LpExacto;
    }
  }
  // With --progress: every few seconds of the theoretical phase, the time,
  // the columns generated, the objective and the units of the best whole
  // solution so far, to the error stream.
  void SynPatronCalculado() override {
    if (!Progreso || !Motor)
      return;
    auto Ahora = std::chrono::steady_clock::now();
    if (Ahora - UltimoAviso < std::chrono::seconds(5))
      return;
    UltimoAviso = Ahora;
    int64_t Entera = 0;
    for (const auto &[Material, N] : Motor->MejorEntera.Unidades)
      Entera += N;
    std::fprintf(stderr, "  progress: %.1f s level %d columns %d objective %.4f whole %s\n",
                 std::chrono::duration<double>(Ahora - Motor->InicioTeo).count(), Motor->Nivel, Motor->Variantes,
                 Motor->Objetivo / 1000.0, Motor->MejorEntera.Hay ? std::to_string(Entera).c_str() : "-");
  }
  double Objetivo = NAN;
  bool Exacto = false;
  bool Progreso = false;
  std::chrono::steady_clock::time_point UltimoAviso{};

private:
  TMotorVix *Motor = nullptr;
};

struct TOpciones {
  banco::TFormato Formato = banco::TFormato::Desconocido;
  banco::TAjustesTrabajo Ajustes;
  int32_t Hilos = 2; // the program's default
  int32_t Limite = 0;
  int32_t NivelFinal = 0; // 0 keeps the calculation's default
  int32_t CotaRet = 0;    // 0 keeps the calculation's default
  bool Historia = false;
  bool Solucion = false;
  bool Progreso = false;
  std::vector<std::string> Archivos;
};

[[noreturn]] void Uso(const std::string &Error) {
  if (!Error.empty())
    std::cerr << "dravo-bench: " << Error << "\n";
  std::cerr << "usage: dravo-bench [--format orlib|bpp|2bp] [--rotate] [--kerf N] [--threads N] [--accel N]\n"
               "                   [--round-bound N] [--final-level N] [--lattice-bound N] [--limit N]\n"
               "                   [--history] [--solution] [--progress] FILE...\n"
               "  --format   the files' format (guessed from the text when absent)\n"
               "  --rotate   sheet pieces may turn 90 degrees\n"
               "  --kerf N   distance between pieces, in the file's units (0)\n"
               "  --threads  worker threads of the pricing (2)\n"
               "  --accel N  the calculation's acceleration, 0..10 (the default calculation's)\n"
               "  --round-bound N  the rounding's search bound, 100..10000 (the default calculation's)\n"
               "  --final-level N  the theoretical phase's last level, 1..3 (the default calculation's)\n"
               "  --lattice-bound N  the lattice's bound, 100..10000 (the default calculation's)\n"
               "  --limit N  the first N instances of every file (all)\n"
               "  --history  the calculation's history of every instance, to the error stream\n"
               "  --solution a fingerprint of every solution (patterns, repetitions, history) on its line\n"
               "  --progress the theoretical phase's columns, objective and best whole solution every 5 s,\n"
               "             to the error stream\n";
  std::exit(2);
}

double Numero(const std::string &Opcion, const char *Texto) {
  if (!Texto)
    Uso(Opcion + " needs a value");
  char *Fin = nullptr;
  double V = std::strtod(Texto, &Fin);
  if (Fin == Texto || *Fin != '\0' || !std::isfinite(V) || V < 0)
    Uso(Opcion + ": '" + Texto + "' is no non-negative number");
  return V;
}

TOpciones LeerOpciones(int argc, char **argv) {
  TOpciones O;
  for (int i = 1; i < argc; ++i) {
    std::string A = argv[i];
    const char *Siguiente = i + 1 < argc ? argv[i + 1] : nullptr;
    if (A == "--format") {
      O.Formato = banco::FormatoDeNombre(Siguiente ? Siguiente : "");
      if (O.Formato == banco::TFormato::Desconocido)
        Uso("--format takes orlib, bpp or 2bp");
      ++i;
    } else if (A == "--rotate") {
      O.Ajustes.Rotar = true;
    } else if (A == "--kerf") {
      O.Ajustes.Kerf = Numero(A, Siguiente);
      ++i;
    } else if (A == "--threads") {
      O.Hilos = std::max(1, static_cast<int32_t>(Numero(A, Siguiente)));
      ++i;
    } else if (A == "--accel") {
      O.Ajustes.Aceleracion = std::min(10, static_cast<int32_t>(Numero(A, Siguiente)));
      ++i;
    } else if (A == "--round-bound") {
      O.Ajustes.CotaRedondeo = std::max(1, static_cast<int32_t>(Numero(A, Siguiente)));
      ++i;
    } else if (A == "--final-level") {
      O.NivelFinal = std::clamp(static_cast<int32_t>(Numero(A, Siguiente)), 1, 3);
      ++i;
    } else if (A == "--lattice-bound") {
      O.CotaRet = std::clamp(static_cast<int32_t>(Numero(A, Siguiente)), 100, 10000);
      ++i;
    } else if (A == "--limit") {
      O.Limite = static_cast<int32_t>(Numero(A, Siguiente));
      ++i;
    } else if (A == "--history") {
      O.Historia = true;
    } else if (A == "--solution") {
      O.Solucion = true;
    } else if (A == "--progress") {
      O.Progreso = true;
    } else if (A == "-h" || A == "--help") {
      Uso("");
    } else if (A.size() > 1 && A[0] == '-') {
      Uso("unknown option " + A);
    } else {
      O.Archivos.push_back(A);
    }
  }
  if (O.Archivos.empty())
    Uso("no instance file");
  return O;
}

struct TResultado {
  int64_t Usado = 0;
  double Lp = NAN;
  int64_t Cota = 0;
  int64_t Faltan = 0;
  int32_t Patrones = 0;
  double Segundos = 0;
  uint64_t Huella = 0;
};

// FNV-1a over the solution's text: the same value means the same patterns,
// cut trees, repetitions and history lines.
class THuella {
public:
  void Agregar(const std::string &Texto) {
    for (unsigned char C : Texto)
      H = (H ^ C) * 1099511628211ull;
    H = (H ^ 0xffu) * 1099511628211ull; // keeps "ab"+"c" apart from "a"+"bc"
  }
  void Agregar(double V) {
    char Buf[40];
    std::snprintf(Buf, sizeof Buf, "%.17g", V);
    Agregar(std::string(Buf));
  }
  uint64_t Valor() const { return H; }

private:
  uint64_t H = 14695981039346656037ull;
};

// History lines less what tells the time: the clock prefix of the events,
// the start's date and the duration.
bool LineaConHora(const std::string &L) {
  return L.rfind("Fecha y Hora", 0) == 0 || L.rfind("Duración", 0) == 0;
}

std::string SinHora(const std::string &L) {
  if (L.size() >= 11 && L[0] == '[' && L[9] == ']' && L[10] == ' ')
    return L.substr(11);
  return L;
}

uint64_t HuellaSolucion(TVix &V) {
  THuella H;
  for (int32_t i = 1; i <= V.GetPatrones()->Contador(); ++i) {
    TPatron *P = V.GetPatron(i);
    if (!P) {
      H.Agregar(std::string("-"));
      continue;
    }
    H.Agregar(static_cast<double>(P->GetMaterial() ? P->GetMaterial()->GetID() : 0));
    for (double R : {P->GetRepTeorica(), static_cast<double>(P->GetRepExacta()), static_cast<double>(P->GetRepExceso()),
                     static_cast<double>(P->GetRepDefecto()), static_cast<double>(P->GetRepTrivial())})
      H.Agregar(R);
    P->Recorrer(ocPreOrden, [&H](TDravo *D) {
      for (double X : {static_cast<double>(D->GetDir()), static_cast<double>(D->GetDim()),
                       static_cast<double>(D->GetCX()), static_cast<double>(D->GetCY()),
                       static_cast<double>(D->GetIX()), static_cast<double>(D->GetIY()),
                       static_cast<double>(D->GetPieza() ? D->GetPieza()->GetID() : 0),
                       static_cast<double>(D->GetRotar90())})
        H.Agregar(X);
    });
  }
  for (const std::string &L : V.GetHis())
    if (!LineaConHora(L))
      H.Agregar(SinHora(L));
  return H.Valor();
}

TResultado Calcular(const banco::TInstancia &I, const TOpciones &O, TServiciosSinPantalla &S, TVistaBanco &Vista) {
  TVix V;
  banco::CrearTrabajo(V, I, O.Ajustes);
  if (O.NivelFinal > 0)
    V.GetCalculo()->SetNivelFinal(O.NivelFinal);
  if (O.CotaRet > 0)
    V.GetCalculo()->SetCotaRet(O.CotaRet);
  S.Mostrados.clear();
  auto Inicio = std::chrono::steady_clock::now();
  V.Optimizar(false);
  // The calculation thread hands its end (and the theoretical phase's
  // displays) to this thread, which sleeps until one arrives.
  while (V.Tiene(eOptimizando | eCalculando))
    S.BombearEsperando();
  TResultado R;
  R.Segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - Inicio).count();
  if (O.Historia)
    for (const std::string &L : V.GetHis())
      std::cerr << I.Nombre << "| " << L << "\n";
  for (const std::string &M : S.Mostrados)
    std::cerr << I.Nombre << ": " << M << "\n";
  for (int32_t i = 1; i <= V.GetPatrones()->Contador(); ++i) {
    TPatron *P = V.GetPatron(i);
    int64_t N = P ? static_cast<int64_t>(std::llround(P->RepeticionActual())) : 0;
    if (N > 0) {
      R.Usado += N;
      ++R.Patrones;
    }
  }
  for (int32_t i = 1; i <= V.GetPiezas()->Contador(); ++i) {
    double D = V.GetPieza(i)->GetRealVsOrden().ComoDouble();
    if (D < 0)
      R.Faltan += static_cast<int64_t>(std::llround(-D));
  }
  // One material: the objective is its consumption scaled to 1000 a unit.
  R.Lp = Vista.Objetivo / 1000.0;
  // The bound: the material's length or area against the pieces' (each
  // grown by the kerf, the material less its margins and grown by one kerf),
  // and the ceiling of the linear programme when it is the exact one.
  double Usable = 1, Piezas = 0, K = O.Ajustes.Kerf;
  Usable = (I.Largo - 2 * O.Ajustes.Margen + K) * (I.Barras ? 1.0 : I.Ancho - 2 * O.Ajustes.Margen + K);
  for (const banco::TArticulo &A : I.Articulos)
    Piezas += A.Cantidad * (A.Largo + K) * (I.Barras ? 1.0 : A.Ancho + K);
  R.Cota = Usable > 0 ? static_cast<int64_t>(std::ceil(Piezas / Usable - 1e-9)) : 0;
  if (Vista.Exacto && std::isfinite(R.Lp))
    R.Cota = std::max(R.Cota, static_cast<int64_t>(std::ceil(R.Lp - 1e-6)));
  if (O.Solucion)
    R.Huella = HuellaSolucion(V);
  return R;
}

} // namespace

int main(int argc, char **argv) {
  TOpciones O = LeerOpciones(argc, argv);
  TServiciosSinPantalla Servicios;
  SetHost(&Servicios);
  TVistaBanco Vista;
  Vista.Progreso = O.Progreso;
  TMotorCalc::ProveedorVistas = [&Vista](TVix *, const std::type_info &T) -> IVistaCalculo * {
    return T == typeid(TMotorVix) ? &Vista : nullptr;
  };
  MotorUbi::Procesadores = O.Hilos;

  int32_t Instancias = 0, EnMejor = 0, AUno = 0, ConMejor = 0, ConFaltante = 0;
  int64_t TotalUsado = 0, TotalMejor = 0, TotalCota = 0, EnCota = 0;
  double TotalSegundos = 0, Peor = 0;
  int Salida = 0;
  for (const std::string &Archivo : O.Archivos) {
    std::vector<banco::TInstancia> Lista;
    try {
      Lista = banco::LeerArchivo(Archivo, O.Formato);
    } catch (const std::exception &E) {
      std::cerr << "dravo-bench: " << E.what() << "\n";
      Salida = 1;
      continue;
    }
    if (O.Limite > 0 && Lista.size() > static_cast<size_t>(O.Limite))
      Lista.resize(static_cast<size_t>(O.Limite));
    for (const banco::TInstancia &I : Lista) {
      TResultado R;
      try {
        R = Calcular(I, O, Servicios, Vista);
      } catch (const std::exception &E) {
        std::cerr << "dravo-bench: " << I.Nombre << ": " << E.what() << "\n";
        Salida = 1;
        continue;
      }
      char Lp[32] = "-", Seg[32];
      if (std::isfinite(R.Lp))
        std::snprintf(Lp, sizeof Lp, "%.4f", R.Lp);
      std::snprintf(Seg, sizeof Seg, "%.2f", R.Segundos);
      std::cout << "instance=" << I.Nombre << " kind=" << (I.Barras ? "bars" : "sheets") << " stock=" << R.Usado
                << " lp=" << Lp << " bound=" << R.Cota << " best=" << (I.Mejor >= 0 ? std::to_string(I.Mejor) : std::string("-"))
                << " missing=" << R.Faltan << " patterns=" << R.Patrones;
      if (O.Solucion) {
        char Huella[24];
        std::snprintf(Huella, sizeof Huella, "%016" PRIx64, R.Huella);
        std::cout << " solution=" << Huella;
      }
      std::cout << " seconds=" << Seg << std::endl;
      ++Instancias;
      TotalUsado += R.Usado;
      TotalCota += R.Cota;
      EnCota += R.Usado <= R.Cota && R.Faltan == 0;
      TotalSegundos += R.Segundos;
      Peor = std::max(Peor, R.Segundos);
      if (R.Faltan > 0)
        ++ConFaltante;
      if (I.Mejor >= 0) {
        ++ConMejor;
        TotalMejor += I.Mejor;
        EnMejor += R.Usado <= I.Mejor;
        AUno += R.Usado <= I.Mejor + 1;
      }
    }
  }
  std::cerr << "instances=" << Instancias << " stock=" << TotalUsado << " with-missing=" << ConFaltante
            << " bound=" << TotalCota << " at-bound=" << EnCota << "/" << Instancias;
  if (ConMejor > 0)
    std::cerr << " best=" << TotalMejor << " at-best=" << EnMejor << "/" << ConMejor << " within-one=" << AUno << "/"
              << ConMejor;
  std::cerr << " seconds=" << TotalSegundos << " slowest=" << Peor << "\n";
  return Salida;
}

// PresupuestoTest.cpp - labels, reports and curves share one budget of steps and memory per run.
#include "script/TeskalClientes.h"
#include "script/TeskalPresupuesto.h"

#include "engine/model/ArbolFixture.h"
#include "model/Etiqueta.h"
#include "model/Forma.h"
#include "model/Reporte.h"
#include "model/VixExcepciones.h"
#include "engine/script/Mensajes.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using prueba::Contiene;
using prueba::MensajeDe;

const std::string LimitePasos = "Se excede el límite de 1000000 pasos de cálculo";
const std::string LimiteMemoria = "Se excede el límite de 67108864 bytes de memoria";
const std::string Limite = "Se excede el límite de "; // of steps or of memory

// A job whose pattern is a block of one piece and a remnant, cut at 200.
struct TTrabajoEtiquetas : arbol::TTrabajo {
  TTrabajoEtiquetas() {
    TPieza *Q = Pieza(200, 100);
    Q->SetCodigo("P1");
    Arbol(Corte(ddVertical, 200, Bloque(Q, 1, 1, 200, 100), Resto()));
  }
  TDravo *Bloque1() const { return Raiz()->GetIzq(); }
};

// What a label gives and why, run as the drawing runs it: on a budget of the
// clients' size that the test can read afterwards.
struct TRunEtiqueta {
  std::string Texto, Error;
  int64_t Pasos = 0, Bytes = 0;
};

TRunEtiqueta Etiquetar(TDravo *Nodo, const std::string &Formato) {
  TAmbitoPresupuesto Ambito(TTeskalCliente::MaxPasosCalculo, TTeskalCliente::MaxBytesCalculo);
  TEtiqueta E(Nodo);
  E.Formato = Formato;
  TRunEtiqueta R;
  R.Texto = E.GetTexto();
  R.Error = E.GetError();
  R.Pasos = Ambito.Presupuesto().GetPasos();
  R.Bytes = Ambito.Presupuesto().GetBytes();
  return R;
}

TEST(scriptPresupuesto, StoredFormatsCannotTakeTheMemory) {
  // A Variant is 96 bytes: each of these asked for gigabytes, and the last
  // one for 6 TB, before any memory bound.
  const std::string Cadena16 = "(SEA S \"0123456789abcdef\")(REPITE 21 (SEA S (STRCAT S S)))"; // 32 MiB
  struct TCaso {
    std::string Formato, Error, Por;
  } Casos[] = {
      {"(ARREGLO A 67108864)", LimiteMemoria, "one array of 6 GB"},
      {"(ARREGLO A 700000)", LimiteMemoria, "just above the bound"},
      {"(ARREGLO A 10000 6000)", LimiteMemoria, "60M elements in two dimensions"},
      {"(ARREGLO A 10000 8000)", "Índice fuera de rango", "more than any array may have"},
      {"(ARREGLO A 300000)(ARREGLO B 300000)(ARREGLO C 300000)", LimiteMemoria, "several arrays add up"},
      {"(ARREGLO A 1000 1)(REDIM A 60000)", LimiteMemoria, "REDIM counts every dimension"},
      {"(ARREGLO A 1000 1)(REDIM A 67108864)", "Índice fuera de rango", "6 TB asked of REDIM"},
      {"(ARREGLO A 10)(REPITE 200000 (REDIM A 100000))", LimiteMemoria, "each REDIM takes its elements"},
      // Building or copying 64 bytes is a step, so strings spend both bounds at once.
      {Cadena16 + "(SEA T S)(SEA U S)", Limite, "copies of a big string"},
      {Cadena16 + "(ARREGLO A 3)(PON A 1 S)(PON A 2 S)(PON A 3 S)", Limite, "a big string kept in an array"},
      {"(SEA S \"0123456789abcdef\")(REPITE 16 (SEA S (STRCAT S S)))(SEA I 0)"
       "(WHILE T (DIC (STRCAT \"k\" I) S) (SEA I (+ I 1)))",
       Limite, "the dictionary keeps what it is given"},
      {"(ARREGLO A 1)(REPITE 400000 (PON A 1 A))", LimitePasos, "arrays nested without end"},
      {"(WHILE T 1)", LimitePasos, "an endless loop"},
  };
  for (const TCaso &C : Casos) {
    TTrabajoEtiquetas T;
    const std::string Antes = arbol::Texto(T.Raiz());
    const TRunEtiqueta R = Etiquetar(T.Bloque1(), C.Formato);
    EXPECT_EQ(R.Texto, "<error>") << C.Por;
    EXPECT_TRUE(Contiene(R.Error, C.Error)) << C.Por << ": " << R.Error;
    EXPECT_LE(R.Bytes, TTeskalCliente::MaxBytesCalculo) << C.Por;
    EXPECT_EQ(arbol::Texto(T.Raiz()), Antes) << C.Por;
  }
}

TEST(scriptPresupuesto, RealFormatsKeepWorking) {
  struct TCaso {
    std::string Formato, Texto, Por;
  } Casos[] = {
      {"(PRINT (LEE_CODIGO (LEE_PIEZA)))", "P1", "a property"},
      {"(ARREGLO A 500000)(PON A 500000 7)(PRINT (LEE A 500000))", "7", "a big array within the bound"},
      {"(ARREGLO A 10 10)(REDIM A 20)(PRINT (CUENTA A 2))", "20", "REDIM of the last dimension"},
      {"(SEA S \"\")(REPITE 2000 (SEA S (STRCAT S \"x\")))(PRINT (STRLEN S))", "2000", "a string built step by step"},
      {"(SEA I 0)(REPITE 100000 (SEA I (+ I 1)))(PRINT I)", "100000", "a long loop"},
  };
  for (const TCaso &C : Casos) {
    TTrabajoEtiquetas T;
    const TRunEtiqueta R = Etiquetar(T.Bloque1(), C.Formato);
    EXPECT_EQ(R.Texto, C.Texto) << C.Por << ": " << R.Error;
    EXPECT_EQ(R.Error, "") << C.Por;
  }
}

TEST(scriptPresupuesto, ALabelReadByALabelRunsOnTheFirstOnesBudget) {
  TTrabajoEtiquetas T;
  TDravo *Resto = T.Raiz()->GetDer();
  // The remnant's label is an endless loop; the block's reads it ten times.
  Resto->FijarFmtEtiqueta("(WHILE T 1)");
  const TRunEtiqueta R = Etiquetar(T.Bloque1(), "(REPITE 10 (PRINT (LEE_REF (LEE_DER (LEE_RAIZ (LEE_PATRON))))))");
  EXPECT_EQ(R.Error, LimitePasos) << "the first inner run spends the one budget, and the outer run stops";
  EXPECT_LE(R.Pasos, TTeskalCliente::MaxPasosCalculo + 100) << "ten inner runs would have spent ten budgets";
}

TEST(scriptPresupuesto, WithoutABudgetInForceEachLabelTextHasItsOwn) {
  TTrabajoEtiquetas T;
  TEtiqueta E(T.Bloque1());
  E.Formato = "(SEA I 0)(REPITE 150000 (SEA I (+ I 1)))(PRINT I)";
  for (int Vez = 0; Vez < 4; ++Vez)
    EXPECT_EQ(E.GetTexto(), "150000") << "run " << Vez << ": " << E.GetError();
  EXPECT_EQ(TPresupuestoTeskal::Vigente(), nullptr);
}

TEST(scriptPresupuesto, BudgetsNestAndEndWithTheirScope) {
  EXPECT_EQ(TPresupuestoTeskal::Vigente(), nullptr);
  {
    TAmbitoPresupuesto Externo(100, 1000);
    EXPECT_TRUE(Externo.EsPropio());
    {
      TAmbitoPresupuesto Interno(5, 5);
      EXPECT_FALSE(Interno.EsPropio());
      EXPECT_EQ(&Interno.Presupuesto(), &Externo.Presupuesto());
      EXPECT_EQ(Interno.Presupuesto().GetLimitePasos(), 100) << "the budget in force keeps its limits";
    }
    EXPECT_EQ(TPresupuestoTeskal::Vigente(), &Externo.Presupuesto());
    TPresupuestoTeskal &P = Externo.Presupuesto();
    EXPECT_TRUE(P.Reservar(600));
    EXPECT_FALSE(P.Reservar(600)) << "what does not fit is not taken";
    EXPECT_EQ(P.GetBytes(), 600);
    P.Liberar(1000);
    EXPECT_EQ(P.GetBytes(), 0);
    EXPECT_TRUE(P.Gastar(100));
    EXPECT_FALSE(P.Paso());
  }
  EXPECT_EQ(TPresupuestoTeskal::Vigente(), nullptr);
}

// --- Reports ---------------------------------------------------------------------------------------

// A report of the job's pieces, every one, with one column computed by a script.
TReporte *ReporteDe(TVix &V, const std::string &Columna) {
  TReporte *R = V.GetReportes()->Agregar();
  R->SetFiltro(0);
  R->GetCampo(R->AgregarCampo(2, mpPieza))->SetExpTeskal(Columna);
  return R;
}

TEST(scriptPresupuesto, OneBudgetPerReportRun) {
  TVix V;
  for (int I = 1; I <= 2000; ++I)
    V.GetPiezas()->Agregar()->SetLargo(static_cast<float>(I));
  struct TCaso {
    std::string Columna, Error, Por;
  } Casos[] = {
      {"(REPITE 999000 1)", "Se excede el límite de 8000000 pasos de cálculo", "a million nodes in each of 2,000 cells"},
      {"(ARREGLO A 400000)(LEE A 1)", LimiteMemoria, "a new array in every cell while the last is kept"},
  };
  for (const TCaso &C : Casos) {
    TReporte *R = ReporteDe(V, C.Columna);
    EXPECT_TRUE(Contiene(MensajeDe([&] { R->Ejecutar(); }), C.Error)) << C.Por;
    EXPECT_EQ(R->GetContadorReg(), 0) << C.Por;
  }
  EXPECT_EQ(V.GetPiezas()->Contador(), 2000) << "the job is unchanged";
  TReporte *Bien = ReporteDe(V, "(SEA S (STRCAT \"x\" [0]))(ARREGLO A 1000)(* [0] 2)");
  Bien->Ejecutar();
  ASSERT_EQ(Bien->GetContadorReg(), 2000);
  EXPECT_EQ(Bien->GetTabla(2000, 0).ComoInt(), 4000) << "what a cell builds and drops is not held against the next";
}

// --- Curves ----------------------------------------------------------------------------------------

TEST(scriptPresupuesto, OneBudgetPerCurve) {
  TVix V;
  TForma F(&V);
  struct TCaso {
    double Desde, Hasta, Paso;
    std::string Codigo, Error, Por;
  } Casos[] = {
      {0, 999999, 1, "(VECTOR @ 0)", LimitePasos, "a million points of three nodes each"},
      {0, 10, 1, "(REPITE 999000 1)(VECTOR @ 0)", LimitePasos, "a heavy point, eleven times"},
      {0, 10, 1, "(ARREGLO A 400000)(VECTOR @ (LEE A 1))", LimiteMemoria, "a new array at every point while the last is kept"},
  };
  for (const TCaso &C : Casos) {
    TTeskalCurva Curva(&F, C.Desde, C.Hasta, C.Paso);
    std::vector<TRPoint> P;
    EXPECT_TRUE(Contiene(MensajeDe([&] { Curva.Interpola(C.Codigo, {}, P); }), C.Error)) << C.Por;
  }
  TTeskalCurva Curva(&F, 0, 1000, 1);
  std::vector<TRPoint> P;
  Curva.Interpola("(VECTOR @ (* @ @))", {}, P);
  EXPECT_EQ(P.size(), 1001u) << "a real curve";
  Curva.Interpola("(VECTOR @ (* @ @))", {}, P);
  EXPECT_EQ(P.size(), 1001u) << "each Interpola has the whole budget";
}

} // namespace

// ClientesTest.cpp - the label, report and curve interpreters and the label built-ins.
#include "script/TeskalClientes.h"

#include "script/TeskalConsola.h"

#include "model/Dravo.h"
#include "model/Etiqueta.h"
#include "model/Forma.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Reporte.h"
#include "model/Servicios.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"
#include "engine/script/Mensajes.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

using prueba::Contiene;
using prueba::MensajeDe;

// --- The client base -------------------------------------------------------------------------

TEST(scriptClientes, RunAgainRunsCompiledCodeFromAnOffset) {
  TTeskalCliente C;
  EXPECT_TRUE(C.RunAgain("", 0).EsVacio());
  EXPECT_TRUE(C.RunAgain(" \r\n ", 0).EsVacio()) << "blank code does not run";
  C.Run("(SEA S 0)", false);
  std::string Codigo = C.Compila("(SEA S (+ S 1)) (SEA S (* S 10))", true);
  EXPECT_EQ(C.RunAgain(Codigo, 0).ComoInt(), 10);
  EXPECT_EQ(C.RunAgain(Codigo, 0).ComoInt(), 110) << "globals keep their values between runs";
  size_t Segundo = 3 + (static_cast<uint8_t>(Codigo[1]) | static_cast<uint8_t>(Codigo[2]) << 8);
  EXPECT_EQ(C.RunAgain(Codigo, static_cast<int32_t>(Segundo)).ComoInt(), 1100) << "from the second form on";
  EXPECT_TRUE(C.RunAgain(Codigo, static_cast<int32_t>(Codigo.size())).EsVacio());
  for (int32_t Malo : {-1, 1, 4, static_cast<int32_t>(Segundo) + 1})
    EXPECT_TRUE(Contiene(MensajeDe([&] { C.RunAgain(Codigo, Malo); }), "Código dañado")) << "offset " << Malo;
}

TEST(scriptClientes, PrintingGoesToTheOutputText) {
  std::string Consola;
  auto Anterior = TTeskal::FConsoleCallBack;
  TTeskal::FConsoleCallBack = [&](const std::string &S) { Consola += S; };
  TTeskalCliente C;
  C.Run("(PRINT 1)(PRINTLINE \"a\")", false);
  TTeskal::FConsoleCallBack = Anterior;
  EXPECT_EQ(C.TextoSalida(), "1a\r\n");
  EXPECT_EQ(Consola, "") << "a client writes nothing to the console";
}

// --- Labels ----------------------------------------------------------------------------------------

// A label on a job-level default whose parameter values come from a table,
// so that the replacement of parameters in texts can be followed exactly.
class TEtiquetaDePrueba : public TTeskalEtiqueta {
public:
  using TTeskalEtiqueta::TTeskalEtiqueta;
  std::map<int32_t, Variant> Valores;
  void GetParametro(int32_t Code, Variant &Value) override {
    auto It = Valores.find(Code);
    Value = It == Valores.end() ? Variant() : It->second;
  }
};

TEST(scriptClientes, LabelParametersInTexts) {
  TVix V;
  TEtiqueta E(&V, fsEtiGeneral);
  TEtiquetaDePrueba C(E);
  C.Valores = {{3, Variant(12.5)}, {17, Variant("#RFP and #LAR")}, {12, Variant(int32_t(4))}, {9, Variant("*")}};
  struct TCaso {
    std::string Texto, Resuelto, Por;
  } Casos[] = {
      {"#LAR", V.FormatMedida(12.5), "a measure in the job's display form"},
      {"#lar/#LAR", V.FormatMedida(12.5) + "/" + V.FormatMedida(12.5), "every occurrence, ignoring case"},
      {"#RPX#ROT", "4*", "tokens are four characters"},
      {"#RFP!", "#RFP and #LAR!", "inserted text is not scanned again"},
      {"a #XYZ b", "a  b", "an unknown token vanishes"},
      {"#ANC.", ".", "an empty value vanishes"},
      {"x#R", "x", "a short token at the end"},
      {"ñ#LARñ", "ñ" + V.FormatMedida(12.5) + "ñ", "characters, not bytes"},
      {"#RPX\\n", "4\r\n", "backslash sequences after the parameters"},
  };
  for (const TCaso &K : Casos)
    EXPECT_EQ(C.ResolveString(K.Texto), K.Resuelto) << K.Por;
}

TEST(scriptClientes, LabelOutputAndParameterCodes) {
  TVix V;
  TEtiqueta E(&V, fsEtiGeneral);
  TEtiquetaDePrueba C(E);
  C.Valores = {{12, Variant(int32_t(7))}};
  EXPECT_EQ(C.Run("(PRINT 1)(PRINT 2)", false).ComoTexto(), "12");
  EXPECT_EQ(C.Run("a (+ 1 2) b", false).ComoTexto(), "ab") << "the value of a form is not output";
  EXPECT_EQ(C.Run("(PRINT (* #RPX 2))", false).ComoTexto(), "14");
  EXPECT_EQ(C.TryParamCode("#RPX"), 12);
  EXPECT_EQ(C.TryParamCode("RPX"), -1);
  EXPECT_EQ(C.TryParamCode("#NOPE"), -1);
  EXPECT_EQ(C.TryParamCode("12"), -1) << "a number is no parameter name";
  EXPECT_TRUE(TTeskalEtiqueta::EsParam("#LAR"));
  EXPECT_TRUE(TTeskalEtiqueta::EsParam("#csu"));
  EXPECT_FALSE(TTeskalEtiqueta::EsParam("LAR"));
  EXPECT_FALSE(TTeskalEtiqueta::EsParam("#ABC"));
  TTeskalEtiqueta Implicita(E);
  Variant Valor(1);
  Implicita.GetParametro(3, Valor);
  EXPECT_TRUE(Valor.EsVacio()) << "a job-level label has no node values";
  EXPECT_TRUE(Implicita.GetHost().EsVacio());
}

TEST(scriptClientes, LabelHostIsTheNode) {
  TVix V;
  TMaterial *M = V.GetMateriales()->Agregar();
  M->SetLargo(100);
  M->SetAncho(100);
  TPatron *Pat = V.GetPatrones()->Agregar(std::make_unique<TPatron>(&V, M));
  Pat->SetRaiz(std::make_unique<TDravo>(Pat));
  TEtiqueta E(Pat->GetRaiz());
  TTeskalEtiqueta C(E);
  EXPECT_EQ(C.GetHost().GetObjeto(), static_cast<IDravo *>(Pat->GetRaiz()));
  EXPECT_EQ(C.Run("#LAR", false).ComoTexto(), V.FormatMedida(100));
}

TEST(scriptClientes, LabelBuiltInsOutsideALabel) {
  for (const char *F : {"(ALIGN \"T\")", "(FONT \"Arial\")", "(SMART)"}) {
    std::string S = TeskalConsola::EjecutarTexto(F, false);
    EXPECT_TRUE(Contiene(S, "Función habilitada solamente para el formato de etiqueta")) << F << ": " << S;
  }
  TTeskalCliente C;
  EXPECT_TRUE(Contiene(MensajeDe([&] { C.Run("(SMART \"A\")", false); }), "solamente para el formato de etiqueta"));
}

TEST(scriptClientes, Align) {
  const TAlineacionesEti Inicio = ConjuntoAlineaciones(eaCenV, eaCenH, eaInV, eaInH);
  struct TCaso {
    const char *Fuente;
    TAlineacionesEti Despues;
    const char *Por;
  } Casos[] = {
      {"(ALIGN)", Inicio, "no argument changes nothing"},
      {"(ALIGN \"\" \"\")", Inicio, "nor do empty ones"},
      {"(ALIGN \"TO\" \"LU\")", ConjuntoAlineaciones(eaTop, eaOutV, eaLeft, eaCutH), "one letter per group"},
      {"(ALIGN \"bt\")", ConjuntoAlineaciones(eaBottom, eaInV, eaCenH, eaInH), "upper-cased; table order, B after T"},
      {"(ALIGN \"U\")", ConjuntoAlineaciones(eaCenV, eaCutV, eaCenH, eaInH), "a reference letter keeps the position"},
      {"(ALIGN NADA \"R\")", ConjuntoAlineaciones(eaCenV, eaInV, eaRight, eaInH), "only the horizontal"},
      {"(ALIGN \"LR\" \"TB\")", Inicio, "letters of the other axis do nothing"},
  };
  TVix V;
  for (const TCaso &K : Casos) {
    TEtiqueta E(&V, fsEtiGeneral);
    TTeskalEtiqueta C(E);
    EXPECT_EQ(C.Run(K.Fuente, false).ComoTexto(), "") << K.Por;
    EXPECT_EQ(E.Alineaciones, K.Despues) << K.Por;
  }
}

TEST(scriptClientes, FontAndSmart) {
  TVix V;
  TEtiqueta E(&V, fsEtiGeneral);
  TTeskalEtiqueta C(E);
  EXPECT_EQ(C.Run("(PRINT (FONT \"Courier\" 12 \"iu\" 255))", false).ComoTexto(), "Courier");
  EXPECT_EQ(E.Font, (TFuente{"Courier", 12, StrToFontStyle("IU"), 255}));
  C.Run("(FONT NADA \"\" \"\" NADA)", false);
  EXPECT_EQ(E.Font, (TFuente{"Courier", 12, StrToFontStyle("IU"), 255})) << "empty arguments change nothing";
  C.Run("(FONT \"Arial\" \"9\")", false);
  EXPECT_EQ(E.Font.Tamano, 9);
  EXPECT_TRUE(Contiene(MensajeDe([&] { C.Run("(FONT \"A\" \"nine\")", false); }), "no es un valor entero"));

  const std::string Si = Variant(true).ComoTexto(), No = Variant(false).ComoTexto();
  EXPECT_EQ(C.Run("(PRINT (SMART \"\"))", false).ComoTexto(), No);
  EXPECT_EQ(E.Inteligente, 0) << "an empty text clears every flag";
  EXPECT_EQ(C.Run("(PRINT (SMART \"ha\"))", false).ComoTexto(), Si);
  EXPECT_EQ(E.Inteligente, ConOpcionEti(eiAutoAlinear) | ConOpcionEti(eiOcultar));
  EXPECT_EQ(C.Run("(PRINT (SMART))", false).ComoTexto(), Si);
  EXPECT_EQ(E.Inteligente, ConOpcionEti(eiAutoAlinear) | ConOpcionEti(eiOcultar)) << "without argument only reports";
  C.Run("(SMART \"xR\")", false);
  EXPECT_EQ(E.Inteligente, ConOpcionEti(eiReducirFuente));
}

// --- Reports ---------------------------------------------------------------------------------------

TEST(scriptClientes, ReportColumns) {
  TVix V;
  TReporte R(&V);
  TTeskalReporte C(&R);
  EXPECT_EQ(C.GetHost().GetObjeto(), static_cast<IDravo *>(&R));
  EXPECT_TRUE(C.Run("(+ [3])", false).EsVacio()) << "with no table every column reads empty";
  int32_t Fila = 0;
  C.LeerColumna = [&](int32_t Col) { return Variant(Fila * 100 + Col); };
  Fila = 1;
  EXPECT_EQ(C.Run("(+ [3] 0)", false).ComoInt(), 103);
  C.Run("(SEA TOTAL 0)", false);
  std::string Codigo = C.Compila("(SEA TOTAL (+ TOTAL [2]))", true);
  for (Fila = 1; Fila <= 3; ++Fila)
    C.RunAgain(Codigo, 0);
  EXPECT_EQ(C.Run("(+ TOTAL 0)", false).ComoInt(), 102 + 202 + 302) << "a report accumulates across rows";
  EXPECT_EQ(C.TryParamCode("[0]"), 0);
  EXPECT_EQ(C.TryParamCode("3"), -1);
  std::string Malo = MensajeDe([&] { C.Compila("(+ [x] 1)", true); });
  EXPECT_TRUE(Contiene(Malo, "Error de compilación") && Contiene(Malo, "'X' no es un valor entero válido")) << Malo;
  EXPECT_TRUE(Contiene(MensajeDe([&] { C.Compila("(+ [70000] 1)", true); }), "Se excede el límite de 65534"))
      << "the byte code names columns in 16 bits";
}

// --- Curves ------------------------------------------------------------------------------------------

// Headless services that also record the input queries.
struct TServiciosCurva : TServiciosSinPantalla {
  std::vector<std::string> Preguntas;
  bool EntradaTexto(const std::string &Titulo, const std::string &Mensaje, std::string &Valor) override {
    Preguntas.push_back(Titulo + "|" + Mensaje + "|" + Valor);
    return TServiciosSinPantalla::EntradaTexto(Titulo, Mensaje, Valor);
  }
};

std::vector<double> Xs(const std::vector<TRPoint> &P) {
  std::vector<double> R;
  for (const TRPoint &Q : P)
    R.push_back(Q.X);
  return R;
}

void EsperarCerca(const std::vector<double> &A, const std::vector<double> &B, const std::string &Por) {
  ASSERT_EQ(A.size(), B.size()) << Por;
  for (size_t I = 0; I < A.size(); ++I)
    EXPECT_NEAR(A[I], B[I], 1e-9) << Por << " at " << I;
}

TEST(scriptClientes, CurveSampling) {
  TVix V;
  TForma F(&V);
  struct TCaso {
    double Desde, Hasta, Paso;
    std::vector<double> Arroba;
    const char *Por;
  } Casos[] = {
      {0, 1, 0.3, {0, 0.3, 0.6, 0.9, 1}, "the last value is the end"},
      {0, 1, 0.25, {0, 0.25, 0.5, 0.75, 1}, "a step that divides the range: no repeated last point"},
      {1, 0, -0.5, {1, 0.5, 0}, "a falling range with a negative step"},
      {2, 2, 0, {2}, "no range and no step: one point"},
      {0, 1, 2, {0, 1}, "a step longer than the range"},
  };
  for (const TCaso &K : Casos) {
    TTeskalCurva C(&F, K.Desde, K.Hasta, K.Paso);
    std::vector<TRPoint> P{{9, 9}};
    C.Interpola("(VECTOR @ (* 2 @))", TRPoint{10, 20}, P);
    std::vector<double> Esperado;
    for (double A : K.Arroba)
      Esperado.push_back(A - K.Desde + 10);
    EsperarCerca(Xs(P), Esperado, K.Por);
    for (size_t I = 0; I < P.size(); ++I)
      EXPECT_NEAR(P[I].Y, 20 + 2 * (K.Arroba[I] - K.Desde), 1e-9) << K.Por;
  }
}

TEST(scriptClientes, CurveFailures) {
  TVix V;
  TForma F(&V);
  std::vector<TRPoint> P;
  TTeskalCurva Cero(&F, 0, 1, 0);
  EXPECT_TRUE(Contiene(MensajeDe([&] { Cero.Interpola("(VECTOR @ 0)", {}, P); }), "Se excede el límite"))
      << "a zero step would never reach the end";
  TTeskalCurva Fino(&F, 0, 1, 1e-300);
  EXPECT_TRUE(Contiene(MensajeDe([&] { Fino.Interpola("(VECTOR @ 0)", {}, P); }), "pasos de curva"));
  TTeskalCurva C(&F, 0, 1, 0.5);
  EXPECT_THROW(C.Interpola("(+ @ 1)", {}, P), EVariantInvalidOpError) << "a value without X and Y";
  EXPECT_THROW(C.Interpola("(VECTOR @", {}, P), ETeskal);
  EXPECT_THROW(C.Interpola("(VECTOR (/ 1 0) 0)", {}, P), ETeskal);
  TTeskalCurva SinForma(nullptr, 0, 1, 0.5);
  SinForma.Interpola("(VECTOR @ 0)", {1, 1}, P);
  EXPECT_EQ(P.size(), 3u);
}

TEST(scriptClientes, CurveParametersAreAskedOnce) {
  TServiciosCurva S;
  SetHost(&S);
  S.Entradas = {"3"};
  TVix V;
  TForma F(&V);
  TTeskalCurva C(&F, 0, 1, 0.5);
  std::vector<TRPoint> P;
  C.Interpola("(VECTOR (* @ #R) #R)", {0, 0}, P);
  C.Interpola("(VECTOR (* @ #R) 0)", {0, 0}, P);
  SetHost(nullptr);
  ASSERT_EQ(S.Preguntas.size(), 1u);
  EXPECT_EQ(S.Preguntas[0], "Teskal|Entre el parámetro R:|");
  EsperarCerca(Xs(P), {0, 1.5, 3}, "the answer is kept");
  EXPECT_EQ(C.TryParamCode("@"), 0);
  EXPECT_EQ(C.TryParamCode("#R"), 1);
  EXPECT_EQ(C.TryParamCode("#S"), 2);
  EXPECT_EQ(C.TryParamCode("R"), -1);
  EXPECT_EQ(C.NombresParametros(), (std::vector<std::string>{"@", "#R", "#S"}));
  Variant Valor(1);
  C.GetParametro(40, Valor);
  EXPECT_TRUE(Valor.EsVacio()) << "a code this interpreter never gave";
  TTeskalCurva Muchos(&F, 0, 1, 0.5);
  for (int I = 1; I <= 65534; ++I)
    ASSERT_EQ(Muchos.TryParamCode("#P" + std::to_string(I)), I);
  EXPECT_TRUE(Contiene(MensajeDe([&] { Muchos.TryParamCode("#OTRO"); }), "parámetros de curva"))
      << "codes are 16 bits in the byte code";
  C.GetParametro(-3, Valor);
  EXPECT_DOUBLE_EQ(Valor.ComoDouble(), 1.0) << "codes below 0 are \"@\"";
}

} // namespace

// LibrosNumerosTest.cpp - texts that read as numbers go into workbooks as
// numbers, with a format that shows them as written: the rule, and both
// writers read back by openpyxl (".xlsx") and xlrd (".xls").
#include "reports/Excel.h"
#include "reports/LibroXLS.h"

#include "LibrosPrueba.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace {

const TAfijosNumero Afijos{{"$"}, {" m2", " m", "\""}};

// What leer_celdas.py reads of a file: sheet -> "A1"-style key -> [kind, value, format, shown].
std::map<std::string, QJsonArray> Celdas(const std::string &Archivo, const QString &Hoja) {
  const QJsonObject J =
      QJsonDocument::fromJson(LibrosPrueba::Python({DRAVO_PRUEBAS_LIBROS "/leer_celdas.py", QString::fromStdString(Archivo)}))
          .object();
  std::map<std::string, QJsonArray> R;
  for (const QJsonValue &C : J[Hoja].toArray()) {
    const QJsonArray A = C.toArray();
    R[LetrasDeColumna(A[1].toInt()) + std::to_string(A[0].toInt())] = QJsonArray{A[2], A[3], A[4], A[5]};
  }
  return R;
}

struct TCaso {
  const char *Texto;
  bool Numero;
  double Valor;
  const char *Formato;
};

// The texts of the grids and reports, and what becomes of them.
const TCaso Casos[] = {
    {"2000", true, 2000, "0"},
    {"94.28", true, 94.28, "0.00"},
    {"1.50", true, 1.5, "0.00"},
    {"0.5", true, 0.5, "0.0"},
    {"0", true, 0, "0"},
    {"-5", true, -5, "0"},
    {"-12.25 m", true, -12.25, "0.00\" m\""},
    {"$48.8114", true, 48.8114, "\"$\"0.0000"},
    {"4.64 m2", true, 4.64, "0.00\" m2\""},
    {"12.5\"", true, 12.5, "0.0\\\""},
    {"123456789012345", true, 123456789012345.0, "0"},
    // Texts stay texts: codes, dates, sizes, unknown units, what a format cannot show.
    {"P1", false, 0, ""},
    {"1A", false, 0, ""},
    {"007", false, 0, ""},
    {"2440 X 183", false, 0, ""},
    {"12/05/2024", false, 0, ""},
    {"1E20", false, 0, ""},
    {"4.64 km", false, 0, ""},
    {"$-5", false, 0, ""},
    {"-$5", false, 0, ""},
    {"-0", false, 0, ""},
    {".5", false, 0, ""},
    {"5.", false, 0, ""},
    {"1.5.3", false, 0, ""},
    {" 12", false, 0, ""},
    {"1234567890123456", false, 0, ""},
    {"", false, 0, ""},
    {"Sí", false, 0, ""},
};

} // namespace

TEST(NumerosLibro, TextsThatReadAsTheJobsNumbers) {
  for (const TCaso &K : Casos) {
    double V = -1;
    std::string F;
    EXPECT_EQ(NumeroDeTexto(K.Texto, Afijos, V, F), K.Numero) << K.Texto;
    if (!K.Numero)
      continue;
    EXPECT_DOUBLE_EQ(V, K.Valor) << K.Texto;
    EXPECT_EQ(F, K.Formato) << K.Texto;
  }
  // Without the job's units, a number with a unit stays text.
  double V;
  std::string F;
  EXPECT_FALSE(NumeroDeTexto("4.64 m2", {}, V, F));
  EXPECT_FALSE(NumeroDeTexto("$48.8114", {}, V, F));
}

// Both writers: every case in a column below a title, read back as number or text, showing the same text.
TEST(NumerosLibro, BothWritersKeepNumbersAndShowTheirTexts) {
  QTemporaryDir Carpeta;
  std::vector<std::vector<std::string>> Filas{{"2000"}}; // a title that reads as a number stays a title
  TLibroXls L;
  THojaXls &H = L.AgregarHoja("Hoja");
  H.PonerValor(1, 1, Variant("2000"));
  for (const TCaso &K : Casos) {
    Filas.push_back({K.Texto});
    H.PonerTexto(static_cast<int32_t>(Filas.size()), 1, K.Texto, Afijos);
  }
  const std::string Xlsx = Carpeta.filePath("numeros.xlsx").toStdString();
  const std::string Xls = Carpeta.filePath("numeros.xls").toStdString();
  std::ofstream(Xlsx, std::ios::binary) << EscribirLibroXlsx(L);
  std::ofstream(Xls, std::ios::binary) << LibroXLS(Filas, "Hoja", Afijos, 1);
  for (const std::string &Archivo : {Xlsx, Xls}) {
    const std::map<std::string, QJsonArray> C = Celdas(Archivo, "Hoja");
    ASSERT_TRUE(C.count("A1")) << Archivo;
    EXPECT_EQ(C.at("A1")[0].toString().toStdString(), "s") << Archivo;
    for (size_t I = 0; I < std::size(Casos); ++I) {
      const TCaso &K = Casos[I];
      const std::string Celda = "A" + std::to_string(I + 2);
      if (!*K.Texto) {
        EXPECT_FALSE(C.count(Celda)) << Archivo << " " << Celda;
        continue;
      }
      ASSERT_TRUE(C.count(Celda)) << Archivo << " " << K.Texto;
      const QJsonArray &A = C.at(Celda);
      EXPECT_EQ(A[0].toString().toStdString(), K.Numero ? "n" : "s") << Archivo << " " << K.Texto;
      if (K.Numero) {
        EXPECT_DOUBLE_EQ(A[1].toDouble(), K.Valor) << Archivo << " " << K.Texto;
      }
      EXPECT_EQ(A[3].toString().toStdString(), K.Texto) << Archivo << " " << K.Texto << " as " << A[2].toString().toStdString();
    }
  }
}

// A text written over a number takes the number's format away.
TEST(NumerosLibro, ATextOverANumberLosesItsFormat) {
  THojaXls H("H");
  TEstiloCeldaXls Negrita;
  Negrita.Negrita = true;
  H.PonerEstilo({1, 1, 1, 1}, Negrita);
  H.PonerTexto(1, 1, "$5.00", Afijos);
  EXPECT_EQ(H.Estilo(1, 1)->FormatoNumero, "\"$\"0.00");
  EXPECT_TRUE(H.Estilo(1, 1)->Negrita);
  H.PonerTexto(1, 1, "cinco", Afijos);
  EXPECT_EQ(H.Valor(1, 1).ComoTexto(), "cinco");
  EXPECT_EQ(H.Estilo(1, 1)->FormatoNumero, "");
  EXPECT_TRUE(H.Estilo(1, 1)->Negrita);
}

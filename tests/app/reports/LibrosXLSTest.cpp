// The old binary workbook of exported reports, read back by Debian's xlrd.
#include "LibrosPrueba.h"

#include "reports/LibroXLS.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test builds a workbook in memory with LibroXLS, and this helper writes the bytes to a
// temporary file and has a Python script print it as text: the sheet's name, then one
// tab-separated line per row. The directory goes away on return, so the script's output is the
// only thing kept.
QString LeerTabla(const std::string &Bytes) {
  QTemporaryDir Carpeta;
  const QString Archivo = Carpeta.filePath("tabla.xls");
  QFile F(Archivo);
  EXPECT_TRUE(F.open(QIODevice::WriteOnly));
  F.write(Bytes.data(), qint64(Bytes.size()));
  F.close();
  return QString::fromUtf8(LibrosPrueba::Python({DRAVO_PRUEBAS_LIBROS "/leer_tabla.py", Archivo}));
}

} // namespace

TEST(LibroXLS, SmallSheetReadsBackWithItsNameAndTexts) {
  const std::string Largo(300, 'x');
  // The colon, brackets and slash drop out of the sheet name, the 300-character text is cut to
  // 255, and the empty last cell of the P1 row leaves no trailing tab.
  const QString Leido = LeerTabla(LibroXLS({{"Código", "Área €"}, {"P1", ""}, {"", Largo}}, "Piezas: [hoja]/1", {}, 1));
  EXPECT_EQ(Leido.toStdString(), "Piezas hoja1\nCódigo\tÁrea €\nP1\n\t" + std::string(255, 'x') + "\n");
}

TEST(LibroXLS, ManyRowsNeedSeveralAllocationSectors) {
  // About 400 KB of cells: the compound file maps them with several FAT sectors.
  std::vector<std::vector<std::string>> Filas;
  for (int I = 0; I < 20000; ++I)
    Filas.push_back({"P" + std::to_string(I), std::to_string(I * 7)});
  const QStringList Lineas = LeerTabla(LibroXLS(Filas, "", {}, 0)).split('\n');
  // 20002 is the name line, 20000 rows and the empty piece after the last newline.
  ASSERT_EQ(Lineas.size(), 20002);
  EXPECT_EQ(Lineas[0], "Hoja1");
  EXPECT_EQ(Lineas[20000], "P19999\t139993");
}

TEST(LibroXLS, BeyondTheFormatIsRefused) {
  // One row over 65536, or one column over 256, throws; exactly 256 columns pass.
  EXPECT_THROW(LibroXLS(std::vector<std::vector<std::string>>(65537, {"a"}), "h", {}, 0), std::length_error);
  EXPECT_THROW(LibroXLS({std::vector<std::string>(257, "a")}, "h", {}, 0), std::length_error);
  EXPECT_NO_THROW(LibroXLS({std::vector<std::string>(256, "a")}, "h", {}, 0));
}

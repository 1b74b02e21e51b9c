// AyudaTeskal.h - the console's help lists: built-ins with their call templates
// and named constants, grouped under headings, in Spanish and English.
//
// Item i of a help combo owns line i of the list of the chosen language; a
// heading owns an empty line. The descriptions stay, only the lines switch.
#pragma once

#include <QStringList>

class QComboBox;

namespace AyudaTeskal {

struct TEntrada {
  const char *Descripcion; // nullptr: a heading, whose text is Esp
  const char *Esp;
  const char *Ing;
};

constexpr int NumFunciones = 209;
constexpr int NumCodigos = 178;
extern const TEntrada Funciones[NumFunciones];
extern const TEntrada Codigos[NumCodigos];

// Fills a combo with the items of a table ("description\" or "\heading").
void CrearItems(QComboBox *Combo, const TEntrada *Tabla, int Cantidad);

} // namespace AyudaTeskal

const QStringList &AyudaFuncionesEsp();
const QStringList &AyudaFuncionesIng();
const QStringList &AyudaCodigosEsp();
const QStringList &AyudaCodigosIng();

// Rewrites every item of Combo that has a description as description + "\" +
// line i of Lista.
void LlenarAyuda(const QStringList &Lista, QComboBox *Combo);

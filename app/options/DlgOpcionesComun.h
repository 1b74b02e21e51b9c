// DlgOpcionesComun.h - small helpers shared by the pages of the options dialog.
#pragma once

#include <QString>

#include <functional>
#include <initializer_list>
#include <string>

class QCheckBox;
class QSpinBox;
class QWidget;

namespace Opciones {

QString Q(const std::string &S);
std::string S(const QString &T);
// Conversions of typed text: a text that is no integer gives 0.
int32_t EnteroOCero(const std::string &T);
// EConvertError for a text that is no integer.
int32_t Entero(const std::string &T);
// A blank text gives 0; any other text that is no number raises EConvertError.
int32_t EnteroVariante(const std::string &T);
double RealVariante(const std::string &T);
// A check box whose clicks (the user's, not the loading's) run Clic guarded.
QCheckBox *Casilla(const QString &Titulo, std::function<void(bool)> Clic);
QSpinBox *ArribaAbajo(int Min, int Max);
QWidget *Fila(std::initializer_list<QWidget *> Ws);

} // namespace Opciones

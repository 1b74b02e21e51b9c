// Quasdel.cpp - the remnants plug-in: a menu plug-in of the Tools menu that
// copies the reusable remnants of another open job into the active one.
#include "FormSobrantes.h"

#include "model/AplDravo.h"
#include "model/Recursos.h"

#include <QApplication>
#include <QPointer>

#include <cstring>
#include <string>

static const TCadenaRecurso RSNombreQuasdel{"RSNombreQuasdel", "Copiar sobrantes"};
static const TCadenaRecurso RSHintQuasdel{
    "RSHintQuasdel",
    "Añade materiales al vixorio actual utilizando los sobrantes reutilizables de otros vixorios abiertos"};

namespace {

QPointer<TForm1> Ventana;

// One length byte, then at most 255 bytes.
void Copiar(unsigned char *Buffer, const std::string &S) {
  size_t N = std::min<size_t>(S.size(), 255);
  Buffer[0] = static_cast<unsigned char>(N);
  std::memcpy(Buffer + 1, S.data(), N);
}

} // namespace

extern "C" {

bool IsDravoPlugIn() { return true; }

void PlugInName(unsigned char *Buffer) { Copiar(Buffer, RSNombreQuasdel.Texto()); }

void PlugInHint(unsigned char *Buffer) { Copiar(Buffer, RSHintQuasdel.Texto()); }

void Execute(TAplDravo *Aplicacion) {
  if (Ventana) {
    Ventana->raise();
    Ventana->activateWindow();
    return;
  }
  // Owned by the program's main window; closing frees it.
  Ventana = new TForm1(*Aplicacion, QApplication::activeWindow());
  Ventana->show();
}

} // extern "C"

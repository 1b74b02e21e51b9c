// Ventanas.h - small helpers that the program's windows share.
#pragma once

#include <QList>

#include <cstdint>

class QLabel;
class QTreeView;
class QWidget;

// Sets Enabled of each widget whose state differs, and the same for its
// children; a widget already in the wanted state is left alone with its children.
void EnableControls(const QList<QWidget *> &Controles, bool Habilitar);
// A sheet title panel in bold when active, regular otherwise.
void ActivarTitulo(QLabel *Panel, bool Activo);
// Position and size from the settings; four zeros leave the window where it is.
void SetFormMetrics(QWidget *Ventana, int Izquierda, int Arriba, int Ancho, int Alto);
// Places a top-level window inside the screen's free area, centred on
// Referencia's window (or the screen), made smaller when it cannot fit.
void ColocarEnPantalla(QWidget *Ventana, const QWidget *Referencia);
void GetFormMetrics(const QWidget *Ventana, int &Izquierda, int &Arriba, int &Ancho, int &Alto);
// Each of red, green and blue times Factor, rounded and clamped to 0..255;
// the fourth byte (system-colour marker) is kept.
uint32_t OscurecerColor(uint32_t Color, double Factor);
// Column 0 takes the width the other columns leave, so no horizontal scroll bar is needed.
void HideLwHorScrollBar(QTreeView *Lista);
// Clears the modified mark of the line edits placed directly on the window.
void InitEdits(QWidget *Ventana);

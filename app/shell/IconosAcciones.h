// IconosAcciones.h - the icons of the tool bar commands.
//
// Standard commands (files, clipboard, navigation, zoom, printing) take the
// desktop's icon theme, with Adwaita from the system's packages behind it;
// the cutting commands, which no theme names, are drawn here. A command the
// theme cannot give gets a drawn badge with its initials, never a bare text.
#pragma once

#include <QIcon>

class QAction;

// The icon of the command named Nombre (its object name), whose caption is Titulo.
QIcon IconoAccion(const QString &Nombre, const QString &Titulo);
// Gives Accion its icon; the caption stays as the tool tip.
void PonerIcono(QAction *Accion);

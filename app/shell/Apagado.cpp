// Apagado.cpp - power-off through systemd-logind.
#include "shell/Apagado.h"

#include <QProcess>
#include <QStandardPaths>

void ShutDownSystem() {
  // "systemctl poweroff" goes through logind's inhibitors and policies;
  // "--force" would skip them, which the user never asked for.
  QString Systemctl = QStandardPaths::findExecutable("systemctl");
  if (!Systemctl.isEmpty())
    QProcess::startDetached(Systemctl, {"poweroff"});
}

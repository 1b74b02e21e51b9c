// Apagado.h - asking the system to power off after a long calculation.
#pragma once

// Asks the session's power manager to power off, as the user's logout menu
// would: never forced, so other programs may still refuse or ask. Only the
// program itself installs it (main.cpp); the shell library and its tests
// never power anything off.
void ShutDownSystem();

// Inicio.h - the engine's start-up.
#pragma once

// Fills the string tables, the Boolean words and the default output formats
// once per process. Every job calls it when it is created; the program calls
// it first thing so that its settings can rely on the tables.
void IniciarMotor();

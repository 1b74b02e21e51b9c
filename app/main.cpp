// main.cpp - the program Dravo.
#include "shell/Arranque.h"

int main(int argc, char **argv) { return EjecutarDravo(argc, argv); }

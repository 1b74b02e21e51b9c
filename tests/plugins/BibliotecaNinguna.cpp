// BibliotecaNinguna.cpp - a library of neither plug-in kind, for the
// application object's tests: it must be unloaded as soon as it is checked.
extern "C" int Sumar(int A, int B) { return A + B; }

// Forma.h - TForma, the free shape of a piece (geometry/Forma.h).
#pragma once

#include "geometry/Forma.h"

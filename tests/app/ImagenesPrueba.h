// ImagenesPrueba.h - what the program's tests count on pictures of drawings.
#pragma once

#include <QColor>
#include <QImage>

namespace ImagenesPrueba {

// Pixels of a pure green (the colour the tests give their pieces), with room
// for anti-aliasing and the PDF renderer's rounding.
inline int Verdes(const QImage &I) {
  int N = 0;
  for (int Y = 0; Y < I.height(); ++Y)
    for (int X = 0; X < I.width(); ++X) {
      const QColor C = I.pixelColor(X, Y);
      N += C.green() > 200 && C.red() < 80 && C.blue() < 80;
    }
  return N;
}

} // namespace ImagenesPrueba

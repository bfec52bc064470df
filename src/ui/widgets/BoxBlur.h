#pragma once

#include <QImage>

// The picture blurred by a box of the radius (in pixels) run three times across and down, close
// to a Gaussian: every channel, premultiplied, with transparency beyond the edges. A radius
// below 1 gives the picture unchanged.
QImage boxBlurred(const QImage& source, int radius);

/*
 * Reads four JSON numbers into the two corners of a flat box at z 0, checking count, then range,
 * then order.
 */
#include "foundation/json_box.h"

#include "engine/render/texture.h"

namespace fxkit {

Box loadBox(const JsonAt& at) {
  if (at.arraySize() != 4)
    at.fail("an array of 4 numbers: minimum x, minimum y, maximum x, maximum y");
  double v[4];
  for (std::size_t i = 0; i < 4; ++i) {
    v[i] = at.at(i).number();
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (!(v[i] >= -kMaxImageSide && v[i] <= kMaxImageSide)) at.at(i).fail("a finite number");
  }
  if (v[0] > v[2] || v[1] > v[3]) at.fail("minimums not above maximums");
  return {{v[0], v[1], 0}, {v[2], v[3], 0}};
}

}  // namespace fxkit

#pragma once
// The box utility of the brush system: quads over boxes, and boxes snapped to a pixel grid.
#include "engine/render/mesh.h"

namespace fxkit {

// What one switch of a box mesh covers: the box itself, or the whole target or texture.
enum class BoxCover { Box, Whole };

// Rebuilds `mesh` as one quad (sub-mesh 0): positions over the box or the whole target,
// texture coordinates over the box or the whole texture.
void buildBoxMesh(Mesh& mesh, const Box& box, BoxCover positions, BoxCover texCoords);

// Widens the box, in place, to whole pixels of a grid of `resolution` pixels per canvas unit
// (half the target's size) and keeps it on the canvas. A resolution that is not positive on
// an axis collapses the box there.
void alignBox(Box& box, Vec2 resolution);

// A box extent in whole pixels at `resolution` pixels per unit; 0 for anything not finite.
int pixelExtent(double lo, double hi, double resolution);

}  // namespace fxkit

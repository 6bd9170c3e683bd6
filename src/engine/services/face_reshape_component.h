#pragma once
// The engine's face reshape component: a vector of reshape degrees, one per face item, that
// the package stores and a controller rewrites. Every write is one trace line (op "reshape")
// with the whole vector, so a change of one degree shows beside those it left alone.
#include <vector>

#include "engine/component.h"

namespace fxkit {

class FaceReshape : public Component {
 public:
  explicit FaceReshape(std::vector<double> degrees = {})
      : Component(ComponentKind::FaceReshape), degrees_(std::move(degrees)) {}

  const std::vector<double>& degrees() const { return degrees_; }
  // Replaces the vector as a whole and traces it; its length is what the caller gives. A vector
  // holding NaN or an infinity is dropped (one warning, the degrees stay).
  void setDegrees(std::vector<double> degrees);

 private:
  std::vector<double> degrees_;
};

}  // namespace fxkit

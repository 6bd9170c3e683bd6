/*
 * Registers the loader that copies the JSON "degrees" array, in order, into a new FaceReshape on
 * the entity; ComponentFaceReshape later addresses those values by position.
 */
#include "face/reshape_package_loader.h"

#include "engine/services/face_reshape_component.h"

namespace fxkit {

void addFaceReshapeComponent(Catalog& catalog) {
  catalog.addComponent("faceReshape", [](const JsonAt& c, Entity& e, EffectContext&) {
    c.onlyKeys({"type", "degrees"});
    JsonAt at = c["degrees"];
    std::vector<double> degrees;
    for (std::size_t i = 0, n = at.arraySize(); i < n; ++i) degrees.push_back(at.at(i).number());
    e.add(std::make_unique<FaceReshape>(std::move(degrees)));
  });
}

}  // namespace fxkit

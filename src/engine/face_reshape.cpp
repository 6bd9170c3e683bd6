/*
 * Stores reshape degrees for an entity's component and, when the scene has an active trace, emits
 * the newly stored list as a "reshape" record.
 */
#include "engine/face_reshape.h"

#include "engine/entity.h"
#include "engine/scene.h"

namespace fxkit {

void FaceReshape::setDegrees(std::vector<double> degrees) {
  degrees_ = std::move(degrees);
  Entity* e = entity();
  TraceHub* hub = e && e->scene() ? &e->scene()->trace() : nullptr;
  if (!hub || !hub->active()) return;
  TraceRecord r{"reshape", {}};
  r.add("entity", e->name()).add("degrees", ValueList(degrees_.begin(), degrees_.end()));
  hub->emit(r);
}

}  // namespace fxkit

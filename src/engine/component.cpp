/*
 * Applies run-time changes to cameras and transforms, and reports them to the scene's trace hub.
 * Both apply methods follow one path: find the hub, ask whether it wants this kind of record,
 * write each given value that differs, and emit a single record at the end. Field writes never
 * depend on tracing, so a component outside a scene still changes, silently.
 */
#include "engine/component.h"

#include <cmath>
#include <cstdio>

#include "engine/entity.h"
#include "engine/scene.h"

namespace fxkit {

namespace {

// Null while the component has no entity or the entity has no scene; callers must test it before
// use.
TraceHub* hubOf(const Component& c) {
  return c.entity() && c.entity()->scene() ? &c.entity()->scene()->trace() : nullptr;
}

std::string_view entityName(const Component& c) {
  return c.entity() ? std::string_view(c.entity()->name()) : std::string_view();
}

Value targetValue(const TexturePtr& t) {
  return t ? Value(t->name()) : Value();
}

bool finite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

std::string vecText(const Vec3& v) {
  return "[" + numberForMessage(v.x) + ", " + numberForMessage(v.y) + ", " +
         numberForMessage(v.z) + "]";
}

}  // namespace

// Up to 2^53 every integer has its own double; 2^53 + 1 would round to 2^53. Larger masks all
// become text, even those a double could hold, such as 2^60. The longest, sixteen digits after
// "0x", needs 19 bytes with its terminator.
Value maskValue(std::uint64_t mask) {
  if (mask <= (1ull << 53)) return Value(static_cast<double>(mask));
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(mask));
  return Value(std::string(buf));
}

void Camera::apply(const CameraChange& change) {
  TraceHub* hub = hubOf(*this);
  // The record is filled only when the trace keeps it; the fields change either way.
  const bool traced = hub && hub->wants(TraceOp::Camera);
  TraceRecord r{"camera", {}};
  if (traced) r.add("entity", entityName(*this));
  // Counted after the entity name, so a record naming only the entity is not emitted.
  const std::size_t before = r.fields.size();
  if (change.renderOrder && *change.renderOrder != renderOrder) {
    renderOrder = *change.renderOrder;
    if (traced) r.add("renderOrder", renderOrder);
  }
  if (change.layerMask && *change.layerMask != layerMask) {
    layerMask = *change.layerMask;
    if (traced) r.add("layerMask", maskValue(layerMask));
  }
  // Two levels of empty: no optional leaves the target alone, while an optional holding a null
  // pointer resets it.
  if (change.target && *change.target != renderTarget) {
    renderTarget = *change.target;
    if (traced) r.add("target", targetValue(renderTarget));
  }
  if (change.clear && *change.clear != clear) {
    clear = *change.clear;
    if (traced) r.add("clear", clear);
  }
  if (change.orthographicScale) {
    const double s = *change.orthographicScale;
    // Tested before the comparison because NaN differs from everything and would be stored. The
    // drop is reported even when camera records are not wanted.
    if (!std::isfinite(s)) {
      if (hub) hub->droppedNonFinite("camera \"" + std::string(entityName(*this)) + "\"",
                                     "orthographicScale", numberForMessage(s));
    } else if (s != orthographicScale) {
      orthographicScale = s;
      if (traced) r.add("orthographicScale", s);
    }
  }
  if (traced && r.fields.size() > before) hub->emit(r);
}

void Transform::apply(const TransformChange& change) {
  TraceHub* hub = hubOf(*this);
  const bool traced = hub && hub->wants(TraceOp::Transform);
  TraceRecord r{"transform", {}};
  if (traced) r.add("entity", entityName(*this));
  const std::size_t before = r.fields.size();
  // Handles one part on its own: a position of (1, NaN, 3) is dropped whole, yet a valid rotation
  // in the same change still applies.
  auto part = [&](const std::optional<Vec3>& given, Vec3& field, const char* key) {
    if (!given) return;
    if (!finite(*given)) {
      if (hub) hub->droppedNonFinite("transform \"" + std::string(entityName(*this)) + "\"", key,
                                     vecText(*given));
      return;
    }
    if (*given == field) return;
    field = *given;
    if (traced) r.add(key, field);
  };
  part(change.position, position, "position");
  part(change.rotation, rotation, "rotation");
  part(change.scale, scale, "scale");
  if (traced && r.fields.size() > before) hub->emit(r);
}

}  // namespace fxkit

#pragma once
// Colour controllers driven the way the app drives them: a sample package (or a small scene
// built in the test) with every write captured.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/trace.h"
#include "foundation/event.h"
#include "host/catalog.h"
#include "host/package.h"
#include "support/trace_fields.h"

namespace fxkit {
// Readable failure messages for the engine's vectors.
inline void PrintTo(const Vec3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
inline void PrintTo(const Vec4& v, std::ostream* os) {
  *os << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
}
}  // namespace fxkit

namespace fxkit::colour_test {

class Effect {
 public:
  // A sample package from packages/, started.
  explicit Effect(const std::string& package, LoadOptions options = {}) {
    fx_ = loadPackage(std::string(FXKIT_SOURCE_DIR) + "/packages/" + package, catalogModules(),
                      catalogPackageExtensions(), options);
    start();
  }
  // An empty effect: the test builds its scene, then calls start().
  Effect() : fx_(std::make_unique<EffectInstance>()) {}
  ~Effect() { fx_->scene().trace().setSink(nullptr); }

  // An entity with a mesh renderer holding a fresh material of the entity's name.
  Material& meshEntity(std::string_view name) {
    Entity* e = fx_->scene().createEntity(std::string(name));
    Material* m = fx_->scene().render().createMaterial(std::string(name));
    fx_->scene().attach(e->add(std::make_unique<MeshRenderer>()), m);
    return *m;
  }
  // As meshEntity, also running module `moduleId`'s "SeekModeScript".
  Material& controllerEntity(std::string_view name, std::string_view moduleId) {
    Material& m = meshEntity(name);
    const ClassEntry* cls = catalogModules().find(moduleId)->findClass("SeekModeScript");
    fx_->addController(fx_->scene().find(name)->add(std::make_unique<HostComponent>()), cls);
    return m;
  }
  void start() {
    fx_->scene().trace().setSink(&trace_);
    fx_->start();
  }

  EffectInstance& fx() { return *fx_; }
  Material& material(std::string_view name) { return *fx_->scene().render().findMaterial(name); }

  void event(std::string_view key, Value v) { fx_->sendEvent(setIntensity(key, std::move(v))); }
  void node(std::string_view key, double v) { fx_->sendEvent(nodeUpdate(key, v)); }
  void send(int kind, ValueList args) { fx_->sendEvent(Event{kind, std::move(args)}); }
  void frame() { fx_->frame(1.0 / 30); }

  // Records captured so far, then forgets them.
  std::vector<TraceRecord> take() { return std::exchange(trace_.records, {}); }
  // "material.param" (or the op for others) of each record taken, in order.
  std::vector<std::string> takeNames() {
    std::vector<std::string> out;
    for (const TraceRecord& r : take())
      out.push_back(r.op == "material" ? test::textField(r, "material") + "." + test::textField(r, "param")
                                       : r.op);
    return out;
  }

 private:
  std::unique_ptr<EffectInstance> fx_;
  CapturingTrace trace_;
};

// A list parameter's value, or an empty list when it was never written as that kind.
template <class V>
std::vector<V> listParam(const Material& m, std::string_view name) {
  const ParamSlot* s = m.find(name);
  if (!s || !s->written()) return {};
  const auto* v = std::get_if<std::vector<V>>(&s->value);
  return v ? *v : std::vector<V>{};
}

inline void expectNear(const Vec4& a, const Vec4& b, double tol, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
  EXPECT_NEAR(a.w, b.w, tol) << what;
}

}  // namespace fxkit::colour_test

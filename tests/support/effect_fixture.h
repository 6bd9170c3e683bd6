/*
 * Gives a test a running effect in one object: it loads the package, attaches the capturing sinks,
 * then starts it. The sinks go in before the start so that what start itself writes is captured
 * too. Destruction undoes this in reverse.
 */
#pragma once
// Loads a sample package (or one written by the test), with a capturing trace and log.
#include <filesystem>
#include <memory>
#include <string>

#include "core/log.h"
#include "engine/trace.h"
#include "host/catalog.h"
#include "host/effect_instance.h"
#include "host/package.h"

namespace fxkit::test {

inline std::filesystem::path sourceDir() { return FXKIT_SOURCE_DIR; }
inline std::filesystem::path samplePackage(const std::string& name) { return sourceDir() / "packages" / name; }

struct Effect {
  std::unique_ptr<EffectInstance> fx;
  CapturingTrace trace;
  CapturingSink log;

  explicit Effect(const std::filesystem::path& dir, LoadOptions opts = {})
      : fx(loadPackage(dir, catalogModules(), catalogPackageExtensions(), opts)) {
    fx->scene().trace().setSink(&trace);
    fx->scene().logger().addSink(&log);
    fx->start();
  }
  // Members die in reverse order, so trace and log go before fx. They are detached here, after
  // destroy has written its last records, so that fx is never left pointing at dead sinks.
  ~Effect() {
    fx->destroy();
    fx->scene().trace().setSink(nullptr);
    fx->scene().logger().removeSink(&log);
  }
  Scene& scene() { return fx->scene(); }
  // The result is dereferenced unchecked, so the material must exist.
  Material& material(const std::string& name) { return *scene().render().findMaterial(name); }
};

}  // namespace fxkit::test

#include "fxkit/effect.h"

#include "fxkit/version.h"

namespace fxkit {

struct Effect::Impl {};

namespace {
[[noreturn]] void notYet() { throw Error("fxkit::Effect: not built yet"); }
}  // namespace

Effect::Effect(const std::filesystem::path&, const EffectOptions&) { notYet(); }
Effect::~Effect() = default;
Effect::Effect(Effect&&) noexcept = default;
Effect& Effect::operator=(Effect&&) noexcept = default;
void Effect::onTrace(std::function<void(std::string_view)>) { notYet(); }
void Effect::onWarning(std::function<void(std::string_view)>) { notYet(); }
void Effect::start() { notYet(); }
void Effect::step(std::string_view) { notYet(); }
void Effect::event(std::string_view, double) { notYet(); }
void Effect::frame(double) { notYet(); }
void Effect::seek(double) { notYet(); }
Effect::Pixels Effect::pixels(std::string_view) const { notYet(); }
std::vector<std::string> Effect::renderTextures() const { notYet(); }
void Effect::destroy() {}
bool Effect::destroyed() const { return true; }

std::string version() { return FXKIT_VERSION_STRING; }

}  // namespace fxkit

#pragma once
// The component-style controller: virtual hooks, an explicit record of the hooks a class
// defines (the engine calls only those, and a controller may ask another whether it defines
// one), and the field table.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/value.h"
#include "foundation/event.h"
#include "foundation/fields.h"
#include "foundation/flag_set.h"

namespace fxkit {

class HostComponent;
class Component;
class Camera;

enum class Hook : std::uint32_t {
  Start = 1u << 0,
  Update = 1u << 1,
  Event = 1u << 2,
  SeekToTime = 1u << 3,
  Destroy = 1u << 4,
  ComponentAdded = 1u << 5,
  BeforeEditorSave = 1u << 6,
  Constructor = 1u << 7,
  // The text and sticker hooks.
  SetProperty = 1u << 8,
  Seek = 1u << 9,
  SetDuration = 1u << 10,
  Clear = 1u << 11,
};
// How many hooks there are: one past the last one's bit, which a new hook moves.
inline constexpr std::size_t kHookCount = 12;
static_assert(static_cast<std::uint32_t>(Hook::Clear) == 1u << (kHookCount - 1));

using HookSet = FlagSet<Hook>;

// The name a package's script gives the hook ("onStart", "seekToTime").
std::string_view hookName(Hook h);
// The hook of that name, if it is one.
std::optional<Hook> hookNamed(std::string_view name);
// Every hook name, in bit order.
const std::vector<std::string>& hookNames();
constexpr HookSet operator|(Hook a, Hook b) { return HookSet(a) | HookSet(b); }

class ControllerFactory;

class Controller {
 public:
  // `defined`: normally hooksOf<Self>(), the hooks the class overrides. An instance made
  // through its module (ControllerFactory) defines the hooks of the class registered instead,
  // so that a class derived from a concrete controller keeps the hooks it overrides.
  explicit Controller(HookSet defined) : defined_(defined) {}
  virtual ~Controller() = default;
  Controller(const Controller&) = delete;
  Controller& operator=(const Controller&) = delete;

  bool defines(Hook h) const { return defined_.has(h); }

  virtual void onStart(HostComponent&) {}
  virtual void onUpdate(HostComponent&, double /*deltaTime*/) {}
  virtual void onEvent(HostComponent&, const Event&) {}
  virtual void seekToTime(HostComponent&, double /*time*/) {}
  virtual void onDestroy(HostComponent&) {}
  virtual void onComponentAdded(HostComponent&, Component&) {}
  virtual void beforeEditorSave() {}
  virtual void constructor(const ValueList& /*args*/) {}
  // The text and sticker hooks: the engine calls them without the host component.
  virtual void onSetProperty(std::string_view /*key*/, const Value& /*value*/) {}
  virtual void seek(double /*time*/) {}
  virtual void setDuration(double /*duration*/) {}
  virtual void clear() {}
  // A method registered by name as a camera callback.
  virtual void onCameraCallback(std::string_view /*method*/, HostComponent&, Camera&, int /*kind*/) {}

  // A Form B button pressed in the authoring tool: `method` is the method the button names.
  virtual void pressButton(HostComponent&, std::string_view /*method*/) {}

  // The field table: derived classes bind each field by name.
  virtual void bindFields(FieldBinder&) {}
  bool hasField(std::string_view name);
  Value getField(std::string_view name);  // absent when there is no such field
  bool setField(std::string_view name, const Value& v);
  std::vector<std::string> fieldNames();  // in table order

 private:
  friend class ControllerFactory;
  HookSet defined_;
};

// The hooks class T defines: those it, or a base of it below Controller, overrides. Known at
// compile time, so that a class cannot define a hook the engine never calls, or be called on
// a hook it does not define.
template <class T>
constexpr HookSet hooksOf() {
  static_assert(std::is_base_of_v<Controller, T>);
  HookSet s;
  auto add = [&s](bool overridden, Hook h) {
    if (overridden) s = s | h;
  };
  add(!std::is_same_v<decltype(&T::onStart), decltype(&Controller::onStart)>, Hook::Start);
  add(!std::is_same_v<decltype(&T::onUpdate), decltype(&Controller::onUpdate)>, Hook::Update);
  add(!std::is_same_v<decltype(&T::onEvent), decltype(&Controller::onEvent)>, Hook::Event);
  add(!std::is_same_v<decltype(&T::seekToTime), decltype(&Controller::seekToTime)>,
      Hook::SeekToTime);
  add(!std::is_same_v<decltype(&T::onDestroy), decltype(&Controller::onDestroy)>, Hook::Destroy);
  add(!std::is_same_v<decltype(&T::onComponentAdded), decltype(&Controller::onComponentAdded)>,
      Hook::ComponentAdded);
  add(!std::is_same_v<decltype(&T::beforeEditorSave), decltype(&Controller::beforeEditorSave)>,
      Hook::BeforeEditorSave);
  add(!std::is_same_v<decltype(&T::constructor), decltype(&Controller::constructor)>,
      Hook::Constructor);
  add(!std::is_same_v<decltype(&T::onSetProperty), decltype(&Controller::onSetProperty)>,
      Hook::SetProperty);
  add(!std::is_same_v<decltype(&T::seek), decltype(&Controller::seek)>, Hook::Seek);
  add(!std::is_same_v<decltype(&T::setDuration), decltype(&Controller::setDuration)>,
      Hook::SetDuration);
  add(!std::is_same_v<decltype(&T::clear), decltype(&Controller::clear)>, Hook::Clear);
  return s;
}

}  // namespace fxkit

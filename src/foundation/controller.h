#pragma once
// The component-style controller: virtual hooks, an explicit record of the hooks a class
// defines (the engine calls only those, and a controller may ask another whether it defines
// one), and the field table.
#include <cstdint>
#include <optional>
#include <string_view>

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
};

using HookSet = FlagSet<Hook>;
constexpr HookSet operator|(Hook a, Hook b) { return HookSet(a) | HookSet(b); }

class Controller {
 public:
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
  // A method registered by name as a camera callback.
  virtual void onCameraCallback(std::string_view /*method*/, HostComponent&, Camera&, int /*kind*/) {}

  // The field table: derived classes bind each field by name.
  virtual void bindFields(FieldBinder&) {}
  bool hasField(std::string_view name);
  Value getField(std::string_view name);  // absent when there is no such field
  bool setField(std::string_view name, const Value& v);

 private:
  HookSet defined_;
};

}  // namespace fxkit

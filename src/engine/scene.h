#pragma once
// The scene of one effect: an entity tree, the inputs the engine reports (input size, frame
// time, authoring-tool mode), the trace hub and the logger, and its render context (materials,
// textures, command queue, driver). Engine services that later families need (feature
// runtime, brush system, algorithm graph) attach as services keyed by type, so the scene does
// not grow per family. The frame's order is in docs/engine.md.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/log.h"
#include "engine/assets/assets.h"
#include "engine/render/command_buffer.h"
#include "engine/entity.h"
#include "engine/assets/image_store.h"
#include "engine/render/material.h"
#include "engine/render/render_context.h"
#include "engine/render/render_textures.h"
#include "engine/render/texture.h"
#include "engine/trace.h"
#include "engine/type_registry.h"

namespace fxkit {

// Base of engine services attached to a scene.
class Service {
 public:
  virtual ~Service() = default;
};

// The camera event kind of callbacks run before a camera's view renders.
inline constexpr int kCameraBeforeRender = 0;

// The input image size until the host reports one.
inline constexpr int kDefaultInputWidth = 720;
inline constexpr int kDefaultInputHeight = 1280;

class Scene {
 public:
  Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  // Tree. parent null: a root entity.
  Entity* createEntity(std::string name, Entity* parent = nullptr);
  // Reports an entity a controller or a runtime made while the effect runs, from the prefab
  // (or template) named, as {"op": "entity"}.
  void reportCreated(const Entity& e, std::string_view prefab);
  // First entity of that name in scene order, or null.
  Entity* find(std::string_view name) const;
  // First entity of that name below `under` (its descendants, depth first), or null.
  Entity* findBelow(const Entity* under, std::string_view name) const;
  // All entities, depth first in tree order: the order hooks run in.
  const std::vector<Entity*>& entities() const;
  // The entity's index in entities(); nothing for an entity of another scene.
  std::optional<std::size_t> orderOf(const Entity& e) const;

  // The render side: materials, textures, command queue, driver.
  RenderContext& render() { return render_; }
  const RenderContext& render() const { return render_; }

  // Renderers refer to materials, which the render context owns.
  void attach(Renderer* renderer, Material* material);

  // Shared named textures ("#Name") of this effect. Publishing a name, or giving it another
  // texture, is reported as {"op": "sharedTexture"}.
  void publishTexture(const std::string& name, TexturePtr t);
  TexturePtr sharedTexture(std::string_view name) const;

  AssetRoot& assets() { return assets_; }
  const AssetRoot& assets() const { return assets_; }
  // The PNG files the effect and its scenario read, decoded once each, and the image bytes
  // they ask for.
  ImageStore& images() { return images_; }
  std::string effectName;

  int inputWidth() const { return inputWidth_; }
  int inputHeight() const { return inputHeight_; }
  void setInputSize(int width, int height);
  // The input image: its size becomes the input size, its pixels those of the render
  // context's input texture (RenderContext::input()).
  void setInputImage(const ImageBuffer& image);

  double timestamp() const { return timestamp_; }
  void advanceTime(double dt) { timestamp_ += dt; }
  // The host sets the frame timestamp (a transition's progress rides on it); frames go on
  // advancing it from there.
  void setTimestamp(double t) { timestamp_ = t; }
  bool authoring = false;

  TraceHub& trace() { return trace_; }
  Logger& logger() { return logger_; }

  // A fault in the package's own files that a controller finds while it runs (a description
  // it cannot use, an asset it cannot load, a texture the package does not supply): logged
  // as the controller's line, and passed to the listener, through which the host tells the
  // user besides the trace.
  using FaultListener = std::function<void(const std::string& message)>;
  void setFaultListener(FaultListener listener) { faultListener_ = std::move(listener); }
  void fault(LogLevel level, std::string_view tag, const std::string& message);
  // From now on the driver's messages (a shader that does not compile) are faults under the
  // tag "engine": warnings of the run. The scene starts so.
  void routeDriverMessages();

  // Camera callbacks, run before the camera's view renders, with the camera and the event
  // kind (kCameraBeforeRender).
  using CameraCallback = std::function<void(Camera&, int eventKind)>;
  void registerCameraCallback(Camera* camera, CameraCallback cb);

  // The views of a frame: every camera of a visible entity in ascending render order (scene
  // order among equals), each after its callbacks. The cameras are found once per change of
  // the tree or of the cameras held (see contentChanged); their render order, visibility and
  // targets are read as the frame draws, so a change of those shows in that frame.
  void renderViews();

  // What the scene derives from its entities (the scene order, the camera list) is rebuilt
  // when next asked for after a change: a new entity (`changed` null), or `changed` added to
  // or about to be removed from its entity. Entities report their own adds and removals.
  void contentChanged(const Component* changed);


  template <class T>
  T* service() const {
    return services_.get<T>();
  }
  // Throws std::logic_error when one of that type was added.
  template <class T>
  T& addService(std::unique_ptr<T> s) {
    return services_.set(std::shared_ptr<T>(std::move(s)));
  }
  // Drops any earlier service of that type.
  template <class T>
  T& replaceService(std::unique_ptr<T> s) {
    return services_.replace(std::shared_ptr<T>(std::move(s)));
  }

 private:
  void collect(Entity* e, std::vector<Entity*>& out) const;
  // Every camera component of the scene in scene order, with its entity's scene index.
  struct CameraSlot {
    std::size_t index;
    Camera* camera;
  };
  const std::vector<CameraSlot>& cameras();
  bool holdsCamera(const Camera* c);

  std::vector<std::unique_ptr<Entity>> owned_;
  std::vector<Entity*> roots_;
  mutable std::vector<Entity*> ordered_;
  // The first entity of each name in scene order; the keys are the entities' own names.
  mutable std::unordered_map<std::string_view, Entity*> byName_;
  mutable bool orderDirty_ = false;
  std::map<std::string, TexturePtr, std::less<>> shared_;
  AssetRoot assets_;
  ImageStore images_;
  int inputWidth_ = kDefaultInputWidth;
  int inputHeight_ = kDefaultInputHeight;
  double timestamp_ = 0;
  TraceHub trace_;
  RenderContext render_{trace_, inputWidth_, inputHeight_};
  Logger logger_;
  FaultListener faultListener_;
  // A deque: a callback may register another, and one running must not move.
  std::deque<std::pair<Camera*, CameraCallback>> cameraCallbacks_;
  struct ViewSlot {
    int order;
    std::size_t index;
    Camera* camera;
  };
  std::vector<ViewSlot> views_;  // reused every frame
  std::vector<CameraSlot> cameras_;
  bool camerasDirty_ = true;
  std::uint64_t cameraChanges_ = 0;
  TypeRegistry services_;
};

}  // namespace fxkit

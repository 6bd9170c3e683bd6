#pragma once
// The render side of one effect: its materials and their programs, its textures (the output
// and the named render textures), the command queue and the driver. The scene keeps the entity tree and the
// engine's inputs and asks the render context to draw its views (docs/engine.md).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"
#include "engine/render/command_buffer.h"
#include "engine/component.h"
#include "engine/render/driver.h"
#include "engine/render/material.h"
#include "engine/render/program.h"
#include "engine/render/render_textures.h"
#include "engine/render/shader_registry.h"
#include "engine/render/texture.h"
#include "engine/render/texture_set.h"
#include "engine/trace.h"

namespace fxkit {

class Entity;

class RenderContext {
 public:
  RenderContext(TraceHub& trace, int width, int height);
  ~RenderContext();

  // A material naming a shader shares that shader's program, made on first use.
  Material* createMaterial(std::string name, std::string shader = "");
  // A material made at run time from shader source text, with a program of its own (not
  // found by shader name): a driver of sources compiles them, the CPU driver keeps them and
  // draws nothing, as for a shader it does not have.
  Material* createSourceMaterial(std::string name, ProgramSources sources);
  Material* findMaterial(std::string_view name) const;
  // A new material of the same name and shader holding what `from` holds now.
  Material* copyMaterial(const Material& from);
  const std::vector<std::unique_ptr<Material>>& materials() const { return materials_; }

  // One program per shader name, told to the driver when made and destroyed through it when
  // the render context goes. addProgram gives the existing one when the name has one.
  const Program* findProgram(std::string_view shader) const;
  const Program* addProgram(std::string shader, ProgramSources sources = {});
  // The CPU shaders programs take by name (from the start: the engine's own). Programs made
  // before are made again with the new ones.
  void setShaders(std::shared_ptr<const ShaderRegistry> shaders);

  // The effect's output render texture, sized to the input image. Its name is its own: a
  // stroke's scratch texture is "outputTex".
  static constexpr const char* kOutputName = "effectOutput";
  const TexturePtr& output() const { return output_; }
  // The effect's input image, a texture of its own at the input size, bound as the global
  // texture "inputImageTexture" for every view and command buffer (until a buffer binds
  // another under that name). Transparent black until a host sets it; a change of the input
  // size clears it.
  static constexpr const char* kInputName = "effectInput";
  static constexpr const char* kInputGlobal = "inputImageTexture";
  const TexturePtr& input() const { return input_; }
  // The input image's pixels; the texture takes the image's size (Scene::setInputImage also
  // sets the input size). Uploaded through the driver, and not traced: no package asks for it.
  void setInputImage(const ImageBuffer& image);
  // Every texture of the effect is made here (named render textures through renderTextures).
  TextureSet& textures() { return textures_; }
  RenderTextures& renderTextures() { return renderTextures_; }
  const RenderTextures& renderTextures() const { return renderTextures_; }
  void inputResized(int width, int height);

  // A submitted buffer's commands are taken as they stand and run, with every other
  // submitted buffer in submission order, when runCommandBuffers is called.
  void submit(const CommandBuffer& buffer);
  void runCommandBuffers();

  // One camera's view: the visible renderers of `entities` (in that order) whose layer is in
  // the camera's mask, each material pass into the pass's target or else the camera's.
  void drawView(const Camera& camera, const std::vector<Entity*>& entities);

  // The texture's pixels, read back through the driver.
  std::vector<std::uint8_t> readPixels(const Texture& texture);

  // Sees every command list as it runs (integrators mirroring the render state, tests).
  void setCommandObserver(std::function<void(const CommandList&)> observer) {
    observer_ = std::move(observer);
  }

  Driver& driver() { return *driver_; }
  // The driver from now on, told of every live texture (with its content) and every program;
  // the old one destroys them.
  void setDriver(std::unique_ptr<Driver> driver);
  // Where every driver set from now on (and the current one) sends its messages.
  void setDriverMessages(Driver::MessageSink sink);
  // Global textures bound by command buffers; they hold for later buffers and views.
  const TextureMap& globals() const { return globals_; }

 private:
  void execute(const CommandList& commands);
  // Ends the open view, if any, and begins `view` unless its target is null.
  void switchView(const ViewDesc& view);
  void endView();

  void announce(Program& p) { p.made_ = driver_->createProgram(p); }

  TraceHub& trace_;
  std::shared_ptr<const ShaderRegistry> shaders_;
  // The driver outlives the texture set, which destroys what is left through it, and the
  // programs, which the destructor destroys through it.
  std::unique_ptr<Driver> driver_;
  TextureSet textures_;
  std::vector<std::unique_ptr<Program>> programs_;
  std::vector<std::unique_ptr<Program>> sourcePrograms_;  // of run-time materials
  std::vector<std::unique_ptr<Material>> materials_;
  TexturePtr output_;
  TexturePtr input_;
  RenderTextures renderTextures_;
  // Submitted lists are copied into slots kept from frame to frame (copying into a slot's
  // storage allocates nothing); `queued_` of `submitted_` wait, `running_` runs. A slot run is
  // emptied, so that it holds no texture past its frame.
  std::vector<CommandList> submitted_;
  std::size_t queued_ = 0;
  std::vector<CommandList> running_;
  TextureMap globals_;
  Texture* viewTarget_ = nullptr;  // the view begun last, null when none is open
  ViewDesc cameraView_;            // the view of the camera drawing, kept to be rewritten
  std::shared_ptr<const Mesh> quad_;
  std::function<void(const CommandList&)> observer_;
  Driver::MessageSink driverMessages_;
};

// Whether the entity and every entity above it are visible.
bool visibleInTree(const Entity& e);

}  // namespace fxkit

#pragma once
// The embedding API: one effect package, loaded, driven with the steps a scenario takes, its
// trace delivered through callbacks. Only standard-library types cross it, so an application
// needs nothing of fxkit's own headers but this one.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fxkit {

struct EffectOptions {
  std::string driver = "cpu";  // the names `fxkit run --driver` takes: cpu, null, gles
  // The input image's size in pixels; 0 for the size `fxkit run` takes when a scenario gives
  // none.
  int inputWidth = 0, inputHeight = 0;
  bool authoring = false;             // authoring-tool mode, as a scenario's "authoring"
  std::optional<std::uint64_t> seed;  // of the engine's random source; none: the default
  // Where steps that write files (snapshots) write; empty: the current folder.
  std::filesystem::path outDir;
  // The file the steps come from (a scenario, say), which messages name ("file: at steps[3]");
  // relative paths in steps (PNG images) start in its folder and stay inside it. Empty:
  // messages name "effect", and paths start in the current folder.
  std::filesystem::path stepsFile;
};

// A load or step error; the message is the one `fxkit run` prints (file and place).
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

class Effect {
 public:
  // Loads and checks the package in `packageDir` (holding package.json); throws Error.
  explicit Effect(const std::filesystem::path& packageDir, const EffectOptions& options = {});
  ~Effect();
  Effect(Effect&&) noexcept;
  Effect& operator=(Effect&&) noexcept;

  // Every trace record, as the line `fxkit run --json` writes for it (no newline). Set before
  // start() to hear what starting writes.
  void onTrace(std::function<void(std::string_view jsonLine)> callback);
  // Every warning, one line each, as `fxkit run` prints them to standard error.
  void onWarning(std::function<void(std::string_view line)> callback);

  // Starts the controllers; the first step that needs a started effect does it too.
  void start();
  // One scenario step of any kind the package takes, as JSON text (docs/scenarios.md):
  // {"event": ["contrast_intensity", 0.5]}, {"frame": 0.033}, {"seek": 1.5}, ... A step that is
  // not valid throws Error and leaves the effect as it was.
  void step(std::string_view stepJson);
  // A set-intensity event of `key`; the same as step({"event": [key, value]}).
  void event(std::string_view key, double value);
  void frame(double dt);
  void seek(double time);

  struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // rows top to bottom, 4 bytes a pixel
  };
  // The pixels of the render texture of that name; throws Error naming what is missing.
  Pixels pixels(std::string_view renderTexture) const;
  // The names of the effect's render textures now.
  std::vector<std::string> renderTextures() const;

  // Destroys the controllers (their destroy hooks write to the trace). Later calls of
  // anything but destroy() and destroyed() throw Error.
  void destroy();
  bool destroyed() const;

 private:
  struct Impl;
  Impl& live(const char* call) const;  // throws Error naming `call` on a destroyed effect
  std::unique_ptr<Impl> impl_;
};

// The library's version, "MAJOR.MINOR.PATCH".
std::string version();

}  // namespace fxkit

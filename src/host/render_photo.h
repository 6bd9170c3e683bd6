#pragma once
// `fxkit render`: a package run on a photo (the effect's input image), the pictures its frames
// make written as PNG files. The run itself is a scenario's (host/scenario.h); this adds the
// photo, the events given on the command line and the pictures.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/assets/assets.h"
#include "host/scenario.h"

namespace fxkit {

// One `--set KEY=VALUE`: a set-intensity event of the key with a finite number, read as a
// scenario's event step named by the option and the text; or why the text is not one.
std::variant<GivenStep, std::string> setEventStep(const std::string& text);

// A photo file whose header has been read; placePhoto decodes the rest.
struct PhotoFile {
  std::string name;  // as given, for messages
  std::string bytes;
  FileId id;
  int width = 0, height = 0;
};
// The file as a PNG (a regular file of at most kMaxFileBytes whose header gives a size of at most
// kMaxImageSide a side), or why not, naming the file.
std::variant<PhotoFile, std::string> openPhoto(const std::filesystem::path& file);
// Counts the photo's pixels against the effect's image limit (kMaxImageBytes), decodes it whole
// and makes it the effect's input image, the file one the run may not replace; or why not,
// naming the file.
std::optional<std::string> placePhoto(EffectInstance& fx, const PhotoFile& photo);

// Adds to the package's warnings one for each material the driver could not make a program
// for, naming the shader: the picture is drawn without those materials. A shader that exists
// nowhere was warned of as the package loaded and is not warned again.
void warnUndrawnMaterials(EffectInstance& fx, std::string_view driver);

// The effect's output, written as RGBA PNG files under `dir`: NAME.png after the run (NAME the
// effect's name); with `every` N > 0 instead, NAME-FRAME.png after frames N, 2N, ... and the
// last (frames counted from 1, FRAME at least 4 digits).
class PictureWriter {
 public:
  // Adds its frame stage to the effect, which must not run frames after this writer has gone.
  PictureWriter(EffectInstance& fx, std::filesystem::path dir, int every);
  PictureWriter(const PictureWriter&) = delete;
  PictureWriter& operator=(const PictureWriter&) = delete;

  // After the run: the last picture, unless written already. Files that could not be written
  // are failures of the run.
  void finish(RunReport& report);
  // The files written, relative to the folder, in order.
  const std::vector<std::string>& written() const { return written_; }
  std::size_t frames() const { return frames_; }

 private:
  std::string numbered(std::size_t frame) const;
  void write(const std::string& file);

  EffectInstance& fx_;
  std::filesystem::path dir_;
  int every_;
  std::size_t frames_ = 0;
  std::size_t writtenAt_ = 0;  // the frame whose picture was written last; 0: none
  std::vector<std::string> written_;
  std::vector<std::string> failures_;
};

}  // namespace fxkit

/*
 * Turns a photo into an effect's input image and the effect's frames into PNG files. openPhoto
 * decodes only the header, so placePhoto can weigh the size against the effect's image limit
 * before it decodes the kept bytes. PictureWriter counts frames in a Render stage and writes the
 * chosen ones; finish belongs after the run, since it writes the last picture and hands over the
 * gathered failures.
 */
#include "host/render_photo.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/assets/image_store.h"
#include "engine/assets/png_file.h"

namespace fxkit {

std::variant<GivenStep, std::string> setEventStep(const std::string& text) {
  // The first '=' splits, so "a=b=3" gives the key "a" and the text "b=3", which then fails as a
  // number.
  const std::size_t eq = text.find('=');
  if (eq == std::string::npos || eq == 0)
    return "KEY=VALUE, an event key and a number (\"" + text + "\" is not)";
  const std::string key = text.substr(0, eq), number = text.substr(eq + 1);
  char* end = nullptr;
  // strtod stops at the first character it cannot use: "0.5x" leaves end short of the text's end,
  // and "1e999" becomes infinity; both are refused.
  const double v = std::strtod(number.c_str(), &end);
  // The whole text, and a number the controllers can compute with.
  if (number.empty() || end != number.c_str() + number.size() || !std::isfinite(v))
    return "a finite number after \"" + key + "=\" (\"" + number + "\" is not one)";
  return GivenStep{Json{{"event", Json::array({key, v})}}, "--set", text};
}

std::variant<PhotoFile, std::string> openPhoto(const std::filesystem::path& file) {
  PhotoFile photo;
  photo.name = file.string();
  std::string why;
  std::optional<std::string> bytes = readRegularFile(file, kMaxFileBytes, &why, &photo.id);
  if (!bytes) return "cannot read " + photo.name + " (" + why + ")";
  // The header alone: the pixels wait until the effect's image limit has been checked.
  std::optional<ImageBuffer> header = decodePng(*bytes, &why, false);
  if (!header) return photo.name + " is not a PNG image (" + why + ")";
  photo.bytes = std::move(*bytes);
  photo.width = header->width;
  photo.height = header->height;
  return photo;
}

std::optional<std::string> placePhoto(EffectInstance& fx, const PhotoFile& photo) {
  // Four bytes a pixel: 4000 x 3000 makes 48000000 bytes, which the message shows as 45 MiB
  // because the shift rounds down.
  const std::size_t bytes = static_cast<std::size_t>(photo.width) * photo.height * 4;
  if (!fx.scene().images().count(bytes))
    return photo.name + " is " + std::to_string(photo.width) + " x " +
           std::to_string(photo.height) + " pixels (" + std::to_string(bytes >> 20) +
           " MiB): " + imageBytesLimitText();
  std::string why;
  std::optional<ImageBuffer> image = decodePng(photo.bytes, &why);
  if (!image) return photo.name + " is not a whole PNG image (" + why + ")";
  // Pictures are written against this same set, which keeps them from replacing the photo.
  fx.scene().assets().filesRead().add(photo.id);
  fx.scene().setInputImage(*image);
  return std::nullopt;
}

void warnUndrawnMaterials(EffectInstance& fx, std::string_view driver) {
  for (const auto& m : fx.scene().render().materials()) {
    const Program* program = m->program();
    if (!program || program->made() || (!program->cpu() && program->sources().empty())) continue;
    fx.warnings.push_back("material \"" + m->name() + "\": the " + std::string(driver) +
                  " driver has no program for its shader \"" + program->shader() +
                  "\"; the picture is drawn without it");
  }
}

PictureWriter::PictureWriter(EffectInstance& fx, std::filesystem::path dir, int every)
    : fx_(fx), dir_(std::move(dir)), every_(every) {
  fx_.addFrameStage(EffectInstance::FramePhase::Render, [this](double) {
    ++frames_;
    if (every_ > 0 && frames_ % static_cast<std::size_t>(every_) == 0) {
      write(numbered(frames_));
      // Set even when the write failed, so finish passes that failure on without trying the frame
      // again.
      writtenAt_ = frames_;
    }
  });
}

// With every_ 3 and 7 frames, the stage writes 3 and 6 and this adds 7; after 6 frames writtenAt_
// is already 6 and nothing is added.
void PictureWriter::finish(RunReport& report) {
  // Without frames the picture is the output as it stands: there is no frame to number.
  if (every_ == 0 || frames_ == 0) {
    write(fx_.name + ".png");
  } else if (writtenAt_ != frames_) {
    write(numbered(frames_));
  }
  report.failures.insert(report.failures.end(), failures_.begin(), failures_.end());
  failures_.clear();
}

std::string PictureWriter::numbered(std::size_t frame) const {
  char number[24];
  // Four digits are a minimum: 7 gives "-0007" and 12345 gives "-12345".
  std::snprintf(number, sizeof number, "-%04zu", frame);
  return fx_.name + number + ".png";
}

void PictureWriter::write(const std::string& file) {
  RenderContext& render = fx_.scene().render();
  const Texture& out = *render.output();
  std::string error;
  if (writePngUnder(dir_, file, out.width(), out.height(), render.readPixels(out),
                    &fx_.scene().assets().filesRead(), &error))
    written_.push_back(file);
  else
    failures_.push_back(error);
}

}  // namespace fxkit

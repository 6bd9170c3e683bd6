#pragma once
// A driver around another that passes every operation on and watches it: a line of text per
// operation ("create a 3x5", "draw blit/0", ...), the textures announced and not yet destroyed,
// and faults: an operation on a texture the driver was never told of (or was told of twice, or
// has been told is gone), and a destroyed texture that still reads back content. What it
// watched is kept apart from it, so that it outlives the scene that owns the driver.
#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/driver.h"

namespace fxkit::test {

struct DriverWatch {
  explicit DriverWatch(std::vector<std::string>& sharedLog, std::string linePrefix = "")
      : log(sharedLog), prefix(std::move(linePrefix)) {}
  std::vector<std::string>& log;  // shared by the drivers of one run, in call order
  std::string prefix;             // before each line of this driver's
  std::set<TextureHandle> live;   // announced and not yet destroyed
  std::set<ProgramHandle> programs;  // told of and not yet destroyed (not written to the log)
  std::size_t created = 0, destroyed = 0;
  std::vector<std::string> faults;
};

class WatchingDriver : public Driver {
 public:
  WatchingDriver(std::shared_ptr<Driver> inner, DriverWatch& watch)
      : inner_(std::move(inner)), watch_(watch) {}

  void createTexture(Texture& t) override {
    note("create " + t.name() + " " + size(t));
    if (!watch_.live.insert(t.handle()).second) fault("create", t, "announced twice");
    ++watch_.created;
    inner_->createTexture(t);
  }
  bool createProgram(Program& p) override {
    if (!watch_.programs.insert(p.handle()).second)
      watch_.faults.push_back("createProgram " + p.shader() + ": told twice");
    return inner_->createProgram(p);
  }
  void destroyProgram(Program& p) override {
    if (watch_.programs.erase(p.handle()) == 0)
      watch_.faults.push_back("destroyProgram " + p.shader() + ": not told of, or destroyed before");
    inner_->destroyProgram(p);
  }
  void resizeTexture(Texture& t) override {
    note("resize " + t.name() + " " + size(t));
    known("resize", t);
    inner_->resizeTexture(t);
  }
  void destroyTexture(Texture& t) override {
    note("destroy " + t.name());
    if (watch_.live.erase(t.handle()) == 0)
      fault("destroy", t, "not announced, or destroyed before");
    ++watch_.destroyed;
    inner_->destroyTexture(t);
    std::vector<std::uint8_t> rest;
    inner_->readPixels(t, rest);
    if (rest.size() != t.byteSize() ||
        std::any_of(rest.begin(), rest.end(), [](std::uint8_t b) { return b != 0; }))
      fault("destroy", t, "reads back other than transparent once destroyed");
  }
  void upload(Texture& t, std::span<const std::uint8_t> rgba) override {
    note("upload " + t.name());
    known("upload", t);
    inner_->upload(t, rgba);
  }
  void readPixels(const Texture& t, std::vector<std::uint8_t>& out) override {
    note("read " + t.name());
    known("read", t);
    inner_->readPixels(t, out);
  }
  void fillTexture(Texture& t, const Color& c) override {
    note("fill " + t.name() + " " + bytes(c));
    known("fill", t);
    inner_->fillTexture(t, c);
  }
  void beginView(const ViewDesc& v) override {
    // A view of part of its target says which part.
    const bool whole = v.x == 0 && v.y == 0 && v.width == v.target->width() &&
                       v.height == v.target->height();
    note("view " + v.target->name() +
         (whole ? "" : " " + std::to_string(v.x) + "," + std::to_string(v.y) + " " +
                           std::to_string(v.width) + "x" + std::to_string(v.height)) +
         (v.clear ? " clear " + bytes(*v.clear) : ""));
    known("view", *v.target);
    inner_->beginView(v);
  }
  void endView() override {
    note("end");
    inner_->endView();
  }
  void draw(const DrawCall& d) override {
    note("draw " + (d.material ? d.material->name() : "?") + "/" + std::to_string(d.pass));
    // Every texture the draw may sample: the block's, the material's, the globals bound.
    if (d.block)
      for (const auto& [name, t] : d.block->textures())
        if (t) known("draw", *t);
    if (d.material)
      for (const ParamSlot& s : d.material->slots())
        if (auto* t = std::get_if<TexturePtr>(&s.value); t && *t) known("draw", **t);
    if (d.globals)
      for (const auto& [name, weak] : *d.globals)
        if (auto t = weak.lock()) known("draw", *t);
    inner_->draw(d);
  }
  void copyTexture(const Texture& from, Texture& to) override {
    note("copy " + from.name() + " -> " + to.name());
    known("copy", from);
    known("copy", to);
    inner_->copyTexture(from, to);
  }

 private:
  static std::string size(const Texture& t) {
    return std::to_string(t.width()) + "x" + std::to_string(t.height());
  }
  static std::string bytes(const Color& c) {
    std::string s;
    for (double v : {c.r, c.g, c.b, c.a})
      s += (s.empty() ? "" : ",") + std::to_string(std::lround(v * 255));
    return s;
  }
  void note(std::string line) { watch_.log.push_back(watch_.prefix + std::move(line)); }
  void known(const char* op, const Texture& t) {
    if (!watch_.live.count(t.handle())) fault(op, t, "not announced, or destroyed");
  }
  void fault(const char* op, const Texture& t, const char* what) {
    watch_.faults.push_back(watch_.prefix + op + " " + t.name() + ": " + what);
  }

  std::shared_ptr<Driver> inner_;
  DriverWatch& watch_;
};

}  // namespace fxkit::test

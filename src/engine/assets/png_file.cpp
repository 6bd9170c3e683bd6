/*
 * Writes files under a base folder without following links below it, and converts RGBA pixels to
 * and from PNG bytes held in memory. writePngUnder checks the buffer, encodes it through encodePng
 * and hands the bytes to writeFileUnder, which opens one folder after another, checks what the
 * name already holds, fills a temporary file and renames it into place. Nothing on disk is touched
 * until the encoding has succeeded. decodePng is separate: it takes bytes from its caller and
 * opens no file.
 */
#include "engine/assets/png_file.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/pending_file.h"
#include "engine/render/texture.h"

namespace fxkit {

namespace fs = std::filesystem;

namespace {

// Owns one file descriptor and closes it on destruction, so the early returns below need no
// cleanup of their own; -1 means it holds none.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd(Fd&& o) noexcept : fd_(o.release()) {}
  Fd& operator=(Fd&& o) noexcept {
    // The swap hands the old descriptor to the source, whose destructor closes it. When the folder
    // walk assigns next to dir, the parent folder is therefore closed at the end of that pass.
    std::swap(fd_, o.fd_);
    return *this;
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// Opens (making it when missing) the folder `name` inside `dir`, refusing a link.
Fd openFolderIn(int dir, const std::string& name, std::string& why) {
  // EEXIST is accepted because the folder may already be there; if the name belongs to a file or a
  // link instead, the openat below refuses it.
  if (::mkdirat(dir, name.c_str(), 0777) != 0 && errno != EEXIST) {
    why = "cannot make the folder \"" + name + "\": " + std::strerror(errno);
    return Fd();
  }
  Fd fd(::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0)
    why = errno == ELOOP || errno == ENOTDIR
              ? "\"" + name + "\" is a link or not a folder"
              : "cannot open the folder \"" + name + "\": " + std::strerror(errno);
  return fd;
}

}  // namespace

bool writeFileUnder(const fs::path& base, std::string_view relative, const FilesRead* read,
                    std::string_view content, std::string* error) {
  std::string why;
  auto fail = [&](const std::string& reason) {
    if (error) *error = "cannot write \"" + std::string(relative) + "\": " + reason;
    return false;
  };
  if (auto problem = relativePathProblem(relative)) return fail(*problem);
  const fs::path rel(relative);
  const std::string name = rel.filename().string();
  // A path such as "out/" has an empty file name and is refused here, before any folder is made.
  if (name.empty() || name == ".") return fail("the path names a folder, not a file");

  // An empty base means the current folder. The no-link rule covers the parts of the relative
  // path, not the base itself.
  Fd dir(::open(base.empty() ? "." : base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0)
    return fail(std::string("cannot open the folder it is written under: ") + std::strerror(errno));
  // Each part is opened relative to the descriptor of its parent, so renaming a folder already
  // passed cannot redirect the walk. For "a/./b.png" only "a" is opened, and dir ends up as the
  // folder that receives the file.
  for (const auto& part : rel.parent_path()) {
    if (part == "." || part.empty()) continue;
    Fd next = openFolderIn(dir.get(), part.string(), why);
    if (next.get() < 0) return fail(why);
    dir = std::move(next);
  }

  struct stat st {};
  // A missing target is the normal case and skips these checks. An existing one is compared by
  // device and inode, so a file the run has read is recognised under another name too.
  if (::fstatat(dir.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISLNK(st.st_mode)) return fail("it is a link");
    if (!S_ISREG(st.st_mode)) return fail("it is not a regular file");
    if (read && read->contains({st.st_dev, st.st_ino}))
      return fail("it is a file this run has read");
    if (read && read->written({st.st_dev, st.st_ino}))
      return fail("it is the file standard output goes to");
  }

  static std::atomic<unsigned> serial{0};
  // The process id and the counter keep names apart between processes and between calls, and
  // O_EXCL makes the open fail rather than reuse a leftover file. The temporary file sits in the
  // target's folder because a rename cannot cross file systems.
  const std::string temp =
      "." + name + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
  // Noted before it exists, so that no moment leaves it behind; removing it once renamed
  // finds nothing.
  PendingFile pending(dir.get(), temp);
  Fd out(::openat(dir.get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  0666));
  if (out.get() < 0) return fail(std::strerror(errno));
  std::FILE* f = ::fdopen(out.get(), "wb");
  if (!f) {
    ::unlinkat(dir.get(), temp.c_str(), 0);
    return fail(std::strerror(errno));
  }
  // The stream now owns the descriptor and fclose will close it; without the release, out would
  // close the same number a second time.
  out.release();
  bool ok = std::fwrite(content.data(), 1, content.size(), f) == content.size();
  if (!ok) why = std::strerror(errno);
  if (std::fflush(f) != 0 || std::ferror(f)) {
    ok = false;
    why = std::strerror(errno);
  }
  // Closing can still report a write error, so its result counts, but an earlier reason in why is
  // kept.
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    why = std::strerror(errno);
  }
  // The rename comes only after write, flush and close have all succeeded, so the name shows
  // either its old content or the complete new one.
  if (ok && ::renameat(dir.get(), temp.c_str(), dir.get(), name.c_str()) != 0) {
    ok = false;
    why = std::strerror(errno);
  }
  if (!ok) {
    ::unlinkat(dir.get(), temp.c_str(), 0);
    return fail(why);
  }
  return true;
}

bool writePngUnder(const fs::path& base, std::string_view relative, int width, int height,
                   const std::vector<std::uint8_t>& rgba, const FilesRead* read,
                   std::string* error) {
  // The cast makes the product a size_t: 40000 x 20000 x 4 is 3.2 billion, too much for a 32-bit
  // int.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
    if (error)
      *error = "cannot write \"" + std::string(relative) +
               "\": a texture without pixels cannot be written as PNG";
    return false;
  }
  const std::optional<std::string> png = encodePng(width, height, rgba);
  if (!png) {
    if (error) *error = "cannot write \"" + std::string(relative) + "\": the PNG encoder failed";
    return false;
  }
  return writeFileUnder(base, relative, read, *png, error);
}

std::optional<std::string> encodePng(int width, int height, const std::vector<std::uint8_t>& rgba) {
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4)
    return std::nullopt;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  std::optional<std::string> out;
  // The first call writes nothing and only yields the size needed; the second fills the string and
  // sets size to the bytes used, to which the string is then cut.
  if (png_image_write_get_memory_size(image, size, 0, rgba.data(), 0, nullptr)) {
    out.emplace(size, '\0');
    if (!png_image_write_to_memory(&image, out->data(), &size, 0, rgba.data(), 0, nullptr))
      out.reset();
    else
      out->resize(size);
  }
  png_image_free(&image);
  return out;
}

std::optional<ImageBuffer> decodePng(std::string_view bytes, std::string* error, bool pixels) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  // Frees libpng's read state on each early exit, after the reason has been copied into a string.
  auto fail = [&](const std::string& reason) -> std::optional<ImageBuffer> {
    if (error) *error = reason;
    png_image_free(&image);
    return std::nullopt;
  };
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
    return fail(image.message);
  // The header's size is outside input: refuse it before allocating for it.
  if (image.width == 0 || image.height == 0 || image.width > static_cast<png_uint_32>(kMaxImageSide) ||
      image.height > static_cast<png_uint_32>(kMaxImageSide))
    return fail("size " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                " is out of range (1 to " + std::to_string(kMaxImageSide) + " pixels a side)");
  image.format = PNG_FORMAT_RGBA;
  ImageBuffer out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.channels = 4;
  if (!pixels) {
    png_image_free(&image);
    return out;
  }
  // Four bytes a pixel, so a 2 x 3 image takes 24. The row stride of 0 passed below means rows
  // packed without gaps, top row first.
  out.pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr))
    return fail(image.message);
  return out;
}

}  // namespace fxkit

/*
 * Reads a package's files from disk or from a map in memory, behind the same path checks. readText
 * and exists both start at resolve, which applies relativePathProblem and, on disk, also follows
 * links to see where the path really ends. Disk reads then go through readRegularFile, and the
 * identity it gives is added to a record that copies of the root share.
 */
#include "engine/assets/assets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fxkit {

namespace fs = std::filesystem;

// Type and size are checked on the open descriptor, not on the path, so they describe the very
// file that is then read.
std::optional<std::string> readRegularFile(const fs::path& file, std::size_t maxBytes,
                                           std::string* error, FileId* id) {
  auto fail = [&](const std::string& why) -> std::optional<std::string> {
    if (error) *error = why;
    return std::nullopt;
  };
  // Non-blocking, so that opening a pipe returns at once; fstat then refuses it.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT) return fail("no such file");
    return fail(std::strerror(err));
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return fail("a folder, not a file");
  if (!S_ISREG(st.st_mode)) return fail("not a regular file (a pipe, a device or a socket)");
  // Refused before the buffer is allocated. A file of exactly maxBytes passes.
  if (static_cast<std::uintmax_t>(st.st_size) > maxBytes)
    return fail("larger than " + std::to_string(maxBytes >> 20) + " MiB");
  if (id) *id = {st.st_dev, st.st_ino};
  std::string out(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t got = 0;
  // read may return fewer bytes than asked for, so it is repeated until the size taken from fstat
  // is reached; bytes appended since then are not read.
  while (got < out.size()) {
    const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(std::strerror(errno));
    if (n == 0) break;  // shrank while being read
    got += static_cast<std::size_t>(n);
  }
  out.resize(got);
  return out;
}

AssetRoot::AssetRoot(fs::path root) : label_(root) {
  std::error_code ec;
  root_ = fs::weakly_canonical(root, ec);
  if (ec) root_ = std::move(root);
}

AssetRoot AssetRoot::inMemory(fs::path root, std::map<std::string, std::string> files) {
  AssetRoot r;
  r.label_ = root;
  r.root_ = std::move(root);
  r.memory_ = std::make_shared<const std::map<std::string, std::string>>(std::move(files));
  return r;
}

std::optional<std::string> relativePathProblem(std::string_view relative) {
  if (relative.empty()) return "empty path";
  // open would take the path as a C string and stop at the NUL, so the name checked and the name
  // opened would differ.
  if (relative.find('\0') != std::string_view::npos)
    return "paths with a NUL character are refused";
  fs::path rel(relative);
  if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory())
    return "absolute paths are refused";
  for (const auto& part : rel)
    if (part == "..") return "paths with \"..\" are refused";
  return std::nullopt;
}

std::string AssetRoot::fileName(std::string_view relative) const {
  return (label_ / fs::path(relative)).string();
}

std::optional<fs::path> AssetRoot::resolve(std::string_view relative, std::string* error) const {
  auto fail = [&](const std::string& why) -> std::optional<fs::path> {
    if (error) *error = "asset \"" + std::string(relative) + "\": " + why;
    return std::nullopt;
  };
  if (root_.empty()) return fail("no package root");
  if (auto why = relativePathProblem(relative)) return fail(*why);
  if (memory_) return (root_ / relative).lexically_normal();
  std::error_code ec;
  fs::path full = fs::weakly_canonical(root_ / fs::path(relative), ec);
  // A path that does not exist is no error, since weakly_canonical resolves only the part that
  // exists; the read reports it.
  if (ec) return fail(ec.message());
  // A link inside the package may still point outside it.
  auto [r, f] = std::mismatch(root_.begin(), root_.end(), full.begin(), full.end());
  if (r != root_.end()) return fail("paths that leave the package root are refused");
  return full;
}

std::optional<std::string> AssetRoot::readText(std::string_view relative, std::string* error,
                                               FileId* fileId) const {
  auto full = resolve(relative, error);
  if (!full) return std::nullopt;
  if (memory_) {
    // Keys match in normalised form with forward slashes: "./img/a.png" finds the entry
    // "img/a.png", while an entry stored as "./img/a.png" is not found.
    auto it = memory_->find(fs::path(relative).lexically_normal().generic_string());
    if (it != memory_->end()) return it->second;
    if (error) *error = "asset \"" + std::string(relative) + "\": no such file";
    return std::nullopt;
  }
  std::string why;
  FileId id;
  auto text = readRegularFile(*full, kMaxFileBytes, &why, &id);
  if (!text) {
    if (error) *error = "asset \"" + std::string(relative) + "\": " + why;
    return std::nullopt;
  }
  // Noted only after a successful disk read; id is a local, so *fileId stays untouched on failure.
  read_->add(id);
  if (fileId) *fileId = id;
  return text;
}

bool AssetRoot::exists(std::string_view relative) const {
  // A refused path counts as absent, as does a file system error below.
  auto full = resolve(relative);
  if (!full) return false;
  if (memory_) return memory_->count(fs::path(relative).lexically_normal().generic_string()) > 0;
  std::error_code ec;
  return fs::exists(*full, ec);
}

AssetRoot folderRoot(const fs::path& dir) { return AssetRoot(dir.empty() ? fs::path(".") : dir); }

}  // namespace fxkit

#pragma once
// A package's asset root. Paths are relative to it and may not leave it: absolute paths,
// ".." components and links that resolve outside are refused. Only regular files are read
// (a pipe or a device would block the load), up to kMaxFileBytes each, and every file read
// is noted, so that nothing a run writes replaces a file it has read.
#include <sys/types.h>

#include <compare>
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace fxkit {

// The largest file, in bytes, that outside input (a scenario, package.json, a data file)
// may be.
inline constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;

// Which file a path names, whatever the path: its device and inode.
struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  friend auto operator<=>(const FileId&, const FileId&) = default;
};

// The files a run has read, and the file its trace goes to: none may be replaced by a file the
// run writes.
class FilesRead {
 public:
  void add(FileId id) { ids_.insert(id); }
  void add(const FilesRead& other) {
    ids_.insert(other.ids_.begin(), other.ids_.end());
    written_.insert(other.written_.begin(), other.written_.end());
  }
  bool contains(FileId id) const { return ids_.count(id) > 0; }
  // A file the run writes otherwise (standard output's file).
  void addWritten(FileId id) { written_.insert(id); }
  bool written(FileId id) const { return written_.count(id) > 0; }

 private:
  std::set<FileId> ids_;
  std::set<FileId> written_;
};

// A whole regular file of at most maxBytes, or nothing with the reason in *error (a missing
// file, a folder, anything that is not a regular file, one too large). *id gets its identity.
std::optional<std::string> readRegularFile(const std::filesystem::path& file, std::size_t maxBytes,
                                           std::string* error, FileId* id = nullptr);

// Why a path may not be used below a root (empty, absolute, with "..", with a NUL), or
// nothing when it may.
std::optional<std::string> relativePathProblem(std::string_view relative);

class AssetRoot {
 public:
  AssetRoot() = default;
  explicit AssetRoot(std::filesystem::path root);
  // A root whose files are held in memory, by relative path, named `root` in messages (for
  // tests and fuzzing: the same checks, no disk).
  static AssetRoot inMemory(std::filesystem::path root, std::map<std::string, std::string> files);

  const std::filesystem::path& root() const { return root_; }
  bool empty() const { return root_.empty(); }

  // How messages name a file of the package: below the root as it was given (not its full
  // path), so that what a run prints does not depend on where the checkout sits. A scenario
  // names its package's root by the path it wrote.
  void setLabel(std::filesystem::path label) { label_ = std::move(label); }
  std::string fileName(std::string_view relative) const;

  // The full path of a relative asset path, or nothing (with the reason in *error).
  std::optional<std::filesystem::path> resolve(std::string_view relative,
                                               std::string* error = nullptr) const;
  // Whole file as bytes, or nothing (with the reason in *error). *id gets a file's identity
  // on disk (files in memory have none).
  std::optional<std::string> readText(std::string_view relative, std::string* error = nullptr,
                                      FileId* id = nullptr) const;
  bool inMemory() const { return memory_ != nullptr; }
  // Whether anything (a file, a folder, ...) is at a path that resolves, for assets a
  // package may leave out.
  bool exists(std::string_view relative) const;

  // Every file read through this root and its copies.
  FilesRead& filesRead() const { return *read_; }

 private:
  std::filesystem::path root_;
  std::filesystem::path label_;
  std::shared_ptr<const std::map<std::string, std::string>> memory_;
  std::shared_ptr<FilesRead> read_ = std::make_shared<FilesRead>();
};

// The root for paths that a file names relative to its own folder (a scenario's snapshot or
// image files): `dir`, or the current folder when `dir` is empty.
AssetRoot folderRoot(const std::filesystem::path& dir);

}  // namespace fxkit

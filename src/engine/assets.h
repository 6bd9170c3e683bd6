#pragma once
// A package's asset root. Paths are relative to it and may not leave it: absolute paths,
// ".." components and links that resolve outside are refused.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace fxkit {

class AssetRoot {
 public:
  AssetRoot() = default;
  explicit AssetRoot(std::filesystem::path root);

  const std::filesystem::path& root() const { return root_; }
  bool empty() const { return root_.empty(); }

  // The full path of a relative asset path, or nothing (with the reason in *error).
  std::optional<std::filesystem::path> resolve(std::string_view relative,
                                               std::string* error = nullptr) const;
  // Whole file as bytes, or nothing (with the reason in *error).
  std::optional<std::string> readText(std::string_view relative, std::string* error = nullptr) const;

 private:
  std::filesystem::path root_;
};

// The root for paths that a file names relative to its own folder (a scenario's snapshot or
// image files): `dir`, or the current folder when `dir` is empty.
AssetRoot folderRoot(const std::filesystem::path& dir);

}  // namespace fxkit

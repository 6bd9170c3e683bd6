/*
 * Turns package-relative asset paths into full paths below a root and reads files whole. The
 * constructor canonicalises the root once, and resolve canonicalises each candidate the same way,
 * so the two can be compared part by part. readText opens nothing that resolve has refused.
 */
#include "engine/assets.h"

#include <fstream>
#include <sstream>

namespace fxkit {

namespace fs = std::filesystem;

AssetRoot::AssetRoot(fs::path root) {
  std::error_code ec;
  root_ = fs::weakly_canonical(root, ec);
  if (ec) root_ = std::move(root);
}

std::optional<fs::path> AssetRoot::resolve(std::string_view relative, std::string* error) const {
  auto fail = [&](const std::string& why) -> std::optional<fs::path> {
    if (error) *error = "asset \"" + std::string(relative) + "\": " + why;
    return std::nullopt;
  };
  if (root_.empty()) return fail("no package root");
  fs::path rel(relative);
  if (relative.empty()) return fail("empty path");
  if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory())
    return fail("absolute paths are refused");
  for (const auto& part : rel)
    if (part == "..") return fail("paths that leave the package root are refused");
  std::error_code ec;
  // A missing file is no error here, as only the existing part of the path has its links resolved;
  // readText reports it.
  fs::path full = fs::weakly_canonical(root_ / rel, ec);
  if (ec) return fail(ec.message());
  // A link inside the package may still point outside it.
  auto [r, f] = std::mismatch(root_.begin(), root_.end(), full.begin(), full.end());
  // Whole components are compared, so root /a/pkg does not match /a/pkg2.
  if (r != root_.end()) return fail("paths that leave the package root are refused");
  return full;
}

std::optional<std::string> AssetRoot::readText(std::string_view relative, std::string* error) const {
  auto full = resolve(relative, error);
  if (!full) return std::nullopt;
  std::ifstream in(*full, std::ios::binary);
  if (!in) {
    if (error) *error = "asset \"" + std::string(relative) + "\": cannot be read";
    return std::nullopt;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

AssetRoot folderRoot(const fs::path& dir) { return AssetRoot(dir.empty() ? fs::path(".") : dir); }

}  // namespace fxkit

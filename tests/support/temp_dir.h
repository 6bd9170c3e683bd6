/*
 * Gives a test a randomly named folder of its own under the system's temporary directory and
 * deletes the whole tree when the object dies.
 */
#pragma once
// A temporary folder for a test, removed at the end.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace fxkit::test {

class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("fxkit-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path write(const std::string& relative, const std::string& text) const {
    auto p = path_ / relative;
    // An ofstream creates no folders, so nested names such as "scripts/a.json" need this.
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace fxkit::test

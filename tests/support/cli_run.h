#pragma once
// Running the fxkit command as a user does, from a test.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace fxkit::test {

struct CliRun {
  int status;
  std::string out;
};

// A shell command line, standard error with standard output.
inline CliRun sh(const std::string& command) {
  std::string cmd = "{ " + command + "; } 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  CliRun r{-1, ""};
  if (!p) return r;
  std::array<char, 4096> buf;
  while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

inline CliRun fxkit(const std::string& args) {
  return sh(std::string(FXKIT_BINARY) + " " + args);
}

}  // namespace fxkit::test

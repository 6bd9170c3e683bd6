#pragma once
// A program: what a material's shader is made from, as a descriptor holding a handle by which
// drivers know it. The render context makes one per shader name and tells the driver of it
// (Driver::createProgram); each driver makes what it can from it: the CPU driver runs the C++
// shader of that name, a GPU driver compiles the package's GLSL ES 3 sources.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/render/shader_registry.h"

namespace fxkit {

using ProgramHandle = std::uint64_t;

// One shader source file of the package: its path below the package root and its text.
struct ShaderSource {
  std::string path;
  std::string text;
};

// What a package gives for a shader. A fragment shader alone runs with the engine's
// full-screen vertex shader.
struct ProgramSources {
  std::optional<ShaderSource> vertex;
  std::optional<ShaderSource> fragment;
  bool empty() const { return !vertex && !fragment; }
};

class Program {
 public:
  Program(std::string shader, std::shared_ptr<const CpuShader> cpu, ProgramSources sources);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The shader name materials give.
  const std::string& shader() const { return shader_; }
  // Unique for the life of the process; drivers key their own programs by it.
  ProgramHandle handle() const { return handle_; }
  // The CPU shader registered under that name, or null.
  const std::shared_ptr<const CpuShader>& cpu() const { return cpu_; }
  const ProgramSources& sources() const { return sources_; }
  // Whether the driver that runs now could make it (what its createProgram said).
  bool made() const { return made_; }

 private:
  friend class RenderContext;
  std::string shader_;
  ProgramHandle handle_;
  std::shared_ptr<const CpuShader> cpu_;
  ProgramSources sources_;
  bool made_ = false;
};

}  // namespace fxkit

/*
 * Builds program descriptors, numbering them from one process-wide counter.
 */
#include "engine/render/program.h"

#include <atomic>

namespace fxkit {

namespace {
// Atomic, so constructors on different threads draw different handles; the first is 1.
std::atomic<ProgramHandle> nextHandle{1};
}  // namespace

Program::Program(std::string shader, std::shared_ptr<const CpuShader> cpu, ProgramSources sources)
    : shader_(std::move(shader)),
      handle_(nextHandle++),
      cpu_(std::move(cpu)),
      sources_(std::move(sources)) {}

}  // namespace fxkit

#pragma once
// The text a GLSL ES source becomes before it is compiled: its `#version` line kept first,
// then one `#define` line per shader macro of the material and the draw's pass. Pure text
// work, without a GL context.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fxkit {

enum class GlslDialect { Es100, Es300 };

// The dialect a source's `#version` line names; a source without one is `#version 100`, as
// GLSL ES reads it.
GlslDialect glslDialect(std::string_view source);

// The engine's full-screen vertex shader in that dialect.
const char* fullScreenVertexShader(GlslDialect dialect);

using ShaderMacros = std::vector<std::pair<std::string, int>>;

// Whether the name can follow `#define` (a letter or underscore, then letters, digits,
// underscores): a macro whose name is not one is left out rather than spliced into the source.
bool macroName(std::string_view name);

// The source with, right after its `#version` line (or first, without one), `#define NAME
// VALUE` for each macro in order and then `#define PASS pass`. A macro named PASS is left out:
// the draw's pass is the driver's. A `#line` after them keeps the compiler's log numbering
// the source's own lines.
std::string withDefines(std::string_view source, const ShaderMacros& macros, int pass);

}  // namespace fxkit

#include "engine/gles/glsl_source.h"

#include <algorithm>
#include <cctype>

namespace fxkit {

namespace {

// The first line that is not blank, and where the line after it starts.
std::pair<std::string_view, std::size_t> firstLine(std::string_view s) {
  std::size_t at = 0;
  while (at < s.size()) {
    std::size_t end = s.find('\n', at);
    if (end == std::string_view::npos) end = s.size();
    std::string_view line = s.substr(at, end - at);
    // A carriage return counts as blank, so empty lines in text with CRLF endings are skipped too.
    if (line.find_first_not_of(" \t\r") != std::string_view::npos)
      return {line, end < s.size() ? end + 1 : end};
    at = end + 1;
  }
  return {{}, 0};
}

bool isVersionLine(std::string_view line) {
  const std::size_t hash = line.find_first_not_of(" \t");
  return hash != std::string_view::npos && line.substr(hash).starts_with("#") &&
         line.find("version") != std::string_view::npos;
}

}  // namespace

GlslDialect glslDialect(std::string_view source) {
  auto [line, next] = firstLine(source);
  (void)next;
  if (isVersionLine(line) && line.find("300") != std::string_view::npos) return GlslDialect::Es300;
  return GlslDialect::Es100;
}

const char* fullScreenVertexShader(GlslDialect dialect) {
  if (dialect == GlslDialect::Es300)
    return "#version 300 es\n"
           "in vec3 attPosition; in vec2 attUV; uniform mat4 u_model; out vec2 v_uv;\n"
           "void main() { v_uv = attUV; gl_Position = u_model * vec4(attPosition, 1.0); }\n";
  return "#version 100\n"
         "attribute vec3 attPosition; attribute vec2 attUV; uniform mat4 u_model;\n"
         "varying vec2 v_uv;\n"
         "void main() { v_uv = attUV; gl_Position = u_model * vec4(attPosition, 1.0); }\n";
}

bool macroName(std::string_view name) {
  // The cast is needed because the cctype functions are undefined for a negative char, which a
  // UTF-8 byte can be.
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

std::string withDefines(std::string_view source, const ShaderMacros& macros, int pass) {
  auto [line, next] = firstLine(source);
  const std::size_t split = isVersionLine(line) ? next : 0;
  std::string out(source.substr(0, split));
  if (split > 0 && out.back() != '\n') out += '\n';
  // So that the compiler's log counts the source's own lines, not the ones added: the line
  // after `#line n` is line n (as GLSL ES 3.00 says, and as Mesa reads it in 1.00 sources too).
  const auto lineAfter = std::count(out.begin(), out.end(), '\n') + 1;
  for (const auto& [name, value] : macros)
    if (name != "PASS" && macroName(name))
      out += "#define " + name + " " + std::to_string(value) + "\n";
  out += "#define PASS " + std::to_string(pass) + "\n";
  out += "#line " + std::to_string(lineAfter) + "\n";
  out += source.substr(split);
  return out;
}

}  // namespace fxkit

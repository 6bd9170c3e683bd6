// What the GLES driver compiles: the source with the material's macros and the draw's pass as
// #define lines right after its #version line, then a #line that gives the source's own
// numbering back.
#if FXKIT_HAS_GLES
#include <gtest/gtest.h>

#include "engine/gles/glsl_source.h"

namespace fxkit::test {
namespace {

TEST(GlslSource, DefinesFollowTheVersionLineAndThePassIsTheDrivers) {
  struct Row {
    const char* source;
    ShaderMacros macros;
    int pass;
    const char* want;
  };
  const Row rows[] = {
      {"#version 300 es\nvoid main() {}\n", {{"LEVEL", 3}}, 1,
       "#version 300 es\n#define LEVEL 3\n#define PASS 1\n#line 2\nvoid main() {}\n"},
      // Blank lines before the version line stay before it; a material's PASS is dropped.
      {"\n#version 100\nx", {{"PASS", 7}, {"A", -2}}, 0, "\n#version 100\n#define A -2\n#define PASS 0\n#line 3\nx"},
      // Without a version line the defines come first; a name that is no identifier is left
      // out rather than spliced into the source.
      {"void main() {}", {{"BAD\nvoid", 1}, {"9X", 1}, {"ok_1", 2}}, 2,
       "#define ok_1 2\n#define PASS 2\n#line 1\nvoid main() {}"},
      {"#version 100", {}, 0, "#version 100\n#define PASS 0\n#line 2\n"},
  };
  for (const Row& r : rows) EXPECT_EQ(withDefines(r.source, r.macros, r.pass), r.want) << r.source;
}

TEST(GlslSource, TheDialectIsTheVersionLines) {
  EXPECT_EQ(glslDialect("#version 300 es\n"), GlslDialect::Es300);
  EXPECT_EQ(glslDialect("  \n#version 100\n"), GlslDialect::Es100);
  EXPECT_EQ(glslDialect("void main() {}"), GlslDialect::Es100);
  EXPECT_EQ(glslDialect(fullScreenVertexShader(GlslDialect::Es300)), GlslDialect::Es300);
}

}  // namespace
}  // namespace fxkit::test
#endif

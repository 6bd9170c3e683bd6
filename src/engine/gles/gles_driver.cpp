/*
 * Draws meshes into textures with OpenGL ES 3. One EGL display is opened for the process and
 * shared, while a driver owns its context, GL textures and compiled programs. beginView finds the
 * target and binds its framebuffer; draw then looks up or builds the program variant, sends the
 * vertices and sets the uniforms, and does nothing while no target is set. Copies, fills and
 * read-backs bind other framebuffers, so they end by binding the open view again. GL calls act on
 * the thread's current context, so makeCurrent has to come before them.
 */
#include "engine/gles/gles_driver.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/gles/glsl_source.h"

namespace fxkit {

namespace {

// Matches whole words of a space-separated extension list, so "EGL_EXT_platform" is not found in
// "EGL_EXT_platform_device". A null list, which eglQueryString returns on failure, holds no word.
bool hasWord(const char* list, std::string_view word) {
  if (!list) return false;
  std::string_view s(list);
  for (std::size_t at = 0; (at = s.find(word, at)) != std::string_view::npos; at += word.size()) {
    const bool starts = at == 0 || s[at - 1] == ' ';
    const std::size_t end = at + word.size();
    if (starts && (end == s.size() || s[end] == ' ')) return true;
  }
  return false;
}

// Any surface type: a surfaceless context draws only into framebuffers (the default would ask
// for windows).
const EGLint kConfig[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
const EGLint kPbufferConfig[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE,
                                 EGL_PBUFFER_BIT, EGL_NONE};
const EGLint kContext[] = {EGL_CONTEXT_CLIENT_VERSION, 3, EGL_NONE};

// The display every GlesDriver of the process shares. It is never terminated: terminating a
// display ends every context on it, and drivers come and go while others live.
struct Display {
  EGLDisplay egl = EGL_NO_DISPLAY;
  EGLConfig config = nullptr;
  bool pbuffer = false;  // no surfaceless contexts: each context draws with a 1 × 1 pbuffer
  std::string error;     // why there is none
};

// Whether the display can give an OpenGL ES 3 context; fills the config.
bool usable(Display& d, EGLDisplay egl) {
  if (egl == EGL_NO_DISPLAY || !eglInitialize(egl, nullptr, nullptr)) return false;
  if (!eglBindAPI(EGL_OPENGL_ES_API)) return false;
  d.pbuffer = !hasWord(eglQueryString(egl, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context");
  EGLint n = 0;
  if (!eglChooseConfig(egl, d.pbuffer ? kPbufferConfig : kConfig, &d.config, 1, &n) || n < 1)
    return false;
  // A matching config does not prove that a context can be made, so one is created and destroyed
  // as a test.
  EGLContext probe = eglCreateContext(egl, d.config, EGL_NO_CONTEXT, kContext);
  if (probe == EGL_NO_CONTEXT) return false;
  eglDestroyContext(egl, probe);
  // Set only after every check has passed: the driver takes a display other than EGL_NO_DISPLAY to
  // mean success.
  d.egl = egl;
  return true;
}

// Tries the surfaceless platform, then up to eight EGL devices, then the default display, and
// returns the first that works. The platform calls are extensions, so they are looked up at run
// time and may be null. On failure egl stays EGL_NO_DISPLAY and error says why.
Display openDisplay() {
  Display d;
  const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  auto platformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (platformDisplay && hasWord(client, "EGL_MESA_platform_surfaceless") &&
      usable(d, platformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)))
    return d;
  auto queryDevices =
      reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
  if (platformDisplay && queryDevices && hasWord(client, "EGL_EXT_platform_device")) {
    EGLDeviceEXT devices[8];
    EGLint n = 0;
    if (queryDevices(8, devices, &n))
      for (EGLint i = 0; i < n; ++i)
        if (usable(d, platformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr))) return d;
  }
  if (usable(d, eglGetDisplay(EGL_DEFAULT_DISPLAY))) {
    // usable may have chosen a config without pbuffer support, so the config is chosen again for
    // the pbuffer path. When none matches, egl is reset and the display counts as unusable.
    d.pbuffer = true;
    EGLint n = 0;
    if (eglChooseConfig(d.egl, kPbufferConfig, &d.config, 1, &n) && n == 1) return d;
    d.egl = EGL_NO_DISPLAY;
  }
  d.error = "no EGL display gives an OpenGL ES 3 context (EGL error 0x" +
            [] {
              char hex[16];
              std::snprintf(hex, sizeof hex, "%04x", static_cast<unsigned>(eglGetError()));
              return std::string(hex);
            }() +
            ")";
  return d;
}

// Opened on first use, and the outcome is kept, failure included: later calls do not try again.
// C++ runs a static's initialiser once even when threads race here.
const Display& display() {
  static const Display d = openDisplay();
  return d;
}

// The first line of a compiler's or linker's log.
std::string firstLogLine(std::string log) {
  const std::size_t start = log.find_first_not_of(" \t\r\n");
  if (start == std::string::npos) return "no log";
  log.erase(0, start);
  const std::size_t end = log.find_first_of("\r\n");
  if (end != std::string::npos) log.erase(end);
  return log;
}

// GL reads matrices column by column, while Mat4 is indexed by row, then column. The entry
// m[0][3], an x translation, lands in out[12].
void columnMajor(const Mat4& m, float out[16]) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) out[c * 4 + r] = static_cast<float>(m.m[r][c]);
}

// The colour as the CPU driver stores it, in bytes, then as GL takes it.
float unit(double c) {
  // NaN becomes 0 and the rest is clamped to 0–1. An input of 0.5 gives 127.5, rounds to 128 and
  // comes back as 128 / 255, about 0.502.
  const double b = std::round(std::clamp(std::isnan(c) ? 0.0 : c, 0.0, 1.0) * 255);
  return static_cast<float>(b / 255.0);
}
// glClear obeys the scissor test, so a view's rectangle is cleared with the test enabled and a
// whole texture with it disabled.
void clearTo(const Color& c) {
  glClearColor(unit(c.r), unit(c.g), unit(c.b), unit(c.a));
  glClear(GL_COLOR_BUFFER_BIT);
}

// The Context last made current on this thread, kept per thread because EGL's current context is
// too. It lets makeCurrent skip needless switches.
thread_local const void* current = nullptr;

}  // namespace

// What one driver owns in EGL and GL apart from its textures and programs. The two buffers are
// refilled for each draw that reaches GL.
struct GlesDriver::Context {
  EGLContext egl = EGL_NO_CONTEXT;
  EGLSurface surface = EGL_NO_SURFACE;
  GLint maxSide = 0;
  GLuint vertices = 0, indices = 0;
  GLuint blank = 0;    // 1 × 1 transparent black, for samplers with no texture
  GLuint scratch = 0;  // a draw's target as it was, when the draw also samples it
  ViewDesc view;       // the open view's rectangle (target null when none is open)
};

struct GlesDriver::GlTexture {
  GLuint texture = 0, framebuffer = 0;
  int width = 0, height = 0;  // of the storage; 0 × 0: none (reads transparent black)
};

struct UniformInfo {
  std::string name;  // without "[0]"
  GLenum type;
  GLint size;
  GLint location;
};

// One linked program with the uniforms draw has to set. A failed build is kept too, so that it is
// neither compiled nor reported again.
struct GlesDriver::Variant {
  GLuint program = 0;  // 0: did not compile or link; draws nothing
  // -1 when the program has no u_model; draw then skips the matrix.
  GLint model = -1;
  std::vector<UniformInfo> uniforms;
};

std::optional<std::string> GlesDriver::unavailable() {
  const Display& d = display();
  if (d.egl == EGL_NO_DISPLAY) return d.error;
  return std::nullopt;
}

GlesDriver::GlesDriver() : context_(std::make_unique<Context>()) {
  const Display& d = display();
  if (d.egl == EGL_NO_DISPLAY) throw GlesUnavailable(d.error);
  // The bound API is per-thread EGL state, and the display may have been opened on another thread,
  // so it is bound again before the context is created.
  eglBindAPI(EGL_OPENGL_ES_API);
  context_->egl = eglCreateContext(d.egl, d.config, EGL_NO_CONTEXT, kContext);
  if (context_->egl == EGL_NO_CONTEXT) throw GlesUnavailable("cannot create an OpenGL ES 3 context");
  if (d.pbuffer) {
    const EGLint size[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    context_->surface = eglCreatePbufferSurface(d.egl, d.config, size);
  }
  makeCurrent();
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &context_->maxSide);
  glGenBuffers(1, &context_->vertices);
  glGenBuffers(1, &context_->indices);
  // This state holds for the context's whole life. With blending and dithering off, a fragment's
  // colour simply replaces the pixel; without culling or a depth test, triangles draw in index
  // order whichever way they face.
  glDisable(GL_BLEND);
  glDisable(GL_DITHER);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  auto nearestClamped = [](GLuint& t) {
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  };
  nearestClamped(context_->blank);
  const std::uint8_t none[4] = {0, 0, 0, 0};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, none);
  nearestClamped(context_->scratch);
}

// GL objects can be deleted only with their own context current, so the context is bound first,
// and released and destroyed last.
GlesDriver::~GlesDriver() {
  const Display& d = display();
  makeCurrent();
  for (auto& [handle, t] : textures_) {
    glDeleteFramebuffers(1, &t->framebuffer);
    glDeleteTextures(1, &t->texture);
  }
  for (auto& [key, v] : variants_)
    if (v->program) glDeleteProgram(v->program);
  glDeleteTextures(1, &context_->blank);
  glDeleteTextures(1, &context_->scratch);
  glDeleteBuffers(1, &context_->vertices);
  glDeleteBuffers(1, &context_->indices);
  eglMakeCurrent(d.egl, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  // Cleared so that a later driver whose Context happens to get the same address is not taken for
  // current already.
  current = nullptr;
  if (context_->surface != EGL_NO_SURFACE) eglDestroySurface(d.egl, context_->surface);
  eglDestroyContext(d.egl, context_->egl);
}

void GlesDriver::makeCurrent() const {
  if (current == context_.get()) return;
  eglMakeCurrent(display().egl, context_->surface, context_->surface, context_->egl);
  current = context_.get();
}

std::string GlesDriver::renderer() const {
  makeCurrent();
  const GLubyte* r = glGetString(GL_RENDERER);
  return r ? reinterpret_cast<const char*>(r) : "unknown";
}

std::string GlesDriver::version() const {
  makeCurrent();
  const GLubyte* v = glGetString(GL_VERSION);
  return v ? reinterpret_cast<const char*>(v) : "unknown";
}

void GlesDriver::finish() {
  makeCurrent();
  glFinish();
}

void GlesDriver::report(const std::string& message) {
  if (sink_) sink_(message);
}

GlesDriver::GlTexture* GlesDriver::find(const Texture& t) {
  auto it = textures_.find(t.handle());
  return it == textures_.end() ? nullptr : it->second.get();
}

// Storage of the size, transparent black. A size GL cannot hold gets none, and reads back
// transparent black, as a texture the CPU driver never wrote.
void GlesDriver::allocate(GlTexture& g, int width, int height) {
  // With a maxSide of 8192, 8192 × 100 fits while 8193 × 100 and 0 × 100 do not. Width and height
  // then both become 0, which is why other methods test the width alone.
  const bool fits = width > 0 && height > 0 && width <= context_->maxSide && height <= context_->maxSide;
  g.width = fits ? width : 0;
  g.height = fits ? height : 0;
  glBindTexture(GL_TEXTURE_2D, g.texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, g.width, g.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  if (!fits) return;
  glBindFramebuffer(GL_FRAMEBUFFER, g.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.texture, 0);
  // A scissor left on by a view would limit the clear to its rectangle and leave the other new
  // pixels undefined.
  glDisable(GL_SCISSOR_TEST);
  clearTo({0, 0, 0, 0});
}

// The texture's framebuffer for drawing and reading, the whole of it, outside any view.
void GlesDriver::bindFramebuffer(GlTexture& g) {
  glBindFramebuffer(GL_FRAMEBUFFER, g.framebuffer);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, g.width, g.height);
}

void GlesDriver::createTexture(Texture& texture) {
  makeCurrent();
  auto g = std::make_unique<GlTexture>();
  glGenTextures(1, &g->texture);
  glBindTexture(GL_TEXTURE_2D, g->texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &g->framebuffer);
  allocate(*g, texture.width(), texture.height());
  // A handle announced again replaces its old GL texture. The old entry has to go first, since
  // emplace leaves an existing key untouched.
  if (auto old = textures_.find(texture.handle()); old != textures_.end()) destroyTexture(texture);
  textures_.emplace(texture.handle(), std::move(g));
}

void GlesDriver::resizeTexture(Texture& texture) {
  makeCurrent();
  if (GlTexture* g = find(texture)) allocate(*g, texture.width(), texture.height());
}

void GlesDriver::destroyTexture(Texture& texture) {
  makeCurrent();
  auto it = textures_.find(texture.handle());
  if (it == textures_.end()) return;
  // The open view may draw to this texture; dropping target_ makes later draws return early
  // instead of using a deleted object.
  if (target_ == it->second.get()) target_ = nullptr;
  glDeleteFramebuffers(1, &it->second->framebuffer);
  glDeleteTextures(1, &it->second->texture);
  textures_.erase(it);
}

void GlesDriver::upload(Texture& texture, std::span<const std::uint8_t> rgba) {
  makeCurrent();
  GlTexture* g = find(texture);
  // A span of the wrong size is ignored, since GL would read width × height × 4 bytes from it
  // whatever its length.
  if (!g || g->width == 0 || rgba.size() != texture.byteSize()) return;
  glBindTexture(GL_TEXTURE_2D, g->texture);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, g->width, g->height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}

void GlesDriver::readPixels(const Texture& texture, std::vector<std::uint8_t>& out) {
  makeCurrent();
  GlTexture* g = find(texture);
  // Zeroed first, so a texture without storage reads as transparent black. The size check below
  // keeps glReadPixels, which writes width × height × 4 bytes, inside out.
  out.assign(texture.byteSize(), 0);
  if (!g || g->width == 0 || out.size() != static_cast<std::size_t>(g->width) * g->height * 4) return;
  glBindFramebuffer(GL_FRAMEBUFFER, g->framebuffer);
  glReadPixels(0, 0, g->width, g->height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  // The read needed the texture's own framebuffer, so the open view's is bound again. The view's
  // clear was already dropped, so its pixels stay.
  if (target_) beginView(context_->view);
}

void GlesDriver::fillTexture(Texture& texture, const Color& color) {
  makeCurrent();
  GlTexture* g = find(texture);
  if (!g || g->width == 0) return;
  bindFramebuffer(*g);
  clearTo(color);
  if (target_) beginView(context_->view);
}

// The view's rectangle (the whole target when empty) is both the viewport and the scissor,
// so that its clear stays inside it.
void GlesDriver::beginView(const ViewDesc& view) {
  makeCurrent();
  GlTexture* g = view.target ? find(*view.target) : nullptr;
  target_ = g && g->width > 0 ? g : nullptr;
  context_->view = view;
  if (!target_) return;
  glBindFramebuffer(GL_FRAMEBUFFER, g->framebuffer);
  // A width or height of 0 or less selects the whole target: on a 640 × 480 texture the rectangle
  // is 0, 0, 640, 480, and the view's x and y are ignored.
  const bool whole = view.width <= 0 || view.height <= 0;
  const int x = whole ? 0 : view.x, y = whole ? 0 : view.y;
  const int w = whole ? g->width : view.width, h = whole ? g->height : view.height;
  glViewport(x, y, w, h);
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, w, h);
  if (view.clear) {
    clearTo(*view.clear);
    context_->view.clear.reset();  // re-binding the view later must not clear again
  }
}

void GlesDriver::endView() {
  target_ = nullptr;
  context_->view = {};
}

// Whole-texture copy, nearest texel under each destination pixel's centre.
void GlesDriver::copyTexture(const Texture& fromTexture, Texture& toTexture) {
  makeCurrent();
  GlTexture* from = find(fromTexture);
  GlTexture* to = find(toTexture);
  // A texture copied onto itself is already the result, and GL does not allow a blit whose source
  // and destination are the same image.
  if (!to || to->width == 0 || from == to) return;
  if (!from || from->width == 0) {
    bindFramebuffer(*to);
    clearTo({0, 0, 0, 0});
  } else {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from->framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to->framebuffer);
    // The blit obeys the scissor test, so an open view's rectangle must not cut it.
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, from->width, from->height, 0, 0, to->width, to->height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  if (target_) beginView(context_->view);
}

namespace {

// Returns 0 on failure with the first log line in error, which is untouched on success. The failed
// shader is deleted here; a good one belongs to the caller.
GLuint compile(GLenum kind, const std::string& text, std::string& error) {
  GLuint s = glCreateShader(kind);
  const char* src = text.c_str();
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = GL_FALSE;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok) return s;
  GLint length = 0;
  glGetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
  std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
  glGetShaderInfoLog(s, length, nullptr, log.data());
  error = firstLogLine(log.c_str());
  glDeleteShader(s);
  return 0;
}

}  // namespace

// Made when the package gives a fragment shader that compiles and links as it stands (no
// macros, pass 0); other variants are compiled on first draw.
bool GlesDriver::createProgram(Program& program) {
  makeCurrent();
  if (!program.sources().fragment) return false;
  programs_[program.handle()] = &program;
  static const Material kPlain("", "");
  if (variant(program, kPlain, 0)) return true;
  programs_.erase(program.handle());
  return false;
}

void GlesDriver::destroyProgram(Program& program) {
  makeCurrent();
  programs_.erase(program.handle());
  // The bar ends the handle, so removing program 1 leaves the keys of program 12 alone. Keys with
  // one prefix are neighbours in the sorted map, so the loop starts at lower_bound and stops at
  // the first other key.
  const std::string prefix = std::to_string(program.handle()) + "|";
  for (auto it = variants_.lower_bound(prefix); it != variants_.end() && it->first.starts_with(prefix);) {
    if (it->second->program) glDeleteProgram(it->second->program);
    it = variants_.erase(it);
  }
}

// The program compiled for the material's macros and the pass; null when it does not compile
// or link (reported once).
const GlesDriver::Variant* GlesDriver::variant(const Program& program, const Material& material,
                                               int pass) {
  ShaderMacros macros;
  for (const ParamSlot& s : material.slots())
    if (s.isMacro && std::holds_alternative<int>(s.value))
      macros.emplace_back(s.name, std::get<int>(s.value));
  // Handle 12, pass 1 and the macros A=1 and B=0 give "12|1|A=1|B=0". The macros stand in slot
  // order, so the same ones in another order make another key and a separate build.
  std::string key = std::to_string(program.handle()) + "|" + std::to_string(pass);
  for (const auto& [name, value] : macros) key += "|" + name + "=" + std::to_string(value);
  auto found = variants_.find(key);
  if (found != variants_.end()) return found->second->program ? found->second.get() : nullptr;

  auto v = std::make_unique<Variant>();
  const ShaderSource& frag = *program.sources().fragment;
  const GlslDialect dialect = glslDialect(frag.text);
  const std::optional<ShaderSource>& vert = program.sources().vertex;
  const std::string vertPath = vert ? vert->path : "the engine's full-screen vertex shader";
  std::string error;
  const std::string failing = "shader \"" + program.shader() + "\": ";
  GLuint vs = compile(GL_VERTEX_SHADER,
                      withDefines(vert ? std::string_view(vert->text) : fullScreenVertexShader(dialect),
                                  macros, pass),
                      error);
  if (!vs) report(failing + vertPath + ": " + error + " (its materials draw nothing)");
  // The fragment shader is skipped when the vertex shader failed, so one broken variant gives one
  // message.
  GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, withDefines(frag.text, macros, pass), error) : 0;
  if (vs && !fs) report(failing + frag.path + ": " + error + " (its materials draw nothing)");
  if (vs && fs) {
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    // Attribute locations must be bound before linking to take effect; draw feeds positions to 0
    // and texture coordinates to 1.
    glBindAttribLocation(p, 0, "attPosition");
    glBindAttribLocation(p, 1, "attUV");
    glLinkProgram(p);
    GLint ok = GL_FALSE;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok) {
      v->program = p;
    } else {
      GLint length = 0;
      glGetProgramiv(p, GL_INFO_LOG_LENGTH, &length);
      std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
      glGetProgramInfoLog(p, length, nullptr, log.data());
      report(failing + frag.path + " with " + vertPath + " does not link: " +
             firstLogLine(log.c_str()) + " (its materials draw nothing)");
      glDeleteProgram(p);
    }
  }
  if (vs) glDeleteShader(vs);
  if (fs) glDeleteShader(fs);
  if (v->program) {
    GLint count = 0;
    glGetProgramiv(v->program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
      char name[256];
      GLsizei length = 0;
      UniformInfo u{};
      glGetActiveUniform(v->program, static_cast<GLuint>(i), sizeof name, &length, &u.size, &u.type, name);
      u.name.assign(name, static_cast<std::size_t>(length));
      // The location is asked for under the reported name, before "[0]" is cut off to match the
      // parameter names: "weights[0]" is stored as "weights".
      u.location = glGetUniformLocation(v->program, u.name.c_str());
      if (u.name.ends_with("[0]")) u.name.resize(u.name.size() - 3);
      if (u.location >= 0) v->uniforms.push_back(std::move(u));
    }
    v->model = glGetUniformLocation(v->program, "u_model");
  }
  // Taken before v is moved into the map. The Variant keeps its address, because the map holds it
  // by pointer.
  const Variant* made = v->program ? v.get() : nullptr;
  variants_.emplace(std::move(key), std::move(v));
  return made;
}

namespace {

// The components of a parameter, as doubles, and how many make one element.
struct Numbers {
  std::vector<double> values;
  int width = 0;  // 1 for a number, 2–4 for vectors
};

// Flattens a value for the glUniform calls: two Vec3 elements give six values and width 3.
// Textures and empty values leave width 0, which setUniform rejects.
Numbers numbersOf(const ParamValue& value) {
  Numbers n;
  std::visit(
      [&n](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        auto add = [&n](const auto& e) {
          using E = std::decay_t<decltype(e)>;
          if constexpr (std::is_same_v<E, Vec2>) {
            n.width = 2;
            n.values.insert(n.values.end(), {e.x, e.y});
          } else if constexpr (std::is_same_v<E, Vec3>) {
            n.width = 3;
            n.values.insert(n.values.end(), {e.x, e.y, e.z});
          } else if constexpr (std::is_same_v<E, Vec4>) {
            n.width = 4;
            n.values.insert(n.values.end(), {e.x, e.y, e.z, e.w});
          }
        };
        if constexpr (std::is_same_v<T, double> || std::is_same_v<T, int>) {
          n.width = 1;
          n.values.push_back(static_cast<double>(v));
        } else if constexpr (std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> ||
                             std::is_same_v<T, Vec4>) {
          add(v);
        } else if constexpr (!std::is_same_v<T, TexturePtr> && !std::is_same_v<T, std::monostate>) {
          for (const auto& e : v) add(e);
        }
      },
      value);
  return n;
}

// A uniform's element width and whether it takes integers; width 0: not one a parameter sets.
std::pair<int, bool> shapeOf(GLenum type) {
  // Booleans go through the integer calls, which GL accepts: zero is false and anything else true.
  // Matrices and samplers fall to the default.
  switch (type) {
    case GL_FLOAT: return {1, false};
    case GL_FLOAT_VEC2: return {2, false};
    case GL_FLOAT_VEC3: return {3, false};
    case GL_FLOAT_VEC4: return {4, false};
    case GL_INT: case GL_BOOL: return {1, true};
    case GL_INT_VEC2: case GL_BOOL_VEC2: return {2, true};
    case GL_INT_VEC3: case GL_BOOL_VEC3: return {3, true};
    case GL_INT_VEC4: case GL_BOOL_VEC4: return {4, true};
    default: return {0, false};
  }
}

// The parameter into the uniform, converted to its type; a parameter of another shape is
// left out, as is any element past the uniform's array size.
void setUniform(const UniformInfo& u, const ParamValue& value) {
  const auto [width, integer] = shapeOf(u.type);
  const Numbers n = numbersOf(value);
  if (width == 0 || n.width != width || n.values.empty()) return;
  // A vec3 array of size 4 given 18 values takes min(4, 18 / 3) = 4 elements; given 6 values it
  // takes 2, and its other elements keep what they had.
  const GLsizei count = std::min<GLsizei>(u.size, static_cast<GLsizei>(n.values.size()) / width);
  if (integer) {
    std::vector<GLint> v;
    // Rounded to the nearest integer, so 1.6 sets 2, and clamped first because a value outside 32
    // bits would not survive the conversion.
    for (double d : n.values)
      v.push_back(static_cast<GLint>(std::lround(std::clamp(d, -2147483648.0, 2147483647.0))));
    switch (width) {
      case 1: glUniform1iv(u.location, count, v.data()); break;
      case 2: glUniform2iv(u.location, count, v.data()); break;
      case 3: glUniform3iv(u.location, count, v.data()); break;
      default: glUniform4iv(u.location, count, v.data()); break;
    }
    return;
  }
  std::vector<GLfloat> v(n.values.begin(), n.values.end());
  switch (width) {
    case 1: glUniform1fv(u.location, count, v.data()); break;
    case 2: glUniform2fv(u.location, count, v.data()); break;
    case 3: glUniform3fv(u.location, count, v.data()); break;
    default: glUniform4fv(u.location, count, v.data()); break;
  }
}

}  // namespace

// The GL texture a sampler of that name reads: the draw's block, then the material, then the
// global textures; with none (or none with pixels), transparent black.
unsigned GlesDriver::samplerTexture(const DrawCall& d, const std::string& name) {
  TexturePtr t = d.block ? d.block->texture(name) : nullptr;
  if (!t) t = d.material->getTexture(name);
  // The globals hold weak references, so a texture already released gives null here and the
  // sampler falls back to blank.
  if (!t && d.globals)
    if (auto it = d.globals->find(name); it != d.globals->end()) t = it->second.lock();
  GlTexture* g = t ? find(*t) : nullptr;
  if (!g || g->width == 0) return context_->blank;
  if (g != target_) return g->texture;
  // Drawing onto the texture it samples: each pixel reads the target as it was before the draw.
  glBindTexture(GL_TEXTURE_2D, context_->scratch);
  // Copies from the bound framebuffer, which is the target's, and resizes scratch to match.
  // Sampling a texture while drawing to it is undefined in GL, hence the copy.
  glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 0, 0, g->width, g->height, 0);
  return context_->scratch;
}

void GlesDriver::draw(const DrawCall& d) {
  if (!target_ || !d.mesh || !d.material || d.pass < 0) return;
  makeCurrent();
  const Program* program = d.material->program();
  if (!program || !programs_.contains(program->handle())) return;
  const SubMesh* sub = d.mesh->subMesh(d.subMesh);
  if (!sub) return;
  const Variant* v = variant(*program, *d.material, d.pass);
  if (!v) return;

  // Positions and texture coordinates interleaved; triangles naming a vertex the mesh does
  // not have are left out.
  const Mesh& mesh = *d.mesh;
  std::vector<GLfloat> vertices;
  vertices.reserve(mesh.positions.size() * 5);
  for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
    const Vec3& p = mesh.positions[i];
    const Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2{};
    vertices.insert(vertices.end(), {static_cast<GLfloat>(p.x), static_cast<GLfloat>(p.y),
                                     static_cast<GLfloat>(p.z), static_cast<GLfloat>(uv.x),
                                     static_cast<GLfloat>(uv.y)});
  }
  std::vector<GLuint> indices;
  indices.reserve(sub->indices.size());
  // The bound t + 2 drops an incomplete last triangle: seven indices give two triangles.
  for (std::size_t t = 0; t + 2 < sub->indices.size(); t += 3) {
    const std::uint32_t* tri = &sub->indices[t];
    if (std::max({tri[0], tri[1], tri[2]}) < mesh.positions.size())
      indices.insert(indices.end(), tri, tri + 3);
  }
  if (indices.empty()) return;

  glUseProgram(v->program);
  // The view's projection comes first, as in every driver: a camera's scale and a frame's
  // transform both place the quad.
  float model[16];
  columnMajor(context_->view.projection * d.model, model);
  if (v->model >= 0) glUniformMatrix4fv(v->model, 1, GL_FALSE, model);
  int unit = 0;
  for (const UniformInfo& u : v->uniforms) {
    if (u.type == GL_SAMPLER_2D) {
      // Each sampler takes the next texture unit, from 0 up. The unit is made active before
      // samplerTexture runs, because that may bind scratch and would otherwise disturb the
      // previous sampler's unit.
      glActiveTexture(GL_TEXTURE0 + unit);
      glBindTexture(GL_TEXTURE_2D, samplerTexture(d, u.name));
      glUniform1i(u.location, unit++);
    } else if (u.location != v->model) {
      if (const ParamSlot* s = d.material->find(u.name); s && s->written()) setUniform(u, s->value);
    }
  }
  // Later binds in allocate and upload act on the active unit, so it goes back to 0.
  glActiveTexture(GL_TEXTURE0);

  glBindBuffer(GL_ARRAY_BUFFER, context_->vertices);
  // The whole buffer is specified anew for each draw, so GL can hand out fresh memory instead of
  // waiting for an earlier draw that still reads the old data.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GLfloat)),
               vertices.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, context_->indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)),
               indices.data(), GL_STREAM_DRAW);
  // Five floats make 20 bytes a vertex: the position at offset 0 and the texture coordinates at
  // 12.
  constexpr GLsizei stride = 5 * sizeof(GLfloat);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(3 * sizeof(GLfloat)));
  // With an element buffer bound, the null pointer means offset 0 into that buffer.
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
}

}  // namespace fxkit

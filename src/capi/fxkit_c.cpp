// The C interface over fxkit::Effect. Handles are numbers in a registry of live effects, never
// pointers the caller could hand back after they are freed: a stale handle is simply not found.
// No exception leaves a function here.
#include "fxkit/fxkit.h"

#include <atomic>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>

#include "fxkit/effect.h"

namespace {

thread_local std::string lastError;

fxkit_status fail(fxkit_status status, std::string message) noexcept {
  try {
    lastError = std::move(message);
  } catch (...) {
    lastError.clear();  // no room for the message: the status still says what happened
  }
  return status;
}

struct Handle {
  std::unique_ptr<fxkit::Effect> effect;
  std::atomic<bool> busy{false};
  fxkit_trace_fn trace = nullptr;
  void* traceUser = nullptr;
  fxkit_warning_fn warning = nullptr;
  void* warningUser = nullptr;
  std::string line;  // the record being handed over, NUL-terminated; its room is kept
};

// The live handles by number. A number is never given out twice.
class Registry {
 public:
  fxkit_effect* add(std::shared_ptr<Handle> h) {
    std::lock_guard lock(mutex_);
    const std::uintptr_t id = ++last_;
    live_.emplace(id, std::move(h));
    return reinterpret_cast<fxkit_effect*>(id);
  }
  std::shared_ptr<Handle> find(const fxkit_effect* e) {
    std::lock_guard lock(mutex_);
    const auto it = live_.find(reinterpret_cast<std::uintptr_t>(e));
    return it == live_.end() ? nullptr : it->second;
  }
  std::shared_ptr<Handle> take(const fxkit_effect* e) {
    std::lock_guard lock(mutex_);
    const auto it = live_.find(reinterpret_cast<std::uintptr_t>(e));
    if (it == live_.end()) return nullptr;
    std::shared_ptr<Handle> h = std::move(it->second);
    live_.erase(it);
    return h;
  }

 private:
  std::mutex mutex_;
  std::uintptr_t last_ = 0;
  std::unordered_map<std::uintptr_t, std::shared_ptr<Handle>> live_;
};

Registry& registry() {
  static Registry* r = new Registry;  // never destroyed: calls may come during exit
  return *r;
}

// The status of the exception being handled, its message kept.
fxkit_status caught(fxkit_status whenError) noexcept {
  try {
    throw;
  } catch (const fxkit::Error& e) {
    return fail(whenError, e.what());
  } catch (const std::bad_alloc&) {
    return fail(FXKIT_ERROR_MEMORY, "out of memory");
  } catch (const std::exception& e) {
    return fail(FXKIT_ERROR_INTERNAL, std::string("unexpected error: ") + e.what());
  } catch (...) {
    return fail(FXKIT_ERROR_INTERNAL, "unexpected error");
  }
}

// A handle held for the length of one call: found live, not busy, and (unless the call may
// come after destroy) not destroyed.
class Call {
 public:
  Call(const fxkit_effect* e, const char* what, bool destroyedOk = false) noexcept {
    if (!e) {
      status_ = fail(FXKIT_ERROR_ARGUMENT, std::string(what) + ": the effect handle is null");
      return;
    }
    try {
      h_ = registry().find(e);
    } catch (...) {
      status_ = caught(FXKIT_ERROR_INTERNAL);
      return;
    }
    if (!h_) {
      status_ = fail(FXKIT_ERROR_STATE, std::string(what) + ": not a live effect handle (freed?)");
      return;
    }
    if (h_->busy.exchange(true)) {
      h_.reset();
      status_ = fail(FXKIT_ERROR_STATE,
                     std::string(what) + ": the effect is in another call (a callback or thread)");
      return;
    }
    if (!destroyedOk && h_->effect->destroyed()) {
      h_->busy = false;
      h_.reset();
      status_ = fail(FXKIT_ERROR_STATE, std::string(what) + ": the effect is destroyed");
      return;
    }
  }
  ~Call() {
    if (h_) h_->busy = false;
  }
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;
  bool ok() const { return h_ != nullptr; }
  fxkit_status status() const { return status_; }
  Handle& operator*() const { return *h_; }
  Handle* operator->() const { return h_.get(); }

 private:
  std::shared_ptr<Handle> h_;
  fxkit_status status_ = FXKIT_OK;
};

// Copies `bytes` into the caller's buffer, or says how many it needs.
fxkit_status giveBytes(const char* what, const void* bytes, std::size_t n, void* buf,
                       std::size_t capacity, std::size_t* size) {
  if (size) *size = n;
  if (!buf) {
    if (capacity != 0)
      return fail(FXKIT_ERROR_ARGUMENT, std::string(what) + ": the buffer is null but its capacity is " +
                                            std::to_string(capacity));
    return FXKIT_OK;
  }
  if (capacity < n)
    return fail(FXKIT_ERROR_BUFFER, std::string(what) + ": the buffer holds " + std::to_string(capacity) +
                                        " bytes, " + std::to_string(n) + " are needed");
  std::memcpy(buf, bytes, n);
  return FXKIT_OK;
}

}  // namespace

extern "C" {

const char* fxkit_version(void) {
  static const std::string v = [] {
    try {
      return fxkit::version();
    } catch (...) {
      return std::string();
    }
  }();
  return v.c_str();
}

const char* fxkit_last_error(void) { return lastError.c_str(); }

const char* fxkit_status_name(fxkit_status status) {
  switch (status) {
    case FXKIT_OK: return "FXKIT_OK";
    case FXKIT_ERROR_ARGUMENT: return "FXKIT_ERROR_ARGUMENT";
    case FXKIT_ERROR_LOAD: return "FXKIT_ERROR_LOAD";
    case FXKIT_ERROR_STEP: return "FXKIT_ERROR_STEP";
    case FXKIT_ERROR_STATE: return "FXKIT_ERROR_STATE";
    case FXKIT_ERROR_BUFFER: return "FXKIT_ERROR_BUFFER";
    case FXKIT_ERROR_MEMORY: return "FXKIT_ERROR_MEMORY";
    case FXKIT_ERROR_INTERNAL: return "FXKIT_ERROR_INTERNAL";
  }
  return "unknown status";
}

fxkit_status fxkit_options_init(fxkit_options* options) {
  if (!options) return fail(FXKIT_ERROR_ARGUMENT, "fxkit_options_init: options is null");
  *options = fxkit_options{};
  return FXKIT_OK;
}

fxkit_status fxkit_effect_load(const char* package_dir, const fxkit_options* options,
                               fxkit_effect** out) {
  constexpr const char* what = "fxkit_effect_load";
  if (!package_dir) return fail(FXKIT_ERROR_ARGUMENT, std::string(what) + ": package_dir is null");
  if (!out) return fail(FXKIT_ERROR_ARGUMENT, std::string(what) + ": out is null");
  try {
    fxkit::EffectOptions o;
    if (options) {
      if (options->driver) o.driver = options->driver;
      o.inputWidth = options->input_width;
      o.inputHeight = options->input_height;
      o.authoring = options->authoring != 0;
      if (options->has_seed) o.seed = options->seed;
      if (options->out_dir) o.outDir = options->out_dir;
    }
    auto h = std::make_shared<Handle>();
    h->effect = std::make_unique<fxkit::Effect>(package_dir, o);
    Handle* raw = h.get();
    // The callbacks read the handle's fields at each record, so on_trace may change them later.
    h->effect->onTrace([raw](std::string_view line) {
      if (raw->trace) {
        raw->line.assign(line);
        raw->trace(raw->line.c_str(), raw->line.size(), raw->traceUser);
      }
    });
    h->effect->onWarning([raw](std::string_view line) {
      if (raw->warning) {
        raw->line.assign(line);
        raw->warning(raw->line.c_str(), raw->line.size(), raw->warningUser);
      }
    });
    *out = registry().add(std::move(h));
    return FXKIT_OK;
  } catch (...) {
    return caught(FXKIT_ERROR_LOAD);
  }
}

fxkit_status fxkit_effect_free(fxkit_effect* effect) {
  constexpr const char* what = "fxkit_effect_free";
  if (!effect) return fail(FXKIT_ERROR_ARGUMENT, std::string(what) + ": the effect handle is null");
  std::shared_ptr<Handle> h;
  {
    Call c(effect, what, true);  // refuses a busy handle before it leaves the registry
    if (!c.ok()) return c.status();
    try {
      h = registry().take(effect);
      if (!h->effect->destroyed()) h->effect->destroy();
    } catch (...) {
      return caught(FXKIT_ERROR_STEP);  // the handle is gone either way
    }
  }
  return FXKIT_OK;
}

fxkit_status fxkit_effect_on_trace(fxkit_effect* effect, fxkit_trace_fn fn, void* user) {
  Call c(effect, "fxkit_effect_on_trace", true);
  if (!c.ok()) return c.status();
  c->trace = fn;
  c->traceUser = user;
  return FXKIT_OK;
}

fxkit_status fxkit_effect_on_warning(fxkit_effect* effect, fxkit_warning_fn fn, void* user) {
  Call c(effect, "fxkit_effect_on_warning", true);
  if (!c.ok()) return c.status();
  c->warning = fn;
  c->warningUser = user;
  return FXKIT_OK;
}

fxkit_status fxkit_effect_start(fxkit_effect* effect) {
  Call c(effect, "fxkit_effect_start");
  if (!c.ok()) return c.status();
  try {
    c->effect->start();
    return FXKIT_OK;
  } catch (...) {
    return caught(FXKIT_ERROR_STEP);
  }
}

fxkit_status fxkit_effect_step(fxkit_effect* effect, const char* step_json) {
  Call c(effect, "fxkit_effect_step");
  if (!c.ok()) return c.status();
  if (!step_json) return fail(FXKIT_ERROR_ARGUMENT, "fxkit_effect_step: step_json is null");
  try {
    c->effect->step(step_json);
    return FXKIT_OK;
  } catch (...) {
    return caught(FXKIT_ERROR_STEP);
  }
}

fxkit_status fxkit_effect_event(fxkit_effect* effect, const char* key, double value) {
  constexpr const char* what = "fxkit_effect_event";
  Call c(effect, what);
  if (!c.ok()) return c.status();
  if (!key) return fail(FXKIT_ERROR_ARGUMENT, std::string(what) + ": key is null");
  try {
    c->effect->event(key, value);
    return FXKIT_OK;
  } catch (...) {
    return caught(FXKIT_ERROR_STEP);
  }
}

fxkit_status fxkit_effect_frame(fxkit_effect* effect, double dt) {
  Call c(effect, "fxkit_effect_frame");
  if (!c.ok()) return c.status();
  try {
    c->effect->frame(dt);
    return FXKIT_OK;
  } catch (...) {
    return caught(FXKIT_ERROR_STEP);
  }
}

fxkit_status fxkit_effect_seek(fxkit_effect* effect, double time) {
  Call c(effect, "fxkit_effect_seek");
  if (!c.ok()) return c.status();
  try {
    c->effect->seek(time);
    return FXKIT_OK;
  } catch (...) {
    return caught(FXKIT_ERROR_STEP);
  }
}

fxkit_status fxkit_effect_destroy(fxkit_effect* effect) {
  Call c(effect, "fxkit_effect_destroy");
  if (!c.ok()) return c.status();
  try {
    c->effect->destroy();
    return FXKIT_OK;
  } catch (...) {
    return caught(FXKIT_ERROR_STEP);
  }
}

fxkit_status fxkit_effect_pixels(fxkit_effect* effect, const char* name, uint8_t* rgba,
                                 size_t capacity, int* width, int* height, size_t* size) {
  constexpr const char* what = "fxkit_effect_pixels";
  Call c(effect, what);
  if (!c.ok()) return c.status();
  if (!name) return fail(FXKIT_ERROR_ARGUMENT, std::string(what) + ": name is null");
  try {
    const fxkit::Effect::Pixels p = c->effect->pixels(name);
    if (width) *width = p.width;
    if (height) *height = p.height;
    return giveBytes(what, p.rgba.data(), p.rgba.size(), rgba, capacity, size);
  } catch (...) {
    return caught(FXKIT_ERROR_ARGUMENT);
  }
}

fxkit_status fxkit_effect_render_textures(fxkit_effect* effect, char* buf, size_t capacity,
                                          size_t* size) {
  constexpr const char* what = "fxkit_effect_render_textures";
  Call c(effect, what);
  if (!c.ok()) return c.status();
  try {
    std::string names;
    for (const std::string& n : c->effect->renderTextures()) names += n + '\n';
    return giveBytes(what, names.c_str(), names.size() + 1, buf, capacity, size);
  } catch (...) {
    return caught(FXKIT_ERROR_INTERNAL);
  }
}

}  // extern "C"

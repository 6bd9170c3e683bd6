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
#include <type_traits>
#include <unordered_map>

#include "fxkit/effect.h"

namespace {

// One message per thread, so a failure on one thread does not overwrite another's. Successful
// calls do not clear it.
thread_local std::string lastError;

// Keeps the message, joined from `parts`, for fxkit_last_error.
template <class... Parts>
fxkit_status fail(fxkit_status status, const Parts&... parts) noexcept {
  try {
    // The fold appends left to right with no separator, so the parts bring their own:
    // "fxkit_effect_event" and ": key is null" join as they stand.
    lastError.clear();
    (lastError.append(parts), ...);
  } catch (...) {
    lastError.clear();  // no room for the message: the status still says what happened
  }
  return status;
}

// Shared by the registry and the call in progress. The callbacks set at load keep a plain pointer
// to it, so it must stay at one address for as long as its effect can report.
struct Handle {
  std::unique_ptr<fxkit::Effect> effect;
  // Claimed by Call for the length of one call; atomic because two threads may try at the same
  // moment.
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
    // Counting starts at 1, so a null handle never matches a live one.
    const std::uintptr_t id = ++last_;
    live_.emplace(id, std::move(h));
    return reinterpret_cast<fxkit_effect*>(id);
  }
  // Hands out shared ownership, so the handle survives the call even if it is taken from the
  // registry meanwhile.
  std::shared_ptr<Handle> find(const fxkit_effect* e) {
    std::lock_guard lock(mutex_);
    const auto it = live_.find(reinterpret_cast<std::uintptr_t>(e));
    return it == live_.end() ? nullptr : it->second;
  }
  // Moves the registry's share to the caller. When that is the last one, the effect is torn down
  // after the lock is released, not under it.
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
  // Rethrows the current exception to sort it by type, so this may only be called from inside a
  // catch block. Only fxkit::Error yields the caller's status; bad_alloc has to be tested before
  // std::exception, its base.
  try {
    throw;
  } catch (const fxkit::Error& e) {
    return fail(whenError, e.what());
  } catch (const std::bad_alloc&) {
    return fail(FXKIT_ERROR_MEMORY, "out of memory");
  } catch (const std::exception& e) {
    return fail(FXKIT_ERROR_INTERNAL, "unexpected error: ", e.what());
  } catch (...) {
    return fail(FXKIT_ERROR_INTERNAL, "unexpected error");
  }
}

// A handle held for the length of one call: found live, not busy, and (unless the call may
// come after destroy) not destroyed.
class Call {
 public:
  Call(const fxkit_effect* e, const char* what, bool destroyedOk) {
    if (!e) {
      status_ = fail(FXKIT_ERROR_ARGUMENT, what, ": the effect handle is null");
      return;
    }
    h_ = registry().find(e);
    if (!h_) {
      status_ = fail(FXKIT_ERROR_STATE, what, ": not a live effect handle (freed?)");
      return;
    }
    // Sets and tests in one step, so of two threads only one sees false. A callback that calls
    // back into its own effect gets an error here instead of waiting forever on itself.
    if (h_->busy.exchange(true)) {
      // Dropped without going through release(), which would clear the flag that belongs to the
      // other call.
      h_.reset();
      status_ = fail(FXKIT_ERROR_STATE, what, ": the effect is in another call (a callback or thread)");
      return;
    }
    // Asked only once the handle is claimed, so no other call is changing the effect at that
    // moment.
    if (!destroyedOk && h_->effect->destroyed()) {
      release();
      status_ = fail(FXKIT_ERROR_STATE, what, ": the effect is destroyed");
    }
  }
  ~Call() { release(); }
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;
  bool ok() const { return h_ != nullptr; }
  fxkit_status status() const { return status_; }
  Handle& operator*() const { return *h_; }
  Handle* operator->() const { return h_.get(); }

 private:
  // The flag is cleared before the share is dropped, since that share may be the last. A second
  // run, from the destructor, finds nothing to do.
  void release() {
    if (h_) h_->busy = false;
    h_.reset();
  }
  std::shared_ptr<Handle> h_;
  fxkit_status status_ = FXKIT_OK;
};

// Runs `f` on the handle of one call; what it throws becomes `whenError` (or the status of
// the exception: memory, unexpected). `f` returns a status or nothing (done).
template <class F>
fxkit_status withHandle(const fxkit_effect* e, const char* what, fxkit_status whenError, F&& f,
                        bool destroyedOk = false) noexcept {
  try {
    // Lives until the result of f is ready, and frees the handle on every way out. If f throws,
    // unwinding has already released it when caught() runs.
    Call c(e, what, destroyedOk);
    if (!c.ok()) return c.status();
    if constexpr (std::is_void_v<decltype(f(*c))>) {
      f(*c);
      return FXKIT_OK;
    } else {
      return f(*c);
    }
  } catch (...) {
    return caught(whenError);
  }
}

// Copies `bytes` into the caller's buffer, or says how many it needs.
fxkit_status giveBytes(const char* what, const void* bytes, std::size_t n, void* buf,
                       std::size_t capacity, std::size_t* size) {
  // Written before any check, so a refused call still reports the size. For 4096 bytes, a null
  // buffer with capacity 0 returns FXKIT_OK and the size 4096; a buffer of 100 returns
  // FXKIT_ERROR_BUFFER and copies nothing.
  if (size) *size = n;
  if (!buf) {
    if (capacity != 0)
      return fail(FXKIT_ERROR_ARGUMENT, what, ": the buffer is null but its capacity is ",
                  std::to_string(capacity));
    return FXKIT_OK;
  }
  if (capacity < n)
    return fail(FXKIT_ERROR_BUFFER, what, ": the buffer holds ", std::to_string(capacity),
                " bytes, ", std::to_string(n), " are needed");
  std::memcpy(buf, bytes, n);
  return FXKIT_OK;
}

}  // namespace

extern "C" {

const char* fxkit_version(void) {
  // Made once and kept, so the returned pointer stays valid between calls. An exception must not
  // cross the C boundary, so a failure gives an empty string, which later calls return as well.
  static const std::string v = [] {
    try {
      return fxkit::version();
    } catch (...) {
      return std::string();
    }
  }();
  return v.c_str();
}

// The text belongs to the calling thread and can change or move at its next failing call, so a
// caller that needs it longer must copy it.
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
  // Reached by a number outside the enumeration, which a C caller can pass.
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
  if (!package_dir) return fail(FXKIT_ERROR_ARGUMENT, what, ": package_dir is null");
  if (!out) return fail(FXKIT_ERROR_ARGUMENT, what, ": out is null");
  try {
    fxkit::EffectOptions o;
    // Null options mean the defaults of EffectOptions. Null strings and an unset seed also keep
    // their defaults, while the sizes and the authoring flag are always copied.
    if (options) {
      if (options->driver) o.driver = options->driver;
      o.inputWidth = options->input_width;
      o.inputHeight = options->input_height;
      o.authoring = options->authoring != 0;
      if (options->has_seed) o.seed = options->seed;
      if (options->out_dir) o.outDir = options->out_dir;
      if (options->steps_file) o.stepsFile = options->steps_file;
    }
    auto h = std::make_shared<Handle>();
    // If this throws, nothing has been registered and *out is left untouched.
    h->effect = std::make_unique<fxkit::Effect>(package_dir, o);
    // A plain pointer on purpose: a shared one held by the effect's callback would make the handle
    // own itself and never be freed.
    Handle* raw = h.get();
    // The callbacks read the handle's fields at each record, so on_trace may change them later.
    h->effect->onTrace([raw](std::string_view line) {
      if (raw->trace) {
        // A string_view need not end in NUL, so the record is copied first. The callback's pointer
        // is good only until the next record, of either kind, reuses the line.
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
  // Taken out of the registry while the call holds it, so no other call finds it after.
  return withHandle(effect, "fxkit_effect_free", FXKIT_ERROR_STEP, [effect](Handle& h) {
    // Taken before destroy(), so a callback fired by it finds no live handle, and the handle is
    // gone even if destroy() throws. The surrounding call still holds a share, which keeps h valid
    // to the end.
    const std::shared_ptr<Handle> held = registry().take(effect);
    if (!h.effect->destroyed()) h.effect->destroy();
  }, true);
}

// A null fn turns the reports off. Allowed after destroy, but not from inside a callback, where
// the effect is still busy.
fxkit_status fxkit_effect_on_trace(fxkit_effect* effect, fxkit_trace_fn fn, void* user) {
  return withHandle(effect, "fxkit_effect_on_trace", FXKIT_ERROR_INTERNAL, [&](Handle& h) {
    h.trace = fn;
    h.traceUser = user;
  }, true);
}

fxkit_status fxkit_effect_on_warning(fxkit_effect* effect, fxkit_warning_fn fn, void* user) {
  return withHandle(effect, "fxkit_effect_on_warning", FXKIT_ERROR_INTERNAL, [&](Handle& h) {
    h.warning = fn;
    h.warningUser = user;
  }, true);
}

fxkit_status fxkit_effect_start(fxkit_effect* effect) {
  return withHandle(effect, "fxkit_effect_start", FXKIT_ERROR_STEP,
                    [](Handle& h) { h.effect->start(); });
}

fxkit_status fxkit_effect_step(fxkit_effect* effect, const char* step_json) {
  constexpr const char* what = "fxkit_effect_step";
  return withHandle(effect, what, FXKIT_ERROR_STEP, [&](Handle& h) {
    // Checked after the handle, so a stale handle is reported ahead of a null argument.
    if (!step_json) return fail(FXKIT_ERROR_ARGUMENT, what, ": step_json is null");
    h.effect->step(step_json);
    return FXKIT_OK;
  });
}

fxkit_status fxkit_effect_event(fxkit_effect* effect, const char* key, double value) {
  constexpr const char* what = "fxkit_effect_event";
  return withHandle(effect, what, FXKIT_ERROR_STEP, [&](Handle& h) {
    if (!key) return fail(FXKIT_ERROR_ARGUMENT, what, ": key is null");
    h.effect->event(key, value);
    return FXKIT_OK;
  });
}

fxkit_status fxkit_effect_frame(fxkit_effect* effect, double dt) {
  return withHandle(effect, "fxkit_effect_frame", FXKIT_ERROR_STEP,
                    [&](Handle& h) { h.effect->frame(dt); });
}

fxkit_status fxkit_effect_seek(fxkit_effect* effect, double time) {
  return withHandle(effect, "fxkit_effect_seek", FXKIT_ERROR_STEP,
                    [&](Handle& h) { h.effect->seek(time); });
}

// Leaves the handle live, so its pending memory still needs fxkit_effect_free. A second destroy is
// refused with FXKIT_ERROR_STATE.
fxkit_status fxkit_effect_destroy(fxkit_effect* effect) {
  return withHandle(effect, "fxkit_effect_destroy", FXKIT_ERROR_STEP,
                    [](Handle& h) { h.effect->destroy(); });
}

fxkit_status fxkit_effect_pixels(fxkit_effect* effect, const char* name, uint8_t* rgba,
                                 size_t capacity, int* width, int* height, size_t* size) {
  constexpr const char* what = "fxkit_effect_pixels";
  return withHandle(effect, what, FXKIT_ERROR_ARGUMENT, [&](Handle& h) {
    if (!name) return fail(FXKIT_ERROR_ARGUMENT, what, ": name is null");
    const fxkit::Effect::Pixels p = h.effect->pixels(name);
    // The dimensions are given even when the buffer is null or too small, so one query tells a
    // caller both shape and size.
    if (width) *width = p.width;
    if (height) *height = p.height;
    return giveBytes(what, p.rgba.data(), p.rgba.size(), rgba, capacity, size);
  });
}

fxkit_status fxkit_effect_render_textures(fxkit_effect* effect, char* buf, size_t capacity,
                                          size_t* size) {
  constexpr const char* what = "fxkit_effect_render_textures";
  return withHandle(effect, what, FXKIT_ERROR_INTERNAL, [&](Handle& h) {
    std::string names;
    // Every name ends in a newline, and the size counts the closing NUL: "a" and "bc" give
    // "a\nbc\n", 5 characters and a size of 6. No textures at all still gives 1.
    for (const std::string& n : h.effect->renderTextures()) (names += n) += '\n';
    return giveBytes(what, names.c_str(), names.size() + 1, buf, capacity, size);
  });
}

}  // extern "C"

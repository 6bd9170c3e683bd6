/* fxkit's C interface: load an effect package, drive it as the app would, read its trace and
 * its pixels. C99; every function returns a status and leaves its message in
 * fxkit_last_error(). A handle is used by one thread at a time; a call on a handle that is
 * already in a call (another thread, or its own callback) is refused with FXKIT_ERROR_STATE. */
#ifndef FXKIT_FXKIT_H
#define FXKIT_FXKIT_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum fxkit_status {
  FXKIT_OK = 0,
  FXKIT_ERROR_ARGUMENT = 1, /* a null pointer or other argument the call cannot take */
  FXKIT_ERROR_LOAD = 2,     /* the package (or its options) could not be loaded */
  FXKIT_ERROR_STEP = 3,     /* the effect refused a step, event, frame or seek (a NaN too) */
  FXKIT_ERROR_STATE = 4,    /* the handle is not live, the effect is destroyed, or it is busy */
  FXKIT_ERROR_BUFFER = 5,   /* the caller's buffer is too small: the size needed is given back */
  FXKIT_ERROR_MEMORY = 6,   /* out of memory */
  FXKIT_ERROR_INTERNAL = 7  /* anything else the library did not expect */
} fxkit_status;

/* One loaded effect. Opaque: a freed handle is recognised as such, never dereferenced. */
typedef struct fxkit_effect fxkit_effect;

/* A trace record as one line of JSON (no newline), `len` bytes, NUL-terminated; valid during
 * the call only. */
typedef void (*fxkit_trace_fn)(const char* json_line, size_t len, void* user);
/* A warning of the package or of a step, one line, valid during the call only. */
typedef void (*fxkit_warning_fn)(const char* line, size_t len, void* user);

typedef struct fxkit_options {
  const char* driver;  /* "cpu" (NULL means it), "null" or "gles" */
  int input_width;     /* the input image size; 0 and 0 for the default */
  int input_height;
  int authoring;       /* non-zero: run as inside the authoring tool */
  int has_seed;        /* non-zero: `seed` seeds the engine's random source */
  uint64_t seed;
  const char* out_dir; /* where snapshots go; NULL for the current folder */
  /* The file the steps come from (a scenario), which messages name and where relative paths
   * in steps start; NULL: messages name "effect", paths start in the current folder. */
  const char* steps_file;
} fxkit_options;

/* The library's version, "MAJOR.MINOR.PATCH"; static storage. */
const char* fxkit_version(void);
/* The message of the last failed call on this thread ("" if none); valid until the next
 * failed call on this thread. */
const char* fxkit_last_error(void);
/* A status's name, e.g. "FXKIT_ERROR_STATE"; static storage. */
const char* fxkit_status_name(fxkit_status status);

/* Fills `options` with the defaults. */
fxkit_status fxkit_options_init(fxkit_options* options);

/* Loads the package in folder `package_dir` (NUL-terminated path); `options` may be NULL.
 * On success *out is the new handle; on failure *out is left as it was. */
fxkit_status fxkit_effect_load(const char* package_dir, const fxkit_options* options,
                               fxkit_effect** out);
/* Releases the handle (destroying the effect first if it is not yet); the handle is stale
 * after it. */
fxkit_status fxkit_effect_free(fxkit_effect* effect);

/* Where trace records and warnings go: `fn` NULL stops them. Set before start to hear the
 * records start writes. */
fxkit_status fxkit_effect_on_trace(fxkit_effect* effect, fxkit_trace_fn fn, void* user);
fxkit_status fxkit_effect_on_warning(fxkit_effect* effect, fxkit_warning_fn fn, void* user);

/* Creates and starts the controllers. */
fxkit_status fxkit_effect_start(fxkit_effect* effect);
/* One scenario step as a JSON object, e.g. {"event": ["brilliance", 0, 0.6], "kind":
 * "node-update"} or {"press": {...}} (docs/scenarios.md). */
fxkit_status fxkit_effect_step(fxkit_effect* effect, const char* step_json);
/* A set-intensity event: `key` at `value`. */
fxkit_status fxkit_effect_event(fxkit_effect* effect, const char* key, double value);
/* One frame, `dt` seconds after the last. */
fxkit_status fxkit_effect_frame(fxkit_effect* effect, double dt);
/* Sets the effect to time `time`. */
fxkit_status fxkit_effect_seek(fxkit_effect* effect, double time);
/* Runs the controllers' destroy; every later call on the effect but free is refused. */
fxkit_status fxkit_effect_destroy(fxkit_effect* effect);

/* The pixels of render texture `name` as RGBA rows, top to bottom, 4 bytes a pixel. With
 * `rgba` NULL (and `capacity` 0) only asks the size. `width`, `height` and `size` (bytes)
 * may each be NULL; they are set on success and on FXKIT_ERROR_BUFFER. */
fxkit_status fxkit_effect_pixels(fxkit_effect* effect, const char* name, uint8_t* rgba,
                                 size_t capacity, int* width, int* height, size_t* size);
/* The names of the render textures, each followed by '\n', NUL-terminated, into `buf` of
 * `capacity` bytes; `size` (may be NULL) gets the bytes needed with the NUL. `buf` NULL (and
 * `capacity` 0) only asks the size. */
fxkit_status fxkit_effect_render_textures(fxkit_effect* effect, char* buf, size_t capacity,
                                          size_t* size);

#ifdef __cplusplus
}
#endif

#endif

/* The C interface driven as a C program would: an example replayed against its golden trace,
 * and every kind of bad call refused with its status while the run goes on unchanged. */
#include <math.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "fxkit/fxkit.h"
#include "fxkit/version.h"

/* Failed checks are counted instead of ending the run, so one run reports them all; main turns a
   non-zero count into exit status 1. The address of this variable also serves as a non-null marker
   in loads_refused. */
static int failures = 0;
/* The package most cases load, set in main. */
static char combined[1024];

/* Evaluates its condition once and carries on after a failure, so code that depends on the
   condition must still guard itself, as the newline checks below do. */
#define CHECK(cond)                                                   \
  do {                                                                \
    if (!(cond)) {                                                    \
      fprintf(stderr, "%s:%d: CHECK(%s) failed\n", __FILE__, __LINE__, #cond); \
      ++failures;                                                     \
    }                                                                 \
  } while (0)

/* A call that must fail with `want`, leaving a message that holds `says`. */
#define REFUSED(call, want, says)                                                       \
  do {                                                                                     \
    fxkit_status got_ = (call);                                                            \
    if (got_ != (want) || strstr(fxkit_last_error(), (says)) == NULL) {                 \
      fprintf(stderr, "%s:%d: %s gave %s (\"%s\"), want %s\n", __FILE__, __LINE__, #call, \
              fxkit_status_name(got_), fxkit_last_error(), fxkit_status_name(want));       \
      ++failures;                                                                          \
    }                                                                                      \
  } while (0)

#define OK(call)                                                                      \
  do {                                                                                \
    fxkit_status got_ = (call);                                                       \
    if (got_ != FXKIT_OK) {                                                           \
      fprintf(stderr, "%s:%d: %s gave %s: %s\n", __FILE__, __LINE__, #call,           \
              fxkit_status_name(got_), fxkit_last_error());                           \
      ++failures;                                                                     \
    }                                                                                 \
  } while (0)

/* A growing byte buffer. Zero-initialised it is empty with null data; after the first text_add,
   data[len] is a NUL and len + 1 <= cap. Whoever declares it frees data. */
typedef struct {
  char* data;
  size_t len, cap;
} Text;

/* Appends n bytes, which need no terminator of their own, and ends the buffer with a NUL. Adding
   zero bytes is useful: it allocates an empty buffer and so makes data non-null. */
static void text_add(Text* t, const char* s, size_t n) {
  if (t->len + n + 1 > t->cap) {
    /* Capacity starts at 4096 because doubling zero would never end. With len 4000 and n 200, 4201
       bytes are needed and the buffer grows from 4096 to 8192. */
    size_t cap = t->cap ? t->cap : 4096;
    while (t->len + n + 1 > cap) cap *= 2;
    char* grown = realloc(t->data, cap);
    if (!grown) {
      fprintf(stderr, "out of memory\n");
      exit(2);
    }
    t->data = grown;
    t->cap = cap;
  }
  memcpy(t->data + t->len, s, n);
  t->len += n;
  t->data[t->len] = '\0';
}

static Text read_file(const char* path) {
  Text t = {NULL, 0, 0};
  FILE* f = fopen(path, "rb");
  if (!f) {
    fprintf(stderr, "cannot read %s\n", path);
    exit(2);
  }
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) text_add(&t, buf, n);
  fclose(f);
  text_add(&t, "", 0);
  return t;
}

/* What the trace callback hears; `effect` set, it also tries a call on its own effect from
 * inside the callback, which must be refused. */
typedef struct {
  Text lines;
  fxkit_effect* effect;
  /* The status of the latest inner call. It starts as FXKIT_OK, so a callback that never runs
     can't look like a refusal. */
  fxkit_status reentrant;
} Heard;

static void on_trace(const char* line, size_t len, void* user) {
  Heard* h = user;
  /* Checks the contract of the callback: a NUL exactly at len, and no newline, which is added
     below to match the golden's one record per line. */
  if (strlen(line) != len || (len > 0 && line[len - 1] == '\n')) {
    fprintf(stderr, "a trace line of %zu bytes is not NUL-terminated there or ends in a newline\n", len);
    ++failures;
  }
  text_add(&h->lines, line, len);
  text_add(&h->lines, "\n", 1);
  if (h->effect) h->reentrant = fxkit_effect_frame(h->effect, 0.01);
}

/* The steps of a scenario file: each object of its "steps" array, as text, in `out`. */
static int scenario_steps(const char* json, char** out, int max) {
  /* A small scanner rather than a JSON parser: it finds the first quoted "steps", then copies each
     bracketed value at the top of its array. Returns the count, or -1 if the array is missing, not
     closed, or holds more than max. */
  const char* p = strstr(json, "\"steps\"");
  if (!p || !(p = strchr(p, '['))) return -1;
  int count = 0, depth = 0, in_string = 0;
  const char* start = NULL;
  for (++p; *p; ++p) {
    if (in_string) {
      /* An escaped character is skipped whole, so \" inside a string doesn't end it and brackets
         in strings don't count. */
      if (*p == '\\' && p[1]) ++p;
      else if (*p == '"') in_string = 0;
      continue;
    }
    if (*p == '"') in_string = 1;
    else if (*p == '{' || *p == '[') {
      /* Depth is 0 between steps. For {"a": [1]} it goes 1, 2, 1, 0, and the text is copied when
         it is back at 0. */
      if (depth++ == 0) start = p;
    } else if (*p == '}' || *p == ']') {
      if (depth == 0) return count; /* the end of "steps" */
      if (--depth == 0) {
        if (count == max) return -1;
        size_t n = (size_t)(p - start + 1);
        out[count] = malloc(n + 1);
        memcpy(out[count], start, n);
        out[count][n] = '\0';
        ++count;
      }
    }
  }
  return -1;
}

/* The trace against the golden, the first differing line shown. */
static void same_trace(const char* what, const char* got, const char* want) {
  if (strcmp(got, want) == 0) return;
  ++failures;
  size_t line = 1, i = 0;
  /* Stops at the first differing byte or at the end of the shorter text, so the output below
     begins at the difference, not at the start of the line. */
  while (got[i] && got[i] == want[i]) {
    if (got[i] == '\n') ++line;
    ++i;
  }
  fprintf(stderr, "%s: the trace differs from the golden at line %zu:\n  got  %.200s\n  want %.200s\n",
          what, line, got + i, want + i);
}

static fxkit_effect* load(const char* package) {
  fxkit_effect* e = NULL;
  OK(fxkit_effect_load(package, NULL, &e));
  return e;
}

/* Every bad call a host could make on a live, started effect: each refused with its status,
 * none writing a record. */
static void bad_calls(fxkit_effect* e, Heard* heard) {
  const size_t before = heard->lines.len;
  int local = 0;
  /* A valid address that was never handed out by fxkit, for the calls that must tell foreign
     pointers from real handles. */
  fxkit_effect* not_a_handle = (fxkit_effect*)&local;
  uint8_t small[4];
  size_t size = 0;
  int w = -1, h = -1;

  REFUSED(fxkit_effect_step(e, NULL), FXKIT_ERROR_ARGUMENT, "fxkit_effect_step");
  REFUSED(fxkit_effect_step(e, "{\"frame\": 0.1"), FXKIT_ERROR_STEP, "");
  REFUSED(fxkit_effect_step(e, "{\"no-such-step\": 1}"), FXKIT_ERROR_STEP, "steps[");
  REFUSED(fxkit_effect_step(e, "[1, 2]"), FXKIT_ERROR_STEP, "");
  REFUSED(fxkit_effect_step(e, "{\"event\": \"contrast_intensity\"}"), FXKIT_ERROR_STEP, "steps[");
  REFUSED(fxkit_effect_step(e, "{\"frame\": 0.033, \"dt\": 1}"), FXKIT_ERROR_STEP, "steps[");
  REFUSED(fxkit_effect_event(e, NULL, 0.5), FXKIT_ERROR_ARGUMENT, "fxkit_effect_event");
  REFUSED(fxkit_effect_event(e, "contrast_intensity", NAN), FXKIT_ERROR_STEP, "finite");
  REFUSED(fxkit_effect_event(e, "contrast_intensity", INFINITY), FXKIT_ERROR_STEP, "finite");
  REFUSED(fxkit_effect_frame(e, NAN), FXKIT_ERROR_STEP, "finite");
  REFUSED(fxkit_effect_frame(e, -INFINITY), FXKIT_ERROR_STEP, "finite");
  REFUSED(fxkit_effect_frame(e, -1), FXKIT_ERROR_STEP, "");
  REFUSED(fxkit_effect_seek(e, NAN), FXKIT_ERROR_STEP, "finite");
  REFUSED(fxkit_effect_pixels(e, NULL, NULL, 0, NULL, NULL, NULL), FXKIT_ERROR_ARGUMENT, "fxkit_effect_pixels");
  REFUSED(fxkit_effect_pixels(e, "no-such-texture", NULL, 0, NULL, NULL, NULL), FXKIT_ERROR_ARGUMENT, "no-such-texture");
  /* Null with a capacity of 16 is an error, while null with 0 is the size query that pixels_read
     uses. */
  REFUSED(fxkit_effect_render_textures(e, NULL, 16, &size), FXKIT_ERROR_ARGUMENT, "fxkit_effect_render_textures");

  /* A buffer too small: refused, untouched, with the size it needs. */
  char names[4096];
  OK(fxkit_effect_render_textures(e, names, sizeof names, &size));
  /* Names come one per line; cutting at the first newline leaves a single texture name to ask for. */
  char* newline = strchr(names, '\n');
  CHECK(newline != NULL);
  if (newline) {
    *newline = '\0';
    /* A known pattern, so a write at either end of the four bytes would show. They hold one RGBA
       pixel, too little for a larger texture. */
    memset(small, 0xAB, sizeof small);
    REFUSED(fxkit_effect_pixels(e, names, small, sizeof small, &w, &h, &size), FXKIT_ERROR_BUFFER,
            "fxkit_effect_pixels");
    CHECK(w > 0 && h > 0 && size == (size_t)w * (size_t)h * 4);
    CHECK(small[0] == 0xAB && small[3] == 0xAB);
  }

  /* Handles that are null or not handles at all. */
  REFUSED(fxkit_effect_frame(NULL, 0.1), FXKIT_ERROR_ARGUMENT, "fxkit_effect_frame");
  REFUSED(fxkit_effect_start(NULL), FXKIT_ERROR_ARGUMENT, "fxkit_effect_start");
  REFUSED(fxkit_effect_destroy(NULL), FXKIT_ERROR_ARGUMENT, "fxkit_effect_destroy");
  REFUSED(fxkit_effect_free(NULL), FXKIT_ERROR_ARGUMENT, "fxkit_effect_free");
  REFUSED(fxkit_effect_on_trace(NULL, on_trace, NULL), FXKIT_ERROR_ARGUMENT, "fxkit_effect_on_trace");
  /* A foreign pointer gives a state error, whereas null gives an argument error. */
  REFUSED(fxkit_effect_frame(not_a_handle, 0.1), FXKIT_ERROR_STATE, "fxkit_effect_frame");
  REFUSED(fxkit_effect_free(not_a_handle), FXKIT_ERROR_STATE, "fxkit_effect_free");

  CHECK(heard->lines.len == before);
}

/* An example replayed step by step through fxkit_effect_step, the bad calls made before the
 * first step and after each one: the trace is still the golden. */
static void golden_with_bad_calls_between(const char* src, const char* example) {
  char path[1024], package[1024];
  snprintf(path, sizeof path, "%s/examples/%s.json", src, example);
  snprintf(package, sizeof package, "%s/packages/%s", src, example);
  Text scenario = read_file(path);
  snprintf(path, sizeof path, "%s/examples/%s.trace.jsonl", src, example);
  Text golden = read_file(path);
  /* The room must match the max passed to scenario_steps. If that returns -1, the check fails and
     the replay loop runs no steps. */
  char* steps[64];
  const int n = scenario_steps(scenario.data, steps, 64);
  CHECK(n > 0);

  Heard heard = {{NULL, 0, 0}, NULL, FXKIT_OK};
  fxkit_effect* e = load(package);
  OK(fxkit_effect_on_trace(e, on_trace, &heard));
  OK(fxkit_effect_start(e));
  for (int i = 0; i < n; ++i) {
    bad_calls(e, &heard);
    OK(fxkit_effect_step(e, steps[i]));
    free(steps[i]);
  }
  bad_calls(e, &heard);
  /* Freed without a destroy first; golden_through_typed_calls makes both calls, and
     combined-adjustment must give the same golden either way. The trace is read only after this,
     so records written on freeing are compared too. */
  OK(fxkit_effect_free(e));
  text_add(&heard.lines, "", 0);
  same_trace(example, heard.lines.data, golden.data);
  free(heard.lines.data);
  free(scenario.data);
  free(golden.data);
}

/* combined-adjustment's steps through the typed calls give its golden too. */
static void golden_through_typed_calls(const char* src) {
  char path[1024];
  snprintf(path, sizeof path, "%s/examples/combined-adjustment.trace.jsonl", src);
  Text golden = read_file(path);
  static const struct {
    const char* key;
    double value;
  } events[] = {{"temperature_intensity", 1},
                {"contrast_intensity", 0.5},
                {"shadow_intensity", -0.4},
                {"black_intensity", 0.2},
                {"fade_intensity", 0.3}};
  Heard heard = {{NULL, 0, 0}, NULL, FXKIT_OK};
  fxkit_effect* e = load(combined);
  OK(fxkit_effect_on_trace(e, on_trace, &heard));
  OK(fxkit_effect_frame(e, 0.033)); /* starts it */
  for (size_t i = 0; i < sizeof events / sizeof events[0]; ++i)
    OK(fxkit_effect_event(e, events[i].key, events[i].value));
  OK(fxkit_effect_frame(e, 0.033));
  OK(fxkit_effect_destroy(e));
  OK(fxkit_effect_free(e));
  text_add(&heard.lines, "", 0);
  same_trace("combined-adjustment through the typed calls", heard.lines.data, golden.data);
  free(heard.lines.data);
  free(golden.data);
}

static void loads_refused(const char* src) {
  char package[1024];
  snprintf(package, sizeof package, "%s/packages/no-such-package", src);
  /* A non-null address that is never used as an effect. Finding it still in e shows that a refused
     load leaves the output alone, which a null start value couldn't tell from a reset to null. */
  fxkit_effect* sentinel = (fxkit_effect*)&failures;
  fxkit_effect* e = sentinel;
  REFUSED(fxkit_effect_load(package, NULL, &e), FXKIT_ERROR_LOAD, "no-such-package");
  CHECK(e == sentinel);
  REFUSED(fxkit_effect_load(NULL, NULL, &e), FXKIT_ERROR_ARGUMENT, "fxkit_effect_load");
  REFUSED(fxkit_effect_load(combined, NULL, NULL), FXKIT_ERROR_ARGUMENT, "fxkit_effect_load");
  fxkit_options o;
  /* Starts from the defaults so that the unknown driver is the only thing that should make this
     load fail. */
  OK(fxkit_options_init(&o));
  o.driver = "no-such-driver";
  REFUSED(fxkit_effect_load(combined, &o, &e), FXKIT_ERROR_LOAD, "no-such-driver");
  CHECK(e == sentinel);
  REFUSED(fxkit_options_init(NULL), FXKIT_ERROR_ARGUMENT, "fxkit_options_init");
}

/* Destroyed, then freed: every call is refused, and a freed handle is known without being
 * touched (the sanitizers would see a read of freed memory). */
static void destroyed_and_freed(void) {
  Heard heard = {{NULL, 0, 0}, NULL, FXKIT_OK};
  fxkit_effect* e = load(combined);
  OK(fxkit_effect_on_trace(e, on_trace, &heard));
  OK(fxkit_effect_frame(e, 0.033));
  OK(fxkit_effect_destroy(e));
  /* Taken after the destroy, which may write records of its own; only the refused calls must add
     nothing. */
  const size_t after_destroy = heard.lines.len;
  REFUSED(fxkit_effect_frame(e, 0.033), FXKIT_ERROR_STATE, "destroyed");
  REFUSED(fxkit_effect_step(e, "{\"frame\": 0.033}"), FXKIT_ERROR_STATE, "destroyed");
  REFUSED(fxkit_effect_event(e, "contrast_intensity", 0.5), FXKIT_ERROR_STATE, "destroyed");
  REFUSED(fxkit_effect_destroy(e), FXKIT_ERROR_STATE, "destroyed");
  CHECK(heard.lines.len == after_destroy);
  OK(fxkit_effect_free(e));
  REFUSED(fxkit_effect_frame(e, 0.033), FXKIT_ERROR_STATE, "fxkit_effect_frame");
  REFUSED(fxkit_effect_free(e), FXKIT_ERROR_STATE, "fxkit_effect_free");
  /* A new effect never takes a freed one's handle. */
  fxkit_effect* again = load(combined);
  /* The old handle is compared and passed on only as a value. It must stay refused while the new
     effect is alive, or a stale handle could drive someone else's effect. */
  CHECK(again != e);
  REFUSED(fxkit_effect_start(e), FXKIT_ERROR_STATE, "fxkit_effect_start");
  OK(fxkit_effect_free(again));
  free(heard.lines.data);
}

/* A callback calling back into its own effect is refused, not run inside the frame. */
static void reentrant_call_refused(void) {
  fxkit_effect* e = load(combined);
  /* Setting effect is what arms on_trace to call back; it needs the loaded handle, so the load
     comes first. */
  Heard heard = {{NULL, 0, 0}, e, FXKIT_OK};
  OK(fxkit_effect_on_trace(e, on_trace, &heard));
  OK(fxkit_effect_frame(e, 0.033));
  CHECK(heard.lines.len > 0);
  CHECK(heard.reentrant == FXKIT_ERROR_STATE);
  OK(fxkit_effect_free(e));
  free(heard.lines.data);
}

/* The pixels of each render texture: the size query, then the read. */
static void pixels_read(void) {
  fxkit_effect* e = load(combined);
  OK(fxkit_effect_frame(e, 0.033));
  size_t need = 0;
  /* The size counts the closing NUL: two textures a and b give a, newline, b, newline, NUL, so
     need is 5. */
  OK(fxkit_effect_render_textures(e, NULL, 0, &need));
  char* names = malloc(need);
  OK(fxkit_effect_render_textures(e, names, need, NULL));
  CHECK(need > 1 && names[need - 1] == '\0');
  /* Each newline is replaced by a NUL to end the name in place, and the walk stops at the empty
     name after the last one. */
  for (char* name = names; *name;) {
    char* end = strchr(name, '\n');
    CHECK(end != NULL);
    if (!end) break;
    *end = '\0';
    int w = 0, h = 0;
    size_t size = 0;
    OK(fxkit_effect_pixels(e, name, NULL, 0, &w, &h, &size));
    CHECK(w > 0 && h > 0 && size == (size_t)w * (size_t)h * 4);
    uint8_t* rgba = malloc(size);
    OK(fxkit_effect_pixels(e, name, rgba, size, NULL, NULL, NULL));
    free(rgba);
    name = end + 1;
  }
  free(names);
  OK(fxkit_effect_free(e));
}

static void on_warning(const char* line, size_t len, void* user) {
  text_add(user, line, len);
  text_add(user, "\n", 1);
}

/* A key no controller declares reaches the warning callback, once. */
static void warnings_heard(void) {
  Text warnings = {NULL, 0, 0};
  fxkit_effect* e = load(combined);
  OK(fxkit_effect_on_warning(e, on_warning, &warnings));
  OK(fxkit_effect_event(e, "no_such_intensity", 0.5));
  OK(fxkit_effect_event(e, "no_such_intensity", 0.6));
  /* The first newline being the last byte means exactly one line was heard for two events with the
     same key. The null test comes first, because strstr on null is undefined. */
  CHECK(warnings.data && strstr(warnings.data, "no_such_intensity") &&
        strchr(warnings.data, '\n') == warnings.data + warnings.len - 1);
  OK(fxkit_effect_free(e));
  free(warnings.data);
}

/* Its status is dropped; the call is made only to set an error on this thread. */
static void* fail_on_thread(void* arg) {
  (void)arg;
  fxkit_effect_frame(NULL, 0.1);
  return NULL;
}

/* The last error is per thread: another thread's failure leaves this one's message. */
static void last_error_per_thread(void) {
  /* Fails here first, then on the other thread, and joins before reading, so a shared message
     would by then name fxkit_effect_frame. */
  fxkit_effect_seek(NULL, 1);
  pthread_t t;
  CHECK(pthread_create(&t, NULL, fail_on_thread, NULL) == 0);
  pthread_join(t, NULL);
  CHECK(strstr(fxkit_last_error(), "fxkit_effect_seek") != NULL);
}

int main(void) {
  const char* src = FXKIT_SOURCE_DIR;
  snprintf(combined, sizeof combined, "%s/packages/combined-adjustment", src);
  /* Compares the version of the linked library with that of the header this program was compiled
     against. */
  CHECK(strcmp(fxkit_version(), FXKIT_VERSION_STRING) == 0);
  CHECK(strcmp(fxkit_status_name(FXKIT_ERROR_STATE), "FXKIT_ERROR_STATE") == 0);
  golden_with_bad_calls_between(src, "combined-adjustment");
  golden_with_bad_calls_between(src, "splendor");
  golden_through_typed_calls(src);
  loads_refused(src);
  destroyed_and_freed();
  reentrant_call_refused();
  pixels_read();
  warnings_heard();
  last_error_per_thread();
  if (failures) fprintf(stderr, "%d failed\n", failures);
  return failures ? 1 : 0;
}

/* An application that embeds fxkit from C: it loads an effect package, moves its sliders, runs
 * frames and prints every trace record as a JSON line (as `fxkit run --json` does). */
#include <fxkit/fxkit.h>

#include <stdio.h>

static void print_record(const char* json_line, size_t len, void* user) {
  (void)user;
  fwrite(json_line, 1, len, stdout);
  fputc('\n', stdout);
}

static void print_warning(const char* line, size_t len, void* user) {
  (void)user;
  fprintf(stderr, "%.*s\n", (int)len, line);
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: embed-c PACKAGE (fxkit %s)\n", fxkit_version());
    return 2;
  }
  fxkit_effect* fx = NULL;
  if (fxkit_effect_load(argv[1], NULL, &fx) != FXKIT_OK) { /* the message names the file */
    fprintf(stderr, "embed-c: %s\n", fxkit_last_error());
    return 1;
  }
  fxkit_effect_on_trace(fx, print_record, NULL);
  fxkit_effect_on_warning(fx, print_warning, NULL);
  int w = 0, h = 0;
  size_t size = 0;
  const int ok = fxkit_effect_frame(fx, 0.033) == FXKIT_OK && /* starts it, then one frame */
                 fxkit_effect_event(fx, "temperature_intensity", 1) == FXKIT_OK &&
                 fxkit_effect_event(fx, "contrast_intensity", 0.5) == FXKIT_OK &&
                 fxkit_effect_event(fx, "shadow_intensity", -0.4) == FXKIT_OK &&
                 fxkit_effect_event(fx, "black_intensity", 0.2) == FXKIT_OK &&
                 /* any scenario step, as JSON */
                 fxkit_effect_step(fx, "{\"event\": [\"fade_intensity\", 0.3]}") == FXKIT_OK &&
                 fxkit_effect_frame(fx, 0.033) == FXKIT_OK &&
                 /* the size alone; a buffer of `size` bytes would get the RGBA rows */
                 fxkit_effect_pixels(fx, "effectOutput", NULL, 0, &w, &h, &size) == FXKIT_OK;
  if (ok) fprintf(stderr, "effectOutput: %d x %d, %zu bytes\n", w, h, size);
  else fprintf(stderr, "embed-c: %s\n", fxkit_last_error());
  fxkit_effect_free(fx); /* destroys it first: its destroy hooks write to the trace too */
  return ok ? 0 : 1;
}

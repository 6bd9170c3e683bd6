// An application that embeds fxkit: it loads an effect package, moves its sliders, runs
// frames and prints every trace record as a JSON line (as `fxkit run --json` does).
#include <fxkit/effect.h>

#include <iostream>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: embed PACKAGE (fxkit " << fxkit::version() << ")\n";
    return 2;
  }
  try {
    fxkit::Effect effect(argv[1]);  // throws fxkit::Error, naming the file and the place
    effect.onTrace([](std::string_view line) { std::cout << line << '\n'; });
    effect.onWarning([](std::string_view line) { std::cerr << line << '\n'; });
    effect.frame(0.033);  // starts the effect, then runs one frame
    effect.event("temperature_intensity", 1);
    effect.event("contrast_intensity", 0.5);
    effect.event("shadow_intensity", -0.4);
    effect.event("black_intensity", 0.2);
    effect.step(R"({"event": ["fade_intensity", 0.3]})");  // any scenario step, as JSON
    effect.frame(0.033);
    const fxkit::Effect::Pixels out = effect.pixels("effectOutput");  // RGBA, rows from the top
    std::cerr << "effectOutput: " << out.width << " x " << out.height << "\n";
    effect.destroy();  // its destroy hooks write to the trace too
  } catch (const fxkit::Error& e) {
    std::cerr << "embed: " << e.what() << '\n';
    return 1;
  }
}

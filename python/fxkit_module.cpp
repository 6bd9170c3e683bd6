// The Python module `fxkit` over the embedding API. The GIL stays held through every call, so
// one effect is never driven from two threads at once.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fxkit/effect.h"

namespace py = pybind11;

namespace {

// The module's exception classes: Error, and under it one for each way a call fails.
struct Errors {
  // Empty until the module's init fills them. The constructor raises `load`, run() raises `step`
  // for what the library refuses and `state` for a call on a destroyed effect.
  py::object base, load, step, state;
};
Errors& errors() {
  static Errors* e = new Errors;  // never destroyed: its references must outlive the interpreter
  return *e;
}

// Sets Python's error indicator first, since error_already_set takes its error from there;
// pybind11 then hands it to the Python caller. Being noreturn lets run() end in a catch without a
// return value.
[[noreturn]] void raise(const py::object& type, const std::string& message) {
  PyErr_SetString(type.ptr(), message.c_str());
  throw py::error_already_set();
}

class PyEffect {
 public:
  // Loads the effect but does not start it, so both callbacks are in place before start() writes
  // its first record. They hold `this`: a PyEffect must stay at the address it was built at.
  // Arguments left as None keep the defaults of EffectOptions.
  PyEffect(const std::filesystem::path& package, const std::string& driver,
           std::optional<std::pair<int, int>> inputSize, bool authoring,
           std::optional<std::uint64_t> seed, std::optional<std::filesystem::path> outDir,
           std::optional<std::filesystem::path> stepsFile) {
    fxkit::EffectOptions o;
    o.driver = driver;
    if (inputSize) std::tie(o.inputWidth, o.inputHeight) = *inputSize;
    o.authoring = authoring;
    o.seed = seed;
    if (outDir) o.outDir = *outDir;
    if (stepsFile) o.stepsFile = *stepsFile;
    try {
      effect_ = std::make_unique<fxkit::Effect>(package, o);
      effect_->onTrace([this](std::string_view line) { trace_.emplace_back(line); });
      effect_->onWarning([this](std::string_view line) { warnings_.emplace_back(line); });
    } catch (const fxkit::Error& e) {
      raise(errors().load, e.what());
    }
  }

  // Runs `f` on the effect, its errors raised as step errors; refused once it is destroyed.
  template <class F>
  auto run(const char* what, F&& f) {
    // Tested before the call so that use after destroy() raises StateError, e.g. "frame: the
    // effect is destroyed"; the library's own Error would come out as a StepError below.
    if (effect_->destroyed()) raise(errors().state, std::string(what) + ": the effect is destroyed");
    try {
      return f(*effect_);
    } catch (const fxkit::Error& e) {
      raise(errors().step, e.what());
    }
  }

  // Goes through Python's json, so a value json cannot write raises json's own error before the
  // effect is touched.
  void step(const py::dict& step) {
    // allow_nan=False: a NaN is refused here (ValueError) rather than written as bad JSON.
    const std::string text =
        py::module_::import("json").attr("dumps")(step, py::arg("allow_nan") = false).cast<std::string>();
    run("step", [&](fxkit::Effect& e) { e.step(text); });
  }

  // Parses the stored lines anew on each call, so the caller may change the records it gets. It
  // does not go through run(): the trace, with what the destroy hooks wrote, can still be read
  // after destroy().
  py::list trace() const {
    const py::object loads = py::module_::import("json").attr("loads");
    py::list out;
    for (const std::string& line : trace_) out.append(loads(line));
    return out;
  }
  const std::vector<std::string>& traceLines() const { return trace_; }
  const std::vector<std::string>& warnings() const { return warnings_; }

  py::tuple pixels(const std::string& name) {
    const fxkit::Effect::Pixels p =
        run("pixels", [&](fxkit::Effect& e) { return e.pixels(name); });
    // py::bytes copies the data, so `p` may go when the call ends. A 2 × 3 texture gives 24 bytes,
    // 4 for each pixel.
    return py::make_tuple(p.width, p.height,
                          py::bytes(reinterpret_cast<const char*>(p.rgba.data()), p.rgba.size()));
  }

  void destroy() {
    // A second call does nothing instead of raising, so the body of a `with` block may call
    // destroy() before __exit__ does.
    if (!effect_->destroyed()) run("destroy", [](fxkit::Effect& e) { e.destroy(); });
  }
  bool destroyed() const { return effect_->destroyed(); }

 private:
  std::unique_ptr<fxkit::Effect> effect_;
  std::vector<std::string> trace_;
  std::vector<std::string> warnings_;
};

}  // namespace

PYBIND11_MODULE(fxkit, m) {
  m.doc() = "fxkit effect packages driven from Python (docs/embedding.md)";
  m.attr("__version__") = fxkit::version();

  Errors& err = errors();
  // PyErr_NewException returns a new reference, which reinterpret_steal takes over without adding
  // one. The base comes first because the three below are made with it as their parent.
  err.base = py::reinterpret_steal<py::object>(
      PyErr_NewException("fxkit.Error", PyExc_RuntimeError, nullptr));
  err.load = py::reinterpret_steal<py::object>(PyErr_NewException("fxkit.LoadError", err.base.ptr(), nullptr));
  err.step = py::reinterpret_steal<py::object>(PyErr_NewException("fxkit.StepError", err.base.ptr(), nullptr));
  err.state = py::reinterpret_steal<py::object>(PyErr_NewException("fxkit.StateError", err.base.ptr(), nullptr));
  m.attr("Error") = err.base;
  m.attr("LoadError") = err.load;
  m.attr("StepError") = err.step;
  m.attr("StateError") = err.state;

  // Calls that can fail are bound through run() or a method that uses it, not straight to
  // fxkit::Effect, so that failures reach Python as the module's own classes. __exit__ returns
  // None: an exception raised in a `with` block goes on after the effect is destroyed.
  py::class_<PyEffect>(m, "Effect")
      .def(py::init<const std::filesystem::path&, const std::string&, std::optional<std::pair<int, int>>,
                    bool, std::optional<std::uint64_t>, std::optional<std::filesystem::path>,
                    std::optional<std::filesystem::path>>(),
           py::arg("package"), py::kw_only(), py::arg("driver") = "cpu",
           py::arg("input_size") = py::none(), py::arg("authoring") = false,
           py::arg("seed") = py::none(), py::arg("out_dir") = py::none(),
           py::arg("steps_file") = py::none())
      .def("start", [](PyEffect& p) { p.run("start", [](fxkit::Effect& e) { e.start(); }); })
      .def("step", &PyEffect::step, py::arg("step"))
      .def("event",
           [](PyEffect& p, const std::string& key, double value) {
             p.run("event", [&](fxkit::Effect& e) { e.event(key, value); });
           },
           py::arg("key"), py::arg("value"))
      .def("frame", [](PyEffect& p, double dt) { p.run("frame", [&](fxkit::Effect& e) { e.frame(dt); }); },
           py::arg("dt"))
      .def("seek", [](PyEffect& p, double t) { p.run("seek", [&](fxkit::Effect& e) { e.seek(t); }); },
           py::arg("time"))
      .def("render_textures",
           [](PyEffect& p) { return p.run("render_textures", [](fxkit::Effect& e) { return e.renderTextures(); }); })
      .def("pixels", &PyEffect::pixels, py::arg("render_texture"))
      .def("trace", &PyEffect::trace)
      .def("trace_lines", &PyEffect::traceLines)
      .def("warnings", &PyEffect::warnings)
      .def("destroy", &PyEffect::destroy)
      .def_property_readonly("destroyed", &PyEffect::destroyed)
      .def("__enter__", [](PyEffect& p) -> PyEffect& { return p; }, py::return_value_policy::reference)
      .def("__exit__", [](PyEffect& p, const py::args&) { p.destroy(); });
}

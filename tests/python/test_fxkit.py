"""The Python module: examples replayed against their goldens, and bad input refused with an
exception while the effect goes on as before."""
import json
import math
import re
from pathlib import Path

import pytest

import fxkit

ROOT = Path(__file__).resolve().parents[2]
EXAMPLES = ROOT / "examples"
PACKAGE = str(ROOT / "packages" / "combined-adjustment")


def load_example(name):
    """The effect of example `name`, loaded with its scenario's options, and its steps."""
    file = EXAMPLES / f"{name}.json"
    scenario = json.loads(file.read_text())
    options = {"steps_file": file}
    if "input" in scenario:
        options["input_size"] = (scenario["input"]["width"], scenario["input"]["height"])
    if "seed" in scenario:
        options["seed"] = scenario["seed"]
    if "authoring" in scenario:
        options["authoring"] = scenario["authoring"]
    effect = fxkit.Effect(EXAMPLES / scenario["package"], **options)  # a Path, as str below
    return effect, scenario["steps"]


def golden(name):
    return (EXAMPLES / f"{name}.trace.jsonl").read_text().splitlines()


@pytest.mark.parametrize("name", ["combined-adjustment", "splendor", "curved-text"])
def test_example_replayed_matches_its_golden(name):
    effect, steps = load_example(name)
    for step in steps:
        effect.step(step)
    effect.destroy()
    assert effect.trace_lines() == golden(name)
    assert effect.trace() == [json.loads(line) for line in golden(name)]


def test_typed_calls_send_what_the_same_steps_send():
    typed = fxkit.Effect(PACKAGE)
    typed.event("contrast_intensity", 0.5)
    typed.frame(0.033)
    typed.seek(0.5)
    stepped = fxkit.Effect(PACKAGE)
    for step in ({"event": ["contrast_intensity", 0.5]}, {"frame": 0.033}, {"seek": 0.5}):
        stepped.step(step)
    assert typed.trace() == stepped.trace()
    assert any(r["op"] == "material" and r["param"] == "u_enableContrast" and r["value"] == 1
               for r in typed.trace())


@pytest.mark.parametrize("call, error", [
    pytest.param(lambda e: e.event(1, 0.5), TypeError, id="event key not a str"),
    pytest.param(lambda e: e.event("contrast_intensity", "high"), TypeError, id="event value a str"),
    pytest.param(lambda e: e.event("contrast_intensity", None), TypeError, id="event value None"),
    pytest.param(lambda e: e.frame("0.033"), TypeError, id="frame dt a str"),
    pytest.param(lambda e: e.seek([1]), TypeError, id="seek time a list"),
    pytest.param(lambda e: e.step('{"frame": 0.033}'), TypeError, id="step as JSON text"),
    pytest.param(lambda e: e.step(["frame", 0.033]), TypeError, id="step a list"),
    pytest.param(lambda e: e.step({"frame": object()}), TypeError, id="step value not JSON"),
    pytest.param(lambda e: e.step({"frame": math.nan}), ValueError, id="step value NaN"),
    pytest.param(lambda e: e.step({"no-such-step": 1}), fxkit.StepError, id="unknown step"),
    pytest.param(lambda e: e.step({"frame": "soon"}), fxkit.StepError, id="frame of a str"),
    pytest.param(lambda e: e.step({"frame": 0.033, "extra": 1}), fxkit.StepError, id="extra key"),
    pytest.param(lambda e: e.step({}), fxkit.StepError, id="empty step"),
    pytest.param(lambda e: e.frame(math.nan), fxkit.StepError, id="frame NaN"),
    pytest.param(lambda e: e.frame(-1), fxkit.StepError, id="frame negative"),
    pytest.param(lambda e: e.frame(math.inf), fxkit.StepError, id="frame infinite"),
    pytest.param(lambda e: e.event("contrast_intensity", math.nan), fxkit.StepError, id="event NaN"),
    pytest.param(lambda e: e.seek(-math.inf), fxkit.StepError, id="seek infinite"),
    pytest.param(lambda e: e.pixels("no-such-texture"), fxkit.StepError, id="unknown texture"),
    pytest.param(lambda e: e.pixels(None), TypeError, id="texture None"),
])
def test_bad_input_is_refused_and_changes_nothing(call, error):
    effect, steps = load_example("combined-adjustment")
    effect.step(steps[0])
    before = effect.trace_lines()
    with pytest.raises(error):
        call(effect)
    assert effect.trace_lines() == before
    for step in steps[1:]:
        effect.step(step)
    effect.destroy()
    assert effect.trace_lines() == golden("combined-adjustment")


@pytest.mark.parametrize("args, kwargs, error, says", [
    ((str(ROOT / "packages" / "no-such-package"),), {}, fxkit.LoadError, "no-such-package"),
    ((PACKAGE,), {"driver": "no-such-driver"}, fxkit.LoadError, "no-such-driver"),
    ((PACKAGE,), {"input_size": (0, -5)}, fxkit.LoadError, ""),
    ((42,), {}, TypeError, ""),
    ((PACKAGE,), {"driver": 3}, TypeError, ""),
    ((PACKAGE,), {"seed": -1}, TypeError, ""),
    ((PACKAGE,), {"input_size": "720x1280"}, TypeError, ""),
    ((PACKAGE, "cpu"), {}, TypeError, ""),
])
def test_load_errors(args, kwargs, error, says):
    with pytest.raises(error) as raised:
        fxkit.Effect(*args, **kwargs)
    assert says in str(raised.value)
    if error is fxkit.LoadError:
        assert isinstance(raised.value, fxkit.Error)


def test_a_destroyed_effect_refuses_every_call_but_destroy():
    with fxkit.Effect(PACKAGE) as effect:
        effect.frame(0.033)
    assert effect.destroyed
    after = effect.trace_lines()
    for call in (lambda: effect.frame(0.033), lambda: effect.event("contrast_intensity", 0.5),
                 lambda: effect.step({"frame": 0.033}), lambda: effect.seek(1.0),
                 lambda: effect.pixels("x"), effect.start):
        with pytest.raises(fxkit.StateError):
            call()
    effect.destroy()
    assert effect.trace_lines() == after


def test_pixels_of_every_render_texture():
    effect = fxkit.Effect(PACKAGE)
    effect.frame(0.033)
    names = effect.render_textures()
    assert names
    for name in names:
        width, height, rgba = effect.pixels(name)
        assert width > 0 and height > 0 and len(rgba) == width * height * 4


def test_version_is_the_project_version():
    project = re.search(r"project\(fxkit VERSION ([0-9.]+)", (ROOT / "CMakeLists.txt").read_text())
    assert fxkit.__version__ == project.group(1)


def test_a_key_no_controller_declares_is_warned_once():
    effect = fxkit.Effect(PACKAGE)
    effect.event("no_such_intensity", 0.5)
    effect.event("no_such_intensity", 0.6)
    assert len(effect.warnings()) == 1 and "no_such_intensity" in effect.warnings()[0]

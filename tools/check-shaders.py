#!/usr/bin/env python3
"""Compiles every GLSL source of the sample packages with glslangValidator, as the GLES driver
would build it for each material and pass: the #version line, then one #define per shader
macro of the material and `#define PASS n`, then the rest of the file. For shader authors:
needs glslang-tools, which the build does not."""
import json
import pathlib
import shutil
import subprocess
import sys

root = pathlib.Path(__file__).resolve().parent.parent


def variant(source, macros, pass_index):
    lines = source.splitlines(keepends=True)
    head = next(i for i, line in enumerate(lines) if line.lstrip().startswith("#version"))
    defines = [f"#define {k} {v}\n" for k, v in macros.items() if k != "PASS"]
    defines.append(f"#define PASS {pass_index}\n")
    return "".join(lines[: head + 1] + defines + lines[head + 1 :])


def main():
    tool = shutil.which("glslangValidator")
    if not tool:
        sys.exit("check-shaders: glslangValidator not found (apt-get install glslang-tools)")
    failures = 0
    checked = 0
    for package in sorted((root / "packages").glob("*/package.json")):
        for material in json.loads(package.read_text()).get("materials", []):
            for stage in ("frag", "vert"):
                path = package.parent / "shaders" / f"{material['shader']}.{stage}"
                if not path.exists():
                    continue
                for n in range(material.get("passes", 1)):
                    source = variant(path.read_text(), material.get("macros", {}), n)
                    run = subprocess.run([tool, "--stdin", "-S", stage], input=source,
                                         capture_output=True, text=True)
                    checked += 1
                    if run.returncode != 0:
                        failures += 1
                        where = f"{path.relative_to(root)} (material {material['name']}, pass {n})"
                        print(f"{where}:\n{run.stdout}{run.stderr}", file=sys.stderr)
    print(f"check-shaders: {checked} variants compiled, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

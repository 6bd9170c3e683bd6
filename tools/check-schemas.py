#!/usr/bin/env python3
"""Validates every example scenario and sample package against docs/schema/, and checks that
the schemas refuse a misspelt key (so that a schema that accepts anything cannot pass)."""
import json
import pathlib
import sys

import jsonschema

root = pathlib.Path(__file__).resolve().parent.parent


def validator(name):
    schema = json.loads((root / "docs" / "schema" / name).read_text())
    cls = jsonschema.validators.validator_for(schema)
    cls.check_schema(schema)
    return cls(schema)


def main():
    scenario = validator("scenario.schema.json")
    package = validator("package.schema.json")
    checked, failures = 0, []
    for v, files in ((scenario, sorted(root.glob("examples/*.json"))),
                     (package, sorted(root.glob("packages/*/package.json")))):
        if not files:
            failures.append("no files to check")
        for f in files:
            checked += 1
            errors = list(v.iter_errors(json.loads(f.read_text())))
            for e in errors[:1]:
                failures.append(f"{f.relative_to(root)}: at {e.json_path}: {e.message[:300]}")
    # A typo must be caught, at the top level and inside a step.
    for v, doc in ((scenario, {"package": "p", "steps": [{"fram": 0.1}]}),
                   (scenario, {"package": "p", "steps": [{"snapshot": {"file": "m.png", "as": "gray"}}]}),
                   (package, {"entities": [], "materails": []}),
                   (package, {"entities": [{"name": "E", "components": [{"type": "camra"}]}]}),
                   (package, {"entities": [{"name": "E", "components": [
                       {"type": "host", "module": "m", "class": "c", "propertes": {}}]}]})):
        checked += 1
        if v.is_valid(doc):
            failures.append(f"the schema accepts {json.dumps(doc)}")
    for line in failures:
        print(line)
    print(f"{checked - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

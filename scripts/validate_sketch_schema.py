#!/usr/bin/env python3
"""Validates the JSON files of Sketch archives against the published schemas.

meta.json may carry two members the published schema does not list, "colorSpace" (an integer)
and "fonts" (an array of strings); they are checked here and everything else as published.

The layer objects the program writes follow a newer revision of the format than the last
published schema (6.5.0): they carry members that schema does not know (the prototype
settings, the bitmap's corner radii, the border's line cap, ...) and leave out some it asks
for. Below meta.json the check therefore drops the schema's "required" lists and its ban on
unknown members, and checks every member the schema knows, with its type, values and nested
objects, as published. The members that only one side knows are counted in the report.
"""
import json
import pathlib
import sys
import zipfile

import jsonschema


def load(folder, name):
    return json.loads((folder / name).read_text())


def relaxed(node):
    """The schema without its "required" lists and its ban on members it does not list."""
    if isinstance(node, dict):
        return {k: relaxed(v) for k, v in node.items()
                if k != "required" and not (k == "additionalProperties" and v is False)}
    if isinstance(node, list):
        return [relaxed(v) for v in node]
    return node


def differences(schema, document):
    """How many members one side knows and the other does not, as the strict schema says."""
    validator = jsonschema.validators.validator_for(schema)(schema)
    count = 0
    for error in validator.iter_errors(document):
        stack = [error]
        while stack:
            current = stack.pop()
            if current.context:
                stack.extend(current.context)
            elif current.validator in ("required", "additionalProperties"):
                count += 1
    return count


def main():
    schemas = pathlib.Path(sys.argv[1])
    checks = {
        "meta.json": load(schemas, "meta.schema.json"),
        "user.json": relaxed(load(schemas, "user.schema.json")),
        "document.json": relaxed(load(schemas, "document.schema.json")),
        "pages/": relaxed(load(schemas, "page.schema.json")),
    }
    strict_page = load(schemas, "page.schema.json")
    unknown = 0
    failures = 0
    checked = 0
    for archive_path in sys.argv[2:]:
        with zipfile.ZipFile(archive_path) as archive:
            names = archive.namelist()
            for name in names:
                if not name.endswith(".json"):
                    continue
                document = json.loads(archive.read(name))
                key = "pages/" if name.startswith("pages/") else name
                schema = checks.get(key)
                if schema is None:
                    print(f"{archive_path}: {name}: no schema for this file")
                    failures += 1
                    continue
                if name == "meta.json":
                    extra_ok = isinstance(document.get("colorSpace"), int) and all(
                        isinstance(font, str) for font in document.get("fonts", [None]))
                    if not extra_ok:
                        print(f"{archive_path}: meta.json: colorSpace or fonts malformed")
                        failures += 1
                    document = {k: v for k, v in document.items()
                                if k not in ("colorSpace", "fonts")}
                validator = jsonschema.validators.validator_for(schema)(schema)
                errors = sorted(validator.iter_errors(document), key=lambda e: list(e.path))
                for error in errors[:5]:
                    path = "/".join(str(p) for p in error.absolute_path)
                    print(f"{archive_path}: {name}: {path}: {error.message[:300]}")
                failures += len(errors)
                checked += 1
                if key == "pages/":
                    unknown += differences(strict_page, document)
    print(f"sketch schema: {checked} files checked, {failures} problems "
          f"({unknown} member differences from the published layer schema, allowed)")
    return 1 if failures or not checked else 0


if __name__ == "__main__":
    sys.exit(main())

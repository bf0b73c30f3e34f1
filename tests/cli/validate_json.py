#!/usr/bin/env python3
"""validate_json.py SCHEMA: checks that standard input is exactly one JSON document that SCHEMA
admits (and that the schema is itself a valid 2020-12 schema); says why not on standard error."""
import json
import sys

import jsonschema


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    text = sys.stdin.buffer.read().decode("utf-8")
    try:
        document = json.loads(text)
    except json.JSONDecodeError as e:
        print(f"not one JSON document: {e}", file=sys.stderr)
        return 1
    errors = sorted(jsonschema.Draft202012Validator(schema).iter_errors(document), key=lambda e: list(e.path))
    for e in errors:
        print(f"{'/'.join(str(p) for p in e.absolute_path) or '(top)'}: {e.message}", file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Validates a findings file (JSON Lines) against the findings schema.

usage: validate_findings.py SCHEMA FINDINGS
Prints the first fault with its line number and exits 1; exits 0 when every line is valid.
"""
import json
import sys

import jsonschema


def main():
    schema_path, findings_path = sys.argv[1], sys.argv[2]
    with open(schema_path, encoding="utf-8") as schema_file:
        schema = json.load(schema_file)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    with open(findings_path, encoding="utf-8") as findings:
        for number, line in enumerate(findings, 1):
            try:
                fault = jsonschema.exceptions.best_match(validator.iter_errors(json.loads(line)))
            except ValueError as not_json:
                fault = not_json
            if fault is not None:
                print(f"{findings_path}:{number}: {getattr(fault, 'message', fault)}")
                return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

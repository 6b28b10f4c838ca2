#!/usr/bin/env python3
"""Writes a program's page from the one page of every program (web/program.html) and the
program's words (web/NAME.page: a 'title:' line and a 'how:' line in HTML; '#' starts a
comment line).

    python3 web/make_page.py TEMPLATE WORDS NAME OUTPUT

@NAME@, @TITLE@ and @HOW@ in the template become the program's name and its words.
"""
import os
import sys


def words_of(path):
    fields = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                key, sep, value = line.partition(":")
                if not sep:
                    sys.exit(f"make_page: {path}: a line without 'name:': {line.strip()}")
                fields[key.strip()] = value.strip()
    for key in ("title", "how"):
        if key not in fields:
            sys.exit(f"make_page: {path} has no '{key}:' line")
    return fields


def main():
    if len(sys.argv) != 5:
        sys.exit("usage: make_page.py TEMPLATE WORDS NAME OUTPUT")
    template, words, name, output = sys.argv[1:]
    fields = words_of(words)
    with open(template, encoding="utf-8") as f:
        text = f.read()
    for key, value in (("@NAME@", name), ("@TITLE@", fields["title"]), ("@HOW@", fields["how"])):
        text = text.replace(key, value)
    os.makedirs(os.path.dirname(output) or ".", exist_ok=True)
    with open(output, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()

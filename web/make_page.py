#!/usr/bin/env python3
"""Writes a program's page from the one page of every program (web/program.html) and the
program's words (web/NAME.page: a 'title:' line and a 'how:' line in HTML; '#' starts a
comment line).

    python3 web/make_page.py TEMPLATE WORDS NAME OUTPUT MODULE...   (run in web/)

@NAME@, @TITLE@ and @HOW@ in the template become the program's name and its words, and
@MODULES@ a modulepreload of each MODULE: the joined files of the page's start
(web/make_bundle.py), all that its first screen needs. The parts the page imports after that
screen get none.
"""
import os
import sys


def preloads(modules):
    return "\n".join(f'<link rel="modulepreload" href="{m}">' for m in modules)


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
    if len(sys.argv) < 6:
        sys.exit("usage: make_page.py TEMPLATE WORDS NAME OUTPUT MODULE...")
    template, words, name, output, *modules = sys.argv[1:]
    fields = words_of(words)
    fields["modules"] = preloads(modules)
    with open(template, encoding="utf-8") as f:
        text = f.read()
    for key, value in (("@NAME@", name), ("@TITLE@", fields["title"]), ("@HOW@", fields["how"]),
                       ("@MODULES@", fields["modules"])):
        text = text.replace(key, value)
    os.makedirs(os.path.dirname(output) or ".", exist_ok=True)
    with open(output, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes a program's page from the one page of every program (web/program.html) and the
program's words (web/NAME.page: a 'title:' line and a 'how:' line in HTML; '#' starts a
comment line).

    python3 web/make_page.py TEMPLATE WORDS NAME OUTPUT MODULE...   (run in web/)

@NAME@, @TITLE@ and @HOW@ in the template become the program's name and its words, and
@MODULES@ a modulepreload of each MODULE (the page's modules, the first its entry) that the
entry imports statically, directly or through the others: those its first screen needs. A
module reached only through a dynamic import (import('./x.js'), what the page loads after
that screen) gets none. The modules must be exactly those the entry reaches either way: one
that is imported but not listed, or listed but imported by none, stops the build.
"""
import os
import re
import sys

# The modules a module imports: static imports of a relative path, and dynamic ones.
Imports = re.compile(r"""^\s*(?:import|export)\b[^'"]*?\bfrom\s*['"](\.{1,2}/[^'"]+)['"]|^\s*import\s*['"](\.{1,2}/[^'"]+)['"]""", re.M)
DynamicImports = re.compile(r"""\bimport\(\s*['"](\.{1,2}/[^'"]+)['"]\s*\)""")


def imported(modules, dynamic):
    """Every module reached from the first of modules, as paths like the list's: through static
    imports only, or (dynamic) through dynamic ones too."""
    seen = set()
    pending = [modules[0]]
    while pending:
        module = pending.pop()
        if module in seen:
            continue
        seen.add(module)
        try:
            with open(module, encoding="utf-8") as f:
                text = f.read()
        except OSError as e:
            sys.exit(f"make_page: {module} cannot be read: {e.strerror}")
        targets = [m.group(1) or m.group(2) for m in Imports.finditer(text)]
        if dynamic:
            targets += [m.group(1) for m in DynamicImports.finditer(text)]
        for target in targets:
            pending.append(os.path.normpath(os.path.join(os.path.dirname(module), target)))
    return seen


def preloads(modules):
    reached = imported(modules, dynamic=True)
    first = imported(modules, dynamic=False)
    missing = sorted(reached - set(modules))
    unused = sorted(set(modules) - reached)
    if missing:
        sys.exit(f"make_page: imported but not in the list of the page's modules (web/CMakeLists.txt): {' '.join(missing)}")
    if unused:
        sys.exit(f"make_page: in the list of the page's modules but imported by none: {' '.join(unused)}")
    return "\n".join(f'<link rel="modulepreload" href="{m}">' for m in modules if m in first)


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

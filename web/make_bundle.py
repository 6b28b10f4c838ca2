#!/usr/bin/env python3
"""Joins the page's modules (web/sx.js and web/js/: ES modules, one concern each, as the
lint and the unit tests take them) into the few files the built site sends: the start, all
that the entry imports statically (what the first screen needs), in one file; and each part
that the page imports dynamically once that screen is drawn (import('./js/x.js')) in a file
of its own, which takes what it shares with the start from the start. esbuild bundles and
minifies them, with code splitting.

    python3 web/make_bundle.py ESBUILD SITE --start FILE --later FILE... --modules MODULE...
    (run in web/; MODULE: the page's modules, the first its entry; FILE: paths in SITE)

The modules must be exactly those the entry reaches, statically or dynamically: one that is
imported but not listed, or listed but imported by none, stops the build (the build's list
is what it watches for changes). So does a join whose files are not the --start and --later
named: the build's list of the site's files names them.
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

# The modules a module imports: static imports of a relative path, and dynamic ones.
Imports = re.compile(r"""^\s*(?:import|export)\b[^'"]*?\bfrom\s*['"](\.{1,2}/[^'"]+)['"]|^\s*import\s*['"](\.{1,2}/[^'"]+)['"]""", re.M)
DynamicImports = re.compile(r"""\bimport\(\s*['"](\.{1,2}/[^'"]+)['"]\s*\)""")

# The start's first line: V8 then compiles all of its functions on the thread that receives
# the file, while the page's first layout runs, instead of each one at its first call on the
# page's thread, on the way to the first screen (other engines read a comment).
CompileEagerly = "//# allFunctionsCalledOnLoad\n"


def reached(entry):
    """Every module reached from entry through static and dynamic imports, as paths like it."""
    seen = set()
    pending = [entry]
    while pending:
        module = pending.pop()
        if module in seen:
            continue
        seen.add(module)
        try:
            with open(module, encoding="utf-8") as f:
                text = f.read()
        except OSError as e:
            sys.exit(f"make_bundle: {module} cannot be read: {e.strerror}")
        targets = [m.group(1) or m.group(2) for m in Imports.finditer(text)]
        targets += [m.group(1) for m in DynamicImports.finditer(text)]
        for target in targets:
            pending.append(os.path.normpath(os.path.join(os.path.dirname(module), target)))
    return seen


def check_list(modules):
    found = reached(modules[0])
    missing = sorted(found - set(modules))
    unused = sorted(set(modules) - found)
    if missing:
        sys.exit(f"make_bundle: imported but not in the list of the page's modules (web/CMakeLists.txt): {' '.join(missing)}")
    if unused:
        sys.exit(f"make_bundle: in the list of the page's modules but imported by none: {' '.join(unused)}")


def esbuild(command, cwd, *args):
    run = subprocess.run([command, *args, "--log-level=warning"], cwd=cwd, capture_output=True, text=True)
    if run.returncode != 0 or run.stderr.strip():
        sys.exit(f"make_bundle: esbuild {' '.join(args)}:\n{run.stderr}")


def relative(path, start):
    """The import specifier of path from a file in folder start."""
    specifier = os.path.relpath(path, start).replace(os.sep, "/")
    return specifier if specifier.startswith("../") else "./" + specifier


def join(command, entry, work):
    """Writes the joined files in work/joined: the start's path there, and every file's."""
    split = os.path.join(work, "split")
    esbuild(command, ".", entry, "--bundle", "--format=esm", "--splitting", "--minify",
            f"--outdir={split}", "--entry-names=[name]", "--chunk-names=js/[name]",
            f"--metafile={work}/split.json")
    with open(f"{work}/split.json", encoding="utf-8") as f:
        outputs = json.load(f)["outputs"]
    # Each output by its path in split, with what it imports.
    files = {}
    for name, output in outputs.items():
        path = os.path.relpath(name, split)
        imports = [(os.path.relpath(i["path"], split), i["kind"]) for i in output.get("imports", [])]
        files[path] = ([p for p, kind in imports if kind == "import-statement"],
                       [p for p, kind in imports if kind == "dynamic-import"], output.get("entryPoint"))
    start = [p for p, (_, _, point) in files.items() if point and os.path.normpath(point) == os.path.normpath(entry)]
    if len(start) != 1:
        sys.exit(f"make_bundle: esbuild wrote no single file for {entry}: {sorted(files)}")
    start = start[0]
    shared = files[start][0]
    # What the start shares with a later part esbuild puts in a chunk of its own, which the
    # start imports: that chunk is joined into the start, which exports what the chunk did,
    # and the later parts import it from the start. Only a chunk that imports nothing itself
    # is joined so (a dynamic import in it would be relative to the chunk's folder).
    if len(shared) > 1 or any(files[s][0] or files[s][1] for s in shared):
        sys.exit(f"make_bundle: the start imports {shared}: the join expects at most one part shared with the later parts, which imports nothing")
    joined = os.path.join(work, "joined")
    os.makedirs(joined)
    for path, (static, later, _) in sorted(files.items()):
        if path in shared:
            continue
        if path == start and shared:
            with open(os.path.join(split, path), encoding="utf-8") as f:
                text = f.read()
            with open(os.path.join(split, path), "w", encoding="utf-8") as f:
                f.write(f'{text}\nexport*from"{relative(os.path.join(split, shared[0]), os.path.dirname(os.path.join(split, path)))}";\n')
            external = [f"--external:{relative(os.path.join(split, p), os.path.dirname(os.path.join(split, path)))}" for p in later]
            esbuild(command, os.path.join(split, os.path.dirname(path)), os.path.basename(path), "--bundle", "--format=esm",
                    "--minify", f"--outfile={os.path.join(joined, path)}", *external)
            continue
        with open(os.path.join(split, path), encoding="utf-8") as f:
            text = f.read()
        here = os.path.dirname(os.path.join(split, path))
        for chunk in sorted(set(static) & set(shared)):
            specifier = re.escape(relative(os.path.join(split, chunk), here))
            text, count = re.subn(f'(\\bfrom\\s*|\\bimport\\s*)"{specifier}"', lambda m: f'{m.group(1)}"{relative(os.path.join(split, start), here)}"', text)
            if count != static.count(chunk):
                sys.exit(f"make_bundle: {path} imports {chunk} {static.count(chunk)} times but {count} were found to take from {start}")
        os.makedirs(os.path.dirname(os.path.join(joined, path)), exist_ok=True)
        with open(os.path.join(joined, path), "w", encoding="utf-8") as f:
            f.write(text)
    return start, sorted(set(files) - set(shared))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("esbuild")
    parser.add_argument("site")
    parser.add_argument("--start", required=True)
    parser.add_argument("--later", nargs="+", required=True)
    parser.add_argument("--modules", nargs="+", required=True)
    args = parser.parse_args()
    check_list(args.modules)
    with tempfile.TemporaryDirectory() as work:
        start, files = join(args.esbuild, args.modules[0], work)
        if start != args.start or sorted(set(files) - {start}) != sorted(args.later):
            sys.exit(f"make_bundle: the join wrote {start} and {sorted(set(files) - {start})}, "
                     f"but web/CMakeLists.txt names {args.start} and {sorted(args.later)}")
        for path in files:
            target = os.path.join(args.site, path)
            os.makedirs(os.path.dirname(target) or ".", exist_ok=True)
            with open(os.path.join(work, "joined", path), encoding="utf-8") as f:
                text = f.read()
            with open(target, "w", encoding="utf-8") as f:
                f.write((CompileEagerly if path == start else "") + text)
    # A module the site sent on its own before it was joined is gone from it (with its
    # compressed copies), so that a build folder made before holds no stale one.
    for module in set(args.modules) - set(files):
        for stale in (module, module + ".br", module + ".gz"):
            if os.path.isfile(os.path.join(args.site, stale)):
                os.remove(os.path.join(args.site, stale))


if __name__ == "__main__":
    main()

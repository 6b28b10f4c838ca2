#!/usr/bin/env python3
"""Writes the site's service worker (web/sw.js with its build filled in) into the built folder:
the build's name, a digest of every file the worker keeps, so that any change of the site
gives the worker a new cache; each file's own digest (SHA-256, as a Subresource Integrity
value), against which the worker checks what it fetches; the programs; and what a program's
page and the index page load besides their own HTML (their shells).

    python3 web/make_worker.py TEMPLATE SITE OUTPUT --programs NAME... \\
        --program-shell FILE... --index-shell FILE... --files FILE...   (FILE: paths in SITE)

--files lists every file the worker may keep; the shells must be among them.
"""
import argparse
import base64
import hashlib
import json
import os
import sys

Placeholder = "/* the site, filled in by make_worker.py */ {}"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("template")
    parser.add_argument("site")
    parser.add_argument("output")
    parser.add_argument("--programs", nargs="+", required=True)
    parser.add_argument("--program-shell", nargs="+", required=True)
    parser.add_argument("--index-shell", nargs="+", required=True)
    parser.add_argument("--files", nargs="+", required=True)
    args = parser.parse_args()
    build = hashlib.sha256()
    digests = {}
    for name in sorted(set(args.files)):
        with open(os.path.join(args.site, name), "rb") as f:
            data = f.read()
        build.update(name.encode() + b"\0" + data)
        digests[name] = "sha256-" + base64.b64encode(hashlib.sha256(data).digest()).decode()
    for name in args.program_shell + args.index_shell:
        if name not in digests:
            sys.exit(f"make_worker: {name} is in a shell but not among the files")
    site = {
        "programs": args.programs,
        "programShell": sorted(set(args.program_shell)),
        "indexShell": sorted(set(args.index_shell)),
        "digests": digests,
    }
    with open(args.template, encoding="utf-8") as f:
        text = f.read()
    if Placeholder not in text:
        sys.exit(f"make_worker: {args.template} has no {Placeholder}")
    text = text.replace("@BUILD@", build.hexdigest()[:16])
    text = text.replace(Placeholder, json.dumps(site, indent=1))
    with open(args.output, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()

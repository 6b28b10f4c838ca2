#!/usr/bin/env python3
"""Writes the site's service worker (web/sw.js with its build name and file list filled in)
into the built folder: the build's name is a digest of every file the worker keeps, so that
any change of the site gives the worker a new cache.

    python3 web/make_worker.py TEMPLATE SITE OUTPUT FILE...   (FILE: paths inside SITE)
"""
import hashlib
import json
import os
import sys


def main():
    template, site, output, *files = sys.argv[1:]
    digest = hashlib.sha256()
    for name in sorted(files):
        digest.update(name.encode() + b"\0")
        with open(os.path.join(site, name), "rb") as f:
            digest.update(f.read())
    # "./" is the folder's own address: the index page.
    listed = ["./"] + sorted(files)
    text = open(template, encoding="utf-8").read()
    text = text.replace("@BUILD@", digest.hexdigest()[:16])
    text = text.replace("[/* the site's files, filled in by make_worker.py */]", json.dumps(listed))
    with open(output, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()

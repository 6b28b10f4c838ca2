#!/usr/bin/env python3
"""Serves the web edition's folder on localhost (make web-serve): a static server that sends
.wasm as application/wasm, which browsers need to compile it while it loads.

    python3 web/serve.py [FOLDER] [--port N] [--idle-timeout SECONDS]     (port 0: any free one)

It serves only the files inside FOLDER (a symbolic link that leads out of it is not found),
lists no folders, closes a connection that has sent nothing for the idle timeout, and keeps a
listen backlog that a classroom of browsers opening the page at once does not overflow.
"""
import argparse
import errno
import functools
import http.server
import os
import sys
import urllib.parse

# Connections waiting to be accepted: a room of browsers, each opening several at once.
ListenBacklog = 256


class Handler(http.server.SimpleHTTPRequestHandler):
    # Keep-alive: a page's files come over a few connections; an idle one is closed after
    # the timeout (the socket's, which also ends a request that never finishes arriving).
    protocol_version = "HTTP/1.1"
    timeout = 10
    # The headers and the body go out in separate writes: without this, Nagle's algorithm
    # holds the body back on a kept-alive connection until the browser's delayed ACK.
    disable_nagle_algorithm = True

    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".mjs": "text/javascript",
        ".webmanifest": "application/manifest+json",
        ".bin": "application/octet-stream",
    }

    def __init__(self, *args, root, **kwargs):
        self.root = root
        super().__init__(*args, directory=root, **kwargs)

    def inside(self, path):
        real = os.path.realpath(path)
        return real == self.root or real.startswith(self.root + os.sep)

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path) and urllib.parse.urlsplit(self.path).path.endswith("/"):
            path = os.path.join(path, "index.html")
        if not self.inside(path) or not os.path.exists(path):
            self.send_error(http.server.HTTPStatus.NOT_FOUND, "File not found")
            return None
        return super().send_head()

    def list_directory(self, path):
        self.send_error(http.server.HTTPStatus.NOT_FOUND, "File not found")
        return None

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        pass


class Server(http.server.ThreadingHTTPServer):
    request_queue_size = ListenBacklog
    daemon_threads = True

    def handle_error(self, request, client_address):
        if isinstance(sys.exc_info()[1], ConnectionError):
            return  # the browser went away mid-answer (a reload, a closed tab)
        super().handle_error(request, client_address)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder", nargs="?", default="build/web/site")
    parser.add_argument("--port", type=int, default=8437)
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--idle-timeout", type=float, default=Handler.timeout)
    args = parser.parse_args()
    if not os.path.isdir(args.folder):
        sys.exit(f"serve.py: there is no folder {args.folder} to serve (build it: make web)")
    root = os.path.realpath(args.folder)
    Handler.timeout = args.idle_timeout
    handler = functools.partial(Handler, root=root)
    try:
        server = Server((args.host, args.port), handler)
    except OSError as e:
        if e.errno == errno.EADDRINUSE:
            sys.exit(f"serve.py: port {args.port} is taken (another server?): choose one with --port N")
        sys.exit(f"serve.py: cannot listen on {args.host}:{args.port}: {e.strerror}")
    print(f"http://{args.host}:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        sys.exit(0)


if __name__ == "__main__":
    main()

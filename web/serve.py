#!/usr/bin/env python3
"""Serves the web edition's folder on localhost (make web-serve): a static server that sends
.wasm as application/wasm, which browsers need to compile it while it loads, and a file's
NAME.br or NAME.gz beside it (make web writes them) to a browser that accepts that encoding.

    python3 web/serve.py [FOLDER] [--port N] [--idle-timeout SECONDS] [--cache-control VALUE]

(port 0: any free one.) It serves only the files inside FOLDER (a symbolic link that leads out
of it is not found), lists no folders, answers a path with a NUL byte with 400, closes a
connection that has not sent a whole request within the idle timeout (however slowly it
sends), and keeps a listen backlog that a classroom of browsers opening the page at once does
not overflow. Its answers say Cache-Control: no-cache; --cache-control sends another value
(none: no such header), as other hosts do, for the tests of the service worker.
"""
import argparse
import email.utils
import errno
import functools
import http.server
import os
import socket
import sys
import threading
import urllib.parse

# Connections waiting to be accepted: a room of browsers, each opening several at once.
ListenBacklog = 256

# The encodings of the compressed copies, best first: (Content-Encoding, suffix).
Encodings = (("br", ".br"), ("gzip", ".gz"))


def accepted(header):
    """The content codings an Accept-Encoding header allows (q above 0)."""
    allowed = set()
    for item in (header or "").split(","):
        coding, _, params = item.strip().partition(";")
        q = 1.0
        for param in params.split(";"):
            key, _, value = param.strip().partition("=")
            if key.strip().lower() == "q":
                try:
                    q = float(value)
                except ValueError:
                    q = 0.0
        if coding and q > 0:
            allowed.add(coding.strip().lower())
    return allowed


class Handler(http.server.SimpleHTTPRequestHandler):
    # Keep-alive: a page's files come over a few connections; one whose next request has not
    # all come within the timeout, idle or slow, is closed (handle_one_request).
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

    # What Cache-Control says (None: nothing).
    cache_control = "no-cache"

    def __init__(self, *args, root, **kwargs):
        self.root = root
        self.deadline = None
        super().__init__(*args, directory=root, **kwargs)

    def inside(self, path):
        real = os.path.realpath(path)
        return real == self.root or real.startswith(self.root + os.sep)

    # The whole request (its line and headers) must arrive within the timeout; the socket's
    # own timeout counts each read alone, so a client that sends a byte now and then would
    # keep the connection for ever.
    def handle_one_request(self):
        self.deadline = threading.Timer(self.timeout, self.give_up)
        self.deadline.daemon = True
        self.deadline.start()
        try:
            super().handle_one_request()
        finally:
            self.deadline.cancel()

    def give_up(self):
        try:
            self.connection.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass  # closed already

    def parse_request(self):
        self.deadline.cancel()  # the request is in: sending the answer takes what it takes
        return super().parse_request()

    def send_head(self):
        if "\0" in urllib.parse.unquote(urllib.parse.urlsplit(self.path).path):
            self.send_error(http.server.HTTPStatus.BAD_REQUEST, "A NUL byte in the path")
            return None
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not urllib.parse.urlsplit(self.path).path.endswith("/"):
                return super().send_head()  # the redirection to the folder's address
            path = os.path.join(path, "index.html")
        if not self.inside(path) or not os.path.isfile(path) or path.endswith("/"):
            self.send_error(http.server.HTTPStatus.NOT_FOUND, "File not found")
            return None
        return self.send_file(path)

    def send_file(self, path):
        codings = accepted(self.headers.get("Accept-Encoding"))
        sent, encoding, compressed = path, None, False
        for coding, suffix in Encodings:
            if os.path.isfile(path + suffix):
                compressed = True
                if coding in codings and encoding is None and self.inside(path + suffix):
                    sent, encoding = path + suffix, coding
        try:
            f = open(sent, "rb")
        except OSError:
            self.send_error(http.server.HTTPStatus.NOT_FOUND, "File not found")
            return None
        stat = os.fstat(f.fileno())
        # Last-Modified has whole seconds: a file copied again within the second it was sent
        # in would be "not modified" to a browser that asks with it. The tag has the time to
        # the nanosecond, and a browser that has it asks with it (If-None-Match comes first).
        tag = f'"{stat.st_mtime_ns:x}-{stat.st_size:x}"'
        match = self.headers.get("If-None-Match")
        since = self.headers.get("If-Modified-Since")
        unchanged = False
        if match is not None:
            unchanged = match.strip() == "*" or tag in (t.strip() for t in match.split(","))
        elif since:
            try:
                unchanged = int(stat.st_mtime) <= email.utils.parsedate_to_datetime(since).timestamp()
            except (TypeError, ValueError, OverflowError, IndexError):
                unchanged = False
        if unchanged:
            f.close()
            self.send_response(http.server.HTTPStatus.NOT_MODIFIED)
            self.send_header("ETag", tag)
            if compressed:
                self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            return None
        self.send_response(http.server.HTTPStatus.OK)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Length", str(stat.st_size))
        self.send_header("Last-Modified", self.date_time_string(stat.st_mtime))
        self.send_header("ETag", tag)
        if encoding:
            self.send_header("Content-Encoding", encoding)
        if compressed:
            self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        return f

    def list_directory(self, path):
        self.send_error(http.server.HTTPStatus.NOT_FOUND, "File not found")
        return None

    def end_headers(self):
        if self.cache_control:
            self.send_header("Cache-Control", self.cache_control)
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
    parser.add_argument("--cache-control", default=Handler.cache_control)
    args = parser.parse_args()
    if not 0 <= args.port <= 65535:
        sys.exit(f"serve.py: there is no port {args.port}: choose one from 0 to 65535 (0: any free one)")
    if not os.path.isdir(args.folder):
        sys.exit(f"serve.py: there is no folder {args.folder} to serve (build it: make web)")
    root = os.path.realpath(args.folder)
    Handler.timeout = args.idle_timeout
    Handler.cache_control = None if args.cache_control == "none" else args.cache_control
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

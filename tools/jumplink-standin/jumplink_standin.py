#!/usr/bin/python3
"""Local stand-in for the jump-link web server.

Answers the client's update check and Renewhand's version list ("/93500/<minutes>", one JSON document for
both), and serves a folder of web pages for the jump links ("/140/" -> <pages>/140/index.html).

It binds 127.0.0.1 (port 0 picks a free one), prints "listening on 127.0.0.1:<port>" once it accepts
connections, logs two lines per request to stdout, "request <target> <user agent>" when it comes and
"answer <status> <target>" (the target is the path with its query, exactly as received), and stops by itself
after --lifetime seconds, when its standard input closes, or when it reads "quit".
"""
import argparse
import hashlib
import http.server
import json
import os
import posixpath
import sys
import threading
import urllib.parse

VERSION_LIST_PREFIX = "/93500/"


def offered_entry(installer, version, info):
    """One entry of the version list for an installer file: its size in KB, rounded up, and its MD5."""
    with open(installer, "rb") as f:
        data = f.read()
    return {
        "fileName": os.path.basename(installer),
        "size": (len(data) + 1023) // 1024,
        "version": version,
        "info": info,
        "md5": hashlib.md5(data).hexdigest(),
    }


def build_version_list(args):
    if args.version_list:
        with open(args.version_list, "rb") as f:
            return f.read()
    files = []
    if args.offer:
        files.append(offered_entry(args.offer, args.offer_version, args.offer_info))
    document = {"forceToUpdate": args.force_to_update, "files": files}
    return json.dumps(document, ensure_ascii=False, separators=(",", ":")).encode("utf-8")


def page_path(root, url_path):
    """The file under root a request path names, or None when the path leaves root or names nothing."""
    if root is None:
        return None
    path = urllib.parse.unquote(url_path)
    if "\\" in path or "\0" in path:
        return None
    parts = [p for p in path.split("/") if p]
    if any(p in (".", "..") for p in parts):
        return None
    candidate = os.path.join(root, *parts) if parts else root
    if os.path.isdir(candidate):
        candidate = os.path.join(candidate, "index.html")
    real_root = os.path.realpath(root)
    real = os.path.realpath(candidate)
    if os.path.commonpath([real_root, real]) != real_root or not os.path.isfile(real):
        return None
    return real


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "JumpLinkStandin/1"

    def log_message(self, fmt, *args):  # the request line below is the log
        pass

    def do_GET(self):
        # The request target as the client sent it, query included: how a jump link was put together shows here.
        print("request %s %s" % (self.path, self.headers.get("User-Agent", "")), flush=True)
        path = urllib.parse.urlsplit(self.path).path
        if path.startswith(VERSION_LIST_PREFIX) and path[len(VERSION_LIST_PREFIX):].isdigit():
            self.answer(200, self.server.version_list, "application/json; charset=utf-8")
            return
        file = page_path(self.server.pages, path)
        if file is None:
            self.answer(404, b"not found\n", "text/plain")
            return
        with open(file, "rb") as f:
            body = f.read()
        kind = "text/html; charset=utf-8" if file.endswith((".html", ".htm")) else "application/octet-stream"
        self.answer(200, body, kind)

    def answer(self, status, body, kind):
        print("answer %d %s" % (status, self.path), flush=True)
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(body)


def watch_stdin(server):
    for line in sys.stdin:
        if line.strip() == "quit":
            break
    server.shutdown()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=0, help="port on 127.0.0.1; 0 picks a free one")
    parser.add_argument("--pages", help="folder of the web pages the jump links name")
    parser.add_argument("--version-list", help="file served as the version list, byte for byte")
    parser.add_argument("--offer", help="installer file the version list offers (when no --version-list)")
    parser.add_argument("--offer-version", default="0.0.0.1", help="version of the offered installer")
    parser.add_argument("--offer-info", default="", help="details shown for the offered installer")
    parser.add_argument("--force-to-update", default="0.0.0.0", help="the version the client must have")
    parser.add_argument("--lifetime", type=float, default=3600.0, help="seconds until the server stops")
    args = parser.parse_args()

    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    server.version_list = build_version_list(args)
    server.pages = os.path.abspath(args.pages) if args.pages else None

    threading.Thread(target=watch_stdin, args=(server,), daemon=True).start()
    timer = threading.Timer(args.lifetime, server.shutdown)
    timer.daemon = True
    timer.start()
    print("listening on 127.0.0.1:%d" % server.server_address[1], flush=True)
    server.serve_forever(poll_interval=0.2)
    server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())

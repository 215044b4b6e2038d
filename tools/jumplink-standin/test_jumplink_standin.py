#!/usr/bin/python3
"""The jump-link stand-in: pages under its folder only, the offered installer's entry, and its own end."""
import hashlib
import json
import os
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.request

STANDIN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "jumplink_standin.py")


class Standin:
    def __init__(self, *args):
        self.process = subprocess.Popen([sys.executable, STANDIN, "--lifetime", "60", *args],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        if not line.startswith("listening on 127.0.0.1:"):
            raise RuntimeError("no port announced: %r" % line)
        self.base = "http://127.0.0.1:%d" % int(line.rsplit(":", 1)[1])

    def get(self, path):
        try:
            with urllib.request.urlopen(self.base + path, timeout=10) as answer:
                return answer.status, answer.read()
        except urllib.error.HTTPError as e:
            return e.code, b""

    def stop(self):
        self.process.stdin.close()
        return self.process.wait(timeout=10)


class JumpLinkStandinTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        root = self.folder.name
        os.makedirs(os.path.join(root, "pages", "140"))
        with open(os.path.join(root, "pages", "140", "index.html"), "w") as f:
            f.write("<p>bye</p>")
        with open(os.path.join(root, "secret.txt"), "w") as f:
            f.write("secret")
        self.installer = os.path.join(root, "Setup-1.0.3.1.sh")
        with open(self.installer, "wb") as f:
            f.write(b"x" * 3000)

    def tearDown(self):
        self.folder.cleanup()

    def test_serves_pages_and_nothing_outside_them(self):
        s = Standin("--pages", os.path.join(self.folder.name, "pages"))
        try:
            self.assertEqual(s.get("/140/"), (200, b"<p>bye</p>"))
            self.assertEqual(s.get("/140/index.html")[0], 200)
            for path in ("/../secret.txt", "/140/../../secret.txt", "/%2e%2e/secret.txt", "/140/%5c..%5csecret.txt",
                         "/missing.html"):
                self.assertEqual(s.get(path)[0], 404, path)
        finally:
            self.assertEqual(s.stop(), 0, "closing stdin stops the server")

    def test_logs_the_request_target_and_the_answer(self):
        s = Standin("--pages", os.path.join(self.folder.name, "pages"))
        try:
            self.assertEqual(s.get("/140/?id=7&password=&ver=1.0.3.0&")[0], 200)
            self.assertEqual(s.process.stdout.readline(), "request /140/?id=7&password=&ver=1.0.3.0& Python-urllib/%d.%d\n"
                             % sys.version_info[:2])
            self.assertEqual(s.process.stdout.readline(), "answer 200 /140/?id=7&password=&ver=1.0.3.0&\n")
            self.assertEqual(s.get("/140/&id=7&ver=1.0.3.0&")[0], 404, "a query without '?' is part of the path")
            s.process.stdout.readline()
            self.assertEqual(s.process.stdout.readline(), "answer 404 /140/&id=7&ver=1.0.3.0&\n")
        finally:
            s.stop()

    def test_version_list_offers_the_installer_with_its_digest(self):
        s = Standin("--offer", self.installer, "--offer-version", "1.0.3.1", "--force-to-update", "1.0.0.0")
        try:
            status, body = s.get("/93500/29000000")
            self.assertEqual(status, 200)
            document = json.loads(body)
            self.assertEqual(document["forceToUpdate"], "1.0.0.0")
            self.assertEqual(document["files"], [{
                "fileName": "Setup-1.0.3.1.sh", "size": 3, "version": "1.0.3.1", "info": "",
                "md5": hashlib.md5(b"x" * 3000).hexdigest()}])
            self.assertEqual(s.get("/93500/")[0], 404, "the minutes are part of the path")
        finally:
            s.stop()

    def test_stops_by_itself(self):
        s = Standin("--lifetime", "0.5")  # its input stays open
        started = time.monotonic()
        self.assertEqual(s.process.wait(timeout=10), 0)
        self.assertLess(time.monotonic() - started, 10)
        s.process.stdin.close()


if __name__ == "__main__":
    unittest.main()

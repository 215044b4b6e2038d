"""A throwaway FTP server for Patchwarden's tests: 127.0.0.1, a free port (printed on the first line), anonymous
access to one folder or, when a user account is given, that account only, optionally a bandwidth limit and a SIZE
answer that lies (the same number for every file). It ends when its standard input closes or after its time limit."""
import argparse
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

parser = argparse.ArgumentParser()
parser.add_argument("root")
parser.add_argument("--rate", type=int, default=0)
parser.add_argument("--user", default="")
parser.add_argument("--password", default="")
parser.add_argument("--limit", type=float, default=120)
parser.add_argument("--size", type=int, default=None)
args = parser.parse_args()

authorizer = DummyAuthorizer()
if args.user:
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
else:
    authorizer.add_anonymous(args.root, perm="elradfmwMT")


class Handler(FTPHandler):
    def ftp_SIZE(self, path):
        if args.size is None:
            return FTPHandler.ftp_SIZE(self, path)
        self.respond("213 %d" % args.size)


Handler.authorizer = authorizer
# A failed login answers at once (the tests try wrong passwords).
Handler.auth_failed_timeout = 0.05
if args.rate:
    class Throttled(ThrottledDTPHandler):
        read_limit = args.rate
        write_limit = args.rate
    Handler.dtp_handler = Throttled
    # sendfile() would bypass the limit.
    Handler.use_sendfile = False

import logging
logging.basicConfig(level=logging.ERROR)
server = FTPServer(("127.0.0.1", 0), Handler)
print(server.address[1], flush=True)


def watch_stdin():
    sys.stdin.read()
    os._exit(0)


threading.Thread(target=watch_stdin, daemon=True).start()
threading.Timer(args.limit, lambda: os._exit(0)).start()
server.serve_forever()

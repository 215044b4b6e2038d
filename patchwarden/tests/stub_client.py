#!/usr/bin/python3
"""Stands in for the client in Patchwarden's program test: records how it was started, then tells the waiting
Patchwarden "opened" through the mailslot, as the client does on its first frame. With HL_STUB_EXIT set it ends at
once with that status instead, as a client that cannot load does."""
import json
import os
import socket
import sys

with open(os.environ["HL_STUB_RECORD"], "w") as record:
    json.dump({"args": sys.argv[1:], "cwd": os.getcwd()}, record)
if os.environ.get("HL_STUB_EXIT"):
    sys.exit(int(os.environ["HL_STUB_EXIT"]))
slot = os.path.join(os.environ["TUMBLEKIN_RUNTIME_DIR"], "mailslot-Tumblekin_MailSlot")
sender = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
sender.sendto(b"hello\0", slot)
sender.sendto(b"opened\0", slot)

#!/usr/bin/python3
"""Stands in for the client in Patchwarden's program test: records how it was started, then tells the waiting
Patchwarden "opened" through the mailslot, as the client does on its first frame."""
import json
import os
import socket
import sys

with open(os.environ["HL_STUB_RECORD"], "w") as record:
    json.dump({"args": sys.argv[1:], "cwd": os.getcwd()}, record)
slot = os.path.join(os.environ["TUMBLEKIN_RUNTIME_DIR"], "mailslot-Tumblekin_MailSlot")
sender = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
sender.sendto(b"hello\0", slot)
sender.sendto(b"opened\0", slot)

"""An FTP server for Patchwarden's tests that accepts every transfer and then trickles it: after "150" it sends one
byte a second, which keeps a plain low-speed limit of one byte a second content. 127.0.0.1, a free port (printed on
the first line), any login, the files of one folder. It ends when its standard input closes or after its time limit."""
import os
import socket
import sys
import threading
import time

root = os.path.realpath(sys.argv[1])
limit = float(sys.argv[2]) if len(sys.argv) > 2 else 120


def serve(control):
    cwd = "/"
    passive = None
    reader = control.makefile("rb")

    def reply(text):
        control.sendall((text + "\r\n").encode())

    def local(name):
        path = os.path.realpath(os.path.join(root, cwd.lstrip("/"), name))
        return path if path.startswith(root + "/") else None

    reply("220 trickle")
    try:
        for raw in reader:
            line = raw.decode("latin-1").rstrip("\r\n")
            verb, _, arg = line.partition(" ")
            verb = verb.upper()
            if verb == "USER":
                reply("331 password")
            elif verb == "PASS":
                reply("230 in")
            elif verb == "PWD":
                reply('257 "%s"' % cwd)
            elif verb == "CWD":
                target = os.path.normpath(arg if arg.startswith("/") else os.path.join(cwd, arg))
                path = os.path.realpath(os.path.join(root, target.lstrip("/")))
                if (path == root or path.startswith(root + "/")) and os.path.isdir(path):
                    cwd = "/" if path == root else "/" + os.path.relpath(path, root)
                    reply("250 ok")
                else:
                    reply("550 no such folder")
            elif verb in ("TYPE", "MODE", "STRU"):
                reply("200 ok")
            elif verb == "EPSV" or verb == "PASV":
                if passive:
                    passive.close()
                passive = socket.socket()
                passive.bind(("127.0.0.1", 0))
                passive.listen(1)
                port = passive.getsockname()[1]
                if verb == "EPSV":
                    reply("229 Entering extended passive mode (|||%d|)" % port)
                else:
                    reply("227 Entering passive mode (127,0,0,1,%d,%d)" % (port >> 8, port & 255))
            elif verb == "SIZE":
                path = local(arg)
                if path and os.path.isfile(path):
                    reply("213 %d" % os.path.getsize(path))
                else:
                    reply("550 no such file")
            elif verb == "REST":
                reply("350 ok")
            elif verb == "RETR":
                path = local(arg)
                if not path or not os.path.isfile(path) or not passive:
                    reply("550 no such file")
                    continue
                data, _ = passive.accept()
                reply("150 Opening BINARY mode data connection")
                with open(path, "rb") as source:
                    for byte in iter(lambda: source.read(1), b""):
                        data.sendall(byte)
                        time.sleep(1)
                data.close()
                reply("226 done")
            elif verb == "QUIT":
                reply("221 bye")
                break
            else:
                reply("502 not here")
    except OSError:
        pass
    control.close()


listener = socket.socket()
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
listener.bind(("127.0.0.1", 0))
listener.listen(8)
print(listener.getsockname()[1], flush=True)
threading.Thread(target=lambda: (sys.stdin.read(), os._exit(0)), daemon=True).start()
threading.Timer(limit, lambda: os._exit(0)).start()
while True:
    connection, _ = listener.accept()
    threading.Thread(target=serve, args=(connection,), daemon=True).start()

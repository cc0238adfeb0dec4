#!/usr/bin/python3
"""The far end of a serial line for the Serterm tests and benchmark.

Runs a command (the Wine test program, through tests/wine-run.sh) and, while
it runs, serves a control channel on 127.0.0.1 whose port is passed to the
command in the environment variable SERIAL_PEER_PORT. On request it makes a
pseudo-terminal pair with socat, one end linked where the program inside Wine
looks for its COM port ($WINEPREFIX/dosdevices/comN), and talks on the other
end: it sends bytes, reports what it received and the baud rate the program
set, and hangs up.

Every wait is bounded, and socat is ended whatever happens, so no process
outlives the run.

Commands, one line each; the answer is one line, "ok ..." or "err ...":
  pair <link path>            a new pair; the program's end is linked at the path
  send <hex>                  writes the bytes
  pieces <ms> <hex> <hex>...  writes each piece, pausing ms between them
  recv <count> <ms>           waits up to ms for count bytes; "ok <hex>" of all
                              received so far, which is then forgotten
  baud                        "ok <rate>": the output rate of the program's end
  hangup                      ends socat: the program's end is hung up
  stream <lines> <width>      writes numbered lines ("%07d " + text + CR) of
                              width bytes each; "ok <seconds the writes took>"
"""
import os
import select
import signal
import socket
import subprocess
import sys
import tempfile
import termios
import threading
import time

SPEEDS = {getattr(termios, n): int(n[1:]) for n in dir(termios)
          if n.startswith("B") and n[1:].isdigit()}


class Line:
    def __init__(self, work):
        self.work = work
        self.socat = None
        self.fd = None
        self.link = None
        self.received = bytearray()
        self.cond = threading.Condition()
        self.reader = None

    def close(self):
        if self.fd is not None:
            fd, self.fd = self.fd, None
            try:
                os.close(fd)
            except OSError:
                pass
        if self.socat is not None:
            p, self.socat = self.socat, None
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait(5)
        if self.reader is not None:
            self.reader.join(5)
            self.reader = None

    def pair(self, link):
        self.close()
        peer = os.path.join(self.work, "peer")
        for path in (link, peer):
            if os.path.lexists(path):
                os.unlink(path)
        self.link = link
        self.socat = subprocess.Popen(
            ["socat", "pty,raw,echo=0,link=" + link, "pty,raw,echo=0,link=" + peer],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while not (os.path.exists(link) and os.path.exists(peer)):
            if time.monotonic() > deadline or self.socat.poll() is not None:
                raise RuntimeError("socat made no pair")
            time.sleep(0.02)
        self.fd = os.open(peer, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
        with self.cond:
            self.received.clear()
        self.reader = threading.Thread(target=self.read_loop, args=(self.fd,), daemon=True)
        self.reader.start()

    def read_loop(self, fd):
        while self.fd == fd:
            try:
                ready, _, _ = select.select([fd], [], [], 0.1)
                if not ready:
                    continue
                data = os.read(fd, 65536)
            except OSError:
                return
            if not data:
                return
            with self.cond:
                self.received += data
                self.cond.notify_all()

    def write(self, data):
        view = memoryview(data)
        deadline = time.monotonic() + 60
        while view:
            if time.monotonic() > deadline:
                raise RuntimeError("the line took no more bytes for 60 s")
            _, ready, _ = select.select([], [self.fd], [], 1)
            if ready:
                try:
                    n = os.write(self.fd, view)
                except BlockingIOError:
                    continue
                view = view[n:]

    def recv(self, count, ms):
        deadline = time.monotonic() + ms / 1000
        with self.cond:
            while len(self.received) < count:
                left = deadline - time.monotonic()
                if left <= 0:
                    break
                self.cond.wait(left)
            data = bytes(self.received)
            self.received.clear()
        return data

    def baud(self):
        fd = os.open(self.link, os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
        try:
            speed = termios.tcgetattr(fd)[5]
        finally:
            os.close(fd)
        return SPEEDS.get(speed, -1)

    def hangup(self):
        if self.fd is not None:
            fd, self.fd = self.fd, None
            os.close(fd)
        if self.socat is not None:
            self.socat.terminate()
            self.socat.wait(5)
            self.socat = None

    def stream(self, lines, width):
        text = "".join("%07d %s\r" % (i, "x" * (width - 9)) for i in range(lines)).encode()
        start = time.monotonic()
        self.write(text)
        return time.monotonic() - start


def handle(line, cmd):
    words = cmd.split()
    if not words:
        return "err empty command"
    op, args = words[0], words[1:]
    if op == "pair":
        line.pair(args[0])
        return "ok"
    if op == "send":
        line.write(bytes.fromhex(args[0]) if args else b"")
        return "ok"
    if op == "pieces":
        pause = int(args[0]) / 1000
        for i, piece in enumerate(args[1:]):
            if i:
                time.sleep(pause)
            line.write(bytes.fromhex(piece))
        return "ok"
    if op == "recv":
        return "ok " + line.recv(int(args[0]), int(args[1])).hex()
    if op == "baud":
        return "ok %d" % line.baud()
    if op == "hangup":
        line.hangup()
        return "ok"
    if op == "stream":
        return "ok %.6f" % line.stream(int(args[0]), int(args[1]))
    return "err unknown command " + op


def serve(server, line):
    while True:
        try:
            conn, _ = server.accept()
        except OSError:
            return
        with conn:
            buf = b""
            while True:
                try:
                    chunk = conn.recv(65536)
                except OSError:
                    break
                if not chunk:
                    break
                buf += chunk
                while b"\n" in buf:
                    cmd, buf = buf.split(b"\n", 1)
                    try:
                        answer = handle(line, cmd.decode())
                    except Exception as e:  # every failure goes back to the test
                        answer = "err %s: %s" % (type(e).__name__, e)
                    conn.sendall(answer.encode() + b"\n")


def main():
    if len(sys.argv) < 3 or sys.argv[1] != "--":
        print("usage: serial_peer.py -- <command...>", file=sys.stderr)
        return 2
    work = tempfile.mkdtemp(prefix="serial-peer.")
    line = Line(work)
    server = socket.socket()
    server.bind(("127.0.0.1", 0))
    server.listen(4)
    threading.Thread(target=serve, args=(server, line), daemon=True).start()
    env = dict(os.environ, SERIAL_PEER_PORT=str(server.getsockname()[1]))
    child = subprocess.Popen(sys.argv[2:], env=env)
    signal.signal(signal.SIGTERM, lambda *_: child.terminate())
    try:
        rc = child.wait()
    finally:
        line.close()
        server.close()
        for name in os.listdir(work):
            os.unlink(os.path.join(work, name))
        os.rmdir(work)
    return rc


if __name__ == "__main__":
    sys.exit(main())

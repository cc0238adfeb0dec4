#!/usr/bin/python3
"""Runs one Win32 program under Wine for tests/wine-run.sh, bounded in time,
in a world of its own, and says truthfully how the run ended.

    wine_run.py <program.exe> [args...]        (the environment of wine-env.sh)

The run gets a throw-away prefix copied from the template, its own Xvfb
display (unless KIT_SHARED_DISPLAY=1) and, where the system allows it (as
root), its own PID namespace: its wineserver, the program and every Windows
process it starts live there, so nothing of the run can signal a process of
another run by a reused process id, and ending the namespace ends all of it.
Without a namespace the run's init ends what it adopted and the prefix's
wineserver is told to end.

The program's output goes through files (Wine's helpers would keep a pipe
open) and is printed when the run is over, followed by one line from
wine-run when the run did not end by itself:
  - the limit (KIT_WINE_TIMEOUT seconds, default 280) was reached: exit 124;
  - this process received a signal: which, from whom, when; exit 128 + signal;
  - the program was ended by a signal it did not ask for: which, when; exit
    128 + signal.
Otherwise the exit status is the program's.

Nothing here signals a process that is not its own unreaped child (or its
own process group while the leader is unreaped), so no process id can have
been reused by someone else's process.
"""
import ctypes
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# Signals that ask the run to stop; they are blocked and taken with
# sigtimedwait, which also tells who sent them.
STOP_SIGNALS = {signal.SIGHUP, signal.SIGINT, signal.SIGQUIT, signal.SIGTERM,
                signal.SIGUSR1, signal.SIGUSR2, signal.SIGALRM}
WAITED = STOP_SIGNALS | {signal.SIGCHLD}
# What a started program gets back: default actions, nothing blocked.
CHILD_DEFAULTS = STOP_SIGNALS | {signal.SIGPIPE, signal.SIGXFSZ}
PYTHON = "/usr/bin/python3"
PR_SET_CHILD_SUBREAPER = 36


def take_signals():
    """Default actions (a parent may have left some ignored, which would
    discard them even while blocked), then blocked for sigtimedwait."""
    for s in STOP_SIGNALS:
        signal.signal(s, signal.SIG_DFL)
    signal.pthread_sigmask(signal.SIG_BLOCK, WAITED)


def spawn(argv, env=None, stdin="/dev/null", stdout="/dev/null", stderr="/dev/null",
          extra=(), setsid=True):
    """Starts argv (searched on PATH) with its own session unless told
    otherwise, the given files as stdio (None: this process's own) and extra
    file actions."""
    actions = []
    for fd, path in ((0, stdin), (1, stdout), (2, stderr)):
        if path is not None:
            flags = os.O_RDONLY if fd == 0 else os.O_WRONLY | os.O_CREAT | os.O_APPEND
            actions.append((os.POSIX_SPAWN_OPEN, fd, path, flags, 0o644))
    actions.extend(extra)
    return os.posix_spawnp(argv[0], argv, os.environ if env is None else env,
                           file_actions=actions, setsid=setsid,
                           setsigmask=(), setsigdef=CHILD_DEFAULTS)


def signal_name(n):
    try:
        return signal.Signals(n).name
    except ValueError:
        return "signal %d" % n


def describe_sender(info):
    if info.si_pid == 0:
        return "the kernel"
    try:
        with open("/proc/%d/cmdline" % info.si_pid, "rb") as f:
            cmd = f.read().replace(b"\0", b" ").decode(errors="replace").strip()
    except OSError:
        cmd = "gone"
    if len(cmd) > 120:
        cmd = cmd[:117] + "..."
    return "pid %d (%s)" % (info.si_pid, cmd)


def own_children():
    pids = set()
    try:
        for tid in os.listdir("/proc/self/task"):
            with open("/proc/self/task/%s/children" % tid) as f:
                pids.update(int(p) for p in f.read().split())
    except OSError:
        pass
    return pids


def end_own_children():
    """SIGKILL to every child of this process, again for any that a dying
    one handed over meanwhile, reaping as they go: unreaped, their ids are
    still theirs. Bounded, so a process that cannot die does not hold the
    run."""
    deadline = time.monotonic() + 10
    while True:
        for pid in own_children():
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        try:
            while os.waitpid(-1, os.WNOHANG)[0] != 0:
                pass
        except ChildProcessError:
            return
        if time.monotonic() > deadline:
            return
        time.sleep(0.02)


def inner(status_path, argv):
    """The run's init: inside the namespace its pid 1; without one, a
    subreaper. Starts the prefix's persistent wineserver and the program,
    adopts whatever Wine forks off, writes how the program ended, and ends
    everything else before it goes."""
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
    take_signals()
    # A persistent server of our own, so Wine's helpers need not start one.
    server = spawn(["wineserver", "-p"], setsid=False)
    os.waitpid(server, 0)
    program = spawn(argv, stdout=None, stderr=None, setsid=False)
    status = None
    while status is None:
        info = signal.sigwaitinfo(WAITED)
        if info.si_signo != signal.SIGCHLD:
            end_own_children()
            with open(status_path, "w") as f:
                f.write("stopped %d\n" % info.si_signo)
            return 128 + info.si_signo
        while True:
            try:
                pid, st = os.waitpid(-1, os.WNOHANG)
            except ChildProcessError:
                break
            if pid == 0:
                break
            if pid == program:
                status = st
    if os.WIFSIGNALED(status):
        line, code = "signal %d" % os.WTERMSIG(status), 128 + os.WTERMSIG(status)
    else:
        line, code = "exit %d" % os.waitstatus_to_exitcode(status), os.waitstatus_to_exitcode(status)
    with open(status_path, "w") as f:
        f.write(line + "\n")
    end_own_children()
    return code


def namespace_prefix():
    """The unshare command that gives the run its own PID namespace, or
    None where the system does not allow one (only root may)."""
    if os.geteuid() != 0 or not shutil.which("unshare"):
        return None
    probe = ["unshare", "--pid", "--fork", "--mount-proc", "--kill-child"]
    try:
        ok = subprocess.run(probe + ["true"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, timeout=30).returncode == 0
    except (OSError, subprocess.TimeoutExpired):
        ok = False
    return probe if ok else None


class Run:
    def __init__(self, argv):
        self.argv = argv
        self.name = os.path.basename(argv[0])
        self.limit = float(os.environ.get("KIT_WINE_TIMEOUT", "280"))
        self.work = tempfile.mkdtemp(prefix="kit-wine.", dir="/tmp")
        self.prefix = os.path.join(self.work, "prefix")
        self.xvfb = None
        self.run = None
        self.namespace = None
        self.notes = []

    def note(self, text):
        self.notes.append("wine-run: " + text)

    def start_display(self, env):
        if os.environ.get("KIT_SHARED_DISPLAY", "0") == "1":
            if not os.environ.get("DISPLAY"):
                raise RuntimeError("KIT_SHARED_DISPLAY=1 but no DISPLAY")
            return
        # Each program gets a display of its own: tests run in parallel, and
        # on a shared display one program's window takes the keyboard focus
        # from another's. Xvfb picks a free number itself and writes it to
        # the pipe; it dies with this process.
        r, w = os.pipe()
        self.xvfb = spawn(["setpriv", "--pdeathsig", "KILL", "Xvfb", "-displayfd", "3",
                           "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                          extra=[(os.POSIX_SPAWN_DUP2, w, 3)])
        os.close(w)
        text = b""
        deadline = time.monotonic() + 30
        while not text.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([r], [], [], left)[0]:
                raise RuntimeError("Xvfb gave no display number within 30 s")
            chunk = os.read(r, 64)
            if not chunk:
                raise RuntimeError("Xvfb ended before it gave a display number")
            text += chunk
        os.close(r)
        env["DISPLAY"] = ":" + text.decode().strip()

    def start(self):
        template = os.environ.get("KIT_WINE_TEMPLATE", "")
        if not os.path.isfile(os.path.join(template, ".kit-ready")):
            raise RuntimeError("no template prefix at %s (run scripts/test.sh)" % template)
        subprocess.run(["cp", "-a", template, self.prefix], check=True)
        env = dict(os.environ, WINEPREFIX=self.prefix)
        self.start_display(env)
        self.namespace = namespace_prefix()
        command = ["setpriv", "--pdeathsig", "KILL"] + (self.namespace or []) + \
                  [PYTHON, os.path.abspath(__file__), "--inner", os.path.join(self.work, "status"),
                   "--", "wine"] + self.argv
        self.started = time.monotonic()
        self.run = spawn(command, env=env, stdout=os.path.join(self.work, "out"),
                         stderr=os.path.join(self.work, "err"))

    def elapsed(self):
        return time.monotonic() - self.started

    def reap(self, pid):
        """The wait status of an own child that ended, else None."""
        got, status = os.waitpid(pid, os.WNOHANG)
        return status if got == pid else None

    def wait(self):
        """Waits for the run's end, the limit or a stop signal; returns
        ("ended", status), ("limit", None) or ("signal", info)."""
        deadline = self.started + self.limit
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return "limit", None
            info = signal.sigtimedwait(WAITED, left)
            if info is None:
                continue
            if info.si_signo != signal.SIGCHLD:
                return "signal", info
            if self.xvfb is not None:
                status = self.reap(self.xvfb)
                if status is not None:
                    self.note("the display (Xvfb) ended %.2f s into the run (status %d)"
                              % (self.elapsed(), os.waitstatus_to_exitcode(status)))
                    self.xvfb = None
            status = self.reap(self.run)
            if status is not None:
                return "ended", status

    def stop(self):
        """Ends the run and everything in it; returns its wait status."""
        if self.namespace:
            # unshare's --kill-child takes the namespace's init, and with it
            # every process of the namespace.
            os.kill(self.run, signal.SIGKILL)
        else:
            self.end_wineserver()
            os.kill(self.run, signal.SIGTERM)
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline:
                status = self.reap(self.run)
                if status is not None:
                    return status
                time.sleep(0.05)
            os.kill(self.run, signal.SIGKILL)
        return os.waitpid(self.run, 0)[1]

    def end_wineserver(self):
        env = dict(os.environ, WINEPREFIX=self.prefix)
        try:
            subprocess.run(["wineserver", "-k"], env=env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
        except (OSError, subprocess.TimeoutExpired):
            pass

    def program_end(self):
        try:
            with open(os.path.join(self.work, "status")) as f:
                return f.read().split()
        except OSError:
            return []

    def finish(self):
        """Ends the display, prints the program's output, removes the work
        folder."""
        if self.run is not None and not self.namespace:
            self.end_wineserver()
        if self.xvfb is not None:
            os.kill(self.xvfb, signal.SIGTERM)
            deadline = time.monotonic() + 10
            while self.reap(self.xvfb) is None:
                if time.monotonic() > deadline:
                    os.kill(self.xvfb, signal.SIGKILL)
                    os.waitpid(self.xvfb, 0)
                    break
                time.sleep(0.02)
            self.xvfb = None
        for name, stream in (("out", sys.stdout), ("err", sys.stderr)):
            try:
                with open(os.path.join(self.work, name), "rb") as f:
                    stream.flush()
                    shutil.copyfileobj(f, stream.buffer)
                    stream.flush()
            except OSError:
                pass
        shutil.rmtree(self.work, ignore_errors=True)
        if self.notes and self.run is not None and not self.namespace:
            self.note("(no PID namespace here: this run shared the machine's process ids)")
        for line in self.notes:
            print(line, file=sys.stderr)


def outer(argv):
    take_signals()
    run = Run(argv)
    try:
        try:
            run.start()
        except (RuntimeError, OSError, subprocess.CalledProcessError) as e:
            run.note(str(e))
            return 2
        how, what = run.wait()
        if how == "limit":
            run.stop()
            run.note("%s did not end within %g s; stopped" % (run.name, run.limit))
            return 124
        if how == "signal":
            at = run.elapsed()
            run.stop()
            run.note("received %s from %s %.2f s into the run; stopped %s"
                     % (signal_name(what.si_signo), describe_sender(what), at, run.name))
            return 128 + what.si_signo
        end = run.program_end()
        if len(end) == 2 and end[0] == "signal":
            n = int(end[1])
            run.note("%s was ended by %s after %.2f s, not by the time limit"
                     % (run.name, signal_name(n), run.elapsed()))
            return 128 + n
        if len(end) == 2 and end[0] == "exit":
            return int(end[1])
        # The run's init itself did not finish: say how it ended.
        if os.WIFSIGNALED(what):
            run.note("the run of %s was ended by %s after %.2f s, not by the time limit"
                     % (run.name, signal_name(os.WTERMSIG(what)), run.elapsed()))
            return 128 + os.WTERMSIG(what)
        run.note("the run of %s ended with status %d and no word from its init"
                 % (run.name, os.waitstatus_to_exitcode(what)))
        return os.waitstatus_to_exitcode(what) or 1
    finally:
        run.finish()


def main():
    args = sys.argv[1:]
    if len(args) >= 3 and args[0] == "--inner" and args[2] == "--":
        return inner(args[1], args[3:])
    if not args:
        print("usage: wine-run.sh <program.exe> [args...]", file=sys.stderr)
        return 2
    return outer(args)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Link launcher: runs a program's link with ld.lld instead of the toolchain's ld.

The mingw compiler driver cannot be told to use lld, so this asks it for the
linker's command line (-###) and hands that line to ld.lld, without the LTO
plugin options that only the GNU linker takes. lld's section garbage
collection is finer (install.exe: a tenth smaller). Without ld.lld the link
runs as given.

Usage, as CMake's <LANG>_LINKER_LAUNCHER: link-with-lld.py <link command...>
"""
import shlex
import shutil
import subprocess
import sys


def main(command):
    lld = shutil.which("ld.lld")
    if not lld:
        return subprocess.call(command)
    shown = subprocess.run(command + ["-###"], capture_output=True, text=True)
    if shown.returncode != 0:
        sys.stderr.write(shown.stderr)
        return shown.returncode
    calls = [shlex.split(l) for l in shown.stderr.splitlines() if l.startswith(" ")]
    calls = [c for c in calls if c and c[0].rsplit("/", 1)[-1] in ("collect2", "collect2.exe")]
    if not calls:
        sys.stderr.write("link-with-lld: the driver named no linker command\n" + shown.stderr)
        return 1
    args = calls[-1][1:]
    linker_args, skip = [], False
    for a in args:
        if skip:
            skip = False
        elif a == "-plugin":
            skip = True
        elif not a.startswith("-plugin-opt"):
            linker_args.append(a)
    return subprocess.call([lld] + linker_args)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

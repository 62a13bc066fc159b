#!/usr/bin/env python3
"""Types a line into an interactive bash or zsh under a pseudo-terminal, TAB
keys and all, presses Enter and prints the words zxft was then called with,
one a line: what the shell's completion made of the line.

  pty_complete.py bash|zsh COMPLETION_FILE LINE

COMPLETION_FILE is the bash completion, or zsh's _zxft (its folder goes into
fpath). A TAB in LINE is the key. zxft is a shell function there that writes
its words to ./args, so nothing is run; it works in the current folder.
"""
import os
import pty
import select
import sys
import time


def drain(fd, quiet, limit):
    """Reads what the shell prints until it has been quiet for `quiet`
    seconds (or `limit` seconds have passed): the shell has done the keys."""
    end = time.monotonic() + limit
    last = time.monotonic()
    while time.monotonic() < end:
        ready, _, _ = select.select([fd], [], [], 0.05)
        if ready:
            try:
                if not os.read(fd, 4096):
                    return
            except OSError:
                return
            last = time.monotonic()
        elif time.monotonic() - last > quiet:
            return


def wait_for(path, limit):
    end = time.monotonic() + limit
    while time.monotonic() < end and not os.path.exists(path):
        time.sleep(0.05)
    return os.path.exists(path)


def main():
    shell, completion, line = sys.argv[1], os.path.abspath(sys.argv[2]), sys.argv[3]
    record = "zxft() { printf '%s\\n' \"$@\" >args; }"
    if shell == "bash":
        argv = ["bash", "--norc", "--noprofile", "-i"]
        setup = f"source '{completion}'; {record}; : >ready\n"
    else:
        argv = ["zsh", "-f", "-i"]
        setup = (f"fpath=('{os.path.dirname(completion)}' $fpath); autoload -Uz compinit; "
                 f"compinit -u -D; {record}; : >ready\n")
    for stale in ("args", "ready"):
        if os.path.exists(stale):
            os.remove(stale)
    pid, fd = pty.fork()
    if pid == 0:
        os.environ["TERM"] = "dumb"
        os.environ["PS1"] = "$ "
        os.execvp(argv[0], argv)
    try:
        os.write(fd, setup.encode())
        if not wait_for("ready", 20):
            sys.exit(f"{shell} did not take the setup")
        drain(fd, 0.3, 5)
        # Each TAB is answered before the next key, as a person types.
        for i, part in enumerate(line.split("\t")):
            if i:
                os.write(fd, b"\t")
                drain(fd, 0.5, 10)
            os.write(fd, part.encode())
        os.write(fd, b"\n")
        if not wait_for("args", 10):
            sys.exit(f"{shell} ran no zxft for the line")
        # The function may still be writing: let it end.
        drain(fd, 0.2, 2)
        with open("args") as f:
            sys.stdout.write(f.read())
        os.write(fd, b"exit\n")
        drain(fd, 0.2, 2)
    finally:
        try:
            os.kill(pid, 9)
        except ProcessLookupError:
            pass
        os.waitpid(pid, 0)


main()

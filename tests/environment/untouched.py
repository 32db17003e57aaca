#!/usr/bin/env python3
"""Checks that a test run leaves the folders it was not given alone.

  untouched.py before DIR   makes DIR's watched folders anew, empty
  untouched.py after DIR    fails, naming them, when anything was written to
                            the watched folders, to the program's folders in
                            the real home or to /tmp since `before`

The tests are started with HOME, the XDG folders and TMPDIR pointing into
DIR, and every test process moves to folders of its own first thing; what
turns up in DIR came past that. The real home and /tmp are shared with
whatever else runs on the machine, so only names the program and its tests
make there count.
"""
import os
import pwd
import shutil
import sys

WATCHED = ("home", "config", "data", "cache", "runtime", "tmp")
# Below a home folder: the program's own folders.
HOME_FOLDERS = (".config/velmoria", ".local/share/velmoria", ".cache/velmoria", ".cache/velmoria-runtime",
                ".cache/velmoria-test-fontconfig", "Documents/Velmoria", ".local/opt")
# Directly in a temporary folder: the names the program, Qt (a runtime folder
# when there is none) and the tests make.
TEMP_PREFIXES = ("velmoria", "Velmoria", "vel-", "runtime-" + pwd.getpwuid(os.getuid()).pw_name)


def marker(folder):
    return folder.rstrip("/") + ".since"


def everything(path):
    """`path` itself and all below it (links not followed)."""
    if not os.path.lexists(path):
        return
    yield path
    if os.path.isdir(path) and not os.path.islink(path):
        for top, dirs, files in os.walk(path):
            for name in dirs + files:
                yield os.path.join(top, name)


def changed_since(path, since):
    try:
        st = os.lstat(path)
    except OSError:
        return False
    return max(st.st_mtime, st.st_ctime) >= since


def before(folder):
    shutil.rmtree(folder, ignore_errors=True)
    for name in WATCHED:
        os.makedirs(os.path.join(folder, name), mode=0o700)
    with open(marker(folder), "w") as f:
        f.write("the watched folders were made empty\n")


def after(folder):
    try:
        since = os.stat(marker(folder)).st_mtime
    except OSError:
        print("the watched folders were not set up (no %s)" % marker(folder))
        return 1
    found = []
    for name in WATCHED:
        root = os.path.join(folder, name)
        found += [p for p in everything(root) if p != root]

    homes = {pwd.getpwuid(os.getuid()).pw_dir, os.environ.get("HOME", "")}
    for home in sorted(h for h in homes if h.startswith("/")):
        for sub in HOME_FOLDERS:
            found += [p for p in everything(os.path.join(home, sub)) if changed_since(p, since)]

    temps = {"/tmp", os.environ.get("TMPDIR", "/tmp")}
    for temp in sorted(t for t in temps if t.startswith("/")):
        try:
            names = os.listdir(temp)
        except OSError:
            continue
        for name in names:
            if not name.startswith(TEMP_PREFIXES):
                continue
            path = os.path.join(temp, name)
            try:
                if os.lstat(path).st_uid != os.getuid():
                    continue
            except OSError:
                continue
            found += [p for p in everything(path) if changed_since(p, since)]

    if found:
        print("A test wrote outside the folders it was given:")
        for p in sorted(set(found)):
            print("  " + p)
        return 1
    print("nothing written outside the tests' own folders")
    return 0


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("before", "after"):
        print(__doc__)
        return 2
    folder = os.path.abspath(sys.argv[2])
    if sys.argv[1] == "before":
        before(folder)
        return 0
    return after(folder)


if __name__ == "__main__":
    sys.exit(main())

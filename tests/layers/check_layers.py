#!/usr/bin/env python3
"""Keeps every include pointing down the layers.

Usage: check_layers.py SRC_DIR          fails on an upward include or on a
                                        system header outside the platform
       check_layers.py SRC_DIR --cycles prints the largest include cycle

A module is a .h/.cpp pair; its layer is the first folder under SRC_DIR,
and inside the program's folder (app/) the folder below it.
"""
import os
import re
import sys

# Lower number = lower layer; a folder may include its own layer and those
# below. The document window and the main window with its commands are one
# layer: keys the page does not take go to the commands, and the program's
# start installs the document window. The formatting dialogs sit with the
# windows: the program's start installs them, and they never reach into it.
RANK = {
    "platform": 0,
    "foundation": 1,
    "proofing": 2,
    "document": 3,
    "editing": 4,
    "formats": 5,
    "docwindow": 6,
    "dialogs": 6,
    "app": 6,
}
# The application services sit with the windows; the main window may use
# them, they never reach back into it.
RANK["services"] = 6

# The program's own folders, lowest first: a folder of app/ may include its
# own and those below. The core (command ids, the command manager, the
# dialog table and the shell) is all of app/ the document window and the
# dialogs may reach; the start-up, which builds and wires everything, is on
# top.
APP_RANK = {
    "core": 0,
    "documents": 1,
    "save": 2,
    "find": 3,
    "clipboard": 4,
    "commands": 5,
    "menus": 6,
    "toolbars": 7,
    "board": 8,
    "frame": 9,
    "startup": 10,
}

# Folders of one layer that still may not include one another: (including, included).
FORBIDDEN = {
    ("services", "app"),
}
# Of the program, the document window and the dialogs may include only its core.
APP_CORE_ONLY = {"docwindow", "dialogs"}

# Upward includes that stay, each group with its reason: (including file,
# included file). The list only shrinks: a new upward include fails.
ALLOWED_UPWARD = {
    # The dispatcher installs the program's host and shell when it comes into
    # being (tests that build only the dispatcher rely on it), and saves
    # through the save commands.
    ("app/documents/DocDispatcher.cpp", "app/frame/AppDocHost.h"),
    ("app/documents/DocDispatcherOpen.cpp", "app/save/SaveCommands.h"),
    ("app/documents/DocDispatcherZip.cpp", "app/save/SaveCommands.h"),
    # The document window's keys go to the hot keys, its drags carry clipboard
    # data, its pop-up menu reaches the menus and the commands, and its
    # pointer the floating toolbar and the format palette.
    ("docwindow/DocForm.cpp", "app/menus/HotKeys.h"),
    ("docwindow/DocFormDrag.cpp", "app/clipboard/ClipboardManager.h"),
    ("docwindow/DocFormKeys.cpp", "app/menus/HotKeys.h"),
    ("docwindow/DocFormMouse.cpp", "app/toolbars/FloatingToolbar.h"),
    ("docwindow/DocFormMouse.cpp", "app/board/FormatPalette.h"),
    ("docwindow/DocFormPopup.cpp", "app/menus/MenuWiring.h"),
    ("docwindow/DocFormPopup.cpp", "app/commands/SpellingCommands.h"),
    ("docwindow/DocFormPopup.h", "app/commands/CommandEditFields.h"),
    # Commands that still reach a pane, the hot-key texts or the main
    # window's background spelling.
    ("app/clipboard/RareviVize.cpp", "app/commands/CommandEditTyping.h"),
    ("app/commands/CommandFile.cpp", "app/menus/HotKeys.h"),
    ("app/commands/CommandFormat.cpp", "app/board/StylePanel.h"),
    ("app/commands/CommandTexts.cpp", "app/menus/HotKeys.h"),
    ("app/commands/CommandView.cpp", "app/board/DocMap.h"),
    ("app/commands/CommandWindow.cpp", "app/board/FormatPalette.h"),
    ("app/commands/CommandWindow.cpp", "app/board/SectionCommands.h"),
    ("app/commands/SpellingCommands.cpp", "app/frame/MainForm.h"),
    # The customisation dialogs of the menus share the toolbar dialog's
    # command list; the spelling menu's lists reset the main window's
    # background spelling.
    ("app/menus/HotKeyDialogs.cpp", "app/toolbars/ToolbarCustomizeDlg.h"),
    ("app/menus/MenuCustomize.cpp", "app/toolbars/ToolbarCustomizeDlg.h"),
    ("app/menus/MenuLists.cpp", "app/frame/MainForm.h"),
}

# Headers of the C and C++ standard libraries and the two codec libraries the
# engine links itself; every other <...> header is the platform's business.
STD_HEADERS = set("""
algorithm any array atomic bit bitset cassert cctype cerrno cfloat charconv chrono cinttypes climits
clocale cmath codecvt compare concepts condition_variable csetjmp csignal cstdarg cstddef cstdint cstdio
cstdlib cstring ctime cuchar cwchar cwctype deque exception execution filesystem format forward_list
fstream functional future initializer_list iomanip ios iosfwd iostream istream iterator limits list
locale map memory memory_resource mutex new numbers numeric optional ostream queue random ranges ratio
regex scoped_allocator set shared_mutex source_location span sstream stack stdexcept stop_token
streambuf string string_view system_error thread tuple type_traits typeindex typeinfo unordered_map
unordered_set utility valarray variant vector version
assert.h ctype.h errno.h float.h inttypes.h limits.h math.h setjmp.h signal.h stdarg.h stddef.h
stdint.h stdio.h stdlib.h string.h time.h wchar.h
zlib.h jpeglib.h
""".split())

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def layer_of(rel):
    return rel.split("/", 1)[0]


def app_folder_of(rel):
    """The app/ folder of a path inside app/, else None."""
    parts = rel.split("/")
    return parts[1] if parts[0] == "app" and len(parts) > 2 else None


def sources(src):
    for root, dirs, files in os.walk(src):
        dirs.sort()
        for f in sorted(files):
            if f.endswith((".h", ".cpp", ".c")):
                path = os.path.join(root, f)
                yield os.path.relpath(path, src).replace(os.sep, "/"), path


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return INCLUDE.findall(f.read())


def check(src):
    faults = []
    seen = set()
    for rel, path in sources(src):
        here = layer_of(rel)
        if here not in RANK:
            continue
        for kind, name in includes(path):
            if (rel, name) in ALLOWED_UPWARD:
                seen.add((rel, name))
            if kind == "<":
                if here != "platform" and name not in STD_HEADERS:
                    faults.append(f"{rel}: <{name}> is a system header outside the platform layer")
                continue
            there = layer_of(name)
            if there not in RANK:
                continue
            if here == "app" and there == "app":
                a, b = app_folder_of(rel), app_folder_of(name)
                if a is None or b is None:
                    faults.append(f"{rel}: includes {name}: every file of app/ lies in one of its folders")
                elif a not in APP_RANK or b not in APP_RANK:
                    faults.append(f"{rel}: includes {name}: app/{a if a not in APP_RANK else b}/ has no rank")
                elif APP_RANK[b] > APP_RANK[a] and (rel, name) not in ALLOWED_UPWARD:
                    faults.append(f"{rel}: includes {name} from a folder of app/ above its own")
                continue
            if there == here:
                continue
            if there == "app" and here in APP_CORE_ONLY and app_folder_of(name) != "core" \
                    and (rel, name) not in ALLOWED_UPWARD:
                faults.append(f"{rel}: includes {name}: of app/ only its core may be used here")
                continue
            if (here, there) in FORBIDDEN:
                faults.append(f"{rel}: includes {name} from a folder it must not use")
                continue
            if RANK[there] > RANK[here] and (rel, name) not in ALLOWED_UPWARD:
                faults.append(f"{rel}: includes {name} from a layer above its own")
    # The allow-list only shrinks: an entry whose include went goes too.
    for rel, name in sorted(ALLOWED_UPWARD - seen):
        faults.append(f"{rel}: no longer includes {name}: drop it from ALLOWED_UPWARD")
    for f in faults:
        print(f)
    print(f"{len(faults)} layering faults")
    return 1 if faults else 0


def largest_cycle(src):
    graph = {}
    for rel, path in sources(src):
        mod = os.path.splitext(rel)[0]
        deps = graph.setdefault(mod, set())
        for kind, name in includes(path):
            if kind == '"':
                target = os.path.splitext(name)[0]
                if target != mod and os.path.exists(os.path.join(src, name)):
                    deps.add(target)
    for deps in list(graph.values()):
        for d in deps:
            graph.setdefault(d, set())
    # Tarjan's strongly connected components, without recursion.
    index, low, on, stack, best = {}, {}, set(), [], []
    counter = 0
    for start in graph:
        if start in index:
            continue
        work = [(start, iter(sorted(graph[start])))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on.add(start)
        while work:
            node, it = work[-1]
            pushed = False
            for nxt in it:
                if nxt not in index:
                    index[nxt] = low[nxt] = counter
                    counter += 1
                    stack.append(nxt)
                    on.add(nxt)
                    work.append((nxt, iter(sorted(graph[nxt]))))
                    pushed = True
                    break
                if nxt in on:
                    low[node] = min(low[node], index[nxt])
            if pushed:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                comp = []
                while True:
                    w = stack.pop()
                    on.discard(w)
                    comp.append(w)
                    if w == node:
                        break
                if len(comp) > len(best):
                    best = comp
    folders = sorted({"/".join(m.split("/")[:1]) for m in best})
    print(f"largest include cycle: {len(best)} modules in {', '.join(folders) or '-'}")
    for m in sorted(best):
        print("  " + m)
    return 0


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print(__doc__)
        sys.exit(2)
    if "--cycles" in sys.argv[2:]:
        sys.exit(largest_cycle(sys.argv[1]))
    sys.exit(check(sys.argv[1]))

#!/usr/bin/env python3
"""Checks that every #include in src/ (and in the layered test folders) keeps the layers.

The layers, bottom up (DESIGN.md, "Layers"):

  engine/                          our platform layer; knows nothing of the game
  data/ save/ spriteanim/          kw_core: tables, localisation, the save model, the anim bridge
  board/ map/ actors/ behaviour/   kw_board: the board, the turn engine, characters, behaviours
  app/ dialogs/ game/ debug/       kw_app: screens, dialogs, HUD, application frame, debug screens
  sim/ content/ main/              tools and executables on top

A folder may include its own files and the folders below its layer group. Inside a group only the
edges listed in ALLOWED are open:

  core   save -> data (the save model stores ids of the tables); data and spriteanim include no
         other core folder, so the tables never reach into the save.
  board  board holds the geometry, the object model bases, the requests and effects, the faces the
         turn engine talks to (BoardPlayer.h, BoardEnemies.h, ...) and the turn engine itself, so
         it includes no other board folder. map and behaviour build on board. actors build on
         board and map; an actor's source (never its header) may include behaviour/, because an
         enemy or a summoned gimmick creates and owns its behaviour. A behaviour reaches the
         characters only through the board's faces.
  app    app/, game/ and dialogs/ are one library: the root services (app) register every
         screen, dialog and widget, and the screens and dialogs build on the screen base and the
         board wiring that app holds, so these three may include each other. debug/ sits on top
         of them and nothing in the group includes it.
  tools  sim/ (the balance simulator) builds on app and on the sandbox of debug/. content/ (the
         content tool) knows only engine and core: the names of widgets, behaviours and sound
         files it checks against live in data/. main/ may include everything.

The board group reads its services from the board context it is handed (board/BoardContext.h),
never from the root's single-instance lookups: no file of board/, map/, actors/ or behaviour/
includes data/GameServices.h (FORBIDDEN), which stays for the screens above the board and the
save model's convenience forms.

Third-party headers of SDL, libzip, curl, OpenSSL, spdlog and nlohmann-json are allowed only in
src/engine/ and in the save model's JSON file (src/save/SaveJson.cpp).

Test folders: tests/engine may include only engine/ and test support that itself includes only the
engine (the engine's tests link kw_engine alone); tests/core and tests/board may include their
layer group and below (and any test support).

Exits 1 after listing every fault as "file:line: ...", 0 when all includes keep the layers.
"""

import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent

CORE = {"data", "save", "spriteanim"}
BOARD = {"board", "map", "actors", "behaviour"}
APP = {"app", "dialogs", "game", "debug"}

BELOW_CORE = {"engine"}
BELOW_BOARD = BELOW_CORE | CORE
BELOW_APP = BELOW_BOARD | BOARD

# Folder -> the folders it may include (its own is always allowed).
ALLOWED = {
    "engine": set(),
    "data": BELOW_CORE,
    "save": BELOW_CORE | {"data"},
    "spriteanim": BELOW_CORE,
    "board": BELOW_BOARD,
    "map": BELOW_BOARD | {"board"},
    "behaviour": BELOW_BOARD | {"board"},
    "actors": BELOW_BOARD | {"board", "map"},
    "app": BELOW_APP | {"dialogs", "game"},
    "dialogs": BELOW_APP | {"app", "game"},
    "game": BELOW_APP | {"app", "dialogs"},
    "debug": BELOW_APP | {"app", "dialogs", "game"},
    "sim": BELOW_APP | APP,
    "content": BELOW_CORE | CORE,
    "main": BELOW_APP | APP | {"sim", "content"},
}

# (folder, included folder) edges open to source files only, never to headers.
SOURCES_ONLY = {("actors", "behaviour")}

# (folder, header) pairs refused outright, with the reason.
FORBIDDEN = {
    (folder, "data/GameServices.h"): "the board reads its services from the board context it is "
    "handed (board/BoardContext.h), never from the root's lookups"
    for folder in BOARD
}

# TEMPORARY: spots allowed for a while during a rework, each a (file, include) pair; an entry
# that no longer matches is reported so the list stays empty once the rework has landed.
TEMPORARY = []

THIRD_PARTY = re.compile(r"^(SDL|zip\.h|zipconf\.h|curl/|openssl/|spdlog/|nlohmann/)")
THIRD_PARTY_ALLOWED = {"src/save/SaveJson.cpp"}

# Test folder -> the source folders it may include (any test support for core and board; the
# engine's tests only the support that itself includes nothing but the engine).
TEST_ALLOWED = {
    "engine": {"engine"},
    "core": BELOW_BOARD,
    "board": BELOW_APP,
}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc"}


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as text:
        for number, line in enumerate(text, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, match.group(1), match.group(2)


def files(folder):
    return sorted(p for p in folder.rglob("*") if p.suffix in SOURCE_SUFFIXES and p.is_file())


def check_src(problems, used):
    src = ROOT / "src"
    for path in files(src):
        rel = path.relative_to(ROOT).as_posix()
        folder = path.relative_to(src).parts[0]
        if folder not in ALLOWED:
            problems.append(f"{rel}:1: folder src/{folder}/ has no place in the layers "
                            "(add it to scripts/check-layers.py)")
            continue
        is_header = path.suffix in {".h", ".hpp"}
        for number, kind, name in includes(path):
            where = f"{rel}:{number}"
            if kind == "<":
                if THIRD_PARTY.match(name) and folder != "engine" and rel not in THIRD_PARTY_ALLOWED:
                    problems.append(f"{where}: <{name}> is a third-party header only engine/ "
                                    "may include (wrap what you need in an engine class)")
                continue
            target = name.split("/")[0]
            if "/" not in name or target not in ALLOWED:
                problems.append(f'{where}: "{name}" is not a path from src/ '
                                "(write it as \"folder/File.h\")")
                continue
            if (folder, name) in FORBIDDEN:
                problems.append(f'{where}: "{name}": {FORBIDDEN[(folder, name)]}')
                continue
            if target == folder:
                continue
            if (rel, name) in TEMPORARY:
                used.add((rel, name))
                continue
            sources_only = (folder, target) in SOURCES_ONLY
            if target in ALLOWED[folder] or (sources_only and not is_header):
                continue
            if sources_only:
                reason = f"a header of {folder}/ may not include {target}/ (forward-declare it)"
            else:
                reason = f"{folder}/ may not include {target}/"
            problems.append(f'{where}: "{name}": {reason}')


def engine_only(support, seen):
    """Whether test support file "support/X.h" (and its source) includes only the engine."""
    if support in seen:
        return seen[support]
    seen[support] = True  # a cycle of support files decides nothing on its own
    tests = ROOT / "tests"
    ok = True
    for suffix in (".h", ".cpp"):
        path = tests / (support[: -len(".h")] + suffix)
        if not path.is_file():
            continue
        for _, kind, name in includes(path):
            if kind == "<" or "/" not in name:
                continue
            target = name.split("/")[0]
            if target == "support":
                ok = ok and engine_only(name, seen)
            elif target != "engine":
                ok = False
    seen[support] = ok
    return ok


def check_tests(problems):
    tests = ROOT / "tests"
    seen = {}
    for path in files(tests):
        rel = path.relative_to(ROOT).as_posix()
        suite = path.relative_to(tests).parts[0]
        if suite not in TEST_ALLOWED:
            continue
        for number, kind, name in includes(path):
            if kind == "<" or "/" not in name:
                continue
            target = name.split("/")[0]
            if target == "support":
                if suite == "engine" and not engine_only(name, seen):
                    problems.append(f'{rel}:{number}: "{name}": the engine\'s tests link only the '
                                    "engine, and this test support reaches above it")
                continue
            if target == suite or target not in ALLOWED:
                continue  # the suite's own kits
            if target not in TEST_ALLOWED[suite]:
                problems.append(f'{rel}:{number}: "{name}": tests/{suite}/ may not include '
                                f"{target}/")


def main():
    problems = []
    used = set()
    check_src(problems, used)
    check_tests(problems)
    for rel, name in TEMPORARY:
        if (rel, name) not in used:
            print(f'check-layers: note: the temporary allowance for {rel} including "{name}" '
                  "is no longer needed; remove it from TEMPORARY", file=sys.stderr)
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f"check-layers: {len(problems)} include(s) break the layers "
              "(the rules are at the top of scripts/check-layers.py)", file=sys.stderr)
        return 1
    print("check-layers: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Qt stays inside platform/: no source or header of the program outside it (nor a public header of
# the layer) names a Qt header, and the build compiles none of those sources with Qt's folders.
# Arguments: the source root, the build's compile_commands.json.
import json
import pathlib
import re
import shlex
import sys

root = pathlib.Path(sys.argv[1]).resolve()
commands = json.loads(pathlib.Path(sys.argv[2]).read_text())
walled = ["app", "catalogue", "companion", "fault", "launcher", "program", "suchdienst", "suche", "ui",
          "platform/include"]
qt_include = re.compile(r'^\s*#\s*include\s*[<"](Q[A-Za-z0-9_]*|Qt[A-Za-z0-9_]*/[^>"]*)[>"]')
failures = []

for folder in walled:
    for path in sorted((root / folder).rglob("*")):
        if path.suffix not in (".c", ".cpp", ".h", ".in"):
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            if qt_include.match(line):
                failures.append(f"{path.relative_to(root)}:{number}: includes Qt: {line.strip()}")


def include_folders(arguments):
    words = iter(arguments)
    for word in words:
        for flag in ("-I", "-isystem", "-iquote", "-idirafter"):
            if word == flag:
                yield next(words, "")
            elif word.startswith(flag) and len(word) > len(flag):
                yield word[len(flag):]


checked = 0
for entry in commands:
    source = pathlib.Path(entry["directory"], entry["file"]).resolve()
    try:
        relative = source.relative_to(root)
    except ValueError:
        continue  # generated in the build folder
    if not any(relative.is_relative_to(folder) for folder in walled):
        continue
    checked += 1
    arguments = entry.get("arguments") or shlex.split(entry["command"])
    for folder in include_folders(arguments):
        if re.search(r"qt[56]|/Qt[A-Z]", folder, re.IGNORECASE):
            failures.append(f"{relative}: compiled with Qt's include folder {folder}")

if checked == 0:
    failures.append("no source outside platform/ in the compile commands: wrong build folder?")
for failure in failures:
    print("FAIL:", failure)
print(f"{checked} compile commands outside platform/ checked, {len(failures)} problems")
sys.exit(1 if failures else 0)

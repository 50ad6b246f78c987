#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# clang-tidy with the checked-in .clang-tidy on every source of the program, the layer, the
# companion, the launcher and the look-up programs, as the build compiles them. GCC's
# code-generation flags that clang does not know are left out of the compile commands it reads.
# Arguments: the source root, the build folder, the number of jobs.
set -euo pipefail
source="$1" build="$2" jobs="${3:-2}"
work="$build/lint/clang-tidy"
mkdir -p "$work"
python3 - "$source" "$build/compile_commands.json" "$work" <<'PY'
import json, pathlib, re, sys
root, commands, work = pathlib.Path(sys.argv[1]).resolve(), sys.argv[2], pathlib.Path(sys.argv[3])
own = re.compile(r"^(app|catalogue|companion|fault|launcher|platform|program|suchdienst|suche|ui)/")
unknown = {"-fno-ipa-ra"}
kept, files = [], []
for entry in json.load(open(commands)):
    path = pathlib.Path(entry["directory"], entry["file"]).resolve()
    try:
        relative = str(path.relative_to(root))
    except ValueError:
        continue  # generated (moc, statement tables)
    if not own.match(relative) or str(path) in files:
        continue
    entry["command"] = " ".join(w for w in entry["command"].split() if w not in unknown)
    kept.append(entry)
    files.append(str(path))
json.dump(kept, open(work / "compile_commands.json", "w"))
(work / "files").write_text("\n".join(files) + "\n")
PY
count=$(wc -l <"$work/files")
[ "$count" -gt 50 ] || { echo "FAIL: only $count sources found in the compile commands"; exit 1; }
if xargs -P "$jobs" -n 4 clang-tidy -p "$work" --quiet <"$work/files" >"$work/log" 2>&1; then
    echo "clang-tidy: $count sources clean"
else
    grep -E '(error|warning):' "$work/log" | sort -u
    echo "FAIL: clang-tidy found problems in the $count sources (log: $work/log)"
    exit 1
fi

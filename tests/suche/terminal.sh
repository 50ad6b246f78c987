#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tarvisto-suche as its users meet it: in a terminal (tmux, what the screen shows, colours
# included), into pipes and files, and the table of options and exit codes.
set -euo pipefail
export LC_ALL=C.UTF-8
unset LANGUAGE NO_COLOR TARVISTO_KATALOG
SUCHE=${TARVISTO_SUCHE:?the program}
SOURCE=${TARVISTO_SOURCE:?the source folder}
ARTIFACTS=${TARVISTO_ARTIFACTS:-$PWD/e2e-artifacts}/suche_terminal
mkdir -p "$ARTIFACTS"
TMP=$(mktemp -d "${TMPDIR:-/tmp}/tarvisto-suche.XXXXXX")
cleanup() {
    local socket
    for socket in "$TMP"/tmux-*; do
        [ -S "$socket" ] && tmux -S "$socket" kill-server 2>/dev/null || true
    done
    rm -rf "$TMP"
}
trap cleanup EXIT
log() { echo "[suche_terminal] $*" >&2; }
fail() {
    log "FAIL: $*"
    exit 1
}
expect_eq() {
    [ "$1" == "$2" ] || fail "$3: expected '$2', got '$1'"
    log "ok: $3"
}
deadline() { echo $(($(date +%s) + ${1:-20})); }

BUNDLED="$SOURCE/data/Einstellungen/Abkürzungen.ini"
# A small catalogue in Windows-1252: ranks, umlauts, a long description, an escape byte.
CAT="$TMP/katalog.ini"
printf '%s\r\n' VCPU "virtuelle CPU" CPU-X "Erweiterung" CPU "Central Processing Unit" \
    "ÄRA" "Große Ära" CD-R "Compact Disc Recordable" |
    iconv -f UTF-8 -t WINDOWS-1252 >"$CAT"
printf 'ESC\r\nvorher \x1b[31mrot\x1b[0m nachher\r\n' >>"$CAT"
# What the terminal shows, from entries as the bundled catalogue has them.
SCREEN_CAT="$TMP/bildschirm.ini"
printf '%s\r\n' CPU "Central Processing Unit – Hauptprozessor eines Computers" \
    CPU-CACHE "CPU-Cache – Zwischenspeicher im Prozessor für häufig benötigte Daten und Befehle" \
    FTTH "Fiber To The Home – Glasfaseranschluss bis in die Wohnung" |
    iconv -f UTF-8 -t WINDOWS-1252 >"$SCREEN_CAT"

# --- into pipes and files: ABK<TAB>Beschreibung in UTF-8, nothing else ---
out=$("$SUCHE" -k "$CAT" cpu | od -An -c | tr -s ' ' | tr -d '\n')
expected=$(printf 'CPU\tCentral Processing Unit\nCPU-X\tErweiterung\nVCPU\tvirtuelle CPU\n' |
    od -An -c | tr -s ' ' | tr -d '\n')
expect_eq "$out" "$expected" "pipe: equal, then starting with, then the rest, as ABK<TAB>text"
expect_eq "$("$SUCHE" -k "$CAT" ä)" "$(printf 'ÄRA\tGroße Ära')" "pipe: UTF-8 from Windows-1252"
expect_eq "$("$SUCHE" -k "$CAT" esc | od -An -c | grep -c 033 || true)" 0 \
    "pipe: an escape byte from the catalogue does not reach the output"
expect_eq "$("$SUCHE" -k "$CAT" esc)" "$(printf 'ESC\tvorher \xef\xbf\xbd[31mrot\xef\xbf\xbd[0m nachher')" \
    "pipe: control characters shown as U+FFFD"
expect_eq "$("$SUCHE" -k "$CAT" --farbe=immer vcpu | od -An -c | grep -c 033)" 1 \
    "pipe: --farbe=immer highlights there too"
"$SUCHE" -k "$CAT" cpu >"$TMP/file"
expect_eq "$(wc -l <"$TMP/file")" 3 "file: one line per entry"
expect_eq "$("$SUCHE" -k "$CAT" cd r)" "$(printf 'CD-R\tCompact Disc Recordable')" "several words: all must match"
expect_eq "$("$SUCHE" -k "$CAT" -g cpu)" "$(printf 'CPU\tCentral Processing Unit')" "-g: only equal ones"
expect_eq "$("$SUCHE" -k "$BUNDLED" -b glasfaser | grep -c '^FTTH	')" 1 "-b: glasfaser finds FTTH"
expect_eq "$("$SUCHE" -k "$BUNDLED" glasfaser | wc -l)" 0 "without -b the descriptions are not searched"

# --- exit codes and messages ---
# run EXPECTED-CODE STDERR-PATTERN WHAT COMMAND...: the exit code, and stderr matching.
run() {
    local want=$1 pattern=$2 what=$3 rc=0
    shift 3
    timeout 20 "$@" >"$TMP/out" 2>"$TMP/err" || rc=$?
    [ "$rc" = 124 ] && fail "$what: did not end"
    expect_eq "$rc" "$want" "$what: exit code"
    if [ -n "$pattern" ]; then
        grep -q -- "$pattern" "$TMP/err" || fail "$what: stderr '$(cat "$TMP/err")' lacks '$pattern'"
    else
        [ ! -s "$TMP/err" ] || fail "$what: unexpected stderr '$(cat "$TMP/err")'"
    fi
}
mkfifo "$TMP/fifo"
mkdir "$TMP/ordner"
run 0 "" "found" "$SUCHE" -k "$CAT" cpu
run 1 "" "nothing found" "$SUCHE" -k "$CAT" xyz
run 1 "" "an empty word" "$SUCHE" -k "$CAT" ""
run 1 "" "a character Windows-1252 lacks" "$SUCHE" -k "$CAT" 中
run 2 "Unbekannte Option „-x“" "unknown short option" "$SUCHE" -x cpu
run 2 "Unbekannte Option „--genauer“" "unknown long option" "$SUCHE" --genauer cpu
run 2 "braucht einen Dateinamen" "-k without a file" "$SUCHE" cpu -k
run 2 "Ungültiger Wert „bunt“" "--farbe=bunt" "$SUCHE" --farbe=bunt cpu
run 2 "Kein Suchwort angegeben" "no word" "$SUCHE" -k "$CAT"
run 2 "nicht gefunden" "missing catalogue" "$SUCHE" -k "$TMP/fehlt.ini" cpu
run 2 "ist keine Datei" "a folder as catalogue" "$SUCHE" -k "$TMP/ordner" cpu
run 2 "ist keine Datei" "a FIFO as catalogue, nobody writing" "$SUCHE" -k "$TMP/fifo" cpu
run 2 "ist keine Datei" "a device as catalogue" "$SUCHE" -k /dev/zero cpu
run 2 "nicht gefunden" "TARVISTO_KATALOG naming a missing file" env TARVISTO_KATALOG="$TMP/fehlt" "$SUCHE" cpu
run 2 "Fehler beim Schreiben" "a full disk" sh -c "exec '$SUCHE' -k '$CAT' cpu >/dev/full"
run 0 "" "--hilfe" "$SUCHE" --hilfe
grep -q "^Aufruf: tarvisto-suche" "$TMP/out" || fail "--hilfe prints the usage"
run 0 "" "--help" "$SUCHE" --help
run 0 "" "-h" "$SUCHE" -h
run 0 "" "--version" "$SUCHE" --version
grep -q "^tarvisto-suche [0-9]" "$TMP/out" || fail "--version prints the version"
if [ "$(id -u)" != 0 ]; then
    cp "$CAT" "$TMP/gesperrt.ini"
    chmod 000 "$TMP/gesperrt.ini"
    run 2 "kann nicht gelesen werden" "an unreadable catalogue" "$SUCHE" -k "$TMP/gesperrt.ini" cpu
fi

# Where the catalogue comes from: -k, else TARVISTO_KATALOG, else the user's own.
mkdir -p "$TMP/home/.local/share/tarvisto/Einstellungen"
printf 'EIGEN\r\nder eigene\r\n' >"$TMP/home/.local/share/tarvisto/Einstellungen/Abkürzungen.ini"
expect_eq "$(env -u XDG_DATA_HOME HOME="$TMP/home" "$SUCHE" eigen | cut -f1)" EIGEN "the user's own catalogue"
expect_eq "$(env HOME="$TMP/home" TARVISTO_KATALOG="$CAT" "$SUCHE" vcpu | cut -f1)" VCPU "TARVISTO_KATALOG before it"
expect_eq "$(env HOME="$TMP/home" TARVISTO_KATALOG="$TMP/fehlt" "$SUCHE" -k "$CAT" vcpu | cut -f1)" VCPU "-k before both"

# Bad bytes: every byte value, NULs among them; a huge line. A defined end, valid UTF-8 out.
head -c 3000000 /dev/urandom >"$TMP/zufall.ini"
for word in a e 0 Ä; do
    rc=0
    timeout 30 "$SUCHE" -k "$TMP/zufall.ini" -b "$word" >"$TMP/zufall.out" 2>"$TMP/err" || rc=$?
    [ "$rc" = 0 ] || [ "$rc" = 1 ] || fail "random bytes, '$word': exit code $rc"
    iconv -f UTF-8 -t UTF-8 "$TMP/zufall.out" >/dev/null || fail "random bytes, '$word': output is not UTF-8"
done
log "ok: random bytes give a defined end and UTF-8"
{
    printf 'LANG'
    head -c 60000000 /dev/zero | tr '\0' 'X'
    printf 'CPU\r\nriesig\r\nCPU\r\nnormal\r\n'
} >"$TMP/riesig.ini"
run 0 "" "a 60 MB line" "$SUCHE" -k "$TMP/riesig.ini" -g cpu
expect_eq "$(cat "$TMP/out")" "$(printf 'CPU\tnormal')" "a 60 MB line: the entries after it"

# A file cut short under the mapped scan: a message, not a crash.
run 2 "kann nicht gelesen werden" "a file shorter than its size said" \
    env LD_PRELOAD="${TARVISTO_SHRUNK_FILE:?}" "$SUCHE" -k "$BUNDLED" cpu

# --- bash completion: the options, the values of --farbe, file names after -k ---
# complete_words WORDS...: what the completion offers for the last word.
complete_words() {
    bash --norc --noprofile -c '
        source "$1"; shift
        COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
        _tarvisto_suche
        printf "%s\n" "${COMPREPLY[@]}"' complete "$SOURCE/suche/tarvisto-suche.bash-completion" "$@" |
        sort | tr '\n' ' '
}
expect_eq "$(complete_words tarvisto-suche --g)" "--genau " "completion: a long option"
expect_eq "$(complete_words tarvisto-suche -)" "--beschreibung --farbe= --genau --help --hilfe --katalog --version -b -g -h -k " \
    "completion: every option"
expect_eq "$(complete_words tarvisto-suche --farbe=i)" "immer " "completion: --farbe=WANN"
expect_eq "$(complete_words tarvisto-suche --farbe n)" "nie " "completion: --farbe WANN"
expect_eq "$(cd "$TMP" && complete_words tarvisto-suche -k katalog.i)" "katalog.ini " "completion: a file after -k"

# --- on a terminal: tmux, 60 columns ---
# term NAME ENV... -- ARGS...: runs tarvisto-suche in a fresh tmux window, waits for it to end,
# keeps the screen as NAME.txt (plain) and NAME.ansi (with colours); prints the plain screen.
term() {
    local name=$1 envs=()
    shift
    while [ "$1" != "--" ]; do
        envs+=("$1")
        shift
    done
    shift
    # A server of its own for each run.
    local socket="$TMP/tmux-$name" marker="$TMP/$name.done"
    tmux -S "$socket" -f /dev/null new-session -d -x 60 -y 24 \
        "env ${envs[*]} '$SUCHE' $*; echo \$? >'$marker'; sleep 600"
    local end
    end=$(deadline)
    until [ -s "$marker" ]; do
        [ "$(date +%s)" -lt "$end" ] || fail "$name: the program did not end in the terminal"
        sleep 0.05
    done
    tmux -S "$socket" capture-pane -p >"$ARTIFACTS/$name.txt"
    tmux -S "$socket" capture-pane -p -e >"$ARTIFACTS/$name.ansi"
    tmux -S "$socket" kill-server
    expect_eq "$(cat "$marker")" 0 "$name: exit code on the terminal"
    sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' "$ARTIFACTS/$name.txt"
}
ESC=$'\e'
screen=$(term colour TARVISTO_KATALOG="'$SCREEN_CAT'" -- cpu)
expected="CPU – Central Processing Unit – Hauptprozessor eines
      Computers
CPU-CACHE – CPU-Cache – Zwischenspeicher im Prozessor für
            häufig benötigte Daten und Befehle"
expect_eq "$screen" "$expected" "terminal: ABK – Beschreibung, wrapped under the description"
grep -qF "${ESC}[1m${ESC}[31mCPU${ESC}[0m" "$ARTIFACTS/colour.ansi" ||
    fail "terminal: the whole abbreviation CPU is not shown bold red ($(cat -v "$ARTIFACTS/colour.ansi"))"
grep -qF "${ESC}[1m${ESC}[31mCPU${ESC}[39m-CACHE" "$ARTIFACTS/colour.ansi" ||
    fail "terminal: only the found part of CPU-CACHE is red ($(cat -v "$ARTIFACTS/colour.ansi"))"
log "ok: terminal: the found part is highlighted"
term no_color NO_COLOR=1 TARVISTO_KATALOG="'$SCREEN_CAT'" -- cpu >/dev/null
grep -q "$ESC" "$ARTIFACTS/no_color.ansi" && fail "terminal: NO_COLOR still coloured"
log "ok: terminal: NO_COLOR switches colour off"
term nie TARVISTO_KATALOG="'$SCREEN_CAT'" -- --farbe=nie cpu >/dev/null
grep -q "$ESC" "$ARTIFACTS/nie.ansi" && fail "terminal: --farbe=nie still coloured"
log "ok: terminal: --farbe=nie"
term immer NO_COLOR=1 TARVISTO_KATALOG="'$SCREEN_CAT'" -- --farbe=immer cpu >/dev/null
grep -qF "${ESC}[31mCPU" "$ARTIFACTS/immer.ansi" || fail "terminal: --farbe=immer over NO_COLOR"
log "ok: terminal: --farbe=immer wins over NO_COLOR"
screen=$(term beschreibung TARVISTO_KATALOG="'$SCREEN_CAT'" -- -b glasfaseranschluss)
grep -q "^FTTH – Fiber To The Home – Glasfaseranschluss bis in die" <<<"$screen" ||
    fail "terminal: -b shows FTTH ($screen)"
grep -qF "${ESC}[31mGlasfaseranschluss" "$ARTIFACTS/beschreibung.ansi" ||
    fail "terminal: -b highlights the found part of the description"
log "ok: terminal: -b finds and highlights in the description"
log passed

#!/usr/bin/env bash
# The game and the sample folder's writer on bad input, as a new or a hostile user gives it: each
# damaged or missing file of the title folder gets its line naming the file and the cause and the
# run ends by itself (an effect binder cut short, a damaged key configuration table, under which
# the default key map still plays the story, a regulation under the wrong key, a removed font or
# shader folder); a folder given as the input file and a run report path where no file can be
# written exit 2 with their line before the first frame; both programs print their options (the
# text README shows) for --help and -h and make nothing, and the writer refuses an option it
# does not know. HOME and XDG_* point into a temporary folder.
# Usage: Greyvault2BadInput.sh MAKE_TITLE_FOLDER GREYVAULT2
set -u
make_title="$(realpath "$1")"
game="$(realpath "$2")"
root="$(cd "$(dirname "$0")/../.." && pwd)"
input="$root/tools/MakeTitleFolder/SampleWorld.input"
work="$(mktemp -d /tmp/greyvault2-badinput-XXXXXX)"
trap 'rm -rf "$work"' EXIT
last=""
fail() { echo "bad input: $*" >&2; if [ -n "$last" ]; then echo "--- output ---" >&2; cat "$last" >&2; fi; exit 1; }

"$make_title" "$work/sample" || fail "cannot make the title folder"
# report_of FILE FIELD: the field's JSON value ("missing" when absent).
report_of() { python3 -c 'import json, sys
value = json.load(open(sys.argv[1]))
for key in sys.argv[2].split("."):
    value = value[key]
print(json.dumps(value))' "$1" "$2" 2>/dev/null || echo missing; }
# copy NAME: a fresh copy of the sample folder at $work/NAME.
copy() { rm -rf "$work/$1"; cp -r "$work/sample" "$work/$1" || fail "cannot copy the title folder"; }
# run NAME FRAMES [OPTIONS...]: the game on $work/NAME with its own user folders, its output in
# $work/NAME.txt and its report in $work/NAME.json; sets $status.
run() {
  local name="$1" frames="$2" base="$work/$1-user"
  shift 2
  # Each play's end writes a save of some megabytes: only the latest run's user folders stay.
  rm -rf "$work"/*-user
  mkdir -p "$base/home" "$base/config" "$base/runtime"
  chmod 700 "$base/runtime"
  last="$work/$name.txt"
  HOME="$base/home" XDG_CONFIG_HOME="$base/config" XDG_RUNTIME_DIR="$base/runtime" \
  PLAT_INSTANCE_LOCK="$base/runtime/instance.lock" \
    timeout 120 "$game" --frames "$frames" --clock virtual --title-dir "$work/$name" \
    --report "$work/$name.json" "$@" >"$last" 2>&1
  status=$?
}
# failed_line NAME PATH: the one "failed to load" line of PATH in NAME's output.
failed_line() { grep -x "Greyvault2: Resources: $2 failed to load: .*" "$work/$1.txt"; }
# listed NAME PATH: whether PATH is in NAME's resources.failedPaths.
listed() { python3 -c 'import json, sys
sys.exit(0 if sys.argv[2] in json.load(open(sys.argv[1]))["resources"]["failedPaths"] else 1)' "$work/$1.json" "$2"; }

# An effect binder cut after its compression header, anywhere inside its data: the run (through
# the title's walk to the play, which loads the binder) ends, and the binder is a failed load with
# its line.
effect="sfx/sfx9999.ffxbnd.dcx"
for length in 76 150 250; do
  copy "cut$length"
  head -c "$length" "$work/sample/$effect" >"$work/cut$length/$effect"
  run "cut$length" 912 --input "$input"
  [ "$status" = 0 ] || fail "exit status $status with the effect binder cut to $length bytes"
  [ "$(failed_line "cut$length" "title:/$effect")" = "Greyvault2: Resources: title:/$effect failed to load: its compressed data is damaged or cut short" ] \
    || fail "no one line for the binder cut to $length bytes"
  listed "cut$length" "title:/$effect" || fail "the binder cut to $length bytes is not among the failed paths"
  [ "$(report_of "$work/cut$length.json" resources.failed)" -ge 1 ] || fail "no failed load with the binder cut to $length bytes"
done

# A key configuration table cut to 40 bytes or replaced by other bytes fails its row checks: one
# line names it, it is among the failed paths, and the default key map plays the shipped input's
# whole story (the fight, the rest and its save).
for damage in cut garbage; do
  copy "keys-$damage"
  table="$work/keys-$damage/param/KeyConfigParam.param"
  if [ "$damage" = cut ]; then
    head -c 40 "$work/sample/param/KeyConfigParam.param" >"$table"
  else
    python3 -c 'import sys; sys.stdout.buffer.write(bytes((i * 37 + 11) % 256 for i in range(300)))' >"$table"
  fi
  run "keys-$damage" 2072 --input "$input"
  [ "$status" = 0 ] || fail "exit status $status with a $damage key configuration"
  grep -q -x "Greyvault2: Resources: title:/param/KeyConfigParam.param failed to load: the table fails its checks; the default key map takes its place" \
    "$work/keys-$damage.txt" || fail "no line for the $damage key configuration"
  listed "keys-$damage" "title:/param/KeyConfigParam.param" || fail "the $damage key configuration is not among the failed paths"
  [ "$(report_of "$work/keys-$damage.json" enemyDead)" = true ] && [ "$(report_of "$work/keys-$damage.json" playerRested)" = 1 ] \
    && [ "$(report_of "$work/keys-$damage.json" save.saves)" = 1 ] \
    || fail "with a $damage key configuration the story did not play (enemy dead $(report_of "$work/keys-$damage.json" enemyDead), rests $(report_of "$work/keys-$damage.json" playerRested))"
done

# A regulation under another key: the first failed load named is the regulation, saying that its
# key does not open it.
copy wrong-key
printf '0123456789abcdef0123456789abcdef\n' >"$work/wrong-key/RegulationKey.txt"
run wrong-key 30
[ "$status" = 0 ] || fail "exit status $status with the wrong regulation key"
first=$(grep -m1 "^Greyvault2: Resources: " "$work/wrong-key.txt")
[ "$first" = "Greyvault2: Resources: title:/enc_regulation.bnd.dcx failed to load: the regulation key does not open the regulation (a wrong key, or damaged bytes)" ] \
  || fail "the first failed load is not the regulation's with its cause: $first"

# The start-up's draw inputs: a removed font folder or shader folder is named, file by file (the
# decals' shaders load with the play, after the title's walk).
copy no-font
rm -rf "$work/no-font/font"
run no-font 30
[ "$status" = 0 ] || fail "exit status $status without the font folder"
listed no-font "title:/font/Vertex.fxo" && failed_line no-font "title:/font/Vertex.fxo" >/dev/null \
  || fail "the missing font shader is not named"
copy no-shader
rm -rf "$work/no-shader/shader"
run no-shader 912 --input "$input"
[ "$status" = 0 ] || fail "exit status $status without the shader folder"
for path in FlverShader.bnd Filter.bnd Simple/Simple_V.fxo Simple/Simple_Color_F.fxo Decal.bnd SfxShader.bnd; do
  listed no-shader "title:/shader/$path" && failed_line no-shader "title:/shader/$path" >/dev/null \
    || fail "the missing shader/$path is not named"
done

# A folder as the input file, and a run report that cannot be written: exit 2 with the line,
# before the start-up's first milestone.
copy options
run options 5 --input "$work"
[ "$status" = 2 ] || fail "a folder as the input file exited $status"
grep -q -x "Greyvault2: cannot read the input file \"$work\": it is a folder" "$work/options.txt" \
  || fail "no line for the folder given as the input file"
for target in "$work/no-such-folder/report.json" "$work"; do
  user="$work/options-user"
  last="$work/report.txt"
  HOME="$user/home" XDG_CONFIG_HOME="$user/config" XDG_RUNTIME_DIR="$user/runtime" \
  PLAT_INSTANCE_LOCK="$user/runtime/instance.lock" \
    timeout 60 "$game" --frames 5 --clock virtual --title-dir "$work/options" --report "$target" >"$last" 2>&1
  status=$?
  [ "$status" = 2 ] || fail "the run report $target exited $status"
  grep -q "^Greyvault2: cannot write the run report \"$target\": " "$last" || fail "no line for the run report $target"
  ! grep -q "pre-initialised" "$last" || fail "the run with the report $target started"
done

# Both programs print their options, README's text, and make nothing; the writer refuses an
# option it does not know and makes no folder of it.
readme_block() { python3 -c 'import sys
lines = open(sys.argv[1]).read().split("\n")
start = next(i for i, line in enumerate(lines) if line.endswith("`" + sys.argv[2] + " --help` prints:"))
block = []
for line in lines[start + 2:]:
    if line and not line.startswith("    "):
        break
    block.append(line[4:])
while block and block[-1] == "":
    block.pop()
print("\n".join(block))' "$root/README.md" "$1"; }
empty="$work/empty"
for program in Greyvault2 MakeTitleFolder; do
  binary="$game"
  [ "$program" = MakeTitleFolder ] && binary="$make_title"
  expected=$(readme_block "$program") || fail "README shows no options of $program"
  for option in --help -h; do
    rm -rf "$empty"
    mkdir -p "$empty/cwd" "$empty/home" "$empty/config" "$empty/runtime"
    last="$empty.txt"
    (cd "$empty/cwd" && HOME="$empty/home" XDG_CONFIG_HOME="$empty/config" XDG_RUNTIME_DIR="$empty/runtime" \
      timeout 60 "$binary" "$option" >"$last" 2>&1)
    status=$?
    [ "$status" = 0 ] || fail "$program $option exited $status"
    [ "$(cat "$last")" = "$expected" ] || fail "$program $option does not print README's options"
    [ -z "$(find "$empty" -mindepth 2)" ] || fail "$program $option made $(find "$empty" -mindepth 2 | head -1)"
  done
done
rm -rf "$empty"
mkdir -p "$empty"
(cd "$empty" && "$make_title" --frob folder >"$work/frob.txt" 2>&1)
status=$?
last="$work/frob.txt"
[ "$status" = 2 ] || fail "MakeTitleFolder --frob exited $status"
grep -q -x "MakeTitleFolder: unknown option --frob" "$work/frob.txt" || fail "no line for the unknown option"
[ -z "$(ls -A "$empty")" ] || fail "MakeTitleFolder --frob made $(ls -A "$empty")"
echo "bad input: ok"

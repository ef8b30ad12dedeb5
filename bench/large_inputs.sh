#!/usr/bin/env bash
# Runs kw52917 on large and hostile inputs generated in a scratch folder and prints, per case,
# the exit status, the wall time, the peak resident memory and the first line of the message:
# documents of 100 000 rows, a language file of 50 MB, a CSV file of 1 000 000 lines, an
# S-record firmware of 64 MB, XML nested a million deep, invalid UTF-8 and NUL bytes, and links
# to a device, a pipe and themselves where documents are expected, and the worst cases under the
# read limits.
# Usage: bench/large_inputs.sh [BUILD_DIR]   (a Release build; needs GNU time)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cli="$build/dist/kw52917"
[ -x "$cli" ] || { echo "missing $cli: cmake -S . -B $build -DCMAKE_BUILD_TYPE=Release && cmake --build $build -j2 --target kw52917" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "needs GNU time (apt-get install time)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cli=$(realpath "$cli")

# A project of the device without Ethernet port whose four tables have `rows` rows each.
table_project() {
  local dir=$1 rows=$2
  mkdir -p "$dir/bin"
  printf '<Par_Gen><Select_Device>Device Without Ethernet Port</Select_Device><CANType>0</CANType></Par_Gen>' >"$dir/ParGen.xml"
  for list in RCobDef TCobDef; do
    awk -v n="$rows" 'BEGIN { printf "<COBID>"; for (i = 0; i < n; i++) printf "<row CobID=\"%d\" Dimensin=\"8\" CobType=\"2.0A (11 bits)\" RTR=\"N\" Mnemonic=\"frame %d\"/>", i % 2048, i; printf "</COBID>" }' >"$dir/$list.xml"
  done
  for map in RInfoCob TInfoCob; do
    awk -v n="$rows" -v root="$map" 'BEGIN { printf "<%s>", root; for (i = 0; i < n; i++) printf "<row Index=\"%d\" NrPdo=\"%d\" PosComp=\"33\" Send_on_Write=\"0\"/>", i % 65536, i % 250 + 1; printf "</%s>", root }' >"$dir/$map.xml"
  done
}

echo "generating inputs in $work ..."
table_project "$work/Rows100k" 100000
cp -r "$work/Rows100k" "$work/Rows100kCsv"
awk 'BEGIN { for (i = 0; i < 800; i++) printf "STR%d = \xc2\xb6%s\xc2\xb6\n", i, "Text"; for (i = 0; length_done < 52428800; i++) { line = sprintf("STR%d = \xc2\xb6", i % 800); for (k = 0; k < 20; k++) line = line "Uebersetzung " i " "; line = line "\xc2\xb6\n"; printf "%s", line; length_done += length(line) } }' >"$work/Big.lng"
awk 'BEGIN { print "Index MODBUS;Index CAN Frame;High Byte;Low Byte;"; for (i = 0; i < 1000000; i++) printf "%d;%d;2;1;\r\n", i % 70000, i % 300 + 1 }' >"$work/big.csv"
# The most lines that fit under the read limit: 30 million lines of one bad field each, and a
# language file of 60 million empty lines.
awk 'BEGIN { print "Index MODBUS;Index CAN Frame;High Byte;Low Byte;"; for (i = 0; i < 30000000; i++) print "x" }' >"$work/bad.csv"
head -c 60000000 /dev/zero | tr '\0' '\n' >"$work/Lines.lng"
# S2 records of 32 bytes over the 16 MiB of 24-bit addresses, then S3 records on above them,
# until the text is 64 MB; both bank ranges are among them.
awk 'function rec(type, a, nb,   line, sum, i, v) {
       v = int(a / 32) % 256; sum = (nb + 33); line = sprintf("S%s%02X", type, nb + 33)
       for (i = nb - 1; i >= 0; i--) { b = int(a / 256 ^ i) % 256; sum += b; line = line sprintf("%02X", b) }
       for (i = 0; i < 32; i++) line = line sprintf("%02X", v)
       sum += 32 * v
       return line sprintf("%02X", 255 - sum % 256)
     }
     BEGIN { print "S00600004844521B"; size = 0
       for (a = 0; size < 67108864; a += 32) { l = (a < 16777216) ? rec("2", a, 3) : rec("3", a, 4); printf "%s\r\n", l; size += length(l) + 2 }
       print "S9030000FC" }' >"$work/Big.sx"
head -c 16384 /dev/urandom >"$work/Rows100k/bin/bank1.bin"
head -c 16384 /dev/urandom >"$work/Rows100k/bin/bank2.bin"

mkdir -p "$work/Nested"
awk 'BEGIN { for (i = 0; i < 499999; i++) printf "<a>"; for (i = 0; i < 499999; i++) printf "</a>" }' >"$work/Nested/RCobDef.xml"
mkdir -p "$work/Nested1M"
awk 'BEGIN { for (i = 0; i < 1000000; i++) printf "<a>"; for (i = 0; i < 1000000; i++) printf "</a>" }' >"$work/Nested1M/RCobDef.xml"
awk 'BEGIN { for (i = 0; i < 1000000; i++) printf "<a>" }' >"$work/Nested/TCobDef.xml"

mkdir -p "$work/Tiny"
awk 'BEGIN { printf "<COBID>"; for (i = 0; i < 4194000; i++) printf "<a/>"; printf "</COBID>" }' >"$work/Tiny/RCobDef.xml"
mkdir -p "$work/Tiny1M"
awk 'BEGIN { printf "<COBID>"; for (i = 0; i < 999998; i++) printf "<a/>"; printf "</COBID>" }' >"$work/Tiny1M/RCobDef.xml"
mkdir -p "$work/Garbage"
head -c 1048576 /dev/urandom >"$work/Garbage/RCobDef.xml"
printf '<COBID><row CobID="\xff\xfe\xc3\x28" Dimensin="8\x00" Mnemonic="\xed\xa0\x80"/></COBID>' >"$work/Garbage/TCobDef.xml"
printf '<RInfoCob>\x00<row Index="1" NrPdo="1" PosComp="33"/></RInfoCob>' >"$work/Garbage/RInfoCob.xml"

mkdir -p "$work/Links/bin"
ln -s /dev/zero "$work/Links/RCobDef.xml"
mkfifo "$work/Links/TCobDef.xml"
ln -s RInfoCob.xml "$work/Links/RInfoCob.xml"
mkdir -p "$work/ZeroImage/bin"
ln -s /dev/zero "$work/ZeroImage/bin/bank1.bin"
ln -s /dev/zero "$work/zero.lng"
ln -s /dev/zero "$work/zero.csv"

printf '%-42s %5s %8s %9s  %s\n' "case" "exit" "seconds" "peak MB" "first line of the message"
run() {
  local name=$1
  shift
  local status=0
  /usr/bin/time -f '%e %M' -o "$work/time" "$@" >"$work/out" 2>"$work/err" </dev/null || status=$?
  read -r seconds kb < <(tail -n 1 "$work/time")
  local message
  message=$(head -c 100 "$work/err" | head -n 1)
  [ -n "$message" ] || message=$(head -c 100 "$work/out" | head -n 1)
  printf '%-42s %5s %8s %9.1f  %s\n' "$name" "$status" "$seconds" \
    "$(awk -v kb="$kb" 'BEGIN { print kb / 1024 }')" "$message"
}

run "check, 4 tables of 100000 rows" "$cli" check "$work/Rows100k"
run "compile, 4 tables of 100000 rows" "$cli" compile "$work/Rows100k"
run "export-csv, map of 100000 rows" "$cli" export-csv "$work/Rows100k" rx "$work/out.csv"
run "import-csv, 1000000 lines" "$cli" import-csv "$work/Rows100kCsv" rx "$work/big.csv"
run "import-csv, 30000000 bad lines (60 MB)" "$cli" import-csv "$work/Rows100kCsv" tx "$work/bad.csv"
run "strings --lang, 50 MB language file" "$cli" strings --lang "$work/Big.lng"
run "strings --lang, 60000000 empty lines" "$cli" strings --lang "$work/Lines.lng"
run "patch-firmware, 64 MB S-record file" "$cli" patch-firmware "$work/Rows100k" "$work/Big.sx"
run "  (its output, in bytes)" stat -c %s "$work/Rows100k/New_Big.sx"
run "check, XML nested 499999 deep" "$cli" check "$work/Nested"
run "check, XML nested 1000000 deep" "$cli" check "$work/Nested1M"
run "check, 999998 empty elements (1000000 tags)" "$cli" check "$work/Tiny1M"
run "check, 4194000 empty elements (16 MiB)" "$cli" check "$work/Tiny"
run "check, random bytes, invalid UTF-8, NUL" "$cli" check "$work/Garbage"
run "compile, random bytes, invalid UTF-8, NUL" "$cli" compile "$work/Garbage"
run "check, links to /dev/zero, a pipe, a loop" "$cli" check "$work/Links"
run "compile, links to /dev/zero, a pipe, a loop" "$cli" compile "$work/Links"
run "strings --lang, link to /dev/zero" "$cli" strings --lang "$work/zero.lng"
run "import-csv, link to /dev/zero" "$cli" import-csv "$work/Rows100kCsv" tx "$work/zero.csv"
run "dump, bank1.bin linked to /dev/zero" "$cli" dump "$work/ZeroImage/bin/bank1.bin"
run "dbc-list, /dev/zero" "$cli" dbc-list /dev/zero

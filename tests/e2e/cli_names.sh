#!/usr/bin/env bash
# zxft.exe takes names outside the ANSI code page (Cyrillic, Greek, CJK)
# and expands the wildcards the Windows shell leaves to it: an image in a
# Cyrillic folder, `import диск.raw *.tap` storing every tape in the order a
# directory listing gives their names (upper case, code unit by code unit),
# the output lines naming the PC files in UTF-8 as the native zxft does,
# and an export into a Cyrillic folder that it makes, with the names
# checked on disk. A quoted name is taken as typed.
#   tests/e2e/cli_names.sh WINDOWS_BUILD_FOLDER NATIVE_ZXFT
set -uo pipefail
. "$(dirname "$0")/helpers/lib.sh" "${1:-}" "${2:-}"
e2e_need_zxft
need zmakebas

work="$E2E_TMP/files"
folder="$work/Папка"
mkdir -p "$folder"
vol=(--format raw --chs 40/8/32)
# PC file, the tape file's name in it. In the listing's order, which is not
# the byte order (C before b, Greek before Cyrillic before CJK).
order=(b.tap C.tap Βήτα.tap Ракета.tap 東京.tap)
names=(bee cat gamma rocket tokyo)
i=0
for f in "${order[@]}"; do
    printf '10 PRINT "%s"\n' "${names[$i]}" >"$E2E_TMP/p.bas"
    zmakebas -n "${names[$i]}" -o "$folder/$f" "$E2E_TMP/p.bas" || fail "zmakebas failed for $f"
    i=$((i + 1))
done
for image in native.raw диск.raw; do
    truncate -s $((40 * 8 * 32 * 512)) "$folder/$image"
    "$E2E_ZXFT" init "$folder/$image" "${vol[@]}" --yes >"$E2E_TMP/zxft.log" 2>&1 ||
        { cat "$E2E_TMP/zxft.log"; fail "zxft init of $image"; }
done
# The native zxft given the names in that order: what zxft.exe must print,
# first of a rehearsal (--dry-run), then of the import.
(cd "$folder" && "$E2E_ZXFT" import native.raw "${order[@]}" "${vol[@]}" --dry-run) >"$E2E_TMP/native-dry.out" 2>&1 ||
    { cat "$E2E_TMP/native-dry.out"; fail "the native rehearsal"; }
(cd "$folder" && "$E2E_ZXFT" import native.raw "${order[@]}" "${vol[@]}") >"$E2E_TMP/native.out" 2>&1 ||
    { cat "$E2E_TMP/native.out"; fail "the native import"; }

e2e_start_console
# The rehearsal tells what the native one tells and leaves the image as it was.
cp "$folder/диск.raw" "$E2E_TMP/blank.raw"
(cd "$folder" && wzxft import диск.raw '*.tap' "${vol[@]}" --dry-run) >"$E2E_TMP/exe-dry.out" 2>&1 ||
    fail "zxft.exe import диск.raw *.tap --dry-run: $(cat "$E2E_TMP/exe-dry.out")"
diff <(tr -d '\r' <"$E2E_TMP/exe-dry.out") "$E2E_TMP/native-dry.out" ||
    fail "zxft.exe import --dry-run printed other lines than the native rehearsal"
cmp -s "$folder/диск.raw" "$E2E_TMP/blank.raw" || fail "zxft.exe import --dry-run changed the image"
# The pattern as typed in a console in the image's folder.
(cd "$folder" && wzxft import диск.raw '*.tap' "${vol[@]}") >"$E2E_TMP/exe.out" 2>&1 ||
    fail "zxft.exe import диск.raw *.tap: $(cat "$E2E_TMP/exe.out")"
diff <(tr -d '\r' <"$E2E_TMP/exe.out") "$E2E_TMP/native.out" ||
    fail "zxft.exe import with *.tap printed other lines than the native import of the names in order"
cmp -s "$folder/диск.raw" "$folder/native.raw" || fail "the image zxft.exe imported into differs from the native one"

# A pattern behind a Cyrillic folder keeps the folder before each name; a
# pattern in quotes matches nothing and is a name, refused as one.
(cd "$work" && wzxft ls 'Папка\диск.raw' R "${vol[@]}") >"$E2E_TMP/ls.out" 2>&1 ||
    fail "zxft.exe ls Папка\\диск.raw: $(cat "$E2E_TMP/ls.out")"
diff <(tr -d '\r' <"$E2E_TMP/ls.out") <("$E2E_ZXFT" ls "$folder/native.raw" R "${vol[@]}") ||
    fail "zxft.exe ls of the Cyrillic path lists other lines"
(cd "$work" && wzxft import 'Папка\диск.raw' 'Папка\Рак*.tap' "${vol[@]}") >"$E2E_TMP/again.out" 2>&1
grep -q 'Папка\\Ракета.tap' "$E2E_TMP/again.out" ||
    fail "Папка\\Рак*.tap did not give Папка\\Ракета.tap: $(cat "$E2E_TMP/again.out")"
# (wine puts a word with a blank in quotes, as a Windows shell user types it.)
cp "$folder/b.tap" "$folder/my b.tap"
(cd "$folder" && wzxft import диск.raw 'my *.tap' "${vol[@]}") >"$E2E_TMP/quoted.out" 2>&1 &&
    fail "a quoted \"my *.tap\" was expanded: $(cat "$E2E_TMP/quoted.out")"
grep -q 'my \*\.tap' "$E2E_TMP/quoted.out" && ! grep -q 'my b\.tap' "$E2E_TMP/quoted.out" ||
    fail "a quoted \"my *.tap\" is not named as typed: $(cat "$E2E_TMP/quoted.out")"

# Exported into a Cyrillic folder that the export makes: the files under the
# names the native export gives.
(cd "$work" && wzxft export 'Папка\диск.raw' R:0 T:0 --bin -C 'Выход\Ленты' "${vol[@]}") >"$E2E_TMP/export.out" 2>&1 ||
    fail "zxft.exe export -C Выход\\Ленты: $(cat "$E2E_TMP/export.out")"
"$E2E_ZXFT" export "$folder/native.raw" R:0 T:0 --bin -C "$work/native" "${vol[@]}" >/dev/null 2>&1 ||
    fail "the native export"
[ -d "$work/Выход/Ленты" ] || fail "zxft.exe made no folder Выход/Ленты: $(ls "$work")"
diff <(cd "$work/native" && LC_ALL=C ls) <(cd "$work/Выход/Ленты" && LC_ALL=C ls) ||
    fail "zxft.exe exported other names than the native export"
for f in "$work/native"/*; do
    cmp -s "$f" "$work/Выход/Ленты/$(basename "$f")" || fail "$(basename "$f") differs from the native export"
done
echo "PASS: cli names (Cyrillic, Greek and CJK names, *.tap expanded in listing order and rehearsed, a Cyrillic export folder)"

#!/usr/bin/env bash
# The balance simulation writes its table and its picture, and the same seed gives the same
# table, whatever the machine's time zone.
set -u
exe=$1 out=$2
rm -rf "$out"
fail() { echo "FAIL: $*"; exit 1; }

log=$("$exe" simulate --days 2 --seed 5 --out "$out/a" 2>&1) || { echo "$log"; fail "simulate failed"; }
echo "$log" | grep -E "^simulate( summary|:)|^  "
csv=$out/a/progress.csv
[ -f "$csv" ] || fail "no progress.csv"
head -1 "$csv" | grep -q "^profile,day,time,level,honey,diamonds,rooms,nest_level,flower_field_level,species_found,items_found,collections,honey_while_away" ||
    fail "unexpected header: $(head -1 "$csv")"
# One row per session: active 1 a day, casual 3, idle 1.
for expect in active:2 casual:6 idle:2; do
    profile=${expect%%:*} rows=${expect##*:}
    got=$(grep -c "^$profile," "$csv")
    [ "$got" = "$rows" ] || fail "$profile has $got rows, expected $rows"
done
# A progress line per simulated day and profile.
[ "$(grep -c "^simulate [a-z]*: day [12]/2," <<<"$log")" = 6 ] || fail "progress lines missing"
[ "$(head -c 8 "$out/a/progress.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "progress.png is not a PNG"

TZ=America/New_York "$exe" simulate --days 2 --seed 5 --out "$out/b" >/dev/null 2>&1 || fail "second run failed"
cmp "$csv" "$out/b/progress.csv" || fail "the same seed gave another table"
# One profile alone plays as it does among the others.
"$exe" simulate --days 2 --seed 5 --profile casual --out "$out/c" >/dev/null 2>&1 || fail "casual alone failed"
diff <(grep "^casual," "$csv") <(grep "^casual," "$out/c/progress.csv") || fail "casual alone differs"
[ "$(grep -c "^active," "$out/c/progress.csv")" = 0 ] || fail "other profiles in a one-profile table"
echo "simulate wrote both files; the same seed gave the same table"

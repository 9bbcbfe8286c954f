#!/usr/bin/env bash
# The auto-play demo plays an hour of virtual time through the tutorial, gets past level 5,
# buys in the shop, and leaves a save that holds what its summary says.
set -u
exe=$1 data=$2
rm -rf "$data"
out=$("$exe" demo --data "$data" --minutes 60 --seed 1 2>&1) || { echo "$out"; exit 1; }
summary=$(grep "^demo summary:" <<<"$out")
bought=$(grep "^demo bought:" <<<"$out")
echo "$summary"
echo "$bought"
# The number after NAME in a line of "NAME N" fields separated by ", " (or after ": ").
field() { grep -oE "(^|[:,;] )$1 [0-9]+" <<<"$2" | head -1 | grep -oE "[0-9]+$"; }
fail() { echo "FAIL: $*"; exit 1; }
level=$(field level "$summary")
[ -n "$level" ] && [ "$level" -gt 5 ] || fail "level $level"
[ "$(field rooms "$bought")" -gt 0 ] || fail "no room bought"
[ "$(field "nest levels" "$bought")" -gt 0 ] || fail "no nest level bought"
[ "$(field "daily gifts taken" "$bought")" = 1 ] || fail "the daily gift was not taken"
grep -q "全データを保存しました。(Background)" <<<"$out" || fail "no save on exit"
# The demo saved on its way out: the save holds the summary's figures.
for pair in "level:level" "money_money:honey" "room:rooms" "nestLevel:nest level" \
            "groundLevel:flower-field level"; do
    key=${pair%%:*} name=${pair#*:}
    stored=$("$exe" store get "$key" --data "$data")
    [ "$stored" = "$(field "$name" "$summary")" ] || fail "$key is $stored in the save, $(field "$name" "$summary") in the summary"
done
echo "the save holds the summary's level, honey, rooms, nest and flower field"

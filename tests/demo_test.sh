#!/usr/bin/env bash
# The auto-play demo plays an hour of virtual time and gets past level 5.
set -u
exe=$1 data=$2
rm -rf "$data"
out=$("$exe" demo --data "$data" --minutes 60 --seed 1 2>&1) || { echo "$out"; exit 1; }
summary=$(grep "^demo summary:" <<<"$out")
echo "$summary"
level=$(sed -E 's/.*level ([0-9]+).*/\1/' <<<"$summary")
[ -n "$level" ] && [ "$level" -gt 5 ] || exit 1
# The demo saved on its way out: the store holds the level it ended at.
saved=$("$exe" store get level --data "$data") || exit 1
[ "$saved" = "$level" ] || { echo "saved level $saved, the demo ended at $level"; exit 1; }

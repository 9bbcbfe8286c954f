#!/usr/bin/env bash
# Runs one scenario script against a fresh data folder. Beside NAME.script, an optional
# NAME.seed holds store values to start from ("KEY TYPE VALUE" per line) and an optional
# NAME.options holds more command-line options (for example --platform ios).
set -eu
exe=$1 script=$2 data=$3
rm -rf "$data"
mkdir -p "$data"
base=${script%.script}
if [ -f "$base.seed" ]; then
    while read -r key type value; do
        [ -z "$key" ] || [ "${key#\#}" != "$key" ] && continue
        "$exe" store set "$key" "$type" "$value" --data "$data" >/dev/null
    done <"$base.seed"
fi
options=()
[ -f "$base.options" ] && read -r -a options <"$base.options"
cd "$data"
exec "$exe" script "$script" --data "$data" --seed 1 "${options[@]}" "${@:4}"

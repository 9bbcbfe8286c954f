#!/usr/bin/env bash
# Runs one scenario script against a fresh data folder.
set -eu
exe=$1 script=$2 data=$3
rm -rf "$data"
mkdir -p "$data"
cd "$data"
exec "$exe" script "$script" --data "$data" --seed 1

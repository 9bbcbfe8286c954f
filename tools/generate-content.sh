#!/usr/bin/env bash
# Builds the content generator and writes the game's content into Resources/:
# sd/ and hd/ (atlases, title and how-to pictures, bitmap fonts, skeletons) and the sounds.
# Needs: cmake, a C++17 compiler, libcairo2-dev, libpango1.0-dev, fonts-motoya-l-maruberi,
# nlohmann-json3-dev, sox, lame. Same output on every run.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUZZKIN_CONTENT_BUILD:-$root/build-content}
out=${1:-$root/Resources}

echo "[generate] building the generator in $build"
mkdir -p "$build"
cmake -S "$root/tools" -B "$build" -DCMAKE_BUILD_TYPE=Release > "$build/configure.log" 2>&1 ||
    { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j "$(nproc)" > "$build/build.log" 2>&1 ||
    { cat "$build/build.log"; exit 1; }

echo "[generate] drawing pictures, fonts and skeletons into $out"
"$build/buzzkin_content" --frames "$root/tools/frames.txt" --texts "$root/tools/texts.txt" \
    --out "$out" --scan "$root/Classes" --scan "$root/jni"

echo "[generate] synthesising sounds into $out"
"$root/tools/make-sounds.sh" "$out"

echo "[generate] checking the result"
"$build/buzzkin_content_check" --frames "$root/tools/frames.txt" \
    --texts "$root/tools/texts.txt" --res "$out" --scan "$root/Classes" --scan "$root/jni"
echo "[generate] done ($(du -sh "$out" | cut -f1) in $out)"

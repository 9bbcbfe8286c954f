#!/usr/bin/env bash
# `buzzkin play` opens a real window under a virtual display, draws a frame that can be
# captured, and closes cleanly (with a save) when asked to quit.
set -u
exe=$1 data=$2
if [ "${3:-}" = "--inside-display" ]; then
    SDL_AUDIODRIVER=dummy "$exe" play --data "$data" --zoom 1 >"$data/play.log" 2>&1 &
    pid=$!
    for _ in $(seq 1 50); do
        sleep 0.2
        grep -q "全データが保存されました" "$data/play.log" 2>/dev/null && break
    done
    sleep 1
    xwd -root -silent >"$data/frame.xwd"
    kill -TERM "$pid"
    wait "$pid"
    echo "exit $?" >>"$data/play.log"
    exit 0
fi
rm -rf "$data"
mkdir -p "$data"
xvfb-run -a -s "-screen 0 400x560x24" "$0" "$exe" "$data" --inside-display
status=$(tail -1 "$data/play.log")
convert=/usr/bin/convert
[ -x "$convert" ] || convert=convert
colours=$("$convert" "$data/frame.xwd" -format %k info: 2>/dev/null || echo 0)
echo "window: $status, captured frame with $colours colours"
[ "$status" = "exit 0" ] || { cat "$data/play.log"; exit 1; }
# The title screen is a picture, not a blank window.
[ "${colours:-0}" -gt 100 ] || exit 1
grep -q "全データを保存しました。(Background)" "$data/play.log" || { echo "no save on quit"; exit 1; }
# What the phone draws: the OpenGL ES renderer (Mesa provides the context under Xvfb).
grep -q "the window draws with OpenGL ES 2.0" "$data/play.log" || {
    grep "SdlWindow\|window draws" "$data/play.log"
    echo "the window does not draw with OpenGL ES"
    exit 1
}

#!/usr/bin/env bash
# A session played in the real window under a virtual display with synthetic mouse input (the
# start button, the day's gift, the recipe panel and a card, a buzzkin in its room), recorded
# with `buzzkin play --record`, ended by SIGTERM, then replayed headless with
# `buzzkin script --seed`: the two stores must be equal, key by key, and show every tap's effect.
# The window runs at its default zoom, 2, where it draws the large content and the replay the
# small: the game is the same in points.
set -u
exe=$(realpath "$1") dir=$2
seed=7 zoom=2

# Waits (up to 30 s) until the window's log holds TEXT.
wait_for_log() {
    for _ in $(seq 1 150); do
        grep -qF "$1" "$dir/play.log" 2>/dev/null && return 0
        sleep 0.2
    done
    echo "the window never logged: $1"
    return 1
}

# Taps design point (X, Y) of the 320 x 480 frame in the window (origin top left, zoomed).
tap() {
    xdotool mousemove --window "$window" $((zoom * $1)) $((zoom * (480 - $2))) mousedown 1 mouseup 1
}

if [ "${3:-}" = "--inside-display" ]; then
    SDL_AUDIODRIVER=dummy "$exe" play --data "$dir/window" --zoom "$zoom" --seed "$seed" \
        --record "$dir/session.script" >"$dir/play.log" 2>&1 &
    pid=$!
    window=""
    for _ in $(seq 1 150); do
        window=$(xdotool search --pid "$pid" 2>/dev/null | head -1)
        [ -n "$window" ] && break
        sleep 0.2
    done
    [ -n "$window" ] || { echo "no window appeared"; kill -TERM "$pid"; exit 1; }
    # The waits leave each screen time for its entrance; the recording holds whatever the
    # machine's pace made of them.
    wait_for_log "advertisement icon hidden" || { kill -TERM "$pid"; exit 1; }
    sleep 1.5
    tap 160 138  # start
    wait_for_log "ログイン回数" || { kill -TERM "$pid"; exit 1; }
    sleep 2
    tap 160 143  # the day's gift: OK
    sleep 1
    tap 160 81  # the recipe panel
    sleep 1
    tap 46 161  # the first card: a buzzkin is made
    sleep 1
    tap 298 377  # close the panel
    sleep 1
    tap 151 295  # the new buzzkin in its room
    sleep 1
    kill -TERM "$pid"
    wait "$pid"
    echo "exit $?" >>"$dir/play.log"
    exit 0
fi

# Loads store lines (KEY TYPE VALUE) into a data folder.
load_store() {
    while read -r key type value; do
        [ -z "$key" ] || [ "${key#\#}" != "$key" ] && continue
        "$exe" store set "$key" "$type" "$value" --data "$2" >/dev/null || return 1
    done <"$1"
}

rm -rf "$dir"
mkdir -p "$dir/window" "$dir/replay"
# A player past the tutorial with a little honey.
printf '%s\n' "tutorialType int 1" "isExplain bool true" "money_money int 1000" >"$dir/start.seed"
load_store "$dir/start.seed" "$dir/window" || exit 1
started=$(date +%s%N)
xvfb-run -a -s "-screen 0 700x1000x24" "$0" "$exe" "$dir" --inside-display || {
    cat "$dir/play.log"
    exit 1
}
status=$(tail -1 "$dir/play.log")
[ "$status" = "exit 0" ] || { cat "$dir/play.log"; exit 1; }
grep -q "全データを保存しました。(Background)" "$dir/play.log" || { echo "no save on SIGTERM"; exit 1; }

# The recording is complete: it ends with the save SIGTERM made, after the taps' lines.
script="$dir/session.script"
head -1 "$script" | grep -q "^# buzzkin play --record: seed $seed, platform android, frame 320x480$" || {
    echo "no header line"; cat "$script"; exit 1
}
[ "$(tail -1 "$script")" = "background" ] || { echo "the recording is not complete"; cat "$script"; exit 1; }
[ "$(grep -c '^down ' "$script")" -ge 6 ] || { echo "fewer than six touches recorded"; cat "$script"; exit 1; }

# The replay starts from the save the recorder kept beside the script.
[ -f "$dir/session.seed" ] || { echo "no session.seed beside the recording"; exit 1; }
load_store "$dir/session.seed" "$dir/replay" || exit 1
(cd "$dir/replay" && "$exe" script "$script" --data "$dir/replay" --seed "$seed" >"$dir/replay.log" 2>&1) || {
    cat "$dir/replay.log"
    exit 1
}
"$exe" store dump --data "$dir/window" >"$dir/window.dump"
"$exe" store dump --data "$dir/replay" >"$dir/replay.dump"
elapsed_ms=$((($(date +%s%N) - started) / 1000000))
keys=$(wc -l <"$dir/window.dump")
echo "window session and replay in $((elapsed_ms / 1000)).$(printf %03d $((elapsed_ms % 1000))) s:" \
    "$(wc -l <"$script") script lines, $keys stored keys"
diff "$dir/window.dump" "$dir/replay.dump" || { echo "the stores differ"; cat "$script"; exit 1; }
# Every tap did its part: the game was entered, a buzzkin made and then tapped.
for expected in "loginCnt	int	1" "beeData_createListCnt	int	1" "beeData_createList0_touchCnt	int	1"; do
    grep -qF "$expected" "$dir/window.dump" || { echo "missing in the store: $expected"; cat "$script"; exit 1; }
done

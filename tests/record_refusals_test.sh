#!/usr/bin/env bash
# `buzzkin play --record` checks its file before any window opens (there is no display here):
# an existing recording, or the save of one beside it, is refused without --force and left as
# it was; a path that cannot be written is said plainly; with --force the checks pass and only
# the missing display stops it, leaving the old file alone.
set -u
exe=$1 dir=$2
rm -rf "$dir"
mkdir -p "$dir/data"
fail=0
check() {  # check STATUS TEXT args...
    local want=$1 text=$2
    shift 2
    local err status
    err=$(env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$exe" play --data "$dir/data" "$@" 2>&1 >/dev/null)
    status=$?
    if [ "$status" != "$want" ] || ! grep -qF -- "$text" <<<"$err"; then
        echo "play $*: exit $status, stderr '$err'; expected $want and '$text'"
        fail=1
    fi
}
echo "an old recording" >"$dir/old.script"
check 2 "old.script exists (--force replaces it)" --record "$dir/old.script"
check 2 "cannot write $dir/missing/new.script" --record "$dir/missing/new.script"
echo "# an old save" >"$dir/other.seed"
check 2 "other.seed exists (--force replaces it)" --record "$dir/other.script"
[ -e "$dir/other.script" ] && { echo "other.script was made though refused"; fail=1; }
check 2 "no window could be opened" --record "$dir/old.script" --force
check 2 "no window could be opened" --record "$dir/fresh.script"
[ -e "$dir/fresh.script" ] && { echo "fresh.script was left behind without a window"; fail=1; }
[ "$(cat "$dir/old.script")" = "an old recording" ] || { echo "old.script was changed"; fail=1; }
[ $fail = 0 ] && echo "record refusals: all checks passed"
exit $fail

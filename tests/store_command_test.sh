#!/usr/bin/env bash
# `buzzkin store` edits a save and reads it back; bad types and values are refused with exit 2.
set -u
exe=$1 data=$2
rm -rf "$data"
mkdir -p "$data"
fail=0
check() {  # check WANT_STATUS WANT_OUTPUT args...
    local want=$1 out=$2
    shift 2
    local got
    got=$("$exe" store "$@" --data "$data" 2>/dev/null)
    local status=$?
    if [ "$status" != "$want" ] || [ "$got" != "$out" ]; then
        echo "store $*: status $status output '$got', expected $want '$out'"
        fail=1
    fi
}
check 0 "" set money_money int 250
check 0 "" set common_isSound bool false
check 0 "" set common_rate double 1.5
check 0 "" set common_name string "ハニー 1"
check 0 "250" get money_money
check 0 "ハニー 1" get common_name
check 1 "" get missing_key
check 2 "" set money_money int 12abc
check 2 "" set money_money float 1
check 2 "" set common_isSound bool maybe
check 0 "$(printf 'common_isSound\tbool\tfalse\ncommon_name\tstring\tハニー 1\ncommon_rate\tdouble\t1.5\nmoney_money\tint\t250')" dump
check 0 "" delete common_rate
check 1 "" get common_rate
check 2 "" frobnicate
[ $fail = 0 ] && echo "store command: all checks passed"
exit $fail

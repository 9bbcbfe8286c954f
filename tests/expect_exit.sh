#!/usr/bin/env bash
# Runs a command and checks its exit status and that standard error holds a text.
# usage: expect_exit.sh STATUS TEXT command...
set -u
want=$1 text=$2
shift 2
err=$("$@" 2>&1 >/dev/null)
got=$?
if [ "$got" != "$want" ]; then
    echo "exit status $got, expected $want; stderr: $err"
    exit 1
fi
if ! grep -qF -- "$text" <<<"$err"; then
    echo "stderr lacks \"$text\": $err"
    exit 1
fi
echo "exit $got with \"$text\" as expected"

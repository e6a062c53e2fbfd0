#!/usr/bin/env bash
# The "browser binary" that WebKitWebDriver starts: runs the program under
# test and records, for the test, when it started, its process id and its
# exit status. Job control keeps SIGINT and SIGQUIT as the program expects.
set -m
record="${PELORIN_E2E_RECORD:?}"
date +%s%3N > "$record/started-at"
echo "$$" > "$record/launcher-pid"
"${PELORIN_E2E_PROGRAM:?}" "$@" &
child=$!
echo "$child" > "$record/pid"
wait "$child"
status=$?
echo "$status" > "$record/status"
exit "$status"

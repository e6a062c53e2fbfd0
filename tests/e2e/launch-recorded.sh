#!/usr/bin/env bash
# The "browser binary" that WebKitWebDriver starts: runs the program under
# test and records, for the test, when it started, its process id and its
# exit status. Job control keeps SIGINT and SIGQUIT as the program expects
# and starts the program as a terminal starts a job: as the leader of its
# own process group, which its web processes join.
set -m
record="${PELORIN_E2E_RECORD:?}"

# A test polls for these files: each appears whole, by a rename, never
# empty between its creation and its write.
keep() {
  echo "$2" > "$record/.$1.tmp"
  mv "$record/.$1.tmp" "$record/$1"
}

keep started-at "$(date +%s%3N)"
keep launcher-pid "$$"
# A test may preload a checking library into the program alone.
LD_PRELOAD="${PELORIN_E2E_PRELOAD:-}" "${PELORIN_E2E_PROGRAM:?}" "$@" &
child=$!
keep pid "$child"
wait "$child"
status=$?
keep status "$status"
exit "$status"

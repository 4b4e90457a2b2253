#!/usr/bin/env bash
# Runs one stage of the set-up or the build: prints its title, and the command's own output only
# when it fails. Both go to standard error, so that `make run > /dev/null` still shows them.
# Usage: stage.sh TITLE COMMAND...
set -u
echo "==> $1" >&2
shift
output=$("$@" 2>&1) && exit 0
status=$?
printf '%s\n==> Failed with status %s: %s\n' "$output" "$status" "$*" >&2
exit "$status"

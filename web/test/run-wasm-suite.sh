#!/usr/bin/env bash
# Runs one test program of the web build under node. Cases left out here need what a page
# build does not have: child processes (the store crash test kills a child program) or threads.
set -euo pipefail
suite=$1
shift
excluded=(
  'SessionKill.*'          # forks and kills child programs
  '*Thread*'               # starts threads
)
filter=$(IFS=:; echo "${excluded[*]}")
. "$(dirname "$0")/../../scripts/web-env.sh"
exec node --no-experimental-fetch --stack-size=4096 "$suite" --gtest_filter="-$filter" "$@"

#!/usr/bin/env bash
# Runs one test program of the web build under node. Cases left out here need what a page
# build does not have: child processes, threads, a local HTTP server (the test server listens
# on a socket), or file locks between two stores (node's files under wasm have none).
set -euo pipefail
suite=$1
shift
excluded=(
  'SessionKill.*'          # forks and kills child programs
  'StoreKill.*'            # the same, at every disk sync of the child
  '*Thread*'               # starts threads
  'AdvertDownloads.*'      # the pictures come from the local test server
  'AdvertPanels.*'
  'Loader.*'               # packages fetched from the local test server
  'StartUpWithPackages.TheHealthAdviceWaitsForPackagesStillOnTheirWay'  # a slow package from the test server
  'Store.ASecondGameOnTheSameFolderRunsWithoutWriting'    # file locks
  'Store.AStoreLockedAtStartUpIsWaitedForAndNotCalledCorrupt'
)
filter=$(IFS=:; echo "${excluded[*]}")
. "$(dirname "$0")/../../scripts/web-env.sh"
exec node --no-experimental-fetch --stack-size=4096 "$suite" --gtest_filter="-$filter" "$@"

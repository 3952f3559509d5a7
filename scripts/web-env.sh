# Environment for emscripten's tools (sourced by the web scripts).
# A writable cache of emscripten's system libraries inside the repo; an empty EM_FROZEN_CACHE
# (any value, "0" too, would freeze it). Node finds Debian's acorn, which -O2 needs, only
# through NODE_PATH.
arena_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export EM_CACHE=$arena_root/build-web-deps/em-cache
export EM_FROZEN_CACHE=
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

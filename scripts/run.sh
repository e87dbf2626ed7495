#!/usr/bin/env bash
# Installs what is missing, builds the editor and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/tq-runtime-$(id -u)}
"$root/scripts/sound-server.sh"
exec "${TQ_BUILD_DIR:-$root/build}/app/tonequill" "$@"

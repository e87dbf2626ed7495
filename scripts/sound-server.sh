#!/usr/bin/env bash
# Starts a PulseAudio daemon with a null sink when none answers, so playback and
# recording tests meet a real sound server. The sink's monitor is the default source. The
# sink never rewinds: a rewind re-renders the start of a new stream after the monitor has
# already passed that stretch on, so the monitor would miss a stream's first milliseconds.
set -euo pipefail
if pactl info >/dev/null 2>&1; then
  exit 0
fi
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/tq-runtime-$(id -u)}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
flags=(--daemonize=yes --exit-idle-time=-1 --disallow-exit -n
       --load=module-native-protocol-unix --load=module-null-sink\ sink_name=tq_null\ norewinds=1
       --load=module-always-sink)
[[ $(id -u) -eq 0 ]] && flags+=(--system=no)
pulseaudio "${flags[@]}" >/dev/null 2>&1 || true
for _ in $(seq 50); do
  pactl info >/dev/null 2>&1 && break
  sleep 0.1
done
pactl set-default-sink tq_null >/dev/null 2>&1 || true
pactl set-default-source tq_null.monitor >/dev/null 2>&1 || true
pactl info >/dev/null 2>&1 || echo "warning: no PulseAudio server could be started" >&2

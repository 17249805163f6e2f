#!/usr/bin/env bash
# Builds the app and opens it against the local services. Arguments go to the app; all data stays in .local/.
set -euo pipefail
cd "$(dirname "$0")"
preset=${PRESET:-release}

if [[ -z ${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-} ]]; then
    echo "Quillhaven opens a window, and there is no display here." >&2
    exit 1
fi
tools/build.sh "$preset" quillhaven quillhaven-services
bin=build/$preset/bin
mkdir -p .local/services

# Installed events remember the services' address, so the port of the first run is kept.
port=$(cat .local/port 2>/dev/null || echo 0)
# The services hold the lock for as long as they run, so a later run starts them again once they are gone.
exec {lock}>.local/services.lock
if flock -n "$lock"; then
    coproc services { exec "$bin/quillhaven-services" --port "$port" --data .local/services; }
    echo "$services_PID" >.local/services.pid
    read -r origin <&"${services[0]}" || { echo "The local services could not start on port $port." >&2; exit 1; }
    port=${origin##*:}
    echo "$port" >.local/port
fi
exec {lock}>&-

# A second app hands its arguments to the first and ends, so the services stop only with the last app.
stop_services() {
    local app probe
    app=$(head -n 1 .local/home/instance.lock 2>/dev/null) || true
    if [[ -n $app ]] && kill -0 "$app" 2>/dev/null; then
        return
    fi
    exec {probe}>.local/services.lock
    flock -n "$probe" || kill "$(cat .local/services.pid)" 2>/dev/null || true
}
trap stop_services EXIT

"$bin/quillhaven" --home .local/home --service-origin "http://127.0.0.1:$port" "$@"

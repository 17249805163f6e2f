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

# The chat broker, with its store of messages in .local/broker, for the services' chat. Without it, chat is off.
start_broker() {
    local server ports secret
    server=$(PATH=$PATH:/usr/sbin:/usr/local/sbin command -v nats-server) || {
        echo "nats-server is not installed, so attendees cannot chat." >&2
        return 1
    }
    mkdir -p .local/broker
    read -r -a ports < <(python3 -c 'import socket
s=[socket.socket() for _ in range(2)]
[x.bind(("127.0.0.1", 0)) for x in s]
print(*[x.getsockname()[1] for x in s])')
    secret=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
    local folder=$PWD/.local/broker
    cat >"$folder/nats.conf" <<CONF
listen: 127.0.0.1:${ports[0]}
http: 127.0.0.1:${ports[1]}
jetstream { store_dir: "$folder/store" }
pid_file: "$folder/nats.pid"
include users.conf
CONF
    echo "authorization { users = [ { user: \"chat-service\", password: \"$secret\" } ] }" >"$folder/users.conf"
    cat >"$folder/broker.json" <<JSON
{"url": "nats://127.0.0.1:${ports[0]}", "admin_user": "chat-service", "admin_secret": "$secret",
 "users_file": "$folder/users.conf", "pid_file": "$folder/nats.pid", "monitor": "http://127.0.0.1:${ports[1]}"}
JSON
    "$server" -c "$folder/nats.conf" >"$folder/nats.log" 2>&1 &
    echo $! >.local/broker.pid
    for _ in $(seq 100); do
        python3 -c "import socket; socket.create_connection(('127.0.0.1', ${ports[0]}), 0.2)" 2>/dev/null && return 0
        sleep 0.05
    done
    echo "The chat broker did not start; see $folder/nats.log." >&2
    return 1
}

# Installed events remember the services' address, so the port of the first run is kept.
port=$(cat .local/port 2>/dev/null || echo 0)
# The services hold the lock for as long as they run, so a later run starts them again once they are gone.
exec {lock}>.local/services.lock
if flock -n "$lock"; then
    broker=()
    start_broker && broker=(--broker .local/broker)
    coproc services { exec "$bin/quillhaven-services" --port "$port" --data .local/services "${broker[@]}"; }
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
    if ! flock -n "$probe"; then
        kill "$(cat .local/services.pid)" 2>/dev/null || true
        kill "$(cat .local/broker.pid 2>/dev/null)" 2>/dev/null || true
    fi
}
trap stop_services EXIT

"$bin/quillhaven" --home .local/home --service-origin "http://127.0.0.1:$port" "$@"

#!/usr/bin/env bash
# Builds the app and opens it against the local services. Arguments go to the app; all data stays in .local/.
set -euo pipefail
# A push file is named as the caller sees it, from wherever they are.
arguments=()
while (($#)); do
    case $1 in
    --push=[!/]*) arguments+=("--push=$PWD/${1#--push=}") ;;
    --push)
        arguments+=("$1")
        shift
        ((!$#)) && break
        [[ $1 == /* ]] && arguments+=("$1") || arguments+=("$PWD/$1")
        ;;
    *) arguments+=("$1") ;;
    esac
    shift
done
cd "$(dirname "$0")"
preset=${PRESET:-release}

if [[ -z ${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-} ]]; then
    echo "Quillhaven opens a window, and there is no display here." >&2
    exit 1
fi
tools/build.sh "$preset" quillhaven quillhaven-services
bin=build/$preset/bin
mkdir -p .local/services

# Every app that this script opens holds this lock, shared, for as long as it runs. The last to end takes it alone and
# stops the services and the broker; one that starts meanwhile waits for that, and then starts them again.
exec {apps}>.local/apps.lock
flock -s "$apps"

# The chat broker, with its store of messages in .local/broker, for the services' chat. Without it, chat is off. Its
# ports, secret and users stay from one run to the next, as the services' port does, so that an app left open finds it
# again.
start_broker() {
    local server folder=$PWD/.local/broker ports=() secret pid
    server=$(PATH=$PATH:/usr/sbin:/usr/local/sbin command -v nats-server) || {
        echo "nats-server is not installed, so attendees cannot chat." >&2
        return 1
    }
    mkdir -p "$folder"
    # One that outlived the services that it served goes on serving the next.
    pid=$(cat .local/broker.pid 2>/dev/null) || true
    if [[ -n $pid && -s $folder/broker.json ]] && tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline" |
        grep -qF "$server -c $folder/nats.conf"; then
        return 0
    fi
    if [[ ! -s $folder/secret ]]; then
        od -An -N16 -tx1 /dev/urandom | tr -d ' \n' >"$folder/secret"
        echo "authorization { users = [ { user: \"chat-service\", password: \"$(<"$folder/secret")\" } ] }" \
            >"$folder/users.conf"
    fi
    secret=$(<"$folder/secret")
    read -r -a ports 2>/dev/null <"$folder/ports" || true
    for _ in 1 2; do
        if ((${#ports[@]} != 2)); then
            read -r -a ports < <(python3 -c 'import socket
s=[socket.socket() for _ in range(2)]
[x.bind(("127.0.0.1", 0)) for x in s]
print(*[x.getsockname()[1] for x in s])')
        fi
        echo "${ports[*]}" >"$folder/ports"
        cat >"$folder/nats.conf" <<CONF
listen: 127.0.0.1:${ports[0]}
http: 127.0.0.1:${ports[1]}
jetstream { store_dir: "$folder/store" }
pid_file: "$folder/nats.pid"
include users.conf
CONF
        cat >"$folder/broker.json" <<JSON
{"url": "nats://127.0.0.1:${ports[0]}", "admin_user": "chat-service", "admin_secret": "$secret",
 "users_file": "$folder/users.conf", "pid_file": "$folder/nats.pid", "monitor": "http://127.0.0.1:${ports[1]}"}
JSON
        # In a session of its own, so that the end of this terminal's app does not end it. It holds neither lock: the
        # services' lock tells whether they run, and a broker that outlives them must not say they do.
        setsid "$server" -c "$folder/nats.conf" >"$folder/nats.log" 2>&1 {apps}>&- {lock}>&- &
        pid=$!
        echo "$pid" >.local/broker.pid
        for _ in $(seq 200); do
            grep -q "Server is ready" "$folder/nats.log" && return 0
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.05
        done
        # Another program took one of its ports meanwhile: it moves to others.
        grep -q "address already in use" "$folder/nats.log" || break
        ports=()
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
    coproc services { exec setsid "$bin/quillhaven-services" --port "$port" --data .local/services "${broker[@]}" {apps}>&-; }
    echo "$services_PID" >.local/services.pid
    read -r origin <&"${services[0]}" || { echo "The local services could not start on port $port." >&2; exit 1; }
    port=${origin##*:}
    echo "$port" >.local/port
fi
exec {lock}>&-

# A second app on the same home hands its arguments to the first and ends; apps on other homes run beside it. The
# services and the broker stop only with the last app of any home.
stop_services() {
    local probe broker
    flock -n -x "$apps" || return 0
    kill "$(cat .local/services.pid 2>/dev/null)" 2>/dev/null || true
    broker=$(cat .local/broker.pid 2>/dev/null) || true
    [[ -n $broker ]] && kill "$broker" 2>/dev/null || true
    # Gone before the next run looks for them.
    exec {probe}>.local/services.lock
    flock -x "$probe"
    [[ -n $broker ]] && wait "$broker" 2>/dev/null || true
    while [[ -n $broker ]] && kill -0 "$broker" 2>/dev/null; do
        sleep 0.05
    done
}
trap stop_services EXIT

"$bin/quillhaven" --home .local/home --service-origin "http://127.0.0.1:$port" "${arguments[@]}" {apps}>&-

#!/usr/bin/env bash
# Runs the app beside the stand-in web service: starts morvane-service on a free loopback port and
# gives its address to morvane, unless the arguments name a --service already. Stopping the app
# (Ctrl-C, or SIGTERM to this script) stops the service too.
# Usage: scripts/run.sh BIN_DIR [morvane options...]
set -uo pipefail
bin="$1"
shift

for argument in "$@"; do
  if [[ "$argument" == --service || "$argument" == --service=* ]]; then
    exec "$bin/morvane" "$@"
  fi
done

address_file="$(mktemp)"
service=""
app=""
stop_all() {
  [ -n "$app" ] && kill -TERM "$app" 2>/dev/null
  [ -n "$service" ] && kill -TERM "$service" 2>/dev/null
}
trap stop_all INT TERM
trap 'stop_all; wait 2>/dev/null; rm -f "$address_file"' EXIT

"$bin/morvane-service" --port 0 >"$address_file" &
service=$!
url=""
for _ in $(seq 100); do
  url="$(sed -n 's/^Service: //p' "$address_file")"
  [ -n "$url" ] && break
  if ! kill -0 "$service" 2>/dev/null; then
    echo "run: the stand-in web service did not start" >&2
    exit 1
  fi
  sleep 0.1
done
if [ -z "$url" ]; then
  echo "run: the stand-in web service printed no address" >&2
  exit 1
fi
echo "Web service (local stand-in): $url"

# In the background so that this script hears Ctrl-C and stops both.
"$bin/morvane" --service "$url" "$@" &
app=$!
wait "$app"
status=$?
# A signal interrupts the first wait; the app is then on its way out.
kill -0 "$app" 2>/dev/null && wait "$app"
exit "$status"

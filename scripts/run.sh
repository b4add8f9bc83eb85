#!/usr/bin/env bash
# Runs the app as a newcomer meets it: starts morvane-service (the stand-in web service) on a free
# loopback port, the Today widget (forecaster) on the same container, and morvane with the
# service's address and the widget's page beside the phone. Arguments the app is given decide what
# is left out: a --service of their own starts no stand-in, a --widget-page of their own no widget,
# --help only prints the app's options. Stopping the app (Ctrl-C, or SIGTERM to this script) stops
# the others too.
#
# DATA=DIR (in the environment) keeps this copy's data apart from every other's: the app's
# container is DIR/container and the stand-in's database DIR/service.sqlite. Without it the app and
# the widget use the default container and the stand-in its default database, which every copy
# started without DATA shares. WIDGET=no starts the app without the widget beside it.
#
# MAKE_PID=PID (set by `make run`): make passes a SIGINT sent to it alone (an IDE's stop button,
# `kill -INT`) on to no one and waits for this script, so the script watches make instead: make
# stops catching SIGINT as it begins to stop on one, and this script then stops everything too.
# Usage: [DATA=DIR] [WIDGET=no] [MAKE_PID=PID] scripts/run.sh BIN_DIR [morvane options...]
set -uo pipefail
bin="$1"
shift

# The values of the options the helpers need too ("--name value" and "--name=value" alike).
option_value() {
  local name="$1" found="" previous=""
  shift
  for argument in "$@"; do
    [ "$previous" == "$name" ] && found="$argument"
    [[ "$argument" == "$name="* ]] && found="${argument#"$name="}"
    previous="$argument"
  done
  printf '%s' "$found"
}
has_option() {
  local name="$1"
  shift
  for argument in "$@"; do
    [[ "$argument" == "$name" || "$argument" == "$name="* ]] && return 0
  done
  return 1
}

if has_option --help "$@" || has_option -h "$@"; then
  exec "$bin/morvane" --help
fi

app_arguments=()
service_arguments=()
# The stand-in's port is noted beside its database ("PORT PID", the stand-in that holds it), so that
# it comes back on the same port and a second copy started on its address (--service) finds it
# again after this copy restarts. Copies sharing a database share the note: while another copy's
# stand-in holds the noted port, this copy takes any free one and leaves the note to that copy.
port_file="${XDG_DATA_HOME:-$HOME/.local/share}/morvane-service/service.port"
data="$(option_value --data "$@")"
if [ -n "${DATA:-}" ]; then
  mkdir -p "$DATA" || exit 1
  service_arguments+=(--database "$DATA/service.sqlite")
  port_file="$DATA/service.port"
  if [ -z "$data" ]; then
    data="$DATA/container"
    app_arguments+=(--data "$data")
  fi
fi

work="$(mktemp -d)"
service=""
widget=""
app=""
watch=""
stopping=""
stop_all() {
  stopping=1
  for process in "$app" "$widget" "$service" "$watch"; do
    [ -n "$process" ] && kill -TERM "$process" 2>/dev/null
  done
}
trap stop_all INT TERM
trap 'stop_all; wait 2>/dev/null; rm -rf "$work"' EXIT

# Whether process $1 runs its own handler for SIGINT (bit 1 of its caught signals).
catches_interrupt() {
  local caught
  caught="$(sed -n 's/^SigCgt:[[:space:]]*//p' "/proc/$1/status" 2>/dev/null)"
  [ -n "$caught" ] && (((16#$caught >> 1) & 1))
}
# A make that ignores SIGINT (started in the background) cannot be stopped by one: nothing to watch.
if [ -n "${MAKE_PID:-}" ] && catches_interrupt "$MAKE_PID"; then
  script=$$
  (
    trap - INT TERM EXIT
    while catches_interrupt "$MAKE_PID"; do sleep 0.2; done
    kill -TERM "$script"
  ) &
  watch=$!
fi

# start_helper(name, output file, address prefix, command...): starts a program in the background
# and waits until it prints its address; the address is left in $address, the process in $started.
start_helper() {
  local name="$1" output="$2" prefix="$3"
  shift 3
  : >"$output"
  "$@" >"$output" 2>"$output.errors" &
  started=$!
  address=""
  for _ in $(seq 300); do
    address="$(sed -n "s|^$prefix||p" "$output")"
    [ -n "$address" ] && return 0
    if ! kill -0 "$started" 2>/dev/null; then
      echo "run: $name did not start:" >&2
      cat "$output.errors" >&2
      return 1
    fi
    sleep 0.1
  done
  echo "run: $name printed no address" >&2
  return 1
}

# Whether process $1 is a stand-in that is still running.
is_stand_in() {
  [[ "$1" =~ ^[0-9]+$ ]] && [ "$(cat "/proc/$1/comm" 2>/dev/null)" == morvane-service ]
}

if ! has_option --service "$@"; then
  echo "run: starting the stand-in web service"
  last_port="" last_holder=""
  read -r last_port last_holder <"$port_file" 2>/dev/null
  keeps_note=1
  is_stand_in "$last_holder" && keeps_note=""
  # The port it had, unless another copy's stand-in or another program holds it now; then any free one.
  if [ -z "$keeps_note" ] || ! [[ "$last_port" =~ ^[0-9]+$ ]] ||
    ! start_helper "the stand-in web service" "$work/service" "Service: " \
      "$bin/morvane-service" --port "$last_port" "${service_arguments[@]}" 2>/dev/null; then
    start_helper "the stand-in web service" "$work/service" "Service: " \
      "$bin/morvane-service" --port 0 "${service_arguments[@]}" || exit 1
  fi
  service=$started
  if [ -n "$keeps_note" ]; then
    port="$(printf '%s\n' "$address" | sed -E 's|.*:([0-9]+)/?$|\1|')"
    mkdir -p "$(dirname "$port_file")" && printf '%s %s\n' "$port" "$service" >"$port_file"
  fi
  app_arguments+=(--service "$address")
  echo "Web service (local stand-in): $address"
fi

if [ "${WIDGET:-}" != no ] && ! has_option --widget-page "$@"; then
  widget_arguments=(--port 0)
  [ -n "$data" ] && widget_arguments+=(--data "$data")
  now="$(option_value --now "$@")"
  [ -n "$now" ] && widget_arguments+=(--now "$now")
  echo "run: starting the Today widget"
  start_helper "the Today widget" "$work/widget" "Forecaster device page: " \
    "$bin/forecaster" "${widget_arguments[@]}" || exit 1
  widget=$started
  app_arguments+=(--widget-page "$address")
  echo "Today widget (also shown beside the phone): $address"
fi

echo "run: starting the app"
# In the background so that this script hears Ctrl-C and stops all of them. The app's own
# arguments come last, so that they win over those given here.
"$bin/morvane" "${app_arguments[@]}" "$@" &
app=$!
wait "$app"
status=$?
# A signal interrupts the first wait; the app is then on its way out, and how it ends is how this
# script ends: stopped as asked, not failed.
[ -n "$stopping" ] && [ "$status" -gt 128 ] && { wait "$app"; status=$?; }
exit "$status"

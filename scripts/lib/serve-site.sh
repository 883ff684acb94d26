# Sourced by the web scripts: serve_site NAME SITE LOG serves the folder SITE
# on 127.0.0.1 only, logs to LOG, stops the server when the script exits and
# sets `port` to the port it listens on (or exits 1, naming NAME).
serve_site() {
  local name=$1 site=$2 log=$3
  # Port 0: the system picks a free one; the server names it on its first line.
  python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$site" >"$log" 2>&1 &
  local server=$!
  # shellcheck disable=SC2064 # the server's id is fixed now
  trap "kill $server 2>/dev/null || true" EXIT
  port=""
  for _ in $(seq 100); do
    port=$(sed -nE 's/.* port ([0-9]+) .*/\1/p' "$log" | head -1)
    [[ -n "$port" ]] && return 0
    sleep 0.1
  done
  echo "$name: the web server did not start" >&2
  cat "$log" >&2
  exit 1
}

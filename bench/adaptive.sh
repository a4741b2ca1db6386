#!/usr/bin/env bash
# pelumbra-cli -c 8, aria2c -x8 and axel -n8 side by side, in one run, on one loopback nginx:
#   unthrottled  a 1 GiB file at full speed
#   throttled    a 256 MiB file at 4 MiB/s per connection (limit_rate 4m)
#   mixed        the same, every fourth TCP connection paced at 512 KiB/s (bench/faultyproxy.py)
#   flaky        a 64 MiB file behind a proxy that resets the first connection, answers 503 to
#                connections beyond two, resets every 5th after 256 KiB and cuts every 7th
#                after 512 KiB
# One run per tool and case (RUNS to repeat); the table gives the median wall time, the CPU
# seconds (user + system) per GB of that run, the peak RSS, and whether the result is byte for
# byte the served file. "Ideal" is the size over the sum of the connections' rates.
#
# Usage: bench/adaptive.sh [RUNS [CASE...]]    environment: PELUMBRA_CLI=path to a built pelumbra-cli
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-1}
only=("${@:2}")
bash "$root/scripts/setup.sh" aria2 axel >/dev/null

source "$root/bench/releasecli.sh"
release_cli

work=$(mktemp -d /tmp/pelumbra-adaptive-XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/www"
head -c $((1024 * 1024 * 1024)) /dev/urandom >"$work/www/big.bin"
head -c $((256 * 1024 * 1024)) /dev/urandom >"$work/www/throttled.bin"
head -c $((64 * 1024 * 1024)) /dev/urandom >"$work/www/flaky.bin"
head -c $((128 * 1024 * 1024)) /dev/urandom >"$work/www/paced.bin"

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
pace_port=$(free_port)
flaky_port=$(free_port)
source "$root/bench/loopbacknginx.sh"
nginx_pid=
NGINX_WORKERS=2 NGINX_HTTP_EXTRA="sendfile on;" NGINX_SERVER_EXTRA="location = /throttled.bin { limit_rate 4m; } location = /paced.bin { limit_rate 512k; }" \
  start_loopback_nginx
pids+=("$nginx_pid")
python3 "$root/bench/faultyproxy.py" "$pace_port" "$port" pace 4 $((512 * 1024)) &
pids+=($!)
python3 "$root/bench/faultyproxy.py" "$flaky_port" "$port" flaky 2 &
pids+=($!)
for p in "$port" "$pace_port"; do
  for _ in $(seq 50); do
    curl -sf -o /dev/null -r 0-0 "http://127.0.0.1:$p/big.bin" && break
    sleep 0.1
  done
done
# The flaky proxy resets its first connection: the wait asks for a port that answers.
python3 -c "import socket,time
for _ in range(50):
    try: socket.create_connection(('127.0.0.1', $flaky_port)).close(); break
    except OSError: time.sleep(0.1)"

# run_once TOOL URL FILE CONNECTIONS -> "wall cpu rss identical"
run_once() {
  local tool=$1 url=$2 file=$3 n=$4
  rm -rf "$work/out" "$work/home"
  mkdir -p "$work/out" "$work/home"
  local cmd
  case $tool in
    pelumbra-cli) cmd=(env HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config"
                       "$cli" -q -c "$n" -d "$work/out" "$url") ;;
    # aria2c takes at most 16 connections to one server.
    aria2c) cmd=(aria2c -q -x "$((n < 16 ? n : 16))" -s "$n" -k 1M --allow-overwrite=true --auto-file-renaming=false
                 -d "$work/out" -o "$file" "$url") ;;
    axel) cmd=(axel -q -n "$n" -o "$work/out/$file" "$url") ;;
  esac
  # Every tool starts on a quiet disk: the served files and the previous result are written
  # out first, not during the next tool's run.
  sync
  timeout 300 /usr/bin/time -f "%e %U %S %M" -o "$work/time" "${cmd[@]}" >/dev/null 2>"$work/stderr" || true
  local ok=no
  cmp -s "$work/out/$file" "$work/www/$file" && ok=yes
  [ "$ok" = yes ] || { echo "$tool on $url:" >&2; tail -n 3 "$work/stderr" >&2; }
  # The last line holds the figures ("Command exited with ..." may come first).
  read -r wall user sys rss < <(tail -n 1 "$work/time") || { wall=300; user=0; sys=0; rss=0; }
  echo "$wall $(echo "$user + $sys" | bc) $rss $ok"
}

printf '| Case | Tool | Wall s | Ideal s | Wall / ideal | CPU s per GB | Peak RSS MB | Identical |\n'
printf '|---|---|---|---|---|---|---|---|\n'
while read -r name url file ideal connections; do
  if ((${#only[@]})) && [[ " ${only[*]} " != *" $name "* ]]; then continue; fi
  gb=$(echo "scale=6; $(stat -c %s "$work/www/$file") / 1000000000" | bc)
  for tool in pelumbra-cli aria2c axel; do
    : >"$work/result"
    for _ in $(seq "$runs"); do run_once "$tool" "$url" "$file" "$connections" >>"$work/result"; done
    median=$(sort -n "$work/result" | sed -n "$(((runs + 1) / 2))p")
    read -r wall cpu rss ok <<<"$median"
    ratio="-"
    [ "$ideal" != "-" ] && ratio=$(printf '%.2f' "$(echo "$wall / $ideal" | bc -l)")
    identical=$(awk '$4 != "yes" { bad = 1 } END { print bad ? "NO" : "yes" }' "$work/result")
    printf '| %s | %s | %s | %s | %s | %.2f | %.1f | %s |\n' "$name" "$tool" "$wall" "$ideal" "$ratio" \
      "$(echo "$cpu / $gb" | bc -l)" "$(echo "$rss / 1024" | bc -l)" "$identical"
  done
done <<CASES
unthrottled http://127.0.0.1:$port/big.bin big.bin - 8
throttled http://127.0.0.1:$port/throttled.bin throttled.bin 8.00 8
mixed http://127.0.0.1:$pace_port/throttled.bin throttled.bin 10.24 8
flaky http://127.0.0.1:$flaky_port/flaky.bin flaky.bin - 8
paced32 http://127.0.0.1:$port/paced.bin paced.bin 8.00 32
CASES

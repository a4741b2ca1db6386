#!/usr/bin/env bash
# HTTPS with HTTP/2 offered: pelumbra-cli -c 8, aria2c -x8 and curl side by side, in one run,
# on one loopback nginx (`listen ... ssl http2`, a self-signed certificate for IP:127.0.0.1):
#   paced-h2  a 64 MiB file through bench/faultyproxy.py, which paces every TCP connection at
#             2 MiB/s (TLS passes through the relay untouched); ideal 64 / (8 x 2) = 4 s
#   https-1g  a 1 GiB file straight from nginx at full speed (curl on one connection too)
# The table gives the median wall time (RUNS to repeat), its ratio to aria2c's, the CPU seconds
# (user + system) per GB of that run, the peak RSS, how many TCP connections and requests
# reached nginx and the protocols they spoke (from nginx's access log: distinct connection
# serials; behind the relay each client connection is one upstream connection), and whether
# the result is byte for byte the served file.
#
# Usage: bench/http2.sh [RUNS [CASE...]]    environment: PELUMBRA_CLI=path to a built pelumbra-cli
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-1}
only=("${@:2}")
bash "$root/scripts/setup.sh" aria2 >/dev/null

source "$root/bench/releasecli.sh"
release_cli

work=$(mktemp -d /tmp/pelumbra-http2-XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/www" "$work/tls"
head -c $((64 * 1024 * 1024)) /dev/urandom >"$work/www/paced.bin"
head -c $((1024 * 1024 * 1024)) /dev/urandom >"$work/www/big.bin"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 \
  -keyout "$work/tls/key.pem" -out "$work/tls/cert.pem" 2>/dev/null
ca="$work/tls/cert.pem"

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
tls_port=$(free_port)
pace_port=$(free_port)
log="$work/nginx/access.log"
source "$root/bench/loopbacknginx.sh"
nginx_pid=
# The plain server only answers the start-up check and the status page that tells when every
# connection of a run is closed; the downloads go to the TLS server, which logs each request
# with the worker and the serial of the TCP connection it came on.
NGINX_WORKERS=2 NGINX_SERVER_EXTRA="location = /status { stub_status; }" NGINX_HTTP_EXTRA="
  log_format conns '\$pid-\$connection \$server_protocol \$status \$body_bytes_sent';
  server {
    listen 127.0.0.1:$tls_port ssl http2;
    ssl_certificate $work/tls/cert.pem; ssl_certificate_key $work/tls/key.pem;
    root $work/www;
    access_log $log conns;
  }" start_loopback_nginx
pids+=("$nginx_pid")
python3 "$root/bench/faultyproxy.py" "$pace_port" "$tls_port" pace 1 $((2 * 1024 * 1024)) &
pids+=($!)
for p in "$tls_port" "$pace_port"; do
  for _ in $(seq 50); do
    curl -sf --cacert "$ca" -o /dev/null -r 0-0 "https://127.0.0.1:$p/paced.bin" && break
    sleep 0.1
  done
done

# Waits until nginx holds no connection but the status request itself, so that every request
# of the run just ended (aborted ones too) is in the access log.
wait_idle() {
  for _ in $(seq 100); do
    [ "$(curl -s "http://127.0.0.1:$port/status" | awk '/^Active/ { print $3 }')" = 1 ] && return 0
    sleep 0.05
  done
}

# run_once TOOL URL FILE -> "wall cpu rss identical connections requests protocols"
run_once() {
  local tool=$1 url=$2 file=$3
  rm -rf "$work/out" "$work/home"
  mkdir -p "$work/out" "$work/home"
  local cmd
  case $tool in
    pelumbra-cli) cmd=(env HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config"
                       "$cli" -q -c 8 --ca-certificate "$ca" -d "$work/out" "$url") ;;
    aria2c) cmd=(aria2c -q -x 8 -s 8 -k 1M --ca-certificate="$ca" --allow-overwrite=true --auto-file-renaming=false
                 -d "$work/out" -o "$file" "$url") ;;
    curl) cmd=(curl -sS --cacert "$ca" -o "$work/out/$file" "$url") ;;
  esac
  wait_idle
  local before
  before=$(wc -l <"$log")
  # Every tool starts on a quiet disk: the served files and the previous result are written
  # out first, not during the next tool's run.
  sync
  timeout 300 /usr/bin/time -f "%e %U %S %M" -o "$work/time" "${cmd[@]}" </dev/null >/dev/null 2>"$work/stderr" || true
  local ok=no
  cmp -s "$work/out/$file" "$work/www/$file" && ok=yes
  [ "$ok" = yes ] || { echo "$tool on $url:" >&2; tail -n 3 "$work/stderr" >&2; }
  rm -rf "$work/out"
  wait_idle
  local conns requests protocols
  read -r conns requests protocols < <(tail -n +"$((before + 1))" "$log" | awk '
    { seen[$1] = 1; proto[$2] = 1; n++ }
    END { c = 0; for (k in seen) c++; p = ""; for (k in proto) p = p (p == "" ? "" : ",") k; print c, n + 0, (p == "" ? "-" : p) }')
  # The last line holds the figures ("Command exited with ..." may come first).
  read -r wall user sys rss < <(tail -n 1 "$work/time") || { wall=300; user=0; sys=0; rss=0; }
  echo "$wall $(echo "$user + $sys" | bc) $rss $ok $conns $requests $protocols"
}

printf '| Case | Tool | Wall s | Wall / aria2c | Ideal s | CPU s per GB | Peak RSS MB | TCP connections | Requests | Protocol | Identical |\n'
printf '|---|---|---|---|---|---|---|---|---|---|---|\n'
while read -r name url file ideal tools; do
  if ((${#only[@]})) && [[ " ${only[*]} " != *" $name "* ]]; then continue; fi
  gb=$(echo "scale=6; $(stat -c %s "$work/www/$file") / 1000000000" | bc)
  rows=()
  aria_wall=
  for tool in ${tools//,/ }; do
    : >"$work/result"
    for _ in $(seq "$runs"); do run_once "$tool" "$url" "$file" >>"$work/result"; done
    median=$(sort -n "$work/result" | sed -n "$(((runs + 1) / 2))p")
    read -r wall cpu rss ok conns requests protocols <<<"$median"
    [ "$tool" = aria2c ] && aria_wall=$wall
    identical=$(awk '$4 != "yes" { bad = 1 } END { print bad ? "NO" : "yes" }' "$work/result")
    rows+=("$tool $wall $cpu $rss $conns $requests $protocols $identical")
  done
  for row in "${rows[@]}"; do
    read -r tool wall cpu rss conns requests protocols identical <<<"$row"
    versus="-"
    [ -n "$aria_wall" ] && versus=$(printf '%.2f' "$(echo "$wall / $aria_wall" | bc -l)")
    printf '| %s | %s | %s | %s | %s | %.2f | %.1f | %s | %s | %s | %s |\n' "$name" "$tool" "$wall" "$versus" "$ideal" \
      "$(echo "$cpu / $gb" | bc -l)" "$(echo "$rss / 1024" | bc -l)" "$conns" "$requests" "$protocols" "$identical"
  done
done <<CASES
paced-h2 https://127.0.0.1:$pace_port/paced.bin paced.bin 4.00 pelumbra-cli,aria2c
https-1g https://127.0.0.1:$tls_port/big.bin big.bin - pelumbra-cli,aria2c,curl
CASES

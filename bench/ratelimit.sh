#!/usr/bin/env bash
# How closely pelumbra-cli keeps its speed limits: a file from a loopback nginx with
# --limit-rate (shared by the file's connections) and two files at once under
# --total-limit-rate, each run's average rate (bytes / wall time) beside the limit.
#
# Usage: bench/ratelimit.sh [MIB]   environment: PELUMBRA_CLI=path to a built pelumbra-cli
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
mib=${1:-16}
cli=${PELUMBRA_CLI:-$root/build/bin/pelumbra-cli}
work=$(mktemp -d /tmp/pelumbra-ratelimit-XXXXXX)
nginx_pid=
cleanup() {
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
source "$root/bench/loopbacknginx.sh"

mkdir -p "$work/www"
for name in a b c; do head -c $((mib * 1024 * 1024)) /dev/urandom >"$work/www/$name.bin"; done
start_loopback_nginx

run() { # label, limit in bytes/s, files, pelumbra-cli arguments...
  local label=$1 limit=$2 files=$3
  shift 3
  local home=$work/home-$RANDOM
  mkdir -p "$home/out"
  local start end
  start=$(date +%s.%N)
  env HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
    XDG_CACHE_HOME="$home/.cache" LANGUAGE=en "$cli" -q -d "$home/out" "$@"
  end=$(date +%s.%N)
  local seconds rate
  seconds=$(echo "$end - $start" | bc)
  rate=$(echo "scale=0; $files * $mib * 1048576 / $seconds" | bc)
  echo "$label: ${seconds} s, ${rate} B/s against a limit of ${limit} B/s ($(echo "scale=3; $rate / $limit" | bc)x)"
}

url=http://127.0.0.1:$port
run "one file, -c 8, --limit-rate 2M" 2097152 1 -c 8 --limit-rate 2M "$url/a.bin"
run "one file, -c 2, --limit-rate 2M" 2097152 1 -c 2 --limit-rate 2M "$url/b.bin"
run "two files, -c 8, --total-limit-rate 4M" 4194304 2 -c 8 -j 2 --total-limit-rate 4M "$url/b.bin" "$url/c.bin"

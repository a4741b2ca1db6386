#!/usr/bin/env bash
# How the size of the list weighs on pelumbra-cli: `--list` with an empty list and with a
# generated list of 10,000 records (median of 5 runs each), and one download from a loopback
# nginx with that list in place: its wall time and how often the list file was rewritten.
#
# Usage: bench/listscale.sh [RECORDS]   environment: PELUMBRA_CLI=path to a built pelumbra-cli
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
records=${1:-10000}
cli=${PELUMBRA_CLI:-$root/build/bin/pelumbra-cli}
work=$(mktemp -d /tmp/pelumbra-listscale-XXXXXX)
nginx_pid=
cleanup() {
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

home() { # a fresh HOME holding a list of $1 records
  local dir=$work/home-$1
  mkdir -p "$dir/.local/share/Pelumbra" "$dir/.config" "$dir/.cache" "$dir/out"
  python3 - "$1" "$dir/.local/share/Pelumbra/downloads.json" <<'PY'
import json, sys, uuid
count, path = int(sys.argv[1]), sys.argv[2]
statuses = ["completed"] * 8 + ["paused", "failed"]
items = []
for n in range(count):
    status = statuses[n % len(statuses)]
    item = {"id": str(uuid.UUID(int=n + 1)), "sourceURL": f"https://mirror.example/pool/file-{n}.tar.xz",
            "fileName": f"file-{n}.tar.xz", "destinationFolder": "/tmp/out", "status": status,
            "receivedBytes": 7340032 if status == "completed" else 1048576, "speedBytesPerSecond": 0,
            "spans": [{"index": i, "start": i * 917504, "end": i * 917504 + 917503} for i in range(8)],
            "connectionCount": 8, "totalBytes": 7340032, "rangeSupported": True,
            "etag": f'"{n:08x}-700000"', "lastModified": "Tue, 01 Dec 2026 10:00:00 GMT"}
    if status == "failed":
        item["errorMessage"] = "Connection interrupted. Downloaded data was kept; retry to resume."
    items.append(item)
with open(path, "w") as f:
    json.dump(items, f, separators=(",", ":"))
PY
  echo "$dir"
}

env_for() { echo "HOME=$1 XDG_DATA_HOME=$1/.local/share XDG_CONFIG_HOME=$1/.config XDG_CACHE_HOME=$1/.cache LANGUAGE=en"; }

median_list_time() { # median wall seconds of 5 `--list` runs in HOME $1
  local times=()
  for _ in 1 2 3 4 5; do
    local start end
    start=$(date +%s.%N)
    env $(env_for "$1") "$cli" --list >/dev/null
    end=$(date +%s.%N)
    times+=("$(echo "$end - $start" | bc)")
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n 3p
}

empty=$(home 0)
full=$(home "$records")
size=$(stat -c %s "$full/.local/share/Pelumbra/downloads.json")
t_empty=$(median_list_time "$empty")
t_full=$(median_list_time "$full")
echo "--list, empty list:            ${t_empty} s"
echo "--list, $records records ($((size / 1024)) KiB): ${t_full} s ($(echo "scale=2; $t_full / $t_empty" | bc)x)"

# One 60 MB download with the big list in place.
mkdir -p "$work/www" "$work/nginx"
head -c $((60 * 1024 * 1024)) /dev/urandom >"$work/www/data.bin"
chmod -R o+rX "$work"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat >"$work/nginx/nginx.conf" <<CONF
worker_processes 1;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 256; }
http {
  access_log off;
  client_body_temp_path $work/nginx; proxy_temp_path $work/nginx; fastcgi_temp_path $work/nginx;
  uwsgi_temp_path $work/nginx; scgi_temp_path $work/nginx;
  server { listen 127.0.0.1:$port; root $work/www; limit_rate ${LIMIT_RATE:-2m}; }
}
CONF
nginx -c "$work/nginx/nginx.conf" -g 'daemon off;' &
nginx_pid=$!
sleep 0.5
for h in "$empty" "$full"; do
  start=$(date +%s.%N)
  env $(env_for "$h") strace -f -qq -e trace=rename,renameat,renameat2 -o "$work/renames" \
    "$cli" -c 8 -d "$h/out" "http://127.0.0.1:$port/data.bin" >/dev/null
  end=$(date +%s.%N)
  writes=$(grep -c 'downloads.json"' "$work/renames" || true)
  cmp -s "$h/out/data.bin" "$work/www/data.bin" && same=yes || same=NO
  echo "download 60 MiB at 8 x ${LIMIT_RATE:-2m}/s, list of $(basename "$h" | sed 's/home-//') records:" \
       "$(echo "$end - $start" | bc) s, list written $writes times, identical: $same"
done

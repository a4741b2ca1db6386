#!/usr/bin/env bash
# Measures pelumbra-cli against aria2c, axel and curl on one loopback nginx:
#   (a) a 1 GiB file, unthrottled;  (b) a 256 MiB file, 4 MiB/s per connection (limit_rate 4m).
# Each tool runs 3 times per case; the table shows the median wall time, CPU seconds (user +
# system) per GB of the median run, the largest peak RSS, and whether every result was byte
# for byte identical to the served file.
#
# Usage: bench/run.sh [RUNS]        environment: PELUMBRA_CLI=path to a built pelumbra-cli
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-3}
bash "$root/scripts/setup.sh" aria2 axel >/dev/null

source "$root/bench/releasecli.sh"
release_cli

work=$(mktemp -d /tmp/pelumbra-bench-XXXXXX)
nginx_pid=
cleanup() {
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/www" "$work/out"
head -c $((1024 * 1024 * 1024)) /dev/urandom >"$work/www/big.bin"
head -c $((256 * 1024 * 1024)) /dev/urandom >"$work/www/throttled.bin"

source "$root/bench/loopbacknginx.sh"
NGINX_WORKERS=2 NGINX_HTTP_EXTRA="sendfile on;" NGINX_SERVER_EXTRA="location = /throttled.bin { limit_rate 4m; }" \
  start_loopback_nginx

# run_tool NAME FILE N -> appends "wall cpu rss ok" lines to $work/result
run_once() {
  local tool=$1 file=$2 n=$3 out="$work/out/$2"
  rm -rf "$work/out" "$work/home"
  mkdir -p "$work/out" "$work/home"
  local url="http://127.0.0.1:$port/$file"
  local cmd
  case $tool in
    pelumbra-cli) cmd=(env HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config"
                       "$cli" -c "$n" -d "$work/out" "$url") ;;
    aria2c) cmd=(aria2c -q -x "$n" -s "$n" -k 1M --allow-overwrite=true --auto-file-renaming=false -d "$work/out" -o "$file" "$url") ;;
    axel) cmd=(axel -q -n "$n" -o "$out" "$url") ;;
    curl) cmd=(curl -s -o "$out" "$url") ;;
  esac
  # Every tool starts on a quiet disk: the served files and the previous result are written
  # out first, not during the next tool's run.
  sync
  /usr/bin/time -f "%e %U %S %M" -o "$work/time" "${cmd[@]}" >/dev/null 2>"$work/stderr" || true
  local ok=no
  cmp -s "$out" "$work/www/$file" && ok=yes
  read -r wall user sys rss <"$work/time"
  echo "$wall $(echo "$user + $sys" | bc) $rss $ok"
}

gigabytes() { echo "scale=6; $(stat -c %s "$work/www/$1") / 1000000000" | bc; }

printf '| File | Tool | N | Wall s (median) | Ideal s | CPU s per GB | Peak RSS MB | Identical |\n'
printf '|---|---|---|---|---|---|---|---|\n'
for file in big.bin throttled.bin; do
  gb=$(gigabytes "$file")
  for tool in pelumbra-cli aria2c axel curl; do
    for n in 8 16; do
      [ "$tool" = curl ] && [ "$n" = 16 ] && continue
      count=$runs
      # one connection at 4 MiB/s takes a minute: once is enough for curl there
      [ "$tool" = curl ] && [ "$file" = throttled.bin ] && count=1
      : >"$work/result"
      for _ in $(seq "$count"); do run_once "$tool" "$file" "$n" >>"$work/result"; done
      median=$(sort -n "$work/result" | sed -n "$(((count + 1) / 2))p")
      read -r wall cpu _ _ <<<"$median"
      rss=$(awk '{ if ($3 > m) m = $3 } END { printf "%.1f", m / 1024 }' "$work/result")
      identical=$(awk '$4 != "yes" { bad = 1 } END { print bad ? "NO" : "yes" }' "$work/result")
      shown_n=$n
      [ "$tool" = curl ] && shown_n=1
      ideal="-"
      if [ "$file" = throttled.bin ]; then
        ideal=$(echo "scale=2; 256 / (4 * $shown_n)" | bc)
      fi
      printf '| %s | %s | %s | %s | %s | %.2f | %s | %s |\n' "$file" "$tool" "$shown_n" "$wall" "$ideal" \
        "$(echo "$cpu / $gb" | bc -l)" "$rss" "$identical"
    done
  done
done

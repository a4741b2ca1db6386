# Sourced by the bench scripts (with $root set): sets $cli to PELUMBRA_CLI, or to a release
# pelumbra-cli built into build-bench/.
release_cli() {
  cli=${PELUMBRA_CLI:-}
  if [ -z "$cli" ]; then
    cmake -S "$root" -B "$root/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$root/build-bench" --target pelumbra-cli >/dev/null
    cli="$root/build-bench/bin/pelumbra-cli"
  fi
}

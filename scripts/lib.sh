# Shared by the scripts: configure a build tree once, then build the named targets.
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# configure DIR CMAKE-ARGS...: configure DIR with Ninja unless it is configured already.
configure() {
  local dir=$1
  shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$top" -B "$dir" -G Ninja "$@" >/dev/null
  fi
}

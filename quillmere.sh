#!/usr/bin/env bash
# Set-up script for a Debian 12 machine (run as root):
#   ./quillmere.sh run    install what is missing, build, start the editor
#   ./quillmere.sh test   install what is missing, build, run every test
#                         (plain build, then AddressSanitizer + UBSan build)
#   ./quillmere.sh -h     this usage
set -euo pipefail
# Relative file names given to the editor (-f) mean the caller's folder.
LAUNCH_DIR=$(pwd)
cd "$(dirname "$0")"
ROOT=$(pwd)
JOBS=$(nproc)

PACKAGES="build-essential cmake ninja-build pkg-config bison flex gperf libgtest-dev libwxgtk3.2-dev liblua5.1-0-dev lua5.1
  librapidxml-dev libloki-dev libboost-dev libboost-thread-dev libboost-system-dev libboost-date-time-dev
  xvfb xauth x11-utils openbox cscope python3 libxtst-dev"

install_missing() {
  local missing=()
  for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# Each command names every option its build relies on: CMake keeps options
# in the build folder, so one left there by the other command would change
# what gets built (tests switched off by `run` stayed off for `test`).
RUN_OPTIONS=(-DQM_SANITIZE=OFF -DQM_BUILD_TESTS=OFF -DQM_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo)
TEST_OPTIONS=(-DQM_SANITIZE=OFF -DQM_BUILD_TESTS=ON -DQM_BUILD_BENCH=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo)
SANITIZE_OPTIONS=(-DQM_SANITIZE=ON -DQM_BUILD_TESTS=ON -DQM_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)

usage() {
  echo "usage: $0 run [editor options...] | test | -h | --help"
  echo "  run    install what is missing, build, start the editor (e.g. run -f notes.txt)"
  echo "  test   install what is missing, build, run every test (plain, then ASan + UBSan)"
}

build() { # build <dir> [cmake options...]
  local dir=$1; shift
  cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS"
}

XVFB_PID=
stop_display() { [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true; }
start_display() {
  # One X server for the whole run: several servers started at once race for a display number.
  local fifo; fifo=$(mktemp -u); mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  XVFB_PID=$!
  trap stop_display EXIT
  local num; read -r num <"$fifo"; rm -f "$fifo"
  export DISPLAY=":$num"
}

run_tests() { # run_tests <dir>
  # A build folder without tests is a failure, not a pass.
  ctest --test-dir "$1" --output-on-failure --no-tests=error -j "$JOBS"
}

case "${1:-}" in
  run)
    install_missing
    build build "${RUN_OPTIONS[@]}"
    shift
    cd "$LAUNCH_DIR"
    exec "$ROOT/build/bin/quillmere" "$@"
    ;;
  test)
    install_missing
    build build "${TEST_OPTIONS[@]}"
    start_display
    run_tests build
    build build-asan "${SANITIZE_OPTIONS[@]}"
    run_tests build-asan
    ;;
  -h|--help)
    usage
    ;;
  *)
    usage >&2
    exit 2
    ;;
esac

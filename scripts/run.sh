#!/bin/sh
# Builds Tevrako (release) and starts the program. scripts/test.sh builds
# and tests this same configuration in build-rel/.
set -eu
cd "$(dirname "$0")/.."

# The program is a window: without a graphical session Qt would end it
# with advice to reinstall it. A QT_QPA_PLATFORM the user set is their
# choice of where it shows.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "run.sh: Tevrako opens a window and needs a graphical session: neither DISPLAY nor WAYLAND_DISPLAY is set (start it from a desktop session, or set QT_QPA_PLATFORM)" >&2
    exit 1
fi

./scripts/bootstrap.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTEVRAKO_TESTS=OFF
cmake --build build -j"$(nproc)"

exec build/app/tevrako "$@"

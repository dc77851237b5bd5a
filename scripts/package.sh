#!/usr/bin/env bash
# Builds the Debian package out/stelvar_<version>_<arch>.deb from a Release build (in
# build-package; CMAKE_BUILD_PARALLEL_LEVEL limits the build's jobs), then checks it: the
# control data must name the Qt libraries the programs run on, and the package must hold the
# programs, the desktop entry, the icon and the README.
set -euo pipefail
cd "$(dirname "$0")/.."
# dpkg-shlibdeps (dpkg-dev) finds the run-time libraries; file tells it the executables;
# desktop-file-validate checks the menu entry.
scripts/deps.sh dpkg-dev file desktop-file-utils
desktop-file-validate packaging/stelvar.desktop
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTELVAR_TESTS=OFF -DSTELVAR_BENCH=OFF >/dev/null
cmake --build build-package
rm -f out/stelvar_*.deb
(cd build-package && cpack -G DEB >/dev/null)
deb=$(ls out/stelvar_*.deb)

fail() {
    echo "stelvar: $deb: $*" >&2
    exit 1
}
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6 qt6-qpa-plugins; do
    grep -q "\b$lib\b" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/stelvar ./usr/bin/stelvar-cli ./usr/bin/stelvar-boardsim \
    ./usr/share/applications/stelvar.desktop \
    ./usr/share/icons/hicolor/48x48/apps/stelvar.png \
    ./usr/share/icons/hicolor/256x256/apps/stelvar.png \
    ./usr/share/doc/stelvar/README.md; do
    grep -q " $path\$" <<<"$contents" || fail "$path is missing"
done
dpkg-deb -I "$deb"
echo "$deb"

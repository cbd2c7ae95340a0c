#!/usr/bin/env bash
# Builds the Debian packages (library, development files, tools and demos) in BUILD_DIR/packages
# with Debian's compiler and linker flags, and checks them with lintian: any error fails.
# Usage: scripts/package.sh [BUILD_DIR]   (default build-deb)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-deb}"
"$root/scripts/install-deps.sh"

# Hardening and optimisation as Debian's own packages get them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
eval "$(dpkg-buildflags --export=sh)"
# Installed under /usr, so the library goes to the multiarch folder; only what is packaged is built.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" \
  -DCMAKE_SHARED_LINKER_FLAGS="$LDFLAGS" -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target scene_format scenefile scenefile_man dovran-demos dovran-demos_man

rm -rf "$build/packages"
cpack --config "$build/CPackConfig.cmake" -B "$build/packages" >"$build/cpack.log" ||
  { cat "$build/cpack.log"; exit 1; }
rm -rf "$build/packages/_CPack_Packages"
ls -1 "$build/packages"/*.deb

echo "== lintian"
lintian --fail-on error --display-level ">=warning" "$build/packages"/*.deb
echo "lintian: no errors"

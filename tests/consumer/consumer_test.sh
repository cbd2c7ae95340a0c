#!/usr/bin/env bash
# Builds the README's example the way a game would and checks what it does with a shipped scene.
# Usage: consumer_test.sh STAGE   with STAGE one of
#   install       cmake --install into WORK/prefix and take the example out of the README
#   find_package  build the example against WORK/prefix through the CMake package
#   pkg_config    build it against WORK/prefix through pkg-config
#   deb           build the Debian packages, check them with lintian, unpack them (not install)
#                 and build it against that
# Settings come from the environment (the test definitions set them): BUILD_DIR, SOURCE_DIR,
# WORK, CMAKE, CPACK, CXX, CONSUMER_FLAGS, LIBDIR, DATADIR, VERSION, MAJOR.
set -euo pipefail
stage="$1"
# A preloaded GL driver (the sanitizer suite sets one) has no business in compilers and cmake.
unset LD_PRELOAD

fail() { echo "FAIL: $*" >&2; exit 1; }
expect_equal() { [ "$2" = "$3" ] || fail "$1: expected \"$3\", got \"$2\""; }
# Whether text holds a line matching the pattern. Text is captured first: `cmd | grep -q` fails
# under pipefail whenever grep stops reading before cmd has written everything.
holds() { grep -q -- "$2" <<<"$1"; }

# Counts and names of a scene file, by kind of object, without their positions.
objects_and_names() {
  "$1" info "$2" | sed -n '/^bodies:/,$p' | grep -v '^bounding box' | sed 's/\[[0-9]*\]//g' | sort
}

# Runs the built example on the shipped race track and checks the result against scenefile,
# which reads the same files with its own copy of the reader.
check_example() {
  local program="$1" tree="$2" out="$3"
  local scene="$tree/$DATADIR/racetrack.json" tool="$tree/bin/scenefile"
  [ -f "$scene" ] || fail "no scene file in the data folder: $scene"
  local printed
  printed="$("$program" "$scene" "$out")" || fail "$program exited with $?"
  echo "$printed"
  local bodies joints
  bodies="$("$tool" info "$scene" | sed -n 's/^bodies: \([0-9]*\).*/\1/p')"
  joints="$("$tool" info "$scene" | sed -n 's/^joints: \([0-9]*\).*/\1/p')"
  expect_equal "example's output" "$(echo "$printed" | tail -1)" "$bodies bodies, $joints joints"
  "$tool" validate "$out" >/dev/null || fail "the written file does not validate: $("$tool" validate "$out")"
  # Same objects and the same names after the trip through the game (saving reverses the
  # engine's lists, so positions in the arrays are left out).
  diff <(objects_and_names "$tool" "$scene") <(objects_and_names "$tool" "$out") ||
    fail "the written file holds other objects or names"
  expect_equal "scenefile --version" "$("$tool" --version)" "scenefile $VERSION"
}

# Configures and builds the example as a CMake project against a tree; checks the package version.
build_with_cmake() {
  local tree="$1" dir="$2"
  rm -rf "$dir"
  "$CMAKE" -S "$SOURCE_DIR/tests/consumer/game" -B "$dir" -DCMAKE_PREFIX_PATH="$tree" \
    -DCMAKE_CXX_COMPILER="$CXX" -DCMAKE_CXX_FLAGS="$CONSUMER_FLAGS" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DEXAMPLE_SOURCE="$WORK/example.cpp" -DWANTED_VERSION="$VERSION" >"$dir.configure.log" 2>&1 ||
    { cat "$dir.configure.log"; fail "configure against $tree"; }
  grep -q -- "-- found dovran-scene $VERSION\$" "$dir.configure.log" ||
    fail "CMake package version is not $VERSION: $(grep 'found dovran-scene' "$dir.configure.log")"
  "$CMAKE" --build "$dir" >"$dir.build.log" 2>&1 || { cat "$dir.build.log"; fail "build against $tree"; }
}

check_library() {
  local lib="$1/$LIBDIR/libdovran-scene.so"
  [ -f "$lib.$VERSION" ] || fail "no $lib.$VERSION"
  expect_equal "SONAME" "$(objdump -p "$lib.$VERSION" | awk '$1 == "SONAME" { print $2 }')" \
    "libdovran-scene.so.$MAJOR"
  # Only the serializer's own operations are exported.
  local others
  others="$(nm -D --defined-only -C "$lib.$VERSION" | awk '{ $1 = ""; $2 = ""; print }' |
    grep -v '^  WorldSerializer::' || true)"
  [ -z "$others" ] || fail "exports more than WorldSerializer: $others"
}

case "$stage" in
install)
  rm -rf "$WORK"
  mkdir -p "$WORK"
  "$CMAKE" --install "$BUILD_DIR" --prefix "$WORK/prefix" >"$WORK/install.log" ||
    fail "install: $(cat "$WORK/install.log")"
  # The example is the one in the README, word for word.
  awk '/^## Using the scene format in your game/ { on = 1; next }
       on && /^## / { exit }
       on && /^```cpp/ { code = 1; next }
       code && /^```/ { exit }
       code { print }' "$SOURCE_DIR/README.md" >"$WORK/example.cpp"
  [ -s "$WORK/example.cpp" ] || fail "no C++ example in the README's section"
  lines=$(wc -l <"$WORK/example.cpp")
  [ "$lines" -le 20 ] || fail "the README's example has $lines lines"
  # The section names the packages and the version to ask for as this build makes them.
  grep -q "\`libdovran-scene$MAJOR\`" "$SOURCE_DIR/README.md" || fail "README does not name libdovran-scene$MAJOR"
  grep -q "find_package(dovran-scene ${VERSION%.*} CONFIG REQUIRED)" "$SOURCE_DIR/README.md" ||
    fail "README does not ask for dovran-scene ${VERSION%.*}"
  for f in "include/dovran-scene/world_serializer.h" "include/dovran-scene/name_table.h" "include/dovran-scene/io/file_reader.h" "$LIBDIR/cmake/dovran-scene/dovran-scene-config.cmake" \
           "$LIBDIR/pkgconfig/dovran-scene.pc" "share/man/man1/scenefile.1.gz" "share/man/man1/dovran-demos.1.gz" "bin/scenefile" \
           "bin/dovran-demos" "$DATADIR/racetrack.json"; do
    [ -e "$WORK/prefix/$f" ] || fail "not installed: $f"
  done
  check_library "$WORK/prefix"
  # One version number everywhere: the programs and their man pages.
  expect_equal "dovran-demos --version" "$("$WORK/prefix/bin/dovran-demos" --version | head -1)" "dovran-demos $VERSION"
  for page in scenefile dovran-demos; do
    source="$(zcat "$WORK/prefix/share/man/man1/$page.1.gz")"
    holds "$source" '^\.TH .* "'"$page $VERSION"'"' ||
      fail "the man page of $page does not carry version $VERSION"
    # Every row of the help's tables is a tag and its text: a run of spaces left in the text
    # means help2man split a row in the wrong place.
    ! holds "$source" '   ' || fail "the man page of $page splits a table row: $(grep -n '   ' <<<"$source")"
    warnings="$(groff -man -Tutf8 -ww -z <<<"$source" 2>&1)"
    [ -z "$warnings" ] || fail "the man page of $page does not render cleanly: $warnings"
  done
  # scenefile's page documents every command its help lists, each with that command's own help.
  scenefile_page="$(zcat "$WORK/prefix/share/man/man1/scenefile.1.gz")"
  commands="$("$WORK/prefix/bin/scenefile" --help | sed -n '/^Commands:/,/^[^ ]/s/^  \([a-z]*\) .*/\1/p')"
  [ -n "$commands" ] || fail "no commands in scenefile --help"
  for command in $commands; do
    holds "$scenefile_page" "^\.SS \"scenefile $command " || fail "the man page of scenefile has no $command"
    first="$("$WORK/prefix/bin/scenefile" "$command" --help | sed -n 2p | cut -d' ' -f1-4)"
    holds "$scenefile_page" "^$first" || fail "the man page of scenefile lacks $command's help: $first"
  done
  ;;
find_package)
  build_with_cmake "$WORK/prefix" "$WORK/cmake-game"
  # Linked against the installed library, not something else of the same name.
  holds "$(ldd "$WORK/cmake-game/consumer")" "$WORK/prefix/$LIBDIR/libdovran-scene.so.$MAJOR" ||
    fail "not linked with the installed library: $(ldd "$WORK/cmake-game/consumer")"
  check_example "$WORK/cmake-game/consumer" "$WORK/prefix" "$WORK/cmake-game/out.json"
  ;;
pkg_config)
  export PKG_CONFIG_PATH="$WORK/prefix/$LIBDIR/pkgconfig"
  expect_equal "pkg-config version" "$(pkg-config --modversion dovran-scene)" "$VERSION"
  mkdir -p "$WORK/pc-game"
  # A game's strict build: the public header must compile without a warning.
  # shellcheck disable=SC2046,SC2086
  # The run path as the README builds it in, and the game started as the README starts it:
  # without the loader's path.
  # shellcheck disable=SC2016
  flags='$(pkg-config --cflags --libs dovran-scene) -Wl,-rpath,$(pkg-config --variable=libdir dovran-scene)'
  grep -qF -- "$flags" "$SOURCE_DIR/README.md" || fail "the README does not build the game with $flags"
  "$CXX" -std=c++17 -Wall -Wextra -Wpedantic -Werror $CONSUMER_FLAGS "$WORK/example.cpp" -o "$WORK/pc-game/consumer" \
    $(pkg-config --cflags --libs dovran-scene) -Wl,-rpath,"$(pkg-config --variable=libdir dovran-scene)" ||
    fail "build through pkg-config"
  unset LD_LIBRARY_PATH
  found="$(ldd "$WORK/pc-game/consumer" | awk -v lib="libdovran-scene.so.$MAJOR" '$1 == lib { print $3 }')"
  expect_equal "library the game finds" "$(realpath -m "$found")" \
    "$(realpath "$WORK/prefix/$LIBDIR/libdovran-scene.so.$MAJOR")"
  check_example "$WORK/pc-game/consumer" "$WORK/prefix" "$WORK/pc-game/out.json"
  ;;
deb)
  debs="$WORK/debs"
  rm -rf "$debs" "$WORK/deb-root"
  "$CPACK" --config "$BUILD_DIR/CPackConfig.cmake" -B "$debs" >"$WORK/cpack.log" 2>&1 ||
    { cat "$WORK/cpack.log"; fail "cpack"; }
  runtime="$debs/libdovran-scene${MAJOR}_${VERSION}-1_$(dpkg --print-architecture).deb"
  dev="$(ls "$debs"/libdovran-scene-dev_*.deb)"
  tools="$(ls "$debs"/dovran-physics-demos_*.deb)"
  [ -f "$runtime" ] || fail "no runtime package $runtime: $(ls "$debs")"
  for deb in "$runtime" "$dev" "$tools"; do
    expect_equal "$(basename "$deb") version" "$(dpkg-deb -f "$deb" Version)" "$VERSION-1"
    dpkg-deb -x "$deb" "$WORK/deb-root"
  done
  # Dependencies found by dpkg-shlibdeps, and a shlibs file for packages built against this one.
  depends="$(dpkg-deb -f "$runtime" Depends)"
  holds "$depends" 'libbox2d2' && holds "$depends" 'libjsoncpp25' || fail "runtime Depends: $depends"
  depends="$(dpkg-deb -f "$tools" Depends)"
  holds "$depends" 'libglut' || fail "tools Depends: $depends"
  shlibs="$(dpkg-deb -I "$runtime" shlibs)"
  holds "$shlibs" "^libdovran-scene $MAJOR libdovran-scene$MAJOR" || fail "runtime shlibs: $shlibs"
  depends="$(dpkg-deb -f "$dev" Depends)"
  holds "$depends" "libdovran-scene$MAJOR (= $VERSION-1)" || fail "dev Depends: $depends"
  command -v lintian >/dev/null || fail "lintian is not installed (scripts/install-deps.sh installs it)"
  report="$(lintian --fail-on error "$runtime" "$dev" "$tools" 2>&1)" || { echo "$report"; fail "lintian reports errors"; }
  echo "$report" | grep -v 'running with root privileges' || true
  tree="$WORK/deb-root/usr"
  # Every package carries the project's licence, word for word, in Debian's machine-readable form.
  for package in "libdovran-scene$MAJOR" libdovran-scene-dev dovran-physics-demos; do
    copyright="$tree/share/doc/$package/copyright"
    holds "$(cat "$copyright")" '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
      fail "$copyright is not in the machine-readable format"
    # The last "License: Expat" line heads the licence's own paragraph, which ends the file.
    expect_equal "$package's licence text" \
      "$(awk '/^License: Expat$/ { text = ""; next } { text = text $0 "\n" } END { printf "%s", text }' \
        "$copyright" | sed 's/^ //; s/^\.$//')" \
      "$(sed '1,/^Copyright /d' "$SOURCE_DIR/LICENSE" | sed '1{/^$/d}')"
  done
  check_library "$tree"
  build_with_cmake "$tree" "$WORK/deb-game"
  # Built from the unpacked .pc file too: it finds its prefix from where it lies.
  include="$(PKG_CONFIG_PATH="$tree/$LIBDIR/pkgconfig" pkg-config --cflags-only-I dovran-scene | awk '{ print $1 }')"
  expect_equal "unpacked pkg-config file's headers" "$(realpath -m "${include#-I}")" "$(realpath "$tree/include")"
  LD_LIBRARY_PATH="$tree/$LIBDIR" check_example "$WORK/deb-game/consumer" "$tree" "$WORK/deb-game/out.json"
  ;;
*)
  fail "unknown stage $stage"
  ;;
esac
echo "ok: $stage"

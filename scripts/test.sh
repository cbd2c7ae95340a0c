#!/usr/bin/env bash
# Installs what is missing, builds, and runs every check (under Xvfb when there is no display):
#   0. the sources' formatting (clang-format); both builds treat warnings as errors;
#   1. the normal suite (unit, behaviour, soak, switching and window tests);
#   2. the same suite built with AddressSanitizer (leaks on) and UndefinedBehaviorSanitizer,
#      without the window tests;
#   3. the fuzz targets run over their committed corpora (the long mutating runs are fuzz.sh long);
#   4. the bad-document corpus once under valgrind, since the system libraries are not instrumented.
# Any failure or sanitizer report fails the run, and so does a missing tool, script or corpus: no
# check is left out quietly. The last line counts passed and failed checks.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
start=$SECONDS
"$root/scripts/install-deps.sh" || exit 1

logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT
passed=0
failed=0
summary=()

with_display() {
  if [ -z "${DISPLAY:-}" ]; then xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; else "$@"; fi
}

# A check that cannot run is a failed check, with what is missing.
missing() {
  echo "== $1: $2"
  failed=$((failed + 1)); summary+=("FAILED  $1: $2")
}

# The window tests start their own Xvfb; every suite needs xvfb-run when there is no display.
for tool in xvfb-run:xvfb Xvfb:xvfb xdotool:xdotool import:imagemagick valgrind:valgrind; do
  command -v "${tool%%:*}" >/dev/null ||
    missing "tools" "${tool%%:*} is not installed: apt-get install ${tool#*:} (scripts/install-deps.sh does)"
done

# Runs a ctest suite, with the variables in suite_env, and counts its tests from ctest's closing line.
suite_env=()
ctest_suite() {
  local name="$1" build="$2"; shift 2
  local log="$logs/$name.log"
  echo "== $name"
  with_display env "${suite_env[@]}" ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 600 "$@" \
    2>&1 | tee "$log"
  local total bad
  total=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -1)
  bad=$(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of.*/\1/p' "$log" | tail -1)
  if [ -z "$total" ]; then
    summary+=("FAILED  $name: ctest did not finish")
    failed=$((failed + 1))
    return
  fi
  passed=$((passed + total - bad))
  failed=$((failed + bad))
  summary+=("$([ "$bad" = 0 ] && echo "ok     " || echo "FAILED ") $name: $((total - bad)) of $total tests passed")
}

# Runs one command as one check.
check() {
  local name="$1"; shift
  echo "== $name"
  if "$@"; then
    passed=$((passed + 1)); summary+=("ok      $name")
  else
    failed=$((failed + 1)); summary+=("FAILED  $name")
  fi
}

build_failed() {
  failed=$((failed + 1)); summary+=("FAILED  $1: build")
}

# 0. The sources follow .clang-format; both builds below treat warnings as errors.
check "formatting" sh "$root/scripts/check-format.sh"

# 1. Normal build and suite: the same flags as scripts/run.sh, so what it built is reused.
if "$root/scripts/build.sh" "$root/build" -DDEMO_WERROR=ON -DDEMO_TESTS=ON; then
  ctest_suite "suite" "$root/build"
else
  build_failed "suite"
fi

# 2. Sanitizer build and suite. The software GL driver is preloaded so that LeakSanitizer can
# name it at exit and apply the suppressions for Mesa's own per-display allocations.
if "$root/scripts/build.sh" "$root/build-asan" -DDEMO_SANITIZE=ON -DDEMO_WERROR=ON -DDEMO_TESTS=ON; then
  driver="$(ls /usr/lib/*/dri/swrast_dri.so 2>/dev/null | head -1)"
  echo "(window tests are run by the normal suite only)"
  suite_env=(ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:verify_asan_link_order=0
             UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
             LSAN_OPTIONS="suppressions=$root/.ci/lsan.supp"
             LD_PRELOAD="$driver")
  ctest_suite "sanitizer suite" "$root/build-asan" -E '^e2e_'
  # 2b. The random driver of real X events, alone, against the same build (fixed seeds).
  ctest_suite "random X driver (sanitizers)" "$root/build-asan" -R '^e2e_random_driver$'
  suite_env=()
else
  build_failed "sanitizer suite"
fi

# 3. Fuzzing.
if [ -f "$root/scripts/fuzz.sh" ]; then
  check "fuzz corpora" sh "$root/scripts/fuzz.sh" check
else
  missing "fuzz" "scripts/fuzz.sh is missing"
fi

# 4. The bad-document corpus under valgrind: no invalid access, no leak.
if [ -z "$(ls "$root"/tests/data/bad/*.json 2>/dev/null)" ]; then
  missing "bad documents under valgrind" "no documents in tests/data/bad"
elif [ ! -x "$root/build/tests/serialization/serialization_tests" ]; then
  missing "bad documents under valgrind" "build/tests/serialization/serialization_tests was not built"
else
  check "bad documents under valgrind" valgrind -q --error-exitcode=99 --leak-check=full \
    --errors-for-leak-kinds=definite,indirect \
    "$root/build/tests/serialization/serialization_tests" --gtest_brief=1 --gtest_filter='Corpus/BadDocument.*:BadInput.*'
fi

echo
echo "== summary ($(( (SECONDS - start) / 60 )) min $(( (SECONDS - start) % 60 )) s)"
printf '%s\n' "${summary[@]}"
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]

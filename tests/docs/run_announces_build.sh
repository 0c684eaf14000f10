#!/bin/sh
# The README's run command says "building vorn…" on standard error when the build has work to do, and nothing
# when the binary is up to date, however long that takes to find out; a failed build fails the command and shows
# why. Runs the repository's run.sh and build script on a tiny project of the same
# shape (a target named vorn), with the package set-up left out. Usage: run_announces_build.sh REPOSITORY_ROOT
set -u
root=${1:?usage: run_announces_build.sh REPOSITORY_ROOT}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
fail() {
  echo "FAIL: $*"
  exit 1
}
mkdir -p "$work/scripts"
cp "$root/run.sh" "$work/run.sh"
cp "$root/scripts/build" "$work/scripts/build"
printf '#!/bin/sh\nexit 0\n' >"$work/scripts/setup"
chmod +x "$work/run.sh" "$work/scripts/build" "$work/scripts/setup"
# Building takes two seconds whenever main.cpp changed, and nothing once it is done.
cat >"$work/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(tiny CXX)
add_custom_command(OUTPUT gen.cpp COMMAND sleep 2 COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/main.cpp gen.cpp
                   DEPENDS main.cpp)
add_executable(vorn gen.cpp)
# As the real build reads its commit: a step that runs every time and changes nothing is no work to announce.
add_custom_target(commit COMMAND ${CMAKE_COMMAND} -E true COMMENT "Reading the commit of this build" VERBATIM)
add_dependencies(vorn commit)
CMAKE
printf '#include <cstdio>\nint main(int argc, char** argv) { std::puts(argc > 1 ? argv[1] : "-"); }\n' >"$work/main.cpp"

out=$("$work/run.sh" hello 2>"$work/err") || fail "first run exited $?: $(cat "$work/err")"
[ "$out" = hello ] || fail "first run printed: $out"
[ "$(cat "$work/err")" = "building vorn…" ] || fail "first run said: $(cat "$work/err")"

out=$("$work/run.sh" again 2>"$work/err") || fail "second run exited $?: $(cat "$work/err")"
[ "$out" = again ] || fail "second run printed: $out"
[ ! -s "$work/err" ] || fail "an up-to-date run said: $(cat "$work/err")"

# However long the check of an up-to-date build takes (a loaded machine), there is nothing to announce.
mkdir -p "$work/slow"
real_cmake=$(command -v cmake)
printf '#!/bin/sh\nsleep 2\nexec "%s" "$@"\n' "$real_cmake" >"$work/slow/cmake"
chmod +x "$work/slow/cmake"
out=$(PATH="$work/slow:$PATH" "$work/run.sh" slow 2>"$work/err") || fail "a slow check exited $?: $(cat "$work/err")"
[ "$out" = slow ] || fail "a slow check printed: $out"
[ ! -s "$work/err" ] || fail "an up-to-date run with a slow check said: $(cat "$work/err")"

# A changed source is work again.
sleep 1
printf '\n' >>"$work/main.cpp"
"$work/run.sh" x >/dev/null 2>"$work/err" || fail "third run exited $?"
[ "$(cat "$work/err")" = "building vorn…" ] || fail "a rebuild said: $(cat "$work/err")"
# A build that fails ends the run with its status, after saying what it does.
sleep 1
printf 'syntax error\n' >>"$work/main.cpp"
"$work/run.sh" x >/dev/null 2>"$work/err" && fail "a failed build ran vorn"
head -n 1 "$work/err" | grep -qx "building vorn…" || fail "a failing build said: $(cat "$work/err")"
# and shows why it failed.
grep -q "syntax error" "$work/err" || fail "a failing build did not show its errors: $(cat "$work/err")"
echo ok

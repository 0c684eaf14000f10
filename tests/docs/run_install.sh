#!/bin/sh
# The README's install step: ./run.sh --install [PREFIX] builds as ./run.sh does, then puts the binary at
# PREFIX/bin/vorn and its bash, zsh and fish completions in their folders under PREFIX/share, and nothing else;
# it says where each went and whether PREFIX/bin is on PATH. A completion that cannot be made installs nothing.
# Runs the repository's run.sh and build script on a tiny project of the same shape (a target named vorn that
# answers "completion SHELL"), with the package set-up left out. Usage: run_install.sh REPOSITORY_ROOT
set -u
unset VORN_PROFILE
root=${1:?usage: run_install.sh REPOSITORY_ROOT}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
fail() {
  echo "FAIL: $*"
  exit 1
}
mkdir -p "$work/repo/scripts" "$work/home" "$work/tools"
cp "$root/run.sh" "$work/repo/run.sh"
cp "$root/scripts/build" "$work/repo/scripts/build"
printf '#!/bin/sh\nexit 0\n' >"$work/repo/scripts/setup"
chmod +x "$work/repo/run.sh" "$work/repo/scripts/build" "$work/repo/scripts/setup"
cat >"$work/repo/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(tiny CXX)
add_executable(vorn main.cpp)
CMAKE
# The stand-in fails as vorn does under a profile that does not exist.
cat >"$work/repo/main.cpp" <<'CPP'
#include <cstdio>
#include <cstdlib>
#include <cstring>
int main(int argc, char** argv) {
  const char* profile = std::getenv("VORN_PROFILE");
  if (profile != nullptr && *profile != '\0') return 2;
  if (argc == 3 && std::strcmp(argv[1], "completion") == 0) {
    const char* broken = std::getenv("BROKEN_SHELL");
    if (broken != nullptr && std::strcmp(broken, argv[2]) == 0) return 1;
    std::printf("# %s completion for vorn\n", argv[2]);
    return 0;
  }
  std::puts(argc > 1 ? argv[1] : "-");
}
CPP
# Stand-ins for zsh and fish that answer where they look by default (SHELL_DIRS: one folder a line), so that
# what the install says of them does not depend on the shells of the machine.
mkdir -p "$work/shells"
for sh in zsh fish; do
  printf '#!/bin/sh\nprintf "%%s\\n" "${SHELL_DIRS:-/usr/share/%s/default}"\n' "$sh" >"$work/shells/$sh"
  chmod +x "$work/shells/$sh"
done
run="$work/repo/run.sh"
p="$work/prefix"
# The build's tools and the system's, and no folder of the prefix.
basepath="$work/shells:/usr/local/bin:/usr/bin:/bin"

out=$(PATH="$basepath" "$run" --install "$p" 2>"$work/err") || fail "install exited $?: $(cat "$work/err")"
[ "$(cd "$p" && find . \( -type f -o -type l \) | sort)" = "./bin/vorn
./share/bash-completion/completions/vorn
./share/fish/vendor_completions.d/vorn.fish
./share/zsh/site-functions/_vorn" ] || fail "installed: $(cd "$p" && find . | sort)"
[ -x "$p/bin/vorn" ] && [ "$("$p/bin/vorn" hello)" = hello ] || fail "the installed binary does not run"
[ "$(cat "$p/share/bash-completion/completions/vorn")" = "# bash completion for vorn" ] || fail "bash completion"
[ "$(cat "$p/share/fish/vendor_completions.d/vorn.fish")" = "# fish completion for vorn" ] || fail "fish completion"
head -n 1 "$p/share/zsh/site-functions/_vorn" | grep -qx "# zsh completion for vorn" || fail "zsh completion"
[ "$(stat -c %a "$p/bin/vorn" "$p/share/bash-completion/completions/vorn")" = "755
644" ] || fail "modes: $(stat -c '%a %n' "$p/bin/vorn" "$p/share/bash-completion/completions/vorn")"
# Each shell is told of: whether it looks where its completion went, and the line that makes it if not (bash's
# answer depends on the machine's bash-completion, so only its line's start is checked).
[ "$(printf '%s\n' "$out" | sed 5d)" = "installed $p/bin/vorn
installed $p/share/bash-completion/completions/vorn
installed $p/share/zsh/site-functions/_vorn
installed $p/share/fish/vendor_completions.d/vorn.fish
zsh does not look in $p/share/zsh/site-functions: add to ~/.zshrc, before compinit: fpath=($p/share/zsh/site-functions \$fpath)
fish does not look in $p/share/fish/vendor_completions.d: run once: mkdir -p ~/.config/fish/completions && ln -sf $p/share/fish/vendor_completions.d/vorn.fish ~/.config/fish/completions/
$p/bin is not on PATH: add it (export PATH=\"$p/bin:\$PATH\"), or give a host the full path $p/bin/vorn" ] ||
  fail "install said: $out"
case "$(printf '%s\n' "$out" | sed -n 5p)" in
  "bash will find its completion there" | "bash does not look in $p/share/bash-completion/completions: add to ~/.bashrc: source $p/share/bash-completion/completions/vorn" | \
    "bash has no bash-completion to load completions with: add to ~/.bashrc: source $p/share/bash-completion/completions/vorn") ;;
  *) fail "install said of bash: $out" ;;
esac
# A shell that looks there is told it will find it.
out=$(SHELL_DIRS="/usr/share/x
$p/share/zsh/site-functions/
$p/share/fish/vendor_completions.d" PATH="$basepath" "$run" --install "$p" 2>&1) || fail "install for shells that look there: $out"
printf '%s\n' "$out" | grep -qx "zsh will find its completion there" || fail "zsh that looks there: $out"
printf '%s\n' "$out" | grep -qx "fish will find its completion there" || fail "fish that looks there: $out"

# Again, with the prefix's bin on PATH (a trailing slash counts the same): it replaces what is there and says so.
out=$(PATH="$p/bin/:$basepath" "$run" --install "$p" 2>"$work/err") || fail "reinstall exited $?: $(cat "$work/err")"
[ "$(printf '%s\n' "$out" | tail -n 1)" = "$p/bin is on PATH: \"vorn\" runs it" ] || fail "reinstall said: $out"
# Another vorn earlier on PATH is named.
mkdir -p "$work/other"
cp "$p/bin/vorn" "$work/other/vorn"
out=$(PATH="$work/other:$p/bin:$basepath" "$run" --install "$p" 2>&1) || fail "install behind another exited $?"
[ "$(printf '%s\n' "$out" | tail -n 1)" = "$p/bin is on PATH, after $work/other/vorn: that one is what \"vorn\" runs" ] ||
  fail "install behind another said: $out"

# A relative prefix is the working folder's, and said as an absolute path.
out=$(cd "$work" && PATH="$basepath" "$run" --install rel 2>&1) || fail "relative install exited $?: $out"
[ -x "$work/rel/bin/vorn" ] || fail "relative install: $(find "$work/rel")"
printf '%s\n' "$out" | grep -qx "installed $work/rel/bin/vorn" || fail "relative install said: $out"

# Without a prefix, a user's goes under ~/.local (a stand-in for id answers as a user would, root or not).
printf '#!/bin/sh\necho 1000\n' >"$work/tools/id"
chmod +x "$work/tools/id"
out=$(HOME="$work/home" PATH="$work/tools:$basepath" "$run" --install 2>&1) || fail "default install exited $?: $out"
[ -x "$work/home/.local/bin/vorn" ] && [ -f "$work/home/.local/share/zsh/site-functions/_vorn" ] ||
  fail "default install: $(find "$work/home")"

# The scripts are made away from the user's configuration and profile: a profile that does not exist is no matter.
out=$(VORN_PROFILE=gone PATH="$basepath" "$run" --install "$work/profiled" 2>&1) || fail "install with a profile set: $out"
[ -f "$work/profiled/share/fish/vendor_completions.d/vorn.fish" ] || fail "install with a profile set: $out"

# A completion that cannot be made installs nothing.
out=$(BROKEN_SHELL=fish PATH="$basepath" "$run" --install "$work/broken" 2>&1) && fail "a broken completion installed: $out"
[ ! -e "$work/broken" ] || fail "a broken completion left: $(find "$work/broken")"

# More than a prefix, or a flag for one, is a usage error.
out=$(PATH="$basepath" "$run" --install "$work/a" "$work/b" 2>&1)
[ $? -eq 2 ] && [ "$out" = "usage: ./run.sh --install [PREFIX]" ] || fail "two prefixes: $out"
out=$(PATH="$basepath" "$run" --install --help 2>&1)
[ $? -eq 2 ] || fail "--install --help: $out"
[ ! -e "$work/a" ] && [ ! -e "$work/b" ] || fail "a usage error installed"

# Without --install, run.sh runs the binary as before.
[ "$(PATH="$basepath" "$run" again)" = again ] || fail "run.sh no longer runs vorn"
echo ok

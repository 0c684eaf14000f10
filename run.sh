#!/usr/bin/env bash
# Sets up what is missing, builds incrementally and runs vorn with the given arguments; or, with --install [PREFIX],
# installs what it built as PREFIX/bin/vorn with the shell completions (PREFIX: ~/.local, or /usr/local as root).
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
install=""
if [ "${1:-}" = "--install" ]; then
  install=1
  prefix="${2:-}"
  if [ $# -gt 2 ] || [[ "$prefix" == -* ]]; then
    echo "usage: ./run.sh --install [PREFIX]" >&2
    exit 2
  fi
  if [ -z "$prefix" ]; then
    if [ "$(id -u)" -eq 0 ]; then prefix=/usr/local; else prefix="${HOME:?HOME is not set}/.local"; fi
  fi
fi
"$root/scripts/setup"
# A build with work to do (minutes on the first run) says so as it starts, so that it does not look hung; an
# up-to-date binary starts without a word, however long the check takes. The work shows in the build tool's own
# progress lines: any step but the check of the source folders and the reading of the commit (both run every time) is
# a build.
said=""
if [ ! -f "$root/build/build.ninja" ]; then
  echo "building vorn…" >&2
  said=1
fi
log="$(mktemp)"
set +e
"$root/scripts/build" --target vorn 2>&1 | while IFS= read -r line; do
  printf '%s\n' "$line" >>"$log"
  case "$line" in
    "["*"] Re-checking globbed directories"* | "["*"] Reading the commit of this build"*) ;;
    "["*)
      if [ -z "$said" ]; then
        echo "building vorn…" >&2
        said=1
      fi
      ;;
  esac
done
status=${PIPESTATUS[0]}
set -e
# A failed build shows why.
[ "$status" -eq 0 ] || cat "$log" >&2
rm -f "$log"
[ "$status" -eq 0 ] || exit "$status"
[ -n "$install" ] || exec "$root/build/vorn" "$@"

# The install: the binary and its completions for bash, zsh and fish, and nothing else. Each completion is made
# before anything is copied, so a failure leaves the prefix as it was.
made="$(mktemp -d)"
trap 'rm -rf "$made"' EXIT
# The scripts are the same for everyone: made away from the user's configuration and profile, whatever state
# those are in.
scripts() { env -u VORN_PROFILE HOME="$made" "$root/build/vorn" completion "$1"; }
scripts bash >"$made/bash"
# zsh loads a file of its site-functions as the completion function itself, on the first completion: the script
# then completes at once, where sourced it only registers itself.
{
  scripts zsh
  printf '%s\n' '[[ ${funcstack[1]-} == _vorn ]] && __vorn_complete "$@"'
} >"$made/zsh"
scripts fish >"$made/fish"
mkdir -p "$prefix/bin" "$prefix/share/bash-completion/completions" "$prefix/share/zsh/site-functions" \
  "$prefix/share/fish/vendor_completions.d"
prefix="$(cd "$prefix" && pwd)"
install -m 0755 "$root/build/vorn" "$prefix/bin/vorn"
install -m 0644 "$made/bash" "$prefix/share/bash-completion/completions/vorn"
install -m 0644 "$made/zsh" "$prefix/share/zsh/site-functions/_vorn"
install -m 0644 "$made/fish" "$prefix/share/fish/vendor_completions.d/vorn.fish"
printf 'installed %s\n' "$prefix/bin/vorn" "$prefix/share/bash-completion/completions/vorn" \
  "$prefix/share/zsh/site-functions/_vorn" "$prefix/share/fish/vendor_completions.d/vorn.fish"
# Whether each shell will find its completion where it went, judged as the shell looks without the user's own
# start-up files, and the one line that makes it look there if not.
has() {
  local want="${1%/}" d
  while IFS= read -r d; do [ "${d%/}" = "$want" ] && return 0; done
  return 1
}
bash_dir="$prefix/share/bash-completion/completions"
zsh_dir="$prefix/share/zsh/site-functions"
fish_dir="$prefix/share/fish/vendor_completions.d"
bash_main=""
for f in /usr/share/bash-completion/bash_completion /etc/bash_completion; do
  [ -f "$f" ] && bash_main="$f" && break
done
bash_line="add to ~/.bashrc: source $bash_dir/vorn"
if [ -z "$bash_main" ]; then
  echo "bash has no bash-completion to load completions with: $bash_line"
elif {
  echo "${BASH_COMPLETION_USER_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/bash-completion}/completions"
  IFS=: read -r -a data <<<"${XDG_DATA_DIRS:-/usr/local/share:/usr/share}"
  for d in "${data[@]}"; do echo "$d/bash-completion/completions"; done
  echo "${bash_main%/*}/completions"
} | has "$bash_dir"; then
  echo "bash will find its completion there"
else
  echo "bash does not look in $bash_dir: $bash_line"
fi
zsh_line="add to ~/.zshrc, before compinit: fpath=($zsh_dir \$fpath)"
if ! command -v zsh >/dev/null; then
  echo "zsh is not installed here; where it is: $zsh_line, unless its fpath holds $zsh_dir"
elif zsh -fc 'print -rl -- $fpath' 2>/dev/null | has "$zsh_dir"; then
  echo "zsh will find its completion there"
else
  echo "zsh does not look in $zsh_dir: $zsh_line"
fi
fish_line="run once: mkdir -p ~/.config/fish/completions && ln -sf $fish_dir/vorn.fish ~/.config/fish/completions/"
if ! command -v fish >/dev/null; then
  echo "fish is not installed here; where it is: $fish_line, unless its fish_complete_path holds $fish_dir"
elif fish -N -c 'printf "%s\n" $fish_complete_path' 2>/dev/null | has "$fish_dir"; then
  echo "fish will find its completion there"
else
  echo "fish does not look in $fish_dir: $fish_line"
fi
onpath=""
IFS=: read -r -a dirs <<<"${PATH:-}"
for d in "${dirs[@]}"; do
  [ "${d%/}" = "$prefix/bin" ] && onpath=1 && break
done
if [ -z "$onpath" ]; then
  echo "$prefix/bin is not on PATH: add it (export PATH=\"$prefix/bin:\$PATH\"), or give a host the full path $prefix/bin/vorn"
elif found="$(command -v vorn)" && [ "$found" != "$prefix/bin/vorn" ]; then
  echo "$prefix/bin is on PATH, after $found: that one is what \"vorn\" runs"
else
  echo "$prefix/bin is on PATH: \"vorn\" runs it"
fi

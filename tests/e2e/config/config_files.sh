#!/bin/sh
# The real binary against configuration files the case format cannot make: a symlinked config is written
# through to its target (the link stays, the target becomes owner-only), a link loop is an error; a pipe, a
# device and a huge file fail at once naming the path; a file or directory that others may write (or another
# user owns) is warned about, and configure claims no privacy there. Usage: config_files.sh VORN_BINARY
set -u
vorn=${1:?usage: config_files.sh VORN_BINARY}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT INT TERM
fails=0
fail() {
  echo "FAIL ($case): $*"
  fails=$((fails + 1))
}

# A fresh home for each case: $home, $dir (its config directory) and $cfg (the config path).
fresh() {
  case=$1
  home="$scratch/$case"
  dir="$home/.config/vorn"
  cfg="$dir/config.yaml"
  mkdir -p "$dir"
  chmod 0700 "$dir"
}
# Runs vorn in $home with no keychain and at most ten seconds; sets $code, $out and $err.
run() {
  out=$(env -i PATH="$PATH" HOME="$home" timeout 10 "$vorn" "$@" 2>"$home/.err")
  code=$?
  err=$(cat "$home/.err")
}
expect_code() { [ "$code" -eq "$1" ] || fail "exit $code, want $1; stdout: $out; stderr: $err"; }
expect_err() { printf '%s\n' "$err" | grep -qxF -- "$1" || fail "stderr lacks '$1': $err"; }

# ---- a symlinked configuration ----

fresh link-logout
mkdir -p "$home/dotfiles"
printf 'version: 1\nsecurity:\n  bearer_auth: sk-old-secret\noutput_format: json\n' >"$home/dotfiles/vorn.yaml"
chmod 0644 "$home/dotfiles/vorn.yaml"
ln -s ../../dotfiles/vorn.yaml "$cfg"
run auth logout
expect_code 0
[ -L "$cfg" ] || fail "the link was replaced"
[ "$(readlink "$cfg")" = ../../dotfiles/vorn.yaml ] || fail "the link changed: $(readlink "$cfg")"
grep -q sk-old-secret "$home/dotfiles/vorn.yaml" && fail "the old credential stayed in the target"
grep -qx "output_format: json" "$home/dotfiles/vorn.yaml" || fail "the target lost its settings"
[ "$(stat -c %a "$home/dotfiles/vorn.yaml")" = 600 ] || fail "target mode $(stat -c %a "$home/dotfiles/vorn.yaml")"
[ "$(ls -A "$home/dotfiles")" = vorn.yaml ] || fail "left over beside the target: $(ls -A "$home/dotfiles")"

fresh link-configure
mkdir -p "$home/dotfiles"
: >"$home/dotfiles/vorn.yaml"
ln -s "$home/dotfiles/vorn.yaml" "$cfg"
run configure --bearer-auth sk-new-secret-1 --no-interactive
expect_code 0
[ -L "$cfg" ] || fail "the link was replaced"
grep -qx "  bearer_auth: sk-new-secret-1" "$home/dotfiles/vorn.yaml" || fail "target: $(cat "$home/dotfiles/vorn.yaml")"
run whoami -o json
printf '%s' "$out" | grep -q '"source":"config"' || fail "whoami after configure: $out"

fresh link-loop
ln -s config.yaml "$cfg"
for command in "agents list --dry-run" "configure --bearer-auth x --no-interactive" "auth logout"; do
  # shellcheck disable=SC2086
  run $command
  expect_code 2
  expect_err "failed to read config file $cfg: open $cfg: too many levels of symbolic links"
done

# ---- only a small regular file is read ----

fresh fifo
mkfifo "$cfg"
run agents list --dry-run
expect_code 2
expect_err "failed to read config file $cfg: not a regular file"

fresh device
ln -s /dev/zero "$cfg"
run whoami
expect_code 2
expect_err "failed to read config file $cfg: not a regular file"

fresh huge
head -c 2000000 /dev/zero | tr '\0' '#' >"$cfg"
run whoami
expect_code 2
expect_err "failed to read config file $cfg: larger than 1048576 bytes"

# ---- configurations others may have written ----

warning() { echo "Warning: $1 $2; the settings and credential in it may not be yours"; }

fresh writable-file
printf 'version: 1\nsecurity:\n  bearer_auth: sk-planted\n' >"$cfg"
chmod 0666 "$cfg"
run whoami -o json
expect_code 0
expect_err "$(warning "$cfg" "is writable by other users")"

fresh writable-dir
printf 'version: 1\n' >"$cfg"
chmod 0600 "$cfg"
chmod 0777 "$dir"
run whoami -o json
expect_code 0
[ "$err" = "$(warning "$dir" "is writable by other users")" ] || fail "stderr: $err"
run configure --bearer-auth sk-mine-123 --no-interactive
expect_code 0
expect_err "Warning: OS keychain unavailable; the credential will be stored in $cfg"
printf '%s\n' "$err" | grep -q "readable only by you" && fail "claimed privacy: $err"

fresh private
run configure --bearer-auth sk-mine-123 --no-interactive
expect_code 0
[ "$err" = "Warning: OS keychain unavailable; the credential will be stored in $cfg (readable only by you)" ] ||
  fail "stderr: $err"

# Another user's file can only be made by root.
if [ "$(id -u)" = 0 ]; then
  fresh foreign-owner
  printf 'version: 1\nsecurity:\n  bearer_auth: sk-planted\n' >"$cfg"
  chmod 0600 "$cfg"
  chown 65534 "$cfg"
  run whoami -o json
  expect_code 0
  expect_err "$(warning "$cfg" "is owned by another user")"
fi

[ "$fails" -eq 0 ] || exit 1
echo "ok"

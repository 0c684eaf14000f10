#!/bin/sh
# The real binary against a real Secret Service (run inside with-keyring.sh): configure stores the credential
# in the keyring, whoami finds it there; logout where there is no keychain at all (no session bus, or a bus
# without the service) clears the file and succeeds, logout with a keychain that refuses it says so and fails,
# and logout removes it; a profile's credential is an entry of its own. configure and auth login with a line prompt to ask store the flag's credential there as
# well. A secret with CR, LF or NUL is refused as a header value, where it is given (nothing stored) as when it
# is read; a locked keychain is never taken for one without the credential (and says so before a body is read),
# and one without it has the file take the credential in its place. $2 is the helper that stores standard input
# as a keyring secret.
set -eu
vorn="$1"
store="$2"
[ "${VORN_TEST_PRIVATE_KEYRING:-}" = 1 ] || { echo "no private Secret Service: skipped"; exit 0; }
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
run() { env -i PATH="$PATH" HOME="$home" DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" "$vorn" "$@"; }
fail() { echo "FAIL: $*" >&2; exit 1; }

out=$(run configure --bearer-auth sk-keyring-secret-42 --no-interactive 2>"$home/err") || fail "configure exited $?"
[ ! -s "$home/err" ] || fail "configure wrote to stderr: $(cat "$home/err")"
printf '%s\n' "$out" | grep -qx "Secret credentials stored in OS keychain" || fail "no keychain line: $out"
! grep -q "sk-keyring" "$home/.config/vorn/config.yaml" || fail "the credential reached the config file"

who=$(run whoami -o json)
printf '%s' "$who" | grep -q '"source":"keyring"' || fail "whoami: $who"
printf '%s' "$who" | grep -q '"value":"sk\*\*\*\*\*\*42"' || fail "whoami mask: $who"

# A profile's credential is a keychain entry of its own: storing it leaves the unnamed configuration's entry as it
# was, each is read where its own profile is selected, the listing says where it is without showing it, and the
# profile's logout removes its entry alone.
out=$(run configure --profile work --bearer-auth sk-profile-secret-77 --no-interactive 2>"$home/err") ||
  fail "configure --profile exited $?"
[ ! -s "$home/err" ] || fail "configure --profile wrote to stderr: $(cat "$home/err")"
printf '%s\n' "$out" | grep -qx "Secret credentials stored in OS keychain" || fail "no keychain line for the profile: $out"
! grep -q "sk-profile" "$home/.config/vorn/profiles/work/config.yaml" || fail "the profile's credential reached its file"
who=$(run whoami --profile work -o json)
printf '%s' "$who" | grep -q '"source":"keyring","value":"sk\*\*\*\*\*\*77"' || fail "whoami --profile: $who"
printf '%s' "$who" | grep -q '"profile":"work"' || fail "whoami --profile names no profile: $who"
who=$(run whoami -o json)
printf '%s' "$who" | grep -q '"source":"keyring","value":"sk\*\*\*\*\*\*42"' || fail "the profile changed the default: $who"
list=$(run configure --list-profiles -o json)
printf '%s' "$list" | grep -q '"credential":"keyring","name":"work"' || fail "listing: $list"
! printf '%s' "$list" | grep -q "sk-" || fail "the listing showed a credential: $list"
run auth logout --profile work >/dev/null || fail "logout --profile exited $?"
who=$(run whoami --profile work -o json)
printf '%s' "$who" | grep -q '"source":"unset"' || fail "the profile's entry survived its logout: $who"
who=$(run whoami -o json)
printf '%s' "$who" | grep -q '"source":"keyring","value":"sk\*\*\*\*\*\*42"' || fail "the profile's logout took the default: $who"

# Removing a profile takes its keychain entry with its file, and leaves the unnamed configuration's entry: a profile
# made again under that name starts with no credential.
run configure --profile gone --bearer-auth sk-gone-secret-11 --no-interactive >/dev/null 2>&1 || fail "configure gone"
out=$(run configure --remove-profile gone 2>"$home/err") || fail "remove-profile exited $?: $(cat "$home/err")"
[ ! -s "$home/err" ] || fail "remove-profile wrote to stderr: $(cat "$home/err")"
[ ! -e "$home/.config/vorn/profiles/gone" ] || fail "remove-profile left the profile's folder"
run configure --profile gone --server-url https://gone.example.test --no-interactive >/dev/null 2>&1 ||
  fail "configure gone again"
who=$(run whoami --profile gone -o json)
printf '%s' "$who" | grep -q '"source":"unset"' || fail "the removed profile's entry survived: $who"
who=$(run whoami -o json)
printf '%s' "$who" | grep -q '"source":"keyring","value":"sk\*\*\*\*\*\*42"' || fail "remove-profile took the default: $who"
run configure --remove-profile gone >/dev/null || fail "remove-profile of the profile made again exited $?"

# A credential no request could send is refused where it is given, by flag or in the line prompt, and neither the
# keychain nor the file takes it.
kept=$(cat "$home/.config/vorn/config.yaml")
refused="invalid value for header Authorization: CR, LF and NUL are not allowed"
for words in configure "auth login"; do
  for bad in 'sk-bad\rx' 'sk-bad\nx'; do
    set +e
    # shellcheck disable=SC2059,SC2086 # the escapes are the point; the command's words are words of their own
    out=$(run $words --bearer-auth "$(printf "$bad")" --no-interactive 2>&1)
    code=$?
    set -e
    [ "$code" -eq 2 ] || fail "$words with $bad exited $code: $out"
    [ "$out" = "$refused" ] || fail "$words with $bad: $out"
    [ "$(cat "$home/.config/vorn/config.yaml")" = "$kept" ] || fail "$words with $bad changed the file"
    who=$(run whoami -o json)
    printf '%s' "$who" | grep -q '"source":"keyring","value":"sk\*\*\*\*\*\*42"' ||
      fail "$words with $bad changed the keychain: $who"
  done
done
out=$(printf 'sk-bad\000x\nsk-keyring-line-45\n' | run auth login 2>"$home/err") || fail "line login exited $?"
grep -qx "Error: $refused" "$home/err" || fail "the line prompt took the NUL: $(cat "$home/err")"
printf '%s\n' "$out" | grep -qx "Secret credentials stored in OS keychain" || fail "line login: $out"
who=$(run whoami -o json)
printf '%s' "$who" | grep -q '"value":"sk\*\*\*\*\*\*45"' || fail "line login: whoami: $who"

# With interaction on and no terminal (a line prompt would be asked), the flag's credential goes to the keychain
# just as well, with the same lines, and nothing is asked; the earlier entry is replaced.
for how in eof pipe; do
  if [ "$how" = eof ]; then
    out=$(run configure --bearer-auth sk-keyring-line-43 </dev/null 2>"$home/err") || fail "configure ($how) exited $?"
  else
    out=$(echo sk-typed-44 | run auth login --bearer-auth sk-keyring-line-43 2>"$home/err") ||
      fail "auth login ($how) exited $?"
  fi
  [ ! -s "$home/err" ] || fail "$how: wrote to stderr: $(cat "$home/err")"
  [ "$out" = "Secret credentials stored in OS keychain
Configuration saved to $home/.config/vorn/config.yaml" ] || fail "$how: $out"
  ! grep -q "sk-keyring\|sk-typed" "$home/.config/vorn/config.yaml" || fail "$how: the credential reached the file"
  who=$(run whoami -o json)
  printf '%s' "$who" | grep -q '"value":"sk\*\*\*\*\*\*43"' || fail "$how: whoami: $who"
done

# A host starts a program with HOME, PATH, USER, LOGNAME, SHELL and TERM alone: the session bus is found at its
# standard place, $XDG_RUNTIME_DIR/bus, else /run/user/<uid>/bus (a private mount there, where the system lets the
# test make one), and the credential stored in the keychain is the one read. standard.sh runs a session whose bus
# listens at $1, stores the credential there, then runs the rest of its arguments as such a host would.
cat >"$home/standard.conf" <<'EOF'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>LISTEN</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
cat >"$home/standard.sh" <<'EOF'
set -eu
bus=$1
shift
mkdir -p "$(dirname "$bus")"
sed "s|LISTEN|unix:path=$bus|" "$HOME/standard.conf" >"$HOME/standard-here.conf"
exec dbus-run-session --config-file="$HOME/standard-here.conf" -- sh -c '
  printf test | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  i=0
  until gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner org.freedesktop.secrets 2>/dev/null | grep -q true; do
    i=$((i + 1))
    [ $i -lt 100 ] || exit 99
    sleep 0.1
  done
  "$VORN" configure --bearer-auth sk-standard-bus-77 --no-interactive >/dev/null
  exec env -i HOME="$HOME" PATH="$PATH" USER=u LOGNAME=u SHELL=/bin/sh TERM=xterm "$@"' sh "$@"
EOF
host() { env -i HOME="$home" PATH="$PATH" USER=u LOGNAME=u SHELL=/bin/sh TERM=xterm VORN="$vorn" "$@"; }
mkdir -m 0700 "$home/xdg-run" "$home/xdg-data"
who=$(host XDG_RUNTIME_DIR="$home/xdg-run" XDG_DATA_HOME="$home/xdg-data" sh "$home/standard.sh" "$home/xdg-run/bus" \
  XDG_RUNTIME_DIR="$home/xdg-run" "$vorn" whoami -o json) || fail "whoami with the bus at \$XDG_RUNTIME_DIR/bus: $?"
printf '%s' "$who" | grep -q '"source":"keyring","value":"sk\*\*\*\*\*\*77"' ||
  fail "the keychain at \$XDG_RUNTIME_DIR/bus was not found: $who"
if unshare -m --propagation private true 2>/dev/null; then
  uid=$(id -u)
  mkdir -m 0700 "$home/run-data"
  # standard.sh under a private /run/user, then what it runs.
  at_run_user() {
    host XDG_DATA_HOME="$home/run-data" unshare -m --propagation private \
      sh -c 'mount -t tmpfs -o mode=0755 none /run/user && exec sh "$@"' sh "$home/standard.sh" "/run/user/$uid/bus" "$@"
  }
  who=$(at_run_user "$vorn" whoami -o json) || fail "whoami with the bus at /run/user/$uid/bus: $?"
  printf '%s' "$who" | grep -q '"source":"keyring","value":"sk\*\*\*\*\*\*77"' ||
    fail "the keychain at /run/user/$uid/bus was not found: $who"
  # The tool server so started finds it too, and says nothing of a missing credential.
  err=$(at_run_user sh -c '"$0" mcp </dev/null 2>&1 >/dev/null' "$vorn") || fail "vorn mcp at /run/user/$uid/bus: $?"
  [ -z "$err" ] || fail "vorn mcp with the keychain at /run/user/$uid/bus: $err"
else
  echo "no private mount of /run/user here: its case skipped"
fi

# No keychain at all: no session bus at the address, or a session bus without a Secret Service. Clearing the
# file is the whole job.
sed "s|LISTEN|unix:tmpdir=/tmp|" "$home/standard.conf" >"$home/bus.conf"
for how in no-bus no-service; do
  printf 'version: 1\nsecurity:\n  bearer_auth: sk-file-secret-7\n' >"$home/.config/vorn/config.yaml"
  set +e
  if [ "$how" = no-bus ]; then
    out=$(env -i PATH="$PATH" HOME="$home" DBUS_SESSION_BUS_ADDRESS="unix:path=$home/no-bus" "$vorn" auth logout \
      2>"$home/err")
  else
    out=$(env -i PATH="$PATH" HOME="$home" dbus-run-session --config-file="$home/bus.conf" -- "$vorn" auth logout \
      2>"$home/err")
  fi
  code=$?
  set -e
  [ "$code" -eq 0 ] || fail "logout with $how exited $code: $out $(cat "$home/err")"
  printf '%s\n' "$out" | grep -qx "All authentication credentials have been cleared." || fail "$how: $out"
  ! grep -q "keychain" "$home/err" || fail "$how: a keychain message: $(cat "$home/err")"
  ! grep -q "sk-file-secret" "$home/.config/vorn/config.yaml" || fail "$how: the file credential remains"
done

# A keychain that is there but refuses the call (a bus whose policy denies the Secret Service): logout clears
# the file, says that the keychain may still hold the credential and fails; the credential is indeed still there
# afterwards.
sed 's|<allow own="\*"/>|<allow own="*"/>\n    <deny send_destination="org.freedesktop.secrets"/>|' "$home/bus.conf" \
  >"$home/deny.conf"
mkdir -m 0700 "$home/deny-run" "$home/deny-data"
cat >"$home/denied.sh" <<'EOF'
printf test | gnome-keyring-daemon --unlock --components=secrets >/dev/null
# The daemon takes its name on the bus a moment after it returns.
i=0
until gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
  --method org.freedesktop.DBus.NameHasOwner org.freedesktop.secrets 2>/dev/null | grep -q true; do
  i=$((i + 1))
  [ $i -lt 100 ] || exit 99
  sleep 0.1
done
exec "$@"
EOF
set +e
out=$(env -i PATH="$PATH" HOME="$home" XDG_RUNTIME_DIR="$home/deny-run" XDG_DATA_HOME="$home/deny-data" \
  dbus-run-session --config-file="$home/deny.conf" -- sh "$home/denied.sh" "$vorn" auth logout 2>"$home/err")
code=$?
set -e
[ "$code" -eq 1 ] || fail "logout with the keychain refusing exited $code: $out $(cat "$home/err")"
! printf '%s\n' "$out" | grep -q "All authentication credentials have been cleared" || fail "claimed all cleared: $out"
printf '%s\n' "$out" | grep -qx "The credential in the config file has been cleared." || fail "no file line: $out"
grep -q "OS keychain could not be reached; a credential stored there may remain" "$home/err" ||
  fail "no keychain message: $(cat "$home/err")"
who=$(run whoami -o json)
printf '%s' "$who" | grep -q '"source":"keyring"' || fail "the keyring entry was lost: $who"

run auth logout >/dev/null || fail "logout exited $?"
who=$(run whoami -o json)
printf '%s' "$who" | grep -q '"source":"unset"' || fail "after logout: $who"

# A secret is read whole: a NUL in it is refused as CR and LF are, never sent as the bytes before it. Nothing
# listens at the server URL, so a request that went out would fail with exit 1 instead.
for secret in 'abc\000defghijk' 'abc\rdefghijk' 'abc\ndefghijk'; do
  # shellcheck disable=SC2059 # the escapes are the point
  printf "$secret" | "$store" vorn bearer-auth || fail "could not store $secret"
  set +e
  out=$(run agents list --server-url http://127.0.0.1:9 2>&1)
  code=$?
  set -e
  [ "$code" -eq 2 ] || fail "keychain secret $secret: exited $code: $out"
  printf '%s\n' "$out" | grep -qx "Error: invalid value for header Authorization: CR, LF and NUL are not allowed" ||
    fail "keychain secret $secret: $out"
done
run auth logout >/dev/null || fail "logout of the odd secrets exited $?"

# Locked keychains, and the daemon ended and started again.
bus_call() {
  dest=$1 path=$2 method=$3
  shift 3
  gdbus call --session --dest "$dest" --object-path "$path" --method "$method" "$@"
}
secrets_call() { bus_call org.freedesktop.secrets /org/freedesktop/secrets "org.freedesktop.Secret.Service.$1" "$2"; }
lock() { secrets_call Lock "['/org/freedesktop/secrets/collection/login']" >/dev/null; }
# The stored entries of vorn's credential, as (unlocked, locked) object paths.
entries() { secrets_call SearchItems "{'service': 'vorn', 'username': 'bearer-auth'}"; }
locked_run() {
  set +e
  out=$(run "$@" 2>"$home/err")
  code=$?
  set -e
}
stop_keyring() {
  pid=$(bus_call org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.GetConnectionUnixProcessID \
    org.freedesktop.secrets | sed 's/.*uint32 \([0-9]*\).*/\1/')
  kill "$pid"
  while kill -0 "$pid" 2>/dev/null; do sleep 0.1; done
}
# Ends the keyring daemon and starts it again with the password, which unlocks its keyring.
unlock_keyring() {
  stop_keyring
  printf test | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  i=0
  until bus_call org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner \
    org.freedesktop.secrets 2>/dev/null | grep -q true; do
    i=$((i + 1))
    [ $i -lt 100 ] || fail "the keyring daemon did not come back"
    sleep 0.1
  done
}

# A locked keychain without the credential takes the file in its place, as any keychain that refuses the store;
# nothing in the keychain comes before the file then.
lock
locked_run configure --bearer-auth sk-fallback-secret-6 --no-interactive
[ "$code" -eq 0 ] || fail "configure on a locked keychain without the credential exited $code: $(cat "$home/err")"
[ "$(cat "$home/err")" = "Warning: the OS keychain did not take the credential (secret service: the default \
keychain is locked); the credential will be stored in $home/.config/vorn/config.yaml (readable only by you)" ] ||
  fail "locked configure without the credential: $(cat "$home/err")"
[ "$out" = "Configuration saved to $home/.config/vorn/config.yaml" ] || fail "locked configure: $out"
grep -q "sk-fallback-secret-6" "$home/.config/vorn/config.yaml" || fail "the credential did not reach the file"
entries | grep -q "^(@ao \[\], @ao \[\])$" || fail "an entry was stored: $(entries)"
locked_run whoami -o json
printf '%s' "$out" | grep -q '"bearer-auth":{"source":"config","value":"sk\*\*\*\*\*\*-6"}' ||
  fail "whoami after the file fallback: $out"
# The request goes out with the file's credential (to nothing that listens), not stopped by the keychain.
locked_run agents list --server-url http://127.0.0.1:9 --debug
[ "$code" -eq 1 ] || fail "request with the file's credential exited $code: $(cat "$home/err")"
grep -qx "    Authorization: \[REDACTED\]" "$home/err" || fail "no credential sent: $(cat "$home/err")"
grep -q "connection refused" "$home/err" || fail "request with the file's credential: $(cat "$home/err")"
unlock_keyring

# A locked keychain that holds the credential: no command takes it for absent.
run configure --bearer-auth sk-locked-secret-9 --no-interactive >/dev/null || fail "configure exited $?"
printf 'version: 1\nsecurity:\n  bearer_auth: sk-file-secret-8\n' >"$home/.config/vorn/config.yaml"
lock
locked_run whoami -o json
[ "$code" -eq 0 ] || fail "whoami on a locked keychain exited $code"
printf '%s' "$out" | grep -q '"bearer-auth":{"source":"keyring","value":"(locked)"}' || fail "locked whoami: $out"
locked_run whoami
printf '%s\n' "$out" | grep -q '^  --bearer-auth  *\[keyring\] (locked)$' || fail "locked whoami: $out"

# The request would go out with the file's credential, or none, in place of the one the user stored.
locked_run agents list --server-url http://127.0.0.1:9
[ "$code" -eq 1 ] || fail "request with a locked keychain exited $code: $(cat "$home/err")"
grep -qx "the OS keychain is locked, so the credential stored there cannot be read: unlock the keychain, or \
give the credential with --bearer-auth or VORN_BEARER_AUTH" "$home/err" || fail "locked request: $(cat "$home/err")"
locked_run agents list --server-url http://127.0.0.1:9 --bearer-auth sk-flag-1 --dry-run
[ "$code" -eq 0 ] || fail "a flag credential with a locked keychain exited $code: $(cat "$home/err")"
# It says so before a body is read: a FIFO that nothing writes to would keep the run waiting (ended by the time
# limit, exit 124), and a piped body would be gone. A dry run does not ask the keychain and previews the body.
mkfifo "$home/body.fifo"
set +e
timeout 10 env -i PATH="$PATH" HOME="$home" DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" "$vorn" agents create \
  --body "@$home/body.fifo" --server-url http://127.0.0.1:9 >/dev/null 2>"$home/err"
code=$?
set -e
[ "$code" -eq 1 ] || fail "locked keychain, body from a FIFO: exited $code: $(cat "$home/err")"
grep -qx "the OS keychain is locked, so the credential stored there cannot be read: unlock the keychain, or \
give the credential with --bearer-auth or VORN_BEARER_AUTH" "$home/err" || fail "locked, FIFO: $(cat "$home/err")"
set +e
printf 'not json' | run agents create --server-url http://127.0.0.1:9 >/dev/null 2>"$home/err"
code=$?
set -e
[ "$code" -eq 1 ] || fail "locked keychain, piped body: exited $code: $(cat "$home/err")"
grep -q "the OS keychain is locked" "$home/err" || fail "locked, piped body: $(cat "$home/err")"
out=$(printf '{"name": "piped-agent"}' | run agents create --dry-run -o json) || fail "locked dry run exited $?"
printf '%s' "$out" | grep -q '"name":"piped-agent"' || fail "locked dry run: $out"

# The locked entry would still come before the file, so configure stores the new credential nowhere.
locked_run configure --bearer-auth sk-new-secret-5 --no-interactive
[ "$code" -eq 1 ] || fail "configure on a locked keychain exited $code: $out"
grep -qx "the OS keychain is locked, so the credential was not stored: unlock the keychain and run vorn \
configure again" "$home/err" || fail "locked configure: $(cat "$home/err")"
! printf '%s\n' "$out" | grep -q "stored in OS keychain" || fail "locked configure claimed the keychain: $out"
! grep -q "sk-new-secret" "$home/.config/vorn/config.yaml" || fail "locked configure wrote the file"

# Logout clears the file and says that the credential stays in the keychain.
locked_run auth logout
[ "$code" -eq 1 ] || fail "logout on a locked keychain exited $code: $out"
printf '%s\n' "$out" | grep -qx "The credential in the config file has been cleared." || fail "locked logout: $out"
grep -qx "the OS keychain is locked, so the credential stored there remains: unlock the keychain and run \
vorn auth logout again" "$home/err" || fail "locked logout: $(cat "$home/err")"
! grep -q "sk-file-secret" "$home/.config/vorn/config.yaml" || fail "locked logout kept the file credential"
entries | grep -q "\], \[objectpath '/org/freedesktop/secrets/collection/login/" || fail "entry lost: $(entries)"

# The keyring daemon ends. Started again with the password, its keyring is unlocked and the same logout removes
# the entry; started again by the bus on the next call, its keyring is locked.
unlock_keyring
run auth logout >/dev/null || fail "logout after unlocking exited $?"
entries | grep -q "^(@ao \[\], @ao \[\])$" || fail "the entry survived logout: $(entries)"

run configure --bearer-auth sk-restart-secret-3 --no-interactive >/dev/null || fail "configure exited $?"
stop_keyring
locked_run auth logout
[ "$code" -eq 1 ] || fail "logout after a restart of the keyring exited $code: $out $(cat "$home/err")"
grep -q "the OS keychain is locked" "$home/err" || fail "logout after a restart: $(cat "$home/err")"
echo ok

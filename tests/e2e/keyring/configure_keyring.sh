#!/bin/sh
# The real binary against a real Secret Service (run inside with-keyring.sh): configure stores the credential
# in the keyring, whoami finds it there; logout where there is no keychain at all (no session bus, or a bus
# without the service) clears the file and succeeds, logout with a keychain that refuses it says so and fails,
# and logout removes it.
set -eu
vorn="$1"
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

# No keychain at all: no session bus at the address, or a session bus without a Secret Service. Clearing the
# file is the whole job.
cat >"$home/bus.conf" <<'EOF'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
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
echo ok

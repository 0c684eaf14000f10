#!/bin/sh
# The real binary against a real Secret Service (run inside with-keyring.sh): configure stores the credential
# in the keyring, whoami finds it there, logout with the keychain out of reach says so and fails, and logout
# removes it.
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

# The keychain out of reach: logout clears the file, says that the keychain may still hold the credential and
# fails; the credential is indeed still there afterwards.
set +e
out=$(env -i PATH="$PATH" HOME="$home" DBUS_SESSION_BUS_ADDRESS="unix:path=$home/no-bus" "$vorn" auth logout \
  2>"$home/err")
code=$?
set -e
[ "$code" -eq 1 ] || fail "logout without the keychain exited $code: $out"
printf '%s\n' "$out" | grep -q "All authentication credentials have been cleared" && fail "claimed all cleared: $out"
printf '%s\n' "$out" | grep -qx "The credential in the config file has been cleared." || fail "no file line: $out"
grep -q "OS keychain could not be reached; a credential stored there may remain" "$home/err" ||
  fail "no keychain message: $(cat "$home/err")"
who=$(run whoami -o json)
printf '%s' "$who" | grep -q '"source":"keyring"' || fail "the keyring entry was lost: $who"

run auth logout >/dev/null || fail "logout exited $?"
who=$(run whoami -o json)
printf '%s' "$who" | grep -q '"source":"unset"' || fail "after logout: $who"
echo ok

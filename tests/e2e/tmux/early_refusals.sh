#!/bin/sh
# Refusals that no answer could change come before any prompt, on a real terminal (tmux) where a missing required
# input would be asked: a --jq program that does not compile, an empty --output-file, a flag value or a literal
# --body that does not decode, an unusable --timeout, --server or -H entry. Each ends at once with its own message
# (exit 2) and no form; with --body @- it ends before the terminal is read for a body. Usage: early_refusals.sh
# VORN_BINARY; 77 without tmux.
set -u
vorn=${1:?usage: early_refusals.sh VORN_BINARY}
name=early-refusals
. "$(dirname "$0")/session.sh"

# Each row: the arguments after vorn (words split on spaces, none with a space of its own), then the start of the
# message; no row gives the required input its command asks for.
while IFS='|' read -r args message; do
  session 200 30 "env -i PATH=/usr/bin:/bin HOME=$home $term_env VORN_BEARER_AUTH=k $vorn $args; echo EXIT=\$?; sleep 60"
  wait_for "EXIT="
  pane | grep -q '^EXIT=2$' || fail "$args: not refused with exit 2"
  pane | grep -F -q -- "$message" || fail "$args: not refused with: $message"
  pane | grep -F -q "(required)" && fail "$args: a prompt was shown"
done <<'TABLE'
agents get --jq .[|invalid jq expression
llm files content --output-file=|invalid value for --output-file: empty; give a file path
llm files content|binary response cannot be written to a terminal
agents create --tools [{|invalid value for --tools: error unmarshalling json response body: unexpected end of JSON input
agents create --max-tool-calls abc|invalid value for --max-tool-calls: error unmarshalling json response body: invalid character 'a'
agents update --body {|failed to parse --body as JSON: unexpected end of JSON input
agents get --timeout abc|invalid --timeout value "abc": time: invalid duration "abc"
agents get --server bogus|invalid server index "bogus": must be an integer (0-0)
agents get -H NoColon|invalid header format
agents create --body @- --timeout abc|invalid --timeout value "abc": time: invalid duration "abc"
agents create --body @- --tools [1|invalid value for --tools: error unmarshalling json response body: unexpected end
TABLE
echo "ok"

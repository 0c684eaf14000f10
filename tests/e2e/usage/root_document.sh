#!/bin/sh
# The root usage document the build stored in the program is, byte for byte, the one the tree writes when asked,
# and stays small enough for an agent to read whole (the flags many commands share are declared once):
#   root_document.sh WRITE_ROOT_USAGE VORN
set -eu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$1" - >"$work/tree.kdl"
HOME="$work" XDG_CONFIG_HOME="$work/.config" "$2" --usage >"$work/stored.kdl"
[ -s "$work/tree.kdl" ] || { echo "the tree wrote no document" >&2; exit 1; }
cmp "$work/tree.kdl" "$work/stored.kdl"
size=$(wc -c <"$work/stored.kdl")
[ "$size" -lt 280000 ] || { echo "the root document has $size bytes, more than 280,000" >&2; exit 1; }

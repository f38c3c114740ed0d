#!/usr/bin/env bash
# The controller's udev rule (packaging/60-veltro.rules, or the file given): every line a comment or a rule of
# comma-separated KEY<op>"value" pairs with keys udev knows; a rule for each description the device finder accepts,
# with the product and with the interface string, each granting the seat's user access and keeping ModemManager off;
# every GOTO with its LABEL.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
rules=${1:-$here/packaging/60-veltro.rules}
fail() { echo "test_udev_rule: $*" >&2; exit 1; }
[ -f "$rules" ] || fail "no rule file $rules"

key='(ACTION|SUBSYSTEM|SUBSYSTEMS|KERNEL|DRIVERS|TAG|GOTO|LABEL|ATTRS\{[a-zA-Z_]+\}|ATTR\{[a-zA-Z_]+\}|ENV\{[A-Z_]+\}|MODE|GROUP)'
pair="$key(==|!=|\\+=|:=|=)\"[^\"]*\""
number=0
while IFS= read -r line || [ -n "$line" ]; do
  number=$((number + 1))
  case "$line" in '' | '#'*) continue ;; esac
  [[ "$line" =~ ^$pair(,\ $pair)*$ ]] || fail "line $number is not a rule: $line"
  # Matches compare (== or !=); assignments assign: a "=" on a match key is a silent no-op in udev.
  while read -r p; do
    [[ "$p" =~ ^(ACTION|SUBSYSTEM|SUBSYSTEMS|KERNEL|DRIVERS|ATTRS\{|ATTR\{)[^=!]*= ]] &&
      [[ ! "$p" =~ ^[^=!]*(==|!=) ]] && fail "line $number assigns to a match key: $p"
    [[ "$p" =~ ^(GOTO|LABEL)(==|!=) ]] && fail "line $number compares a GOTO or LABEL: $p"
  done < <(grep -oE "$pair" <<<"$line")
done <"$rules"

# The descriptions the finder compares, from its source.
mapfile -t descriptions < <(grep -oE 'description == "[^"]+"' "$here/src/link/comm_port_enumerator.cpp" | cut -d'"' -f2)
[ ${#descriptions[@]} -ge 1 ] || fail "no descriptions found in the finder's source"
for d in "${descriptions[@]}"; do
  for attr in product interface; do
    grep -qF "SUBSYSTEMS==\"usb\", ATTRS{$attr}==\"$d\", TAG+=\"uaccess\", ENV{ID_MM_DEVICE_IGNORE}=\"1\"" "$rules" ||
      fail "no rule for the $attr \"$d\" that grants access and keeps ModemManager off"
  done
done
# No rule for a description the finder does not accept.
while read -r d; do
  accepted=0
  for known in "${descriptions[@]}"; do [ "$known" = "$d" ] && accepted=1; done
  [ $accepted = 1 ] || fail "a rule for \"$d\", which the finder does not accept"
done < <(grep -oE 'ATTRS\{(product|interface)\}=="[^"]+"' "$rules" | cut -d'"' -f2)
for label in $(grep -oE 'GOTO="[^"]+"' "$rules" | cut -d'"' -f2 | sort -u); do
  grep -q "^LABEL=\"$label\"$" "$rules" || fail "GOTO \"$label\" has no LABEL"
done
grep -qE '^SUBSYSTEM!="tty", GOTO=' "$rules" || fail "the rule is not limited to tty devices"
echo "test_udev_rule: $rules is well formed"

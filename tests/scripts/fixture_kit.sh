# A fixture tree for a checker script and the expectations run against it. The test sets $checker (the script under
# test, given the fixture's root) and sources this file.
fixture=$(mktemp -d)
trap 'rm -rf "$fixture"' EXIT
failed=0
passed=0

# write PATH LINE...: a fixture file
write() {
  local path=$fixture/$1
  shift
  mkdir -p "$(dirname "$path")"
  printf '%s\n' "$@" >"$path"
}

# expect NAME STATUS PATTERN: runs the checker, compares its exit status and looks for PATTERN in its output
expect() {
  local name=$1 status=$2 pattern=$3 out rc=0
  out=$("$checker" "$fixture" 2>&1) || rc=$?
  if [[ $rc != "$status" ]] || ! grep -qF -- "$pattern" <<<"$out"; then
    echo "FAIL $name: status $rc, output:"
    echo "$out"
    failed=$((failed + 1))
  else
    echo "PASS $name"
    passed=$((passed + 1))
  fi
}

# summary: the closing line, and the test's status
summary() {
  echo "$passed passed, $failed failed"
  ((failed == 0))
}

#!/bin/sh
# LeakSanitizer still reports a leak of a test under the suite's own settings (tests/isolated, with the suppressions
# of tests/lsan.supp): the probe leaks one vector from a test slot, and the run must fail with the report, naming the
# probe's function. A suppression line that names what lies on every test's stack (Qt Test, Qt's core library, the
# test runner) hides that leak, and every leak of the suite with it.
#   test_leak_report.sh ISOLATED PROBE
set -u
isolated=$1
probe=$2
out=$("$isolated" "$probe" 2>&1)
status=$?
if [ "$status" -eq 0 ]; then
  echo "FAIL: the leaking probe exited with 0 under the suite's sanitizer settings:"
  echo "$out"
  exit 1
fi
if ! echo "$out" | grep -q "ERROR: LeakSanitizer: detected memory leaks" ||
  ! echo "$out" | grep -q "dropAVector"; then
  echo "FAIL: the probe exited with $status but no leak report names its vector:"
  echo "$out"
  exit 1
fi
echo "PASS: the probe's leak is reported (exit $status)"

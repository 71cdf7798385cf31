#!/usr/bin/env bash
# Checks that an executable was built hardened: a position-independent
# executable, relocations read-only after start-up and bound at once, stack
# canaries and, unless told otherwise, glibc's checked calls.
#   check_hardening.sh EXECUTABLE [no-fortify]
set -uo pipefail
exe=$1
fortify=${2:-fortify}
failures=0
expect() {  # what, command that must succeed
  local what=$1; shift
  if "$@" >/dev/null 2>&1; then echo "ok: $what"; else echo "FAIL: expected $what in $exe"; failures=$((failures + 1)); fi
}
headers=$(readelf -hld "$exe")
symbols=$(nm -D "$exe")
expect "ELF type DYN (a PIE)" grep -q "Type:[[:space:]]*DYN" <<<"$headers"
expect "a GNU_RELRO segment" grep -q "GNU_RELRO" <<<"$headers"
expect "BIND_NOW (full RELRO)" grep -Eq "BIND_NOW|FLAGS_1.*NOW" <<<"$headers"
expect "the PIE flag" grep -Eq "FLAGS_1.*PIE" <<<"$headers"
expect "__stack_chk_fail (stack protector)" grep -q "__stack_chk_fail" <<<"$symbols"
if [ "$fortify" = fortify ]; then
  expect "checked glibc calls (_chk symbols)" grep -Eq "__[a-z_]+_chk(@|$)" <<<"$(grep -v __stack_chk_fail <<<"$symbols")"
fi
exit $((failures != 0))

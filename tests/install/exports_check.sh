#!/usr/bin/env bash
# Usage: exports_check.sh LIBRARY HEADER
# The library exports exactly the functions the header declares, each at version VXTAPI_1,
# under the soname libvxtapi.so.1.
set -euo pipefail
library=$1
header=$2
fail() { echo "$library: $*"; exit 1; }

declared=$(sed -n 's/^VXTAPI_EXPORT .*[ *]\([A-Za-z_][A-Za-z0-9_]*\)(.*/\1/p' "$header" | sort)
[ -n "$declared" ] || fail "no declarations found in $header"
symbols=$(nm -D --defined-only --with-symbol-versions "$library" | awk '$2 != "A" {print $3}')
unversioned=$(grep -v '@@VXTAPI_1$' <<<"$symbols" || true)
[ -z "$unversioned" ] || fail "exports without version VXTAPI_1: $unversioned"
exported=$(sed 's/@@VXTAPI_1$//' <<<"$symbols" | sort)
[ "$declared" = "$exported" ] || fail "exports differ from the header (< header, > library):
$(diff <(echo "$declared") <(echo "$exported") || true)"
soname=$(readelf -d "$library" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ "$soname" = libvxtapi.so.1 ] || fail "soname is '$soname'"

#!/usr/bin/env bash
# Every name that a static library defines in the global namespace must be declared
# in a public header (korvelin/**/*.h outside internal/ folders); everything else
# the library keeps in a namespace, so a program's own global WriteAll, say, can
# never take the place of one of the library's. Run by CTest as
#   bash public_symbols_test.sh NM LIBRARY SOURCE_DIR
# Weak definitions (inline functions, template instantiations), the compiler's
# typeinfo, vtable and guard symbols, the names reserved to the implementation
# (a sanitizer's __odr_asan.*), and names in a namespace are not looked at.
set -euo pipefail
NM=$1 LIBRARY=$2 SOURCE_DIR=$3

public_headers=$(find "$SOURCE_DIR/korvelin" -name '*.h' -not -path '*/internal/*' | sort)
# What the headers declare in the global namespace: their text without comments and
# without the blocks of namespaces (counted by their braces).
declarations=$(sed -e 's://.*$::' $public_headers | awk '
  skipping == 0 && /^[[:space:]]*namespace[[:space:]]/ && /\{/ { skipping = 1; depth = 0 }
  skipping {
    depth += gsub(/\{/, "{") - gsub(/\}/, "}")
    if (depth <= 0) skipping = 0
    next
  }
  { print }')
# The namespaces the library opens, and those of the C++ library and the compiler.
namespaces=$(cat "$SOURCE_DIR"/korvelin/*/*.cpp "$SOURCE_DIR"/korvelin/*/*.h "$SOURCE_DIR"/korvelin/*/internal/* |
  sed -n 's/^namespace \([A-Za-z_][A-Za-z0-9_]*\).*/\1/p' | sort -u | tr '\n' ' ')
namespaces+=" std __gnu_cxx __cxxabiv1 (anonymous"

symbols=$("$NM" -gC --defined-only "$LIBRARY" | awk '
  NF >= 3 && $2 !~ /^[VvWwUui]$/ {
    name = $0
    sub(/^[^ ]* [^ ]* /, "", name)
    if (name ~ /^(typeinfo|vtable|VTT|construction vtable|guard variable|non-virtual thunk|virtual thunk)/) next
    if (name ~ /^__/) next         # reserved to the implementation, as __odr_asan.X
    sub(/\(.*$/, "", name)         # the parameters
    gsub(/<[^<>]*>/, "", name)     # template arguments, one level at a time
    gsub(/<[^<>]*>/, "", name)
    print name
  }' | sort -u)

failures=0
while read -r name; do
  [ -n "$name" ] || continue
  first=${name%%::*}
  if [ "$first" != "$name" ]; then
    # Qualified: a namespace is passed over; a class of the global namespace must be public.
    case " $namespaces " in *" $first "*) continue ;; esac
    pattern="\\b(class|struct)[[:space:]]+$first\\b"
  else
    pattern="\\b$name\\b"
  fi
  if ! grep -Eq "$pattern" <<<"$declarations"; then
    echo "FAILED: $LIBRARY defines the global $name, which no public header declares"
    failures=$((failures + 1))
  fi
done <<<"$symbols"

if [ "$failures" -ne 0 ]; then
  echo "$failures global name(s) of the library are private"
  exit 1
fi
echo "every name the library defines in the global namespace is declared in a public header"

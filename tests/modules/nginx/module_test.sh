#!/usr/bin/env bash
# The built ngx_http_korvelin_module.so: it exports only what nginx looks up in a
# module (nginx loads modules with RTLD_GLOBAL, so anything else, the C++ runtime's
# inline functions among them, could take the place of another module's), and the
# installed nginx loads it (the signature matches the packaged server's) and accepts
# korvelin_counter in the shipped location block. Run by CTest as
#   bash module_test.sh MODULE_SO LOCATION_CONF WORK_DIR
set -euo pipefail
module=$(realpath "$1") location=$(realpath "$2") work=$3
failures=0
check() {
  if [ "$2" != "$3" ]; then
    printf 'FAILED: %s\n  expected: %q\n  actual:   %q\n' "$1" "$2" "$3"
    failures=$((failures + 1))
  fi
}

check "symbols the module exports" \
  "ngx_http_korvelin_module ngx_module_names ngx_module_order ngx_modules" \
  "$(nm -D --defined-only "$module" | awk '{ print $3 }' | sort | xargs)"

if ! command -v nginx >/dev/null; then
  echo "nginx is missing (the Debian package nginx): the module's loading is not tried"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work/logs"
# verdict BODY: what nginx -t says of a configuration that loads the module and has
# BODY in its server block.
verdict() {
  printf '%s\n' "load_module $module;" "pid $work/nginx.pid;" "error_log $work/logs/error.log;" \
    "events { }" "http {" "access_log off;" "server {" "listen 127.0.0.1:1;" "$1" "}" "}" \
    >"$work/nginx.conf"
  nginx -t -q -p "$work/" -c "$work/nginx.conf" -e "$work/logs/error.log" 2>&1 |
    grep -v 'test failed$' | sed -E 's/^nginx: \[emerg\] //; s/ in [^ ]+:[0-9]+$//'
}
check "nginx -t with the shipped location block" "" "$(verdict "include $location;")"
check "nginx -t with korvelin_counter given an argument" \
  'invalid number of arguments in "korvelin_counter" directive' \
  "$(verdict 'location /c { korvelin_counter on; }')"
check "nginx -t with korvelin_counter twice" \
  '"korvelin_counter" directive is duplicate or the location has another handler' \
  "$(verdict 'location /c { korvelin_counter; korvelin_counter; }')"
check "nginx -t with korvelin_counter outside a location" \
  '"korvelin_counter" directive is not allowed here' "$(verdict 'korvelin_counter;')"

[ "$failures" -eq 0 ] || exit 1
echo "all checks passed"

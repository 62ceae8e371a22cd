# The built mod_korvelin.so: it gives the server its module record and nothing else,
# and Apache takes KorvelinCounter where it belongs and refuses it elsewhere. Run by
# CTest as
#   bash object_test.sh MODULE WORK_DIR
set -u
MODULE=$1 WORK_DIR=$2
FAILURES=0
check() {
  if [ "$2" != "$3" ]; then
    printf 'FAILED: %s\n  expected: %q\n  actual:   %q\n' "$1" "$2" "$3"
    FAILURES=$((FAILURES + 1))
  fi
}
rm -rf "$WORK_DIR"
mkdir -p "$WORK_DIR"

# Anything more would be open to collisions with other modules and the server itself.
check "symbols the module defines for the server" korvelin_module \
  "$(nm -D --defined-only "$MODULE" | awk '{ print $3 }')"

APACHE2=$(command -v apache2 || echo /usr/sbin/apache2)
if [ ! -x "$APACHE2" ]; then
  echo "apache2 is missing (Debian package apache2): the configuration checks are skipped"
  [ "$FAILURES" -eq 0 ] || exit 1
  exit 77
fi

# verdict LINES...: what apache2 -t says of a private configuration that loads the
# module and holds LINES: "Syntax OK", or the line naming what it refused.
verdict() {
  {
    printf '%s\n' "ServerRoot /etc/apache2" "ServerName 127.0.0.1" "Listen 127.0.0.1:1" \
      "PidFile $WORK_DIR/apache2.pid" "DefaultRuntimeDir $WORK_DIR" "ErrorLog $WORK_DIR/error.log" \
      "LoadModule mpm_event_module /usr/lib/apache2/modules/mod_mpm_event.so" \
      "LoadModule korvelin_module $MODULE"
    printf '%s\n' "$@"
  } >"$WORK_DIR/apache2.conf"
  "$APACHE2" -t -f "$WORK_DIR/apache2.conf" 2>&1 | grep -o -E 'Syntax OK|KorvelinCounter.*' | head -n 1
}

check "one path" "Syntax OK" "$(verdict 'KorvelinCounter /cgi-bin/counter.cgi')"
check "several paths, in a virtual host too" "Syntax OK" \
  "$(verdict 'KorvelinCounter /cgi-bin/counter.cgi /go' \
             '<VirtualHost 127.0.0.1:1>' 'KorvelinCounter /count' '</VirtualHost>')"
check "the shipped file" "Syntax OK" \
  "$(verdict "Include $(dirname "$0")/../../../deploy/apache/korvelin-module.conf")"
check "a path without its leading slash" "KorvelinCounter: not a URL path: cgi-bin/counter.cgi" \
  "$(verdict 'KorvelinCounter cgi-bin/counter.cgi')"
check "no path" "KorvelinCounter requires at least one argument, URL paths answered as the counting redirect, e.g. /cgi-bin/counter.cgi" \
  "$(verdict 'KorvelinCounter')"
check "inside a <Location>" "KorvelinCounter not allowed in <Location> context" \
  "$(verdict '<Location /x>' 'KorvelinCounter /cgi-bin/counter.cgi' '</Location>')"

if [ "$FAILURES" -ne 0 ]; then
  echo "$FAILURES check(s) failed"
  exit 1
fi
echo "all checks passed"

# The package libnginx-mod-http-korvelin, built by deploy.package beside korvelin:
# checked by lintian, installed on this machine with dpkg -i (it enables itself
# through /etc/nginx/modules-enabled), a counted link served by the system's nginx
# (a private configuration on a loopback port, under the system's prefix, that loads
# the enabled modules and includes the packaged korvelin-module.conf), the installed
# logrotate file run with the module enabled and no nginx running, then removed (the
# link set aside, nginx still accepts its configuration) and purged. Needs root;
# refuses to run where either package is installed or their paths exist, and purges
# both on any exit.
# Run by CTest as
#   bash nginx_module_package_test.sh SOURCE_DIR PACKAGE_WORK_DIR WORK_DIR
PACKAGES=$2/build
set -- /usr /var/lib/korvelin/ http://localhost/ "$3"
source "$(dirname "$0")/lib.sh"
need nginx nginx
need curl curl
need lintian lintian
need logrotate logrotate
MODULE=/usr/lib/nginx/modules/ngx_http_korvelin_module.so
ENABLED=/etc/nginx/modules-enabled/50-mod-http-korvelin.conf
need_root_on_a_clean_machine korvelin libnginx-mod-http-korvelin -- "$DATA_ROOT" "$MODULE" \
  "$ENABLED" "$ENABLED.removed" /usr/share/korvelin /etc/logrotate.d/korvelin
debs=("$PACKAGES"/korvelin_*.deb "$PACKAGES"/libnginx-mod-http-korvelin_*.deb)
for deb in "${debs[@]}"; do
  [ -f "$deb" ] || { echo "FAILED: no $deb: deploy.package builds it"; exit 1; }
done
check "lintian's errors and warnings" "" \
  "$(lintian "${debs[1]}" 2>/dev/null | grep -E '^(E|W):' || true)"

undo() {
  dpkg --purge libnginx-mod-http-korvelin korvelin >/dev/null 2>&1 || true
}
dpkg -i "${debs[@]}" >"$WORK_DIR/logs/dpkg.out" 2>&1 || check "dpkg -i's status" 0 "$?"
check "the enabled module" /usr/share/nginx/modules-available/mod-http-korvelin.conf \
  "$(readlink "$ENABLED")"
check "what the enabled snippet loads" "load_module modules/ngx_http_korvelin_module.so;" \
  "$(cat "$ENABLED" 2>&1)"

# The system's nginx with the enabled modules, on a loopback port, as www-data; the
# enabled snippets name the modules from nginx's own prefix.
NGINX_PREFIX=/usr/share/nginx/
NGINX_MAIN=("include /etc/nginx/modules-enabled/*.conf;")
NGINX_INCLUDE=/usr/share/korvelin/nginx/korvelin-module.conf
start_nginx
follow_counted_link "$URL/cgi-bin/counter.cgi" package
check_hits package 1
stop_servers

# The installed logrotate file signals nginx where the module is enabled; with no
# nginx running it still rotates and succeeds.
check "logrotate's status with the module enabled and no nginx running" 0 \
  "$(logrotate -f -s "$WORK_DIR/logrotate.state" /etc/logrotate.d/korvelin >"$WORK_DIR/logs/logrotate.out" 2>&1; echo $?)"
check_hits package 1 "${DATA_ROOT}counters/package.log.1"

dpkg -r libnginx-mod-http-korvelin >>"$WORK_DIR/logs/dpkg.out" 2>&1
check "the module after removing its package" absent "$([ -e "$MODULE" ] && echo present || echo absent)"
check "the module's link after removing its package" "$ENABLED.removed" \
  "$(ls -d /etc/nginx/modules-enabled/*korvelin* 2>&1)"
PORT=1 write_nginx
sed -i '/korvelin-module.conf/d' "$NGINX_CONF"
check "nginx -t without the module" 0 \
  "$(nginx -t -q -p "$NGINX_PREFIX" -c "$NGINX_CONF" -e "$NGINX_ERROR_LOG" >/dev/null 2>&1; echo $?)"
dpkg --purge libnginx-mod-http-korvelin korvelin >>"$WORK_DIR/logs/dpkg.out" 2>&1
check "the module's links after purging its package" "" \
  "$(ls -d /etc/nginx/modules-enabled/*korvelin* 2>/dev/null)"
for path in "$DATA_ROOT" /usr/share/nginx/modules-available/mod-http-korvelin.conf; do
  check "$path after purging the packages" absent "$([ -e "$path" ] && echo present || echo absent)"
done
finish_deploy

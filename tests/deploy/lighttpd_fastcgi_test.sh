# lighttpd starts counter.fcgi and keeps it running with mod_fastcgi,
# configured by the installed 20-korvelin-fastcgi.conf, at the address of
# counter.cgi.
source "$(dirname "$0")/lib.sh"
need curl curl
need lighttpd lighttpd
need_fcgi
reset_server_data_root
# Enabled beside 20-korvelin-cgi.conf, which serves the same address, it is refused.
{ installed lighttpd/20-korvelin-cgi.conf; installed lighttpd/20-korvelin-fastcgi.conf; } >"$WORK_DIR/recipe.conf"
PORT=1 write_lighttpd
check "lighttpd's verdict on both korvelin recipes at once" \
  "Duplicate config variable in conditional 0 global: var.korvelin_enable_cgi_or_fastcgi_not_both" \
  "$(lighttpd -tt -f "$WORK_DIR/lighttpd.conf" 2>&1 | grep -o "Duplicate config variable.*" || true)"
start_lighttpd lighttpd/20-korvelin-fastcgi.conf

serves_the_counter
finish_deploy

# Apache runs counter.cgi with mod_cgid, configured by the installed
# korvelin-cgi.conf, and serves the stats page with the installed
# korvelin-report.conf enabled beside it.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/report_page_lib.sh"
need curl curl
reset_server_data_root
APACHE_MODULES=cgid
APACHE_SETTINGS=("ScriptSock $WORK_DIR/run/cgisock")
APACHE_INCLUDE=$SHARE/apache/korvelin-cgi.conf
need apache2 apache2
check_apache_refuses "counter.cgi needs mod_cgid: a2enmod cgid, then systemctl restart apache2"
make_report_passwords
installed apache/korvelin-report.conf >"$WORK_DIR/korvelin-report.conf"
# The modules of the page, which Debian enables from the start. Without any one of
# them, Apache refuses the file instead of serving the page unguarded.
report_modules="authn_core authn_file auth_basic authz_user dir"
APACHE_SETTINGS+=("Include $WORK_DIR/korvelin-report.conf")
for module in $report_modules; do
  APACHE_MODULES="cgid ${report_modules/$module/}" PORT=1 write_apache
  check "Apache's verdict on korvelin-report.conf without mod_$module" refused \
    "$(apache2 -t -f "$WORK_DIR/apache2.conf" 2>&1 | grep -q "of $WORK_DIR/korvelin-report.conf:" && echo refused)"
done
# With mod_autoindex too, as on Debian, and every directory listed unless its own
# settings say otherwise.
APACHE_MODULES="cgid $report_modules autoindex"
APACHE_SETTINGS+=("<Directory />" "Options Indexes" "</Directory>")
start_apache

serves_the_counter
serves_the_report_page
finish_deploy

# Apache keeps counter.fcgi running with mod_fcgid, configured by the installed
# korvelin-fcgid.conf, at the address of counter.cgi.
source "$(dirname "$0")/lib.sh"
need curl curl
need_fcgi
[ -e /usr/lib/apache2/modules/mod_fcgid.so ] || need mod_fcgid.so libapache2-mod-fcgid
reset_server_data_root
APACHE_MODULES=fcgid
APACHE_SETTINGS=("FcgidIPCDir $WORK_DIR/run/fcgid" "FcgidProcessTableFile $WORK_DIR/run/fcgid_shm")
APACHE_INCLUDE=$SHARE/apache/korvelin-fcgid.conf
need apache2 apache2
check_apache_refuses "counter.fcgi needs mod_fcgid: apt-get install libapache2-mod-fcgid"
# Enabled beside korvelin-cgi.conf, which serves the same address, it is refused.
APACHE_MODULES="cgid fcgid" APACHE_INCLUDE="$SHARE/apache/korvelin-*.conf" PORT=1 write_apache
check "Apache's verdict on both korvelin recipes at once" \
  "korvelin-cgi.conf serves /cgi-bin/counter.cgi already: a2disconf korvelin-cgi" \
  "$(apache2 -t -f "$WORK_DIR/apache2.conf" 2>&1 | grep -o -F "korvelin-cgi.conf serves /cgi-bin/counter.cgi already: a2disconf korvelin-cgi" || true)"
start_apache

serves_the_counter
finish_deploy

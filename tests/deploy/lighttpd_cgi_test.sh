# lighttpd runs counter.cgi with mod_cgi, configured by the installed
# 20-korvelin-cgi.conf, and serves the stats page with the installed
# 05-korvelin-report.conf enabled beside it.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/report_page_lib.sh"
need curl curl
reset_server_data_root
make_report_passwords
# As Debian's lighttpd.conf and 10-dir-listing.conf: every directory without an index page is listed.
LIGHTTPD_SETTINGS=('server.modules += ( "mod_dirlisting" )' 'server.dir-listing = "enable"')
start_lighttpd lighttpd/05-korvelin-report.conf lighttpd/20-korvelin-cgi.conf

serves_the_counter
serves_the_report_page
finish_deploy

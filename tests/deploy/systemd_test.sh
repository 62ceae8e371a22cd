# The installed systemd units as systemd itself reads them: both pass
# systemd-analyze verify, and the service's sandbox is rated at most 2.0 by
# systemd-analyze security (0 is fully confined, 10 not at all). The nginx test
# serves hits through the service's command inside that sandbox; report_unit_test.sh
# checks the report page's units.
source "$(dirname "$0")/lib.sh"
need systemd-analyze systemd
need_fcgi
units=$SHARE/systemd

check "systemd-analyze verify" "" \
  "$(systemd-analyze verify "$units/korvelin-counter.socket" "$units/korvelin-counter.service" 2>&1)"
check_exposure "$units/korvelin-counter.service"
finish_deploy

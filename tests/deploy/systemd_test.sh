# The installed systemd units as systemd itself reads them: both pass
# systemd-analyze verify, and the service's sandbox is rated at most 2.0 by
# systemd-analyze security (0 is fully confined, 10 not at all). The nginx test
# serves hits through the service's command inside that sandbox.
source "$(dirname "$0")/lib.sh"
need systemd-analyze systemd
need_fcgi
units=$SHARE/systemd

check "systemd-analyze verify" "" \
  "$(systemd-analyze verify "$units/korvelin-counter.socket" "$units/korvelin-counter.service" 2>&1)"
report=$(systemd-analyze security --offline=true "$units/korvelin-counter.service" 2>&1)
rating=$(sed -n 's/^→ Overall exposure level for korvelin-counter.service: \([0-9.]*\) .*/\1/p' <<<"$report")
echo "systemd-analyze security rates korvelin-counter.service ${rating:-(no rating)}"
check "the service's exposure is at most 2.0" yes "$(awk -v r="$rating" 'BEGIN { print (r != "" && r <= 2.0) ? "yes" : "no" }')"
[ "$FAILURES" -eq 0 ] || grep '✗' <<<"$report"
finish_deploy

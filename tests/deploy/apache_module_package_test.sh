# libapache2-mod-korvelin, the package deploy.package built beside korvelin's: checked by
# lintian, installed with korvelin by dpkg -i on this machine (its postinst enables the
# module), a counted link served by the system's Apache through the enabled
# mods-enabled/korvelin.load and korvelin.conf (a private configuration on a loopback
# port), the module disabled and enabled with a2dismod and a2enmod, then removed (which
# disables it) and purged. Needs root; refuses to run where korvelin or the module is
# installed, and purges the packages on any exit. Run by CTest as
#   bash apache_module_package_test.sh SOURCE_DIR PACKAGE_WORK_DIR WORK_DIR
PACKAGES=$2/build
set -- /usr /var/lib/korvelin/ http://localhost/ "$3"
source "$(dirname "$0")/lib.sh"
need apache2 apache2
need a2enmod apache2
need curl curl
need lintian lintian
MODS=/etc/apache2/mods
MODULE=/usr/lib/apache2/modules/mod_korvelin.so
need_root_on_a_clean_machine korvelin korvelin-dev libapache2-mod-korvelin -- \
  "$DATA_ROOT" "$MODULE" "$MODS"-{available,enabled}/korvelin.{load,conf}
module_deb=$(ls "$PACKAGES"/libapache2-mod-korvelin_*.deb 2>/dev/null)
if [ -z "$module_deb" ]; then
  echo "FAILED: no libapache2-mod-korvelin package in $PACKAGES (deploy.package builds it where apache2-dev is installed)"
  exit 1
fi
debs=("$PACKAGES"/korvelin_*.deb "$module_deb")

check "lintian's errors and warnings" "" \
  "$(lintian "$module_deb" 2>/dev/null | grep -E '^(E|W):' || true)"
check "the package's section" httpd "$(dpkg-deb -f "$module_deb" Section)"
# The API the module was built for must be the one this machine's Apache provides.
api=$(dpkg-deb -f "$module_deb" Depends | grep -o -E 'apache2-api-[0-9]+')
check "the Apache API the package depends on, provided by apache2-bin" "$api" \
  "$(dpkg-query -W -f='${Provides}' apache2-bin | tr -d ' ' | tr ',' '\n' | grep -x -F "$api")"

undo() { dpkg --purge libapache2-mod-korvelin korvelin >/dev/null 2>&1 || true; }
dpkg -i "${debs[@]}" >"$WORK_DIR/logs/dpkg.out" 2>&1 || check "dpkg -i's status" 0 "$?"
# state: how a2query sees the module (its word, and its status: 0 enabled, 1 unknown,
# 32 disabled by the administrator, 33 disabled by a maintainer script).
state() { a2query -m korvelin 2>&1 | sed 's/^.*\(enabled\|disabled\|No module\).*$/\1/'; echo "${PIPESTATUS[0]}"; }
enabled=$'enabled\n0'
check "the module after installation" "$enabled" "$(state)"
check "the configuration files" "$MODS-available/korvelin.conf $MODS-available/korvelin.load" \
  "$(dpkg-query -W -f='${Conffiles}' libapache2-mod-korvelin | awk '{ print $1 }' | sort | xargs)"
check "the module's LoadModule line" "LoadModule korvelin_module $MODULE" "$(cat "$MODS-enabled/korvelin.load")"

APACHE_MODULES=
APACHE_SETTINGS=("Include $MODS-enabled/korvelin.load")
APACHE_INCLUDE=$MODS-enabled/korvelin.conf
start_apache
follow_counted_link "$URL/cgi-bin/counter.cgi" package
check_hits package 1
stop_servers

# The administrator's choice outlasts an upgrade; removing the package disables it.
a2dismod -q korvelin >>"$WORK_DIR/logs/dpkg.out" 2>&1
dpkg -i "$module_deb" >>"$WORK_DIR/logs/dpkg.out" 2>&1
check "the module disabled by a2dismod, after the package is installed again" $'disabled\n32' "$(state)"
a2enmod -q korvelin >>"$WORK_DIR/logs/dpkg.out" 2>&1
check "the module after a2enmod" "$enabled" "$(state)"
dpkg -r libapache2-mod-korvelin >>"$WORK_DIR/logs/dpkg.out" 2>&1
for path in "$MODULE" "$MODS"-enabled/korvelin.{load,conf}; do
  check "$path after removing the package" absent "$([ -e "$path" ] && echo present || echo absent)"
done
check "the configuration files after removing the package" "present present" \
  "$(for file in "$MODS"-available/korvelin.{conf,load}; do [ -e "$file" ] && echo present || echo absent; done | xargs)"
dpkg --purge libapache2-mod-korvelin >>"$WORK_DIR/logs/dpkg.out" 2>&1
for path in "$MODS"-available/korvelin.{conf,load}; do
  check "$path after purging the package" absent "$([ -e "$path" ] && echo present || echo absent)"
done
check "the module after purging the package" $'No module\n1' "$(state)"
check_hits package 1
finish_deploy

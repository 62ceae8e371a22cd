# scripts/package refuses a command line it cannot build from, with status 2 and a
# message, before anything is configured or built: a -D name that is not one of the
# site's settings (the data root and the prefix are the package's own), a -D without
# a value, any other option, a second directory. Run by CTest as
#   bash package_arguments_test.sh SOURCE_DIR WORK_DIR
SOURCE_DIR=$1
set -- /usr /var/lib/korvelin/ http://localhost/ "$2"
source "$(dirname "$0")/lib.sh"
build=$WORK_DIR/build

while IFS='|' read -r arguments message; do
  read -r -a words <<<"${arguments//DIR/$build}"
  status=0
  "$SOURCE_DIR/scripts/package" "${words[@]}" >"$WORK_DIR/logs/out" 2>"$WORK_DIR/logs/err" || status=$?
  check "status of scripts/package $arguments" 2 "$status"
  check "what scripts/package $arguments says" "scripts/package: ${message//DIR/$build}" \
    "$(head -n 1 "$WORK_DIR/logs/err")"
  check "what scripts/package $arguments built" absent "$([ -e "$build" ] && echo present || echo absent)"
done <<'CASES'
-DKORVELIN_DATA_ROOT=/srv/korvelin/ DIR|KORVELIN_DATA_ROOT is not a setting of the package
DIR -DCMAKE_INSTALL_PREFIX=/opt|CMAKE_INSTALL_PREFIX is not a setting of the package
-DKORVELIN_HOME_URL DIR|unknown argument -DKORVELIN_HOME_URL
--jobs=4 DIR|unknown argument --jobs=4
DIR DIR2|one directory only: DIR and DIR2
CASES
finish_deploy

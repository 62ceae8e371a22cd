#!/usr/bin/env bash
# Configures nginx's source tree as nginx-dev installs it for building this module,
# with the flags the packaged nginx was configured with (conf_flags), so the module's
# signature matches the server's. nginx's configure writes into the directory it runs
# in, so it runs in BUILD_DIR, which links to the read-only tree.
#   configure_nginx.sh NGINX_SOURCE BUILD_DIR MODULE_DIR CC CFLAGS LDFLAGS
# KORVELIN_MODULE_CORE and KORVELIN_SOURCE_DIR are read by the module's config file.
set -euo pipefail
source_dir=$1 build_dir=$2 module_dir=$3 cc=$4 cflags=$5 ldflags=$6
mkdir -p "$build_dir"
cd "$build_dir"
rm -rf objs Makefile
for part in auto src configure; do
  ln -sfn "$source_dir/$part" "$part"
done
. "$source_dir/conf_flags"
CC=$cc ./configure "${NGX_CONF_FLAGS[@]}" --with-cc-opt="$cflags -fPIC" \
  --with-ld-opt="$ldflags -fPIC" --add-dynamic-module="$module_dir" >configure.log 2>&1 || {
  tail -n 30 configure.log
  exit 1
}

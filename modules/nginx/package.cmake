# The Debian package libnginx-mod-http-korvelin, from the nginx_module component:
# ngx_http_korvelin_module.so in nginx's module directory and its load_module snippet
# in /usr/share/nginx/modules-available, enabled on installation through a link in
# /etc/nginx/modules-enabled, as dh_nginx makes nginx's module packages do.
# Included by cmake/package.cmake before CPack.
list(APPEND CPACK_COMPONENTS_ALL nginx_module)
set(CPACK_DEBIAN_NGINX_MODULE_PACKAGE_NAME libnginx-mod-http-korvelin)
set(CPACK_DEBIAN_NGINX_MODULE_PACKAGE_SECTION httpd)

# A module loads only into the nginx whose ABI it was built for: nginx-dev names it
# (nginx:abi) for module packages to depend on.
file(STRINGS "${KORVELIN_NGINX_SOURCE_DIR}/debian/libnginx-mod.abisubstvars" korvelin_nginx_abi
  REGEX "^nginx:abi=")
string(REGEX REPLACE "^nginx:abi=" "" korvelin_nginx_abi "${korvelin_nginx_abi}")
if(NOT korvelin_nginx_abi MATCHES "^nginx-abi-[0-9.]+-[0-9]+$")
  message(FATAL_ERROR "nginx's ABI was not found in ${KORVELIN_NGINX_SOURCE_DIR}/debian/libnginx-mod.abisubstvars")
endif()
# The data root, its directories and the logrotate file come with korvelin.
set(CPACK_DEBIAN_NGINX_MODULE_PACKAGE_DEPENDS "korvelin (= ${PROJECT_VERSION}), ${korvelin_nginx_abi}")
set(CPACK_COMPONENT_NGINX_MODULE_DESCRIPTION "counting redirect inside nginx
ngx_http_korvelin_module answers counted links inside the web server: each
visit is appended to the counter's hit log and the visitor is redirected to
the target, exactly as counter.cgi of the korvelin package does, without a
FastCGI program. The module is loaded on installation; the directive
korvelin_counter makes a location the counter, and
/usr/share/korvelin/nginx/korvelin-module.conf serves it at
/cgi-bin/counter.cgi.")

korvelin_maintainer_scripts(nginx_module "${PROJECT_SOURCE_DIR}/modules/nginx/debian" postinst prerm postrm)

# The Debian package libapache2-mod-korvelin, from the apache_module component:
# mod_korvelin.so in Apache's module directory, korvelin.load and korvelin.conf in
# /etc/apache2/mods-available as configuration files, enabled on installation by
# apache2-maintscript-helper as dh_apache2 makes Apache's module packages do.
# Included by cmake/package.cmake before CPack.
list(APPEND CPACK_COMPONENTS_ALL apache_module)
set(CPACK_DEBIAN_APACHE_MODULE_PACKAGE_NAME libapache2-mod-korvelin)
set(CPACK_DEBIAN_APACHE_MODULE_PACKAGE_SECTION httpd)
# The data root, its directories and the logrotate file come with korvelin; the module
# loads only into a server of the API it was built against.
set(CPACK_DEBIAN_APACHE_MODULE_PACKAGE_DEPENDS
  "korvelin (= ${PROJECT_VERSION}), apache2-api-${KORVELIN_APACHE_API}")
set(CPACK_COMPONENT_APACHE_MODULE_DESCRIPTION "counting redirect inside Apache 2.4
mod_korvelin answers counted links at /cgi-bin/counter.cgi inside the
web server: each visit is appended to the counter's hit log and the visitor
is redirected to the target, exactly as counter.cgi of the korvelin package
does, without starting a program for each visit. The module is enabled on
installation (a2enmod korvelin); mods-available/korvelin.conf names the
address it serves.")

korvelin_maintainer_scripts(apache_module "${PROJECT_SOURCE_DIR}/modules/apache" postinst prerm postrm)
file(WRITE "${korvelin_debian}/apache_module/conffiles"
  "${KORVELIN_INSTALL_APACHE_MODSDIR}/korvelin.conf\n${KORVELIN_INSTALL_APACHE_MODSDIR}/korvelin.load\n")
list(APPEND CPACK_DEBIAN_APACHE_MODULE_PACKAGE_CONTROL_EXTRA "${korvelin_debian}/apache_module/conffiles")

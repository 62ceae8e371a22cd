# SPDX-License-Identifier: MIT
# Debian packages made by CPack from the install components: korvelin (the
# programs, the configuration files, the logrotate file, the report page's
# service and timer, the settings compiled in) and korvelin-dev (the library for
# CGI programs). scripts/package configures the build for them:
# prefix /usr, data root /var/lib/korvelin/. CPack rather than a debian/
# directory: the packages hold exactly what `cmake --install --component`
# installs, from one set of install rules, and building them needs no debhelper.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvelin)
set(CPACK_PACKAGE_VENDOR "korvelin developers")
set(CPACK_PACKAGE_CONTACT "korvelin developers <korvelin@example.org>")
# The licence, MIT (SPDX; Debian calls it Expat): the text in LICENSE, and for
# the .deb packages in deploy/debian/copyright, installed as each package's
# /usr/share/doc/<package>/copyright. A .deb control file has no licence field;
# the generators whose packages have one are told the SPDX identifier.
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_FREEBSD_PACKAGE_LICENSE MIT)
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL programs development)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The packaged program links libc and libstdc++ dynamically, so their security
# updates reach it; dpkg-shlibdeps names them as dependencies.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME korvelin)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION web)
set(CPACK_COMPONENT_PROGRAMS_DESCRIPTION "counting redirect for web servers
counter.cgi answers a counted link with a redirect to its target and appends
one line per visit to the counter's hit log. counter.fcgi is the same program
for FastCGI. counter-report reports the hit logs as text, CSV or a page of
charts. The package ships configuration files for Apache, nginx and
lighttpd under /usr/share/korvelin and rotates the hit logs weekly.")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME korvelin-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "CGI support library for C++ (static library and headers)
libkorvelin: clock and calendar records, in-place string editing, form
decoding into HTML-safe text, record buffers, multipart fields, profile
validators, whole-file I/O, a paired-file store, an error journal and HTML
error pages, all in Windows-1251. With a CMake package and a pkg-config file.")

# Maintainer scripts, the logrotate file as a configuration file, and the
# copyright and changelog files every Debian package carries. The installation
# creates the report page's user with adduser.
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_DEPENDS adduser)
set(korvelin_debian "${PROJECT_BINARY_DIR}/debian")
foreach(script postinst prerm postrm)
  configure_file("deploy/debian/${script}.in" "${korvelin_debian}/${script}" @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                     WORLD_READ WORLD_EXECUTE)
endforeach()
file(WRITE "${korvelin_debian}/conffiles" "${KORVELIN_INSTALL_LOGROTATEDIR}/korvelin\n")
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_CONTROL_EXTRA
  "${korvelin_debian}/postinst;${korvelin_debian}/prerm;${korvelin_debian}/postrm;${korvelin_debian}/conffiles")

# korvelin_maintainer_scripts(<component> <dir> <script>...): the module packages'
# maintainer scripts, copied from dir as executables into the control files of the
# component's package.
function(korvelin_maintainer_scripts component dir)
  string(TOUPPER "${component}" upper)
  set(control ${CPACK_DEBIAN_${upper}_PACKAGE_CONTROL_EXTRA})
  foreach(script IN LISTS ARGN)
    file(COPY "${dir}/${script}" DESTINATION "${korvelin_debian}/${component}"
      FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                       WORLD_READ WORLD_EXECUTE)
    list(APPEND control "${korvelin_debian}/${component}/${script}")
  endforeach()
  set(CPACK_DEBIAN_${upper}_PACKAGE_CONTROL_EXTRA "${control}" PARENT_SCOPE)
endfunction()

# The server modules' packages, each from its module's directory.
if(KORVELIN_NGINX_MODULE)
  include(${PROJECT_SOURCE_DIR}/modules/nginx/package.cmake)
endif()
if(KORVELIN_APACHE_MODULE)
  include(${PROJECT_SOURCE_DIR}/modules/apache/package.cmake)
endif()

configure_file(deploy/debian/changelog.in "${korvelin_debian}/changelog" @ONLY)
find_program(KORVELIN_GZIP gzip)
if(KORVELIN_GZIP)
  execute_process(COMMAND "${KORVELIN_GZIP}" -9nf "${korvelin_debian}/changelog")
  foreach(component IN LISTS CPACK_COMPONENTS_ALL)
    string(TOUPPER "${component}" upper)
    install(FILES deploy/debian/copyright "${korvelin_debian}/changelog.gz"
      DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/${CPACK_DEBIAN_${upper}_PACKAGE_NAME}"
      COMPONENT ${component})
  endforeach()
endif()

# The settings compiled into the programs, as the built counter-report names them, so
# the record and the programs always agree: /usr/share/doc/korvelin/settings.
add_custom_command(OUTPUT "${korvelin_debian}/settings"
  COMMAND "${CMAKE_COMMAND}" -DPROGRAM=$<TARGET_FILE:counter_report>
          -DOUTPUT=${korvelin_debian}/settings -P "${PROJECT_SOURCE_DIR}/cmake/settings_file.cmake"
  DEPENDS counter_report "${PROJECT_SOURCE_DIR}/cmake/settings_file.cmake" VERBATIM)
add_custom_target(korvelin_settings_file ALL DEPENDS "${korvelin_debian}/settings")
install(FILES "${korvelin_debian}/settings" DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/korvelin"
  COMPONENT programs)

include(CPack)

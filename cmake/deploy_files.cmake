# The web servers' configuration files, the systemd units and the logrotate
# file, filled in with the paths this build installs to and logs under: the
# recipes under share/korvelin/, the logrotate file in etc/logrotate.d/ and the
# report page's service and timer in lib/systemd/system/ under the prefix (/etc
# and /lib themselves with the prefix /usr). They name the prefix given at
# configure time, so a build installed elsewhere with --prefix needs its paths edited.
foreach(kind CGI FCGI)
  if(IS_ABSOLUTE "${KORVELIN_INSTALL_${kind}DIR}")
    set(KORVELIN_${kind}_DIR "${KORVELIN_INSTALL_${kind}DIR}")
  else()
    set(KORVELIN_${kind}_DIR "${CMAKE_INSTALL_PREFIX}/${KORVELIN_INSTALL_${kind}DIR}")
  endif()
endforeach()

set(KORVELIN_BIN_DIR "${CMAKE_INSTALL_FULL_BINDIR}")

set(korvelin_recipes
  apache/korvelin-cgi.conf apache/korvelin-fcgid.conf apache/korvelin-report.conf
  nginx/korvelin.conf nginx/korvelin-report.conf
  lighttpd/20-korvelin-cgi.conf lighttpd/20-korvelin-fastcgi.conf lighttpd/05-korvelin-report.conf
  systemd/korvelin-counter.socket systemd/korvelin-counter.service)
foreach(recipe IN LISTS korvelin_recipes)
  configure_file("${PROJECT_SOURCE_DIR}/deploy/${recipe}" "${PROJECT_BINARY_DIR}/deploy/${recipe}" @ONLY)
  get_filename_component(folder "${recipe}" DIRECTORY)
  install(FILES "${PROJECT_BINARY_DIR}/deploy/${recipe}"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/korvelin/${folder}" COMPONENT programs)
endforeach()

configure_file("${PROJECT_SOURCE_DIR}/deploy/logrotate/korvelin"
  "${PROJECT_BINARY_DIR}/deploy/logrotate/korvelin" @ONLY)
set(KORVELIN_INSTALL_LOGROTATEDIR "${CMAKE_INSTALL_SYSCONFDIR}/logrotate.d")
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(KORVELIN_INSTALL_LOGROTATEDIR /etc/logrotate.d)
endif()
install(FILES "${PROJECT_BINARY_DIR}/deploy/logrotate/korvelin"
  DESTINATION "${KORVELIN_INSTALL_LOGROTATEDIR}" COMPONENT programs)

set(KORVELIN_INSTALL_SYSTEMDDIR lib/systemd/system)
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(KORVELIN_INSTALL_SYSTEMDDIR /lib/systemd/system)
endif()
foreach(unit korvelin-report.service korvelin-report.timer)
  configure_file("${PROJECT_SOURCE_DIR}/deploy/systemd/${unit}" "${PROJECT_BINARY_DIR}/deploy/systemd/${unit}" @ONLY)
  install(FILES "${PROJECT_BINARY_DIR}/deploy/systemd/${unit}"
    DESTINATION "${KORVELIN_INSTALL_SYSTEMDDIR}" COMPONENT programs)
endforeach()

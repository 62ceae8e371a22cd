# The counter inside the web server: ngx_http_korvelin_module for nginx (needs Debian's
# nginx-dev) and mod_korvelin for Apache 2.4 (needs apache2-dev), each on by default when
# its server's development files are found. Both link korvelin_module_core: the library,
# the counter's handling and its C interface (counter/module_shim.h), built with the
# settings the programs are built with, position-independent for a shared object, and
# with every symbol hidden, so nothing of it enters the server's symbol space.
# A server loads no sanitized object, so the modules are never built with the sanitizers.
set(KORVELIN_NGINX_SOURCE_DIR "/usr/share/nginx/src" CACHE PATH
    "nginx's source tree as nginx-dev installs it (the headers and objs/ of the packaged nginx)")
if(EXISTS "${KORVELIN_NGINX_SOURCE_DIR}/src/core/ngx_config.h")
  set(korvelin_nginx_found ON)
else()
  set(korvelin_nginx_found OFF)
endif()
find_program(KORVELIN_APXS apxs)
if(KORVELIN_APXS)
  set(korvelin_apache_found ON)
else()
  set(korvelin_apache_found OFF)
endif()
option(KORVELIN_NGINX_MODULE "Build ngx_http_korvelin_module (needs nginx-dev)" ${korvelin_nginx_found})
option(KORVELIN_APACHE_MODULE "Build mod_korvelin for Apache 2.4 (needs apache2-dev)" ${korvelin_apache_found})
if(KORVELIN_NGINX_MODULE AND NOT korvelin_nginx_found)
  message(FATAL_ERROR "KORVELIN_NGINX_MODULE is ON but nginx-dev was not found in ${KORVELIN_NGINX_SOURCE_DIR}")
endif()
if(KORVELIN_APACHE_MODULE AND NOT korvelin_apache_found)
  message(FATAL_ERROR "KORVELIN_APACHE_MODULE is ON but apxs was not found: install apache2-dev")
endif()
foreach(server nginx apache)
  string(TOUPPER "${server}" upper)
  if(NOT KORVELIN_${upper}_MODULE)
    message(STATUS "The ${server} module is not built: its development files were not found or KORVELIN_${upper}_MODULE=OFF")
  endif()
endforeach()

function(korvelin_add_module_core name)
  set(KORVELIN_SANITIZER_FLAGS "")  # in this function's scope only
  korvelin_sources(sources ${KORVELIN_LIBRARY_SOURCES} ${KORVELIN_COUNTER_SOURCES}
    ${KORVELIN_MODULE_SHIM_SOURCES})
  add_library(${name} STATIC ${sources})
  korvelin_target_options(${name})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE
    KORVELIN_DATA_ROOT="${KORVELIN_DATA_ROOT}" KORVELIN_HOME_URL="${KORVELIN_HOME_URL}")
  korvelin_guard_definitions(${name} "${KORVELIN_REDIRECT_HOSTS}" "${KORVELIN_KNOWN_COUNTERS}"
    "${KORVELIN_COUNT_PEOPLE_ONLY}" "${KORVELIN_ADDRESS_PREFIX}")
  # The C modules link the C++ runtime through this archive.
  target_link_libraries(${name} INTERFACE stdc++)
endfunction()

if(KORVELIN_NGINX_MODULE OR KORVELIN_APACHE_MODULE)
  korvelin_add_module_core(korvelin_module_core)
endif()
# Each module's directory builds it without the sanitizers (its own scope).
if(KORVELIN_NGINX_MODULE)
  add_subdirectory(modules/nginx)
endif()
if(KORVELIN_APACHE_MODULE)
  add_subdirectory(modules/apache)
endif()

# gravlok-relay: pairs players by a room code and forwards their messages.
# It knows nothing of the game and links none of it.
file(GLOB RELAY_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/platform/relay/*.cpp)
list(FILTER RELAY_SOURCES EXCLUDE REGEX "(relay_main|room_code)\\.cpp$")
add_library(gravlok_relay STATIC ${RELAY_SOURCES})
target_include_directories(gravlok_relay PUBLIC ${PROJECT_SOURCE_DIR}/src)
# The event loop lws runs on: epoll, through libev (its Debian package comes with libwebsockets-dev).
target_link_libraries(gravlok_relay PUBLIC gravlok_relay_protocol ev)

add_executable(gravlok-relay ${PROJECT_SOURCE_DIR}/src/platform/relay/relay_main.cpp)
target_link_libraries(gravlok-relay PRIVATE gravlok_relay)
target_compile_definitions(gravlok-relay PRIVATE GRAVLOK_VERSION="${PROJECT_VERSION}")

configure_file(${PROJECT_SOURCE_DIR}/dist/gravlok-relay.6.in ${CMAKE_BINARY_DIR}/dist/gravlok-relay.6 @ONLY)
# The unit names the installed program, wherever the prefix puts it.
configure_file(${PROJECT_SOURCE_DIR}/dist/gravlok-relay.service.in ${CMAKE_BINARY_DIR}/dist/gravlok-relay.service @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/dist/gravlok-relay.6.gz
  COMMAND gzip -9 -n -c ${CMAKE_BINARY_DIR}/dist/gravlok-relay.6 > ${CMAKE_BINARY_DIR}/dist/gravlok-relay.6.gz
  DEPENDS ${CMAKE_BINARY_DIR}/dist/gravlok-relay.6 VERBATIM)
add_custom_target(relay-man-page ALL DEPENDS ${CMAKE_BINARY_DIR}/dist/gravlok-relay.6.gz)

install(TARGETS gravlok-relay RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/dist/gravlok-relay.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# Shipped, never enabled by the package: running a public relay is the owner's choice.
install(FILES ${CMAKE_BINARY_DIR}/dist/gravlok-relay.service DESTINATION lib/systemd/system)

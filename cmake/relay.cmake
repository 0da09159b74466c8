# gravlok-relay: pairs players by a room code and forwards their messages.
# It knows nothing of the game and links none of it.
file(GLOB RELAY_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/platform/relay/*.cpp)
list(FILTER RELAY_SOURCES EXCLUDE REGEX "(relay_main|room_code)\\.cpp$")
add_library(gravlok_relay STATIC ${RELAY_SOURCES})
target_include_directories(gravlok_relay PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(gravlok_relay PUBLIC gravlok_relay_protocol)

add_executable(gravlok-relay ${PROJECT_SOURCE_DIR}/src/platform/relay/relay_main.cpp)
target_link_libraries(gravlok-relay PRIVATE gravlok_relay)
target_compile_definitions(gravlok-relay PRIVATE GRAVLOK_VERSION="${PROJECT_VERSION}")

install(TARGETS gravlok-relay RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Shipped, never enabled by the package: running a public relay is the owner's choice.
install(FILES ${PROJECT_SOURCE_DIR}/dist/gravlok-relay.service DESTINATION lib/systemd/system)

# Kestavon.exe: the application object, the dialog templates of every area
# (each area's resources/<Area>.rc is picked up when it exists; the
# updater's own .rc stays out), the program icon and the version resource.
set(KV_CLIENT_ICON ${KV_GENERATED_DIR}/Kestavon.ico)
add_custom_command(OUTPUT ${KV_CLIENT_ICON}
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/make-client-icon ${KV_CLIENT_ICON}
    DEPENDS ${CMAKE_SOURCE_DIR}/scripts/make-client-icon
    COMMENT "Drawing the client icon")
file(GLOB KV_CLIENT_RC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*.rc)
list(FILTER KV_CLIENT_RC EXCLUDE REGEX "/Upwright\\.rc$")
file(GLOB KV_CLIENT_RES_HEADERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*.h)
set_source_files_properties(${KV_CLIENT_RC} PROPERTIES OBJECT_DEPENDS "${KV_CLIENT_ICON};${KV_CLIENT_RES_HEADERS}")

add_executable(Kestavon WIN32 ${CMAKE_CURRENT_LIST_DIR}/KestavonApp.cpp ${KV_CLIENT_RC})
target_include_directories(Kestavon PRIVATE ${KV_GENERATED_DIR} ${CMAKE_SOURCE_DIR}/resources)
target_link_libraries(Kestavon PRIVATE kv_client comctl32 gdiplus shell32 ole32 oleaut32 uuid crypt32 ws2_32)
target_link_options(Kestavon PRIVATE -municode)

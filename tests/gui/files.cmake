# The file commands, the Open and Save As dialogs and the settings store on the real main window.
target_sources(inkwarden_gui_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/file_commands_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/settings_store_test.cpp
    # Run with its fixtures by tests/scripts/files_identity.sh; skipped otherwise.
    ${CMAKE_CURRENT_LIST_DIR}/file_identity_test.cpp
)

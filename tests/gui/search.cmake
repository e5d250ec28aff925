# Find and Replace dialogs, F3 and Shift+F3, driven in-process.
target_sources(inkwarden_gui_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/search/find_dialogs_gui_test.cpp)

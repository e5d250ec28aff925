# Batch replacement dialogs, driven in-process.
target_sources(inkwarden_gui_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/batch/batch_dialogs_gui_test.cpp)
target_sources(inkwarden_gui_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/batch/batch_find_dialog_gui_test.cpp)

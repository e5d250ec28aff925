# Recovery of unsaved text: the real program killed and started again, and the snapshot's removal in-process.
target_sources(inkwarden_gui_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/recovery_test.cpp)
# The snapshot file helpers shared with the core tests (tests/support).
target_include_directories(inkwarden_gui_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)

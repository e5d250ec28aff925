# Printing: the Print, Page Setup and progress dialogs driven in-process (tests/scripts/print.sh runs the
# tests that hand jobs to the spooler).
target_sources(inkwarden_gui_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/print/print_gui_test.cpp)

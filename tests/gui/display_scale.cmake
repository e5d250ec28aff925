# The program at every display scale: font, status bar, list heights, the "text fits" check of the main
# window and every dialog, and a DPI change (tests/scripts/display_scale.sh runs them under four DPIs).
target_sources(inkwarden_gui_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/display_scale_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_fit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_fit_test.cpp
)

# Tests of the window-top walk (a hand-placed pet window and recorded script calls) and of the statistics
# log (files in a scratch folder, the upload message read off a private bus).
hl_add_gtest(walk_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/CWindowTopMoveTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/CStatisticSystemTest.cpp
    LIBS hl_app_walk
    PREFIX "walk."
    LABELS walk)

hl_add_gtest(app_crash_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/CrashReportTest.cpp
    LIBS hl_app_core
    LABELS core
    PREFIX "crash.")
# Exported symbols give the backtrace lines function names.
set_target_properties(app_crash_tests PROPERTIES ENABLE_EXPORTS ON)

# The tests' PLC: snap7's server on 127.0.0.1, as a library for the
# GoogleTest suites and the benchmarks, and as a program for the tests of
# the built tavrino-cli. Included by tests/live and, in a build without the
# tests, by bench/.
set(test_plc_dir ${CMAKE_CURRENT_LIST_DIR})
add_library(tavrino_test_plc STATIC ${test_plc_dir}/test_plc.cpp ${test_plc_dir}/test_plc.h)
target_include_directories(tavrino_test_plc PUBLIC ${test_plc_dir})
target_link_libraries(tavrino_test_plc PUBLIC snap7 tavrino_s7 PRIVATE tavrino_warnings
                      $<$<PLATFORM_ID:Windows>:ws2_32>)

add_executable(tavrino-test-plc ${test_plc_dir}/test_plc_main.cpp)
target_link_libraries(tavrino-test-plc PRIVATE tavrino_test_plc tavrino_warnings)

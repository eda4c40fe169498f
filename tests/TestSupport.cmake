# What the tests and the engine fuzzer share: the scenario generator, the reference resolver it
# is checked against, the recording owner and the calculator's lists. Needs no GoogleTest.
add_library(tallyline_test_support STATIC
  ${CMAKE_CURRENT_LIST_DIR}/engine/CalculatorLists.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/EngineScenario.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/ReferenceResolver.cpp)
target_include_directories(tallyline_test_support PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tallyline_test_support PUBLIC tallyline_internals)
tallyline_warnings(tallyline_test_support)

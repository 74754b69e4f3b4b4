# nt_module(name DEPS ...) makes the static library nt_<name> from engine/<name>/*.cpp.
# A folder without sources yet gives an interface library, so dependents still link.
set(NT_ENGINE_MODULES "")
function(nt_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/${name}/*.cpp)
  if(sources)
    add_library(nt_${name} STATIC ${sources})
    target_include_directories(nt_${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(nt_${name} PUBLIC ${M_DEPS})
  else()
    add_library(nt_${name} INTERFACE)
    target_include_directories(nt_${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(nt_${name} INTERFACE ${M_DEPS})
  endif()
  set(NT_ENGINE_MODULES ${NT_ENGINE_MODULES} nt_${name} PARENT_SCOPE)
endfunction()

# Test code is compiled lightly optimised in every build type but Debug: its bodies are
# assertion macros, slow to optimise and fast enough at -O1, while the engine and game code
# they call keep the build type's flags.
set(NT_TEST_OPTIMIZE $<$<NOT:$<CONFIG:Debug>>:-O1>)

# nt_test_suite(folder LIBS ...) makes test_<folder> from tests/<folder>/*.cpp.
# LIBS names the libraries the suite needs, so one module's tests build without the others.
function(nt_test_suite folder)
  cmake_parse_arguments(S "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" target test_${folder})
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${S_LIBS} nt_testkit GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${target} PRIVATE
    NT_SOURCE_DIR="${CMAKE_SOURCE_DIR}" NT_BINARY_DIR="${CMAKE_BINARY_DIR}")
  target_compile_options(${target} PRIVATE ${NT_TEST_OPTIMIZE})
  gtest_discover_tests(${target} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy")
endfunction()

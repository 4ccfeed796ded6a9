# Script run by CTest: install, then build and run the consumer two ways.
file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")

function(run_checked)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "command failed (${rc}): ${ARGN}\n${out}\n${err}")
  endif()
  set(last_output "${out}" PARENT_SCOPE)
endfunction()

set(config_args)
if(BUILD_CONFIG)
  set(config_args --config "${BUILD_CONFIG}")
endif()
run_checked(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}" ${config_args})

# find_package(ssmodel) and target_link_libraries(... ssmodel::ssmodel)
run_checked(${CMAKE_COMMAND} -S "${CONSUMER_SOURCE}" -B "${WORK_DIR}/consumer"
  -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX_COMPILER})
run_checked(${CMAKE_COMMAND} --build "${WORK_DIR}/consumer")
run_checked("${WORK_DIR}/consumer/ssmodel_consumer")
message(STATUS "consumer (CMake package): ${last_output}")

# pkg-config --cflags --libs ssmodel
find_program(PKG_CONFIG pkg-config)
if(PKG_CONFIG)
  set(ENV{PKG_CONFIG_PATH} "${prefix}/lib/pkgconfig")
  if(EXISTS "${prefix}/lib64/pkgconfig")
    set(ENV{PKG_CONFIG_PATH} "${prefix}/lib64/pkgconfig")
  endif()
  run_checked(${PKG_CONFIG} --cflags --libs ssmodel)
  string(STRIP "${last_output}" flags)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  run_checked(${CXX_COMPILER} -std=c++17 "${CONSUMER_SOURCE}/main.cpp" ${flags}
    -Wl,-rpath,${prefix}/lib -o "${WORK_DIR}/pc_consumer")
  run_checked("${WORK_DIR}/pc_consumer")
  message(STATUS "consumer (pkg-config): ${last_output}")
endif()

# Installs the build into a temporary prefix, builds examples/embed against it twice (with
# find_package and with pkg-config), runs both and compares their traces with the golden of
# the example they replay. Run by ctest: cmake -DBUILD=... -DSOURCE=... -DWORK=... -P this file.
foreach(v BUILD SOURCE WORK CXX)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "embed consumer: -D${v}= is missing")
  endif()
endforeach()

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "embed consumer: ${what} failed (${rc}):\n${out}\n${err}")
  endif()
  set(run_out "${out}" PARENT_SCOPE)
endfunction()

# The trace `program` prints for the combined-adjustment package, against its golden.
function(check_trace program)
  execute_process(COMMAND ${program} ${SOURCE}/packages/combined-adjustment
    RESULT_VARIABLE rc OUTPUT_FILE ${WORK}/trace.jsonl ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "embed consumer: ${program} failed (${rc}): ${err}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/trace.jsonl
    ${SOURCE}/examples/combined-adjustment.trace.jsonl RESULT_VARIABLE differs)
  if(differs)
    file(READ ${WORK}/trace.jsonl got)
    message(FATAL_ERROR "embed consumer: ${program}'s trace differs from "
      "examples/combined-adjustment.trace.jsonl:\n${got}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)
run("install" ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix})

set(launcher)
if(LAUNCHER)
  set(launcher -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER})
endif()
run("configuring examples/embed" ${CMAKE_COMMAND} -S ${SOURCE}/examples/embed -B ${WORK}/build
  -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=Release ${launcher}
  "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}")
run("building examples/embed" ${CMAKE_COMMAND} --build ${WORK}/build)
check_trace(${WORK}/build/embed)

# The same program with what pkg-config says (the static library's dependencies included).
find_program(PKG_CONFIG pkg-config)
if(PKG_CONFIG)
  set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig)
  run("pkg-config" ${PKG_CONFIG} --cflags --libs --static fxkit)
  separate_arguments(flags UNIX_COMMAND "${run_out} ${LINK_FLAGS}")
  run("building with pkg-config's flags" ${LAUNCHER} ${CXX} -std=c++17 -O1
    ${SOURCE}/examples/embed/main.cpp -o ${WORK}/embed-pc ${flags})
  check_trace(${WORK}/embed-pc)
endif()
file(REMOVE_RECURSE ${WORK})

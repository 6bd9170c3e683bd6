# Installs the build into a temporary prefix, compiles examples/embed-c/main.c with the C
# compiler and pkg-config's flags for the installed library, runs it and compares its trace
# with the golden of the example it replays. Run by ctest: cmake -DBUILD=... -DSOURCE=...
# -DWORK=... -DCC=... -P this file.
foreach(v BUILD SOURCE WORK CC)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "C consumer: -D${v}= is missing")
  endif()
endforeach()
find_program(PKG_CONFIG pkg-config REQUIRED)

macro(step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "C consumer: ${what} failed (${rc}):\n${out}\n${err}")
  endif()
endmacro()

file(REMOVE_RECURSE ${WORK})
step("install" ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/prefix)
set(ENV{PKG_CONFIG_PATH} ${WORK}/prefix/lib/pkgconfig)
step("pkg-config" ${PKG_CONFIG} --cflags --libs --static fxkit)
separate_arguments(flags UNIX_COMMAND "${out} ${LINK_FLAGS}")
step("compiling examples/embed-c" ${LAUNCHER} ${CC} -std=c99 -Wall -Wextra -Wpedantic -Werror
  ${SOURCE}/examples/embed-c/main.c -o ${WORK}/embed-c ${flags})
step("running embed-c" ${WORK}/embed-c ${SOURCE}/packages/combined-adjustment)
file(READ ${SOURCE}/examples/combined-adjustment.trace.jsonl golden)
if(NOT out STREQUAL golden)
  message(FATAL_ERROR "C consumer: embed-c's trace differs from "
    "examples/combined-adjustment.trace.jsonl:\n${out}")
endif()
file(REMOVE_RECURSE ${WORK})

# cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK=... -P install_road.cmake

function(run what)
  cmake_parse_arguments(R "" "DIR" "COMMAND" ${ARGN})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH --unset=CPATH --unset=LIBRARY_PATH
                          ${R_COMMAND}
    WORKING_DIRECTORY ${R_DIR} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

set(snippets ${SOURCE_DIR}/examples/installed)
set(prefix ${WORK}/prefix)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# The README shows every file built here, verbatim.
file(READ ${SOURCE_DIR}/README.md readme)
foreach(f main.cpp main.c build.sh cmake/CMakeLists.txt)
  file(READ ${snippets}/${f} text)
  string(FIND "${readme}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "README.md does not show examples/installed/${f} as it is")
  endif()
endforeach()

run("cmake --install" DIR ${WORK} COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

# The C++ program reads its blueprint from a path relative to where it runs.
function(prepare dir)
  file(MAKE_DIRECTORY ${dir}/examples/develop_profile/blueprints)
  file(COPY ${SOURCE_DIR}/examples/develop_profile/blueprints/wideband_61p44_lvds.json
       DESTINATION ${dir}/examples/develop_profile/blueprints)
  file(COPY ${snippets}/main.cpp ${snippets}/main.c DESTINATION ${dir})
endfunction()

function(check_programs dir)
  foreach(program ${ARGN})
    run("${program}" DIR ${dir} COMMAND ./${program})
    if(program STREQUAL "cpp-example")
      file(SIZE ${dir}/stream_image.bin size)
      if(NOT size EQUAL 32768)
        message(FATAL_ERROR "${program} wrote a stream image of ${size} bytes")
      endif()
      file(REMOVE ${dir}/profile.json ${dir}/stream_image.bin ${dir}/templateSettings.json)
    elseif(NOT run_output MATCHES "image 32768 bytes")
      message(FATAL_ERROR "${program}: ${run_output}")
    endif()
  endforeach()
endfunction()

# find_package road: the consumer project knows the prefix and nothing else.
set(road ${WORK}/find-package)
prepare(${road})
file(COPY ${snippets}/cmake/CMakeLists.txt DESTINATION ${road})
run("consumer configure" DIR ${road} COMMAND ${CMAKE_COMMAND} -S . -B build -DCMAKE_PREFIX_PATH=${prefix}
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DCMAKE_BUILD_TYPE=Release)
run("consumer build" DIR ${road} COMMAND ${CMAKE_COMMAND} --build build)
file(COPY ${road}/build/cpp-example ${road}/build/c-example DESTINATION ${road})
check_programs(${road} cpp-example c-example)

# pkg-config road: the README's commands with the prefix filled in.
set(road ${WORK}/pkg-config)
prepare(${road})
file(READ ${snippets}/build.sh script)
string(REPLACE "PREFIX=/some/prefix" "PREFIX='${prefix}'" script "${script}")
file(WRITE ${road}/build.sh "${script}")
run("README build commands" DIR ${road} COMMAND sh -e build.sh)
check_programs(${road} cpp-example c-example c-example-plain)

# The libraries find each other from wherever they are installed.
foreach(lib selvo-iio talvik-profile-gen talvik-stream-gen talvik-filter-designer)
  run("readelf" DIR ${WORK} COMMAND readelf -d ${prefix}/lib/lib${lib}.so)
  if(NOT run_output MATCHES "RUNPATH[^\n]*\\[\\$ORIGIN\\]")
    message(FATAL_ERROR "lib${lib}.so has no RUNPATH $ORIGIN:\n${run_output}")
  endif()
endforeach()

# What `cmake --install` puts under the prefix: the four libraries, which find
# each other through RUNPATH $ORIGIN; the headers; a CMake package
# (find_package(Talvik CONFIG), imported targets Talvik::<library>) and a
# pkg-config file per library.

include(CMakePackageConfigHelpers)

# Library target, name of its imported target, pkg-config description, and
# the pkg-config packages it requires (its public link dependencies).
set(_talvik_libraries
  "talvik-filter-designer|filter-designer|Talvik filter response models, filter design and clock search (C)|"
  "talvik-stream-gen|stream-gen|Talvik stream-processor assembler and image builder|nlohmann_json"
  "talvik-profile-gen|profile-gen|Talvik profile generator: blueprints, profiles and their JSON|talvik-filter-designer talvik-stream-gen nlohmann_json"
  "selvo-iio|selvo-iio|Selvo driver C interface: configuration record to profile JSON and stream image|")

set(TALVIK_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Talvik)
set(TALVIK_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH _talvik_pc_to_prefix /prefix/${TALVIK_PKGCONFIG_DIR} /prefix)
string(REGEX REPLACE "/$" "" _talvik_pc_to_prefix "${_talvik_pc_to_prefix}")

foreach(_row IN LISTS _talvik_libraries)
  string(REPLACE "|" ";" _fields "${_row}")
  list(GET _fields 0 _target)
  list(GET _fields 1 _export_name)
  list(GET _fields 2 _description)
  list(GET _fields 3 _requires)
  set_target_properties(${_target} PROPERTIES EXPORT_NAME ${_export_name} INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${_target} EXPORT TalvikTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

  set(PC_PREFIX "\${pcfiledir}/${_talvik_pc_to_prefix}")
  set(PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
  set(PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
  set(PC_NAME ${_target})
  set(PC_DESCRIPTION "${_description}")
  set(PC_REQUIRES "${_requires}")
  configure_file(${CMAKE_CURRENT_LIST_DIR}/talvik.pc.in ${CMAKE_BINARY_DIR}/pkgconfig/${_target}.pc @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/pkgconfig/${_target}.pc DESTINATION ${TALVIK_PKGCONFIG_DIR})
endforeach()

# The C++ headers need C++17.
foreach(_target talvik-profile-gen talvik-stream-gen)
  target_compile_features(${_target} INTERFACE cxx_std_17)
endforeach()

install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

install(EXPORT TalvikTargets NAMESPACE Talvik:: DESTINATION ${TALVIK_CMAKE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/TalvikConfig.cmake.in
  ${CMAKE_BINARY_DIR}/cmake/TalvikConfig.cmake INSTALL_DESTINATION ${TALVIK_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/cmake/TalvikConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/cmake/TalvikConfig.cmake ${CMAKE_BINARY_DIR}/cmake/TalvikConfigVersion.cmake
  DESTINATION ${TALVIK_CMAKE_DIR})

# What `cmake --install` puts under the prefix: the public headers (include/fxkit), one library
# `fxkit` made of every layer's objects (static unless BUILD_SHARED_LIBS), the fxkit program,
# the CMake package (find_package(fxkit), target fxkit::fxkit) and a pkg-config file.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The layers stay static libraries for the build's own programs; a consumer links one thing.
get_property(fxkit_layers GLOBAL PROPERTY FXKIT_LAYERS)
set(fxkit_objects)
foreach(layer ${fxkit_layers})
  list(APPEND fxkit_objects $<TARGET_OBJECTS:${layer}>)
endforeach()
add_library(fxkit_library ${fxkit_objects})
add_library(fxkit::fxkit ALIAS fxkit_library)
set_target_properties(fxkit_library PROPERTIES OUTPUT_NAME fxkit EXPORT_NAME fxkit
  VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
target_compile_features(fxkit_library INTERFACE cxx_std_17)
target_include_directories(fxkit_library INTERFACE
  $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>
  $<BUILD_INTERFACE:${CMAKE_CURRENT_BINARY_DIR}/include>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
# What the layers' objects call outside: private to a shared library; a static one passes
# them on, and fxkitConfig.cmake finds them.
target_link_libraries(fxkit_library PRIVATE PNG::PNG)
set(fxkit_pc_requires "libpng")
if(FXKIT_GLES)
  target_link_libraries(fxkit_library PRIVATE PkgConfig::FXKIT_EGL PkgConfig::FXKIT_GLESV2)
  string(APPEND fxkit_pc_requires " egl glesv2")
endif()
# An instrumented build's shared library links the sanitizers' runtimes as its objects need.
if(BUILD_SHARED_LIBS)
  get_target_property(fxkit_instrumented fxkit_warnings INTERFACE_LINK_OPTIONS)
  if(fxkit_instrumented)
    target_link_options(fxkit_library PRIVATE ${fxkit_instrumented})
  endif()
endif()

file(GLOB fxkit_public_headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/include/fxkit/*.h)
install(FILES ${fxkit_public_headers} ${CMAKE_CURRENT_BINARY_DIR}/include/fxkit/version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/fxkit)
install(TARGETS fxkit_library EXPORT fxkitTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS fxkit RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(fxkit_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/fxkit)
install(EXPORT fxkitTargets NAMESPACE fxkit:: DESTINATION ${fxkit_cmake_dir})
if(BUILD_SHARED_LIBS)
  set(FXKIT_STATIC_LIBRARY OFF)
else()
  set(FXKIT_STATIC_LIBRARY ON)
endif()
if(FXKIT_GLES)
  set(FXKIT_GLES_LINKED ON)
else()
  set(FXKIT_GLES_LINKED OFF)
endif()
configure_package_config_file(cmake/fxkitConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/fxkitConfig.cmake INSTALL_DESTINATION ${fxkit_cmake_dir})
# Before 1.0 a minor version may change the API: 0.1 takes 0.1.x only.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/fxkitConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/fxkitConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/fxkitConfigVersion.cmake DESTINATION ${fxkit_cmake_dir})

if(BUILD_SHARED_LIBS)
  set(fxkit_pc_private "Requires.private: ${fxkit_pc_requires}")
else()
  # A static library's users link what it calls.
  set(fxkit_pc_private "Requires.private: ${fxkit_pc_requires}\nLibs.private: -lstdc++ -lm")
endif()
# Relative to the file's own folder, so that the tree works under any --prefix.
file(RELATIVE_PATH fxkit_pc_prefix /root/${CMAKE_INSTALL_LIBDIR}/pkgconfig /root)
set(fxkit_pc_prefix "\${pcfiledir}/${fxkit_pc_prefix}")
configure_file(cmake/fxkit.pc.in ${CMAKE_CURRENT_BINARY_DIR}/fxkit.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/fxkit.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

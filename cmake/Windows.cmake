# The Windows program: a windowed executable with its version record and icon, and an
# installation folder that runs by itself: the program with its skin and help beside it, the Qt
# DLLs and plug-ins and the MinGW runtime DLLs it loads, and nothing else. packaging/windows/
# turns that folder into the installer and the portable zip.

set_target_properties(Talvex PROPERTIES WIN32_EXECUTABLE ON)

# The icon: the same pictures as the Linux icon theme, in one .ico.
find_program(PEILOMAT_CONVERT convert REQUIRED)
set(PEILOMAT_ICON_FILE ${CMAKE_CURRENT_BINARY_DIR}/Talvex.ico)
set(PEILOMAT_ICO_SIZES 16 24 32 48 64 256)
set(icon_pictures)
foreach(size IN LISTS PEILOMAT_ICO_SIZES)
  list(APPEND icon_pictures
       ${CMAKE_CURRENT_SOURCE_DIR}/packaging/icons/hicolor/${size}x${size}/apps/de.quellbach.Peilomat.png)
endforeach()
add_custom_command(OUTPUT ${PEILOMAT_ICON_FILE}
  COMMAND ${PEILOMAT_CONVERT} ${icon_pictures} ${PEILOMAT_ICON_FILE}
  DEPENDS ${icon_pictures}
  VERBATIM)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/packaging/windows/Talvex.rc.in
               ${CMAKE_CURRENT_BINARY_DIR}/Talvex.rc @ONLY)
target_sources(Talvex PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/Talvex.rc)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/Talvex.rc PROPERTIES OBJECT_DEPENDS ${PEILOMAT_ICON_FILE})

# Everything lives in one folder on Windows.
install(TARGETS Talvex RUNTIME DESTINATION .)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/shell/MP10.ssk DESTINATION .)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/packaging/Beispiellektion.peilomat DESTINATION .)
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/help/CMakeLists.txt)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/Talvex.chm DESTINATION .)
endif()
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)

# The plug-ins Qt loads by name: the window system and the native look. Every DLL is then
# found from the program and these by their imports (cmake/WindowsDeploy.cmake).
set(PEILOMAT_QT_PLUGINS platforms/qwindows.dll styles/qwindowsvistastyle.dll)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE libstdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libwinpthread-1.dll
                OUTPUT_VARIABLE libwinpthread OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(runtime_dir1 "${libstdcxx}" DIRECTORY)
get_filename_component(runtime_dir2 "${libwinpthread}" DIRECTORY)
# Where the DLLs that go with the program come from: Qt's own, and the compiler's runtime.
# Any other import (KERNEL32.dll, USER32.dll, ...) is the system's.
set(PEILOMAT_DLL_DIRS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS} ${runtime_dir1} ${runtime_dir2})
find_program(PEILOMAT_OBJDUMP NAMES x86_64-w64-mingw32-objdump objdump REQUIRED)
find_program(PEILOMAT_STRIP NAMES x86_64-w64-mingw32-strip strip REQUIRED)
install(CODE "
  set(PEILOMAT_QT_PLUGIN_DIR \"${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}\")
  set(PEILOMAT_QT_PLUGINS \"${PEILOMAT_QT_PLUGINS}\")
  set(PEILOMAT_DLL_DIRS \"${PEILOMAT_DLL_DIRS}\")
  set(PEILOMAT_OBJDUMP \"${PEILOMAT_OBJDUMP}\")
  set(PEILOMAT_STRIP \"${PEILOMAT_STRIP}\")
  set(PEILOMAT_PROGRAM Talvex.exe)
  include(\"${CMAKE_CURRENT_SOURCE_DIR}/cmake/WindowsDeploy.cmake\")
")

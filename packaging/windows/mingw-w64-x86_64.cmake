# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (the posix thread model, which
# std::thread and Qt need). Used for the cached Qt and for Peilomat itself.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(PEILOMAT_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${PEILOMAT_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PEILOMAT_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${PEILOMAT_MINGW_TRIPLE}-windres)
set(CMAKE_AR /usr/bin/${PEILOMAT_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB /usr/bin/${PEILOMAT_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")

# Libraries and headers come from the MinGW sysroot and the cross-built Qt only, never from the
# build machine; programs (moc, rcc, uic) come from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${PEILOMAT_MINGW_TRIPLE})
if(DEFINED ENV{PEILOMAT_QT_MINGW})
  list(APPEND CMAKE_FIND_ROOT_PATH $ENV{PEILOMAT_QT_MINGW})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Compiles through ccache when it is installed, set up so that a fresh checkout in another folder
# (CI's clean clone, a second work tree) reuses the objects that earlier builds on this machine left:
# paths under the checkout are made relative (base_dir), the working folder is not hashed, and the
# debug information names the checkout as "." so a cached object fits every folder.
option(MORVANE_CCACHE "Compile through ccache when it is installed" ON)
find_program(MORVANE_CCACHE_PROGRAM ccache)
if(MORVANE_CCACHE AND MORVANE_CCACHE_PROGRAM)
  set(launcher ${CMAKE_COMMAND} -E env
    CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
    CCACHE_NOHASHDIR=1
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
    CCACHE_MAXSIZE=4G
    ${MORVANE_CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
  message(STATUS "Compiling through ${MORVANE_CCACHE_PROGRAM}")
endif()
add_compile_options(-fdebug-prefix-map=${CMAKE_SOURCE_DIR}=.)

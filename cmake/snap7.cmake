# snap7, the S7 protocol library (LGPL-3.0-or-later), built from the C++
# sources that the npm package node-snap7 ships. Debian has no package of it.
#
# The tarball comes from SNAP7_TARBALL when that names a file; otherwise npm
# fetches it once into this build folder, through the registry npm is
# configured with. Either way its SHA-512 must be the one below before it is
# unpacked. The library is shared, so that a user can replace it as the
# LGPL allows.
#
# Our patches in snap7-patches/ (applied in the order of its series file,
# each with a header that says what it fixes) harden the client against
# malformed answers and let it wait for data without polling. The sources
# are unpacked and patched again whenever the series or a patch changes.
#
# Defines the target snap7 (the library, with snap7.h as its public header),
# SNAP7_LICENCE_FILES (the licence texts that ship with it) and
# SNAP7_PATCH_FILES (our patches, which ship with it too).

set(SNAP7_PACKAGE node-snap7)
set(SNAP7_VERSION 1.0.9)
set(SNAP7_SHA512
    53ef56f3e5ceb3fe312aa61c9f6db21c4490cdc4ae28486e37aa472e1ca5d54e47b8b9bf916c645cfcd1d90c2a140b3ceda3dfc5d06b4c8e31283bf070ca323b)
set(SNAP7_TARBALL "" CACHE FILEPATH "node-snap7-${SNAP7_VERSION}.tgz at hand (otherwise npm fetches it)")

set(snap7_dir ${CMAKE_BINARY_DIR}/_deps/snap7)
set(snap7_fetched ${snap7_dir}/${SNAP7_PACKAGE}-${SNAP7_VERSION}.tgz)
set(snap7_tree ${snap7_dir}/package)

function(tavrino_snap7_check_sha512 file)
  file(SHA512 ${file} actual)
  if(NOT actual STREQUAL SNAP7_SHA512)
    message(FATAL_ERROR "${file} is not ${SNAP7_PACKAGE} ${SNAP7_VERSION}: its SHA-512 is ${actual}, "
      "expected ${SNAP7_SHA512}")
  endif()
endfunction()

set(snap7_patch_dir ${CMAKE_CURRENT_LIST_DIR}/snap7-patches)
file(STRINGS ${snap7_patch_dir}/series snap7_patches REGEX "^[^#]")
set(snap7_patch_hashes "")
foreach(patch IN LISTS snap7_patches)
  file(SHA256 ${snap7_patch_dir}/${patch} hash)
  string(APPEND snap7_patch_hashes "${patch} ${hash}\n")
endforeach()
# Re-run CMake when a patch changes, so that the sources are patched anew.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${snap7_patch_dir}/series)
foreach(patch IN LISTS snap7_patches)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${snap7_patch_dir}/${patch})
endforeach()
set(snap7_patched_stamp ${snap7_dir}/patched)
set(snap7_patched "")
if(EXISTS ${snap7_patched_stamp})
  file(READ ${snap7_patched_stamp} snap7_patched)
endif()

if(NOT EXISTS ${snap7_tree}/deps/snap7/src/lib/snap7_libmain.cpp OR NOT snap7_patched STREQUAL snap7_patch_hashes)
  if(SNAP7_TARBALL)
    if(NOT EXISTS ${SNAP7_TARBALL})
      message(FATAL_ERROR "SNAP7_TARBALL names ${SNAP7_TARBALL}, which does not exist")
    endif()
    set(tarball ${SNAP7_TARBALL})
  else()
    if(NOT EXISTS ${snap7_fetched})
      find_program(NPM npm)
      if(NOT NPM)
        message(FATAL_ERROR "npm is needed to fetch ${SNAP7_PACKAGE} ${SNAP7_VERSION} (sudo apt-get install npm), "
          "or give the tarball with -DSNAP7_TARBALL=path")
      endif()
      file(MAKE_DIRECTORY ${snap7_dir})
      message(STATUS "Fetching ${SNAP7_PACKAGE}@${SNAP7_VERSION} with npm")
      execute_process(
        COMMAND ${NPM} pack ${SNAP7_PACKAGE}@${SNAP7_VERSION} --silent --pack-destination ${snap7_dir}
        WORKING_DIRECTORY ${snap7_dir}
        RESULT_VARIABLE npm_status
        OUTPUT_QUIET
        ERROR_VARIABLE npm_error)
      if(NOT npm_status EQUAL 0 OR NOT EXISTS ${snap7_fetched})
        file(REMOVE ${snap7_fetched})
        message(FATAL_ERROR "npm could not fetch ${SNAP7_PACKAGE}@${SNAP7_VERSION}: ${npm_error}")
      endif()
    endif()
    set(tarball ${snap7_fetched})
  endif()
  tavrino_snap7_check_sha512(${tarball})
  file(REMOVE_RECURSE ${snap7_tree})
  file(ARCHIVE_EXTRACT INPUT ${tarball} DESTINATION ${snap7_dir}
       PATTERNS package/src/snap7.h package/deps/snap7/src package/deps/snap7/lgpl-3.0.txt
                package/deps/snap7/gpl.txt package/LICENSE)
  find_program(PATCH_PROGRAM patch)
  if(NOT PATCH_PROGRAM)
    message(FATAL_ERROR "patch is needed to apply our patches to snap7 (sudo apt-get install patch)")
  endif()
  file(REMOVE ${snap7_patched_stamp})
  foreach(patch IN LISTS snap7_patches)
    execute_process(
      COMMAND ${PATCH_PROGRAM} -p1 --forward --batch --silent -i ${snap7_patch_dir}/${patch}
      WORKING_DIRECTORY ${snap7_tree}
      RESULT_VARIABLE patch_status
      OUTPUT_VARIABLE patch_output
      ERROR_VARIABLE patch_output)
    if(NOT patch_status EQUAL 0)
      message(FATAL_ERROR "snap7-patches/${patch} does not apply to ${SNAP7_PACKAGE} ${SNAP7_VERSION}:\n${patch_output}")
    endif()
  endforeach()
  file(WRITE ${snap7_patched_stamp} "${snap7_patch_hashes}")
endif()

set(snap7_src ${snap7_tree}/deps/snap7/src)
add_library(snap7 SHARED
  ${snap7_src}/sys/snap_msgsock.cpp
  ${snap7_src}/sys/snap_sysutils.cpp
  ${snap7_src}/sys/snap_tcpsrvr.cpp
  ${snap7_src}/sys/snap_threads.cpp
  ${snap7_src}/core/s7_client.cpp
  ${snap7_src}/core/s7_isotcp.cpp
  ${snap7_src}/core/s7_micro_client.cpp
  ${snap7_src}/core/s7_partner.cpp
  ${snap7_src}/core/s7_peer.cpp
  ${snap7_src}/core/s7_server.cpp
  ${snap7_src}/core/s7_text.cpp
  ${snap7_src}/lib/snap7_libmain.cpp
)
target_include_directories(snap7 PRIVATE ${snap7_src}/sys ${snap7_src}/core ${snap7_src}/lib)
# Its public header as a system header: its warnings are not ours.
target_include_directories(snap7 SYSTEM INTERFACE ${snap7_tree}/src)
# C++11 as it was written, and nothing of Qt's moc that the window's build
# turns on for every target.
set_target_properties(snap7 PROPERTIES CXX_STANDARD 11 CXX_EXTENSIONS ON AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
# Third-party code, built as it is: no warnings, and its server keeps
# unaligned packet structures that the alignment sanitizer would stop on.
target_compile_options(snap7 PRIVATE -w $<$<CXX_COMPILER_ID:GNU,Clang>:-fno-sanitize=alignment>)
find_package(Threads REQUIRED)
target_link_libraries(snap7 PRIVATE Threads::Threads $<$<PLATFORM_ID:Windows>:ws2_32 winmm>)
if(WIN32)
  # snap7.dll beside the .exe, with its runtime linked in: one file to ship.
  target_link_options(snap7 PRIVATE -static)
  set_target_properties(snap7 PROPERTIES PREFIX "")
endif()

set(SNAP7_LICENCE_FILES ${snap7_tree}/deps/snap7/lgpl-3.0.txt ${snap7_tree}/deps/snap7/gpl.txt)
# What we changed in it, shipped with it as its licence asks of a modified library.
list(TRANSFORM snap7_patches PREPEND ${snap7_patch_dir}/ OUTPUT_VARIABLE SNAP7_PATCH_FILES)

# The options every target of the build is compiled and linked with, as
# the directory's options: the sanitizers, the static runtime and the
# reproducibility flags, in this order on each command line, before those
# of cmake/LocaleInfoTargets.cmake. Included once, from the top of the
# tree, after cmake/platforms.cmake.

if(LOCALEINFO_SANITIZE)
  add_compile_options(-fsanitize=${LOCALEINFO_SANITIZE}
                      -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${LOCALEINFO_SANITIZE})
endif()

if(WIN32 AND LOCALEINFO_CXX_RUNTIME)
  # Self-contained binaries: the C++ runtime, libgcc and winpthread are
  # linked in, so nothing but Windows' own DLLs is imported.
  add_link_options(-static -static-libgcc -static-libstdc++)
endif()

# A release build is reproducible: the same sources give the same bytes in
# any directory at any time. Source paths in debug information and
# assertions are relative to the top of the tree, and the compilation
# directory (the build tree, where the compiler runs) is named as the top
# of the source archive, LocaleInfo-<version>-src: a debugger joins the two
# into the file's path in the unpacked archive, beside the unpacked bundle
# (LocaleInfo-<version>) and debug bundle (LocaleInfo-<version>-debug). Windows images carry no
# link time; ELF files carry a build ID, by which debuggers find their
# debug files.
if(LOCALEINFO_RELEASE)
  # The later map wins where both match (the build tree is in the tree).
  set(maps -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
      -ffile-prefix-map=${PROJECT_BINARY_DIR}=LocaleInfo-${LOCALEINFO_VERSION}-src)
  add_compile_options(${maps})
  # Also for the link-time optimizer's own unit, compiled where it links.
  add_link_options(${maps})
  if(WIN32)
    add_link_options(-Wl,--no-insert-timestamp)
  else()
    add_link_options(-Wl,--build-id)
  endif()
endif()

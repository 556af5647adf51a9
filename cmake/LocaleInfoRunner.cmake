# How the build's test executables run: under the platform row's runner
# (LOCALEINFO_ROW_RUNNER, from cmake/platforms.cmake), Wine (for ARM64 too) in
# a prefix of this build's own, or qemu-user. Included once, from the top
# of the tree, after cmake/platforms.cmake.

if(LOCALEINFO_ROW_RUNNER MATCHES "^wine")
  set(LOCALEINFO_WINEPREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
  set(LOCALEINFO_WINE_OPTIONS "")
  if(LOCALEINFO_ROW_RUNNER STREQUAL wine-arm64)
    set(LOCALEINFO_WINE_OPTIONS --arm64)
  endif()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tools/wine-run
      ${LOCALEINFO_WINE_OPTIONS} ${LOCALEINFO_WINEPREFIX})
elseif(LOCALEINFO_ROW_RUNNER)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${LOCALEINFO_ROW_RUNNER})
endif()

# localeinfo_add_wine_prefix_tests(): the build's one Wine prefix as the
# fixture `wine` of its tests: made and its server kept up first, that
# server stopped last. Bringing it up fails after ten minutes rather than
# holding the run: Wine for ARM64 under qemu-user was seen to hang there.
function(localeinfo_add_wine_prefix_tests)
  foreach(action up down)
    add_test(NAME wine_prefix_${action} COMMAND
      ${PROJECT_SOURCE_DIR}/tools/wine-prefix ${action}
      ${LOCALEINFO_WINE_OPTIONS} ${LOCALEINFO_WINEPREFIX})
  endforeach()
  set_tests_properties(wine_prefix_up PROPERTIES FIXTURES_SETUP wine
                       TIMEOUT 600)
  set_tests_properties(wine_prefix_down PROPERTIES FIXTURES_CLEANUP wine)
  # One at a time in the prefix: each Wine process writes its own locale's
  # settings into the prefix's registry as it starts, and the processes
  # running beside it read them there, so tests in different locales (or a
  # test and the direct calls it compares with) would see each other's.
  cmake_language(DEFER CALL localeinfo_lock_wine_prefix)
endfunction()
function(localeinfo_lock_wine_prefix)
  get_property(tests DIRECTORY PROPERTY TESTS)
  set_tests_properties(${tests} PROPERTIES RESOURCE_LOCK wine_prefix)
endfunction()

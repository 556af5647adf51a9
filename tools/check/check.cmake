# localeinfo-check, the check of a LocaleInfo plugin built with no C or C++
# runtime, on the host kit of tools/bare: shipped where the platform's row
# of platforms.txt names it in its `ships` column (ARM64 Windows, which has
# no inspector), and built and tested in the x64 build too. Included once,
# from the top CMakeLists.txt, after tools/bare/kit.cmake.
if(NOT TARGET bare_kit)
  return()
endif()
add_executable(localeinfo-check ${CMAKE_CURRENT_LIST_DIR}/localeinfo_check.cpp
               ${CMAKE_CURRENT_LIST_DIR}/check_here.cpp)
target_link_libraries(localeinfo-check PRIVATE bare_kit ${bare_imports})
localeinfo_version_resource(localeinfo-check
  "Checks the LocaleInfo plugin's answers against the platform's" VFT_APP)
add_dependencies(localeinfo-check LocaleInfo)

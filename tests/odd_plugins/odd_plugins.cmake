# The plugins that misbehave, for the inspector and localeinfo-check to
# face: each kind built as odd/<kind>/LocaleInfo.so (or .dll), on every
# target (with no runtime too: they need none). The plugins their tests
# load belong to the tests (inspector_test_plugins), not to the shipped
# programs' targets, which build without them. Included from
# tests/CMakeLists.txt.
if(NOT TARGET LocaleInfo)
  return()
endif()
add_custom_target(inspector_test_plugins ALL)
function(localeinfo_add_odd_plugin kind)
  string(TOUPPER ${kind} upper)
  set(target odd_plugin_${kind})
  localeinfo_add_plugin(${target} ${CMAKE_CURRENT_LIST_DIR}/odd_plugin.cpp
                        OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/odd/${kind})
  target_compile_definitions(${target} PRIVATE ODD_PLUGIN_${upper})
  target_compile_options(${target} PRIVATE -fvisibility=hidden)
  target_link_libraries(${target} PRIVATE localeinfo_warnings
                        ${CMAKE_DL_LIBS})
  if(NOT LOCALEINFO_CXX_RUNTIME)
    # No C++ runtime to guard a local static's first use: the host enters
    # the plugin once, from one thread.
    target_compile_options(${target} PRIVATE -fno-threadsafe-statics)
  endif()
  add_dependencies(inspector_test_plugins ${target})
endfunction()
foreach(kind uncallable malformed empty no_entry wrong bad_count crash hang)
  localeinfo_add_odd_plugin(${kind})
endforeach()
# Their faults need what a runtime gives: exit and an exit handler, and a
# static initializer that the runtime's DLL entry point runs.
if(LOCALEINFO_CXX_RUNTIME)
  localeinfo_add_odd_plugin(faulty)
  localeinfo_add_odd_plugin(load_trap)
endif()

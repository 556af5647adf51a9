# The version resource of a Windows binary (cmake/versioninfo.rc.in).
# Included once, from the top of the tree.

if(WIN32)
  enable_language(RC)
endif()

# localeinfo_version_resource(TARGET DESCRIPTION FILETYPE): TARGET's
# version resource, FILETYPE VFT_DLL or VFT_APP; nothing off Windows.
function(localeinfo_version_resource target description filetype)
  if(NOT WIN32)
    return()
  endif()
  set(LOCALEINFO_RC_DESCRIPTION "${description}")
  set(LOCALEINFO_RC_FILETYPE ${filetype})
  set(LOCALEINFO_RC_NAME ${target})
  if(filetype STREQUAL VFT_DLL)
    set(LOCALEINFO_RC_FILENAME ${target}.dll)
  else()
    set(LOCALEINFO_RC_FILENAME ${target}.exe)
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/versioninfo.rc.in
                 ${PROJECT_BINARY_DIR}/generated/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${PROJECT_BINARY_DIR}/generated/${target}.rc)
endfunction()

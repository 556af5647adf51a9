# A test build is compiled as a test build: none of its compile commands
# carries a release build's prefix maps (cmake/LocaleInfoFlags.cmake: the
# source tree's and the build tree's paths mapped), which would give its
# debug information the source archive's paths (LocaleInfo-<version>-src/...)
# in place of the tree's own. (The map of Debian 11's root, which every
# Linux build has, names neither tree.) A row of the
# platform table or any normal variable named like the option
# LOCALEINFO_RELEASE would turn them on for every build, whatever its
# preset says.
#   cmake -DCOMMANDS=<build>/compile_commands.json -DSOURCE=<top of the tree>
#         -DBINARY=<build tree> -P test_build_commands.cmake
file(READ ${COMMANDS} json)
string(JSON count LENGTH "${json}")
if(count EQUAL 0)
  message(FATAL_ERROR "${COMMANDS} holds no compile command")
endif()
math(EXPR last "${count} - 1")
set(released "")
foreach(index RANGE ${last})
  string(JSON command GET "${json}" ${index} command)
  string(FIND "${command}" "-prefix-map=${SOURCE}/" source_map)
  string(FIND "${command}" "-prefix-map=${BINARY}=" binary_map)
  if(source_map GREATER -1 OR binary_map GREATER -1)
    string(JSON source GET "${json}" ${index} file)
    list(APPEND released "${source}")
  endif()
endforeach()
if(released)
  list(LENGTH released many)
  list(GET released 0 first)
  message(FATAL_ERROR "${many} of the test build's ${count} compile commands "
          "carry a prefix map as a release build's do, the first for ${first}")
endif()
message("the test build's ${count} compile commands carry no release prefix map")

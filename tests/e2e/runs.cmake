# The locales and time zones the end-to-end tests run in, one row each:
# NAME|LC_ALL|TZ|Windows locale identifier|standard bias in minutes|Monday.
# Each run checks that the platform really took its locale and zone: by the
# identifier under Wine, and by Monday's name where it is ASCII or the
# platform's text is UTF-8. Read by every end-to-end test: the GoogleTest
# one (tests/CMakeLists.txt) and the one built with no C++ runtime
# (tests/bare).
set(LOCALEINFO_E2E_RUNS
  "de_DE|de_DE.UTF-8|Europe/Berlin|0x407|-60|Montag"
  "fr_FR|fr_FR.UTF-8|America/New_York|0x40c|300|lundi"
  "en_US|en_US.UTF-8|Australia/Sydney|0x409|-600|Monday"
  "ja_JP|ja_JP.UTF-8|Asia/Kolkata|0x411|-330|月曜日"
  # Placement code 2, the symbol before the amount with a space: the C
  # library's Danish krone (Windows puts it after), and the euro in
  # Dutch on both.
  "da_DK|da_DK.UTF-8|Europe/Copenhagen|0x406|-60|mandag"
  "nl_NL|nl_NL.UTF-8|Europe/Amsterdam|0x413|-60|maandag")
# Each run's fields as e2e_<NAME>_<field>, the names in e2e_names.
set(e2e_names "")
foreach(run IN LISTS LOCALEINFO_E2E_RUNS)
  string(REPLACE "|" ";" fields "${run}")
  list(GET fields 0 name)
  list(APPEND e2e_names ${name})
  list(GET fields 1 e2e_${name}_locale)
  list(GET fields 2 e2e_${name}_zone)
  list(GET fields 3 e2e_${name}_lcid)
  list(GET fields 4 e2e_${name}_bias)
  list(GET fields 5 e2e_${name}_monday)
endforeach()

# localeinfo_e2e_environment(NAME OUT): the environment of the run NAME, a
# list for the ENVIRONMENT test property.
function(localeinfo_e2e_environment name out)
  set(environment LC_ALL=${e2e_${name}_locale} TZ=${e2e_${name}_zone}
      LOCALEINFO_EXPECT_BIAS=${e2e_${name}_bias})
  if(WIN32)
    list(APPEND environment LOCALEINFO_EXPECT_LCID=${e2e_${name}_lcid})
  endif()
  set(monday ${e2e_${name}_monday})
  if(NOT WIN32 OR monday MATCHES "^[A-Za-z]+$")
    list(APPEND environment LOCALEINFO_EXPECT_MONDAY=${monday})
  endif()
  set(${out} "${environment}" PARENT_SCOPE)
endfunction()

// What the plugin's version text starts with in its file, where the
// inspector (or `strings`) finds it. The leading NUL makes the marker the
// start of a text of its own: a search for it cannot match the same words
// at the end of some longer text in the file, and the version is the text
// that follows it, up to its terminator.
#pragma once

#define LOCALEINFO_VERSION_MARKER "\0LocaleInfo version "

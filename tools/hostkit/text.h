// Showing plugin text faithfully: the plugin's strings are bytes in the
// platform's ANSI code page, with no encoding declared.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "tools/hostkit/declaration.h"
#include "tools/hostkit/recording_host.h"

namespace hostkit {

// A count of things, in words: "1 byte", "7 bytes" ("1 property", "0
// properties" where the plural is not the thing with an s).
std::string Counted(uint64_t count, const char* one,
                    const char* many = nullptr);

// The bytes as a double-quoted C-style literal: printable ASCII as it is,
// every other byte as \xNN, so nothing is lost or garbled.
std::string Quoted(const std::string& bytes);

// The bytes converted to UTF-8 from the ANSI code page (on POSIX, from the
// codeset of the environment's locale). Bytes that are not text in it come
// back as Quoted() shows them.
std::string AnsiToUtf8(const std::string& bytes);

// The C library's text for an error number, safe on any thread (POSIX).
std::string ErrorText(int error);

// A text as the inspector and the check show it: Quoted, with the byte
// count, and where anything was escaped the text converted as well:
// "f\xE9vrier" (7 bytes) = "février".
std::string ShownBytes(const std::string& bytes);

// A Double with every digit it holds.
std::string ShownNumber(double number);

// A value that is not a string (an argument, or a result other than a
// string): 42, True, 1.5, &c00FF0000.
std::string ShownScalar(const Value& value);

// Any result: a string by ShownBytes, or nil, or the marker of a handle the
// host never built; anything else by ShownScalar.
std::string Shown(const RecordingHost& host, const Value& value);

// A call as written in a program: DayName(1), IUDateString(1, 1), GetDateTime.
std::string ShownCall(const std::string& name,
                      const std::vector<Value>& arguments);

}  // namespace hostkit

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

// A Windows error as the inspector shows it (Windows): its number, and the
// system's own text for it with `file` in the place the texts of the
// image-loading errors keep for the file ("error 193: Bad EXE format for
// Z:\x.dll."); any other place for a value the system's text keeps shows
// as "...", since no value for it is known here. A code beyond Win32's
// errors is an NTSTATUS, which Wine's loader leaves as the error of a DLL
// whose initializer faults: in hex, with its name where it is an
// exception's ("error 0xC000001D (EXCEPTION_ILLEGAL_INSTRUCTION)").
std::string SystemErrorText(unsigned long code, const std::string& file);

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

// A name or a declaration of the plugin's as the messages show it: as it
// is when every byte is printable ASCII, else Quoted, as any other string
// is shown: "Stray\xFF\xF2 as Widget".
std::string ShownName(const std::string& text);

// A call as written in a program: DayName(1), IUDateString(1, 1), GetDateTime
// (its name as ShownName shows it).
std::string ShownCall(const std::string& name,
                      const std::vector<Value>& arguments);

}  // namespace hostkit

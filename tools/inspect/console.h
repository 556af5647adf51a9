// The inspector's output: UTF-8 text, written so that it reads right where
// it goes. On Windows, standard output or standard error that is a console
// gets it as UTF-16 through WriteConsoleW, which shows every character
// whatever the console's code page (UTF-8 bytes through the C library show
// as "MÃ¤rz" and "æ¥æ¬èª"); a stream that is redirected to a file or a
// pipe gets the UTF-8 bytes unchanged, as it does on every other platform.
//
// Everything the inspector prints goes through one of them: Print or
// PutText.
#pragma once

#include <stdarg.h>
#include <stddef.h>
#include <stdio.h>

#if defined(__MINGW32__)
#define LOCALEINFO_CONSOLE_FORMAT __MINGW_PRINTF_FORMAT
#else
#define LOCALEINFO_CONSOLE_FORMAT printf
#endif

namespace console {

// Writes `size` bytes of UTF-8 text to `stream`; false when the stream
// refuses them. On a Windows console a character whose bytes are split
// across two calls is held back until its last byte comes, so text relayed
// in pieces (from a pipe, say) shows whole; one still unfinished when the
// program ends shows as U+FFFD. Each stream is written from one thread at
// a time.
bool Write(FILE* stream, const char* text, size_t size);

// printf and fputs to `stream`, with their return values, made of Write.
int VPrint(FILE* stream, const char* format, va_list arguments)
    __attribute__((format(LOCALEINFO_CONSOLE_FORMAT, 2, 0)));
int Print(FILE* stream, const char* format, ...)
    __attribute__((format(LOCALEINFO_CONSOLE_FORMAT, 2, 3)));
int PutText(const char* text, FILE* stream);

// How many of the last bytes of the text begin a character that the text
// does not finish (0 to 3): what a Windows console's Write holds back until
// the rest comes.
size_t UnfinishedTail(const char* text, size_t size);

}  // namespace console

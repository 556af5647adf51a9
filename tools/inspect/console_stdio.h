// Sends the stdio writers of the source that includes this header last
// (the inspector's) to console::Print and its kin, so that every line it
// prints, and any line added later, takes the one way out that shows
// right on a Windows console. The other units of the inspector print
// nothing but the hostkit's complaints, in ASCII.
#ifndef LOCALEINFO_TOOLS_INSPECT_CONSOLE_STDIO_H_
#define LOCALEINFO_TOOLS_INSPECT_CONSOLE_STDIO_H_

#include "tools/inspect/console.h"

#undef printf
#undef vprintf
#undef fprintf
#undef vfprintf
#undef fputs
#undef puts
#undef fputc
#undef putc
#undef putchar
#undef fwrite
#define printf(...) console::Print(stdout, __VA_ARGS__)
#define vprintf(format, arguments) console::VPrint(stdout, format, arguments)
#define fprintf(...) console::Print(__VA_ARGS__)
#define vfprintf(...) console::VPrint(__VA_ARGS__)
#define fputs(...) console::PutText(__VA_ARGS__)
#define puts(text) console::PutLine(text)
#define fputc(...) console::PutCharacter(__VA_ARGS__)
#define putc(...) console::PutCharacter(__VA_ARGS__)
#define putchar(character) console::PutCharacter(character, stdout)
#define fwrite(...) console::WriteItems(__VA_ARGS__)

#endif  // LOCALEINFO_TOOLS_INSPECT_CONSOLE_STDIO_H_

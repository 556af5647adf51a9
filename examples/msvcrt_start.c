/* What a C runtime's start-up gives a console program, for a Windows target
 * whose toolchain has none (ARM64 Windows here): the entry point, which asks
 * Windows' own msvcrt.dll for the arguments, runs main and exits through
 * msvcrt with its status, so that standard output is flushed. The program
 * itself stays plain C and takes the rest of its C library from msvcrt.dll
 * through msvcrt.def. */
#include <stdlib.h>

/* msvcrt's own record of the start-up settings: the new-handler mode. */
typedef struct {
  int newMode;
} StartupInfo;

int __getmainargs(int* argc, char*** argv, char*** environment, int wildcards,
                  StartupInfo* startup);
int main(int argc, char** argv);

void mainCRTStartup(void) {
  int argc = 0;
  char** argv = NULL;
  char** environment = NULL;
  StartupInfo startup = {0};
  if (__getmainargs(&argc, &argv, &environment, 0, &startup) != 0) exit(255);
  exit(main(argc, argv));
}

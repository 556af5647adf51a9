// The DLL's entry point, where no C runtime brings one. The loader calls it
// at process and thread attach and detach; the plugin has nothing to set up
// or tear down (its records are constant data, and whatever it keeps is
// made at first use), so it only tells the loader that the DLL stays.
#include <windows.h>

extern "C" BOOL WINAPI DllMainCRTStartup(HINSTANCE, DWORD, LPVOID) {
  return TRUE;
}

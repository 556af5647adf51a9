// Runs a libFuzzer target's entry over the files named on the command line,
// for a build without libFuzzer (a sanitizer build's plain test of the
// corpus): each file's bytes in a buffer of exactly their size.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    FILE* file = fopen(argv[i], "rb");
    if (!file) {
      fprintf(stderr, "cannot read %s\n", argv[i]);
      return 1;
    }
    std::string bytes;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0) {
      bytes.append(buffer, got);
    }
    fclose(file);
    uint8_t* exact = static_cast<uint8_t*>(malloc(bytes.size() + 1));
    for (size_t j = 0; j < bytes.size(); ++j)
      exact[j] = static_cast<uint8_t>(bytes[j]);
    // Every prefix too: each cut short in its own exact buffer.
    for (size_t size = 0; size <= bytes.size(); ++size) {
      uint8_t* cut = static_cast<uint8_t*>(malloc(size ? size : 1));
      for (size_t j = 0; j < size; ++j) cut[j] = exact[j];
      LLVMFuzzerTestOneInput(cut, size);
      free(cut);
    }
    free(exact);
    printf("%s\n", argv[i]);
  }
  return 0;
}

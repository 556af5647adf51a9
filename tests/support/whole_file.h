// A whole file read into a string, and a string written as a whole file.
#pragma once

#include <stdio.h>

#include <string>

// The file's bytes; empty when it cannot be read.
inline std::string ReadWhole(const std::string& path) {
  std::string bytes;
  FILE* file = fopen(path.c_str(), "rb");
  if (!file) return bytes;
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, file)) > 0) {
    bytes.append(buffer, got);
  }
  fclose(file);
  return bytes;
}

// False when the file cannot be written whole.
inline bool WriteWhole(const std::string& path, const std::string& bytes) {
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written =
      fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return fclose(file) == 0 && written;
}

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brimlode::sharing {

// The modules of a QR code, row by row, without the quiet zone around it.
struct QrMatrix {
  int size = 0;
  std::vector<uint8_t> dark;

  bool isDark(int x, int y) const { return dark[static_cast<size_t>(y) * size + x] != 0; }
};

// The text as a QR code in byte mode with medium error correction, of the smallest version that
// holds it. Throws std::runtime_error when it does not fit any version.
QrMatrix encodeQrCode(const std::string& text);

}  // namespace brimlode::sharing

// PNG files of rasters, written with libpng.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "frontend/raster.h"

namespace frontend {

// Writes the image as a palette PNG (4 bits a pixel up to 16 colours, 8 up to 256; RGB past
// that), never through a link; false (with `error` set) when the file cannot be written.
bool WritePng(const std::filesystem::path& path, const Image& image, std::string* error = nullptr);
// Rows made ready for the encoder, kept by a caller that writes one picture after another.
struct PngRows {
  std::vector<uint8_t> bytes;
  std::vector<uint8_t*> rows;
};
// The same file for an indexed raster, its rows repeated to `shownHeight` as DisplayAspect
// repeats them, straight from the indices; a row repeated is encoded from the same bytes.
bool WritePng(const std::filesystem::path& path, const IndexedImage& image, int shownHeight,
              PngRows& scratch, std::string* error = nullptr);
// Reads an 8-bit PNG (palette or RGB/RGBA) into an image; false with `error` (the reason,
// without the path) when it cannot or when it claims more than MaxReadSide pixels a side.
constexpr unsigned MaxReadSide = 4096;
bool ReadPng(const std::filesystem::path& path, Image& image, std::string* error = nullptr);

}  // namespace frontend

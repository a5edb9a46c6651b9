// PNG files of rasters, written with libpng.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/monitor.h"

namespace frontend {

// Opens a file for writing (emptied) without following a link planted under its name, and
// only when it is (or becomes) a regular file: a FIFO would block, a device is not a file.
// Null with `error` set when it cannot.
FILE* OpenOutput(const std::filesystem::path& path, std::string* error = nullptr);

// Writes the image as a palette PNG (4 bits a pixel up to 16 colours, 8 up to 256; RGB past
// that), never through a link; false (with `error` set) when the file cannot be written.
bool WritePng(const std::filesystem::path& path, const Image& image, std::string* error = nullptr);
// Opens a picture file for writing as WritePng does: never through a link, and only when it
// is (or becomes) a regular file, emptied; nullptr with `error` (path and reason) otherwise.
FILE* OpenOutput(const std::filesystem::path& path, std::string* error);
// Rows made ready for the encoder and a table it packs them with, kept by a caller that
// writes one picture after another.
struct PngRows {
  std::vector<uint8_t> bytes;
  std::vector<uint8_t*> rows;
  std::vector<uint16_t> pairs;
};
// The bytes of the file WritePng writes for the same picture in RGBA, made straight from an
// indexed raster, its rows repeated to `shownHeight` as DisplayAspect repeats them (a row
// repeated is encoded from the same bytes); false with `error` when there is no picture or
// a pixel's index lies past its colours.
bool EncodePng(const IndexedImage& image, int shownHeight, PngRows& scratch, std::string& bytes,
               std::string* error = nullptr);
// Writes the bytes as the file, never through a link and only to a regular file; false
// with `error` naming the file.
bool WriteOutputFile(const std::filesystem::path& path, std::string_view bytes,
                     std::string* error = nullptr);
// Reads an 8-bit PNG (palette or RGB/RGBA) into an image; false with `error` (the reason,
// without the path) when it cannot or when it claims more than MaxReadSide pixels a side.
constexpr unsigned MaxReadSide = 4096;
bool ReadPng(const std::filesystem::path& path, Image& image, std::string* error = nullptr);

}  // namespace frontend

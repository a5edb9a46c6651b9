// PNG files of rasters, written with libpng.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/monitor.h"
#include "machine/loaded.h"

namespace frontend {

// The image as a palette PNG (4 bits a pixel up to 16 colours, 8 up to 256; RGB past that).
machine::Loaded<std::string> EncodePng(const Image& image);
// The same written as a file through machine::host::OutputFile (never through a link); false
// (with `error` set) when it cannot be written.
bool WritePng(const std::filesystem::path& path, const Image& image, std::string* error = nullptr);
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
// Decodes a PNG (any colour type libpng reads) into an image of 0xAARRGGBB pixels; refused
// (the reason) when it cannot or when it claims more than MaxReadSide pixels a side, which
// is never allocated for.
constexpr unsigned MaxReadSide = 4096;
machine::Loaded<Image> DecodePng(std::string_view file);
// The same for a file (at most machine::host::MaxInputBytes); false with `error` (the
// reason, without the path).
bool ReadPng(const std::filesystem::path& path, Image& image, std::string* error = nullptr);

}  // namespace frontend

// PNG files of rasters, written with libpng.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include "frontend/raster.h"

namespace frontend {

// Opens a file for writing (emptied) without following a link planted under its name, and
// only when it is (or becomes) a regular file: a FIFO would block, a device is not a file.
// Null with `error` set when it cannot.
FILE* OpenOutput(const std::filesystem::path& path, std::string* error = nullptr);

// Writes the image as a palette PNG (4 bits a pixel up to 16 colours, 8 up to 256; RGB past
// that), never through a link; false (with `error` set) when the file cannot be written.
bool WritePng(const std::filesystem::path& path, const Image& image, std::string* error = nullptr);
// Reads an 8-bit PNG (palette or RGB/RGBA) into an image; false with `error` (the reason,
// without the path) when it cannot or when it claims more than MaxReadSide pixels a side.
constexpr unsigned MaxReadSide = 4096;
bool ReadPng(const std::filesystem::path& path, Image& image, std::string* error = nullptr);

}  // namespace frontend

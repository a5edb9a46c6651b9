/*
 * Decodes a whole GIF into memory with giflib, then paints its images in order onto one canvas
 * that is never cleared between them. Each frame stores a copy of that canvas along with its own
 * delay and rectangle, so a frame that redraws a small area still holds the full picture. The
 * scaling function works on any such picture independently of the reading.
 */
#include "harness/gif_frames.h"

#include <gif_lib.h>

#include <cstring>

namespace harness {

int GifFile::TotalCs() const {
  int total = 0;
  for (const GifFrame& frame : frames) total += frame.delayCs;
  return total;
}

bool ReadGif(const std::filesystem::path& path, GifFile& gif, std::string* error) {
  int code = 0;
  GifFileType* file = DGifOpenFileName(path.c_str(), &code);
  if (file == nullptr) {
    if (error) *error = GifErrorString(code);
    return false;
  }
  if (DGifSlurp(file) != GIF_OK) {
    // The error is read before the close, which frees file.
    if (error) *error = GifErrorString(file->Error);
    DGifCloseFile(file, &code);
    return false;
  }
  // Reset only after decoding succeeded, so a failed read leaves the caller's gif as it was.
  gif = GifFile{};
  gif.width = file->SWidth;
  gif.height = file->SHeight;
  frontend::Image canvas;
  canvas.width = gif.width;
  canvas.height = gif.height;
  canvas.pixels.assign(static_cast<size_t>(gif.width) * gif.height, 0xFF000000);
  for (int k = 0; k < file->ImageCount; ++k) {
    const SavedImage& image = file->SavedImages[k];
    for (int e = 0; e < image.ExtensionBlockCount; ++e) {
      const ExtensionBlock& block = image.ExtensionBlocks[e];
      if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
          std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0)
        gif.loops = true;
    }
    // Without a graphics control block giflib reports delay 0 and transparent colour -1, which
    // equals no index, so every pixel is drawn.
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(file, k, &control);
    const GifImageDesc& desc = image.ImageDesc;
    // A frame's own colour table takes precedence over the file's; an index past its end is drawn
    // black.
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : file->SColorMap;
    for (int y = 0; y < desc.Height; ++y) {
      for (int x = 0; x < desc.Width; ++x) {
        const int index = image.RasterBits[y * desc.Width + x];
        if (index == control.TransparentColor) continue;
        const GifColorType c = map && index < map->ColorCount ? map->Colors[index] : GifColorType{};
        const int cx = desc.Left + x, cy = desc.Top + y;
        if (cx < gif.width && cy < gif.height)
          canvas.pixels[static_cast<size_t>(cy) * gif.width + cx] =
              0xFF000000u | uint32_t{c.Red} << 16 | uint32_t{c.Green} << 8 | c.Blue;
      }
    }
    gif.frames.push_back({canvas, control.DelayTime, desc.Left, desc.Top, desc.Width, desc.Height});
  }
  DGifCloseFile(file, &code);
  return true;
}

frontend::Image ScaleNearest(const frontend::Image& image, int width, int height) {
  frontend::Image out;
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<size_t>(width) * height);
  // Each target pixel takes the source pixel at its scaled position rounded down: widening 2 to 5
  // reads columns 0, 0, 0, 1, 1. The 64-bit product cannot overflow.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      out.pixels[static_cast<size_t>(y) * width + x] =
          image.At(static_cast<int>(int64_t{x} * image.width / width),
                   static_cast<int>(int64_t{y} * image.height / height));
  return out;
}

}  // namespace harness

/*
 * Compresses rectangles of colour indices into GIF code blocks and writes them as the frames of an
 * animated file. Compress needs no Writer: it makes a one-image GIF in memory and cuts the blocks
 * out, and Add later copies them unchanged behind a new frame header and colour table. A Writer is
 * used in the order Open, Add for each frame, Close. The first failure is kept in failure_; from
 * then on Add does nothing and Close reports it instead of committing the output.
 */
#include "frontend/gif_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "frontend/png.h"

namespace frontend::gif {
namespace {

constexpr size_t WriteBuffer = size_t{1} << 20;

// giflib takes a return value other than `count` as a failed write, so the full count is returned
// once the bytes are appended.
int AppendToVector(GifFileType* gif, const GifByteType* bytes, int count) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), bytes, bytes + count);
  return count;
}

// A short fwrite, as on a full disk, returns less than `count`, which giflib turns into
// E_GIF_ERR_WRITE_FAILED; Fail looks for that code.
int WriteToFile(GifFileType* gif, const GifByteType* bytes, int count) {
  auto* file = static_cast<FILE*>(gif->UserData);
  return static_cast<int>(std::fwrite(bytes, 1, static_cast<size_t>(count), file));
}

// The casts keep the low byte of each shift: 0xFF8040 becomes red 0xFF, green 0x80, blue 0x40, and
// the top byte is dropped. giflib copies the local array and returns null for a count that is not
// a power of two. The caller frees the map.
ColorMapObject* MakeColourMap(const Palette& palette) {
  GifColorType colours[256];
  for (int i = 0; i < palette.count; ++i) {
    const uint32_t c = palette.colours[i];
    colours[i] = {static_cast<GifByteType>(c >> 16), static_cast<GifByteType>(c >> 8),
                  static_cast<GifByteType>(c)};
  }
  return GifMakeMapObject(palette.count, colours);
}

}  // namespace

// Entries past `count` are not compared, so leftovers there do not make two palettes differ.
bool Palette::operator==(const Palette& other) const {
  return count == other.count &&
         std::equal(colours.begin(), colours.begin() + count, other.colours.begin());
}

// An empty result stands for any failure here; Add turns it into "cannot compress a frame".
Codes Compress(const uint8_t* indices, int stride, const Rect& rect, int bitsPerPixel) {
  // giflib compresses only while it writes a file: a file of this one image is written to
  // memory (the thread's own, kept for the next) and its code blocks taken out.
  thread_local std::vector<uint8_t> file;
  file.clear();
  int error = 0;
  GifFileType* gif = EGifOpen(&file, AppendToVector, &error);
  if (gif == nullptr) return {};
  // The colours do not matter, only the count: it sets the code size and the length of the table
  // skipped below.
  Palette blank;
  blank.count = 1 << bitsPerPixel;
  ColorMapObject* map = MakeColourMap(blank);
  bool written =
      map != nullptr &&
      EGifPutScreenDesc(gif, rect.width, rect.height, bitsPerPixel, 0, nullptr) == GIF_OK &&
      EGifPutImageDesc(gif, 0, 0, rect.width, rect.height, false, map) == GIF_OK;
  for (int y = 0; written && y < rect.height; ++y) {
    auto* row =
        const_cast<GifPixelType*>(indices + static_cast<size_t>(rect.y + y) * stride + rect.x);
    written = EGifPutLine(gif, row, rect.width) == GIF_OK;
  }
  GifFreeMapObject(map);
  // The close comes first in the condition so that it runs after a failed write too: it frees
  // `gif`, and it also writes the file's end.
  written = EGifCloseFile(gif, &error) == GIF_OK && written;
  if (!written) return {};

  // Header (6), screen descriptor (7, no global table), image descriptor (10), its colour
  // table, the code size byte; then the blocks up to the empty one.
  size_t at = 6 + 7 + 10 + 3 * (size_t{1} << bitsPerPixel) + 1;
  // With 4 bits a pixel the blocks start at 6 + 7 + 10 + 48 + 1 = 72. Each step passes a length
  // byte and its data, so a full block of 255 leads from 72 to 328.
  const size_t start = at;
  while (at < file.size() && file[at] != 0) at += 1 + file[at];
  // The empty block was not found. When it is, it stays out of `blocks`, because Add writes its
  // own.
  if (at >= file.size()) return {};
  Codes codes;
  codes.bitsPerPixel = bitsPerPixel;
  codes.blocks.assign(file.begin() + static_cast<std::ptrdiff_t>(start),
                      file.begin() + static_cast<std::ptrdiff_t>(at));
  return codes;
}

// A Writer dropped without Close still ends its file, and commits it if nothing failed; an error
// is lost here.
Writer::~Writer() {
  std::string ignored;
  if (gif_ != nullptr) Close(&ignored);
}

// Keeps the first failure, as later ones tend to follow from it. For a failed write the system's
// errno text says more than giflib's own message.
void Writer::Fail(const char* what) {
  if (!failure_.empty()) return;
  const int code = gif_ != nullptr ? gif_->Error : 0;
  failure_ = path_.string() + ": " + what;
  if (code == E_GIF_ERR_WRITE_FAILED && errno != 0) {
    failure_ += std::string(": ") + std::strerror(errno);
  } else if (code != 0) {
    failure_ += std::string(": ") + GifErrorString(code);
  }
}

bool Writer::Open(const std::filesystem::path& path, int width, int height, std::string* error) {
  path_ = path;
  if (!output_.Open(path, error)) return false;
  // The buffer has to be set before anything is written to the stream.
  std::setvbuf(output_.Stream(), nullptr, _IOFBF,
               WriteBuffer);  // frames come in blocks of 255 bytes
  int code = 0;
  gif_ = EGifOpen(output_.Stream(), WriteToFile, &code);
  if (gif_ == nullptr) {
    if (error) *error = path.string() + ": " + GifErrorString(code);
    return false;
  }
  // Extensions need GIF89a, and the version goes out with the screen descriptor, so it is set
  // before that call.
  EGifSetGifVersion(gif_, true);
  // Loop for ever, as viewers and pages play an animation.
  static const GifByteType Netscape[] = "NETSCAPE2.0";
  // The 1 marks the loop sub-block; the two zeros are a 16-bit repeat count of 0, which means no
  // limit.
  static const GifByteType Forever[] = {1, 0, 0};
  if (EGifPutScreenDesc(gif_, width, height, 8, 0, nullptr) != GIF_OK ||
      EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
      EGifPutExtensionBlock(gif_, 11, Netscape) != GIF_OK ||
      EGifPutExtensionBlock(gif_, 3, Forever) != GIF_OK ||
      EGifPutExtensionTrailer(gif_) != GIF_OK) {
    Fail("cannot write the GIF");
  }
  if (!failure_.empty()) {
    if (error) *error = failure_;
    return false;
  }
  return true;
}

// palette.count has to be 1 << codes.bitsPerPixel: giflib derives the code size byte from the map,
// and the copied blocks decode only with the size they were made with.
void Writer::Add(const Rect& rect, const Palette& palette, const Codes& codes, int delayCs) {
  if (gif_ == nullptr || !failure_.empty()) return;
  if (codes.blocks.empty()) {
    Fail("cannot compress a frame");
    return;
  }
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;  // the next frame draws over this one
  // The GIF field has 16 bits: 70000 becomes 65535 and a negative delay 0.
  control.DelayTime = std::clamp(delayCs, 0, 65535);
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  EGifGCBToExtension(&control, extension);
  ColorMapObject* map = MakeColourMap(palette);
  bool written =
      map != nullptr && EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK &&
      EGifPutImageDesc(gif_, rect.x, rect.y, rect.width, rect.height, false, map) == GIF_OK;
  GifFreeMapObject(map);
  // The code blocks as they are; EGifPutImageDesc has written the code size byte.
  for (size_t at = 0; written && at < codes.blocks.size(); at += 1 + codes.blocks[at])
    written = EGifPutCodeNext(gif_, &codes.blocks[at]) == GIF_OK;
  // A null block writes the empty one that ends the image data; without it giflib would refuse the
  // next image descriptor.
  if (written) written = EGifPutCodeNext(gif_, nullptr) == GIF_OK;
  if (!written) Fail("cannot write the GIF");
}

bool Writer::Close(std::string* error) {
  if (gif_ != nullptr) {
    int code = 0;
    if (EGifCloseFile(gif_, &code) != GIF_OK && failure_.empty()) {
      failure_ = path_.string() + ": cannot finish the GIF: " + GifErrorString(code);
    }
    // EGifCloseFile has freed the object, so the destructor must not close it again.
    gif_ = nullptr;
  }
  // Put in place only when the whole GIF was written.
  std::string committed;
  if (failure_.empty() && output_.Stream() != nullptr && !output_.Commit(&committed))
    failure_ = committed;
  if (!failure_.empty()) {
    if (error) *error = failure_;
    return false;
  }
  return true;
}

}  // namespace frontend::gif

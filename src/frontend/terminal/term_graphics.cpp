// Sixel and kitty images of the graphics screens, and the terminal's answers about them.
#include "frontend/terminal/term_graphics.h"

#include <sixel.h>
#include <zlib.h>

#include <cstdlib>
#include <unordered_map>
#include <vector>

namespace frontend::terminal {

// Finds out which image protocol a terminal speaks and encodes pictures for it. GraphicsQuery goes
// out first; ParseProbeReplies then sorts the bytes that come back into answers and other input,
// and the reply to the query's last request marks the probe complete. EncodeSixel and EncodeKitty
// each build a whole string from an Image, return an empty one on failure and keep no state
// between calls.
const char GraphicsQuery[] = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[16t\x1b[c";
// d=A also frees the stored image data, and q=2 keeps the terminal from sending a reply that would
// mix with typed keys.
const char KittyDelete[] = "\x1b_Ga=d,d=A,q=2\x1b\\";

namespace {

// The protocol's limit for one chunk; being a multiple of 4, it never splits a base64 group.
constexpr size_t KittyChunk = 4096;

int SixelWrite(char* data, int size, void* priv) {
  static_cast<std::string*>(priv)->append(data, static_cast<size_t>(size));
  return size;
}

void AppendBase64(std::string& out, const unsigned char* data, size_t size) {
  static constexpr char Digits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (size_t i = 0; i < size; i += 3) {
    // Missing bytes count as 0 and show as padding: the single byte 0x4D gives TQ==.
    const uint32_t n = uint32_t{data[i]} << 16 | (i + 1 < size ? uint32_t{data[i + 1]} << 8 : 0) |
                       (i + 2 < size ? data[i + 2] : 0);
    out += Digits[(n >> 18) & 63];
    out += Digits[(n >> 12) & 63];
    out += i + 1 < size ? Digits[(n >> 6) & 63] : '=';
    out += i + 2 < size ? Digits[n & 63] : '=';
  }
}

// Parameters of the CSI reply that ends at `end` (its final byte), from `start` (after
// ESC [).
std::vector<int> Params(std::string_view text) {
  std::vector<int> params;
  int value = 0;
  bool any = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      any = true;
    } else if (c == ';') {
      params.push_back(value);
      value = 0;
      any = false;
    }
  }
  // A trailing empty parameter counts as 0, so "6;" gives 6 and 0, but empty text gives no
  // parameters.
  if (any || !params.empty()) params.push_back(value);
  return params;
}

}  // namespace

ProbeResult ParseProbeReplies(std::string_view replies) {
  ProbeResult result;
  bool kitty = false, sixel = false;
  size_t at = 0;
  while (at < replies.size()) {
    if (replies.substr(at, 3) == "\x1b_G") {  // a kitty graphics reply: ESC _ G ... ESC backslash
      const size_t end = replies.find("\x1b\\", at);
      // A reply cut off here ends the parse and its bytes are not kept, so a later call needs
      // everything received from the start.
      if (end == std::string_view::npos) break;
      kitty |= replies.substr(at, end - at).find(";OK") != std::string_view::npos;
      at = end + 2;
      continue;
    }
    if (replies.substr(at, 2) == "\x1b[") {
      size_t end = at + 2;
      while (end < replies.size() && !(replies[end] >= 0x40 && replies[end] <= 0x7E)) ++end;
      if (end >= replies.size()) break;
      const std::string_view body = replies.substr(at + 2, end - at - 2);
      const std::vector<int> params = Params(body);
      if (replies[end] == 'c' && body.starts_with("?")) {
        // The first parameter is the terminal's class, not a feature: in "?62;4" the 62 is skipped
        // and the 4 means sixel.
        for (size_t i = 1; i < params.size(); ++i) sixel |= params[i] == 4;
        result.complete = true;
      } else if (replies[end] == 't' && params.size() == 3 && params[0] == 6) {
        // Height comes before width: "6;20;10" is a cell 10 wide and 20 high.
        result.cellHeight = params[1];
        result.cellWidth = params[2];
      } else {
        // An arrow key such as ESC [ A lands here and is passed on whole.
        result.other.append(replies.substr(at, end + 1 - at));
      }
      at = end + 1;
      continue;
    }
    result.other += replies[at++];
  }
  result.graphics = kitty ? Graphics::Kitty : sixel ? Graphics::Sixel : Graphics::HalfBlocks;
  return result;
}

std::string EncodeSixel(const Image& image) {
  // The screens have at most 256 colours: an exact palette, no dithering.
  std::unordered_map<uint32_t, uint8_t> index;
  std::vector<unsigned char> palette, pixels(image.pixels.size());
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    const uint32_t rgb = image.pixels[i] & 0xFFFFFF;
    auto found = index.find(rgb);
    if (found == index.end()) {
      // Checked before the insert, so indexes stop at 255 and fit a byte; the 257th colour gives
      // up.
      if (index.size() == 256) return {};
      found = index.emplace(rgb, static_cast<uint8_t>(index.size())).first;
      palette.insert(palette.end(),
                     {static_cast<unsigned char>(rgb >> 16), static_cast<unsigned char>(rgb >> 8),
                      static_cast<unsigned char>(rgb)});
    }
    pixels[i] = found->second;
  }
  std::string out;
  sixel_output_t* output = nullptr;
  sixel_dither_t* dither = nullptr;
  if (SIXEL_FAILED(sixel_output_new(&output, SixelWrite, &out, nullptr))) return {};
  if (SIXEL_FAILED(sixel_dither_new(&dither, static_cast<int>(index.size()), nullptr))) {
    sixel_output_unref(output);
    return {};
  }
  sixel_dither_set_palette(dither, palette.data());
  sixel_dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
  // A failed encode may already have written part of the image, so that part is dropped.
  if (SIXEL_FAILED(sixel_encode(pixels.data(), image.width, image.height, 8, dither, output)))
    out.clear();
  sixel_dither_unref(dither);
  sixel_output_unref(output);
  return out;
}

std::string EncodeKitty(const Image& image, int columns, int rows) {
  std::vector<unsigned char> rgb;
  rgb.reserve(image.pixels.size() * 3);
  for (uint32_t pixel : image.pixels) {
    rgb.insert(rgb.end(),
               {static_cast<unsigned char>(pixel >> 16), static_cast<unsigned char>(pixel >> 8),
                static_cast<unsigned char>(pixel)});
  }
  // The fastest level: a frame is sent once, and a fade sends many.
  uLongf packedSize = compressBound(static_cast<uLong>(rgb.size()));
  std::vector<unsigned char> packed(packedSize);
  // packedSize goes in as the capacity and comes out as the real length, which is why the base64
  // step uses it and not packed.size().
  if (compress2(packed.data(), &packedSize, rgb.data(), static_cast<uLong>(rgb.size()), 1) != Z_OK)
    return {};
  std::string payload;
  AppendBase64(payload, packed.data(), packedSize);

  // One image id, replaced each frame; the cursor stays where it was (C=1).
  std::string out;
  for (size_t at = 0; at < payload.size() || at == 0; at += KittyChunk) {
    // A payload of 10000 characters goes out as 4096, 4096 and 1808, with m=1, m=1 and m=0.
    const bool last = at + KittyChunk >= payload.size();
    out += "\x1b_G";
    if (at == 0) {
      // Only the first chunk carries these keys; c and r make the terminal scale the picture to
      // that many cells.
      out += "a=T,i=1,q=2,C=1,f=24,o=z,s=" + std::to_string(image.width) +
             ",v=" + std::to_string(image.height) + ",c=" + std::to_string(columns) +
             ",r=" + std::to_string(rows) + ",";
    }
    out += last ? "m=0;" : "m=1;";
    out.append(payload, at, KittyChunk);
    out += "\x1b\\";
    if (last) break;
  }
  return out;
}

}  // namespace frontend::terminal

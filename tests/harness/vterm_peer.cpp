// libvterm as a test peer: cells, colours, modes and the answers it gives.
#include "harness/vterm_peer.h"

#include "machine/font/cp437.h"

namespace harness {
namespace {

// libvterm reports mode changes here, and the peer's public fields keep the latest value of each.
// `user` is the peer given when the callbacks were registered.
int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
  auto* peer = static_cast<VtermPeer*>(user);
  switch (prop) {
    case VTERM_PROP_ALTSCREEN:
      peer->altScreen = value->boolean;
      break;
    case VTERM_PROP_CURSORVISIBLE:
      peer->cursorVisible = value->boolean;
      break;
    case VTERM_PROP_CURSORBLINK:
      peer->cursorBlink = value->boolean;
      break;
    case VTERM_PROP_CURSORSHAPE:
      peer->cursorShape = value->number;
      break;
    default:
      break;
  }
  return 1;
}

int Bell(void* user) {
  ++static_cast<VtermPeer*>(user)->bells;
  return 1;
}

VTermScreenCallbacks Callbacks() {
  VTermScreenCallbacks callbacks{};
  callbacks.settermprop = SetTermProp;
  callbacks.bell = Bell;
  return callbacks;
}

// libvterm keeps the pointer, not a copy, so the table has to outlive the peers; hence a constant
// of the whole file.
const VTermScreenCallbacks PeerCallbacks = Callbacks();

}  // namespace

// The callbacks are registered before the reset so that the cursor properties the reset sets reach
// the fields. The alternate screen has to be enabled, or libvterm keeps no second buffer for
// programs that switch to it.
VtermPeer::VtermPeer(int rows, int columns) : vt_(vterm_new(rows, columns)) {
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_set_callbacks(screen_, &PeerCallbacks, this);
  vterm_screen_reset(screen_, 1);
}

VtermPeer::~VtermPeer() {
  // Frees the screen as well, which belongs to vt_.
  vterm_free(vt_);
}

void VtermPeer::Feed(std::string_view bytes) {
  // libvterm turns a character split between two writes into U+FFFD when printable text
  // comes before it in the first: a cut sequence at the end waits for the rest.
  std::string all = held_ + std::string(bytes);
  held_.clear();
  size_t lead = all.size();
  // Looks back for the lead byte of the last character, at most three bytes since a sequence has
  // four. With E2 96 at the end, 96 is skipped and E2 promises 3 bytes where 2 are there, so both
  // are held. With E2 96 88 all three are there and everything is written.
  for (size_t back = 1; back <= 3 && back <= all.size(); ++back) {
    const auto byte = static_cast<unsigned char>(all[all.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte
    const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    if (length > back) lead = all.size() - back;
    break;
  }
  held_ = all.substr(lead);
  vterm_input_write(vt_, all.data(), lead);
}

// Reading removes the answers from libvterm's output buffer; the loop goes on until it is empty,
// so answers longer than 256 bytes come out whole.
std::string VtermPeer::TakeAnswers() {
  std::string out;
  char buffer[256];
  size_t n;
  while ((n = vterm_output_read(vt_, buffer, sizeof buffer)) > 0) out.append(buffer, n);
  return out;
}

void VtermPeer::Resize(int rows, int columns) {
  vterm_set_size(vt_, rows, columns);
}

PeerCell VtermPeer::Cell(int row, int column) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
  PeerCell out;
  // A cell nothing was written to has 0 here and counts as a space.
  out.glyph = cell.chars[0] ? cell.chars[0] : U' ';
  // The default flags and palette indexes are read before the conversion below, which turns the
  // colours into plain RGB in place and loses both.
  out.defaultFg = VTERM_COLOR_IS_DEFAULT_FG(&cell.fg);
  out.defaultBg = VTERM_COLOR_IS_DEFAULT_BG(&cell.bg);
  if (VTERM_COLOR_IS_INDEXED(&cell.fg)) out.fgIndex = cell.fg.indexed.idx;
  if (VTERM_COLOR_IS_INDEXED(&cell.bg)) out.bgIndex = cell.bg.indexed.idx;
  vterm_screen_convert_color_to_rgb(screen_, &cell.fg);
  vterm_screen_convert_color_to_rgb(screen_, &cell.bg);
  out.fg = uint32_t{cell.fg.rgb.red} << 16 | uint32_t{cell.fg.rgb.green} << 8 | cell.fg.rgb.blue;
  out.bg = uint32_t{cell.bg.rgb.red} << 16 | uint32_t{cell.bg.rgb.green} << 8 | cell.bg.rgb.blue;
  return out;
}

// The width is asked for on each call, so the text follows a Resize.
std::string VtermPeer::Row(int row) const {
  int rows = 0, columns = 0;
  vterm_get_size(vt_, &rows, &columns);
  std::string out;
  for (int column = 0; column < columns; ++column)
    machine::font::AppendUtf8(out, Cell(row, column).glyph);
  return out;
}

// Taken from libvterm's state layer and 0-based, like the rows of Cell.
int VtermPeer::CursorRow() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row;
}

int VtermPeer::CursorColumn() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col;
}

// Looks at the pen the next character would be drawn with, not at a cell, so it shows whether a
// program put its colours and attributes back. One attribute that is set is enough for false.
bool VtermPeer::PenIsDefault() const {
  const VTermState* state = vterm_obtain_state(vt_);
  VTermValue value;
  vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &value);
  if (!VTERM_COLOR_IS_DEFAULT_FG(&value.color)) return false;
  vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &value);
  if (!VTERM_COLOR_IS_DEFAULT_BG(&value.color)) return false;
  for (VTermAttr attr :
       {VTERM_ATTR_BOLD, VTERM_ATTR_REVERSE, VTERM_ATTR_BLINK, VTERM_ATTR_ITALIC}) {
    vterm_state_get_penattr(state, attr, &value);
    if (value.boolean) return false;
  }
  return true;
}

}  // namespace harness

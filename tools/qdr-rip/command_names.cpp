// The names of the RIP commands, for listings and messages.
#include "command_names.h"

namespace qdrrip {

namespace {

// Maps command letters to names by searching one of two tables from the front. Code '1' selects
// the second table, which is searched by the letter that follows; other codes are looked up in the
// first by themselves.
struct Named {
  char code;
  const char* name;
};

// Case matters: 'L' is a line and 'l' a polyline.
constexpr Named Level0[] = {
    {'w', "text_window"}, {'v', "viewport"},     {'*', "reset_windows"},  {'e', "erase_window"},
    {'E', "erase_view"},  {'g', "gotoxy"},       {'H', "home"},           {'>', "erase_eol"},
    {'c', "color"},       {'Q', "set_palette"},  {'a', "one_palette"},    {'W', "write_mode"},
    {'m', "move"},        {'T', "text"},         {'@', "text_xy"},        {'Y', "font_style"},
    {'X', "pixel"},       {'L', "line"},         {'R', "rectangle"},      {'B', "bar"},
    {'C', "circle"},      {'O', "oval"},         {'o', "filled_oval"},    {'A', "arc"},
    {'V', "oval_arc"},    {'I', "pie_slice"},    {'i', "oval_pie_slice"}, {'Z', "bezier"},
    {'P', "polygon"},     {'p', "fill_polygon"}, {'l', "polyline"},       {'F', "fill"},
    {'=', "line_style"},  {'S', "fill_style"},   {'s', "fill_pattern"},   {'#', "no_more"},
};

// Letters repeat with other meanings here: 'C' alone is a circle, after '1' it is get_image.
// '\x1B' is the escape character.
constexpr Named Level1[] = {
    {'M', "mouse"},     {'K', "kill_mouse_fields"}, {'T', "begin_text"}, {'t', "region_text"},
    {'E', "end_text"},  {'C', "get_image"},         {'P', "put_image"},  {'W', "write_icon"},
    {'I', "load_icon"}, {'B', "button_style"},      {'U', "button"},     {'D', "define"},
    {'\x1B', "query"},  {'G', "copy_region"},       {'R', "read_scene"}, {'F', "file_query"},
};

}  // namespace

// The result is always a string literal, so it is never null and callers need not free it.
// `letter` is ignored unless `code` is '1'.
const char* CommandName(char code, char letter) {
  if (code == '1') {
    for (const Named& n : Level1)
      if (n.code == letter) return n.name;
    return "unknown";
  }
  for (const Named& n : Level0)
    if (n.code == code) return n.name;
  return "unknown";
}

}  // namespace qdrrip

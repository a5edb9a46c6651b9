// The interface chooser. For now the menus always come up in interface 1.
#include "shell/chooser.h"

#include "display/state.h"
#include "textscreen/screens.h"
#include "textscreen/textscreen.h"

namespace shell {

void ChooseInterface() {
  textscreen::HideCursor();
  textscreen::SetBlinking(false);
  display::CurrentInterface = 1;
  textscreen::ShowScreenImage(textscreen::MenuScreen1);
}

}  // namespace shell

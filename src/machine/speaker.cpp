#include "machine/speaker.h"

#include "machine/video.h"

namespace machine::speaker {

// The tone lives with the display state so that a frontend gets both in one snapshot.
void Start(uint16_t divisor) {
  video::Current().speakerHz =
      static_cast<uint16_t>(divisor == 0 ? TimerHz / 65536 : TimerHz / divisor);
}

void Stop() {
  video::Current().speakerHz = 0;
}

}  // namespace machine::speaker

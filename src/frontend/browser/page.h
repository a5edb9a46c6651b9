// What the browser frontend asks of the web page around it (browser_page.js).
#pragma once

#include <cstdint>

extern "C" {

// Shows a picture of `width` x `height` RGBA pixels on the screen. For the page's figures:
// `rasterMs` is what making it cost, `machineMs` the machine's clock at it, `keyAt` the
// moment (the page's clock) of the key press it answers, negative for none.
void QdrPageDraw(const uint8_t* rgba, int width, int height, double rasterMs, double machineMs,
                 double keyAt);
// Keeps a picture of the scripted mode (the one a snapshot would write).
void QdrPageSnapshot(const uint8_t* rgba, int width, int height);
// The speaker's square wave, 0 for silence.
void QdrPageTone(int hz);
// A file the reader wrote and closed: offered as a download under its DOS name.
void QdrPageFile(const char* dosName, const char* path);
// Text the reader wrote to its standard output, as UTF-8.
void QdrPageConsole(const char* text, int length);
// Hands control to the page for up to `ms` milliseconds (0: just once round its event
// loop); a key or a stop ends the wait early. Returns what ended it.
enum QdrWaitEnd { QdrWaitTime = 0, QdrWaitKey = 1, QdrWaitStop = 2 };
int QdrPageWait(double ms);
}

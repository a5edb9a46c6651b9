// The page's side of the browser frontend (page.h): each call goes to Module.qdrPage, the
// object the page hands the module when it makes it.
mergeInto(LibraryManager.library, {
  QdrPageDraw: function (rgba, width, height, rasterMs, machineMs, keyAt) {
    Module.qdrPage.draw(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height,
                        {rasterMs: rasterMs, machineMs: machineMs, keyAt: keyAt});
  },
  QdrPageSnapshot: function (rgba, width, height) {
    Module.qdrPage.snapshot(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
  },
  QdrPageTone: function (hz) {
    Module.qdrPage.tone(hz);
  },
  QdrPageFile: function (name, path) {
    Module.qdrPage.file(UTF8ToString(name), UTF8ToString(path));
  },
  QdrPageConsole: function (text, length) {
    Module.qdrPage.console(UTF8ToString(text, length));
  },
  QdrPageWait: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.qdrPage.wait(ms, wakeUp);
    });
  },
});

// The page's side of the browser frontend (page.h): each call goes to Module.qdrPage, the
// object the page hands the module when it makes it.
mergeInto(LibraryManager.library, {
  qdr_page_draw: function (rgba, width, height, rasterMs, machineMs, keyAt) {
    Module.qdrPage.draw(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height,
                        {rasterMs: rasterMs, machineMs: machineMs, keyAt: keyAt});
  },
  qdr_page_snapshot: function (rgba, width, height) {
    Module.qdrPage.snapshot(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
  },
  qdr_page_tone: function (hz) {
    Module.qdrPage.tone(hz);
  },
  qdr_page_file: function (name, path) {
    Module.qdrPage.file(UTF8ToString(name), UTF8ToString(path));
  },
  qdr_page_console: function (text, length) {
    Module.qdrPage.console(UTF8ToString(text, length));
  },
  qdr_page_wait: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.qdrPage.wait(ms, wakeUp);
    });
  },
});

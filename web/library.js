// JavaScript the game's build adds to emscripten's own library.
mergeInto(LibraryManager.library, {
  // SDL draws its canvas at the device's pixel ratio. A 3x phone's canvas is
  // more than its GPU, or a software GL, can fill 60 times a second, and no
  // sharper to the eye than a 2x one: SDL asks this, so the ratio it draws at
  // is capped (Module.zibblyPixelRatioCap, set by the page; none under node).
  emscripten_get_device_pixel_ratio: function () {
    var ratio = (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0;
    var cap = Module['zibblyPixelRatioCap'];
    return typeof cap == 'number' && cap > 0 && cap < ratio ? cap : ratio;
  },
});

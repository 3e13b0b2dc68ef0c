// Runs before the game's module starts, in the page and under node.

// Command-line options from the page's query string: ?seed=3&autopilot
// becomes --seed 3 --autopilot. Keys the page itself reads are left out.
// A link's ghost is its code, not a file: ?ghost=CODE is --ghost-code CODE.
function zibblyArgsFromQuery(search, pageKeys) {
  var args = [];
  var renamed = { ghost: 'ghost-code' };
  new URLSearchParams(search).forEach(function (value, key) {
    if (pageKeys.indexOf(key) >= 0) return;
    args.push('--' + (renamed[key] || key));
    if (value !== '') args.push(value);
  });
  return args;
}

var zibblyOnNode = typeof process === 'object' && typeof process.versions === 'object' && !!process.versions.node;

if (zibblyOnNode) {
  Module['preRun'] = (Module['preRun'] || []).concat(function () {
    // The host's folders at their own paths, so --script, --prefs,
    // --data-dir and shot files mean what they mean to the native build.
    // The system's folders stay out: the packed assets and fonts live there.
    var skip = ['dev', 'proc', 'sys', 'usr', 'lib', 'lib32', 'lib64', 'libx32', 'bin', 'sbin', 'boot',
                'run', 'snap', 'lost+found', 'assets', 'libsdl'];
    require('fs').readdirSync('/', { withFileTypes: true }).forEach(function (d) {
      if (!d.isDirectory() || skip.indexOf(d.name) >= 0) return;
      var at = '/' + d.name;
      try { FS.mkdir(at); } catch (e) { /* already there (/tmp, /home) */ }
      FS.mount(NODEFS, { root: at }, at);
    });
    try { FS.chdir(process.cwd()); } catch (e) { /* a working folder outside the mounts */ }
  });
} else if (typeof window === 'object') {
  Module['arguments'] = zibblyArgsFromQuery(window.location.search, ['fps', 'nofullscreen', 'dpr']);
  Module['preRun'] = (Module['preRun'] || []).concat(function () {
    zibblyTakeStoreLock();
    zibblyRestoreFiles();
    setInterval(zibblySaveFiles, 1000);
    document.addEventListener('visibilitychange', zibblySaveFiles);
    window.addEventListener('pagehide', zibblySaveFiles);
  });
}

// One game per site, as natively one game per store: every tab of the site
// shares its localStorage, and two tabs writing totals worked out from their
// own copies would lose what the other earned. The first page holds a Web
// Lock for as long as it is open (the browser lets go when the tab closes or
// crashes); a page that cannot have it sets zibblyStoreHeldElsewhere, and the
// game opens its store read-only with a notice (BrowserStorage.cpp). The lock
// is asked for before the game starts, and waited for a moment: a reloaded
// page asks while the browser may still be letting go of its previous
// document's lock. Browsers without the API (a page over http from another
// host is no secure context) play without the check.
var zibblyStoreLockWaitMs = 1500;

function zibblyTakeStoreLock() {
  var locks = typeof navigator === 'object' ? navigator.locks : undefined;
  if (!locks || typeof locks.request !== 'function' || typeof AbortController !== 'function') return;
  var waiting = true;
  function go(heldElsewhere) {
    if (!waiting) return;
    waiting = false;
    Module['zibblyStoreHeldElsewhere'] = heldElsewhere;
    removeRunDependency('zibbly-store-lock');
  }
  addRunDependency('zibbly-store-lock');
  var giveUp = new AbortController();
  var timer = setTimeout(function () { giveUp.abort(); }, zibblyStoreLockWaitMs);
  try {
    locks.request('zibbly-store', { signal: giveUp.signal }, function () {
      clearTimeout(timer);
      go(false);
      return new Promise(function () {});  // held until the page goes
    }).catch(function (e) {
      if (!e || e.name !== 'AbortError') console.warn('no lock on the store: ' + e);
      go(!!e && e.name === 'AbortError');
    });
  } catch (e) {
    console.warn('no lock on the store: ' + e);
    go(false);
  }
}

// The game's data folder (SDL's pref path, /libsdl/zibbly/ here: the
// scheduled reminders) lives in memory in the page. Its text files are kept
// in localStorage as "zibbly-file:<path>": put back before the game starts,
// saved when they change (checked every second, and when the page is hidden
// or closed). The preference store has its own items (BrowserPrefStore).
var zibblyFileRoot = '/libsdl';
var zibblyFilePrefix = 'zibbly-file:';
var zibblySaved = {};  // path -> mtime of the copy in storage

function zibblyRestoreFiles() {
  try {
    for (var i = 0; i < localStorage.length; i++) {
      var key = localStorage.key(i);
      if (key.indexOf(zibblyFilePrefix) !== 0) continue;
      var path = key.substring(zibblyFilePrefix.length);
      if (path.indexOf(zibblyFileRoot + '/') !== 0 || path.indexOf('..') >= 0) continue;
      FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
      FS.writeFile(path, localStorage.getItem(key));
      zibblySaved[path] = FS.stat(path).mtime.getTime();
    }
  } catch (e) {
    console.warn('the saved reminders cannot be read back: ' + e);
  }
}

function zibblySaveFiles() {
  if (Module['zibblyStoreHeldElsewhere']) return;  // the tab that holds the store keeps them
  var seen = {};
  function walk(dir) {
    var names;
    try { names = FS.readdir(dir); } catch (e) { return; }
    names.forEach(function (name) {
      if (name === '.' || name === '..') return;
      var path = dir + '/' + name;
      var st = FS.stat(path);
      if (FS.isDir(st.mode)) return walk(path);
      seen[path] = true;
      var mtime = st.mtime.getTime();
      if (zibblySaved[path] === mtime) return;
      try {
        localStorage.setItem(zibblyFilePrefix + path, FS.readFile(path, { encoding: 'utf8' }));
        zibblySaved[path] = mtime;
      } catch (e) { /* storage refused: the reminders last as long as the page */ }
    });
  }
  walk(zibblyFileRoot);
  Object.keys(zibblySaved).forEach(function (path) {
    if (seen[path]) return;
    try { localStorage.removeItem(zibblyFilePrefix + path); delete zibblySaved[path]; } catch (e) { /* kept */ }
  });
}


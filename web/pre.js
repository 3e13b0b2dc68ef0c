// Runs before the game's module starts, in the page and under node.

// Command-line options from the page's query string: ?seed=3&autopilot
// becomes --seed 3 --autopilot. Keys the page itself reads are left out.
function zibblyArgsFromQuery(search, pageKeys) {
  var args = [];
  new URLSearchParams(search).forEach(function (value, key) {
    if (pageKeys.indexOf(key) >= 0) return;
    args.push('--' + key);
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
  Module['arguments'] = zibblyArgsFromQuery(window.location.search, ['fps', 'nofullscreen']);
}


// Placed before everything else in zibbly.js, the packed assets' loader
// included. Under node the files beside the script are found from its
// folder rather than from the working directory, and the WebAssembly is read
// from disk rather than through fetch(), which wants a URL.
var Module = typeof Module !== 'undefined' ? Module : {};
if (typeof process === 'object' && typeof process.versions === 'object' && process.versions.node) {
  Module['locateFile'] = function (name) { return require('path').join(__dirname, name); };
  Module['wasmBinary'] = require('fs').readFileSync(require('path').join(__dirname, 'zibbly.wasm'));
}

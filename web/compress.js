// Writes a gzip (.gz) and a brotli (.br) copy beside each file of a folder
// that compresses well, once at build time: the server sends whichever the
// browser takes, as it is, instead of compressing on every request.
//   node web/compress.js DIR
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const dir = process.argv[2];
if (!dir) {
  console.error('usage: node compress.js DIR');
  process.exit(2);
}
// Already compressed: nothing to gain.
const keep = new Set(['.png', '.gz', '.br']);
for (const name of fs.readdirSync(dir)) {
  const file = path.join(dir, name);
  if (!fs.statSync(file).isFile() || keep.has(path.extname(name))) continue;
  const data = fs.readFileSync(file);
  const gz = zlib.gzipSync(data, { level: 9 });
  const br = zlib.brotliCompressSync(data, {
    params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: data.length,
      [zlib.constants.BROTLI_PARAM_LGWIN]: 24,
    },
  });
  if (gz.length < data.length) fs.writeFileSync(`${file}.gz`, gz);
  if (br.length < data.length) fs.writeFileSync(`${file}.br`, br);
}

// Lighthouse 12.2.3 on the page, as a phone (its mobile defaults: a
// mid-range phone's screen, a slow network, a CPU four times slower, all
// simulated), in Debian's chromium. Prints the three scores and the figures
// behind them, writes the full report to OUT.json, and exits 1 when a score
// is below what the game holds to: performance 90, accessibility 95, best
// practices 95.
//
//   node web/lighthouse.js URL OUT.json
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');

const [url, out] = process.argv.slice(2);
if (!url || !out) {
  console.error('usage: node lighthouse.js URL OUT.json');
  process.exit(2);
}
const want = { performance: 0.9, accessibility: 0.95, 'best-practices': 0.95 };

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser']).toString().trim();
}

async function main() {
  const { default: lighthouse } = await import('lighthouse');
  const chromeLauncher = await import('chrome-launcher');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zibbly-lighthouse-'));
  const flags = ['--headless=new', '--enable-unsafe-swiftshader', '--disable-background-networking', '--no-first-run'];
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
  const chrome = await chromeLauncher.launch({ chromePath: chromiumPath(), chromeFlags: flags, userDataDir: profile });
  let failed = false;
  try {
    const result = await lighthouse(url, {
      port: chrome.port, output: 'json', logLevel: 'error',
      onlyCategories: Object.keys(want),
    });
    fs.writeFileSync(out, result.report);
    const r = result.lhr;
    for (const [id, min] of Object.entries(want)) {
      const score = r.categories[id].score;
      const ok = score !== null && score >= min;
      if (!ok) failed = true;
      console.log(`${ok ? 'ok' : 'FAILED'}: lighthouse ${id} ${score === null ? 'none' : Math.round(score * 100)} (at least ${min * 100})`);
    }
    const a = r.audits;
    console.log(`lighthouse figures: first contentful paint ${a['first-contentful-paint'].displayValue}, ` +
                `largest ${a['largest-contentful-paint'].displayValue}, total blocking time ` +
                `${a['total-blocking-time'].displayValue}, speed index ${a['speed-index'].displayValue}, ` +
                `layout shift ${a['cumulative-layout-shift'].displayValue}; ${a['total-byte-weight'].displayValue}`);
    for (const id of ['accessibility', 'best-practices'])
      for (const ref of r.categories[id].auditRefs) {
        const audit = a[ref.id];
        if (ref.weight > 0 && audit.score !== null && audit.score < 1) console.log(`  ${id}: ${audit.title}`);
      }
  } finally {
    await chrome.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  process.exit(failed ? 1 : 0);
}

main().catch((e) => {
  console.error(`FAILED: lighthouse did not run: ${e.stack || e}`);
  process.exit(1);
});

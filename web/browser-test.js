// The browser build in a real browser: Debian's chromium, headless, driven
// over its DevTools protocol. It presses through the menu into a run with
// real touch, mouse and key events, checks from the page that the run is
// live and that a hidden page stands still, ends the run for the game-over
// card, and checks that the store survives a reload and a restart of the
// browser and that a second tab leaves it alone. Screenshots of the menu,
// the run, the card and the second tab go to OUT-DIR for a person to look at.
//
//   node web/browser-test.js URL OUT-DIR
//
// CHROMIUM names the browser (default: chromium on PATH). Prints
// "browser test: N passed, M failed" and exits 1 on a failure.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const puppeteer = require('puppeteer-core');

const [url, outDir] = process.argv.slice(2);
if (!url || !outDir) {
  console.error('usage: node browser-test.js URL OUT-DIR');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch (e) { /* next */ }
  }
  throw new Error('no chromium on PATH (scripts/install-deps web), or set CHROMIUM');
}

let passed = 0;
let failed = 0;
function check(what, ok, detail) {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? 'ok' : 'FAILED'}: ${what}${detail !== undefined ? ` (${detail})` : ''}`);
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function waitFor(page, fn, what, timeoutMs = 15000) {
  try {
    await page.waitForFunction(fn, { timeout: timeoutMs, polling: 10 });
    check(what, true);
    return true;
  } catch (e) {
    check(what, false, 'timed out');
    return false;
  }
}

async function launch(profile) {
  const args = ['--enable-unsafe-swiftshader', '--autoplay-policy=user-gesture-required', '--hide-scrollbars'];
  // The sandbox cannot start as root; anywhere else it stays on.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: chromiumPath(),
    headless: true,
    userDataDir: profile,
    defaultViewport: { width: 540, height: 960, hasTouch: true, isMobile: false },
    args,
  });
}

// The site's items in the browser storage, as they stand.
async function storedItems(page) {
  return page.evaluate(() => Object.fromEntries(Object.keys(localStorage).sort()
    .filter((k) => k.startsWith('zibbly')).map((k) => [k, localStorage.getItem(k)])));
}

// The page's notice bar, or '' while it is hidden.
async function pageNotice(page) {
  return page.evaluate(() => { const n = document.getElementById('notice'); return n.hidden ? '' : n.textContent; });
}

// The page's point of a game button, from the game itself.
async function locate(page, name) {
  return page.evaluate((n) => window.zibbly.locate(n), name);
}

async function main() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zibbly-chromium-'));
  const page_url = url + (url.includes('?') ? '&' : '?') + 'nofullscreen';
  let browser = await launch(profile);
  try {
    let page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });

    // Time to the first frame: from navigation to the status the game
    // publishes right after its first frame is drawn.
    await page.evaluateOnNewDocument(() => {
      Object.defineProperty(window, 'zibblyFirstFrameAt', { value: null, writable: true });
      let status = null;
      const watch = () => {
        if (!window.zibbly) return requestAnimationFrame(watch);
        Object.defineProperty(window.zibbly, 'status', {
          get: () => status,
          set: (v) => { if (window.zibblyFirstFrameAt === null) window.zibblyFirstFrameAt = performance.now(); status = v; },
        });
      };
      document.addEventListener('DOMContentLoaded', watch);
    });
    await page.goto(page_url, { waitUntil: 'load' });
    if (!(await waitFor(page, () => window.zibbly && window.zibbly.status, 'the game starts and draws'))) return;
    const firstFrame = await page.evaluate(() => window.zibblyFirstFrameAt);
    console.log(`first frame ${firstFrame.toFixed(0)} ms after navigation`);
    check('the page started without errors', errors.length === 0, errors.join(' | '));

    await sleep(800);  // the menu's tweens settle
    await page.screenshot({ path: path.join(outDir, 'menu.png') });

    // Into a run: a touch on the play button, a mouse click on a difficulty.
    const play = await locate(page, 'playBtn');
    check('the menu has a play button', !!play, JSON.stringify(play));
    if (!play) return;
    await page.touchscreen.tap(play.x, play.y);
    await sleep(600);
    const normal = await locate(page, 'NormalD');
    check('the difficulties show', !!normal, JSON.stringify(normal));
    if (!normal) return;
    await page.mouse.click(normal.x, normal.y);
    await sleep(2500);

    // Steer: hold the right side of the screen for a moment (button mode).
    await page.touchscreen.touchStart(480, 700);
    await sleep(400);
    await page.touchscreen.touchEnd();
    await sleep(500);
    const run = await page.evaluate(() => window.zibbly.status);
    check('a run is live', run && run.playerActive && !run.isGameOver && !run.isGamePaused && run.time > 2,
          JSON.stringify(run));
    const f0 = run ? run.frames : 0;
    await sleep(1000);
    const later = await page.evaluate(() => window.zibbly.status);
    const fps = later ? later.frames - f0 : 0;
    check('frames keep coming from the animation frame', fps >= 20, `${fps} frames in 1 s`);
    await page.screenshot({ path: path.join(outDir, 'run.png') });

    // The frame cost in the page: the time the game's frames take, measured
    // around the module's animation-frame callback.
    const cost = await page.evaluate(async () => {
      const samples = [];
      const orig = window.requestAnimationFrame;
      window.requestAnimationFrame = (cb) => orig((t) => {
        const s = performance.now();
        cb(t);
        samples.push(performance.now() - s);
      });
      await new Promise((r) => setTimeout(r, 2000));
      window.requestAnimationFrame = orig;
      samples.sort((a, b) => a - b);
      return { n: samples.length, median: samples[samples.length >> 1], p90: samples[Math.floor(samples.length * 0.9)] };
    });
    console.log(`frame cost in the page: median ${cost.median.toFixed(2)} ms, p90 ${cost.p90.toFixed(2)} ms over ${cost.n} frames`);

    // A hidden page pauses like a minimised window. Another tab in front
    // hides this one for real (its animation frames stop); the game's clock
    // is read from the page before, during and after.
    const cover = await browser.newPage();
    await cover.bringToFront();
    await sleep(200);
    const hid = await page.evaluate(() => ({ state: document.visibilityState, clock: { ...window.zibbly.clock } }));
    await sleep(3000);
    const stillHidden = await page.evaluate(() => ({ ...window.zibbly.clock }));
    check('a hidden page runs no frames and its game time stands still',
          hid.state === 'hidden' && stillHidden.frames === hid.clock.frames && stillHidden.time === hid.clock.time,
          `${hid.state}: ${JSON.stringify(hid.clock)} then ${JSON.stringify(stillHidden)} 3 s later`);
    // The clock of each of the first frames once the page shows again.
    await page.evaluate(() => {
      window.zibblyClockLog = [];
      const record = () => {
        window.zibblyClockLog.push({ ...window.zibbly.clock });
        if (window.zibblyClockLog.length < 40) requestAnimationFrame(record);
      };
      requestAnimationFrame(record);
    });
    await page.bringToFront();
    await cover.close();
    await page.waitForFunction(() => window.zibblyClockLog.length >= 40, { timeout: 10000 }).catch(() => {});
    const shown = await page.evaluate(() => window.zibblyClockLog);
    const back = shown.find((c) => c.frames > hid.clock.frames);
    const step = run.timeScale / 60;  // one frame's game time
    // Each frame since counts a frame's time (twice that for a late one); the
    // 3 s hidden would have made the first of them a whole clamped 1/3 s.
    check('the game goes on from where it was hidden, one frame at a time',
          !!back && back.time - hid.clock.time <= (back.frames - hid.clock.frames) * 2 * step + 1e-6,
          back ? `${back.frames - hid.clock.frames} frame(s) after, ${(back.time - hid.clock.time).toFixed(4)} s of game time` : 'no frame');
    const last = shown[shown.length - 1];
    check('frames come again once the page shows', !!last && last.frames >= hid.clock.frames + 30,
          last ? `${last.frames - hid.clock.frames} frames` : 'none');

    // The back key ends the run: the game-over card.
    await page.keyboard.press('Escape');
    await waitFor(page, () => window.zibbly.status && window.zibbly.status.isGameOver, 'the back key ends the run');
    await sleep(1500);
    await page.screenshot({ path: path.join(outDir, 'card.png') });

    // The store: written through to localStorage, read back after a reload
    // and after the browser itself is closed and opened again.
    const stored = await page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith('zibbly:')).length);
    check('progress is in the browser storage', stored > 0, `${stored} items`);
    await page.reload({ waitUntil: 'load' });
    await waitFor(page, () => window.zibbly && window.zibbly.status, 'the game starts again after a reload');
    // The page before the reload let go of the store: this one holds it.
    const reloadNotice = await pageNotice(page);
    check('a reloaded page keeps its progress again', reloadNotice === '', reloadNotice);
    // Leaving the page quits the game, which schedules its reminder.
    const reminderFile = await page.evaluate(() =>
      Object.keys(localStorage).some((k) => k.startsWith('zibbly-file:') && k.endsWith('/reminders.txt')));
    check('leaving the page keeps the reminder in the browser storage', reminderFile);
    const afterReload = await page.evaluate(() => Object.keys(window.zibbly.status.prefs).length);
    check('the store survives a reload', afterReload >= stored, `${afterReload} of ${stored}`);
    await browser.close();

    browser = await launch(profile);
    page = await browser.newPage();
    await page.goto(page_url, { waitUntil: 'load' });
    await waitFor(page, () => window.zibbly && window.zibbly.status, 'the game starts in a new browser');
    const afterRestart = await page.evaluate(() => Object.keys(window.zibbly.status.prefs).length);
    check('the store survives closing the browser', afterRestart >= stored, `${afterRestart} of ${stored}`);
    const reminders = await page.evaluate(() => window.zibbly.status.reminders);
    check('the reminders are read back', reminders && reminders.pending >= 1, JSON.stringify(reminders));

    // A store link opens in a new tab (the page has no network to load it
    // with here; the tab and its address are what count).
    await sleep(800);
    const about = await locate(page, 'aboutus');
    if (about) {
      await page.touchscreen.tap(about.x, about.y);
      await sleep(600);
      const more = await locate(page, 'more_games');
      check('the about panel shows its links', !!more, JSON.stringify(more));
      if (more) {
        const opened = browser.waitForTarget((t) => t.url().includes('/store/apps/developer'), { timeout: 5000 })
          .then((t) => t, () => null);
        // Not awaited: the new tab takes the focus before the tap's release
        // is acknowledged.
        page.touchscreen.tap(more.x, more.y).catch(() => {});
        const tab = await opened;
        check('a store link opens in a new tab', !!tab, tab ? tab.url() : 'no tab');
        if (tab) {
          const p = await tab.page();
          if (p) await p.close();
          await page.bringToFront();
        }
      }
    } else {
      check('the menu has an about button', false);
    }

    // Two tabs of the site share its storage. The second reads the progress
    // but keeps none of its own, or each would write totals worked out from
    // its own copy over the other's: it says so, plays (the autopilot), and
    // leaves the storage as the first tab had it.
    const firstTabs = await storedItems(page);
    const second = await browser.newPage();
    await second.goto(page_url + '&autopilot', { waitUntil: 'load' });
    if (await waitFor(second, () => window.zibbly && window.zibbly.status, 'a second tab starts')) {
      const notice = await pageNotice(second);
      check('the second tab says its progress is not kept', notice.includes('another tab'), notice);
      const read = await second.evaluate(() => window.zibbly.status.prefs.coins);
      // The store's items are "zibbly:<store name>:<key>" (the name is ?prefs=).
      const coinsKey = Object.keys(firstTabs).find((k) => k.endsWith(':coins'));
      check('the second tab shows the progress', `i:${read}` === firstTabs[coinsKey],
            `${read} against ${coinsKey}=${firstTabs[coinsKey]}`);
      await waitFor(second, () => window.zibbly.status.coinsThisRun > 0, 'the second tab plays and earns coins', 30000);
      await second.screenshot({ path: path.join(outDir, 'second-tab.png') });
      const played = await second.evaluate(() => window.zibbly.status.prefs.coins);
      await second.close();
      const after = await storedItems(page);
      const changed = Object.keys({ ...firstTabs, ...after }).filter((k) => firstTabs[k] !== after[k]);
      check('the second tab wrote nothing over the first one\'s progress', changed.length === 0,
            `${played} coins in the second tab; changed: ${changed.map((k) => `${k}=${after[k]}`).join(' ')}`);
    }
    await page.bringToFront();

    // Offline: the service worker holds the files; with the network gone the
    // page still starts.
    const controlled = await page.evaluate(async () => {
      const reg = await navigator.serviceWorker.ready;
      return !!reg.active;
    });
    check('a service worker keeps the game for offline play', controlled);
    await page.setOfflineMode(true);
    await page.reload({ waitUntil: 'load' });
    await waitFor(page, () => window.zibbly && window.zibbly.status, 'the game starts offline');
    await page.setOfflineMode(false);

    // The menu's Quit ends the game; a page cannot close itself, so it says
    // so over the last frame, and a tap there starts the game again.
    await sleep(2500);  // the quit button takes presses two seconds after the start
    const quit = await locate(page, 'confirm_QQuit');
    if (quit) await page.touchscreen.tap(quit.x, quit.y);
    await sleep(400);
    const sure = await locate(page, 'Quitt');
    if (sure) await page.touchscreen.tap(sure.x, sure.y);
    if (await waitFor(page, () => window.zibbly.exitStatus === 0, 'the menu\'s Quit ends the game')) {
      const ended = await page.evaluate(() => { const e = document.getElementById('ended'); return e.hidden ? '' : e.textContent; });
      check('the page says the game has ended', ended.includes('play again'), ended);
      await page.screenshot({ path: path.join(outDir, 'ended.png') });
      await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click('#ended')]);
      await waitFor(page, () => window.zibbly && window.zibbly.status && window.zibbly.exitStatus === null,
                    'a tap on the page starts the game again');
    }
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main()
  .catch((e) => check('the browser test ran', false, e.stack || String(e)))
  .finally(() => {
    console.log(`browser test: ${passed} passed, ${failed} failed`);
    process.exit(failed ? 1 : 0);
  });

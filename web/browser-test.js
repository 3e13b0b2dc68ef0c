// The browser build in a real browser, played as a phone: Debian's chromium,
// headless, driven over its DevTools protocol, emulating a 390 x 844 phone at
// 3x with touch and motion sensors, its sound allowed only after a touch.
// From the start screen through the menu into runs steered by the tilt of
// the (emulated) phone both ways, by touch where the sensor is missing, with
// thumbs held on the arrows and never on the banner; the page hidden (the
// run pauses, the sound falls silent) and back; the sound the system
// suspended coming back at the next touch; the game-over card; the store
// across a reload and a restart, a second tab, offline, quitting. Then once
// on a 360 x 640 phone, a phone held sideways (the page asks to turn it
// upright) and a tablet both ways. Screenshots go to OUT-DIR for a person to
// look at; the frame rate at 3x is printed, capped and not.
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

async function waitFor(page, fn, what, timeoutMs = 15000, arg) {
  try {
    await page.waitForFunction(fn, { timeout: timeoutMs, polling: 20 }, arg);
    check(what, true);
    return true;
  } catch (e) {
    check(what, false, 'timed out');
    return false;
  }
}

const kPhone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const kMobileAgent = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
  'Chrome/156.0.0.0 Mobile Safari/537.36';

async function launch(profile) {
  // Sound waits for a touch, as on a phone (user-gesture-required lets it
  // start without one in this chromium).
  const args = ['--enable-unsafe-swiftshader', '--autoplay-policy=document-user-activation-required',
                '--hide-scrollbars'];
  // The sandbox cannot start as root; anywhere else it stays on.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromiumPath(), headless: true, userDataDir: profile,
                            defaultViewport: kPhone, args });
}

async function phonePage(browser, viewport = kPhone) {
  const page = await browser.newPage();
  await page.setUserAgent(kMobileAgent);
  await page.setViewport(viewport);
  page.zibblyErrors = [];
  page.on('pageerror', (e) => page.zibblyErrors.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') page.zibblyErrors.push(m.text()); });
  return page;
}

// The phone's motion sensor, through DevTools: a reading of the phone held
// upright, tilted `degrees` to the right (negative: to the left). Chromium
// sends device-motion events only with all three sensors overridden.
async function motionSensor(page) {
  const cdp = await page.createCDPSession();
  for (const type of ['accelerometer', 'linear-acceleration', 'gyroscope'])
    await cdp.send('Emulation.setSensorOverrideEnabled', { enabled: true, type });
  const tilt = async (degrees) => {
    const g = 9.80665, r = degrees * Math.PI / 180;
    await cdp.send('Emulation.setSensorOverrideReadings',
                   { type: 'accelerometer', reading: { xyz: { x: -g * Math.sin(r), y: g * Math.cos(r), z: 0 } } });
    await cdp.send('Emulation.setSensorOverrideReadings', { type: 'linear-acceleration', reading: { xyz: { x: 0, y: 0, z: 0 } } });
    await cdp.send('Emulation.setSensorOverrideReadings', { type: 'gyroscope', reading: { xyz: { x: 0, y: 0, z: 0 } } });
  };
  await tilt(0);
  return tilt;
}

const status = (page) => page.evaluate(() => window.zibbly.status);
const locate = (page, name) => page.evaluate((n) => window.zibbly && window.zibbly.started ? window.zibbly.locate(n) : null, name);
const notice = (page) => page.evaluate(() => { const n = document.getElementById('notice'); return n.hidden ? '' : n.textContent; });
const audioState = (page) => page.evaluate(() => {
  const sdl = window.Module && Module.SDL2;
  return sdl && sdl.audioContext ? sdl.audioContext.state : 'none';
});
const panels = async (page) => ((await status(page)) || { menu: {} }).menu.panels || '';

// Taps the button or object of this name, as a finger does.
async function tap(page, name) {
  const at = await locate(page, name);
  if (at) await page.touchscreen.tap(at.x, at.y);
  return at;
}

// Frames the game runs in `ms`, from its clock.
async function framesIn(page, ms) {
  const f0 = await page.evaluate(() => window.zibbly.clock.frames);
  await sleep(ms);
  return (await page.evaluate(() => window.zibbly.clock.frames)) - f0;
}

// The status after the next one the game publishes (every tenth frame).
async function freshStatus(page) {
  const before = await page.evaluate(() => window.zibbly.status.frames);
  await page.waitForFunction((f) => window.zibbly.status.frames > f, { timeout: 5000 }, before).catch(() => {});
  return status(page);
}

// Into a run from the menu: play, a sky.
async function startRun(page, sky = 'Playy') {
  await tap(page, 'playBtn');
  await sleep(500);
  const at = await tap(page, sky);
  await sleep(900);
  return !!at;
}

// The settings' steering switch ('sensor': tilt, 'manul': buttons), from the menu.
async function chooseSteering(page, which) {
  await tap(page, 'settings');
  await sleep(700);  // the switches slide in
  const at = await tap(page, which);
  await sleep(200);
  await tap(page, 'closeSettings');
  await sleep(200);
  return !!at;
}

async function playerX(page) {
  const p = await locate(page, 'Player');
  return p ? p.x : NaN;
}

async function phone(browser, pageUrl) {
  const page = await phonePage(browser);
  const tilt = await motionSensor(page);
  await page.goto(pageUrl, { waitUntil: 'load' });

  // The start screen: light and at once; the game waits for the first tap,
  // which also lets its sound start.
  await sleep(600);
  const startShown = await page.evaluate(() => !document.getElementById('start').hidden && !window.zibbly.started);
  check('the page opens on its start screen, the game not started yet', startShown);
  await page.screenshot({ path: path.join(outDir, 'phone-start.png') });
  const play = await (await page.$('#play')).boundingBox();
  check('its Play button is thumb-sized', play.width >= 44 && play.height >= 44, `${play.width} x ${play.height}`);
  const tappedAt = Date.now();
  await page.touchscreen.tap(play.x + play.width / 2, play.y + play.height / 2);
  if (!(await waitFor(page, () => window.zibbly && window.zibbly.status, 'a tap on Play starts the game', 30000))) return null;
  console.log(`first frame ${Date.now() - tappedAt} ms after the tap`);
  check('the page started without errors', page.zibblyErrors.length === 0, page.zibblyErrors.join(' | '));
  await waitFor(page, () => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state === 'running',
                'the sound starts with that tap', 5000);

  // The screen: the game's column is the whole phone, the world above the
  // banner's strip.
  await sleep(1500);
  const screen = await page.evaluate(() => window.zibbly.screen);
  const share = screen ? (screen.game.w * screen.stripTop) / (kPhone.width * kPhone.height) : 0;
  check('the game fills the phone\'s screen', screen && screen.column.w === 390 && screen.column.h === 844,
        JSON.stringify(screen));
  console.log(`the game's world covers ${(100 * screen.game.w * screen.game.h / (390 * 844)).toFixed(1)}% of the ` +
              `screen, with the banner's strip ${(100 * share).toFixed(1)}%`);
  const canvasPixels = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  console.log(`canvas ${canvasPixels.join(' x ')} pixels for 390 x 844 CSS pixels at 3x`);
  await page.screenshot({ path: path.join(outDir, 'phone-menu.png') });

  // Tilt steering: the phone's own sensor moves the character, both ways.
  check('the settings offer tilt steering', await chooseSteering(page, 'sensor'));
  const motion = await page.evaluate(() => window.zibblyMotion && window.zibblyMotion.state);
  check('the motion sensor reports', motion === 'sensor', motion);
  check('a run starts', await startRun(page));
  await tilt(0);
  await sleep(2500);  // the step limit of the first seconds has passed
  const x0 = await playerX(page);
  await tilt(4);
  await sleep(300);
  const x1 = await playerX(page);
  await tilt(-4);
  await sleep(300);
  const x2 = await playerX(page);
  await tilt(0);
  check('tilting the phone right steers right', x1 > x0 + 5, `${x0.toFixed(0)} -> ${x1.toFixed(0)}`);
  check('tilting it left steers left', x2 < x1 - 5, `${x1.toFixed(0)} -> ${x2.toFixed(0)}`);
  check('no notice while the sensor steers', (await notice(page)) === '', await notice(page));
  await page.screenshot({ path: path.join(outDir, 'phone-run-tilt.png') });

  // Put away behind another tab: the run pauses, the sound falls silent,
  // no frame runs; back, the pause panel is there and the sound plays.
  const cover = await browser.newPage();
  await cover.bringToFront();
  await sleep(300);
  const away = await page.evaluate(() => ({ hidden: document.hidden, clock: { ...window.zibbly.clock } }));
  const sound = await audioState(page);
  await sleep(1500);
  const still = await page.evaluate(() => ({ ...window.zibbly.clock }));
  check('a hidden page runs no frames', away.hidden && still.frames === away.clock.frames && still.time === away.clock.time,
        `${JSON.stringify(away.clock)} then ${JSON.stringify(still)}`);
  check('a hidden page falls silent', sound === 'suspended', sound);
  await page.bringToFront();
  await cover.close();
  await sleep(500);
  const back = await freshStatus(page);
  check('back, the run is paused on its pause panel', back && back.timeScale === 0 && back.menu.panels.includes('goback_panel'),
        back && `${back.timeScale} ${back.menu.panels}`);
  check('back, the sound plays again', (await audioState(page)) === 'running', await audioState(page));
  await page.screenshot({ path: path.join(outDir, 'phone-pause.png') });

  // The system takes the sound away (a call): the next touch brings it back.
  await page.evaluate(() => Module.SDL2.audioContext.suspend());
  await sleep(200);
  const taken = await audioState(page);
  await page.touchscreen.tap(195, 120);  // above the pause panel: no button there
  await sleep(300);
  check('a sound the system suspended comes back at the next touch', taken === 'suspended' &&
        (await audioState(page)) === 'running', `${taken} -> ${await audioState(page)}`);
  await tap(page, 'resume');
  await sleep(400);
  const resumed = await status(page);
  check('the run resumes from its pause panel', resumed.timeScale > 0, resumed.timeScale);

  // The frame rate of a run at 3x, capped to the pixels worth drawing.
  const fps = (await framesIn(page, 3000)) / 3;
  console.log(`frame rate at 3x: ${fps.toFixed(1)} frames a second (canvas ${canvasPixels.join(' x ')})`);
  check('a run at 3x holds close to 60 frames a second', fps >= 50, fps.toFixed(1));

  // The back key ends the run: the card.
  await page.keyboard.press('Escape');
  await waitFor(page, () => window.zibbly.status && window.zibbly.status.isGameOver, 'the back key ends the run');
  await sleep(1500);
  await page.screenshot({ path: path.join(outDir, 'phone-card.png') });

  // Button steering, with the banner up: thumbs held on the arrows (their
  // lower half, and just below: 55 CSS pixels under an arrow's centre)
  // steer, and never press the banner.
  await tap(page, 'againPPlay');
  await waitFor(page, () => window.zibbly.status && !window.zibbly.status.isGameOver && window.zibbly.status.menu.panels.includes('StartPanel'),
                'home from the card', 8000);
  await sleep(1500);  // the menu asks for its banner after a second
  check('the settings offer button steering', await chooseSteering(page, 'manul'));
  await startRun(page);
  const banner = await locate(page, 'AdBanner');
  check('the banner is up in the run', !!banner, JSON.stringify(banner));
  for (const arrow of ['left button', 'right button']) {
    const at = await locate(page, arrow);
    for (const below of [20, 35, 55]) {
      await page.touchscreen.touchStart(at.x, at.y + below);
      await sleep(350);
      await page.touchscreen.touchEnd();
      await sleep(100);
    }
  }
  const thumbs = await freshStatus(page);
  check('thumbs held on the arrows never press the banner', thumbs.ads.bannerClicks === 0 && thumbs.ads.bannerLoads >= 1,
        JSON.stringify(thumbs.ads));
  await page.screenshot({ path: path.join(outDir, 'phone-run-buttons.png') });
  return page;
}

// A phone whose motion sensor gives nothing, in tilt mode: the game says so
// and touch steers.
async function phoneWithoutSensor(browser, pageUrl) {
  const page = await phonePage(browser);
  await page.goto(pageUrl, { waitUntil: 'load' });
  if (!(await waitFor(page, () => window.zibbly && window.zibbly.status, 'a phone without a motion sensor starts', 30000))) return;
  await sleep(1000);
  await chooseSteering(page, 'sensor');
  await startRun(page);
  await waitFor(page, () => !document.getElementById('notice').hidden, 'without a motion sensor the page says so', 6000);
  const said = await notice(page);
  check('... that touch steers instead', said.includes('hold a side of the screen'), said);
  await sleep(2000);
  const x0 = await playerX(page);
  await page.touchscreen.touchStart(370, 420);
  await sleep(400);
  await page.touchscreen.touchEnd();
  const x1 = await playerX(page);
  check('in tilt mode without a sensor, holding the right side steers right', x1 > x0 + 5, `${x0} -> ${x1}`);
  await page.screenshot({ path: path.join(outDir, 'phone-no-sensor.png') });
  await page.close();
}

// Other screens: the narrowest phone, a phone held sideways, a tablet.
async function otherScreens(browser, pageUrl) {
  const small = await phonePage(browser, { width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  await small.goto(pageUrl, { waitUntil: 'load' });
  if (await waitFor(small, () => window.zibbly && window.zibbly.status, 'a 360 x 640 phone starts', 30000)) {
    await sleep(1500);
    const screen = await small.evaluate(() => window.zibbly.screen);
    check('on a 9:16 phone the game keeps a 9:16 world above the banner\'s strip',
          screen && Math.abs(screen.game.w / screen.game.h - 9 / 16) < 0.01 && screen.column.h === 640,
          JSON.stringify(screen));
    await small.screenshot({ path: path.join(outDir, 'small-menu.png') });
    await startRun(small);
    await small.screenshot({ path: path.join(outDir, 'small-run.png') });
    await tap(small, 'onpenal');
    await sleep(500);
    await small.screenshot({ path: path.join(outDir, 'small-pause.png') });
    await small.keyboard.press('Escape');
    await sleep(2000);
    await small.keyboard.press('Escape');
    await sleep(1500);
    await small.screenshot({ path: path.join(outDir, 'small-card.png') });
  }
  await small.close();

  // Sideways, a phone pauses and asks to be turned upright; turned, it plays.
  const side = await phonePage(browser, { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await side.goto(pageUrl, { waitUntil: 'load' });
  await sleep(3000);
  const turn = await side.evaluate(() => getComputedStyle(document.getElementById('turn')).display);
  check('a phone held sideways is asked to turn upright', turn === 'flex', turn);
  const frozen = await side.evaluate(() => window.zibbly.clock);
  await sleep(800);
  const later = await side.evaluate(() => window.zibbly.clock);
  check('... and the game waits meanwhile', !frozen || (later && later.frames === frozen.frames),
        `${JSON.stringify(frozen)} then ${JSON.stringify(later)}`);
  await side.screenshot({ path: path.join(outDir, 'landscape-phone.png') });
  await side.setViewport(kPhone);
  await waitFor(side, () => window.zibbly.status && getComputedStyle(document.getElementById('turn')).display === 'none',
                'turned upright, the phone plays', 15000);
  if (await side.evaluate(() => !!window.zibbly.clock)) check('... frames come', (await framesIn(side, 1000)) > 20);
  await side.close();

  // A tablet: portrait fills it, landscape stands the game in a column on the backdrop.
  for (const [w, h, name] of [[820, 1180, 'tablet'], [1180, 820, 'tablet-landscape']]) {
    const tab = await phonePage(browser, { width: w, height: h, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    await tab.goto(pageUrl, { waitUntil: 'load' });
    if (await waitFor(tab, () => window.zibbly && window.zibbly.status, `a ${w} x ${h} tablet starts`, 30000)) {
      await sleep(1500);
      const screen = await tab.evaluate(() => window.zibbly.screen);
      if (w > h)
        check('a tablet in landscape plays in a centred column', screen.column.x > 100 && (await framesIn(tab, 1000)) > 20,
              JSON.stringify(screen.column));
      await tab.screenshot({ path: path.join(outDir, `${name}-menu.png`) });
      await startRun(tab);
      await tab.screenshot({ path: path.join(outDir, `${name}-run.png`) });
    }
    await tab.close();
  }
}

// The store, a second tab, offline, quitting: as on any browser.
async function storeAndPageLife(browser, profile, page, pageUrl) {
  // The store's items are "zibbly:<store name>:<key>" (the name is ?prefs=).
  const store = `zibbly:${new URLSearchParams(pageUrl.split('?')[1]).get('prefs') || 'zibbly'}:`;
  const stored = await page.evaluate((prefix) => Object.keys(localStorage).filter((k) => k.startsWith(prefix)).length, store);
  check('progress is in the browser storage', stored > 0, `${stored} items`);
  await page.reload({ waitUntil: 'load' });
  await waitFor(page, () => window.zibbly && window.zibbly.status, 'the game starts again after a reload', 30000);
  check('a reloaded page keeps its progress again', (await notice(page)) === '', await notice(page));
  const reminderFile = await page.evaluate(() =>
    Object.keys(localStorage).some((k) => k.startsWith('zibbly-file:') && k.endsWith('/reminders.txt')));
  check('leaving the page keeps the reminder in the browser storage', reminderFile);
  const afterReload = await page.evaluate(() => Object.keys(window.zibbly.status.prefs).length);
  check('the store survives a reload', afterReload >= stored, `${afterReload} of ${stored}`);
  await sleep(2500);  // the service worker takes its copies once the game runs
  const controlled = await page.evaluate(async () => !!(await navigator.serviceWorker.ready).active);
  check('a service worker keeps the game for offline play', controlled);
  await page.setOfflineMode(true);
  await page.reload({ waitUntil: 'load' });
  await waitFor(page, () => window.zibbly && window.zibbly.status, 'the game starts offline', 30000);
  await page.setOfflineMode(false);

  // A second tab of the site reads the progress but keeps none of its own.
  const firstTabs = await page.evaluate(() => Object.fromEntries(Object.keys(localStorage).sort()
    .filter((k) => k.startsWith('zibbly')).map((k) => [k, localStorage.getItem(k)])));
  const second = await phonePage(browser);
  await second.goto(pageUrl + '&autopilot', { waitUntil: 'load' });
  if (await waitFor(second, () => window.zibbly && window.zibbly.status, 'a second tab starts', 30000)) {
    check('the second tab says its progress is not kept', (await notice(second)).includes('another tab'), await notice(second));
    await waitFor(second, () => window.zibbly.status.coinsThisRun > 0, 'the second tab plays and earns coins', 30000);
    await second.close();
    const after = await page.evaluate(() => Object.fromEntries(Object.keys(localStorage).sort()
      .filter((k) => k.startsWith('zibbly')).map((k) => [k, localStorage.getItem(k)])));
    const changed = Object.keys({ ...firstTabs, ...after }).filter((k) => firstTabs[k] !== after[k]);
    check('the second tab wrote nothing over the first one\'s progress', changed.length === 0, changed.join(' '));
  }
  await page.bringToFront();

  // The menu's Quit ends the game; the page says so, and a tap starts it again.
  await sleep(2500);
  await tap(page, 'confirm_QQuit');
  await sleep(400);
  await tap(page, 'Quitt');
  if (await waitFor(page, () => window.zibbly.exitStatus === 0, 'the menu\'s Quit ends the game')) {
    const ended = await page.evaluate(() => { const e = document.getElementById('ended'); return e.hidden ? '' : e.textContent; });
    check('the page says the game has ended', ended.includes('play again'), ended);
    await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click('#ended')]);
    await waitFor(page, () => window.zibbly && window.zibbly.status && window.zibbly.exitStatus === null,
                  'a tap on the page starts the game again', 30000);
  }
}

// The daily climb on the phone: a climb of the date to its end, the card's
// "Challenge a friend" copying the link, and the link opening the climb
// against that ghost.
async function dailyChallenge(browser, base) {
  const date = '2027-01-04';
  const climbUrl = `${base}?nofullscreen&prefs=daily-test&today=${date}&daily=${date}&autopilot`;
  await browser.defaultBrowserContext().overridePermissions(new URL(base).origin,
                                                          ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  const page = await phonePage(browser);
  await page.goto(climbUrl, { waitUntil: 'load' });
  if (!(await waitFor(page, () => window.zibbly && window.zibbly.status && window.zibbly.status.daily,
                      'a ?daily= link opens that date\'s climb', 30000))) return;
  await sleep(5000);
  await page.keyboard.press('Escape');
  await sleep(2500);
  const over = await freshStatus(page);
  check('the climb is kept at its end, with its ghost', over.daily.streak === 1 && over.daily.ghostFrames > 100,
        JSON.stringify(over.daily));
  await page.screenshot({ path: path.join(outDir, 'phone-daily-card.png') });
  const at = await locate(page, 'challengeFriend');
  const button = at ? { w: 680 * 390 / 1080, h: 140 * 390 / 1080 } : null;
  check('the card offers Challenge a friend, thumb-sized', !!at && button.h >= 44, JSON.stringify(button));
  if (!at) return;
  await page.touchscreen.tap(at.x, at.y);
  await sleep(500);
  const link = await page.evaluate(() => navigator.clipboard.readText()).catch((e) => String(e));
  const expected = `${new URL(base).origin}/?daily=${date}&ghost=`;
  check('its link is copied, with the date and a ghost', link.startsWith(expected) && link.length > expected.length + 100,
        link.slice(0, 80));
  await page.screenshot({ path: path.join(outDir, 'phone-daily-copied.png') });
  await page.close();

  const friend = await phonePage(browser);
  // The friend's own store; the link as it was copied.
  await friend.goto(`${link}&nofullscreen&prefs=daily-friend&today=${date}`, { waitUntil: 'load' });
  if (await waitFor(friend, () => window.zibbly && window.zibbly.status && window.zibbly.status.daily,
                    'the link opens the climb', 30000)) {
    await sleep(1500);
    const s = await freshStatus(friend);
    check('against the friend\'s ghost, which the store does not keep',
          s.daily.challengeFrames === over.daily.ghostFrames && s.daily.ghostFrames === 0, JSON.stringify(s.daily));
    check('the ghost climbs beside the character', !!(await locate(friend, 'Ghost')));
    await friend.screenshot({ path: path.join(outDir, 'phone-daily-ghost.png') });
  }
  check('the daily pages ran without errors', friend.zibblyErrors.length === 0, friend.zibblyErrors.join(' | '));
  await friend.close();

  // Back on the first store's menu: the streak by the daily button, and the
  // stats page with the climb counted.
  const menu = await phonePage(browser);
  await menu.goto(`${base}?nofullscreen&prefs=daily-test&today=${date}`, { waitUntil: 'load' });
  if (await waitFor(menu, () => window.zibbly && window.zibbly.status, 'the menu comes back', 30000)) {
    await sleep(1500);
    check('the menu shows the daily button', !!(await locate(menu, 'dailyClimb')));
    await menu.screenshot({ path: path.join(outDir, 'phone-daily-menu.png') });
    await tap(menu, 'openStats');
    await sleep(500);
    const s = await freshStatus(menu);
    check('the stats page opens, its figures kept under zb. keys', !!(await locate(menu, 'closeStats')) &&
          s.prefs['zb.runsPlayed'] === 1 && s.prefs['zb.dailyStreak'] === 1, JSON.stringify(s.prefs));
    await menu.screenshot({ path: path.join(outDir, 'phone-stats.png') });
  }
  await menu.close();
}

async function main() {
  const began = Date.now();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zibbly-chromium-'));
  const base = url.split('?')[0];
  const options = url.includes('?') ? url.slice(url.indexOf('?') + 1) : '';
  // The start screen first, as a player comes to it; the other pages carry
  // the test's options (its store), which start the game at once.
  const plain = `${base}?nofullscreen`;
  const withStore = `${base}?nofullscreen${options ? '&' + options : ''}`;
  let browser = await launch(profile);
  try {
    // One page at a time: the site's store takes one tab (a second one is
    // told so and keeps nothing).
    const page = await phone(browser, plain);
    if (page) await page.close();
    await phoneWithoutSensor(browser, withStore);
    await otherScreens(browser, withStore);
    await dailyChallenge(browser, base);
    if (page) {
      // The frame rate uncapped, for comparison (?dpr=3: every device pixel).
      const full = await phonePage(browser);
      await full.goto(`${withStore}&dpr=3`, { waitUntil: 'load' });
      if (await waitFor(full, () => window.zibbly && window.zibbly.status, 'the game starts drawing every device pixel', 30000)) {
        await sleep(1000);
        await startRun(full);
        console.log(`frame rate at 3x, every device pixel drawn: ${((await framesIn(full, 3000)) / 3).toFixed(1)} frames a second`);
      }
      await full.close();
      const store = await phonePage(browser);
      await store.goto(withStore, { waitUntil: 'load' });
      await waitFor(store, () => window.zibbly && window.zibbly.status, 'the game starts with the test\'s store', 30000);
      await storeAndPageLife(browser, profile, store, withStore);
    }
    await browser.close();
    // Closing the browser and opening it again: the store is still there.
    browser = await launch(profile);
    const again = await phonePage(browser);
    await again.goto(withStore, { waitUntil: 'load' });
    await waitFor(again, () => window.zibbly && window.zibbly.status, 'the game starts in a new browser', 30000);
    const prefs = await again.evaluate(() => window.zibbly.status.prefs);
    check('the store survives closing the browser', prefs && prefs.sensor === 1 && Object.keys(prefs).length > 5,
          JSON.stringify(prefs));
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
    console.log(`browser test took ${((Date.now() - began) / 1000).toFixed(0)} s`);
  }
}

main()
  .catch((e) => check('the browser test ran', false, e.stack || String(e)))
  .finally(() => {
    console.log(`browser test: ${passed} passed, ${failed} failed`);
    process.exit(failed ? 1 : 0);
  });

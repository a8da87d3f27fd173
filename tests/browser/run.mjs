// The game in a real browser: headless Chromium on a phone-sized touch screen (915 × 412 CSS
// pixels) plays the site built by the `web` preset. The tests about the picture at the phone's
// density and one walk through the menus by touch run at its density of 2.6; the rest at a density
// of 1, most of them at the lowest quality, as software WebGL draws a phone's frame in seconds.
//
//   node tests/browser/run.mjs [--site DIR] [--desktop CARPARK_BINARY] [--only WORD]
//
// Each test starts its own browser with a fresh profile. Exit 0 when every test passed, 1 when
// one failed; with no browser to start, one line says so and the run is skipped (exit 0).
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import * as h from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const argv = process.argv.slice(2);
const opt = (name, fallback) => {
  const i = argv.indexOf(name);
  return i >= 0 && i + 1 < argv.length ? argv[i + 1] : fallback;
};
const site = path.resolve(opt('--site', path.join(here, '../../build/web/site')));
const desktop = opt('--desktop', process.env.CARPARK_BINARY || '');
const only = opt('--only', '');

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function check(ok, what) {
  if (!ok) throw new Error(what);
}

/// A fresh browser on the site; `fn(page, browser)` runs the test, then everything is closed.
/// `low`: at the game's lowest quality once it runs.
async function withBrowser(ctx, fn, {profile = h.tempProfile(), query = '', viewport = h.PHONE_1X, low = false} = {}) {
  const browser = await h.launch(ctx.chromium, profile);
  try {
    const page = await h.openPage(browser, viewport);
    await page.goto(ctx.server.url + query);
    await (low ? h.waitForGameAtLowest : h.waitForGame)(page);
    return await fn(page, browser);
  } finally {
    await browser.close().catch(() => {});
  }
}

// Errors, and the browser's reports of GL calls it refused (a picture that silently stays black).
const consoleErrors = (page) => [...page.errors,
  ...page.messages.filter((m) => m.type === 'error' || /GL_INVALID|GL ERROR/.test(m.text)).map((m) => m.text)];

/// Distinct colours in the middle fifth of a screenshot, where the 3D scene shows between the
/// controls.
async function sceneColours(page) {
  const png = h.readPng(Buffer.from(await page.screenshot()));
  const seen = new Set();
  for (let y = Math.floor(png.height * 0.4); y < png.height * 0.6; ++y)
    for (let x = Math.floor(png.width * 0.4); x < png.width * 0.6; ++x) {
      const i = (y * png.width + x) * png.channels;
      seen.add((png.pixels[i] << 16) | (png.pixels[i + 1] << 8) | png.pixels[i + 2]);
    }
  return seen.size;
}

const state = (page) => page.evaluate(() => window.carpark.state());
const get = (page, key) => page.evaluate((k) => window.carpark.get(k), key);

/// Waits until the page's IndexedDB holds `value` under `key`: the write-behind has landed, however
/// slow the machine (the second it takes is a figure, not a test).
async function stored(page, key, value, timeout = 20000) {
  await page.waitForFunction((k, v) => new Promise((resolve) => {
    const r = indexedDB.open('carpark');
    r.onerror = () => resolve(false);
    r.onsuccess = () => {
      const db = r.result;
      if (!db.objectStoreNames.contains('prefs')) return db.close(), resolve(false);
      const q = db.transaction('prefs').objectStore('prefs').get(k);
      q.onsuccess = () => { db.close(); resolve(!!q.result && q.result.v === v); };
      q.onerror = () => { db.close(); resolve(false); };
    };
  }), {timeout, polling: 100}, key, value);
}

async function waitFor(page, what, predicate, arg, timeout = 20000) {
  try {
    await page.waitForFunction(predicate, {timeout, polling: 50}, arg);
  } catch (e) {
    throw new Error(`${what}: not within ${timeout / 1000} s`);
  }
}

// The level's engine is running (the first word of the hook's "drive") and its accelerator is
// shown: the keys and the pad press it only from then on.
const engineOn = () => window.carpark.ask('drive').split(' ')[0] === '1' && window.carpark.rect('GasPedal') !== null;

/// Taps a control, then waits until `next` (a control's name) is shown.
async function tapUntil(page, name, next) {
  await h.tapControl(page, name);
  await waitFor(page, `${next} shown after tapping ${name}`, (n) => window.carpark.rect(n) !== null, next);
}

const tests = [
  ['the menu is drawn in colour with no console error', async (ctx) => withBrowser(ctx, async (page) => {
    await h.frames(page, 1);
    const png = h.readPng(Buffer.from(await page.screenshot()));
    const colours = h.countColours(png);
    const {w, h: height} = await page.evaluate(() => window.carpark.screen());
    check(w === Math.round(h.PHONE.width * h.PHONE.deviceScaleFactor) && height === Math.round(h.PHONE.height * h.PHONE.deviceScaleFactor),
      `the canvas is drawn at the screen's density: ${w} × ${height}`);
    check(colours >= 200, `the menu frame has ${colours} colours, fewer than 200`);
    check(await page.evaluate(() => window.carpark.rect('CareerButton') !== null), 'the CAREER button is shown');
    const errors = consoleErrors(page);
    check(errors.length === 0, 'console errors: ' + errors.join(' | '));
    // The sound clips are made after the first frame, on this thread when the page has no other,
    // a few a frame: the picture and its density are checked, so the frames may be cheap from here.
    await h.lowestQuality(page);
    await page.setViewport(h.PHONE_1X);
    await waitFor(page, 'every sound clip made', () => window.carpark.ask('clips') === '0', undefined, 30000);
    const firstFrame = await page.evaluate(() => window.carpark.page.firstFrameMs);
    return `${colours} colours, first frame ${Math.round(firstFrame)} ms after the page was opened`;
  }, {viewport: h.PHONE})],

  ['a level is drawn at every quality with no GL call refused', async (ctx) => withBrowser(ctx, async (page) => {
    const seen = [];
    for (const q of [2, 4, 6]) {
      await page.evaluate((n) => window.carpark.ask('quality ' + n), q);
      await h.frames(page, 4);
      const colours = await sceneColours(page);
      check(colours >= 30, `quality ${q}: the scene in the middle of the screen has ${colours} colours`);
      seen.push(`quality ${q}: ${colours}`);
    }
    const errors = consoleErrors(page);
    check(errors.length === 0, 'console errors: ' + errors.slice(0, 3).join(' | '));
    return 'colours in the middle of the scene, ' + seen.join(', ');
  }, {query: '?level=1'})],

  ['by touch: CAREER, stage 1, level 1, START, the tutorial closed, the pedal moves the car', async (ctx) => withBrowser(ctx, async (page) => {
    await tapUntil(page, 'CareerButton', 'Stage1Button');
    await tapUntil(page, 'Stage1Button', 'S1L1Button');
    await tapUntil(page, 'S1L1Button', 'Stage1StartButton');
    await h.tapControl(page, 'Stage1StartButton');
    // The taps through the menus were at the phone's density; what follows is about what the
    // level does, not how sharp it looks, so it is drawn at one pixel per CSS pixel. The change
    // comes straight after the tap, before a frame has read it: the tap must still count.
    await page.setViewport(h.PHONE_1X);
    // The first level opens frozen behind the tutorial's first page.
    await waitFor(page, 'the tutorial', () => window.carpark.rect('TutorialPage1') !== null);
    check((await state(page)).Level === 0, 'level 1 (Level 0) was opened');
    // The menus drew at LOW; in the level the lowest level is there too.
    await h.lowestQuality(page);
    for (let p = 1; p <= 4; ++p) await tapUntil(page, `TutorialNext${p}Button`, `TutorialPage${p + 1}`);
    await h.tapControl(page, 'STartOKButton');
    await waitFor(page, 'the tutorial closed', () => window.carpark.rect('TutorialPage5') === null);
    const t0 = (await state(page)).Tleft;

    await h.tapControl(page, 'StartEngineButton');
    await waitFor(page, 'the engine running and the accelerator shown after its button', engineOn);
    const start = await page.evaluate(() => window.carpark.car());
    const pedal = await page.evaluate(() => window.carpark.rect('GasPedal'));
    check(pedal, 'the accelerator is shown');
    await page.touchscreen.touchStart(pedal.tx, pedal.ty);
    let moved = 0;
    try {
      await waitFor(page, 'the car moving with the accelerator held by touch', (s) => {
        const p = window.carpark.car();
        return Math.hypot(p[0] - s[0], p[2] - s[2]) > 2;
      }, start, 60000);
    } finally {
      await page.touchscreen.touchEnd();
      const end = await page.evaluate(() => window.carpark.car());
      moved = Math.hypot(end[0] - start[0], end[2] - start[2]);
    }
    // Software drawing makes frames slow here: wait for game time, not for the clock. The drive
    // took game time too, so this wait is short.
    await waitFor(page, `the countdown running once the tutorial is closed (from ${t0})`, (t) => window.carpark.state().Tleft < t, t0, 60000);
    const errors = consoleErrors(page);
    check(errors.length === 0, 'console errors: ' + errors.join(' | '));
    return `the car moved ${moved.toFixed(1)} m`;
  }, {viewport: h.PHONE, low: true})],

  ['on a desktop browser the mouse is a finger and the keys drive as in the window', async (ctx) => withBrowser(ctx, async (page) => {
    await page.setViewport({width: 1280, height: 720, deviceScaleFactor: 1});
    await h.frames(page, 2);
    const career = await page.evaluate(() => window.carpark.rect('CareerButton'));
    await page.mouse.click(career.tx, career.ty);
    await waitFor(page, 'stage select after a click on CAREER', () => window.carpark.rect('Stage1Button') !== null);
    // A level: Esc pauses, as the desktop's key map has it.
    await page.goto(ctx.server.url + '?level=1');
    await h.waitForGameAtLowest(page);
    await waitFor(page, 'the level running', () => window.carpark.rect('PauseButton') !== null);
    await page.keyboard.press('Escape');
    await waitFor(page, 'the pause panel after Esc', () => window.carpark.rect('ResumeButton') !== null);
    await page.keyboard.press('Escape');
    await waitFor(page, 'the level again after a second Esc', () => window.carpark.rect('PauseButton') !== null);
    // W holds the accelerator once the engine runs (E).
    await page.keyboard.press('KeyE');
    await waitFor(page, 'the engine running and the accelerator shown after E', engineOn);
    const start = await page.evaluate(() => window.carpark.car());
    await page.keyboard.down('KeyW');
    try {
      await waitFor(page, 'the car moving with W held', (s0) => {
        const p = window.carpark.car();
        return Math.hypot(p[0] - s0[0], p[2] - s0[2]) > 2;
      }, start, 60000);
    } finally {
      await page.keyboard.up('KeyW');
    }
    const errors = consoleErrors(page);
    check(errors.length === 0, 'console errors: ' + errors.join(' | '));
    return 'a click on CAREER, Esc paused and resumed, E and W drove the car';
  }, {low: true})],

  ['a game pad drives a level through the page\'s Gamepad API; without one nothing changes', async (ctx) => withBrowser(ctx, async (page) => {
    await waitFor(page, 'the level running', () => window.carpark.rect('PauseButton') !== null);
    // [engine on, speed m/s, steering, pad in use]
    const drive = () => page.evaluate(() => window.carpark.ask('drive').split(' ').map(Number));
    // The page's pad list replaced by one scripted pad in the standard layout, found by polling
    // as a pad plugged in mid-game is. `pad(buttons, axes, connected)` sets it: {index: value}.
    await page.evaluate(() => {
      window.testPad = {id: 'test pad', index: 0, mapping: 'standard', connected: false, timestamp: 0,
        axes: [0, 0, 0, 0], buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}))};
      navigator.getGamepads = () => [window.testPad, null, null, null];
    });
    const pad = (buttons = {}, axes = {}, connected = true) => page.evaluate((b, a, c) => {
      const p = window.testPad;
      p.connected = c;
      for (const x of p.buttons) Object.assign(x, {pressed: false, value: 0});
      for (const [i, v] of Object.entries(b)) Object.assign(p.buttons[i], {pressed: v > 0.5, value: v});
      p.axes = [0, 0, 0, 0];
      for (const [i, v] of Object.entries(a)) p.axes[i] = v;
    }, buttons, axes, connected);
    const A = 0, RT = 7;

    // A pad the page lists as gone, its A and RT held and its stick hard over: nothing happens.
    const start = await page.evaluate(() => window.carpark.car());
    await pad({[A]: 1, [RT]: 1}, {0: 1}, false);
    await h.frames(page, 30);
    const idle = await drive();
    check(idle[0] === 0 && idle[2] === 0 && idle[3] === 0, `a disconnected pad changed the controls: ${idle}`);
    const still = await page.evaluate(() => window.carpark.car());
    check(Math.hypot(still[0] - start[0], still[2] - start[2]) < 0.2, `the car moved without a pad: ${start} -> ${still}`);

    // Plugged in: A starts the engine.
    await pad({[A]: 1});
    await h.frames(page, 5);
    await pad();
    await waitFor(page, 'the engine on after A', engineOn);
    check((await drive())[3] === 1, 'the pad counted as in use after A');
    // The stick steers: nothing inside the dead zone, full lock at the rim, both ways.
    for (const [x, want] of [[0.1, 0], [1, 1], [-1, -1]]) {
      await pad({}, {0: x});
      await h.frames(page, 3);
      const steer = (await drive())[2];
      check(steer === want, `stick at ${x}: steering ${steer}, not ${want}`);
    }
    // RT held: the car gathers speed and moves off.
    const before = await page.evaluate(() => window.carpark.car());
    await pad({[RT]: 1});
    await waitFor(page, 'the car moving with RT held', (s0) => {
      const p = window.carpark.car();
      return Math.hypot(p[0] - s0[0], p[2] - s0[2]) > 2 && Number(window.carpark.ask('drive').split(' ')[1]) > 1;
    }, before, 60000);
    // Unplugged mid-drive: what it held is let go.
    await pad({[RT]: 1}, {0: 1});
    await h.frames(page, 3);
    await page.evaluate(() => { navigator.getGamepads = () => [null, null, null, null]; });
    await h.frames(page, 3);
    const after = await drive();
    check(after[2] === 0, `steering after the pad went: ${after[2]}`);
    const errors = consoleErrors(page);
    check(errors.length === 0, 'console errors: ' + errors.join(' | '));
    return `A started the engine, the stick steered, RT reached ${after[1].toFixed(1)} m/s; a disconnected pad did nothing`;
  }, {query: '?level=1', low: true})],

  ['FOLLOW US opens the studio\'s page in a new tab', async (ctx) => withBrowser(ctx, async (page, browser) => {
    const opened = browser.waitForTarget((t) => t.url().startsWith('https://www.instagram.com/carparkstudio'), {timeout: 30000});
    await h.tapControl(page, 'FollowOfferButton');
    const target = await opened.catch(() => null);
    check(target, 'a tab with the studio\'s page');
    return target.url();
  }, {low: true})],

  ['coins written are there after a reload', async (ctx) => withBrowser(ctx, async (page) => {
    check(await page.evaluate(() => window.carpark.set('Coins', 4321)) === '4321', 'Coins written');
    await stored(page, 'Coins', 4321);
    await page.reload();
    await h.waitForGame(page);
    const coins = await get(page, 'Coins');
    check(coins === '4321', `Coins after the reload: ${coins}`);
    return 'Coins = 4321 after the reload';
  }, {low: true})],

  ['the scores kept on this device are there after a reload', async (ctx) => withBrowser(ctx, async (page) => {
    await page.evaluate(() => window.carpark.ask('score HighScore 4242'));
    const before = await page.evaluate(() => window.carpark.ask('board HighScore'));
    // The menu has put the player's level (0 XP) there too: 4242 is the best.
    check(before.split(' ')[0] === '4242', `the best score on the board: "${before}"`);
    // Written behind into the folder's IndexedDB copy.
    await page.waitForFunction(() => new Promise((resolve) => {
      const r = indexedDB.open('/carpark');
      r.onerror = () => resolve(false);
      r.onsuccess = () => {
        const db = r.result;
        if (!db.objectStoreNames.contains('FILE_DATA')) return db.close(), resolve(false);
        const q = db.transaction('FILE_DATA').objectStore('FILE_DATA').get('/carpark/leaderboard.txt');
        q.onsuccess = () => { db.close(); resolve(!!q.result && new TextDecoder().decode(q.result.contents).includes('4242')); };
        q.onerror = () => { db.close(); resolve(false); };
      };
    }), {timeout: 20000, polling: 100});
    await page.reload();
    await h.waitForGame(page);
    const board = await page.evaluate(() => window.carpark.ask('board HighScore'));
    check(board.split(' ')[0] === '4242', `the board after the reload: "${board}"`);
    return `the board read back by the game after the reload: ${board}`;
  }, {low: true})],

  ['a purchase survives the browser killed hard 1.5 s later', async (ctx) => {
    const profile = h.tempProfile();
    let killedAfter = 0;
    const browser = await h.launch(ctx.chromium, profile);
    try {
      const page = await h.openPage(browser);
      await page.goto(ctx.server.url);
      // Cheap frames leave the machine to the store's writes, as a phone's GPU would.
      await h.waitForGameAtLowest(page);
      await page.evaluate(() => window.carpark.set('Coins', 2000));
      await tapUntil(page, 'GarageButton', 'GarageRightButton');
      await h.tapControl(page, 'GarageRightButton');
      await waitFor(page, 'the buy button', () => window.carpark.rect('BuyButton') !== null);
      await h.tapControl(page, 'BuyButton');
      await waitFor(page, 'the purchase', () => window.carpark.get('C2buy') === '1');
      const bought = Date.now();
      check(await get(page, 'Coins') === '500', 'the car cost 1500 coins');
      await sleep(1500);
      browser.process().kill('SIGKILL');
      killedAfter = Date.now() - bought;
      await new Promise((r) => browser.process().once('exit', r)).catch(() => {});
    } finally {
      browser.process()?.kill('SIGKILL');
    }
    check(killedAfter < 2000, `killed ${killedAfter} ms after the purchase`);
    return withBrowser(ctx, async (page) => {
      const buy = await get(page, 'C2buy'), coins = await get(page, 'Coins');
      check(buy === '1' && coins === '500', `after the kill: C2buy = ${buy}, Coins = ${coins}`);
      return `killed ${killedAfter} ms after the purchase; C2buy = 1 and Coins = 500 after the restart`;
    }, {profile});
  }],

  ['a second tab leaves the store to the first and says progress can\'t be saved', async (ctx) => {
    const browser = await h.launch(ctx.chromium, h.tempProfile());
    try {
      const first = await h.openPage(browser);
      await first.goto(ctx.server.url);
      await h.waitForGameAtLowest(first);
      const held = await first.evaluate(async () => (await navigator.locks.query()).held.map((l) => l.name));
      check(held.includes('carpark-store'), `the game's page holds the store: ${held.join(', ')}`);
      await first.evaluate(() => window.carpark.set('Coins', 123));
      await stored(first, 'Coins', 123);
      await first.close();
      // Another page of the game holds the store (a plain page of the site stands in for it, so
      // only one game draws on the software GL).
      const other = await h.openPage(browser);
      await other.goto(ctx.server.url + 'manifest.webmanifest');
      await other.evaluate(() => new Promise((taken) => {
        navigator.locks.request('carpark-store', () => { taken(); return new Promise(() => {}); });
      }));
      const second = await h.openPage(browser);
      await second.bringToFront();
      await second.goto(ctx.server.url);
      await h.waitForGameAtLowest(second);
      const lines = consoleErrors(second).filter((t) => t.includes('preference store'));
      check(lines.length === 1 && lines[0].includes('another page of the game is using it'), `the second tab's one line: ${lines.join(' | ')}`);
      await waitFor(second, 'the second tab\'s notice', () => window.carpark.rect('SaveNotice') !== null);
      check(await get(second, 'Coins') === '', 'the second tab starts from an empty store in memory');
      // What the second tab writes stays in it: the other's coins are not overwritten.
      await second.evaluate(() => window.carpark.set('Coins', 999));
      await sleep(2500);
      await h.frames(second, 3);
      await stored(second, 'Coins', 123, 1000);
      // The other page gone, the second takes the store over on its next start.
      await other.close();
      await second.reload();
      await h.waitForGame(second);
      const coins = await get(second, 'Coins');
      check(coins === '123', `the second tab restarted alone: Coins ${coins}`);
      check(await second.evaluate(() => window.carpark.rect('SaveNotice')) === null, 'the second tab saves once alone');
      return `${lines[0].replace(/^carpark: error: /, '')}; Coins = 123 kept; the tab restarted alone reads them`;
    } finally {
      await browser.close().catch(() => {});
    }
  }],

  ['damaged store data is set aside with one line and a fresh store starts', async (ctx) => {
    const damages = [
      ['a database without the prefs table', async () => {
        await new Promise((resolve, reject) => {
          const r = indexedDB.open('carpark', 1);
          r.onupgradeneeded = () => r.result.createObjectStore('junk').put('not a row', 'Coins');
          r.onsuccess = () => { r.result.close(); resolve(); };
          r.onerror = () => reject(r.error);
        });
      }],
      ['a database of a later shape', async () => {
        await new Promise((resolve, reject) => {
          const r = indexedDB.open('carpark', 7);
          r.onupgradeneeded = () => r.result.createObjectStore('prefs').put({t: 'int', v: 99}, 'Coins');
          r.onsuccess = () => { r.result.close(); resolve(); };
          r.onerror = () => reject(r.error);
        });
      }],
    ];
    const seen = [];
    for (const [what, damage] of damages) {
      const profile = h.tempProfile();
      const browser = await h.launch(ctx.chromium, profile);
      try {
        const page = await h.openPage(browser);
        // The site's origin, before the game runs there: damage its store.
        await page.goto(ctx.server.url + 'manifest.webmanifest');
        await page.evaluate(damage);
        await page.goto(ctx.server.url);
        await h.waitForGameAtLowest(page);
        const lines = consoleErrors(page).filter((t) => t.includes('preference store'));
        check(lines.length === 1 && /moved to "carpark-aside-[0-9-]+"/.test(lines[0]), `${what}: one line naming the copy: ${lines.join(' | ')}`);
        // A fresh store that keeps what is written.
        check(await get(page, 'Coins') === '', `${what}: a fresh store (Coins ${await get(page, 'Coins')})`);
        await page.evaluate(() => window.carpark.set('Coins', 77));
        await stored(page, 'Coins', 77);
        await page.reload();
        await h.waitForGame(page);
        check(await get(page, 'Coins') === '77', `${what}: the fresh store keeps what is written`);
        const aside = await page.evaluate(async () => (await indexedDB.databases()).map((d) => d.name).filter((n) => n.startsWith('carpark-aside-')));
        check(aside.length === 1, `${what}: one copy set aside (${aside.join(', ')})`);
        seen.push(lines[0].replace(/^carpark: error: /, ''));
      } finally {
        await browser.close().catch(() => {});
      }
    }
    return seen.join(' / ');
  }],

  ['a second visit plays offline from the cached site', async (ctx) => {
    const profile = h.tempProfile();
    const server = await h.serve(site);
    const browser = await h.launch(ctx.chromium, profile);
    try {
      const page = await h.openPage(browser);
      await page.goto(server.url);
      await h.waitForGame(page);
      await waitFor(page, 'the offline copy', () => navigator.serviceWorker.controller !== null ||
        navigator.serviceWorker.ready.then(() => true), undefined, 30000);
      await page.evaluate(() => navigator.serviceWorker.ready);
      await sleep(500);
      await server.close();
      await page.reload();
      await h.waitForGame(page, 3, 30000);
      return 'the game started again with its server gone';
    } finally {
      await browser.close().catch(() => {});
      await server.close().catch(() => {});
    }
  }],

  ['the canvas follows a turn of the phone', async (ctx) => withBrowser(ctx, async (page) => {
    // The page opens at one pixel per CSS pixel; only the frames after the turns are at the density.
    await page.setViewport({...h.PHONE, width: h.PHONE.height, height: h.PHONE.width, isLandscape: false});
    await h.frames(page, 3);
    const portrait = await page.evaluate(() => window.carpark.screen());
    await page.setViewport(h.PHONE);
    await h.frames(page, 3);
    const landscape = await page.evaluate(() => window.carpark.screen());
    check(portrait.w === 1071 && portrait.h === 2379, `portrait drawn at ${portrait.w} × ${portrait.h}`);
    check(landscape.w === 2379 && landscape.h === 1071, `landscape drawn at ${landscape.w} × ${landscape.h}`);
    return `${portrait.w} × ${portrait.h}, then ${landscape.w} × ${landscape.h}`;
  }, {low: true})],

  ['the page\'s safe area keeps every control clear of a notch', async (ctx) => {
    const profile = h.tempProfile();
    const browser = await h.launch(ctx.chromium, profile);
    try {
      // At the phone's density: the insets come in CSS pixels and the game lays out in its own.
      const page = await h.openPage(browser, h.PHONE);
      // A notch on the left and a home bar at the bottom, as the page's CSS would report them.
      const cdp = await page.createCDPSession();
      const inset = {left: 48, top: 0, right: 0, bottom: 21};
      await cdp.send('Emulation.setSafeAreaInsetsOverride', {insets: inset});
      const seen = [];
      for (const query of ['', '?level=1']) {
        await page.goto(ctx.server.url + query);
        await h.waitForGameAtLowest(page);
        await h.frames(page, 3);
        const safe = (await page.evaluate(() => window.carpark.ask('safe'))).split(' ').map(Number);
        const k = h.PHONE.deviceScaleFactor;
        check(Math.abs(safe[0] - inset.left * k) < 0.5 && Math.abs(safe[3] - inset.bottom * k) < 0.5,
          `the game took the page's insets (${safe.join(', ')} pixels)`);
        const controls = await page.evaluate(() => window.carpark.controls());
        check(controls.length >= 5, `${controls.length} controls shown`);
        const out = controls.filter((c) => c.x < inset.left - 0.5 || c.y + c.h > h.PHONE.height - inset.bottom + 0.5 ||
          c.x + c.w > h.PHONE.width + 0.5 || c.y < -0.5);
        check(out.length === 0, 'controls in the unsafe strips: ' + out.map((c) => `${c.name} at ${c.x.toFixed(0)},${c.y.toFixed(0)}`).join(', '));
        seen.push(`${controls.length} controls ${query ? 'in level 2' : 'in the menu'}`);
      }
      return seen.join(', ') + ' inside the safe area';
    } finally {
      await browser.close().catch(() => {});
    }
  }],

  ['a hidden page pauses the level as its pause button does', async (ctx) => withBrowser(ctx, async (page, browser) => {
    await waitFor(page, 'the level running', () => window.carpark.rect('PauseButton') !== null);
    const t = (await state(page)).Tleft;
    await waitFor(page, 'the countdown running', (x) => window.carpark.state().Tleft < x, t, 60000);
    const other = await browser.newPage();
    await other.bringToFront();
    await page.waitForFunction(() => document.visibilityState === 'hidden', {timeout: 5000, polling: 20}).catch(() => {});
    const hidden = await page.evaluate(() => document.visibilityState);
    await page.bringToFront();
    await h.frames(page, 5);
    check(hidden === 'hidden', `the page was ${hidden}`);
    check(await page.evaluate(() => window.carpark.rect('ResumeButton') !== null), 'the pause panel is up');
    const t0 = (await state(page)).Tleft;
    await h.frames(page, 20);
    const t1 = (await state(page)).Tleft;
    check(t0 === t1, `the countdown stands while paused (${t0} → ${t1} over 20 frames)`);
    await h.tapControl(page, 'ResumeButton');
    await waitFor(page, 'the countdown running again after RESUME', (x) => window.carpark.state().Tleft < x, t1, 60000);
    return `paused at Tleft ${t0}; running again after RESUME`;
  }, {query: '?level=1', low: true})],

  ['the phone\'s back button closes the page on top instead of leaving the game', async (ctx) => withBrowser(ctx, async (page) => {
    const held = () => page.evaluate(() => !!(history.state && history.state.carparkBack));
    const url = page.url();
    await tapUntil(page, 'CareerButton', 'CareerBackButton');
    await waitFor(page, 'a history entry held while the career page is open', () => !!(history.state && history.state.carparkBack));
    await page.goBack();
    await waitFor(page, 'the main page back after the back button', () => window.carpark.rect('CareerButton') !== null);
    check(page.url() === url, `the game's page stayed: ${page.url()}`);
    await h.frames(page, 5);
    check(!(await held()), 'nothing left to close on the main page: no entry held, the next back leaves');
    // A page closed by a finger lets its entry go too, so no back press is wasted.
    await tapUntil(page, 'SettingsButton', 'SettingsCloseButton');
    await waitFor(page, 'an entry held while the settings are open', () => !!(history.state && history.state.carparkBack));
    await h.tapControl(page, 'SettingsCloseButton');
    await waitFor(page, 'the entry let go when the settings closed', () => !(history.state && history.state.carparkBack));
    check(page.url() === url, `still the game's page: ${page.url()}`);
    const errors = consoleErrors(page);
    check(errors.length === 0, 'console errors: ' + errors.join(' | '));
  }, {low: true})],

  ['the autopilot parks every bay of level 3', async (ctx) => {
    let line = '';
    await withBrowser(ctx, async (page) => {
      // What is drawn has no say in the run: the store is left alone.
      await page.evaluate(() => window.carpark.ask('quality 0'));
      const find = () => page.messages.find((m) => m.text.startsWith('result:'));
      for (let i = 0; i < 600 && !find(); ++i) await sleep(100);
      check(find(), 'a result: line in the console');
      line = find().text;
      const stateLine = page.messages.find((m) => m.text.startsWith('state:'));
      line += '\n' + (stateLine ? stateLine.text : '');
    }, {query: '?level=3&autopilot=1'});
    const m = /parked=(\d+)\/(\d+)/.exec(line);
    check(m && m[1] === m[2] && Number(m[2]) > 0, `every bay parked: ${line.split('\n')[0]}`);
    let same = 'no desktop build given to compare with';
    if (desktop && fs.existsSync(desktop)) {
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'carpark-desktop-'));
      const r = spawnSync(desktop, ['--headless', '--level', '3', '--autopilot', '--data-dir', dir], {encoding: 'utf8'});
      fs.rmSync(dir, {recursive: true, force: true});
      const want = r.stdout.trim();
      // The same engine, frames and physics library version: the same run, to the last bit.
      check(want === line.trim(), `the desktop build's line is "${want.replace('\n', ' / ')}"`);
      same = 'the same as the desktop build\'s, bit for bit';
    }
    return `${line.replace('\n', ' / ')}: ${same}`;
  }],
];

async function main() {
  const chromium = h.findChromium();
  if (!chromium) {
    console.log('browser tests: skipped, no Chromium to start (install Debian\'s chromium or set CARPARK_CHROMIUM)');
    return 0;
  }
  if (!fs.existsSync(path.join(site, 'game.wasm'))) {
    console.log(`browser tests: FAILED, no site in ${site} (build the web preset first)`);
    return 1;
  }
  // One start to see that the browser runs here at all.
  try {
    const b = await h.launch(chromium, h.tempProfile());
    await b.close();
  } catch (e) {
    console.log(`browser tests: skipped, ${chromium} does not start here (${String(e.message).split('\n')[0]})`);
    return 0;
  }
  const server = await h.serve(site);
  const ctx = {chromium, server};
  let failed = 0;
  for (const [name, fn] of tests) {
    if (only && !name.includes(only)) continue;
    const t0 = Date.now();
    try {
      const note = await fn(ctx);
      console.log(`  ok    ${name} (${((Date.now() - t0) / 1000).toFixed(1)} s)${note ? ': ' + note : ''}`);
    } catch (e) {
      ++failed;
      console.log(`  FAIL  ${name} (${((Date.now() - t0) / 1000).toFixed(1)} s): ${e.message}`);
    }
  }
  await server.close();
  console.log(failed ? `browser tests: ${failed} failed` : 'browser tests: all passed');
  return failed ? 1 : 0;
}

process.exitCode = await main();

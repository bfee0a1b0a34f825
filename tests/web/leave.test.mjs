// The web app as a player's page meets the browser around it, in Debian's headless chromium: no
// ad without an ad network, no quitting from a tab, the screen kept awake at the table, and a page
// reloaded in the middle of a hand settled as going home settles it. Every step waits on the game's
// own state, as in play.test.mjs.
//
//   node --test tests/web     after scripts/web-build.sh; POKER_SITE names another site folder
import assert from 'node:assert/strict';
import { rm } from 'node:fs/promises';
import { dirname, join, resolve } from 'node:path';
import test from 'node:test';
import { fileURLToPath } from 'node:url';

import { controls, gameState, landscape, launch, newProfile, phonePage, serveSite, sleep, startGuard, tap, waitForState }
  from './phone.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const site = resolve(process.env.POKER_SITE || join(root, 'build-web/site'));
// As a player opens it: nothing but a seed, so no ad simulator.
const query = '?seed=5';

const only = (...names) => (state) => JSON.stringify(state.panels) === JSON.stringify(names);
const showing = (name) => (state) => (state.panels || []).includes(name);

// The page's screen wake locks, held and let go, in `wakeLog`: the browser's own, watched.
function watchWakeLocks() {
  window.wakeLog = [];
  const request = navigator.wakeLock.request.bind(navigator.wakeLock);
  navigator.wakeLock.request = async (type) => {
    const lock = await request(type);
    window.wakeLog.push('held');
    lock.addEventListener('release', () => window.wakeLog.push('released'));
    return lock;
  };
}

// An installed app's window: the display mode its manifest asks for. Chromium's tools cannot
// emulate one, so the page's question is answered here.
function inAnAppWindow() {
  const ask = window.matchMedia.bind(window);
  window.matchMedia = (query) => (query === '(display-mode: fullscreen)' ? { matches: true, media: query } : ask(query));
}

test('the page and the browser around it', { timeout: 10 * 60_000 }, async (t) => {
  const guard = await startGuard();
  const server = await serveSite(site, '127.0.0.1', 0);
  const url = `http://127.0.0.1:${server.address().port}/` + query;
  const profile = await newProfile();
  const browser = await launch(profile, guard);
  const errors = [];
  t.after(async () => {
    await browser.close().catch(() => {});
    const closed = new Promise((done) => server.close(done));
    server.closeAllConnections();
    await closed;
    guard.server.close();
    await rm(profile, { recursive: true, force: true });
  });
  const page = await phonePage(browser);
  await page.evaluateOnNewDocument(watchWakeLocks);
  const wakeLog = () => page.evaluate(() => window.wakeLog.join(' '));
  await page.goto(url);
  await waitForState(page, 'the start screen', only('StartPanel'));

  await t.test('in a tab there is no quitting, and no ad without an ad network', async () => {
    await page.keyboard.press('Escape');
    await sleep(2500); // longer than an ad takes to load and a panel to open
    const state = await gameState(page);
    assert.deepEqual(state.panels, ['StartPanel'], 'Back on the start screen asked to quit a tab');
    assert.deepEqual(state.screens, [], 'an ad showed');
    assert.ok(page.lines.includes('AdsManager: no ad network; no ads are shown'), page.lines.join('\n'));
  });

  await t.test('the screen stays awake at the table, and not at home or while the page is hidden', async () => {
    assert.equal(await wakeLog(), '', 'the start screen held the screen on');
    await tap(page, controls.play);
    await waitForState(page, 'the options', showing('ChooseOptionPanel'));
    await tap(page, controls.join);
    await waitForState(page, 'the deal button', (s) => s.dealButton === true);
    await page.waitForFunction(() => window.wakeLog.join(' ') === 'held', { timeout: 10_000 });
    const other = await browser.newPage();
    await other.bringToFront();
    await page.waitForFunction(() => window.wakeLog.join(' ') === 'held released', { timeout: 10_000 });
    await page.bringToFront();
    await page.waitForFunction(() => window.wakeLog.join(' ') === 'held released held', { timeout: 10_000 });
    await other.close();
  });

  await t.test('a reload in the middle of a hand, after an all-in, folds it as going home does, saved', async () => {
    await page.keyboard.press('Enter');
    await waitForState(page, 'the betting panel', (s) => s.bettingPanel, 120);
    await page.keyboard.press('a');
    await waitForState(page, 'the all-in', (s) => !s.bettingPanel && s.money === 0 && s.bets[0] > 0, 10);
    // Read and reloaded in one turn of the page, so no frame of the hand runs in between.
    const before = JSON.parse(await page.evaluate(() => {
      const state = Module.ccall('PokerState', 'string');
      setTimeout(() => location.reload());
      return state;
    }));
    await page.waitForNavigation();
    const state = await waitForState(page, 'the start screen after the reload', only('StartPanel'));
    const matched = Math.max(...before.bets.slice(1));
    const expected = before.money + before.reserve + Math.max(0, before.bets[0] - matched);
    t.diagnostic(`all in with ${before.bets[0]}, matched up to ${matched}; came back with ${state.balance}`);
    assert.equal(state.balance, expected);
    assert.equal(await wakeLog(), '', 'the start screen held the screen on');
  });

  // The app's window is one a script opened, which chromium lets a script close; a window the
  // browser will not close gets the game started again (page.js).
  await t.test('an installed app\'s "Có" closes its window', async () => {
    errors.push(...page.errors);
    await page.close();
    const opener = await browser.newPage();
    const popup = new Promise((done) => browser.once('targetcreated', (target) => done(target.page())));
    await opener.evaluate(() => window.open('about:blank', '_blank', 'popup'));
    const app = await popup;
    await app.emulate({ viewport: landscape, userAgent: await browser.userAgent() });
    app.errors = [];
    app.on('pageerror', (error) => app.errors.push(String(error)));
    await app.evaluateOnNewDocument(inAnAppWindow);
    await app.goto(url);
    await waitForState(app, 'the start screen', only('StartPanel'));
    await app.keyboard.press('Escape');
    await waitForState(app, 'the quit question', showing('QuitPanel'));
    const closed = new Promise((done) => app.once('close', done));
    await tap(app, controls.quitYes);
    await Promise.race([closed, sleep(10_000).then(() => assert.fail('the window is still open'))]);
    errors.push(...app.errors);
  });

  await t.test('no console error, no request of the page beyond loopback', async () => {
    assert.deepEqual(errors, []);
    assert.deepEqual(guard.pageRequests, []);
  });
});

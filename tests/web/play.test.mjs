// The web app on a phone, end to end, in Debian's headless chromium: played by touch from the start
// screen to a hand's payout and home, kept across a reload and a browser killed right after a
// save, turned to portrait and back, offline after the first visit and updated by a new build.
// Every step waits on the game's own state (the window's --state-file, read from the page), never
// on a fixed time. Screenshots go to POKER_WEB_SHOTS (build-web/test-shots).
//
//   node --test tests/web     after scripts/web-build.sh; POKER_SITE names another site folder
import assert from 'node:assert/strict';
import { cp, mkdir, readFile, rm, writeFile } from 'node:fs/promises';
import { dirname, join, resolve } from 'node:path';
import test from 'node:test';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

import {
  controls, dragSlider, gameState, landscape, launch, newProfile, phonePage, portrait, serveSite, sleep, startGuard, tap,
  waitForState,
} from './phone.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const site = resolve(process.env.POKER_SITE || join(root, 'build-web/site'));
const shots = resolve(process.env.POKER_WEB_SHOTS || join(root, 'build-web/test-shots'));
// The ad simulator, so that the out-of-money offers come up; a full-screen ad closes itself a
// second after it shows, so it never waits for a tap; a store package id gives the start screen its
// rate button.
const query = '?seed=11&ad-simulator&ad-auto-close=1&store-package-id=vn.example.poker';

const only = (...names) => (state) => JSON.stringify(state.panels) === JSON.stringify(names);
const showing = (name) => (state) => (state.panels || []).includes(name);
// The start screen with nothing over it (the table may be left under it).
const atHome = (state) => showing('StartPanel')(state) && !showing('Overlay')(state);
// A hand is over once the deal button is back, or the seat is out of money and the video is offered.
const handOver = (state) => state.dealButton || showing('MoneyVideoPanel')(state);

test('the web app on a phone', { timeout: 20 * 60_000 }, async (t) => {
  await mkdir(shots, { recursive: true });
  const guard = await startGuard();
  let server = await serveSite(site, '127.0.0.1', 0);
  const port = server.address().port;
  const url = `http://127.0.0.1:${port}/`;
  const profile = await newProfile();
  let browser = await launch(profile, guard);
  let page;
  const errors = [];
  const shot = (name) => page.screenshot({ path: join(shots, `${name}.png`) });
  const open = async (viewport = landscape) => {
    page = await phonePage(browser, viewport);
    await page.goto(url + query);
    await waitForState(page, 'the start screen', only('StartPanel'));
  };
  const closePage = async () => {
    errors.push(...page.errors);
    await page.close();
  };
  t.after(async () => {
    await browser.close().catch(() => {});
    const closed = new Promise((done) => server.close(done));
    server.closeAllConnections();
    await closed;
    guard.server.close();
    await rm(profile, { recursive: true, force: true });
  });

  await t.test('the page draws the start screen, sharp at the phone\'s density', async () => {
    await open();
    const canvas = await page.evaluate(() => ({ width: canvas.width, height: canvas.height }));
    assert.deepEqual(canvas, { width: Math.floor(915 * 2.625), height: Math.floor(412 * 2.625) });
    await shot('1-start');
  });

  // Headless chromium lets a page driven by its tools play sound at once, so only the sound
  // running after the tap is seen here, not the browser holding it back before.
  await t.test('the first tap starts the sound and asks for the whole screen', async () => {
    await tap(page, controls.play);
    await waitForState(page, 'the options', showing('ChooseOptionPanel'));
    await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', { timeout: 10_000 });
    await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 10_000 });
    await shot('2-options');
  });

  await t.test('a hand by touch: dealt, raised with the slider, followed, paid out', async () => {
    for (let i = 0; i < 4; ++i) await tap(page, controls.playersDown); // two seats: a short hand
    await tap(page, controls.join);
    let state = await waitForState(page, 'the deal button', (s) => s.dealButton === true);
    await shot('3-table');
    const hand = state.hand;
    await tap(page, controls.deal);
    await waitForState(page, 'the hand to begin', (s) => s.dealButton === false && s.hand > hand);
    let raised = false, followed = 0;
    for (;;) {
      state = await waitForState(page, 'the betting panel or the hand\'s end', (s) => s.bettingPanel || handOver(s), 180);
      if (handOver(state)) break;
      if (!raised) {
        await dragSlider(page, 30);
        state = await waitForState(page, 'the slider to follow the finger', (s) => s.slider > 0.05 && s.slider < 0.4);
        await shot('4-raise');
        await tap(page, controls.raise);
        raised = true;
      } else {
        await tap(page, controls.follow);
        ++followed;
      }
      await waitForState(page, 'the panel to close', (s) => !s.bettingPanel);
    }
    assert.ok(raised, 'the betting panel never came up');
    await shot('5-paid-out');
    t.diagnostic(`raised once, followed ${followed} times; the hand left ${state.money} on the seat`);
    // Out of money on the seat, the player is offered a video: declined, the donation panel sends
    // the player to the start screen (over the table) with the reserve.
    if (!state.dealButton) {
      await tap(page, controls.declineVideo);
      // The video panel shrinks away for a quarter of a second, and shields what lies under it.
      await waitForState(page, 'the donation panel alone',
                         (s) => showing('MoneyDonatePanel')(s) && !showing('MoneyVideoPanel')(s));
      await tap(page, controls.closeDonation);
      await waitForState(page, 'the start screen', atHome);
    }
  });

  let stored;
  await t.test('home brings the balance back whole and stored', async () => {
    if (!atHome(await gameState(page))) {
      await tap(page, controls.pause);
      await waitForState(page, 'the pause panel', showing('PausedPanel'));
      await tap(page, controls.home);
    }
    const state = await waitForState(page, 'the start screen', atHome);
    assert.equal(state.balance, state.stored);
    stored = state.stored;
    await shot('6-home');
  });

  await t.test('a reload comes back with the stored balance', async () => {
    await sleep(500); // the last save reaches the browser's storage
    await page.reload();
    const state = await waitForState(page, 'the start screen after the reload', only('StartPanel'));
    assert.equal(state.balance, stored);
  });

  await t.test('the browser\'s Back and Escape are the phone\'s Back key, and the page stays', async () => {
    await tap(page, controls.play); // a tap, so the page's history entry for Back is there
    await waitForState(page, 'the options', showing('ChooseOptionPanel'));
    await page.goBack();
    await waitForState(page, 'the start screen after Back', only('StartPanel'));
    await tap(page, controls.play);
    await waitForState(page, 'the options again', showing('ChooseOptionPanel'));
    await page.keyboard.press('Escape');
    await waitForState(page, 'the start screen after Escape', only('StartPanel'));
    assert.equal(new URL(page.url()).port, String(port));
  });

  // The clip a tap plays lasts 0.12 s, fading from its first sample to silence: all of it is heard
  // from where the first sound starts to where the last one ends.
  await t.test('a silent page mixes nothing, and the next sound is heard whole', async () => {
    await page.evaluate(() => {
      const node = Module.SDL2.audio.scriptProcessorNode;
      const mix = node.onaudioprocess;
      window.mixes = 0;
      window.heard = [];
      node.onaudioprocess = (e) => {
        mix(e);
        ++window.mixes;
        const samples = e.outputBuffer.getChannelData(0);
        const at = window.mixes * samples.length;
        for (let i = 0; i < samples.length; ++i)
          if (Math.abs(samples[i]) > 1e-3) window.heard.push((at + i) / e.outputBuffer.sampleRate);
      };
    });
    await page.waitForFunction(() => Module.SDL2.audioContext.state === 'suspended', { timeout: 10_000 });
    const before = await page.evaluate(() => window.mixes);
    await sleep(1000);
    assert.equal(await page.evaluate(() => window.mixes), before, 'the mixer ran while nothing played');
    await tap(page, controls.play);
    await waitForState(page, 'the options', showing('ChooseOptionPanel'));
    await page.waitForFunction(() => window.heard.length > 0, { timeout: 10_000 });
    await sleep(500);
    const heard = await page.evaluate(() => window.heard);
    const seconds = heard[heard.length - 1] - heard[0];
    t.diagnostic(`the tap's sound was heard for ${seconds.toFixed(3)} s`);
    assert.ok(seconds > 0.11, `only ${seconds.toFixed(3)} s of the 0.12 s clip was heard`);
    await page.goBack();
    await waitForState(page, 'the start screen after Back', only('StartPanel'));
  });

  // The options' shade dims the whole picture, so its frame is copied into the canvas whole: every
  // row and the logical screen's full width, not a corner the size of the page in CSS pixels.
  await t.test('a frame that changes the whole picture reaches the whole canvas', async () => {
    await page.evaluate(() => {
      window.copied = null;
      const put = CanvasRenderingContext2D.prototype.putImageData;
      window.restorePut = () => (CanvasRenderingContext2D.prototype.putImageData = put);
      CanvasRenderingContext2D.prototype.putImageData = function (image, x, y, ...dirty) {
        const [left, top, width, height] = dirty.length ? dirty : [0, 0, image.width, image.height];
        const box = window.copied || { left, top, right: left + width, bottom: top + height };
        window.copied = { left: Math.min(box.left, left), top: Math.min(box.top, top),
                          right: Math.max(box.right, left + width), bottom: Math.max(box.bottom, top + height) };
        return put.call(this, image, x, y, ...dirty);
      };
    });
    await tap(page, controls.play);
    await waitForState(page, 'the options', showing('ChooseOptionPanel'));
    const { copied, width, height } = await page.evaluate(() => {
      window.restorePut();
      return { copied: window.copied, width: canvas.width, height: canvas.height };
    });
    const screenWidth = Math.floor(height * Math.min(Math.max(width / height, 4 / 3), 21 / 9));
    assert.ok(copied && copied.top <= 0 && copied.bottom >= height && copied.right - copied.left >= screenWidth,
              `the frame reached only ${JSON.stringify(copied)} of a ${width} × ${height} canvas`);
    await page.goBack();
    await waitForState(page, 'the start screen after Back', only('StartPanel'));
  });

  await t.test('the sound switch mutes and unmutes', async () => {
    await tap(page, controls.sound);
    await waitForState(page, 'muted', (s) => s.muted === true);
    await tap(page, controls.sound);
    await waitForState(page, 'unmuted', (s) => s.muted === false);
  });

  await t.test('rating opens the store\'s web page in a new tab', async () => {
    await tap(page, controls.rate);
    await page.waitForFunction(() => window.opened.length > 0, { timeout: 10_000 });
    const opened = await page.evaluate(() => window.opened);
    assert.deepEqual(opened, ['https://play.google.com/store/apps/details?id=vn.example.poker']);
  });

  await t.test('portrait asks to turn the phone; landscape plays on', async () => {
    const before = await gameState(page);
    await page.emulate({ viewport: portrait, userAgent: await browser.userAgent() });
    await page.waitForFunction(() => getComputedStyle(document.getElementById('turn')).display !== 'none');
    assert.equal(await page.$eval('#turn', (e) => e.textContent), 'Hãy xoay ngang điện thoại để chơi');
    await shot('7-portrait');
    await page.emulate({ viewport: landscape, userAgent: await browser.userAgent() });
    await page.waitForFunction(() => getComputedStyle(document.getElementById('turn')).display === 'none');
    const after = await waitForState(page, 'the start screen again', only('StartPanel'));
    assert.equal(after.balance, before.balance);
    // The page lays the canvas out again as it turns; a tap is for the screen once it rests.
    await sleep(600);
    await tap(page, controls.play);
    await waitForState(page, 'the options after turning back', showing('ChooseOptionPanel'));
    await page.goBack();
    await waitForState(page, 'the start screen', only('StartPanel'));
  });

  await t.test('a browser killed right after a save comes back with that save or the one before', async () => {
    await tap(page, controls.play);
    await waitForState(page, 'the options', showing('ChooseOptionPanel'));
    await tap(page, controls.join);
    await waitForState(page, 'the deal button', (s) => s.dealButton === true);
    await tap(page, controls.deal);
    let state = await waitForState(page, 'the betting panel', (s) => s.bettingPanel, 120);
    const before = state.stored;
    await tap(page, controls.follow);
    // Following saves the balance; raising would too, so a free check is raised instead.
    state = await waitForState(page, 'the save', (s) => !s.bettingPanel || s.stored !== before, 10);
    if (state.stored === before) {
      state = await waitForState(page, 'the panel again', (s) => s.bettingPanel || s.dealButton, 120);
      assert.ok(state.bettingPanel, 'no second turn to save on');
      await dragSlider(page, 60);
      await tap(page, controls.raise);
      state = await waitForState(page, 'the save', (s) => s.stored !== before, 10);
    }
    const last = state.stored;
    errors.push(...page.errors);
    browser.process().kill('SIGKILL');
    await new Promise((done) => (browser.process().exitCode !== null ? done() : browser.process().once('exit', done)));
    browser = await launch(profile, guard);
    page = await phonePage(browser);
    await page.goto(url + query);
    state = await waitForState(page, 'the start screen after the kill', only('StartPanel'));
    t.diagnostic(`saved ${before} then ${last}; came back with ${state.balance}`);
    assert.ok(state.balance === last || state.balance === before,
              `came back with ${state.balance}, neither the last save ${last} nor the one before ${before}`);
  });

  await t.test('analytics lines are kept in the browser and download as a file', async () => {
    const file = await page.evaluate(async () => {
      const response = await fetch('analytics.jsonl');
      return { type: response.headers.get('Content-Disposition'), text: await response.text() };
    });
    assert.match(file.type, /attachment; filename="analytics.jsonl"/);
    const lines = file.text.trim().split('\n').map((line) => JSON.parse(line));
    assert.ok(lines.some((hit) => hit.category === 'Track' && hit.action === 'firstOpen'), file.text);
    assert.ok(lines.some((hit) => hit.action === 'Game Count:1'), file.text);
  });

  await t.test('after the first visit the game starts offline', async () => {
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 30_000 });
    const closed = new Promise((done) => server.close(done));
    server.closeAllConnections();
    await closed;
    await closePage();
    await open();
    await shot('8-offline');
  });

  await t.test('a new build served replaces the offline copy', async () => {
    const next = join(profile, 'next-site');
    await cp(site, next, { recursive: true });
    const rewrite = async (name, change) => {
      const text = change(await readFile(join(next, name), 'utf8'));
      await writeFile(join(next, name), text);
      await writeFile(join(next, name + '.gz'), gzipSync(text));
    };
    await rewrite('page.js', (text) => text + '// the next build\n');
    await rewrite('sw.js', (text) => text.replace(/const BUILD = '[^']*'/, "const BUILD = 'next'"));
    server = await serveSite(next, '127.0.0.1', port);
    await page.reload();
    await page.waitForFunction(async () => (await caches.keys()).join() === 'poker-next', { timeout: 30_000 });
    await closePage();
    await open();
    const served = await page.evaluate(async () => (await fetch('page.js')).text());
    assert.match(served, /the next build/);
  });

  await t.test('no console error, no request of the page beyond loopback', async () => {
    await closePage();
    assert.deepEqual(errors, []);
    assert.deepEqual(guard.pageRequests, []);
    if (guard.hosts.length) t.diagnostic(`chromium's own requests, refused: ${guard.hosts.join(', ')}`);
  });
});

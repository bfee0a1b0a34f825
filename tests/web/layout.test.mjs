// The web app's layout on the phones and the tablet players hold, measured from the game's own
// layout (PokerLayout, as the page exports it): on every screen a player reaches, each text is
// drawn at 12 CSS px or more and what a player reads to play (names, stacks, amounts, button
// captions) at 14, each control takes taps over 44 × 44 CSS px, 8 or more from the next; and a
// press one pixel inside each edge of a betting control holds that control and nothing else.
// Screenshots of every screen at every size go to POKER_WEB_SHOTS (build-web/test-shots).
import assert from 'node:assert/strict';
import { mkdir, rm } from 'node:fs/promises';
import { dirname, join, resolve } from 'node:path';
import test from 'node:test';
import { fileURLToPath } from 'node:url';

import {
  control, controls, gameState, landscape, launch, layout, newProfile, phonePage, serveSite, sleep, startGuard, tap,
  waitForState,
} from './phone.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const site = resolve(process.env.POKER_SITE || join(root, 'build-web/site'));
const shots = resolve(process.env.POKER_WEB_SHOTS || join(root, 'build-web/test-shots'));
const query = '?seed=5&ad-auto-close=1&store-package-id=vn.example.poker';

const sizes = [
  { what: '740x360', viewport: { ...landscape, width: 740, height: 360, deviceScaleFactor: 3 } },
  { what: '915x412', viewport: landscape },
  { what: '1024x768', viewport: { ...landscape, width: 1024, height: 768, deviceScaleFactor: 2 } },
];

const leastText = 12, leastReadText = 14, leastTap = 44, leastGap = 8;
// What a player reads to play: names, stacks, amounts and the captions of buttons (not key caps).
const readNames = ['Name', 'Money', 'MoneyTotal', 'ResultLine', 'HumanHand', 'FollowValue', 'RaiseValue',
                   'MoneyPlayer', 'ScoreBet', 'NumberPlayer', 'TxtAppName'];
function readToPlay(path, buttons) {
  const name = path.split('/').pop();
  if (name === 'KeyCap') return false;
  if (name.startsWith('Option') || readNames.includes(name)) return true;
  return buttons.some((button) => path.startsWith(button + '/'));
}

const showing = (name) => (state) => (state.panels || []).includes(name);
const gap = (a, b) => Math.max(b.x - (a.x + a.w), a.x - (b.x + b.w), b.y - (a.y + a.h), a.y - (b.y + b.h));

test('the layout on phones and a tablet', { timeout: 20 * 60_000 }, async (t) => {
  await mkdir(shots, { recursive: true });
  const guard = await startGuard();
  const server = await serveSite(site, '127.0.0.1', 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = await newProfile();
  const browser = await launch(profile, guard);
  t.after(async () => {
    await browser.close().catch(() => {});
    const closed = new Promise((done) => server.close(done));
    server.closeAllConnections();
    await closed;
    guard.server.close();
    await rm(profile, { recursive: true, force: true });
  });

  for (const size of sizes) {
    await t.test(`every screen at ${size.what}`, async () => {
      const page = await phonePage(browser, size.viewport);
      await page.goto(url + query);
      await waitForState(page, 'the start screen', (s) => JSON.stringify(s.panels) === '["StartPanel"]');
      const failures = [];
      // Measures the screen as it is now, and keeps its picture.
      const measure = async (screen) => {
        await sleep(600); // transitions and a pop-in come to rest
        await page.screenshot({ path: join(shots, `layout-${size.what}-${screen}.png`) });
        const { texts, controls: taps } = await layout(page);
        const buttons = taps.map((c) => c.path);
        for (const text of texts) {
          const least = readToPlay(text.path, buttons) ? leastReadText : leastText;
          if (text.size + 0.01 < least)
            failures.push(`${screen}: ${text.path} "${text.text}" is drawn at ${text.size.toFixed(1)} CSS px`);
        }
        taps.forEach((c, i) => {
          if (Math.min(c.w, c.h) < leastTap)
            failures.push(`${screen}: ${c.path} takes taps over ${c.w.toFixed(1)} × ${c.h.toFixed(1)} CSS px`);
          for (const other of taps.slice(0, i))
            if (gap(c, other) < leastGap)
              failures.push(`${screen}: ${c.path} is ${gap(c, other).toFixed(1)} CSS px from ${other.path}`);
        });
        assert.ok(texts.length > 0 && taps.length > 0, `${screen} shows nothing`);
      };

      await measure('start');
      await tap(page, controls.guide);
      await waitForState(page, 'the guide', showing('GuidePanel'));
      await measure('guide');
      await tap(page, controls.closeGuide);
      await waitForState(page, 'the start screen', (s) => !showing('Overlay')(s));
      await tap(page, controls.play);
      await waitForState(page, 'the options', showing('ChooseOptionPanel'));
      await measure('options');
      await tap(page, controls.join);
      let state = await waitForState(page, 'the deal button', (s) => s.dealButton === true);
      await measure('table');
      await tap(page, controls.deal);
      state = await waitForState(page, 'the betting panel', (s) => s.bettingPanel, 120);
      await measure('betting');

      // A press one pixel inside each edge of each betting control holds that control and no
      // other; lifted off it, on the panel's backdrop, it does nothing.
      const panel = await control(page, controls.fold);
      for (const name of [controls.fold, controls.follow, controls.raise, controls.allIn, controls.slider]) {
        const c = await control(page, name);
        const edges = [[c.x + 1, c.y + c.h / 2], [c.x + c.w - 1, c.y + c.h / 2], [c.x + c.w / 2, c.y + 1],
                       [c.x + c.w / 2, c.y + c.h - 1]];
        for (const [x, y] of edges) {
          await page.touchscreen.touchStart(x, y);
          await sleep(100);
          const held = (await layout(page)).pressed;
          if (!held.endsWith(name)) failures.push(`a press at ${x.toFixed(1)},${y.toFixed(1)} inside ${name} holds "${held}"`);
          // A held knob would follow the finger: it is lifted where it was put down.
          if (name !== controls.slider) await page.touchscreen.touchMove(panel.x + panel.w / 2, panel.y - 4);
          await page.touchscreen.touchEnd();
          await sleep(100);
        }
        state = await gameState(page);
        assert.ok(state.bettingPanel, `a press on ${name} lifted elsewhere acted`);
      }
      assert.ok(Math.abs((await gameState(page)).slider - 0.1) < 1e-6, 'a press on the knob moved the slider');

      // Followed to the hand's end.
      for (;;) {
        state = await waitForState(page, 'the panel or the hand\'s end',
                                   (s) => s.bettingPanel || s.dealButton || showing('MoneyVideoPanel')(s), 180);
        if (!state.bettingPanel) break;
        await tap(page, controls.follow);
        await waitForState(page, 'the panel to close', (s) => !s.bettingPanel);
      }
      await measure('paid-out');
      if (state.dealButton) {
        await tap(page, controls.pause);
        await waitForState(page, 'the pause panel', showing('PausedPanel'));
        await measure('pause');
        await tap(page, controls.history);
        await waitForState(page, 'the history', showing('HistoryPanel'));
        await measure('history');
        // The hand just played opens from its line, and the statistics from the pause panel.
        await tap(page, controls.newestHand);
        await waitForState(page, "the hand's page", showing('HandPanel'));
        await measure('hand');
        await tap(page, controls.backToHistory);
        await waitForState(page, 'the history again', (s) => showing('HistoryPanel')(s) && !showing('HandPanel')(s));
        await tap(page, controls.closeHistory);
        await waitForState(page, 'the pause panel again', (s) => !showing('HistoryPanel')(s) && showing('PausedPanel')(s));
        await tap(page, controls.statistics);
        await waitForState(page, 'the statistics', showing('StatsPanel'));
        await measure('statistics');
      }
      await page.close();
      assert.deepEqual(failures, []);
    });
  }
});

// The web app's leaderboard on the game's own ranking service, end to end: poker-server on a free
// loopback port with its own data directory and the page's origin allowed, the page told of it in
// its address. A hand's report reaches the service; the browser goes offline and a second hand's
// report waits in the page's storage; back online it arrives, and the service and "Xếp hạng" rank the
// player's best first.
//
//   node --test tests/web     after scripts/web-build.sh and a native build (POKER_SERVER names
//                             another poker-server)
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdir, mkdtemp, rm } from 'node:fs/promises';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import test from 'node:test';
import { fileURLToPath } from 'node:url';

import {
  controls, gameState, launch, newProfile, phonePage, serveSite, sleep, startGuard, tap, waitForState,
} from './phone.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const site = resolve(process.env.POKER_SITE || join(root, 'build-web/site'));
const serverProgram = resolve(process.env.POKER_SERVER || join(root, 'build/server/poker-server'));
const shots = resolve(process.env.POKER_WEB_SHOTS || join(root, 'build-web/test-shots'));

const leaderboardButton = 'StartPanel/Leaderboard';
const { play, join: join_, deal, fold, pause, home } = controls;

const freePort = () => new Promise((done) => {
  const probe = createServer().listen(0, '127.0.0.1', () => {
    const { port } = probe.address();
    probe.close(() => done(port));
  });
});

const showing = (name) => (state) => (state.panels || []).includes(name);
const boardShown = (state) => (state.leaderboard || []).length > 0 && state.leaderboard[0] !== 'Đang tải…';

test('the web app ranks its best score on the ranking service', { timeout: 10 * 60_000 }, async (t) => {
  const guard = await startGuard();
  const siteServer = await serveSite(site, '127.0.0.1', 0);
  const origin = `http://127.0.0.1:${siteServer.address().port}`;
  const port = await freePort();
  const boards = await mkdtemp(join(tmpdir(), 'poker-boards-'));
  const service = spawn(serverProgram, ['--listen', `127.0.0.1:${port}`, '--data-dir', boards, '--allow-origin', origin],
                        { stdio: ['ignore', 'inherit', 'inherit'] });
  const boardUrl = `http://127.0.0.1:${port}/v1/boards/HighScore`;
  const board = async () => (await fetch(boardUrl)).json();
  for (let i = 0; ; ++i) {
    try {
      await board();
      break;
    } catch (error) {
      if (i > 200) throw new Error(`poker-server did not answer on port ${port}: ${error}`);
      await sleep(50);
    }
  }
  const profile = await newProfile();
  const browser = await launch(profile, guard);
  t.after(async () => {
    await browser.close().catch(() => {});
    service.kill('SIGKILL');
    siteServer.closeAllConnections();
    siteServer.close();
    guard.server.close();
    await rm(profile, { recursive: true, force: true });
    await rm(boards, { recursive: true, force: true });
  });

  const page = await phonePage(browser);
  await page.goto(`${origin}/?seed=11&sign-in=accept&leaderboard-server=${encodeURIComponent(`http://127.0.0.1:${port}`)}`);
  await waitForState(page, 'the start screen', (s) => JSON.stringify(s.panels) === '["StartPanel"]');
  const reported = (score) => page.lines.some((line) => line.includes(`Ranking: ${score} reported to HighScore`));

  // One hand, folded at the human's first turn; the seat's money after it.
  const foldAHand = async () => {
    let state = await gameState(page);
    const hand = state.hand;
    await tap(page, deal);
    await waitForState(page, 'the hand to begin', (s) => s.dealButton === false && s.hand > hand);
    state = await waitForState(page, 'the betting panel or the payout', (s) => s.bettingPanel || s.dealButton, 180);
    if (state.bettingPanel) await tap(page, fold);
    state = await waitForState(page, 'the payout', (s) => s.dealButton, 180);
    return state.money;
  };

  await t.test('"Xếp hạng" signs in and opens the shared board', async () => {
    await tap(page, leaderboardButton);
    const state = await waitForState(page, 'the shared board', boardShown);
    assert.deepEqual(state.leaderboard, ['Chưa có điểm nào']);
    await page.goBack();
    await waitForState(page, 'the board to close', (s) => !(s.screens || []).includes('LeaderboardScreen'));
  });

  let first, second;
  await t.test('a hand\'s score reaches the service', async () => {
    await tap(page, play);
    await waitForState(page, 'the options', showing('ChooseOptionPanel'));
    await tap(page, join_);
    await waitForState(page, 'the deal button', (s) => s.dealButton === true);
    first = await foldAHand();
    for (let i = 0; !reported(first); ++i) {
      assert.ok(i < 600, `the report of ${first} never reached the service: ${page.lines.slice(-5).join(' | ')}`);
      await sleep(50);
    }
  });

  await t.test('offline, the next score waits; back online, it arrives', async () => {
    await page.setOfflineMode(true);
    second = await foldAHand();
    for (let i = 0; !page.lines.some((line) => line.includes('Ranking: the service did not take the report')); ++i) {
      assert.ok(i < 600, 'the report made offline did not fail');
      await sleep(50);
    }
    assert.ok(!reported(second) || second === first, 'reported while offline');
    await page.setOfflineMode(false);
    for (let i = 0; !reported(second); ++i) {
      assert.ok(i < 1200, `the waiting report of ${second} never reached the service`);
      await sleep(50);
    }
  });

  await t.test('the best score is ranked first, on the service and in "Xếp hạng"', async () => {
    const best = Math.max(first, second);
    const { entries } = await board();
    assert.equal(entries.length, 1);
    assert.equal(entries[0].rank, 1);
    assert.equal(entries[0].score, best);
    await tap(page, pause);
    await waitForState(page, 'the pause panel', showing('PausedPanel'));
    await tap(page, home);
    await waitForState(page, 'the start screen', (s) => JSON.stringify(s.panels) === '["StartPanel"]');
    await tap(page, leaderboardButton);
    const state = await waitForState(page, 'the shared board', boardShown);
    await mkdir(shots, { recursive: true });
    await page.screenshot({ path: join(shots, 'ranked.png') });
    assert.match(state.leaderboard[0], /^1\. {2}Người chơi {2}\$ .*\(bạn\)$/);
    // The browser itself reports each request it refused while offline.
    assert.deepEqual(page.errors.filter((line) => !line.includes('net::ERR_INTERNET_DISCONNECTED')), []);
    assert.deepEqual(guard.pageRequests, []);
  });
});

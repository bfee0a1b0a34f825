// The web app's figures in Debian's headless chromium, beside the desktop window's measured in the
// same run (bench/window_perf.py, when a poker binary is given):
// - bytes a phone downloads at its first visit: everything the site's server sent (headers and
//   gzipped bodies), the service worker's copy included, until the page is idle on its start screen;
// - navigation to the first drawn frame (the game's log line "Window: first frame shown"), first
//   visits on fresh profiles and later ones served from the offline copy;
// - CPU of the page (chromium's whole process tree: browser, page, GPU process; utime + stime from
//   /proc) idle at the table and while six seats play, with SDL's software renderer and with WebGL;
// - the wasm heap's peak (its memory never shrinks, so its size at the end).
//
//   node bench/web_perf.mjs [PATH_OF_POKER] [--runs N] [--idle SECONDS] [--hand SECONDS]
//
// Needs the site (scripts/web-build.sh; POKER_SITE names another site folder, as for tests/web) and
// tests/web's npm packages (scripts/web-test.sh installs them). Starts its own server, guard and
// browsers, and ends each.
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { rm } from 'node:fs/promises';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import {
  controls, launch, newProfile, phonePage, serveSite, sleep, startGuard, tap, waitForState,
} from '../tests/web/phone.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const site = resolve(process.env.POKER_SITE || join(root, 'build-web/site'));
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 ? Number(args.splice(at, 2)[1]) : fallback;
};
const runs = option('--runs', 5);
const idleSeconds = option('--idle', 30);
const handSeconds = option('--hand', 60);
const poker = args[0];

const ticks = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));

// CPU seconds of `pid` and every process under it.
function treeCpu(pid) {
  const children = new Map();
  const cpu = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const fields = readFileSync(`/proc/${name}/stat`, 'utf8').split(') ')[1].split(' ');
      const parent = Number(fields[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(name));
      cpu.set(Number(name), (Number(fields[11]) + Number(fields[12])) / ticks);
    } catch {
      // gone meanwhile
    }
  }
  let total = 0;
  for (const stack = [pid]; stack.length;) {
    const at = stack.pop();
    total += cpu.get(at) || 0;
    stack.push(...(children.get(at) || []));
  }
  return total;
}

async function cpuPercent(pid, seconds, during) {
  const before = treeCpu(pid), start = performance.now();
  if (during) await during(start + seconds * 1000);
  else await sleep(seconds * 1000);
  return (100 * (treeCpu(pid) - before)) / ((performance.now() - start) / 1000);
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// A server whose every byte sent is counted.
async function countedServer() {
  const server = await serveSite(site, '127.0.0.1', 0);
  const sockets = new Set();
  server.on('connection', (socket) => sockets.add(socket));
  server.sent = () => [...sockets].reduce((sum, socket) => sum + socket.bytesWritten, 0);
  return server;
}

async function firstFrameMs(page) {
  await page.waitForFunction(() => window.firstFrameAt !== undefined, { timeout: 30_000 });
  return page.evaluate(() => window.firstFrameAt);
}

// The moment the game logs its first frame, on the page's own clock (0 is the navigation).
async function timedPage(browser) {
  const page = await phonePage(browser);
  await page.evaluateOnNewDocument(() => {
    const log = console.log;
    console.log = (...parts) => {
      if (window.firstFrameAt === undefined && String(parts[0]).includes('Window: first frame shown'))
        window.firstFrameAt = performance.now();
      log(...parts);
    };
  });
  return page;
}

async function firstVisits(guard) {
  const bytes = [], cold = [], warm = [];
  for (let i = 0; i < runs; ++i) {
    const server = await countedServer();
    const url = `http://127.0.0.1:${server.address().port}/?seed=11`;
    const profile = await newProfile();
    const browser = await launch(profile, guard);
    let page = await timedPage(browser);
    await page.goto(url);
    cold.push(await firstFrameMs(page));
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 30_000 });
    await sleep(2000); // the worker's copy is complete
    bytes.push(server.sent());
    await page.close();
    page = await timedPage(browser);
    await page.goto(url);
    warm.push(await firstFrameMs(page));
    await browser.close();
    server.closeAllConnections();
    server.close();
    await rm(profile, { recursive: true, force: true });
  }
  return { bytes: median(bytes), cold, warm };
}

async function pageCpu(guard, renderer) {
  const server = await countedServer();
  const profile = await newProfile();
  const browser = await launch(profile, guard);
  const page = await phonePage(browser);
  await page.goto(`http://127.0.0.1:${server.address().port}/?seed=11&renderer=${renderer}`);
  await waitForState(page, 'the start screen', (s) => (s.panels || []).includes('StartPanel'));
  const pid = browser.process().pid;
  await tap(page, controls.play);
  await sleep(1000);
  await tap(page, controls.join);
  await waitForState(page, 'the deal button', (s) => s.dealButton === true);
  await sleep(2000);
  const idle = await cpuPercent(pid, idleSeconds);
  let hands = 0;
  const hand = await cpuPercent(pid, handSeconds, async (until) => {
    while (performance.now() < until) {
      const state = await waitForState(page, 'a turn or the deal', (s) => s.bettingPanel || s.dealButton, 120);
      if (state.dealButton) {
        await sleep(1500);
        await tap(page, controls.deal);
        ++hands;
      } else {
        await tap(page, controls.follow);
      }
      await sleep(1000);
    }
  });
  const heap = await page.evaluate(() => Module.HEAP8.length);
  const log = page.lines.find((line) => line.startsWith('Window: renderer'));
  await browser.close();
  server.closeAllConnections();
  server.close();
  await rm(profile, { recursive: true, force: true });
  return { idle, hand, hands, heap, log };
}

const guard = await startGuard();
try {
  const visits = await firstVisits(guard);
  console.log(`first visit: ${(visits.bytes / 1024).toFixed(0)} KB sent by the server (median of ${runs})`);
  console.log(`navigation to first frame, first visit: median ${median(visits.cold).toFixed(0)} ms ` +
              `(${visits.cold.map((ms) => ms.toFixed(0)).join(', ')})`);
  console.log(`navigation to first frame, from the offline copy: median ${median(visits.warm).toFixed(0)} ms ` +
              `(${visits.warm.map((ms) => ms.toFixed(0)).join(', ')})`);
  for (const renderer of ['software', 'gpu']) {
    const cpu = await pageCpu(guard, renderer);
    console.log(`${renderer} (${cpu.log}): table idle ${idleSeconds} s ${cpu.idle.toFixed(2)} % of a core; ` +
                `six seats for ${handSeconds} s ${cpu.hand.toFixed(1)} % (${cpu.hands} deals); ` +
                `wasm heap ${(cpu.heap / 1048576).toFixed(0)} MB`);
  }
  if (guard.pageRequests.length) console.log(`the page's requests beyond loopback: ${guard.pageRequests.join(', ')}`);
  if (guard.hosts.length) console.log(`refused beyond loopback: ${guard.hosts.join(', ')}`);
  if (poker) {
    console.log('the desktop window in the same run (bench/window_perf.py):');
    console.log(execFileSync('python3', [join(root, 'bench/window_perf.py'), poker, '--runs', '3', '--idle',
                                         String(idleSeconds), '--hand', String(handSeconds)], { encoding: 'utf8' }));
  }
} finally {
  guard.server.close();
}

// The web app's figures in Debian's headless chromium, for this build's site and any others named,
// each measured in turn in the same run over several rounds (and beside the desktop window's, by
// bench/window_perf.py, when a poker binary is given):
// - bytes a phone downloads at its first visit: everything the site's server sent (headers and
//   gzipped bodies), the service worker's copy included, until the page is idle on its start screen;
// - navigation to the first drawn frame (the game's log line "Window: first frame shown"), first
//   visits on fresh profiles and later ones served from the offline copy;
// - CPU of the page (chromium's whole process tree: browser, page, GPU process; utime + stime from
//   /proc) idle at the table, and over whole six-seat hands, per second and per hand, with SDL's
//   software renderer and with WebGL, and with each of chromium's compositors (`swiftshader`, an
//   emulated GPU that redraws the whole canvas at every changed frame, and `software`, the CPU
//   compositor chromium uses without a GPU, closer to a phone's cost of compositing);
// - the wasm heap's peak (its memory never shrinks, so its size at the end).
//
//   node bench/web_perf.mjs [PATH_OF_POKER] [--against SITE]... [--rounds N] [--runs N] [--idle SECONDS]
//                           [--hand SECONDS] [--renderers software,gpu]
//                           [--compositors swiftshader,software]
//
// The hands are played as a player who calls everything would: "Theo" at each turn and "Chia bài"
// as soon as it is up, a tap a second; they start at a deal and end at the first deal button after
// --hand seconds, so every figure is over whole hands. A player out of money takes the gift.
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
  compositorArgs, controls, gameState, launch, newProfile, phonePage, serveSite, sleep, startGuard, tap, waitForState,
} from '../tests/web/phone.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 ? args.splice(at, 2)[1] : fallback;
};
const against = [];
for (let other; (other = option('--against'));) against.push(resolve(other));
const sites = [...against, resolve(process.env.POKER_SITE || join(root, 'build-web/site'))];
const rounds = Number(option('--rounds', 3));
const runs = Number(option('--runs', 3));
const idleSeconds = Number(option('--idle', 30));
const handSeconds = Number(option('--hand', 60));
const renderers = option('--renderers', 'software,gpu').split(',');
const compositors = option('--compositors', 'swiftshader,software').split(',');
for (const compositor of compositors) {
  if (!(compositor in compositorArgs)) throw new Error(`unknown compositor ${compositor}`);
}
// Each CPU figure is for a renderer and a compositor.
const setups = renderers.flatMap((renderer) => compositors.map((compositor) => ({ renderer, compositor })));
const setupName = ({ renderer, compositor }) => `${renderer}, ${compositor} compositor`;
const poker = args[0];

const ticks = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));

// CPU seconds of `pid` and every process under it: in all, and the page's (chromium's renderer
// process: the game's wasm, its JavaScript and the canvas) and the GPU process's (compositing the
// page, with SwiftShader here; a phone's GPU does that work).
function treeCpu(pid) {
  const children = new Map();
  const processes = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const fields = readFileSync(`/proc/${name}/stat`, 'utf8').split(') ')[1].split(' ');
      const parent = Number(fields[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(name));
      const type = (readFileSync(`/proc/${name}/cmdline`, 'utf8').match(/--type=([a-z-]+)/) || [])[1];
      processes.set(Number(name), { cpu: (Number(fields[11]) + Number(fields[12])) / ticks, type });
    } catch {
      // gone meanwhile
    }
  }
  const total = { all: 0, page: 0, gpu: 0 };
  for (const stack = [pid]; stack.length;) {
    const id = stack.pop(), at = processes.get(id);
    if (at) {
      total.all += at.cpu;
      if (at.type === 'renderer') total.page += at.cpu;
      if (at.type === 'gpu-process') total.gpu += at.cpu;
    }
    stack.push(...(children.get(id) || []));
  }
  return total;
}
const cpuSince = (pid, before) => {
  const now = treeCpu(pid);
  return { all: now.all - before.all, page: now.page - before.page, gpu: now.gpu - before.gpu };
};

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
// "median (lowest–highest)" of `values`, each shown by `show`.
const spread = (values, show) =>
  values.length > 1 ? `${show(median(values))} (${show(Math.min(...values))}–${show(Math.max(...values))})`
                    : show(values[0]);

// A server for `site` whose every byte sent is counted.
async function countedServer(site) {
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

async function firstVisits(site, guard) {
  const bytes = [], cold = [], warm = [];
  for (let i = 0; i < runs; ++i) {
    const server = await countedServer(site);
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

// Where a site from before the page exported the game's layout (PokerLayout) put the controls the
// bench taps, in its layout units: 10 to the height of a logical screen between 4:3 and 16:9 that
// the page letterboxes, the origin at the centre, y up.
const placesBeforeLayout = {
  play: [0, -0.6], join: [1.6, -2.55], deal: [-6.0, -4.3], follow: [5.9, -4.12], declineVideo: [-1.6, -1.3],
  closeDonation: [0, -1.1],
};

// Taps the control the bench calls `name` (a key of `controls`) on the page's site.
async function tapControl(page, name) {
  if (await page.evaluate(() => typeof Module._PokerLayout === 'function')) return tap(page, controls[name]);
  const [x, y] = placesBeforeLayout[name];
  const { width, height } = await page.evaluate(() => ({ width: innerWidth, height: innerHeight }));
  const shape = Math.min(Math.max(width / height, 4 / 3), 16 / 9);
  const unit = (width / height < shape ? width / shape : height) / 10;
  await page.touchscreen.tap(width / 2 + x * unit, height / 2 - y * unit);
}

// Plays whole hands from a deal until the first deal button after `seconds`, and returns the CPU
// seconds they cost, their length and how many they were.
async function playHands(page, pid, seconds) {
  let state = await waitForState(page, 'the deal button', (s) => s.dealButton === true);
  const before = treeCpu(pid), start = performance.now(), firstHand = state.hand;
  for (;;) {
    if (state.dealButton) {
      if (performance.now() - start >= seconds * 1000) break;
      await tapControl(page, 'deal');
    } else if (state.bettingPanel) {
      await tapControl(page, 'follow');
    } else if (state.panels.includes('MoneyVideoPanel')) {
      await tapControl(page, 'declineVideo');
    } else if (state.panels.includes('MoneyDonatePanel')) {
      await tapControl(page, 'closeDonation');
    }
    await sleep(1000);
    state = await gameState(page);
  }
  return { cpu: cpuSince(pid, before), seconds: (performance.now() - start) / 1000, hands: state.hand - firstHand };
}

async function pageCpu(site, guard, { renderer, compositor }) {
  const server = await countedServer(site);
  const profile = await newProfile();
  const browser = await launch(profile, guard, compositor);
  const page = await phonePage(browser);
  // Simulated ads, where a site has them by default, never fill: no video stands between hands.
  await page.goto(`http://127.0.0.1:${server.address().port}/?seed=11&ad-fill-rate=0&renderer=${renderer}`);
  await waitForState(page, 'the start screen', (s) => (s.panels || []).includes('StartPanel'));
  const pid = browser.process().pid;
  await tapControl(page, 'play');
  await sleep(1000);
  await tapControl(page, 'join');
  await waitForState(page, 'the deal button', (s) => s.dealButton === true);
  await sleep(2000);
  const idleBefore = treeCpu(pid);
  await sleep(idleSeconds * 1000);
  const idle = (100 * cpuSince(pid, idleBefore).all) / idleSeconds;
  const hands = await playHands(page, pid, handSeconds);
  const heap = await page.evaluate(() => Module.HEAP8.length);
  const log = page.lines.find((line) => line.startsWith('Window: renderer'));
  await browser.close();
  server.closeAllConnections();
  server.close();
  await rm(profile, { recursive: true, force: true });
  return { idle, ...hands, heap, log };
}

const guard = await startGuard();
try {
  const figures = new Map(sites.map((site) => [site, { visits: [], cpu: new Map(setups.map((s) => [setupName(s), []])) }]));
  for (let round = 1; round <= rounds; ++round) {
    for (const site of sites) {
      const kept = figures.get(site);
      kept.visits.push(await firstVisits(site, guard));
      for (const setup of setups) {
        const cpu = await pageCpu(site, guard, setup);
        kept.cpu.get(setupName(setup)).push(cpu);
        console.log(`round ${round}, ${site}, ${setupName(setup)}: idle ${cpu.idle.toFixed(2)} %, ` +
                    `${cpu.hands} hands in ${cpu.seconds.toFixed(0)} s, ${(100 * cpu.cpu.all / cpu.seconds).toFixed(1)} % ` +
                    `(page ${(100 * cpu.cpu.page / cpu.seconds).toFixed(1)}, GPU process ` +
                    `${(100 * cpu.cpu.gpu / cpu.seconds).toFixed(1)}), ${(cpu.cpu.all / cpu.hands).toFixed(2)} CPU-s a hand`);
      }
    }
  }
  const ms = (value) => value.toFixed(0);
  for (const [site, kept] of figures) {
    console.log(`\n${site}, ${rounds} round(s), each figure's median (lowest–highest) over them:`);
    console.log(`  first visit: ${spread(kept.visits.map((v) => v.bytes / 1024), ms)} KB sent by the server`);
    console.log(`  navigation to first frame: first visit ${spread(kept.visits.flatMap((v) => v.cold), ms)} ms, ` +
                `from the offline copy ${spread(kept.visits.flatMap((v) => v.warm), ms)} ms`);
    for (const [setup, cpus] of kept.cpu) {
      const log = cpus[0].log;
      const percent = (value) => `${value.toFixed(1)} %`;
      console.log(`  ${setup} (${log}): table idle ${idleSeconds} s ${spread(cpus.map((c) => c.idle), (v) => v.toFixed(2))} % ` +
                  `of a core; whole hands over at least ${handSeconds} s ` +
                  `${spread(cpus.map((c) => (100 * c.cpu.all) / c.seconds), percent)} of a core (the page ` +
                  `${spread(cpus.map((c) => (100 * c.cpu.page) / c.seconds), percent)}, the GPU process ` +
                  `${spread(cpus.map((c) => (100 * c.cpu.gpu) / c.seconds), percent)}), ` +
                  `${spread(cpus.map((c) => c.cpu.all / c.hands), (v) => v.toFixed(2))} CPU-s a hand ` +
                  `(${cpus.map((c) => c.hands).join(', ')} hands); wasm heap ` +
                  `${spread(cpus.map((c) => c.heap / 1048576), ms)} MB`);
    }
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

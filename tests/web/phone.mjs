// Debian's chromium as a phone for the web app: headless, a landscape phone's screen with touch,
// and no way out but loopback. Shared by the end-to-end test and bench/web_perf.mjs.
import { createServer } from 'node:http';
import { mkdtemp } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

export { serveSite } from '../../scripts/web-serve.mjs';

// Debian's chromium itself, not its /usr/bin wrapper: that one gives it Google's API keys and
// turns on extension updates, and chromium would then call home.
export const chromium = process.env.CHROMIUM || '/usr/lib/chromium/chromium';

// A phone held sideways: 915 × 412 CSS pixels at 2.625 device pixels each, with touch.
export const landscape = { width: 915, height: 412, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true,
                           isLandscape: true };
export const portrait = { ...landscape, width: 412, height: 915, isLandscape: false };

// Every address but loopback resolves to nothing, and what still tries to leave goes to `guard`
// (a proxy that answers nothing and remembers the host). Chromium's own background traffic is off,
// as far as its flags go.
function chromiumArgs(guard, compositor) {
  return [
    '--no-sandbox', // as root, as CI runs
    '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
    `--proxy-server=http://127.0.0.1:${guard.port}`,
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-pings',
    '--disable-domain-reliability', '--no-default-browser-check',
    // What chromium fetches by itself even so: the network time, component updates and the
    // account's sign-in state, pointed at a loopback port that answers nothing.
    '--disable-features=NetworkTimeServiceQuerying', '--component-updater=url-source=http://127.0.0.1:9/',
    '--gaia-url=http://127.0.0.1:9/', '--google-apis-url=http://127.0.0.1:9/', '--lso-url=http://127.0.0.1:9/',
    // As on a phone, sound only after a tap.
    '--autoplay-policy=user-gesture-required',
    // WebGL on the CPU, for the renderer figures; the game itself draws with SDL's software renderer.
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    ...compositorArgs[compositor],
  ];
}

// How chromium puts the page on the screen: with `swiftshader` it composites on an emulated GPU
// (on the CPU, whole frames); with `software` it composites on the CPU as it does without a GPU,
// and the 2D canvas is drawn there too.
export const compositorArgs = {
  swiftshader: [],
  software: ['--disable-gpu-compositing', '--disable-accelerated-2d-canvas'],
};

// A proxy that lets nothing through: chromium sends it every request for a host other than
// loopback (which it reaches directly), the page's and chromium's own alike, and each one's host is
// kept in `hosts`. What the page itself asked for beyond loopback is kept in `pageRequests` as well
// (launch watches every page and service worker), so a test can tell the two apart: chromium calls
// home by itself now and then whatever its flags say, and is refused all the same.
export function startGuard() {
  const hosts = [];
  const server = createServer((request, response) => {
    hosts.push(request.headers.host || request.url);
    response.writeHead(403).end();
  });
  server.on('connect', (request, socket) => {
    hosts.push(request.url);
    socket.end('HTTP/1.1 403 Forbidden\r\n\r\n');
  });
  return new Promise((done) => server.listen(0, '127.0.0.1', () => done({ server, hosts, pageRequests: [],
                                                                        port: server.address().port })));
}

// Whether `url` leaves this machine: a network scheme to a host outside loopback.
function beyondLoopback(url) {
  const { protocol, hostname } = new URL(url);
  if (!['http:', 'https:', 'ws:', 'wss:'].includes(protocol)) return false;
  return !(hostname === 'localhost' || hostname === '[::1]' || /^127\.\d+\.\d+\.\d+$/.test(hostname));
}

// Keeps in `kept` each request beyond loopback that the page or service worker of `target` makes,
// as the browser's tools see it. A target that cannot be watched is kept as a failure too.
async function watchRequests(target, kept) {
  const keep = (url) => beyondLoopback(url) && kept.push(url);
  try {
    if (target.type() === 'page') {
      (await target.page())?.on('request', (request) => keep(request.url()));
    } else if (target.type() === 'service_worker') {
      const worker = await target.worker();
      worker.client.on('Network.requestWillBeSent', (event) => keep(event.request.url));
      await worker.client.send('Network.enable');
    }
  } catch (error) {
    // A page closed or a worker stopped before it was watched made no request.
    if (!/closed|detached/i.test(String(error))) kept.push(`${target.url()} not watched: ${error}`);
  }
}

export async function newProfile() {
  return mkdtemp(join(tmpdir(), 'poker-chromium-'));
}

export async function launch(profile, guard, compositor = 'swiftshader') {
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, userDataDir: profile,
                                           args: chromiumArgs(guard, compositor), protocolTimeout: 120_000 });
  browser.on('targetcreated', (target) => watchRequests(target, guard.pageRequests));
  for (const target of browser.targets()) watchRequests(target, guard.pageRequests);
  return browser;
}

// Chromium's own notice that a touch came while it still counted an emulated drag as a scroll, and
// so could not be cancelled; the game's page made no error.
const chromiumTouchNotice = /^Ignored attempt to cancel a touchstart event with cancelable=false/;

// A page as a phone shows it, with what it writes to the console kept in `page.lines` and every
// error (console.error, an uncaught exception) in `page.errors`. `window.open` is recorded in
// `opened` rather than opening a tab.
export async function phonePage(browser, viewport = landscape) {
  const page = await browser.newPage();
  page.lines = [];
  page.errors = [];
  page.on('console', (message) => {
    page.lines.push(message.text());
    if (message.type() === 'error' && !chromiumTouchNotice.test(message.text())) page.errors.push(message.text());
  });
  page.on('pageerror', (error) => page.errors.push(String(error)));
  await page.evaluateOnNewDocument(() => {
    window.opened = [];
    window.open = (url) => {
      window.opened.push(url);
      return null;
    };
  });
  await page.emulate({ viewport, userAgent: await browser.userAgent() });
  return page;
}

// The game's state, as the window's --state-file writes it; {} before the game runs.
export async function gameState(page) {
  return page.evaluate(() => (window.Module && Module.calledRun ? JSON.parse(Module.ccall('PokerState', 'string'))
                                                                 : {}));
}

export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// Polls the game's state every 50 ms until `holds(state)`, failing after `seconds`.
export async function waitForState(page, what, holds, seconds = 60) {
  let state = {};
  for (const end = Date.now() + seconds * 1000; Date.now() < end; await sleep(50)) {
    state = await gameState(page);
    if (holds(state)) return state;
  }
  throw new Error(`no ${what} within ${seconds}s; the state is ${JSON.stringify(state)}`);
}

// The game's own layout (its PokerLayout), in CSS pixels of the page: the texts it shows with the
// size each is drawn at, the controls a tap reaches with their tap areas, and the control a press
// now held began on.
export async function layout(page) {
  return page.evaluate(() => {
    const game = JSON.parse(Module.ccall('PokerLayout', 'string'));
    if (!game.screen) return { texts: [], controls: [], pressed: '' };
    const perPixel = innerWidth / canvas.width;
    const left = (canvas.width - game.screen[0]) / 2, top = (canvas.height - game.screen[1]) / 2;
    return {
      texts: game.texts.map((text) => ({ ...text, size: text.size * perPixel })),
      controls: game.controls.map(({ path, box: [x, y, w, h] }) => ({
        path, x: (x + left) * perPixel, y: (y + top) * perPixel, w: w * perPixel, h: h * perPixel })),
      pressed: game.pressed,
    };
  });
}

// The tap area of the control whose path ends in `name`, once the game shows one.
export async function control(page, name, seconds = 10) {
  for (const end = Date.now() + seconds * 1000; Date.now() < end; await sleep(50)) {
    const found = (await layout(page)).controls.find((c) => c.path === name || c.path.endsWith('/' + name));
    if (found) return found;
  }
  throw new Error(`no control ${name} within ${seconds}s`);
}

export async function tap(page, name) {
  const c = await control(page, name);
  await page.touchscreen.tap(c.x + c.w / 2, c.y + c.h / 2);
}

// One finger put on the slider's knob, moved `dx` CSS px in steps, and lifted.
export async function dragSlider(page, dx, steps = 8) {
  const knob = await control(page, controls.slider);
  const x = knob.x + knob.w / 2, y = knob.y + knob.h / 2;
  await page.touchscreen.touchStart(x, y);
  for (let i = 1; i <= steps; ++i) {
    await page.touchscreen.touchMove(x + (dx * i) / steps, y);
    await sleep(20);
  }
  await page.touchscreen.touchEnd();
}

// The controls the tests tap, by their path in the scene.
export const controls = {
  play: 'StartPanel/Start',
  guide: 'StartPanel/Guide',
  closeGuide: 'GuidePanel/Close',
  rate: 'StartPanel/Rate',
  sound: 'Canvas/Sound',
  playersDown: 'ChooseOptionPanel/PlayersDown',
  join: 'ChooseOptionPanel/Play',
  deal: 'Canvas/ChiaBai',
  fold: 'BettingScreenPanel/Fold',
  follow: 'BettingScreenPanel/Follow',
  raise: 'BettingScreenPanel/Raise',
  allIn: 'BettingScreenPanel/AllIn',
  slider: 'BettingScreenPanel/Slider',
  pause: 'PlayingPanel/Pause',
  history: 'PausedPanel/History',
  closeHistory: 'HistoryPanel/Close',
  newestHand: 'HistoryPanel/Line1',
  backToHistory: 'HandPanel/Back',
  statistics: 'PausedPanel/Statistics',
  closeStatistics: 'StatsPanel/Close',
  home: 'PausedPanel/Home',
  quitYes: 'QuitPanel/Yes',
  declineVideo: 'MoneyVideoPanel/Decline',
  closeDonation: 'MoneyDonatePanel/Close',
};

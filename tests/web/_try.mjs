import puppeteer from 'puppeteer-core';
const url = process.argv[2];
const browser = await puppeteer.launch({
  executablePath: '/usr/bin/chromium', headless: true,
  args: ['--no-sandbox', '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1', '--disable-background-networking',
         '--disable-component-update', '--disable-sync', '--no-pings', '--no-first-run', '--disable-default-apps',
         '--disable-extensions', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
});
const page = await browser.newPage();
page.on('console', (m) => console.log('console.' + m.type() + ': ' + m.text()));
page.on('pageerror', (e) => console.log('pageerror: ' + e));
page.on('request', (r) => { if (!r.url().startsWith('http://127.0.0.1')) console.log('REQUEST ' + r.url()); });
await page.emulate({ viewport: { width: 915, height: 412, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true, isLandscape: true }, userAgent: '' });
const t0 = Date.now();
await page.goto(url, { waitUntil: 'load' });
await new Promise((r) => setTimeout(r, 3000));
console.log(await page.evaluate(() => [canvas.width, canvas.height, canvas.clientWidth, canvas.clientHeight, devicePixelRatio].join(" ")));
console.log(await page.evaluate(() => Module.ccall('PokerState', 'string')));
await page.screenshot({ path: '/tmp/webx/shot.png' });
await browser.close();

// Serves the web app's site (build-web/site) as a phone would download it: each file gzipped when
// the browser takes gzip, with the type browsers require of wasm, and nothing cached without
// asking. An unchanged file is answered 304 to a browser that has it, so the service worker's
// offline copy costs no second download of what the first visit just fetched.
//
//   node scripts/web-serve.mjs [SITE_DIR]     HOST (default 127.0.0.1) and PORT (default 8080)
//
// HOST=0.0.0.0 lets a phone on the same network open http://<this machine's address>:8080/.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.json': 'application/json',
};

async function fileStat(path) {
  try {
    const info = await stat(path);
    return info.isFile() ? info : null;
  } catch {
    return null;
  }
}

// A server for `site` on host:port (0: any free port); resolves once it listens.
export function serveSite(site, host = '127.0.0.1', port = 8080) {
  const root = resolve(site);
  const server = createServer(async (request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, 'http://site').pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    if (path.endsWith('/')) path += 'index.html';
    const file = normalize(join(root, path));
    const type = types[extname(file)];
    const plain = file.startsWith(root + sep) && type ? await fileStat(file) : null;
    if (!plain) {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('Not found\n');
      return;
    }
    const headers = { 'Content-Type': type, 'Cache-Control': 'no-cache', Vary: 'Accept-Encoding' };
    const gzip = /\bgzip\b/.test(request.headers['accept-encoding'] || '') ? await fileStat(file + '.gz') : null;
    const sent = gzip || plain;
    headers.ETag = `"${sent.size}-${Math.trunc(sent.mtimeMs)}${gzip ? '-gz' : ''}"`;
    if (gzip) headers['Content-Encoding'] = 'gzip';
    if (request.headers['if-none-match'] === headers.ETag) {
      response.writeHead(304, headers).end();
      return;
    }
    const body = await readFile(gzip ? file + '.gz' : file);
    headers['Content-Length'] = body.length;
    response.writeHead(200, headers);
    response.end(request.method === 'HEAD' ? undefined : body);
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => done(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const site = process.argv[2] || 'build-web/site';
  const host = process.env.HOST || '127.0.0.1';
  const port = Number(process.env.PORT || 8080);
  const server = await serveSite(site, host, port);
  const { port: bound } = server.address();
  console.log(`Serving ${site} on http://${host.includes(':') ? `[${host}]` : host}:${bound}/ (Ctrl+C stops)`);
}

// What the browser tests share: a local server for the page, Debian's
// Chromium, the native headless runner for reference, PNG reading, and the
// canvas as a player sees it.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';
import zlib from 'node:zlib';
import { chromium } from 'playwright-core';

export const webDir = process.env.GRAVLOK_WEB_DIR;    // build-web/game: the page
export const webData = process.env.GRAVLOK_WEB_DATA;  // build-web/data: what the page packs
export const headless = process.env.GRAVLOK_HEADLESS_EXE;

// Nothing here may pass without the browser build.
export function requireWebBuild() {
  for (const file of ['index.html', 'gravlok.js', 'gravlok.wasm', 'gravlok.data']) {
    if (!webDir || !fs.existsSync(path.join(webDir, file))) {
      throw new Error(`the browser build is missing (${file} in ${webDir}): scripts/test builds it with scripts/web`);
    }
  }
}

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

// Serves the page's folder on 127.0.0.1 at a free port.
export async function startServer() {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = path.join(webDir, path.normalize(name === '/' ? '/index.html' : name));
    fs.readFile(file, (error, body) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { 'content-type': types[path.extname(file)] || 'application/octet-stream' });
      response.end(body);
    });
  });
  await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
}

// The server and the browser a test file shares, started before its tests and closed after them.
export function useBrowser() {
  const shared = {};
  before(async () => {
    requireWebBuild();
    shared.server = await startServer();
    shared.browser = await launchBrowser();
  });
  after(async () => {
    await shared.browser?.close();
    shared.server?.close();
  });
  return shared;
}

export function launchBrowser() {
  return chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, timeout: 30_000 });
}

// The page reports its errors through the test's output.
export function watchErrors(page, errors) {
  page.on('pageerror', error => errors.push(error.message));
  page.on('console', message => {
    if (message.type() === 'error' && !message.text().includes('404')) errors.push(message.text());
  });
}

// The canvas as RGB bytes, row by row.
export async function canvasRgb(page) {
  const base64 = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < rgba.length; i += 4) text += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
    return btoa(text);
  });
  return Buffer.from(base64, 'base64');
}

// The RGB bytes of an 8-bit RGB PNG without interlacing, as the native runner writes them.
export function readPng(file) {
  const bytes = fs.readFileSync(file);
  let width = 0, height = 0;
  const data = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('ascii', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') [width, height] = [body.readUInt32BE(0), body.readUInt32BE(4)];
    if (type === 'IDAT') data.push(body);
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * 3;
  const rgb = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; ++x) {
      const left = x >= 3 ? rgb[y * stride + x - 3] : 0;
      const up = y > 0 ? rgb[(y - 1) * stride + x] : 0;
      const upLeft = x >= 3 && y > 0 ? rgb[(y - 1) * stride + x - 3] : 0;
      const paeth = () => {
        const p = left + up - upLeft;
        const [a, b, c] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - upLeft)];
        return a <= b && a <= c ? left : b <= c ? up : upLeft;
      };
      const predicted = [0, left, up, (left + up) >> 1, filter === 4 ? paeth() : 0][filter];
      rgb[y * stride + x] = (raw[y * (stride + 1) + 1 + x] + predicted) & 255;
    }
  }
  return rgb;
}

// A fresh copy of the page's data, for a native run that starts where the page does.
export function freshGameDir() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'gravlok-web-'));
  fs.cpSync(webData, dir, { recursive: true });
  return dir;
}

// The native headless runner on the same script: its trace and its snapshots at the given moments.
export function runNative(script, { clock = 36000, until, snaps = [], snapExit = false }) {
  const dir = freshGameDir();
  try {
    fs.writeFileSync(path.join(dir, 'script.txt'), script);
    const args = ['--dir', dir, '--script', path.join(dir, 'script.txt'), '--clock', String(clock),
                  '--until', String(until), '--trace', path.join(dir, 'trace.txt')];
    snaps.forEach((time, i) => args.push('--snap', `${time}=${path.join(dir, `snap${i}.png`)}`));
    if (snapExit) args.push('--snap-exit', path.join(dir, 'exit.png'));
    let status = 0;
    try {
      execFileSync(headless, args, { stdio: ['ignore', 'ignore', 'ignore'], timeout: 120_000 });
    } catch (error) {
      if (error.status === null) throw error;
      status = error.status;
    }
    return {
      status,
      trace: fs.readFileSync(path.join(dir, 'trace.txt'), 'utf8'),
      snaps: snaps.map((time, i) => readPng(path.join(dir, `snap${i}.png`))),
      exit: snapExit ? readPng(path.join(dir, 'exit.png')) : null,
    };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// Where the tests leave their pictures for a reader: screenshots/ in the build directory.
const screenshotDir = process.env.GRAVLOK_SCREENSHOT_DIR || path.join(os.tmpdir(), 'gravlok-screenshots');

// The page as a player sees it, kept as NAME.png; its path.
export async function savePage(page, name) {
  fs.mkdirSync(screenshotDir, { recursive: true });
  const file = path.join(screenshotDir, `${name}.png`);
  await page.screenshot({ path: file });
  console.log(`Saved ${file}`);
  return file;
}

// Keeps a picture another program wrote as NAME.png; its path.
export function keepPicture(from, name) {
  fs.mkdirSync(screenshotDir, { recursive: true });
  const file = path.join(screenshotDir, `${name}.png`);
  fs.copyFileSync(from, file);
  console.log(`Saved ${file}`);
  return file;
}

// The text drawn in glyphs, from a trace's reads of the glyph files.
export function glyphText(trace) {
  return [...trace.matchAll(/ read textpics\/(\d+)\.arr$/gm)]
    .map(([, code]) => (code >= 32 && code < 127 ? String.fromCharCode(code) : '?')).join('');
}

// The first line where two traces part, for a readable failure.
export function firstDifference(actual, expected) {
  const [a, b] = [actual.split('\n'), expected.split('\n')];
  for (let i = 0; i < Math.max(a.length, b.length); ++i) {
    if (a[i] !== b[i]) return `line ${i + 1}: page "${a[i]}", native "${b[i]}"`;
  }
  return null;
}

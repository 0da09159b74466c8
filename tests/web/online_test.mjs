// Online play in the page through a relay the test starts on 127.0.0.1: two
// pages, and a page with the native headless runner, play one match to the
// same trace, and refuse each other when their data differ; the panel hosts
// and joins as a player would; each refusal and a player who leaves are said
// over the canvas.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { canvasRgb, firstDifference, freshGameDir, headless, savePage, useBrowser, watchErrors } from './support.mjs';

const relayExe = process.env.GRAVLOK_RELAY_EXE;

// The host plays the right tank and runs the menus, the guest the left tank:
// start a match, both pick a tank and a special, the host fires.
const hostKeys = '9 enter\n12 6\n13 enter\n15 5\n17 5\n17.5 5\n18 5\n';
const guestKeys = '11 space\n14 q\n16 w\n';
const until = 22;

// A relay on a free loopback port, gone with the test (or after a bound of its own).
async function startRelay() {
  if (!relayExe || !fs.existsSync(relayExe)) throw new Error(`the relay is missing (${relayExe})`);
  const relay = spawn(relayExe, ['--port', '0', '--bind', '127.0.0.1'],
                      { stdio: ['ignore', 'ignore', 'pipe'], timeout: 600_000 });
  let said = '';
  const port = await new Promise((resolve, reject) => {
    relay.stderr.on('data', chunk => {
      said += chunk;
      const listening = /Relay listening on \S+ port (\d+)/.exec(said);
      if (listening) resolve(Number(listening[1]));
    });
    relay.on('exit', status => reject(new Error(`the relay ended (${status}) before it listened: ${said}`)));
  });
  return { url: `ws://127.0.0.1:${port}`, stop: () => relay.kill() };
}

const shared = useBrowser();
before(async () => {
  shared.relay = await startRelay();
  // A loopback port no one listens on.
  const probe = net.createServer();
  await new Promise(resolve => probe.listen(0, '127.0.0.1', resolve));
  shared.freePort = probe.address().port;
  await new Promise(resolve => probe.close(resolve));
});
after(() => shared.relay?.stop());

async function openPage(query) {
  const page = await shared.browser.newPage();
  const errors = [];
  watchErrors(page, errors);
  await page.goto(`${shared.server.url}index.html?${new URLSearchParams(query)}`);
  return { page, errors };
}

// A scripted page playing online on the page's clock, as the relay wants a player's pace.
function scriptedPage(script, online) {
  return openPage({ script, until: String(until), realtime: '', relay: shared.relay.url, ...online });
}

async function roomOf(page) {
  await page.waitForFunction(() => gravlok.room !== null || gravlok.status !== null, null, { timeout: 30_000 });
  const room = await page.evaluate(() => gravlok.room);
  assert.match(room ?? '', /^[A-Z2-9]{6}$/);
  return room;
}

async function endOf({ page, errors }) {
  await page.waitForFunction(() => gravlok.status !== null, null, { timeout: 120_000 });
  const end = await page.evaluate(() => ({ status: gravlok.status, trace: gravlok.trace, said: gravlok.said }));
  return { ...end, canvas: await canvasRgb(page), errors };
}

// The native runner on one side of the session; its room code, if it hosts, as soon as it says it.
function headlessSide(script, role, change = () => {}) {
  const dir = freshGameDir();
  change(dir);
  fs.writeFileSync(path.join(dir, 'script.txt'), script);
  const args = ['--dir', dir, '--script', path.join(dir, 'script.txt'), '--until', String(until),
                '--trace', path.join(dir, 'trace.txt'), '--realtime', '--relay', shared.relay.url, ...role];
  const child = spawn(headless, args, { stdio: ['ignore', 'ignore', 'pipe'], timeout: 120_000 });
  let errors = '';
  const room = new Promise(resolve => {
    child.stderr.on('data', chunk => {
      errors += chunk;
      const code = /Room ([A-Z2-9]{6})/.exec(errors);
      if (code) resolve(code[1]);
    });
    child.on('exit', () => resolve(null));
  });
  const end = new Promise(resolve => child.on('exit', status => {
    const traceFile = path.join(dir, 'trace.txt');
    const trace = fs.existsSync(traceFile) ? fs.readFileSync(traceFile, 'utf8') : '';
    fs.rmSync(dir, { recursive: true, force: true });
    resolve({ status, trace, errors });
  }));
  return { room, end };
}

// Both sides played the whole match the same way, with the keys of both players in it.
function assertSameMatch(host, guest) {
  assert.equal(host.status, 3, host.errors);
  assert.equal(guest.status, 3, guest.errors);
  assert.equal(firstDifference(host.trace, guest.trace), null);
  assert.match(host.trace, / read pcx\/map0\d\.pcx\n/);
  assert.match(host.trace, / key 71\n/, 'the guest\'s shot');
  assert.match(host.trace, / key 35\n/, 'the host\'s shot');
}

test('two pages play a match to the same trace', { timeout: 180_000 }, async () => {
  const host = await scriptedPage(hostKeys, { host: '' });
  const guest = await scriptedPage(guestKeys, { join: await roomOf(host.page) });
  const [hostEnd, guestEnd] = await Promise.all([endOf(host), endOf(guest)]);
  assert.deepEqual([...hostEnd.errors, ...guestEnd.errors], []);
  assertSameMatch(hostEnd, guestEnd);
  assert.match(hostEnd.said.join('\n'), /Playing online as the host/);
  assert.match(guestEnd.said.join('\n'), /Playing online as the guest/);
  await Promise.all([host.page.close(), guest.page.close()]);
});

test('a page hosts and the native runner joins', { timeout: 180_000 }, async () => {
  const host = await scriptedPage(hostKeys, { host: '' });
  const guest = headlessSide(guestKeys, ['--join', await roomOf(host.page)]);
  const [hostEnd, guestEnd] = await Promise.all([endOf(host), guest.end]);
  assert.deepEqual(hostEnd.errors, []);
  assertSameMatch(hostEnd, guestEnd);
  await host.page.close();
});

test('the native runner hosts and a page joins', { timeout: 180_000 }, async () => {
  const host = headlessSide(hostKeys, ['--host']);
  const room = await host.room;
  assert.notEqual(room, null, 'the native host named no room');
  const guest = await scriptedPage(guestKeys, { join: room });
  const [hostEnd, guestEnd] = await Promise.all([host.end, endOf(guest)]);
  assert.deepEqual(guestEnd.errors, []);
  assertSameMatch(hostEnd, guestEnd);
  await guest.page.close();
});

// One byte of every battlefield changed, as in a damaged copy.
function changeTheMaps(dir) {
  for (const name of ['map01', 'map02', 'map03', 'map04']) {
    const map = path.join(dir, 'pcx', `${name}.pcx`);
    const bytes = fs.readFileSync(map);
    bytes[bytes.length >> 1] ^= 1;
    fs.writeFileSync(map, bytes);
  }
}

test('a page and a native runner whose data differ refuse each other', { timeout: 120_000 }, async () => {
  const host = headlessSide(hostKeys, ['--host'], changeTheMaps);
  const room = await host.room;
  assert.notEqual(room, null, 'the native host named no room');
  const guest = await scriptedPage(guestKeys, { join: room });
  const [hostEnd, guestEnd] = await Promise.all([host.end, endOf(guest)]);
  assert.equal(hostEnd.status, 5, hostEnd.errors);
  assert.equal(guestEnd.status, 5);
  assert.match(guestEnd.said.at(-1), /^Cannot play online: .*data files differ/);
  assert.deepEqual(guestEnd.errors, []);
  await guest.page.close();
});

test('played anyway, different data fall out of step, said over the canvas', { timeout: 120_000 }, async () => {
  const host = headlessSide(hostKeys, ['--host', '--no-data-check'], changeTheMaps);
  const room = await host.room;
  assert.notEqual(room, null, 'the native host named no room');
  const guest = await scriptedPage(guestKeys, { join: room, 'no-data-check': '' });
  const [hostEnd, guestEnd] = await Promise.all([host.end, endOf(guest)]);
  assert.equal(hostEnd.status, 6, hostEnd.errors);
  assert.equal(guestEnd.status, 6);
  assert.match(guestEnd.said.at(-1), /^Out of step at frame \d+$/);
  assert.ok(bandShown(guestEnd.canvas), 'the message over the canvas');
  assert.deepEqual(guestEnd.errors, []);
  await guest.page.close();
});

// The message band across the middle of the canvas: black rows with white letters.
function bandShown(canvas) {
  const row = y => canvas.subarray(y * 320 * 3, (y + 1) * 320 * 3);
  const black = bytes => bytes.every(value => value === 0);
  const letters = [96, 97, 98, 99, 100, 101, 102].some(y => row(y).some(value => value === 255));
  return black(row(93)) && black(row(106)) && letters;
}

const refusals = [
  { name: 'a code no room has', query: () => ({ join: 'ZZZZZZ' }), said: /unknown room/ },
  { name: 'a code of the wrong shape', query: () => ({ join: 'K7Q' }), said: /room code is 6/ },
  // The browser reports the failed connection itself.
  { name: 'a relay that is not there', query: () => ({ join: 'ZZZZZZ', relay: `ws://127.0.0.1:${shared.freePort}` }),
    said: /cannot be reached/, browserSays: /^WebSocket connection to .* failed/ },
  { name: 'a URL that is no WebSocket', query: () => ({ host: '', relay: 'http://127.0.0.1:1' }),
    said: /must be ws:\/\// },
];
for (const c of refusals) {
  test(`${c.name} ends the page with the reason over the canvas`, { timeout: 60_000 }, async () => {
    const side = await scriptedPage(guestKeys, c.query());
    const end = await endOf(side);
    assert.deepEqual(end.errors.filter(error => !c.browserSays?.test(error)), []);
    assert.equal(end.status, 5);
    assert.match(end.said.at(-1), /^Cannot play online: /);
    assert.match(end.said.at(-1), c.said);
    assert.ok(bandShown(end.canvas), 'the message over the canvas');
    await side.page.close();
  });
}

test('the panel hosts and a link joins; the other player leaving is said over the canvas', { timeout: 120_000 },
  async () => {
    const host = await openPage({ relay: shared.relay.url });
    await host.page.click('#host');
    await host.page.waitForSelector('#room:not([hidden])', { timeout: 30_000 });
    await savePage(host.page, 'page-host-panel-with-room-code-and-link');
    const code = await host.page.textContent('#room-code');
    const link = new URL(await host.page.inputValue('#room-link'));
    assert.equal(link.searchParams.get('join'), code);
    assert.equal(link.searchParams.get('relay'), shared.relay.url);

    const guest = await shared.browser.newPage();
    const guestErrors = [];
    watchErrors(guest, guestErrors);
    await guest.goto(link.href);
    await guest.waitForFunction(() => gravlok.ready, null, { timeout: 30_000 });
    assert.match(await guest.textContent('#start'), new RegExp(`join room ${code}`));
    await guest.keyboard.press('Space');
    for (const [page, side] of [[host.page, 'host'], [guest, 'guest']]) {
      await page.waitForFunction(side => document.getElementById('online-status').textContent.includes(side), side,
                                 { timeout: 30_000 });
    }
    assert.equal(await host.page.isHidden('#cancel'), true);

    await guest.close();
    const end = await endOf(host);
    assert.deepEqual([...end.errors, ...guestErrors], []);
    assert.equal(end.status, 5);
    assert.equal(end.said.at(-1), 'The other player left');
    assert.equal(await host.page.textContent('#end-text'), 'The other player left');
    assert.ok(bandShown(end.canvas), 'the message over the canvas');
    await host.page.close();
  });

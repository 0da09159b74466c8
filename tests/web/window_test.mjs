// A real window and a page play one session through a relay, driven as two
// players would: the window (on an X server of its own) hosts and runs the
// menus, the page's player types the window's room code into the panel and
// joins; both choose, the page fires until it has won, and the window quits
// through the credits. Each key waits for the page's trace to show the game
// ready for it; both sides end with the same trace. The panel and both sides'
// result screens are kept as pictures, and both sides' online figures printed.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { canvasRgb, firstDifference, freshGameDir, glyphText, keepPicture, savePage, useBrowser, watchErrors }
  from './support.mjs';

const windowExe = process.env.GRAVLOK_SDL_EXE;
const relayExe = process.env.GRAVLOK_RELAY_EXE;

// A child process that ends with the test, or after a bound of its own; its standard error kept.
function child(file, args, options = {}) {
  const process = spawn(file, args, { stdio: ['ignore', 'ignore', 'pipe'], timeout: 300_000, ...options });
  const shown = { errors: '' };
  process.stderr.on('data', chunk => { shown.errors += chunk; });
  shown.ended = new Promise(resolve => process.on('exit', status => resolve(status)));
  shown.process = process;
  return shown;
}

async function until(what, check, ms = 60_000) {
  const end = Date.now() + ms;
  for (;;) {
    const found = check();
    if (found) return found;
    if (Date.now() > end) throw new Error(`no ${what} in ${ms / 1000} s`);
    await new Promise(resolve => setTimeout(resolve, 100));
  }
}

const shared = useBrowser();
before(async () => {
  for (const [name, file] of [['the window', windowExe], ['the relay', relayExe]]) {
    if (!file || !fs.existsSync(file)) throw new Error(`${name} is missing (${file})`);
  }
  // Xvfb names its display on the descriptor it is given once it takes clients.
  const x = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '800x600x24', '-nolisten', 'tcp'],
                  { stdio: ['ignore', 'ignore', 'ignore', 'pipe'], timeout: 300_000 });
  shared.x = x;
  shared.display = await new Promise((resolve, reject) => {
    x.on('error', error => reject(new Error(`Xvfb cannot be started: ${error.message}`)));
    x.stdio[3].on('data', number => resolve(`:${String(number).trim()}`));
  });
  shared.relay = child(relayExe, ['--port', '0', '--bind', '127.0.0.1']);
  const port = await until('relay port', () => /Relay listening on \S+ port (\d+)/.exec(shared.relay.errors)?.[1],
                           10_000);
  shared.relayUrl = `ws://127.0.0.1:${port}`;
});
after(() => {
  shared.relay?.process.kill();
  shared.x?.kill();
});

test('a window hosts and a page joins by its code; both play the session to the same trace', { timeout: 240_000 },
  async () => {
    const dir = freshGameDir();
    // The host's setup.dat is the session's: player 2 at 15 health, so a few hits end the match.
    const setupFile = path.join(dir, 'setup.dat');
    const setup = fs.readFileSync(setupFile, 'latin1');
    assert.match(setup, /\r\n50,50\r\n/);
    fs.writeFileSync(setupFile, setup.replace(/\r\n50,50\r\n/, '\r\n95,15\r\n'), 'latin1');
    const windowTrace = path.join(dir, 'session.trace');
    const window = child(windowExe, ['--dir', dir, '--window', '320x200', '--relay', shared.relayUrl, '--host',
                                     '--trace', windowTrace],
                         { env: { ...process.env, DISPLAY: shared.display, SDL_AUDIODRIVER: 'dummy',
                                  ASAN_OPTIONS: 'detect_leaks=0' } });
    const windowKey = key => execFileSync('xdotool', ['search', '--name', 'Gravlok', 'key', '--window', '%1', key],
                                          { env: { ...process.env, DISPLAY: shared.display } });
    const code = await until('room code', () => /Room ([A-Z2-9]{6})/.exec(window.errors)?.[1], 30_000);

    const page = await shared.browser.newPage();
    const errors = [];
    watchErrors(page, errors);
    const pageFigures = [];
    page.on('console', message => {
      if (/input delay|^Online:/.test(message.text())) pageFigures.push(message.text());
    });
    await page.goto(`${shared.server.url}index.html?${new URLSearchParams({ relay: shared.relayUrl, trace: '' })}`);
    await page.waitForFunction(() => gravlok.ready, null, { timeout: 30_000 });
    // The guest's player types the code the host read out, and joins.
    await page.fill('#code', code.toLowerCase());
    await savePage(page, 'page-join-panel-with-code-typed');
    await page.click('#join');

    // A player's key, then the wait until the page's trace has one more line matching pattern.
    // A screen that is still fading in throws keys away, so a player presses again when nothing happened.
    const traceLines = async pattern => (await page.evaluate(() => gravlok.traceSoFar()))
      .split('\n').filter(line => new RegExp(pattern).test(line)).length;
    const step = async (press, pattern, what) => {
      const before = await traceLines(pattern);
      for (let attempt = 0; attempt < 20; ++attempt) {
        await press();
        try {
          await page.waitForFunction(([source, least]) => gravlok.status !== null ||
            gravlok.traceSoFar().split('\n').filter(line => new RegExp(source).test(line)).length > least,
          [pattern, before], { timeout: 3_000, polling: 100 });
          break;
        } catch (error) {
          if (error.name !== 'TimeoutError') throw error;
        }
      }
      assert.ok(await traceLines(pattern) > before, `the page's trace never showed ${what}`);
    };
    const nothing = async () => {};
    const guestKey = key => () => page.keyboard.press(key);
    const hostKey = key => async () => windowKey(key);
    const chosen = ' write tempsave\\.pcx$';  // a selection screen redrawn after a key it took
    const menuShown = ' read pcx/menuscn\\.pcx$';
    // The menu draws itself every frame once it takes keys.
    const menuTakesKeys = async what => {
      for (let frame = 0; frame < 4; ++frame) await step(nothing, menuShown, what);
    };
    await menuTakesKeys('the menu');
    await step(hostKey('Return'), ' read pcx/choostnk\\.pcx$', 'the tank selection');  // a match
    await step(guestKey('Space'), chosen, 'the guest\'s tank');  // player 1 takes the tank under its marker
    await step(hostKey('KP_6'), chosen, 'the host\'s move');
    await step(hostKey('Return'), chosen, 'the host\'s tank');
    await step(guestKey('q'), chosen, 'the guest\'s special');
    await step(hostKey('KP_5'), ' read pcx/map0\\d\\.pcx$', 'the battlefield');

    // The guest fires until it has won, each shot once the last was taken (or 3 s went by).
    const traceNow = () => page.evaluate(() => gravlok.traceSoFar());
    const shotsTaken = trace => (trace.match(/ key 71$/gm) ?? []).length;
    const won = trace => glyphText(trace).includes(' wins!');
    for (let shot = 0; !won(await traceNow()); ++shot) {
      assert.ok(shot < 300, 'no winner');
      const before = shotsTaken(await traceNow());
      await guestKey('q')();
      const end = Date.now() + 3_000;
      for (let trace = await traceNow(); Date.now() < end && !won(trace) && shotsTaken(trace) === before;
           trace = await traceNow()) {
        await new Promise(resolve => setTimeout(resolve, 100));
      }
    }
    assert.match(glyphText(await traceNow()), /Player 1 wins!/);
    // The result fades in and holds with nothing in the trace: the canvas shows when it holds.
    const brightness = async () => (await canvasRgb(page)).reduce((sum, value) => sum + value, 0);
    for (let last = -1, now = await brightness(), looks = 0; now === 0 || now !== last;
         last = now, now = await brightness()) {
      assert.ok(++looks < 100, 'the result never held still');
      await new Promise(resolve => setTimeout(resolve, 100));
    }
    // The window's own screenshot key, which its game never sees.
    const shotsBefore = fs.readdirSync(dir).filter(name => /^gravlok-.*\.png$/.test(name));
    windowKey('F12');
    await savePage(page, 'window-page-guest-page-result');
    const windowShot = await until('the window\'s screenshot', () =>
      fs.readdirSync(dir).find(name => /^gravlok-.*\.png$/.test(name) && !shotsBefore.includes(name)), 10_000);
    keepPicture(path.join(dir, windowShot), 'window-page-host-window-result');
    await menuTakesKeys('the menu again');
    await step(hostKey('Up'), ' key 0048$', 'the host\'s Up');  // Quit, through the credits
    await step(hostKey('Return'), ' write tmpfight\\.pcx$', 'the credits');

    await page.waitForFunction(() => gravlok.status !== null, null, { timeout: 120_000, polling: 250 });
    const pageEnd = await page.evaluate(() => ({ status: gravlok.status, trace: gravlok.trace }));
    const windowStatus = await window.ended;
    assert.deepEqual(errors, []);
    assert.equal(windowStatus, 0, window.errors);
    assert.equal(pageEnd.status, 0);
    assert.equal(firstDifference(pageEnd.trace, fs.readFileSync(windowTrace, 'utf8')), null);
    const figures = lines => lines.map(line => `  ${line}`).join('\n');
    console.log(`Figures, a window and a page through the relay:\n window (host)\n${
      figures(window.errors.split('\n').filter(line => /input delay|^Online:/.test(line)))}\n page (guest)\n${
      figures(pageFigures)}`);
    await page.close();
    fs.rmSync(dir, { recursive: true, force: true });
  });

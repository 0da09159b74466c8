// The page as a player meets it, in real time: it starts on a key, shows its
// first frame soon, the menu answers the arrows, a changed option is kept
// across a reload, and Quit rolls the credits to the end.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { canvasRgb, useBrowser, watchErrors, webDir } from './support.mjs';

const shared = useBrowser();

// True when the main menu's cursor, orange left of the items, stands at the item (1..4) alone.
function menuCursorAt(item) {
  const rgba = document.getElementById('screen').getContext('2d').getImageData(110, 91, 16, 44).data;
  const counts = [0, 0, 0, 0];
  for (let i = 0; i < rgba.length; i += 4) {
    const [red, green, blue] = [rgba[i], rgba[i + 1], rgba[i + 2]];
    if (red > 150 && green > 70 && green < 130 && blue < 30) ++counts[Math.floor(i / 4 / 16 / 11)];
  }
  return counts[item - 1] > 20 && counts.filter(count => count > 0).length === 1;
}

// True when the credits roll: the menu's cursor is gone, and something is drawn.
function creditsRolling() {
  const context = document.getElementById('screen').getContext('2d');
  const cursor = context.getImageData(110, 91, 16, 44).data;
  for (let i = 0; i < cursor.length; i += 4) {
    if (cursor[i] > 150 && cursor[i + 1] > 70 && cursor[i + 1] < 130 && cursor[i + 2] < 30) return false;
  }
  const all = context.getImageData(0, 0, 320, 200).data;
  for (let i = 0; i < all.length; i += 4) if (all[i] + all[i + 1] + all[i + 2] > 0) return true;
  return false;
}

// The whole session, however slow the machine, is bounded once: every wait takes what is left.
const sessionMs = 120_000;
let deadline = 0;
const left = () => Math.max(1, deadline - Date.now());

// How many keys the game has taken from the keyboard: its trace's key lines (read in the page).
function keysTaken() {
  return gravlok.traceFrom(0).split('\n').filter(line => / key [0-9a-f]+$/.test(line)).length;
}

// A player's key, then the wait until the game has taken it: the menus take one
// key a frame, so the next key never lands on a screen that has not seen this one.
async function press(page, key) {
  const before = await page.evaluate(keysTaken);
  await page.keyboard.press(key);
  await page.waitForFunction(`gravlok.status !== null || (${keysTaken})() > ${before}`, null,
                             { timeout: left(), polling: 50 });
}

const cursorAt = (page, item) => page.waitForFunction(menuCursorAt, item, { timeout: left() });

test('a session in real time', { timeout: 150_000 }, async () => {
  const context = await shared.browser.newContext();
  const page = await context.newPage();
  const errors = [];
  watchErrors(page, errors);
  // Up to the menu a normal start says nothing at all in the console; the advice on
  // reading the canvas back is about this test's own readings.
  const said = [];
  page.on('console', message => {
    if (!message.text().includes('willReadFrequently')) said.push(`${message.type()}: ${message.text()}`);
  });

  deadline = Date.now() + sessionMs;
  // With its trace kept, the page says which keys the game has taken.
  await page.goto(`${shared.server.url}?trace`);
  await page.waitForFunction(() => gravlok.ready, null, { timeout: left() });
  assert.equal(await page.textContent('#start'), 'Press a key or click to start');
  await page.keyboard.press('Space');
  await page.waitForFunction(() => gravlok.firstFrameMs !== null, null, { timeout: left() });
  const firstFrame = await page.evaluate(() => gravlok.firstFrameMs);
  assert.ok(firstFrame < 2000, `first frame ${firstFrame} ms after navigation`);

  // Virtual time keeps to the page's clock: the title and the menu's fade-in take seconds,
  // timed on the page, which a loaded machine can slow down but never hurry.
  await cursorAt(page, 1);
  assert.deepEqual(said, []);
  const title = await page.evaluate(first => (performance.now() - first) / 1000, firstFrame);
  assert.ok(title > 5 && title < 15, `the menu came ${title} s after the first frame`);
  await press(page, 'ArrowDown');
  await cursorAt(page, 2);
  await press(page, 'ArrowUp');
  await cursorAt(page, 1);

  // Player 1's health 50 -> 55 on the first options page, then Quit, which saves the options.
  for (const key of ['Backspace', 'ArrowRight', 'Escape']) await press(page, key);
  await cursorAt(page, 1);
  await press(page, 'ArrowUp');
  await cursorAt(page, 4);
  await press(page, 'Enter');
  await page.waitForFunction(creditsRolling, null, { timeout: left() });
  // A key hurries the credits on.
  await press(page, 'x');
  await page.waitForFunction(() => gravlok.status !== null, null, { timeout: left() });
  assert.equal(await page.evaluate(() => gravlok.status), 0);
  await page.waitForFunction(() => gravlok.saves > 0, null, { timeout: left() });
  assert.ok(await page.isVisible('#end'));
  assert.equal(await page.textContent('#end'), 'The game has endedPlay again');
  const drawn = await page.evaluate(() => gravlok.drawTimes.length);
  assert.ok(drawn > 500, `only ${drawn} pictures drawn`);
  const notes = await page.evaluate(() => gravlok.notes);
  assert.ok(notes >= 10, `only ${notes} notes reached the audio context`);
  assert.ok((await canvasRgb(page)).every(level => level === 0), 'the picture ends black');

  await page.click('#restart');
  await page.waitForFunction(() => gravlok.ready, null, { timeout: left() });
  const kept = await page.evaluate(() => FS.readFile('/game/setup.dat', { encoding: 'utf8' }));
  assert.match(kept, /\r\n55,50\r\n/);
  assert.deepEqual(errors, []);
  await context.close();
});

test('opened as a file, the page says to open it through a web server', { timeout: 30_000 }, async () => {
  const page = await shared.browser.newPage();
  await page.goto(pathToFileURL(path.join(webDir, 'index.html')).href);
  await page.waitForFunction(
    () => document.getElementById('start').textContent === 'Open this page through a web server (see the README)',
    null, { timeout: 10_000 });
  await page.close();
});

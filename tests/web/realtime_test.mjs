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

async function press(page, key) {
  await page.keyboard.press(key);
  // The menus take one key a frame; a player's keys come further apart than that.
  await page.waitForTimeout(250);
}

const cursorAt = (page, item, timeout = 3000) => page.waitForFunction(menuCursorAt, item, { timeout });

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

  await page.goto(shared.server.url);
  await page.waitForFunction(() => gravlok.ready, null, { timeout: 10_000 });
  assert.equal(await page.textContent('#start'), 'Press a key or click to start');
  await page.keyboard.press('Space');
  await page.waitForFunction(() => gravlok.firstFrameMs !== null, null, { timeout: 5000 });
  const firstFrame = await page.evaluate(() => gravlok.firstFrameMs);
  assert.ok(firstFrame < 2000, `first frame ${firstFrame} ms after navigation`);

  // Virtual time keeps to the page's clock: the title and the menu's fade-in take seconds,
  // timed on the page, which a loaded machine can slow down but never hurry.
  await cursorAt(page, 1, 20_000);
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
  await page.waitForTimeout(2000);
  const rolling = await canvasRgb(page);
  assert.ok(!(await page.evaluate(menuCursorAt, 4)) && rolling.some(level => level > 0), 'the credits roll');
  // A key hurries the credits on.
  await press(page, 'x');
  await page.waitForFunction(() => gravlok.status !== null, null, { timeout: 60_000 });
  assert.equal(await page.evaluate(() => gravlok.status), 0);
  await page.waitForFunction(() => gravlok.saves > 0, null, { timeout: 10_000 });
  assert.ok(await page.isVisible('#end'));
  assert.equal(await page.textContent('#end'), 'The game has endedPlay again');
  const drawn = await page.evaluate(() => gravlok.drawTimes.length);
  assert.ok(drawn > 500, `only ${drawn} pictures drawn`);
  const notes = await page.evaluate(() => gravlok.notes);
  assert.ok(notes >= 10, `only ${notes} notes reached the audio context`);
  assert.ok((await canvasRgb(page)).every(level => level === 0), 'the picture ends black');

  await page.click('#restart');
  await page.waitForFunction(() => gravlok.ready, null, { timeout: 10_000 });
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

// Figures of the browser build, not a test: sizes, load time to the first
// frame, the menu's frame times, and the page's main-thread time in the menu
// beside a bare page that draws a canvas 35 times a second, side by side.
//   GRAVLOK_WEB_DIR=build-web/game node tests/web/measure.mjs
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { launchBrowser, requireWebBuild, startServer, webDir } from './support.mjs';

const seconds = 10;

const barePage = `<!doctype html><body style="margin:0;background:#000">
<canvas width="320" height="200" style="width:960px;aspect-ratio:4/3;image-rendering:pixelated"></canvas><script>
const context = document.querySelector('canvas').getContext('2d');
const picture = new ImageData(320, 200);
let frame = 0;
function draw() {
  const rgba = picture.data;
  for (let i = 0; i < rgba.length; i += 4) {
    rgba[i] = (i + frame) & 255; rgba[i + 1] = frame & 255; rgba[i + 2] = (i >> 9) & 255; rgba[i + 3] = 255;
  }
  ++frame;
  context.putImageData(picture, 0, 0);
  setTimeout(draw, 1000 / 35);
}
draw();
</script>`;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

async function mainThreadSeconds(session) {
  const { metrics } = await session.send('Performance.getMetrics');
  return metrics.find(metric => metric.name === 'TaskDuration').value;
}

requireWebBuild();
for (const name of ['gravlok.wasm', 'gravlok.js', 'gravlok.data', 'gravlok-data.js', 'play.js', 'index.html']) {
  const bytes = fs.readFileSync(path.join(webDir, name));
  console.log(`${name}: ${bytes.length} bytes, ${zlib.gzipSync(bytes, { level: 9 }).length} gzipped`);
}

const server = await startServer();
const browser = await launchBrowser();
try {
  const game = await browser.newPage();
  await game.goto(server.url);
  await game.waitForFunction(() => gravlok.ready, null, { timeout: 10_000 });
  const ready = await game.evaluate(() => performance.now());
  await game.keyboard.press('Space');
  await game.waitForFunction(() => gravlok.firstFrameMs !== null, null, { timeout: 5000 });
  const first = await game.evaluate(() => gravlok.firstFrameMs);
  console.log(`page ready ${ready.toFixed(0)} ms after navigation; first frame ${first.toFixed(0)} ms after navigation (key pressed once ready)`);

  // The menu's star field moves every frame, so every frame is drawn.
  await game.waitForTimeout(11_000);
  const bare = await browser.newPage();
  await bare.setContent(barePage);
  const sessions = [await game.context().newCDPSession(game), await bare.context().newCDPSession(bare)];
  for (const session of sessions) await session.send('Performance.enable');
  const before = await Promise.all(sessions.map(mainThreadSeconds));
  const drawnBefore = await game.evaluate(() => gravlok.drawTimes.length);
  await game.waitForTimeout(seconds * 1000);
  const afterward = await Promise.all(sessions.map(mainThreadSeconds));
  const times = await game.evaluate(from => gravlok.drawTimes.slice(from), drawnBefore);
  const gaps = times.slice(1).map((time, i) => time - times[i]);
  console.log(`menu: ${gaps.length} frame gaps in ${seconds} s, median ${median(gaps).toFixed(1)} ms, worst ${Math.max(...gaps).toFixed(1)} ms`);
  const [gameBusy, bareBusy] = afterward.map((value, i) => (100 * (value - before[i])) / seconds);
  console.log(`main-thread time: game in the menu ${gameBusy.toFixed(1)} %, bare canvas page at 35 fps ${bareBusy.toFixed(1)} %`);
} finally {
  await browser.close();
  server.close();
}

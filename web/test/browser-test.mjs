// The page in headless Chromium (Debian's, driven by puppeteer-core; no browser download):
//  1. the README's bow session, scripted and headless in the page, prints the same summary as
//     the desktop program does with the same script and seed (memory use aside);
//  2. a second load of the page (same browser profile) finds the coins of the first: progress
//     is kept in IndexedDB; that run is a window run on WebGL 2, pictured and checked by region,
//     with its first-frame time and frame times measured;
//  3. a finger on the touch screen plays (a held touch places the bow, which earns coins);
//  4. a browser that refuses to keep the progress shows the player the notice;
//  5. the menu, pictured.
// Usage: node browser-test.mjs --build BUILD_WEB_DIR --native NATIVE_ARENA [--shots DIR]
// Prints one line per check and "N passed, M failed" at the end; exits non-zero on a failure.
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const option = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
};
const buildDir = path.resolve(option('--build', path.join(here, '../../build-web')));
const nativeArena = path.resolve(option('--native', path.join(here, '../../build/arena')));
const shotsDir = option('--shots', fs.mkdtempSync(path.join(os.tmpdir(), 'arena-shots-')));
const width = 1280, height = 720;

let passed = 0, failed = 0;
function check(ok, what, detail = '') {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
  return ok;
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    const found = spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).stdout.trim();
    if (found) return found;
  }
  throw new Error('no chromium on PATH (set CHROMIUM to its path)');
}

// Serves the build folder and this folder's scripts on a free loopback port.
function serve() {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                  '.data': 'application/octet-stream', '.txt': 'text/plain' };
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '');
    const candidates = [path.join(buildDir, name), path.join(here, name)];
    const file = candidates.find(f => !path.relative(path.dirname(f), f).startsWith('..') &&
                                      fs.existsSync(f) && fs.statSync(f).isFile());
    if (!file || name.includes('..')) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function pageUrl(port, words, script) {
  const q = new URLSearchParams();
  for (const w of words) q.append('arg', w);
  if (script) q.set('script', script);
  return `http://127.0.0.1:${port}/index.html?${q}`;
}

async function runToExit(page, url, timeoutMs) {
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.arena && window.arena.exitCode !== null, { timeout: timeoutMs, polling: 200 });
  // The store's copy into IndexedDB finishes after the program has ended.
  await page.waitForFunction(() => !window.Module.arenaStoreSyncing, { timeout: 10000, polling: 100 });
  return page.evaluate(() => ({ exitCode: window.arena.exitCode, summary: window.arena.summary,
                                errors: window.arena.errors }));
}

// Counts the pixels of a PNG region whose colour passes `test`, inside the page (its canvas
// decodes the picture).
async function countPixels(page, png, region, test) {
  return page.evaluate(async (b64, r, testSource) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(r.x, r.y, r.w, r.h).data;
    const pass = new Function('r', 'g', 'b', 'return ' + testSource);
    let n = 0;
    for (let i = 0; i < d.length; i += 4) if (pass(d[i], d[i + 1], d[i + 2])) n++;
    return n;
  }, png.toString('base64'), region, test);
}

function nativeSummary() {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'arena-native-'));
  const out = execFileSync(nativeArena, ['--headless', '--scene', 'game', '--seed', '7', '--data-dir', data,
                                         '--script', path.join(here, 'bow.txt')], { encoding: 'utf8' });
  fs.rmSync(data, { recursive: true, force: true });
  return JSON.parse(out.trim().split('\n').pop());
}

// Memory use is the machine's own (the page cannot read it).
function comparable(summary) {
  const copy = structuredClone(summary);
  if (copy.watch) delete copy.watch.peak_memory_kib;
  return JSON.stringify(copy);
}

async function main() {
  fs.mkdirSync(shotsDir, { recursive: true });
  const server = await serve();
  const port = server.address().port;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'arena-chromium-'));
  const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-quic',
                `--window-size=${width},${height}`, '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');  // Chromium refuses root otherwise
  const browser = await puppeteer.launch({ executablePath: findChromium(), args, userDataDir: profile,
                                           defaultViewport: { width, height } });
  try {
    const page = await browser.newPage();
    page.on('pageerror', e => console.log('page error:', e.message));

    // 1. The bow session, headless in the page, against the desktop program.
    const expected = nativeSummary();
    const bow = await runToExit(page, pageUrl(port, ['--headless', '--scene', 'game', '--seed', '7', '--size',
                                                     `${width}x${height}`], 'bow.txt'), 180000);
    check(bow.exitCode === 0, 'the bow session ends well in the page', `exit ${bow.exitCode}`);
    const got = bow.summary ? JSON.parse(bow.summary) : null;
    check(got && comparable(got) === comparable(expected), 'its summary is the desktop program\'s',
          got ? '' : 'no summary; ' + bow.errors.slice(-5).join(' | '));
    if (got && comparable(got) !== comparable(expected))
      console.log('  page:   ' + comparable(got) + '\n  native: ' + comparable(expected));
    const coins = expected.coins_in_memory;
    check(coins > 0, 'the bow earned coins', String(coins));

    // 2. A second load: the window run on WebGL 2 finds the stored coins.
    await page.goto('about:blank');
    const loadStart = Date.now();
    await page.goto(pageUrl(port, ['--scene', 'game', '--size', `${width}x${height}`], 'look.txt'), { waitUntil: 'load' });
    await page.waitForFunction(() => window.arena.firstFrameMs !== null, { timeout: 60000, polling: 50 });
    const firstFrameMs = await page.evaluate(() => window.arena.firstFrameMs);
    console.log(`first frame ${firstFrameMs.toFixed(0)} ms after the page began loading (${Date.now() - loadStart} ms by the driver)`);
    await new Promise(r => setTimeout(r, 3000));
    const frameStats = await page.evaluate(() => {
      const t = window.arena.frameTimes.slice(-120);
      const gaps = t.slice(1).map((v, i) => v - t[i]).sort((a, b) => a - b);
      return { frames: window.arena.frames, medianMs: gaps[Math.floor(gaps.length / 2)],
               meanMs: (t[t.length - 1] - t[0]) / (t.length - 1) };
    });
    console.log(`frame time at ${width}x${height}: median ${frameStats.medianMs.toFixed(1)} ms, ` +
                `mean ${frameStats.meanMs.toFixed(1)} ms (${(1000 / frameStats.meanMs).toFixed(1)} frames a second)`);
    const play = await page.screenshot({ type: 'png' });
    fs.writeFileSync(path.join(shotsDir, 'play.png'), play);
    check(frameStats.frames > 30, 'the window run draws frames', String(frameStats.frames));
    // The target (orange) stands in the middle, the coin counter (gold) at the top left.
    const orange = await countPixels(page, play, { x: 400, y: 120, w: 480, h: 480 }, 'r > 180 && g > 70 && g < 170 && b < 90');
    const gold = await countPixels(page, play, { x: 0, y: 0, w: 360, h: 140 }, 'r > 200 && g > 160 && b < 90');
    const sky = await countPixels(page, play, { x: 0, y: 0, w: width, h: height }, 'true');
    check(orange > 400, 'the play scene shows the target in the middle', `${orange} orange pixels`);
    check(gold > 150, 'and the coin counter at the top left', `${gold} gold pixels`);
    check(sky === width * height, 'the picture is the whole page', `${sky} pixels`);
    const look = await page.evaluate(async () => {
      await new Promise(r => { const t = setInterval(() => { if (window.arena.exitCode !== null) { clearInterval(t); r(); } }, 100); });
      return { exitCode: window.arena.exitCode, summary: window.arena.summary };
    });
    const kept = look.summary ? JSON.parse(look.summary) : null;
    check(kept && kept.stored && kept.stored.coin === coins,
          'the second load finds the coins stored by the first', kept ? `stored ${JSON.stringify(kept.stored)}` : 'no summary');

    // 3. Touch: a finger held on the floor in front of the target places the bow, which earns
    // coins (the page plays on a phone's browser the same way).
    await page.setViewport({ width, height, hasTouch: true, isMobile: false });
    await page.goto(pageUrl(port, ['--scene', 'game', '--size', `${width}x${height}`], 'touch.txt'), { waitUntil: 'load' });
    await page.waitForFunction(() => window.arena.frames > 20, { timeout: 60000, polling: 50 });
    await page.touchscreen.touchStart(width * 0.5, height * 0.85);
    await new Promise(r => setTimeout(r, 3000));
    await page.touchscreen.touchEnd();
    await page.waitForFunction(() => window.arena.exitCode !== null, { timeout: 60000, polling: 200 });
    const touched = JSON.parse((await page.evaluate(() => window.arena.summary)) || 'null');
    check(touched && touched.coins_in_memory > coins, 'a finger held on the floor earns coins',
          touched ? `${coins} before, ${touched.coins_in_memory} after` : 'no summary');

    // 4. A browser that refuses to keep the progress (a full quota: IndexedDB says so only in
    // the sync's callback) shows the player the notice of a store that cannot be written, at
    // the top centre, where the earlier picture shows only sky.
    const noticeRegion = { x: 380, y: 0, w: 520, h: 60 };
    const dark = 'r + g + b < 280';  // the notice's backing darkens the sky (r + g + b near 370)
    await page.goto(pageUrl(port, ['--scene', 'game', '--size', `${width}x${height}`], 'quota.txt'), { waitUntil: 'load' });
    await page.waitForFunction(() => window.arena.frames > 20, { timeout: 60000, polling: 50 });
    await page.evaluate(() => {
      window.Module.FS.syncfs = (populate, done) => setTimeout(() => done(new DOMException('quota', 'QuotaExceededError')), 0);
    });
    await page.touchscreen.touchStart(width * 0.5, height * 0.85);
    await new Promise(r => setTimeout(r, 3000));
    await page.touchscreen.touchEnd();
    await page.waitForFunction(() => window.arena.errors.some(e => e.includes('did not keep the progress')),
                               { timeout: 30000, polling: 100 });
    await new Promise(r => setTimeout(r, 500));
    const refused = await page.screenshot({ type: 'png' });
    fs.writeFileSync(path.join(shotsDir, 'quota.png'), refused);
    const before = await countPixels(page, play, noticeRegion, dark);
    const after = await countPixels(page, refused, noticeRegion, dark);
    check(before < 200 && after > 3000, 'a refused copy into IndexedDB shows the player that progress is not saved',
          `${before} dark pixels at the top centre before, ${after} after`);
    await page.waitForFunction(() => window.arena.exitCode !== null, { timeout: 60000, polling: 200 });
    await page.setViewport({ width, height });

    // 5. The menu.
    await page.goto(pageUrl(port, ['--scene', 'charSelect', '--size', `${width}x${height}`]), { waitUntil: 'load' });
    await page.waitForFunction(() => window.arena.frames > 60, { timeout: 60000, polling: 100 });
    const menu = await page.screenshot({ type: 'png' });
    fs.writeFileSync(path.join(shotsDir, 'menu.png'), menu);
    const bright = await countPixels(page, menu, { x: 0, y: 0, w: width, h: height }, 'r + g + b > 120');
    check(bright > width * height * 0.05, 'the menu draws', `${bright} lit pixels`);
    console.log(`pictures in ${shotsDir}`);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

main().catch(e => {
  console.log('FAIL the browser test stopped: ' + (e.stack || e));
  console.log(`${passed} passed, ${failed + 1} failed`);
  process.exit(1);
});

#!/usr/bin/env node
// The web edition in a real browser: Debian's chromium, headless, on the site served from
// 127.0.0.1 by scripts/web/serve.js. The game's run trace comes in on the page's console.
//   node browser_test.js SITE CASE
// Cases:
//   FirstSceneAndTouchDrag: the first scene loads and paints (a picture of many colours on the
//     canvas); lesson L1 opens and a touch drag, through the browser's touch input, carries
//     its first piece onto its place (the trace says it snapped there).
//   SwitchSurvivesReloadAndOffline: on the home menu a tap turns the menu music off; after a
//     reload the switch is still off (and the music does not start); with the server gone the
//     service worker starts the game again, the switch is still off, and the no-internet notice
//     shows.
"use strict";
const {spawn} = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

const site = path.resolve(process.argv[2] || "build-web/site");
const which = process.argv[3] || "FirstSceneAndTouchDrag";
const chromium = process.env.CHROMIUM || "/usr/bin/chromium";
const WIDTH = 1280, HEIGHT = 720;

function startServer(port = 0) {
  return new Promise((resolve, reject) => {
    const server = spawn(process.execPath, [path.join(__dirname, "../../scripts/web/serve.js"), site,
                                            String(port)], {stdio: ["ignore", "pipe", "inherit"]});
    server.stdout.once("data", data => {
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(String(data));
      if (!m) return reject(new Error("the server said: " + data));
      resolve({process: server, port: Number(m[1]), url: m[0]});
    });
    server.once("exit", code => reject(new Error("the server ended with " + code)));
  });
}
function stopServer(server) {
  return new Promise(resolve => {
    server.process.removeAllListeners("exit");
    server.process.once("exit", resolve);
    server.process.kill("SIGTERM");
  });
}

async function launch(profile) {
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args: ["--no-sandbox", "--disable-dev-shm-usage", "--mute-audio", "--no-first-run",
           `--window-size=${WIDTH},${HEIGHT}`],
  });
}

// A page whose console lines (the trace) are kept; waitFor(regex) waits for a line.
async function open(browser, url, {touch = false, width = WIDTH, height = HEIGHT, scale = 1} = {}) {
  const page = await browser.newPage();
  await page.setViewport({width, height, deviceScaleFactor: scale, hasTouch: touch});
  const lines = [];
  const waiting = [];
  page.on("console", message => {
    const text = message.text();
    lines.push(text);
    for (const w of waiting.slice()) if (w.pattern.test(text)) { w.resolve(text); waiting.splice(waiting.indexOf(w), 1); }
  });
  page.on("pageerror", error => lines.push("page error: " + error.message));
  page.trace = lines;
  page.waitForLine = (pattern, ms = 20000) => {
    const seen = lines.find(l => pattern.test(l));
    if (seen) return Promise.resolve(seen);
    return new Promise((resolve, reject) => {
      const w = {pattern, resolve};
      waiting.push(w);
      setTimeout(() => reject(new Error(`no trace line ${pattern} in ${ms} ms; the last lines:\n  ` +
                                        lines.slice(-25).join("\n  "))), ms);
    });
  };
  await page.goto(url, {waitUntil: "load"});
  return page;
}

async function firstPicture(page) {
  try {
    await page.waitForFunction(() => window.zoranoTimes && window.zoranoTimes.firstPicture, {timeout: 30000});
  } catch (error) {
    throw new Error(`no first picture in 30 s; the last lines:\n  ${page.trace.slice(-25).join("\n  ")}`);
  }
}

// Distinct colours on the canvas (the game's picture, not a blank page).
async function colours(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById("canvas");
    const copy = document.createElement("canvas");
    copy.width = canvas.width;
    copy.height = canvas.height;
    const context = copy.getContext("2d");
    context.drawImage(canvas, 0, 0);
    const data = context.getImageData(0, 0, copy.width, copy.height).data;
    const seen = new Set();
    for (let i = 0; i < data.length; i += 4 * 97) seen.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
    return seen.size;
  });
}

// World units of the lesson camera (orthographic size 5, centred, the game letterboxed at
// 16:9) to page pixels.
function world(x, y, width = WIDTH, height = HEIGHT) {
  const unit = Math.min(height, width * 9 / 16) / 10;
  return {x: width / 2 + x * unit, y: height / 2 - y * unit};
}
// Canvas units (the 1920x1080 reference, centred, y up) to page pixels.
const ui = (x, y) => ({x: WIDTH / 2 + x * WIDTH / 1920, y: HEIGHT / 2 - y * HEIGHT / 1080});

async function touchDrag(page, from, to, steps = 12) {
  const cdp = await page.createCDPSession();
  const point = p => [{x: p.x, y: p.y, id: 1, radiusX: 4, radiusY: 4, force: 1}];
  await cdp.send("Input.dispatchTouchEvent", {type: "touchStart", touchPoints: point(from)});
  for (let i = 1; i <= steps; ++i) {
    const p = {x: from.x + (to.x - from.x) * i / steps, y: from.y + (to.y - from.y) * i / steps};
    await new Promise(r => setTimeout(r, 30));
    await cdp.send("Input.dispatchTouchEvent", {type: "touchMove", touchPoints: point(p)});
  }
  await new Promise(r => setTimeout(r, 50));
  await cdp.send("Input.dispatchTouchEvent", {type: "touchEnd", touchPoints: []});
}
async function tap(page, at) {
  await touchDrag(page, at, at, 1);
}

const cases = {
  async FirstSceneAndTouchDrag(browser, server) {
    const page = await open(browser, server.url);
    await page.waitForLine(/^0\.000 loaded - start$/);
    await firstPicture(page);
    const seen = await colours(page);
    if (seen < 20) throw new Error(`the first scene painted ${seen} colours only`);
    console.log(`first scene: painted (${seen} colours in a sample)`);
    await page.close();

    // As a phone shows it (two pixels to the page's one) and as a desktop browser does.
    for (const [width, height, scale] of [[900, 500, 2], [WIDTH, HEIGHT, 1]]) {
      const lesson = await open(browser, server.url + "?first=L1", {touch: true, width, height, scale});
      await lesson.waitForLine(/ loaded - L1$/);
      await firstPicture(lesson);
      const pixels = await lesson.evaluate(() => {
        const canvas = document.getElementById("canvas");
        return [canvas.width, canvas.height];
      });
      if (pixels[0] !== width * scale || pixels[1] !== height * scale)
        throw new Error(`at ${width}x${height}*${scale} the canvas has ${pixels.join("x")} pixels`);
      await new Promise(r => setTimeout(r, 1200));  // the pieces come in
      await touchDrag(lesson, world(5, -3, width, height), world(2.5, 1, width, height));
      const snap = await lesson.waitForLine(/ snap pieces\/1 2\.5,1,0$/, 5000);
      console.log(`lesson L1 at ${width}x${height}, device pixel ratio ${scale}: the touch drag placed ` +
                  "the first piece: " + snap);
      await lesson.close();
    }
  },

  async SwitchSurvivesReloadAndOffline(browser, server) {
    const probe = `service=ConnectivityProbeUrl=${server.url}probe`;
    const home = `${server.url}?first=intro2&${probe}`;
    const page = await open(browser, home, {touch: true});
    await page.waitForLine(/ loaded - intro2$/);
    await firstPicture(page);
    await page.waitForLine(/ play "menu music" menu-music$/);
    await new Promise(r => setTimeout(r, 500));
    await tap(page, ui(0, -460));  // the settings tab
    await page.waitForLine(/ show Canvas\/panels\/settings$/, 5000);
    await new Promise(r => setTimeout(r, 300));
    const saves = await page.evaluate(() => window.zoranoTimes.saves || 0);
    await tap(page, ui(-300, 40));  // the menu music switch
    await page.waitForLine(/ hide "Canvas\/panels\/settings\/menu music\/on"$/, 5000);
    await page.waitForLine(/ pref bksound 1$/, 5000);
    await page.waitForFunction(n => (window.zoranoTimes.saves || 0) > n, {timeout: 10000}, saves);
    // Everything in, the service worker keeps it.
    await page.waitForFunction(() => window.zoranoTimes.allContent, {timeout: 60000});
    await page.evaluate(() => navigator.serviceWorker.ready);
    console.log("home menu: the menu music is turned off and saved");

    const again = async (label, online) => {
      page.trace.length = 0;
      await page.reload({waitUntil: "load"});
      await page.waitForLine(/ loaded - intro2$/);
      await page.waitForLine(/ hide "Canvas\/panels\/settings\/menu music\/on"$/, 5000);
      await new Promise(r => setTimeout(r, 1500));
      if (page.trace.some(l => / play "menu music" /.test(l)))
        throw new Error(`${label}: the menu music plays again:\n  ` + page.trace.join("\n  "));
      console.log(`${label}: the switch is still off, the menu music silent`);
      if (online && page.trace.some(l => / show "no internet"$/.test(l)))
        throw new Error(`${label}: the no-internet notice shows while the server answers`);
    };
    await again("reload", true);
    await stopServer(server);
    await again("offline reload", false);
    await page.waitForLine(/ show "no internet"$/, 20000);
    console.log("offline: the no-internet notice shows");
  },
};

(async () => {
  if (!cases[which]) throw new Error("no case " + which + "; the cases: " + Object.keys(cases).join(", "));
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "zorano-chromium-"));
  const server = await startServer();
  const browser = await launch(profile);
  let failed = false;
  try {
    await cases[which](browser, server);
    console.log(which + ": passed");
  } catch (error) {
    failed = true;
    console.error(which + ": FAILED: " + (error && error.stack || error));
  } finally {
    await browser.close().catch(() => {});
    if (server.process.exitCode === null) await stopServer(server);
    fs.rmSync(profile, {recursive: true, force: true});
  }
  process.exit(failed ? 1 : 0);
})().catch(error => { console.error(error); process.exit(1); });

#!/usr/bin/env node
// The web edition in a real browser: Debian's chromium, headless, on the site served from
// 127.0.0.1 by scripts/web/serve.js. The game's run trace comes in on the page's console.
//   node browser_test.js SITE CASE
// Cases:
//   FirstSceneAndTouchDrag: the first scene loads and paints (a picture of many colours on the
//     canvas); lesson L1 opens and a touch drag, through the browser's touch input, carries
//     its first piece onto its place (the trace says it snapped there), and the parrot's praise
//     plays for its measured length (content/clips.tsv, as on the desktop).
//   SwitchSurvivesReloadAndOffline: on the home menu a tap turns the menu music off; after a
//     reload the switch is still off (and the music does not start); with the server gone the
//     service worker starts the game again, the switch is still off, and the no-internet notice
//     shows.
//   UpdateBetweenScreens: two releases of the site, one after the other, on a plain static server
//     (python's http.server) whose files carry old dates: a returning visitor in a lesson keeps
//     playing the first release; on the home menu the new one is offered and one tap brings it;
//     on the next visit it starts at once. Every file the page runs is of one release.
//   LoadFailuresAskAgain: a missing index, boot pack or game code, a truncated boot pack, a
//     background pack that is not there, a bad ?first= and ?seed=: each as a parent sees it
//     (a message with «دوباره», a warning), and the game plays once the file is back.
//   SettingSurvivesKill: the browser killed 20 ms after a switch is turned off: it is off after
//     the restart.
//   UprightStandsStill: the quiz's clock runs on a phone held sideways; upright the turn picture
//     shows and the clock, the frames and the sound stand still; sideways again it runs on.
//   WebGlOrSoftware: the game draws with WebGL where the browser has it, in software where it
//     has not, and in software again after the WebGL context is lost.
//   TracingByTouchAndMouse: ?first=tracing&letter=be at a phone's size: the next stroke's hand
//     shows while the finger rests, a stroke drawn backwards slips with its sound, then a touch
//     along each of the letter's strokes (content/strokes.tsv) snaps it with its sound, the
//     letter is said and praised, and its result kept; from the home menu «نوشتن» opens the
//     board and the mouse writes the round's first letter to its praise. The letter's pictures
//     arrive with the board's own pack, before its first picture.
"use strict";
const {spawn} = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");
const {letterStrokes, along, boardPoints} = require("./strokes");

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

// A plain static server (python's http.server) on DIR: no cache headers, Last-Modified from
// the files' dates.
function startPlainServer(dir) {
  return new Promise((resolve, reject) => {
    const server = spawn("python3", ["-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", dir],
                         {stdio: ["ignore", "pipe", "ignore"]});
    server.stdout.once("data", data => {
      const m = /port (\d+)/.exec(String(data));
      if (!m) return reject(new Error("the server said: " + data));
      resolve({process: server, port: Number(m[1]), url: `http://127.0.0.1:${m[1]}/`});
    });
    server.once("exit", code => reject(new Error("the server ended with " + code)));
  });
}

async function launch(profile, extra = []) {
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args: ["--no-sandbox", "--disable-dev-shm-usage", "--mute-audio", "--no-first-run",
           `--window-size=${WIDTH},${HEIGHT}`, ...extra],
  });
}

// A copy of a site whose files all carry a date long past (a static host's old Last-Modified).
function copySite(from, to) {
  fs.rmSync(to, {recursive: true, force: true});
  fs.cpSync(from, to, {recursive: true});
  const old = new Date("2024-01-01T00:00:00Z");
  const walk = dir => {
    for (const entry of fs.readdirSync(dir, {withFileTypes: true})) {
      const file = path.join(dir, entry.name);
      if (entry.isDirectory()) walk(file);
      fs.utimesSync(file, old, old);
    }
  };
  walk(to);
}
// Resolves when the page shows the element (display other than none).
function shown(page, id, timeout = 20000) {
  return page.waitForFunction(i => getComputedStyle(document.getElementById(i)).display !== "none",
                              {timeout}, id);
}
async function tapElement(page, id) {
  const box = await (await page.$("#" + id)).boundingBox();
  await tap(page, {x: box.x + box.width / 2, y: box.y + box.height / 2});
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
  // WebGL's picture stays readable after it is shown, so that colours() sees it.
  await page.evaluateOnNewDocument(() => {
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, attributes) {
      return getContext.call(this, kind, /webgl/.test(kind) ? {...attributes, preserveDrawingBuffer: true} : attributes);
    };
  });
  page.trace = lines;
  // A line that matches, among those from the index `from` on.
  // The limit only bounds a failure: a browser on a busy machine may take many seconds.
  page.waitForLine = (pattern, ms = 60000, from = 0) => {
    const seen = lines.slice(from).find(l => pattern.test(l));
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
// Does `act` again until the trace has a line that matches, as a child taps again when nothing
// happens (an entrance keeps a screen's targets asleep for its first moments); a line that
// comes late for an earlier try counts too. The line.
async function untilLine(page, act, pattern, {each = 5000, total = 60000} = {}) {
  const from = page.trace.length;
  const end = Date.now() + total;
  for (;;) {
    await act();
    try {
      return await page.waitForLine(pattern, each, from);
    } catch (error) {
      if (Date.now() > end) throw error;
    }
  }
}
// Does `act` again until the page's text box has the focus and the game types what it takes
// (a tap on a field of the game).
const typingInTheBox = () => document.activeElement.id === "typing" && document.activeElement.dataset.typing === "yes";
async function untilFocused(page, act, {each = 5000, total = 60000} = {}) {
  const end = Date.now() + total;
  for (;;) {
    await act();
    try {
      return await page.waitForFunction(typingInTheBox, {timeout: each});
    } catch (error) {
      if (Date.now() > end) {
        const id = await page.evaluate(() => document.activeElement && document.activeElement.id);
        throw new Error(`the tap on the field left the focus on «${id}»`);
      }
    }
  }
}
// Waits until the game has drawn `count` more frames: what a screen just showed takes taps.
async function frames(page, count = 2) {
  const now = await page.evaluate(() => Module._zorano_frame_stat(0));
  await page.waitForFunction((n, c) => Module._zorano_frame_stat(0) >= n + c, {timeout: 60000}, now, count);
}

const cases = {
  async FirstSceneAndTouchDrag(browser, server, {content}) {
    const page = await open(browser, server.url);
    await page.waitForLine(/^0\.000 loaded - start$/);
    await firstPicture(page);
    const seen = await colours(page);
    if (seen < 20) throw new Error(`the first scene painted ${seen} colours only`);
    console.log(`first scene: painted (${seen} colours in a sample)`);
    await page.close();

    // As a phone shows it (two pixels to the page's one) and as a desktop browser does.
    for (const [width, height, scale] of [[900, 500, 2], [WIDTH, HEIGHT, 1]]) {
      // موز, three letters to find: piece 1 starts at (5, -3), its place at (2.5, 1).
      const lesson = await open(browser, server.url + "?first=L3-5", {touch: true, width, height, scale});
      await lesson.waitForLine(/ loaded - L3-5$/);
      await firstPicture(lesson);
      const pixels = await lesson.evaluate(() => {
        const canvas = document.getElementById("canvas");
        return [canvas.width, canvas.height];
      });
      if (pixels[0] !== width * scale || pixels[1] !== height * scale)
        throw new Error(`at ${width}x${height}*${scale} the canvas has ${pixels.join("x")} pixels`);
      // Dragged again until it snaps: the pieces come in, and wake, after the entrance.
      const snap = await untilLine(lesson,
        () => touchDrag(lesson, world(5, -3, width, height), world(2.5, 1, width, height)),
        / snap pieces\/1 2\.5,1,0$/);
      console.log(`lesson L3-5 at ${width}x${height}, device pixel ratio ${scale}: the touch drag placed ` +
                  "the first piece: " + snap);
      // Each clip that plays to its end plays for the content's measured length, as on the
      // desktop (not for a length written by hand).
      if (content) {
        const measured = new Map(fs.readFileSync(path.join(content, "clips.tsv"), "utf8").trim().split("\n")
          .slice(1).map(l => l.split("\t")).map(([c, t]) => [c, Number(t)]));
        const names = [...measured.keys()].map(c => c.replace(/[.*+?^${}()|[\]\\]/g, "\\$&"));
        await lesson.waitForLine(new RegExp(` ended .+ (${names.join("|")})$`), 20000);  // one clip's end
        const started = new Map();
        let checked = 0;
        for (const line of lesson.trace) {
          const m = /^([\d.]+) (play|ended) (.+) (\S+)$/.exec(line);
          if (!m || !measured.has(m[4])) continue;
          const key = m[3] + " " + m[4];
          if (m[2] === "play") { started.set(key, Number(m[1])); continue; }
          if (!started.has(key)) continue;
          const heard = Number(m[1]) - started.get(key);
          if (heard < measured.get(m[4]) - 0.05)
            throw new Error(`${key} ended after ${heard.toFixed(3)} s of its measured ${measured.get(m[4])} s`);
          ++checked;
        }
        if (!checked) throw new Error("no clip played to its end in the lesson");
        console.log(`  ${checked} clips played to their end, each for its measured length`);
      }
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
    // The settings tab, until the settings show (the menu's curtain fades first).
    await untilLine(page, () => tap(page, ui(0, -460)), / show Canvas\/panels\/settings$/);
    await frames(page);
    const saves = await page.evaluate(() => window.zoranoTimes.saves || 0);
    await tap(page, ui(-300, 40));  // the menu music switch
    await page.waitForLine(/ hide "Canvas\/panels\/settings\/menu music\/on"$/);
    await page.waitForLine(/ pref bksound 1$/);
    await page.waitForFunction(n => (window.zoranoTimes.saves || 0) > n, {timeout: 10000}, saves);
    // Everything in, the service worker keeps it.
    await page.waitForFunction(() => window.zoranoTimes.allContent, {timeout: 60000});
    await page.evaluate(() => navigator.serviceWorker.ready);
    console.log("home menu: the menu music is turned off and saved");

    const again = async (label, online) => {
      page.trace.length = 0;
      await page.reload({waitUntil: "load"});
      await page.waitForLine(/ loaded - intro2$/);
      await page.waitForLine(/ hide "Canvas\/panels\/settings\/menu music\/on"$/);
      await new Promise(r => setTimeout(r, 1500));
      if (page.trace.some(l => / play "menu music" /.test(l)))
        throw new Error(`${label}: the menu music plays again:\n  ` + page.trace.join("\n  "));
      console.log(`${label}: the switch is still off, the menu music silent`);
      if (online && page.trace.some(l => / show "(Canvas\/panels\/home\/)?no internet"$/.test(l)))
        throw new Error(`${label}: the no-internet notice shows while the server answers`);
    };
    await again("reload", true);
    await stopServer(server);
    await again("offline reload", false);
    await page.waitForLine(/ show "(Canvas\/panels\/home\/)?no internet"$/, 20000);
    console.log("offline: the no-internet notice shows");
  },
};

// A finger (or the mouse) drawn through page points, a move every 16 ms as a screen reports
// it.
async function drawThrough(page, way, touch) {
  const cdp = touch ? await page.createCDPSession() : null;
  const point = p => [{x: p.x, y: p.y, id: 1, radiusX: 4, radiusY: 4, force: 1}];
  if (touch) await cdp.send("Input.dispatchTouchEvent", {type: "touchStart", touchPoints: point(way[0])});
  else await page.mouse.move(way[0].x, way[0].y), await page.mouse.down();
  for (const p of way.slice(1)) {
    await new Promise(r => setTimeout(r, 16));
    if (touch) await cdp.send("Input.dispatchTouchEvent", {type: "touchMove", touchPoints: point(p)});
    else await page.mouse.move(p.x, p.y);
  }
  await new Promise(r => setTimeout(r, 16));
  if (touch) await cdp.send("Input.dispatchTouchEvent", {type: "touchEnd", touchPoints: []});
  else await page.mouse.up();
  if (cdp) await cdp.detach();
}
// Writes the letter the board shows (its "letter" line at `from` on) along its strokes, each
// waited on to snap with its sound, to its praise; `midway(i)` runs while stroke i is drawn.
async function writeShown(page, {touch, width, height, from = 0, midway}) {
  const shown = await page.waitForLine(/ tracing pad letter \S+ \S+/, 60000, from);
  const [, name, form] = / tracing pad letter (\S+) (\S+)/.exec(shown);
  const row = fs.readFileSync(path.join(__dirname, "../../content/letters.tsv"), "utf8").split("\n")
    .filter(l => l && !l.startsWith("#")).map(l => l.split("\t")).find(c => c[1] === name);
  const strokes = letterStrokes(row ? row[0] : name, form);
  if (!strokes.length) throw new Error(`no strokes for ${name} ${form}`);
  const at = boardPoints(strokes, width, height);
  for (let i = 0; i < strokes.length; ++i) {
    const before = page.trace.length;
    const drawing = drawThrough(page, along(strokes[i], 25).map(at), touch);
    if (midway) await midway(i);
    await drawing;
    await page.waitForLine(new RegExp(` tracing pad stroke ${i + 1} done$`), 30000, from);
    await page.waitForLine(/ play sounds\/snap tracing-snap$/, 30000, before);
  }
  await page.waitForLine(new RegExp(` play sounds/voice letter-${name}$`), 30000, from);
  await page.waitForLine(new RegExp(` tracing pad praise ${name} ${form}$`), 30000, from);
  await page.waitForLine(/ play sounds\/praise hooray$/, 30000, from);
  return {name, form};
}

// The packs the page fetched, by file name (from the browser's resource timing).
const fetchedPacks = page => page.evaluate(() =>
  performance.getEntriesByType("resource").map(e => e.name).filter(n => /\/packs\/.*\.pack$/.test(n))
    .map(n => decodeURIComponent(n.substring(n.lastIndexOf("/") + 1))));
const release = page => page.evaluate(() => window.zoranoRelease || "first");
const canvasUnits = (x, y, width, height) => ({x: width / 2 + x * Math.min(width, height * 16 / 9) / 1920,
                                               y: height / 2 - y * Math.min(height, width * 9 / 16) / 1080});

Object.assign(cases, {
  // A phone's keyboard types only into a text box of the page: a tap on the game's input field
  // focuses the page's own box, what a keyboard puts in it (whole words, a suggestion taken,
  // a deletion) is the field's text, its Enter ends the typing, and a tap elsewhere closes
  // the keyboard. On the share screen a parent answers its question so: the links show.
  async TypingWithAPhonesKeyboard(browser, server) {
    const [width, height] = [844, 390];
    const page = await open(browser, server.url + "?first=share", {touch: true, width, height, scale: 3});
    const question = await page.waitForLine(/ text Canvas\/support\/question "/);
    await firstPicture(page);
    const persian = "۰۱۲۳۴۵۶۷۸۹";
    const [a, b] = [...question.matchAll(/[۰-۹]/g)].map(m => persian.indexOf(m[0]));
    const answer = String(a * b).replace(/\d/g, d => persian[d]);
    const field = canvasUnits(0, -149, width, height);  // the answer's box, below the question
    await untilFocused(page, () => tap(page, field));
    console.log("a tap on the answer's field focuses the page's text box (a phone shows its keyboard)");

    const cdp = await page.createCDPSession();
    const typed = text => page.waitForLine(new RegExp(` input Canvas/support/answer "${text}"$`));
    // A keyboard's word taken whole, then a wrong digit and its deletion.
    await cdp.send("Input.insertText", {text: answer + "۷"});
    await typed(answer + "۷");
    await page.keyboard.press("Backspace");
    await typed(answer);
    await page.waitForLine(/ show "?Canvas\/support\/send"?$/);
    console.log(`the answer «${answer}» typed and corrected: the links for a parent show`);
    // Enter ends the typing; a tap on the field types again, with what it holds.
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => document.activeElement.id !== "typing", {timeout: 60000});
    await tap(page, field);
    await page.waitForFunction(a => document.activeElement.id === "typing" &&
                                    document.activeElement.value === a, {timeout: 60000}, answer);
    // A tap elsewhere in the game (the question's text) closes the keyboard, and the field keeps
    // its text.
    await tap(page, canvasUnits(0, -10, width, height));
    await page.waitForFunction(() => document.activeElement.id !== "typing", {timeout: 60000});
    await frames(page, 4);
    const after = page.trace.filter(l => / input Canvas\/support\/answer /.test(l)).pop();
    if (!after.endsWith(`"${answer}"`)) throw new Error("after the keyboard closed the field reads " + after);
    console.log("Enter and a tap elsewhere end the typing; a tap on the field types again");
    await page.close();

    // A desktop browser: the keys typed into the field once each.
    const desk = await open(browser, server.url + "?first=share");
    await desk.waitForLine(/ loaded - share$/);
    await firstPicture(desk);
    const deskField = canvasUnits(0, -149, WIDTH, HEIGHT);
    await untilFocused(desk, () => desk.mouse.click(deskField.x, deskField.y));
    await desk.keyboard.type("42");
    await desk.waitForLine(/ input Canvas\/support\/answer "42"$/);
    await frames(desk, 4);
    const last = desk.trace.filter(l => / input Canvas\/support\/answer /.test(l)).pop();
    if (!last.endsWith('"42"')) throw new Error("the desktop's keys typed " + last);
    console.log("a desktop keyboard types into the field, each key once");
    await desk.close();
  },

  async TracingByTouchAndMouse(browser, server) {
    const shots = process.env.ZORANO_WEB_SHOTS;  // a folder for the screenshots, when given
    // The page's screenshot, or while a finger draws the canvas's own picture: a screenshot
    // lays the page out again, which moves the canvas under the finger.
    const shot = async (page, name, canvasOnly = false) => {
      if (!shots) return;
      const file = path.join(shots, name + ".png");
      if (!canvasOnly) return page.screenshot({path: file});
      const data = await page.evaluate(() => document.getElementById("canvas").toDataURL("image/png"));
      fs.writeFileSync(file, Buffer.from(data.split(",")[1], "base64"));
    };
    // By touch, as a phone held sideways shows it.
    const [width, height, scale] = [900, 500, 2];
    const page = await open(browser, server.url + "?first=tracing&letter=be", {touch: true, width, height, scale});
    await page.waitForLine(/ loaded - tracing$/);
    await firstPicture(page);
    await page.waitForLine(/ tracing pad letter be isolated$/);
    // The board names its letters' pictures as it plays: they come with its pack, before its
    // first picture, not in a later one (the track would show late, decoded mid-stroke).
    const index = JSON.parse(fs.readFileSync(path.join(site, "packs/index.json")));
    for (const picture of ["sprites/trace-be-isolated-track.png", "sprites/trace-be-isolated.png"]) {
      const pack = Object.values(index.packs).find(p => p.files.some(f => f[0] === picture));
      const inBefore = pack && await page.evaluate(file => performance.getEntriesByType("resource").some(e =>
        e.name.endsWith("/packs/" + file) && e.responseEnd <= window.zoranoTimes.firstPicture), pack.file);
      if (!inBefore) throw new Error(`${picture} had not arrived by the tracing board's first picture`);
    }
    // The finger rests: after a while the hand shows the first stroke.
    await page.waitForLine(/ show Canvas\/hand$/);
    await shot(page, "tracing-hint");
    console.log("tracing by touch: the hand shows the first stroke while the finger rests");
    // The first stroke drawn from its end to its start slips, with its soft sound.
    const strokes = letterStrokes("ب", "isolated");
    const at = boardPoints(strokes, width, height);
    const before = page.trace.length;
    await drawThrough(page, along(strokes[0], 25).map(at).reverse(), true);
    await page.waitForLine(/ tracing pad slip 1 /, 30000, before);
    await page.waitForLine(/ play sounds\/slip tracing-slip$/, 30000, before);
    console.log("tracing by touch: a stroke drawn backwards slips");
    const start = page.trace.length;
    await writeShown(page, {touch: true, width, height, midway: async i => {
      if (i !== 0) return;
      await frames(page, 12);  // the ink halfway along the stroke
      await shot(page, "tracing-ink", true);
    }});
    await page.waitForLine(/ pref tracing\/be\/isolated\/times 1$/, 30000, start);
    await page.waitForLine(/ pref tracing\/be\/isolated\/mistakes 1$/, 30000, start);
    await frames(page, 20);
    await shot(page, "tracing-praise");
    console.log("tracing by touch: ب written to its praise, its result kept (one slip)");
    await page.close();

    // By mouse, from the home menu's «نوشتن».
    const home = await open(browser, server.url + "?first=intro2");
    await home.waitForLine(/ loaded - intro2$/);
    await firstPicture(home);
    await untilLine(home, async () => {
      await home.mouse.click(ui(-562, 60).x, ui(-562, 60).y);
    }, / loaded - tracing$/);
    const {name, form} = await writeShown(home, {touch: false, width: WIDTH, height: HEIGHT});
    await frames(home, 20);
    await shot(home, "tracing-mouse-praise");
    console.log(`tracing by mouse from the home menu: ${name} ${form} written to its praise`);
    await home.close();
  },
  async UpdateBetweenScreens(browser, server, {work, app, content}) {
    // The second release: the same game with another page script and another start scene.
    const page2 = path.join(work, "page2"), scenes2 = path.join(work, "scenes2");
    fs.cpSync(path.join(__dirname, "../../web"), page2, {recursive: true});
    fs.appendFileSync(path.join(page2, "boot.js"), "window.zoranoRelease = \"second\";\n");
    fs.cpSync(path.join(__dirname, "../../scenes"), scenes2, {recursive: true});
    fs.appendFileSync(path.join(scenes2, "start.json"), "\n");
    const site2 = path.join(work, "site2");
    const made = require("child_process").spawnSync("/usr/bin/python3", [
      path.join(__dirname, "../../scripts/web/site.py"), "--app", app, "--scenes", scenes2,
      "--content", content, "--page", page2, "--out", site2], {stdio: "inherit"});
    if (made.status !== 0) throw new Error("site.py did not write the second release");
    const boot = dir => JSON.parse(fs.readFileSync(path.join(dir, "packs/index.json"))).packs.boot.file;
    const packs = dir => new Set(fs.readdirSync(path.join(dir, "packs")));
    if (boot(site) === boot(site2)) throw new Error("the two releases have the same boot pack");

    const served = path.join(work, "served");
    copySite(site, served);
    const plain = await startPlainServer(served);
    const workerLines = [];  // the service workers' own console, for a failure's message
    browser.on("targetcreated", async target => {
      if (target.type() !== "service_worker") return;
      const worker = await target.worker();
      if (worker) worker.on("console", m => workerLines.push(m.text()));
    });
    try {
      const probe = `service=ConnectivityProbeUrl=${plain.url}probe`;
      const W = 844, H = 390, phone = {touch: true, width: W, height: H, scale: 3};
      // A first visit, to the end: the service worker keeps the first release.
      const page = await open(browser, `${plain.url}?first=intro2&${probe}`, phone);
      await firstPicture(page);
      await page.waitForFunction(() => window.zoranoTimes.allContent && navigator.serviceWorker.controller,
                                 {timeout: 120000});
      console.log("first visit: the first release is kept");

      // The host gets the second release (its files too dated long ago).
      copySite(site2, served);
      const onlyOf = async (label, dir) => {
        const want = packs(dir), wrong = (await fetchedPacks(page)).filter(f => !want.has(f));
        const r = await release(page);
        if (wrong.length || r !== (dir === site ? "first" : "second"))
          throw new Error(`${label}: the page runs the ${r} release with packs ${wrong.join(", ")} of the other`);
      };

      // A returning visitor opens a lesson: it plays the first release while the second
      // arrives and waits; nothing is offered in the lesson.
      page.trace.length = 0;
      await page.goto(`${plain.url}?first=L1&${probe}`, {waitUntil: "load"});
      await page.waitForLine(/ loaded - L1$/);
      await firstPicture(page);
      await page.waitForFunction(async () => {
        const r = await navigator.serviceWorker.getRegistration();
        return r && r.waiting;
      }, {timeout: 120000, polling: 500}).catch(async error => {
        throw new Error("no new version waits: " + error.message + "\n  " + JSON.stringify(await page.evaluate(async () => {
          const r = await navigator.serviceWorker.getRegistration();
          return {times: window.zoranoTimes, installing: !!(r && r.installing), active: r && r.active && r.active.scriptURL};
        })) + "\n  " + workerLines.concat(page.trace.filter(l => !/^\d/.test(l))).slice(-20).join("\n  "));
      });
      if (await page.evaluate(() => getComputedStyle(document.getElementById("update")).display !== "none"))
        throw new Error("the new version is offered in the lesson");
      await onlyOf("in the lesson, the new release waiting", site);
      console.log("lesson: the first release plays on; the second waits");

      // Home: the offer; one tap, one reload, the second release.
      await untilLine(page, () => tap(page, canvasUnits(-860, 450, W, H)), / loaded - intro2$/);
      await shown(page, "update");
      await onlyOf("on the home menu, before the switch", site);
      const reloaded = page.waitForNavigation({waitUntil: "load", timeout: 60000});
      await page.tap("#update-now");
      await reloaded;
      await firstPicture(page);
      await onlyOf("after the switch", site2);
      console.log("home menu: the new version offered; one tap brought it");

      // The next visit starts with it at once.
      await page.goto(`${plain.url}?first=intro2&${probe}`, {waitUntil: "load"});
      await firstPicture(page);
      await onlyOf("the next visit", site2);
      console.log("next visit: the second release");
    } finally {
      await stopServer(plain);
    }
  },

  async LoadFailuresAskAgain(browser, server, {work, profile}) {
    const served = path.join(work, "served");
    copySite(site, served);
    const plain = await startPlainServer(served);
    const index = JSON.parse(fs.readFileSync(path.join(served, "packs/index.json")));
    const file = name => path.join(served, "packs", index.packs[name].file);
    const gone = f => () => fs.renameSync(f, f + ".away");
    const back = f => () => fs.renameSync(f + ".away", f);
    const truncated = f => () => { fs.copyFileSync(f, f + ".whole"); fs.truncateSync(f, Math.floor(fs.statSync(f).size / 2)); };
    const whole = f => () => fs.renameSync(f + ".whole", f);
    // The home menu, which the first scene opens by itself a few seconds in.
    const lesson = "intro2";
    const once = f => { let done = false; return () => { if (!done) { done = true; f(); } }; };
    const cases = [
      {what: "no packs/index.json", breakIt: gone(path.join(served, "packs/index.json")),
       mend: back(path.join(served, "packs/index.json")), message: "notice"},
      {what: "no boot pack", breakIt: gone(file("boot")), mend: back(file("boot")), message: "notice"},
      {what: "a truncated boot pack", breakIt: truncated(file("boot")), mend: whole(file("boot")), message: "notice"},
      {what: "no zorano.wasm", breakIt: gone(path.join(served, "zorano.wasm")),
       mend: back(path.join(served, "zorano.wasm")), message: "notice"},
      {what: `no pack of ${lesson} (in the background)`, breakIt: gone(file(lesson)), mend: back(file(lesson)),
       message: "missing"},
      {what: `a truncated pack of ${lesson}`, breakIt: truncated(file(lesson)), mend: whole(file(lesson)),
       message: "missing"},
    ];
    try {
      for (const c of cases) {
        c.mend = once(c.mend);
        // Every case from an empty cache, as a first visit.
        const context = await browser.createBrowserContext();
        const page = await context.newPage();
        c.breakIt();
        try {
          await page.setViewport({width: WIDTH, height: HEIGHT, hasTouch: true});
          const lines = [];
          page.on("console", m => lines.push(m.text()));
          await page.goto(plain.url + (c.open ? `?first=${c.open}` : ""), {waitUntil: "load"});
          if (c.message === "notice") {
            await shown(page, "notice");
            const text = await page.$eval("#notice", e => e.innerText);
            if (!/بارگیری نشد/.test(text) || !/دوباره/.test(text)) throw new Error(`${c.what}: the message reads ${text}`);
            c.mend();
            await page.tap("#again");
            await page.waitForFunction(() => window.zoranoTimes.firstPicture, {timeout: 60000});
          } else {
            // The first picture comes and the game plays; the scene says its pack is missing.
            await page.waitForFunction(() => window.zoranoTimes.firstPicture, {timeout: 60000});
            await shown(page, "missing");
            if (await page.evaluate(() => getComputedStyle(document.getElementById("notice")).display !== "none"))
              throw new Error(`${c.what}: the whole screen is covered`);
            c.mend();
            // «دوباره», unless the next try in the background was quicker.
            await page.$eval("#missing-again", b => b.offsetParent && b.click());
            await page.waitForFunction(() => window.zoranoTimes.allContent, {timeout: 60000});
            if (!lines.some(l => /did not arrive.*trying again/.test(l)))
              throw new Error(`${c.what}: no warning of the pack that did not arrive`);
          }
          console.log(`${c.what}: its message, «دوباره», and the game plays`);
        } finally {
          c.mend();
          await context.close();
        }
      }
      // Bad address parameters: a warning, and the game starts anyway.
      for (const [query, warning, scene] of [["?first=doesnotexist", /doesnotexist.*starting at start/, "start"],
                                             ["?first=", /starting at start/, "start"],
                                             ["?first=L1&seed=abc", /seed=abc refused/, "L1"]]) {
        const context = await browser.createBrowserContext();
        const page = await context.newPage();
        const lines = [];
        page.on("console", m => lines.push(m.text()));
        page.on("pageerror", e => lines.push("page error: " + e.message));
        await page.goto(plain.url + query, {waitUntil: "load"});
        await page.waitForFunction(() => window.zoranoTimes.firstPicture, {timeout: 60000});
        if (!lines.some(l => warning.test(l)) || !lines.some(l => l.endsWith(" loaded - " + scene)) ||
            lines.some(l => l.startsWith("page error")))
          throw new Error(`${query}: no warning ${warning} or no scene ${scene}:\n  ` + lines.join("\n  "));
        console.log(`${query}: a warning, and ${scene} plays`);
        await context.close();
      }
    } finally {
      await stopServer(plain);
    }
  },

  async UprightStandsStill(browser, server) {
    const W = 844, H = 390;
    const page = await open(browser, server.url + "?first=quiz", {touch: true, width: W, height: H, scale: 3});
    await firstPicture(page);
    await page.waitForLine(/ show Q2$/);
    // «شروع», once it has come in and wakes.
    // The clock counts in Persian digits: ۵۹.۴۸.
    const running = / text Canvas\/seconds "۵۹\.[۰-۸]/;
    const seconds = line => Number(/"([۰-۹.]+)"/.exec(line)[1].replace(/[۰-۹]/g, d => "۰۱۲۳۴۵۶۷۸۹".indexOf(d)));
    await untilLine(page, () => tap(page, canvasUnits(50, -120, W, H)), running);
    const clock = async () => {
      const line = page.trace.filter(l => / text Canvas\/seconds "/.test(l)).pop();
      return line ? seconds(line) : null;
    };
    console.log("quiz: the clock runs: " + await page.waitForLine(running, 20000));
    // Upright: the turn picture, and the game stands still however long it is held so.
    const turned = page.trace.length;
    await page.setViewport({width: H, height: W, deviceScaleFactor: 3, hasTouch: true});
    await page.waitForLine(/window: paused/, 20000, turned);
    await shown(page, "turn");
    const frames = await page.evaluate(() => Module._zorano_frame_stat(0));
    const lines = page.trace.length, before = await clock();
    const wall = Date.now();
    await page.evaluate(() => new Promise(resolve => {  // some 180 of the browser's frames
      let n = 0;
      const next = () => (++n >= 180 ? resolve() : requestAnimationFrame(next));
      requestAnimationFrame(next);
    }));
    const after = await page.evaluate(() => Module._zorano_frame_stat(0));
    const moved = page.trace.slice(lines).filter(l => /^\d/.test(l));
    if (after !== frames || moved.length)
      throw new Error(`upright the game ran on: ${after - frames} frames, ${moved.join("; ")}`);
    console.log("upright: the turn picture; no frame, no trace line in 180 of the browser's frames");
    await page.setViewport({width: W, height: H, deviceScaleFactor: 3, hasTouch: true});
    await page.waitForLine(/window: playing again/, 20000, lines);
    const lines2 = page.trace.length;
    await page.waitForFunction(n => Module._zorano_frame_stat(0) > n, {}, after);
    const resumed = seconds(await page.waitForLine(/ text Canvas\/seconds "/, 20000, lines2));
    if (before - resumed > 0.5)
      throw new Error(`the clock went from ${before} to ${resumed} while upright for ${(Date.now() - wall) / 1000} s`);
    console.log(`sideways again: the clock runs on from ${before} (${resumed}) after ${(Date.now() - wall) / 1000} s upright`);
  },

  // Out of sight (another tab or app in front, a phone locked) the game stands still as it does
  // upright, and its sound stops, which a browser would go on playing; seen again, both go on.
  async AHiddenPageStandsStillAndSilent(browser, server) {
    const page = await open(browser, server.url + "?first=intro2", {touch: true});
    await firstPicture(page);
    await page.waitForLine(/ play "menu music" menu-music$/);
    const sound = () => page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext &&
                                            Module.SDL2.audioContext.state);
    await tap(page, ui(0, 300));  // a touch lets a page's sound start
    await page.waitForFunction(() => Module.SDL2.audioContext.state === "running", {timeout: 60000});
    const hidden = page.trace.length;
    const other = await browser.newPage();
    await other.bringToFront();
    await page.waitForLine(/window: paused while the page is upright or out of sight/, 60000, hidden);
    await page.waitForFunction(() => document.hidden && Module.SDL2.audioContext.state === "suspended",
                               {timeout: 60000});
    console.log(`another tab in front: the game stands still, its sound ${await sound()}`);
    const seen = page.trace.length;
    await page.bringToFront();
    await page.waitForLine(/window: playing again/, 60000, seen);
    await page.waitForFunction(() => Module.SDL2.audioContext.state === "running", {timeout: 60000});
    console.log(`in front again: the game plays on, its sound ${await sound()}`);
    await other.close();
  },

  // The site's storage used up (a phone nearly full): a change cannot reach IndexedDB, the home
  // menu tells a parent so, and once there is room again the change is saved after all.
  async AFullStorageIsToldAndSavedOnceThereIsRoom(browser, server) {
    // All of the site's storage in use from before the page opens (a browser judges a
    // connection's room when it opens it).
    const origin = new URL(server.url).origin;
    const blank = await browser.newPage();
    const cdp = await blank.createCDPSession();
    await cdp.send("Storage.overrideQuotaForOrigin", {origin, quotaSize: 1});
    const page = await open(browser, `${server.url}?first=intro2`, {touch: true});
    await firstPicture(page);
    await page.waitForLine(/ play "menu music" menu-music$/);
    await page.waitForLine(/ show "Canvas\/panels\/home\/not saving"$/);
    await page.waitForLine(/ text "Canvas\/panels\/home\/not saving\/why" "ذخیره نمی‌شود: جای خالی دستگاه تمام شده است"$/);
    console.log("the site's storage used up: the home menu says the game is not saved, and why");
    await untilLine(page, () => tap(page, ui(0, -460)), / show Canvas\/panels\/settings$/);
    await frames(page);
    await tap(page, ui(-300, 40));  // the menu music switch
    await page.waitForLine(/ pref bksound 1$/);
    await cdp.send("Storage.overrideQuotaForOrigin", {origin});
    await page.waitForLine(/ hide "Canvas\/panels\/home\/not saving"$/);
    await page.waitForFunction(() => (window.zoranoTimes.saves || 0) > 0, {timeout: 60000});
    console.log("room again: the notice goes with the next retry, which saves");
    page.trace.length = 0;
    await page.reload({waitUntil: "load"});
    await page.waitForLine(/ loaded - intro2$/);
    await page.waitForLine(/ hide "Canvas\/panels\/settings\/menu music\/on"$/, 20000);
    console.log("reloaded: the switch is off, as it was set while the storage was full");
    await blank.close();
  },

  async SettingSurvivesKill(browser, server, {profile}) {
    const home = `${server.url}?first=intro2`;
    let page = await open(browser, home, {touch: true});
    await firstPicture(page);
    await page.waitForLine(/ play "menu music" menu-music$/);
    // The settings tab, until the settings show (the menu's curtain fades first).
    await untilLine(page, () => tap(page, ui(0, -460)), / show Canvas\/panels\/settings$/);
    await frames(page);
    await tap(page, ui(-300, 40));  // the menu music switch
    await page.waitForLine(/ pref bksound 1$/);
    await new Promise(r => setTimeout(r, 20));
    browser.process().kill("SIGKILL");
    await new Promise(r => browser.process().exitCode !== null ? r() : browser.process().once("exit", r));
    const again = await launch(profile);
    try {
      page = await open(again, home, {touch: true});
      await page.waitForLine(/ loaded - intro2$/);
      await firstPicture(page);
      await page.waitForLine(/ hide "Canvas\/panels\/settings\/menu music\/on"$/, 10000);
      console.log("killed 20 ms after the switch: it is still off after the restart");
    } finally {
      await again.close().catch(() => {});
    }
  },

  async WebGlOrSoftware(browser, server, {profile}) {
    const drawsWith = page => page.evaluate(() => Module._zorano_frame_stat(6) ? "WebGL" : "software");
    let page = await open(browser, server.url + "?first=L1");
    await firstPicture(page);
    if (await drawsWith(page) !== "WebGL") throw new Error("the browser has WebGL, the game draws in software");
    if (await colours(page) < 20) throw new Error("WebGL drew too few colours");
    console.log("WebGL: the default where the browser has it");
    // The context lost: the page comes again, drawing in software.
    const reloaded = page.waitForNavigation({waitUntil: "load"});
    await page.evaluate(() => {
      const gl = document.getElementById("canvas").getContext("webgl2") || document.getElementById("canvas").getContext("webgl");
      gl.getExtension("WEBGL_lose_context").loseContext();
    });
    await reloaded;
    await page.waitForFunction(() => window.zoranoTimes && window.zoranoTimes.firstPicture, {timeout: 30000});
    if (await drawsWith(page) !== "software") throw new Error("after the lost context the game still asks for WebGL");
    console.log("the WebGL context lost: drawn in software");
    await page.close();
    // A browser without WebGL.
    const plain = await launch(profile + "-nogl", ["--disable-webgl", "--disable-3d-apis"]);
    try {
      page = await open(plain, server.url + "?first=L1");
      await page.waitForFunction(() => window.zoranoTimes && window.zoranoTimes.firstPicture, {timeout: 30000});
      if (await drawsWith(page) !== "software") throw new Error("no WebGL, yet the game says it draws with it");
      if (await colours(page) < 20) throw new Error("software drew too few colours");
      console.log("no WebGL: drawn in software");
    } finally {
      await plain.close().catch(() => {});
      fs.rmSync(profile + "-nogl", {recursive: true, force: true});
    }
  },
});

(async () => {
  if (!cases[which]) throw new Error("no case " + which + "; the cases: " + Object.keys(cases).join(", "));
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "zorano-chromium-"));
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "zorano-web-test-"));
  const server = await startServer();
  const browser = await launch(profile);
  let failed = false;
  try {
    await cases[which](browser, server, {profile, work, app: process.argv[4], content: process.argv[5]});
    console.log(which + ": passed");
  } catch (error) {
    failed = true;
    console.error(which + ": FAILED: " + (error && error.stack || error));
  } finally {
    await browser.close().catch(() => {});
    if (server.process.exitCode === null) await stopServer(server);
    fs.rmSync(profile, {recursive: true, force: true});
    fs.rmSync(work, {recursive: true, force: true});
  }
  process.exit(failed ? 1 : 0);
})().catch(error => { console.error(error); process.exit(1); });

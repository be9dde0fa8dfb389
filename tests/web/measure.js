#!/usr/bin/env node
// The web edition's figures, in headless chromium on loopback (scripts/web/serve.js, gzip):
//   node measure.js SITE [RUNS] [tracing]   (tracing: only the tracing board's figures)
// - bytes before the first picture: what the page fetched (on the wire, gzipped, headers
//   included) until the game's first picture, on a first visit with an empty cache;
// - the loading screen's first paint and the game's first picture: milliseconds from the start
//   of the navigation, on loopback and on an emulated phone link (1.6 Mbit/s, 150 ms);
// - lesson frames at a phone's 844x390 at 3 pixels to the page's one: the CPU work of each
//   frame that drew a new picture in lesson L1, while its pieces come in and a touch drag
//   carries the first piece, mean and longest, in milliseconds, with the default drawing
//   (WebGL; in headless chromium its software rasterizer does the GPU's part) and again with
//   ?renderer=software (the desktop's drawing, on the CPU);
// - tracing frames at the same phone size: the CPU work of each frame that drew a new picture
//   while a finger writes ج along its strokes on the tracing board, a move every 16 ms (the ink
//   grows at every frame): mean, 99th percentile and longest, from the first touch to the last
//   stroke's end (its result saved), with WebGL and in software, and the parts of the longest
//   frame; with ?quiet, no run trace on the console.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const {spawn} = require("child_process");
const puppeteer = require("puppeteer-core");
const {letterStrokes, along, boardPoints} = require("./strokes");

const site = path.resolve(process.argv[2] || "build-web/site");
const runs = Number(process.argv[3] || 3);
const only = process.argv[4] || "";

function serve() {
  return new Promise((resolve, reject) => {
    const server = spawn(process.execPath, [path.join(__dirname, "../../scripts/web/serve.js"), site, "0"],
                         {stdio: ["ignore", "pipe", "inherit"]});
    server.stdout.once("data", d => {
      const m = /http:\/\/\S+\//.exec(String(d));
      m ? resolve({server, url: m[0]}) : reject(new Error(String(d)));
    });
  });
}

async function firstVisit(url, slow = false) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "zorano-measure-"));
  const browser = await puppeteer.launch({executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true, userDataDir: profile, args: ["--no-sandbox", "--mute-audio", "--window-size=1280,720"]});
  try {
    const page = await browser.newPage();
    await page.setViewport({width: 1280, height: 720, deviceScaleFactor: 1});
    if (slow) {
      const cdp = await page.createCDPSession();
      await cdp.send("Network.emulateNetworkConditions", {offline: false, latency: 150,
        downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8});
    }
    await page.goto(url, {waitUntil: "load", timeout: 120000});
    await page.waitForFunction(() => window.zoranoTimes && window.zoranoTimes.firstPicture, {timeout: 120000});
    return await page.evaluate(() => {
      const first = window.zoranoTimes.firstPicture;
      const paint = performance.getEntriesByName("first-contentful-paint")[0];
      const navigation = performance.getEntriesByType("navigation")[0];
      let bytes = navigation.transferSize, files = 1;
      for (const e of performance.getEntriesByType("resource"))
        if (e.responseEnd <= first) { bytes += e.transferSize; ++files; }
      return {first, paint: paint ? paint.startTime : null, bytes, files};
    });
  } finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

const PHONE = {width: 844, height: 390, scale: 3};
// A phone-sized page of the site at `query`, from its first picture on, given to `use`.
async function onPhone(url, query, use) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "zorano-measure-"));
  const browser = await puppeteer.launch({executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true, userDataDir: profile, args: ["--no-sandbox", "--mute-audio", "--window-size=1280,720"]});
  try {
    const page = await browser.newPage();
    await page.setViewport({width: PHONE.width, height: PHONE.height, deviceScaleFactor: PHONE.scale,
                            hasTouch: true});
    await page.goto(url + query, {waitUntil: "load"});
    await page.waitForFunction(() => window.zoranoTimes && window.zoranoTimes.firstPicture, {timeout: 30000});
    return await use(page);
  } finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

async function lessonFrames(url, renderer = "webgl") {
  return onPhone(url, "?first=L3-5&renderer=" + renderer, async page => {
    await page.evaluate(() => Module._zorano_reset_frame_stats());
    await new Promise(r => setTimeout(r, 1200));
    const cdp = await page.createCDPSession();
    const unit = Math.min(PHONE.height, PHONE.width * 9 / 16) / 10;
    const at = (x, y) => [{x: PHONE.width / 2 + x * unit, y: PHONE.height / 2 - y * unit, id: 1}];
    await cdp.send("Input.dispatchTouchEvent", {type: "touchStart", touchPoints: at(5, -3)});
    for (let i = 1; i <= 30; ++i) {
      await new Promise(r => setTimeout(r, 16));
      await cdp.send("Input.dispatchTouchEvent", {type: "touchMove",
        touchPoints: at(5 - 2.5 * i / 30, -3 + 4 * i / 30)});
    }
    await cdp.send("Input.dispatchTouchEvent", {type: "touchEnd", touchPoints: []});
    await new Promise(r => setTimeout(r, 1500));
    return await page.evaluate(() => {
      const s = i => Module._zorano_frame_stat(i);
      return {pictures: s(1), mean: s(4) / Math.max(1, s(1)), longest: s(5)};
    });
  });
}

async function tracingFrames(url, renderer = "webgl") {
  // Quiet: the run trace's console lines cost the game several milliseconds a frame while
  // puppeteer listens, which a child's browser does not. The letter's end is known by its
  // result saved to the browser's storage.
  return onPhone(url, "?first=tracing&letter=jim&quiet&renderer=" + renderer, async page => {
    await new Promise(r => setTimeout(r, 1200));
    const savesBefore = await page.evaluate(() => window.zoranoTimes.saves || 0);
    const strokes = letterStrokes("ج", "isolated");
    const at = boardPoints(strokes, PHONE.width, PHONE.height);
    const cdp = await page.createCDPSession();
    const point = p => [{x: p.x, y: p.y, id: 1}];
    await page.evaluate(() => Module._zorano_reset_frame_stats());
    for (const stroke of strokes) {
      const way = along(stroke, 25).map(at);
      await cdp.send("Input.dispatchTouchEvent", {type: "touchStart", touchPoints: point(way[0])});
      for (const p of way.slice(1)) {
        await new Promise(r => setTimeout(r, 16));
        await cdp.send("Input.dispatchTouchEvent", {type: "touchMove", touchPoints: point(p)});
      }
      await new Promise(r => setTimeout(r, 16));
      await cdp.send("Input.dispatchTouchEvent", {type: "touchEnd", touchPoints: []});
      await new Promise(r => setTimeout(r, 50));
    }
    const written = await page.waitForFunction(before => (window.zoranoTimes.saves || 0) > before,
                                               {timeout: 10000}, savesBefore).then(() => true, () => false);
    const figures = await page.evaluate(() => {
      const s = i => Module._zorano_frame_stat(i);
      return {pictures: s(1), mean: s(4) / Math.max(1, s(1)), p99: s(7), longest: s(5), webgl: s(6),
              longestParts: {picture: s(13), engine: s(8), saving: s(14), sound: s(9), build: s(10), render: s(11),
                             present: s(12)}};
    });
    if (!written) throw new Error("the finger did not write ج to its end (no result saved)");
    return figures;
  });
}

(async () => {
  const {server, url} = await serve();
  try {
    const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
    const tracing = [], tracingSoftware = [];
    for (let i = 0; i < runs; ++i) tracing.push(await tracingFrames(url));
    for (let i = 0; i < runs; ++i) tracingSoftware.push(await tracingFrames(url, "software"));
    const line = (label, t) => console.log(`tracing ج at 844x390@3 ${label}: ` + t.map(f =>
      `${f.mean.toFixed(2)} ms mean, ${f.p99.toFixed(1)} ms p99, ${f.longest.toFixed(1)} ms longest ` +
      `(${f.pictures} pictures; the longest, picture ${f.longestParts.picture}: ` +
      `${f.longestParts.engine.toFixed(1)} engine, ${f.longestParts.saving.toFixed(1)} saving, ` +
      `${f.longestParts.render.toFixed(1)} drawing)`).join("; "));
    if (only === "tracing") {
      console.log(JSON.stringify({runs, tracing, tracingSoftware}, null, 1));
      line("with WebGL", tracing);
      line("with ?renderer=software", tracingSoftware);
      return;
    }
    const visits = [], lessons = [];
    for (let i = 0; i < runs; ++i) visits.push(await firstVisit(url));
    const phoneLink = await firstVisit(url, true);
    for (let i = 0; i < runs; ++i) lessons.push(await lessonFrames(url));
    const software = [];
    for (let i = 0; i < runs; ++i) software.push(await lessonFrames(url, "software"));
    const figures = {
      bytesBeforeFirstPicture: median(visits.map(v => v.bytes)),
      filesBeforeFirstPicture: median(visits.map(v => v.files)),
      firstPictureMs: median(visits.map(v => v.first)),
      loadingScreenPaintMs: median(visits.map(v => v.paint)),
      lessonPictures: median(lessons.map(l => l.pictures)),
      lessonFrameMeanMs: median(lessons.map(l => l.mean)),
      lessonFrameLongestMs: median(lessons.map(l => l.longest)),
      softwareLessonFrameMeanMs: median(software.map(l => l.mean)),
      tracingFrameP99Ms: median(tracing.map(t => t.p99)),
      softwareTracingFrameP99Ms: median(tracingSoftware.map(t => t.p99)),
    };
    console.log(JSON.stringify({runs, visits, phoneLink, lessons, software, tracing, tracingSoftware, figures},
                               null, 1));
    console.log(`bytes before the first picture: ${(figures.bytesBeforeFirstPicture / 1e6).toFixed(2)} MB ` +
                `(${figures.filesBeforeFirstPicture} files, gzipped where it helps)`);
    console.log(`loading screen painted: ${Math.round(figures.loadingScreenPaintMs)} ms, ` +
                `first picture: ${Math.round(figures.firstPictureMs)} ms after the navigation started`);
    console.log(`on a phone link (1.6 Mbit/s, 150 ms), one visit: the loading screen painted at ` +
                `${Math.round(phoneLink.paint)} ms, the first picture at ${(phoneLink.first / 1000).toFixed(1)} s`);
    console.log(`lesson L1 at 844x390@3 with WebGL: ${figures.lessonFrameMeanMs.toFixed(2)} ms of the CPU a drawn ` +
                `frame on average, ${figures.lessonFrameLongestMs.toFixed(1)} ms the longest (${figures.lessonPictures} pictures)`);
    console.log(`the same with ?renderer=software: ${figures.softwareLessonFrameMeanMs.toFixed(2)} ms a drawn frame`);
    line("with WebGL", tracing);
    line("with ?renderer=software", tracingSoftware);
  } finally {
    server.kill();
  }
})().catch(e => { console.error(e); process.exit(1); });

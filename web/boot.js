// The page's side of the web edition: the options from the address, the saved state on the
// browser's persistent storage (IndexedDB, at /data), the scenes and content in packs (the
// first scene's before the game starts, the others in the background after its first picture),
// the loading screen, the messages for a parent when something does not arrive, the turn
// picture that pauses the game, and the service worker that keeps the game for offline starts
// and brings a new version, offered on the home menu.
"use strict";
(function () {
  const HOME_MENU = "intro2";
  const params = new URLSearchParams(location.search);
  const args = [];
  for (const name of ["first", "letter", "reachability", "seed"])
    if (params.has(name)) args.push("--" + name, params.get(name));
  // After a lost WebGL context this tab draws in software.
  const renderer = params.get("renderer") || sessionStorage.getItem("zorano-renderer");
  if (renderer) args.push("--renderer", renderer);
  if (params.has("quiet")) args.push("--quiet");  // no run trace on the console (for figures)
  for (const service of params.getAll("service")) args.push("--service", service);
  if (!params.has("reachability") && navigator.onLine === false) args.push("--reachability", "none");
  const times = window.zoranoTimes = {start: performance.now()};

  // ---- Messages for a parent: one at a time; «دوباره» runs every retry that waits.
  const notice = document.getElementById("notice");
  const retries = [];
  function askToRetry(error, retry) {
    console.error("zorano: " + (error && error.message || error));
    retries.push(retry);
    notice.style.display = "flex";
    times.failures = (times.failures || 0) + 1;
  }
  document.getElementById("again").addEventListener("click", () => {
    notice.style.display = "none";
    for (const retry of retries.splice(0)) retry();
  });
  // A step the game cannot start without: asked again until it succeeds (again: past the
  // browser's HTTP cache, which may keep what went wrong).
  function untilItArrives(step, again = false) {
    return step(again).catch(error => new Promise(resolve => askToRetry(error, () => resolve(untilItArrives(step, true)))));
  }

  // ---- The loading screen: the bytes of what the first picture needs.
  const bar = document.getElementById("progress");
  const progress = {total: 0, done: {}};
  function showProgress(what, bytes) {
    progress.done[what] = bytes;
    const done = Object.values(progress.done).reduce((a, b) => a + b, 0);
    if (progress.total > 0) bar.style.width = Math.min(100, 100 * done / progress.total).toFixed(1) + "%";
  }

  // A file as its listed bytes (and SHA-256 when the browser can tell): a short or changed one
  // is refused.
  async function fetchChecked(url, expect, what, again) {
    const answer = await fetch(url, again ? {cache: "reload"} : {});
    if (!answer.ok) throw new Error(url + ": HTTP " + answer.status);
    let bytes;
    if (answer.body && answer.body.getReader && what) {
      const reader = answer.body.getReader(), parts = [];
      let length = 0;
      for (;;) {
        const {done, value} = await reader.read();
        if (done) break;
        parts.push(value);
        length += value.length;
        showProgress(what, length);
      }
      bytes = new Uint8Array(length);
      let at = 0;
      for (const part of parts) { bytes.set(part, at); at += part.length; }
    } else {
      bytes = new Uint8Array(await answer.arrayBuffer());
    }
    if (expect.bytes !== undefined && bytes.length !== expect.bytes)
      throw new Error(`${url}: ${bytes.length} bytes, not the ${expect.bytes} listed`);
    if (expect.sha256 && crypto.subtle) {
      const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
      const hex = Array.from(digest, b => b.toString(16).padStart(2, "0")).join("");
      if (hex !== expect.sha256) throw new Error(url + ": not the listed content");
    }
    return bytes;
  }

  // ---- A new version that waits since the last visit takes over before the game starts,
  // with one reload, unless another tab runs the game.
  const workers = "serviceWorker" in navigator ? navigator.serviceWorker : null;
  let controlled = !!(workers && workers.controller);
  const started = (async () => {
    if (!controlled) return;
    const r = await workers.getRegistration();
    if (!r || !r.waiting) return;
    const answer = new Promise(resolve => {
      workers.addEventListener("controllerchange", () => resolve("switched"), {once: true});
      workers.addEventListener("message", e => { if (e.data === "not-alone") resolve("not-alone"); });
    });
    r.waiting.postMessage("switch-if-alone");
    if (await answer === "switched") {
      console.log("zorano: switching to the new version");
      location.reload();
      await new Promise(() => {});  // the page goes
    }
  })().catch(e => console.warn("zorano: the new version did not take over:", e));

  let index = null;
  const indexReady = started.then(() => untilItArrives(again => fetch("packs/index.json", again ? {cache: "reload"} : {}).then(r => {
    if (!r.ok) throw new Error("packs/index.json: HTTP " + r.status);
    return r.json();
  }))).then(i => {
    index = i;
    const first = params.get("first");
    progress.total = i.app["zorano.wasm"].bytes + i.packs.boot.bytes +
                     (first && first !== "start" && i.packs[first] ? i.packs[first].bytes : 0);
    return i;
  });

  // ---- Packs: name -> "loading" | "in" | "missing".
  const packState = {}, packLoads = {};
  function place(path) {
    return (path.startsWith("scenes/") ? "/" : "/content/") + path;
  }
  function fetchPack(name, what, again) {
    const pack = index.packs[name];
    return fetchChecked("packs/" + pack.file, pack, what, again).then(bytes => {
      for (const [path, offset, length] of pack.files) {
        const file = place(path);
        FS.mkdirTree(file.substring(0, file.lastIndexOf("/")));
        FS.writeFile(file, bytes.subarray(offset, offset + length));
      }
      packState[name] = "in";
      if (name === scene) missing.style.display = "none";
    });
  }
  // A pack the first picture needs: asked for again until it arrives.
  function neededPack(name) {
    if (!packLoads[name]) {
      packState[name] = "loading";
      packLoads[name] = untilItArrives(again => fetchPack(name, name, again));
    }
    return packLoads[name];
  }
  // A pack in the background: a failure is tried again later (2, 4, 8 ... 60 s), never stops
  // the game or the packs after it.
  function backgroundPack(name, wait = 2000, again = false) {
    if (packState[name] === "in") return Promise.resolve(true);
    if (packLoads[name] && packState[name] === "loading") return packLoads[name].then(() => true, () => false);
    packState[name] = "loading";
    packLoads[name] = fetchPack(name, null, again);
    return packLoads[name].then(() => true, error => {
      packState[name] = "missing";
      console.warn("zorano: pack " + name + " did not arrive (" + error.message + "); trying again in " +
                   wait / 1000 + " s");
      setTimeout(() => backgroundPack(name, Math.min(60000, wait * 2), true).then(allIn), wait);
      return false;
    });
  }
  let offlineKept = false;
  function allIn() {
    if (offlineKept || !index || index.order.some(name => packState[name] !== "in")) return;
    offlineKept = true;
    times.allContent = performance.now();
  }
  function loadTheRest() {
    return index.order.reduce((p, name) => p.then(() => backgroundPack(name)), Promise.resolve())
      .then(() => { allIn(); keepOffline(); });
  }

  // ---- Scenes the trace names: the home menu (where a new version is offered), a scene
  // whose pack is missing (said so), the end of the first lesson (storage kept for good).
  let scene = null, lessonPlayed = false;
  const missing = document.getElementById("missing");
  function sceneLoaded(name) {
    const previous = scene;
    scene = name;
    if (/^L\d/.test(previous || "") && !/^L\d/.test(name) && !lessonPlayed) {
      lessonPlayed = true;
      if (navigator.storage && navigator.storage.persist)
        navigator.storage.persist().then(kept => { times.persisted = kept; console.log("zorano: storage kept: " + kept); });
    }
    const lacking = index && index.packs[name] && packState[name] !== "in";
    missing.style.display = lacking ? "flex" : "none";
    if (lacking) console.warn("zorano: the scene " + name + " opened before its pack arrived");
    offerUpdate();
    if (reloadAtHome && name === HOME_MENU) { saveNow(); location.reload(); }
  }
  document.getElementById("missing-again").addEventListener("click", () => {
    missing.style.display = "none";
    if (scene && index.packs[scene]) backgroundPack(scene, 2000, true).then(ok => { if (!ok) sceneLoaded(scene); allIn(); });
  });
  function traceLine(text) {
    console.log(text);
    const m = / loaded - (.+)$/.exec(text);
    if (m) sceneLoaded(m[1]);
  }

  // ---- The service worker: keeps this version; a new one waits until the home menu.
  let registration = null;
  const update = document.getElementById("update");
  function waitingWorker() {
    return registration && registration.waiting && navigator.serviceWorker.controller ? registration.waiting : null;
  }
  function offerUpdate() {
    const offer = !!waitingWorker() && scene === HOME_MENU;
    update.style.display = offer ? "flex" : "none";
    if (offer && !times.updateOffered) {
      times.updateOffered = performance.now();
      console.log("zorano: a new version is offered");
    }
  }
  let switching = false, reloadAtHome = false;
  function switchOver() {
    const worker = waitingWorker();
    if (!worker || switching) return;
    switching = true;
    saveNow();
    console.log("zorano: switching to the new version");
    worker.postMessage("switch");
  }
  // Another tab switched: this one follows on the home menu, never in a lesson. (The first
  // version taking over a first visit is the page's own.)
  if (workers) workers.addEventListener("controllerchange", () => {
    const follow = switching || controlled;
    controlled = true;
    if (!follow) return;
    if (switching || scene === HOME_MENU) { saveNow(); location.reload(); } else reloadAtHome = true;
  });
  document.getElementById("update-now").addEventListener("click", switchOver);
  // The version the host has now, asked for past every cache (a plain host's old dates would
  // let the browser take its old sw.js for the new one): the worker of that version.
  async function keepOffline() {
    if (!workers || location.protocol === "file:" || registration) return;
    let script = "sw.js";
    try {
      const answer = await fetch("version.json", {cache: "no-store"});
      if (answer.ok) script += "?build=" + encodeURIComponent((await answer.json()).build);
    } catch (error) {
      if (controlled) return;  // offline: the kept version stays
    }
    try {
      const r = await workers.register(script);
      registration = r;
      const watch = worker => worker && worker.addEventListener("statechange", offerUpdate);
      watch(r.installing);
      r.addEventListener("updatefound", () => watch(r.installing));
      offerUpdate();
    } catch (e) {
      console.warn("zorano: no service worker:", e);
    }
  }

  // ---- Saved state: every file and folder of /data written to IndexedDB in one transaction,
  // which also drops what is no longer there, committed at once, so that a change survives the
  // browser killed a few milliseconds later. One way to end for every outcome: a write that the
  // browser refuses (its storage for the site used up) ends in its abort and is said so.
  let stored = null;  // what IndexedDB holds: what was read at the start, then each write's
  function savedPaths() {
    const paths = [];
    const walk = dir => {
      for (const name of FS.readdir(dir)) {
        if (name === "." || name === "..") continue;
        const file = dir + "/" + name;
        paths.push(file);
        if (FS.isDir(FS.stat(file).mode)) walk(file);
      }
    };
    walk("/data");
    return paths;
  }
  function writeSavedFiles(done) {
    IDBFS.getDB("/data", (error, db) => {
      if (error) return done(error);
      let paths, transaction;
      try {
        paths = savedPaths();
        transaction = db.transaction([IDBFS.DB_STORE_NAME], "readwrite");
      } catch (e) {
        return done(e);
      }
      const kept = new Set(paths);
      transaction.oncomplete = () => { stored = kept; done(null); };
      transaction.onabort = () => done(transaction.error || new Error("the write was aborted"));
      const store = transaction.objectStore(IDBFS.DB_STORE_NAME);
      for (const file of paths) IDBFS.loadLocalEntry(file, (e, entry) => { if (!e) store.put(entry, file); });
      // A file gone since (a journal the database has finished with) goes from the store too.
      for (const file of stored || []) if (!kept.has(file)) store.delete(file);
      if (transaction.commit) transaction.commit();  // now, not when the frame's task ends
    });
  }
  // What kept the last write from IndexedDB, for the game's notice to a parent: "full" (the
  // browser's storage for the site is used up), "error", or null. The game's retries call
  // persist() again, and every file goes with the next write that works.
  let persisting = false, again = false, persistProblem = null;
  function persist() {
    if (persisting) { again = true; return; }
    persisting = true;
    writeSavedFiles(failure => {
      persisting = false;
      if (failure) {
        const full = /quota/i.test(`${failure.name} ${failure.message}`);
        if (persistProblem === null) console.warn("zorano: saving to IndexedDB failed:", failure);
        persistProblem = full ? "full" : "error";
        // The next try opens the store again: a browser keeps what it judged of a connection
        // (its room, or a connection it lost while the page was away).
        const db = IDBFS.dbs["/data"];
        delete IDBFS.dbs["/data"];
        if (db) try { db.close(); } catch (e) { /* gone already */ }
      } else {
        if (persistProblem !== null) console.log("zorano: saving to IndexedDB works again");
        persistProblem = null;
        times.saves = (times.saves || 0) + 1;
      }
      if (again) { again = false; persist(); }
    });
  }
  function saveNow() {
    if (Module._zorano_save_now && Module.calledRun) Module._zorano_save_now();
  }
  document.addEventListener("visibilitychange", () => {
    if (document.hidden) saveNow();
    followShape();
  });
  addEventListener("pagehide", saveNow);

  // ---- Upright: the turn picture shows (by the page's shape, so a tall tablet too) and the
  // game stands still under it. Out of sight (another app, the phone locked) it stands still
  // too, and its sound stops: a browser goes on playing a hidden page's sound, and a child's
  // game would sing on in a pocket. Seen again, it goes on where it stood.
  const upright = matchMedia("(max-aspect-ratio: 1/1)");
  function followShape() {
    if (Module._zorano_set_paused && Module.calledRun)
      Module._zorano_set_paused(upright.matches || document.hidden ? 1 : 0);
    const audio = Module.SDL2 && Module.SDL2.audioContext;
    if (audio && document.hidden && audio.state === "running") audio.suspend().catch(() => {});
    if (audio && !document.hidden && audio.state === "suspended") audio.resume().catch(() => {});
  }
  upright.addEventListener("change", followShape);

  // ---- The game.
  const canvas = document.getElementById("canvas");

  // ---- Typing: a phone shows its keyboard only for a text box of the page, focused in the
  // tap's own event. The game says where its input fields stand; a tap on one focuses the
  // page's box (see index.html), which holds the field's whole text, so that a keyboard's
  // suggestions, corrections and deletions arrive as they are. Its Enter, or the keyboard
  // closed, ends the typing; a tap elsewhere in the game closes the keyboard.
  const box = document.getElementById("typing");
  const typing = {text: null, ended: false};  // for the game's next frame
  let fields = [], gameTyping = false, refocusing = false;
  function fieldAt(x, y) {
    const r = canvas.getBoundingClientRect();
    return fields.some(([l, t, w, h]) => x - r.left >= l && x - r.left < l + w &&
                                         y - r.top >= t && y - r.top < t + h);
  }
  function focusBox() {
    if (document.activeElement === box) {  // again, so that a closed keyboard opens again
      refocusing = true;
      box.blur();
      refocusing = false;
    }
    box.focus({preventScroll: true});
  }
  function tapped(x, y) { if (fieldAt(x, y)) focusBox(); }
  canvas.addEventListener("touchend", e => {
    const t = e.changedTouches[0];
    if (t) tapped(t.clientX, t.clientY);
  }, true);
  canvas.addEventListener("mouseup", e => tapped(e.clientX, e.clientY), true);
  box.addEventListener("input", () => {
    const line = box.value.replace(/[\r\n]+/g, " ");
    if (line !== box.value) box.value = line;
    typing.text = line;
  });
  box.addEventListener("keydown", e => {
    if (e.key === "Enter") { e.preventDefault(); box.blur(); }
  });
  box.addEventListener("blur", () => { if (gameTyping && !refocusing) typing.ended = true; });
  // A browser that keeps the page's size under its keyboard (the address's meta asks the
  // others to resize it): the canvas takes the part left visible, and the game fits in it.
  if (window.visualViewport) visualViewport.addEventListener("resize", () => {
    const covered = innerHeight - visualViewport.height > 60;
    canvas.style.height = covered ? visualViewport.height + "px" : "";
  });
  canvas.addEventListener("webglcontextlost", () => {
    // The browser took the drawing away: this tab draws in software from now on.
    console.warn("zorano: the WebGL context is lost: drawing in software");
    saveNow();
    sessionStorage.setItem("zorano-renderer", "software");
    setTimeout(() => location.reload(), 0);
  });
  window.Module = {
    arguments: args,
    canvas,
    print: traceLine,
    printErr: text => console.warn(text),
    zoranoPersist: persist,
    zoranoPersistProblem: () => persistProblem,
    zoranoTyping: typing,
    onFields(list) { fields = list; },
    onTyping(text) {
      gameTyping = text !== null;
      box.dataset.typing = gameTyping ? "yes" : "";
      if (!gameTyping) { box.blur(); box.value = ""; return; }
      box.value = text;
      if (document.activeElement !== box) box.focus({preventScroll: true});
    },
    onFirstPicture() {
      times.firstPicture = performance.now();
      document.getElementById("loading").style.display = "none";
      followShape();
      loadTheRest();
    },
    onQuit() { saveNow(); location.reload(); },
    // The game's code, fetched here so that the loading screen counts its bytes and a missing
    // or short file asks to be tried again.
    instantiateWasm(imports, done) {
      indexReady.then(i => untilItArrives(async again => {
        const bytes = await fetchChecked("zorano.wasm", i.app["zorano.wasm"], "zorano.wasm", again);
        return WebAssembly.instantiate(bytes, imports);
      })).then(result => done(result.instance, result.module));
      return {};
    },
    preRun: [() => {
      addRunDependency("zorano-files");
      FS.mkdir("/data");
      FS.mount(IDBFS, {}, "/data");
      const saved = new Promise(resolve => FS.syncfs(true, error => {
        if (error) console.warn("zorano: reading the saved state failed:", error);
        else stored = new Set(savedPaths());  // the folder holds what the store holds
        resolve();
      }));
      // The first scene's own pack too when the address names another first scene.
      const first = indexReady.then(i => {
        const name = params.get("first");
        return name && i.packs[name] ? neededPack(name) : null;
      });
      Promise.all([saved, indexReady.then(() => neededPack("boot")), first])
        .then(() => removeRunDependency("zorano-files"));
    }],
  };
  // zorano.js itself: a failed load is asked for again.
  function loadGame() {
    const script = document.createElement("script");
    script.src = "zorano.js";
    script.async = true;
    script.onerror = () => { script.remove(); askToRetry(new Error("zorano.js did not arrive"), loadGame); };
    document.body.appendChild(script);
  }
  started.then(loadGame);
  // The first touch may turn the screen on a phone that allows it (an installed app does).
  addEventListener("pointerdown", () => {
    if (screen.orientation && screen.orientation.lock)
      screen.orientation.lock("landscape").catch(() => {});
  }, {once: true});
})();

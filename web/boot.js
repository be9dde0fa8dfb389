// The page's side of the web edition: the options from the address, the saved state on the
// browser's persistent storage (IndexedDB, at /data), the scenes and content in packs (the
// first scene's before the game starts, the others in the background after its first picture),
// and the service worker that keeps the game for offline starts once everything is here.
"use strict";
(function () {
  const params = new URLSearchParams(location.search);
  const args = [];
  for (const name of ["first", "reachability", "seed", "renderer"])
    if (params.has(name)) args.push("--" + name, params.get(name));
  for (const service of params.getAll("service")) args.push("--service", service);
  if (!params.has("reachability") && navigator.onLine === false) args.push("--reachability", "none");

  const index = fetch("packs/index.json").then(r => {
    if (!r.ok) throw new Error("packs/index.json: HTTP " + r.status);
    return r.json();
  });
  const packs = {};  // name -> the promise of its files in the file system

  function place(path) {
    return (path.startsWith("scenes/") ? "/" : "/content/") + path;
  }
  function loadPack(name) {
    if (packs[name]) return packs[name];
    packs[name] = index.then(i => {
      const pack = i.packs[name];
      return fetch("packs/" + pack.file).then(r => {
        if (!r.ok) throw new Error(pack.file + ": HTTP " + r.status);
        return r.arrayBuffer();
      }).then(buffer => {
        const bytes = new Uint8Array(buffer);
        for (const [path, offset, length] of pack.files) {
          const file = place(path);
          FS.mkdirTree(file.substring(0, file.lastIndexOf("/")));
          FS.writeFile(file, bytes.subarray(offset, offset + length));
        }
      });
    });
    return packs[name];
  }
  function loadTheRest() {
    return index.then(i => i.order.reduce((p, name) => p.then(() => loadPack(name)), Promise.resolve()));
  }
  function keepOffline() {
    if ("serviceWorker" in navigator && location.protocol !== "file:")
      navigator.serviceWorker.register("sw.js").catch(e => console.warn("zorano: no service worker:", e));
  }

  let persisting = false, again = false;
  function persist() {
    if (persisting) { again = true; return; }
    persisting = true;
    FS.syncfs(false, error => {
      persisting = false;
      if (error) console.warn("zorano: saving to IndexedDB failed:", error);
      else window.zoranoTimes.saves = (window.zoranoTimes.saves || 0) + 1;
      if (again) { again = false; persist(); }
    });
  }
  function saveNow() {
    if (Module._zorano_save_now && Module.calledRun) Module._zorano_save_now();
  }
  document.addEventListener("visibilitychange", () => { if (document.hidden) saveNow(); });
  addEventListener("pagehide", saveNow);

  function failed(error) {
    console.error("zorano:", error);
    const notice = document.getElementById("notice");
    notice.textContent = "\u26a0\ufe0f " + (error && error.message || error);
    notice.style.display = "flex";
  }

  window.zoranoTimes = {start: performance.now()};
  window.Module = {
    arguments: args,
    canvas: document.getElementById("canvas"),
    print: text => console.log(text),
    printErr: text => console.warn(text),
    zoranoPersist: persist,
    onFirstPicture() {
      window.zoranoTimes.firstPicture = performance.now();
      loadTheRest().then(() => {
        window.zoranoTimes.allContent = performance.now();
        keepOffline();
      }, failed);
    },
    onQuit() { saveNow(); location.reload(); },
    preRun: [() => {
      addRunDependency("zorano-files");
      FS.mkdir("/data");
      FS.mount(IDBFS, {}, "/data");
      const saved = new Promise(resolve => FS.syncfs(true, error => {
        if (error) console.warn("zorano: reading the saved state failed:", error);
        resolve();
      }));
      // The first scene's own pack too when the address names another first scene.
      const first = index.then(i => params.has("first") && i.packs[params.get("first")] ?
                                    loadPack(params.get("first")) : null);
      Promise.all([saved, loadPack("boot"), first]).then(() => removeRunDependency("zorano-files"), failed);
    }],
  };
  // The first touch may turn the screen on a phone that allows it (an installed app does).
  addEventListener("pointerdown", () => {
    if (screen.orientation && screen.orientation.lock)
      screen.orientation.lock("landscape").catch(() => {});
  }, {once: true});
})();

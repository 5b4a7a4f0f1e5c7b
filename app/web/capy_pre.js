// Runs before the game's main: the query string becomes the command line, the save folder is
// mounted on IndexedDB and loaded, and the page gets the hooks the game calls.
Module.arguments = Module.arguments || [];
(function () {
  var query = (typeof location !== 'undefined' && location.search) ? location.search.substring(1) : '';
  query.split('&').forEach(function (part) {
    if (!part) return;
    var eq = part.indexOf('=');
    var name = decodeURIComponent(eq < 0 ? part : part.substring(0, eq)).replace(/^-+/, '');
    if (!/^[a-z][a-z0-9-]*$/.test(name)) {
      console.warn('capy: query part "' + part + '" is not an option; left out');
      return;
    }
    Module.arguments.push(eq < 0 ? '--' + name : '--' + name + '=' + decodeURIComponent(part.substring(eq + 1)));
  });
})();

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/capy-save');
  FS.mount(IDBFS, {}, '/capy-save');
  addRunDependency('capy-save');
  FS.syncfs(true, function (err) {
    if (err) console.error('capy: the save folder could not be loaded from IndexedDB: ' + err);
    removeRunDependency('capy-save');
  });
});

// Copies the save folder out to IndexedDB after a commit. One copy runs at a time; a commit made
// meanwhile is copied when it ends, so the last commit always reaches IndexedDB.
(function () {
  var busy = false, again = false;
  Module.capySavesDone = 0;
  Module.capySaveStore = function () {
    if (busy) { again = true; return; }
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) console.error('capy: the save folder could not be written to IndexedDB: ' + err);
      else Module.capySavesDone++;
      if (again) { again = false; Module.capySaveStore(); }
    });
  };
})();

// A run that ends (an autoplay or --frames run) hands its summary here.
Module.capyReport = Module.capyReport || function (text) {
  console.log('capy-report ' + text);
  var el = document.getElementById('capy-report');
  if (el) el.textContent = text;
};
Module.capyFirstFrame = Module.capyFirstFrame || function (ms) {
  Module.capyFirstFrameMs = ms;
};
// A host's mini-game SDK answers the store's numbered messages through a hook (Module.capyStore or
// window.capyStore): onMessage(number, text or null) answers true for a message it takes, then
// Module.capyStoreAnswer(json) answers it; getInfo() may answer the platform information text.
// Without a hook, or for a message it does not take, the store simulator answers.
// The hook is Module.capyStore, else a host page's window.capyStore.
function capyStoreHook() {
  return Module.capyStore || (typeof window !== 'undefined' ? window.capyStore : null);
}
Module.capyStoreMessage = function (number, text) {
  var hook = capyStoreHook();
  if (!hook || typeof hook.onMessage !== 'function') return 0;
  try {
    return hook.onMessage(number, text) ? 1 : 0;
  } catch (e) {
    console.error('capyStore.onMessage: ' + e);
    return 0;
  }
};
// The hook's getInfo() text copied into the game's memory (the game frees it), or 0.
Module.capyStoreInfo = function () {
  var hook = capyStoreHook(), text = null;
  try {
    if (hook && typeof hook.getInfo === 'function') text = hook.getInfo();
  } catch (e) {
    console.error('capyStore.getInfo: ' + e);
  }
  if (typeof text !== 'string') return 0;
  var n = lengthBytesUTF8(text) + 1;
  var p = _malloc(n);
  stringToUTF8(text, p, n);
  return p;
};
Module.capyStoreAnswer = function (text) {
  Module.ccall('capy_store_answer', null, ['string'], [String(text)]);
};

// Browsers start sound only after a press. SDL's Web Audio path hands its context here (a helper
// newer emscripten runtimes have built in): the first press or key resumes it.
function autoResumeAudioContext(ctx) {
  if (!ctx || typeof document === 'undefined') return;
  var resume = function () {
    if (ctx.state !== 'running') ctx.resume();
    if (ctx.state === 'running' || ctx.state === 'closed') {
      ['pointerdown', 'touchend', 'keydown'].forEach(function (type) {
        document.removeEventListener(type, resume, true);
      });
    }
  };
  ['pointerdown', 'touchend', 'keydown'].forEach(function (type) {
    document.addEventListener(type, resume, true);
  });
}

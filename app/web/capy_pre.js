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

// The save folder lives in memory: it is loaded from IndexedDB before main and copied out to it
// after every commit. One copy runs at a time; a commit made meanwhile is copied when it ends, so the
// last commit always reaches IndexedDB. IndexedDB writes asynchronously, though, and a tab closed
// while a copy is in flight or queued would lose its commits; so when the page is hidden or left
// before IndexedDB holds the newest commit, the folder's files are written synchronously to
// localStorage, and the next load takes that copy over IndexedDB's when it is newer.
// Commits are counted in generations: a copy to IndexedDB carries the count at its start in the
// folder's generation file, and the localStorage copy carries the count at its making.
(function () {
  var folder = '/capy-save';
  var generationFile = folder + '/save-generation';
  var localKey = 'capy-save';
  var generation = 0;   // commits made, counted on from the loaded copy's
  var stored = 0;       // the newest generation IndexedDB is known to hold
  var local = 0;        // the generation of the copy this page put in localStorage (0: none)
  var dropAfter = null; // a completed copy carrying this generation drops localStorage's (null: none)
  var loaded = false, busy = false, again = false;
  var loadFailed = false; // IndexedDB's copy could not be loaded: copying over it would erase it
  Module.capySavesDone = 0;

  // localStorage, or null where the page may not use it (blocked storage throws on access).
  function storage() {
    try {
      return typeof localStorage !== 'undefined' ? localStorage : null;
    } catch (e) {
      return null;
    }
  }

  // 32-bit FNV-1a: tells a damaged copy from a whole one.
  function checksum(bytes) {
    var h = 0x811c9dc5;
    for (var i = 0; i < bytes.length; i++) h = Math.imul(h ^ bytes[i], 0x01000193);
    return h >>> 0;
  }
  function toBase64(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }
  function fromBase64(text) {
    var raw = atob(text), bytes = new Uint8Array(raw.length);
    for (var i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }

  // The folder's files (all but the generation file) by path below the folder.
  function folderFiles() {
    var files = {}, dirs = [''];
    while (dirs.length) {
      var dir = dirs.pop();
      FS.readdir(folder + dir).forEach(function (name) {
        if (name === '.' || name === '..') return;
        var path = folder + dir + '/' + name, mode = FS.stat(path).mode;
        if (FS.isDir(mode)) dirs.push(dir + '/' + name);
        else if (FS.isFile(mode) && path !== generationFile)
          files[(dir + '/' + name).substring(1)] = FS.readFile(path);
      });
    }
    return files;
  }
  // Makes the folder hold exactly `files` (the generation file aside): a file the copy lacks was
  // gone when it was made, and a stale -wal beside a newer database would be replayed into it.
  function writeFolder(files) {
    Object.keys(folderFiles()).forEach(function (name) {
      if (!Object.prototype.hasOwnProperty.call(files, name)) FS.unlink(folder + '/' + name);
    });
    Object.keys(files).forEach(function (name) {
      var parts = name.split('/');
      for (var i = 1; i < parts.length; i++) {
        var dir = folder + '/' + parts.slice(0, i).join('/');
        if (!FS.analyzePath(dir).exists) FS.mkdir(dir);
      }
      FS.writeFile(folder + '/' + name, files[name]);
    });
  }

  // The part of an SQLite -wal that SQLite reads: the frames that carry the header's salts, up to
  // the last commit. After a checkpoint SQLite writes the file again from its start but never
  // shortens it, so past that part lie frames of older runs, megabytes of them once the game has been
  // played a while. A file not laid out as a -wal is kept whole.
  function walInUse(bytes) {
    if (bytes.length < 32) return bytes;
    var v = new DataView(bytes.buffer, bytes.byteOffset, bytes.length);
    var page = v.getUint32(8);
    if ((v.getUint32(0) & 0xfffffffe) !== 0x377f0682 || page < 512 || page > 65536 || (page & (page - 1)))
      return bytes;
    var salt1 = v.getUint32(16), salt2 = v.getUint32(20), end = 32;
    for (var at = 32; at + 24 + page <= bytes.length; at += 24 + page) {
      if (v.getUint32(at + 8) !== salt1 || v.getUint32(at + 12) !== salt2) break;
      if (v.getUint32(at + 4) !== 0) end = at + 24 + page;
    }
    return bytes.subarray(0, end);
  }

  // What localStorage keeps of the folder: the -wal cut to what SQLite reads, and no -shm (SQLite
  // builds that index again from the -wal when it is missing; kept, it could point past the cut).
  function localCopy() {
    var files = folderFiles(), copy = { format: 1, generation: generation, files: {} };
    Object.keys(files).forEach(function (name) {
      if (/-shm$/.test(name)) return;
      var bytes = /-wal$/.test(name) ? walInUse(files[name]) : files[name];
      copy.files[name] = { size: bytes.length, sum: checksum(bytes), data: toBase64(bytes) };
    });
    return copy;
  }

  function readGeneration() {
    if (!FS.analyzePath(generationFile).exists) return 0;
    var text = FS.readFile(generationFile, { encoding: 'utf8' }).trim();
    if (/^[0-9]{1,15}$/.test(text)) return Number(text);
    console.warn('capy: the save folder\'s generation file holds "' + text.substring(0, 40) +
                 '"; taken as 0');
    return 0;
  }

  function dropLocal() {
    var ls = storage();
    dropAfter = null;
    local = 0;
    if (!ls) return;
    try {
      ls.removeItem(localKey);
    } catch (e) {
      console.warn('capy: the save copy in localStorage could not be removed: ' + e);
    }
  }

  // The copy localStorage holds, checked whole: its files decoded, or an Error saying what is wrong.
  function parseLocal(text) {
    var copy = JSON.parse(text);
    if (!copy || copy.format !== 1) throw new Error('not a save copy of a known format');
    if (!Number.isSafeInteger(copy.generation) || copy.generation < 1) throw new Error('no generation');
    if (!copy.files || typeof copy.files !== 'object') throw new Error('no files');
    var files = {};
    Object.keys(copy.files).forEach(function (name) {
      if (!/^[A-Za-z0-9._-]+(\/[A-Za-z0-9._-]+)*$/.test(name) || /(^|\/)\.\.?(\/|$)/.test(name) ||
          folder + '/' + name === generationFile)
        throw new Error('a file named "' + name.substring(0, 60) + '"');
      var f = copy.files[name];
      if (!f || typeof f.data !== 'string') throw new Error(name + ' has no data');
      var bytes = fromBase64(f.data);
      if (bytes.length !== f.size || checksum(bytes) !== f.sum)
        throw new Error(name + ' does not match its size and checksum');
      files[name] = bytes;
    });
    return { generation: copy.generation, files: files };
  }

  // After IndexedDB's copy is loaded: a newer copy left in localStorage by a closed page wins.
  function takeLocalCopy() {
    var ls = storage(), text = null;
    try {
      text = ls ? ls.getItem(localKey) : null;
    } catch (e) {
      console.warn('capy: localStorage could not be read (' + e + '); the save folder is IndexedDB\'s');
    }
    if (text === null) return;
    var copy;
    try {
      copy = parseLocal(text);
    } catch (e) {
      // Kept until a copy to IndexedDB completes, like any other.
      console.error('capy: the save copy in localStorage is damaged (' + e.message +
                    '); IndexedDB\'s copy (generation ' + stored + ') is used');
      dropAfter = 0;
      return;
    }
    if (copy.generation <= stored) {
      console.log('capy: the save copy in localStorage (generation ' + copy.generation +
                  ') is not newer than IndexedDB\'s (' + stored + '); dropped');
      dropLocal();
      return;
    }
    var before = folderFiles();
    try {
      writeFolder(copy.files);
    } catch (e) {
      console.error('capy: the save copy in localStorage could not be written into the save folder (' + e +
                    '); IndexedDB\'s copy is used');
      try {
        writeFolder(before);
      } catch (e2) {
        console.error('capy: the save folder could not be put back as IndexedDB held it: ' + e2);
      }
      dropAfter = 0;
      return;
    }
    console.log('capy: the save folder was restored from the copy the page kept in localStorage when it was' +
                ' last left (generation ' + copy.generation + '; IndexedDB held ' + stored + ')');
    generation = local = dropAfter = copy.generation;
    copyOut();
  }

  // Starts a copy of the folder out to IndexedDB, or queues one behind the copy in flight.
  function copyOut() {
    if (loadFailed) return;
    if (busy) {
      again = true;
      return;
    }
    busy = true;
    var carried = generation;
    try {
      FS.writeFile(generationFile, String(carried));
    } catch (e) {
      console.error('capy: the save folder\'s generation file could not be written: ' + e);
    }
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) {
        console.error('capy: the save folder could not be written to IndexedDB: ' + err);
      } else {
        stored = Math.max(stored, carried);
        Module.capySavesDone++;
        if (dropAfter !== null && carried >= dropAfter) dropLocal();
      }
      if (again) {
        again = false;
        copyOut();
      }
    });
  }

  // The page is hidden or left: commits IndexedDB may not hold yet go to localStorage at once.
  function keepLocalCopy() {
    if (!loaded || stored >= generation) return;
    if (local !== generation) {
      var ls = storage(), text = '';
      try {
        text = JSON.stringify(localCopy());
        if (!ls) throw new Error('the page has no localStorage');
        ls.setItem(localKey, text);
        local = dropAfter = generation;
      } catch (e) {
        // Too large for the page's quota, or no storage: IndexedDB's copy in flight is all there is.
        console.error('capy: the save folder could not be kept in localStorage' +
                      (text ? ' (' + text.length + ' characters)' : '') + ': ' + e);
      }
    }
    copyOut();
  }

  Module.capySaveStore = function () {
    generation++;
    copyOut();
  };

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(folder);
    FS.mount(IDBFS, {}, folder);
    addRunDependency('capy-save');
    FS.syncfs(true, function (err) {
      if (err) {
        // The progress IndexedDB holds stays there for the next load; this run's is kept only in
        // localStorage when the page is left.
        console.error('capy: the save folder could not be loaded from IndexedDB: ' + err +
                      '; this run copies nothing to IndexedDB');
        loadFailed = true;
      }
      try {
        generation = stored = readGeneration();
      } catch (e) {
        console.error('capy: the save folder\'s generation file could not be read (' + e + '); taken as 0');
      }
      try {
        takeLocalCopy();
      } catch (e) {
        console.error('capy: the save copy in localStorage could not be taken: ' + e);
      }
      loaded = true;
      removeRunDependency('capy-save');
    });
  });

  if (typeof window !== 'undefined' && typeof document !== 'undefined') {
    window.addEventListener('pagehide', keepLocalCopy);
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') keepLocalCopy();
    });
  }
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

// SDL's Web Audio path asks the game for each buffer of samples through dynCall(signature,
// function, arguments), which this emscripten leaves out unless asked for by name: the function is
// called through the module's function table instead.
function dynCall(sig, ptr, args) {
  var f = typeof getWasmTableEntry === 'function' ? getWasmTableEntry(ptr) : wasmTable.get(ptr);
  return f.apply(null, args || []);
}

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

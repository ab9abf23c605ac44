// Runs inside the game's module before main: the save folder in the browser's persistent storage,
// written through after each change, and sound that starts with the player's first touch.

// SDL keeps the game's data folder (its preferences store and photos) under /libsdl.
var atelierSaveRoot = '/libsdl';
Module['atelierStorage'] = 'pending';

(function () {
  var page = Module['atelierPage'] || {};
  var dirty = false, syncing = false, failedOnce = false;

  function note(state, detail) {
    Module['atelierStorage'] = state;
    if (page.storage) page.storage(state, detail);
  }

  function underSave(path) {
    return typeof path === 'string' && (path === atelierSaveRoot || path.indexOf(atelierSaveRoot + '/') === 0);
  }

  // One write to IndexedDB at a time; changes made meanwhile go in the next one. A change is
  // written after the frame that made it, so what is stored is always a state the game reached
  // between frames (a transaction of the store is never cut in half).
  function flush() {
    var state = Module['atelierStorage'];
    if (!dirty || syncing || (state !== 'persistent' && state !== 'failing')) return;
    dirty = false;
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) {
        if (!failedOnce) note('failing', String(err && (err.message || err.name || err)));
        failedOnce = true;
        dirty = true;  // kept, and tried again a little later (storage may be freed meanwhile)
      } else {
        if (failedOnce) note('persistent');
        failedOnce = false;
        if (page.saved) page.saved();
      }
      if (dirty) schedule();
    });
  }
  // After a failed write the next one waits: a full disk is not asked again sixty times a second.
  function schedule() { setTimeout(flush, failedOnce ? 2000 : 0); }
  function changed(path) {
    if (!underSave(path)) return;
    dirty = true;
    schedule();
  }
  Module['atelierFlush'] = function () { dirty = true; flush(); };
  Module['atelierPendingWrites'] = function () { return dirty || syncing; };

  function watch() {
    var write = FS.write;
    FS.write = function (stream) {
      var n = write.apply(this, arguments);
      changed(stream && stream.path);
      return n;
    };
    [['unlink', 0], ['rmdir', 0], ['mkdir', 0], ['truncate', 0], ['rename', 1], ['symlink', 1]].forEach(function (op) {
      var f = FS[op[0]];
      FS[op[0]] = function () {
        var r = f.apply(this, arguments);
        changed(arguments[0]);
        if (op[1]) changed(arguments[1]);
        return r;
      };
    });
    var ftruncate = FS.ftruncate;
    FS.ftruncate = function (fd) {
      var r = ftruncate.apply(this, arguments);
      var stream = FS.getStream(fd);
      changed(stream && stream.path);
      return r;
    };
  }

  Module['preRun'] = (Module['preRun'] || []).concat(function () {
    FS.mkdir(atelierSaveRoot);
    var mounted = false;
    try {
      if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('no IndexedDB in this browser');
      FS.mount(IDBFS, {}, atelierSaveRoot);
      mounted = true;
    } catch (e) {
      note('memory', String(e.message || e));
    }
    watch();
    if (!mounted) return;
    addRunDependency('atelier-save');
    // Storage that is refused (a private window, a blocked site) fails here: the game still runs,
    // from memory, and the page says that progress will not be kept.
    FS.syncfs(true, function (err) {
      if (err) note('memory', String(err && (err.message || err.name || err)));
      else note('persistent');
      removeRunDependency('atelier-save');
    });
  });

  // Browsers start sound only after a gesture on the page: every audio context made before
  // then (SDL's) is resumed at the first touch, click or key.
  var contexts = [];
  ['AudioContext', 'webkitAudioContext'].forEach(function (name) {
    var Base = typeof window !== 'undefined' && window[name];
    if (!Base) return;
    var Wrapped = function () {
      var ctx = new (Function.prototype.bind.apply(Base, [null].concat([].slice.call(arguments))))();
      contexts.push(ctx);
      return ctx;
    };
    Wrapped.prototype = Base.prototype;
    window[name] = Wrapped;
  });
  function resume() {
    contexts.forEach(function (c) { if (c.state === 'suspended') c.resume(); });
  }
  if (typeof window !== 'undefined')
    ['pointerdown', 'touchend', 'mousedown', 'keydown'].forEach(function (e) {
      window.addEventListener(e, resume, true);
    });
})();

// The page around the game: starts it once its store is read, shows its log in the console, asks
// for full screen, landscape, sound and the motion sensor on the first tap, caches the site for
// offline play, and answers the tests' questions (window.carpark).
'use strict';

const carparkPage = (() => {
  const status = document.getElementById('status');
  const self = {
    frames: 0,
    firstFrameMs: null,  // performance.now() of the first drawn frame
    frameMs: [],         // the game's time on the page's thread for each of the last frames
    drawMs: [],          // of which its drawing calls
    marks: {},           // performance.now() when each step of the start was done
    mark(name) {
      self.marks[name] = performance.now();
    },
    frameDrawn(n, ms, drawMs) {
      self.frames = n;
      self.frameMs.push(ms);
      self.drawMs.push(drawMs);
      if (self.frameMs.length > 600) self.frameMs.shift(), self.drawMs.shift();
      if (n === 1) {
        self.firstFrameMs = performance.now();
        self.mark('first frame');
        status.textContent = '';
      }
    },
    show(text) {
      status.textContent = text;
    },
  };
  return self;
})();

// The game's data folder (the scores kept on this device, a configuration) lives in the page's
// memory; it is kept in IndexedDB too (emscripten's IDBFS, database "/carpark"): read back before
// the game starts, written behind when a file in it changed. Only the page holding the store
// writes it, so a second tab cannot undo the first's scores.
const carparkFiles = (() => {
  const DIR = '/carpark';
  let mounted = false;
  let kept = 0;  // the newest change already written behind
  let busy = false;
  let warned = false;
  // The newest change in the folder: a file written, or one made, renamed or removed (which
  // touches its folder).
  function newest() {
    let t = 0;
    const walk = (path) => {
      const st = FS.stat(path);
      t = Math.max(t, +st.mtime);
      if (!FS.isDir(st.mode)) return;
      for (const name of FS.readdir(path)) if (name !== '.' && name !== '..') walk(path + '/' + name);
    };
    walk(DIR);
    return t;
  }
  return {
    open() {
      return new Promise((resolve) => {
        try {
          FS.mkdir(DIR);
          FS.mount(IDBFS, {}, DIR);
        } catch (e) {
          console.warn('carpark: warning: the game\'s files are kept for this visit only: ' + e);
          return resolve();
        }
        FS.syncfs(true, (err) => {
          if (err) console.warn('carpark: warning: the game\'s files could not be read back: ' + err);
          mounted = true;
          kept = newest();
          resolve();
        });
      });
    },
    keep() {
      if (!mounted || busy || (carparkStore.status !== 'ok' && carparkStore.status !== 'fresh')) return;
      const t = newest();
      if (t <= kept) return;
      busy = true;
      FS.syncfs(false, (err) => {
        busy = false;
        if (!err) kept = t;  // a failure is tried again at the next change check
        else if (!warned) console.warn('carpark: warning: the game\'s files could not be written: ' + err), warned = true;
      });
    },
  };
})();

var Module = {
  canvas: document.getElementById('canvas'),
  // The game reads its store whole before it starts.
  preRun: [() => {
    carparkPage.mark('game.js run');
    Module.addRunDependency('store');
    carparkStore.open().catch((e) => console.error('carpark: error: the preference store: ' + e))
      .finally(() => {
        carparkPage.mark('store read');
        Module.removeRunDependency('store');
      });
    Module.addRunDependency('files');
    carparkFiles.open().finally(() => Module.removeRunDependency('files'));
  }],
  onRuntimeInitialized: () => carparkPage.mark('game ready'),
  print: (line) => console.log(line),
  printErr: (line) => {
    if (line.startsWith('carpark: error:')) console.error(line);
    else if (line.startsWith('carpark: warning:')) console.warn(line);
    else console.log(line);
  },
  onAbort: (what) => carparkPage.show('The game stopped: ' + what),
};

// A page put away may never come back: a changed file goes now.
document.addEventListener('visibilitychange', () => {
  if (document.hidden) carparkFiles.keep();
});

// A long press on the canvas is a held pedal, not a request for the page's menu.
document.getElementById('canvas').addEventListener('contextmenu', (e) => e.preventDefault());

// The first tap (or key) is the gesture browsers wait for: full screen, the landscape lock, the
// sound and, where the browser asks the player, the motion sensor for tilt steering.
(() => {
  let done = false;
  function first() {
    if (done) return;
    done = true;
    const el = document.documentElement;
    if (el.requestFullscreen && !document.fullscreenElement) {
      el.requestFullscreen({navigationUI: 'hide'})
        .then(() => (screen.orientation && screen.orientation.lock ? screen.orientation.lock('landscape') : null))
        .catch(() => { /* a desktop browser or one that keeps its frame: play as it is */ });
    }
    if (typeof DeviceMotionEvent !== 'undefined' && typeof DeviceMotionEvent.requestPermission === 'function') {
      DeviceMotionEvent.requestPermission().catch(() => { /* no tilt: the wheel and arrows still steer */ });
    }
    if (Module.calledRun && Module._carpark_page_gesture) Module._carpark_page_gesture();
  }
  window.addEventListener('pointerup', first, {capture: true});
  window.addEventListener('keydown', first, {capture: true});
})();

// A phone's back button (or gesture) works as in an app: it closes the game's dialog or page on
// top, or pauses a level, instead of leaving; with nothing to close it leaves the page. The page
// holds one history entry of its own (same address) exactly while the game has something to close.
(() => {
  let held = false;      // our entry is the newest
  let dropping = false;  // we went back over it ourselves: that popstate is not the player's
  setInterval(() => {
    if (!Module.calledRun || !Module._carpark_back_wanted) return;
    const want = Module._carpark_back_wanted() === 1;
    if (want && !held && !dropping) {
      history.pushState({carparkBack: true}, '');
      held = true;
    } else if (!want && held) {
      held = false;
      dropping = true;
      history.back();
    }
  }, 200);
  window.addEventListener('popstate', () => {
    if (dropping) {
      dropping = false;
      return;
    }
    if (!held) return;
    held = false;
    if (Module._carpark_back) Module._carpark_back();
  });
})();

// A second visit plays offline, and "Add to Home Screen" starts like an app.
if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  window.addEventListener('load', () => {
    navigator.serviceWorker.register('sw.js').catch((e) => console.warn('carpark: warning: no offline copy: ' + e));
  });
}

// For the browser tests: where a control is, what the store and the signal keys hold.
window.carpark = {
  page: carparkPage,
  ready() {
    return carparkPage.frames > 0;
  },
  ask(question) {
    return Module.ccall('carpark_ask', 'string', ['string'], [question]);
  },
  // The shown UI object's rectangle in CSS pixels from the page's top left, with a point (tx, ty)
  // where a touch reaches it; null when it is not shown.
  rect(name) {
    const s = this.ask('rect ' + name);
    if (!s) return null;
    const [x, y, w, h, tx, ty] = s.split(' ').map(Number);
    return {x, y, w, h, tx, ty};
  },
  // Every shown control that takes presses: [{name, x, y, w, h, tx, ty}], CSS pixels.
  controls() {
    return this.ask('controls').split('\n').filter((l) => l).map((l) => {
      const [name, ...v] = l.split(' ');
      const [x, y, w, h, tx, ty] = v.map(Number);
      return {name, x, y, w, h, tx, ty};
    });
  },
  // The signal keys as a headless run prints them: {Level: 0, Coins: 300, ...}.
  state() {
    const out = {};
    for (const word of this.ask('state').replace(/^state: /, '').split(' ')) {
      const [k, v] = word.split('=');
      out[k] = Number(v);
    }
    return out;
  },
  car() {
    const s = this.ask('car');
    return s ? s.split(' ').map(Number) : null;
  },
  screen() {
    const [w, h] = this.ask('screen').split(' ').map(Number);
    return {w, h};
  },
  get(key) {
    return this.ask('get ' + key);
  },
  set(key, value) {
    return this.ask('set ' + key + ' ' + value);
  },
};

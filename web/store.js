// The game's store in the browser: the IndexedDB database "carpark" with one object store,
// "prefs", of rows {t: "int" | "float" | "text", v: number | string} under the key's name. Names
// and texts are kept byte for byte (one character per byte). The page reads every row before the
// game starts; each hand-over of the game's written keys goes into one transaction, behind the
// game's back, so the coins and a bought car always land together.
//
// Rows cross to the game as bytes (platform/browser/StoreRows.h has the same form):
//   u8 type (0 int, 1 float, 2 text), u32 name length, name bytes,
//   then an int32, a float's 32 bits, or a u32 length and the text's bytes; little-endian.
'use strict';

const carparkStore = (() => {
  const DB = 'carpark';
  const STORE = 'prefs';
  const VERSION = 1;
  const TYPES = ['int', 'float', 'text'];
  const RETRY_MS = 1000;
  // A page being reloaded lets go of the store while its successor starts: wait this long for it.
  const LOCK_WAIT_MS = 5000;

  const self = {
    status: 'unavailable',  // 'ok', 'fresh' (damaged data set aside), 'held', 'unavailable'
    note: '',               // why, or where the damaged data went
    loaded: new Uint8Array(0),
    open,
    commit,
  };
  let db = null;
  let pending = new Map();   // name -> row, written by the game and not yet committed
  let inflight = null;       // the rows of the transaction under way
  let failed = false;
  let retryTimer = 0;

  function request(r) {
    return new Promise((resolve, reject) => {
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
    });
  }

  function openDb(version) {
    return new Promise((resolve, reject) => {
      const r = version ? indexedDB.open(DB, version) : indexedDB.open(DB);
      r.onupgradeneeded = (e) => {
        if (e.oldVersion === 0) r.result.createObjectStore(STORE);
      };
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
      r.onblocked = () => reject(new Error('another page of the game holds the database open'));
    });
  }

  function describe(e) {
    return (e && (e.name ? e.name + ': ' : '') + (e.message || String(e))) || 'unknown error';
  }

  // A row the game can use, or null: a string key and a value that fits its type.
  function rowOf(key, value) {
    if (typeof key !== 'string' || !value || typeof value !== 'object') return null;
    const type = TYPES.indexOf(value.t);
    if (type === 0 && Number.isInteger(value.v) && value.v >= -2147483648 && value.v <= 2147483647) return [key, 0, value.v];
    if (type === 1 && typeof value.v === 'number') return [key, 1, value.v];
    if (type === 2 && typeof value.v === 'string' && !/[^\x00-\xff]/.test(value.v)) return [key, 2, value.v];
    return null;
  }

  function encode(rows) {
    let size = 0;
    for (const [name, type, v] of rows) size += 5 + name.length + (type === 2 ? 4 + v.length : 4);
    const out = new Uint8Array(size);
    const view = new DataView(out.buffer);
    let at = 0;
    const bytes = (s) => {
      view.setUint32(at, s.length, true);
      at += 4;
      for (let i = 0; i < s.length; ++i) out[at++] = s.charCodeAt(i) & 0xff;
    };
    for (const [name, type, v] of rows) {
      out[at++] = type;
      bytes(name);
      if (type === 0) view.setInt32(at, v, true), at += 4;
      else if (type === 1) view.setFloat32(at, v, true), at += 4;
      else bytes(v);
    }
    return out;
  }

  function decode(u8) {
    const view = new DataView(u8.buffer, u8.byteOffset, u8.byteLength);
    const rows = [];
    let at = 0;
    const bytes = () => {
      const n = view.getUint32(at, true);
      at += 4;
      let s = '';
      for (let i = 0; i < n; ++i) s += String.fromCharCode(u8[at + i]);
      at += n;
      return s;
    };
    while (at < u8.length) {
      const type = u8[at++];
      const name = bytes();
      let v;
      if (type === 0) v = view.getInt32(at, true), at += 4;
      else if (type === 1) v = view.getFloat32(at, true), at += 4;
      else v = bytes();
      rows.push([name, type, v]);
    }
    return rows;
  }

  async function readRows(d) {
    const tx = d.transaction(STORE, 'readonly');
    const s = tx.objectStore(STORE);
    const [keys, values] = await Promise.all([request(s.getAllKeys()), request(s.getAll())]);
    const rows = [];
    for (let i = 0; i < keys.length; ++i) {
      const row = rowOf(keys[i], values[i]);
      if (row) rows.push(row);  // a row that does not fit its type is skipped, as on the desktop
    }
    return rows;
  }

  // Copies whatever the damaged database holds into "carpark-aside-<time>" and deletes it, so a
  // fresh one can start. Returns the name it was moved to.
  async function setAside(why) {
    const stamp = new Date().toISOString().replace(/[-:]/g, '').replace(/\..*/, '').replace('T', '-');
    let name = DB + '-aside-' + stamp;
    const known = indexedDB.databases ? (await indexedDB.databases()).map((x) => x.name) : [];
    for (let n = 2; known.includes(name); ++n) name = DB + '-aside-' + stamp + '-' + n;
    const copy = [];
    try {
      const old = await openDb(0);
      for (const storeName of Array.from(old.objectStoreNames)) {
        try {
          const tx = old.transaction(storeName, 'readonly');
          const s = tx.objectStore(storeName);
          const [keys, values] = await Promise.all([request(s.getAllKeys()), request(s.getAll())]);
          for (let i = 0; i < keys.length; ++i) copy.push({store: storeName, key: keys[i], value: values[i]});
        } catch (e) { /* what cannot be read is not copied */ }
      }
      old.close();
    } catch (e) { /* nothing readable: the copy is empty */ }
    const aside = await new Promise((resolve, reject) => {
      const r = indexedDB.open(name, 1);
      r.onupgradeneeded = () => r.result.createObjectStore('rows', {autoIncrement: true});
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
    });
    await new Promise((resolve, reject) => {
      const tx = aside.transaction('rows', 'readwrite');
      const s = tx.objectStore('rows');
      for (const row of copy) s.add({why, ...row});
      tx.oncomplete = resolve;
      tx.onerror = () => reject(tx.error);
      tx.onabort = () => reject(tx.error);
    });
    aside.close();
    await request(indexedDB.deleteDatabase(DB));
    return name;
  }

  function watch(d) {
    // Another page deleting or upgrading the database: let go of it; the next commit reopens.
    d.onversionchange = () => {
      d.close();
      if (db === d) db = null;
    };
    d.onclose = () => {
      if (db === d) db = null;
    };
  }

  // One page of the game writes the store at a time, as one game holds the desktop's data
  // directory: two tabs writing the same keys behind each other's back would undo a purchase or
  // hand its coins back. The lock is held until the page goes. True when this page has it.
  function takeLock() {
    if (!navigator.locks) return Promise.resolve(true);  // a browser without locks: as before
    return new Promise((resolve) => {
      const give = new AbortController();
      const timer = setTimeout(() => give.abort(), LOCK_WAIT_MS);
      // A page left while still waiting must not be handed the lock in the history cache.
      window.addEventListener('pagehide', () => give.abort(), {once: true});
      navigator.locks.request(DB + '-store', {signal: give.signal}, () => {
        clearTimeout(timer);
        resolve(true);
        // Let go as the page goes, so the next page (a reload, a link) need not wait for this one
        // to be torn down. A page brought back from the history cache starts again to retake it.
        return new Promise((release) => {
          window.addEventListener('pagehide', () => release(), {once: true});
          window.addEventListener('pageshow', (e) => { if (e.persisted) location.reload(); });
        });
      }).catch((e) => {
        clearTimeout(timer);
        // Aborted: another page has it. Any other refusal is no reason to keep the player's progress out.
        resolve(!(e && e.name === 'AbortError'));
      });
    });
  }

  async function open() {
    if (typeof indexedDB === 'undefined') {
      self.note = 'this browser keeps no IndexedDB';
      return;
    }
    if (!await takeLock()) {
      self.status = 'held';
      self.note = 'another page of the game is using it';
      return;
    }
    let d = null;
    let damage = '';
    try {
      d = await openDb(VERSION);
      if (!d.objectStoreNames.contains(STORE)) damage = 'it has no "' + STORE + '" table';
    } catch (e) {
      // A newer shape than ours, or a database that cannot be opened as it is.
      if (e && e.name === 'VersionError') damage = 'it was written in another shape (' + describe(e) + ')';
      else {
        self.note = 'IndexedDB: ' + describe(e);
        return;
      }
    }
    let rows = [];
    if (!damage) {
      try {
        rows = await readRows(d);
      } catch (e) {
        damage = 'it cannot be read (' + describe(e) + ')';
      }
    }
    if (damage) {
      if (d) d.close();
      try {
        const where = await setAside(damage);
        d = await openDb(VERSION);
        self.status = 'fresh';
        self.note = '(IndexedDB "' + DB + '") could not be read: ' + damage + '; it was moved to "' + where + '"';
      } catch (e) {
        self.note = 'IndexedDB "' + DB + '" could not be read (' + damage + ') nor moved aside (' + describe(e) + ')';
        return;
      }
    } else {
      self.status = 'ok';
    }
    db = d;
    watch(db);
    self.loaded = encode(rows);
  }

  function reopen() {
    openDb(VERSION).then((d) => {
      db = d;
      watch(d);
      pump();
    }, () => {
      failed = true;
      schedule();
    });
  }

  function schedule() {
    if (!retryTimer) retryTimer = setTimeout(() => { retryTimer = 0; pump(); }, RETRY_MS);
  }

  // Starts the next transaction with every row waiting, unless one is under way.
  function pump() {
    if (inflight || pending.size === 0) return;
    if (!db) {
      reopen();
      return;
    }
    let tx;
    try {
      tx = db.transaction(STORE, 'readwrite', {durability: 'relaxed'});
    } catch (e) {
      db = null;
      failed = true;
      schedule();
      return;
    }
    inflight = pending;
    pending = new Map();
    const s = tx.objectStore(STORE);
    for (const [name, row] of inflight) s.put(row, name);
    tx.oncomplete = () => {
      inflight = null;
      failed = false;
      pump();
    };
    const fail = () => {
      // Rows written again meanwhile keep their newer value.
      for (const [name, row] of inflight) if (!pending.has(name)) pending.set(name, row);
      inflight = null;
      failed = true;
      schedule();
    };
    tx.onabort = fail;
  }

  // One hand-over of the game's rows: they go into one transaction together. Returns 1 while
  // writes go through, 0 after one failed (the rows are kept and tried again).
  function commit(bytes) {
    for (const [name, type, v] of decode(bytes)) pending.set(name, {t: TYPES[type], v});
    pump();
    return failed ? 0 : 1;
  }

  return self;
})();

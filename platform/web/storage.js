// The game's data directory, /data (the store, the local leaderboard, the analytics lines), kept in
// the browser's IndexedDB through emscripten's IDBFS. It is read in whole before the game starts,
// and written back after every frame that changed a file in it: one write at a time, each a single
// IndexedDB transaction holding every file that changed. A page killed at any moment therefore
// comes back with the files as they stood after some frame (the last one written, or the one
// before while that write was still under way), never with one file of one frame and another of
// the next, and between frames the store has no transaction open.
Module.preRun = Module.preRun || [];
Module.preRun.push(() => {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('data');
  FS.syncfs(true, (error) => {
    if (error) console.warn('Storage: the saved data could not be read (' + error + '); starting without it');
    removeRunDependency('data');
  });
});

Module.storage = (() => {
  let seen = '';         // the files as the last frame left them: names, times and sizes
  let writing = null;    // the write under way, a promise
  let again = false;     // files changed while it was under way

  const describe = (dir) => {
    let text = '';
    for (const name of FS.readdir(dir)) {
      if (name === '.' || name === '..') continue;
      const path = dir + '/' + name;
      const stat = FS.stat(path);
      text += FS.isDir(stat.mode) ? describe(path) : path + ':' + stat.mtime.getTime() + ':' + stat.size + ';';
    }
    return text;
  };

  const write = () => {
    if (writing) {
      again = true;
      return writing;
    }
    writing = new Promise((resolve) => {
      FS.syncfs(false, (error) => {
        if (error) console.error('Storage: the data could not be saved in the browser (' + error + ')');
        resolve();
      });
    }).then(() => {
      writing = null;
      if (again) {
        again = false;
        return write();
      }
    });
    return writing;
  };

  return {
    // After every frame: starts a write when a file changed.
    afterFrame() {
      const now = describe('/data');
      if (now === seen) return;
      seen = now;
      write();
    },
    // Everything written so far, saved: for the last frame before the game quits.
    flush() {
      seen = describe('/data');
      return write();
    },
    // The same for a page that is going (a reload, a closed tab), which runs no callback once its
    // handler returns, so a write still under way may never finish: every file is put into
    // IndexedDB in one transaction made and committed here and now, after that write's, if it got
    // as far as making one.
    leave() {
      const db = IDBFS.dbs['/data'];
      if (!db) return;
      seen = describe('/data');
      const transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      const store = transaction.objectStore(IDBFS.DB_STORE_NAME);
      const put = (dir) => {
        for (const name of FS.readdir(dir)) {
          if (name === '.' || name === '..') continue;
          const path = dir + '/' + name;
          IDBFS.loadLocalEntry(path, (error, entry) => error || store.put(entry, path));
          if (FS.isDir(FS.stat(path).mode)) put(path);
        }
      };
      put('/data');
      if (transaction.commit) transaction.commit();
    },
  };
})();
Module.postMainLoop = () => Module.storage.afterFrame();

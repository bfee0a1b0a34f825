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
    // Everything written so far, saved: for the last frame before the page goes.
    flush() {
      seen = describe('/data');
      return write();
    },
  };
})();
Module.postMainLoop = () => Module.storage.afterFrame();

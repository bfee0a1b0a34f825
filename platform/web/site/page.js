// The page around the game: its flags from the address, the phone's Back key from the browser's
// history, full screen and landscape at the first tap, and the offline copy.
'use strict';

// ?seed=3&offline becomes --seed 3 --offline.
function flagsFrom(query) {
  const flags = [];
  for (const [name, value] of new URLSearchParams(query)) {
    flags.push('--' + name);
    if (value !== '') flags.push(value);
  }
  return flags;
}

// The screen's safe area (notch, rounded corners, home indicator) as the browser gives it, in CSS
// pixels: left, top, right, bottom. The game lays out what must be read or tapped inside it.
const safeProbe = document.getElementById('safe');
function safeArea() {
  const style = getComputedStyle(safeProbe);
  return ['left', 'top', 'right', 'bottom'].map((side) => parseFloat(style['padding-' + side]) || 0);
}

var Module = {
  canvas: document.getElementById('canvas'),
  safeArea,
  arguments: flagsFrom(location.search),
  print: (text) => console.log(text),
  printErr: (text) => console.error(text),
};

// The browser's Back is the phone's: each press goes to the game, which stays on the page. The
// entry it comes back to is put there at a tap, since browsers skip entries a page adds without one.
const back = {
  armed: false,
  arm() {
    if (this.armed) return;
    this.armed = true;
    history.pushState({ poker: true }, '');
  },
};
addEventListener('popstate', () => {
  back.armed = false;
  if (Module._PokerBack) Module._PokerBack();
  back.arm();
});

// The first tap asks for the whole screen and, where the browser allows, holds it landscape;
// either may be refused, and the game plays on as it is. Sound may start only at a tap: emscripten
// resumes SDL's audio at a touchstart, which browsers do not count as one, so the end of the tap
// resumes it.
let tapped = false;
addEventListener('pointerup', () => {
  back.arm();
  const audio = Module.SDL2 && Module.SDL2.audioContext;
  if (audio && audio.state === 'suspended') audio.resume().catch(() => {});
  if (tapped) return;
  tapped = true;
  const page = document.documentElement;
  if (!page.requestFullscreen || document.fullscreenElement) return;
  page.requestFullscreen({ navigationUI: 'hide' })
    .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock('landscape'))
    .catch(() => {});
}, true);

// What the game asks of the page (platform/sdl/SdlDevice.cpp, app/web/main.cpp).
Module.page = (() => {
  // The screen's wake lock while the game wants it and the page shows: the browser lets the lock
  // go whenever the page is hidden, and it is asked for again when the page comes back. `held` is
  // the promise of the lock (null when refused or let go).
  let wanted = false;
  let held = null;
  const hold = (on) => {
    if (on && !held && navigator.wakeLock) {
      const asked = navigator.wakeLock.request('screen').then((lock) => {
        lock.addEventListener('release', () => { if (held === asked) held = null; });
        return lock;
      }, (error) => {
        console.warn('Page: the screen may dim at the table (' + error + ')');
        if (held === asked) held = null;
        return null;
      });
      held = asked;
    } else if (!on && held) {
      held.then((lock) => lock && lock.release());
      held = null;
    }
  };
  const update = () => hold(wanted && document.visibilityState === 'visible');
  addEventListener('visibilitychange', update);
  // An installed app has a window of its own to close; a tab is the browser's. Asked as the page
  // loads: a tab the first tap puts in full screen is still a tab.
  const installed = navigator.standalone === true ||
    ['standalone', 'fullscreen', 'minimal-ui'].some((mode) => matchMedia('(display-mode: ' + mode + ')').matches);
  return {
    installedApp: () => installed,
    keepScreenOn(on) {
      wanted = on;
      update();
    },
    // The app's window closed, once what the game last wrote is saved. A browser that will not
    // close it gets the game started again rather than a blank page.
    closeWindow() {
      Module.storage.flush().then(() => {
        window.close();
        setTimeout(() => location.reload(), 1000);
      });
    },
  };
})();

// A reload or a closed tab in the middle of a hand leaves the table as going home does, saved.
addEventListener('pagehide', () => {
  if (!Module.calledRun) return;
  Module._PokerLeave();
  Module.storage.leave();
});

// Playable offline after the first visit (sw.js); a page served over plain http from another
// machine has no service worker, and simply needs the network.
if ('serviceWorker' in navigator) {
  addEventListener('load', () => navigator.serviceWorker.register('sw.js').catch(() => {}));
}

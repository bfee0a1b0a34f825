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

var Module = {
  canvas: document.getElementById('canvas'),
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

// Playable offline after the first visit (sw.js); a page served over plain http from another
// machine has no service worker, and simply needs the network.
if ('serviceWorker' in navigator) {
  addEventListener('load', () => navigator.serviceWorker.register('sw.js').catch(() => {}));
}

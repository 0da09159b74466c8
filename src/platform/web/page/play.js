// The page around the game. It starts the game on a key or a click (browsers
// allow sound only after one), keeps setup.dat in IndexedDB, and shows that
// the game has ended. Given ?script=... it runs that key script on virtual
// time instead, pausing at each ?pause= moment, for the tests.
(() => {
  'use strict';

  const query = new URLSearchParams(location.search);
  const scripted = query.has('script');
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const startOverlay = document.getElementById('start');
  const endOverlay = document.getElementById('end');

  // A page opened as a file may not fetch its own data, and would stay on "Loading".
  if (location.protocol === 'file:') {
    startOverlay.textContent = 'Open this page through a web server (see the README)';
    return;
  }

  // What the tests read: first frame, frame times, notes played, saves, pauses, the end and its trace.
  const gravlok = { ready: false, started: false, firstFrameMs: null, drawTimes: [], notes: 0, saves: 0,
                    pausedAt: null, resume: null, status: null, trace: null };
  window.gravlok = gravlok;

  const audio = { context: null, volume: null, next: 0 };

  function secondsSinceMidnight() {
    const now = new Date();
    return now.getHours() * 3600 + now.getMinutes() * 60 + now.getSeconds() + now.getMilliseconds() / 1000;
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else stage.requestFullscreen().catch(() => {});
  }

  const page = {
    draw(pixels, width, height) {
      context.putImageData(new ImageData(pixels, width, height), 0, 0);
      const now = performance.now();
      if (gravlok.firstFrameMs === null) gravlok.firstFrameMs = now;
      if (gravlok.drawTimes.length < 10000) gravlok.drawTimes.push(now);
    },
    // Notes follow one another as the game queues them, like the speaker's.
    tone(hertz, sounding, silent) {
      if (!audio.context) return;
      const start = Math.max(audio.next, audio.context.currentTime);
      if (hertz > 0 && sounding > 0) {
        const oscillator = new OscillatorNode(audio.context, { type: 'square', frequency: hertz });
        oscillator.connect(audio.volume);
        oscillator.start(start);
        oscillator.stop(start + sounding);
      ++gravlok.notes;
      }
      audio.next = start + sounding + silent;
    },
    pause(seconds) {
      return new Promise(resolve => {
        gravlok.pausedAt = seconds;
        gravlok.resume = () => {
          gravlok.pausedAt = null;
          gravlok.resume = null;
          resolve();
        };
      });
    },
    ended(status, trace) {
      gravlok.status = status;
      gravlok.trace = trace;
      if (!scripted) endOverlay.hidden = false;
    },
  };

  // setup.dat lives in /game with the data; a copy in /save is kept in IndexedDB.
  function keepSetup() {
    if (FS.analyzePath('/save/setup.dat').exists) FS.writeFile('/game/setup.dat', FS.readFile('/save/setup.dat'));
    const rename = FS.rename;
    // The game writes setup.dat whole and renames it into place: that is when to save it.
    FS.rename = (from, to) => {
      rename(from, to);
      if (to !== '/game/setup.dat') return;
      FS.writeFile('/save/setup.dat', FS.readFile('/game/setup.dat'));
      FS.syncfs(false, error => {
        if (error) console.warn('Cannot keep setup.dat:', error);
        else gravlok.saves++;
      });
    };
  }

  // Each parameter is one of the game's page options (pause=T,T gives one a moment); the game checks them.
  function scriptArguments() {
    const args = [];
    for (const [name, value] of query) {
      for (const part of name === 'pause' ? value.split(',').filter(Boolean) : [value]) args.push(`--${name}`, part);
    }
    return args;
  }

  function start() {
    if (gravlok.started || !gravlok.ready) return;
    gravlok.started = true;
    startOverlay.hidden = true;
    if (!scripted) {
      audio.context = new AudioContext();
      audio.volume = new GainNode(audio.context, { gain: 0.15 });
      audio.volume.connect(audio.context.destination);
    }
    Module.callMain(scripted ? scriptArguments() : ['--clock', String(secondsSinceMidnight())]);
  }

  window.Module = {
    page,
    preRun: [() => {
      if (scripted) return;
      FS.mkdir('/save');
      FS.mount(IDBFS, {}, '/save');
      addRunDependency('save');
      FS.syncfs(true, error => {
        if (error) console.warn('Cannot read the kept setup.dat:', error);
        removeRunDependency('save');
      });
    }],
    onRuntimeInitialized() {
      gravlok.ready = true;
      if (scripted) {
        start();
        return;
      }
      keepSetup();
      startOverlay.textContent = 'Press a key or click to start';
    },
  };

  startOverlay.addEventListener('click', start);
  window.addEventListener('keydown', event => {
    if (event.altKey && event.key === 'Enter') {
      event.preventDefault();
      toggleFullscreen();
      return;
    }
    if (!gravlok.started && !event.ctrlKey && !event.altKey && !event.metaKey) {
      event.preventDefault();
      start();
    }
  });
  document.getElementById('fullscreen').addEventListener('click', event => {
    event.currentTarget.blur();
    toggleFullscreen();
  });
  document.getElementById('restart').addEventListener('click', () => location.reload());
})();

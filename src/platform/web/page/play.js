// The page around the game. It starts the game on a key or a click (browsers
// allow sound only after one), keeps setup.dat in IndexedDB, and shows that
// the game has ended. Given ?script=... it runs that key script on virtual
// time instead, pausing at each ?pause= moment (or with ?realtime on the
// page's clock), for the tests. "Play online" hosts or joins a room on the
// relay (?host, ?join=CODE, ?relay=URL).
(() => {
  'use strict';

  let query = new URLSearchParams(location.search);
  const scripted = query.has('script');
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const startOverlay = document.getElementById('start');
  const endOverlay = document.getElementById('end');
  const endText = document.getElementById('end-text');
  const online = {
    status: document.getElementById('online-status'),
    host: document.getElementById('host'),
    join: document.getElementById('join'),
    code: document.getElementById('code'),
    relay: document.getElementById('relay'),
    cancel: document.getElementById('cancel'),
    room: document.getElementById('room'),
    roomCode: document.getElementById('room-code'),
    roomLink: document.getElementById('room-link'),
    copy: document.getElementById('copy'),
  };
  const builtInRelay = document.querySelector('meta[name="gravlok-relay"]').content;
  const roomCode = /^[A-Za-z0-9]{6}$/;

  // A page opened as a file may not fetch its own data, and would stay on "Loading".
  if (location.protocol === 'file:') {
    startOverlay.textContent = 'Open this page through a web server (see the README)';
    return;
  }

  // What the tests read: first frame, frame times, notes played, saves, pauses, the end and its trace.
  const gravlok = { ready: false, started: false, firstFrameMs: null, drawTimes: [], notes: 0, saves: 0,
                    pausedAt: null, resume: null, status: null, trace: null, room: null, said: [] };
  window.gravlok = gravlok;
  // With ?trace a live run keeps its trace, readable while it plays.
  gravlok.traceSoFar = () => Module.UTF8ToString(Module._GravlokTraceSoFar());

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
      online.cancel.hidden = true;
      // An online session's ending says why it ended.
      if (page.playing && gravlok.said.length > 0) endText.textContent = gravlok.said[gravlok.said.length - 1];
      if (!scripted) endOverlay.hidden = false;
    },
    // The relay gave the room its code: the other player joins with it or with the link.
    room(code) {
      gravlok.room = code;
      const link = new URL(location.pathname, location.href);
      link.searchParams.set('join', code);
      if (online.relay.value !== builtInRelay) link.searchParams.set('relay', online.relay.value);
      online.roomCode.textContent = code;
      online.roomLink.value = link.href;
      online.room.hidden = false;
    },
    // What the online session is doing, for the panel and the tests.
    say(text) {
      if (gravlok.said.length < 100) gravlok.said.push(text);
      online.status.textContent = text;
    },
    // The two are paired and play: nothing more to wait for or to send.
    connected() {
      online.cancel.hidden = true;
      online.room.hidden = true;
    },
    playing: false,   // online
    cancelled: false, // the player gave up waiting for the other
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
      for (const part of name === 'pause' ? value.split(',').filter(Boolean) : [value]) args.push(...(part === '' ? [`--${name}`] : [`--${name}`, part]));
    }
    return args;
  }

  // The arguments for playing online, from the query: none when playing alone.
  function onlineArguments() {
    if (!query.has('host') && !query.has('join')) return [];
    const role = query.has('host') ? ['--host'] : ['--join', (query.get('join') || '').toUpperCase()];
    // For tests of games that differ: neither side compares the data.
    const check = query.has('no-data-check') ? ['--no-data-check'] : [];
    return ['--relay', online.relay.value, ...role, ...check];
  }

  // Host or Join pressed: at once when the game has not started, else in a fresh page.
  function playOnline(role, code) {
    const relay = online.relay.value.trim();
    if (!/^wss?:\/\/./.test(relay)) {
      page.say('Give the relay\'s address first (ws:// or wss://)');
      online.relay.focus();
      return;
    }
    if (role === 'join' && !roomCode.test(code)) {
      page.say('A room code is 6 letters and digits');
      online.code.focus();
      return;
    }
    const next = new URL(location.pathname, location.href);
    next.searchParams.set(role, role === 'join' ? code.toUpperCase() : '');
    if (relay !== builtInRelay) next.searchParams.set('relay', relay);
    // A page that keeps its trace keeps it in the session it hosts or joins.
    if (query.has('trace')) next.searchParams.set('trace', '');
    if (!gravlok.started) history.replaceState(null, '', next.href);
    else location.assign(next.href);
    query = next.searchParams;
    start();
  }

  function start() {
    if (gravlok.started || !gravlok.ready) return;
    gravlok.started = true;
    startOverlay.hidden = true;
    const onlineArgs = onlineArguments();
    page.playing = onlineArgs.length > 0;
    online.host.disabled = online.join.disabled = true;
    online.cancel.hidden = !page.playing;
    if (!scripted) {
      audio.context = new AudioContext();
      audio.volume = new GainNode(audio.context, { gain: 0.15 });
      audio.volume.connect(audio.context.destination);
    }
    const live = ['--clock', String(secondsSinceMidnight()), ...(query.has('trace') ? ['--trace'] : []), ...onlineArgs];
    Module.callMain(scripted ? scriptArguments() : live);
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
      online.host.disabled = online.join.disabled = false;
      startOverlay.textContent = query.has('join') ? `Press a key or click to join room ${query.get('join').toUpperCase()}`
                                                   : 'Press a key or click to start';
    },
  };

  startOverlay.addEventListener('click', start);
  online.relay.value = query.get('relay') || localStorage.getItem('gravlok-relay') || builtInRelay;
  online.code.value = (query.get('join') || '').toUpperCase();
  online.relay.addEventListener('change', () => localStorage.setItem('gravlok-relay', online.relay.value.trim()));
  online.host.addEventListener('click', () => {
    online.host.blur();
    playOnline('host', '');
  });
  online.join.addEventListener('click', () => {
    online.join.blur();
    playOnline('join', online.code.value.trim());
  });
  online.code.addEventListener('keydown', event => {
    if (event.key === 'Enter') playOnline('join', online.code.value.trim());
  });
  online.cancel.addEventListener('click', () => { page.cancelled = true; });
  online.copy.addEventListener('click', () => {
    navigator.clipboard.writeText(online.roomLink.value).then(() => page.say('The link is copied'), () => {
      online.roomLink.select();
    });
  });
  // What is typed into the panel is the panel's, not the game's.
  for (const field of [online.code, online.relay, online.roomLink]) {
    field.addEventListener('keydown', event => event.stopPropagation());
  }
  window.addEventListener('keydown', event => {
    // Keys on the panel's buttons are theirs.
    if (event.target instanceof Element && event.target.closest('#online')) return;
    if (page.playing && event.key === 'Escape' && !online.cancel.hidden) page.cancelled = true;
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
  // Playing again starts alone, whatever room this page was in.
  document.getElementById('restart').addEventListener('click', () => {
    const next = new URL(location.pathname, location.href);
    if (query.has('relay')) next.searchParams.set('relay', query.get('relay'));
    location.assign(next.href);
  });
})();

// What the game asks of the browser: Web Audio for the sounds, IndexedDB
// for the saved settings, new tabs for links, and the page's settings.
mergeInto(LibraryManager.library, {
  $ZDAudio: {
    ctx: null,
    master: null,
    musicGain: null,
    buffers: {},
    waiting: {},
    later: [],
    music: null,
    musicName: '',
    musicLoop: false,
    musicToken: 0,
    startedAt: 0,
    offset: 0,
    paused: false,
    playing: false,
    volume: 1,
    context: function() {
      if (ZDAudio.ctx) return ZDAudio.ctx;
      var C = window.AudioContext || window.webkitAudioContext;
      if (!C) return null;
      try {
        ZDAudio.ctx = new C();
      } catch (e) {
        return null;
      }
      ZDAudio.master = ZDAudio.ctx.createGain();
      ZDAudio.master.connect(ZDAudio.ctx.destination);
      ZDAudio.musicGain = ZDAudio.ctx.createGain();
      ZDAudio.musicGain.gain.value = ZDAudio.volume;
      ZDAudio.musicGain.connect(ZDAudio.master);
      return ZDAudio.ctx;
    },
    // Calls done(buffer or null) once the file is decoded.
    load: function(name, done) {
      if (name in ZDAudio.buffers) {
        done(ZDAudio.buffers[name]);
        return;
      }
      if (ZDAudio.waiting[name]) {
        ZDAudio.waiting[name].push(done);
        return;
      }
      var ctx = ZDAudio.context();
      if (!ctx) {
        done(null);
        return;
      }
      ZDAudio.waiting[name] = [done];
      var finish = function(buffer) {
        ZDAudio.buffers[name] = buffer;
        var list = ZDAudio.waiting[name];
        delete ZDAudio.waiting[name];
        for (var i = 0; i < list.length; ++i) list[i](buffer);
      };
      var bytes;
      try {
        bytes = FS.readFile('/assets/' + name);
      } catch (e) {
        // The music streams in behind the title: it plays once it is here.
        if (Module.zdArriving && Module.zdArriving()) {
          var list = ZDAudio.waiting[name];
          delete ZDAudio.waiting[name];
          ZDAudio.later.push(function() {
            ZDAudio.load(name, function(buffer) {
              for (var i = 0; i < list.length; ++i) list[i](buffer);
            });
          });
          return;
        }
        console.warn('zendara: missing sound ' + name);
        finish(null);
        return;
      }
      var copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
      ctx.decodeAudioData(copy, finish, function() {
        console.warn('zendara: cannot decode ' + name);
        finish(null);
      });
    },
    startMusic: function(buffer, offset) {
      var ctx = ZDAudio.ctx;
      var src = ctx.createBufferSource();
      src.buffer = buffer;
      // A looping buffer source repeats sample-exactly: no gap at the seam.
      src.loop = ZDAudio.musicLoop;
      src.connect(ZDAudio.musicGain);
      var token = ZDAudio.musicToken;
      src.onended = function() {
        if (token === ZDAudio.musicToken && !ZDAudio.musicLoop && !ZDAudio.paused) {
          ZDAudio.playing = false;
          ZDAudio.music = null;
        }
      };
      ZDAudio.startedAt = ctx.currentTime - offset;
      src.start(0, offset);
      ZDAudio.music = src;
    },
    stopSource: function() {
      if (ZDAudio.music) {
        try {
          ZDAudio.music.stop();
        } catch (e) {
        }
        ZDAudio.music.disconnect();
        ZDAudio.music = null;
      }
    },
    // Browsers keep audio silent until the player touches the page.
    unlock: function() {
      var ctx = ZDAudio.context();
      if (ctx && ctx.state === 'suspended' && !document.hidden) ctx.resume();
    }
  },

  zd_js_audio_init__deps: ['$ZDAudio'],
  zd_js_audio_init: function() {
    // The page calls this when the rest of the game's files are in.
    Module.zdArrived = function() {
      var later = ZDAudio.later;
      ZDAudio.later = [];
      for (var i = 0; i < later.length; ++i) later[i]();
    };
    var unlock = function() {
      ZDAudio.unlock();
    };
    ['pointerdown', 'touchend', 'mousedown', 'keydown'].forEach(function(type) {
      window.addEventListener(type, unlock, true);
    });
  },

  zd_js_audio_preload__deps: ['$ZDAudio'],
  zd_js_audio_preload: function(name) {
    ZDAudio.load(UTF8ToString(name), function() {});
  },

  zd_js_audio_music_play__deps: ['$ZDAudio'],
  zd_js_audio_music_play: function(name, loop) {
    var file = UTF8ToString(name);
    ZDAudio.stopSource();
    var token = ++ZDAudio.musicToken;
    ZDAudio.musicName = file;
    ZDAudio.musicLoop = !!loop;
    ZDAudio.paused = false;
    ZDAudio.playing = true;
    ZDAudio.load(file, function(buffer) {
      if (token !== ZDAudio.musicToken || ZDAudio.paused) return;
      if (!buffer) {
        ZDAudio.playing = false;
        return;
      }
      ZDAudio.startMusic(buffer, 0);
    });
  },

  zd_js_audio_music_stop__deps: ['$ZDAudio'],
  zd_js_audio_music_stop: function(release) {
    ++ZDAudio.musicToken;
    ZDAudio.stopSource();
    ZDAudio.playing = false;
    ZDAudio.paused = false;
    if (release && ZDAudio.musicName) delete ZDAudio.buffers[ZDAudio.musicName];
  },

  zd_js_audio_music_pause__deps: ['$ZDAudio'],
  zd_js_audio_music_pause: function() {
    if (!ZDAudio.playing || ZDAudio.paused) return;
    ZDAudio.paused = true;
    if (ZDAudio.music && ZDAudio.ctx) {
      var d = ZDAudio.music.buffer.duration;
      var t = ZDAudio.ctx.currentTime - ZDAudio.startedAt;
      ZDAudio.offset = ZDAudio.musicLoop ? t % d : Math.min(t, d);
    } else {
      ZDAudio.offset = 0;
    }
    ++ZDAudio.musicToken;
    ZDAudio.stopSource();
  },

  zd_js_audio_music_resume__deps: ['$ZDAudio'],
  zd_js_audio_music_resume: function() {
    if (!ZDAudio.paused) return;
    ZDAudio.paused = false;
    var token = ++ZDAudio.musicToken;
    var offset = ZDAudio.offset;
    ZDAudio.load(ZDAudio.musicName, function(buffer) {
      if (token !== ZDAudio.musicToken || !buffer) return;
      ZDAudio.startMusic(buffer, offset);
    });
  },

  zd_js_audio_music_volume__deps: ['$ZDAudio'],
  zd_js_audio_music_volume: function(v) {
    ZDAudio.volume = v;
    if (ZDAudio.musicGain) ZDAudio.musicGain.gain.value = v;
  },

  zd_js_audio_music_playing__deps: ['$ZDAudio'],
  zd_js_audio_music_playing: function() {
    return ZDAudio.playing && !ZDAudio.paused ? 1 : 0;
  },

  zd_js_audio_effect__deps: ['$ZDAudio'],
  zd_js_audio_effect: function(name) {
    ZDAudio.load(UTF8ToString(name), function(buffer) {
      if (!buffer || !ZDAudio.ctx) return;
      var src = ZDAudio.ctx.createBufferSource();
      src.buffer = buffer;
      src.connect(ZDAudio.master);
      src.start(0);
    });
  },

  zd_js_audio_end__deps: ['$ZDAudio'],
  zd_js_audio_end: function() {
    ++ZDAudio.musicToken;
    ZDAudio.stopSource();
    ZDAudio.playing = false;
    ZDAudio.paused = false;
    ZDAudio.buffers = {};
  },

  zd_js_audio_background__deps: ['$ZDAudio'],
  zd_js_audio_background: function(hidden) {
    if (!ZDAudio.ctx) return;
    if (hidden) ZDAudio.ctx.suspend();
    else ZDAudio.ctx.resume();
  },

  // The data folder lives in IndexedDB. One sync at a time; a save asked for
  // during a sync runs when it ends, so the last state always reaches the disk.
  // Only the tab holding the writer's lock saves (page.js); a refused save is
  // told in the game once per run of refusals.
  $ZDSave: {busy: false, again: false, asked: 0, done: 0, failed: 0, skipped: 0, refusing: false},
  zd_js_save_data__deps: ['$ZDSave'],
  zd_js_save_data: function() {
    Module.zdSaveState = ZDSave;
    ++ZDSave.asked;
    if (Module.zdStorage && !Module.zdStorage.writer) {
      ++ZDSave.skipped;
      return;
    }
    if (ZDSave.busy) {
      ZDSave.again = true;
      return;
    }
    ZDSave.busy = true;
    FS.syncfs(false, function(err) {
      ZDSave.busy = false;
      if (err) {
        ++ZDSave.failed;
        console.warn('zendara: saving to IndexedDB failed: ' + err);
        if (!ZDSave.refusing) {
          ZDSave.refusing = true;
          var quota = /quota/i.test(String(err && (err.name + ' ' + err.message)));
          if (Module._zd_storage_refused) Module._zd_storage_refused(quota ? 1 : 0);
        }
      } else {
        ++ZDSave.done;
        ZDSave.refusing = false;
      }
      if (typeof Module.zdSaved === 'function') Module.zdSaved(!err);
      if (ZDSave.again) {
        ZDSave.again = false;
        _zd_js_save_data();
      }
    });
  },

  // A new tab; false when the browser blocked it. (The page keeps no handle
  // on the new tab: it cannot reach back.)
  zd_js_open_url: function(url) {
    var href = UTF8ToString(url);
    var w = null;
    try {
      w = window.open(href, '_blank');
      if (w) w.opener = null;
    } catch (e) {
      w = null;
    }
    if (typeof Module.zdOpened === 'function') Module.zdOpened(href, !!w);
    return w ? 1 : 0;
  },

  zd_js_set_clipboard: function(text) {
    var t = UTF8ToString(text);
    if (!navigator.clipboard || !navigator.clipboard.writeText) return 0;
    navigator.clipboard.writeText(t).catch(function(e) {
      console.warn('zendara: the clipboard refused the text: ' + e);
    });
    return 1;
  },

  // A number the page set before the start (window size, pixel ratio, seed...).
  zd_js_config: function(name, fallback) {
    var c = Module.zdConfig || {};
    var v = c[UTF8ToString(name)];
    return typeof v === 'number' ? v : fallback;
  },

  zd_js_config_string: function(name, out, size) {
    var c = Module.zdConfig || {};
    var v = c[UTF8ToString(name)];
    stringToUTF8(typeof v === 'string' ? v : '', out, size);
  },

  zd_js_started: function() {
    if (typeof Module.zdStarted === 'function') Module.zdStarted();
  }
});

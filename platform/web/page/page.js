// Starts the game in this page: checks what the browser has, sizes the
// canvas for the screen, mounts the saved data, shows the loading bar.
(function() {
  'use strict';
  var params = new URLSearchParams(location.search);
  // The page's own words follow ?lang= when given, else the browser's language.
  var japanese = params.get('lang') ? params.get('lang') === 'ja' : /^ja\b/i.test(navigator.language || '');

  function showMessage(en, ja) {
    var m = document.getElementById('message');
    m.textContent = japanese ? ja + '\n' + en : en;
    m.style.whiteSpace = 'pre-line';
    m.style.display = 'flex';
    document.getElementById('loading').style.display = 'none';
    document.getElementById('stage').style.display = 'none';
  }

  function hasWebGL() {
    try {
      var c = document.createElement('canvas');
      return !!(window.WebGLRenderingContext &&
                (c.getContext('webgl') || c.getContext('experimental-webgl')));
    } catch (e) {
      return false;
    }
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    showMessage('This browser cannot run WebAssembly, which the game needs. ' +
                    'Please open the page in a current browser.',
                'このブラウザは WebAssembly に対応していないため、ゲームを動かせません。最新のブラウザで開いてください。');
    return;
  }
  if (!hasWebGL()) {
    showMessage('This browser has WebGL switched off or missing, which the game needs to draw. ' +
                    'Please turn on hardware acceleration or use another browser.',
                'このブラウザでは WebGL が使えないため、ゲームを表示できません。ハードウェアアクセラレーションを有効にするか、別のブラウザで開いてください。');
    return;
  }

  var site = window.zdSite || {files: {}, sizes: {}};
  // Every file by the hash of its bytes: no cache hands this page another
  // version's file.
  function versioned(name) {
    var h = site.files[name];
    return h ? name + '?v=' + h : name;
  }

  // A phone (a coarse pointer on a small screen) lies on its side when the
  // window is wider than tall.
  function onPhone() {
    var coarse = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
    return !!coarse && Math.min(screen.width, screen.height) <= 600;
  }
  function viewport() {
    var vv = window.visualViewport;
    return {w: vv ? vv.width : window.innerWidth, h: vv ? vv.height : window.innerHeight};
  }

  // The portrait frame: the whole screen on a phone; on a wide screen a
  // column as tall as the window, no wider than a tablet's 3:4.
  function frameSize(v) {
    return {w: Math.floor(Math.min(v.w, v.h * 3 / 4)), h: Math.floor(v.h)};
  }
  var fixedW = parseInt(params.get('w') || '0', 10);
  var fixedH = parseInt(params.get('h') || '0', 10);
  var fixed = fixedW > 0 && fixedH > 0;
  var css;
  if (fixed) {
    css = {w: fixedW, h: fixedH};
  } else {
    var v = viewport();
    // A phone started on its side still draws for its upright screen.
    if (onPhone() && v.w > v.h) v = {w: v.h, h: v.w};
    css = frameSize(v);
  }
  var ratio = parseFloat(params.get('dpr') || '') || window.devicePixelRatio || 1;
  // The drawing buffer in device pixels, kept within what phones' GPUs take.
  var scale = Math.min(ratio, 2560 / css.h, 1600 / css.w);
  var width = Math.max(16, Math.round(css.w * scale));
  var height = Math.max(16, Math.round(css.h * scale));

  var canvas = document.getElementById('canvas');
  var turn = document.getElementById('turn');
  turn.textContent = japanese ? 'スマートフォンを縦にしてください' : 'Turn your phone upright to play';
  // The drawing buffer keeps its size; on a resize or a rotation the frame
  // is scaled to fit the window again, centred.
  function fit() {
    var k;
    if (fixed) {
      k = css.w / width;
    } else {
      var now = frameSize(viewport());
      k = Math.min(now.w / width, now.h / height);
    }
    canvas.style.width = Math.round(width * k) + 'px';
    canvas.style.height = Math.round(height * k) + 'px';
    var v = viewport();
    turn.style.display = !fixed && onPhone() && v.w > v.h ? 'flex' : 'none';
  }
  fit();
  window.addEventListener('resize', fit);
  window.addEventListener('orientationchange', fit);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', fit);
  // No pinch or double-tap zoom, no page scroll while playing.
  ['gesturestart', 'dblclick'].forEach(function(type) {
    document.addEventListener(type, function(e) { e.preventDefault(); }, {passive: false});
  });
  document.addEventListener('touchmove', function(e) { e.preventDefault(); }, {passive: false});

  var fill = document.getElementById('fill');
  var status = document.getElementById('status');
  var more = document.getElementById('more');
  var moreFill = document.getElementById('more-fill');
  var moreText = document.getElementById('more-text');
  function megabytes(n) {
    return (n / 1e6).toFixed(1);
  }
  // What is on its way: the code and the title's package first, then the
  // rest of the game's package behind the title.
  var sizes = site.sizes || {};
  var firstTotal = (sizes['zendara.wasm'] || 0) + (sizes['zendara-title.data'] || 0);
  var moreTotal = sizes['zendara-more.data'] || 0;
  var got = {wasm: 0, title: 0, more: 0};
  var started = false;
  function showProgress() {
    if (!started) {
      var done = got.wasm + got.title;
      if (firstTotal > 0) fill.style.width = Math.min(100, Math.round(100 * done / firstTotal)) + '%';
      status.textContent = (japanese ? '読み込み中… ' : 'Loading… ') + megabytes(done) + ' / ' +
                           megabytes(firstTotal) + ' MB';
    } else if (moreTotal > 0) {
      moreFill.style.width = Math.min(100, Math.round(100 * got.more / moreTotal)) + '%';
      moreText.textContent = (japanese ? 'ゲームの読み込み中… ' : 'Loading the game… ') +
                             megabytes(got.more) + ' / ' + megabytes(moreTotal) + ' MB';
    }
  }
  showProgress();

  // The code, fetched with its progress shown, then compiled.
  function instantiateWasm(imports, done) {
    fetch(versioned('zendara.wasm'), {credentials: 'same-origin'}).then(function(response) {
      if (!response.ok) throw new Error('HTTP ' + response.status);
      if (!response.body || !response.body.getReader) return response.arrayBuffer();
      var reader = response.body.getReader();
      var parts = [];
      function pump() {
        return reader.read().then(function(r) {
          if (r.done) return new Blob(parts).arrayBuffer();
          parts.push(r.value);
          got.wasm += r.value.length;
          showProgress();
          return pump();
        });
      }
      return pump();
    }).then(function(bytes) {
      return WebAssembly.instantiate(bytes, imports);
    }).then(function(result) {
      done(result.instance, result.module);
    }).catch(function(e) {
      console.error('zendara: the code could not be loaded: ' + e);
      showMessage('The game could not be downloaded. Please check the connection and reload.',
                  'ゲームをダウンロードできませんでした。接続を確かめて再読み込みしてください。');
    });
    return {};
  }

  function loadScript(name, onerror) {
    var s = document.createElement('script');
    s.src = versioned(name);
    s.async = false;  // in the order they are added
    if (onerror) s.onerror = onerror;
    document.body.appendChild(s);
  }

  // The rest of the game streams in behind the title; until it is in, a
  // touch could open a screen whose pictures are not there, so the frame
  // takes none and shows how far the download is.
  var moreLoaded = false, moreAsked = false;
  function loadMore() {
    moreAsked = true;
    more.style.display = 'flex';
    showProgress();
    loadScript('zendara-more.js', function() {
      moreText.textContent = japanese ? 'ダウンロードできませんでした。再読み込みしてください。'
                                      : 'The download failed. Please reload the page.';
    });
  }
  function moreArrived() {
    if (moreLoaded) return;
    moreLoaded = true;
    more.style.display = 'none';
    if (typeof Module._zd_assets_arrived === 'function') Module._zd_assets_arrived();
    if (typeof Module.zdArrived === 'function') Module.zdArrived();
    window.zdAllLoaded = performance.now();
    keepOffline();
  }

  // The offline copy, for the next start (and an installed page's): asked
  // for once the game is in, so that it never slows the first download.
  function keepOffline() {
    if (!('serviceWorker' in navigator) || params.get('sw') === '0') return;
    navigator.serviceWorker.register('sw.js').then(function(r) {
      window.zdWorker = r;
    }, function(e) {
      console.warn('zendara: no offline copy: ' + e);
    });
  }

  var lang = params.get('lang') || (japanese ? 'ja' : 'en');
  window.Module = {
    canvas: canvas,
    zdConfig: {
      width: width,
      height: height,
      lang: lang,
      seed: parseInt(params.get('seed') || '0', 10) || 0,
      fixedClock: params.get('clock') === 'fixed' ? 1 : 0,
      verbose: params.get('verbose') === '1' ? 1 : 0,
      countPixels: params.get('count') === '1' ? 1 : 0
    },
    locateFile: function(path) {
      return versioned(path);
    },
    instantiateWasm: instantiateWasm,
    preRun: [function() {
      // The data folder in IndexedDB, read back before the game starts.
      FS.mkdir('/data');
      FS.mount(IDBFS, {}, '/data');
      passRefusedWrites();
      Module.addRunDependency('zd-data');
      FS.syncfs(true, function(err) {
        if (err) console.warn('zendara: saved data could not be read: ' + err);
        takeWriterLock(function() { Module.removeRunDependency('zd-data'); });
      });
    }],
    // The packages' downloads, as the file packager reports them.
    setStatus: function() {
      var d = Module.dataFileDownloads || {};
      for (var url in d) {
        if (url.indexOf('zendara-title.data') >= 0) got.title = d[url].loaded;
        if (url.indexOf('zendara-more.data') >= 0) got.more = d[url].loaded;
      }
      showProgress();
    },
    monitorRunDependencies: function(left) {
      if (left === 0 && moreAsked) moreArrived();
      if (left === 0 && !started) status.textContent = japanese ? '準備中…' : 'Starting…';
    },
    print: function(t) { console.log(t); },
    printErr: function(t) { console.warn(t); },
    // True while the rest of the game's files are still on their way.
    zdArriving: function() {
      return !moreLoaded;
    },
    zdStarted: function() {
      document.getElementById('loading').style.display = 'none';
      window.zdReady = performance.now();
      started = true;
      loadMore();
    },
    zdFail: function(what) {
      if (what === 'webgl') {
        showMessage('WebGL is present but the game cannot draw with it here. ' +
                        'Please turn on hardware acceleration or use another browser.',
                    'WebGL でゲームを表示できませんでした。ハードウェアアクセラレーションを有効にするか、別のブラウザで開いてください。');
      } else {
        showMessage('The game could not start (' + what + '). Please reload the page.',
                    'ゲームを開始できませんでした。ページを再読み込みしてください。');
      }
    },
    onAbort: function() {
      showMessage('The game stopped with an error. Please reload the page.',
                  'エラーでゲームが止まりました。ページを再読み込みしてください。');
    }
  };
  window.addEventListener('error', function(e) {
    if (e && e.target && e.target.tagName === 'SCRIPT') {
      showMessage('The game could not be downloaded. Please check the connection and reload.',
                  'ゲームをダウンロードできませんでした。接続を確かめて再読み込みしてください。');
    }
  }, true);

  loadScript('zendara-title.js');
  // One writer per origin: the tab that holds the lock saves; any other tab
  // plays on read-only, says so, and takes over when the writer closes, with
  // what that one saved folded into its own (zd_storage_take_over).
  function showTabNote(shown) {
    var n = document.getElementById('tabnote');
    n.textContent = japanese ?
        'Zendara は別のタブで開いています。そちらを閉じるまで、このタブの記録は保存されません。' :
        'Zendara is open in another tab. Progress here is saved once that tab is closed.';
    n.style.display = shown ? 'block' : 'none';
  }
  function takeWriterLock(done) {
    var storage = Module.zdStorage = {writer: true};
    if (!navigator.locks || !navigator.locks.request) {
      done();
      return;
    }
    var forever = function() { return new Promise(function() {}); };
    navigator.locks.request('zendara-data', {ifAvailable: true}, function(lock) {
      if (lock) {
        done();
        return forever();
      }
      storage.writer = false;
      showTabNote(true);
      done();
      navigator.locks.request('zendara-data', function() {
        FS.syncfs(true, function(err) {
          if (err) console.warn('zendara: saved data could not be read: ' + err);
          storage.writer = true;
          showTabNote(false);
          if (Module._zd_storage_take_over) Module._zd_storage_take_over();
        });
        return forever();
      });
    });
  }
  // IndexedDB reports a refused write (a used-up quota) on the request; the
  // library's handler loses that error and the save would never end. Pass it
  // on, so the save counts as failed and the player is told.
  function passRefusedWrites() {
    IDBFS.storeRemoteEntry = function(store, path, entry, callback) {
      var req;
      try {
        req = store.put(entry, path);
      } catch (e) {
        callback(e);
        return;
      }
      req.onsuccess = function() { callback(null); };
      req.onerror = function(e) {
        callback(req.error || new Error('IndexedDB refused the write'));
        e.preventDefault();
      };
    };
  }

  loadScript('zendara.js');
})();

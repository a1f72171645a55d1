// The page's side of the game: the options from the address, messages over the canvas, the
// first frame's time, the audio unlocked on the first touch, the offline cache.
(function () {
  'use strict';
  var notice = document.getElementById('notice');
  var status = document.getElementById('status');
  var noticeShown = false;

  function showNotice(text, fatal) {
    if (noticeShown && !fatal) return;  // one message at a time; a fatal one wins
    noticeShown = true;
    console.log('notice: ' + text);
    notice.textContent = text;
    notice.className = fatal ? '' : 'info';
    notice.style.display = 'block';
    if (fatal) status.style.display = 'none';
    if (!fatal) setTimeout(function () { notice.style.display = 'none'; }, 6000);
  }

  // "?bot&seed=4&matches=3" -> --bot --seed 4 --matches 3: the executable's own options.
  function argumentsOf(search) {
    var args = [];
    new URLSearchParams(search).forEach(function (value, key) {
      args.push('--' + key);
      if (value !== '') args.push(value);
    });
    return args;
  }

  // No WebGL 2: say so instead of a blank canvas (the game is not even loaded).
  var probe = document.createElement('canvas');
  if (!probe.getContext('webgl2')) {
    console.error('error: this browser has no WebGL 2');
    showNotice('This browser cannot show the game: it has no WebGL 2.', true);
    window.Module = { noInitialRun: true, preRun: [function () { throw new Error('no WebGL 2'); }] };
    return;
  }

  // "?input=replay.txt": the recorded input is fetched next to the page into the game's file
  // system before it starts, and the game reads it from there.
  var args = argumentsOf(location.search);
  var preRun = [];
  var inputAt = args.indexOf('--input');
  if (inputAt >= 0 && inputAt + 1 < args.length) {
    var address = args[inputAt + 1];
    var local = '/input/' + (address.split('/').pop() || 'input');
    args[inputAt + 1] = local;
    preRun.push(function () {
      addRunDependency('input file');
      fetch(address).then(function (response) {
        if (!response.ok) throw new Error('status ' + response.status);
        return response.arrayBuffer();
      }).then(function (data) {
        FS.mkdirTree('/input');
        FS.writeFile(local, new Uint8Array(data));
      }).catch(function (err) {
        // The game names the file it cannot open, and the page names the address.
        console.error('error: the input file ' + address + ' could not be loaded: ' + err);
      }).then(function () { removeRunDependency('input file'); });
    });
  }

  var started = performance.now();
  window.Module = {
    canvas: document.getElementById('canvas'),
    arguments: args,
    preRun: preRun,
    showNotice: showNotice,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    setStatus: function (text) { if (text) status.textContent = text; },
    onFirstFrame: function () {
      status.style.display = 'none';
      // performance.now() counts from the navigation.
      window.splatFirstFrameMs = performance.now();
      console.log('first frame: ' + Math.round(window.splatFirstFrameMs) + ' ms after the navigation, ' +
                  Math.round(performance.now() - started) + ' ms after the page\'s script');
    },
    onRunEnd: function (code) { window.splatRunEnded = code; },
    onAbort: function (what) { showNotice('The game stopped: ' + what, true); },
    // A file the page needs that does not arrive: named, never a blank page.
    locateFile: function (path) { return path; },
  };
  window.addEventListener('error', function (e) {
    var target = e.target;
    if (target && target !== window && (target.src || target.href))
      showNotice('This file could not be loaded: ' + (target.src || target.href), true);
  }, true);
  var fetchOriginal = window.fetch;
  window.fetch = function (input) {
    return fetchOriginal.apply(this, arguments).then(function (response) {
      if (!response.ok) showNotice('This file could not be loaded: ' + response.url + ' (' + response.status + ')', true);
      return response;
    }, function (err) {
      showNotice('This file could not be loaded: ' + input + ' (' + err + ')', true);
      throw err;
    });
  };
  // The preloaded data comes by XMLHttpRequest: a failure there is named too.
  var send = XMLHttpRequest.prototype.open;
  XMLHttpRequest.prototype.open = function (method, url) {
    this.addEventListener('load', function () {
      if (this.status >= 400) showNotice('This file could not be loaded: ' + url + ' (' + this.status + ')', true);
    });
    this.addEventListener('error', function () { showNotice('This file could not be loaded: ' + url, true); });
    return send.apply(this, arguments);
  };

  // Sound plays once the page has had a gesture: each touch, click or key resumes it until it runs.
  var types = ['touchend', 'mouseup', 'keydown'];
  function unlock() {
    var module = window.Module;
    if (module && module._splat_resume_audio && module._splat_resume_audio()) {
      types.forEach(function (type) { document.removeEventListener(type, unlock, true); });
    }
  }
  types.forEach(function (type) { document.addEventListener(type, unlock, true); });
  document.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  document.addEventListener('gesturestart', function (e) { e.preventDefault(); });

  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('service-worker.js').catch(function (err) {
      console.warn('[warning] the offline cache is not available: ' + err);
    });
  }
})();

// The page's link to a view (index.html's block of that name). "Copy a link
// to this view" writes in the address's fragment what the visitor set: the
// turn, the scene's move and the cube's place as the program holds them,
// paused or not, the steps left out, the panel open, a frozen frame with its
// chosen call and the pixel chosen in its history, and the language.
// Opening such a link, or going back and forward between links, reaches
// that view as a visitor would: the page pauses, opens the panel and clicks
// the switches, makes the drags, the arrow keys and the Step that lead from
// where the program stands to there, and clicks Freeze and Play, choosing
// the call and the pixel in the frame frozen. The program's record is only read
// (view.cpp), never written. Each field is checked on its own; what is
// wrong with one is a line of its own, and the rest applies. Nothing from
// the address is ever put into the page but as text. Nothing here runs a
// frame: only as a link is copied or opened, and as a frame is frozen.
// The page loads it before the program when the address has a view to
// open, and otherwise as a link is first copied or the view asked changes.
// Its lines are in the page's language, kept as their keys and arguments so
// that another language writes them again; the link's field names and
// values are its syntax, the same in every language.
(function () {
  var block = document.getElementById('tessavorLink');
  if (!block)
    return;
  var copy = document.getElementById('tessavorLinkCopy'), shown = document.getElementById('tessavorLinkShown');
  var said = document.getElementById('tessavorLinkSaid'), canvas = document.getElementById('tessavor');
  var how = document.getElementById('tessavorHow'), play = document.getElementById('play');
  var step = document.getElementById('step');
  var ready = false, applied = null, frozenView = null, choosing = 0, opened = 0;
  // The link's pixel, as the frame to freeze is to choose it, then until
  // the pixel history has it (history.js is loaded as a frame first freezes).
  var choosingPixel = null, pixel = null;
  var word = tessavorWord, languages = ['en', 'pl'];

  // What a link may ask, so that no link makes unbounded work: the scene's
  // move and the cube's place within these many units, a field this long,
  // this many fields read, and this many drags of each button and presses
  // of the arrow keys to reach a view.
  var farthest = {'move': 50, 'cube': 10}, longest = 64, fieldsRead = 16, drags = 64, presses = 400;

  // The record's values: the turn about the vertical axis and the tilt, the
  // scene's move, the cube's place, the client area's width and height.
  function standing() {
    var s = [];
    for (var i = 0; i < 8; i++)
      s.push(Module._linkView(i));
    return s;
  }
  function wrap(a) { return ((a % 360) + 360) % 360; }
  // The shorter way round, in (-180, 180].
  function turnBy(a) {
    var d = wrap(a);
    return d > 180 ? d - 360 : d;
  }
  // Numbers as a link writes them: two decimals at most, angles in (-180, 180].
  function written(v) { return String(+v.toFixed(2)); }
  function angles(p) { return written(turnBy(p[0])) + ',' + written(turnBy(p[1])); }
  function both(p) { return written(p[0]) + ',' + written(p[1]); }

  function held() { return !step.disabled; }
  // The panel's, once it is taken in (index.html).
  function freeze() { return document.getElementById('tessavorFreeze'); }
  function frozen() {
    var inspector = document.getElementById('tessavorInspector');
    return !!inspector && !inspector.hidden;
  }
  function checks() { return Array.prototype.slice.call(document.querySelectorAll('#tessavorSteps input')); }
  function stepId(input) { return input.id.replace('tessavorWithout-', ''); }

  // The fragment for the view on the canvas now; a frozen frame's link has
  // the view that frame was drawn from.
  function fragment() {
    var s = frozenView || standing(), f = ['turn=' + angles(s), 'move=' + both(s.slice(2)), 'cube=' + both(s.slice(4))];
    if (held())
      f.push('paused');
    var out = checks().filter(function (c) { return c.checked; }).map(stepId);
    if (out.length)
      f.push('without=' + out.join(','));
    if (how.open)
      f.push('panel');
    if (frozenView) {
      f.push('frozen=call-' + (tessavorPanel.chosen() + 1));
      var h = window.tessavorHistory, p = pixel || (h && h.pixel ? h.pixel(frozenView[6], frozenView[7]) : null);
      if (p)
        f.push('pixel=' + p.join(','));
    }
    f.push('lang=' + document.documentElement.lang);
    return '#' + f.join('&');
  }

  // A line is [key, arguments...], an argument itself a line, or a list of
  // lines said one after another.
  var shownLines = [];
  function text(line) {
    return word.apply(null, line.map(function (a, i) {
      return !i || !Array.isArray(a) ? a : Array.isArray(a[0]) ? a.map(text).join('; ') : text(a);
    }));
  }
  function say(lines) {
    shownLines = lines;
    said.textContent = lines.map(text).join('\n');
  }
  document.addEventListener('tessavorlanguage', function () { say(shownLines); });

  copy.addEventListener('click', function () {
    if (!ready)
      return;
    var hash = fragment(), lines = [];
    if (frozenView && standing().slice(0, 6).join() !== frozenView.slice(0, 6).join())
      lines.push(['link.frozen-view']);
    if (location.hash !== hash)
      history.pushState(null, '', hash);
    applied = location.hash;
    var link = location.href;
    shown.textContent = link;
    shown.parentNode.hidden = false;
    var done = function (key) { say([[key]].concat(lines)); };
    if (navigator.clipboard && navigator.clipboard.writeText)
      navigator.clipboard.writeText(link).then(function () { done('link.copied'); }, function () { done('link.clipboard-kept'); });
    else
      done('link.no-clipboard');
  });

  // A number as a link writes it: digits, a point, a sign.
  function number(text) { return /^[-+]?(\d+\.?\d*|\.\d+)$/.test(text) ? +text : NaN; }
  function pair(text, integers) {
    var p = (text === null ? '' : text).split(',').map(number);
    return p.length === 2 && p.every(function (v) { return isFinite(v) && (!integers || v === Math.floor(v)); }) ? p : null;
  }
  function within(name) {
    return function (v, want) {
      var p = pair(v);
      if (!p)
        return ['link.not-two-numbers', name];
      if (Math.abs(p[0]) > farthest[name] || Math.abs(p[1]) > farthest[name])
        return ['link.out-of-range', farthest[name]];
      want[name] = p;
    };
  }
  function flag(name) {
    return function (v, want) {
      if (v !== null)
        return ['link.no-value'];
      want[name] = true;
    };
  }
  // Each field's check: a line of why it is ignored, or nothing as it is taken.
  var fields = {
    'turn': function (v, want) {
      var p = pair(v);
      if (!p)
        return ['link.not-angles'];
      if (Math.abs(p[0]) >= 360 || Math.abs(p[1]) >= 360)
        want['lines'].push(['link.modulo', angles(p)]);
      want['turn'] = [wrap(p[0]), wrap(p[1])];
    },
    'move': within('move'),
    'cube': within('cube'),
    'paused': flag('paused'),
    'panel': flag('panel'),
    'without': function (v, want) {
      var ids = checks().map(stepId);
      want['without'] = [];
      (v === null ? '' : v).split(',').forEach(function (id) {
        if (ids.indexOf(id) < 0)
          want['lines'].push(['link.no-step', id]);
        else if (want['without'].indexOf(id) < 0)
          want['without'].push(id);
      });
    },
    'frozen': function (v, want) {
      var n = v === null ? 1 : /^call-\d{1,4}$/.test(v) ? +v.slice(5) : 0;
      if (n < 1)
        return ['link.not-call'];
      want['frozen'] = n;
    },
    // Of the frozen frame, which open() checks it against.
    'pixel': function (v, want) {
      var p = pair(v, true);
      if (!p || p[0] < 0 || p[1] < 0 || p[0] > 9999 || p[1] > 9999)
        return ['link.not-pixel'];
      want['pixel'] = p;
    },
    'lang': function (v, want) {
      if (v === null)
        return ['link.not-language'];
      if (languages.indexOf(v) < 0)
        return ['link.no-language', v];
      want['lang'] = v;
    }
  };

  // What a fragment asks, field by field, and a line for each field ignored.
  function parse(hash) {
    var want = {'lines': []}, seen = {}, count = 0;
    hash.replace(/^#/, '').split('&').forEach(function (part) {
      if (!part || ++count > fieldsRead)
        return;
      var raw = part.split('=')[0], name = raw.length > 24 ? raw.slice(0, 24) + '\u2026' : raw;
      var ignore = function (why) { want['lines'].push(['link.ignored', name, why]); };
      if (part.length > longest)
        return ignore(['link.too-long', longest]);
      var key, value;
      try {
        key = decodeURIComponent(raw);
        value = part.length > raw.length ? decodeURIComponent(part.slice(raw.length + 1)) : null;
      } catch (e) {
        return ignore(['link.not-address-text']);
      }
      name = key.length > 24 ? key.slice(0, 24) + '\u2026' : key;
      if (!Object.prototype.hasOwnProperty.call(fields, key))
        return ignore(['link.not-field']);
      if (seen[key])
        return ignore(['link.twice']);
      seen[key] = true;
      var why = fields[key](value, want);
      if (why)
        ignore(why);
    });
    if (count > fieldsRead)
      want['lines'].push(['link.past-fields', count - fieldsRead, fieldsRead]);
    return want;
  }

  // Input as the pointer and the keyboard give it, at client pixels of the canvas.
  function mouse(type, x, y, button, buttons) {
    var r = canvas.getBoundingClientRect();
    canvas.dispatchEvent(new MouseEvent(type, {clientX: r.left + x + 0.25, clientY: r.top + y + 0.25, button: button,
                                               buttons: buttons, bubbles: true, cancelable: true}));
  }
  function key(name) {
    ['keydown', 'keyup'].forEach(function (type) {
      canvas.dispatchEvent(new KeyboardEvent(type, {key: name, code: name, bubbles: true, cancelable: true}));
    });
  }
  // A drag of (dx, dy) client pixels with the left (0) or right (2) button,
  // in pieces that each stay over the client area, as the program sees
  // only what falls there, a pixel in from its edges (a position is
  // rounded to the client's pixels, the same way at both ends of a piece);
  // false when it would take more than the bound.
  function drag(button, dx, dy, w, h) {
    if (!dx && !dy)
      return true;
    if (w < 4 || h < 4)
      return false;
    var n = Math.max(Math.ceil(Math.abs(dx) / (w - 3)), Math.ceil(Math.abs(dy) / (h - 3)));
    if (!(n <= drags))
      return false;
    for (var i = 1, x = 0, y = 0; i <= n; i++) {
      var mx = Math.round(dx * i / n) - x, my = Math.round(dy * i / n) - y, x0 = mx >= 0 ? 1 : w - 2, y0 = my >= 0 ? 1 : h - 2;
      x += mx;
      y += my;
      mouse('mousedown', x0, y0, button, button ? 2 : 1);
      mouse('mousemove', x0 + mx, y0 + my, button, button ? 2 : 1);
      mouse('mouseup', x0 + mx, y0 + my, button, 0);
    }
    return true;
  }

  // The inputs from where the program stands to the view asked, by its rules:
  // a left drag turns 0.2 degrees a pixel, a right drag moves 1/50 unit a
  // pixel (up is less), an arrow key moves the cube 0.1, a Step turns half
  // a degree. Made at once, while the program sleeps; it takes them in turn.
  function reach(want, lines) {
    var s = standing(), w = s[6], h = s[7], rounded = [];
    if (want['turn']) {
      // With a Step or without: the one that comes nearer.
      var best = null;
      [0, 1].forEach(function (steps) {
        var dx = Math.round(turnBy(want['turn'][0] - s[0] - steps / 2) * 5), dy = Math.round(turnBy(want['turn'][1] - s[1]) * 5);
        var got = [s[0] + steps / 2 + dx / 5, s[1] + dy / 5];
        var off = Math.abs(turnBy(got[0] - want['turn'][0])) + Math.abs(turnBy(got[1] - want['turn'][1]));
        if (!best || off < best.off - 1e-9)
          best = {off: off, dx: dx, dy: dy, steps: steps, got: got};
      });
      if (!drag(0, best.dx, best.dy, w, h))
        lines.push(['link.too-small', 'turn', drags]);
      else {
        if (best.steps)
          step.click();
        if (best.off > 1e-3)
          rounded.push(['link.rounded-field', 'turn', angles(best.got), angles(want['turn'])]);
      }
    }
    if (want['move']) {
      var mx = Math.round((want['move'][0] - s[2]) * 50), my = Math.round((want['move'][1] - s[3]) * 50);
      var moved = [s[2] + mx / 50, s[3] + my / 50];
      if (!drag(2, mx, -my, w, h))
        lines.push(['link.too-small', 'move', drags]);
      else if (Math.abs(moved[0] - want['move'][0]) + Math.abs(moved[1] - want['move'][1]) > 1e-3)
        rounded.push(['link.rounded-field', 'move', both(moved), both(want['move'])]);
    }
    if (want['cube']) {
      var kx = Math.round((want['cube'][0] - s[4]) / 0.1), ky = Math.round((want['cube'][1] - s[5]) / 0.1);
      var placed = [s[4] + kx * 0.1, s[5] + ky * 0.1];
      if (Math.abs(kx) + Math.abs(ky) > presses)
        lines.push(['link.too-far', presses]);
      else {
        for (var i = 0; i < Math.abs(kx) + Math.abs(ky); i++)
          key(i < Math.abs(kx) ? (kx > 0 ? 'ArrowRight' : 'ArrowLeft') : (ky > 0 ? 'ArrowUp' : 'ArrowDown'));
        if (Math.abs(placed[0] - want['cube'][0]) + Math.abs(placed[1] - want['cube'][1]) > 1e-3)
          rounded.push(['link.rounded-field', 'cube', both(placed), both(want['cube'])]);
      }
    }
    if (rounded.length)
      lines.push(['link.rounded', rounded]);
  }

  // Opens the view a fragment asks for, from the view the page is in.
  function open(hash) {
    applied = hash;
    var want = parse(hash), lines = want['lines'], turn = ++opened, s = standing(), p = want['pixel'];
    frozenView = null;
    choosingPixel = pixel = null;
    // The frame frozen is of the client area's size now: a pixel is of it.
    if (p && !want['frozen'])
      lines.push(['link.ignored', 'pixel', ['link.pixel-unfrozen']]);
    else if (p && (p[0] >= s[6] || p[1] >= s[7]))
      lines.push(['link.ignored', 'pixel', ['link.pixel-outside', s[6] - 1, s[7] - 1]]);
    else
      choosingPixel = p || null;
    // The page's words change at once, while the view is reached. A page
    // in the link's language already, with no other asked (words.js not
    // loaded), is left as it is.
    if (want['lang'] && (want['lang'] !== tessavorWords.language || document.querySelector('script[src="words.js"]')))
      tessavorSpeak(want['lang']);
    if (!held())
      play.click();
    if (frozen())
      freeze().click();
    // The switches are the panel's, and closing it puts every step back.
    var out = want['without'] || [];
    how.open = !!(want['panel'] || want['frozen'] || out.length);
    checks().forEach(function (c) {
      if (out.indexOf(stepId(c)) >= 0 !== c.checked)
        c.click();
    });
    // The program takes what the page gives it as soon as the page's task
    // returns, before the page's next: the frame of the view with the steps
    // left out comes first (a switch asks for it), so that marks a step left
    // out leaves are of the view the page comes from; then the inputs, and
    // the frame they lead to (a key draws nothing), which is the one frozen.
    var later = function (then) {
      setTimeout(function () {
        if (turn === opened)
          then();
      }, 0);
    };
    later(function () {
      reach(want, lines);
      Module._pageRepaint();
      later(function () {
        if (want['frozen']) {
          choosing = want['frozen'];
          if (freeze())
            freeze().click();
        }
        if (!want['paused'] && held()) {
          if (window.matchMedia('(prefers-reduced-motion: reduce)').matches)
            lines.push(['link.reduced-motion']);
          else
            play.click();
        }
        say(lines);
        block.dataset['opened'] = turn;
      });
    });
  }

  // The link's pixel has its history listed once the history is in.
  function choosePixel() {
    var h = window.tessavorHistory;
    if (!pixel || !frozenView)
      return;
    if (!h || !h.choose)
      return how.addEventListener('tessavorhistory', choosePixel, {once: true});
    h.choose(pixel[0], pixel[1], frozenView[6], frozenView[7]);
    pixel = null;
  }

  // A frozen frame's view is the record as that frame was drawn, read as
  // its calls are listed; its chosen call and pixel are the link's, once
  // the list has chosen its first call.
  function listened() {
    var list = tessavorPanel.list;
    tessavorPanel.list = function (text) {
      list(text);
      frozenView = standing();
      var n = choosing;
      choosing = 0;
      pixel = choosingPixel;
      choosingPixel = null;
      if (!n)
        return;
      setTimeout(function () {
        var row = document.getElementById('tessavorCall' + (n - 1));
        if (row)
          row.click();
        else
          say(shownLines.concat([['link.no-call', n]]));
        choosePixel();
      }, 0);
    };
    freeze().addEventListener('click', function () {
      if (frozen() || !how.open)
        return;
      frozenView = pixel = null;
    });
  }
  how.addEventListener('toggle', function () {
    if (!how.open)
      frozenView = pixel = null;
  });

  // The program takes input once its window has its size and its loop
  // waits, and the panel's switches once the panel is taken in: a link is
  // opened then, the page looking again until it does, a bounded number of
  // times.
  var looking = false;
  function openWhenReady() {
    if (looking)
      return;
    looking = true;
    var looks = 0;
    var look = function () {
      if (Module._linkView(6) > 0 && Module.tessavorWake) {
        looking = false;
        if (location.hash !== applied)
          open(location.hash);
      } else if (++looks < 2400)
        setTimeout(look, 50);
      else
        looking = false;
    };
    // Unloaded, the panel's own line says so, and the rest of the view is reached.
    tessavorPanelLoad().then(look, look);
  }

  // Back and forward move between the views the visitor linked.
  function moved() {
    if (ready && location.hash !== applied)
      openWhenReady();
  }
  window.addEventListener('popstate', moved);
  window.addEventListener('hashchange', moved);

  tessavorStarted(function () {
    ready = true;
    copy.disabled = false;
    // The panel's list, once its script has run.
    if (window.tessavorPanel)
      listened();
    else
      how.addEventListener('tessavorpanel', listened, {once: true});
    applied = location.hash ? null : '';
    // Held before the program starts, so that a link's view is not spun
    // away from before it is reached.
    if (location.hash) {
      if (!held())
        play.click();
      openWhenReady();
    }
  });
})();

// A frozen frame's depth and stencil pictures, and a pixel's history
// (index.html's block of that name, history.cpp): a click or tap on any
// of the frozen frame's pictures, or the cursor on the finished frame's
// picture moved with the arrow keys and Enter, or a link's pixel (link.js
// calls choose), asks the history of that pixel of the finished frame.
// The page loads it as a frame is first frozen (history_loader.js), after
// its first frame and with the runtime running; nothing of it runs while
// the panel is live. It loads the tools that answer it in turn
// (tessavor_tools.js and .wasm, platform/web/tools), handing them each
// frozen frame as the main module left it (panel/frozen.cpp), and asks
// them what was asked before they were in once they are. Its words are in
// the page's language, each text written again as the language changes.
(function () {
  var how = document.getElementById('tessavorHow'), inspector = document.getElementById('tessavorInspector');
  var box = document.getElementById('tessavorBuffers');
  if (!how || !inspector || !box)
    return;
  var word = tessavorWord, finished = document.getElementById('tessavorPass4');
  var sum = document.getElementById('tessavorHistorySum'), lines = document.getElementById('tessavorHistoryLines');
  var said = document.createElement('p');
  said.id = 'tessavorCursorSaid';
  said.className = 'unseen';
  said.setAttribute('role', 'status');
  box.parentNode.insertBefore(said, box);
  // Each text written here, as what writes it, until it is emptied.
  var kept = new Map();
  function keep(element, text) {
    if (text)
      kept.set(element, text);
    else
      kept.delete(element);
    element.textContent = text ? text() : '';
  }
  var loading = document.createElement('p');
  loading.id = 'tessavorToolsSaid';
  loading.setAttribute('role', 'status');
  keep(loading, function () { return word('history.loading'); });
  box.parentNode.insertBefore(loading, box);

  var tools = null, asked = [];
  function run(name, args) {
    if (tools)
      tools[name].apply(null, args);
    else
      asked.push([name, args]);
  }
  function handFrozen() {
    var frozen = window.tessavorFrozen;
    if (!tools || !frozen)
      return;
    // Room first: making it may grow the memory, and with it the view.
    var room = tools._historyRoom(frozen.frame.length);
    tools.HEAPU8.set(frozen.frame, room);
    tools._historyFrozen();
    if (frozen.chosen >= 0)
      tools._historyChosen(frozen.chosen);
  }
  function failed(file) {
    loading.hidden = false;
    keep(loading, function () { return word('history.unloaded', file); });
  }
  var script = document.createElement('script');
  script.src = 'tessavor_tools.js';
  script.onerror = function () { failed('tessavor_tools.js'); };
  script.onload = function () {
    TessavorTools().then(function (module) {
      tools = module;
      loading.hidden = true;
      keep(loading, null);
      handFrozen();
      asked.forEach(function (a) { tools[a[0]].apply(null, a[1]); });
      asked = [];
    }, function () { failed('tessavor_tools.wasm'); });
  };
  document.body.appendChild(script);

  var pictures = ['tessavorPass1', 'tessavorPass2', 'tessavorPass3', 'tessavorPass4', 'tessavorAfterColour',
                  'tessavorAfterStencil'].map(function (id) { return document.getElementById(id); });
  ['Depth', 'Stencil'].forEach(function (kind) {
    ['1', '2', '3', '4', 'After'].forEach(function (of) {
      var figure = document.createElement('figure'), shown = document.createElement('div');
      var canvas = document.createElement('canvas'), caption = document.createElement('figcaption');
      canvas.id = 'tessavor' + kind + of;
      caption.id = canvas.id + 'Caption';
      shown.className = 'picture';
      shown.appendChild(canvas);
      figure.append(shown, caption);
      box.appendChild(figure);
      pictures.push(shown);
    });
  });
  var marks = pictures.map(function (p) {
    var mark = document.createElement('span');
    mark.className = 'pixelMark';
    mark.setAttribute('aria-hidden', 'true');
    mark.hidden = true;
    p.appendChild(mark);
    return mark;
  });

  function frozen() { return how.open && !inspector.hidden; }
  // The finished frame's picture in device pixels, the grid a pixel is of.
  function grid() {
    var r = finished.getBoundingClientRect(), ratio = devicePixelRatio || 1;
    return [Math.round(r.width * ratio), Math.round(r.height * ratio)];
  }
  function place() {
    if (!frozen())
      return;
    var shape = document.getElementById('tessavor'), ratio = devicePixelRatio || 1;
    pictures.slice(6).forEach(function (p) { p.style.aspectRatio = shape.width + ' / ' + shape.height; });
    // At most 800 pixels wide, as the page's memory holds the buffers whole.
    var r = box.querySelector('canvas').getBoundingClientRect(), width = Math.min(800, Math.round(r.width * ratio));
    if (r.width && r.height)
      run('_historyPlace', [width, Math.round(width * r.height / r.width)]);
  }
  new ResizeObserver(place).observe(box);

  var cursor = null;
  function show(column, row) {
    var g = grid();
    cursor = [Math.max(0, Math.min(g[0] - 1, column)), Math.max(0, Math.min(g[1] - 1, row))];
    marks.forEach(function (m) {
      m.hidden = false;
      m.style.left = (cursor[0] + 0.5) / g[0] * 100 + '%';
      m.style.top = (cursor[1] + 0.5) / g[1] * 100 + '%';
    });
    return g;
  }
  // The pixel whose history is listed, in the grid it was chosen in; one
  // chosen from outside keeps the frame's pixel it was given.
  var chosen = null;
  function ask() {
    var g = grid();
    chosen = {at: cursor.slice(), grid: g, frame: null};
    run('_historyPixel', [g[0], g[1], cursor[0], cursor[1]]);
  }
  pictures.forEach(function (p) {
    p.addEventListener('click', function (e) {
      if (!frozen())
        return;
      var r = p.getBoundingClientRect(), g = grid();
      show(Math.floor((e.clientX - r.left) / r.width * g[0]), Math.floor((e.clientY - r.top) / r.height * g[1]));
      ask();
    });
  });
  // Keys here are the cursor's, never the program's nor the page's scroll.
  finished.addEventListener('keydown', function (e) {
    if (!frozen())
      return;
    var step = e.shiftKey ? 10 : 1, g = grid(), at = cursor || [g[0] >> 1, g[1] >> 1];
    // Quoted, as the Closure Compiler keeps them.
    var to = {'ArrowLeft': [-step, 0], 'ArrowRight': [step, 0], 'ArrowUp': [0, -step], 'ArrowDown': [0, step]}[e.key];
    if (to) {
      e.preventDefault();
      e.stopPropagation();
      show(at[0] + to[0], at[1] + to[1]);
      run('_historyCursor', [g[0], g[1], cursor[0], cursor[1]]);
    } else if (e.key === 'Enter' || e.key === ' ') {
      e.preventDefault();
      e.stopPropagation();
      if (!cursor)
        show(at[0], at[1]);
      ask();
    }
  });

  // Frozen, the finished frame takes the focus for its cursor; live again,
  // what was chosen goes.
  function follow() {
    if (!inspector.hidden) {
      finished.tabIndex = 0;
      finished.setAttribute('aria-describedby', 'tessavorStencilKey');
      place();
      return;
    }
    finished.removeAttribute('tabindex');
    finished.removeAttribute('aria-describedby');
    cursor = chosen = null;
    marks.forEach(function (m) { m.hidden = true; });
    keep(sum, null);
    shownFragments = null;
    lines.textContent = '';
    keep(said, null);
  }
  new MutationObserver(follow).observe(inspector, {attributes: true, attributeFilter: ['hidden']});

  // The frame's parts as history.cpp numbers them (passes.h): what each
  // draws, and its pass.
  var drawn = ['history.quad', 'history.marking', 'history.mirrored', 'history.real', 'history.floor', 'history.quad'];
  function inPass(text, part) { return part >= 1 && part <= 4 ? word('history.in-pass', text, part) : text; }
  function who(part) { return inPass(word(drawn[part]), part); }
  // The stencil functions the program passes; any other in hex.
  function func(f) { return {514: 'GL_EQUAL', 519: 'GL_ALWAYS'}[f] || '0x' + f.toString(16); }
  function rgb(r, g, b) { return '(' + r + ', ' + g + ', ' + b + ')'; }
  function fixed(v, digits) { return v.toFixed(digits); }
  // The after-call pictures are named by the chosen call, as the colour's are.
  function of(k) {
    if (k)
      return word('history.after-pass', k);
    var row = document.getElementById('tessavorCall' + tessavorPanel.chosen());
    // The call's own text, without the program's line under it (source.js).
    return row ? word('history.after-call', row.firstChild.textContent) : word('history.after-chosen');
  }
  function percent(share) { return Math.round(share * 100) + ' %'; }
  var fragments = [], shownFragments = null;
  // A fragment's fields, as history.cpp writes them.
  function words(f) {
    var head = [who(f[0]), word(f[1] ? 'history.front-face' : 'history.back-face')], mask = f[12];
    if (f[2] === 0)
      return word('history.cut', head[0], head[1], fixed(f[3], 3));
    if (f[2] === 1)
      return word('history.culled', head[0], head[1]);
    if (f[2] === 2)
      return word('history.stencil-failed', head[0], head[1], func(f[10]), f[11], mask, f[11] & mask, f[7], f[7] & mask, f[8]);
    if (f[2] === 3)
      return word('history.depth-failed', head[0], head[1], fixed(f[4], 4), fixed(f[5], 4), f[8]);
    var brought = rgb(Math.round(f[18] * 255), Math.round(f[19] * 255), Math.round(f[20] * 255));
    var before = rgb(f[22], f[23], f[24]), after = rgb(f[25], f[26], f[27]), depth = fixed(f[4], 4) + ' < ' + fixed(f[5], 4);
    var passed = f[9] && f[13] ? word('history.passed-both', func(f[10]) + ' ' + f[11], depth)
               : f[9] ? word('history.passed-stencil', func(f[10]) + ' ' + f[11])
               : f[13] ? word('history.passed-depth', depth) : word('history.passed');
    var colour;
    if (!f[14])
      colour = word('history.colour-off', before);
    else if (f[15])
      // The program blends by GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA alone.
      colour = word('history.blended', brought, fixed(f[21], 2), before,
                    (f[16] === 0x302 && f[17] === 0x303 ? fixed(f[21], 2) + ' × ' + brought + ' + ' + fixed(1 - f[21], 2) +
                     ' × ' + before + ' = ' : '') + after);
    else
      colour = word('history.replaced', brought, before);
    return word('history.passed-line', head[0], head[1], passed, colour, after, fixed(f[6], 4), f[8]);
  }
  // The history in one line of words, and how many fragments it lists.
  function summary(all, final) {
    var s = '', last = -1;
    all.forEach(function (f) {
      if (f[2] !== 4 || !f[14])
        return;
      // A face over another of the same object is the same drawing.
      if (f[15]) {
        var tint = inPass(word('history.at', word(drawn[f[0]]), percent(f[21])), f[0]);
        s = s ? word('history.then-tinted', s, tint) : word('history.tinted', tint);
      } else if (f[0] !== last)
        s = s ? word('history.then-covered', s, who(f[0])) : word('history.drawn', who(f[0]));
      last = f[0];
    });
    if (!s) {
      s = word('history.nothing');
      var failed = all.filter(function (f) { return f[2] === 0 || f[2] === 2 || f[2] === 3; })[0];
      if (failed)
        s = word(['history.nothing-cut', '', 'history.nothing-stencil', 'history.nothing-depth'][failed[2]], s, who(failed[0]));
    }
    s = word('history.final', s, final);
    return all.length ? word('history.count', s, all.length) : s;
  }
  // The stencil clear left out, said after a text.
  function uncleared(text, unknown) { return unknown ? word('history.uncleared', text) : text; }
  function caption(kind, k, a, b, c) {
    if (!kind)
      return c ? word('history.depth', of(k), fixed(a, 4), fixed(b, 4), percent(c)) : word('history.depth-cleared', of(k));
    var values = a ? word('history.stencil-marked', percent(a)) : word('history.stencil-unmarked');
    return uncleared(word('history.stencil', of(k), b ? word('history.stencil-other', values, percent(b)) : values), c);
  }
  // The list of a pixel's fragments, one line each.
  function list() {
    lines.textContent = '';
    shownFragments.forEach(function (f) {
      var li = document.createElement('li');
      li.textContent = words(f);
      lines.appendChild(li);
    });
  }
  document.addEventListener('tessavorlanguage', function () {
    kept.forEach(function (text, element) { element.textContent = text(); });
    if (shownFragments)
      list();
  });
  window.tessavorHistory = {
    frozen: handFrozen,
    chosen: function () { run('_historyChosen', [window.tessavorFrozen.chosen]); },
    picture: function (kind, k, rgba, width, height, a, b, c) {
      var id = (kind ? 'tessavorStencil' : 'tessavorDepth') + (k || 'After'), canvas = document.getElementById(id);
      canvas.width = width;
      canvas.height = height;
      canvas.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height), 0, 0);
      // A picture, named by its caption, once the tools have drawn one.
      canvas.setAttribute('role', 'img');
      canvas.setAttribute('aria-labelledby', id + 'Caption');
      keep(document.getElementById(id + 'Caption'), function () { return caption(kind, k, a, b, c); });
    },
    begin: function () { fragments = []; },
    fragment: function (fields) { fragments.push(Array.prototype.slice.call(fields)); },
    end: function (column, row, red, green, blue, unknown) {
      var made = fragments, final = rgb(red, green, blue);
      keep(sum, function () { return word('history.pixel', column, row, uncleared(summary(made, final), unknown)); });
      shownFragments = made;
      list();
    },
    say: function (column, row, red, green, blue, depth, stencil) {
      keep(said, function () { return word('history.cursor', column, row, rgb(red, green, blue), fixed(depth, 4), stencil); });
    },
    // The pixel chosen, as pixel (x, y) from the top left of a frame of
    // width x height pixels (the link's): the frame's pixel the chosen
    // one's centre falls in; null while none is.
    pixel: function (width, height) {
      if (!chosen)
        return null;
      return chosen.frame || [0, 1].map(function (i) {
        return Math.min([width, height][i] - 1, Math.floor((chosen.at[i] + 0.5) * [width, height][i] / chosen.grid[i]));
      });
    },
    // Pixel (x, y) of such a frame chosen, as a click on it would: the
    // picture's pixel its centre falls in has its history listed.
    choose: function (x, y, width, height) {
      if (!frozen())
        return;
      var g = grid();
      show(Math.floor((x + 0.5) * g[0] / width), Math.floor((y + 0.5) * g[1] / height));
      ask();
      chosen.frame = [x, y];
    }
  };
  follow();
  // For what waits to choose a pixel (link.js).
  how.dispatchEvent(new Event('tessavorhistory'));
})();

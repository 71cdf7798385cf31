// The page's side of the "How it is made" panel (panel.html, taken in with
// this script as the panel is first opened): opening it starts the four
// pictures, the button freezes the next frame there (and lets them go live
// again), and the call list, while it has the focus, steps through that
// frame's calls with the arrow keys, Home and End. To a screen reader the
// list is a listbox of the four passes as named groups, whose chosen call
// is announced as the focus moves. Every word is the language's in use,
// and all of them are written again when it changes.
(function () {
  var how = document.getElementById('tessavorHow');
  if (!how)
    return;
  var word = tessavorWord;
  var ready = false, list = document.getElementById('tessavorCalls'), rows = [], chosen = -1;

  // The pictures are drawn by WebGL straight into two boards, canvases laid
  // behind the figures over the pictures' boxes alone (not the captions
  // under them), as large as each box has device pixels; the boxes take the
  // canvas's shape. A hidden board keeps what it had.
  var canvas = document.getElementById('tessavor');
  var boards = [['tessavorPassBoard', ['tessavorPass1', 'tessavorPass2', 'tessavorPass3', 'tessavorPass4']],
                ['tessavorAfterBoard', ['tessavorAfterColour', 'tessavorAfterStencil']]];
  function size() {
    var shape = canvas.width + ' / ' + canvas.height, ratio = devicePixelRatio || 1;
    boards.forEach(function (b, k) {
      b[1].forEach(function (id) { document.getElementById(id).style.aspectRatio = shape; });
      var board = document.getElementById(b[0]), holder = board.parentNode.getBoundingClientRect();
      var boxes = b[1].map(function (id) { return document.getElementById(id).getBoundingClientRect(); });
      var left = Math.min.apply(null, boxes.map(function (p) { return p.left; }));
      var top = Math.min.apply(null, boxes.map(function (p) { return p.top; }));
      var right = Math.max.apply(null, boxes.map(function (p) { return p.right; }));
      var bottom = Math.max.apply(null, boxes.map(function (p) { return p.bottom; }));
      [['left', left - holder.left], ['top', top - holder.top], ['width', right - left], ['height', bottom - top]]
        .forEach(function (e) {
          if (board.style[e[0]] !== e[1] + 'px')
            board.style[e[0]] = e[1] + 'px';
        });
      var r = board.getBoundingClientRect();
      if (!ready || !r.width || !r.height)
        return;
      Module._panelBoard(k, Math.round(r.width * ratio), Math.round(r.height * ratio));
      boxes.forEach(function (p, i) {
        Module._panelBox(k, i, Math.round((p.left - r.left) * ratio), Math.round((p.top - r.top) * ratio),
                         Math.round(p.width * ratio), Math.round(p.height * ratio));
      });
    });
    if (ready && how.open)
      redraw();
  }
  // The pictures are drawn again from the frame they are of; before the
  // panel has seen one, the window is asked to paint, as Windows asks a
  // window whose picture must be drawn again, and its frame brings them.
  function redraw() {
    if (!Module._panelPlaced())
      Module._pageRepaint();
  }
  var seen = new ResizeObserver(size);
  // The canvas's shape, and the groups of figures, whose boxes move as
  // their captions and the page's width change.
  [canvas, document.getElementById('tessavorPassBoard').parentNode,
   document.getElementById('tessavorAfterBoard').parentNode].forEach(function (e) { seen.observe(e); });
  // The browser tells of the panel opening in a task of its own, which
  // input can overtake: a freeze clicked before it still finds the frames
  // watched.
  var watching = 0;
  function watch() {
    watching = how.open ? 1 : 0;
    if (ready)
      Module._panelWatch(watching);
    size();
  }
  tessavorStarted(function () {
    ready = true;
    watch();
  });
  how.addEventListener('toggle', watch);
  var freeze = document.getElementById('tessavorFreeze'), inspector = document.getElementById('tessavorInspector');
  // What opening, freezing and going live did, for a screen reader: kept
  // as what writes it, to be said again in another language.
  var said = document.getElementById('tessavorSaid'), saying = null;
  function say(words) {
    saying = words;
    said.textContent = words ? words() : '';
  }
  function opened() {
    say(how.open ? function () { return word('panel.opened'); } : null);
  }
  how.addEventListener('toggle', opened);
  // Taken in as the panel first opened, after the browser told of it.
  if (how.open)
    opened();
  function live() {
    if (!inspector.hidden && how.open)
      say(function () { return word('panel.live-again'); });
    if (ready)
      Module._panelLive();
    inspector.hidden = true;
    button('panel.freeze');
  }
  // The button's words are a plain key, which the page writes again itself.
  function button(key) {
    freeze.setAttribute('data-w', key);
    freeze.textContent = word(key);
  }
  freeze.addEventListener('click', function () {
    if (!inspector.hidden)
      live();
    else if (ready) {
      if (watching !== (how.open ? 1 : 0))
        watch();
      Module._panelFreeze();
    }
  });
  how.addEventListener('toggle', function () {
    if (!how.open)
      live();
  });

  // The chosen call is scrolled into the list's view, with its pass's name
  // when it is the pass's first, and the page itself never moves for it.
  function within(row) {
    var heading = row.previousElementSibling, l = list.getBoundingClientRect(), top = l.top + list.clientTop;
    var from = (heading && heading.className === 'pass' ? heading : row).getBoundingClientRect().top;
    var to = row.getBoundingClientRect().bottom;
    if (from < top)
      list.scrollTop += from - top;
    else if (to > top + list.clientHeight)
      list.scrollTop += Math.min(to - top - list.clientHeight, from - top);
  }
  // Reached by the keyboard, the list brings its pictures and the state
  // after its call on the screen with it, the arrow keys being the list's.
  list.addEventListener('focus', function () {
    if (list.matches(':focus-visible'))
      inspector.scrollIntoView({block: 'nearest'});
  });

  // The pictures after the chosen call are named by it.
  var afterColour = document.getElementById('tessavorAfterColourCaption');
  var afterStencil = document.getElementById('tessavorAfterStencilCaption');
  function choose(row) {
    if (row < 0 || row >= rows.length)
      return;
    if (chosen >= 0 && rows[chosen])
      rows[chosen].setAttribute('aria-selected', 'false');
    chosen = row;
    rows[row].setAttribute('aria-selected', 'true');
    list.setAttribute('aria-activedescendant', rows[row].id);
    within(rows[row]);
    var call = rows[row].firstChild.textContent;
    afterColour.removeAttribute('data-w');
    afterStencil.removeAttribute('data-w');
    afterColour.textContent = word('panel.after-colour', call);
    afterStencil.textContent = word('panel.after-stencil', call);
    if (rows[row].dataset['call'] !== undefined)
      Module._panelChooseCall(+rows[row].dataset['call']);
    else
      Module._panelChoose(+rows[row].dataset.line);
  }

  // A run of glBegin … glEnd pairs opens to its calls, each an option
  // after it, and closes again; the options are counted again in order.
  function recount() {
    var was = rows[chosen];
    rows = Array.prototype.slice.call(list.querySelectorAll('[role=option]'));
    rows.forEach(function (r, i) { r.id = 'tessavorCall' + i; });
    chosen = rows.indexOf(was);
    if (was)
      list.setAttribute('aria-activedescendant', was.id);
  }
  function runOf(row) {
    var r = rows[row];
    return r && r.dataset['run'] !== undefined ? list.querySelector('[data-line="' + r.dataset['run'] + '"]') : r;
  }
  function openRun(row, open) {
    var run = runOf(row);
    if (!run || !run.classList.contains('run') || run.classList.contains('open') === open)
      return false;
    run.classList.toggle('open', open);
    if (open) {
      var after = run;
      Module.UTF8ToString(Module._panelRun(+run.dataset.line)).split('\n').forEach(function (line) {
        if (!line)
          return;
        var tab = line.indexOf('\t'), r = document.createElement('li');
        r.setAttribute('role', 'option');
        r.setAttribute('aria-selected', 'false');
        r.className = 'inner';
        r.dataset['call'] = line.slice(0, tab);
        r.dataset['run'] = run.dataset.line;
        r.textContent = line.slice(tab + 1);
        after.after(r);
        after = r;
      });
    } else
      list.querySelectorAll('[data-run="' + run.dataset.line + '"]').forEach(function (r) { r.remove(); });
    var inside = !open && rows[chosen] && !rows[chosen].isConnected;
    recount();
    if (inside || chosen < 0)
      choose(rows.indexOf(run));
    return true;
  }

  // The words of a caption or line, each glossary entry marked [entry|words]
  // made a link to the entry; the panel's own words, which hold no markup.
  function words(element, text) {
    if (!element || element['tessavorText'] === text)
      return;
    element['tessavorText'] = text;
    element.textContent = '';
    // The text split at the marks: words, an entry, its words, words, ...
    var parts = text.split(/\[([a-z-]+)\|([^\]]*)\]/);
    for (var k = 0; k < parts.length; k += 3) {
      element.append(parts[k]);
      if (k + 2 < parts.length) {
        var link = document.createElement('a');
        link.href = '#tessavorTerm-' + parts[k + 1];
        link.textContent = parts[k + 2];
        element.append(link);
      }
    }
  }
  // The two matrices after the chosen call, a row a line.
  var matrices = document.createElement('p');
  matrices.id = 'tessavorMatrices';
  document.getElementById('tessavorAfterState').after(matrices);

  // The frame's parts, as the page numbers them: the set-up, the four
  // passes, what follows, and a frame not drawn in the passes.
  var names = ['panel.part-0', 'panel.part-1', 'panel.part-2', 'panel.part-3', 'panel.part-4', 'panel.part-5',
               'panel.part-6'];
  window.tessavorPanel = {
    // One line a call: its pass's number, a tab, the call, a tab, the
    // program's line that made it, which the view of the source shows.
    list: function (text) {
      list.textContent = '';
      rows = [];
      chosen = -1;
      list.removeAttribute('aria-activedescendant');
      var pass = -1, group;
      text.split('\n').forEach(function (line) {
        if (!line)
          return;
        var tab = line.indexOf('\t');
        if (+line.slice(0, tab) !== pass) {
          pass = +line.slice(0, tab);
          group = document.createElement('ul');
          group.setAttribute('role', 'group');
          group.setAttribute('aria-labelledby', 'tessavorGroup' + pass);
          var heading = document.createElement('li');
          heading.className = 'pass';
          heading.dataset['pass'] = pass;
          heading.id = 'tessavorGroup' + pass;
          heading.setAttribute('role', 'presentation');
          heading.textContent = word(names[pass]);
          group.appendChild(heading);
          list.appendChild(group);
        }
        var row = document.createElement('li');
        row.setAttribute('role', 'option');
        row.setAttribute('aria-selected', 'false');
        row.id = 'tessavorCall' + rows.length;
        row.dataset.line = rows.length;
        var fields = line.slice(tab + 1).split('\t');
        row.textContent = fields[0];
        row.dataset['place'] = fields[1];
        if (fields[0].indexOf('glBegin(') === 0)
          row.className = 'run';
        group.appendChild(row);
        rows.push(row);
      });
      inspector.hidden = false;
      button('panel.back-to-live');
      var count = rows.length;
      say(function () {
        return word('panel.frozen', count, word(pass < 6 ? 'panel.frozen-parts' : 'panel.frozen-group'));
      });
      // Once the frame that froze has been drawn, not from within it.
      setTimeout(function () { choose(0); }, 0);
    },
    chosen: function () { return chosen; },
    words: words
  };

  // A second click on a run opens or closes it.
  list.addEventListener('click', function (e) {
    var option = e.target.closest('[role=option]'), row = rows.indexOf(option);
    if (row >= 0 && !(row === chosen && openRun(row, !option.classList.contains('open'))))
      choose(row);
  });
  // Keys here are the list's, never the program's.
  list.addEventListener('keydown', function (e) {
    e.stopPropagation();
    var run = runOf(chosen);
    if (run && (e.key === 'ArrowRight' || e.key === 'ArrowLeft' || e.key === 'Enter') &&
        openRun(chosen, e.key === 'Enter' ? !run.classList.contains('open') : e.key === 'ArrowRight')) {
      e.preventDefault();
      return;
    }
    var to = {ArrowDown: chosen + 1, ArrowUp: chosen - 1, Home: 0, End: rows.length - 1}[e.key];
    if (to === undefined)
      return;
    e.preventDefault();
    choose(Math.max(0, Math.min(rows.length - 1, to)));
  });
  list.addEventListener('keyup', function (e) { e.stopPropagation(); });

  // A frozen frame's calls written again by the C++ in the new language.
  // Each row keeps its place, the runs open stay open and the chosen call is
  // chosen again, so that its lines are written again too; not through what
  // wraps tessavorPanel.list (link.js keeps the view a frame froze at), as
  // nothing froze.
  function relist() {
    var listing = tessavorPanel.list, scrolled = list.scrollTop;
    tessavorPanel.list = function (text) {
      text.split('\n').forEach(function (line, k) {
        var row = list.querySelector('[data-line="' + k + '"]');
        if (row)
          row.firstChild.nodeValue = line.split('\t')[1];
      });
    };
    try {
      Module._panelRelist();
    } finally {
      tessavorPanel.list = listing;
    }
    list.querySelectorAll('.pass').forEach(function (h) { h.textContent = word(names[+h.dataset['pass']]); });
    list.querySelectorAll('.run.open').forEach(function (run) {
      var inner = list.querySelectorAll('[data-run="' + run.dataset.line + '"]');
      Module.UTF8ToString(Module._panelRun(+run.dataset.line)).split('\n').forEach(function (line, k) {
        if (inner[k])
          inner[k].firstChild.nodeValue = line.slice(line.indexOf('\t') + 1);
      });
    });
    choose(chosen);
    list.scrollTop = scrolled;
  }
  // The page has put its words in and handed the C++ its own: live, the
  // pictures are drawn again from the frame they are of, and with them
  // their captions; frozen, the chosen call's lines and the passes' too.
  document.addEventListener('tessavorlanguage', function () {
    if (saying)
      said.textContent = saying();
    if (!ready || !how.open)
      return;
    if (!inspector.hidden)
      relist();
    redraw();
  });
})();

// The panel's "without it" switches (panel.html's block of that name), one
// a step of the mirror, as the page was built with tools/passes/without:
// each turned on leaves that step out of every frame the program draws, and
// the window is asked to paint, so that a paused page shows it at once; a
// line over the canvas says so while any is on, and the button, as closing
// the panel does, puts every step back. Nothing is kept across a reload.
(function () {
  var how = document.getElementById('tessavorHow'), box = document.getElementById('tessavorSteps');
  if (!how || !box)
    return;
  var back = document.getElementById('tessavorAllBack'), canvas = document.getElementById('tessavor');
  // The line is in the tree from the start, empty until it speaks.
  var line = document.createElement('p');
  line.id = 'tessavorWithoutLine';
  line.setAttribute('role', 'status');
  canvas.parentNode.appendChild(line);
  var ready = false, steps = [], word = tessavorWord;

  // Each step's words are keyed by its id. Words: without.*
  function name(s) { return word(s.key + '.name'); }
  function shown() {
    var out = steps.filter(function (s) { return s.input.checked; });
    back.disabled = !out.length;
    line.textContent = out.length ? word('panel.left-out', out.map(name).join('; ')) : '';
  }
  function make() {
    Module.UTF8ToString(Module._panelSteps()).split('\n').forEach(function (text) {
      if (!text)
        return;
      // Named by its step; its sentence, outside the label, describes it.
      var id = text.split('\t')[0], key = 'without.' + id, k = steps.length;
      var label = document.createElement('label'), input = document.createElement('input');
      var named = document.createElement('span'), why = document.createElement('span');
      input.type = 'checkbox';
      input.autocomplete = 'off';
      input.id = 'tessavorWithout-' + id;
      input.setAttribute('aria-describedby', input.id + '-why');
      why.id = input.id + '-why';
      why.className = 'why';
      // A plain key, which the page writes again itself.
      why.setAttribute('data-w', key + '.why');
      why.textContent = word(key + '.why');
      label.append(input, ' ', named);
      box.append(label, why);
      input.addEventListener('change', function () {
        Module._panelWithout(k, input.checked ? 1 : 0);
        Module._pageRepaint();
        shown();
      });
      steps.push({input: input, key: key, named: named});
    });
    said();
  }
  // The switches' names and the line in the language in use.
  function said() {
    steps.forEach(function (s) { s.named.textContent = word('panel.without', name(s)); });
    shown();
  }
  function allBack() {
    // The button is disabled once every step is back: the focus goes to the
    // first switch rather than to the page.
    if (document.activeElement === back && steps.length)
      steps[0].input.focus({preventScroll: true});
    steps.forEach(function (s) { s.input.checked = false; });
    if (ready) {
      Module._panelWithout(-1, 0);
      Module._pageRepaint();
    }
    shown();
  }
  tessavorStarted(function () {
    ready = true;
    make();
  });
  back.addEventListener('click', allBack);
  document.addEventListener('tessavorlanguage', said);
  how.addEventListener('toggle', function () {
    if (!how.open)
      allBack();
  });
})();

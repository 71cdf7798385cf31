// The page's side of the "How it is made" panel (index.html's block of that
// name): opening it starts the four pictures, the button freezes the next
// frame there (and lets them go live again), and the call list, while it
// has the focus, steps through that frame's calls with the arrow keys, Home
// and End.
(function () {
  var how = document.getElementById('tessavorHow');
  if (!how)
    return;
  var ready = false, list = document.getElementById('tessavorCalls'), rows = [], chosen = -1;

  // The pictures are drawn as large as they are shown; a hidden one keeps
  // the size it had.
  var shown = [0, 0];
  function size() {
    ['tessavorPass1', 'tessavorAfterColour'].forEach(function (id, k) {
      var width = Math.round(document.getElementById(id).getBoundingClientRect().width * devicePixelRatio);
      if (width > 0)
        shown[k] = width;
    });
    if (!shown[1])
      shown[1] = shown[0];
    if (ready)
      Module._panelSize(shown[0], shown[1]);
  }
  new ResizeObserver(size).observe(how);
  function watch() {
    size();
    if (ready)
      Module._panelWatch(how.open ? 1 : 0);
  }
  var started = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = function () {
    if (started)
      started();
    ready = true;
    watch();
  };
  how.addEventListener('toggle', watch);
  var freeze = document.getElementById('tessavorFreeze'), inspector = document.getElementById('tessavorInspector');
  function live() {
    if (ready)
      Module._panelLive();
    inspector.hidden = true;
    freeze.textContent = 'Freeze the next frame';
  }
  freeze.addEventListener('click', function () {
    if (!inspector.hidden)
      live();
    else if (ready)
      Module._panelFreeze();
  });
  how.addEventListener('toggle', function () {
    if (!how.open)
      live();
  });

  function choose(row) {
    if (row < 0 || row >= rows.length)
      return;
    if (chosen >= 0)
      rows[chosen].removeAttribute('aria-selected');
    chosen = row;
    rows[row].setAttribute('aria-selected', 'true');
    rows[row].scrollIntoView({block: 'nearest'});
    Module._panelChoose(row);
  }

  var names = ['The frame', '1 Stencil mark', '2 Mirrored cube', '3 Real cube', '4 Floor blended'];
  window.tessavorPanel = {
    // One line a call: its pass's number, a tab, the call.
    list: function (text) {
      list.textContent = '';
      rows = [];
      chosen = -1;
      var group = -1;
      text.split('\n').forEach(function (line) {
        if (!line)
          return;
        var tab = line.indexOf('\t'), pass = +line.slice(0, tab);
        if (pass !== group) {
          var heading = document.createElement('li');
          heading.className = 'pass';
          heading.textContent = names[pass];
          list.appendChild(heading);
          group = pass;
        }
        var row = document.createElement('li');
        row.setAttribute('role', 'option');
        row.dataset.line = rows.length;
        row.textContent = line.slice(tab + 1);
        list.appendChild(row);
        rows.push(row);
      });
      inspector.hidden = false;
      size();
      freeze.textContent = 'Back to live';
      // Once the frame that froze has been drawn, not from within it.
      setTimeout(function () { choose(0); }, 0);
    },
    chosen: function () { return chosen; }
  };

  list.addEventListener('click', function (e) {
    if (e.target.dataset.line !== undefined)
      choose(+e.target.dataset.line);
  });
  // Keys here are the list's, never the program's.
  list.addEventListener('keydown', function (e) {
    e.stopPropagation();
    var to = {ArrowDown: chosen + 1, ArrowUp: chosen - 1, Home: 0, End: rows.length - 1}[e.key];
    if (to === undefined)
      return;
    e.preventDefault();
    choose(Math.max(0, Math.min(rows.length - 1, to)));
  });
  list.addEventListener('keyup', function (e) { e.stopPropagation(); });
})();

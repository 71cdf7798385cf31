// The panel's view of the program's source, a file of the page's own that
// place.js loads when a frame is first frozen, with its markup and styles:
// it fetches the program's files as the page is built from them
// (source.json, which scripts/web writes, each with its code), shows under
// each listed call the file, line and text of the line that made it (the
// row's data-place: its file's code times 65536 plus its line, as GL/glu.h
// notes it), and opens at that line, marked, read-only and highlighted, from
// the button over the list, Enter in the list, or a double click on a call.
// The program's text is in English, its own names aside, whatever the
// page's language, and says so to a screen reader (lang="en").
// Its words are in the page's language: the dialog's by their keys, which
// the page writes again as the language changes, and the rest written
// here again then.
(function () {
  var word = tessavorWord;
  var list = document.getElementById('tessavorCalls'), inspector = document.getElementById('tessavorInspector');
  var button = document.createElement('button'), view = document.createElement('dialog');
  button.type = 'button';
  button.id = 'tessavorShowSource';
  button.hidden = true;
  inspector.insertBefore(button, inspector.firstChild);
  view.id = 'tessavorSource';
  view.setAttribute('aria-labelledby', 'tessavorSourceName');
  view.innerHTML = '<div class="head"><h2 id="tessavorSourceName"></h2>' +
    '<label><span data-w="source.file"></span> <select id="tessavorSourceFiles"></select></label>' +
    '<button id="tessavorSourceClose" type="button" data-w="source.close"></button></div>' +
    '<pre id="tessavorSourceText" tabindex="0" role="region" lang="en"></pre>';
  view.querySelectorAll('[data-w]').forEach(function (e) { e.textContent = word(e.getAttribute('data-w')); });
  document.body.appendChild(view);
  var name = document.getElementById('tessavorSourceName'), choice = document.getElementById('tessavorSourceFiles');
  var text = document.getElementById('tessavorSourceText');
  var files = null, names = {}, failed = false, opener = null, linked = [], shownAt = null;

  var styles = new CSSStyleSheet();
  styles.replaceSync([
    '#tessavorCalls .place { display: block; padding-left: 1.2em; color: #c8c8d0; }',
    '#tessavorCalls [aria-selected=true] .place { color: #fff; }',
    '#tessavorCalls .place code { font: inherit; }',
    '#tessavorShowSource { font: inherit; min-height: 36px; margin: 8px 0 0; }',
    '#tessavorSource { width: min(64em, 94vw); max-height: 90vh; padding: 0; border: 1px solid #8a8a94;' +
    ' background: #1b1b1f; color: #e8e8ea; }',
    '#tessavorSource::backdrop { background: rgba(0, 0, 0, 0.6); }',
    '#tessavorSource .head { display: flex; flex-wrap: wrap; gap: 4px 12px; align-items: center; padding: 8px;' +
    ' border-bottom: 1px solid #8a8a94; }',
    '#tessavorSource h2 { margin: 0; flex: 1 1 auto; font-size: 1em; overflow-wrap: anywhere; }',
    '#tessavorSource button, #tessavorSource select { font: inherit; min-height: 36px; }',
    '#tessavorSourceText { margin: 0; max-height: calc(90vh - 80px); overflow: auto; font: 13px/1.5 ui-monospace, monospace; }',
    '#tessavorSourceText:focus-visible { outline: 2px solid #8fb3ff; outline-offset: -2px; }',
    '#tessavorSourceText .line { display: block; padding-right: 8px; border-left: 4px solid transparent;' +
    ' white-space: pre-wrap; overflow-wrap: anywhere; }',
    '#tessavorSourceText .no { display: inline-block; width: 3em; margin-right: 1em; text-align: right; color: #a8adb3;' +
    ' user-select: none; }',
    // The line that made the call: a bar beside it as well as its colour.
    '#tessavorSourceText .marked { background: #303650; border-left-color: #fff; }',
    '#tessavorSourceText .comment { color: #a8adb3; font-style: italic; }',
    '#tessavorSourceText .string { color: #a5d6a7; }',
    '#tessavorSourceText .directive { color: #c9b0ff; }',
    '#tessavorSourceText .number { color: #f9c784; }',
    '#tessavorSourceText .gl { color: #8fc8ff; }',
    '#tessavorSourceText .keyword { color: #ff9ac1; font-weight: 600; }',
    // The visitor's colours: the words all in the text's, the marked line in the highlight's.
    '@media (forced-colors: active) {' +
    ' #tessavorSource { background: Canvas; color: CanvasText; }' +
    ' #tessavorSourceText .line span, #tessavorCalls .place { color: inherit; }' +
    ' #tessavorSourceText .marked { forced-color-adjust: none; background: Highlight; color: HighlightText;' +
    ' border-left-color: HighlightText; } }'
  ].join('\n'));
  document.adoptedStyleSheets = document.adoptedStyleSheets.concat([styles]);

  // A row's place as file and line; the file undefined when the source has
  // no file of that code.
  function parse(place) {
    return [names[Math.floor(place / 65536)], place % 65536];
  }

  // Under a row, its place and the text of its line.
  function shown(row) {
    var at = parse(row.dataset.place), lines = at[0] && files && files[at[0]];
    var place = row.querySelector('.place') || document.createElement('span');
    var where = document.createElement('span'), code = document.createElement('code');
    place.className = 'place';
    where.className = 'where';
    code.lang = 'en';
    where.textContent = at[0] ? word('source.where', at[0], at[1]) : failed ? word('source.a-line')
                      : word('source.unknown-file', at[1]);
    code.textContent = lines && at[1] >= 1 && at[1] <= lines.length ? lines[at[1] - 1].trim()
                     : failed ? word('source.unloaded') : '';
    place.replaceChildren(where, ' ', code);
    row.appendChild(place);
  }

  fetch('source.json').then(function (r) {
    if (!r.ok)
      throw new Error('source.json: ' + r.status);
    return r.json();
  }).then(function (all) {
    files = {};
    all.forEach(function (f) {
      names[f[1]] = f[0];
      files[f[0]] = f[2].replace(/\n$/, '').split('\n');
      var option = document.createElement('option');
      option.value = option.textContent = f[0];
      choice.appendChild(option);
    });
    button.hidden = false;
  }, function () {
    failed = true;
  }).then(function () {
    rows();
    named();
    new MutationObserver(rows).observe(list, {childList: true, subtree: true});
  });
  // The rows listed, once the files are here and at each frame frozen after.
  function rows() {
    Array.prototype.forEach.call(list.querySelectorAll('[data-place]:not(:has(.place))'), shown);
  }

  // What the highlighter tells apart, in this order; the rest is plain.
  var words = new RegExp(
    '(//[^\\n]*|/\\*[\\s\\S]*?\\*/)|("(?:[^"\\\\\\n]|\\\\.)*"|\'(?:[^\'\\\\\\n]|\\\\.)*\')|(^[ \\t]*#[^\\n]*)' +
    '|\\b(0x[0-9a-fA-F]+|\\d+(?:\\.\\d*)?(?:[eE][-+]?\\d+)?[fFuUlL]*)\\b' +
    '|\\b(glu?[A-Z]\\w*|GL_\\w+|GL[a-z]\\w*|wgl[A-Z]\\w*|SwapBuffers)\\b' +
    '|\\b(auto|bool|break|case|char|const|constexpr|continue|default|do|double|else|enum|extern|false|float|for|if' +
    '|inline|int|long|namespace|nullptr|return|short|signed|sizeof|static|struct|switch|true|typedef|unsigned|using' +
    '|void|while)\\b', 'gm');
  var kinds = ['comment', 'string', 'directive', 'number', 'gl', 'keyword'];

  // A file as one element a line, numbered, its words in spans of their
  // kind; line `marked` (from 1) marked, if the file has it.
  function show(file, marked) {
    text.textContent = '';
    var source = files[file].join('\n'), line = null, n = 0, at = 0, m;
    function add(part, kind) {
      part.split('\n').forEach(function (piece, k) {
        if (k > 0 || !line) {
          line = document.createElement('span');
          line.className = 'line';
          line.id = 'tessavorSourceLine' + ++n;
          var no = document.createElement('span');
          no.className = 'no';
          no.textContent = n;
          line.appendChild(no);
          text.appendChild(line);
        }
        if (!piece)
          return;
        var span = document.createElement('span');
        span.textContent = piece;
        if (kind)
          span.className = kind;
        line.appendChild(span);
      });
    }
    words.lastIndex = 0;
    while ((m = words.exec(source))) {
      if (!m[0]) {
        words.lastIndex++;
        continue;
      }
      add(source.slice(at, m.index), '');
      for (var k = 1; k <= kinds.length; k++)
        if (m[k] !== undefined)
          add(m[0], kinds[k - 1]);
      at = words.lastIndex;
    }
    add(source.slice(at), '');
    choice.value = file;
    var mark = marked ? document.getElementById('tessavorSourceLine' + marked) : null;
    if (mark) {
      mark.classList.add('marked');
      mark.setAttribute('aria-current', 'true');
    }
    shownAt = [file, mark ? marked : 0];
    label();
    if (mark)
      mark.scrollIntoView({block: 'center'});
    else
      text.scrollTop = 0;
    return mark;
  }

  // The view's heading and the name of its text, of the file shown.
  function label() {
    var file = shownAt[0], marked = shownAt[1];
    name.textContent = marked ? word('source.marked', file, marked) : file;
    text.setAttribute('aria-label', marked ? word('source.read-only-marked', file, marked) : word('source.read-only', file));
  }

  // Opens the view at a row's place.
  function open(row) {
    if (!files || !row || !row.dataset.place)
      return;
    var at = parse(row.dataset.place);
    if (!at[0])
      return;
    linked = at;
    opener = document.activeElement;
    if (!view.open)
      view.showModal();
    show(at[0], at[1]);
    text.focus({preventScroll: true});
  }

  function chosenRow() {
    return document.getElementById('tessavorCall' + tessavorPanel.chosen());
  }
  // A click chooses a call, as the list has it; a double click opens its line.
  list.addEventListener('dblclick', function (e) {
    open(e.target.closest('[role=option]'));
  });
  // The button names the chosen call's line, and is off while the source
  // has no file of it.
  function named() {
    var row = chosenRow(), at = row && row.dataset.place ? parse(row.dataset.place) : [];
    button.textContent = at[0] ? word('source.show', at[0], at[1]) : word('source.show-chosen');
    button.disabled = !at[0];
  }
  new MutationObserver(named).observe(list, {attributes: true, attributeFilter: ['aria-activedescendant']});
  named();
  // Enter on a run of glBegin … glEnd is the list's, which opens the run.
  list.addEventListener('keydown', function (e) {
    if (e.key === 'Enter' && !e.defaultPrevented) {
      e.preventDefault();
      open(chosenRow());
    }
  });
  button.addEventListener('click', function () { open(chosenRow()); });
  // Another file chosen is shown from its top; the call's own, at its line.
  choice.addEventListener('change', function () {
    show(choice.value, choice.value === linked[0] ? linked[1] : 0);
  });
  document.getElementById('tessavorSourceClose').addEventListener('click', function () { view.close(); });
  document.addEventListener('tessavorlanguage', function () {
    Array.prototype.forEach.call(list.querySelectorAll('[data-place]:has(.place)'), shown);
    named();
    if (shownAt)
      label();
  });
  view.addEventListener('close', function () {
    if (opener && opener.focus)
      opener.focus({preventScroll: true});
    opener = null;
  });
})();

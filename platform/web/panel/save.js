// "Save this frame" (in index.html's inspector), loaded at its first press
// (save_loader.js): the frozen frame's calls and the state after each as
// one text file, and its six pictures as PNGs, each read from the board
// that holds it only as the button is pressed. All are named alike, by the
// view: tessavor-below-without-clip-plane-call-31, in every language, as
// the view's ids are the link's. The file is in the page's language at the
// press, as are the calls' words the panel's C++ writes into it.
(function () {
  var word = tessavorWord, line = document.getElementById('tessavorSavedLine'), said = null;
  // The line under the button, written again as the language changes.
  function say(text) {
    said = text;
    line.removeAttribute('data-w');
    line.textContent = text ? text() : '';
  }
  document.addEventListener('tessavorlanguage', function () { say(said); });
  var pictures = [['tessavorPassBoard', 'tessavorPass1', '-pass-1'], ['tessavorPassBoard', 'tessavorPass2', '-pass-2'],
                  ['tessavorPassBoard', 'tessavorPass3', '-pass-3'], ['tessavorPassBoard', 'tessavorPass4', '-pass-4'],
                  ['tessavorAfterBoard', 'tessavorAfterColour', '-after-colour'],
                  ['tessavorAfterBoard', 'tessavorAfterStencil', '-after-stencil']];

  function download(file, blob) {
    var link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = file;
    link.click();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
  }
  // The program's line, as the call list names it: file and line, the file
  // by its code in the page's source (source.json).
  function where(place, files) {
    var name = files[Math.floor(place / 65536)], line = place % 65536;
    return name ? word('save.where', name, line) : word('save.unknown-file', line);
  }
  // The file: a header, then each part of the frame under the inspector's
  // heading of its group and each call there, in a block of its own.
  function file(made, chosen, files) {
    // Words: without.*
    var calls = made.split('\n'), head = calls.shift().split('\t'), eye = head.shift(), last = 0;
    calls.pop();
    calls = calls.map(function (call, i) {
      call = call.split('\t');
      if (+call[0] === chosen)
        last = i + 1;
      return call;
    });
    var name = 'tessavor' + (eye ? '-' + eye : '') + head.map(function (id) { return '-without-' + id; }).join('') + '-call-' + last;
    var text = word('save.head') + '\n' +
               (eye ? word(eye === 'below' ? 'save.below' : 'save.above') + ' ' : '') +
               (head.length ? word('save.left-out', head.map(function (id) { return word('without.' + id + '.name') + ' (without-' + id + ')'; }).join('; '))
                            : word('save.nothing-left-out')) +
               '\n' + word('save.calls', calls.length, last) + '\n' + word('save.each');
    var group = '';
    calls.forEach(function (call, i) {
      var heading = document.getElementById('tessavorCall' + call[0]).parentNode.querySelector('.pass').textContent;
      if (heading !== group)
        text += '\n\n' + (group = heading);
      text += '\n' + (i + 1) + '  ' + call[2] + (call[1] === '1' ? '  ' + word('save.call-left-out') : '') +
              '\n      ' + word('save.program-line', where(+call[3], files)) + '\n      ' + call[4] +
              '\n      ' + word('save.now', call[5]) + (i + 1 === last ? '\n      ' + word('save.chosen') : '');
    });
    return {name: name, text: text + '\n'};
  }
  // The frame is made again and what its file says given to `made`; the
  // pictures are read at once, and the file written once the names of the
  // program's files are here.
  var made = null;
  // A picture's box on its board, in the board's device pixels, as
  // panel.js places it there, copied.
  function copy(p) {
    var board = document.getElementById(p[0]), ratio = devicePixelRatio || 1;
    var r = board.getBoundingClientRect(), b = document.getElementById(p[1]).getBoundingClientRect();
    var x = Math.round((b.left - r.left) * ratio), y = Math.round((b.top - r.top) * ratio);
    var w = Math.min(Math.round(b.width * ratio), board.width - x), h = Math.min(Math.round(b.height * ratio), board.height - y);
    var copy = document.createElement('canvas');
    copy.width = w;
    copy.height = h;
    copy.getContext('2d').drawImage(board, x, y, w, h, 0, 0, w, h);
    return copy;
  }
  window.tessavorSaving = {
    made: function (text) { made = text; },
    press: function () {
      made = null;
      Module._panelSave();
      if (!made) {
        say(function () { return word('save.cannot'); });
        return;
      }
      var text = made, chosen = tessavorPanel.chosen(), copies = pictures.map(copy);
      fetch('source.json').then(function (r) { return r.json(); }).then(null, function () { return []; }).then(function (all) {
        var files = {};
        all.forEach(function (f) { files[f[1]] = f[0]; });
        var saved = file(text, chosen, files), name = saved.name;
        download(name + '.txt', new Blob([saved.text], {type: 'text/plain;charset=utf-8'}));
        copies.forEach(function (c, k) {
          c.toBlob(function (png) { download(name + pictures[k][2] + '.png', png); }, 'image/png');
        });
        say(function () { return word('save.downloading', name); });
      });
    }
  };
  document.getElementById('tessavorFreeze').addEventListener('click', function () { say(null); });
})();

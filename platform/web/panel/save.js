// "Save this frame" (in index.html's inspector), loaded at its first press
// (save_loader.js): the frozen frame's calls and the state after each as
// one text file, and its six pictures as PNGs, each read from the board
// that holds it only as the button is pressed. All are named alike, by the
// view: tessavor-below-without-clip-plane-call-31.
(function () {
  var line = document.getElementById('tessavorSavedLine');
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
    return name ? name + ' line ' + line : 'line ' + line + ' of a file the page\'s source does not hold';
  }
  // The file: a header, then each part of the frame under the inspector's
  // heading of its group and each call there, in a block of its own.
  function file(made, chosen, files) {
    var calls = made.split('\n'), head = calls.shift().split('\t'), eye = head.shift(), names = {}, last = 0;
    calls.pop();
    // The steps left out: each id, then its name.
    for (var k = 0, ids = []; k < head.length; k += 2) {
      ids.push(head[k]);
      names[head[k]] = head[k + 1];
    }
    head = ids;
    calls = calls.map(function (call, i) {
      call = call.split('\t');
      if (+call[0] === chosen)
        last = i + 1;
      return call;
    });
    var name = 'tessavor' + (eye ? '-' + eye : '') + head.map(function (id) { return '-without-' + id; }).join('') + '-call-' + last;
    var text = 'Tessavor: a frozen frame, its OpenGL 1.1 calls as the program made them, and the state after each.\n' +
               (eye ? 'Seen from ' + eye + ' the floor. ' : '') +
               (head.length ? 'Left out: ' + head.map(function (id) { return names[id] + ' (without-' + id + ')'; }).join('; ') + '.'
                            : 'Nothing left out.') +
               '\n' + calls.length + ' calls. The pictures saved with this file show the buffers at the end of each pass' +
               ' (-pass-1 to -pass-4) and right after call ' + last + ', chosen in the inspector (-after-colour, -after-stencil).' +
               '\nEach call: its number and text, the program\'s line that made it, what it did, and the state after it,' +
               ' "just changed" where it changed that.';
    var group = '';
    calls.forEach(function (call, i) {
      var heading = document.getElementById('tessavorCall' + call[0]).parentNode.querySelector('.pass').textContent;
      if (heading !== group)
        text += '\n\n' + (group = heading);
      text += '\n' + (i + 1) + '  ' + call[2] + (call[1] === '1' ? '  \u2014 left out' : '') + '\n      program line: ' + where(+call[3], files) +
              '\n      ' + call[4] + '\n      Now: ' + call[5] + '.' +
              (i + 1 === last ? '\n      chosen in the inspector: the after pictures are of the buffers right after this call' : '');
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
        line.textContent = 'This frame cannot be saved: its pictures cannot be drawn again here.';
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
        line.textContent = 'Downloading ' + name + '.txt and its six pictures, ' + name + '-pass-1.png to -after-stencil.png' +
                           ' (the browser may ask to allow several files).';
      });
    }
  };
  document.getElementById('tessavorFreeze').addEventListener('click', function () { line.textContent = ''; });
})();

// "Save this frame" (in index.html's inspector): the frozen frame's calls
// and the state after each as one text file, and its six pictures as PNGs,
// each read from the board that holds it only as the button is pressed.
// All are named alike, by the view: tessavor-below-without-clip-plane-call-31.
(function () {
  var button = document.getElementById('tessavorSave');
  if (!button)
    return;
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
  // The picture's box on its board, in the board's device pixels, as
  // panel.js places it there.
  function picture(p, file) {
    var board = document.getElementById(p[0]), ratio = devicePixelRatio || 1;
    var r = board.getBoundingClientRect(), b = document.getElementById(p[1]).getBoundingClientRect();
    var x = Math.round((b.left - r.left) * ratio), y = Math.round((b.top - r.top) * ratio);
    var w = Math.min(Math.round(b.width * ratio), board.width - x), h = Math.min(Math.round(b.height * ratio), board.height - y);
    var copy = document.createElement('canvas');
    copy.width = w;
    copy.height = h;
    copy.getContext('2d').drawImage(board, x, y, w, h, 0, 0, w, h);
    copy.toBlob(function (png) { download(file, png); }, 'image/png');
  }
  button.addEventListener('click', function () {
    var text = UTF8ToString(Module._panelSave()), cut = text.indexOf('\n');
    if (cut < 0) {
      line.textContent = 'This frame cannot be saved: its pictures cannot be drawn again here.';
      return;
    }
    var name = text.slice(0, cut);
    // Each part headed as the inspector heads its group.
    text = text.slice(cut + 1).replace(/^\x01(\d)$/gm, function (m, part) {
      return document.getElementById('tessavorGroup' + part).textContent;
    });
    download(name + '.txt', new Blob([text], {type: 'text/plain;charset=utf-8'}));
    pictures.forEach(function (p) { picture(p, name + p[2] + '.png'); });
    line.textContent = 'Downloading ' + name + '.txt and its six pictures, ' + name + '-pass-1.png to -after-stencil.png' +
                       ' (the browser may ask to allow several files).';
  });
  document.getElementById('tessavorFreeze').addEventListener('click', function () { line.textContent = ''; });
})();

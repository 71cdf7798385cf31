// Each call the frozen frame's list shows names the program's file and line
// that made it; the view of the program's source (source.js, a file of the
// page's own, loaded when a frame is first frozen, so that the page's first
// frame waits for none of it) shows the line's text there and the line in
// its file.
window.tessavorSource = {
  // Row `row` of the list was made at `place`, as "render/renderer.cpp:97".
  place: function (row, place) {
    row.dataset['place'] = place;
    var shown = tessavorSource['shown'];
    if (shown)
      shown(row);
    else if (!document.getElementById('tessavorSourceScript')) {
      var script = document.createElement('script');
      script.id = 'tessavorSourceScript';
      script.src = 'source.js';
      document.head.appendChild(script);
    }
  }
};

// Each call the frozen frame's list shows names the program's line that
// made it (its row's data-place); the view of the program's source, a file
// of the page's own (source/source.js), comes when the first frozen
// frame's calls are listed, so that the page's first frame waits for none
// of it.
(function () {
  var list = document.getElementById('tessavorCalls');
  if (!list)
    return;
  var listed = new MutationObserver(function () {
    listed.disconnect();
    var script = document.createElement('script');
    script.src = 'source.js';
    document.head.appendChild(script);
  });
  listed.observe(list, {childList: true});
})();

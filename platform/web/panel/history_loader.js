// The page's pixel history (history.js) is loaded as a frame is first
// frozen, not with the page: what the page loads before its first frame
// stays within its budget. Unloaded, the history's own line says so.
(function () {
  var inspector = document.getElementById('tessavorInspector');
  if (!inspector)
    return;
  var seen = new MutationObserver(function () {
    if (inspector.hidden)
      return;
    seen.disconnect();
    var script = document.createElement('script');
    script.src = 'history.js';
    script.onerror = function () {
      document.getElementById('tessavorHistorySum').textContent =
          'The pixel history and the depth and stencil pictures could not be loaded (history.js): reload the page.';
    };
    document.body.appendChild(script);
  });
  seen.observe(inspector, {attributes: true, attributeFilter: ['hidden']});
})();

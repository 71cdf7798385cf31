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
    // Said in the page's language, which rewrites it as the language changes.
    script.onerror = function () {
      var sum = document.getElementById('tessavorHistorySum');
      sum.setAttribute('data-w', 'history.script-unloaded');
      sum.textContent = tessavorWord('history.script-unloaded');
    };
    document.body.appendChild(script);
  });
  seen.observe(inspector, {attributes: true, attributeFilter: ['hidden']});
})();

// "Save this frame" (index.html's inspector): its script, save.js, is
// loaded at the first press, not with the page, so that what the page
// loads before its first frame stays within its budget.
(function () {
  var button = document.getElementById('tessavorSave');
  if (!button)
    return;
  var loading = false;
  button.addEventListener('click', function () {
    if (window.tessavorSaving)
      return tessavorSaving.press();
    if (loading)
      return;
    loading = true;
    var script = document.createElement('script');
    script.src = 'save.js';
    script.onload = function () { tessavorSaving.press(); };
    script.onerror = function () {
      loading = false;
      // In the page's language, which rewrites it as the language changes.
      var line = document.getElementById('tessavorSavedLine');
      line.setAttribute('data-w', 'save.unloaded');
      line.textContent = tessavorWord('save.unloaded');
    };
    document.body.appendChild(script);
  });
})();

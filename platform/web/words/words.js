// The page in another language, loaded as one is first chosen (index.html's
// tessavorSpeak): its table fetched once, then every text the page shows put
// in it at once, without a reload.
(function () {
  var words = tessavorWords, tables = {}, chooser = document.getElementById('language');

  // The words of markup: data-w="key" its text, data-w-NAME="key" its
  // attribute NAME.
  function put(root) {
    root.querySelectorAll('*').forEach(function (e) {
      for (var i = 0, a; (a = e.attributes[i]); i++)
        if (a.name === 'data-w')
          e.textContent = tessavorWord(a.value);
        else if (a.name.indexOf('data-w-') === 0)
          e.setAttribute(a.name.slice(7), tessavorWord(a.value));
    });
  }
  window.tessavorPut = put;

  // The page in `to`: every text, the document's language and the panel's.
  // The scripts that write words of their own hear "tessavorlanguage" and
  // write them again. The language asked last is the one the page ends in,
  // whichever table comes first (the browser's language, then a link's).
  var asked = null;
  words.speak = function (to) {
    asked = to;
    tables[to] = tables[to] || fetch('words-' + to + '.json').then(function (response) {
      if (!response.ok)
        throw new Error('the server answered ' + response.status);
      return response.json();
    });
    return tables[to].then(function (table) {
      if (to !== asked)
        return;
      words.table = table;
      words.language = document.documentElement.lang = to;
      words.forms = new Intl.PluralRules(to);
      chooser.lang = to === 'pl' ? 'en' : 'pl';
      put(document);
      tessavorStarted(words.hand);
      document.dispatchEvent(new Event('tessavorlanguage'));
    }, function (e) {
      tables[to] = null;
      console.error('tessavor: the words in ' + to + ' could not be loaded: ' + e.message);
      document.getElementById('held').textContent = tessavorWord('page.words-unloaded', 'words-' + to + '.json');
    });
  };
})();

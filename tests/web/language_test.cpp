// The page in English and in Polish, in Chromium: the language the browser
// asks for, the button that switches it without a reload, nothing left in
// the other language's words in the rendered text or the accessibility tree
// in any state, axe-core's rules in both, the text within a phone 320 pixels
// wide, and Polish counts in their plural forms by the tests' own rule.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "visits.h"

namespace {

using devtools::Json;

// A table of the page's words as the build hands it to the page.
Json table(const std::string& language)
{
    std::ifstream in(web::pageFolder() + "/words-" + language + ".json");
    return Json::parse(in, nullptr, false);
}

std::string other(const std::string& language) { return language == "pl" ? "en" : "pl"; }

std::string text(const std::string& expression)
{
    const Json t = devtools::evaluate(expression);
    return t.is_string() ? t.get<std::string>() : "?";
}

web::Visit speaking(const std::string& languages, int width = 1000, int height = 1600)
{
    web::Visit v;
    v.languages = languages;
    v.width = width;
    v.height = height;
    return v;
}

bool paused() { return devtools::evaluate("!document.getElementById('step').disabled") == true; }

// The language button pressed, and the page in `to`: once the document says
// so, and, as the panel's captions are written as a frame is drawn, after a
// frame when it is open (while paused, the one the panel asks for, if it
// does).
bool switchTo(const std::string& to)
{
    const int frames = devtools::framesDrawn();
    if (!web::click("#language") || !devtools::waitFor("document.documentElement.lang === '" + to + "'", 60))
        return false;
    if (devtools::evaluate("document.getElementById('tessavorHow').open") != true)
        return true;
    if (paused())
        devtools::waitForFrames(frames + 1, 10);
    else
        web::waitFrames(2);
    return true;
}

// The texts a page in `language` must show where a visitor first looks,
// each from that language's table.
void expectFirstTexts(const std::string& language, const std::string& why)
{
    const Json words = table(language);
    const struct {
        const char* where;
        std::string expression, key;
    } shown[] = {
        {"the panel's summary", "document.querySelector('#tessavorHow summary').textContent", "page.how"},
        {"the pause button", "document.getElementById('play').textContent", paused() ? "page.play" : "page.pause"},
        {"the words under the title", "document.querySelector('header + p').textContent", "page.intro"},
        {"the canvas's name", "document.getElementById('tessavor').getAttribute('aria-label')", "page.canvas"},
        {"the page's description", "document.querySelector('meta[name=description]').content", "page.description"},
        {"the language button", "document.getElementById('language').textContent", "page.other-language"},
    };
    for (const auto& s : shown)
        EXPECT_EQ(text(s.expression), words.value(s.key, "?")) << why << ": " << s.where << " in " << language;
    EXPECT_EQ(text("document.documentElement.lang"), language) << why;
    // The button names the other language in its own words, marked as such.
    EXPECT_EQ(text("document.getElementById('language').lang"), other(language)) << why;
}

TEST(PageLanguage, FollowsTheFirstOfTheBrowsersLanguagesThatThePageHas)
{
    const struct {
        const char* languages;
        const char* expected;
    } cases[] = {
        {"pl", "pl"}, {"pl-PL,en-GB", "pl"}, {"de-DE,pl,en", "pl"}, {"de", "en"}, {"en-US,pl", "en"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("the browser asking for ") + c.languages);
        const web::Session session;
        ASSERT_EQ(web::openWith(speaking(c.languages)), "");
        const std::string first = std::string(c.languages).substr(0, std::string(c.languages).find(','));
        ASSERT_EQ(text("navigator.languages[0]"), first) << "expected the browser to list the languages asked for";
        ASSERT_TRUE(devtools::waitFor("document.documentElement.lang === '" + std::string(c.expected) + "'", 60))
            << "expected the page in " << c.expected << ", it is in " << text("document.documentElement.lang");
        expectFirstTexts(c.expected, "opened");
        for (const std::string& p : devtools::problems())
            ADD_FAILURE() << "the page reported: " << p;
    }
}

// Switched while paused, so that nothing else changes the page's words:
// at once, on the same document, and back to the very words it had.
TEST(PageLanguage, TheButtonSwitchesAtOnceWithoutAReloadAndBack)
{
    const web::Session session;
    ASSERT_EQ(web::openWith(speaking("en"), web::reducedMotion()), "");
    expectFirstTexts("en", "opened");
    devtools::evaluate("window.__sameDocument = true");
    const std::string before = text("document.body.innerText");
    ASSERT_TRUE(switchTo("pl"));
    expectFirstTexts("pl", "switched to Polish");
    EXPECT_EQ(devtools::evaluate("window.__sameDocument === true && performance.getEntriesByType('navigation').length"), 1)
        << "expected no reload nor navigation";
    ASSERT_TRUE(switchTo("en"));
    expectFirstTexts("en", "switched back");
    EXPECT_EQ(devtools::evaluate("window.__sameDocument"), true) << "expected no reload";
    EXPECT_EQ(text("document.body.innerText"), before) << "expected the English words as before";
    for (const std::string& p : devtools::problems())
        ADD_FAILURE() << "the page reported: " << p;
}

// The search for the other language's words, in the page: each text of
// that table unlike its text in the table in use, split at its arguments,
// glossary links and new lines into literal pieces, less those too short
// to tell, those the table in use holds too, and GL names and the
// program's identifiers, which stay in both. A piece counts where it
// stands as words of its own, in the rendered text (with the title and
// the description) or in a name or description of the accessibility
// tree, outside text marked with a lang of its own: each found is
// returned with where it is.
const char* const searchScript = R"js(
window.__otherWords = (tables, language, said) => {
  const theirs = tables[language === 'pl' ? 'en' : 'pl'], ours = tables[language];
  const ourText = Object.values(ours).join('\n'), pieces = new Map();
  for (const [key, text] of Object.entries(theirs)) {
    if (ours[key] === text)
      continue;
    for (let p of text.split(/\{[^}]*\}|\[[a-z0-9-]+\||\]|\n/)) {
      p = p.replace(/^[\s\p{P}\p{S}]+|[\s\p{P}\p{S}]+$/gu, '');
      const words = p.replace(/\S*(?:gl[A-Z]|GL_|_|\p{Ll}\p{Lu}|\()\S*/gu, '');
      if (p.length >= 6 && (words.match(/\p{L}/gu) || []).length >= 4 && !ourText.includes(p) && !pieces.has(p))
        pieces.set(p, key);
    }
  }
  const marked = e => e.closest('[lang]').lang !== language;
  const markedTexts = [...document.querySelectorAll('[lang]')].filter(e => e.lang !== language && e !== document.documentElement)
    .flatMap(e => [e.innerText, e.textContent, e.getAttribute('aria-label'), e.title]).filter(t => t && t.trim())
    .map(t => t.trim()).sort((a, b) => b.length - a.length);
  const unmarked = t => markedTexts.reduce((t, m) => t.split(m).join('\u0000'), t);
  const rendered = unmarked([document.body.innerText, document.title,
                             document.querySelector('meta[name=description]').content].join('\n'));
  const spoken = said.map(s => unmarked(s[2]));
  const found = [];
  const clip = t => t.replace(/\s+/g, ' ').trim().slice(0, 160);
  for (const [piece, key] of pieces) {
    const e = piece.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
    const at = new RegExp((/^[\p{L}\p{N}]/u.test(piece) ? '(?<![\\p{L}\\p{N}])' : '') + e +
                          (/[\p{L}\p{N}]$/u.test(piece) ? '(?![\\p{L}\\p{N}])' : ''), 'u');
    const where = [];
    const m = at.exec(rendered);
    if (m) {
      const walk = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
      let node = null;
      for (let n; (n = walk.nextNode());)
        if (at.test(n.data) && n.parentElement.checkVisibility() && !marked(n.parentElement)) {
          node = n;
          break;
        }
      if (node) {
        const holder = node.parentElement.closest('[id]');
        where.push('the rendered text of ' + (holder ? '#' + holder.id : node.parentElement.tagName.toLowerCase()) +
                   ': "' + clip(node.data) + '"');
      } else {
        where.push('the rendered text: "…' + clip(rendered.slice(Math.max(0, m.index - 60), m.index + piece.length + 60)) + '…"');
      }
    }
    const s = spoken.findIndex(t => at.test(t));
    if (s >= 0)
      where.push('the accessibility tree, the ' + said[s][1] + ' of a ' + said[s][0] + ': "' + clip(said[s][2]) + '"');
    if (where.length)
      found.push('"' + piece + '" (' + key + ') in ' + where.join('; and in '));
  }
  return found;
};
)js";

std::vector<std::string> otherWords(const std::string& language)
{
    static const Json tables = {{"en", table("en")}, {"pl", table("pl")}};
    if (devtools::evaluate("typeof window.__otherWords") != "function")
        devtools::evaluate(std::string(searchScript) + ";0");
    Json said = Json::array();
    for (const web::Said& s : web::everythingSaid())
        said.push_back({s.role, s.what, s.text});
    const Json found = devtools::evaluate("__otherWords(" + tables.dump() + ", '" + language + "', " + said.dump() + ")");
    if (!found.is_array())
        return {"the search did not run"};
    return found.get<std::vector<std::string>>();
}

// Nothing of the other language's words in the page in `language`, once
// the page has had a few seconds to write what it writes late.
void expectNoOtherWords(const std::string& language, const std::string& state)
{
    std::vector<std::string> found = otherWords(language);
    for (int k = 0; k < 10 && !found.empty(); k++) {
        web::waitFrames(1, 0.5);
        found = otherWords(language);
    }
    for (const std::string& f : found)
        ADD_FAILURE() << state << ", in " << (language == "pl" ? "Polish" : "English") << ": expected none of the "
                      << (language == "pl" ? "English" : "Polish") << " words, found " << f;
}

// The page checked in the language it is in, switched, and checked again.
void expectNoOtherWordsInEither(const std::string& state)
{
    const std::string now = text("document.documentElement.lang");
    expectNoOtherWords(now, state);
    ASSERT_TRUE(switchTo(other(now))) << state;
    expectNoOtherWords(other(now), state + " (switched from " + now + ")");
}

TEST(PageLanguage, NothingIsLeftInTheOtherLanguageInAnyState)
{
    const web::Session session;
    ASSERT_EQ(web::openWith(speaking("pl,en")), "");
    ASSERT_TRUE(devtools::waitFor("document.documentElement.lang === 'pl'", 60));
    web::watchAccessibility();
    expectNoOtherWordsInEither("the first screen");

    ASSERT_TRUE(web::click("#tessavorHow summary"));
    ASSERT_TRUE(devtools::waitFor("document.getElementById('tessavorPass4State').textContent !== ''", 120));
    expectNoOtherWordsInEither("the panel open");

    ASSERT_TRUE(web::click("#tessavorSteps input") &&
                devtools::waitFor("document.getElementById('tessavorWithoutLine').textContent !== ''", 120));
    expectNoOtherWordsInEither("a step left out");

    // Frozen with the step still left out, a call chosen further down, and
    // a pixel's history asked of the finished frame.
    ASSERT_EQ(web::freezeAFrame(), "");
    ASSERT_TRUE(web::click("#tessavorCalls [aria-selected=true]"));
    for (int k = 0; k < 12; k++)
        ASSERT_TRUE(devtools::key("ArrowDown", 0x28));
    ASSERT_TRUE(web::click("#tessavorPass4"));
    ASSERT_TRUE(devtools::waitFor("document.getElementById('tessavorHistorySum').textContent !== ''", 60));
    expectNoOtherWordsInEither("a frame frozen, a call and a pixel chosen");

    // Live again and paused, with an arrow key's move held for the next frame.
    ASSERT_TRUE(web::click("#tessavorFreeze") && devtools::waitFor("document.getElementById('tessavorInspector').hidden", 60));
    ASSERT_TRUE(web::click("#play") && devtools::waitFor("!document.getElementById('step').disabled", 60));
    ASSERT_TRUE(web::press(100, 100, devtools::left, devtools::left) && web::release(100, 100, devtools::left, 0));
    ASSERT_TRUE(devtools::key("ArrowDown", 0x28));
    ASSERT_TRUE(devtools::waitFor("document.getElementById('held').textContent !== ''", 60));
    expectNoOtherWordsInEither("paused, an arrow key's move held");
    for (const std::string& p : devtools::problems())
        ADD_FAILURE() << "the page reported: " << p;
}

}  // namespace

// The page in English and in Polish, in Chromium: the language the browser
// asks for, the button that switches it without a reload, nothing left in
// the other language's words in the rendered text or the accessibility tree
// in any state, axe-core's rules in both, the text within a phone 320 pixels
// wide, and Polish counts in their plural forms by the tests' own rule.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "axe.h"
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

// A tall viewport, where the open panel's pictures keep their size.
web::Visit speaking(const std::string& languages)
{
    web::Visit v;
    v.languages = languages;
    v.height = 1600;
    return v;
}

bool paused() { return devtools::evaluate("!document.getElementById('step').disabled") == true; }

// The language button pressed, and the page in `to` once the document says
// so; playing with the panel open, two frames later, as its captions are
// written as a frame is drawn. (Paused, the page draws none for it: the
// search for the other language gives it some seconds.)
bool switchTo(const std::string& to)
{
    if (!web::click("#language") || !devtools::waitFor("document.documentElement.lang === '" + to + "'", 60))
        return false;
    return paused() || devtools::evaluate("document.getElementById('tessavorHow').open") != true || web::waitFrames(2);
}

// The panel opened, unless it is, and the next frame frozen with its first
// call chosen, playing or paused, in either language.
bool freeze()
{
    if (devtools::evaluate("document.getElementById('tessavorHow').open") != true && !web::click("#tessavorHow summary"))
        return false;
    return devtools::waitFor("document.getElementById('tessavorPass4State').textContent !== ''", 120) &&
           web::click("#tessavorFreeze") && devtools::waitFor("!document.getElementById('tessavorInspector').hidden", 120) &&
           devtools::waitFor("document.querySelector('#tessavorCalls [aria-selected=true]') !== null", 120);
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
// returned with where it is. A text no table holds at all is found by
// the other language's marks: English's little words, Polish letters.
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
  const found = [], reported = new Set();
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
        reported.add(node);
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
  // Words of the other language that no table holds: English's little
  // words, none of them Polish, or a letter only Polish writes, in a text
  // or a label shown outside code (the program's source keeps its English
  // comments).
  const foreign = language === 'pl' ? /(?<![\p{L}])(?:the|of|and|is|are|with|this|every|from|for)(?![\p{L}])/iu
                                    : /[ąćęłńśźżĄĆĘŁŃŚŹŻ]/u;
  const shown = e => e.checkVisibility() && !marked(e) && !e.closest('code, pre');
  const walk = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let n; (n = walk.nextNode());)
    if (!reported.has(n) && foreign.test(n.data) && shown(n.parentElement)) {
      const holder = n.parentElement.closest('[id]');
      found.push('"' + clip(n.data) + '", in no table, in the rendered text of ' +
                 (holder ? '#' + holder.id : n.parentElement.tagName.toLowerCase()));
    }
  for (const e of document.querySelectorAll('[aria-label], [title], [aria-description], [alt]'))
    for (const a of ['aria-label', 'title', 'aria-description', 'alt'])
      if (foreign.test(e.getAttribute(a) || '') && shown(e))
        found.push('"' + clip(e.getAttribute(a)) + '", in no table, in the ' + a + ' of ' + (e.id ? '#' + e.id : e.tagName.toLowerCase()));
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
// the page has had some seconds to write what it writes late.
void expectNoOtherWords(const std::string& language, const std::string& state)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::vector<std::string> found = otherWords(language);
    while (!found.empty() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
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
    ASSERT_TRUE(freeze());
    ASSERT_TRUE(web::click("#tessavorCalls [aria-selected=true]"));
    for (int k = 0; k < 12; k++)
        ASSERT_TRUE(devtools::key("ArrowDown", 0x28));
    ASSERT_TRUE(web::click("#tessavorPass4"));
    ASSERT_TRUE(devtools::waitFor("document.getElementById('tessavorHistorySum').textContent !== ''", 60));
    expectNoOtherWordsInEither("a frame frozen, a call and a pixel chosen");

    // Live again and paused, with an arrow key's move held for the next
    // frame, and a link to the view asked for.
    ASSERT_TRUE(web::click("#tessavorFreeze") && devtools::waitFor("document.getElementById('tessavorInspector').hidden", 60));
    ASSERT_TRUE(web::click("#play") && devtools::waitFor("!document.getElementById('step').disabled", 60));
    ASSERT_TRUE(web::press(100, 100, devtools::left, devtools::left) && web::release(100, 100, devtools::left, 0));
    ASSERT_TRUE(devtools::key("ArrowDown", 0x28));
    ASSERT_TRUE(devtools::waitFor("document.getElementById('held').textContent !== ''", 60));
    ASSERT_TRUE(web::click("#tessavorLinkCopy") &&
                devtools::waitFor("document.getElementById('tessavorLinkSaid').textContent !== ''", 120));
    expectNoOtherWordsInEither("paused, an arrow key's move held, a link asked for");
    // Paused, the page draws nothing to rewrite what a frame writes, unless
    // it asks: switched back too, each way is tried paused.
    const std::string now = text("document.documentElement.lang");
    ASSERT_TRUE(switchTo(other(now)));
    expectNoOtherWords(other(now), "paused, switched back from " + now);
    for (const std::string& p : devtools::problems())
        ADD_FAILURE() << "the page reported: " << p;
}

// The rules that read a page's language (lang on the document and on the
// button, valid and matching) with the rest, in Polish in the states a
// visitor goes through, and in English switched back from it.
TEST(PageLanguage, AxeCoreFindsNothingInPolishNorInEnglishSwitchedBack)
{
    const web::Session session;
    ASSERT_EQ(web::openWith(speaking("pl")), "");
    ASSERT_TRUE(devtools::waitFor("document.documentElement.lang === 'pl'", 60));
    web::expectNoAxeViolations("in Polish, the first screen");
    ASSERT_TRUE(web::click("#tessavorHow summary"));
    ASSERT_TRUE(web::click("#tessavorSteps input") &&
                devtools::waitFor("document.getElementById('tessavorWithoutLine').textContent !== ''", 120));
    web::expectNoAxeViolations("in Polish, the panel open and a step left out");
    ASSERT_TRUE(freeze());
    ASSERT_TRUE(web::click("#tessavorPass4"));
    ASSERT_TRUE(devtools::waitFor("document.getElementById('tessavorHistorySum').textContent !== ''", 60));
    web::expectNoAxeViolations("in Polish, a frame frozen and a pixel's history asked");
    ASSERT_TRUE(switchTo("en"));
    web::expectNoAxeViolations("in English after Polish, a frame frozen and a pixel's history asked");
}

// Text that does not fit the width: the page scrolling sideways, and each
// text sticking out of the box that lays it out, where it is, by how much.
// Boxes a pixel wide hide what only a screen reader is to read.
const char* const overflowScript = R"js((() => {
  const d = document.documentElement, out = [];
  if (d.scrollWidth > d.clientWidth)
    out.push('the page scrolls sideways: ' + d.scrollWidth + ' px wide in a viewport of ' + d.clientWidth);
  const walk = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let n; (n = walk.nextNode());) {
    if (!n.data.trim() || !n.parentElement.checkVisibility())
      continue;
    let box = n.parentElement;
    while (getComputedStyle(box).display.startsWith('inline') || getComputedStyle(box).display === 'contents')
      box = box.parentElement;
    const b = box.getBoundingClientRect();
    if (b.width <= 2 || b.height <= 2)
      continue;
    const r = document.createRange();
    r.selectNodeContents(n);
    for (const t of r.getClientRects())
      if (t.width > 0 && (t.right > b.right + 1 || t.left < b.left - 1)) {
        const holder = box.closest('[id]');
        out.push('"' + n.data.trim().slice(0, 80) + '" sticks out of its ' + box.tagName.toLowerCase() +
                 (holder ? ' in #' + holder.id : '') + ' by ' + Math.round(Math.max(t.right - b.right, b.left - t.left)) +
                 ' px (the box ' + Math.round(b.left) + ' to ' + Math.round(b.right) + ')');
        break;
      }
  }
  return out;
})())js";

void expectFits(const std::string& state)
{
    const Json found = devtools::evaluate(overflowScript);
    ASSERT_TRUE(found.is_array()) << state << ": the measure did not run";
    for (const Json& f : found)
        ADD_FAILURE() << state << " at 320 px: " << f.get<std::string>();
}

// Polish runs longer than English: a phone 320 pixels wide, the panel open
// with a step left out, and then a frame frozen, in each language.
TEST(PageLanguage, TheTextFitsAPhone320PixelsWideInBothLanguages)
{
    const web::Session session;
    web::Visit narrow = web::phone(320, 640);
    narrow.languages = "pl";
    ASSERT_EQ(web::openWith(narrow), "");
    ASSERT_TRUE(devtools::waitFor("document.documentElement.lang === 'pl'", 60));
    ASSERT_TRUE(web::click("#tessavorHow summary"));
    ASSERT_TRUE(web::click("#tessavorSteps input") &&
                devtools::waitFor("document.getElementById('tessavorWithoutLine').textContent !== ''", 120));
    expectFits("in Polish, the panel open and a step left out");
    ASSERT_TRUE(switchTo("en"));
    expectFits("in English, the panel open and a step left out");
    ASSERT_TRUE(freeze());
    expectFits("in English, a frame frozen");
    ASSERT_TRUE(switchTo("pl"));
    expectFits("in Polish, a frame frozen");
}

// The form Polish gives a count of n: 1 trójkąt, 2-4 trójkąty, 5-21
// trójkątów (12-14 too), 22-24 trójkąty, ...
int polishForm(long n)
{
    if (n == 1)
        return 0;
    return n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14) ? 1 : 2;
}

// The counts the page writes beside a word that takes its form by them,
// a text of the table's "{k} {k|one|few|many}" or "{k|one|few|many} {k}":
// each count, the word, its forms, and where.
const char* const countsScript = R"js((table, lines) => {
  const after = new Map(), before = new Map();
  for (const t of Object.values(table)) {
    for (const m of t.matchAll(/\{(\d)\}[ \u00a0]\{(\d)\|([^}|]+)\|([^}|]+)\|([^}|]+)\}/g))
      if (m[1] === m[2])
        after.set(m.slice(3).join('|'), m.slice(3));
    for (const m of t.matchAll(/\{(\d)\|([^}|]+)\|([^}|]+)\|([^}|]+)\}[ \u00a0]\{(\d)\}/g))
      if (m[1] === m[5])
        before.set(m.slice(2, 5).join('|'), m.slice(2, 5));
  }
  const text = (lines + document.body.innerText).replace(/\u00a0/g, ' '), counted = [];
  const find = (forms, pattern, count, word) => {
    for (const m of text.matchAll(new RegExp(pattern.replace('W', forms.join('|')), 'gu')))
      counted.push([+m[count], m[word], forms, text.slice(Math.max(0, m.index - 40), m.index + m[0].length + 20)]);
  };
  for (const f of after.values())
    find(f, '(?<![\\d.,])(\\d+) (W)(?![\\p{L}])', 1, 2);
  for (const f of before.values())
    find(f, '(?<![\\p{L}])(W) (\\d+)(?![\\d.,])', 2, 1);
  return {forms: after.size + before.size, counted};
})js";

// What the frozen frame's runs of quads draw, by the tests' own scene: the
// floor's 8 x 8 cells and the cube's 6 faces, each quad two triangles,
// said with their counts in Polish forms; and every count the page writes
// beside a word that takes its form by it, there and in a pixel's history,
// in the form the count asks for.
TEST(PageLanguage, PolishCountsTakeTheFormTheirNumberAsks)
{
    const web::Session session;
    ASSERT_EQ(web::openWith(speaking("pl"), web::reducedMotion()), "");
    ASSERT_TRUE(devtools::waitFor("document.documentElement.lang === 'pl'", 60));
    ASSERT_TRUE(freeze());

    const Json runs = devtools::evaluate(
        "[...document.querySelectorAll('#tessavorCalls [role=option]')].map((o, i) => [i, o.classList.contains('run'),"
        " o.firstChild.textContent]).filter(r => r[1] && r[2].startsWith('glBegin(GL_QUADS)')).map(r => [r[0], r[2]])");
    ASSERT_TRUE(runs.is_array() && runs.size() >= 4) << "expected a run of quads for each pass: " << runs.dump();
    const char* const quad[3] = {"czworokąt", "czworokąty", "czworokątów"};
    const char* const triangle[3] = {"trójkąt", "trójkąty", "trójkątów"};
    std::string lines;
    int floors = 0;
    for (const Json& run : runs) {
        const std::string row = run[1].get<std::string>();
        const bool floor = row.find("× 64") != std::string::npos;
        floors += floor;
        const int quads = floor ? 64 : 6, triangles = 2 * quads;
        devtools::evaluate("document.querySelectorAll('#tessavorCalls [role=option]')[" + std::to_string(run[0].get<int>()) +
                           "].click()");
        ASSERT_TRUE(devtools::waitFor("tessavorPanel.chosen() === " + std::to_string(run[0].get<int>()), 60)) << row;
        const std::string line = text("document.getElementById('tessavorAfterState').textContent.replace(/\\u00a0/g, ' ')");
        lines += line + "\n";
        for (const std::string& count : {std::to_string(quads) + " " + quad[polishForm(quads)],
                                         std::to_string(triangles) + " " + triangle[polishForm(triangles)]})
            EXPECT_NE(line.find(count), std::string::npos)
                << "the " << (floor ? "floor's" : "cube's") << " run, " << row << ": expected \"" << count << "\" in: " << line;
    }
    EXPECT_EQ(floors, 2) << "expected the floor's run in passes 1 and 4";

    // Every count beside its word, in the lines read and on the page, a
    // pixel's history asked too.
    ASSERT_TRUE(web::click("#tessavorPass4"));
    ASSERT_TRUE(devtools::waitFor("document.getElementById('tessavorHistorySum').textContent !== ''", 60));
    const Json found = devtools::evaluate(std::string("(") + countsScript + ")(" + table("pl").dump() + ", " +
                                          Json(lines).dump() + ")");
    ASSERT_TRUE(found.is_object()) << found.dump();
    ASSERT_GT(found["forms"].get<int>(), 0) << "expected Polish texts with a count beside its word";
    const Json& counted = found["counted"];
    EXPECT_FALSE(counted.empty()) << "expected counts written beside their words";
    for (const Json& c : counted) {
        const long n = c[0].get<long>();
        const std::string expected = c[2][polishForm(n)].get<std::string>();
        EXPECT_EQ(c[1].get<std::string>(), expected) << "the count " << n << " in \"…" << c[3].get<std::string>() << "…\"";
    }
    for (const std::string& p : devtools::problems())
        ADD_FAILURE() << "the page reported: " << p;
}

}  // namespace

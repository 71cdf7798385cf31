// The panel's words in Polish, from the Polish table as the page hands it
// over: frames of the real renderer (as it starts, with a step left out,
// and seen from below the floor) captioned and their calls said in Polish,
// each count with its Polish form, and no English word left; and the
// forms each language gives a count.
#include "captions.h"
#include "effects.h"
#include "passes.h"
#include "pipeline.h"
#include "record.h"
#include "replay.h"
#include "state_at.h"
#include "switches.h"
#include "text.h"
#include "words.h"

#include "render/renderer.h"
#include "view/view_state.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// A table's frame.* texts by their keys, \n made a new line.
std::map<std::string, std::string> frameTexts(const std::string& language)
{
    // The table is read from the source tree at run time. A file that cannot be opened gives an
    // empty map, which the count check in SetUp then reports for Polish.
    std::ifstream in(std::string(TESSAVOR_SOURCE) + "/platform/web/words/" + language + ".txt");
    std::map<std::string, std::string> texts;
    for (std::string line; std::getline(in, line);) {
        // rfind with position 0 matches at the start of the line alone, so comments, blank lines
        // and the keys of other parts of the page are passed over.
        if (line.rfind("frame.", 0) != 0)
            continue;
        // The key ends at the first blank and the text starts at the next character that is not
        // one, so the gap may be of any width. In "frame.x  ab" `space` is 7 and `text` is 9. A
        // frame.* line must therefore have a text after its key.
        const size_t space = line.find_first_of(" \t"), text = line.find_first_not_of(" \t", space);
        std::string t = line.substr(text);
        // The table spells a line break as a backslash and an n. Each turn puts one character in
        // place of those two and cannot make a new pair, so the loop ends.
        for (size_t at; (at = t.find("\\n")) != std::string::npos;)
            t.replace(at, 2, "\n");
        // The map sorts by key whatever the order of the lines in the file, and SetUp relies on
        // that order when it hands the texts over. A key given twice keeps its later text.
        texts[line.substr(0, space)] = t;
    }
    return texts;
}

// The words of a text, lower case: its runs of letters, but for the GL
// names (GL_KEEP, glScalef), which are the same in every language.
std::set<std::string> wordsOf(const std::string& text)
{
    std::set<std::string> words;
    std::string w;
    // The space added at the end closes a word that runs up to the end of the text; without it the
    // last word would be lost.
    for (const char c : text + " ") {
        // The test is made byte by byte. In the C locale the bytes of a Polish accented letter are
        // not alphanumeric, so such a letter splits its word: "głębi" leaves "g" and "bi". Both
        // tables and the captions are split the same way, so the comparison still holds.
        if (std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_') {
            w += c;
            continue;
        }
        // This looks at the word before it is put in lower case, so glScalef and GL_KEEP are
        // dropped while a bare "GL" stays and is kept as "gl".
        const bool gl = w.find('_') != std::string::npos || w.rfind("gl", 0) == 0;
        // Single letters are dropped, as are runs that begin with a digit, such as 128: neither
        // tells one language from the other.
        if (w.size() > 1 && !gl && std::isalpha(static_cast<unsigned char>(w[0])) != 0) {
            for (char& l : w)
                l = char(std::tolower(static_cast<unsigned char>(l)));
            words.insert(w);
        }
        w.clear();
    }
    return words;
}

// The English table's words that no Polish text holds: "draws", "the",
// "marked" ... ("GL" and "EQUAL" are in both).
std::set<std::string> englishOnly()
{
    // Words found in both tables have to be taken out, or a correct Polish caption with a shared
    // word in it would be reported as English.
    std::set<std::string> english, polish;
    for (const auto& t : frameTexts("en"))
        for (const std::string& w : wordsOf(t.second))
            english.insert(w);
    for (const auto& t : frameTexts("pl"))
        for (const std::string& w : wordsOf(t.second))
            polish.insert(w);
    std::set<std::string> only;
    for (const std::string& w : english)
        if (polish.count(w) == 0)
            only.insert(w);
    return only;
}

// The Polish table handed over as the page hands it: each text under
// "frame." in the order of its key, each ended by a NUL.
class PolishWords : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::map<std::string, std::string> texts = frameTexts("pl");
        // The texts carry no keys once handed over, so one missing or extra would shift those
        // after it. A fatal failure here keeps the test body from running.
        ASSERT_EQ(texts.size(), size_t(wordCount)) << "expected pl.txt to hold every frame.* key of en.txt";
        std::string handed;
        for (const auto& t : texts)
            (handed += t.second) += '\0';
        useWords("pl", handed.data(), handed.size());
    }
    // The language is global to the process, so it is put back to English for the tests that
    // follow. GoogleTest calls this even when SetUp failed.
    void TearDown() override { useWords("en", nullptr, 0); }
};

// A frame of the renderer at the program's start but for the `angleX` it
// is tilted by, with the step `without` left out as the panel's switch
// leaves it: the second of two drawn alike, which starts from the state the
// first left, as each frame of the program does.
Gl11Frame programFrame(float angleX, const std::string& without = "")
{
    // The renderer reads its view from this global. The whole of it is kept and put back at the
    // end, so one frame's size and tilt do not reach the next test.
    const ViewState kept = viewState;
    viewState.viewportWidth = 800;
    viewState.viewportHeight = 600;
    viewState.angleX = angleX;
    int k = 0;
    // Finds the step by its id. With no match k ends equal to withoutSteps(), which is no step's
    // index.
    while (k < withoutSteps() && without != withoutStep(k).id)
        k++;
    setWithout(k, true);
    // The state is reset and the program's own set-up made before recording is turned on, so
    // initGL's calls are part of the state the frame starts from and not of its list of calls.
    gl11Reset();
    initGL();
    // The hooks below capture nothing, so what they work on has to be static. `parts` follows the
    // pass the current frame has reached, and `made` holds the last finished frame.
    static FrameParts parts;
    static Gl11Frame made;
    frameBegun = [] {
        parts = FrameParts{};
        withoutFrameBegun();
    };
    // framePart moves `parts` on as it places a call, so it has to see the frame's calls in order,
    // once each. The hook answers false for a call that is to be held back; that call keeps its
    // place in the frame's list.
    callMet = [](const Gl11Call& c) { return !withoutHolds(c, framePart(parts, c)); };
    // This runs once for each finished frame and overwrites the one before, so after two
    // renderFrame calls the second is left.
    frameDone = [](const Gl11Frame& f) { made = f; };
    recordFrames(true);
    renderFrame();
    renderFrame();
    recordFrames(false);
    // The hooks are global too. Left in place they would go on placing and holding back the calls
    // of a later recording.
    frameBegun = nullptr;
    callMet = nullptr;
    frameDone = nullptr;
    // A copy, since the next programFrame writes over the static one and the test holds four
    // frames side by side.
    const Gl11Frame frame = made;
    allWithoutOff();
    viewState = kept;
    return frame;
}

// The `n`th call (from 1) written `text`.
int callAt(const Gl11Frame& frame, const std::string& text, int n = 1)
{
    // The count goes down on a matching call alone, because && does not reach --n otherwise. The
    // result is the call's index, or -1 when there are fewer than n matches.
    for (int i = 0; i < int(frame.calls.size()); i++)
        if (callText(frame.calls[size_t(i)]) == text && --n == 0)
            return i;
    return -1;
}

// Each pass's caption and what it drew, as the panel writes them under its
// picture: after the last drawing of the pass, with the state it drew with.
std::vector<std::string> passCaptions(const Gl11Frame& frame)
{
    int ends[4];
    if (!passEnds(frame, ends))
        return {};
    int stops[4];
    // A pass can end in calls that undo its state, such as a glDisable. Stepping back to its last
    // glEnd keeps those out, or the caption would describe a test already turned off.
    for (int k = 0; k < 4; k++) {
        stops[k] = ends[k];
        while (frame.calls[size_t(stops[k])].name != gl11End)
            stops[k]--;
    }
    // Never set back to false between passes: a stencil clear made before the first pass's drawing
    // counts for the later ones as well.
    bool cleared = false;
    std::vector<std::string> captions;
    // Each stretch runs from just after the last drawing of the pass before to this pass's own.
    // The first starts at call 0, so the frame's set-up, with its clears, belongs to it.
    for (int k = 0, from = 0; k < 4; from = stops[k++] + 1) {
        for (int i = from; i <= stops[k]; i++) {
            const Gl11Call& c = frame.calls[size_t(i)];
            // glClear takes a mask of buffers, so a clear of colour and depth alone does not
            // count, and neither does one a switch held back.
            const bool clears = c.name == gl11Clear && (unsigned(c.args[0]) & GL_STENCIL_BUFFER_BIT) != 0;
            cleared = cleared || (clears && !heldBack(frame, i));
        }
        // stateAt gives the state a call met, before it was made, so the index after the glEnd
        // gives the state with that glEnd done. Each use makes the frame again from its start.
        const Gl11State state = stateAt(frame, stops[k] + 1);
        // The last argument says whether the first pass drew anything, and so marked anything.
        // Seen from below its 128 triangles are all culled, it is false, and the second pass's
        // text says that nothing is marked.
        const std::string drawn = passDrawn(k + 1, state, trianglesOf(frame, from, stops[k]), cleared,
                                            trianglesOf(frame, 0, stops[0]).drawn > 0);
        captions.push_back(unmarked(passCaption(state) + (drawn.empty() ? "" : ". " + drawn)));
    }
    return captions;
}

// Both ends are included: the effect is told from the state call `first` met to the state after
// call `last`. For a single call the two indices are the same.
std::string effectOf(const Gl11Frame& frame, int first, int last)
{
    return unmarked(effectLine(frame, first, last, stateAt(frame, first), stateAt(frame, last + 1)));
}

// What the call written `text` did.
std::string effectAt(const Gl11Frame& frame, const std::string& text)
{
    return effectOf(frame, callAt(frame, text), callAt(frame, text));
}

// The number of calls counts both ends and chooses the wording: 1 gives "przez to wywołanie", a
// longer run "przez te wywołania".
std::string matrixOf(const Gl11Frame& frame, bool projection, int first, int last)
{
    return unmarked(matrixCaption(projection, last - first + 1, stateAt(frame, first), stateAt(frame, last + 1)));
}

// The last call of the `n`th glBegin … glEnd pair (from 1) after call `from`.
int pairEnd(const Gl11Frame& frame, int from, int n)
{
    // The count starts at `from` itself, so with `from` on a glBegin and n = 1 the result is the
    // glEnd that closes it.
    for (int i = from; i < int(frame.calls.size()); i++)
        if (frame.calls[size_t(i)].name == gl11End && --n == 0)
            return i;
    return -1;
}

TEST_F(PolishWords, FramesOfTheRendererAreSaidInPolishWithEachCountsForm)
{
    // The angle 30 looks at the floor from above and 330 from below, where its faces turn away and
    // are culled.
    const Gl11Frame start = programFrame(30), floorBlend = programFrame(30, "floor-blend"),
                    stencilClear = programFrame(30, "stencil-clear"), below = programFrame(330);
    // These indices are found in `start` and used in the other frames too. That works because the
    // frames make the same calls in the same order, and a call held back still keeps its index.
    const int floor = callAt(start, "glBegin(GL_QUADS)"), scale = callAt(start, "glScalef(1, -1, 1)");
    // `cube` is one call before the second such normal, so the run to the next glEnd takes in all
    // six faces. `closing` is the call before the first glEnd, the corner that completes the quad.
    const int cube = callAt(start, "glNormal3f(0, 0, -1)", 2) - 1, closing = pairEnd(below, floor, 1) - 1;
    const std::string pass1 =
        "nie maluje koloru (glColorMask same GL_FALSE); nie sprawdza głębi i żadnej nie zapisuje (GL_DEPTH_TEST "
        "wyłączony); zaznacza w buforze szablonu wartość 1 tam, gdzie rysuje (GL_REPLACE); pomija ściany odwrócone "
        "tyłem (GL_CULL_FACE)";
    const std::string pass2 =
        "maluje kolor; zostawia tylko to, co najbliżej (GL_DEPTH_TEST); rysuje tylko tam, gdzie bufor szablonu ma "
        "wartość 1 (GL_EQUAL); odcina to, co leży po jednej stronie płaszczyzny obcinającej (GL_CLIP_PLANE0)";
    const std::string notMade =
        "Pominięte przez przełącznik: to wywołanie nie zostało wykonane, więc niczego nie ustawiło ani nie narysowało.";
    // The runs are sized to meet each Polish form: 1 czworokąt, 22 and 64 czworokąty, 6 and 12
    // czworokątów. Each quad is two triangles, so 22 quads give 44 and the floor's 64 give 128.
    const struct {
        const char* name;
        std::string actual, expected;
    } cases[] = {
        {"the first pass as the program starts", passCaptions(start).at(0), pass1},
        {"the mirrored cube as the program starts", passCaptions(start).at(1), pass2},
        {"the first pass from below, where it marks nothing: many triangles", passCaptions(below).at(0),
         pass1 + ". Nie rysuje niczego: wszystkie jego trójkąty (128) są odwrócone tyłem i odpadają przy "
                 "odrzucaniu. Nic nie zostaje zaznaczone."},
        {"the mirrored cube from below", passCaptions(below).at(1),
         pass2 + ". Pusto: nic nie jest zaznaczone, więc nic nie przechodzi testu szablonu i odbicia nie widać."},
        {"the first pass with the stencil's clear left out", passCaptions(stencilClear).at(0),
         pass1 + ". W tej klatce bufor szablonu nie został wyczyszczony, bo jego czyszczenie jest pominięte: to, co "
                 "zaznaczyły wcześniejsze klatki, pozostaje zaznaczone."},
        {"a capability turned on", effectAt(start, "glEnable(GL_BLEND)"),
         "Ustawia: mieszanie kolorów = włączone; wcześniej wyłączone."},
        {"a capability whose name is feminine", effectAt(start, "glEnable(GL_CLIP_PLANE0)"),
         "Ustawia: płaszczyzna obcinająca 0 = włączona; wcześniej wyłączona."},
        {"the blending left out", effectAt(floorBlend, "glEnable(GL_BLEND)"),
         notMade + " Więc mieszanie kolorów pozostaje bez zmian: wyłączone."},
        {"the stencil's clear left out", effectAt(stencilClear, "glClear(GL_STENCIL_BUFFER_BIT)"),
         notMade + " Więc bufory zachowują to, co miały wcześniej."},
        {"the mirror", effectOf(start, scale, scale),
         "Mnoży macierz model-widok przez skalowanie (1, -1, 1): to lustro, które odwraca też kierunek obiegu "
         "wierzchołków każdej ściany. Jej wartości są poniżej."},
        {"the mirror's matrix after one call", matrixOf(start, false, scale, scale),
         "Macierz model-widok, głębokość stosu 2, zmieniona przez to wywołanie; odbita lustrzanie:"},
        {"the projection after a run of calls", matrixOf(start, true, floor, pairEnd(start, floor, 64)),
         "Macierz rzutowania, głębokość stosu 1, niezmieniona przez te wywołania:"},
        {"a run of one quad", effectOf(start, floor, pairEnd(start, floor, 1)),
         "Rysuje 1 czworokąt: narysowano 2 z ich 2 trójkątów, w kolorze (1, 1, 0), alfa 0.3, z normalną (0, 1, 0). "
         "Obowiązujący kolor jest na końcu taki sam jak na początku."},
        {"a run of 22 quads", effectOf(start, floor, pairEnd(start, floor, 22)),
         "Rysuje 22 czworokąty: narysowano 44 z ich 44 trójkątów, w kolorach (1, 1, 0), alfa 0.3 i (1, 0, 0), alfa "
         "0.3, z normalną (0, 1, 0). Obowiązujący kolor to na końcu (1, 0, 0), alfa 0.3; wcześniej (1, 1, 0), alfa "
         "0.3."},
        {"a run of 12 quads", effectOf(start, floor, pairEnd(start, floor, 12)),
         "Rysuje 12 czworokątów: narysowano 24 z ich 24 trójkątów, w kolorach (1, 1, 0), alfa 0.3 i (1, 0, 0), alfa "
         "0.3, z normalną (0, 1, 0). Obowiązujący kolor jest na końcu taki sam jak na początku."},
        {"the cube's six faces, 12 triangles", effectOf(start, cube, pairEnd(start, cube, 1)),
         "Rysuje 6 czworokątów: narysowano 12 z ich 12 trójkątów, w kolorze (0.5, 0.5, 0.8), alfa 1, z normalną "
         "(0, -1, 0). Obowiązujący kolor jest na końcu taki sam jak na początku."},
        {"the marking floor's run from below, all culled", effectOf(below, floor, pairEnd(below, floor, 64)),
         "Rysuje 64 czworokąty: narysowano 0 z ich 128 trójkątów, 128 usuniętych przez odrzucanie tylnych ścian, w "
         "kolorach (1, 1, 0), alfa 0.3 i (1, 0, 0), alfa 0.3, z normalną (0, 1, 0). Obowiązujący kolor jest na końcu "
         "taki sam jak na początku."},
        {"a corner that closes a quad, culled", effectOf(below, closing, closing),
         "Wierzchołek, przy obowiązującym kolorze (1, 1, 0), alfa 0.3 i normalnej (0, 1, 0); zamyka czworokąt: "
         "narysowano 0 z jego 2 trójkątów, 2 usunięte przez odrzucanie tylnych ścian."},
        {"the state after the mirror", unmarked(stateLine(stateAt(start, scale), stateAt(start, scale + 1))),
         "zapisywane kanały koloru: czerwony, zielony, niebieski, alfa; test głębi włączony, funkcja GL_LESS; test "
         "szablonu włączony, funkcja GL_EQUAL, wartość odniesienia 1, maska 1, GL_KEEP przy niezdanym teście "
         "szablonu, GL_KEEP przy niezdanym teście głębi, GL_KEEP przy zdanym; mieszanie kolorów wyłączone; "
         "odrzucanie tylnych ścian wyłączone; płaszczyzna obcinająca 0 włączona"},
        {"a corner of a run with the blending left out", runLines(floorBlend, floor + 2, floor + 2),
         std::to_string(floor + 2) + "\tglVertex3f(0, 0, 0.5): kolor (1, 1, 0), alfa 0.3, normalna (0, 1, 0)\n"},
        {"the call left out in its run's lines",
         runLines(floorBlend, callAt(floorBlend, "glEnable(GL_BLEND)"), callAt(floorBlend, "glEnable(GL_BLEND)")),
         std::to_string(callAt(floorBlend, "glEnable(GL_BLEND)")) + "\tglEnable(GL_BLEND)  — pominięte\n"},
    };
    const std::set<std::string> english = englishOnly();
    // With an empty set the search for English words below would pass whatever the captions said,
    // so the set is first shown to hold a word known to be English.
    ASSERT_GT(english.count("draws"), 0u) << "expected the English table's own words to be told apart";
    for (const auto& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.name;
        // This also guards the expected texts: an English word copied into one of them would pass
        // the comparison above but fail here.
        for (const std::string& w : wordsOf(c.actual))
            EXPECT_EQ(english.count(w), 0u) << c.name << ": the English word \"" << w << "\" in: " << c.actual;
    }
}

// What a pass drew, each count in its form: 1; 2, 3 and 4; 5 and more; 12
// to 14 as the many; 22 to 24 as the few again.
TEST_F(PolishWords, EachCountTakesItsPolishForm)
{
    // A value-initialised state, since these rows are about the counts and their wording and not
    // about what the state adds.
    Gl11State marking = Gl11State();
    const struct {
        Gl11Triangles triangles;  // drawn, culled, outside, cut, edge on
        const char* drawn;
    } cases[] = {
        {{0, 1, 12, 22, 5},
         "Nie rysuje niczego: spośród jego 40 trójkątów 1 jest odwrócony tyłem i odpada przy odrzucaniu, 12 leży poza "
         "widokiem, 22 są odcięte przez płaszczyznę obcinającą, 5 jest ustawionych krawędzią do oka."},
        {{0, 3, 14, 1, 24},
         "Nie rysuje niczego: spośród jego 42 trójkątów 3 są odwrócone tyłem i odpadają przy odrzucaniu, 14 leży poza "
         "widokiem, 1 jest odcięty przez płaszczyznę obcinającą, 24 są ustawione krawędzią do oka."},
        {{3, 0, 1, 0, 0}, "Rysuje 3 ze swoich 4 trójkątów; 1 leży poza widokiem."},
        {{0, 0, 1, 0, 0}, "Nie rysuje niczego: jego jedyny trójkąt leży poza widokiem."},
        {{0, 0, 0, 0, 2}, "Nie rysuje niczego: oba jego trójkąty są ustawione krawędzią do oka."},
        {{0, 0, 0, 13, 0}, "Nie rysuje niczego: wszystkie jego trójkąty (13) są odcięte przez płaszczyznę obcinającą."},
    };
    // The pass is the third, with the stencil cleared and the first pass drawn, so no sentence
    // about missing marks joins the counts. The total is the sum of the five: 0 + 1 + 12 + 22 + 5
    // gives the 40 of the first row.
    for (const auto& c : cases)
        EXPECT_EQ(unmarked(passDrawn(3, marking, c.triangles, true, true)), c.drawn);
}

TEST(WordForms, EachLanguageGivesACountItsForm)
{
    const struct {
        // The numbers are places in a list of forms. English has 0 for exactly 1 and 1 for the
        // rest. Polish has 0 for exactly 1, 1 for counts ending in 2 to 4 but not in 12 to 14, and
        // 2 for the rest, so 22 and 122 give 1 while 21, 112 and 1001 give 2.
        int count, english, polish;
    } forms[] = {{0, 1, 2},  {1, 0, 0},  {2, 1, 1},  {4, 1, 1},   {5, 1, 2},   {11, 1, 2},  {12, 1, 2},
                 {14, 1, 2}, {21, 1, 2}, {22, 1, 1}, {104, 1, 1}, {112, 1, 2}, {122, 1, 1}, {1001, 1, 2}};
    // This loop needs English to be the language in use, which holds because the Polish fixture
    // puts it back after each of its tests.
    for (const auto& f : forms)
        EXPECT_EQ(formOf(f.count), f.english) << "English, " << f.count;
    const char polish[] = "";
    // The table is handed over with length 0: the form follows from the language's code, with no
    // texts needed.
    useWords("pl", polish, 0);
    for (const auto& f : forms)
        EXPECT_EQ(formOf(f.count), f.polish) << "Polish, " << f.count;
    useWords("en", nullptr, 0);
}

}  // namespace

// Each call of a frozen frame names the line of the program that made it,
// checked against the program's files as the repository has them: the
// named line holds the call, its name and every GL name of its arguments,
// and the page shows that line's text; and the view of the source opens
// there, by pointer or keyboard, the line marked.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

#include "visits.h"

namespace {

using devtools::Json;

// A file of the repository, one string a line.
std::vector<std::string> sourceLines(const std::string& file)
{
    std::ifstream in(std::string(TESSAVOR_SOURCE_DIR) + "/" + file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string trimmed(const std::string& s)
{
    const size_t from = s.find_first_not_of(" \t"), to = s.find_last_not_of(" \t");
    return from == std::string::npos ? "" : s.substr(from, to - from + 1);
}

// A listed call as the page shows it: the call, the file and line it names,
// and the line's text it shows.
struct Listed {
    std::string call, file;
    int line;
    std::string text;
};

// The frozen frame's listed calls, once every one shows its line.
std::vector<Listed> listed()
{
    if (!devtools::waitFor("[...document.querySelectorAll('#tessavorCalls [role=option]')].every(o => o.querySelector('.place'))",
                           120))
        return {};
    const Json rows = devtools::evaluate(
        "[...document.querySelectorAll('#tessavorCalls [role=option]')].map(o => [o.firstChild.textContent,"
        " o.querySelector('.place .where').textContent, o.querySelector('.place code').textContent])");
    std::vector<Listed> calls;
    for (const Json& r : rows) {
        // "render/renderer.cpp line 97"
        const std::string where = r[1];
        const size_t space = where.rfind(" line ");
        calls.push_back({r[0], where.substr(0, space), std::atoi(where.c_str() + space + 6), r[2]});
    }
    return calls;
}

// The GL names in a call as listed: its own name, then its constants.
std::vector<std::string> glNames(const std::string& call)
{
    std::vector<std::string> names{call.substr(0, call.find('('))};
    for (size_t at = call.find("GL_"); at != std::string::npos; at = call.find("GL_", at + 1)) {
        size_t end = at;
        while (end < call.size() && (std::isalnum(static_cast<unsigned char>(call[end])) || call[end] == '_'))
            end++;
        names.push_back(call.substr(at, end - at));
        at = end - 1;
    }
    return names;
}

// The first call whose named line, as the repository has it, is not the
// line shown, or does not hold the call's name and each of its GL names;
// empty when there is none.
std::string firstFault(const std::vector<Listed>& calls)
{
    std::map<std::string, std::vector<std::string>> files;
    for (const Listed& c : calls) {
        if (!files.count(c.file))
            files[c.file] = sourceLines(c.file);
        const std::vector<std::string>& lines = files[c.file];
        const std::string where = c.call + " at " + c.file + ":" + std::to_string(c.line);
        if (c.line < 1 || c.line > int(lines.size()))
            return where + ": no such line in the repository";
        const std::string& line = lines[size_t(c.line - 1)];
        if (trimmed(line) != c.text)
            return where + ": the page shows \"" + c.text + "\", the repository has \"" + trimmed(line) + "\"";
        for (const std::string& name : glNames(c.call))
            if (line.find(name) == std::string::npos)
                return where + ": \"" + trimmed(line) + "\" has no " + name;
    }
    return "";
}

// The first listed call that `call` begins, as "glClipPlane(" begins.
const Listed* find(const std::vector<Listed>& calls, const std::string& call, const std::string& file = "")
{
    for (const Listed& c : calls)
        if (c.call.rfind(call, 0) == 0 && (file.empty() || c.file == file))
            return &c;
    return nullptr;
}

bool pause()
{
    return devtools::evaluate("document.getElementById('play').textContent === 'Play'") == true ||
           (web::click("#play") && devtools::waitFor("document.getElementById('play').textContent === 'Play'", 60));
}

// A frame of the spin and a frame with a resize, whose initGL is its own:
// every call named at its line, with the program's own names there; and a
// fault planted in the places (one line off, or the other file) is found.
TEST(PageSource, EveryCallNamesTheLineThatMadeIt)
{
    const web::Session session;
    ASSERT_EQ(web::openWith({}), "");
    ASSERT_EQ(web::freezeAFrame(), "");
    const std::vector<Listed> calls = listed();
    ASSERT_GT(calls.size(), 20u) << "expected the frozen frame's calls, each with its line's text";
    EXPECT_EQ(firstFault(calls), "");
    for (const Listed& c : calls)
        EXPECT_TRUE(c.file == "render/renderer.cpp" || c.file == "render/geometry.cpp")
            << c.call << " named from " << c.file;
    const Listed* clip = find(calls, "glClipPlane(GL_CLIP_PLANE0");
    ASSERT_NE(clip, nullptr) << "expected the reflection pass's clip plane";
    EXPECT_EQ(clip->text, "glClipPlane(GL_CLIP_PLANE0, rownanie);");
    const Listed* light = find(calls, "glLightfv(GL_LIGHT0, GL_POSITION", "render/geometry.cpp");
    ASSERT_NE(light, nullptr) << "expected drawCube's light";
    EXPECT_EQ(light->text, "glLightfv(GL_LIGHT0, GL_POSITION, pozycja);");
    const Listed* swap = find(calls, "SwapBuffers");
    ASSERT_NE(swap, nullptr);
    EXPECT_EQ(swap->text, "SwapBuffers(hDC);");

    // Planted faults: each must be found.
    const struct {
        const char* fault;
        void (*plant)(Listed& c);
    } faults[] = {
        {"every line one on, its text read there", [](Listed& c) { c.line++; }},
        {"every line one back, its text read there", [](Listed& c) { c.line--; }},
        {"each file the other", [](Listed& c) {
             c.file = c.file == "render/renderer.cpp" ? "render/geometry.cpp" : "render/renderer.cpp";
         }},
    };
    for (const auto& f : faults) {
        std::vector<Listed> planted = calls;
        for (Listed& c : planted) {
            f.plant(c);
            const std::vector<std::string> lines = sourceLines(c.file);
            if (c.line >= 1 && c.line <= int(lines.size()))
                c.text = trimmed(lines[size_t(c.line - 1)]);
        }
        EXPECT_NE(firstFault(planted), "") << "expected the fault found: " << f.fault;
    }
    // The place kept, its text not the line's.
    std::vector<Listed> wrongText = calls;
    wrongText[0].text += " ";
    EXPECT_NE(firstFault(wrongText), "") << "expected a line's text not as the repository has it found";

    // Paused, the frame after a resize (the viewport made lower, which the
    // canvas follows) is the resize's own: initGL's calls first, from the
    // window's size message.
    ASSERT_TRUE(web::click("#tessavorFreeze") && devtools::waitFor("document.getElementById('tessavorInspector').hidden", 60));
    ASSERT_TRUE(pause());
    const int width = devtools::evaluate("document.getElementById('tessavor').width"), frames = devtools::framesDrawn();
    ASSERT_TRUE(devtools::setViewport(1000, 500));
    ASSERT_TRUE(devtools::waitFor("document.getElementById('tessavor').width !== " + std::to_string(width), 120))
        << "expected the canvas to follow the viewport";
    ASSERT_TRUE(devtools::waitForFrames(frames + 1, 120)) << "expected the resize's frame";
    const int resizedWidth = devtools::evaluate("document.getElementById('tessavor').width");
    const int resizedHeight = devtools::evaluate("document.getElementById('tessavor').height");
    ASSERT_EQ(web::freezeAFrame(), "");
    const std::vector<Listed> resized = listed();
    ASSERT_FALSE(resized.empty());
    EXPECT_EQ(firstFault(resized), "");
    const Listed* viewport =
        find(resized, "glViewport(0, 0, " + std::to_string(resizedWidth) + ", " + std::to_string(resizedHeight) + ")");
    ASSERT_NE(viewport, nullptr) << "expected the resize's glViewport first";
    EXPECT_EQ(viewport->file, "render/renderer.cpp");
    EXPECT_EQ(viewport->text, "glViewport(0, 0, viewState.viewportWidth, viewState.viewportHeight);");
    const Listed* initLight = find(resized, "glLightfv(GL_LIGHT0, GL_POSITION", "render/renderer.cpp");
    ASSERT_NE(initLight, nullptr) << "expected initGL's light";
    EXPECT_EQ(initLight->text, "glLightfv(GL_LIGHT0, GL_POSITION, pozycja);");
    const Listed* ambient = find(resized, "glLightModelfv(GL_LIGHT_MODEL_AMBIENT");
    ASSERT_NE(ambient, nullptr);
    EXPECT_EQ(ambient->text, "glLightModelfv(GL_LIGHT_MODEL_AMBIENT, kolor_otoczenie);");
}

// The view's state: open or not, its heading, the file chosen, the marked
// line's number and text, whether that line is in view, the lines shown,
// which element has the focus, and the highlighter's kinds on the marked line.
Json viewState()
{
    return devtools::evaluate(
        "(() => { const v = document.getElementById('tessavorSource'), t = document.getElementById('tessavorSourceText');"
        " const m = t.querySelector('.marked'), r = m && m.getBoundingClientRect(), b = t.getBoundingClientRect();"
        " return [v.open, document.getElementById('tessavorSourceName').textContent,"
        "  document.getElementById('tessavorSourceFiles').value, m ? +m.querySelector('.no').textContent : 0,"
        "  m ? [...m.childNodes].slice(1).map(n => n.textContent).join('') : '',"
        "  !!m && r.top >= b.top && r.bottom <= b.bottom, t.querySelectorAll('.line').length,"
        "  document.activeElement.id, m ? [...m.querySelectorAll('span[class]:not(.no)')].map(s => s.className + ' ' + s.textContent) : [],"
        "  m ? m.getAttribute('aria-current') : null]; })()");
}

// Opened from a call, by a double click on it or Enter in the list, the view
// shows the named file whole, as the repository has it, the line marked,
// in view and highlighted; Escape closes it and gives the list the focus
// back; the button opens it at the chosen call.
TEST(PageSource, TheViewOpensAtTheCallsLineMarked)
{
    const web::Session session;
    ASSERT_EQ(web::openWith({}), "");
    ASSERT_EQ(web::freezeAFrame(), "");
    const std::vector<Listed> calls = listed();
    const Listed* clip = find(calls, "glClipPlane(GL_CLIP_PLANE0");
    ASSERT_NE(clip, nullptr);
    const std::vector<std::string> lines = sourceLines(clip->file);

    // Clicked, the call is chosen and the button names its line; double
    // clicked, the view opens there.
    const int row = devtools::evaluate("[...document.querySelectorAll('#tessavorCalls [role=option]')]"
                                       ".findIndex(o => o.firstChild.textContent.startsWith('glClipPlane('))");
    ASSERT_TRUE(devtools::evaluate("document.getElementById('tessavorCall" + std::to_string(row) +
                                   "').scrollIntoView({block: 'center'}), true") == true);
    ASSERT_TRUE(web::click("#tessavorCall" + std::to_string(row) + " .place"));
    ASSERT_TRUE(devtools::waitFor("tessavorPanel.chosen() === " + std::to_string(row), 30));
    EXPECT_FALSE(devtools::evaluate("document.getElementById('tessavorSource').open")) << "expected a click to choose the call alone";
    EXPECT_EQ(devtools::evaluate("document.getElementById('tessavorShowSource').textContent"),
              "Show " + clip->file + " line " + std::to_string(clip->line) +
                  ", which made the chosen call, in the program's source");
    const Json box = devtools::evaluate("(() => { const r = document.querySelector('#tessavorCall" + std::to_string(row) +
                                        " .place').getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()");
    ASSERT_TRUE(box.is_array());
    for (int n = 1; n <= 2; n++)
        for (const char* type : {"mousePressed", "mouseReleased"}) {
            std::string error;
            devtools::call("Input.dispatchMouseEvent",
                           {{"type", type}, {"x", box[0]}, {"y", box[1]}, {"button", "left"},
                            {"buttons", std::string(type) == "mousePressed" ? 1 : 0}, {"clickCount", n}},
                           &error);
            ASSERT_EQ(error, "") << type << " " << n;
        }
    ASSERT_TRUE(devtools::waitFor("document.getElementById('tessavorSource').open", 30)) << "expected the view open";
    Json s = viewState();
    EXPECT_EQ(s[1], clip->file + ", line " + std::to_string(clip->line) + " marked: the line that made the call");
    EXPECT_EQ(s[2], clip->file);
    EXPECT_EQ(s[3], clip->line) << "the marked line";
    EXPECT_EQ(s[4], lines[size_t(clip->line - 1)]) << "the marked line's text";
    EXPECT_EQ(s[5], true) << "expected the marked line in view";
    EXPECT_EQ(s[6], int(lines.size())) << "expected the file whole";
    EXPECT_EQ(s[7], "tessavorSourceText") << "expected the source focused";
    EXPECT_EQ(s[8], Json::array({"gl glClipPlane", "gl GL_CLIP_PLANE0"})) << "the marked line's highlighted words";
    EXPECT_EQ(s[9], "true") << "the marked line's aria-current";
    // Every line as the repository has it, numbered.
    EXPECT_EQ(devtools::evaluate("[...document.querySelectorAll('#tessavorSourceText .line')]"
                                 ".map(l => [...l.childNodes].slice(1).map(n => n.textContent).join('')).join('\\n')"),
              [&] {
                  std::string all;
                  for (size_t k = 0; k < lines.size(); k++)
                      all += (k ? "\n" : "") + lines[k];
                  return all;
              }());
    EXPECT_EQ(devtools::evaluate("[...document.getElementById('tessavorSourceFiles').options].map(o => o.value)"),
              Json::array({"render/geometry.cpp", "render/geometry.h", "render/gl.h", "render/renderer.cpp",
                           "render/renderer.h", "shell/pixel_format.cpp", "shell/pixel_format.h", "shell/win_main.cpp",
                           "shell/window_proc.cpp", "shell/window_proc.h", "view/input.cpp", "view/input.h",
                           "view/view_state.cpp", "view/view_state.h"}));
    // A comment, a keyword, a number and a directive of the file, each in its kind.
    EXPECT_EQ(devtools::evaluate("['comment', 'keyword', 'number', 'directive'].map(k =>"
                                 " document.querySelectorAll('#tessavorSourceText .' + k).length > 0)"),
              Json::array({true, true, true, true}));

    ASSERT_TRUE(devtools::key("Escape", 0x1B));
    ASSERT_TRUE(devtools::waitFor("!document.getElementById('tessavorSource').open", 30)) << "expected Escape to close it";

    // By keyboard: the list focused, a call chosen, Enter.
    const Listed* light = find(calls, "glLightfv(GL_LIGHT0, GL_POSITION");
    ASSERT_NE(light, nullptr);
    const int lightRow = devtools::evaluate("[...document.querySelectorAll('#tessavorCalls [role=option]')]"
                                            ".findIndex(o => o.firstChild.textContent.startsWith('glLightfv(GL_LIGHT0, GL_POSITION'))");
    ASSERT_TRUE(devtools::evaluate("document.getElementById('tessavorCalls').focus(), true") == true);
    ASSERT_TRUE(devtools::key("Home", 0x24));
    for (int k = 0; k < lightRow; k++)
        ASSERT_TRUE(devtools::key("ArrowDown", 0x28));
    ASSERT_TRUE(devtools::waitFor("tessavorPanel.chosen() === " + std::to_string(lightRow), 30));
    ASSERT_TRUE(devtools::key("Enter", 0x0D));
    ASSERT_TRUE(devtools::waitFor("document.getElementById('tessavorSource').open", 30));
    s = viewState();
    EXPECT_EQ(s[2], light->file);
    EXPECT_EQ(s[3], light->line);
    EXPECT_EQ(s[5], true) << "expected the marked line in view";
    ASSERT_TRUE(devtools::key("Escape", 0x1B));
    ASSERT_TRUE(devtools::waitFor("!document.getElementById('tessavorSource').open", 30));
    EXPECT_EQ(devtools::evaluate("document.activeElement.id"), "tessavorCalls") << "expected the focus back on the list";

    // The button, at the chosen call; the close button closes.
    ASSERT_TRUE(web::click("#tessavorShowSource"));
    ASSERT_TRUE(devtools::waitFor("document.getElementById('tessavorSource').open", 30));
    EXPECT_EQ(viewState()[3], light->line);
    ASSERT_TRUE(web::click("#tessavorSourceClose"));
    EXPECT_TRUE(devtools::waitFor("!document.getElementById('tessavorSource').open", 30));
    EXPECT_EQ(devtools::problems(), std::vector<std::string>{});
}

// The page served with its source made wrong, as a fault in the page would
// make it: one line added at the top of every file, or the two files that
// make calls each given the other's code. The check finds each.
TEST(PageSource, AFaultPlantedInThePagesSourceIsFound)
{
    const struct {
        const char* fault;
        void (*plant)(Json& files);
    } faults[] = {
        {"a line added at the top of each file", [](Json& files) {
             for (Json& f : files)
                 f[2] = "\n" + f[2].get<std::string>();
         }},
        {"renderer.cpp and geometry.cpp with each other's code", [](Json& files) {
             Json* made[2] = {nullptr, nullptr};
             for (Json& f : files) {
                 if (f[0] == "render/renderer.cpp")
                     made[0] = &f;
                 if (f[0] == "render/geometry.cpp")
                     made[1] = &f;
             }
             if (made[0] && made[1])
                 std::swap((*made[0])[1], (*made[1])[1]);
         }},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.fault);
        const web::PageWithout page{};
        ASSERT_FALSE(page.folder.empty()) << "expected a copy of the page";
        const std::string path = page.folder + "/source.json";
        Json files;
        {
            std::ifstream in(path);
            files = Json::parse(in, nullptr, false);
        }
        ASSERT_TRUE(files.is_array() && !files.empty()) << "expected the page's source.json";
        f.plant(files);
        std::ofstream(path) << files.dump();
        web::Visit visit;
        visit.folder = page.folder;
        const web::Session session;
        ASSERT_EQ(web::openWith(visit), "");
        ASSERT_EQ(web::freezeAFrame(), "");
        const std::vector<Listed> calls = listed();
        ASSERT_FALSE(calls.empty());
        EXPECT_NE(firstFault(calls), "") << "expected the planted fault found";
    }
}

// Served without its source, the page says so under each call, offers no
// view of it, and the inspector works on.
TEST(PageSource, WithoutItsSourceEachCallSaysSo)
{
    const web::PageWithout page{"source.json"};
    ASSERT_FALSE(page.folder.empty()) << "expected a copy of the page";
    web::Visit visit;
    visit.folder = page.folder;
    const web::Session session;
    ASSERT_EQ(web::openWith(visit), "");
    ASSERT_EQ(web::freezeAFrame(), "");
    ASSERT_TRUE(devtools::waitFor("[...document.querySelectorAll('#tessavorCalls [role=option]')]"
                                  ".every(o => o.querySelector('.place'))", 120))
        << "expected each call to say what it can of its line";
    EXPECT_EQ(devtools::evaluate("[...new Set([...document.querySelectorAll('#tessavorCalls .place')].map(p => p.textContent))]"),
              Json::array({"a line of the program (the program's source could not be loaded)"}));
    EXPECT_EQ(devtools::evaluate("document.getElementById('tessavorShowSource').hidden"), true);
    ASSERT_TRUE(devtools::evaluate("document.getElementById('tessavorCalls').focus(), true") == true);
    ASSERT_TRUE(devtools::key("ArrowDown", 0x28) && devtools::key("Enter", 0x0D));
    EXPECT_TRUE(devtools::waitFor("tessavorPanel.chosen() === 1", 30)) << "expected the list to work on";
    EXPECT_EQ(devtools::evaluate("document.getElementById('tessavorSource').open"), false);
}

}  // namespace

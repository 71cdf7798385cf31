// Each committed picture of a frame drawn without one step of the mirror
// shows what goes wrong where the tests' model of the scene says it must:
// in the step's region the picture is not the model's frame (or is black,
// where nothing can be left), and everywhere else it is.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "devtools.h"
#include "picture.h"
#include "without_faults.h"

namespace {

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(WithoutPictures, ShowTheirFaults)
{
    const std::vector<std::string> ids = without::tableIds(TESSAVOR_SOURCE);
    ASSERT_FALSE(ids.empty()) << "no steps read from tools/passes/without";
    for (const std::string& id : ids) {
        SCOPED_TRACE("without " + id);
        const without::Fault* f = without::fault(id);
        ASSERT_NE(f, nullptr) << "no fault is known for this step of tools/passes/without";
        const picture::Scene scene = without::stateScene(f->state);
        const std::string png = fileText(TESSAVOR_SOURCE "/docs/passes/without-" + id + ".png");
        const picture::Shot shot = devtools::pngPicture({png.begin(), png.end()});
        ASSERT_EQ(shot.width, scene.view.width) << "docs/passes/without-" << id << ".png missing or of another size";
        ASSERT_EQ(shot.height, scene.view.height);

        // The spun state's marks are of the frames from the start on.
        const without::Count c = without::count(shot, *f, scene, 30);
        EXPECT_GE(c.right, 0.99 * c.elsewhere) << "outside " << f->region << ", " << c.elsewhere - c.right << " of "
                                               << c.elsewhere << " pixels are not the model's frame" << c.wrong;
        ASSERT_GT(c.checked, 20) << "the model puts too little of " << f->region << " in the picture to judge";
        EXPECT_GE(c.showing, f->share * c.checked)
            << "in " << f->region << ", only " << c.showing << " of " << c.checked << " pixels "
            << (f->expect == without::Expect::Black ? "are black" : "differ from the frame drawn with the step");
    }
}

}  // namespace
